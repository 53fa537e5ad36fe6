// The bridge between the flight's screens and the location's souvenir scripts ("SouvenirManager",
// "UpgradeHelper", "ApparatusParameters"): the souvenir apparatus of the location by apparatus id, whether
// each is fully upgraded, its souvenir count in the player data, its prices and unlock level, and the
// refill purchase with its command, event and reports. The flight state owns one, binds it once the
// flight's scripts have run and clears it when it is left.
//
// Script answers are read as whole numbers (the apparatus list as a table of texts); a missing function
// or an answer of another kind is logged and counts as none, which each operation turns into its "no"
// answer below. Main thread only.
#pragma once

#include "Src/Upgrades/sh_UpgradeScriptBridge.h"

#include <cstdint>
#include <map>
#include <string>

namespace Skyhaul
{
class SouvenirHelper
{
public:
    // Apparatus id -> souvenir apparatus name, in ascending id order.
    using NameMap = std::map<int32_t, std::string>;

    // Looks the scripts up in the current Lua state and reads the souvenir apparatus; the first name
    // given for an id stays. Without a "GetApparatus" table no souvenirs are known.
    void Bind();
    // Forgets the souvenirs and drops the script references.
    void Clear();

    const NameMap& GetSouvenirNames() const { return m_SouvenirNames; }
    // Neither currency prices a next level; false while the level or a price is unknown.
    bool IsMaxLevel(const char* name) const;
    // The player data's count for the current location; -1 for an apparatus id of 0 or less, an unknown
    // one, or without player data.
    int GetSouvenirCount(const char* name) const;
    // -1 when unknown.
    int GetRefillCostGems(const char* name) const;
    // The coins of the next level; -1 when unknown.
    int GetUnlockCostCoins(const char* name) const;
    // The first level of "UnlockOnLevel" whose list names the apparatus, else of "SetAvailableOnLevel";
    // -1 when neither does.
    int GetUnlockLevel(const char* name) const;
    // Buys one refill of a fully upgraded souvenir apparatus: true once it is paid, stored and sent,
    // even when the flight's managers are missing and its report is skipped. A refused payment shows
    // the shortfall popup and changes nothing else.
    bool RefillSouvenir(const char* name);

private:
    // The telemetry and analytics of a bought refill, in the terms of the running level, tournament or
    // challenge; nothing while one of their managers is missing.
    static void ReportRefill(int32_t location, int32_t apparatusId, int32_t coins, int32_t gems,
                             int32_t count);

    UpgradeScriptBridge m_Scripts;
    NameMap m_SouvenirNames;
};
}
