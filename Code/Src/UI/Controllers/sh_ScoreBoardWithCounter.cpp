// The counting score board.
#include "Src/UI/Controllers/sh_ScoreBoardWithCounter.h"

#include <algorithm>
#include <cmath>

namespace Skyhaul
{
ScoreBoardWithCounter::ScoreBoardWithCounter() = default;
ScoreBoardWithCounter::~ScoreBoardWithCounter() = default;

void ScoreBoardWithCounter::Update(float dt)
{
    // Less than one unit left shows nothing new, so the count is over.
    if (std::fabs(m_Remaining) < 1.0) {
        m_Counting = false;
        return;
    }
    if (!m_Counting)
        return;
    if (m_StartDelay > 0.0f) {
        m_StartDelay -= dt;
        return;
    }
    const int target = m_Getter ? m_Getter() : static_cast<int>(m_SetTarget);
    if (target != m_KnownTarget)
        Retarget();
    const double sign = m_Remaining > 0.0 ? 1.0 : (m_Remaining < 0.0 ? -1.0 : 0.0);
    m_Remaining -= static_cast<double>(m_Speed) * dt * sign;
    if (m_Remaining * sign > 0.0) {
        // The number shown lies between the count's start and its target, so it fits an int even when
        // the change does not.
        ScoreBoard::SetValue(static_cast<int>(target - std::trunc(m_Remaining)), false);
        return;
    }
    m_Remaining = 0.0;
    m_Counting = false;
    ScoreBoard::SetValue(target, false);
}

void ScoreBoardWithCounter::SetValue(int value, bool force)
{
    Retarget();
    ScoreBoard::SetValue(value, force);
}

int ScoreBoardWithCounter::SetValueGetter(const ValueGetter& getter, bool snap)
{
    m_Getter = getter;
    if (!m_Getter || !snap)
        return 0;
    m_KnownTarget = m_Getter();
    return static_cast<int>(m_KnownTarget);
}

void ScoreBoardWithCounter::SetTarget(int value)
{
    m_SetTarget = value;
    if (value != m_KnownTarget)
        StartCount(value);
}

void ScoreBoardWithCounter::Retarget()
{
    if (!m_Getter)
        return;
    const int value = m_Getter();
    if (value != m_KnownTarget)
        StartCount(value);
}

void ScoreBoardWithCounter::SyncToGetter()
{
    if (m_Getter)
        m_KnownTarget = m_Getter();
}

void ScoreBoardWithCounter::StartCount(int target)
{
    m_Counting = true;
    // What is still to be shown of an earlier change stays part of the count.
    m_Remaining += target - m_KnownTarget;
    m_KnownTarget = target;
    m_Speed = std::max(m_MinSpeed, static_cast<float>(std::fabs(m_Remaining) / m_Duration));
}
}
