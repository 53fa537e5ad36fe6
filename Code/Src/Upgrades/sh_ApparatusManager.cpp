// Apparatus manager.
#include "Src/Upgrades/sh_ApparatusManager.h"

#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_Apparatus.h"
#include "Src/Flight/sh_ControllerRegistry.h"
#include "Src/Flight/sh_ItemStatusTable.h"
#include "Src/Flight/sh_LocationContext.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/Upgrades/sh_AutoCookerManager.h"
#include "Src/sh_GameContext.h"

#include <lua5.3/lua.hpp>

#include <memory>
#include <string>

namespace Skyhaul
{
namespace
{
// The pointer actions an apparatus reads: touch pressed, held, moving and released.
constexpr int32_t kPointerActions[] = {43, 49, 50, 44};

std::string Number(float value)
{
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}
}

ApparatusManager::ApparatusManager() = default;

ApparatusManager::~ApparatusManager()
{
    if (ScriptManager::GetInstance())
        ScriptManager::OnExposedObjectDestroyed("Skyhaul::ApparatusManager");
    // Each stays listed while its script ends, so that the script still finds the manager whole.
    while (!m_Apparatus.empty()) {
        m_Apparatus.back()->Terminate();
        m_Apparatus.pop_back();
    }
}

void ApparatusManager::Init(ControllerRegistry* registry, ItemStatusTable* statusTable,
                            ItemHolder* itemHolder, PlayContext* playContext, Orvane::CScript* script,
                            const char* name)
{
    m_ControllerRegistry = registry;
    m_ItemStatusTable = statusTable;
    m_ItemHolder = itemHolder;
    m_PlayContext = playContext;
    m_Script = script;
    m_Name = name ? name : "";
    m_ScriptTable = Orvane::LuaObject();
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    if (script && state && state->GetGlobals())
        m_ScriptTable = state->GetGlobals()->GetField(m_Name.c_str());
}

void ApparatusManager::HandleInput(const Orvane::CMappedInput& input, float offsetX, float offsetY)
{
    for (int32_t action : kPointerActions)
        if (const Orvane::CMappedInput::Pointer* pointer = input.GetPointer(action))
            StandInLog::Record("ApparatusManager::HandleInput(" + std::to_string(action) + " at " +
                               Number(pointer->x) + "," + Number(pointer->y) + " offset " + Number(offsetX) +
                               "," + Number(offsetY) + ")");
}

void ApparatusManager::OnFlightInit() {}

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
    if (m_ItemStatusTable)
        m_ItemStatusTable->SetTable(value);
}

void ApparatusManager::RecalculateMatrix()
{
    for (const auto& apparatus : m_Apparatus)
        apparatus->RefreshActiveZones();
}

void ApparatusManager::AsignGroupForSoundObjects()
{
    for (const auto& apparatus : m_Apparatus)
        apparatus->AssignSoundGroup();
}

void ApparatusManager::SetAutoCookerEnabled(uint32_t id, bool enabled, bool notify)
{
    const LocationContext* location =
        GameContext::GetInstance() ? GameContext::GetInstance()->GetLocationContext() : nullptr;
    const uint32_t locationNumber = location ? static_cast<uint32_t>(location->GetLocationNumber()) : 0;
    AutoCookerManager::SetAutoCookerState(static_cast<int32_t>(locationNumber), static_cast<int32_t>(id),
                                          enabled ? 1 : 0);

    if (m_ItemRegistry.IsValid()) {
        const Orvane::LuaObject nameOf = m_ItemRegistry.GetField("GetApparatusNameByID");
        const Orvane::LuaObject setEnabled = m_ItemRegistry.GetField("SetAutoCookerEnabled");
        if (nameOf.IsValid() && setEnabled.IsValid()) {
            lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
            const int top = lua_gettop(l);
            nameOf.Push();
            m_ItemRegistry.Push();
            lua_pushinteger(l, static_cast<lua_Integer>(id));
            if (nameOf.Call(2, 1) == 0) {
                const Orvane::LuaObject name(l, -1, true);
                setEnabled.Push();
                m_ItemRegistry.Push();
                name.Push();
                lua_pushboolean(l, enabled);
                lua_pushboolean(l, notify);
                setEnabled.Call(4, 0);
            }
            lua_settop(l, top);
        }
    }
    EventHelper::SendEvent("AutoCookerSwitchOn", "Loc", static_cast<float>(locationNumber), "ID",
                           static_cast<float>(id), "SwitchOn", enabled ? 1.0f : 0.0f);
}

bool ApparatusManager::IsAutoCookerSwitchedOn(uint32_t location, uint32_t id) const
{
    return AutoCookerManager::IsAutoCookerSwitchedOn(static_cast<int32_t>(location),
                                                     static_cast<int32_t>(id));
}
}
