// The installed event bus hooks.
#include "Core/Event/sh_EventBusHooks.h"

namespace Skyhaul
{
namespace
{
EventBusHooks& InstalledEventBusHooks()
{
    static EventBusHooks hooks;
    return hooks;
}
}

void SetEventBusHooks(const EventBusHooks* hooks)
{
    InstalledEventBusHooks() = hooks ? *hooks : EventBusHooks{};
}

const EventBusHooks& GetEventBusHooks()
{
    return InstalledEventBusHooks();
}
}
