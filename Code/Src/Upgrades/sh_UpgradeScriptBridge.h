// The flight's handles on the souvenir and upgrade scripts: the global tables "SouvenirManager",
// "UpgradeHelper" and "ApparatusParameters" of the flight environment and the functions of the first
// two that the pause and item-upgrade screens call. The flight state binds it once its scripts have
// run and releases it when it is left. Main thread only.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaObject.h"

#include <array>
#include <cstddef>

namespace Skyhaul
{
class UpgradeScriptBridge
{
public:
    enum class Function : size_t
    {
        // Of "SouvenirManager".
        GetRefillCostCoins,
        GetRefillCostGems,
        GetRefillCount,
        GetApparatus,
        AddSouvenirCount,
        // Of "UpgradeHelper".
        GetApparatusId,
        GetApparatusUpgradeLevel,
        GetApparatusUpgradeCostCoins,
        GetApparatusUpgradeCostGems,
        Count
    };

    // Drops the earlier references, then looks the tables and functions up in the current Lua state;
    // absent ones stay empty (not valid).
    void Init();
    // Drops every reference.
    void Release();

    const Orvane::LuaObject& GetSouvenirManager() const { return m_SouvenirManager; }
    const Orvane::LuaObject& GetUpgradeHelper() const { return m_UpgradeHelper; }
    const Orvane::LuaObject& GetApparatusParameters() const { return m_ApparatusParameters; }
    const Orvane::LuaObject& GetFunction(Function function) const
    {
        return m_Functions[static_cast<size_t>(function)];
    }
    // The table the function belongs to, and the names of both, as the scripts spell them.
    const Orvane::LuaObject& GetFunctionTable(Function function) const;
    static const char* GetFunctionName(Function function);
    static const char* GetTableName(Function function);

private:
    Orvane::LuaObject m_SouvenirManager;
    Orvane::LuaObject m_UpgradeHelper;
    Orvane::LuaObject m_ApparatusParameters;
    std::array<Orvane::LuaObject, static_cast<size_t>(Function::Count)> m_Functions;
};
}
