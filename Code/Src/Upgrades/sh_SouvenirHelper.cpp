// The souvenir helper: the souvenir questions of the pause and item screens answered from the location's
// scripts and the player data, and the refill purchase.
#include "Src/Upgrades/sh_SouvenirHelper.h"

#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Plinth/Log.h"
#include "Src/Analytics/sh_Analytics.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_ChallengeInfo.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Flight/sh_LocationContext.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Tournaments/sh_ChallengeManager.h"
#include "Src/Tournaments/sh_TournamentData.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_GameManager.h"

#include <lua5.3/lua.hpp>

#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace Skyhaul
{
namespace
{
using Function = UpgradeScriptBridge::Function;

constexpr const char* kSouvenirRefillSource = "souvenir_refill";
constexpr const char* kSouvenirRefillAnalytics = "consumables_buy";
constexpr const char* kSouvenirHelperLists[] = {"UnlockOnLevel", "SetAvailableOnLevel"};

// The function, when the scripts have it as one; logged otherwise.
const Orvane::LuaObject* SouvenirHelperFunction(const UpgradeScriptBridge& scripts, Function function)
{
    if (!Orvane::LuaState::GetCurrent())
        return nullptr;
    const Orvane::LuaObject& found = scripts.GetFunction(function);
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    found.Push(l);
    const bool callable = lua_type(l, -1) == LUA_TFUNCTION;
    lua_pop(l, 1);
    if (!callable) {
        Plinth::Log("SouvenirHelper: the scripts have no function \"%s.%s\"\n",
                    UpgradeScriptBridge::GetTableName(function),
                    UpgradeScriptBridge::GetFunctionName(function));
        return nullptr;
    }
    return &found;
}

// The answer of the function called with its table as self; nil for no function or a failed call (the
// script layer reports that).
template <typename... Args>
Orvane::LuaObject SouvenirHelperCall(const UpgradeScriptBridge& scripts, Function function,
                                     const Args&... args)
{
    const Orvane::LuaObject* found = SouvenirHelperFunction(scripts, function);
    return found ? found->CallForObject(scripts.GetFunctionTable(function), args...) : Orvane::LuaObject();
}

// A whole-number answer in the int range, or none (logged).
template <typename... Args>
std::optional<int> SouvenirHelperCallForInt(const UpgradeScriptBridge& scripts, Function function,
                                            const Args&... args)
{
    const Orvane::LuaObject* found = SouvenirHelperFunction(scripts, function);
    if (!found)
        return std::nullopt;
    const Orvane::LuaObject answer = found->CallForObject(scripts.GetFunctionTable(function), args...);
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    answer.Push(l);
    int isInteger = 0;
    const lua_Integer value = lua_type(l, -1) == LUA_TNUMBER ? lua_tointegerx(l, -1, &isInteger) : 0;
    lua_pop(l, 1);
    if (!isInteger || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        Plinth::Log("SouvenirHelper: \"%s.%s\" did not answer a whole number\n",
                    UpgradeScriptBridge::GetTableName(function),
                    UpgradeScriptBridge::GetFunctionName(function));
        return std::nullopt;
    }
    return static_cast<int>(value);
}

const char* SouvenirHelperText(const char* name)
{
    return name ? name : "";
}

std::string SouvenirHelperFormat(const char* format, int32_t first, int32_t second = 0)
{
    char text[32];
    std::snprintf(text, sizeof text, format, first, second);
    return text;
}

// 0 outside a flight, as the upgrade manager reads it.
int32_t SouvenirHelperLocation()
{
    const GameContext* context = GameContext::GetInstance();
    const LocationContext* location = context ? context->GetLocationContext() : nullptr;
    return location ? location->GetCurrentLocation() : 0;
}

// The texts of the table's values, in the order the runtime walks it.
std::vector<std::string> SouvenirHelperTexts(const Orvane::LuaObject& table)
{
    std::vector<std::string> texts;
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    const int top = lua_gettop(l);
    table.Push(l);
    lua_pushnil(l);
    while (lua_next(l, top + 1) != 0) {
        if (lua_type(l, -1) == LUA_TSTRING)
            texts.emplace_back(lua_tostring(l, -1));
        lua_pop(l, 1);
    }
    lua_settop(l, top);
    return texts;
}

// The key of the first list of the table at the top of the stack that names the apparatus; none when no
// list does. The stack is left as it was.
std::optional<int> SouvenirHelperLevelNaming(lua_State* l, const char* listName, const char* name)
{
    const int levels = lua_gettop(l);
    lua_pushnil(l);
    while (lua_next(l, levels) != 0) {
        int isInteger = 0;
        const lua_Integer level = lua_type(l, -2) == LUA_TNUMBER ? lua_tointegerx(l, -2, &isInteger) : 0;
        const bool inRange =
            isInteger && level >= std::numeric_limits<int>::min() && level <= std::numeric_limits<int>::max();
        if (!inRange || !lua_istable(l, -1)) {
            Plinth::Log("SouvenirHelper: ApparatusParameters.%s has an entry that is no list under a level\n",
                        listName);
        } else {
            const lua_Integer count = static_cast<lua_Integer>(lua_rawlen(l, -1));
            for (lua_Integer i = 1; i <= count; ++i) {
                const bool named =
                    lua_rawgeti(l, -1, i) == LUA_TSTRING && std::strcmp(lua_tostring(l, -1), name) == 0;
                lua_pop(l, 1);
                if (named) {
                    lua_settop(l, levels);
                    return static_cast<int>(level);
                }
            }
        }
        lua_pop(l, 1);
    }
    return std::nullopt;
}
}

void SouvenirHelper::Bind()
{
    m_Scripts.Init();
    m_SouvenirNames.clear();
    if (!Orvane::LuaState::GetCurrent())
        return;
    const Orvane::LuaObject list = SouvenirHelperCall(m_Scripts, Function::GetApparatus);
    if (!list.IsTable()) {
        Plinth::Log(
            "SouvenirHelper: \"SouvenirManager.GetApparatus\" did not answer a table; no souvenirs\n");
        return;
    }
    // The names are read first: no script runs while the table is walked.
    for (const std::string& name : SouvenirHelperTexts(list))
        if (const std::optional<int> id =
                SouvenirHelperCallForInt(m_Scripts, Function::GetApparatusId, name.c_str()))
            m_SouvenirNames.emplace(*id, name);
}

void SouvenirHelper::Clear()
{
    m_SouvenirNames.clear();
    m_Scripts.Release();
}

bool SouvenirHelper::IsMaxLevel(const char* name) const
{
    name = SouvenirHelperText(name);
    const std::optional<int> level =
        SouvenirHelperCallForInt(m_Scripts, Function::GetApparatusUpgradeLevel, name);
    if (!level)
        return false;
    const int next = *level + 1;
    const std::optional<int> coins =
        SouvenirHelperCallForInt(m_Scripts, Function::GetApparatusUpgradeCostCoins, name, next);
    const std::optional<int> gems =
        SouvenirHelperCallForInt(m_Scripts, Function::GetApparatusUpgradeCostGems, name, next);
    return coins && gems && *coins < 0 && *gems < 0;
}

int SouvenirHelper::GetSouvenirCount(const char* name) const
{
    const std::optional<int> id =
        SouvenirHelperCallForInt(m_Scripts, Function::GetApparatusId, SouvenirHelperText(name));
    const GameData* data = GameData::GetInstance();
    if (!id || *id <= 0 || !data)
        return -1;
    return data->GetSouvenirCount(SouvenirHelperLocation(), *id);
}

int SouvenirHelper::GetRefillCostGems(const char* name) const
{
    return SouvenirHelperCallForInt(m_Scripts, Function::GetRefillCostGems, SouvenirHelperText(name))
        .value_or(-1);
}

int SouvenirHelper::GetUnlockCostCoins(const char* name) const
{
    name = SouvenirHelperText(name);
    const std::optional<int> level =
        SouvenirHelperCallForInt(m_Scripts, Function::GetApparatusUpgradeLevel, name);
    if (!level)
        return -1;
    return SouvenirHelperCallForInt(m_Scripts, Function::GetApparatusUpgradeCostCoins, name, *level + 1)
        .value_or(-1);
}

int SouvenirHelper::GetUnlockLevel(const char* name) const
{
    const Orvane::LuaObject& parameters = m_Scripts.GetApparatusParameters();
    if (!Orvane::LuaState::GetCurrent() || !parameters.IsTable())
        return -1;
    name = SouvenirHelperText(name);
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    const int top = lua_gettop(l);
    std::optional<int> level;
    for (const char* listName : kSouvenirHelperLists) {
        parameters.Push(l);
        lua_pushstring(l, listName);
        const int type = lua_rawget(l, -2);
        if (type == LUA_TTABLE)
            level = SouvenirHelperLevelNaming(l, listName, name);
        else if (type != LUA_TNIL)
            Plinth::Log("SouvenirHelper: ApparatusParameters.%s is no table\n", listName);
        lua_settop(l, top);
        if (level)
            return *level;
    }
    return -1;
}

bool SouvenirHelper::RefillSouvenir(const char* name)
{
    name = SouvenirHelperText(name);
    if (!IsMaxLevel(name))
        return false;
    const std::optional<int> id = SouvenirHelperCallForInt(m_Scripts, Function::GetApparatusId, name);
    if (!id || *id <= 0)
        return false;
    // All three are read before paying, so that an unreadable refill costs nothing.
    const std::optional<int> coins = SouvenirHelperCallForInt(m_Scripts, Function::GetRefillCostCoins, name);
    const std::optional<int> gems = SouvenirHelperCallForInt(m_Scripts, Function::GetRefillCostGems, name);
    const std::optional<int> count = SouvenirHelperCallForInt(m_Scripts, Function::GetRefillCount, name);
    if (!coins || !gems || !count)
        return false;
    if (*coins < 0 || *gems < 0 || *count < 1) {
        Plinth::Log("SouvenirHelper: \"%s\" has no refill (%d coins, %d gems for %d souvenirs)\n", name,
                    *coins, *gems, *count);
        return false;
    }
    GameData* data = GameData::GetInstance();
    GameManager* game = GameManager::GetInstance();
    if (!data || !game) {
        Plinth::Log("SouvenirHelper: no player data or no payment; \"%s\" is not refilled\n", name);
        return false;
    }
    const int code = game->PayCoinsAndGems(*coins, *gems, kSouvenirRefillSource);
    if (code != GameManager::kPaid) {
        const GameContext* context = GameContext::GetInstance();
        if (DialogManager* dialogs = context ? context->GetDialogManager() : nullptr)
            dialogs->ShowPopup(code);
        return false;
    }

    const int32_t location = SouvenirHelperLocation();
    data->SetSouvenirCount(location, *id, data->GetSouvenirCount(location, *id) + *count);
    if (const Orvane::LuaObject* add = SouvenirHelperFunction(m_Scripts, Function::AddSouvenirCount))
        add->Call(m_Scripts.GetSouvenirManager(), name, static_cast<int32_t>(*id),
                  static_cast<int32_t>(*count));
    if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
        bridge->SouvenirRefill(location, *id, false);
    EventHelper::SendEvent("Refill");
    ReportRefill(location, *id, *coins, *gems, *count);
    return true;
}

void SouvenirHelper::ReportRefill(int32_t location, int32_t apparatusId, int32_t coins, int32_t gems,
                                  int32_t count)
{
    const GameContext* context = GameContext::GetInstance();
    const GameplayManager* gameplay = context ? context->GetGameplayManager() : nullptr;
    const ChallengeManager* challenges = ChallengeManager::GetInstance();
    const TournamentManager* tournaments = TournamentManager::GetInstance();
    const std::string item = SouvenirHelperFormat("%02dS%02d", location, apparatusId);
    if (!gameplay || !challenges || !tournaments) {
        Plinth::Log("SouvenirHelper: no gameplay, challenge or tournament manager; the refill of %s is not "
                    "reported\n",
                    item.c_str());
        return;
    }

    int32_t tournamentType = -1;
    for (int32_t type : {0, 1})
        if (tournamentType < 0 &&
            tournaments->GetTournamentState(location, type) == TournamentManager::kStateRunning)
            tournamentType = type;
    const TournamentData* tournament =
        tournamentType >= 0 ? tournaments->GetTournamentData(location, tournamentType) : nullptr;
    const ChallengeInfo* challenge = challenges->GetCurrentChallenge();

    const char* type = "LOCATION";
    std::string eventClass = SouvenirHelperFormat("LOC%02d", location);
    std::string text;
    if (GameplayManager::HasState(GameplayManager::kPassengersCleared)) {
        // The level is ending: the event text names what the level was played for.
        std::vector<std::string> names;
        if (tournament)
            names.push_back(tournament->GetName());
        const ChallengeInfo* named =
            challenge ? challenge : challenges->GetLatestChallengeForLocation(location, false);
        if (named)
            names.push_back(named->GetName());
        if (names.size() == 1)
            text = names[0] + "|";
        else if (names.size() == 2)
            text = names[1] + "|" + names[0];
    } else {
        type = tournamentType >= 0 || challenge ? "EVENTLEVEL" : "LEVEL";
        text = std::to_string(gameplay->GetCurrentLevel());
        if (tournamentType >= 0)
            eventClass = (tournament ? tournament->GetName() : std::string()) + "|" + eventClass;
        else if (challenge)
            eventClass = challenge->GetName() + "|" + eventClass;
    }

    EventHelper::SendExternalEvent(type, eventClass.c_str(), text.c_str(), item.c_str(), "CHANGE", count);
    const struct
    {
        int32_t price;
        const char* modifier;
        const char* currency;
    } payments[] = {{coins, "COINS", "coins"}, {gems, "GEMS", "gems"}};
    for (const auto& payment : payments) {
        if (payment.price <= 0)
            continue;
        EventHelper::SendExternalEvent(type, eventClass.c_str(), text.c_str(), payment.modifier, "CHANGE",
                                       -payment.price);
        Analytics::LogEventThreeStringsInt(kSouvenirRefillAnalytics, "location", eventClass.c_str(), "level",
                                           text.c_str(), "virtual_currency_name", payment.currency, "value",
                                           -payment.price);
    }
    Analytics::LogEventThreeStringsInt(kSouvenirRefillAnalytics, "location", eventClass.c_str(), "level",
                                       text.c_str(), "item_name", item.c_str(), "value", count);
}
}
