// The player data: the one in-memory record of the player's currencies, stars, per-location progress
// and the other keyed records the game services keep for the player. The device never saves it: each
// complete player-data message resets and refills it. Game logic changes the currencies through the
// add operations, which post change events and report to analytics; the game-services bridge writes
// server values through the setters. Scripts see it as the "GameData" script object. Main thread only.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Skyhaul
{
class GameData : public Orvane::LuaExposed<GameData>
{
public:
    static const Orvane::LuaClassDef& GetLuaClassDef();

    static constexpr const char* kScriptName = "Script:CommonScripts.GameData";
    static constexpr const char* kScriptTable = "GameData";
    static constexpr const char* kScriptFunction = "SetGameData";
    // What GetLocationStarsRequirement answers when the game config does not tell.
    static constexpr int32_t kUnknownStarsRequirement = 9999999;

    struct VideoAd
    {
        int32_t viewCount = 0;
        int32_t lastViewDay = 0;
    };

    struct VideoAdReward
    {
        std::string name;
        std::string type;
        int32_t amount = 0;
        int32_t index = 0;
        int32_t smiles = 0;
    };

    struct ActiveDay
    {
        int32_t begin = 0;
        int32_t end = 0;
    };

    struct LocationData
    {
        // -1 = unlocked, not played yet.
        std::map<int32_t, int32_t> bestScores;
        std::map<int32_t, int32_t> stars;
        std::map<int32_t, int32_t> challengeProgress;
        // -1 = completed, reward not yet claimed.
        std::map<int32_t, int32_t> taskProgress;
        // An absent apparatus is locked.
        std::map<int32_t, int32_t> apparatusLevels;
        std::map<int32_t, int32_t> seatClassLevels;
        std::map<int32_t, int32_t> souvenirs;
        std::map<int32_t, std::vector<int64_t>> taskData;
        int32_t lastPlayedMaxLevel = 0;
        // 0 locked, -1 unlocked, -2 every level finished, -3 every level with three stars, 1 coming
        // soon, 2 hidden.
        int32_t state = 0;
        int32_t kitchenNotifications = 0;
        int32_t levelRewardsClaimed = 0;
        int32_t locationRewardState = 0;
        bool startingUpgradesGranted = false;
        // Bought by the player: entering it grants its starting upgrades once.
        bool owned = false;
    };

    struct OilRigData
    {
        int32_t state = 0;
        std::map<int32_t, int32_t> upgradeLevels;
        int64_t collectTime = 0;
        int32_t odometer = 0;
    };

    // Publishes the record; at most one exists.
    GameData();
    ~GameData();
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;

    // Null before the game context creates the record and after it is gone.
    static GameData* GetInstance();
    // The game config document of the game services; a null JSON value before the first one.
    static const nlohmann::json& GetGameConfig();
    // Swaps the document in, reads the account reward level from it and posts "GameConfigLoaded".
    static void SetGameConfig(nlohmann::json& config);
    // Counts SetGameConfig calls, so that what was read from one document is known to be of it.
    static uint64_t GetGameConfigInstallCount();
    // The values coins, gems, fuel and smiles take at the next Reset.
    static void SetStartValues(int32_t coins, int32_t gems, int32_t fuel, int32_t smiles);

    // Empties the progress records, creates location 1 unlocked and restores the start values,
    // without posting change events. Video-ad bookkeeping, tags of the session and revenue, the
    // time stamps not named and the configuration values survive it.
    void Reset();

    // The "DATA" line of the support mail: currencies, stars, tournament tokens and privacy status.
    std::string GetSupportSummary() const;
    // Stores the achievement counters by name under "achiev-data" of the level report; nothing when
    // there are none.
    void WriteAchievementData(nlohmann::json& payload) const;
    int32_t GetAccountRewardLevel() const { return m_AccountRewardLevel; }

    // Setters of the game-services bridge; silent suppresses the change event.
    void SetCoins(int32_t value, bool silent);
    void SetGems(int32_t value, bool silent);
    void SetSmiles(int32_t value, bool silent);
    void SetFuel(int32_t value) { m_Fuel = value; }
    void SetStars(int32_t value) { m_Stars = value; }
    int32_t GetCoins() const { return m_Coins; }
    int32_t GetGems() const { return m_Gems; }
    int32_t GetFuel() const { return m_Fuel; }
    int32_t GetSmiles() const { return m_Smiles; }
    int32_t GetStars() const { return m_Stars; }

    // Changes made by game logic, reported to analytics under the source name.
    void AddCoins(int32_t amount, const char* source);
    void AddGems(int32_t amount, const char* source);
    void AddFuel(int32_t amount, const char* source);
    // Returns the new total.
    int32_t AddSmiles(int32_t amount, const char* source);
    void AddStars(int32_t amount, const char* source);

    void SetSmilesClaimConfig(int32_t smilesPerClaim, int32_t gemsPerClaim);
    int32_t GetSmilesPerGemsClaim() const { return m_SmilesPerGemsClaim; }
    int32_t GetGemsPerClaim() const { return m_GemsPerClaim; }
    // Exchanges whole claims of smiles for gems; nothing without a positive claim size.
    void ClaimGemsForSmiles();

    void IncrementThreeStarLevels() { ++m_ThreeStarLevels; }
    uint32_t GetThreeStarLevels() const { return m_ThreeStarLevels; }
    void SetThreeStarLevels(uint32_t value) { m_ThreeStarLevels = value; }
    void AddClientsServed(int32_t count) { m_ClientsServed += count; }
    int32_t GetClientsServed() const { return m_ClientsServed; }
    void SetClientsServed(int32_t value) { m_ClientsServed = value; }
    void AddSpentGems(int32_t count) { m_SpentGems += count; }
    int32_t GetSpentGems() const { return m_SpentGems; }
    void SetSpentGems(int32_t value) { m_SpentGems = value; }
    void IncrementLevelsWonInRow() { ++m_LevelsWonInRow; }
    int32_t GetLevelsWonInRow() const { return m_LevelsWonInRow; }
    void SetLevelsWonInRow(int32_t value) { m_LevelsWonInRow = value; }
    // Counters by achievement type index; an absent one reads 0.
    void AddAchievementCounter(int32_t index, int32_t delta);
    void SetAchievementCounter(int32_t index, int32_t value);
    int32_t GetAchievementCounter(int32_t index) const;

    void SetMissingCoins(int32_t value) { m_MissingCoins = value; }
    int32_t GetMissingCoins() const { return m_MissingCoins; }
    void SetMissingGems(int32_t value) { m_MissingGems = value; }
    int32_t GetMissingGems() const { return m_MissingGems; }
    void SetMissingFuel(int32_t value) { m_MissingFuel = value; }
    int32_t GetMissingFuel() const { return m_MissingFuel; }

    // Server times in milliseconds.
    void SetFuelSyncTime(int64_t ms) { m_FuelSyncTime = ms; }
    int64_t GetFuelSyncTime() const { return m_FuelSyncTime; }
    void SetUnlimitedFuelEndTime(int64_t ms) { m_UnlimitedFuelEnd = ms; }
    int64_t GetUnlimitedFuelEnd() const { return m_UnlimitedFuelEnd; }
    bool IsUnlimitedFuelActive() const;
    // 0 once the end has passed.
    int64_t GetUnlimitedFuelRemaining() const;
    // "hh:mm:ss", "mm:ss" or "ss" of the remaining time, valid until the next call.
    const char* FormatUnlimitedFuelRemaining();
    void SetLastInAppView(int64_t ms) { m_LastInAppView = ms; }
    int64_t GetLastInAppView() const { return m_LastInAppView; }
    // Whole seconds of server time at which the last store purchase started; 0 before any.
    void SetPurchaseStartTime(uint32_t serverSeconds) { m_PurchaseStartTime = serverSeconds; }
    uint32_t GetPurchaseStartTime() const { return m_PurchaseStartTime; }

    // Null is ignored; callers add only absent tags.
    void AddPlayerTag(const char* tag);
    void ClearPlayerTags() { m_Tags.clear(); }
    bool FindPlayerTag(const char* tag) const;
    const std::vector<std::string>& GetPlayerTags() const { return m_Tags; }
    void SetSessionTag(const char* tag);
    const char* GetSessionTag() const { return m_SessionTag.c_str(); }
    void SetRevenueTag(const char* tag);
    const char* GetRevenueTag() const { return m_RevenueTag.c_str(); }
    // The revenue tag is other than "non-paying".
    bool IsPayingUser() const;

    // Locations. Operations marked (creates) insert an empty record for an absent location.
    int32_t GetLocationState(int32_t location);
    // (creates) A coming-soon or hidden state stays; storing -1 clears the kitchen notifications
    // and the claimed level rewards.
    void SetLocationState(int32_t location, int32_t state);
    int32_t GetLocationCount() const { return static_cast<int32_t>(m_Locations.size()); }
    bool IsLockedForNewcomer(int32_t location);
    static bool IsLocationDownloadable(int32_t location);
    int32_t GetLocationStarsRequirement(int32_t location) const;
    void SetLocationOwned(int32_t location, bool owned);
    bool IsLocationOwned(int32_t location) const;
    bool AreStartingUpgradesGranted(int32_t location);
    void SetStartingUpgradesGranted(int32_t location, bool granted);

    // Levels.
    int32_t GetBestScore(int32_t location, int32_t level) const;
    void SetBestScore(int32_t location, int32_t level, int32_t score);
    void UnlockLevelsUpTo(int32_t location, int32_t level);
    int32_t GetLastUnlockedLevel(int32_t location) const;
    int32_t GetLastPlayedMaxLevel(int32_t location) const;
    int32_t GetTotalLevelsPlayed() const;
    int32_t GetStoredLevelStars(int32_t location, int32_t level) const;
    void SetLevelStars(int32_t location, int32_t level, int32_t stars);
    int32_t GetLevelStars(int32_t location, int32_t level);
    int32_t GetTotalUnclaimedStars() const;
    int32_t GetLevelRewardsClaimed(int32_t location);
    void SetLevelRewardsClaimed(int32_t location, int32_t count);
    int32_t GetLocationRewardState(int32_t location);
    void SetLocationRewardState(int32_t location, int32_t state);

    // Tasks and challenges.
    int32_t GetTaskProgress(int32_t location, int32_t task) const;
    void SetTaskProgress(int32_t location, int32_t task, int32_t progress);
    int32_t GetUnclaimedTasksCount(int32_t location) const;
    void SetTaskData(int32_t location, int32_t task, const std::vector<int64_t>& data);
    // Leaves out as it was when the location or the task is absent.
    void GetTaskData(int32_t location, int32_t task, std::vector<int64_t>& out) const;
    int32_t GetChallengeProgress(int32_t location, int32_t challenge) const;
    void SetChallengeProgress(int32_t location, int32_t challenge, int32_t progress);

    // Equipment and souvenirs.
    int32_t GetApparatusLevel(int32_t location, int32_t apparatus) const;
    void SetApparatusLevel(int32_t location, int32_t apparatus, int32_t level);
    bool IsApparatusLocked(int32_t location, int32_t apparatus) const;
    int32_t GetSeatClassLevel(int32_t location, int32_t cabinClass) const;
    void SetSeatClassLevel(int32_t location, int32_t cabinClass, int32_t level);
    int32_t GetSouvenirCount(int32_t location, int32_t souvenir) const;
    // Whether a count is stored for the souvenir, 0 included.
    bool HasSouvenirRecord(int32_t location, int32_t souvenir) const;
    void SetSouvenirCount(int32_t location, int32_t souvenir, int32_t count);
    bool HasSouvenirs(int32_t location);
    int32_t GetKitchenNotifications(int32_t location);
    void AddKitchenNotifications(int32_t location, int32_t count);
    void ClearKitchenNotifications(int32_t location);

    // Oil rigs, by rig number.
    int32_t GetOilRigState(int32_t rig) const;
    void SetOilRigState(int32_t rig, int32_t state);
    int32_t GetOilRigUpgrade(int32_t rig, int32_t upgrade) const;
    void SetOilRigUpgrade(int32_t rig, int32_t upgrade, int32_t level);
    int64_t GetOilRigCollectTime(int32_t rig);
    void SetOilRigCollectTime(int32_t rig, int64_t time);
    int32_t GetOilRigOdometer(int32_t rig);
    void SetOilRigOdometer(int32_t rig, int32_t odometer);

    // Counters. False, with value untouched, for an absent counter.
    bool GetCounter(const std::string& name, int32_t& value) const;
    void SetCounter(const std::string& name, int32_t value);
    // Stores the counter and sends it to the game services.
    void SetCounterAndReport(const std::string& name, int32_t value);
    int32_t GetTotalDaysPlayed() const;
    void SetPermissionAskTime(int32_t serverSeconds);
    static bool CanAskNotificationPermission();

    // Rewarded-video bookkeeping by placement name; a null name counts the views of every placement.
    int32_t GetVideoAdViewCount(const char* name) const;
    void SetVideoAdViewCount(const char* name, int32_t count);
    int32_t GetVideoAdLastViewDay(const char* name) const;
    void SetVideoAdLastViewDay(const char* name, int32_t day);

    // An absent offer reads step 0; -1 means finished.
    void SetOfferStep(int32_t offerId, int32_t step) { m_OfferSteps[offerId] = step; }
    int32_t GetOfferStep(int32_t offerId) const;

    void SetActiveDay(int32_t day, int32_t begin, int32_t end);
    // Begin and end 0 for a day without a window.
    ActiveDay GetActiveDay(int32_t day) const;
    void SetMostActiveDay(int32_t day) { m_MostActiveDay = day; }
    int32_t GetMostActiveDay() const { return m_MostActiveDay; }

    int32_t GetPlayingDaysThisMonth() const { return m_PlayingDaysThisMonth; }
    void SetPlayingDaysThisMonth(int32_t days);
    int32_t GetDailyRewardMonth() const { return m_DailyRewardMonth; }
    void SetDailyRewardMonth(int32_t month) { m_DailyRewardMonth = month; }

    // The current video-ad offer's settings.
    bool IsVideoAdOfferActive() const { return m_VideoAdOfferActive; }
    void SetVideoAdOfferActive(bool active) { m_VideoAdOfferActive = active; }
    int32_t GetVideoAdWatchDelay() const { return m_VideoAdWatchDelay; }
    void SetVideoAdWatchDelay(int32_t seconds) { m_VideoAdWatchDelay = seconds; }
    int32_t GetVideoAdEveryN() const { return m_VideoAdEveryN; }
    void SetVideoAdEveryN(int32_t n) { m_VideoAdEveryN = n; }
    int32_t GetVideoAdOfferId() const { return m_VideoAdOfferId; }
    void SetVideoAdOfferId(int32_t id) { m_VideoAdOfferId = id; }
    int32_t GetVideoAdDayLimit() const { return m_VideoAdDayLimit; }
    void SetVideoAdDayLimit(int32_t limit) { m_VideoAdDayLimit = limit; }
    uint32_t GetVideoAdOfferEndTime() const { return m_VideoAdOfferEnd; }
    void SetVideoAdOfferEndTime(uint32_t serverSeconds) { m_VideoAdOfferEnd = serverSeconds; }
    bool IsVideoAdPromptPending() const { return m_VideoAdPromptPending; }
    void SetVideoAdPromptPending(bool pending) { m_VideoAdPromptPending = pending; }
    bool GetShowClaimSpinner() const { return m_ShowClaimSpinner; }
    void SetShowClaimSpinner(bool show) { m_ShowClaimSpinner = show; }
    bool IsVideoUpgradesOffer() const { return m_VideoUpgradesOffer; }
    void SetVideoUpgradesOffer(bool offer) { m_VideoUpgradesOffer = offer; }
    // Replaces the reward steps from an array; an element without one of its five members, or with one
    // of the wrong kind, is skipped with a logged line.
    void SetVideoAdOfferRewards(const nlohmann::json& rewards);
    // All empty or 0 for an absent index.
    VideoAdReward GetVideoAdOfferReward(int32_t index) const;
    std::map<int32_t, VideoAdReward> GetVideoAdOfferRewards() const { return m_VideoAdOfferRewards; }

    // Plain accessors of the remaining fields.
    bool IsVideoAdShowing() const { return m_VideoAdShowing; }
    void SetVideoAdShowing(bool showing) { m_VideoAdShowing = showing; }
    bool IsDailyRewardInDeviceTime() const { return m_DailyRewardInDeviceTime; }
    void SetDailyRewardInDeviceTime(bool device) { m_DailyRewardInDeviceTime = device; }
    bool IsDailyQuestsActive() const { return m_DailyQuestsActive; }
    void SetDailyQuestsActive(bool active) { m_DailyQuestsActive = active; }
    int64_t GetRateAppValue() const { return m_RateAppValue; }
    void SetRateAppValue(int64_t value) { m_RateAppValue = value; }
    uint32_t GetRateAppCount() const { return m_RateAppCount; }
    void SetRateAppCount(uint32_t count) { m_RateAppCount = count; }
    int64_t GetFirstSessionTime() const { return m_FirstSessionTime; }
    void SetFirstSessionTime(int64_t ms) { m_FirstSessionTime = ms; }
    uint32_t GetLocationUnlockGiftFuel() const { return m_LocationUnlockGiftFuel; }
    void SetLocationUnlockGiftFuel(uint32_t fuel) { m_LocationUnlockGiftFuel = fuel; }
    const std::string& GetReferralLink() const { return m_ReferralLink; }
    void SetReferralLink(const std::string& link) { m_ReferralLink = link; }
    const std::string& GetVideoAdRewardEventId() const { return m_VideoAdRewardEventId; }
    void SetVideoAdRewardEventId(const std::string& id) { m_VideoAdRewardEventId = id; }
    bool IsAutotest() const { return m_Autotest; }
    void SetAutotest(bool autotest) { m_Autotest = autotest; }
    bool IsOfferDebug() const { return m_OfferDebug; }
    void SetOfferDebug(bool debug) { m_OfferDebug = debug; }
    bool IsLegacyLogin() const { return m_LegacyLogin; }
    void SetLegacyLogin(bool legacy) { m_LegacyLogin = legacy; }

    // The script object: runs the "GameData" script and hands the object to every script environment
    // as it is created, this one included.
    void RegisterScriptObject();
    // Calls the script table's SetGameData with the object; the environment id is not used.
    void SetGameData(int32_t environment);
    // Script methods that do more than forward to one operation.
    int32_t GetUnclaimedLevelRewardsCount(int32_t location) const;
    static int32_t GetUnclaimedDailyRewardsCount();

private:
    LocationData& Location(int32_t location);
    const LocationData* FindLocation(int32_t location) const;
    OilRigData& OilRig(int32_t rig);
    const OilRigData* FindOilRig(int32_t rig) const;

    uint32_t m_ThreeStarLevels = 0;
    int32_t m_Stars = 0;
    int32_t m_ClientsServed = 0;
    int32_t m_SpentGems = 0;
    int32_t m_LevelsWonInRow = 0;
    std::map<int32_t, int32_t> m_AchievementCounters;
    int32_t m_PlayingDaysThisMonth = 0;
    int32_t m_DailyRewardMonth = 0;
    std::map<int32_t, LocationData> m_Locations;
    std::map<int32_t, OilRigData> m_OilRigs;
    std::unordered_map<std::string, std::shared_ptr<VideoAd>> m_VideoAds;
    std::map<int32_t, int32_t> m_OfferSteps;
    std::map<std::string, int32_t> m_Counters;
    int64_t m_UnlimitedFuelEnd = 0;
    bool m_VideoAdShowing = false;
    bool m_VideoAdOfferActive = false;
    int32_t m_VideoAdWatchDelay = 900;
    int32_t m_VideoAdEveryN = 1;
    int32_t m_VideoAdOfferId = -1;
    int32_t m_VideoAdDayLimit = 0;
    uint32_t m_VideoAdOfferEnd = 0;
    bool m_VideoAdPromptPending = false;
    bool m_ShowClaimSpinner = false;
    bool m_VideoUpgradesOffer = false;
    std::string m_VideoAdRewardEventId;
    std::string m_ReferralLink;
    std::map<int32_t, VideoAdReward> m_VideoAdOfferRewards;
    int32_t m_Gems = 0;
    int32_t m_Coins = 0;
    int32_t m_Smiles = 0;
    int32_t m_Fuel = 0;
    int32_t m_MissingFuel = 0;
    std::vector<std::string> m_Tags;
    int64_t m_LastInAppView = 0;
    uint32_t m_PurchaseStartTime = 0;
    int32_t m_MissingCoins = 0;
    int32_t m_MissingGems = 0;
    std::map<int32_t, ActiveDay> m_ActiveDays;
    int32_t m_MostActiveDay = 0;
    std::string m_SessionTag = "Trophy";
    std::string m_RevenueTag = "non-paying";
    bool m_DailyRewardInDeviceTime = false;
    bool m_DailyQuestsActive = false;
    int64_t m_RateAppValue = 0;
    int64_t m_FuelSyncTime = 0;
    int64_t m_FirstSessionTime = 0;
    uint32_t m_RateAppCount = 0;
    bool m_Autotest = false;
    bool m_OfferDebug = false;
    bool m_LegacyLogin = false;
    int32_t m_SmilesPerGemsClaim = 0;
    int32_t m_GemsPerClaim = 0;
    uint32_t m_LocationUnlockGiftFuel = 0;
    int32_t m_AccountRewardLevel = 0;
    std::string m_UnlimitedFuelText;
};
}
