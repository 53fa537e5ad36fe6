// The script side of smart objects: the method table "LuaExposed.Skyhaul::SmartObject".
#include "Src/Flight/sh_SmartObject.h"

#include "Core/Utilities/Input/sh_ActiveZone.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"

namespace Skyhaul
{
namespace
{
// Builds the method table through which scripts reach a smart object. Most entries bind a member
// function directly; two go through the small adapters here, one to hand out the controller table
// and one to drop a result.
Orvane::LuaValueRef ControllerOf(SmartObject* object)
{
    return {&object->GetController()};
}

// No result for the scripts.
void SubscribeToEventLua(SmartObject* object, const char* name)
{
    object->SubscribeToEvent(name);
}
}

const Orvane::LuaClassDef& SmartObject::GetLuaClassDef()
{
    // Built on the first call and kept, so the returned reference stays valid. "GetName" binds the
    // name given to this object, not the handler name that all smart objects share.
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<SmartObject>("Skyhaul::SmartObject")
            .Method("CreateActiveZone", &SmartObject::CreateActiveZone)
            .Method("GetId", &SmartObject::GetId)
            .Method("GetName", &SmartObject::GetName)
            .SelfFunction("GetController", &ControllerOf)
            .Method("RefreshActiveZones", &SmartObject::RefreshActiveZones)
            .Method("RegisterAsEventHandler", &EventHandler::RegisterAsEventHandler)
            .SelfFunction("SubscribeToEvent", &SubscribeToEventLua)
            .Method("UnregisterAsEventHandler", &EventHandler::UnregisterAsEventHandler)
            .Build();
    return def;
}
}
