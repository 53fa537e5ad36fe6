// The deep-link handler's stand-in.
#include "Src/DeepLinks/sh_DeepLinkHandler.h"

#include "Src/StandIn/sh_StandInLog.h"

namespace Skyhaul
{
// At program exit the event bus and its dispatcher may be gone already, and nothing dispatches any
// more: the handler leaves the bus in Deinit, at the game context's teardown, or not at all.
DeepLinkHandler::~DeepLinkHandler() = default;

void DeepLinkHandler::Init()
{
    StandInLog::Record("DeepLinkHandler::Init()");
    RegisterAsEventHandler();
    m_Registered = true;
    for (const char* name :
         {"Nimbrel_Responded", "SessionStarted", "DeactivatedUnit", "UnitActivating", "UnitDeactivating"})
        SubscribeToEvent(name);
}

void DeepLinkHandler::Deinit()
{
    StandInLog::Record("DeepLinkHandler::Deinit()");
    if (!m_Registered)
        return;
    UnregisterAsEventHandler();
    m_Registered = false;
}

int32_t DeepLinkHandler::HandleEvent(const Orvane::CEvent&)
{
    return 3;
}
}
