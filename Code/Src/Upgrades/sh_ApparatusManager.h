// The galley's apparatus list of one flight, created empty by the flight manager and bound to the
// "ApparatusManager" script table, whose script creates the apparatus through the controller registry.
// The manager owns its apparatus; destroying it terminates and deletes them, last first. Any neighbour
// may be null: without a controller registry an apparatus gets no controller, without an item-status
// table the item registry value goes nowhere. Scripts see it through the method table
// "LuaExposed.Skyhaul::ApparatusManager". Main thread only.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvane
{
class CMappedInput;
class CScript;
}

namespace Skyhaul
{
class Apparatus;
class ControllerRegistry;
class ItemHolder;
class ItemStatusTable;
class PlayContext;

class ApparatusManager : public Orvane::LuaExposed<ApparatusManager>
{
public:
    ApparatusManager();
    // Terminate, then delete, each apparatus, last first.
    ~ApparatusManager();
    ApparatusManager(const ApparatusManager&) = delete;
    ApparatusManager& operator=(const ApparatusManager&) = delete;

    // The script table is the global of that name; any neighbour may be null.
    void Init(ControllerRegistry* registry, ItemStatusTable* statusTable, ItemHolder* itemHolder,
              PlayContext* playContext, Orvane::CScript* script, const char* name);
    // With no apparatus yet, the input is only recorded in the stand-in log, one record per pointer
    // action: "ApparatusManager::HandleInput(49 at 0,2 offset 0,0)".
    void HandleInput(const Orvane::CMappedInput& input, float offsetX, float offsetY);
    // After the flight script's Init.
    void OnFlightInit();

    ItemHolder* GetItemHolder() const { return m_ItemHolder; }
    ControllerRegistry* GetControllerRegistry() const { return m_ControllerRegistry; }
    void SetItemRegistry(const Orvane::LuaObject& table) { m_ItemRegistry = table; }
    const Orvane::LuaObject& GetItemRegistry() const { return m_ItemRegistry; }
    const Orvane::LuaObject& GetScriptTable() const { return m_ScriptTable; }
    // Named, with the registry's controller of that name (none without a registry), started with the
    // item holder and the play context, then appended to the list. The manager owns it.
    Apparatus* CreateApparatus(const char* name, const char* controllerName);
    const std::vector<std::unique_ptr<Apparatus>>& GetApparatus() const { return m_Apparatus; }
    // The item-status table keeps the value; nothing without one.
    void InitItemRegistry(const Orvane::LuaObject& value);
    // Every apparatus's touch zones recomputed, in list order.
    void RecalculateMatrix();
    // Every apparatus's AssignSoundGroup, in list order.
    void AsignGroupForSoundObjects();
    // Switches the item registry's auto-cooker of that id (its name from the registry's
    // "GetApparatusNameByID"), records the state for the location with the auto-cooker manager and sends
    // "AutoCookerSwitchOn".
    void SetAutoCookerEnabled(uint32_t id, bool enabled, bool notify);
    // The auto-cooker manager's recorded state; false when the location's auto-cooker was never switched.
    bool IsAutoCookerSwitchedOn(uint32_t location, uint32_t id) const;

    static const Orvane::LuaClassDef& GetLuaClassDef();

private:
    ControllerRegistry* m_ControllerRegistry = nullptr;
    ItemStatusTable* m_ItemStatusTable = nullptr;
    ItemHolder* m_ItemHolder = nullptr;
    PlayContext* m_PlayContext = nullptr;
    Orvane::CScript* m_Script = nullptr;
    std::string m_Name;
    Orvane::LuaObject m_ScriptTable;
    Orvane::LuaObject m_ItemRegistry;
    std::vector<std::unique_ptr<Apparatus>> m_Apparatus;
};
}
