// The flight state.
#include "Src/Flight/sh_FlightState.h"

#include "Core/Render/sh_RenderDataManager.h"
#include "Core/Utilities/Input/sh_TouchSlots.h"
#include "Framework/Core/ovModuleIds.h"
#include "Plinth/Log.h"
#include "Src/Utilities/sh_StateScreen.h"
#include "Src/sh_Application.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_Manager.h"
#include "Src/sh_StateChanger.h"

namespace Skyhaul
{
namespace
{
constexpr const char* kFlightScreen = "HUD_Game";
constexpr const char* kFlightLayer = "NavigationSystem";
}

FlightState::FlightState(Orvane::CApplication* application, Orvane::CAppConfig* config, GameContext* context)
    : Orvane::IApplicationState(application, config), m_GameContext(context)
{
    m_RequiredModules = {Orvane::MODULE_ASSET, Orvane::MODULE_DEBUG, Orvane::MODULE_INPUT,
                         Orvane::MODULE_RENDER, Orvane::MODULE_SAVE,  Orvane::MODULE_SOUND};
}

FlightState::~FlightState() = default;

void FlightState::Enter()
{
    ResetBackgroundShadow();
    Manager::OnStateEnterAll(GetStateId());
    StateChanger::SetCurrentStateId(GetStateId());
    EnterStateScreen(kFlightScreen, kFlightLayer);
    Plinth::Log("Entered the flight state\n");
}

void FlightState::Leave()
{
    ResetBackgroundShadow();
    Manager::OnStateLeaveAll(GetStateId());
    LeaveStateScreen();
    LeaveFlightEnvironment();
    if (KettleCore::Render::RenderDataManager* renderData = KettleCore::Render::GetRenderDataManager())
        renderData->ReleaseStateRenderData(GetStateId());
    StateChanger::ClearRequest();
}

void FlightState::HandleInput(float)
{
    KettleCore::Utilities::TouchSlots::GetInstance()->Update();
}

void FlightState::OnMappedInput(Orvane::CMappedInput& input)
{
    if (m_GameContext)
        m_GameContext->HandleInput(input, this);
}

// The flight is built at once for now, so it is ready from its first update.
void FlightState::Update(float dt)
{
    Application::UpdatePauseState();
    UpdateBackgroundShadow(dt);
    if (m_GameContext)
        m_GameContext->Update(dt);
    StateChanger::SetStateReady(true);
}
}
