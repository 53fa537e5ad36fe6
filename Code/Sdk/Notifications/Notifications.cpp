// The notification centre's stand-in.
#include "Sdk/Notifications/Notifications.h"

#include "Sdk/Recorder/KitThread.h"
#include "Sdk/Recorder/Recorder.h"

#include <chrono>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace Notifications
{
namespace
{
// A month: a script waits no longer, and the deadline stays far from the clock's range.
constexpr double kScriptedMaxAfterSeconds = 30.0 * 24 * 3600;

// One entry of the answers file's "responses". The entry stays in the script after its delivery,
// because posted deliveries name it by index; the flag alone keeps it from being handed out twice.
struct ScriptedResponse
{
    double afterSeconds = 0;
    Response response;
    bool delivered = false;
};

// The state behind all the functions of the namespace. The mutex guards every other field, and it
// is not recursive: code that holds it must not call a public function, the delegate or a
// completion.
struct NotificationCentre
{
    std::mutex mutex;
    // False until the first LockCentre, and again after Reset: the answers and the journal named
    // by the environment are not loaded yet.
    bool ready = false;
    AuthorizationStatus status = AuthorizationStatus::NotDetermined;
    std::string authorizationError;
    Delegate delegate;
    std::ofstream journal;
    std::vector<ScriptedResponse> script;
    // Each scheduling of the script, and each reading of answers, outdates the deliveries posted
    // before; never reset, so that a delivery of an older centre cannot pass for a new one.
    uint64_t scriptGeneration = 0;
};

NotificationCentre& TheCentre()
{
    static NotificationCentre centre;
    return centre;
}

AuthorizationStatus ParseAuthorization(const nlohmann::json& doc)
{
    if (!doc.is_object())
        throw std::invalid_argument("not a JSON object");
    const std::string name = doc.value("authorization", "notDetermined");
    // The order is that of AuthorizationStatus, because the index is cast to it: "authorized" is
    // found at 2, which is Authorized. A new status needs its name at the same position and a
    // higher loop bound.
    static const char* const names[] = {"notDetermined", "denied", "authorized", "provisional"};
    for (int i = 0; i < 4; ++i)
        if (name == names[i])
            return static_cast<AuthorizationStatus>(i);
    throw std::invalid_argument("unknown authorization \"" + name + "\"");
}

struct NotificationAnswers
{
    AuthorizationStatus status = AuthorizationStatus::NotDetermined;
    std::string authorizationError;
    std::vector<ScriptedResponse> responses;
};

// Reads one text of a scripted answer. A missing optional key gives an empty text, but a key that
// is present with another type is refused even when optional. The place, such as "responses[2]",
// opens each error message so that the entry can be found.
std::string ScriptedText(const nlohmann::json& entry, const char* key, const std::string& where,
                         bool required)
{
    const auto found = entry.find(key);
    if (found == entry.end()) {
        if (required)
            throw std::invalid_argument(where + " has no \"" + key + "\"");
        return std::string();
    }
    if (!found->is_string())
        throw std::invalid_argument(where + ": \"" + key + "\" is not a text");
    return found->get<std::string>();
}

// Turns one entry into a scripted answer or throws std::invalid_argument at the first thing wrong
// with it.
ScriptedResponse ParseScriptedResponse(const nlohmann::json& entry, size_t index)
{
    const std::string where = "responses[" + std::to_string(index) + "]";
    if (!entry.is_object())
        throw std::invalid_argument(where + " is not an object");
    static const char* const keys[] = {"afterSeconds", "action", "identifier", "title", "body", "userInfo"};
    // Unknown keys are refused before any is read, so a misspelt optional key such as "titel" is
    // reported instead of silently leaving the title empty. A new key has to be added to the list
    // above as well.
    for (const auto& item : entry.items()) {
        bool known = false;
        for (const char* key : keys)
            known = known || item.key() == key;
        if (!known)
            throw std::invalid_argument(where + " has the unknown key \"" + item.key() + "\"");
    }
    ScriptedResponse scripted;
    const auto after = entry.find("afterSeconds");
    if (after == entry.end())
        throw std::invalid_argument(where + " has no \"afterSeconds\"");
    // The type is tested first because get<double> throws its own error on a value that is no
    // number. Both ends are allowed: 0 is due at once, and 2592000 (30 days of 86400 seconds) is
    // the longest wait.
    if (!after->is_number() || after->get<double>() < 0 || after->get<double>() > kScriptedMaxAfterSeconds)
        throw std::invalid_argument(where + ": \"afterSeconds\" is not a number of seconds from 0 to " +
                                    std::to_string(static_cast<long>(kScriptedMaxAfterSeconds)));
    scripted.afterSeconds = after->get<double>();
    const std::string action = ScriptedText(entry, "action", where, true);
    if (action.empty())
        throw std::invalid_argument(where + ": \"action\" is empty");
    // Only the two short names are translated to the platform-style identifiers; other text passes
    // unchanged as the identifier of a custom action.
    scripted.response.actionIdentifier = action == "default"   ? kDefaultActionIdentifier
                                         : action == "dismiss" ? kDismissActionIdentifier
                                                               : action;
    scripted.response.identifier = ScriptedText(entry, "identifier", where, true);
    scripted.response.content.title = ScriptedText(entry, "title", where, false);
    scripted.response.content.body = ScriptedText(entry, "body", where, false);
    const auto userInfo = entry.find("userInfo");
    if (userInfo == entry.end())
        throw std::invalid_argument(where + " has no \"userInfo\"");
    if (!userInfo->is_object())
        throw std::invalid_argument(where + ": \"userInfo\" is not an object");
    scripted.response.content.userInfo = *userInfo;
    return scripted;
}

// Gathers everything in a local value, so an exception leaves the centre as it was. One bad entry
// refuses the whole file, not just that entry.
NotificationAnswers ParseNotificationAnswers(const nlohmann::json& doc)
{
    NotificationAnswers answers;
    answers.status = ParseAuthorization(doc);
    const auto error = doc.find("authorizationError");
    if (error != doc.end()) {
        if (!error->is_string())
            throw std::invalid_argument("\"authorizationError\" is not a text");
        answers.authorizationError = error->get<std::string>();
    }
    const auto responses = doc.find("responses");
    if (responses != doc.end()) {
        if (!responses->is_array())
            throw std::invalid_argument("\"responses\" is not an array");
        for (size_t i = 0; i < responses->size(); ++i)
            answers.responses.push_back(ParseScriptedResponse((*responses)[i], i));
    }
    return answers;
}

// Made after the centre, so that at exit it stops before the centre goes.
Recorder::KitThread& TheNotificationThread()
{
    static Recorder::KitThread thread;
    return thread;
}

// The caller holds the centre's lock, which keeps lines from different threads whole and in order.
void JournalCentre(NotificationCentre& centre, const nlohmann::ordered_json& line)
{
    Recorder::WriteLine(centre.journal, line);
}

// Shared by scripted and injected answers, so both look the same in the journal.
nlohmann::ordered_json ResponseLine(const Response& response, bool delegate)
{
    return {{"call", "Response"},
            {"identifier", response.identifier},
            {"action", response.actionIdentifier},
            {"delegate", delegate}};
}

// Outside the centre's lock: the delegate may schedule from within.
void HandToDelegate(const std::function<void(const Response&, std::function<void()>)>& didReceive,
                    const Response& response)
{
    // The completion may be called after the response has gone, or on another thread, so it owns a
    // copy of the identifier and takes the lock itself. Calling it with the centre's lock held
    // would deadlock.
    didReceive(response, [identifier = response.identifier] {
        NotificationCentre& done = TheCentre();
        std::lock_guard<std::mutex> lock(done.mutex);
        JournalCentre(done, {{"call", "ResponseCompleted"}, {"identifier", identifier}});
    });
}

// Runs on the notification thread when a posted answer falls due. It decides, marks and copies
// under the lock, then calls the delegate after releasing it. A delivery posted under an older
// generation returns without effect.
void DeliverScripted(uint64_t generation, size_t index)
{
    NotificationCentre& centre = TheCentre();
    std::function<void(const Response&, std::function<void()>)> didReceive;
    Response response;
    {
        std::lock_guard<std::mutex> lock(centre.mutex);
        // Without a delegate the answer waits for the next one.
        if (generation != centre.scriptGeneration || index >= centre.script.size() ||
            centre.script[index].delivered || !centre.delegate.didReceive)
            return;
        // Marked before the delegate runs, so that a script scheduled anew from within the
        // delegate skips this answer.
        centre.script[index].delivered = true;
        // A copy keeps the function alive for the call even when another thread releases or
        // replaces the delegate meanwhile.
        didReceive = centre.delegate.didReceive;
        response = centre.script[index].response;
        response.deliveredMs = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                         std::chrono::system_clock::now().time_since_epoch())
                                                         .count());
        // Written before the delegate is called, so "Response" precedes its "ResponseCompleted"
        // even when the delegate completes at once.
        JournalCentre(centre, ResponseLine(response, true));
    }
    HandToDelegate(didReceive, response);
}

