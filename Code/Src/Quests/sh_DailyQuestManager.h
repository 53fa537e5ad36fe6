// Stand-in for the daily quest manager: records its calls, its construction and its destruction in
// StandInLog, and answers the completed quests a test sets (none until then). Main thread only.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace Skyhaul
{
class DailyQuestManager
{
public:
    DailyQuestManager();
    ~DailyQuestManager();

    void Init();
    void Update(float dt);
    // The server's daily quests, of any JSON kind; recorded as compact JSON.
    void LoadServerQuests(const nlohmann::json& quests);
    // A "daily-quest" reply's result for the daily and weekly quests, of any JSON kind; recorded as
    // compact JSON.
    void ApplyServerData(const nlohmann::json& data);
    // The quests whose progress reached their goal.
    int GetCompletedQuestCount() const;
    static void SetCompletedQuestCount(int count);
};
}
