// Exit state.
#include "Framework/Core/Application/ovAS_Exit.h"

#include "Framework/Core/Application/ovApplication.h"
#include "Framework/Core/ovModuleIds.h"

namespace Orvane
{
// Requires just the asset and debug modules, and its update does nothing but post an Advance
// event, without using the frame time.
CAS_Exit::CAS_Exit(CApplication* application, CAppConfig* config) : IApplicationState(application, config)
{
    m_RequiredModules = {MODULE_ASSET, MODULE_DEBUG};
}

void CAS_Exit::Update(float)
{
    GetApplication()->HandleEvent(CApplicationEvent(CApplicationEvent::Advance));
}
}
