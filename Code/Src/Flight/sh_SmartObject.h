// A named flight object whose behaviour is a script controller table: it hands the controller the
// item holder at its start and the frame's input table, lets the controller receive the game events it
// subscribes to, and owns touch zones the controller makes. The gameplay manager creates, finds and
// destroys them. Scripts see one through "LuaExposed.Skyhaul::SmartObject". Main thread only.
//
// The controller's "Init", "CheckInput", "Update", "SetVisible" and "Terminate" are cached when the
// controller is set; one without a value in the current Lua state is skipped. "Update" and
// "SetVisible" are for the scripts to call.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace KettleCore
{
namespace Utilities
{
class ActiveZone;
}
}

namespace Skyhaul
{
class ItemHolder;

class SmartObject : public EventHandler, public Orvane::LuaExposed<SmartObject>
{
public:
    static constexpr const char* kHandlerName = "SmartObject";

    SmartObject();
    // The zones go first, last first; then the controller's "Terminate"; leaving the bus comes last.
    ~SmartObject() override;
    SmartObject(const SmartObject&) = delete;
    SmartObject& operator=(const SmartObject&) = delete;

    void SetName(const char* name) { m_Name = name ? name : ""; }
    // Hides the event handler's name, which is "SmartObject" for every one of them.
    const char* GetName() const { return m_Name.c_str(); }
    int32_t GetId() const { return m_Id; }
    const Orvane::LuaObject& GetController() const { return m_Controller; }

    // The table becomes the Lua side of the event handler, with its "HandleEvent", and its hooks are
    // cached.
    void SetController(const Orvane::LuaObject& controller);
    // Init(controller, holder).
    void Init(ItemHolder* itemHolder);
    // CheckInput(controller, input).
    void CheckInput(const Orvane::LuaObject& inputTable);

    // A new empty zone, owned by the object.
    KettleCore::Utilities::ActiveZone* CreateActiveZone();
    void RefreshActiveZones();
    const std::vector<std::unique_ptr<KettleCore::Utilities::ActiveZone>>& GetActiveZones() const
    {
        return m_Zones;
    }

    static const Orvane::LuaClassDef& GetLuaClassDef();

private:
    int32_t m_Id = 0;
    std::string m_Name;
    Orvane::LuaObject m_Controller;
    Orvane::LuaObject m_InitHook;
    Orvane::LuaObject m_CheckInputHook;
    Orvane::LuaObject m_UpdateHook;
    Orvane::LuaObject m_SetVisibleHook;
    Orvane::LuaObject m_TerminateHook;
    std::vector<std::unique_ptr<KettleCore::Utilities::ActiveZone>> m_Zones;
};
}
