// One pending reminder as the device will show it while the game is in the background, and the
// builder through which screens and scripts add their own. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Skyhaul
{
struct LocalNotification
{
    // Seconds from the moment of scheduling.
    uint32_t delay = 0;
    // The in-game destination handed back when the player taps the reminder; empty for none.
    std::string action;
    // Translated texts; an empty title shows none.
    std::string title;
    std::string body;
    // The reminder's category, also the name of the picture the platform attaches.
    std::string kind;

    bool operator==(const LocalNotification& other) const
    {
        return delay == other.delay && action == other.action && title == other.title && body == other.body &&
               kind == other.kind;
    }
};

// Builds one reminder at a time into the list it was given: Create, the setters, then Commit, each
// returning the builder. A setter or Commit without a reminder under way is a fatal error.
class LocalNotificationBuilder
{
public:
    explicit LocalNotificationBuilder(std::vector<LocalNotification>* list) : m_List(list) {}
    ~LocalNotificationBuilder();
    LocalNotificationBuilder(const LocalNotificationBuilder&) = delete;
    LocalNotificationBuilder& operator=(const LocalNotificationBuilder&) = delete;

    // Starts an empty reminder, dropping one that was never committed.
    LocalNotificationBuilder& Create();
    LocalNotificationBuilder& SetDelay(uint32_t delay);
    LocalNotificationBuilder& SetAction(const std::string& action);
    // Title and body take phrase ids and store their texts from the dictionaries; an empty id leaves the
    // field empty.
    LocalNotificationBuilder& SetTitle(const std::string& phraseId);
    LocalNotificationBuilder& SetBody(const std::string& phraseId);
    LocalNotificationBuilder& SetKind(const std::string& kind);
    // Appends a copy to the list and frees the reminder.
    LocalNotificationBuilder& Commit();

private:
    LocalNotification& Current();

    std::unique_ptr<LocalNotification> m_Notification;
    std::vector<LocalNotification>* m_List;
};
}
