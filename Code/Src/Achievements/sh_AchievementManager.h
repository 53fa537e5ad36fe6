// The player's achievements: their definitions come from the game configuration's "achievements",
// game events and the reports of other game systems turn into progress, an achievement that reaches
// its goal unlocks (banner, telemetry, analytics, "complete-achv") and the achievements screen claims
// it. The game service keeps the lasting state and hands it back with the player data (SetState, the
// counters' reports). Reports and states that come before the configuration wait and are replayed by
// the LoadConfig that reads it. The game context creates and publishes the one manager. Main thread
// only.
#pragma once

#include "Core/Event/sh_EventHandler.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <string>

namespace Skyhaul
{
class AchievementManager : public EventHandler
{
public:
    static constexpr const char* kHandlerName = "AchievementManager";
    // Kinds 0 .. kKindCount - 1 have names.
    static constexpr int32_t kKindCount = 34;
    static constexpr int32_t kFullyUpgradeXLocation = 0;
    static constexpr int32_t kPlayForXMinutes = 3;
    static constexpr int32_t kGet3StarsInAllLocXLevels = 22;
    // Progress of an unlocked achievement not claimed yet, and of a claimed one.
    static constexpr int32_t kUnlocked = -1;
    static constexpr int32_t kClaimed = -2;

    struct AchievementData
    {
        std::string infoKey;
        std::string titleKey;
        // -1 for a name the table does not have: such an achievement never progresses.
        int32_t kind = -1;
        int32_t goal = 0;
        int32_t location = 0;
        // 0 .. goal - 1 in progress, then kUnlocked, then kClaimed.
        int32_t progress = 0;
        int32_t coins = 0;
        int32_t gems = 0;
        int32_t fuel = 0;
        // Non-zero: the screen shows done or not instead of progress of goal.
        int32_t singleStep = 0;
    };

    AchievementManager();
    // Unregisters and clears the published instance when it is this one.
    ~AchievementManager() override;
    AchievementManager(const AchievementManager&) = delete;
    AchievementManager& operator=(const AchievementManager&) = delete;

    // Null until published; cleared when the published one is destroyed.
    static AchievementManager* GetInstance();
    static void SetInstance(AchievementManager* instance);

    // The name of a kind's player-data counter and of its service value; empty outside 0-33. Kind 11
    // is spelt "NegativeCoinAmount" here and "NegativeCoinAmmount" in the configuration.
    static const char* GetCounterName(int32_t kind);
    // The kind of a configuration "id"; -1 for a name the table does not have.
    static int32_t GetKindByName(const std::string& name);

    // Registers the handler and subscribes to the events that feed progress.
    void Init();
    // Reads the definitions of the game configuration (new ids only), then applies the pending states
    // and replays the pending reports. Without a configuration it asks the content helper for one,
    // which calls back once it is parsed.
    void LoadConfig();

    const std::map<int32_t, AchievementData>& GetAchievements() const { return m_Achievements; }
    // The screen claims the entries it lists.
    std::map<int32_t, AchievementData>& GetAchievements() { return m_Achievements; }
    // 0, logged, for an id that is not configured.
    int32_t GetProgress(int32_t id) const;
    // The achievements unlocked and not claimed yet.
    int32_t GetCompletedCount() const;

    // Progress of every achievement of a kind; with notify, those that unlock show the banner. Before
    // any achievement is configured the first report of each kind waits.
    void SetProgress(int32_t kind, int32_t value, bool notify);
    // Kind 22 for the achievements of the location, reported to the service below the goal.
    void SetLocationStarsProgress(int32_t location, int32_t count);
    // Kind 0 for the first achievement of the location.
    void SetLocationUpgradeProgress(int32_t location, int32_t percent);
    // A state from the service, stored as it is; for an id not configured it waits for the next
    // LoadConfig (the first value of an id stays).
    void SetState(int32_t id, int32_t value);
    // The frame time of a running level; every whole minute reaches kind 3.
    void AddPlayTime(float seconds);
    double GetPlayTime() const { return m_PlayTime; }
    // Every achievement back to 0, and the play time.
    void ResetProgress();
    // Marks the entry claimed and reports its rewards (the caller credits them).
    void ClaimAchievement(AchievementData& achievement);
    // Queues the banner of a completed achievement.
    void AddAchievementToNotificationList(AchievementData achievement);

    // Always non-zero: the event goes on to later handlers.
    int32_t HandleEvent(const Orvane::CEvent& event) override;

private:
    struct PendingReport
    {
        int32_t value = 0;
        bool notify = false;
    };
    struct LevelTallies
    {
        int32_t kitchenUses = 0;
        int32_t finishedRequests = 0;
        int32_t smileIncreases = 0;
        int32_t takeBacks = 0;
        int32_t itemsPlacedForReturn = 0;
    };

    void SubscribeToEvents();
    // The location kinds: with firstOnly, only the first matching achievement takes the report.
    void ReportLocationProgress(int32_t kind, int32_t location, int32_t value, bool firstOnly);
    void ReadAchievements(const nlohmann::json& achievements);
    void Unlock(int32_t id, AchievementData& achievement, bool notify);
    // Raises a player-data counter by one and reports it.
    void CountAndReport(int32_t kind, int32_t delta);
    // Sets the counter to value when that is higher, and reports it.
    void RaiseAndReport(int32_t kind, int32_t value);
    void OnPlayerDataUpdated();
    void OnLevelWon(const Orvane::CEvent& event);
    void RecordScriptCount(int32_t kind, const char* table, const char* getter, const char* countFunction);

    std::map<int32_t, AchievementData> m_Achievements;
    std::map<int32_t, int32_t> m_PendingStates;
    std::map<int32_t, PendingReport> m_PendingReports;
    double m_PlayTime = 0.0;
    LevelTallies m_Level;
};
}
