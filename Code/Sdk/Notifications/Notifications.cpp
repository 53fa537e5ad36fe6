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

AuthorizationStatus LoadAuthorization(const std::string& path)
{
    return Recorder::LoadAnswers("Notifications", path, AuthorizationStatus::NotDetermined,
                                 ParseAuthorization);
}

std::unique_lock<std::mutex> LockCentre(NotificationCentre& centre)
{
    std::unique_lock<std::mutex> lock(centre.mutex);
    if (!centre.ready) {
        centre.ready = true;
        centre.status = LoadAuthorization(Recorder::Env("SKYHAUL_NOTIFICATIONS_ANSWERS"));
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
    centre.status = LoadAuthorization(path);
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
                                       {OptionBadge, "badge"}})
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
}
