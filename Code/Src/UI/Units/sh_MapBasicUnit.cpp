// The world map's unit: its layout sorted into the moving "MapButtons" and the fixed buttons, activation,
// input, the periodic refresh, the smiles claim button, pause and resume, and the zoom and pan the moving
// objects follow. The badges are in sh_MapBasicUnit_Badges.cpp, the events in sh_MapBasicUnit_Events.cpp
// and the script methods in sh_MapBasicUnit_lua.cpp.
#include "Src/UI/Units/sh_MapBasicUnit.h"

#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovLayout2DRenderer.h"
#include "Framework/Layout/ovProperty.h"
#include "Plinth/Log.h"
#include "Sdk/Spine/SpineAnimation.h"
#include "Sdk/Spine/SpineData.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Map/sh_LocationButton.h"
#include "Src/Map/sh_LocationComingSoon.h"
#include "Src/Map/sh_OilRigButton.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/Shop/sh_OfferTimeButton.h"
#include "Src/UI/Controllers/sh_Badge.h"
#include "Src/UI/Controllers/sh_Container.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Controllers/sh_SmilesClaimButton.h"
#include "Src/UI/Units/sh_NavigationShared.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/sh_GameData.h"

#include <cstring>
#include <iterator>
#include <string>

namespace Skyhaul
{
namespace
{
// Turns a freshly created layout into a working map: controls are found by name and sorted by
// prefix, root objects then move into one container that zoom and pan act on, and last come the
// renderer and the script handle. Timer, activation, resume and the smiles flow all end in
// RefreshAll, which brings badges and buttons up to date. The smiles flow swaps the smiles button
// for the claim button and swaps back when the "Out" animation event arrives. The control and
// object pointers are borrowed from the layout and may be null, so they are tested before use and
// dropped before the layout goes.
constexpr const char* kMapUnitObjectId = "UI_ObjectID";
constexpr const char* kMapUnitIntProperty = "AdditionalIntProperty";
constexpr const char* kMapUnitStringProperty = "AdditionalStringProperty";

// Each pair is a host button and the badge bound to it. OnLayoutCreated looks the badges up by the
// second name, so a rename must be made in both places. The offers badge is not listed here,
// because SortControls finds it by a property.
constexpr NavigationShared::BadgePair kMapUnitBadgePairs[] = {
    {"AchievementsButton", "AchievementUpdates"},
    {"DailyRewardButton", "DailyRewards"},
    {"SmilesButton", "Smiles"},
    {"PiggyButton", "PiggyBank"},
    {"VideoAdsButton", "VideoAds"},
    {"InviteFriendsButton", "InviteFriends"},
    {"DailyQuestButton", "DailyQuestNotification"},
};

// A text shorter than the prefix simply does not match: "Loc" against "LocationButton" compares
// unequal, and position 0 is valid even for an empty text.
bool MapUnitStartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// An object without the property counts as not anchored, so SortLayoutObjects lets it move with
// the map.
bool MapUnitIsViewportAnchored(const Orvane::Layout::IObject* object)
{
    // Enumerations are stored as their byte.
    const auto* anchor = object->FindPropertyOf<unsigned char>("AnchorType");
    return anchor && anchor->GetEffectiveStored() == Orvane::Layout::IObject::Viewport;
}
}

MapBasicUnit::MapBasicUnit() : EventHandler(kHandlerName)
{
    AddAction("ShowSmilesClaimButton", this, &MapBasicUnit::OnShowSmilesClaimButton);
    AddAction("ClaimGemsForSmiles", this, &MapBasicUnit::OnClaimGemsForSmiles);
    AddAction("Submit", this, &MapBasicUnit::OnSubmit);
    SetAnalytics(true, 2);
}

MapBasicUnit::~MapBasicUnit()
{
    // Registration happens in Init, so a unit that was never initialised has nothing to undo here.
    if (IsRegisteredAsEventHandler())
        UnregisterAsEventHandler();
    // The renderer was made from the layout pointer, so it goes while the base unit still exists.
    m_LayoutRenderer.reset();
    // The script handle of this class is released by its own base, which goes before the base unit.
}

void MapBasicUnit::Init(const char* name, const char* resourceName, Orvane::CResourceManager* resources,
                        Orvane::UI::Registry* registry, Orvane::UI::InputIds* inputIds)
{
    // The layout is created inside the base's Init, and its badges need these.
    m_BindResources = resources;
    m_BindRegistry = registry;
    m_BindInputIds = inputIds;
    BaseUnit::Init(name, resourceName, resources, registry, inputIds);
    // OnLayoutCreated has had its turn inside the base's Init by now, so the control pointers are
    // filled in before the first event is subscribed to.
    RegisterAsEventHandler();
    for (const char* event :
         {"ActivatedUnit", "DeactivatedUnit", "DEVICE_ORIENTATION_CHANGED", "KillActiveTutorial",
          "PLAYER_DATA_UPDATED", "OFFER_DELETED", "TutorialCompleted", "OFFER_CHANGED", "OFFER_PROCESSED",
          "OFFER_REMOVED", "CountersUpdated", "TutorialActivated"})
        SubscribeToEvent(event);
}

// The order matters: badges are bound first, then controls are sorted, then objects, since
// SortLayoutObjects hands sounds and plane markers to controls found before it. Without a layout
// nothing is set up and the pointers stay null.
void MapBasicUnit::OnLayoutCreated()
{
    Orvane::Layout::CLayout2D* layout = GetLayout();
    if (!layout)
        return;
    // Bound before any lookup, because SortControls and GetControl find only controls that are
    // already in the unit's map.
    NavigationShared::BindBadgeControls(*this, kMapUnitBadgePairs, std::size(kMapUnitBadgePairs),
                                        NavigationShared::BadgeHosts::AllScenesAndTexts,
                                        {m_BindResources, m_BindRegistry, m_BindInputIds});
    SortControls();

    // A missing control and one of another type both give null through dynamic_cast, so a layout
    // may leave any of these out.
    m_AchievementBadge = dynamic_cast<Badge*>(GetControl("AchievementUpdates"));
    m_DailyRewardsBadge = dynamic_cast<Badge*>(GetControl("DailyRewards"));
    m_SmilesBadge = dynamic_cast<Badge*>(GetControl("Smiles"));
    m_DailyQuestBadge = dynamic_cast<Badge*>(GetControl("DailyQuestNotification"));
    m_VideoAdsBadge = dynamic_cast<Badge*>(GetControl("VideoAds"));
    m_InviteFriendsBadge = dynamic_cast<Badge*>(GetControl("InviteFriends"));
    m_PiggyBankBadge = dynamic_cast<Badge*>(GetControl("PiggyBank"));
    m_SmilesButton = dynamic_cast<SmartButton*>(GetControl("SmilesButton"));
    m_DailyQuestButton = dynamic_cast<SmartButton*>(GetControl("DailyQuestButton"));
    m_VideoAdsButton = dynamic_cast<SmartButton*>(GetControl("VideoAdsButton"));
    m_PiggyButton = dynamic_cast<SmartButton*>(GetControl("PiggyButton"));
    m_InviteFriendsButton = dynamic_cast<SmartButton*>(GetControl("InviteFriendsButton"));
    m_OfferButton = dynamic_cast<OfferTimeButton*>(GetControl("OfferInShopButton"));
    m_SmilesClaimButton = dynamic_cast<SmilesClaimButton*>(GetControl("SmilesClaimButton"));
    // This handler is what brings the smiles button back after the claim button's closing
    // animation.
    if (m_SmilesClaimButton)
        m_SmilesClaimButton->SetTransitionEventHandler(
            Orvane::FunctionMember<void, MapBasicUnit, const Orvane::CSpineAnimation::SEventFunctionParams&>(
                this, &MapBasicUnit::OnClaimButtonAnimationEvent));
    if (m_OfferButton) {
        m_OfferButton->SetVisible(false);
        m_OfferButton->SetEnabled(false);
    }

    // The container is filled before it joins the root. Were it already a root child,
    // SortLayoutObjects would meet it in its walk and try to add it to itself, as it has neither
    // "MapPart" nor a viewport anchor.
    m_ButtonsContainer = new Orvane::Layout::CContainerObject(layout->GetRoot()->GetContext());
    m_ButtonsContainer->SetName(kButtonsContainer);
    m_BarContainer = dynamic_cast<Container*>(GetControl("NavigationBarContainer"));
    SortLayoutObjects(*layout);
    // Index 0 puts the moving objects ahead of the fixed ones in the root's order, matching the
    // fixed buttons that lie on top.
    layout->GetRoot()->InsertChild(m_ButtonsContainer, 0);
    layout->GetRoot()->Refresh();

    // The badges marked for the notch stay at the root, where the base unit's table finds them; it
    // collects and applies them once this returns.
    m_LayoutRenderer = std::make_unique<Orvane::CLayout2DRenderer>(layout);
    // Published only once the controls are sorted, so script calls that look up a button find it.
    PublishToScript();
    ApplyNotchOffsets();
}

// The first matching prefix decides, and a control that matches one is not considered for the
// navigation bar. The lists are emptied first because a rebuilt layout brings new controls.
void MapBasicUnit::SortControls()
{
    m_NavButtons.clear();
    m_ComingSoon.clear();
    m_InterstitialButton = nullptr;
    m_OffersBadge = nullptr;
    for (const auto& [name, control] : GetControlMap()) {
        Orvane::Layout::IObject* host = control->GetHostObject();
        // -1 means no host or no number. Location and rig numbers must be 0 or more, while the
        // navigation branch rejects only -1.
        const int32_t number = host ? GetObjectIntProperty(host, kMapUnitIntProperty, -1) : -1;
        if (MapUnitStartsWith(name, "InterstitialButton")) {
            // The first one met is kept; further ones are ignored and do not fall through to the
            // navigation buttons.
            if (!m_InterstitialButton)
                m_InterstitialButton = control;
        } else if (MapUnitStartsWith(name, "LocationButton")) {
            auto* button = dynamic_cast<LocationButton*>(control);
            if (!button)
                Plinth::Log("MapBasicUnit %s: %s is no location button; its location is not set\n", GetId(),
                            name.c_str());
            else if (number >= 0)
                button->SetLocation(number);
        } else if (MapUnitStartsWith(name, "LocationComingSoon")) {
            auto* soon = dynamic_cast<LocationComingSoon*>(control);
            if (!soon) {
                Plinth::Log("MapBasicUnit %s: %s is no coming-soon location; skipped\n", GetId(),
                            name.c_str());
                // Skips the push below, so the list never holds a null that later loops would
                // dereference. A coming-soon control without a number is still listed.
                continue;
            }
            if (number >= 0) {
                soon->SetLocation(number);
                soon->Reset();
            }
            m_ComingSoon.push_back(soon);
        } else if (MapUnitStartsWith(name, "OilRigButton")) {
            auto* rig = dynamic_cast<OilRigButton*>(control);
            if (!rig)
                Plinth::Log("MapBasicUnit %s: %s is no oil-rig button; its rig is not set\n", GetId(),
                            name.c_str());
            else if (number >= 0)
                rig->SetRig(number);
        } else if (MapUnitStartsWith(name, "Badge")) {
            const char* kind =
                host ? GetObjectStringProperty(host, kMapUnitStringProperty, nullptr) : nullptr;
            // Only a badge whose string property is "Offers" is taken, and a later match replaces
            // an earlier one.
            if (kind && std::strcmp(kind, "Offers") == 0)
                m_OffersBadge = dynamic_cast<Badge*>(control);
        } else if (MapUnitStartsWith(name, "NavigationBarContainer")) {
            // Keeps the bar itself from becoming one of its own candidates, even if it carries a
            // number.
            continue;
        } else if (number != -1) {
            // A multimap keeps controls that share a number, so two numbered 3 are both
            // candidates, and iteration runs in ascending number.
            m_NavButtons.emplace(number, control);
        }
    }
}

// Each root child is scaled if marked, handed to the controls that use it, and then either left at
// the root or moved into the container. It needs the coming-soon list that SortControls fills.
void MapBasicUnit::SortLayoutObjects(Orvane::Layout::CLayout2D& layout)
{
    m_PlaneDummies.clear();
    m_ButtonSlot = nullptr;
    const Plinth::M4* world = KettleCore::Render::MatrixUpdater::GetWorldMatrix();
    // Element 5 is the second diagonal entry of the 4x4 matrix, the vertical scale. It is used for
    // both axes so that objects keep their proportions: at 0.5, an offset of (200, 100) becomes
    // (100, 50) and a scale of 1 becomes 0.5. Without a matrix, 1 leaves objects as they are.
    const float scaleY = world ? world->m[5] : 1.0f;
    Orvane::Layout::CContainerObject* root = layout.GetRoot();
    size_t i = 0;
    // The index advances only past objects that stay. AddChild takes an object out of the root, so
    // the next one slides into its place: with A, B, C and B moved, index 1 now holds C. Advancing
    // there as well would skip C.
    while (i < root->GetChildCount()) {
        Orvane::Layout::IObject* object = root->GetObject(i);
        if (GetObjectBoolProperty(object, "ScaleDown", false)) {
            const Vector2 scale = object->GetEffectiveScale();
            const Vector2 offset = object->GetOffset();
            object->SetOffset(Vector2{offset.x * scaleY, offset.y * scaleY});
            object->SetScale(Vector2{scale.x * scaleY, scale.y * scaleY});
            object->Refresh();
        }
        const char* rawId = GetObjectStringProperty(object, kMapUnitObjectId, nullptr);
        const std::string id = rawId ? rawId : "";
        if (id == "OpenSound") {
            const int32_t location = GetObjectIntProperty(object, kMapUnitIntProperty, -1);
            if (LocationButton* button = FindLocationButton(location, "an opening sound"))
                button->AddPressAnimation(object);
            // Applied even when no location button was found, so the sound still belongs to the
            // group.
            LocationComingSoon::ApplySoundGroup(object);
        } else if (id == "PlaneDummy") {
            // Listed whether or not a control claims it, since ScaleMapObjects resizes all plane
            // markers.
            m_PlaneDummies.push_back(object);
            const int32_t location = GetObjectIntProperty(object, "LocationNr", -1);
            // The null reason keeps the lookup silent, because a coming-soon location may still
            // take the marker. Only when neither kind does is it logged below.
            LocationButton* button = FindLocationButton(location, nullptr);
            if (button)
                button->AddActiveArea(object);
            bool taken = button != nullptr;
            // No early exit: every coming-soon control with this number gets the area, in addition
            // to a location button that has it.
            for (LocationComingSoon* soon : m_ComingSoon)
                if (soon->GetLocation() == location) {
                    soon->AddActiveArea(object);
                    taken = true;
                }
            if (!taken)
                Plinth::Log("MapBasicUnit %s: no location button %s%d for a plane marker; skipped\n", GetId(),
                            kLocationButtonPrefix, location);
        } else if (id == "ButtonSlot") {
            m_ButtonSlot = object;
        }
        // The mere presence of "MapPart" keeps an object at the root, whatever its value.
        // Everything else that is not anchored to the viewport will follow zoom and pan.
        if (object->HasProperty("MapPart") || MapUnitIsViewportAnchored(object))
            ++i;
        else
            m_ButtonsContainer->AddChild(object);
    }
}

LocationButton* MapBasicUnit::FindLocationButton(int32_t location, const char* why) const
{
    // Location 7 is looked up as "LocationButton_7", so the layout's names must end in the plain
    // number without leading zeros.
    const std::string name = kLocationButtonPrefix + std::to_string(location);
    auto* button = dynamic_cast<LocationButton*>(GetControl(name.c_str()));
    if (!button && why)
        Plinth::Log("MapBasicUnit %s: no location button %s for %s; skipped\n", GetId(), name.c_str(), why);
    return button;
}

void MapBasicUnit::PublishToScript()
{
    ScriptManager* scripts = ScriptManager::GetInstance();
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    if (!scripts || !state)
        return;
    // The script must run first, as it defines the global table that receives the handle. Its
    // top-level code therefore cannot use "Cpp" yet.
    if (!scripts->ExecuteScript(kScript)) {
        Plinth::Log("MapBasicUnit %s: the script %s did not run; the map's scripts cannot reach the unit\n",
                    GetId(), kScript);
        return;
    }
    lua_State* l = state->m_Interpreter;
    lua_getglobal(l, kScriptGlobal);
    if (lua_istable(l, -1)) {
        // Push leaves the handle on top of the table and lua_setfield pops it again. Either branch
        // thus ends with the one value from lua_getglobal, which the single pop removes.
        Orvane::LuaExposed<MapBasicUnit>::Push(l, this);
        lua_setfield(l, -2, "Cpp");
    } else {
        Plinth::Log("MapBasicUnit %s: the script %s defines no table %s\n", GetId(), kScript, kScriptGlobal);
    }
    lua_pop(l, 1);
}

// Drops pointers only and deletes nothing, since the layout's objects are not owned here. A new
// control pointer or list must be added here too, or it would dangle after the layout is
// destroyed.
void MapBasicUnit::ForgetLayoutControls()
{
    m_NavButtons.clear();
    m_PlaneDummies.clear();
    m_ComingSoon.clear();
    m_ButtonSlot = nullptr;
    m_BarContainer = nullptr;
    m_InterstitialButton = nullptr;
    m_SmilesButton = m_DailyQuestButton = m_VideoAdsButton = m_PiggyButton = nullptr;
    m_InviteFriendsButton = m_OfferButton = nullptr;
    m_SmilesClaimButton = nullptr;
    m_AchievementBadge = m_OffersBadge = m_DailyRewardsBadge = m_SmilesBadge = nullptr;
    m_DailyQuestBadge = m_VideoAdsBadge = m_InviteFriendsBadge = m_PiggyBankBadge = nullptr;
    m_ButtonsContainer = nullptr;
}

void MapBasicUnit::DestroyLayout()
{
    // The renderer draws the layout that goes now.
    m_LayoutRenderer.reset();
    // Cleared before the base destroys the objects, so anything called during the teardown meets
    // null instead of a dead control.
    ForgetLayoutControls();
    BaseUnit::DestroyLayout();
}

void MapBasicUnit::ResetAllControls()
{
    for (const auto& entry : GetControlMap())
        entry.second->Reset();
}

void MapBasicUnit::HideOffersBadge()
{
    NavigationShared::ShowBadge(m_OffersBadge, false);
}

// Resetting touches every control, so it comes before the steps that choose what is shown. The
// refresh is last, so the current data has the final say.
void MapBasicUnit::Activate(bool fade)
{
    BaseUnit::Activate(fade);
    ResetAllControls();
    HideOffersBadge();
    ShowMainButtons();
    RefreshAll();
}

void MapBasicUnit::RequestResources()
{
    BaseUnit::RequestResources();
    // The map's texts draw with the current language's font; the switch releases the others.
    ResourceHelper::SwitchLanguageFonts();
    // Comes last so that it covers both what the base requested and the fonts requested by the
    // switch.
    ResourceHelper::LoadSyncRequested();
}

void MapBasicUnit::OnActivate()
{
    BaseUnit::OnActivate();
    NavigationShared::SetShown(m_InterstitialButton, false);
    if (m_OfferButton)
        m_OfferButton->SetRaised(false);
    RefreshAll();
}

bool MapBasicUnit::ProcessInput(Orvane::CMappedInput& input)
{
    const bool handled = BaseUnit::ProcessInput(input);
    // Press is used from 0 upwards; a missing id table or a negative id, such as -1, falls back to
    // 43.
    const int32_t pressed =
        m_BindInputIds && m_BindInputIds->Press >= 0 ? m_BindInputIds->Press : kPressedInput;
    // A press anywhere, on the claim button included, closes it; its own action has claimed first.
    if (input.GetPointer(pressed))
        CloseClaimButton();
    // Only the base's answer is returned, so a press that merely closes the claim button is not
    // reported as handled.
    return handled;
}

bool MapBasicUnit::Update(float dt)
{
    // Runs each frame and before the refresh, so a refresh in the same frame already sees an
    // expired offer as gone.
    NavigationShared::ExpireVideoAdOffer();
    // With steady frames of 0.02 s, the 5 s period means a refresh about every 250 frames.
    if (NavigationShared::TickRefreshTimer(m_RefreshTimer, dt, kRefreshPeriod))
        RefreshAll();
    return BaseUnit::Update(dt);
}

void MapBasicUnit::OnShowSmilesClaimButton(Orvane::UI::ActionParameters*)
{
    if (m_SmilesButton) {
        m_SmilesButton->SetVisible(false);
        m_SmilesButton->SetEnabled(false);
    }
    NavigationShared::ShowBadge(m_SmilesBadge, false);
    if (m_SmilesClaimButton) {
        m_SmilesClaimButton->SetVisible(true);
        m_SmilesClaimButton->SetEnabled(true);
        // Reset precedes the "In" transition so that the opening starts from a clean state and is
        // not reset after it has begun.
        m_SmilesClaimButton->Reset();
        m_SmilesClaimButton->StartSpineParts(kMapUnitObjectId, "TransitionAnimation", "In", false);
    }
    EventHelper::SendEvent("OpenSmilesButton");
    RefreshAll();
}

// The claim goes to the game data before any animation, so the gems do not depend on the animation
// finishing.
void MapBasicUnit::OnClaimGemsForSmiles(Orvane::UI::ActionParameters*)
{
    if (GameData* data = GameData::GetInstance())
        data->ClaimGemsForSmiles();
    if (m_SmilesClaimButton)
        m_SmilesClaimButton->PlaySpineParts(kMapUnitObjectId, "GemsClaimAnimation");
    CloseClaimButton();
}

void MapBasicUnit::OnSubmit(Orvane::UI::ActionParameters*) {}

// This only starts the closing. The button stays visible until the "Out" event leads to
// ShowMainButtons, which hides it; after that, further presses fail the visibility test and do
// nothing.
void MapBasicUnit::CloseClaimButton()
{
    if (m_SmilesClaimButton && m_SmilesClaimButton->IsVisible())
        m_SmilesClaimButton->PlayOut();
}

void MapBasicUnit::OnClaimButtonAnimationEvent(const Orvane::CSpineAnimation::SEventFunctionParams& params)
{
    // Other animation events, and calls that carry no event, are ignored. The name must match the
    // event in the Spine data exactly, or the claim button would not be swapped back at the end of
    // its animation.
    if (!params.event || params.event->data.name != "Out")
        return;
    ShowMainButtons();
    // Applied after ShowMainButtons, which resets the smiles button and refreshes the badge whose
    // count is read here.
    ApplySmileLook();
}

void MapBasicUnit::ApplySmileLook()
{
    // A count of 1 is enough for the claimable look; 0 or a missing badge gives the plain one.
    NavigationShared::ApplySmileLook(m_SmilesButton, m_SmilesBadge && m_SmilesBadge->GetCount() >= 1);
}

// The claim button is hidden, disabled and reset together, leaving it ready for the next opening.
// Activation and the end of the closing animation both come through here.
void MapBasicUnit::ShowMainButtons()
{
    if (m_SmilesButton) {
        m_SmilesButton->SetVisible(true);
        m_SmilesButton->SetEnabled(true);
        m_SmilesButton->Reset();
    }
    if (m_SmilesBadge) {
        NavigationShared::ShowBadge(m_SmilesBadge, true);
        m_SmilesBadge->Reset();
    }
    if (m_SmilesClaimButton) {
        m_SmilesClaimButton->SetVisible(false);
        m_SmilesClaimButton->SetEnabled(false);
        m_SmilesClaimButton->Reset();
    }
    RefreshAll();
}

void MapBasicUnit::OnPause()
{
    // An open claim button is swapped back at once, without its closing animation, so this does
    // not wait for an "Out" event that may not come during a pause.
    if (m_SmilesClaimButton && m_SmilesClaimButton->IsVisible()) {
        m_SmilesClaimButton->SetVisible(false);
        if (m_SmilesButton) {
            m_SmilesButton->SetVisible(true);
            m_SmilesButton->SetEnabled(true);
        }
        NavigationShared::ShowBadge(m_SmilesBadge, true);
    }
    // Runs after the swap so that it includes the smiles badge just shown; OnResume shows them all
    // again.
    for (Badge* badge : AllBadges())
        badge->Show(false);
}

void MapBasicUnit::OnResume()
{
    if (m_SmilesButton)
        m_SmilesButton->SetVisible(true);
    // A claim button that was open before the pause does not return; the player opens it again
    // from the smiles button.
    NavigationShared::SetShown(m_SmilesClaimButton, false);
    for (Badge* badge : AllBadges())
        badge->Show(true);
    // Follows the loop that shows every badge, so the refresh can correct those with nothing to
    // report. The smiles look comes after it because it reads the badge count.
    RefreshAll();
    ApplySmileLook();
}

// Missing badges are left out, so callers can use each entry without a test. A badge absent from
// this list is not hidden on pause or shown on resume.
std::vector<Badge*> MapBasicUnit::AllBadges() const
{
    std::vector<Badge*> badges;
    for (Badge* badge : {m_AchievementBadge, m_OffersBadge, m_DailyRewardsBadge, m_SmilesBadge,
                         m_DailyQuestBadge, m_VideoAdsBadge, m_InviteFriendsBadge, m_PiggyBankBadge})
        if (badge)
            badges.push_back(badge);
    return badges;
}

void MapBasicUnit::ScaleMapObjects(const Plinth::V2& scale)
{
    // A zero zoom could never be divided out again.
    if (scale.x == 0.0f || scale.y == 0.0f || m_CurrentScale.x == 0.0f || m_CurrentScale.y == 0.0f) {
        Plinth::Log("MapBasicUnit %s: zoom (%g, %g) ignored\n", GetId(), scale.x, scale.y);
        return;
    }
    // The stored offsets already contain the current zoom, so only the ratio is applied. From 1 to
    // 2 the factor is 2 and an offset of 100 becomes 200; from 2 to 1.5 it is 0.75, giving 150,
    // which is 100 times 1.5.
    const Vector2 factor{scale.x / m_CurrentScale.x, scale.y / m_CurrentScale.y};
    if (m_ButtonsContainer) {
        for (size_t i = 0; i < m_ButtonsContainer->GetChildCount(); ++i) {
            Orvane::Layout::IObject* child = m_ButtonsContainer->GetObject(i);
            const Vector2 offset = child->GetOffset();
            // Only the position follows the zoom here; the buttons keep their size.
            child->SetOffset(Vector2{offset.x * factor.x, offset.y * factor.y});
        }
    }
    // Plane markers are resized as well, so the tappable areas grow with the picture. One that
    // stayed at the root is resized but not moved.
    for (Orvane::Layout::IObject* dummy : m_PlaneDummies) {
        const Vector2 dummyScale = dummy->GetEffectiveScale();
        dummy->SetScale(Vector2{dummyScale.x * factor.x, dummyScale.y * factor.y});
    }
    // Stored last, as the base of the next ratio; writing it earlier would make the factor 1.
    m_CurrentScale = scale;
}

void MapBasicUnit::SetMapOffset(const Plinth::V2& offset)
{
    if (!m_ButtonsContainer)
        return;
    // The offset is absolute, unlike the zoom ratio, so setting the same value twice changes
    // nothing. Moving the container pans all its children without touching their own offsets.
    m_ButtonsContainer->SetOffset(Vector2{offset.x, offset.y});
    m_ButtonsContainer->Refresh();
}
}
