// Stand-in for the daily quest manager: records its calls, its construction and its destruction in
// StandInLog. Main thread only.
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
};
}
