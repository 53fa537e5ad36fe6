// The notification centre's stand-in.
#include "Sdk/Notifications/Notifications.h"

#include "Sdk/Recorder/Recorder.h"

#include <fstream>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace Notifications
{
namespace
{
struct NotificationCentre
{
    std::mutex mutex;
    bool ready = false;
    AuthorizationStatus status = AuthorizationStatus::NotDetermined;
    std::string authorizationError;
    Delegate delegate;
    std::ofstream journal;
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
};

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
    return answers;
}

void LoadAuthorization(NotificationCentre& centre, const std::string& path)
{
    const NotificationAnswers answers =
        Recorder::LoadAnswers("Notifications", path, NotificationAnswers(), ParseNotificationAnswers);
    centre.status = answers.status;
    centre.authorizationError = answers.authorizationError;
}

std::unique_lock<std::mutex> LockCentre(NotificationCentre& centre)
{
    std::unique_lock<std::mutex> lock(centre.mutex);
    if (!centre.ready) {
        centre.ready = true;
        LoadAuthorization(centre, Recorder::Env("SKYHAUL_NOTIFICATIONS_ANSWERS"));
        Recorder::OpenJournal(centre.journal, "Notifications",
                              Recorder::Env("SKYHAUL_NOTIFICATIONS_JOURNAL"));
    }
    return lock;
}

void JournalCentre(NotificationCentre& centre, const nlohmann::ordered_json& line)
{
    Recorder::WriteLine(centre.journal, line);
}
}

void SetAnswersPath(const std::string& path)
{
    NotificationCentre& centre = TheCentre();
    auto lock = LockCentre(centre);
    LoadAuthorization(centre, path);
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
    std::lock_guard<std::mutex> lock(centre.mutex);
    centre.ready = false;
    centre.status = AuthorizationStatus::NotDetermined;
    centre.authorizationError.clear();
    centre.delegate = Delegate();
    centre.journal = std::ofstream();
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

void AddRequest(const std::string& identifier, const Content& content, double delaySeconds)
{
    nlohmann::ordered_json line = {{"call", "AddRequest"},
                                   {"identifier", identifier},
                                   {"title", content.title},
                                   {"body", content.body},
                                   {"defaultSound", content.defaultSound}};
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
    centre.delegate = std::move(delegate);
    JournalCentre(centre, {{"call", "SetDelegate"}, {"set", set}});
}

void AddCategory(const std::string& identifier)
{
    NotificationCentre& centre = TheCentre();
    auto lock = LockCentre(centre);
    JournalCentre(centre, {{"call", "AddCategory"}, {"identifier", identifier}});
}

void RequestAuthorization(unsigned options, const std::function<void(bool, const std::string&)>& done)
{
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
    done(granted, error);
}

void RegisterForRemoteNotifications()
{
    NotificationCentre& centre = TheCentre();
    auto lock = LockCentre(centre);
    JournalCentre(centre, {{"call", "RegisterForRemoteNotifications"}});
}

bool InjectResponse(const Response& response)
{
    NotificationCentre& centre = TheCentre();
    std::function<void(const Response&, std::function<void()>)> didReceive;
    {
        auto lock = LockCentre(centre);
        didReceive = centre.delegate.didReceive;
        JournalCentre(centre, {{"call", "Response"},
                               {"identifier", response.identifier},
                               {"action", response.actionIdentifier},
                               {"delegate", static_cast<bool>(didReceive)}});
    }
    if (!didReceive)
        return false;
    // The delegate may schedule from within; the lock is not held.
    didReceive(response, [identifier = response.identifier] {
        NotificationCentre& done = TheCentre();
        auto lock = LockCentre(done);
        JournalCentre(done, {{"call", "ResponseCompleted"}, {"identifier", identifier}});
    });
    return true;
}
}
