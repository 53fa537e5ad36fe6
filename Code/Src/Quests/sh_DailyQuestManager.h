// Stand-in for the daily quest manager: records its calls, its construction and its destruction in
// StandInLog, and answers the completed quests a test sets (none until then). Main thread only.
#pragma once

namespace Skyhaul
{
class DailyQuestManager
{
public:
    DailyQuestManager();
    ~DailyQuestManager();

    void Init();
    void Update(float dt);
    // The quests whose progress reached their goal.
    int GetCompletedQuestCount() const;
    static void SetCompletedQuestCount(int count);
};
}
