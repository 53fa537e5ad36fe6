// The beginning of the in-game notification manager: the queue of notifications that game code adds
// with AddNotification, each also recorded in StandInLog ("NotificationManager::AddNotification(type,
// duration, text)"). The banners that show the queue, their layouts, input, tap actions and script
// interface come with a later issue that builds the manager out. Main thread only.
#pragma once

#include "Plinth/CString.h"

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <vector>

namespace Orvane
{
class CMappedInput;
}

namespace Skyhaul
{
// One notification, copied into the queue.
struct NotificationData
{
    // Rebuilds the text from the arguments (after a language change).
    using TextBuilder = std::function<CString(const std::vector<std::string>& arguments)>;

    CString text;
    // Selects the banner; 0-3 and 13 are small text banners.
    int32_t type = 0;
    // Seconds on screen; -1 leaves at once.
    float duration = -1.0f;
    TextBuilder textBuilder;
    std::vector<std::string> arguments;
};

class NotificationManager
{
public:
    NotificationManager() = default;
    // Clears the published instance when it is this one.
    ~NotificationManager();
    NotificationManager(const NotificationManager&) = delete;
    NotificationManager& operator=(const NotificationManager&) = delete;

    // Null unless published.
    static NotificationManager* GetInstance();
    static void SetInstance(NotificationManager* manager);

    // The banners' set-up, their input and their frame. TODO: the banners come with the notification
    // layouts; until then these do nothing.
    void Init() {}
    void ProcessInput(Orvane::CMappedInput&) {}
    void Update(float) {}

    // Appends a copy; no limit, no merging of duplicates.
    void AddNotification(const NotificationData& notification);
    const std::list<NotificationData>& GetQueue() const { return m_Queue; }

private:
    std::list<NotificationData> m_Queue;
};
}
