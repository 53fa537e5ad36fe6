// The script side of the local-notification manager: the "LocalNotificationManager" table's object and
// the method table "LuaExposed.Skyhaul::LocalNotificationManager".
#include "Src/Notifications/sh_LocalNotificationManager.h"

#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/Script/sh_ScriptTableCall.h"

namespace Skyhaul
{
namespace
{
// A text argument that must be a Lua string: a number given for a phrase id is a script error here,
// where the binding's own text parameters would take its decimal form.
struct ScriptString
{
    const char* text;
};
}
}

namespace Orvane
{
template <> struct LuaParameter<Skyhaul::ScriptString>
{
    static bool Check(lua_State* l, int index) { return lua_type(l, index) == LUA_TSTRING; }
    static Skyhaul::ScriptString Get(lua_State* l, int index) { return {lua_tolstring(l, index, nullptr)}; }
    static bool TryGet(lua_State* l, int index, Skyhaul::ScriptString& out)
    {
        const bool isString = Check(l, index);
        out.text = isString ? lua_tolstring(l, index, nullptr) : nullptr;
        return isString;
    }
    static const char* TypeName() { return "const char*"; }
};
}

namespace Skyhaul
{
namespace
{
void CreateLocalNotificationOf(LocalNotificationManager* manager, int delay, ScriptString title,
                               ScriptString body, ScriptString action, ScriptString kind)
{
    manager->CreateLocalNotification(delay, title.text, body.text, action.text, kind.text);
}
}

const Orvane::LuaClassDef& LocalNotificationManager::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<LocalNotificationManager>("Skyhaul::LocalNotificationManager")
            .SelfFunction("CreateLocalNotification", &CreateLocalNotificationOf)
            .Build();
    return def;
}

void LocalNotificationManager::RegisterScriptObject()
{
    ScriptManager* scripts = ScriptManager::GetInstance();
    if (!scripts)
        return;
    scripts->ExecuteGlobalScript(kScriptName, kScriptTable);
    CallScriptTableMethod(kScriptTable, kScriptFunction, this);
}
}