// The script's clock starts now for every answer not yet delivered. Under the centre's lock.
void ScheduleScript(NotificationCentre& centre)
{
    // Deliveries posted earlier still carry the old number and do nothing when they fall due.
    // Without this, setting a new delegate would leave the old times in force beside the new ones.
    const uint64_t generation = ++centre.scriptGeneration;
    const auto now = Recorder::KitThread::Clock::now();
    // Each wait counts from the same moment, not from the answer before it: entries of 2 and 5
    // seconds fall due 2 and 5 seconds from now. If the first was delivered before the delegate
    // changed, the second again waits its full 5 seconds.
    for (size_t i = 0; i < centre.script.size(); ++i) {
        if (centre.script[i].delivered)
            continue;
        const auto due = now + std::chrono::duration_cast<Recorder::KitThread::Clock::duration>(
                                   std::chrono::duration<double>(centre.script[i].afterSeconds));
        // Generation and index are captured by value, since the script may be replaced before the
        // delivery runs. DeliverScripted checks both again under the lock.
        TheNotificationThread().PostAt(due, [generation, i] { DeliverScripted(generation, i); });
    }
}

// Replaces permission, error text and script together; the caller holds the lock. The journal and
// the delegate stay.
void LoadNotificationAnswers(NotificationCentre& centre, const std::string& path)
{
    NotificationAnswers answers =
        Recorder::LoadAnswers("Notifications", path, NotificationAnswers(), ParseNotificationAnswers);
    centre.status = answers.status;
    centre.authorizationError = answers.authorizationError;
    centre.script = std::move(answers.responses);
    // Needed even when no delegate is set: a delivery still queued for the old script would
    // otherwise find an entry of the new one at its index.
    ++centre.scriptGeneration;
    if (centre.delegate.didReceive)
        ScheduleScript(centre);
}

