// The upgrade script bridge.
#include "Src/Upgrades/sh_UpgradeScriptBridge.h"

#include "Framework/Core/Script/Lua/ovLuaState.h"

namespace Skyhaul
{
namespace
{
using Function = UpgradeScriptBridge::Function;

// The row order is free, because lookups compare the function value and Init stores by it. The
// flag chooses the script table: true for "SouvenirManager", false for "UpgradeHelper".
constexpr struct
{
    Function function;
    const char* name;
    bool ofSouvenirManager;
} kBridgeFunctions[] = {
    {Function::GetRefillCostCoins, "GetRefillCostCoins", true},
    {Function::GetRefillCostGems, "GetRefillCostGems", true},
    {Function::GetRefillCount, "GetRefillCount", true},
    {Function::GetApparatus, "GetApparatus", true},
    {Function::AddSouvenirCount, "AddSouvenirCount", true},
    {Function::GetApparatusId, "GetApparatusId", false},
    {Function::GetApparatusUpgradeLevel, "GetApparatusUpgradeLevel", false},
    {Function::GetApparatusUpgradeCostCoins, "GetApparatusUpgradeCostCoins", false},
    {Function::GetApparatusUpgradeCostGems, "GetApparatusUpgradeCostGems", false},
};
// A value added to Function without a row here stops the build. The check compares counts alone,
// so giving each value exactly one row remains a rule for whoever edits the table.
static_assert(sizeof(kBridgeFunctions) / sizeof(kBridgeFunctions[0]) == static_cast<size_t>(Function::Count));

bool UpgradeBridgeOfSouvenirManager(Function function)
{
    for (const auto& entry : kBridgeFunctions)
        if (entry.function == function)
            return entry.ofSouvenirManager;
    // A value without a row, such as Count, ends here and so counts as belonging to
    // "UpgradeHelper".
    return false;
}
}

const Orvane::LuaObject& UpgradeScriptBridge::GetFunctionTable(Function function) const
{
    return UpgradeBridgeOfSouvenirManager(function) ? m_SouvenirManager : m_UpgradeHelper;
}

const char* UpgradeScriptBridge::GetFunctionName(Function function)
{
    for (const auto& entry : kBridgeFunctions)
        if (entry.function == function)
            return entry.name;
    return "?";
}

const char* UpgradeScriptBridge::GetTableName(Function function)
{
    return UpgradeBridgeOfSouvenirManager(function) ? "SouvenirManager" : "UpgradeHelper";
}

void UpgradeScriptBridge::Init()
{
    // Released before the state is looked up, so that the early return below leaves empty handles
    // and not those of an earlier Lua state.
    Release();
    const Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    if (!state || !state->GetGlobals())
        return;
    const Orvane::LuaObject& globals = *state->GetGlobals();
    m_SouvenirManager = globals.GetField("SouvenirManager");
    m_UpgradeHelper = globals.GetField("UpgradeHelper");
    m_ApparatusParameters = globals.GetField("ApparatusParameters");
    for (const auto& entry : kBridgeFunctions) {
        // References the member just looked up, so the three table lookups have to come before
        // this loop.
        const Orvane::LuaObject& table = entry.ofSouvenirManager ? m_SouvenirManager : m_UpgradeHelper;
        // No field is asked of an absent table. Its functions keep the empty objects that Release
        // gave them, which callers can tell by IsValid.
        if (table.IsValid())
            m_Functions[static_cast<size_t>(entry.function)] = table.GetField(entry.name);
    }
}

void UpgradeScriptBridge::Release()
{
    m_SouvenirManager = Orvane::LuaObject();
    m_UpgradeHelper = Orvane::LuaObject();
    m_ApparatusParameters = Orvane::LuaObject();
    for (Orvane::LuaObject& function : m_Functions)
        function = Orvane::LuaObject();
}
}
