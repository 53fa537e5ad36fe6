// The management state.
#include "Src/Utilities/sh_ManagementState.h"

#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/ovModuleIds.h"
#include "Framework/Resources/Xml/ovXmlDocument.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Plinth/Plinth.h"
#include "Src/Utilities/sh_ManageRenderNode.h"
#include "Plinth/Log.h"
#include "Src/Utilities/sh_StateScreen.h"
#include "Src/sh_Application.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_StateChanger.h"

#include <tinyxml2.h>

#include <string>

namespace Skyhaul
{
namespace
{
constexpr const char* kManagementScreen = "HUD_Menu";
constexpr const char* kManagementLayer = "UI";
}

ManagementState::ManagementState(Orvane::CApplication* application, Orvane::CAppConfig* config, int argc,
                                 char** argv)
    : Orvane::IApplicationState(application, config), m_GameContext(new GameContext(argc, argv))
{
    m_RequiredModules = {Orvane::MODULE_ASSET, Orvane::MODULE_DEBUG, Orvane::MODULE_INPUT,
                         Orvane::MODULE_RENDER, Orvane::MODULE_SAVE,  Orvane::MODULE_SOUND};
}

ManagementState::~ManagementState() = default;

void ManagementState::Prepare(const char* name)
{
    if (!name)
        return;
    Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    if (resources && !m_DescriptorsLoaded) {
        resources->LoadDescriptors(kSyncResourceList, kSyncResourceGroup);
        resources->LoadDescriptors(GameContext::kDialogResourceList, GameContext::kDialogResourceGroup);
        m_DescriptorsLoaded = true;
    }
    SetResourceGroup(kSyncResourceGroup, Orvane::GROUP_LOAD_ON_ENTER);
    if (m_GameContext)
        m_GameContext->RequestDialogResources();
}

void ManagementState::LoadUIConfig()
{
    tinyxml2::XMLDocument document;
    if (Orvane::LoadXmlDocument(kUIConfigFile, document) == tinyxml2::XML_ERROR_FILE_NOT_FOUND &&
        Orvane::LoadZippedXmlFile((std::string(kUIConfigFile) + ".z").c_str(), document) ==
            tinyxml2::XML_ERROR_FILE_NOT_FOUND)
        PLINTH_FATAL("UI_Config.xml doesn't exist");
    m_GameContext->GetUIManager()->LoadUnits(document, Orvane::CAssetModule::FindResourceManager());
    m_UIConfigLoaded = true;
}

void ManagementState::Enter()
{
    StateChanger::SetCurrentStateId(GetStateId());
    if (!m_GameContext)
        return;
    if (!m_UIConfigLoaded)
        LoadUIConfig();
    // One game context is initialised once, however often the state is entered again.
    if (!m_ContextInitialised) {
        m_GameContext->Init();
        m_ContextInitialised = true;
    }
    EnterStateScreen(kManagementScreen, kManagementLayer);
    Plinth::Log("Entered the management state\n");
}

void ManagementState::Leave()
{
    LeaveStateScreen();
    EnterFlightEnvironmentIfRequested();
    StateChanger::ClearRequest();
}

void ManagementState::OnMappedInput(Orvane::CMappedInput& input)
{
    if (m_GameContext)
        m_GameContext->HandleInput(input, this);
}

void ManagementState::Update(float dt)
{
    Application::UpdatePauseState();
    if (m_GameContext)
        m_GameContext->Update(dt);
    Application::SetStarted();
}
}
