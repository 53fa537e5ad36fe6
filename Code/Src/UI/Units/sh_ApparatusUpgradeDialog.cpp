// The apparatus upgrade dialog and its auto-cooker panel.
#include "Src/UI/Units/sh_ApparatusUpgradeDialog.h"

#include "Core/Event/sh_Event.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Control.h"
#include "Plinth/Log.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/Upgrades/sh_ApparatusManager.h"
#include "Src/Upgrades/sh_AutoCookerManager.h"
#include "Src/sh_GameContext.h"

#include <cstdio>
#include <cstring>

namespace Skyhaul
{
namespace
{
// Runs the upgrade dialog for a single apparatus and keeps its auto-cooker controls in step with
// ownership, offers and the on/off state. Activation, an upgrade, a switch and the removal of an
// offer all end in RefreshAutoCookerPanel, which works the panel out afresh from the managers.
// Changing between an apparatus and its linked one takes two stages: a flag is set and the dialog
// asked to close, then Unload reads the flag and shows the unit again under the other name. The
// gameplay objects are looked up at each use and may be absent, in which case the step is skipped.
GameplayManager* ApparatusDialogGameplay()
{
    GameContext* context = GameContext::GetInstance();
    return context ? context->GetGameplayManager() : nullptr;
}

ApparatusManager* ApparatusDialogManager()
{
    GameplayManager* gameplay = ApparatusDialogGameplay();
    return gameplay ? gameplay->GetApparatusManager() : nullptr;
}

}

ApparatusUpgradeDialog::ApparatusUpgradeDialog() : EventHandler(kHandlerName)
{
    // A layout loaded before the unit is built is bound at Init, before any CreateLayout.
    AddPanelActions();
    RegisterAsEventHandler();
    SubscribeToEvent(kOfferRemovedEvent);
}

// Events are cut off first, so that none arrives while the layout is being taken down. The release
// skips the flush of unused resources but destroys the layout even where an unload would keep it.
ApparatusUpgradeDialog::~ApparatusUpgradeDialog()
{
    UnregisterAsEventHandler();
    ReleaseResources(false, true);
}

void ApparatusUpgradeDialog::AddPanelActions()
{
    AddAction(kHideAutoCooker, this, &ApparatusUpgradeDialog::OnHideAutoCooker);
    AddAction(kShowAutoCooker, this, &ApparatusUpgradeDialog::OnShowAutoCooker);
    AddAction(kSwitchOffAction, this, &ApparatusUpgradeDialog::OnSwitchOff);
    AddAction(kSwitchOnAction, this, &ApparatusUpgradeDialog::OnSwitchOn);
}

void ApparatusUpgradeDialog::CreateLayout()
{
    // Again for a layout made anew, since a destroyed layout takes the unit's actions with it.
    AddPanelActions();
    UpgradeDialog::CreateLayout();
}

// The base goes first because a deferred layout is built during its activation; before that the
// panel refresh would find no controls to set.
void ApparatusUpgradeDialog::Activate(bool fade)
{
    AddPanelActions();
    UpgradeDialog::Activate(fade);
    RefreshAutoCookerPanel();
}

void ApparatusUpgradeDialog::Unload()
{
    // Copied before the base unloads, so the lookup of the linked apparatus does not depend on
    // what that leaves of the item name.
    const std::string name = GetItemName();
    UpgradeDialog::Unload();
    ApparatusManager* apparatus = ApparatusDialogManager();
    if (!apparatus)
        return;
    std::optional<std::string> target;
    // The flag is cleared before the unit is shown again, otherwise the next ordinary close would
    // jump to the linked apparatus once more. The way back to the regular apparatus wins if both
    // flags are set.
    if (m_ReturnToRegular) {
        m_ReturnToRegular = false;
        target = apparatus->GetLinkedRegularApparatus(name.c_str());
    } else if (m_OpenAutoCooker) {
        m_OpenAutoCooker = false;
        target = apparatus->GetLinkedAutoCooker(name.c_str());
    } else {
        return;
    }
    DialogManager* dialogs = DialogManager::GetInstance();
    // An apparatus without a linked counterpart simply stays closed.
    if (!target || !dialogs)
        return;
    Orvane::UI::ActionParameters show("", kUnitName, false, false, false, nullptr, target->c_str(), 0);
    dialogs->ShowUnitWithoutParent(&show);
}

void ApparatusUpgradeDialog::OnLayoutCreated()
{
    UpgradeDialog::OnLayoutCreated();
    // The base may already have refused the layout; the script functions and pictures are then
    // left unbound.
    if (!IsLayoutAccepted())
        return;
    ReadParameterList(kParameterList);
    m_ItemTable = Orvane::LuaState::GetCurrentGlobal(kItemTable);
    m_NameIdFn = m_ItemTable.GetTableField("GetApparatusNameId");
    m_LevelTableFn = m_ItemTable.GetTableField("GetUpgradeTable");
    m_UpgradeElementFn = m_ItemTable.GetTableField("GetUpgradeApparatusElement");
    m_ParameterFn = m_ItemTable.GetTableField("GetParameter");
    const GameplayManager* gameplay = ApparatusDialogGameplay();
    // Kept for the offer and switch lookups of the panel. Without gameplay it is -1, for which the
    // scene lookup below is still tried.
    m_Location = gameplay ? gameplay->GetCurrentLocation() : -1;

    // Both are used unchecked by the pictures' placement: without them the dialog sells nothing.
    const auto* scene =
        dynamic_cast<Orvane::CResourceLayout2D*>(FindLocationScene(kPictureSceneFormat, m_Location));
    if (!scene || !scene->GetLayout() || !m_ApparatusFrame || !GetLayout()) {
        // Location 3 gives "Scene:Environments.Location_03.ApparatusUpgrades", 48 characters, so
        // the buffer has room for longer numbers too; snprintf would cut a longer name rather than
        // overrun.
        char name[64];
        std::snprintf(name, sizeof name, kPictureSceneFormat, m_Location);
        // The joined string is a temporary that lives until the whole call ends, so its c_str()
        // stays valid while the line is logged.
        Plinth::Log("ApparatusUpgradeDialog %s: refused: %s\n", BaseUnit::GetId(),
                    m_ApparatusFrame ? (std::string("location ") + std::to_string(m_Location) +
                                        " has no picture scene " + name)
                                           .c_str()
                                     : "the layout has no \"ApparatusFrame\"");
        RefuseLayout();
        return;
    }
    // The dialog shows its own clone, which leaves the layout held by the scene resource as it was
    // loaded.
    m_PictureLayout.reset(scene->GetLayout()->Clone());
    InsertDisplayLayout("ApparatusObjectsContainer");
}

void ApparatusUpgradeDialog::RequestResources()
{
    const GameplayManager* gameplay = ApparatusDialogGameplay();
    // Requested ahead of the base, whose request can build a deferred layout at once and so run
    // OnLayoutCreated, where the picture scene must already be loaded. The location is read anew
    // here because m_Location is not set until that point.
    RequestPictureTree(
        FindLocationScene(kPictureSceneFormat, gameplay ? gameplay->GetCurrentLocation() : -1));
    UpgradeDialog::RequestResources();
}

void ApparatusUpgradeDialog::OnUpgrade(Orvane::UI::ActionParameters* parameters)
{
    UpgradeDialog::OnUpgrade(parameters);
    // Buying can turn a locked auto-cooker into an owned one, which brings in its switch.
    RefreshAutoCookerPanel();
}

int32_t ApparatusUpgradeDialog::HandleEvent(const Orvane::CEvent& event)
{
    // A closed dialog can ignore the event, since Activate refreshes the panel anyway.
    if (!IsActive())
        return 1;
    const auto* game = dynamic_cast<const Event*>(&event);
    if (game && std::strcmp(game->GetName(), kOfferRemovedEvent) == 0)
        RefreshAutoCookerPanel();
    return 1;
}

void ApparatusUpgradeDialog::OnHideAutoCooker(Orvane::UI::ActionParameters*)
{
    if (DialogManager* dialogs = DialogManager::GetInstance())
        dialogs->HideTopUnit(false);
    // Read by Unload, which does the actual reopening.
    m_ReturnToRegular = true;
}

void ApparatusUpgradeDialog::OnShowAutoCooker(Orvane::UI::ActionParameters*)
{
    if (DialogManager* dialogs = DialogManager::GetInstance())
        dialogs->HideTopUnit(false);
    m_OpenAutoCooker = true;
}

void ApparatusUpgradeDialog::OnSwitchOn(Orvane::UI::ActionParameters*)
{
    Switch(true);
}

void ApparatusUpgradeDialog::OnSwitchOff(Orvane::UI::ActionParameters*)
{
    Switch(false);
}

void ApparatusUpgradeDialog::Switch(bool on)
{
    ApparatusManager* apparatus = ApparatusDialogManager();
    if (!apparatus)
        return;
    apparatus->SetAutoCookerEnabledByName(GetItemName().c_str(), on, false);
    PlayUpgradeSound();
    // Refreshed after the manager has the new state, so that the on and off controls change
    // places; the background shadow is recaptured once the panel has its new look.
    RefreshAutoCookerPanel();
    if (DialogManager* dialogs = DialogManager::GetInstance())
        dialogs->RecaptureBackgroundShadow();
}

// Sets the frame and both controls alike; RefreshAutoCookerPanel then picks which of the two
// controls remains. The frame is found by its object id among the layout objects, and the search
// goes on after a match, so several objects may share that id.
void ApparatusUpgradeDialog::ShowSwitch(bool visible)
{
    if (const Orvane::Layout::CLayout2D* layout = GetLayout())
        for (size_t i = 0; i < layout->GetObjectCount(); ++i) {
            Orvane::Layout::IObject* object = layout->GetObject(static_cast<int>(i));
            const char* id = GetObjectStringProperty(object, "UI_ObjectID", nullptr);
            if (id && std::string(id) == kSwitchFrame)
                object->SetVisible(visible);
        }
    for (const char* name : {kSwitchOnControl, kSwitchOffControl})
        if (Orvane::UI::Control* control = GetControl(name)) {
            control->SetVisible(visible);
            control->SetEnabled(visible);
        }
}

void ApparatusUpgradeDialog::RefreshAutoCookerPanel()
{
    GameplayManager* gameplay = ApparatusDialogGameplay();
    ApparatusManager* apparatus = gameplay ? gameplay->GetApparatusManager() : nullptr;
    if (!apparatus)
        return;
    const char* name = GetItemName().c_str();
    // Start from a hidden switch, so a regular apparatus, for which the method returns early,
    // never keeps one from an earlier item.
    ShowSwitch(false);

    if (Orvane::UI::Control* show = GetControl(kShowAutoCooker)) {
        show->SetEnabled(false);
        show->SetVisible(false);
        if (const std::optional<std::string> linked = apparatus->GetLinkedAutoCooker(name)) {
            bool offered = false;
            // An owned auto-cooker can be opened without any offer. One with level -1, or with no
            // level at all, needs an offer that is still valid. The optional itself is tested, so
            // an offer id of 0 counts as an offer.
            if (GetScriptLevel(linked->c_str()).value_or(-1) >= 0) {
                offered = true;
            } else if (const std::optional<int32_t> id = apparatus->GetApparatusUpgradeID(linked->c_str())) {
                const std::optional<int32_t> offer = AutoCookerManager::GetAutoCookerOfferId(m_Location, *id);
                offered = offer && AutoCookerManager::IsAutoCookerOfferValid(*offer);
            }
            show->SetEnabled(offered);
            show->SetVisible(offered);
        }
    }

    const bool autoCooker = apparatus->IsAutoCooker(name);
    if (m_Tick && autoCooker)
        m_Tick->SetVisible(false);
    Orvane::UI::Control* hide = GetControl(kHideAutoCooker);
    if (hide) {
        hide->SetEnabled(autoCooker);
        hide->SetVisible(autoCooker);
    }
    if (!autoCooker)
        return;
    const int level = GetScriptLevel(name).value_or(-1);
    // Level 0 already counts as owned; a missing level reads as -1 and keeps the switch hidden.
    ShowSwitch(level >= 0);
    const std::optional<int32_t> id = apparatus->GetApparatusUpgradeID(name);
    if (level < 0 && id) {
        if (const std::optional<int32_t> offer = AutoCookerManager::GetAutoCookerOfferId(m_Location, *id)) {
            m_AutoCookerOfferId = *offer;
        } else {
            // A locked auto-cooker without an offer cannot be bought: back to its regular apparatus.
            if (DialogManager* dialogs = DialogManager::GetInstance())
                dialogs->HideTopUnit(false);
            m_ReturnToRegular = true;
        }
    } else if (level >= 0 && id) {
        // ShowSwitch has just made both controls visible; this leaves one of them, the "on"
        // control while the auto-cooker runs and the "off" control while it does not.
        const bool on = AutoCookerManager::IsAutoCookerSwitchedOn(m_Location, *id);
        if (Orvane::UI::Control* control = GetControl(kSwitchOnControl)) {
            control->SetVisible(on);
            control->SetEnabled(on);
        }
        if (Orvane::UI::Control* control = GetControl(kSwitchOffControl)) {
            control->SetVisible(!on);
            control->SetEnabled(!on);
        }
    }
    if (m_UpgradeButton)
        m_UpgradeButton->SetIsHoldButton(true);
}
}
