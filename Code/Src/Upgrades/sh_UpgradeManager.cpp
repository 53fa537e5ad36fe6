// The upgrade manager: the configuration prices handed to the upgrade scripts, the purchase steps of
// apparatus, items and cabin classes with their events, commands and reports, and the class rewards.
#include "Src/Upgrades/sh_UpgradeManager.h"

#include "AdSystem/Events.h"
#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Src/Achievements/sh_AchievementManager.h"
#include "Src/Analytics/sh_Firebase.h"
#include "Src/Content/sh_DLC_Helper.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/Aircraft/sh_Plane.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Flight/sh_LocationContext.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/StandIn/sh_StandInCall.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/Utilities/sh_Json.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_GameManager.h"
#include "Src/sh_ServerManager.h"
#include "Src/sh_StateChanger.h"

#include <lua5.3/lua.hpp>
#include <nlohmann/json.hpp>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace Skyhaul
{
namespace
{
constexpr struct
{
    UpgradeManager::Function function;
    const char* name;
    bool ofItemManager;
} kUpgradeManagerFunctions[] = {
    {UpgradeManager::Function::Upgrade, "Upgrade", false},
    {UpgradeManager::Function::Unlock, "Unlock", false},
    {UpgradeManager::Function::GetLevel, "GetApparatusUpgradeLevel", false},
    {UpgradeManager::Function::GetLevelMax, "GetApparatusUpgradeLevelMax", false},
    {UpgradeManager::Function::GetApparatusId, "GetApparatusId", false},
    {UpgradeManager::Function::GetCostCoins, "GetApparatusUpgradeCostCoins", false},
    {UpgradeManager::Function::GetCostGems, "GetApparatusUpgradeCostGems", false},
    {UpgradeManager::Function::GetProgress, "GetLocationUpgradeProgress", false},
    {UpgradeManager::Function::Recommend, "ChechApparatusRecommendation", false},
    {UpgradeManager::Function::RefreshRecommended, "RefreshRecommendedUpgradeList", false},
    {UpgradeManager::Function::IsAdditionalItem, "IsAdditionalItem", true},
    {UpgradeManager::Function::GetParentName, "GetParentName", true},
};
static_assert(sizeof(kUpgradeManagerFunctions) / sizeof(kUpgradeManagerFunctions[0]) ==
              static_cast<size_t>(UpgradeManager::Function::Count));

constexpr const char* kSpawner = "Spawner";
constexpr const char* kTelemetryType = "LOCATION";
constexpr const char* kUpgradeAnalyticsEvent = "game_item_upgrade";

// The value's kind as the upgrade scripts promise it; none (for the caller to refuse) otherwise.
std::optional<int> UpgradeScriptInteger(const Orvane::LuaObject& value)
{
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    value.Push(l);
    std::optional<int> result;
    int isInteger = 0;
    const lua_Integer integer = lua_type(l, -1) == LUA_TNUMBER ? lua_tointegerx(l, -1, &isInteger) : 0;
    if (isInteger && integer >= std::numeric_limits<int>::min() && integer <= std::numeric_limits<int>::max())
        result = static_cast<int>(integer);
    lua_pop(l, 1);
    return result;
}

std::optional<float> UpgradeScriptNumber(const Orvane::LuaObject& value)
{
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    value.Push(l);
    std::optional<float> result;
    if (lua_type(l, -1) == LUA_TNUMBER)
        result = static_cast<float>(lua_tonumber(l, -1));
    lua_pop(l, 1);
    return result;
}

std::string UpgradeScriptText(const Orvane::LuaObject& value)
{
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    value.Push(l);
    std::string text = lua_type(l, -1) == LUA_TSTRING ? lua_tostring(l, -1) : "";
    lua_pop(l, 1);
    return text;
}

template <typename... Args>
std::optional<int> CallUpgradeScriptForInt(const char* name, const Orvane::LuaObject& function,
                                           const Orvane::LuaObject& self, const Args&... args)
{
    if (!Orvane::LuaState::GetCurrent())
        return std::nullopt;
    const std::optional<int> value = UpgradeScriptInteger(function.CallForObject(self, args...));
    if (!value)
        Plinth::Log("UpgradeManager: \"%s\" did not answer an integer\n", name);
    return value;
}

template <typename... Args>
std::optional<float> CallUpgradeScriptForNumber(const char* name, const Orvane::LuaObject& function,
                                                const Orvane::LuaObject& self, const Args&... args)
{
    if (!Orvane::LuaState::GetCurrent())
        return std::nullopt;
    const std::optional<float> value = UpgradeScriptNumber(function.CallForObject(self, args...));
    if (!value)
        Plinth::Log("UpgradeManager: \"%s\" did not answer a number\n", name);
    return value;
}

std::string UpgradeItemCode(const char* format, int first, int second)
{
    char text[32];
    std::snprintf(text, sizeof(text), format, first, second);
    return text;
}

// Where "Spawner" begins, matched without regard to case; npos when the name holds none.
size_t FindSpawner(const std::string& name)
{
    const size_t length = std::strlen(kSpawner);
    for (size_t i = 0; i + length <= name.size(); ++i) {
        size_t matched = 0;
        while (matched < length && std::tolower(static_cast<unsigned char>(name[i + matched])) ==
                                       std::tolower(static_cast<unsigned char>(kSpawner[matched])))
            ++matched;
        if (matched == length)
            return i;
    }
    return std::string::npos;
}

int CurrentUpgradeLocation()
{
    const GameContext* context = GameContext::GetInstance();
    const LocationContext* location = context ? context->GetLocationContext() : nullptr;
    return location ? location->GetCurrentLocation() : 0;
}

Plane* CurrentUpgradePlane()
{
    const GameContext* context = GameContext::GetInstance();
    const GameplayManager* gameplay = context ? context->GetGameplayManager() : nullptr;
    return gameplay ? gameplay->GetPlane() : nullptr;
}

void AdvanceUpgradeAchievement(GameData& data, int index, int delta)
{
    data.AddAchievementCounter(index, delta);
    if (AchievementManager* achievements = AchievementManager::GetInstance())
        achievements->SetProgress(index, data.GetAchievementCounter(index), true);
}

void LogUpgradeAnalytics(const std::string& locationClass, const std::string& item, int level,
                         const char* currency, int value)
{
    if (adsystem::Events* events = EventHelper::GetAdEvents())
        events->SendEvent(adsystem::kProviderAttribution, kUpgradeAnalyticsEvent,
                          {{"location", locationClass},
                           {"item", item},
                           {"level", std::to_string(level)},
                           {"virtual_currency_name", currency},
                           {"value", std::to_string(value)}},
                          {});
    Firebase::Parameter params[5];
    int count = 0;
    Firebase::AddParameter(params, count, "location", locationClass.c_str());
    Firebase::AddParameter(params, count, "item", item.c_str());
    Firebase::AddIntParameter(params, count, "level", level);
    Firebase::AddParameter(params, count, "virtual_currency_name", currency);
    Firebase::AddIntParameter(params, count, "value", value);
    Firebase::LogEvent(kUpgradeAnalyticsEvent, params, count);
}

void ReportUpgradePurchase(int location, const char* source, const std::string& item, int level,
                           int coinDelta, int gemDelta)
{
    char locationClass[16];
    std::snprintf(locationClass, sizeof(locationClass), "LOC%02d", location);
    if (coinDelta < 0) {
        EventHelper::SendExternalEvent(kTelemetryType, locationClass, "", "COINS", "USE", coinDelta);
        LogUpgradeAnalytics(locationClass, item, level, "coins", coinDelta);
    }
    if (gemDelta < 0) {
        EventHelper::SendExternalEvent(kTelemetryType, locationClass, "", "GEMS", "USE", gemDelta);
        LogUpgradeAnalytics(locationClass, item, level, "gems", gemDelta);
    }
    EventHelper::SendExternalEvent(kTelemetryType, locationClass, source, item.c_str(), "UPGRADE", level);
}

// The number at key of an object, its fraction dropped; none for a missing key, another kind or a number
// outside the int range.
std::optional<int> UpgradeConfigInteger(const nlohmann::json& object, const char* key)
{
    int32_t value = 0;
    return Json::ReadInt32(Json::GetOrNull(object, key), value) ? std::optional<int>(value) : std::nullopt;
}

void AskForGameConfig()
{
    if (DLC_Helper* helper = ServerManager::GetDLCHelper())
        helper->CheckDownloadParseGameConfig();
}
}

UpgradeManager::UpgradeManager()
    : m_SeatRewardKinds{{0, "RequestDurationIncrease"}, {1, "IncreaseTimeBetweenOrders"}}
{}

UpgradeManager::~UpgradeManager()
{
    if (ScriptManager::GetInstance())
        ScriptManager::OnExposedObjectDestroyed("Skyhaul::UpgradeManager");
}

void UpgradeManager::Init()
{
    if (ScriptManager* scripts = ScriptManager::GetInstance()) {
        using Callback = Orvane::FunctionMember<void, UpgradeManager, int32_t>;
        scripts->AddOnCreateCallback(Callback(this, &UpgradeManager::OnEnvironmentCreated));
        scripts->AddOnResumeCallback(Callback(this, &UpgradeManager::OnEnvironmentResumed));
        scripts->AddOnDestroyCallback(Callback(this, &UpgradeManager::OnEnvironmentDestroyed));
    }
    OnEnvironmentCreated(ScriptManager::kGlobalEnvironment);
}

void UpgradeManager::OnEnvironmentCreated(int32_t environment)
{
    OnEnvironmentResumed(environment);
    if (!m_GlobalUpgradeHelper.IsTable())
        return;
    const Orvane::LuaObject setCpp = m_GlobalUpgradeHelper.GetField("SetCpp");
    if (setCpp.IsValid())
        setCpp.Call(m_GlobalUpgradeHelper, this);
}

void UpgradeManager::OnEnvironmentResumed(int32_t)
{
    const Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    if (state && state->GetGlobals())
        m_GlobalUpgradeHelper = state->GetGlobals()->GetField("UpgradeHelper");
}

// A reference left for a dead environment would clear a live registry slot of the next one with its id.
void UpgradeManager::OnEnvironmentDestroyed(int32_t)
{
    m_GlobalUpgradeHelper = Orvane::LuaObject();
    ReleaseFlightScripts();
}

void UpgradeManager::OnStateLeave(int state)
{
    if (state == StateChanger::GetFlightStateId())
        m_FlightScriptsBound = false;
}

void UpgradeManager::BindFlightScripts()
{
    ReleaseFlightScripts();
    const Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    if (state && state->GetGlobals()) {
        const Orvane::LuaObject& globals = *state->GetGlobals();
        m_UpgradeHelper = globals.GetField("UpgradeHelper");
        m_ItemManager = globals.GetField("ItemManager");
        m_SouvenirManager = globals.GetField("SouvenirManager");
        for (const auto& entry : kUpgradeManagerFunctions) {
            const Orvane::LuaObject& table = entry.ofItemManager ? m_ItemManager : m_UpgradeHelper;
            if (table.IsTable())
                m_Functions[static_cast<size_t>(entry.function)] = table.GetField(entry.name);
        }
    }
    if (GameContext::GetInstance() && ServerManager::GetDLCHelper())
        ApplyConfigPrices(CurrentUpgradeLocation());
    ReportLocationProgress();
    m_FlightScriptsBound = true;
}

void UpgradeManager::ReleaseFlightScripts()
{
    m_UpgradeHelper = Orvane::LuaObject();
    m_ItemManager = Orvane::LuaObject();
    m_SouvenirManager = Orvane::LuaObject();
    for (Orvane::LuaObject& function : m_Functions)
        function = Orvane::LuaObject();
}

const Orvane::LuaObject& UpgradeManager::GetScriptFunction(const char* name) const
{
    static const Orvane::LuaObject none;
    for (const auto& entry : kUpgradeManagerFunctions)
        if (name && std::strcmp(entry.name, name) == 0)
            return Fn(entry.function);
    return none;
}

Orvane::LuaObject UpgradeManager::HelperField(const char* name) const
{
    return m_UpgradeHelper.IsTable() ? m_UpgradeHelper.GetField(name) : Orvane::LuaObject();
}

void UpgradeManager::ApplyConfigPrices(int location)
{
    const nlohmann::json& config = GameData::GetGameConfig();
    if (config.is_null()) {
        AskForGameConfig();
        return;
    }
    if (!Orvane::LuaState::GetCurrent())
        return;
    HelperField("ClearUpdateUpgradePrices").Call(m_UpgradeHelper);

    const nlohmann::json* locations = Json::FindObject(config, "locations");
    const nlohmann::json* place =
        locations ? Json::FindObject(*locations, std::to_string(location).c_str()) : nullptr;
    const nlohmann::json* upgrades = place ? Json::FindObject(*place, "upgrades") : nullptr;
    if (!upgrades)
        Plinth::Log("UpgradeManager: the game configuration has no upgrade prices for location %d\n",
                    location);
    const Orvane::LuaObject addApparatus = HelperField("AddUpgradePricesFromConfig");
    const Orvane::LuaObject addSeats = HelperField("AddSeatUpgradePricesFromConfig");
    static const nlohmann::json kNoUpgrades = nlohmann::json::object();
    for (const auto& [key, levels] : (upgrades ? *upgrades : kNoUpgrades).items()) {
        if (levels.is_null())
            continue;
        if (!levels.is_object()) {
            Plinth::Log("UpgradeManager: upgrade prices \"%s\" of location %d are not an object\n",
                        key.c_str(), location);
            continue;
        }
        const bool seats = !key.empty() && key[0] == 'p';
        // The class digit sits where the seat id "p<class id>_<class>" has it.
        if (seats && (key.size() < 4 || !std::isdigit(static_cast<unsigned char>(key[3])))) {
            Plinth::Log("UpgradeManager: seat prices \"%s\" of location %d name no class digit\n",
                        key.c_str(), location);
            continue;
        }
        const int upgrade = seats ? key[3] - '0' : std::atoi(key.c_str());
        for (const auto& [levelKey, entry] : levels.items()) {
            if (!entry.is_object())
                continue;
            const std::optional<int> coins = UpgradeConfigInteger(entry, "coins");
            const std::optional<int> gems = UpgradeConfigInteger(entry, "gems");
            if (!coins || !gems) {
                Plinth::Log(
                    "UpgradeManager: level \"%s\" of upgrade prices \"%s\" of location %d has no numeric "
                    "\"coins\" and \"gems\"\n",
                    levelKey.c_str(), key.c_str(), location);
                continue;
            }
            const int level = std::atoi(levelKey.c_str());
            (seats ? addSeats : addApparatus).Call(m_UpgradeHelper, upgrade, level, *coins, *gems);
        }
    }
    HelperField("ApplyUpgradesPricesFromConfig").Call(m_UpgradeHelper);
}

std::optional<int> UpgradeManager::GetConfigCost(int location, int apparatusId, int level,
                                                 const char* currency) const
{
    const nlohmann::json& config = GameData::GetGameConfig();
    if (config.is_null()) {
        AskForGameConfig();
        return std::nullopt;
    }
    const nlohmann::json* entry = Json::FindObject(config, "locations");
    for (const std::string& key : {std::to_string(location), std::string("upgrades"),
                                   std::to_string(apparatusId), std::to_string(level)})
        entry = entry ? Json::FindObject(*entry, key.c_str()) : nullptr;
    return entry ? UpgradeConfigInteger(*entry, currency) : std::nullopt;
}

std::optional<int> UpgradeManager::GetConfigCostCoins(int location, int apparatusId, int level) const
{
    return GetConfigCost(location, apparatusId, level, "coins");
}

std::optional<int> UpgradeManager::GetConfigCostGems(int location, int apparatusId, int level) const
{
    return GetConfigCost(location, apparatusId, level, "gems");
}

std::optional<int> UpgradeManager::GetOwnedApparatusLevel(int location, int apparatusId) const
{
    const GameData* data = GameData::GetInstance();
    const int level = data ? data->GetApparatusLevel(location, apparatusId) : -1;
    return level >= 0 ? std::optional<int>(level) : std::nullopt;
}

bool UpgradeManager::Pay(int coins, int gems, const char* source) const
{
    GameData* data = GameData::GetInstance();
    GameManager* game = GameManager::GetInstance();
    PLINTH_ASSERT(data != nullptr && game != nullptr);
    const int code = game->PayCoinsAndGems(coins, gems, source);
    if (code == GameManager::kPaid)
        return true;
    data->SetMissingCoins(coins - data->GetCoins());
    data->SetMissingGems(gems - data->GetGems());
    const GameContext* context = GameContext::GetInstance();
    if (DialogManager* dialogs = context ? context->GetDialogManager() : nullptr)
        dialogs->ShowPopup(code);
    return false;
}

int UpgradeManager::UpgradeApparatus(const char* name, int offerId)
{
    return RunApparatusUpgrade(name, offerId, false);
}

int UpgradeManager::UpgradeApparatusForVideo(const char* name)
{
    return RunApparatusUpgrade(name, -1, true);
}

int UpgradeManager::RunApparatusUpgrade(const char* name, int offerId, bool forVideo)
{
    GameData* data = GameData::GetInstance();
    if (!name || !data) {
        Plinth::Log("UpgradeManager: no apparatus name or no player data to upgrade\n");
        return kNoPrice;
    }
    const int location = CurrentUpgradeLocation();
    const std::optional<int> level =
        CallUpgradeScriptForInt("GetApparatusUpgradeLevel", Fn(Function::GetLevel), m_UpgradeHelper, name);
    if (!level || *level == std::numeric_limits<int>::max())
        return kNoPrice;
    int coins = 0;
    int gems = 0;
    if (!forVideo) {
        const std::optional<int> coinPrice = CallUpgradeScriptForInt(
            "GetApparatusUpgradeCostCoins", Fn(Function::GetCostCoins), m_UpgradeHelper, name, *level + 1);
        const std::optional<int> gemPrice = CallUpgradeScriptForInt(
            "GetApparatusUpgradeCostGems", Fn(Function::GetCostGems), m_UpgradeHelper, name, *level + 1);
        if (!coinPrice || !gemPrice || *coinPrice == -1 || *gemPrice == -1)
            return kNoPrice;
        // Any other negative price would pay the player for the upgrade.
        if (*coinPrice < 0 || *gemPrice < 0) {
            Plinth::Log("UpgradeManager: \"%s\" has the negative price %d coins, %d gems\n", name, *coinPrice,
                        *gemPrice);
            return kNoPrice;
        }
        coins = *coinPrice;
        gems = *gemPrice;
    }
    const int gemsBefore = forVideo ? 0 : data->GetGems();
    const int coinsBefore = forVideo ? 0 : data->GetCoins();
    if (!forVideo && !Pay(coins, gems, "upgrade_apparatus"))
        return kPaymentRefused;

    const bool firstUnlock = *level == -1;
    int newLevel = *level + 1;
    std::string item;
    if (firstUnlock) {
        Fn(Function::Unlock).Call(m_UpgradeHelper, name, true, forVideo, forVideo ? -1 : offerId);
        newLevel =
            CallUpgradeScriptForInt("GetApparatusUpgradeLevel", Fn(Function::GetLevel), m_UpgradeHelper, name)
                .value_or(0);
        const int id =
            CallUpgradeScriptForInt("GetApparatusId", Fn(Function::GetApparatusId), m_UpgradeHelper, name)
                .value_or(0);
        item = UpgradeItemCode("%02dA%02d", location, id);
    }
    if (!forVideo && coins > 0)
        AdvanceUpgradeAchievement(*data, kCoinsSpentAchievement, coins);
    Fn(Function::Upgrade).Call(m_UpgradeHelper, name, newLevel, true, forVideo);

    const std::string fullName = name;
    const size_t spawnerAt = FindSpawner(fullName);
    const std::string base =
        spawnerAt == std::string::npos || spawnerAt == 0 ? fullName : fullName.substr(0, spawnerAt);
    const std::string spawner = base + kSpawner;
    if (!firstUnlock) {
        const int id =
            CallUpgradeScriptForInt("GetApparatusId", Fn(Function::GetApparatusId), m_UpgradeHelper, name)
                .value_or(0);
        if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
            bridge->BuyUpgrade(location, id, coinsBefore, gemsBefore, false);
        item = UpgradeItemCode("%02dA%02d", location, id);
    } else if (spawnerAt != std::string::npos) {
        const Orvane::LuaObject& isAdditional = Fn(Function::IsAdditionalItem);
        if (isAdditional.IsValid() && isAdditional.CallForBool(m_ItemManager, base.c_str())) {
            const Orvane::LuaObject& parentOf = Fn(Function::GetParentName);
            const std::string parent =
                parentOf.IsValid() ? UpgradeScriptText(parentOf.CallForObject(m_ItemManager, base.c_str()))
                                   : "";
            EventHelper::SendEvent("UnlockAdditional", "Name", (parent + "_" + base).c_str());
            AdvanceUpgradeAchievement(*data, kAdditionalItemsAchievement, 1);
            const int id = CallUpgradeScriptForInt("GetApparatusId", Fn(Function::GetApparatusId),
                                                   m_ItemManager, spawner.c_str())
                               .value_or(0);
            item = UpgradeItemCode("%02dI%02d", location, id);
        }
        const Orvane::LuaObject isSouvenir =
            m_ItemManager.IsTable() ? m_ItemManager.GetField("IsSouvenir") : Orvane::LuaObject();
        if (isSouvenir.IsValid() && isSouvenir.CallForBool(m_ItemManager, base.c_str())) {
            const int id = CallUpgradeScriptForInt("GetApparatusId", Fn(Function::GetApparatusId),
                                                   m_UpgradeHelper, spawner.c_str())
                               .value_or(0);
            if (id > 0 && !data->HasSouvenirRecord(location, id)) {
                const Orvane::LuaObject souvenirs = m_SouvenirManager.IsTable()
                                                        ? m_SouvenirManager.GetField("GetStartingCount")
                                                        : Orvane::LuaObject();
                const int count =
                    CallUpgradeScriptForInt("GetStartingCount", souvenirs, m_SouvenirManager, spawner.c_str())
                        .value_or(0);
                data->SetSouvenirCount(location, id, data->GetSouvenirCount(location, id) + count);
                const Orvane::LuaObject add = m_SouvenirManager.IsTable()
                                                  ? m_SouvenirManager.GetField("AddSouvenirCount")
                                                  : Orvane::LuaObject();
                add.Call(m_SouvenirManager, spawner.c_str(), id, count);
            }
        }
    }
    EventHelper::SendEvent("Upgrade", "Name", base.c_str(), "Level", newLevel);
    ReportUpgradePurchase(location, forVideo ? "ADS" : "REGULAR", item, newLevel, -coins, -gems);
    ReportLocationProgress();
    return kUpgraded;
}

int UpgradeManager::UpgradeInMap(int location, int apparatusId, int offerId)
{
    GameData* data = GameData::GetInstance();
    PLINTH_ASSERT(data != nullptr);
    const int stored = data->GetApparatusLevel(location, apparatusId);
    if (stored == std::numeric_limits<int>::max())
        return kNoPrice;
    const int target = stored < 0 ? 0 : stored + 1;
    const std::optional<int> coins = GetConfigCostCoins(location, apparatusId, target);
    const std::optional<int> gems = GetConfigCostGems(location, apparatusId, target);
    if (!coins || !gems)
        return kNoPrice;
    const int coinsBefore = data->GetCoins();
    const int gemsBefore = data->GetGems();
    if (!Pay(*coins, *gems, "upgrade_apparatus"))
        return kPaymentRefused;
    data->SetApparatusLevel(location, apparatusId, target);
    if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance()) {
        if (stored < 0)
            bridge->SendUnlockUpgrade(location, apparatusId, true, false, offerId, coinsBefore, gemsBefore);
        else
            bridge->BuyUpgrade(location, apparatusId, coinsBefore, gemsBefore, true);
    }
    if (*coins > 0)
        AdvanceUpgradeAchievement(*data, kCoinsSpentAchievement, *coins);
    EventHelper::SendEvent("Upgrade", "Name", "", "Level", target);
    return kUpgraded;
}