// The way in for the public functions other than Reset: it locks the centre and, on the first use,
// loads what the environment names. The caller has to keep the returned lock in a variable for as
// long as it touches the centre.
std::unique_lock<std::mutex> LockCentre(NotificationCentre& centre)
{
    std::unique_lock<std::mutex> lock(centre.mutex);
    if (!centre.ready) {
        centre.ready = true;
        LoadNotificationAnswers(centre, Recorder::Env("SKYHAUL_NOTIFICATIONS_ANSWERS"));
        Recorder::OpenJournal(centre.journal, "Notifications",
                              Recorder::Env("SKYHAUL_NOTIFICATIONS_JOURNAL"));
    }
    return lock;
}
}

void SetAnswersPath(const std::string& path)
{
    NotificationCentre& centre = TheCentre();
    // On a first use this loads the environment's answers before the given ones replace them. That
    // order matters: otherwise the next call would find the centre not ready and load the
    // environment's file over this one.
    auto lock = LockCentre(centre);
    LoadNotificationAnswers(centre, path);
}

void SetJournalPath(const std::string& path)
{
    NotificationCentre& centre = TheCentre();
    auto lock = LockCentre(centre);
    Recorder::OpenJournal(centre.journal, "Notifications", path);
}

void Reset()
{
    NotificationCentre& centre = TheCentre();
    {
        // A plain lock instead of LockCentre, which would load the files only for them to be
        // dropped here. They are loaded by the next call that goes through LockCentre.
        std::lock_guard<std::mutex> lock(centre.mutex);
        centre.ready = false;
        centre.status = AuthorizationStatus::NotDetermined;
        centre.authorizationError.clear();
        centre.delegate = Delegate();
        centre.journal = std::ofstream();
        centre.script.clear();
        ++centre.scriptGeneration;
    }
    // Unlocked: a delivery under way needs the centre to finish.
    TheNotificationThread().DropQueued();
}

AuthorizationStatus GetAuthorizationStatus()
{
    NotificationCentre& centre = TheCentre();
    auto lock = LockCentre(centre);
    return centre.status;
}

void RequestAuthorization(unsigned options)
{
    nlohmann::ordered_json names = nlohmann::ordered_json::array();
    // The table fixes the order of the names, whatever the order of the bits: badge | alert is 1 |
    // 4 = 5 and gives ["alert", "badge"]. Bits outside the table are not journalled.
    for (const auto& [option, name] : {std::pair<unsigned, const char*>{OptionAlert, "alert"},
                                       {OptionSound, "sound"},
                                       {OptionBadge, "badge"},
                                       {OptionProvisional, "provisional"}})
        if (options & option)
            names.push_back(name);
    NotificationCentre& centre = TheCentre();
    auto lock = LockCentre(centre);
    JournalCentre(centre, {{"call", "RequestAuthorization"}, {"options", names}});
}

