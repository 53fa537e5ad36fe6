// A score board whose shown number runs towards a target at constant speed and lands exactly on it. The
// target is polled from a getter, or set directly when there is none. A change of target during a count
// extends the count from the number shown; the speed is chosen so that a count takes the duration, but
// never runs slower than the minimum speed. Main thread only.
#pragma once

#include "Src/UI/Controllers/sh_ScoreBoard.h"

#include <functional>

namespace Skyhaul
{
class ScoreBoardWithCounter : public ScoreBoard
{
public:
    using ValueGetter = std::function<int()>;

    static constexpr float kDefaultDuration = 0.5f;
    static constexpr float kDefaultMinSpeed = 100.0f;

    ScoreBoardWithCounter();
    ~ScoreBoardWithCounter() override;

    // One step of a running count; a getter that moved retargets it.
    void Update(float dt) override;
    const char* GetNamePrefix() const override { return "ScoreBoardWithCounter-"; }
    // Retarget, then shows the value at once; a count this started goes on from there.
    void SetValue(int value, bool force) override;

    // Keeps a copy; an empty function removes the getter. With snap, the getter's value becomes the
    // known target, so no count starts for it. The known target when it was taken, else 0.
    int SetValueGetter(const ValueGetter& getter, bool snap);
    // Counts towards the value when it differs from the known target.
    void SetTarget(int value);
    // Counts towards the getter's value when it differs from the known target.
    void Retarget();
    // The getter's value becomes the known target without counting.
    void SyncToGetter();

    // None of these starts or stops a count by itself.
    // Holds off the steps of the next count once; later counts are not delayed.
    void SetStartDelay(float seconds) { m_StartDelay = seconds; }
    void SetDuration(float seconds) { m_Duration = seconds; }
    void ResetDuration() { m_Duration = kDefaultDuration; }
    void SetMinSpeed(float unitsPerSecond) { m_MinSpeed = unitsPerSecond; }
    void ResetMinSpeed() { m_MinSpeed = kDefaultMinSpeed; }
    void ClearKnownTarget() { m_KnownTarget = 0.0; }
    void ClearRemaining() { m_Remaining = 0.0; }

    bool IsCounting() const { return m_Counting; }

private:
    void StartCount(int target);

    bool m_Counting = false;
    // The signed part of the target changes not shown yet.
    double m_Remaining = 0.0;
    double m_KnownTarget = 0.0;
    double m_SetTarget = 0.0;
    float m_StartDelay = 0.0f;
    float m_Speed = kDefaultMinSpeed;
    float m_MinSpeed = kDefaultMinSpeed;
    float m_Duration = kDefaultDuration;
    ValueGetter m_Getter;
};
}
