// Developer menu state.
#include "Framework/Core/Application/ovAS_DebugMenu.h"

#include "Framework/Core/ovModuleIds.h"

namespace Orvane
{
CAS_DebugMenu::CAS_DebugMenu(CApplication* application, CAppConfig* config)
    : IApplicationState(application, config)
{
    m_RequiredModules = {MODULE_ASSET, MODULE_DEBUG, MODULE_INPUT, MODULE_RENDER};
}

void CAS_DebugMenu::AddEntry(const char* name, uint32_t stateId)
{
    SMenuEntry entry;
    entry.stateName = name;
    entry.stateId = stateId;
    m_Entries.push_back(entry);
}
}
