// When a popup for a result of the game services (a reward, an event) may open this frame: no tutorial
// runs, the dialog host is idle, the application is not paused, and inside a flight only once the level
// has ended or is paused with a unit shown. Main thread only.
#pragma once

namespace Skyhaul
{
bool ServiceResultsMayShow();
}
