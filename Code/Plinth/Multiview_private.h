// Multiview internals for tests: the tables and the queue back to their start-up state.
#pragma once

namespace Plinth::Multiview::Detail
{
// Deletes every view and shared size, empties the queue, clears the current view and the hooks.
void Reset();
}
