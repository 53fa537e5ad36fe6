// The audio ticker.
#include "Framework/Core/Sound/ovAudioTicker.h"

#include "Plinth/PlinthAudioController.h"

namespace Orvane
{
// Each pass ticks the controller once and then waits, and the destructor stops the thread before
// its members go.
CAudioTicker::CAudioTicker() : CThread(kStackSize, 0, false)
{
    SetName("CAudioTicker");
}

CAudioTicker::~CAudioTicker()
{
    Stop();
}

bool CAudioTicker::Run()
{
    PlinthAudioController_Tick();
    WaitWhileRunning([] { return false; }, m_Interval);
    return true;
}
}
