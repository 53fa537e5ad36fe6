// The galley overlay: its layout binding, the fit to the world, activation, input, the cart fade, the
// events, the actions and the upgrade reminder. The script queries and the refresh are in
// sh_KitchenUpgradeDialog_Refresh.cpp.
#include "Src/UI/Units/sh_KitchenUpgradeDialog.h"

#include "Core/Event/sh_Event.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Control.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Log.h"
#include "Src/Flight/Aircraft/sh_Plane.h"
#include "Src/Flight/sh_Cart.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Notifications/sh_LocalNotificationManager.h"
#include "Src/UI/Controllers/sh_UpgradeSelectorApparatus.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <optional>
#include <vector>

namespace Skyhaul
{
namespace
{
constexpr const char* kKitchenDialogObjectId = "UI_ObjectID";

// Returns null without a game context, or when the context has no gameplay manager, so callers
// test the result before using it.
GameplayManager* KitchenDialogGameplay()
{
    const GameContext* context = GameContext::GetInstance();
    return context ? context->GetGameplayManager() : nullptr;
}

// The null default tells an object without the property apart from one with an empty id. Such an
// object matches no id.
bool KitchenDialogIsId(Orvane::Layout::IObject* object, const char* id)
{
    const char* found = GetObjectStringProperty(object, kKitchenDialogObjectId, nullptr);
    return found && std::strcmp(found, id) == 0;
}
}

KitchenUpgradeDialog::KitchenUpgradeDialog() : EventHandler(kHandlerName)
{
    SetOverlay(true);
    // A layout loaded before the unit is made is bound at Init, before any Activate.
    AddActions();
    m_SelectorsByName.max_load_factor(1.0f);
    m_SelectorsByUnlockLevel.max_load_factor(1.0f);
    m_BadgesByName.max_load_factor(1.0f);
    RegisterAsEventHandler();
    // These names must cover the ones HandleEvent compares, since a name tested there but not
    // subscribed here would not be delivered through this subscription.
    for (const char* event : {"DeactivatedUnit", "Upgrade", "Refill", "CoinsIncreased", "CoinsDecreased",
                              "GemsIncreased", "GemsDecreased", "CartMoved", "CartStopped", "OnLevelFinish",
                              "AutoCookerSwitchOn", "AutoCookerOfferRemoved"})
        SubscribeToEvent(event);
    // The engine's own events are subscribed by id instead of by name. HandleEvent tells the two
    // kinds apart by a cast.
    SubscribeToEventId(Orvane::EventOrientationChanged);
    SubscribeToEventId(Orvane::EventFullscreenChanged);
}

KitchenUpgradeDialog::~KitchenUpgradeDialog()
{
    // Unregistering comes first, so that no event is dispatched to a unit whose selector maps are
    // already gone.
    UnregisterAsEventHandler();
    ForgetSelectors();
}

void KitchenUpgradeDialog::Init(const char* name, const char* resourceName,
                                Orvane::CResourceManager* resources, Orvane::UI::Registry* registry,
                                Orvane::UI::InputIds* inputIds)
{
    BaseUnit::Init(name, resourceName, resources, registry, inputIds);
    BindScripts();
}

// Tables come before functions, because each function is a field of a table fetched just above it.
// Calling this again replaces every handle with one from the script state that is current at that
// moment.
void KitchenUpgradeDialog::BindScripts()
{
    m_ApparatusManager = Orvane::LuaState::GetCurrentGlobal("ApparatusManager");
    m_UpgradeHelper = Orvane::LuaState::GetCurrentGlobal("UpgradeHelper");
    m_SouvenirManager = Orvane::LuaState::GetCurrentGlobal("SouvenirManager");
    m_GetShowUpgradeNameFn = m_ApparatusManager.GetTableField("GetShowUpgradeName");
    m_GetSpawnerNameFn = m_ApparatusManager.GetTableField("GetSpawnerName");
    m_IsInUpgradesFn = m_UpgradeHelper.GetTableField("IsInUpgrades");
    m_CheckIfFullyUpgradedFn = m_UpgradeHelper.GetTableField("CheckIfFullyUpgraded");
    m_EnoughResourcesToUpgradeFn = m_UpgradeHelper.GetTableField("EnoughResourcesToUpgrade");
    m_EnoughResourcesToRefillFn = m_SouvenirManager.GetTableField("EnoughResourcesToRefill");
}

void KitchenUpgradeDialog::ReportMissingScripts() const
{
    // The entries hold references to the members, so the check sees the handles as BindScripts
    // left them and copies none of them.
    const struct
    {
        const Orvane::LuaObject& function;
        const char* name;
    } required[] = {{m_GetShowUpgradeNameFn, "ApparatusManager.GetShowUpgradeName"},
                    {m_GetSpawnerNameFn, "ApparatusManager.GetSpawnerName"},
                    {m_IsInUpgradesFn, "UpgradeHelper.IsInUpgrades"},
                    {m_CheckIfFullyUpgradedFn, "UpgradeHelper.CheckIfFullyUpgraded"},
                    {m_EnoughResourcesToUpgradeFn, "UpgradeHelper.EnoughResourcesToUpgrade"},
                    {m_EnoughResourcesToRefillFn, "SouvenirManager.EnoughResourcesToRefill"}};
    std::string missing;
    // Joins the missing names with commas. If two are absent, the log reads for example
    // "ApparatusManager.GetSpawnerName, UpgradeHelper.IsInUpgrades".
    for (const auto& entry : required)
        if (!entry.function.IsValid())
            missing += (missing.empty() ? "" : ", ") + std::string(entry.name);
    if (!missing.empty())
        Plinth::Log("KitchenUpgradeDialog %s: the scripts lack %s; their answers read as false or empty\n",
                    BaseUnit::GetId(), missing.c_str());
}

void KitchenUpgradeDialog::AddActions()
{
    AddAction("Submit", this, &KitchenUpgradeDialog::OnSubmit);
    AddAction("ShowUpgrades", this, &KitchenUpgradeDialog::OnShowUpgrades);
}

// Starts by dropping everything bound to an earlier layout, then accepts the new one only if
// gameplay, plane and cart all exist. The cart pointer doubles as the accepted flag, so it is
// cleared before the checks and set only after they pass.
void KitchenUpgradeDialog::OnLayoutCreated()
{
    ForgetSelectors();
    m_Cart = nullptr;
    // A layout loaded before the unit is made is created inside the base's Init, before Init binds.
    BindScripts();
    const GameplayManager* gameplay = KitchenDialogGameplay();
    const Plane* plane = gameplay ? gameplay->GetPlane() : nullptr;
    Cart* cart = plane ? plane->GetCart() : nullptr;
    if (!cart || !GetLayout()) {
        Plinth::Log("KitchenUpgradeDialog %s: refused: %s\n", BaseUnit::GetId(),
                    !GetLayout() ? "no layout"
                    : !gameplay  ? "no running gameplay"
                    : !plane     ? "the gameplay has no plane"
                                 : "the plane has no cart");
        return;
    }
    m_Cart = cart;
    ReportMissingScripts();
    RemoveExcludedObjects();
    // The name prefix is searched with strstr, so a control qualifies when the selector prefix
    // occurs anywhere in it, not just at its start. The cast filters out other kinds of control.
    for (Orvane::UI::Control* control : GetControls()) {
        auto* selector = dynamic_cast<UpgradeSelectorApparatus*>(control);
        if (selector && std::strstr(control->GetNamePrefix(), kSelectorPrefix))
            BindSelector(*selector);
    }
    // Must follow the binding loop: the script's level lists name targets, and these are looked up
    // in the map that BindSelector fills.
    ReadUnlockLevels();
    FitToWorld();
}

// Looks at the direct children of the root only; an "Exclude" property on a deeper object has no
// effect here.
void KitchenUpgradeDialog::RemoveExcludedObjects()
{
    Orvane::Layout::CLayout2D* layout = GetLayout();
    Orvane::Layout::CContainerObject* root = layout->GetRoot();
    // Excluded objects are collected first and removed afterwards, because removing a child during
    // the walk would shift the indices still to be visited.
    std::vector<Orvane::Layout::IObject*> excluded;
    for (size_t i = 0; i < root->GetChildCount(); ++i) {
        Orvane::Layout::IObject* object = root->GetObject(i);
        if (GetObjectBoolProperty(object, "Exclude", false))
            excluded.push_back(object);
        else if (KitchenDialogIsId(object, kBackButtonBackground))
            object->SetParentTransform(Orvane::Layout::Transform2D());
    }
    for (Orvane::Layout::IObject* object : excluded) {
        // A control keeps its host object: deleting it would leave the control pointing at nothing.
        const std::vector<Orvane::UI::Control*> controls = GetControls();
        // A control counts as hosted here when its host object is this very object; controls
        // hosted by the object's children are not considered.
        const bool hosts =
            std::any_of(controls.begin(), controls.end(), [object](Orvane::UI::Control* control) {
                return control->GetHostObject() == object;
            });
        // Hiding applies in both cases, so an excluded object that has to stay for its control is
        // still not drawn.
        object->SetVisible(false);
        if (!hosts)
            layout->RemoveObject(object, true);
    }
}

// Turns the item name written in the layout into the upgrade to open. If the action's argument is
// "Oven" and the scripts answer "OvenTop", the selector keeps "Oven" as its item name, while the
// action's argument and the map key become "OvenTop". Refresh needs both: the item name for the
// disabled check, the target for prices and badges.
void KitchenUpgradeDialog::BindSelector(UpgradeSelectorApparatus& selector)
{
    Orvane::UI::Action* action = selector.GetAction();
    Orvane::UI::ActionParameters* parameters = action ? action->GetParameters() : nullptr;
    // Copied into a string because the action's arguments are overwritten further down. Missing
    // parameters also give an empty name, so past the empty check the parameters pointer is known
    // to be non-null.
    const std::string name = parameters ? parameters->GetArguments() : "";
    selector.SetItemName(name.c_str());
    if (name.empty())
        return;
    Orvane::Layout::IObject* host = selector.GetHostObject();
    // The apparatus unit is the default; TargetName writes this variable only when the item unit
    // is the one to open.
    std::string targetUnit = kApparatusUnit;
    const std::string target = TargetName(name, host, targetUnit);
    parameters->SetActiveUnit("");
    parameters->SetTargetUnit(targetUnit.c_str());
    parameters->SetArguments(target.c_str());
    // A multimap, since several selectors may open the same upgrade. The key has to equal the
    // action's argument, because OnSubmit finds the selector by it.
    m_SelectorsByName.emplace(target, &selector);

    for (Orvane::Layout::IObject* badge : UpgradeSelector::FindRecommendedBadges(host))
        m_BadgesByName.emplace(target, badge);
}

void KitchenUpgradeDialog::FitToWorld()
{
    FitRootToWorld();
}

// The fit is repeated on each activation, since HandleEvent ignores orientation and fullscreen
// changes while the unit is inactive.
void KitchenUpgradeDialog::Activate(bool fade)
{
    AddActions();
    BaseUnit::Activate(fade);
    FitToWorld();
    const GameplayManager* gameplay = KitchenDialogGameplay();
    GameData* data = GameData::GetInstance();
    if (!gameplay || !data)
        return;
    const int32_t location = gameplay->GetCurrentLocation();
    const int32_t levels = gameplay->GetMaxLevel();
    // A location without levels does not count as completed. The loop stops at the first level
    // below three stars: with 40 levels and two stars on level 7, it ends there and the state is
    // not written.
    bool allStars = levels > 0;
    for (int32_t level = 1; allStars && level <= levels; ++level)
        allStars = data->GetLevelStars(location, level) >= 3;
    if (allStars)
        data->SetLocationState(location, kAllStarsState);
}

void KitchenUpgradeDialog::Deactivate(bool fade)
{
    BaseUnit::Deactivate(fade);
}

void KitchenUpgradeDialog::OnActivate()
{
    // Resetting comes before the refresh at the end, so that the looks Refresh sets are not wiped
    // out again.
    for (const auto& entry : GetControlMap())
        entry.second->Reset();
    const GameplayManager* gameplay = KitchenDialogGameplay();
    GameData* data = GameData::GetInstance();
    if (gameplay && data) {
        const int32_t location = gameplay->GetCurrentLocation();
        // Cleared before the count is read, so the number sent is the one that holds after the
        // reset.
        data->ClearKitchenNotifications(location);
        if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
            bridge->SendNewUpgradeCount(location, data->GetKitchenNotifications(location));
    }
    Refresh();
}

bool KitchenUpgradeDialog::ProcessInput(Orvane::CMappedInput& input)
{
    // Returning false leaves the input unhandled. A null cart means the layout was refused, so
    // there is nothing to press.
    if (!m_Cart || !IsInputEnabled() || m_Cart->IsMoving())
        return false;
    return BaseUnit::ProcessInput(input);
}

bool KitchenUpgradeDialog::Update(float dt)
{
    const bool updated = BaseUnit::Update(dt);
    if (!m_Cart || !m_Cart->IsMoving())
        return updated;
    // Without a distance the selectors keep the alpha they had.
    const std::optional<float> distance = m_Cart->GetDistanceToTarget();
    if (!distance)
        return updated;
    // Fades in linearly as the cart nears its target: at a distance of 0.7 or more alpha is 0, at
    // 0.35 it is 0.5, at the target it is 1. Refresh sets full alpha once the cart stands.
    const float alpha = std::clamp(1.0f - *distance / kFadeDistance, 0.0f, 1.0f);
    for (const auto& entry : m_SelectorsByName)
        entry.second->SetAlpha(alpha);
    return updated;
}

int32_t KitchenUpgradeDialog::HandleEvent(const Orvane::CEvent& event)
{
    const auto* game = dynamic_cast<const Event*>(&event);
    if (!game) {
        const uint32_t type = event.GetType();
        if (IsActive() && (type == Orvane::EventOrientationChanged || type == Orvane::EventFullscreenChanged))
            FitToWorld();
        return 1;
    }
    const char* name = game->GetName();
    // Handled ahead of the active check, because the reminder has to be updated even when the
    // overlay is not showing.
    if (Orvane::UI::TextIs(name, "OnLevelFinish")) {
        const GameplayManager* gameplay = KitchenDialogGameplay();
        // The order of the tests matters: the "Win" argument is read only when there is a
        // notification manager, and the location only when there is gameplay.
        if (LocalNotificationManager::GetInstance() && game->GetArg<bool>("Win") && gameplay &&
            gameplay->GetCurrentLocation() == kReminderLocation)
            ScheduleUpgradeReminder(game->GetArg<int32_t>("Level"));
        return 1;
    }
    if (!IsActive())
        return 1;
    if (Orvane::UI::TextIs(name, "DeactivatedUnit")) {
        const std::string unit = game->GetArg<const char*>("Name");
        // The pressed selector stays pressed while the unit it opened is up, and goes back to idle
        // when either upgrade unit closes.
        if ((unit == kApparatusUnit || unit == kItemUnit) && m_PressedSelector) {
            m_PressedSelector->ReturnToIdle();
            m_PressedSelector = nullptr;
        }
        return 1;
    }
    for (const char* refreshing :
         {"GemsIncreased", "GemsDecreased", "CoinsIncreased", "CoinsDecreased", "Refill", "Upgrade",
          "CartMoved", "CartStopped", "AutoCookerSwitchOn", "AutoCookerOfferRemoved"})
        if (Orvane::UI::TextIs(name, refreshing)) {
            Refresh();
            break;
        }
    return 1;
}

void KitchenUpgradeDialog::OnSubmit(Orvane::UI::ActionParameters* parameters)
{
    const char* arguments = parameters ? parameters->GetArguments() : "";
    if (!*arguments)
        return;
    // The argument is the target name BindSelector stored. Among selectors sharing it, the first
    // enabled one is pressed and remembered for the "DeactivatedUnit" event; if none is enabled,
    // nothing happens.
    const auto range = m_SelectorsByName.equal_range(arguments);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second->IsEnabled()) {
            it->second->Press();
            m_PressedSelector = it->second;
            return;
        }
}

