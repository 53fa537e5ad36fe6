// The seats overlay of the flight's upgrade mode.
#include "Src/UI/Units/sh_SeatsSelectionDialog.h"

#include "Core/Event/sh_Event.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovTransform2D.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Control.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Log.h"
#include "Src/Flight/Aircraft/sh_Plane.h"
#include "Src/Flight/sh_Cart.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/UI/Controllers/sh_UpgradeSelector.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/Upgrades/sh_UpgradeManager.h"
#include "Src/sh_GameContext.h"

#include <optional>
#include <string>
#include <vector>

namespace Skyhaul
{
namespace
{
constexpr const char* kSeatsSelectionObjectId = "UI_ObjectID";
constexpr const char* kSeatsSelectionExclude = "Exclude";
// Serves both the subscription in the constructor and the match in HandleEvent, so a name added
// here takes effect in both. "DeactivatedUnit" is kept apart because it refreshes for one unit
// only.
constexpr const char* kSeatsSelectionRefreshEvents[] = {"Upgrade",       "CoinsIncreased", "CoinsDecreased",
                                                        "GemsIncreased", "GemsDecreased",  "CartMoved",
                                                        "CartStopped"};

Plane* SeatsSelectionPlane()
{
    const GameContext* context = GameContext::GetInstance();
    const GameplayManager* gameplay = context ? context->GetGameplayManager() : nullptr;
    return gameplay ? gameplay->GetPlane() : nullptr;
}

// Matches the part anywhere in the id, so ids with a prefix or suffix around it are found too; a
// null id matches nothing.
bool SeatsSelectionContains(const char* id, const char* part)
{
    return id && std::string(id).find(part) != std::string::npos;
}

// An offset of exactly zero is the mark for "no position object found" that OnLayoutCreated sets,
// so a position object lying at 0, 0 moves nothing either.
bool SeatsSelectionIsZero(const Vector2& offset)
{
    return offset.x == 0.0f && offset.y == 0.0f;
}

Orvane::UI::ActionParameters SeatsSelectionRequest(const char* active, const char* target)
{
    return Orvane::UI::ActionParameters(active, target, false, false, false, nullptr, "", 0);
}
}

SeatsSelectionDialog::SeatsSelectionDialog() : EventHandler(kHandlerName)
{
    SetOverlay(true);
    // A layout loaded before the unit is built is bound inside Init, before any Activate.
    AddUnitActions();
    RegisterAsEventHandler();
    for (const char* event : kSeatsSelectionRefreshEvents)
        SubscribeToEvent(event);
    SubscribeToEvent("DeactivatedUnit");
    SubscribeToEventId(static_cast<int32_t>(Orvane::EventOrientationChanged));
}

SeatsSelectionDialog::~SeatsSelectionDialog()
{
    UnregisterAsEventHandler();
    m_Badges.clear();
}

void SeatsSelectionDialog::AddUnitActions()
{
    // The first registration of a name stays in force; a destroyed layout takes them all with it.
    if (!FindAction(kShowUpgradesAction))
        AddAction(kShowUpgradesAction, this, &SeatsSelectionDialog::OnShowUpgrades);
    if (!FindAction(kShowSeatsUpgradesAction))
        AddAction(kShowSeatsUpgradesAction, this, &SeatsSelectionDialog::OnShowSeatsUpgrades);
}

// The members are reset before any early return. A binding that stops halfway leaves m_Cart null,
// and Refresh, Update and ProcessInput all test it before doing their own work.
void SeatsSelectionDialog::OnLayoutCreated()
{
    m_Cart = nullptr;
    m_Badges.clear();
    m_LeftOneSeatOffset = m_RightOneSeatOffset = Vector2{0.0f, 0.0f};
    const Plane* plane = SeatsSelectionPlane();
    Cart* cart = plane ? plane->GetCart() : nullptr;
    Orvane::Layout::CLayout2D* layout = GetLayout();
    if (!layout)
        return;
    if (!cart) {
        Plinth::Log("SeatsSelectionDialog %s: refused: no running flight with a plane and its cart\n",
                    BaseUnit::GetId());
        return;
    }
    m_Cart = cart;

    Orvane::Layout::CContainerObject* root = layout->GetRoot();
    size_t i = 0;
    while (i < root->GetChildCount()) {
        Orvane::Layout::IObject* object = root->GetObject(i);
        if (GetObjectBoolProperty(object, kSeatsSelectionExclude, false)) {
            // The next object takes this index.
            DeleteExcluded(object);
            continue;
        }
        // Advanced before the id is tested, because an object without an id continues the loop
        // from here and would otherwise be visited forever.
        ++i;
        const char* id = GetObjectStringProperty(object, kSeatsSelectionObjectId, nullptr);
        if (!id)
            continue;
        const std::string name = id;
        if (name == kBackButtonBackground) {
            object->SetParentTransform(Orvane::Layout::Transform2D());
        } else if (SeatsSelectionContains(id, kLeftOneSeatPosition)) {
            m_LeftOneSeatOffset = object->GetOffset();
        } else if (SeatsSelectionContains(id, kRightOneSeatPosition)) {
            m_RightOneSeatOffset = object->GetOffset();
        } else if (name == kLeftSelector || name == kRightSelector) {
            CollectBadges(object, id);
        }
    }
    // A missing selector is only logged; the later users look the control up by name and skip a
    // null.
    for (const char* selector : {kLeftSelector, kRightSelector})
        if (!dynamic_cast<UpgradeSelector*>(GetControl(selector)))
            Plinth::Log(
                "SeatsSelectionDialog %s: the layout has no upgrade selector \"%s\"; it is left out\n",
                BaseUnit::GetId(), selector);
    FitToWorld();
}

// Controls hosted by the object go first, since they point to it, and the object itself is removed
// last.
void SeatsSelectionDialog::DeleteExcluded(Orvane::Layout::IObject* object)
{
    object->SetVisible(false);
    // The ids are copied out because RemoveControl changes the control map, which must not happen
    // while it is being walked.
    std::vector<std::string> hosted;
    for (const auto& entry : GetControlMap())
        if (entry.second->GetHostObject() == object)
            hosted.push_back(entry.first);
    for (const std::string& id : hosted) {
        // Fetched before the removal, as the id no longer finds the control afterwards and it
        // could not be deleted.
        Orvane::UI::Control* control = GetControl(id.c_str());
        RemoveControl(id.c_str());
        delete control;
    }
    GetLayout()->RemoveObject(object, true);
}

void SeatsSelectionDialog::CollectBadges(Orvane::Layout::IObject* selector, const char* selectorId)
{
    for (Orvane::Layout::IObject* badge : UpgradeSelector::FindRecommendedBadges(selector))
        m_Badges.emplace(selectorId, badge);
}

// Finds the badges again through the selectors' host objects, without a new pass over the layout,
// which would repeat the deletions of OnLayoutCreated.
void SeatsSelectionDialog::CollectSelectorBadges()
{
    for (const char* selector : {kLeftSelector, kRightSelector})
        if (const Orvane::UI::Control* control = GetControl(selector))
            CollectBadges(control->GetHostObject(), selector);
}

void SeatsSelectionDialog::FitToWorld()
{
    FitRootToWorld();
}

void SeatsSelectionDialog::Activate(bool fade)
{
    AddUnitActions();
    BaseUnit::Activate(fade);
    // Fitted again on each showing, since HandleEvent ignores orientation changes while the unit
    // is inactive.
    FitToWorld();
}

void SeatsSelectionDialog::Deactivate(bool fade)
{
    BaseUnit::Deactivate(fade);
}

void SeatsSelectionDialog::OnActivate()
{
    BaseUnit::OnActivate();
    // Released resources forgot the badges of a layout that lives on; the controls' reset shows them.
    if (m_Badges.empty() && m_Cart)
        CollectSelectorBadges();
    Refresh();
}

void SeatsSelectionDialog::ReleaseResources(bool flush, bool destroyLayout)
{
    // Cleared ahead of the base call, which may destroy the layout that owns the badge objects.
    m_Badges.clear();
    BaseUnit::ReleaseResources(flush, destroyLayout);
}

void SeatsSelectionDialog::SetSelectorsAlpha(float alpha)
{
    for (const char* selector : {kLeftSelector, kRightSelector})
        if (Orvane::UI::Control* control = GetControl(selector))
            control->SetAlpha(alpha);
}

// Brings both selectors in line with the plane and the player's means. It runs on activation, on
// the refresh events and when the seat upgrade dialog closes, so each step must bear repetition.
void SeatsSelectionDialog::Refresh()
{
    if (!m_UpgradeManager || !m_Cart)
        return;
    Orvane::UI::Control* left = GetControl(kLeftSelector);
    Orvane::UI::Control* right = GetControl(kRightSelector);

    // A plane with fewer classes has no such row; asking would only log.
    const Plane* plane = SeatsSelectionPlane();
    if (plane && plane->GetDefaultRowClass() >= kOneSeatClass) {
        const struct
        {
            Orvane::UI::Control* selector;
            const Vector2& offset;
            int32_t side;
        } sides[] = {{left, m_LeftOneSeatOffset, 0}, {right, m_RightOneSeatOffset, 1}};
        for (const auto& side : sides) {
            Orvane::Layout::IObject* host = side.selector ? side.selector->GetHostObject() : nullptr;
            // The selector moves only when the layout gave a position for that side and the row
            // has exactly one seat there; otherwise it stays where it is.
            if (host && !SeatsSelectionIsZero(side.offset) &&
                plane->GetSeatCountInRow(kOneSeatClass, side.side) == 1) {
                host->SetOffset(side.offset);
                host->Refresh();
            }
        }
    }

    // While the cart moves, Update sets the alpha from the distance; resetting it here would make
    // the selectors flash up. The "CartStopped" event brings the refresh that restores full alpha.
    if (!m_Cart->IsMoving())
        SetSelectorsAlpha(1.0f);

    const bool affordable = m_UpgradeManager->CanAffordNextClassUpgrade();
    // Completion is asked only when nothing can be afforded, which leaves three cases: affordable
    // gives normal, complete gives fully upgraded, and the rest gives not enough. Both selectors
    // get the same state.
    const bool complete = !affordable && m_UpgradeManager->AreClassUpgradesComplete();
    for (Orvane::UI::Control* control : {left, right})
        if (auto* selector = dynamic_cast<UpgradeSelector*>(control)) {
            if (affordable)
                selector->SetNormal();
            else if (complete)
                selector->SetFullyUpgraded();
            else
                selector->SetNotEnough();
        }

    for (const auto& entry : m_Badges)
        entry.second->SetVisible(false);
}

bool SeatsSelectionDialog::Update(float dt)
{
    const bool running = BaseUnit::Update(dt);
    if (!running || !m_Cart)
        return running;
    // The request set by OnShowSeatsUpgrades waits here until the cart stands still. The flag is
    // cleared before the unit is shown, so one press opens the dialog once.
    if (m_SeatUpgradeRequested && !m_Cart->IsMoving()) {
        m_SeatUpgradeRequested = false;
        if (DialogManager* dialogs = DialogManager::GetInstance()) {
            Orvane::UI::ActionParameters show = SeatsSelectionRequest("", kSeatUpgradeUnit);
            dialogs->ShowUnit(&show);
        }
    }
    // The nearer the target, the more visible the selectors: a whole kFadeDistance away gives
    // alpha 0, half of it 0.5, and arrival 1. Without a known distance the alpha stays as it was.
    if (m_Cart->IsMoving())
        if (const std::optional<float> distance = m_Cart->GetDistanceToTarget())
            SetSelectorsAlpha(1.0f - *distance / kFadeDistance);
    return running;
}

// A moving cart blocks the whole overlay, not just the selectors: the input is left unhandled and
// the base never sees it.
bool SeatsSelectionDialog::ProcessInput(Orvane::CMappedInput& input)
{
    if (!IsInputEnabled() || !m_Cart || m_Cart->IsMoving())
        return false;
    return BaseUnit::ProcessInput(input);
}

// Only notes the wish; Update opens the dialog, at the earliest in its next run with the cart at
// rest.
void SeatsSelectionDialog::OnShowSeatsUpgrades(Orvane::UI::ActionParameters*)
{
    m_SeatUpgradeRequested = true;
}

void SeatsSelectionDialog::OnShowUpgrades(Orvane::UI::ActionParameters* parameters)
{
    if (DialogManager* dialogs = DialogManager::GetInstance())
        dialogs->ShowUnderNavigationButtons(parameters);
}

// Returns 1 on every path. Events arriving while the unit is inactive can be dropped because
// showing it fits and refreshes it anyway.
int32_t SeatsSelectionDialog::HandleEvent(const Orvane::CEvent& event)
{
    if (!IsActive())
        return 1;
    const uint32_t type = event.GetType();
    if (type == Orvane::EventOrientationChanged || type == Orvane::EventFullscreenChanged) {
        FitToWorld();
        return 1;
    }
    // Engine events carry no game event name, so whatever is not the game's own Event ends here.
    const auto* game = dynamic_cast<const Event*>(&event);
    if (!game)
        return 1;
    const char* name = game->GetName();
    for (const char* refreshing : kSeatsSelectionRefreshEvents)
        if (Orvane::UI::TextIs(name, refreshing)) {
            Refresh();
            return 1;
        }
    // The closing of another unit is ignored; after the seat upgrade dialog the class levels and
    // the money may differ, so the selectors are set anew.
    if (Orvane::UI::TextIs(name, "DeactivatedUnit") &&
        Orvane::UI::TextIs(game->GetArg<const char*>("Name"), kSeatUpgradeUnit))
        Refresh();
    return 1;
}
}