std::optional<int> UpgradeManager::ClassLevelMax(int classNumber) const
{
    return CallUpgradeScriptForInt("GetClassUpgradeLevelMax", HelperField("GetClassUpgradeLevelMax"),
                                   m_UpgradeHelper, classNumber);
}

bool UpgradeManager::UpgradeSeats(int location, int classNumber, int level)
{
    GameData* data = GameData::GetInstance();
    PLINTH_ASSERT(data != nullptr);
    const std::optional<int> coins =
        CallUpgradeScriptForInt("GetClassUpgradeCoinCost", HelperField("GetClassUpgradeCoinCost"),
                                m_UpgradeHelper, classNumber, level);
    const std::optional<int> gems = CallUpgradeScriptForInt(
        "GetClassUpgradeGemCost", HelperField("GetClassUpgradeGemCost"), m_UpgradeHelper, classNumber, level);
    if (!coins || !gems)
        return true;
    const int coinsBefore = data->GetCoins();
    const int gemsBefore = data->GetGems();
    if (!Pay(*coins, *gems, "upgrade_seats"))
        return true;

    EventHelper::SendEvent("PreUpgrade", "Name", "Seats");
    const int classId =
        CallUpgradeScriptForInt("GetClassId", HelperField("GetClassId"), m_UpgradeHelper, classNumber)
            .value_or(0);
    if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
        bridge->BuySeat(location, UpgradeItemCode("p%d_%d", classId, classNumber), level, coinsBefore,
                        gemsBefore);
    data->SetSeatClassLevel(location, classNumber, level);

    Plane* plane = CurrentUpgradePlane();
    if (plane) {
        for (int row = 0; row < plane->GetRowCount(); ++row)
            if (classNumber >= plane->GetSeatClassLimit(row) && classNumber < plane->GetRowClass(row))
                plane->SetRowClass(row, classNumber);
        plane->SetUpgradeClass(classNumber);
    }
    EventHelper::SendEvent("Upgrade", "Name", "Seats", "Level", classNumber, "SubLevel", level);
    ReportUpgradePurchase(location, "REGULAR", UpgradeItemCode("%02dC%02d", location, classNumber), level,
                          -*coins, -*gems);

    if (*coins > 0 || *gems > 0) {
        AdvanceUpgradeAchievement(*data, kCoinsSpentAchievement, *coins);
        if (level == ClassLevelMax(classNumber)) {
            const int classCount = plane ? plane->GetRowClassesCount() : 0;
            bool allAtMax = true;
            for (int i = 0; i < classCount && allAtMax; ++i) {
                const int cabinClass = plane->GetDefaultRowClass() - i;
                allAtMax = data->GetSeatClassLevel(location, cabinClass) == ClassLevelMax(cabinClass);
            }
            if (allAtMax)
                if (AchievementManager* achievements = AchievementManager::GetInstance())
                    achievements->SetProgress(kAllClassesAchievement, 1, true);
        }
        ReportLocationProgress();
    }
    if (plane)
        StoreClassRewards(*plane, classNumber, level);
    return false;
}

