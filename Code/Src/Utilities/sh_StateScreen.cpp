// The states' own screens.
#include "Src/Utilities/sh_StateScreen.h"

#include "Core/Utilities/Rendering/sh_BackgroundShadowManager.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Render/ovSceneManager.h"
#include "Framework/Resources/Font/ovResourceFont.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Framework/UI/ovUI_Action.h"
#include "Plinth/Font.h"
#include "Src/Flight/sh_HudHelper.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/Tutorial/sh_TutorialManager.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_StartScreen.h"
#include "Src/Utilities/sh_ManageRenderNode.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_StateChanger.h"

namespace Skyhaul
{
namespace
{
// The UI render node in the layer; the state's dialog manager, or null.
DialogManager* EnterStateLayer(const char* layer)
{
    GameContext* context = GameContext::GetInstance();
    if (!context)
        return nullptr;
    // The node is optional: without it the dialog manager is still returned and the units can be
    // shown.
    if (ManageRenderNode* node = context->GetUIRenderNode())
        node->AddToScene(layer);
    return context->GetDialogManager();
}
}

void EnterStateUnits(const char* layer)
{
    EnterStateLayer(layer);
}

void EnterHudScreen(int32_t hudMode, const char* layer)
{
    DialogManager* dialogs = EnterStateLayer(layer);
    if (!dialogs)
        return;
    // The units must exist before the mode switch below, which shows one of them.
    dialogs->CreateHudUnits();
    if (HudHelper* hud = dialogs->GetHudHelper())
        hud->SwitchHudMode(hud->GetCurrentMode(), hudMode);
}

void EnterStateScreen(const char* unitId, const char* layer)
{
    DialogManager* dialogs = EnterStateLayer(layer);
    if (!dialogs)
        return;
    Orvane::UI::ActionParameters parameters;
    parameters.SetTargetUnit(unitId);
    // The start screen covers the switch; the state's screen must be in place when it lifts.
    dialogs->SetForceShow(true);
    dialogs->ShowUnit(&parameters);
    // Cleared right after the one call it is meant for, so that units shown later are not forced
    // too.
    dialogs->SetForceShow(false);
    // The screen lies over the live scene: nothing below it to pause or to blur.
    if (BaseUnit* screen = dialogs->FindUnit(unitId)) {
        // Set before the shadow update, which must already see the screen as an overlay.
        screen->SetOverlay(true);
        dialogs->UpdateBackgroundShadow();
    }
}

void LeaveStateScreen()
{
    DialogManager* dialogs = DialogManager::GetInstance();
    if (!dialogs)
        return;
    dialogs->HideAllUnitsNow();
    if (HudHelper* hud = dialogs->GetHudHelper())
        hud->HideNow();
}

bool RouteInputToDialogs(Orvane::CMappedInput& input, StartScreen* startScreen, bool built,
                         GameContext* context, Orvane::IApplicationState* state)
{
    const GameData* data = GameData::GetInstance();
    // Tested first, so that an ad holds input back even from an active start screen. Without game
    // data no ad is assumed.
    if (data && data->IsVideoAdShowing())
        return false;
    if (startScreen && startScreen->IsActive()) {
        startScreen->ProcessInput(input);
        // The input has been used here, yet the result is false: it tells the caller to keep its
        // scene from taking the input as well.
        return false;
    }
    if (!built)
        return false;
    if (TutorialManager* tutorials = TutorialManager::GetInstance())
        tutorials->ProcessInput(input, 0.0f, 0.0f);
    if (context)
        context->HandleInput(input, state);
    // True even without tutorials or a context: it says that nothing held the input back, not that
    // something handled it.
    return true;
}

void EnterFlightEnvironmentIfRequested()
{
    // Runs while the old state is being left, so the requested id names the state to come. For any
    // state but the flight the scripts stay as they are.
    if (StateChanger::GetRequestedStateId() != StateChanger::GetFlightStateId())
        return;
    if (ScriptManager* scripts = ScriptManager::GetInstance())
        scripts->EnterFlightEnvironment();
}

void LeaveFlightEnvironment()
{
    ScriptManager* scripts = ScriptManager::GetInstance();
    // Without this check, a call outside a flight would clear objects and resume the global
    // environment although no flight environment had been entered.
    if (!scripts || !scripts->IsInFlight())
        return;
    // The flight's objects are cleared while its environment is still the current one; the global
    // one resumes only after that has been left.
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

void InsertStateLayers(Orvane::CSceneManager& scene, const char* stateLayer, const char* unitsLayer)
{
    // The state's layer goes in first because the units' layer may be placed relative to it. With
    // S for the state, U for its units and D for the default layer, the order without a HUD
    // effects layer becomes S, U, D.
    scene.InsertLayerBefore(stateLayer, scene.GetDefaultLayerName().CStr());
    if (scene.HasLayer(DialogManager::kHudEffectsLayer))
        scene.InsertLayerBefore(unitsLayer, DialogManager::kHudEffectsLayer);
    else
        scene.InsertLayerAfter(unitsLayer, stateLayer);
}

CFont* PrepareDebugFont(const char* resourceName, float position)
{
    Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    auto* resource = resources ? resources->GetResource<Orvane::CResourceFont>(resourceName) : nullptr;
    CFont* font = resource ? resource->GetFont() : nullptr;
    // The font is null when the manager, the resource or the resource's font is missing; scale and
    // position are then skipped and null is returned.
    if (font) {
        font->UpdateScreenScale();
        font->SetPosition(position, position);
    }
    return font;
}
}
