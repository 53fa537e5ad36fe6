// The one place where the game buys upgrades: galley apparatus and items (additional items and souvenir
// spawners among them), cabin classes, and apparatus bought from the map. The rules live in the
// location's script tables "UpgradeHelper", "ItemManager" and "SouvenirManager"; this manager feeds them
// the game configuration's prices, takes the payment, tells them to raise the level, raises "Upgrade"
// and reports each purchase to the game services, telemetry, analytics and the achievements.
//
// A member of the game managers list; scripts see it through the method table
// "LuaExposed.Skyhaul::UpgradeManager". Script results are read with the kinds the upgrade scripts
// promise and logged when they are of another kind: a level or price read so before the payment stops
// the purchase, an id or level read so after it counts as 0. Main thread only.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Src/sh_Manager.h"

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>

namespace Skyhaul
{
class Plane;

class UpgradeManager : public Manager, public Orvane::LuaExposed<UpgradeManager>
{
public:
    // What UpgradeApparatus, UpgradeApparatusForVideo and UpgradeInMap answer.
    static constexpr int kUpgraded = 0;
    static constexpr int kPaymentRefused = 1;
    static constexpr int kNoPrice = 2;

    // The achievement type indices advanced here.
    static constexpr int kCoinsSpentAchievement = 13;
    static constexpr int kAllClassesAchievement = 14;
    static constexpr int kAdditionalItemsAchievement = 17;

    // The script functions bound by BindFlightScripts, each a field of the table named beside it.
    enum class Function : size_t
    {
        Upgrade,
        Unlock,
        GetLevel,
        GetLevelMax,
        GetApparatusId,
        GetCostCoins,
        GetCostGems,
        GetProgress,
        Recommend,
        RefreshRecommended,
        IsAdditionalItem,
        GetParentName,
        Count
    };

    UpgradeManager();
    ~UpgradeManager() override;
    UpgradeManager(const UpgradeManager&) = delete;
    UpgradeManager& operator=(const UpgradeManager&) = delete;

    // Registers the script-environment callbacks with the game's script manager and binds the current
    // environment's "UpgradeHelper" (calling its "SetCpp" with the manager when it has one).
    void Init() override;
    void Deinit() override {}
    void Update(float) override {}
    void LoadPlayerData(const nlohmann::json&) override {}
    void OnStateEnter(int) override {}
    // Leaving the flight state clears the flight-scripts flag.
    void OnStateLeave(int state) override;

    // At the end of the flight's set-up: binds the flight environment's tables and functions (absent
    // ones stay empty), hands the configuration prices of the current location to the scripts when the
    // content helper exists, and reports the location's upgrade progress.
    void BindFlightScripts();
    // Drops the flight's references while its script state is still there; the flight manager calls it
    // when it goes.
    void ReleaseFlightScripts();
    bool AreFlightScriptsBound() const { return m_FlightScriptsBound; }
    // The bound function of that script name ("Upgrade", "GetParentName", ...); invalid when unbound.
    const Orvane::LuaObject& GetScriptFunction(const char* name) const;
    // The "UpgradeHelper" of the environment created or resumed last.
    const Orvane::LuaObject& GetGlobalUpgradeHelper() const { return m_GlobalUpgradeHelper; }

    // Hands the configuration prices of one location to "UpgradeHelper"; without a configuration it
    // asks the content helper for one and hands nothing.
    void ApplyConfigPrices(int location);
    // One configuration price; none without a configuration (which is then asked for) or without a
    // numeric price at that place.
    std::optional<int> GetConfigCostCoins(int location, int apparatusId, int level) const;
    std::optional<int> GetConfigCostGems(int location, int apparatusId, int level) const;
    // The stored level when it is 0 or more.
    std::optional<int> GetOwnedApparatusLevel(int location, int apparatusId) const;

    // Buys the next level of the apparatus or item (unlocks it when it has none); offerId goes to the
    // script's "Unlock" unchanged. kUpgraded, kPaymentRefused (the shortfall popup is queued) or
    // kNoPrice (nothing changes).
    int UpgradeApparatus(const char* name, int offerId);
    // The same step for a watched video: no payment; kUpgraded unless the scripts cannot answer.
    int UpgradeApparatusForVideo(const char* name);
    // Buys the next stored level of an apparatus at the configuration's price (level 0 without one).
    int UpgradeInMap(int location, int apparatusId, int offerId);
    // Buys one level of a cabin class: false when bought, true when not (payment refused, with the
    // shortfall popup queued, or no price from the scripts).
    bool UpgradeSeats(int location, int classNumber, int level);
    // Pushes the stored class levels and their rewards into the running flight's plane.
    void ApplySeatUpgradeRewards();
    // The state of the running flight's cabin-class sequence; false without a plane.
    bool CanAffordNextClassUpgrade() const;
    bool AreClassUpgradesComplete() const;
    bool IsApparatusRecommended(const char* name) const;
    void RefreshRecommendedUpgradeList();

    static const Orvane::LuaClassDef& GetLuaClassDef();

private:
    struct Purchase;

    void OnEnvironmentCreated(int32_t environment);
    void OnEnvironmentResumed(int32_t environment);
    void OnEnvironmentDestroyed(int32_t environment);

    const Orvane::LuaObject& Fn(Function function) const
    {
        return m_Functions[static_cast<size_t>(function)];
    }
    // An UpgradeHelper function that is not bound by name; invalid without the table or the field.
    Orvane::LuaObject HelperField(const char* name) const;
    int RunApparatusUpgrade(const char* name, int offerId, bool forVideo);
    // Charges the price; on refusal stores the shortfalls and queues the popup.
    bool Pay(int coins, int gems, const char* source) const;
    void ReportLocationProgress() const;
    // The class's summed rewards of levels 0 .. level, stored on the plane.
    void StoreClassRewards(Plane& plane, int classNumber, int level) const;
    std::optional<int> ClassLevelMax(int classNumber) const;
    std::optional<int> GetConfigCost(int location, int apparatusId, int level, const char* currency) const;

    bool m_FlightScriptsBound = false;
    Orvane::LuaObject m_UpgradeHelper;
    Orvane::LuaObject m_ItemManager;
    Orvane::LuaObject m_SouvenirManager;
    std::array<Orvane::LuaObject, static_cast<size_t>(Function::Count)> m_Functions;
    Orvane::LuaObject m_GlobalUpgradeHelper;
    // The two kinds of cabin-class reward, by index.
    std::map<int, const char*> m_SeatRewardKinds;
};
}
