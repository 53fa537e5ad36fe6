// Stand-in for the achievement manager: records its calls, its construction and its destruction in
// StandInLog. The game context publishes it. Main thread only.
#pragma once

namespace Skyhaul
{
class AchievementManager
{
public:
    AchievementManager();
    ~AchievementManager();

    // Null until published; cleared when the published one is destroyed.
    static AchievementManager* GetInstance();
    static void SetInstance(AchievementManager* instance);

    void Init();
};
}
