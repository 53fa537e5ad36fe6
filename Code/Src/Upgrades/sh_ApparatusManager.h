// The galley's apparatus list of one flight, created empty by the flight manager and bound to the
// "ApparatusManager" script table. The apparatus themselves, the controller registry, the item-status
// table, the item holder and the play context come later: until then the list stays empty, the
// neighbours are null and every per-apparatus operation does nothing. Scripts see it through the method
// table "LuaExposed.Skyhaul::ApparatusManager". Main thread only.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Orvane
{
class CMappedInput;
class CScript;
}

namespace Skyhaul
{
class ControllerRegistry;
class ItemHolder;
class ItemStatusTable;
class PlayContext;

class ApparatusManager : public Orvane::LuaExposed<ApparatusManager>
{
public:
    ApparatusManager() = default;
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
    // Nothing without an item-status table.
    void InitItemRegistry(const Orvane::LuaObject& value);
    void RecalculateMatrix();
    void AsignGroupForSoundObjects();
    // Switches the item registry's auto-cooker of that id (its name from the registry's
    // "GetApparatusNameByID"), remembers the state for the location and sends "AutoCookerSwitchOn".
    void SetAutoCookerEnabled(uint32_t id, bool enabled, bool notify);
    // False when the location's auto-cooker was never switched.
    bool IsAutoCookerSwitchedOn(uint32_t location, uint32_t id) const;

    static const Orvane::LuaClassDef& GetLuaClassDef();

private:
    struct AutoCookerState
    {
        uint32_t location;
        uint32_t id;
        uint32_t state;
    };

    ControllerRegistry* m_ControllerRegistry = nullptr;
    ItemStatusTable* m_ItemStatusTable = nullptr;
    ItemHolder* m_ItemHolder = nullptr;
    PlayContext* m_PlayContext = nullptr;
    Orvane::CScript* m_Script = nullptr;
    std::string m_Name;
    Orvane::LuaObject m_ScriptTable;
    Orvane::LuaObject m_ItemRegistry;
    std::vector<AutoCookerState> m_AutoCookers;
};
}
