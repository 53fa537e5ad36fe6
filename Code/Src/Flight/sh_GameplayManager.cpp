// Gameplay manager: the state word, the controller binding and the level's life cycle.
#include "Src/Flight/sh_GameplayManager.h"

#include "Core/Camera/sh_CameraManager.h"
#include "Core/Event/sh_Event.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_Unit.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Src/Achievements/sh_AchievementManager.h"
#include "Src/Analytics/sh_Analytics.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/Aircraft/sh_Plane.h"
#include "Src/Flight/sh_Cart.h"
#include "Src/Flight/sh_CartCameraController.h"
#include "Src/Flight/sh_FlightManager.h"
#include "Src/Flight/sh_HudHelper.h"
#include "Src/Flight/sh_InputTable.h"
#include "Src/Flight/sh_LocationContext.h"
#include "Src/Flight/sh_LocationResourceName.h"
#include "Src/Flight/sh_PlayContext.h"
#include "Src/Flight/sh_RequestManager.h"
#include "Src/Flight/sh_SmartObject.h"
#include "Src/Flight/sh_Waypoint.h"
#include "Src/Flight/sh_WaypointSet.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Render/sh_PlaneRenderManager.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/Tournaments/sh_ChallengeManager.h"
#include "Src/Tournaments/sh_DailyTourBase.h"
#include "Src/Tournaments/sh_TournamentBase.h"
#include "Src/Tournaments/sh_TournamentData.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/Tutorial/sh_TutorialManager.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_WinScreen.h"
#include "Src/Upgrades/sh_ApparatusManager.h"
#include "Src/Upgrades/sh_AutoCookerManager.h"
#include "Src/Utilities/sh_UpdateHooks.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_ServerManager.h"

