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

thread_local const EventBusHooks* t_ThreadHooks = nullptr;
}

void SetEventBusHooks(const EventBusHooks* hooks)
{
    InstalledEventBusHooks() = hooks ? *hooks : EventBusHooks{};
}

const EventBusHooks& GetEventBusHooks()
{
    return t_ThreadHooks ? *t_ThreadHooks : InstalledEventBusHooks();
}

void SetThreadEventBusHooks(const EventBusHooks* hooks)
{
    t_ThreadHooks = hooks;
}
}
