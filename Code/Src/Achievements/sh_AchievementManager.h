// Stand-in for the achievement manager: records its calls, its construction and its destruction in
// StandInLog, and answers with the achievement names a test sets (none until then). The game context
// publishes it. Main thread only.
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
    // Reads the achievement definitions of the game configuration again (new numbers only).
    void LoadFromConfig();
    // Progress of the achievements of a type index; with notify, those reaching their goal announce it.
    void SetProgress(int index, int value, bool notify);
    // The server's player data: every progress back to none, then the achievements' states by id.
    void ResetProgress();
    void SetState(int id, int state);
    // The number of the location's levels won with three stars.
    void SetLocationThreeStarCount(int location, int count);
    // The percent of the location's upgrades bought.
    void SetLocationUpgradeProgress(int location, int percent);
    // Adds to the play time the manager keeps; not recorded, as it comes every frame of a level.
    void AddPlayTime(float seconds) { m_PlayTime += seconds; }
    float GetPlayTime() const { return m_PlayTime; }
    // The name of an achievement type index; empty for an index without one.
    static const char* GetAchievementName(int index);

    static void SetAchievementName(int index, const char* name);
    // The number of achievements marked completed; 0 until set.
    int GetCompletedCount() const;
    static void SetCompletedCount(int count);
    // Back to the answers at process start; for tests.
    static void ResetAnswers();

private:
    float m_PlayTime = 0.0f;
};
}
