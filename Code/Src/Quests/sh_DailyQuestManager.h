// The daily quest manager: holds the quests the game service made for today, tomorrow and the unclaimed
// ones, plus a daily and a weekly bonus quest; counts their progress from game events, reports what the
// service counts itself ("daily-quest": a batch merged over the level, sent at its end or give-up;
// "Upgrade" at once), announces a just-completed quest with a banner and asks the quest screen to
// refresh ("Update_daily_quest_UI"). Nothing counts while the game data's daily-quest flag is off or a
// replayable tutorial level runs.
//
// Timed quests ("perTime") record their matching events; records go when new quest data arrives and
// once older than the largest "perTime" of the active quests, so memory stays bounded.
//
// Outside input: quest fields of the wrong type are skipped (the quest is still stored); a quest
// without a valid progress takes no part; an event lacking an argument it reads, or carrying it with
// another type, skips that row with one log line. No JSON error leaves ApplyQuestData or HandleEvent.
// Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Src/Quests/sh_TimedQuestEvent.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Skyhaul
{
class DailyQuestData;
class EventHelper;
class GameplayManager;

class DailyQuestManager : public EventHandler
{
public:
    using QuestPtr = std::shared_ptr<DailyQuestData>;
    using QuestMap = std::map<std::string, QuestPtr>;

    static constexpr const char* kHandlerName = "DailyQuestmanager";
    static constexpr const char* kUpdateUiEvent = "Update_daily_quest_UI";
    static constexpr const char* kCompletedPhrase = "DAILY_QUEST_COMPLETED";
    static constexpr int32_t kBannerType = 13;
    static constexpr float kBannerDuration = 2.0f;
    // The gameplay state bit of a replayable tutorial level.
    static constexpr uint32_t kReplayableTutorialState = 0x80;

    DailyQuestManager();
    // Leaves the dispatcher when registered.
    ~DailyQuestManager() override;

    // Keeps the event bus, registers as an event handler and subscribes to the counted events.
    void Init();
    // Counts the event into the quests; 3 for every event: the dispatch goes on.
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    // Replaces the lists the data holds ("today", "tomorrow", "unclaimed" objects; "daily", "weekly"
    // bonus quests, kept when absent), empties the timed records, stamps the day number of the service
    // time a minute ago and asks the screen to refresh. Data of any JSON kind.
    void ApplyQuestData(const nlohmann::json& data);
    // Counts one progress event (key empty for none, location -1 outside a level) into the active
    // quests; a quest completed by it shows one banner.
    void AddProgress(const char* name, const char* key, int32_t value, int32_t location);

    QuestMap GetTodayQuests() const;
    // Drops the collected quests first.
    QuestMap GetUnclaimedQuests();
    // Empty until the service sends one.
    QuestPtr GetDailyBonusQuest() const;
    QuestPtr GetWeeklyBonusQuest() const;
    // UTC day of the service time a minute before the last quest data; 0 before any.
    int32_t GetDayNumber() const;
    // Completed and not collected, over every list and both bonus quests.
    int32_t GetCompletedQuestCount() const;
    // Queues the quest-completed banner.
    void CreateNotification();

    // Today's quests in name order, then the daily and the weekly bonus quest.
    const std::vector<QuestPtr>& GetActiveQuests() const { return m_ActiveQuests; }
    // The report entries waiting for the level's end.
    const nlohmann::json& GetReportBatch() const { return m_ReportBatch; }
    // How many timed records are kept, over every event and group.
    size_t GetTimedRecordCount() const;

private:
    using TimedGroups = std::map<std::string, std::vector<TimedQuestEvent>>;

    void EvaluateTimedQuests();
    void DropOldTimedRecords(int32_t longest);
    void SendReportBatch();
    // Counts the progress, then appends its own report entry, or merges it into an equal one.
    void CountAndAppend(const char* name, const char* key, int32_t counted, const nlohmann::json& reported,
                        int32_t location);
    void CountAndMerge(const char* name, const char* key, int32_t value, int32_t location);
    void CountSpentTime(const GameplayManager* level, int32_t location);
    void RebuildActiveQuests();
    void SendUpdateUi() const;

    std::vector<QuestPtr> m_ActiveQuests;
    QuestMap m_TodayQuests;
    QuestMap m_TomorrowQuests;
    QuestMap m_UnclaimedQuests;
    QuestPtr m_DailyBonusQuest;
    QuestPtr m_WeeklyBonusQuest;
    nlohmann::json m_ReportBatch = nlohmann::json::array();
    // Event name, then group key ("ItemID=5_3"), then the records in arrival order.
    std::map<std::string, TimedGroups> m_TimedEvents;
    EventHelper* m_EventHelper = nullptr;
    int32_t m_DayNumber = 0;
};
}
