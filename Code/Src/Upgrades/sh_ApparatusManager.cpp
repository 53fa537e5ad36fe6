// Apparatus manager.
#include "Src/Upgrades/sh_ApparatusManager.h"

#include "Core/Event/sh_Event.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Plinth/Log.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_Apparatus.h"
#include "Src/Flight/sh_ControllerRegistry.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Flight/sh_InputTable.h"
#include "Src/Flight/sh_ItemStatusTable.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/Upgrades/sh_AutoCookerManager.h"
#include "Src/sh_GameContext.h"

#include <lua5.3/lua.hpp>

#include <cstring>
#include <iterator>
#include <memory>
#include <string>

namespace Skyhaul
{
namespace
{
// Bound in this order, one per ApparatusManager::Function.
constexpr const char* kApparatusBoundFunctions[] = {
    "Init",       "CheckInput", "Update", "ToggleCartRendering", "ToggleKitchenRendering",
    "GetOffsetX", "GetOffsetY"};

// Later records win: a release is where the finger left, not where it moved before.
constexpr int32_t kApparatusPointerActions[] = {
    ApparatusManager::kPointerMoved, ApparatusManager::kPointerPressed, ApparatusManager::kPointerReleased};

// The upgrade dialogs whose closing may have changed what an apparatus looks like.
constexpr const char* kApparatusRefreshingUnits[] = {"ApparatusUpgrade", "ItemUpgrade"};

// Gives -1 without a game context or a gameplay manager; the event raised by SetAutoCookerEnabled
// then carries -1 as its "Loc".
int32_t ApparatusCurrentLocation()
{
    const GameContext* context = GameContext::GetInstance();
    const GameplayManager* gameplay = context ? context->GetGameplayManager() : nullptr;
    return gameplay ? gameplay->GetCurrentLocation() : -1;
}
}

// Both events arrive in HandleEvent, which can run before Setup has bound a script: the script
// lookups then find no table and the list of apparatus is still empty, so nothing happens.
ApparatusManager::ApparatusManager() : EventHandler(kHandlerName)
{
    RegisterAsEventHandler();
    SubscribeToEvent("Upgrade");
    SubscribeToEvent("DeactivatedUnit");
}

// The apparatus go first because their scripts may still call the manager while they end; the
// script side is told that the manager is gone only after that.
ApparatusManager::~ApparatusManager()
{
    // Each stays listed while its script ends, so that the script still finds the manager whole.
    while (!m_Apparatus.empty()) {
        m_Apparatus.back()->Terminate();
        m_Apparatus.pop_back();
    }
    if (IsRegisteredAsEventHandler())
        UnregisterAsEventHandler();
    if (ScriptManager::GetInstance())
        ScriptManager::OnExposedObjectDestroyed("Skyhaul::ApparatusManager");
}

// A second call replaces the neighbours and drops every earlier binding, but leaves the apparatus
// already created and the table given to SetItemRegistry as they are.
void ApparatusManager::Setup(ControllerRegistry* registry, ItemStatusTable* itemRegistry,
                             ItemHolder* itemHolder, PlayContext* playContext, Orvane::CScript* script,
                             const char* tableName)
{
    m_ControllerRegistry = registry;
    m_ItemStatusTable = itemRegistry;
    m_ItemHolder = itemHolder;
    m_PlayContext = playContext;
    m_Script = script;
    // Cleared before the early return below, so that without a script no function of an earlier
    // one can still be called.
    m_ScriptTable = Orvane::LuaObject();
    m_InputTable = Orvane::LuaObject();
    for (Orvane::LuaObject& function : m_Functions)
        function = Orvane::LuaObject();

    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    if (!script || !state || !state->GetGlobals())
        return;
    const char* name = tableName ? tableName : "";
    // The table comes from the globals of the current Lua state; the script argument is only
    // stored and tested for null.
    m_ScriptTable = state->GetGlobals()->GetField(name);
    if (!m_ScriptTable.IsTable()) {
        Plinth::Log("ApparatusManager: the script defines no table \"%s\"; nothing of it is called\n", name);
        // A global of another kind, a number for example, is dropped as well, so GetScriptTable
        // gives either a table or an empty object.
        m_ScriptTable = Orvane::LuaObject();
    } else {
        static_assert(std::size(kApparatusBoundFunctions) == kFunctionCount, "one name per bound function");
        // The index is the Function enumerator, so the order of the names decides what is called:
        // index 1 puts "CheckInput" into m_Functions[kCheckInput]. A name the table lacks leaves
        // an invalid entry, which has to be tested before a call.
        for (size_t i = 0; i < kFunctionCount; ++i)
            m_Functions[i] = ScriptFunction(kApparatusBoundFunctions[i]);
    }

    lua_State* l = state->m_Interpreter;
    // Made once and refilled by CheckInput for each call, so a script that keeps the table sees
    // its fields change under it. It is made even when the script table was not found.
    lua_newtable(l);
    SetInputNumber(l, "PointerPosX", 0.0f);
    SetInputNumber(l, "PointerPosY", 0.0f);
    for (const char* field : {"PointerMoved", "LmbPressed", "LmbReleased", "ActionButtonC", "ActionButtonK",
                              "ActionButton_Num8", "ActionButton_Num2"})
        SetInputBool(l, field, false);
    // Index -1 is the new table, which the field setters above have to leave on top of the stack.
    m_InputTable = Orvane::LuaObject(state, -1, true);

    // Comes last because "Init" receives the manager and may create apparatus through it at once,
    // which needs the controller registry, the item holder and the play context in place.
    if (m_Functions[kInit].IsValid())
        m_Functions[kInit].Call(m_ScriptTable, this);
}

void ApparatusManager::CheckInput(const Orvane::CMappedInput& input, float offsetX, float offsetY)
{
    // There is no input table until Setup has run with a script and a Lua state.
    if (!m_Functions[kCheckInput].IsValid() || !m_InputTable.IsValid())
        return;
    ReferencePointer pointer;
    // The 3 is the length of kApparatusPointerActions and has to change with it.
    ReadReferencePointer(input, kApparatusPointerActions, 3, offsetX, offsetY, pointer);

    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    // Pushed once for all nine fields and popped once after them; a missing pop would leave one
    // more value on the Lua stack every frame.
    m_InputTable.Push();
    SetInputNumber(l, "PointerPosX", pointer.x);
    SetInputNumber(l, "PointerPosY", pointer.y);
    // The flags say only that the input holds a record of the action, so several can be true in
    // one call, while the position above is a single one.
    SetInputBool(l, "PointerMoved", input.GetPointer(kPointerMoved) != nullptr);
    SetInputBool(l, "LmbPressed", input.GetPointer(kPointerPressed) != nullptr);
    SetInputBool(l, "LmbReleased", input.GetPointer(kPointerReleased) != nullptr);
    SetInputBool(l, "ActionButtonC", input.GetButton(kButtonC) != nullptr);
    SetInputBool(l, "ActionButtonK", input.GetButton(kButtonK) != nullptr);
    SetInputBool(l, "ActionButton_Num8", input.GetButton(kButtonNum8) != nullptr);
    SetInputBool(l, "ActionButton_Num2", input.GetButton(kButtonNum2) != nullptr);
    lua_pop(l, 1);
    m_Functions[kCheckInput].Call(m_ScriptTable, m_InputTable);
}

void ApparatusManager::RefreshApparatus()
{
    for (const auto& apparatus : m_Apparatus)
        apparatus->RefreshActiveZones();
}

// Looks the name up anew on each call, so a function that the script replaces later is found,
// whereas the ones bound in Setup stay as they were then.
Orvane::LuaObject ApparatusManager::ScriptFunction(const char* name) const
{
    if (!m_ScriptTable.IsTable())
        return Orvane::LuaObject();
    Orvane::LuaObject function = m_ScriptTable.GetField(name);
    if (!function.IsValid())
        return function;
    // The kind is read off the Lua stack: the value is pushed, tested and popped again, so the
    // stack ends as it began.
    function.Push();
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    const bool callable = lua_isfunction(l, -1);
    lua_pop(l, 1);
    if (!callable) {
        Plinth::Log("ApparatusManager: the script's \"%s\" is no function; not called\n", name);
        return Orvane::LuaObject();
    }
    return function;
}

bool ApparatusManager::IsAutoCooker(const char* name) const
{
    const Orvane::LuaObject function = ScriptFunction("IsAutoCooker");
    return function.IsValid() && function.CallForBool(m_ScriptTable, name ? name : "");
}

std::optional<int32_t> ApparatusManager::GetApparatusUpgradeID(const char* name) const
{
    const Orvane::LuaObject function = ScriptFunction("GetApparatusUpgradeID");
    if (!function.IsValid())
        return std::nullopt;
    const int32_t id = function.CallForInt(m_ScriptTable, name ? name : "");
    // 0 is the script's way to say that there is no upgrade. A negative id is passed on to the
    // caller; SetAutoCookerEnabledByName drops it.
    if (id == 0)
        return std::nullopt;
    return id;
}

void ApparatusManager::SetAutoCookerEnabled(uint32_t id, bool enabled, bool restoring)
{
    // The first function turns the id into the script's name for it, the second takes that name.
    // Both are looked up before either is called, so the script is never asked for a name that
    // cannot be used.
    const Orvane::LuaObject nameOf = ScriptFunction("GetApparatusNameByID");
    const Orvane::LuaObject setEnabled = ScriptFunction("SetAutoCookerEnabled");
    if (nameOf.IsValid() && setEnabled.IsValid()) {
        // The script's own answer, whatever its kind, goes back to it unchanged.
        const Orvane::LuaObject name = nameOf.CallForObject(m_ScriptTable, static_cast<int32_t>(id));
        setEnabled.Call(m_ScriptTable, name, enabled, restoring);
    }
    // AutoCookerManager::HandleEvent reads these arguments back as floats and casts them to
    // integers, so the types here and there must agree. A float holds whole numbers exactly up to
    // 16777216. The restoring flag reaches the script only.
    EventHelper::SendEvent("AutoCookerSwitchOn", "Loc", static_cast<float>(ApparatusCurrentLocation()), "ID",
                           static_cast<float>(id), "SwitchOn", enabled ? 1.0f : 0.0f);
}

void ApparatusManager::SetAutoCookerEnabledByName(const char* name, bool enabled, bool restoring)
{
    const std::optional<int32_t> id = GetApparatusUpgradeID(name);
    // Keeps a negative id away from the cast, which would turn -1 into 4294967295.
    if (id && *id > 0)
        SetAutoCookerEnabled(static_cast<uint32_t>(*id), enabled, restoring);
}

// Gives no value for a missing function, an invalid answer, a non-string and an empty string
// alike.
std::optional<std::string> ApparatusManager::CallForName(const char* function, const char* name) const
{
    const Orvane::LuaObject call = ScriptFunction(function);
    if (!call.IsValid())
        return std::nullopt;
    const Orvane::LuaObject answer = call.CallForObject(m_ScriptTable, name ? name : "");
    if (!answer.IsValid())
        return std::nullopt;
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    answer.Push();
    std::optional<std::string> text;
    // The exact type is tested because lua_isstring also accepts numbers, and lua_tolstring would
    // turn a number on the stack into a string.
    if (lua_type(l, -1) == LUA_TSTRING) {
        size_t length = 0;
        const char* chars = lua_tolstring(l, -1, &length);
        // Copied before the pop, as the characters belong to Lua; the length is passed so that a
        // zero byte inside the text does not cut it short.
        if (length > 0)
            text = std::string(chars, length);
    } else {
        Plinth::Log("ApparatusManager: \"%s\" of \"%s\" answered a %s, not a name\n", function,
                    name ? name : "", luaL_typename(l, -1));
    }
    lua_pop(l, 1);
    return text;
}

std::optional<std::string> ApparatusManager::GetLinkedAutoCooker(const char* name) const
{
    return CallForName("GetLinkedAutoCooker", name);
}

std::optional<std::string> ApparatusManager::GetLinkedRegularApparatus(const char* name) const
{
    return CallForName("GetLinkedRegularApparatus", name);
}

int32_t ApparatusManager::HandleEvent(const Orvane::CEvent& event)
{
    if (EventHelper::IsEventNamed(event, "DeactivatedUnit")) {
        // The name is compared first because the cast is unchecked: it relies on events of this
        // name being game events.
        const char* unit = static_cast<const Event&>(event).GetArg<const char*>("Name");
        for (const char* refreshing : kApparatusRefreshingUnits)
            if (unit && std::strcmp(unit, refreshing) == 0)
                RefreshApparatus();
    } else if (EventHelper::IsEventNamed(event, "Upgrade")) {
        // A bought or upgraded auto-cooker works at once.
        const char* name = static_cast<const Event&>(event).GetArg<const char*>("Name");
        // The switch goes by name to the upgrade id, then to the script and out as
        // "AutoCookerSwitchOn", so AutoCookerManager records a purchase in the same way as a
        // switch by hand.
        if (name && IsAutoCooker(name))
            SetAutoCookerEnabledByName(name, true, false);
    }
    return 1;
}

// The apparatus joins the list only after its Init, so a RefreshApparatus raised during Init does
// not reach it yet. The returned pointer stays good when the list grows, as the list holds
// pointers, and ends with the manager.
Apparatus* ApparatusManager::CreateApparatus(const char* name, const char* controllerName)
{
    auto apparatus = std::make_unique<Apparatus>();
    apparatus->SetName(name);
    apparatus->SetController(m_ControllerRegistry ? m_ControllerRegistry->CreateController(controllerName)
                                                  : Orvane::LuaObject());
    apparatus->Init(m_ItemHolder, m_PlayContext);
    m_Apparatus.push_back(std::move(apparatus));
    return m_Apparatus.back().get();
}

void ApparatusManager::InitItemRegistry(const Orvane::LuaObject& value)
{
    // The value goes to the item-status table and not into m_ItemRegistry, which has its own
    // setter.
    if (m_ItemStatusTable)
        m_ItemStatusTable->SetTable(value);
}

void ApparatusManager::RecalculateMatrix()
{
    RefreshApparatus();
}

void ApparatusManager::AsignGroupForSoundObjects()
{
    for (const auto& apparatus : m_Apparatus)
        apparatus->AssignSoundGroup();
}

bool ApparatusManager::IsAutoCookerSwitchedOn(uint32_t location, uint32_t id) const
{
    // Reads the records shared by all flights and not this manager's apparatus, so a script can
    // ask about another location too. The casts match the signed keys of those records.
    return AutoCookerManager::IsAutoCookerSwitchedOn(static_cast<int32_t>(location),
                                                     static_cast<int32_t>(id));
}
}
