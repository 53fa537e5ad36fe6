// The game event bus: the built-in events, the registries of the script environments, the lookups,
// sends, the queue, the keyboard callbacks, the hooks of the event handler base and the telemetry
// sender.
#include "Src/Event/sh_EventHelper.h"

#include "AdSystem/Events.h"

#include "Core/Event/sh_EventBusHooks.h"
#include "Core/Event/sh_EventHandler.h"
#include "Framework/Core/Application/ovApplication.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Utils/RequestChannels.h"
#include "Nimbrel/Utils/RequestSender.h"
#include "Nimbrel/Utils/Utils.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Plinth/PlinthPlatform.h"
#include "Src/Analytics/sh_Firebase.h"
#include "Src/Script/sh_ScriptManager.h"

#include <lua5.3/lua.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Skyhaul
{
using KettleCore::Utilities::ArgKind;

namespace
{
// Set by the constructor, cleared by the destructor and not owned. The hooks, the script manager's
// callbacks and the static id lookup reach the bus through it, and each of them copes with null.
EventHelper* g_EventHelper = nullptr;

// One default argument of a built-in event. kind tells RegisterBuiltinEvents which field to read:
// text for Text, value for the other three.
struct BuiltinArg
{
    const char* name = nullptr;
    ArgKind kind = ArgKind::Integer;
    // Integer, number and bool defaults; every one of them is exact in a float.
    float value = 0.0f;
    const char* text = nullptr;
};

// The default travels as a float and is cast back on registration. Whole numbers survive that up
// to 16777216; a larger default could come back changed.
constexpr BuiltinArg Int(const char* name, int32_t value)
{
    return {name, ArgKind::Integer, static_cast<float>(value), nullptr};
}
constexpr BuiltinArg Number(const char* name, float value)
{
    return {name, ArgKind::Number, value, nullptr};
}
// Stored as 1 or 0 and turned back into a bool by a comparison with 0.
constexpr BuiltinArg Bool(const char* name, bool value)
{
    return {name, ArgKind::Bool, value ? 1.0f : 0.0f, nullptr};
}
constexpr BuiltinArg Text(const char* name, const char* value)
{
    return {name, ArgKind::Text, 0.0f, value};
}

// One row of the table below. "RequestFinished" fills all nine places, so its list ends with the
// array and not at a nameless entry; a tenth argument needs a larger array.
struct BuiltinEvent
{
    const char* name;
    // Declaration order; the list ends at the first entry without a name.
    BuiltinArg args[9];
};

// Registered in this order in every registry, from the first game id on: game code that resolved an id
// once keeps receiving the same event in every script environment.
constexpr BuiltinEvent kBuiltinEvents[] = {
    {"AccountDeactivated", {}},
    {"ACHIEVEMENTS_UPDATED", {}},
    {"ACTIVATE_APP", {}},
    {"ActivatedUnit", {Text("Name", "UnitName"), Bool("IsPopup", false), Bool("IsTrackingAnalytics", false)}},
    {"AppleIdentifierChanged", {}},
    {"AutoCookerSwitchOn", {Number("Loc", 1), Number("ID", 1), Number("SwitchOn", 1)}},
    {"AutoCookerOfferRemoved", {Number("Loc", 1), Number("ID", 1), Number("OfferID", 1)}},
    {"BackgroundShadowCreated", {}},
    {"Burning", {Text("Name", "ApparatusName")}},
    {"CartFullyFilled", {}},
    {"CartMoved",
     {Bool("Forward", true), Number("RowNr", 0), Text("PlanePart", "Kitchen"), Number("RowIndex", 0)}},
    {"CartMovedInstant",
     {Bool("Forward", true), Number("RowNr", 0), Text("PlanePart", "Kitchen"), Number("RowIndex", 0)}},
    {"CartReached",
     {Bool("Forward", true), Number("RowNr", 0), Text("PlanePart", "Kitchen"), Number("RowIndex", 0)}},
    {"CartStopped",
     {Bool("Forward", true), Number("RowNr", 0), Text("PlanePart", "Kitchen"), Number("RowIndex", 0)}},
    {"CoinsDecreased", {Int("Amount", 0)}},
    {"CoinsIncreased", {Int("Amount", 0)}},
    {"CollectFuel", {}},
    {"DAILYREWARDS_UPDATED", {}},
    {"DEVICE_ORIENTATION_CHANGED", {}},
    {"DOWNLOAD_CANCELED", {}},
    {"DOWNLOAD_FINISHED", {Int("loc", 0)}},
    {"DOWNLOAD_STARTED", {}},
    {"DeactivatedUnit", {Text("Name", "UnitName"), Bool("IsPopup", false)}},
    {"EnterCabin", {}},
    {"EnterFlightState", {}},
    {"EnterKitchen", {}},
    {"EnterMapState", {}},
    {"EnterPantry", {}},
    {"FBStatusChanged", {}},
    {"FbUserNameChanged", {}},
    {"FRIENDS_UPDATED", {}},
    {"GAME_VERSION_NOT_SUPPORTED", {}},
    {"GemsDecreased", {Int("Amount", 0)}},
    {"GemsIncreased", {Int("Amount", 0)}},
    {"SmilesIncreased", {Int("Amount", 0)}},
    {"SmilesDecreased", {Int("Amount", 0)}},
    {"GooglePlayGamesIdentifierChanged", {}},
    {"INTERNET_CONNECTED", {}},
    {"INTERNET_DISCONNECTED", {}},
    {"INNAPP_DATA_UPDATED", {}},
    {"KillActiveTutorial", {Bool("Replayable", false)}},
    {"LEVELREWARDS_UPDATED", {}},
    {"MakeXCustomersAngryPerLevel", {Int("Count", 0)}},
    {"NotEnoughFuel", {Bool("RestartingLevel", false)}},
    {"OFFER_CHANGED", {Int("ID", 0)}},
    {"OFFER_DELETED", {Int("ID", 0)}},
    {"OFFER_UNLOAD", {Int("ID", 0)}},
    {"OFFER_PROCESSED", {Int("ID", 0)}},
    {"OFFER_REMOVED", {Int("ID", 0)}},
    {"INTERSTITIAL_CHANGED", {}},
    {"OPEN_SESSION", {}},
    {"FAILED_SESSION", {}},
    {"OilRigUpgraded", {}},
    {"OnGiveUp", {}},
    {"OnLevelFinish",
     {Int("Level", 1), Bool("Win", false), Number("LevelCoins", 0), Number("Bonus", 0), Int("BonusType", 0),
      Number("Stars", 0)}},
    {"OnLevelStart", {Int("Level", 1), Bool("Restarting", false)}},
    {"PAUSE_APP", {}},
    {"PLAYER_DATA_UPDATED", {}},
    {"Nimbrel_PlayerProfileUpdated", {}},
    {"Nimbrel_Responded", {}},
    {"PassengerStartsSleeping", {Number("RowNr", 0), Number("Side", 0), Number("Seat", 0)}},
    {"PreUpgrade", {Text("Name", "ApparatusName"), Int("Level", 0), Int("SubLevel", 0)}},
    {"Refill", {}},
    {"RemoteConfigFetchCompleted", {}},
    {"GameConfigLoaded", {}},
    {"RESET_GAME", {}},
    {"RequestActivated",
     {Number("RowNr", 0), Number("Side", 0), Number("Seat", 0), Text("Name1", "None"),
      Text("Name2", "None")}},
    {"RequestFinished",
     {Number("RowNr", 0), Number("Side", 0), Number("Seat", 0), Number("TimeElapsed", 0),
      Text("Name1", "None"), Text("Name2", "None"), Bool("Fulfilled", false), Bool("SmileEarned", false),
      Bool("PutOnSleep", false)}},
    {"RequestTimeLow", {Number("RowNr", 0), Number("Side", 0), Number("Seat", 0)}},
    {"SendEventsToServer", {}},
    {"Serve",
     {Text("Name", "ItemName"), Bool("RootItem", false), Number("Type", 0), Number("Categories", 0),
      Number("ItemID", 0)}},
    {"ServedCustomer", {}},
    {"SessionStarted", {Text("Name", "Map")}},
    {"SessionStopped", {Text("Name", "Flight")}},
    {"SmilesEarned",
     {Text("Name", "itemName"), Number("Count", 1), Number("RowNr", 0), Number("Side", 0),
      Number("Seat", 0)}},
    {"SpendXGems", {Int("Count", 0)}},
    {"TagUpdated", {}},
    {"TASKS_UPDATED", {}},
    {"TASK_COMPLETED", {}},
    {"TakeBack", {Text("Name", "ItemName"), Number("RowNr", 0), Number("Side", 0), Number("Seat", 0)}},
    {"TakeBackAllInLevel", {Text("Name", "itemName")}},
    {"TutorialActivated", {Int("ID", 0), Bool("Replayable", false)}},
    {"TutorialTakeStep", {}},
    {"TutorialCompleted", {Int("ID", 0), Bool("Auto", false), Bool("Replayable", false)}},
    {"UnitActivating", {Text("Name", "UnitName")}},
    {"UnitDeactivating", {Text("Name", "UnitName")}},
    {"UnlockAdditional", {Text("Name", "ItemName")}},
    {"Upgrade", {Text("Name", "ApparatusName"), Int("Level", 0), Int("SubLevel", 0)}},
    {"Use", {Text("Name", "ItemName")}},
    {"VideoAdClose", {Text("Name", "VideoName")}},
    {"VideoAdLoaded", {Text("Name", "VideoName")}},
    {"VideoAdOpen", {Text("Name", "VideoName")}},
    {"UpdateInputUI", {}},
    {"LocationUnlocked", {Int("LocationNumber", 0), Text("Currency", "")}},
    {"LocationFailedToUnlock", {Int("LocationNumber", 0), Text("Currency", "")}},
    {"TOURNAMENT_UPDATED", {}},
    {"DAILY_TOURNAMENT_LEVEL", {}},
    {"TOURNAMENT_LEVEL", {}},
    {"CHALLENGE_LEVEL", {}},
    {"ICON_UPDATED", {Text("FBIdentifier", "")}},
    {"ActivateLocationButton", {Int("LocationNumber", 0)}},
    {"CollectStars", {Int("Stars", 0)}},
    {"GetScore", {Int("Coins", 0)}},
    {"UpdateLuaLocationData", {Int("LocationNumber", 0)}},
    {"SouvenirConsume", {Int("ID", 0), Int("LocationNumber", 0)}},
    {"DeactivateVO", {}},
    {"ActivateVO", {Number("MusicVolume", 0)}},
    {"ClaimedGemsForSmiles", {Int("Gems", 0)}},
    {"CLAIM_DAILY_REWARD", {}},
    {"OpenSmilesButton", {}},
    {"CountersUpdated", {}},
    {"ButtonInput", {Text("Arguments", "arg")}},
    {"RefreshOffersUI", {}},
    {"LootboxOpened",
     {Text("Type", ""), Int("Coins", 0), Int("Gems", 0), Int("Fuel", 0), Int("Souvenir", 0),
      Text("SouvenirType", "")}},
    {"ComplexEventReceived", {Text("Type", "")}},
    {"UnlimitedFuelActivated", {Int("offerid", 0), Int("timeleft", 0)}},
    {"UnlimitedFuelDisabled", {Int("offerid", 0)}},
    {"VIDEO_ADS_OFFER_VIDEO_AD_STARTED", {}},
    {"ForcedVideoAd", {}},
    {"DR_PLAYER_ADDED", {}},
    {"DR_SCORE_UPDATED", {Int("score", 0)}},
    {"DR_RACE_FINISHED", {Text("win", "")}},
    {"WBS_CONNECTED", {}},
    {"WBS_DISCONNECTED", {}},
    {"CHALLENGE_UPDATED", {}},
    {"GlyphCacheCleared", {}},
    {"REFERRAL_LINK_READY", {Text("ReferralLink", "")}},
    {"complete_quest", {Int("isDaily", 0)}},
    {"Update_daily_quest_UI", {}},
    {"OSK_TEXT_CHANGED", {Text("Text", "")}},
    {"OSK_VISIBILITY_CHANGED", {Bool("isVisible", false)}},
    {"ON_PURCHASE", {}},
};
// A new row needs the header's count raised with it. Appending leaves the existing ids as they
// are, while inserting or removing a row shifts the id of every row after it.
static_assert(sizeof(kBuiltinEvents) / sizeof(kBuiltinEvents[0]) == EventHelper::kBuiltinEventCount);

int32_t HookEventId(const char* name)
{
    return EventHelper::GetEventId(name);
}

void HookAddHandler(Orvane::IEventHandler* handler)
{
    // Does nothing once the bus is gone, so a handler may still make the call then.
    if (g_EventHelper)
        g_EventHelper->AddHandler(handler);
}

void HookRemoveHandler(Orvane::IEventHandler* handler)
{
    if (g_EventHelper)
        g_EventHelper->RemoveHandler(handler);
}

void HookSendEvent(const char* name)
{
    EventHelper::SendEvent(name);
}

// The event handler base reaches the bus through these pointers. Init installs them and the
// destructor takes them out; the table is static, so the address handed over stays valid.
constexpr EventBusHooks kHooks{&HookEventId, &HookAddHandler, &HookRemoveHandler, &HookSendEvent};

// The platform calls these after every change; the events exist only once a registry is current.
void OnKeyboardText(const char* text)
{
    EventHelper::SendEvent("OSK_TEXT_CHANGED", "Text", text ? text : "");
}

void OnKeyboardVisibility(int shown)
{
    EventHelper::SendEvent("OSK_VISIBILITY_CHANGED", "isVisible", shown != 0);
}

// The script manager keeps its callbacks for the whole run; through the instance they outlive the bus.
void OnEnvironmentCreated(int32_t id)
{
    if (g_EventHelper)
        g_EventHelper->CreateRegistry(id);
}

void OnEnvironmentResumed(int32_t id)
{
    if (g_EventHelper)
        g_EventHelper->ResumeRegistry(id);
}

void OnEnvironmentDestroyed(int32_t id)
{
    if (g_EventHelper)
        g_EventHelper->DestroyRegistry(id);
}

}

// The events and script handlers of one script environment. The vectors own the objects and the
// maps only point at them; each object has its own allocation, so pointers and name views stay
// good while the vectors grow.
struct EventHelper::Registry
{
    // Script handlers leave the dispatcher before they go.
    ~Registry()
    {
        // The map's keys view names held by the handlers, so it is emptied before they are
        // destroyed; byName and events follow the same order below.
        handlersByName.clear();
        // Walks the owning list and not the map, because a handler whose name was already taken is
        // registered with the dispatcher but missing from the map.
        for (const auto& handler : scriptHandlers)
            handler->UnregisterAsEventHandler();
        scriptHandlers.clear();
        byName.clear();
        events.clear();
    }

    // Every event made here, by id: the id is the first id plus the index.
    std::vector<std::unique_ptr<Event>> events;
    // The first event of each name, keyed by a view of its own name.
    std::unordered_map<std::string_view, Event*> byName;
    // Every script handler made here; a name taken twice reaches only the first one.
    std::vector<std::unique_ptr<EventHandler>> scriptHandlers;
    // Keyed by a view of the handler's own name, so an entry must leave before its handler does.
    std::unordered_map<std::string_view, EventHandler*> handlersByName;
};

EventHelper::EventHelper()
{
    g_EventHelper = this;
    m_Registries.max_load_factor(1.0f);
    Plinth::Platform::SetKeyboardTextCallback(&OnKeyboardText);
    Plinth::Platform::SetKeyboardVisibilityCallback(&OnKeyboardVisibility);
}

EventHelper::~EventHelper()
{
    // Cleared first, so that a name lookup made while the registries are being destroyed finds no
    // registry instead of a half-destroyed one.
    m_Current = nullptr;
    m_Initialized = false;
    // Destroying a registry unregisters its script handlers, which comes back through the hooks
    // and g_EventHelper to RemoveHandler. Both must therefore still be in place here and are taken
    // down only at the end.
    m_Registries.clear();
    m_Queue.clear();
    ReleaseScriptTable();
    // If a newer bus has taken over the global pointer, it keeps both the pointer and the hooks.
    if (g_EventHelper == this) {
        SetEventBusHooks(nullptr);
        g_EventHelper = nullptr;
    }
}

EventHelper* EventHelper::GetInstance()
{
    return g_EventHelper;
}

void EventHelper::Init(int32_t firstId)
{
    Orvane::CApplication* application = Orvane::CApplication::GetInstance();
    // Without an application the dispatcher is null: events still get names and ids, but adding,
    // removing and dispatching do nothing.
    Init(firstId, application ? application->GetDispatcher() : nullptr);
}

void EventHelper::Init(int32_t firstId, Orvane::CEventDispatcher* dispatcher)
{
    // Events mirror their arguments into Lua tables: without a Lua state (the game context alone in
    // tests) the bus stays uninitialised and knows no names.
    if (!Orvane::LuaState::GetCurrent())
        return;
    // Has to be set before CreateRegistry below, which counts the built-in ids from it.
    m_FirstId = firstId;
    m_Dispatcher = dispatcher;
    SetEventBusHooks(&kHooks);
    if (ScriptManager* scripts = ScriptManager::GetInstance()) {
        // Both scripts run before CreateRegistry, since BindScriptTable then looks for the global
        // "EventHelper" table.
        scripts->ExecuteGlobalScript("Script:CommonScripts.Event.ParameterNames", "ParameterNames");
        scripts->ExecuteGlobalScript("Script:CommonScripts.Event.EventHelper", "EventHelper");
        using Callback = Orvane::FunctionFunction<void, int32_t>;
        // From here on the script manager's environments get, select and lose their registries
        // through these callbacks. The global environment's registry is made directly at the end
        // of this method.
        scripts->AddOnCreateCallback(Callback(&OnEnvironmentCreated));
        scripts->AddOnResumeCallback(Callback(&OnEnvironmentResumed));
        scripts->AddOnDestroyCallback(Callback(&OnEnvironmentDestroyed));
    }
    CreateRegistry(ScriptManager::kGlobalEnvironment);
}

// Fetches the "EventHelper" table and its two members from the globals of the current Lua state.
// It runs again on every create and resume, so that the references belong to the environment now
// in use.
void EventHelper::BindScriptTable()
{
    const Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    PLINTH_ASSERT(state != nullptr);
    Orvane::LuaObject table = state->GetGlobals()->GetField("EventHelper");
    // Without the table the old references are dropped too, and events are then registered on the
    // C++ side only.
    if (!table.IsTable()) {
        ReleaseScriptTable();
        return;
    }
    m_AddEvent = table.GetField("AddEvent");
    m_ExternalEventTable = table.GetField("ExternalEvent");
    // Moved last, because the two lookups above still need the local object.
    m_ScriptTable = std::move(table);
}

// For the current state id only: a dying environment's references go while its state can take them.
void EventHelper::ReleaseScriptTable()
{
    // Empty references are what CreateRegistry and AddToRegistry test for with IsValid before they
    // call into Lua.
    m_ScriptTable = Orvane::LuaObject();
    m_AddEvent = Orvane::LuaObject();
    m_ExternalEventTable = Orvane::LuaObject();
}

void EventHelper::CreateRegistry(int32_t environmentId)
{
    m_Initialized = true;
    auto registry = std::make_unique<Registry>();
    Registry* created = registry.get();
    // A registry already held under this id is replaced, and its events and script handlers go
    // with it.
    m_Registries[environmentId] = std::move(registry);
    // The new registry has to be current before anything below runs, because CreateEvent and
    // AddToRegistry work on the current one.
    m_Current = created;
    BindScriptTable();
    if (m_ScriptTable.IsValid()) {
        const Orvane::LuaObject init = m_ScriptTable.GetField("Init");
        // The script's Init gets its own table and this bus while the registry is still empty. The
        // built-in ids start at m_FirstId only as long as Init creates no event itself.
        if (init.IsValid())
            init.Call(m_ScriptTable, this);
    }
    RegisterBuiltinEvents();
}

void EventHelper::ResumeRegistry(int32_t environmentId)
{
    m_Initialized = true;
    BindScriptTable();
    const auto found = m_Registries.find(environmentId);
    // An id without a registry leaves none current: names then resolve to engine events only, and
    // creating an event is fatal.
    m_Current = found != m_Registries.end() ? found->second.get() : nullptr;
}

void EventHelper::DestroyRegistry(int32_t environmentId)
{
    const auto found = m_Registries.find(environmentId);
    if (found != m_Registries.end()) {
        // Cleared before the erase, so that nothing called while the script handlers unregister
        // can look names up in the registry being destroyed.
        if (m_Current == found->second.get())
            m_Current = nullptr;
        m_Registries.erase(found);
    }
    m_Initialized = false;
    // Whichever environment was destroyed, no registry is current from here until CreateRegistry
    // or ResumeRegistry selects one.
    m_Current = nullptr;
    ReleaseScriptTable();
}

void EventHelper::RegisterBuiltinEvents()
{
    for (const BuiltinEvent& builtin : kBuiltinEvents) {
        Event* event = CreateEvent(builtin.name);
        for (const BuiltinArg& arg : builtin.args) {
            if (!arg.name)
                break;
            // The overload of AddArg follows the C++ type passed, so the shared float is first
            // turned back into an integer or bool; passed on as it is, it would be taken as a
            // number.
            switch (arg.kind) {
            case ArgKind::Integer:
                event->AddArg(arg.name, static_cast<int32_t>(arg.value));
                break;
            case ArgKind::Number:
                event->AddArg(arg.name, arg.value);
                break;
            case ArgKind::Bool:
                event->AddArg(arg.name, arg.value != 0.0f);
                break;
            case ArgKind::Text:
                event->AddArg(arg.name, arg.text);
                break;
            }
        }
        // Published last, so that whoever finds the event by name, or hears of it through the
        // script's AddEvent, meets it with its arguments in place.
        AddToRegistry(event);
    }
}

EventHelper::Registry& EventHelper::CurrentRegistry() const
{
    // For callers that cannot go on without a registry. The dereference below relies on
    // PLINTH_FATAL not returning; the lookups test m_Current themselves and report nothing found.
    if (!m_Current)
        PLINTH_FATAL("%s", "EventHelper: no registry is current");
    return *m_Current;
}

Event* EventHelper::CreateEvent(const char* name)
{
    Registry& registry = CurrentRegistry();
    // The id is the first id plus the position: with a first id of 1000, "ActivatedUnit", the
    // fourth built-in, gets 1003. GetEventName inverts this, so events may only be appended and
    // never taken out singly.
    const int32_t id = m_FirstId + static_cast<int32_t>(registry.events.size());
    // The registry owns the event. GetEvent does not find it until AddToRegistry has entered its
    // name.
    registry.events.push_back(std::make_unique<Event>(id, name));
    return registry.events.back().get();
}

void EventHelper::AddToRegistry(Event* event)
{
    // emplace leaves an existing entry alone: a second event of the same name has its own id, but
    // the name keeps leading to the first.
    CurrentRegistry().byName.emplace(std::string_view(event->GetName()), event);
    if (!m_AddEvent.IsValid())
        return;
    lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
    // Lua expects the function first and then its arguments: the table as self, the name and the
    // id. These are the three that Call takes, and no result is left on the stack.
    m_AddEvent.Push(l);
    m_ScriptTable.Push(l);
    lua_pushstring(l, event->GetName());
    lua_pushinteger(l, static_cast<lua_Integer>(event->GetType()));
    m_AddEvent.Call(3, 0);
}

Event* EventHelper::GetEvent(const char* name) const
{
    // The null check comes first because the map lookup builds a string_view from name, which must
    // not be null.
    if (!m_Current || !name)
        return nullptr;
    const auto found = m_Current->byName.find(name);
    return found != m_Current->byName.end() ? found->second : nullptr;
}

bool EventHelper::IsEventNamed(const Orvane::CEvent& event, const char* name)
{
    const int32_t id = GetEventId(name);
    // The sign is tested before the cast, since -1 would otherwise turn into 4294967295 and be
    // compared as a real type.
    return id >= 0 && event.GetType() == static_cast<uint32_t>(id);
}

int32_t EventHelper::GetEventId(const char* name)
{
    if (!name)
        return -1;
    // Game events are tried first, so one that shares its name with an engine event hides it.
    // Without a bus or a current registry only the engine's names are left.
    if (g_EventHelper)
        if (const Event* event = g_EventHelper->GetEvent(name))
            return static_cast<int32_t>(event->GetType());
    return Orvane::FindEngineEvent(name);
}

const char* EventHelper::GetEventName(int32_t id) const
{
    if (m_Current && id >= m_FirstId) {
        // Undoes the numbering of CreateEvent: with a first id of 1000, id 1003 is index 3. Ids
        // below the first id or past the last event go on to the engine's names, and negative ones
        // give null.
        const size_t index = static_cast<size_t>(id - m_FirstId);
        if (index < m_Current->events.size())
            return m_Current->events[index]->GetName();
    }
    return id >= 0 ? Orvane::GetEngineEventName(static_cast<uint32_t>(id)) : nullptr;
}

bool EventHelper::IsEventRegistered(const char* name) const
{
    return GetEvent(name) != nullptr;
}

void EventHelper::AddHandler(Orvane::IEventHandler* handler)
{
    if (m_Dispatcher)
        m_Dispatcher->AddHandler(handler, true);
}

void EventHelper::RemoveHandler(Orvane::IEventHandler* handler)
{
    if (m_Dispatcher)
        m_Dispatcher->RemoveHandler(handler);
}

void EventHelper::Dispatch(const Orvane::CEvent& event)
{
    if (m_Dispatcher)
        m_Dispatcher->SendEvent(event);
}

void EventHelper::QueueEvent(const char* name)
{
    const Event* event = GetEvent(name);
    // The queue owns its entries, so a new event is made with the registered id and name. It is
    // built without the registered arguments; the overload below is the one that carries values.
    // An unknown name queues nothing.
    if (event)
        m_Queue.push_back(std::make_unique<Event>(static_cast<int32_t>(event->GetType()), event->GetName()));
}

void EventHelper::QueueEvent(const char* name, const char* intName, int32_t intValue, const char* boolName,
                             bool boolValue)
{
    const Event* event = GetEvent(name);
    if (!event)
        return;
    if (!event->HasArgs<int32_t, bool>(intName, boolName)) {
        Plinth::Log("EventHelper: \"%s\" has no integer argument \"%s\"; not queued\n", name, intName);
        return;
    }
    // The queue needs an event of its own, so both values are set on a copy and not on the
    // registered event. "TutorialActivated" with "ID" and "Replayable" fits this form.
    auto queued = std::make_unique<Event>(*event);
    std::string error;
    // The bool goes through the checked setter first; if it fails, the copy is discarded here and
    // nothing has reached the queue.
    if (!queued->TrySetArg(boolName, boolValue, &error)) {
        Plinth::Log("EventHelper: %s; not queued\n", error.c_str());
        return;
    }
    queued->SetArg(intName, intValue);
    m_Queue.push_back(std::move(queued));
}

// Handlers may queue further events (reached by this walk) or flush again (which takes over the rest).
void EventHelper::DispatchQueuedEvents()
{
    while (!m_Queue.empty()) {
        // The event is taken out before it is sent, so a nested flush cannot send it again, and
        // the local pointer keeps it alive until its handlers return. With A and B queued, a C
        // queued by A's handler goes out after B; if that handler flushes, B and C are sent inside
        // A's dispatch and this loop then finds the queue empty.
        std::unique_ptr<Orvane::CEvent> event = std::move(m_Queue.front());
        m_Queue.pop_front();
        Dispatch(*event);
    }
}

EventHandler* EventHelper::FindScriptHandler(const char* name) const
{
    // Searches the current environment only; handlers of other environments are not found even
    // under the same name.
    if (!m_Current || !name)
        return nullptr;
    const auto found = m_Current->handlersByName.find(name);
    return found != m_Current->handlersByName.end() ? found->second : nullptr;
}

EventHandler* EventHelper::AddScriptHandler(const char* name)
{
    Registry& registry = CurrentRegistry();
    registry.scriptHandlers.push_back(std::make_unique<EventHandler>(name));
    EventHandler* handler = registry.scriptHandlers.back().get();
    // Registered with the bus at once. The registry owns the handler, so the returned pointer is
    // good until RemoveScriptHandler or the end of the environment.
    handler->RegisterAsEventHandler();
    registry.handlersByName.emplace(std::string_view(handler->GetName()), handler);
    return handler;
}

void EventHelper::RemoveScriptHandler(const char* name)
{
    EventHandler* handler = FindScriptHandler(name);
    if (!handler)
        PLINTH_FATAL("UnregisterAsEventHandler %s, but it is not registered", name ? name : "");
    // m_Current cannot be null here, as FindScriptHandler has just found the handler in it.
    Registry& registry = *m_Current;
    handler->UnregisterAsEventHandler();
    // Both the stored key and the one passed view the handler's name, so the entry goes while the
    // handler still exists.
    registry.handlersByName.erase(std::string_view(handler->GetName()));
    // Searched by address and not by name, because several handlers in the list may share one
    // name.
    const auto owned = std::find_if(registry.scriptHandlers.begin(), registry.scriptHandlers.end(),
                                    [handler](const auto& entry) { return entry.get() == handler; });
    registry.scriptHandlers.erase(owned);
}

namespace
{
// Not owned, and null until SetAdEvents is called. SendAttributionEvent uses it whenever it is
// set, so whoever destroys the module has to set null first.
adsystem::Events* g_AdEvents = nullptr;
// The attribution provider of the ad system's event module.
constexpr int kAttributionProvider = 1;

// Looked up anew for each event, because the client or its session may be absent. A null result
// means that the telemetry event is dropped, not kept for later.
Nimbrel::Utils::RequestSender* CurrentRequestSender()
{
    Nimbrel::Utils::Utils* client = Nimbrel::Utils::Utils::GetCurrent();
    Nimbrel::Context::Session* session = client ? client->GetSession() : nullptr;
    return session ? session->GetRequestSender() : nullptr;
}

std::string TextOrEmpty(const char* text)
{
    // Building a std::string from a null pointer is undefined, so a text that was left out is sent
    // as an empty one.
    return text ? text : "";
}
}

void EventHelper::SendExternalEvent(const char* type, const char* eventClass, const char* event,
                                    const char* modifier, const char* action, int32_t value)
{
    // This goes to the services' telemetry and not to the bus: no handler receives it, and no
    // registry has to be current.
    if (Nimbrel::Utils::RequestSender* sender = CurrentRequestSender())
        sender->GetChannels().LogEventV1(TextOrEmpty(type), TextOrEmpty(eventClass), TextOrEmpty(event),
                                         TextOrEmpty(modifier), TextOrEmpty(action), value);
}

void EventHelper::SendExternalEventV2(const nlohmann::json& event)
{
    // The JSON is passed on as the caller built it. The deep-link handler's default services send
    // their analytics event this way.
    if (Nimbrel::Utils::RequestSender* sender = CurrentRequestSender())
        sender->GetChannels().LogEvent(event);
}

void EventHelper::SendAttributionEvent(const char* name)
{
    if (!name)
        return;
    if (g_AdEvents)
        g_AdEvents->SendEvent(kAttributionProvider, name, {}, {});
    // Firebase gets the event whether or not an ad module is set.
    Firebase::LogEvent(name);
}

void EventHelper::SetAdEvents(adsystem::Events* events)
{
    g_AdEvents = events;
}

adsystem::Events* EventHelper::GetAdEvents()
{
    return g_AdEvents;
}
}