void UpgradeManager::StoreClassRewards(Plane& plane, int classNumber, int level) const
{
    const Orvane::LuaObject reward = HelperField("GetSeatUpgradeRewardFloat");
    float sums[2] = {0.0f, 0.0f};
    for (int i = 0; i <= level; ++i)
        for (const auto& [kind, name] : m_SeatRewardKinds)
            sums[kind] += CallUpgradeScriptForNumber("GetSeatUpgradeRewardFloat", reward, m_UpgradeHelper,
                                                     classNumber, i, name)
                              .value_or(0.0f);
    plane.SetSeatRewardDuration(classNumber, sums[0]);
    plane.SetSeatRewardDelay(classNumber, sums[1]);
}

void UpgradeManager::ApplySeatUpgradeRewards()
{
    Plane* plane = CurrentUpgradePlane();
    const GameData* data = GameData::GetInstance();
    if (!plane || !data || plane->GetRowClassesCount() <= 0)
        return;
    const int location = CurrentUpgradeLocation();
    const int defaultClass = plane->GetDefaultRowClass();
    for (int cabinClass = defaultClass; cabinClass > defaultClass - plane->GetRowClassesCount();
         --cabinClass) {
        const int level = data->GetSeatClassLevel(location, cabinClass);
        if (level < 0)
            continue;
        plane->SetUpgradeClass(cabinClass);
        StoreClassRewards(*plane, cabinClass, level);
    }
}

