// The piggy bank's model: availability, the stars it takes, the tier's values and price, and the rule by
// which the main popup opens by itself.
#include "Src/Map/sh_PopupPiggyBankMain.h"

#include "Plinth/Log.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/Tutorial/sh_TutorialManager.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/Utilities/sh_Decimal.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_ServerManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace Skyhaul
{
namespace
{
// Offers already reported for a capacity below 1, so that a check every frame logs once.
std::set<int32_t>& PiggyReportedCapacities()
{
    // Built on the first call and returned by reference, so the insert in IsPiggyBankAvailable and
    // the clear in ForgetCapacityReports work on the same set.
    static std::set<int32_t> reported;
    return reported;
}

// The format must take exactly one int. A result longer than 63 characters would be cut, and two
// tiers could then share a key.
std::string PiggyTierKey(const char* format, int32_t tier)
{
    char key[64];
    std::snprintf(key, sizeof(key), format, tier);
    return key;
}

// The tier counter, 1 when absent.
int32_t PiggyCurrentTier(const GameData& data)
{
    // Preset because the result of GetCounter is not looked at: an absent counter has to leave a
    // usable tier behind.
    int32_t tier = 1;
    data.GetCounter(PopupPiggyBankMain::kTierCounter, tier);
    return tier;
}

// A cached number written by this popup; another text counts as 0.
int32_t PiggyCachedNumber(const std::string& key, const std::string& text)
{
    // The whole text has to be a number. The 0 given for anything else reads as a very old stamp,
    // so a damaged cache entry does not hold the popup back for good.
    int32_t number = 0;
    if (!ReadWholeDecimal(text, number)) {
        Plinth::Log("PopupPiggyBankMain: the cached \"%s\" is no number: \"%s\"\n", key.c_str(),
                    text.c_str());
        return 0;
    }
    return number;
}

// In single precision, rounded half away from zero; a share beyond the int range is cut to it.
int32_t PiggyShare(int32_t progress, int32_t capacity, int32_t amount)
{
    // Keeps the division below away from zero and from negative capacities.
    if (capacity < 1)
        return 0;
    // A bank at 250 of 1000 with 50 gems gives 0.25 * 50 = 12.5, shown as 13.
    const float share =
        std::round(static_cast<float>(progress) / static_cast<float>(capacity) * static_cast<float>(amount));
    if (!std::isfinite(share))
        return 0;
    // The limits are compared as double because float cannot hold 2147483647: it would round up to
    // 2147483648, which no longer fits the cast to int32_t.
    const double clamped =
        std::clamp(static_cast<double>(share), static_cast<double>(std::numeric_limits<int32_t>::min()),
                   static_cast<double>(std::numeric_limits<int32_t>::max()));
    return static_cast<int32_t>(clamped);
}
}

// Tier 2 gives "tiers/2", the node under which the offer keeps that tier's values. 32 characters
// hold the path for any int.
std::string PopupPiggyBankMain::TierPath(int32_t tier)
{
    char path[32];
    std::snprintf(path, sizeof(path), "tiers/%i", tier);
    return path;
}

int32_t GetSessionNumber()
{
    return static_cast<int32_t>(SavesHelper::GetSessionID());
}

// Looks the offer up anew at each call, so callers hold no id that could go stale. With several
// offers of the type the lowest id wins, whatever order they are listed in; -1 stands for none.
int32_t PopupPiggyBankMain::GetPiggyBankOfferId()
{
    const OfferManager* offers = OfferManager::GetInstance();
    if (!offers)
        return -1;
    std::vector<int32_t> ids;
    offers->GetOfferIdsWithProperty("typeName", kOfferType, ids);
    return ids.empty() ? -1 : *std::min_element(ids.begin(), ids.end());
}

// The gate in front of AddStars, RefreshData and TryAutoOpen. A true answer promises them an offer
// that exists, a tier counter not above "maxTier" and a capacity of at least 1, and they rely on
// that without checking the capacity again.
bool PopupPiggyBankMain::IsPiggyBankAvailable()
{
    const GameData* data = GameData::GetInstance();
    const OfferManager* offers = OfferManager::GetInstance();
    if (!data || !offers)
        return false;
    const int32_t id = GetPiggyBankOfferId();
    if (!offers->HasOffer(id) || data->GetOfferStep(id) == -1)
        return false;
    // The last tier still counts: with "maxTier" 3 the bank is there at tier 3 and gone once the
    // counter reaches 4.
    if (PiggyCurrentTier(*data) > offers->GetIntProperty(id, "maxTier"))
        return false;
    // Without a capacity neither the fill nor the shown contents have a meaning.
    if (offers->GetIntProperty(id, "stars") < 1) {
        // insert reports true just for an id that was not in the set yet, which limits the log to
        // one line for each offer.
        if (PiggyReportedCapacities().insert(id).second)
            Plinth::Log("PopupPiggyBankMain: offer %d has no capacity \"stars\" of 1 or more; the bank is "
                        "unavailable\n",
                        id);
        return false;
    }
    return true;
}

bool PopupPiggyBankMain::IsLevelTypeSupported()
{
    const OfferManager* offers = OfferManager::GetInstance();
    if (!offers)
        return false;
    const GameContext* context = GameContext::GetInstance();
    const GameplayManager* gameplay = context ? context->GetGameplayManager() : nullptr;
    // The level type is the key looked up under "supportedLevelTypes": "1" for a challenge, "0"
    // otherwise. Without a context or a gameplay manager the level counts as "0".
    const char* type = gameplay && gameplay->IsChallenge() ? "1" : "0";
    return offers->GetBoolProperty(GetPiggyBankOfferId(), type, "supportedLevelTypes");
}

// Works on the caller's two numbers and leaves the counter alone, so it serves both for planning
// and for booking. On true, progress is the new fill and earned the part the bank really took; on
// false both stay as they were.
bool PopupPiggyBankMain::AddStars(int32_t& progress, int32_t& earned)
{
    const OfferManager* offers = OfferManager::GetInstance();
    if (!GameData::GetInstance() || !offers || !IsPiggyBankAvailable() || !IsLevelTypeSupported())
        return false;
    const int32_t capacity = offers->GetIntProperty(GetPiggyBankOfferId(), "stars");
    if (progress == capacity)
        return false;
    // Summed in 64 bits, as two large int32_t values could overflow.
    const int64_t sum = static_cast<int64_t>(progress) + earned;
    // With capacity 100, progress 95 and 10 earned, the sum 105 is cut to 100 and earned becomes
    // 5. The lower bound of 1 needs a capacity of at least 1, which IsPiggyBankAvailable has
    // checked.
    const auto filled = static_cast<int32_t>(std::clamp<int64_t>(sum, 1, capacity));
    earned = static_cast<int32_t>(static_cast<int64_t>(filled) - progress);
    progress = filled;
    return true;
}

// Goes from the tier's "sku" to the store's product and its price text. If any link is missing the
// text is empty, so callers can show the result without a check.
const char* PopupPiggyBankMain::GetTierPriceText(int32_t tier)
{
    const OfferManager* offers = OfferManager::GetInstance();
    ServerManager* server = ServerManager::GetInstance();
    const char* sku =
        offers ? offers->GetStringProperty(GetPiggyBankOfferId(), "sku", TierPath(tier).c_str()) : nullptr;
    const ShopProduct* product = sku && *sku && server ? server->FindProduct(sku) : nullptr;
    return product ? product->priceText.CStr() : "";
}

// After this the next failed capacity check of an offer is logged again.
void PopupPiggyBankMain::ForgetCapacityReports()
{
    PiggyReportedCapacities().clear();
}

// Copies the tier, its values, the capacity and the progress into the members. IsHalfFull, IsFull
// and the shown amounts work from these, so call it before them and again after the tier or the
// offer has changed.
bool PopupPiggyBankMain::RefreshData()
{
    const OfferManager* offers = OfferManager::GetInstance();
    const GameData* data = GameData::GetInstance();
    if (!offers || !data || !IsPiggyBankAvailable())
        return false;
    const int32_t id = GetPiggyBankOfferId();
    data->GetCounter(kTierCounter, m_Tier);
    const int32_t maxTier = offers->GetIntProperty(id, "maxTier");
    if (m_Tier > maxTier)
        return false;
    // A counter below 1 is treated as tier 1, so that the path below names a real tier.
    m_Tier = std::clamp(m_Tier, 1, maxTier);
    const std::string path = TierPath(m_Tier);
    m_TierGems = offers->GetIntProperty(id, "gems", path.c_str());
    m_TierCoins = offers->GetIntProperty(id, "coins", path.c_str());
    m_Capacity = offers->GetIntProperty(id, "stars");
    data->GetCounter(kProgressCounter, m_Progress);
    m_ValueDisplay = offers->GetIntProperty(id, "value_display", path.c_str());
    return true;
}

// Reads the progress anew but takes the capacity from the last RefreshData. The half is rounded
// down: 12 stars are enough for a capacity of 25.
bool PopupPiggyBankMain::IsHalfFull()
{
    if (const GameData* data = GameData::GetInstance())
        data->GetCounter(kProgressCounter, m_Progress);
    return m_Progress >= m_Capacity / 2;
}

bool PopupPiggyBankMain::IsFull()
{
    if (const GameData* data = GameData::GetInstance())
        data->GetCounter(kProgressCounter, m_Progress);
    return m_Progress >= m_Capacity;
}

// The part of the tier's coins that matches the fill: 0 for an empty bank, the full amount for a
// full one. It uses the members as they are, without reading the counter.
int32_t PopupPiggyBankMain::GetShownCoins() const
{
    return PiggyShare(m_Progress, m_Capacity, m_TierCoins);
}

int32_t PopupPiggyBankMain::GetShownGems() const
{
    return PiggyShare(m_Progress, m_Capacity, m_TierGems);
}

bool PopupPiggyBankMain::TryAutoOpen()
{
    const TutorialManager* tutorials = TutorialManager::GetInstance();
    if (tutorials && tutorials->IsTutorialActive())
        return false;
    const OfferManager* offers = OfferManager::GetInstance();
    // RefreshData has to come before the look at m_Progress, which it fills. An empty bank does
    // not open by itself.
    if (!GameData::GetInstance() || !offers || !IsPiggyBankAvailable() || !RefreshData() || m_Progress == 0)
        return false;
    // Full is tested first because a full bank is also half full. With capacity 100, a progress of
    // 100 picks the full trigger, 50 to 99 the half one and 1 to 49 the empty one.
    const char* trigger = IsFull()       ? "popupFullTrigger"
                          : IsHalfFull() ? "popupHalfTrigger"
                                         : "popupEmptyTrigger";
    const int32_t rule = offers->GetIntProperty(GetPiggyBankOfferId(), trigger, TierPath(m_Tier).c_str());
    // These two values switch the popup off for this fill. A value that matches none of the
    // branches below opens it at each call.
    if (rule == -1 || rule == 0)
        return false;
    if (rule == 1) {
        // One mark for each tier, so the next tier may open once again. Any text under the key
        // blocks.
        const std::string key = PiggyTierKey(kOnceKey, m_Tier);
        if (!SavesHelper::GetCacheString(key).empty())
            return false;
        SavesHelper::SaveCacheString(key, "done");
    } else if (rule == 2 && Nimbrel_Helper::GetInstance()) {
        const int64_t ms = Nimbrel_Helper::GetServerTimeMs();
        const uint64_t now = ms > 0 ? static_cast<uint64_t>(ms / 1000) : 0;
        const std::string key = PiggyTierKey(kTimestampKey, m_Tier);
        // The popup stays closed while now is less than stored plus the period. With a period of
        // 86400 s and a stamp of 1000000, it stays closed at 1050000 and opens from 1086400 on.
        const std::string stored = SavesHelper::GetCacheString(key);
        // Unsigned on purpose: a server time below a day, none received yet included, always opens.
        if (!stored.empty() && now - kTimestampPeriod < static_cast<uint64_t>(static_cast<int64_t>(
                                                            PiggyCachedNumber(key, stored))))
            return false;
        // Written just when the popup may open; a refused attempt must not push the waiting time
        // forward.
        SavesHelper::SaveCacheString(key, std::to_string(now));
    } else if (rule == 3) {
        const int32_t session = GetSessionNumber();
        // This key carries no tier, so a new tier in the same session does not open the popup
        // again. A stored 7 blocks session 7 and lets session 8 through.
        const std::string stored = SavesHelper::GetCacheString(kSessionKey);
        if (!stored.empty() && PiggyCachedNumber(kSessionKey, stored) >= session)
            return false;
        SavesHelper::SaveCacheString(kSessionKey, std::to_string(session));
    }
    DialogManager* dialogs = DialogManager::GetInstance();
    if (!dialogs)
        return false;
    dialogs->ShowPopup(kPopupId);
    return true;
}
}
