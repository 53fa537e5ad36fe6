// The process-wide table of system fonts that player names fall back to, built by the game context's
// Init and cleared by its teardown. The table is still empty: building it adds no font yet. Main thread
// only.
#pragma once

namespace Skyhaul
{
class PlayerNameFontFallback
{
public:
    // Nothing when the table is already built.
    static void Build();
    // Destroys every font resource the table made; Build may run again afterwards.
    static void Clear();
};
}
