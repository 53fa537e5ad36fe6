// The location button: its looks, its badge and glow, the tournament intros and the tap.
#include "Src/Map/sh_LocationButton.h"
#include "Src/Utilities/sh_Decimal.h"

#include "Core/Event/sh_Event.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Log.h"
#include "Src/Content/sh_DLC_Helper.h"
#include "Src/Content/sh_GameConfigValues.h"
#include "Src/Flight/sh_ChallengeInfo.h"
#include "Src/Flight/sh_LocationContext.h"
#include "Src/Map/sh_LocationStatistics.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/Tournaments/sh_ChallengeManager.h"
#include "Src/Tournaments/sh_TournamentData.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/Tutorial/sh_TutorialManager.h"
#include "Src/UI/Controllers/sh_Badge.h"
#include "Src/UI/Controllers/sh_StateButton.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/Utilities/sh_ManagementState.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_ServerManager.h"
#include "Src/sh_StateChanger.h"

#include <cstdio>
#include <ctime>

namespace Skyhaul
{
namespace
{
using Orvane::Layout::IObject;

constexpr const char* kLocationButtonStateProperty = "UI_ControlState";
constexpr const char* kLocationButtonObjectId = "UI_ObjectID";
constexpr const char* kLocationButtonControl = "UI_Control";
constexpr const char* kLocationButtonBadge = "Badge";
// Seconds in a day. Dividing a time by it gives a day number, so two times can be compared by
// calendar day in UTC.
constexpr int64_t kLocationButtonDay = 86400;
// The player data's state of a hidden location.
constexpr int32_t kLocationButtonHidden = 2;
constexpr int32_t kLocationButtonPassOn = 3;
// The order the looks are registered in.
constexpr std::pair<int, const char*> kLocationButtonStates[] = {
    {LocationButton::kStateTournament, "Tournament"}, {LocationButton::kStateCompletedMax, "CompletedMax"},
    {LocationButton::kStateCompleted, "Completed"},   {LocationButton::kStateLocked, "Locked"},
    {LocationButton::kStateUnlocked, "Unlocked"},     {LocationButton::kStateChallenge, "Challenge"},
};
// The order matters: it decides which pending intro is shown first and which event number a
// tournament's name is saved under.
constexpr int kLocationButtonTypes[] = {LocationButton::kTournamentClassic, LocationButton::kTournamentDaily};

bool LocationButtonIs(const char* text, const char* expected)
{
    return Orvane::UI::TextIs(text, expected);
}

// A direct child of the sub-layout by its "UI_ObjectID"; null when there is none.
IObject* LocationButtonChild(Orvane::Layout::CLayout2D* layout, const char* id)
{
    if (!layout)
        return nullptr;
    // The first child with the id wins, and children of nested layouts are not searched.
    for (size_t i = 0; i < layout->GetObjectCount(); ++i) {
        IObject* child = layout->GetObject(static_cast<int>(i));
        if (LocationButtonIs(GetObjectStringProperty(child, kLocationButtonObjectId, nullptr), id))
            return child;
    }
    return nullptr;
}

void LocationButtonShow(IObject* object, bool show)
{
    if (object)
        object->SetVisible(show);
}

int64_t LocationButtonNow()
{
    return static_cast<int64_t>(std::time(nullptr));
}

const TournamentData* LocationButtonTournament(int32_t location, int type)
{
    const TournamentManager* tournaments = TournamentManager::GetInstance();
    return tournaments ? tournaments->GetTournamentData(location, type) : nullptr;
}

// Gives 0 when there is no manager, the same as a state that has no special handling here.
int LocationButtonTournamentState(int32_t location, int type)
{
    const TournamentManager* tournaments = TournamentManager::GetInstance();
    return tournaments ? tournaments->GetTournamentState(location, type) : 0;
}

// State 1 counts as live beside the running one. It is the phase whose intro key ends in
// "ComingSoon".
bool LocationButtonIsLive(int state)
{
    return state == 1 || state == TournamentManager::kStateRunning;
}

// Without a manager the map is empty, so callers can loop over it or take its size without a
// check. The map is sorted by its key, which gives the challenges a repeatable order for the
// numbered event keys.
std::map<std::string, ChallengeInfo*> LocationButtonChallenges(int32_t location)
{
    const ChallengeManager* challenges = ChallengeManager::GetInstance();
    return challenges ? challenges->GetChallengesForLocation(location, true)
                      : std::map<std::string, ChallengeInfo*>();
}
}

LocationButton::LocationButton()
    : EventHandler("LocationButton"), m_Life(std::make_shared<LocationButton*>(this))
{
    // The looks must be registered before any layout object arrives, since OnObjectRegistered
    // finds the look of a sub-button by these names.
    for (const auto& [id, name] : kLocationButtonStates)
        AddState(id, name);
    // A starting value until Reset takes the real look from the player data.
    m_CurrentState = kStateLocked;
    for (int type : kLocationButtonTypes) {
        m_TournamentActive[type] = false;
        m_TournamentIntroPending[type] = false;
    }
    RegisterAsEventHandler();
    SubscribeToEvent("TOURNAMENT_UPDATED");
    SubscribeToEvent("ActivateLocationButton");

    // Remembered so that the release can tell whether the published manager is still the one the
    // listeners were added to.
    m_ChallengeManager = ChallengeManager::GetInstance();
    if (m_ChallengeManager) {
        // The listener holds a weak reference, so it does not keep the button's life alive and
        // does nothing once the button is gone.
        const std::weak_ptr<LocationButton*> life = m_Life;
        const auto listener = [life](const std::string&) {
            if (const std::shared_ptr<LocationButton*> button = life.lock(); button && *button)
                (*button)->OnChallengeChanged();
        };
        // The two handles are kept because removal goes by handle; both phases and ends lead to
        // the same recount.
        m_PhaseListener = m_ChallengeManager->AddPhaseListener(listener);
        m_EndListener = m_ChallengeManager->AddEndListener(listener);
    }
}

// The life is nulled before anything else, so a listener called during the teardown finds null and
// leaves the half-destroyed button alone.
LocationButton::~LocationButton()
{
    *m_Life = nullptr;
    ReleaseChallengeListeners();
    m_StateButtons.clear();
    m_Badge.reset();
    UnregisterAsEventHandler();
    m_TournamentActive.clear();
    m_TournamentIntroPending.clear();
}

// A manager no longer published may be gone already; the weak life keeps it from reaching us anyway.
void LocationButton::ReleaseChallengeListeners()
{
    if (m_ChallengeManager && ChallengeManager::GetInstance() == m_ChallengeManager) {
        m_ChallengeManager->RemoveListener(m_PhaseListener);
        m_ChallengeManager->RemoveListener(m_EndListener);
    }
    // Makes a second call do nothing.
    m_ChallengeManager = nullptr;
}

// Location states count downwards from 0 while the looks count upwards from the locked one: 0
// gives kStateLocked and -1 the id after it. Positive states fall below the range and come out as
// locked, and very low ones stop at kStateCompletedMax.
int LocationButton::StateForLocationState(int32_t locationState)
{
    const int id = kStateLocked - locationState;
    return id < kStateLocked ? kStateLocked : (id > kStateCompletedMax ? kStateCompletedMax : id);
}

// A location without a playable level is never offered, whatever its state.
int32_t LocationButton::OfferedLocationState() const
{
    GameData* data = GameData::GetInstance();
    // Missing player data also counts as hidden, so Reset hides the button instead of showing a
    // look it cannot back up.
    if (!data || !GameConfigValues::HasPlayableLevels(m_Location))
        return kLocationButtonHidden;
    return data->GetLocationState(m_Location);
}

// Null when the layout brought no sub-button for the state, which callers have to expect. The
// button stays owned by the map.
SmartButton* LocationButton::GetStateButton(int state) const
{
    const auto found = m_StateButtons.find(state);
    return found == m_StateButtons.end() ? nullptr : found->second.get();
}

bool LocationButton::HasActiveTournament() const
{
    for (const auto& [type, active] : m_TournamentActive)
        if (active)
            return true;
    return false;
}

bool LocationButton::IsTournamentIntroPending(int type) const
{
    const auto found = m_TournamentIntroPending.find(type);
    return found != m_TournamentIntroPending.end() && found->second;
}

// An object without a control state is a part of the button itself: its name, glow or badge. One
// with a state becomes the sub-button that draws that look and takes the press for it.
void LocationButton::OnObjectRegistered(IObject* object, Orvane::UI::InputIds* inputIds,
                                        Orvane::UI::Registry* registry)
{
    SmartButton::OnObjectRegistered(object, inputIds, registry);
    const char* stateName = GetObjectStringProperty(object, kLocationButtonStateProperty, nullptr);
    if (!stateName) {
        // Any text object without a state is taken as the name, whatever its id; the last one
        // registered is the one kept.
        if (object->GetTypeID() == IObject::TypeText) {
            m_NameText = static_cast<Orvane::Layout::CTextObject*>(object);
        } else if (LocationButtonIs(GetObjectStringProperty(object, kLocationButtonObjectId, nullptr),
                                    "Glow")) {
            m_Glow = object;
            // Stays hidden until a reset has counted the location's events.
            m_Glow->SetVisible(false);
        } else if (object->GetTypeID() == IObject::TypeScene &&
                   LocationButtonIs(GetObjectStringProperty(object, kLocationButtonControl, nullptr),
                                    kLocationButtonBadge)) {
            Orvane::UI::Registry::ControlFactory* factory =
                registry ? registry->GetControlFactory(kLocationButtonBadge) : nullptr;
            std::unique_ptr<Orvane::UI::Control> control(factory ? factory->Create() : nullptr);
            // Checked while the unique pointer still owns the control, so one of the wrong type is
            // deleted on return. After the check the release hands it over to m_Badge.
            if (!dynamic_cast<Badge*>(control.get())) {
                Plinth::Log("LocationButton: the registry makes no \"Badge\"; the button goes without one\n");
                return;
            }
            m_Badge.reset(static_cast<Badge*>(control.release()));
            m_Badge->Init(static_cast<Orvane::Layout::CSceneObject*>(object)->GetLayout(), inputIds,
                          registry);
            // Hidden until UpdateBadge finds both events and a reason for attention.
            m_Badge->Show(false);
        }
        return;
    }

    // A state name that was not registered in the constructor yields no sub-button, and the object
    // is left at that.
    const Orvane::UI::ControlState* state = FindState(stateName);
    std::unique_ptr<SmartButton> button = state ? MakeStateButton(object, inputIds, registry) : nullptr;
    if (!button)
        return;
    Orvane::Layout::CLayout2D* layout = static_cast<Orvane::Layout::CSceneObject*>(object)->GetLayout();
    // Assigned only when found, because each state's layout passes through here and one without
    // the child must not clear what another supplied.
    if (IObject* glow = LocationButtonChild(layout, "LocLockedGlow"))
        m_LockedGlow = glow;
    if (IObject* idle = LocationButtonChild(layout, "Idle"))
        m_Idle = idle;
    // The map takes ownership. A later object with the same state replaces the earlier sub-button,
    // which is deleted.
    m_StateButtons[state->id] = std::move(button);
}

void LocationButton::OnLayoutAttached()
{
    SmartButton::OnLayoutAttached();
    const Orvane::FunctionMember<void, LocationButton, Orvane::UI::ActionParameters*> onPressed(
        this, &LocationButton::OnPressed);
    // The three open looks must react to a press, so an action is made where the layout gave none.
    for (int state : {kStateUnlocked, kStateCompleted, kStateCompletedMax})
        if (SmartButton* button = GetStateButton(state); button && !button->GetAction())
            button->SetAction(new Orvane::UI::Action());
    // The locked sub-button is in this list but not in the one above: it is redirected to
    // OnPressed if it has an action, and none is made for it.
    for (int state : {kStateUnlocked, kStateCompleted, kStateCompletedMax, kStateLocked})
        if (SmartButton* button = GetStateButton(state); button && button->GetAction())
            button->GetAction()->SetCallable(&onPressed);
    // The tournament look leads to the same handler. OnPressed decides by m_CurrentState, so the
    // press acts on the location's own state whichever of the two looks is showing.
    if (SmartButton* tournament = GetStateButton(kStateTournament)) {
        if (!tournament->GetAction())
            tournament->SetAction(new Orvane::UI::Action());
        tournament->GetAction()->SetCallable(&onPressed);
    }
}

// Stores the number and sets the name but does not rebuild the look; that is left to Reset.
void LocationButton::SetLocation(int32_t location)
{
    m_Location = location;
    if (!m_NameText)
        return;
    char phrase[32];
    // Location 7 gives "LOCATION_07". If the phrase cannot be set, the name itself is shown as
    // plain text.
    std::snprintf(phrase, sizeof(phrase), "LOCATION_%02i", location);
    if (!KettleCore::Utilities::TextHelper::SetPhrase(m_NameText, static_cast<unsigned>(location), phrase))
        KettleCore::Utilities::TextHelper::SetPlainText(m_NameText, "%s", phrase);
}

// The sub-buttons are the ones that handle input, so the area has to reach each of them. It covers
// those that exist at the time of the call, so the layout must be registered first.
void LocationButton::AddActiveArea(IObject* object)
{
    for (int state : {kStateLocked, kStateUnlocked, kStateCompleted, kStateCompletedMax, kStateTournament})
        if (SmartButton* button = GetStateButton(state))
            button->AddActiveArea(object);
}

// Attached to the active state of each sub-button, so the animation goes with the press whichever
// look is showing.
void LocationButton::AddPressAnimation(IObject* object)
{
    for (int state : {kStateCompleted, kStateUnlocked, kStateLocked, kStateCompletedMax, kStateTournament})
        if (SmartButton* button = GetStateButton(state))
            button->AddEnterStateObject(StateActive, object);
}

// Call it after the layout is attached. Before that the action may not exist yet, in which case
// nothing happens, and OnLayoutAttached would set the callable back to OnPressed.
void LocationButton::SetDirectEnter()
{
    SmartButton* unlocked = GetStateButton(kStateUnlocked);
    if (!unlocked || !unlocked->GetAction())
        return;
    const Orvane::FunctionMember<void, LocationButton, Orvane::UI::ActionParameters*> onDirectEnter(
        this, &LocationButton::OnDirectEnter);
    unlocked->GetAction()->SetCallable(&onDirectEnter);
}

void LocationButton::OnDirectEnter(Orvane::UI::ActionParameters*)
{
    GameContext* context = GameContext::GetInstance();
    if (!context)
        return;
    // Goes straight into the location and opens neither the statistics nor another dialog on the
    // way.
    if (LocationContext* location = context->GetOrCreateLocationContext(m_Location))
        location->EnterLocation();
}

int32_t LocationButton::HandleEvent(const Orvane::CEvent& event)
{
    // Events of other classes carry no name or arguments to read here and are passed on untouched.
    const auto* game = dynamic_cast<const Event*>(&event);
    if (!game)
        return kLocationButtonPassOn;
    const char* name = game->GetName();
    if (LocationButtonIs(name, "TOURNAMENT_UPDATED")) {
        Reset();
    } else if (LocationButtonIs(name, "ActivateLocationButton")) {
        int32_t location = -1;
        // The argument has to be present as well as equal. Otherwise a button without a location,
        // whose number is also -1, could take an event that names none.
        if (game->TryGetArg("LocationNumber", location) && location == m_Location)
            if (SmartButton* button = GetStateButton(m_CurrentState))
                button->ExecuteAction();
    }
    return kLocationButtonPassOn;
}

void LocationButton::HandleInput(Orvane::CMappedInput& input)
{
    if (!m_Visible || !m_Enabled)
        return;
    // While the tournament look stands in for the state's, the state's sub-button is hidden and takes no
    // input.
    SmartButton* tournament = HasActiveTournament() ? GetStateButton(kStateTournament) : nullptr;
    // Falls back to the state's sub-button when the layout has no tournament one, which matches
    // UpdateTournaments: it hides the state's look only when there is something to replace it.
    SmartButton* button = tournament ? tournament : GetStateButton(m_CurrentState);
    if (button)
        button->HandleInput(input);
}

// Rebuilds the whole look from the current data, so it can be called at any time and repeatedly.
// Everything is hidden first, then the look of the state is chosen, then tournaments may replace
// it, and the count, badge and glow come after that.
void LocationButton::Reset()
{
    // Clears whichever look was showing before, so that objects of two states are never left
    // visible together.
    for (int state : {kStateChallenge, kStateTournament, kStateCompletedMax, kStateCompleted, kStateLocked,
                      kStateUnlocked})
        for (IObject* object : StateAt(state).objects)
            object->SetVisible(false);
    // Without a location there is no state to show, and the looks stay hidden.
    if (m_Location < 0)
        return;
    GameData* data = GameData::GetInstance();
    const int32_t locationState = OfferedLocationState();
    // States above 0 are not offered on the map. From 0 downwards the location is shown, beginning
    // with locked.
    if (locationState > 0) {
        SmartButton::SetVisible(false);
        return;
    }
    SmartButton::SetVisible(true);
    SetButtonState(StateForLocationState(locationState), false);
    if (SmartButton* current = GetStateButton(m_CurrentState))
        current->SetNotificationVisible(m_CurrentState == kStateLocked || HasActiveTournament());

    // The count starts over because both Add methods below add to it. UpdateTournaments must come
    // before them, as it sets the flags that AddTournamentCount reads. One active tournament and
    // two challenges on the map make 3.
    m_EventCount = 0;
    UpdateTournaments();
    AddChallengeCount();
    AddTournamentCount();
    UpdateBadge();
    // The glow needs events alone, while the badge also needs m_Attention.
    LocationButtonShow(m_Glow, m_EventCount > 0);
    for (auto& [state, button] : m_StateButtons)
        button->Reset();

    const int32_t stars = data ? data->GetStars() : 0;
    const int32_t required =
        data ? data->GetLocationStarsRequirement(m_Location) : GameData::kUnknownStarsRequirement;
    SmartButton* locked = GetStateButton(kStateLocked);
    // Locked, but with enough stars to be unlocked: at a requirement of 30 the glow appears with
    // 30 stars, while 29 still show the idle object.
    if (m_CurrentState == kStateLocked && required <= stars) {
        if (m_LockedGlow) {
            m_LockedGlow->SetVisible(true);
            // The glow may be any kind of object, and just a Spine one has an animation to play.
            if (m_LockedGlow->GetTypeID() == IObject::TypeSpineAnim)
                static_cast<Orvane::Layout::CSpineAnimObject*>(m_LockedGlow)->AnimationPlay(true);
            if (locked) {
                locked->AddState(StateIdle, "Idle");
                locked->AddStateObject(StateIdle, m_LockedGlow);
            }
        }
        LocationButtonShow(m_Idle, false);
    } else {
        LocationButtonShow(m_LockedGlow, false);
        if (m_Idle) {
            m_Idle->SetVisible(true);
            if (locked) {
                locked->AddState(StateFocused, "Idle");
                locked->AddStateObject(StateFocused, m_Idle);
            }
        }
    }
}

// Goes through both types without stopping at the first live one, since each has its own active
// flag and intro to update.
void LocationButton::UpdateTournaments()
{
    bool any = false;
    for (int type : kLocationButtonTypes) {
        const bool active = LocationButtonIsLive(LocationButtonTournamentState(m_Location, type));
        any = any || active;
        UpdateTournament(active, type);
    }
    // The two looks are swapped as a pair, in both directions, so the state's own look returns
    // when the last tournament is over. Without a tournament sub-button the state's look stays.
    if (SmartButton* tournament = GetStateButton(kStateTournament)) {
        tournament->SetVisible(any);
        if (SmartButton* current = GetStateButton(m_CurrentState))
            current->SetVisible(!any);
    }
}

// Stores the flag before looking for the data, so the count and the look follow the tournament's
// state even when its data is not there. The rest decides whether its intro is still owed.
void LocationButton::UpdateTournament(bool active, int type)
{
    m_TournamentActive[type] = active;
    const TournamentData* tournament = active ? LocationButtonTournament(m_Location, type) : nullptr;
    if (!tournament)
        return;
    const std::string& name = tournament->GetName();
    char key[64];
    // For location 3 the key is "TourIntroLoc3ComingSoon" in state 1 and "TourIntroLoc3Active"
    // otherwise. A tournament can thus have one intro per phase, and the stored name tells it from
    // the one before it.
    std::snprintf(key, sizeof(key), "TourIntroLoc%d%s", m_Location,
                  LocationButtonTournamentState(m_Location, type) == 1 ? "ComingSoon" : "Active");
    const bool known = SavesHelper::GetCacheString(key) == name;
    const TournamentManager* tournaments = TournamentManager::GetInstance();
    const bool registered = tournaments && tournaments->GetGroup(name) >= 0;
    const DialogManager* dialogs = DialogManager::GetInstance();
    const BaseUnit* top = dialogs ? dialogs->GetTopUnit() : nullptr;
    // Covers a popup that is open for this very tournament: both the unit's id and its argument,
    // the tournament's name, have to match.
    const bool onScreen =
        top &&
        LocationButtonIs(dialogs->GetTopUnitId(),
                         type == kTournamentClassic ? "TournamentPopup" : "DailyTournamentPopup") &&
        name == top->GetArguments();
    // Sets the flag and never clears it; Update does that once the intro has had its turn.
    if (!known && !registered && !onScreen)
        m_TournamentIntroPending[type] = true;
}

// Counts challenges in the map state alone and adds to m_EventCount, so the caller must have set
// that to 0.
void LocationButton::AddChallengeCount()
{
    if (!StateChanger::IsMapState() || !ChallengeManager::GetInstance() || !TournamentManager::GetInstance())
        return;
    m_EventCount += static_cast<int32_t>(LocationButtonChallenges(m_Location).size());
}

void LocationButton::AddTournamentCount()
{
    for (const auto& [type, active] : m_TournamentActive)
        if (active)
            ++m_EventCount;
}

void LocationButton::UpdateBadge()
{
    if (!m_Badge)
        return;
    // The badge stays away while the events are known already, even though the glow shows for the
    // same count.
    if (m_Attention && m_EventCount > 0) {
        m_Badge->SetCount(m_EventCount);
        m_Badge->Show(true);
    } else {
        m_Badge->Show(false);
    }
}

// Adding on every phase change would count a challenge once per change until the next reset.
void LocationButton::OnChallengeChanged()
{
    // The tournament part comes from the flags of the last reset; nothing is asked of the
    // tournament manager here.
    m_EventCount = 0;
    AddChallengeCount();
    AddTournamentCount();
    UpdateBadge();
    LocationButtonShow(m_Glow, m_EventCount > 0);
}

void LocationButton::Update(float dt)
{
    GameData* data = GameData::GetInstance();
    // Compares looks, not raw states, so a change made elsewhere, such as an unlock, is picked up
    // on the next update and states that share a look cause no reset.
    if (m_Location >= 0 && data && StateForLocationState(OfferedLocationState()) != m_CurrentState)
        Reset();
    if (HasActiveTournament()) {
        if (SmartButton* tournament = GetStateButton(kStateTournament))
            tournament->Update(dt);
        const TutorialManager* tutorial = TutorialManager::GetInstance();
        DialogManager* dialogs = DialogManager::GetInstance();
        for (int type : kLocationButtonTypes) {
            if (!IsTournamentIntroPending(type))
                continue;
            // The intro waits for a quiet screen: no tutorial, dialog or start screen, and the
            // terms accepted. The flag stays set meanwhile, so the next update tries again.
            if ((tutorial && tutorial->IsTutorialActive()) || !dialogs || dialogs->IsTopUnitPopup() ||
                dialogs->GetTopUnit() || dialogs->IsStartScreenShown() || !SavesHelper::IsTermsAccepted())
                continue;
            const TournamentData* tournament = LocationButtonTournament(m_Location, type);
            if (tournament && LocationButtonIsLive(LocationButtonTournamentState(m_Location, type)))
                dialogs->ShowTournamentPopup(tournament->GetName(), type == kTournamentDaily);
            // Cleared even if nothing was shown, since a tournament that ended while waiting no
            // longer needs an intro.
            m_TournamentIntroPending[type] = false;
            // One intro per update. If the other type is pending too, its turn comes when the
            // dialogs are free again.
            break;
        }
    } else if (SmartButton* current = GetStateButton(m_CurrentState)) {
        current->Update(dt);
    }
    UpdateAttention();
}

// Looks for a reason to draw attention: an event whose name was not saved as seen, or else a new
// day since the statistics were last opened with the badge on.
void LocationButton::UpdateAttention()
{
    // Once attention is set there is nothing left to find out, which ends the reading of saved
    // strings on each update.
    if (m_Attention || m_Location < 0)
        return;
    bool unseen = false;
    // A tournament counts here as soon as there is data for it, live or not.
    for (int type : kLocationButtonTypes)
        if (const TournamentData* tournament = LocationButtonTournament(m_Location, type))
            unseen = unseen || !IsEventSeen(tournament->GetName(), m_EventCount);
    for (const auto& [lid, challenge] : LocationButtonChallenges(m_Location))
        unseen = unseen || !IsEventSeen(challenge->GetName(), m_EventCount);
    if (!unseen) {
        const int64_t checked = GetCheckedTime();
        const int64_t now = LocationButtonNow();
        // Compares day numbers, not elapsed time: checked at 86399 and now at 86400 are days 0 and
        // 1, so one second is enough, while 86400 and 172799 are both day 1. A location never
        // checked has 0 and lies in the past.
        unseen = checked >= 0 && now >= 0 && checked / kLocationButtonDay < now / kLocationButtonDay;
    }
    if (unseen) {
        // Must be set before the reset, because UpdateBadge reads it there.
        m_Attention = true;
        Reset();
    }
}

// For location 4 this is "Checked_4_location_Statistics". Saved data is found by this text, so
// changing it would lose the stored times.
std::string LocationButton::CheckedKey() const
{
    return "Checked_" + std::to_string(m_Location) + "_location_Statistics";
}

// Location 4 and event 1 give "Location4Event1". The word between the numbers keeps location 1,
// event 12 apart from location 11, event 2.
std::string LocationButton::EventKey(int n) const
{
    return "Location" + std::to_string(m_Location) + "Event" + std::to_string(n);
}

// Searches the numbers from 1 up to count and ignores the position, so a name saved under another
// number is still found. A count of 0 finds nothing.
bool LocationButton::IsEventSeen(const std::string& name, int32_t count) const
{
    for (int n = 1; n <= count; ++n)
        if (SavesHelper::GetCacheString(EventKey(n)) == name)
            return true;
    return false;
}

int64_t LocationButton::GetCheckedTime() const
{
    const std::string text = SavesHelper::GetCacheString(CheckedKey());
    int64_t checked = 0;
    // Text that is not a whole number, or a number below 1, reads as 0, the same as never checked.
    return ReadWholeDecimal(text, checked) && checked >= 1 ? checked : 0;
}

void LocationButton::SaveCheckedTime() const
{
    SavesHelper::SaveCacheString(CheckedKey(), std::to_string(LocationButtonNow()));
}

// One running number spans the tournaments and the challenges: a classic tournament and two
// challenges take 1, 2 and 3. It starts at 1 because IsEventSeen does.
void LocationButton::SaveSeenEvents() const
{
    int n = 1;
    for (int type : kLocationButtonTypes)
        if (const TournamentData* tournament = LocationButtonTournament(m_Location, type))
            SavesHelper::SaveCacheString(EventKey(n++), tournament->GetName());
    for (const auto& [lid, challenge] : LocationButtonChallenges(m_Location))
        SavesHelper::SaveCacheString(EventKey(n++), challenge->GetName());
}

void LocationButton::ShowUnitWithLocation(const char* unit) const
{
    DialogManager* dialogs = DialogManager::GetInstance();
    if (!dialogs)
        return;
    // The unit gets the location as text, such as "4". The string is a named local so that the
    // pointer in the request stays valid through ShowUnit.
    const std::string arguments = std::to_string(m_Location);
    Orvane::UI::ActionParameters request("", unit, true, false, false, nullptr, arguments.c_str(), 0);
    dialogs->ShowUnit(&request);
}

// The checks run from the most basic to the last: content first, then the lock, then the start
// location, and the statistics if none of them has taken the press.
void LocationButton::OnPressed(Orvane::UI::ActionParameters*)
{
    // Without a content helper every location's content came with the game.
    if (DLC_Helper* content = ServerManager::GetDLCHelper()) {
        // Content that is not ready leads to the download dialog, for a locked location as well,
        // since this check comes before the one for the lock.
        if (!content->IsLocationReady(m_Location, true)) {
            ShowUnitWithLocation(kDownloadUnit);
            return;
        }
        // When mounting fails the press ends here and no dialog opens.
        if (!content->MountLocation(m_Location))
            return;
    }
    if (m_CurrentState == kStateLocked) {
        if (DialogManager* dialogs = DialogManager::GetInstance())
            dialogs->GetLocationUnlock(m_Location);
        char unit[32];
        std::snprintf(unit, sizeof(unit), DialogManager::kLocationUnlockName, m_Location);
        ShowUnitWithLocation(unit);
        return;
    }
    // A true result means the press was used up there, so the statistics stay closed.
    if (ManagementState::EnterStartLocation(m_Location))
        return;
    OpenStatistics();
}

void LocationButton::OpenStatistics()
{
    // The dialog is given its location before it is shown. If the unit is of another class the
    // cast gives null, and the request below still carries the number.
    if (DialogManager* dialogs = DialogManager::GetInstance())
        if (auto* statistics = dynamic_cast<LocationStatistics*>(dialogs->GetLocationStatistics(m_Location)))
            statistics->SetLocation(m_Location);
    char unit[32];
    std::snprintf(unit, sizeof(unit), DialogManager::kLocationStatisticsName, m_Location);
    ShowUnitWithLocation(unit);
    if (!m_Badge)
        return;
    m_Badge->Show(false);
    // Saves under the same two conditions that made the badge visible, so events are marked as
    // seen when the player opened the statistics with the badge showing.
    if (m_EventCount > 0 && m_Attention) {
        SaveCheckedTime();
        SaveSeenEvents();
    }
}
}
