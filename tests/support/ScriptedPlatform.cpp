/*
 * Installs itself as the platform and the timer's clock for its lifetime, and advances that clock
 * from PumpEvents.
 */
#include "support/ScriptedPlatform.h"

#include "Plinth/Timer.h"

namespace TestSupport
{
namespace
{
// Outlives each instance and is not reset, so time runs on from one to the next.
float g_Now = 1000.0f;
}

ScriptedPlatform::ScriptedPlatform(int framesToRun, float step, bool canDraw)
    : m_FramesLeft(framesToRun), m_Step(step), m_CanDraw(canDraw)
{
    Plinth::Platform::SetPlatform(this);
    Plinth::Timer::SetExternalClock(&ScriptedPlatform::Now);
}

ScriptedPlatform::~ScriptedPlatform()
{
    Plinth::Timer::SetExternalClock(nullptr);
    Plinth::Platform::SetPlatform(nullptr);
}

float ScriptedPlatform::Now()
{
    return g_Now;
}

bool ScriptedPlatform::PumpEvents()
{
    ++m_Pumps;
    g_Now += m_Step;
    if (m_EndWhen && m_EndWhen())
        return false;
    return m_FramesLeft-- > 0;
}
}
