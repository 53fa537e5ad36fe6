// The item-status table.
#include "Src/Flight/sh_ItemStatusTable.h"

#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/Script/sh_ScriptManager.h"

#include <lua5.3/lua.hpp>

namespace Skyhaul
{
ItemStatusTable::~ItemStatusTable()
{
    if (ScriptManager::GetInstance())
        ScriptManager::OnExposedObjectDestroyed("Skyhaul::ItemStatusTable");
}

void ItemStatusTable::SetTable(const Orvane::LuaObject& table)
{
    m_Table = table;
    if (!table.IsTable())
        return;
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    // Raw, so that no metamethod of the scripts' table can raise outside a protected call.
    table.Push();
    lua_pushstring(l, kPrintKey);
    lua_pushboolean(l, SavesHelper::IsItemStatusPrinting() ? 1 : 0);
    lua_rawset(l, -3);
    lua_pop(l, 1);
}
}
