// How the library's event handlers reach the game's event bus without knowing it: the bus installs
// these hooks while it exists. Until then (and in tests without a game) they are empty: no name
// resolves to a game event id and handlers are not added to any dispatcher. A thread other than the
// main one may put hooks of its own in front of them for itself.
#pragma once

#include <cstdint>

namespace Orvane
{
class IEventHandler;
}

namespace Skyhaul
{
struct EventBusHooks
{
    // The id of a game or engine event name in the current registry; -1 for an unknown name.
    int32_t (*getEventId)(const char* name) = nullptr;
    // Adds the handler to the dispatcher with a fresh id.
    void (*addHandler)(Orvane::IEventHandler* handler) = nullptr;
    // Removes the handler from the dispatcher; its id becomes -1.
    void (*removeHandler)(Orvane::IEventHandler* handler) = nullptr;
    // Sends the named game event now, without arguments; an unknown name sends nothing.
    void (*sendEvent)(const char* name) = nullptr;
};

// Null clears them.
void SetEventBusHooks(const EventBusHooks* hooks);
// Never null: the calling thread's own hooks when it has set them, else the installed ones (empty
// while no bus has installed its own).
const EventBusHooks& GetEventBusHooks();
// For the calling thread only; null returns it to the installed hooks. The dispatcher is walked on
// the main thread without a lock, so a thread that builds handlers collects them through its own
// hooks and the main thread adds them later.
void SetThreadEventBusHooks(const EventBusHooks* hooks);
}
