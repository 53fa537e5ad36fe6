// The galley's apparatus of one flight and the compiled side of the "ApparatusManager" script table: the
// script creates the apparatus through it, gets the player's input every frame, and is asked which
// apparatus are auto-cookers, their upgrade ids and links. Switching an auto-cooker tells the script and
// raises "AutoCookerSwitchOn", which the auto-cooker manager records. Closing an upgrade dialog refreshes
// every apparatus's touch zones; an upgraded auto-cooker is switched on.
//
// The manager owns its apparatus; destroying it terminates and deletes them, last first. Any neighbour
// may be null, and every script function is optional: a missing one is not called and its answer is
// false, no value or null. Scripts see it through the method table "LuaExposed.Skyhaul::ApparatusManager".
// Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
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

class ApparatusManager : public EventHandler, public Orvane::LuaExposed<ApparatusManager>
{
public:
    static constexpr const char* kHandlerName = "ApparatusManager";

    // The mapped input's pointer actions, in the order their positions are read, and the buttons.
    static constexpr int32_t kPointerMoved = 49;
    static constexpr int32_t kPointerPressed = 43;
    static constexpr int32_t kPointerReleased = 44;
    static constexpr int32_t kButtonC = 36;
    static constexpr int32_t kButtonK = 41;
    static constexpr int32_t kButtonNum8 = 24;
    static constexpr int32_t kButtonNum2 = 18;

    // Registered with the event bus, listening to "Upgrade" and "DeactivatedUnit".
    ApparatusManager();
    // Terminate, then delete, each apparatus, last first.
    ~ApparatusManager() override;
    ApparatusManager(const ApparatusManager&) = delete;
    ApparatusManager& operator=(const ApparatusManager&) = delete;

    // Any neighbour may be null. With a script, binds the global table of that name and its functions,
    // makes the input table, and calls the table's "Init" with the manager.
    void Setup(ControllerRegistry* registry, ItemStatusTable* itemRegistry, ItemHolder* itemHolder,
               PlayContext* playContext, Orvane::CScript* script, const char* tableName);
    // Hands the frame's pointer (in the 16:9 reference space, plus the offset) and buttons to the
    // script's "CheckInput".
    void CheckInput(const Orvane::CMappedInput& input, float offsetX, float offsetY);
    // Every apparatus's touch zones recomputed, in list order.
    void RefreshApparatus();

    bool IsAutoCooker(const char* name) const;
    // No value when the script has no answer or answers 0.
    std::optional<int32_t> GetApparatusUpgradeID(const char* name) const;
    // Tells the script (by the name it gives the id) and raises "AutoCookerSwitchOn" with the current
    // location; the event goes out even when the script cannot be told.
    void SetAutoCookerEnabled(uint32_t id, bool enabled, bool restoring);
    // Nothing when the name has no upgrade id.
    void SetAutoCookerEnabledByName(const char* name, bool enabled, bool restoring);
    // Null when the script has no answer or an empty one.
    std::optional<std::string> GetLinkedAutoCooker(const char* name) const;
    std::optional<std::string> GetLinkedRegularApparatus(const char* name) const;

    int32_t HandleEvent(const Orvane::CEvent& event) override;

    ItemHolder* GetItemHolder() const { return m_ItemHolder; }
    ControllerRegistry* GetControllerRegistry() const { return m_ControllerRegistry; }
    // The gameplay manager's item registry table, kept for the flight's other users.
    void SetItemRegistry(const Orvane::LuaObject& table) { m_ItemRegistry = table; }
    const Orvane::LuaObject& GetItemRegistry() const { return m_ItemRegistry; }
    const Orvane::LuaObject& GetScriptTable() const { return m_ScriptTable; }

    // The script methods.
    // Named, with the registry's controller of that name (none without a registry), started with the
    // item holder and the play context, then appended to the list. The manager owns it.
    Apparatus* CreateApparatus(const char* name, const char* controllerName);
    const std::vector<std::unique_ptr<Apparatus>>& GetApparatus() const { return m_Apparatus; }
    // The item-status table keeps the value; nothing without one.
    void InitItemRegistry(const Orvane::LuaObject& value);
    // The same as RefreshApparatus.
    void RecalculateMatrix();
    // Every apparatus's AssignSoundGroup, in list order.
    void AsignGroupForSoundObjects();
    // The auto-cooker manager's recorded state.
    bool IsAutoCookerSwitchedOn(uint32_t location, uint32_t id) const;

    static const Orvane::LuaClassDef& GetLuaClassDef();

private:
    // The bound functions of the script table; invalid when the table lacks them.
    enum Function : size_t
    {
        kInit,
        kCheckInput,
        kUpdate,
        kToggleCartRendering,
        kToggleKitchenRendering,
        kGetOffsetX,
        kGetOffsetY,
        kFunctionCount
    };

    // The table's field of that name when it is a function; looked up at the call, as only the
    // functions above are bound.
    Orvane::LuaObject ScriptFunction(const char* name) const;
    std::optional<std::string> CallForName(const char* function, const char* name) const;

    ControllerRegistry* m_ControllerRegistry = nullptr;
    ItemStatusTable* m_ItemStatusTable = nullptr;
    ItemHolder* m_ItemHolder = nullptr;
    PlayContext* m_PlayContext = nullptr;
    Orvane::CScript* m_Script = nullptr;
    Orvane::LuaObject m_ScriptTable;
    Orvane::LuaObject m_InputTable;
    Orvane::LuaObject m_Functions[kFunctionCount];
    Orvane::LuaObject m_ItemRegistry;
    std::vector<std::unique_ptr<Apparatus>> m_Apparatus;
};
}
