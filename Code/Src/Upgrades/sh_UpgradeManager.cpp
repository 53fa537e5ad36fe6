// Upgrade manager.
#include "Src/Upgrades/sh_UpgradeManager.h"

#include "Framework/Core/Script/Lua/ovLuaState.h"

namespace Skyhaul
{
void UpgradeManager::BindScripts()
{
    UnbindScripts();
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    if (!state || !state->GetGlobals())
        return;
    m_UpgradeHelper = state->GetGlobals()->GetField("UpgradeHelper");
    m_ItemManager = state->GetGlobals()->GetField("ItemManager");
    for (const char* name : kScriptFunctions) {
        for (const Orvane::LuaObject* table : {&m_UpgradeHelper, &m_ItemManager}) {
            if (!table->IsValid())
                continue;
            Orvane::LuaObject function = table->GetField(name);
            if (function.IsValid()) {
                m_Functions[name] = std::move(function);
                break;
            }
        }
    }
}

void UpgradeManager::UnbindScripts()
{
    m_Functions.clear();
    m_UpgradeHelper = Orvane::LuaObject();
    m_ItemManager = Orvane::LuaObject();
}

const Orvane::LuaObject& UpgradeManager::GetScriptFunction(const char* name) const
{
    static const Orvane::LuaObject none;
    const auto found = m_Functions.find(name);
    return found == m_Functions.end() ? none : found->second;
}
}