bool UpgradeManager::CanAffordNextClassUpgrade() const
{
    const Plane* plane = CurrentUpgradePlane();
    const GameData* data = GameData::GetInstance();
    if (!plane || !data)
        return false;
    const int location = CurrentUpgradeLocation();
    const int pastBest = plane->GetDefaultRowClass() - plane->GetRowClassesCount();
    int cabinClass = plane->GetUpgradeClass();
    while (cabinClass > pastBest &&
           data->GetSeatClassLevel(location, cabinClass) == ClassLevelMax(cabinClass))
        --cabinClass;
    if (cabinClass <= pastBest)
        return false;
    const int next = data->GetSeatClassLevel(location, cabinClass) + 1;
    const std::optional<int> coins = CallUpgradeScriptForInt(
        "GetClassUpgradeCoinCost", HelperField("GetClassUpgradeCoinCost"), m_UpgradeHelper, cabinClass, next);
    const std::optional<int> gems = CallUpgradeScriptForInt(
        "GetClassUpgradeGemCost", HelperField("GetClassUpgradeGemCost"), m_UpgradeHelper, cabinClass, next);
    if (!coins || !gems)
        return false;
    if (*coins < 1 && *gems < 1)
        return true;
    return (*coins < 1 || *coins <= data->GetCoins()) && (*gems < 1 || *gems <= data->GetGems());
}

