// The social kits' stand-in.
#include "Sdk/Social/Social.h"

#include "Sdk/Recorder/KitThread.h"
#include "Sdk/Recorder/Recorder.h"

#include <condition_variable>
#include <deque>
#include <fstream>
#include <initializer_list>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

namespace Social
{
namespace
{
constexpr const char* kSocialSampleUser = "000001.sample";

PlatformAccountAuthorization DefaultPlatformAccount()
{
    PlatformAccountAuthorization credential;
    credential.authorized = true;
    credential.user = kSocialSampleUser;
    return credential;
}

// The initial values describe a kit without an answers file. ParseSocialAnswers repeats them as
// its fallbacks, so the two must change together.
struct SocialAnswers
{
    bool fbLoggedIn = false;
    std::string fbUserId;
    std::string fbUserName;
    bool fbLoginSucceeds = true;
    bool gcAvailable = true;
    bool gcAuthenticated = false;
    std::string gcPlayerId;
    std::string gcPlayerName;
    PlatformAccountAuthorization platformAccount = DefaultPlatformAccount();
    PlatformAccountCredentialState credentialState = PlatformAccountCredentialState::Authorized;
};

// Shared by the callers' threads and the kit's own thread; the mutex guards the other three
// fields.
struct SocialKit
{
    std::mutex mutex;
    bool ready = false;
    SocialAnswers state;
    std::ofstream journal;
};

SocialKit& TheSocialKit()
{
    static SocialKit kit;
    return kit;
}

// One worker, so that completions keep the order of their requests.
Recorder::KitThread& TheSocialThread()
{
    static Recorder::KitThread thread;
    return thread;
}

// A missing key reads as empty, but a value of another type, null included, throws, and
// LoadAnswers then drops the whole file for the defaults.
std::string SocialText(const nlohmann::json& group, const char* key)
{
    if (!group.contains(key))
        return "";
    if (!group.at(key).is_string())
        throw std::invalid_argument(std::string("\"") + key + "\" is not a string");
    return group.at(key).get<std::string>();
}

bool SocialFlag(const nlohmann::json& group, const char* key, bool fallback)
{
    if (!group.contains(key))
        return fallback;
    if (!group.at(key).is_boolean())
        throw std::invalid_argument(std::string("\"") + key + "\" is not true or false");
    return group.at(key).get<bool>();
}

const nlohmann::json& SocialGroup(const nlohmann::json& doc, const char* key)
{
    // Static because the caller gets a reference. A missing group reads as an object without keys,
    // so each key looked up in it takes its fallback.
    static const nlohmann::json empty = nlohmann::json::object();
    if (!doc.contains(key))
        return empty;
    if (!doc.at(key).is_object())
        throw std::invalid_argument(std::string("\"") + key + "\" is not an object");
    return doc.at(key);
}

// One of the words, as its index.
size_t SocialChoice(const nlohmann::json& group, const char* key, std::initializer_list<const char*> words,
                    size_t fallback)
{
    const std::string word = SocialText(group, key);
    // A key that is present but empty does not mean the fallback: it goes on to the search and
    // throws, as none of the words is empty.
    if (word.empty() && !group.contains(key))
        return fallback;
    size_t index = 0;
    for (const char* candidate : words) {
        if (word == candidate)
            return index;
        ++index;
    }
    throw std::invalid_argument(std::string("\"") + key + "\" is not one of its words");
}

// The result decides which keys are read: a cancel and a failure return early with authorized
// still false and no user.
PlatformAccountAuthorization ParsePlatformAccount(const nlohmann::json& group)
{
    PlatformAccountAuthorization answer;
    const size_t result = SocialChoice(group, "result", {"credential", "cancel", "failure"}, 0);
    if (result == 1) {
        answer.errorDomain = kPlatformAccountDomain;
        answer.errorCode = kPlatformAccountCanceled;
        return answer;
    }
    if (result == 2) {
        answer.errorDomain = SocialText(group, "errorDomain");
        if (!group.contains("errorCode") || !group.at("errorCode").is_number_integer())
            throw std::invalid_argument("a failure needs an integer \"errorCode\"");
        answer.errorCode = group.at("errorCode").get<long long>();
        return answer;
    }
    answer.authorized = true;
    answer.passwordCredential = SocialChoice(group, "kind", {"account", "password"}, 0) == 1;
    // Only a missing key gives the sample user. An explicit empty one stays empty, and
    // GetPlatformAccountCredentialState then answers NotFound.
    answer.user = group.contains("user") ? SocialText(group, "user") : kSocialSampleUser;
    answer.givenName = SocialText(group, "givenName");
    answer.familyName = SocialText(group, "familyName");
    answer.identityToken = SocialText(group, "identityToken");
    answer.authorizationCode = SocialText(group, "authorizationCode");
    return answer;
}

// Fills a new object and lets exceptions pass, so one bad value cannot leave half-read answers in
// the kit: LoadAnswers replaces them with the defaults.
SocialAnswers ParseSocialAnswers(const nlohmann::json& doc)
{
    if (!doc.is_object())
        throw std::invalid_argument("not a JSON object");
    SocialAnswers answers;
    const nlohmann::json& fb = SocialGroup(doc, "facebook");
    answers.fbLoggedIn = SocialFlag(fb, "loggedIn", false);
    answers.fbUserId = SocialText(fb, "userId");
    answers.fbUserName = SocialText(fb, "userName");
    answers.fbLoginSucceeds = SocialFlag(fb, "loginSucceeds", true);
    const nlohmann::json& gc = SocialGroup(doc, "gameCenter");
    answers.gcAvailable = SocialFlag(gc, "available", true);
    answers.gcAuthenticated = SocialFlag(gc, "authenticated", false);
    answers.gcPlayerId = SocialText(gc, "playerId");
    answers.gcPlayerName = SocialText(gc, "playerName");
    const nlohmann::json& account = SocialGroup(doc, "platformAccount");
    answers.platformAccount = ParsePlatformAccount(account);
    // The index is cast straight to the enum, so the words must stand in the order of its
    // enumerators: "notFound" is 2, which is NotFound. The fallback 1 is Authorized.
    answers.credentialState = static_cast<PlatformAccountCredentialState>(
        SocialChoice(account, "credentialState", {"revoked", "authorized", "notFound", "transferred"}, 1));
    return answers;
}

SocialAnswers LoadSocialAnswers(const std::string& path)
{
    return Recorder::LoadAnswers("Social", path, SocialAnswers(), ParseSocialAnswers);
}

// The caller holds the kit for as long as it keeps the returned lock. The mutex is not recursive,
// so code under the lock must not call the public functions.
std::unique_lock<std::mutex> LockSocialKit(SocialKit& kit)
{
    std::unique_lock<std::mutex> lock(kit.mutex);
    if (!kit.ready) {
        kit.ready = true;
        kit.state = LoadSocialAnswers(Recorder::Env("SKYHAUL_SOCIAL_ANSWERS"));
        Recorder::OpenJournal(kit.journal, "Social", Recorder::Env("SKYHAUL_SOCIAL_JOURNAL"));
    }
    return lock;
}

// The caller must hold the kit's lock, which keeps the lines of two threads from mixing.
void JournalSocial(SocialKit& kit, const char* call,
                   nlohmann::ordered_json args = nlohmann::ordered_json::object())
{
    Recorder::WriteCall(kit.journal, call, args);
}

bool GameCenterPlayerReady(const SocialAnswers& state)
{
    return state.gcAvailable && state.gcAuthenticated;
}

// Journals the request, then on the kit's thread works the result out under the kit's lock and hands
// it to done without the lock, so that done may ask the kit again.
template <class Work, class Done>
void CompleteOnKitThread(const char* call, nlohmann::ordered_json args, Work work, Done done)
{
    {
        // The request is journaled on the caller's thread before its job is posted, so its line
        // comes before that of its completion. The block frees the lock before Post.
        SocialKit& kit = TheSocialKit();
        auto lock = LockSocialKit(kit);
        JournalSocial(kit, call, std::move(args));
    }
    TheSocialThread().Post([work = std::move(work), done = std::move(done)] {
        // The answers used are those in force when the job runs, not when the request was made.
        // The result is a copy, since auto drops a reference, so done does not look into the kit's
        // state after the lock is gone.
        const auto result = [&work] {
            SocialKit& kit = TheSocialKit();
            auto lock = LockSocialKit(kit);
            return work(kit);
        }();
        // An empty std::function is allowed; the state change and the journal lines happen all the
        // same.
        if (done)
            done(result);
    });
}
}

void SetAnswersPath(const std::string& path)
{
    SocialKit& kit = TheSocialKit();
    // On first use this loads the environment's answers before they are replaced. Otherwise the
    // next call would load them over the ones set here.
    auto lock = LockSocialKit(kit);
    kit.state = LoadSocialAnswers(path);
}

void SetJournalPath(const std::string& path)
{
    SocialKit& kit = TheSocialKit();
    auto lock = LockSocialKit(kit);
    Recorder::OpenJournal(kit.journal, "Social", path);
}

void Reset()
{
    // Must come before the lock: a running job needs the kit's mutex to finish, so waiting while
    // holding it would never end.
    TheSocialThread().WaitUntilIdle();
    SocialKit& kit = TheSocialKit();
    // The plain mutex, not LockSocialKit, which would load the environment's files just before
    // they are cleared here.
    std::lock_guard<std::mutex> lock(kit.mutex);
    kit.ready = false;
    kit.state = SocialAnswers();
    kit.journal = std::ofstream();
}

bool IsFacebookLoggedIn()
{
    SocialKit& kit = TheSocialKit();
    auto lock = LockSocialKit(kit);
    return kit.state.fbLoggedIn;
}

std::string GetFacebookUserId()
{
    SocialKit& kit = TheSocialKit();
    auto lock = LockSocialKit(kit);
    return kit.state.fbLoggedIn ? kit.state.fbUserId : std::string();
}

std::string GetFacebookUserName()
{
    SocialKit& kit = TheSocialKit();
    auto lock = LockSocialKit(kit);
    return kit.state.fbLoggedIn ? kit.state.fbUserName : std::string();
}

void FacebookLogin(std::function<void(bool loggedIn)> done)
{
    CompleteOnKitThread(
        "Facebook.Login", nlohmann::ordered_json::object(),
        [](SocialKit& kit) {
            // A failed login keeps an existing session: with loggedIn true and loginSucceeds false
            // the result is still true.
            if (kit.state.fbLoginSucceeds)
                kit.state.fbLoggedIn = true;
            JournalSocial(kit, "Facebook.LoginDone", {{"loggedIn", kit.state.fbLoggedIn}});
            return kit.state.fbLoggedIn;
        },
        std::move(done));
}

void FacebookLogout()
{
    SocialKit& kit = TheSocialKit();
    auto lock = LockSocialKit(kit);
    kit.state.fbLoggedIn = false;
    JournalSocial(kit, "Facebook.Logout");
}

// Clears the same flag as FacebookLogout, and only the journal line tells them apart. The user's
// id and name stay in the state, so a later login shows them again.
void FacebookLogoutOnly()
{
    SocialKit& kit = TheSocialKit();
    auto lock = LockSocialKit(kit);
    kit.state.fbLoggedIn = false;
    JournalSocial(kit, "Facebook.LogoutOnly");
}

bool IsGameCenterAvailable()
{
    SocialKit& kit = TheSocialKit();
    auto lock = LockSocialKit(kit);
    return kit.state.gcAvailable;
}

bool isGCPlayerAuthentificated()
{
    SocialKit& kit = TheSocialKit();
    auto lock = LockSocialKit(kit);
    return GameCenterPlayerReady(kit.state);
}

std::string GetGCPlayerId()
{
    SocialKit& kit = TheSocialKit();
    auto lock = LockSocialKit(kit);
    return GameCenterPlayerReady(kit.state) ? kit.state.gcPlayerId : std::string();
}

std::string GetGCPlayerName()
{
    SocialKit& kit = TheSocialKit();
    auto lock = LockSocialKit(kit);
    return GameCenterPlayerReady(kit.state) ? kit.state.gcPlayerName : std::string();
}

void AuthenticateGCPlayer(std::function<void(bool authenticated)> done)
{
    CompleteOnKitThread(
        "GameCenter.Authenticate", nlohmann::ordered_json::object(),
        [](SocialKit& kit) {
            // Unlike FacebookLogin this changes no state: it reports what the answers say, so with
            // authenticated false each attempt fails until other answers are loaded.
            const bool authenticated = GameCenterPlayerReady(kit.state);
            JournalSocial(kit, "GameCenter.AuthenticateDone", {{"authenticated", authenticated}});
            return authenticated;
        },
        std::move(done));
}

void AuthorizePlatformAccount(bool requestEmail,
                              std::function<void(const PlatformAccountAuthorization&)> done)
{
    // requestEmail changes only the journaled scopes; the answer is the same either way.
    nlohmann::ordered_json scopes = nlohmann::ordered_json::array({"fullName"});
    if (requestEmail)
        scopes.push_back("email");
    CompleteOnKitThread(
        "PlatformAccount.Authorize", {{"scopes", scopes}},
        [](SocialKit& kit) {
            const PlatformAccountAuthorization& answer = kit.state.platformAccount;
            nlohmann::ordered_json args = {{"authorized", answer.authorized}};
            // The line carries the user or the error code. Names, identity token and authorization
            // code stay out of the journal.
            if (answer.authorized)
                args["user"] = answer.user;
            else
                args["errorCode"] = answer.errorCode;
            JournalSocial(kit, "PlatformAccount.AuthorizeDone", args);
            return answer;
        },
        std::move(done));
}

void GetPlatformAccountCredentialState(const std::string& user,
                                       std::function<void(PlatformAccountCredentialState)> done)
{
    // The job captures user by value, because the caller's string may be gone when it runs. The
    // request is journaled, but its completion writes no line.
    CompleteOnKitThread(
        "PlatformAccount.CredentialState", {{"user", user}},
        [user](SocialKit& kit) {
            // After a cancel or a failure no user is known, so the answer is NotFound even when
            // the file gives a credentialState.
            const PlatformAccountAuthorization& known = kit.state.platformAccount;
            return known.authorized && !user.empty() && user == known.user
                       ? kit.state.credentialState
                       : PlatformAccountCredentialState::NotFound;
        },
        std::move(done));
}
}
