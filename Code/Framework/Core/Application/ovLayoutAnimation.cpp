#include "Framework/Core/Application/ovLayoutAnimation.h"

#include "Framework/Core/Application/ovLayoutAnimationInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Core/Script/ovScript.h"
#include "Framework/Core/Script/ovScriptManager.h"
#include "Framework/Core/Script/ovScriptModule.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Plinth/Log.h"

#include <lua5.3/lua.hpp>

namespace Orvane
{
bool CLayoutAnimation::Load(const char* scriptResourceName)
{
    Reset();
    CScriptModule* module = CScriptModule::GetInstance();
    CScriptManager* scripts = module ? module->GetScriptManager() : nullptr;
    CScript* script = scripts ? scripts->GetScript(scriptResourceName) : nullptr;
    if (!script) {
        Plinth::Log("Layout animation: no script \"%s\"\n", scriptResourceName);
        return false;
    }
    return Load(*script, scriptResourceName);
}

bool CLayoutAnimation::Load(const CScript& script, const char* name)
{
    Reset();
    const LuaObject chunk = script.Compile();
    if (!chunk.IsValid())
        return false;
    lua_State* interpreter = LuaState::GetCurrent()->m_Interpreter;
    chunk.Push(interpreter);
    if (chunk.Call(0, 1) != 0)
        return false;
    const bool isTable = lua_istable(interpreter, -1);
    LuaObject table(interpreter, -1, true);
    LuaObject update = isTable ? table.GetField("Update") : LuaObject();
    if (update.IsValid()) {
        update.Push(interpreter);
        const bool callable = lua_isfunction(interpreter, -1);
        lua_pop(interpreter, 1);
        if (!callable)
            update = LuaObject();
    }
    if (!update.IsValid()) {
        Plinth::Log("Layout animation: \"%s\" returns no table with an Update function\n", name);
        return false;
    }
    m_Table = std::move(table);
    m_Update = std::move(update);
    return true;
}

void CLayoutAnimation::Update(Layout::CLayout2D* layout, float dt)
{
    UpdateWith(layout, dt);
}

void CLayoutAnimation::Reset()
{
    m_Update = LuaObject();
    m_Table = LuaObject();
}
}