void KitchenUpgradeDialog::OnShowUpgrades(Orvane::UI::ActionParameters* parameters)
{
    if (DialogManager* dialogs = DialogManager::GetInstance())
        dialogs->ShowUnderNavigationButtons(parameters);
}

// Works in two steps: it removes the reminder already scheduled, then may schedule a new one. The
// removal does not depend on whether a new one follows.
void KitchenUpgradeDialog::ScheduleUpgradeReminder(int32_t level) const
{
    LocalNotificationManager* reminders = LocalNotificationManager::GetInstance();
    const GameData* data = GameData::GetInstance();
    if (!reminders || !data)
        return;
    const int32_t lastPlayed = data->GetLastPlayedMaxLevel(kReminderLocation);
    // The level is part of the title phrase, so each listed level needs its own search. The search
    // ends at the first level that had a reminder.
    for (const int32_t listed : kReminderLevels) {
        const std::map<int32_t, std::string> criteria = {
            {LocalNotificationManager::kFieldKind, kReminderKind},
            {LocalNotificationManager::kFieldAction, kReminderAction},
            {LocalNotificationManager::kFieldTitlePhrase, kReminderTitlePrefix + std::to_string(listed)},
            {LocalNotificationManager::kFieldBodyPhrase, kReminderBody}};
        // Copies: each removal changes the list the found pointers point into.
        std::vector<LocalNotification> found;
        for (const LocalNotification* notification : reminders->FindNotificationsMatchingAll(criteria))
            found.push_back(*notification);
        for (const LocalNotification& notification : found)
            reminders->RemoveNotification(notification);
        if (!found.empty())
            break;
    }
    // The reminder is for the level after the one just won. Winning level 4 as the last played one
    // schedules the title ending in 5; winning level 2 schedules nothing, as 3 is not in the list.
    const bool listed = std::find(std::begin(kReminderLevels), std::end(kReminderLevels), level + 1) !=
                        std::end(kReminderLevels);
    if (!listed || level != lastPlayed)
        return;
    reminders->GetBuilder()
        .Create()
        .SetDelay(kReminderDelay)
        .SetAction(kReminderAction)
        .SetTitle(kReminderTitlePrefix + std::to_string(level + 1))
        .SetBody(kReminderBody)
        .SetKind(kReminderKind)
        .Commit();
}

// The maps hold plain pointers into the layout and own nothing, so clearing them deletes no
// control. The pressed selector must go with them, or a later "DeactivatedUnit" would use a stale
// pointer.
void KitchenUpgradeDialog::ForgetSelectors()
{
    m_SelectorsByUnlockLevel.clear();
    m_SelectorsByName.clear();
    m_BadgesByName.clear();
    m_PressedSelector = nullptr;
}

void KitchenUpgradeDialog::ReleaseResources(bool flush, bool destroyLayout)
{
    // The base goes first, because whether the layout is still there afterwards decides if the
    // selectors are dropped.
    BaseUnit::ReleaseResources(flush, destroyLayout);
    // A layout that stays keeps its selectors: it is not created, and so not bound, again.
    if (!GetLayout())
        ForgetSelectors();
}
}