#include <lua5.3/lua.hpp>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Skyhaul
{
namespace
{
// The state word is one file-wide variable, not a member, so it outlives a GameplayManager and is
// shared by whatever reads it through GetState and HasState. Start rebuilds it, Reset(false)
// zeroes it, SetState replaces it whole, and the other methods set or clear single bits. Several
// tests below compare the whole word, so a stray bit changes their result.
uint32_t g_GameplayState = 0;

// In this order, as the level's events reach the controller in it.
constexpr const char* kSubscribedEvents[] = {
    "SetItemPreparation",
    "EnterKitchen",
    "EnterCabin",
    "CartStopped",
    "SessionStopped",
    "PAUSE_APP",
    "Serve",
    "TakeBack",
    "Use",
    "ActivatedUnit",
    "DeactivatedUnit",
    "PLAYER_DATA_UPDATED",
    "SessionStarted",
    "Upgrade",
    "SouvenirConsume",
    "TOURNAMENT_UPDATED",
    "DR_RACE_FINISHED",
};

// When this unit is on top, the two unit events set kNavigation; with another unit on top they
// mostly clear it.
constexpr const char* kNavigationUnit = "NavigationButtonsFlight";
constexpr const char* kTournamentUnit = "TournamentBase";
constexpr const char* kDailyTournamentUnit = "DailyTournamentBase";
constexpr const char* kNotEnoughFuelText = "INSUFICIENT";
// Compared with what GetTournamentState returns. The other state value with a meaning here is 0,
// for which the results go to the level selection and no tournament screen is reset.
constexpr int32_t kTournamentRunning = 2;
// The pointer actions of the controller's input table: held, pressed, released.
constexpr int32_t kGameplayPointerHeld = 49;
constexpr int32_t kGameplayPointerPressed = 43;
constexpr int32_t kGameplayPointerReleased = 44;
// The input actions the table reports by name; the other action keys stay nil.
constexpr std::pair<const char*, int32_t> kGameplayInputActions[] = {
    {"Action7", 13}, {"Action8", 14}, {"Action9", 15}, {"ActionMinus", 28}, {"ActionPlus", 29}};

// Returns an empty string when there is no event bus or the type has no name, so HandleEvent can
// pass the result straight to strcmp; an unnamed event then matches no branch there.
const char* EventName(const Orvane::CEvent& event)
{
    const EventHelper* bus = EventHelper::GetInstance();
    const char* name = bus ? bus->GetEventName(static_cast<int32_t>(event.GetType())) : nullptr;
    return name ? name : "";
}

// Scripts register some of the level's events themselves and may leave an argument out.
bool HasArgument(const Event& event, const char* name)
{
    if (event.HasArg(name))
        return true;
    // The event is dropped with a log line instead of being read. Callers test with && before
    // GetArg, so an argument that was left out is not fetched.
    Plinth::Log("GameplayManager: \"%s\" without \"%s\" skipped\n", event.GetName(), name);
    return false;
}

void Count(std::map<std::string, int32_t>& counts, const char* name)
{
    // A name seen for the first time starts at 0 and becomes 1; a null name is counted under the
    // empty key.
    ++counts[name ? name : ""];
}

// A decimal number and nothing else, within the range of a level.
bool ParseLevel(const std::string& text, int32_t& level)
{
    if (text.empty())
        return false;
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtol reports overflow only through errno and does not clear it on success, so an older
    // error would otherwise reject a good number.
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    // "12" passes, while "12a" fails because the parse stops at 'a'. Where long has 64 bits the
    // two comparisons catch values too big for int32_t; where it has 32 bits errno does. The level
    // is written only on success, and a negative number such as "-3" is accepted, so the caller
    // has to apply the lower bound.
    if (errno != 0 || *end != '\0' || value < INT32_MIN || value > INT32_MAX)
        return false;
    level = static_cast<int32_t>(value);
    return true;
}
}

GameplayManager::GameplayManager() : EventHandler(kHandlerName) {}

GameplayManager::~GameplayManager()
{
    // Terminate may already have run. It is written to be repeatable: the script's Terminate
    // function is dropped after its call, and the event handler is unregistered only while
    // registered.
    Terminate();
    if (ScriptManager::GetInstance())
        ScriptManager::OnExposedObjectDestroyed("Skyhaul::GameplayManager");
}

bool GameplayManager::HasState(uint32_t mask)
{
    // True when at least one bit of the mask is set, not when all are: HasState(kLevelRunning |
    // kLevelEnded) holds for a running level as well as for an ended one.
    return (g_GameplayState & mask) != 0;
}

uint32_t GameplayManager::GetState()
{
    return g_GameplayState;
}

void GameplayManager::SetState(uint32_t state)
{
    g_GameplayState = state;
}

bool GameplayManager::IsLevelRunning()
{
    // Compares the whole word apart from the tutorial bit, so it is stricter than
    // HasState(kLevelRunning): a level that is also paused, ended or under navigation does not
    // count as running.
    return (g_GameplayState & ~kReplayableTutorial) == kLevelRunning;
}

// The controller table goes in as the first argument, which is what a Lua function declared with a
// colon receives as self. A function the script does not define is skipped, so controllers may
// implement just a part of the set.
template <typename... Args>
void GameplayManager::CallController(const Orvane::LuaObject& function, const Args&... args) const
{
    if (function.IsValid())
        function.Call(m_Controller, args...);
}

int32_t GameplayManager::CallControllerForInt(const Orvane::LuaObject& function) const
{
    // Without the script function the answer is 1, so the current and the maximum level both read
    // as level 1 instead of an invalid 0.
    return function.IsValid() ? function.CallForInt(m_Controller) : 1;
}

// The order matters. The plane and cart are looked up before SetController, which hangs its move
// listener on the cart; the script gets SetContext before Init; and events are subscribed last,
// when the controller has been initialised. A null context or flight manager leaves the members
// derived from it null, and the methods below test for that.
void GameplayManager::Init(GameContext* gameContext, FlightManager* flightManager, Orvane::CScript* script,
                           const char* controllerName)
{
    m_GameContext = gameContext;
    m_FlightManager = flightManager;
    m_GameData = GameData::GetInstance();
    m_LocationContext = gameContext ? gameContext->GetLocationContext() : nullptr;
    m_PlayContext = flightManager ? flightManager->GetPlayContext() : nullptr;
    m_Plane = flightManager ? flightManager->GetPlane() : nullptr;
    m_Cart = m_Plane ? m_Plane->GetCart() : nullptr;
    m_RequestManager = flightManager ? flightManager->GetRequestManager() : nullptr;
    m_UIManager = gameContext ? gameContext->GetUIManager() : nullptr;

    SetController(script, controllerName);
    CallController(m_SetContextFunction, gameContext, m_PlayContext, m_LocationContext);
    CallController(m_InitFunction, this, flightManager);

    // Init can run again on the same object without registering the handler twice.
    if (!IsRegisteredAsEventHandler())
        RegisterAsEventHandler();
    for (const char* name : kSubscribedEvents)
        SubscribeToEvent(name);
}

// Looks up the script's functions once and keeps them, so functions that the script replaces later
// are not noticed. Without a script or a Lua state it returns early and leaves the earlier
// functions and input table as they were.
void GameplayManager::SetController(Orvane::CScript* script, const char* tableName)
{
    m_Script = script;
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    if (!script || !state || !state->GetGlobals())
        return;
    const Orvane::LuaObject& globals = *state->GetGlobals();
    m_Controller = globals.GetField(tableName ? tableName : "");
    if (!m_Controller.IsValid())
        Plinth::Log("GameplayManager: the script has no controller table \"%s\"\n",
                    tableName ? tableName : "");
    // Yields an invalid object when the controller table is missing, which CallController and
    // CallControllerForInt accept, so the flight can go on without a controller.
    const auto field = [this](const char* name) {
        return m_Controller.IsValid() ? m_Controller.GetField(name) : Orvane::LuaObject();
    };
    m_SetContextFunction = field("SetContext");
    m_InitFunction = field("Init");
    m_CheckInputFunction = field("CheckInput");
    m_UpdateFunction = field("Update");
    m_StartFunction = field("Start");
    m_PauseFunction = field("Pause");
    m_ResumeFunction = field("Resume");
    m_ResetFunction = field("Reset");
    m_GenerateAdditionalPassengersFunction = field("GenerateAdditionalPassengers");
    m_GetCurrentLevelFunction = field("GetCurrentLevel");
    m_GetMaxLevelFunction = field("GetMaxLevel");
    m_SetCurrentLevelFunction = field("SetCurrentLevel");
    m_LoadPlaneEnvironmentFunction = field("LoadPlaneEnvironment");
    m_LoadPlayerStatsFunction = field("LoadPlayerStats");

    m_Generator = globals.GetField("TournamentLevelGenerator");
    m_GeneratorOnLevelStart =
        m_Generator.IsValid() ? m_Generator.GetField("OnLevelStart") : Orvane::LuaObject();
    m_GeneratorSetSeed = m_Generator.IsValid() ? m_Generator.GetField("SetSeed") : Orvane::LuaObject();

    const Orvane::LuaObject flightBase = globals.GetField("FlightBase");
    // Seconds between the end of the level and the results screen, read once here;
    // UpdateWinScreenTimer counts up to it.
    m_WinScreenDelay = flightBase.IsValid() ? flightBase.GetFloat("ShowWinScreenDelay", 0.0f) : 0.0f;

    if (m_Controller.IsValid())
        SetLuaHandler(m_Controller, m_Controller.GetField("HandleEvent"));

    if (m_Cart) {
        // The cart keeps the listener beyond this call, so the listener holds a weak pointer to a
        // small shared cell and not to the manager itself. Terminate nulls the cell, and a second
        // SetController replaces it, which lets the older listener's pointer expire. Either way a
        // late move finds no manager and does nothing, and one move is not reported twice.
        m_ListenerTarget = std::make_shared<GameplayManager*>(this);
        std::weak_ptr<GameplayManager*> target = m_ListenerTarget;
        m_Cart->AddMoveListener([target](bool forward, int32_t row, uint32_t, std::string_view name) {
            const std::shared_ptr<GameplayManager*> manager = target.lock();
            if (!manager || !*manager || !(*manager)->m_Controller.IsValid())
                return;
            // Looked up at each move: the scripts may add it late.
            const Orvane::LuaObject moved = (*manager)->m_Controller.GetField("OnCartMoved");
            // A string_view need not end in a zero, so the name is copied before c_str() hands it
            // to Lua.
            const std::string waypoint(name);
            if (moved.IsValid())
                moved.Call((*manager)->m_Controller, waypoint.c_str(), row, forward);
        });
    }

    m_TerminateFunction = field("Terminate");

    // One table is made here and reused: CheckInput overwrites its fields at each call. A script
    // that keeps a reference to it will therefore see the next frame's input, not the values it
    // was given.
    lua_State* l = state->m_Interpreter;
    lua_newtable(l);
    m_InputTable = Orvane::LuaObject(state, -1, true);
}

void GameplayManager::Start(bool)
{
    HudHelper* hud = Hud();
    if (hud)
        hud->SetInputLocked(false);
    // Stops Lua's automatic garbage collection, so no collection interrupts the script from here
    // until something restarts the collector or collects explicitly.
    if (Orvane::LuaState* state = Orvane::LuaState::GetCurrent())
        lua_gc(state->m_Interpreter, LUA_GCSTOP, 0);
    const uint32_t kept = kPlayerDataReplaced | kReplayableTutorial;
    // Clears the low six bits, puts back the two kept ones if they were set, and marks the level
    // as running. Bits above the low six pass through unchanged. Keeping kReplayableTutorial
    // matters because the controller's Start is told about it a few lines below.
    g_GameplayState = (g_GameplayState & ~0x3Fu) | (g_GameplayState & kept) | kLevelRunning;
    if (m_Cart)
        m_Cart->SetStopClock(m_Cart->GetDefaultStopClock());
    CallController(m_StartFunction, m_Restarting, HasState(kReplayableTutorial));
    if (m_Plane) {
        m_Plane->SetWaypointEventsEnabled(true);
        m_Plane->RandomizePassengerAnimations();
    }
    // Rewinds the timer, which arms UpdateWinScreenTimer again; once the delay has been reached
    // that method does nothing until this reset.
    m_WinScreenTimer = 0.0f;
    m_ShowingResults = false;
    DialogManager* dialogs = Dialogs();
    // The cast yields null both for a missing unit and for one of another class, so a single test
    // covers the two cases.
    if (auto* winScreen = dynamic_cast<WinScreen*>(dialogs ? dialogs->FindUnit("WinScreen") : nullptr))
        winScreen->StoreSmilesAtLevelStart();
    if (hud) {
        hud->SetLevelHudVisible(true);
        hud->SetLevelCoins(0, true);
    }
    // The win screen's interstitial counts the levels played since the last one.
    SavesHelper::SetLevelsSinceInterstitial(SavesHelper::GetLevelsSinceInterstitial() + 1);
}

HudHelper* GameplayManager::Hud() const
{
    DialogManager* dialogs = Dialogs();
    return dialogs ? dialogs->GetHudHelper() : nullptr;
}

DialogManager* GameplayManager::Dialogs() const
{
    // The context's dialog manager is preferred and the singleton is the fallback, so this also
    // works without a game context. The result can still be null, and the callers check it.
    DialogManager* dialogs = m_GameContext ? m_GameContext->GetDialogManager() : nullptr;
    return dialogs ? dialogs : DialogManager::GetInstance();
}

int32_t GameplayManager::ActiveUnitCount() const
{
    const DialogManager* dialogs = Dialogs();
    return dialogs ? dialogs->GetActiveUnitCount() : 0;
}

int32_t GameplayManager::QueuedPopupCount() const
{
    const DialogManager* dialogs = Dialogs();
    return dialogs ? dialogs->GetQueuedPopupCount() : 0;
}

bool GameplayManager::IsTutorialActive()
{
    const TutorialManager* tutorials = TutorialManager::GetInstance();
    return tutorials && tutorials->IsTutorialActive();
}

BaseUnit* GameplayManager::TopUnit() const
{
    DialogManager* dialogs = Dialogs();
    return dialogs ? dialogs->GetTopUnit() : nullptr;
}

void GameplayManager::HideAllUnits() const
{
    DialogManager* dialogs = Dialogs();
    if (!dialogs || !m_UIManager)
        return;
    // Works on a copy of the list, because hiding a unit may change the manager's own. It goes
    // from the last entry to the first; the i-- > 0 form also copes with an empty list, where an
    // unsigned index counted down past 0 would wrap.
    const std::vector<Orvane::UI::Unit*> shown = m_UIManager->GetShownUnits();
    for (size_t i = shown.size(); i-- > 0;) {
        Orvane::UI::ActionParameters hide(shown[i]->GetName(), "", false, false, false, nullptr, "", 0);
        dialogs->HideUnit(&hide);
    }
}

// A chain of gates, each of which ends the frame: no online session, replaced player data, a level
// waiting to start, then the running level. The hooks come before the gates, so delayed steps such
// as the tutorial restart go on while the level stands still.
void GameplayManager::Update(float dt)
{
    if (m_Hooks)
        m_Hooks->Update(dt);
    const Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    const bool online = bridge && bridge->IsSessionReady() && SavesHelper::IsTermsAccepted();
    if (!online) {
        // Without a session the level does not advance, but a pause is still lifted once the last
        // unit has closed, so the player is not left in a paused level.
        if (HasState(kPaused) && ActiveUnitCount() == 0) {
            g_GameplayState &= ~kPaused;
            CallController(m_ResumeFunction);
            OnResumed();
        }
        return;
    }
    // Set by PLAYER_DATA_UPDATED and kept across Start. While it is set, neither the controller's
    // update nor a pending level start runs.
    if (HasState(kPlayerDataReplaced))
        return;
    if (m_LevelStartPending) {
        // The start waits for both the units on screen and the popups still queued. StartLevel has
        // just asked the units to hide, so this normally takes some frames of fade-out.
        if (ActiveUnitCount() > 0 || QueuedPopupCount() > 0)
            return;
        m_LevelStartPending = false;
        if (!HasState(kReplayableTutorial)) {
            // The restarted level's own report goes before the new start's.
            if (m_Restarting)
                SendLevelReportWithCode(kReportRestarted, true);
            ReportLevelStart(m_Restarting);
        }
        // The event is queued with the level and the restart flag, and the frame ends here, so the
        // controller's Update does not run in the same call as the level's start.
        if (EventHelper* bus = EventHelper::GetInstance())
            bus->QueueEvent("OnLevelStart", "Level", GetCurrentLevel(), "Restarting", m_Restarting);
        return;
    }
    CallController(m_UpdateFunction, dt);
    if (IsLevelRunning()) {
        m_Elapsed += dt;
        // With a level duration of exactly 0 the frame stops after the script's update: the
        // automatic pause, the play time and the results timer are skipped.
        if (m_PlayContext && m_PlayContext->GetLevelDuration() == 0.0f)
            return;
    }
    // This is where a pause ends. Closing the last unit is enough, whoever opened it; nobody has
    // to call a resume function.
    if (HasState(kPaused) && ActiveUnitCount() == 0) {
        g_GameplayState &= ~kPaused;
        CallController(m_ResumeFunction);
        OnResumed();
        return;
    }
    if (IsLevelRunning()) {
        // A unit that opens over a running level pauses it. Null is passed because that unit is
        // already on screen and no pause dialog should join it. IsLevelRunning is false while
        // paused, so this does not repeat in the next frame.
        if (ActiveUnitCount() > 0) {
            PauseLevel(nullptr);
            return;
        }
        if (AchievementManager* achievements = AchievementManager::GetInstance())
            achievements->AddPlayTime(dt);
    }
    UpdateWinScreenTimer(dt);
}

// Undoes what PauseLevel did to the waypoint events and the level HUD. The HUD stays hidden when
// the level has ended, since the results come next.
void GameplayManager::OnResumed()
{
    if (m_Plane)
        m_Plane->SetWaypointEventsEnabled(true);
    if (HudHelper* hud = Hud(); hud && !HasState(kLevelEnded))
        hud->SetLevelHudVisible(true);
}

void GameplayManager::UpdateWinScreenTimer(float dt)
{
    // The whole word is compared, so the timer stands still while a further bit is set, for
    // example kPaused. The second test makes the results appear once: with a delay of 2 and frames
    // of 0.5 the fourth frame reaches 2.0 and queues the unit, and the fifth returns here.
    if (g_GameplayState != kLevelEnded || m_WinScreenTimer >= m_WinScreenDelay)
        return;
    m_WinScreenTimer += dt;
    if (m_WinScreenTimer < m_WinScreenDelay)
        return;
    StopCameraAnimations();
    DialogManager* dialogs = Dialogs();
    if (!dialogs)
        return;
    HideAllUnits();
    const char* unit = "WinScreen";
    if (IsTournament()) {
        const int32_t type = GetTournamentType();
        const TournamentManager* tournaments = TournamentManager::GetInstance();
        const int32_t state = tournaments ? tournaments->GetTournamentState(GetCurrentLocation(), type) : 0;
        // A tournament in state 0 has no screen to go back to, so the level selection is shown.
        // Otherwise type 0 leads to TournamentBase and type 1 to DailyTournamentBase.
        unit = state == 0 ? "LevelSelection" : type == 0 ? kTournamentUnit : kDailyTournamentUnit;
    }
    const Orvane::UI::ActionParameters show("", unit, true, true, false, nullptr, "", 0);
    dialogs->QueuePopup(&show);
    m_ShowingResults = true;
}

void GameplayManager::StopCameraAnimations()
{
    if (!m_CameraManager)
        return;
    // Only the cart camera plays animations of its own.
    if (auto* cart = dynamic_cast<CartCameraController*>(
            m_CameraManager->GetCameraController(m_CameraManager->GetCurrentCameraID())))
        cart->StopCameraAnimations();
}

// The parameters decide about the pause dialog: null pauses silently, non-null also queues the
// dialog, provided that no unit is open and no tutorial is being replayed. A second call while
// paused returns at once, so the controller's Pause is not called twice for one pause.
void GameplayManager::PauseLevel(const Orvane::UI::ActionParameters* parameters)
{
    if (HasState(kPaused))
        return;
    g_GameplayState |= kPaused;
    CallController(m_PauseFunction);
    if (m_Plane)
        m_Plane->SetWaypointEventsEnabled(false);
    DialogManager* dialogs = Dialogs();
    if (parameters && !HasState(kReplayableTutorial) && dialogs && ActiveUnitCount() == 0) {
        char unit[32];
        // Pause dialogs are named by location with two digits: location 3 gives "PauseLoc03" and
        // location 12 gives "PauseLoc12".
        std::snprintf(unit, sizeof unit, "PauseLoc%02i", GetCurrentLocation());
        const Orvane::UI::ActionParameters show("", unit, parameters->GetFade(), false, false, nullptr, "",
                                                0);
        dialogs->QueuePopup(&show);
    }
    if (HudHelper* hud = Hud())
        hud->SetLevelHudVisible(false);
}

void GameplayManager::Pause()
{
    const Orvane::UI::ActionParameters parameters;
    PauseLevel(&parameters);
}

// Only asks for the unit to be hidden. kPaused is cleared later by Update, when no unit is active
// any more, so the level does not run on beneath a dialog that is still fading out.
void GameplayManager::OnResumeAction(Orvane::UI::ActionParameters* parameters)
{
    if (!parameters)
        return;
    if (DialogManager* dialogs = Dialogs())
        dialogs->HideUnit(parameters);
}

// Brings the level back to its beginning without starting it. Pass true to keep the state word:
// the level starts do, as the tutorial bit must survive until RestartLevel and Start have read it.
void GameplayManager::Reset(bool keepState)
{
    m_Elapsed = 0.0f;
    m_FastLandingEnabled = false;
    m_BurnedByName.clear();
    m_ServedByName.clear();
    m_TakenBackByName.clear();
    m_UsedByName.clear();
    m_SouvenirsById.clear();
    if (!keepState)
        g_GameplayState = 0;
    if (m_Cart)
        m_Cart->Reset();
    // The zero time step lets the camera controllers, and below them the plane and its renderer,
    // take over the reset positions without advancing any animation. The cart is reset first, so
    // they work from its new place.
    if (m_CameraManager)
        m_CameraManager->UpdateControllers(0.0f);
    PlaneRenderManager* renderManager = m_Plane ? m_Plane->GetRenderManager() : nullptr;
    if (m_Plane) {
        m_Plane->ResetForLevel();
        if (renderManager)
            m_Plane->UpdateOverlays();
        m_Plane->Update(0.0f);
    }
    CallController(m_ResetFunction, keepState);
    if (m_PlayContext)
        m_PlayContext->Reset();
    if (renderManager)
        renderManager->Update(0.0f);
}

// Sends the cart back while the top unit fades out. Without a top unit nothing happens at all, the
// hiding included.
void GameplayManager::ReturnCartAndHideUnits()
{
    const BaseUnit* top = TopUnit();
    if (!top)
        return;
    Waypoint* current = m_Cart ? m_Cart->GetCurrentWaypoint() : nullptr;
    Waypoint* first = m_Cart && m_Cart->GetWaypoints() ? m_Cart->GetWaypoints()->GetFirst() : nullptr;
    if (current && first && current != first) {
        const Orvane::CSpineAnimation* fadeOut = top->GetFadeOutAnimation();
        const float fade = fadeOut ? fadeOut->GetAnimationDuration(BaseUnit::kFadeOutAnimation) : 0.0f;
        // A unit that hides at once leaves the cart its own pace.
        const float speed =
            fade > 0.0f ? (first->GetPosition().z - current->GetPosition().z) / fade : m_Cart->GetSpeed();
        m_Cart->ReturnToFirstWaypoint(speed);
    }
    HideAllUnits();
}

// Takes the fuel and marks the start as pending; Update completes it when the screen is free. It
// does not check the balance itself, so callers go through CheckFuel first.
void GameplayManager::StartLevel()
{
    Reset(true);
    ReturnCartAndHideUnits();
    const int32_t level = GetCurrentLevel();
    const int32_t price = m_LocationContext ? m_LocationContext->GetLevelFuel(level) : 0;
    const int32_t spent = m_GameData && m_GameData->IsUnlimitedFuelActive() ? 0 : price;
    // A price of 5 is booked as -5. With unlimited fuel active the amount is 0, and the log and
    // the telemetry then report 0 as well.
    if (m_GameData)
        m_GameData->AddFuel(-spent, "consume_level_fuel");
    Plinth::Log("GameplayManager: level %d of location %d starts for %d fuel\n", level, GetCurrentLocation(),
                spent);
    SendLevelStartTelemetry(spent);
    m_LevelStartPending = true;
}

// One start is reported in one of three ways, and a tournament takes precedence over a challenge.
// Both of these put their name and the location into one field, separated by '|'. An ordinary
// level is also sent to Analytics as "level_start". Amounts are negative because fuel is spent.
void GameplayManager::SendLevelStartTelemetry(int32_t spent)
{
    const int32_t level = GetCurrentLevel();
    const std::string location = LocationKey(GetCurrentLocation());
    const std::string levelText = std::to_string(level);
    const TournamentManager* tournaments = TournamentManager::GetInstance();
    const TournamentData* tournament =
        IsTournament() && tournaments
            ? tournaments->GetTournamentData(GetCurrentLocation(), GetTournamentType())
            : nullptr;
    const ChallengeManager* challenges = ChallengeManager::GetInstance();
    const ChallengeInfo* challenge = challenges ? challenges->GetCurrentChallenge() : nullptr;
    if (tournament) {
        const std::string name = std::string(tournament->GetName()) + "|" + location;
        EventHelper::SendExternalEvent("EVENTLEVEL", name.c_str(), levelText.c_str(), "FUEL", "START",
                                       -spent);
    } else if (challenge) {
        const std::string name = challenge->GetName() + "|" + location;
        EventHelper::SendExternalEvent("EVENTLEVEL", name.c_str(), levelText.c_str(), "FUEL", "START",
                                       -spent);
    } else {
        EventHelper::SendExternalEvent("LEVEL", location.c_str(), levelText.c_str(), "FUEL", "START", -spent);
        Analytics::LogEventStringIntStringInt("level_start", "location", location.c_str(), "level", level,
                                              "virtual_currency_name", "fuel", "value", -spent);
    }
}

// Starts like StartLevel, but a replayed tutorial costs no fuel and sends no start telemetry.
void GameplayManager::StartReplayLevel()
{
    Reset(true);
    ReturnCartAndHideUnits();
    m_LevelStartPending = true;
}

void GameplayManager::SetCurrentLevel(int32_t level)
{
    CallController(m_SetCurrentLevelFunction, level);
}

// Tells whether the current level can be paid for, so the level has to be set before the call. A
// false result has already informed the player with a popup, and the caller just has to stop.
bool GameplayManager::CheckFuel()
{
    const bool unlimited = m_GameData && m_GameData->IsUnlimitedFuelActive();
    const int32_t needed =
        unlimited || !m_LocationContext ? 0 : m_LocationContext->GetLevelFuel(GetCurrentLevel());
    const int32_t fuel = m_GameData ? m_GameData->GetFuel() : 0;
    if (fuel >= needed)
        return true;
    // With 3 fuel and a level that costs 5, missing is 2. The number is stored in the game data
    // before the event and the popup go out, so both can read the current value.
    const int32_t missing = needed - fuel;
    if (m_GameData)
        m_GameData->SetMissingFuel(missing);
    EventHelper::SendEvent("NotEnoughFuel", "RestartingLevel", m_Restarting);
    EventHelper::SendExternalEvent("PLAYER", "", "", "FUEL", kNotEnoughFuelText, missing);
    Analytics::LogEventStringInt("resources_insufficient", "virtual_currency_name", "fuel", "value", missing);
    if (DialogManager* dialogs = Dialogs())
        dialogs->ShowPopup(DialogManager::kPopupFuelNotEnough);
    return false;
}

void GameplayManager::PlayNextLevel(Orvane::UI::ActionParameters*)
{
    const int32_t last = m_GameData ? m_GameData->GetLastUnlockedLevel(GetCurrentLocation()) : 1;
    const int32_t current = GetCurrentLevel();
    // Goes up by one but not past the last unlocked level: 4 becomes 5 when 9 are unlocked, and 9
    // stays 9. A negative current level starts at 1. The new level stays selected even when the
    // fuel check below fails.
    SetCurrentLevel(current < 0 ? 1 : std::min(current + 1, last));
    // As a restart does: the next level is not started on fuel the player has not got.
    if (CheckFuel())
        StartLevel();
}

// Empty arguments restart the current level. Otherwise they have the form level or
// level_challenge, so "7_x" means level 7 with challenge "x". Arguments without a readable level
// fall back to the plain restart.
void GameplayManager::RestartLevel(Orvane::UI::ActionParameters* parameters)
{
    const std::string arguments = parameters ? parameters->GetArguments() : "";
    if (arguments.empty()) {
        m_Restarting = true;
    } else {
        std::vector<std::string> parts;
        KettleCore::Utilities::TextHelper::SplitString(arguments, '_', parts, true);
        int32_t level = 0;
        if (parts.empty() || !ParseLevel(parts[0], level)) {
            Plinth::Log(
                "GameplayManager: restart arguments \"%s\" name no level; the current level restarts\n",
                arguments.c_str());
            m_Restarting = true;
        } else {
            const bool challengePart = parts.size() >= 2;
            ChallengeManager* challenges = ChallengeManager::GetInstance();
            if (challengePart && challenges)
                challenges->SelectChallenge(parts[1]);
            // Asks for the current challenge after the selection, so a name that the manager did
            // not accept is treated as no challenge.
            const bool challenge = challengePart && challenges && challenges->GetCurrentChallenge();
            // An ordinary level is capped at the controller's maximum: 12 with a maximum of 10
            // becomes 10. For a tournament or a challenge the bound is the level itself, which
            // removes the cap. Values below 1 become 1 in each case.
            const int32_t bound = IsTournament() || challenge ? level : GetMaxLevel();
            SetCurrentLevel(level < 1 ? 1 : std::min(level, bound));
            // A named level counts as a fresh start, not a restart, so Update sends no report for
            // an abandoned attempt before the new start.
            m_Restarting = false;
        }
    }
    if (TutorialManager* tutorials = TutorialManager::GetInstance())
        tutorials->StopActiveTutorial();
    // Replays leave before the fuel check, so they work with an empty tank.
    if (HasState(kReplayableTutorial)) {
        StartReplayLevel();
        return;
    }
    if (CheckFuel())
        StartLevel();
}

// Ends the level from the player's side. A replayed tutorial only loses its two state bits: no
// event, no achievement and no report, as it is not a real attempt.
void GameplayManager::GiveUp(Orvane::UI::ActionParameters*)
{
    g_GameplayState &= ~kLevelRunning;
    if (HasState(kReplayableTutorial)) {
        g_GameplayState &= ~kReplayableTutorial;
        return;
    }
    EventHelper::SendEvent("OnGiveUp");
    if (m_GameData) {
        // The counter is raised before it is read back, so the achievement's progress includes
        // this time.
        m_GameData->AddAchievementCounter(kGiveUpAchievement, 1);
        if (AchievementManager* achievements = AchievementManager::GetInstance())
            achievements->SetProgress(kGiveUpAchievement,
                                      m_GameData->GetAchievementCounter(kGiveUpAchievement), true);
    }
    SendLevelReportWithCode(kReportLeft, true);
    if (ChallengeManager* challenges = ChallengeManager::GetInstance())
        challenges->SelectChallenge("");
}

void GameplayManager::AddStateFlags(uint32_t flags)
{
    // Read before the flags are merged, to recognise the first change into navigation. That first
    // time empties the plane and resets the controller; kPassengersCleared then keeps later
    // navigation flags from doing it again until the bit is cleared.
    const bool cleared = HasState(kPassengersCleared);
    g_GameplayState |= flags;
    if ((flags & kNavigation) == 0 || cleared || (flags & kPassengersCleared) != 0)
        return;
    if (m_Plane) {
        m_Plane->ResetForLevel();
        m_Plane->RemovePassengers();
        if (RequestManager* requests = m_Plane->GetRequestManager())
            requests->ClearLevelRequest();
    }
    g_GameplayState |= kPassengersCleared;
    CallController(m_ResetFunction, false);
}

// Updates the native state first and hands every event on to the base class at the end, which
// therefore sees the new state. Subscribed events without a branch here, such as EnterKitchen or
// Upgrade, just pass through.
int32_t GameplayManager::HandleEvent(const Orvane::CEvent& event)
{
    const char* name = EventName(event);
    const auto is = [name](const char* other) { return std::strcmp(name, other) == 0; };
    // The cast is unchecked: what reaches this handler has to be an Event, as the bus's named
    // arguments exist only there.
    const auto& game = static_cast<const Event&>(event);
    if (is("SessionStopped")) {
        // A paused level still counts as left when the session stops. The tutorial bit is not
        // masked out, so a replay sends no report.
        if ((g_GameplayState & ~kPaused) == kLevelRunning)
            SendLevelReportWithCode(kReportLeft, false);
    } else if (is("PAUSE_APP")) {
        // A running tutorial keeps the level on screen; its own pause holds it.
        if (IsLevelRunning() && !IsTutorialActive()) {
            const Orvane::UI::ActionParameters withoutFade;
            PauseLevel(&withoutFade);
        }
    } else if (is("SetItemPreparation")) {
        if (HasArgument(game, "Preparation") && HasArgument(game, "Name") &&
            std::strcmp(game.GetArg<const char*>("Preparation"), "Burned") == 0)
            Count(m_BurnedByName, game.GetArg<const char*>("Name"));
    } else if (is("Serve") || is("Use") || is("TakeBack")) {
        if (HasArgument(game, "Name"))
            Count(is("Serve") ? m_ServedByName
                  : is("Use") ? m_UsedByName
                              : m_TakenBackByName,
                  game.GetArg<const char*>("Name"));
    } else if (is("SouvenirConsume")) {
        if (HasArgument(game, "ID"))
            ++m_SouvenirsById[game.GetArg<int32_t>("ID")];
    } else if (is("ActivatedUnit")) {
        if (HasArgument(game, "Name"))
            OnActivatedUnit(game.GetArg<const char*>("Name"));
    } else if (is("DeactivatedUnit")) {
        // The unit now on top decides, not the one that closed: navigation is in effect only if
        // its button bar has come to the top.
        const BaseUnit* topUnit = TopUnit();
        const char* top = topUnit ? topUnit->GetName() : nullptr;
        if (top && std::strcmp(top, kNavigationUnit) == 0)
            AddStateFlags(kNavigation);
        else
            g_GameplayState &= ~kNavigation;
    } else if (is("PLAYER_DATA_UPDATED")) {
        g_GameplayState |= kPlayerDataReplaced;
    } else if (is("CartStopped")) {
        // The pending check runs when the cart comes to rest in the kitchen at row -1, and only
        // outside a level. The pending flag is cleared afterwards, so later stops there do not
        // repeat it. CheckLocationAtGalley covers a cart that already stands there.
        if (m_LocationCheckPending && !HasState(kLevelRunning | kLevelEnded) && HasArgument(game, "RowNr") &&
            HasArgument(game, "PlanePart") && game.GetArg<float>("RowNr") == -1.0f &&
            std::strcmp(game.GetArg<const char*>("PlanePart"), "Kitchen") == 0) {
            CheckLocationCompleted();
            m_LocationCheckPending = false;
        }
    } else if (is("TOURNAMENT_UPDATED")) {
        OnTournamentUpdated();
    } else if (is("DR_RACE_FINISHED")) {
        if (HasArgument(game, "win"))
            OnDailyRaceFinished(game.GetArg<const char*>("win"));
    }
    return EventHandler::HandleEvent(event);
}

// Maps the unit that opened to state bits and a cart position. kPaused is set directly, without
// PauseLevel, so the controller's Pause is not called and no dialog is queued; Update lifts it
// when no unit is active.
void GameplayManager::OnActivatedUnit(const char* name)
{
    const std::string unit = name ? name : "";
    if (unit == "KitchenUpgrade" || unit == "PantryUpgrade") {
        g_GameplayState &= ~kLevelEnded;
        AddStateFlags(kNavigation | kPaused);
        StopCameraAnimations();
        // Cuts off the suffix to get the waypoint's name: "KitchenUpgrade" becomes "Kitchen" and
        // "PantryUpgrade" becomes "Pantry". A unit added to this branch must follow the same
        // pattern.
        const std::string part = unit.substr(0, unit.size() - std::strlen("Upgrade"));
        Waypoint* waypoint = m_Plane ? m_Plane->FindWaypointByName(part.c_str()) : nullptr;
        if (m_Cart) {
            m_Cart->MoveToWaypoint(waypoint, waypoint && m_Cart->GetCurrentWaypoint() == waypoint);
            m_Cart->SetStopClock(m_Cart->GetPartStopClock());
        }
    } else if (unit == "SeatsSelection") {
        g_GameplayState &= ~kLevelEnded;
        AddStateFlags(kNavigation | kPaused);
        if (m_Cart && m_Plane) {
            m_Cart->MoveToWaypoint(m_Plane->GetFirstCabinWaypoint(), false);
            m_Cart->SetStopClock(m_Cart->GetPartStopClock());
        }
    } else if (unit == "LevelSelection" || unit == "TournamentBase" || unit == kDailyTournamentUnit) {
        // Of the three bits only kPaused remains set; the level bits outside them are untouched.
        g_GameplayState = (g_GameplayState & ~(kLevelEnded | kPaused | kNavigation)) | kPaused;
    } else if (unit == "TutorialReplayableNext" && HasState(kReplayableTutorial)) {
    } else {
        // For other units the top unit counts, since the activated one need not be on top. Without
        // a top unit the bits stay as they are.
        const BaseUnit* topUnit = TopUnit();
        const char* top = topUnit ? topUnit->GetName() : nullptr;
        if (top && std::strcmp(top, kNavigationUnit) == 0) {
            AddStateFlags(kNavigation);
            CheckLocationAtGalley();
        } else if (top) {
            g_GameplayState &= ~kNavigation;
        }
    }
}

void GameplayManager::CheckLocationAtGalley()
{
    // A moving cart is left to its CartStopped event, which makes the same check on arrival; this
    // way the check runs once for either order of events.
    if (!m_LocationCheckPending || !m_Cart || m_Cart->IsMoving() || !m_Plane)
        return;
    const char* part = m_Plane->GetCurrentRowPartName();
    if (!part || std::strcmp(part, "Kitchen") != 0 || m_Plane->GetCurrentRowNr() != -1)
        return;
    CheckLocationCompleted();
    m_LocationCheckPending = false;
}

void GameplayManager::OnTournamentUpdated()
{
    if (!IsTournament() || !HasState(kLevelRunning | kLevelEnded))
        return;
    const TournamentManager* tournaments = TournamentManager::GetInstance();
    const int32_t location = GetCurrentLocation();
    const int32_t type = GetTournamentType();
    if (tournaments && tournaments->GetTournamentState(location, type) == kTournamentRunning) {
        const TournamentData* data = tournaments->GetTournamentData(location, type);
        // Server time is in milliseconds and the end time is compared in seconds: 1500999 becomes
        // 1500. With an end time of 1501 the level goes on, with 1500 it is left. A tournament
        // that is no longer in the running state skips this test and is left at once.
        const uint64_t now = static_cast<uint64_t>(Nimbrel_Helper::GetServerTimeMs()) / 1000;
        if (!data || now < data->GetEndTime())
            return;
    }
    ExitTournamentLevel();
}

void GameplayManager::OnDailyRaceFinished(const char* winner)
{
    if (!IsTournamentType(1) || !HasState(kLevelRunning | kLevelEnded))
        return;
    const BaseUnit* topUnit = TopUnit();
    // The daily screen is already showing, so there is no level to leave.
    if (topUnit && std::strcmp(topUnit->GetName(), kDailyTournamentUnit) == 0)
        return;
    const TournamentManager* tournaments = TournamentManager::GetInstance();
    const int32_t location = GetCurrentLocation();
    if (!tournaments || tournaments->GetTournamentState(location, 1) != kTournamentRunning ||
        !tournaments->GetTournamentData(location, 1))
        return;
    const ServerManager* server = m_GameContext ? m_GameContext->GetServerManager() : nullptr;
    const std::string player = server ? server->GetPlayerId() : std::string();
    // The winner may play on; only a player whose id differs from the winner's is taken out of the
    // level.
    if (player != (winner ? winner : ""))
        ExitFinishedDailyRace();
}

// Returns the name of the unit that was on top, which callers use as the unit to come from. It is
// copied before HideAllUnits, since afterwards another unit or none may be on top. The level ends
// up paused and no longer running.
std::string GameplayManager::LeaveLevelForScreen()
{
    const BaseUnit* topUnit = TopUnit();
    std::string top = topUnit ? topUnit->GetName() : "";
    HideAllUnits();
    PauseLevel(nullptr);
    g_GameplayState &= ~kLevelRunning;
    return top;
}

// The two competition screens have separate classes, so the unit is tried as one and then the
// other. A missing unit fails both casts and nothing happens.
void GameplayManager::ResetCompetitionScreenMode(const char* unit) const
{
    DialogManager* dialogs = Dialogs();
    BaseUnit* screen = dialogs ? dialogs->FindUnit(unit) : nullptr;
    if (auto* classic = dynamic_cast<TournamentBase*>(screen))
        classic->ResetMode();
    else if (auto* daily = dynamic_cast<DailyTourBase*>(screen))
        daily->ResetMode();
}

void GameplayManager::ExitTournamentLevel()
{
    const std::string top = LeaveLevelForScreen();
    const TournamentManager* tournaments = TournamentManager::GetInstance();
    const int32_t type = GetTournamentType();
    if (tournaments && tournaments->GetTournamentState(GetCurrentLocation(), type) != 0)
        ResetCompetitionScreenMode(type == 0 ? kTournamentUnit : kDailyTournamentUnit);
    if (DialogManager* dialogs = Dialogs()) {
        Orvane::UI::ActionParameters navigation(top.c_str(), "", true, false, false, nullptr, "", 0);
        dialogs->ShowNavigation(&navigation);
    }
}

// Unlike ExitTournamentLevel, which returns to the navigation, this switches straight to the daily
// tournament's screen.
void GameplayManager::ExitFinishedDailyRace()
{
    const std::string top = LeaveLevelForScreen();
    ResetCompetitionScreenMode(kDailyTournamentUnit);
    if (DialogManager* dialogs = Dialogs()) {
        Orvane::UI::ActionParameters to(top.c_str(), kDailyTournamentUnit, true, false, false, nullptr, "",
                                        0);
        dialogs->SwitchUnit(&to);
    }
}

// Runs as a repeating hook and returns without effect until the dialogs permit the restart; then
// it restarts the tutorial level and removes itself. ReplayableTutorialsRun locks the input
// beforehand, and it is released here.
void GameplayManager::ReplayableTutorialStep()
{
    const DialogManager* dialogs = DialogManager::GetInstance();
    if (!dialogs)
        return;
    const char* top = dialogs->GetTopUnitId();
    if (top && std::strcmp(top, "TutorialReplayableEnd") == 0)
        return;
    const BaseUnit* topUnit = dialogs->GetTopUnit();
    // The transition unit is on top but neither active nor closing, so its fade-in is not
    // finished; the restart waits until it covers the screen.
    if (top && std::strcmp(top, "TutorialReplayableNext") == 0 && !topUnit->IsActive() &&
        !topUnit->IsDeactivating())
        return;
    const TutorialManager* tutorials = TutorialManager::GetInstance();
    const std::string level = std::to_string(tutorials ? tutorials->GetReplayLevel() : 0);
    Orvane::UI::ActionParameters parameters("", "", false, false, false, nullptr, level.c_str(), 0);
    // Must be set before RestartLevel, which reads it to choose the start without fuel or
    // telemetry.
    g_GameplayState |= kReplayableTutorial;
    RestartLevel(&parameters);
    if (HudHelper* hud = Hud())
        hud->SetInputLocked(false);
    GetHooks().RemoveHook(m_HookHandle);
    m_HookHandle = 0;
}

void GameplayManager::ClearLevelRequestsStep()
{
    if (m_RequestManager)
        m_RequestManager->ClearLevelRequest();
}

int32_t GameplayManager::GetCurrentLocation() const
{
    // Returns -1 without a location context, so callers that format or look up the location have
    // to cope with a negative number.
    return m_LocationContext ? m_LocationContext->GetCurrentLocation() : -1;
}

int32_t GameplayManager::GetCurrentLevel() const
{
    return CallControllerForInt(m_GetCurrentLevelFunction);
}

int32_t GameplayManager::GetMaxLevel() const
{
    return CallControllerForInt(m_GetMaxLevelFunction);
}

bool GameplayManager::IsTournament() const
{
    return IsTournamentType(0) || IsTournamentType(1);
}

bool GameplayManager::IsTournamentType(int32_t type) const
{
    return m_LocationContext && m_LocationContext->IsTournamentType(type);
}

int32_t GameplayManager::GetTournamentType() const
{
    // Returns -1 without a context; the types handled in this file are 0 and 1.
    return m_LocationContext ? m_LocationContext->GetTournamentType() : -1;
}

void GameplayManager::SetTournament(int32_t type)
{
    if (m_LocationContext)
        m_LocationContext->SetTournament(type);
}

void GameplayManager::ClearTournament()
{
    if (m_LocationContext)
        m_LocationContext->ClearTournament();
}

UpdateHooks::Hooks& GameplayManager::GetHooks()
{
    // The hooks are created on first use, and Update skips them until then. The reference is valid
    // until Terminate, which destroys them.
    if (!m_Hooks)
        m_Hooks = UpdateHooks::Create();
    return *m_Hooks;
}

void GameplayManager::Terminate()
{
    // The hooks go first because their callbacks capture this manager. The cart listener is cut
    // off next, and the script's Terminate runs while the controller table is still held.
    m_Hooks.reset();
    if (m_ListenerTarget)
        *m_ListenerTarget = nullptr;
    m_SmartObjects.clear();
    if (m_TerminateFunction.IsValid())
        CallController(m_TerminateFunction);
    m_TerminateFunction = Orvane::LuaObject();
    if (IsRegisteredAsEventHandler())
        UnregisterAsEventHandler();
}

// Fills the shared input table and passes it to the controller first and then to the smart
// objects, so both see the same values for the frame. The offsets are applied to the pointer
// position when it is read.
void GameplayManager::CheckInput(Orvane::CMappedInput& input, float offsetX, float offsetY)
{
    if (!m_CheckInputFunction.IsValid() || !m_InputTable.IsValid())
        return;
    // The press's position wins over the move's, the release's over both.
    static constexpr int32_t kPointerActions[] = {kGameplayPointerHeld, kGameplayPointerPressed,
                                                  kGameplayPointerReleased};
    ReferencePointer pointer;
    ReadReferencePointer(input, kPointerActions, 3, offsetX, offsetY, pointer);
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    m_InputTable.Push(l);
    SetInputNumber(l, "PointerPosX", pointer.x);
    SetInputNumber(l, "PointerPosY", pointer.y);
    SetInputBool(l, "LmbPressed", input.GetPointer(kGameplayPointerPressed) != nullptr);
    SetInputBool(l, "LmbReleased", input.GetPointer(kGameplayPointerReleased) != nullptr);
    SetInputBool(l, "PointerMoved", input.GetPointer(kGameplayPointerHeld) != nullptr);
    // Each key is written on every call, false included, so a button from the previous frame does
    // not remain set in the reused table.
    for (const auto& [key, action] : kGameplayInputActions)
        SetInputBool(l, key, input.GetButton(action) != nullptr);
    // Removes the table pushed above, which keeps the Lua stack balanced from call to call.
    lua_pop(l, 1);
    CallController(m_CheckInputFunction, m_InputTable);
    for (const std::unique_ptr<SmartObject>& object : m_SmartObjects)
        object->CheckInput(m_InputTable);
}

void GameplayManager::OnCartMoved()
{
    // Copies the cart's waypoint to the plane, whose current row and part are asked for elsewhere,
    // as in CheckLocationAtGalley.
    if (m_Plane && m_Cart)
        m_Plane->SetCurrentWaypoint(m_Cart->GetCurrentWaypoint());
}

void GameplayManager::LoadPlayerStats()
{
    CallController(m_LoadPlayerStatsFunction);
}

void GameplayManager::LoadPlaneEnvironment()
{
    CallController(m_LoadPlaneEnvironmentFunction);
}

// Chooses the tutorial by "Current", "Next" or "Previous" and prepares the replay; the restart
// itself is left to the hook, which waits for the dialogs. Empty arguments merely load the
// tutorials, and other words are a fatal error.
void GameplayManager::ReplayableTutorialsRun(Orvane::UI::ActionParameters* parameters)
{
    if (!parameters)
        return;
    TutorialManager* tutorials = TutorialManager::GetInstance();
    if (tutorials)
        tutorials->LoadReplayableTutorials();
    const std::string_view arguments = parameters->GetArguments();
    if (arguments.empty())
        return;
    int32_t level = 0;
    if (arguments == "Current")
        level = tutorials ? tutorials->GetReplayLevel() : 0;
    else if (arguments == "Next")
        level = tutorials ? tutorials->GetNextReplayableTutorialLevel() : 0;
    else if (arguments == "Previous")
        level = tutorials ? tutorials->GetPreviousReplayableTutorialLevel() : 0;
    else
        PLINTH_FATAL("ReplayableTutorialsRun parameter arguments not match requirements");
    // Catches a missing tutorial manager as well as a level of 0, before the input is locked or a
    // cooker is switched off.
    if (level < 1)
        return;
    if (tutorials)
        tutorials->SetReplayLevel(level);
    if (HudHelper* hud = Hud())
        hud->SetInputLocked(true);
    DialogManager* dialogs = Dialogs();
    const char* top = dialogs ? dialogs->GetTopUnitId() : nullptr;
    if (top && std::strcmp(top, "TutorialReplayableEnd") == 0)
        dialogs->HideTopUnit(true);
    // The bit is already set when the player moves from one replay to another: the transition unit
    // is shown and the old tutorial stopped. The cookers were switched off on the first entry and
    // are left alone.
    if (HasState(kReplayableTutorial)) {
        if (dialogs) {
            Orvane::UI::ActionParameters show("", "TutorialReplayableNext", true, false, false, nullptr, "",
                                              0);
            dialogs->ShowUnit(&show);
        }
        if (tutorials)
            tutorials->StopActiveTutorial();
    } else {
        // Added to what an earlier run switched off whose level has not started yet: those no longer
        // count as on, and must still come back on when the replay is left.
        for (int32_t id : AutoCookerManager::GetSwitchedOnAutoCookers(GetCurrentLocation())) {
            m_DisabledAutoCookers.push_back(id);
            if (m_ApparatusManager)
                m_ApparatusManager->SetAutoCookerEnabled(static_cast<uint32_t>(id), false, false);
        }
    }
    // A second hook would restart the level a second time.
    if (m_HookHandle != 0)
        GetHooks().RemoveHook(m_HookHandle);
    m_HookHandle = GetHooks().MakeHook([this] { ReplayableTutorialStep(); }).SetRepeatForever().Start();
}

void GameplayManager::ReplayableTutorialsExit(Orvane::UI::ActionParameters*)
{
    if (!HasState(kReplayableTutorial))
        return;
    // The list is moved to a local and the member emptied before the cookers are switched on, so a
    // second exit finds nothing to restore. clear() is needed because a moved-from vector has no
    // guaranteed content.
    const std::vector<int32_t> disabled = std::move(m_DisabledAutoCookers);
    m_DisabledAutoCookers.clear();
    if (m_ApparatusManager)
        for (int32_t id : disabled)
            m_ApparatusManager->SetAutoCookerEnabled(static_cast<uint32_t>(id), true, true);
    if (TutorialManager* tutorials = TutorialManager::GetInstance())
        tutorials->EndReplay();
    LeaveReplayableTutorial();
}

void GameplayManager::LeaveReplayableTutorial()
{
    // PauseLevel comes before GiveUp, so the controller is paused while the tutorial bit is still
    // set; GiveUp then clears that bit and the running bit.
    PauseLevel(nullptr);
    GiveUp(nullptr);
    // PauseLevel returns early when the level was already paused, so the HUD is hidden here once
    // more to cover that case.
    if (HudHelper* hud = Hud())
        hud->SetLevelHudVisible(false);
    DialogManager* dialogs = Dialogs();
    if (!dialogs)
        return;
    const char* top = dialogs->GetTopUnitId();
    Orvane::UI::ActionParameters navigation(top ? top : "", "", true, false, false, nullptr, "", 0);
    dialogs->ShowNavigation(&navigation);
}
}
