// Smart objects.
#include "Src/Flight/sh_SmartObject.h"

#include "Core/Utilities/Input/sh_ActiveZone.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Plinth/Log.h"
#include "Src/Flight/sh_ItemHolder.h"
#include "Src/Script/sh_ScriptManager.h"

namespace Skyhaul
{
// Ties a native object to a Lua controller table. SetController looks the hooks up once and keeps
// them; Init and CheckInput later call the kept values with the controller as first argument, the
// way Lua's colon call would. A function replaced in the table afterwards is therefore not picked
// up until SetController runs again.
SmartObject::SmartObject() : EventHandler(kHandlerName) {}

SmartObject::~SmartObject()
{
    // Popping from the back fixes the order of destruction, which the vector's own clear does not
    // promise. "Terminate" then finds the zone list already empty.
    while (!m_Zones.empty())
        m_Zones.pop_back();
    if (m_TerminateHook.IsValid())
        m_TerminateHook.Call(m_Controller);
    if (ScriptManager::GetInstance())
        ScriptManager::OnExposedObjectDestroyed("Skyhaul::SmartObject");
    if (IsRegisteredAsEventHandler())
        UnregisterAsEventHandler();
}

void SmartObject::SetController(const Orvane::LuaObject& controller)
{
    m_Controller = controller;
    // Dropped before the check below, so that a controller that is no table leaves no hook of the
    // previous one behind.
    m_InitHook = m_CheckInputHook = m_UpdateHook = m_SetVisibleHook = m_TerminateHook = Orvane::LuaObject();
    // Only a table has functions to look up; anything else leaves the object without hooks.
    if (!controller.IsTable()) {
        Plinth::Log("SmartObject \"%s\": the controller is no table; none of it is called\n", m_Name.c_str());
        SetLuaHandler(Orvane::LuaObject(), Orvane::LuaObject());
        return;
    }
    SetLuaHandler(controller, controller.GetField("HandleEvent"));
    m_InitHook = controller.GetField("Init");
    m_CheckInputHook = controller.GetField("CheckInput");
    m_UpdateHook = controller.GetField("Update");
    m_SetVisibleHook = controller.GetField("SetVisible");
    m_TerminateHook = controller.GetField("Terminate");
}

void SmartObject::Init(ItemHolder* itemHolder)
{
    if (m_InitHook.IsValid())
        m_InitHook.Call(m_Controller, itemHolder);
}

void SmartObject::CheckInput(const Orvane::LuaObject& inputTable)
{
    if (m_CheckInputHook.IsValid())
        m_CheckInputHook.Call(m_Controller, inputTable);
}

KettleCore::Utilities::ActiveZone* SmartObject::CreateActiveZone()
{
    m_Zones.push_back(std::make_unique<KettleCore::Utilities::ActiveZone>());
    // The pointer outlives later growth of the vector, since only the owning unique_ptr moves; it
    // dangles once this object is destroyed.
    return m_Zones.back().get();
}

void SmartObject::RefreshActiveZones()
{
    for (const auto& zone : m_Zones)
        zone->Refresh();
}
}