// Writes the request to the journal and keeps nothing of it, so it never leads to a delivery;
// those come from the script or InjectResponse. The line is built before locking, so the lock
// covers only the write.
void AddRequest(const std::string& identifier, const Content& content, double delaySeconds)
{
    nlohmann::ordered_json line = {{"call", "AddRequest"},
                                   {"identifier", identifier},
                                   {"title", content.title},
                                   {"body", content.body},
                                   {"defaultSound", content.defaultSound}};
    // Attachments and userInfo appear in the line only when the content has them; the other keys
    // are written each time, even for empty values.
    if (!content.attachments.empty()) {
        nlohmann::ordered_json attachments = nlohmann::ordered_json::array();
        for (const Attachment& a : content.attachments)
            attachments.push_back({{"identifier", a.identifier}, {"path", a.path}});
        line["attachments"] = attachments;
    }
    if (!content.userInfo.is_null())
        line["userInfo"] = nlohmann::ordered_json::parse(content.userInfo.dump());
    line["badge"] = content.badge;
    line["delay"] = delaySeconds;
    line["repeats"] = false;
    NotificationCentre& centre = TheCentre();
    auto lock = LockCentre(centre);
    JournalCentre(centre, line);
}

void RemoveAllPendingRequests()
{
    NotificationCentre& centre = TheCentre();
    auto lock = LockCentre(centre);
    JournalCentre(centre, {{"call", "RemoveAllPendingRequests"}});
}

void SetBadgeNumber(int number)
{
    NotificationCentre& centre = TheCentre();
    auto lock = LockCentre(centre);
    JournalCentre(centre, {{"call", "SetBadgeNumber"}, {"number", number}});
}

void SetDelegate(Delegate delegate)
{
    NotificationCentre& centre = TheCentre();
    auto lock = LockCentre(centre);
    const bool set = static_cast<bool>(delegate.didReceive);
    // Both flags are taken before the move and the assignment, which change the two delegates they
    // look at.
    const bool hadOne = static_cast<bool>(centre.delegate.didReceive);
    centre.delegate = std::move(delegate);
    JournalCentre(centre, {{"call", "SetDelegate"}, {"set", set}});
    // Replacing one delegate by another leaves the running times alone, and each delivery goes to
    // whichever delegate is set when it falls due. Only the step from none to one starts the times
    // again.
    if (set && !hadOne)
        ScheduleScript(centre);
}

void AddCategory(const std::string& identifier)
{
    NotificationCentre& centre = TheCentre();
    auto lock = LockCentre(centre);
    JournalCentre(centre, {{"call", "AddCategory"}, {"identifier", identifier}});
}

void RequestAuthorization(unsigned options, const std::function<void(bool, const std::string&)>& done)
{
    // The other overload writes the journal line and releases its lock before returning, so the
    // lock can be taken again below. Calling it inside that block would deadlock.
    RequestAuthorization(options);
    bool granted = false;
    std::string error;
    {
        NotificationCentre& centre = TheCentre();
        auto lock = LockCentre(centre);
        granted = centre.status == AuthorizationStatus::Authorized ||
                  centre.status == AuthorizationStatus::Provisional;
        error = centre.authorizationError;
    }
    // Called without the lock, so the callback may itself use the centre, for example to schedule
    // a reminder.
    done(granted, error);
}

void RegisterForRemoteNotifications()
{
    NotificationCentre& centre = TheCentre();
    auto lock = LockCentre(centre);
    JournalCentre(centre, {{"call", "RegisterForRemoteNotifications"}});
}

// Journals the answer even when no delegate is there to take it, with "delegate" false. Unlike a
// scripted delivery it leaves deliveredMs as the caller set it. True means that the delegate has
// returned, not that it has called its completion.
bool InjectResponse(const Response& response)
{
    NotificationCentre& centre = TheCentre();
    std::function<void(const Response&, std::function<void()>)> didReceive;
    {
        auto lock = LockCentre(centre);
        didReceive = centre.delegate.didReceive;
        JournalCentre(centre, ResponseLine(response, static_cast<bool>(didReceive)));
    }
    if (!didReceive)
        return false;
    HandToDelegate(didReceive, response);
    return true;
}
}
