// The states' own screens.
#include "Src/Utilities/sh_StateScreen.h"

#include "Core/Utilities/Rendering/sh_BackgroundShadowManager.h"
#include "Framework/UI/ovUI_Action.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/Utilities/sh_ManageRenderNode.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_StateChanger.h"

namespace Skyhaul
{
void EnterStateScreen(const char* unitId, const char* layer)
{
    GameContext* context = GameContext::GetInstance();
    if (!context)
        return;
    if (ManageRenderNode* node = context->GetUIRenderNode())
        node->AddToScene(layer);
    DialogManager* dialogs = context->GetDialogManager();
    if (!dialogs)
        return;
    Orvane::UI::ActionParameters parameters;
    parameters.SetTargetUnit(unitId);
    // The start screen covers the switch; the state's screen must be in place when it lifts.
    dialogs->SetForceShow(true);
    dialogs->ShowUnit(&parameters);
    dialogs->SetForceShow(false);
}

void LeaveStateScreen()
{
    if (DialogManager* dialogs = DialogManager::GetInstance())
        dialogs->HideAllUnitsNow();
}

void EnterFlightEnvironmentIfRequested()
{
    if (StateChanger::GetRequestedStateId() != StateChanger::GetFlightStateId())
        return;
    if (ScriptManager* scripts = ScriptManager::GetInstance())
        scripts->EnterFlightEnvironment();
}

void LeaveFlightEnvironment()
{
    ScriptManager* scripts = ScriptManager::GetInstance();
    if (!scripts || !scripts->IsInFlight())
        return;
    scripts->ClearFlightObjects();
    scripts->LeaveFlightEnvironment();
    scripts->ResumeGlobalEnvironment();
}

namespace
{
KettleCore::Utilities::BackgroundShadowManager* BackgroundShadow()
{
    GameContext* context = GameContext::GetInstance();
    return context ? context->GetBackgroundShadowManager() : nullptr;
}
}

void ResetBackgroundShadow()
{
    if (KettleCore::Utilities::BackgroundShadowManager* shadow = BackgroundShadow())
        shadow->Reset();
}

void UpdateBackgroundShadow(float dt)
{
    if (KettleCore::Utilities::BackgroundShadowManager* shadow = BackgroundShadow())
        shadow->Update(dt);
}
}