bool UpgradeManager::AreClassUpgradesComplete() const
{
    const Plane* plane = CurrentUpgradePlane();
    const GameData* data = GameData::GetInstance();
    if (!plane || !data)
        return false;
    const int best = plane->GetDefaultRowClass() - plane->GetRowClassesCount() + 1;
    const int current = plane->GetUpgradeClass();
    return current == best &&
           data->GetSeatClassLevel(CurrentUpgradeLocation(), current) == ClassLevelMax(current);
}

bool UpgradeManager::IsApparatusRecommended(const char* name) const
{
    return Orvane::LuaState::GetCurrent() && Fn(Function::Recommend).CallForBool(m_UpgradeHelper, name);
}

void UpgradeManager::RefreshRecommendedUpgradeList()
{
    if (Orvane::LuaState::GetCurrent())
        Fn(Function::RefreshRecommended).Call(m_UpgradeHelper);
}

void UpgradeManager::ReportLocationProgress() const
{
    // Older location packages lack the progress: there is then nothing to report.
    if (!Fn(Function::GetProgress).IsValid()) {
        Plinth::Log("UpgradeManager: the upgrade scripts report no location progress\n");
        return;
    }
    const std::optional<float> progress =
        CallUpgradeScriptForNumber("GetLocationUpgradeProgress", Fn(Function::GetProgress), m_UpgradeHelper);
    if (!progress)
        return;
    const float scaled = *progress * 100.0f;
    if (!std::isfinite(scaled) || std::fabs(scaled) > 1000.0f) {
        Plinth::Log("UpgradeManager: the location progress %g is outside 0 to 1\n",
                    static_cast<double>(*progress));
        return;
    }
    if (AchievementManager* achievements = AchievementManager::GetInstance())
        achievements->SetLocationUpgradeProgress(CurrentUpgradeLocation(), static_cast<int>(scaled));
}
}
