// Hooks for harnesses that run many inputs in one process, never called by the program itself.
#pragma once

namespace Plinth::Testing
{
// Forgets that a fatal path has started, so the next fatal error runs the fatal callback again. For
// a harness whose callback ends the failing input by throwing instead of letting the path end the
// process; only on the main thread, with no other thread in the engine.
void ResetFatalPath();
}
