// Start state.
#include "Framework/Core/Application/ovAS_Start.h"

#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Application/ovApplication.h"
#include "Framework/Core/Application/ovProjectSettings.h"
#include "Framework/Core/Script/ovScript.h"
#include "Framework/Core/ovModuleIds.h"
#include "Plinth/Language.h"

namespace Orvane
{
namespace
{
constexpr const char* kDefaultExternalScript = "DebugStartup.lua";
}

CAS_Start::CAS_Start(CApplication* application, CAppConfig* config, int argc, char** argv)
    : IApplicationState(application, config), m_ExternalScript(kDefaultExternalScript)
{
    ParseCommandLine(argc, argv);
    m_StartupLanguage = Plinth::Language::GetCode(Plinth::Language::GetCurrent());
    m_RequiredModules = {MODULE_ASSET, MODULE_DEBUG, MODULE_SCRIPT, MODULE_RENDER};
}

void CAS_Start::ParseCommandLine(int argc, char** argv)
{
    for (int i = 0; i < argc; ++i) {
        m_CommandLine += argv[i];
        m_CommandLine += " ";
    }
}

void CAS_Start::SetStartupState(int32_t stateId, const char* name, float duration)
{
    ClearStateSequence();
    AddStateToSequence(stateId, name, duration);
}

void CAS_Start::ClearStateSequence()
{
    GetApplication()->HandleEvent(CApplicationEvent(CApplicationEvent::ClearSequence));
}

void CAS_Start::AddStateToSequence(int32_t stateId, const char* name, float duration)
{
    GetApplication()->HandleEvent(CApplicationEvent(CApplicationEvent::Enqueue, stateId, name, duration));
}

void CAS_Start::Enter()
{
    m_DelayLeft = m_StartDelay;
    m_FirstUpdatePending = true;
}

void CAS_Start::Update(float dt)
{
    m_FirstUpdatePending = false;
    m_DelayLeft -= dt;
    if (m_DelayLeft <= 0.0f)
        GetApplication()->HandleEvent(CApplicationEvent(CApplicationEvent::Advance));
}

void CAS_Start::RunExternalScript()
{
    if (m_ExternalScript.IsEmpty())
        return;
    CScript script;
    if (script.LoadFromNativeFile(m_ExternalScript.CStr()))
        script.Execute(false);
}

void CAS_Start::ExecuteScript(const char* name)
{
    if (!name)
        return;
    CScript script;
    if (script.LoadFromFile(name))
        script.Execute(false);
}

void CAS_Start::RunStartupScript()
{
    ExecuteScript(m_StartupScript.CStr());
}

void CAS_Start::ApplyProjectSettings(const char* path)
{
    CProjectSettings settings;
    settings.ReadProjectSettings(path);
    if (settings.HasStartupScript()) {
        m_StartupScript = settings.GetStartupScript();
        RunStartupScript();
    }
    if (CAppContext* context = GetApplication()->GetContext())
        context->SetDesignResolution(settings.GetReferenceWidth(), settings.GetReferenceHeight());
}
}
