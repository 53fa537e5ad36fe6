// The player data's keyed records: progress per location, oil rigs, counters, rewarded-video
// bookkeeping, offer steps, activity days and the current video-ad offer's reward steps, with the
// defaults they read when absent and the values derived from them and the game config.
#include "Src/Utilities/sh_Decimal.h"
#include "Src/sh_GameData.h"

#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Src/Content/sh_DLC_Helper.h"
#include "Src/Content/sh_GameConfigValues.h"
#include "Src/Network/sh_Nimbrel_Helper.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <optional>
#include <utility>

namespace Skyhaul
{
namespace
{
// Keeps the player's records in maps and answers questions about them, filling gaps with defaults.
// Const getters look a record up with FindLocation or FindOilRig and fall back to a default on
// null, while setters write through the reference that Location or OilRig gives. Questions about a
// location's availability also consult the game config, whose JSON is read through the helpers
// below, so a missing or mistyped member becomes null or an empty optional. Video-ad placements,
// counters, offer steps, active days and offer rewards sit in maps of their own, apart from the
// location records.
constexpr int32_t kLocationLocked = 0;
constexpr int32_t kLocationUnlocked = -1;
constexpr int32_t kLocationComingSoon = 1;
constexpr int32_t kLocationHidden = 2;
// This location's state comes from the game config unless its record says it is open.
constexpr int32_t kConfigDrivenLocation = 13;
// Newcomers have every location but the first one locked until they pass this level there.
constexpr int32_t kNewcomerLastLevel = 18;
// With no stored level, this class reads as level 0 in GetSeatClassLevel and the other classes as
// -1.
constexpr int32_t kSeatClassOpenByDefault = 3;
// Kept apart from 0 and -1 so that a missing apparatus can be told from one stored at either of
// those levels.
constexpr int32_t kAbsentApparatusLevel = -2;
constexpr int32_t kMaxLevelStars = 3;
// Seconds in a day, added to the stored ask time before it is compared with the server time.
constexpr uint32_t kPermissionAskInterval = 86400;
const char* const kTotalDaysPlayedCounter = "totalDaysPlay";
const char* const kPermissionAskCounter = "last_time_asked_permission";

// The game config and the offer rewards come from the game services: a member of the wrong type
// counts as absent.
const nlohmann::json* FindJsonMember(const nlohmann::json& object, const std::string& name)
{
    if (!object.is_object())
        return nullptr;
    // The result points into the caller's JSON rather than to a copy, so it must not be kept after
    // that JSON is changed or destroyed.
    const auto found = object.find(name);
    return found != object.end() ? &*found : nullptr;
}

// Narrows FindJsonMember to members that are objects themselves, so callers can go one level
// deeper without checking the type again.
const nlohmann::json* FindJsonObject(const nlohmann::json& object, const std::string& name)
{
    const nlohmann::json* member = FindJsonMember(object, name);
    return member && member->is_object() ? member : nullptr;
}

// Only a JSON true counts: 1 or "true" reads as not set, just as a missing member does.
bool IsJsonFlagSet(const nlohmann::json& object, const char* name)
{
    const nlohmann::json* member = FindJsonMember(object, name);
    return member && member->is_boolean() && member->get<bool>();
}

const nlohmann::json* ConfigLocations()
{
    return FindJsonObject(GameData::GetGameConfig(), "locations");
}

// Finds the entry by the exact text that to_string gives, so location 5 is looked up as "5". Null
// means that there is no locations object, no such key, or an entry that is not an object.
const nlohmann::json* ConfigLocationEntry(int32_t location)
{
    const nlohmann::json* locations = ConfigLocations();
    return locations ? FindJsonObject(*locations, std::to_string(location)) : nullptr;
}

// Compares by value, not by text as ConfigLocationEntry does; a name that ReadWholeDecimal rejects
// matches no location.
bool ReadsAsLocation(const std::string& name, int32_t location)
{
    int32_t value = 0;
    return ReadWholeDecimal(name, value) && value == location;
}

GameData::VideoAd& PlacementEntry(std::unordered_map<std::string, std::shared_ptr<GameData::VideoAd>>& ads,
                                  const char* name)
{
    PLINTH_ASSERT(name);
    // Indexing adds an empty pointer for a new name, which the next step must fill: the view-count
    // and last-view-day getters follow the stored pointers without a null check.
    std::shared_ptr<GameData::VideoAd>& ad = ads[name];
    if (!ad)
        ad = std::make_shared<GameData::VideoAd>();
    return *ad;
}

// A number that does not fit the field counts as absent, like one of the wrong type.
std::optional<int32_t> JsonInt32(const nlohmann::json& value)
{
    // Unsigned must be tested first, since is_number_integer is also true for unsigned values.
    // Read as int64_t, 18446744073709551615 would become -1 and pass the range check below.
    if (value.is_number_unsigned()) {
        const auto number = value.get<uint64_t>();
        return number <= uint64_t(INT32_MAX) ? std::optional<int32_t>(int32_t(number)) : std::nullopt;
    }
    if (value.is_number_integer()) {
        const auto number = value.get<int64_t>();
        return number >= INT32_MIN && number <= INT32_MAX ? std::optional<int32_t>(int32_t(number))
                                                          : std::nullopt;
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        return number > double(INT32_MIN) - 1.0 && number < double(INT32_MAX) + 1.0
                   ? std::optional<int32_t>(int32_t(number))
                   : std::nullopt;
    }
    return std::nullopt;
}

// A number written with a fraction is refused even when whole: 5 is accepted, 5.0 is not.
std::optional<int32_t> JsonIntegerMember(const nlohmann::json& object, const char* name)
{
    const nlohmann::json* member = FindJsonMember(object, name);
    return member && member->is_number_integer() ? JsonInt32(*member) : std::nullopt;
}

std::optional<std::string> JsonStringMember(const nlohmann::json& object, const char* name)
{
    const nlohmann::json* member = FindJsonMember(object, name);
    return member && member->is_string() ? std::optional<std::string>(member->get<std::string>())
                                         : std::nullopt;
}

// Looks up with find instead of indexing, so asking about an unknown key adds no entry. That
// matters where the presence of a key has a meaning of its own, as for apparatus and souvenirs.
template <typename Map> int32_t MapValueOr(const Map& map, int32_t key, int32_t absent)
{
    const auto found = map.find(key);
    return found != map.end() ? found->second : absent;
}
}

// Combines the record with the config, and the order of the checks decides which one wins. Apart
// from an opened config-driven location, a location with no config entry is hidden whatever its
// record says, and the hidden flag beats the coming-soon flag. The record's own state is returned
// only when none of these apply.
int32_t GameData::GetLocationState(int32_t location)
{
    const LocationData* record = FindLocation(location);
    // Negative states are the open ones, so this location stays open once its record says so, even
    // if the config lacks it or flags it as hidden.
    if (location == kConfigDrivenLocation && record && record->state < 0)
        return record->state;
    const nlohmann::json* entry = ConfigLocationEntry(location);
    if (!entry)
        return kLocationHidden;
    if (IsJsonFlagSet(*entry, "hiden"))
        return kLocationHidden;
    if (IsJsonFlagSet(*entry, "comingSoon"))
        return kLocationComingSoon;
    // The config-driven location reaches this point only without an open record, so any other
    // stored state, such as 2, is passed over and it reads as locked.
    if (location == kConfigDrivenLocation || !record)
        return kLocationLocked;
    return record->state;
}

// A record stored as coming soon or hidden refuses every new state, including unlocked. The test
// looks at the stored state, not at what GetLocationState works out from the config.
void GameData::SetLocationState(int32_t location, int32_t state)
{
    LocationData& record = Location(location);
    if (record.state == kLocationComingSoon || record.state == kLocationHidden)
        return;
    record.state = state;
    // Unlocking starts the location afresh, clearing its kitchen notifications and claimed level
    // rewards. This happens on each call with this state, so repeating it for an open location
    // clears them again.
    if (state == kLocationUnlocked) {
        record.kitchenNotifications = 0;
        record.levelRewardsClaimed = 0;
    }
}

bool GameData::IsLockedForNewcomer(int32_t location)
{
    // Level 18 in location 1 still counts as a newcomer and level 19 does not. Location 1 is
    // exempt because progress there is what lifts the lock.
    if (location == 1 || GetLastUnlockedLevel(1) > kNewcomerLastLevel)
        return false;
    // States 0 and below qualify, so even an unlocked location (-1) is held back for a newcomer.
    // Coming soon (1) and hidden (2) give false, as they are not locks of this kind.
    return Location(location).state <= kLocationLocked;
}

bool GameData::IsLocationDownloadable(int32_t location)
{
    const nlohmann::json* entry = ConfigLocationEntry(location);
    return entry && IsJsonFlagSet(*entry, "downloadable");
}

int32_t GameData::GetLocationStarsRequirement(int32_t location) const
{
    const nlohmann::json& config = GetGameConfig();
    // With no config loaded, this asks the helper to see to it and answers unknown for now, so a
    // later call may give a different result.
    if (config.is_null()) {
        if (DLC_Helper* helper = DLC_Helper::GetInstance())
            helper->CheckDownloadParseGameConfig();
        return kUnknownStarsRequirement;
    }
    const nlohmann::json* locations = ConfigLocations();
    if (!locations)
        return kUnknownStarsRequirement;
    // Searches the keys by number, and the first one that matches decides the result, even if its
    // requirement is refused.
    for (const auto& [name, entry] : locations->items()) {
        if (!ReadsAsLocation(name, location))
            continue;
        // A damaged requirement keeps the location locked rather than open to any player.
        int32_t stars = 0;
        const GameConfigValues::Read read = GameConfigValues::ReadCount(
            entry, "stars", GameConfigValues::KeyOf("locations", name), "the location stays locked", stars);
        return read == GameConfigValues::Read::Refused ? kUnknownStarsRequirement : stars;
    }
    return kUnknownStarsRequirement;
}

void GameData::SetLocationOwned(int32_t location, bool owned)
{
    Location(location).owned = owned;
}

// A location without a record is not owned.
bool GameData::IsLocationOwned(int32_t location) const
{
    const LocationData* record = FindLocation(location);
    return record && record->owned;
}

bool GameData::AreStartingUpgradesGranted(int32_t location)
{
    return Location(location).startingUpgradesGranted;
}

void GameData::SetStartingUpgradesGranted(int32_t location, bool granted)
{
    Location(location).startingUpgradesGranted = granted;
}

// Returns -1 both for a level without an entry and for one that UnlockLevelsUpTo opened but nobody
// has scored in, so this value alone cannot tell the two apart.
int32_t GameData::GetBestScore(int32_t location, int32_t level) const
{
    const LocationData* record = FindLocation(location);
    return record ? MapValueOr(record->bestScores, level, -1) : -1;
}

void GameData::SetBestScore(int32_t location, int32_t level, int32_t score)
{
    LocationData& record = Location(location);
    record.bestScores[level] = score;
    // A negative score marks a level as open without counting it as played. Taking the maximum
    // keeps progress when an earlier level is replayed: level 3 after level 7 leaves 7.
    if (score >= 0)
        record.lastPlayedMaxLevel = std::max(record.lastPlayedMaxLevel, level);
}

void GameData::UnlockLevelsUpTo(int32_t location, int32_t level)
{
    // Starts at the highest level already open. In an empty record that is 1, so a call with level
    // 3 adds levels 1, 2 and 3; a level below the start adds nothing.
    const int32_t first = GetLastUnlockedLevel(location);
    LocationData& record = Location(location);
    // The emplace call leaves an existing entry alone, so the best score of the starting level
    // survives; an assignment would reset it to -1.
    for (int32_t next = first; next <= level; ++next)
        record.bestScores.emplace(next, -1);
}

// The keys of bestScores are the unlocked levels, so the last key of the ordered map is the
// answer, whatever its score. Without a record or any entry, level 1 counts as unlocked.
int32_t GameData::GetLastUnlockedLevel(int32_t location) const
{
    const LocationData* record = FindLocation(location);
    return record && !record->bestScores.empty() ? record->bestScores.rbegin()->first : 1;
}

int32_t GameData::GetLastPlayedMaxLevel(int32_t location) const
{
    const LocationData* record = FindLocation(location);
    return record ? record->lastPlayedMaxLevel : 0;
}

// Adds up the highest played level of each location, so replays do not raise the total: 12 in one
// location and 5 in another give 17.
int32_t GameData::GetTotalLevelsPlayed() const
{
    int32_t total = 0;
    for (const auto& [number, record] : m_Locations)
        total += record.lastPlayedMaxLevel;
    return total;
}

// Gives the raw entry, with -1 for none. GetLevelStars instead interprets the number of entries to
// tell the next level from those further on.
int32_t GameData::GetStoredLevelStars(int32_t location, int32_t level) const
{
    const LocationData* record = FindLocation(location);
    return record ? MapValueOr(record->stars, level, -1) : -1;
}

void GameData::SetLevelStars(int32_t location, int32_t level, int32_t stars)
{
    Location(location).stars[level] = stars;
}

// Levels are won in order, so the count of starred levels tells the next one to play (0) from those
// not reached yet (-1).
int32_t GameData::GetLevelStars(int32_t location, int32_t level)
{
    const LocationData& record = Location(location);
    // With four starred levels, level 5 gives 0, level 6 gives -1, and level 3 gives its stored
    // stars. The 64-bit type keeps the subtraction below from overflowing for the lowest possible
    // level.
    const auto starred = static_cast<int64_t>(record.stars.size());
    if (starred == int64_t(level) - 1)
        return 0;
    if (starred < level)
        return -1;
    return MapValueOr(record.stars, level, 0);
}

int32_t GameData::GetTotalUnclaimedStars() const
{
    int32_t total = 0;
    // Only locations that have a record are considered, and their stored state decides whether
    // they are skipped.
    for (const auto& [number, record] : m_Locations) {
        if (record.state == kLocationComingSoon || record.state == kLocationHidden)
            continue;
        const nlohmann::json* entry = ConfigLocationEntry(number);
        const nlohmann::json* levels = entry ? FindJsonObject(*entry, "levels") : nullptr;
        if (!levels)
            return 0;
        // Takes the most stars that the config's levels can give and subtracts those already
        // earned: 10 levels with 3 and 2 stars earned leave 30 - 5 = 25.
        total += kMaxLevelStars * static_cast<int32_t>(levels->size());
        for (const auto& [level, stars] : record.stars)
            total -= stars;
    }
    return total;
}

int32_t GameData::GetLevelRewardsClaimed(int32_t location)
{
    return Location(location).levelRewardsClaimed;
}

void GameData::SetLevelRewardsClaimed(int32_t location, int32_t count)
{
    Location(location).levelRewardsClaimed = count;
}

int32_t GameData::GetLocationRewardState(int32_t location)
{
    return Location(location).locationRewardState;
}

void GameData::SetLocationRewardState(int32_t location, int32_t state)
{
    Location(location).locationRewardState = state;
}

int32_t GameData::GetTaskProgress(int32_t location, int32_t task) const
{
    const LocationData* record = FindLocation(location);
    return record ? MapValueOr(record->taskProgress, task, 0) : 0;
}

void GameData::SetTaskProgress(int32_t location, int32_t task, int32_t progress)
{
    Location(location).taskProgress[task] = progress;
}

int32_t GameData::GetUnclaimedTasksCount(int32_t location) const
{
    const LocationData* record = FindLocation(location);
    if (!record)
        return 0;
    // A progress of -1 marks a task that is done but unclaimed. Tasks never stored have no entry
    // and are not counted.
    return static_cast<int32_t>(std::count_if(record->taskProgress.begin(), record->taskProgress.end(),
                                              [](const auto& task) { return task.second == -1; }));
}

void GameData::SetTaskData(int32_t location, int32_t task, const std::vector<int64_t>& data)
{
    Location(location).taskData[task] = data;
}

// Leaves the caller's vector as it was when nothing is stored, so old contents remain unless the
// caller clears it first; stored data replaces the whole vector.
void GameData::GetTaskData(int32_t location, int32_t task, std::vector<int64_t>& out) const
{
    const LocationData* record = FindLocation(location);
    if (!record)
        return;
    const auto found = record->taskData.find(task);
    if (found != record->taskData.end())
        out = found->second;
}

int32_t GameData::GetChallengeProgress(int32_t location, int32_t challenge) const
{
    const LocationData* record = FindLocation(location);
    return record ? MapValueOr(record->challengeProgress, challenge, 0) : 0;
}

void GameData::SetChallengeProgress(int32_t location, int32_t challenge, int32_t progress)
{
    Location(location).challengeProgress[challenge] = progress;
}

int32_t GameData::GetApparatusLevel(int32_t location, int32_t apparatus) const
{
    const LocationData* record = FindLocation(location);
    return record ? MapValueOr(record->apparatusLevels, apparatus, kAbsentApparatusLevel)
                  : kAbsentApparatusLevel;
}

void GameData::SetApparatusLevel(int32_t location, int32_t apparatus, int32_t level)
{
    Location(location).apparatusLevels[apparatus] = level;
}

// Looks only for the presence of an entry, so storing any level with SetApparatusLevel unlocks the
// apparatus, whatever the number is.
bool GameData::IsApparatusLocked(int32_t location, int32_t apparatus) const
{
    const LocationData* record = FindLocation(location);
    return !record || record->apparatusLevels.count(apparatus) == 0;
}

int32_t GameData::GetSeatClassLevel(int32_t location, int32_t cabinClass) const
{
    // The default depends on the class: with nothing stored, class 3 gives 0 and class 2 gives -1.
    // A stored level takes precedence over both.
    const int32_t absent = cabinClass == kSeatClassOpenByDefault ? 0 : -1;
    const LocationData* record = FindLocation(location);
    return record ? MapValueOr(record->seatClassLevels, cabinClass, absent) : absent;
}

void GameData::SetSeatClassLevel(int32_t location, int32_t cabinClass, int32_t level)
{
    Location(location).seatClassLevels[cabinClass] = level;
}

int32_t GameData::GetSouvenirCount(int32_t location, int32_t souvenir) const
{
    const LocationData* record = FindLocation(location);
    return record ? MapValueOr(record->souvenirs, souvenir, 0) : 0;
}

// Tells a stored count of 0 from no entry at all, which GetSouvenirCount reports alike as 0.
bool GameData::HasSouvenirRecord(int32_t location, int32_t souvenir) const
{
    const LocationData* record = FindLocation(location);
    return record && record->souvenirs.count(souvenir) != 0;
}

void GameData::SetSouvenirCount(int32_t location, int32_t souvenir, int32_t count)
{
    Location(location).souvenirs[souvenir] = count;
}

// True as soon as one souvenir has an entry, even if its count is 0.
bool GameData::HasSouvenirs(int32_t location)
{
    return !Location(location).souvenirs.empty();
}

int32_t GameData::GetKitchenNotifications(int32_t location)
{
    return Location(location).kitchenNotifications;
}

// Adds to the running number instead of replacing it; ClearKitchenNotifications or unlocking the
// location brings it back to 0.
void GameData::AddKitchenNotifications(int32_t location, int32_t count)
{
    Location(location).kitchenNotifications += count;
}

void GameData::ClearKitchenNotifications(int32_t location)
{
    Location(location).kitchenNotifications = 0;
}

// State 0 stands for a rig without a record as well as for one stored with 0.
int32_t GameData::GetOilRigState(int32_t rig) const
{
    const OilRigData* record = FindOilRig(rig);
    return record ? record->state : 0;
}

void GameData::SetOilRigState(int32_t rig, int32_t state)
{
    OilRig(rig).state = state;
}

int32_t GameData::GetOilRigUpgrade(int32_t rig, int32_t upgrade) const
{
    const OilRigData* record = FindOilRig(rig);
    return record ? MapValueOr(record->upgradeLevels, upgrade, 0) : 0;
}

void GameData::SetOilRigUpgrade(int32_t rig, int32_t upgrade, int32_t level)
{
    OilRig(rig).upgradeLevels[upgrade] = level;
}

int64_t GameData::GetOilRigCollectTime(int32_t rig)
{
    return OilRig(rig).collectTime;
}

void GameData::SetOilRigCollectTime(int32_t rig, int64_t time)
{
    OilRig(rig).collectTime = time;
}

int32_t GameData::GetOilRigOdometer(int32_t rig)
{
    return OilRig(rig).odometer;
}

void GameData::SetOilRigOdometer(int32_t rig, int32_t odometer)
{
    OilRig(rig).odometer = odometer;
}

// On false the value is left untouched, so callers set their own default beforehand, as
// GetTotalDaysPlayed does with 0.
bool GameData::GetCounter(const std::string& name, int32_t& value) const
{
    const auto found = m_Counters.find(name);
    if (found == m_Counters.end())
        return false;
    value = found->second;
    return true;
}

void GameData::SetCounter(const std::string& name, int32_t value)
{
    m_Counters[name] = value;
}

// Stores the counter before passing it on, so the player data has the new value even when no
// helper exists to receive it.
void GameData::SetCounterAndReport(const std::string& name, int32_t value)
{
    SetCounter(name, value);
    if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
        bridge->UpdateCounter(name, value);
}

int32_t GameData::GetTotalDaysPlayed() const
{
    int32_t days = 0;
    GetCounter(kTotalDaysPlayedCounter, days);
    return days;
}

void GameData::SetPermissionAskTime(int32_t serverSeconds)
{
    SetCounter(kPermissionAskCounter, serverSeconds);
}

// Unsigned as the server time is: a negative stored time reads as far in the future, unless the day
// added carries it past zero.
bool GameData::CanAskNotificationPermission()
{
    int32_t asked = 0;
    if (const GameData* data = GetInstance())
        data->GetCounter(kPermissionAskCounter, asked);
    // Without a helper the time is 0, and since no unsigned sum is below 0 the answer is then
    // false.
    const Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    const uint32_t now = bridge ? bridge->GetServerTime() : 0;
    // Asked at 1000, the next ask is allowed from 87401 on, because the comparison is strict. A
    // stored -1 becomes 4294967295 and wraps to 86399 once the day is added.
    return static_cast<uint32_t>(asked) + kPermissionAskInterval < now;
}

int32_t GameData::GetVideoAdViewCount(const char* name) const
{
    // A null name asks for the sum over all placements, unlike GetVideoAdLastViewDay, which
    // requires a name.
    if (!name) {
        int32_t total = 0;
        for (const auto& [placement, ad] : m_VideoAds)
            total += ad->viewCount;
        return total;
    }
    const auto found = m_VideoAds.find(name);
    return found != m_VideoAds.end() ? found->second->viewCount : 0;
}

// The name must not be null here: PlacementEntry asserts it, and creates the placement on first
// use.
void GameData::SetVideoAdViewCount(const char* name, int32_t count)
{
    PlacementEntry(m_VideoAds, name).viewCount = count;
}

int32_t GameData::GetVideoAdLastViewDay(const char* name) const
{
    PLINTH_ASSERT(name);
    const auto found = m_VideoAds.find(name);
    return found != m_VideoAds.end() ? found->second->lastViewDay : 0;
}

void GameData::SetVideoAdLastViewDay(const char* name, int32_t day)
{
    PlacementEntry(m_VideoAds, name).lastViewDay = day;
}

// An offer with no stored step reads as step 0.
int32_t GameData::GetOfferStep(int32_t offerId) const
{
    return MapValueOr(m_OfferSteps, offerId, 0);
}

// Replaces both ends of an earlier entry for the same day instead of widening it.
void GameData::SetActiveDay(int32_t day, int32_t begin, int32_t end)
{
    m_ActiveDays[day] = ActiveDay{begin, end};
}

// A day never stored gives a value-initialised ActiveDay, so callers get a usable value without a
// way to tell that the entry was absent.
GameData::ActiveDay GameData::GetActiveDay(int32_t day) const
{
    const auto found = m_ActiveDays.find(day);
    return found == m_ActiveDays.end() ? ActiveDay{} : found->second;
}

void GameData::SetPlayingDaysThisMonth(int32_t days)
{
    Plinth::DebugPrintf("SetPlayingDaysThisMonth: %i\n", days);
    m_PlayingDaysThisMonth = days;
}

// The rewards come from the game services: an element without all five members of their types, or with
// a number that does not fit, is skipped rather than read as a reward of zeros.
void GameData::SetVideoAdOfferRewards(const nlohmann::json& rewards)
{
    // Clearing comes before the type check, so a payload that is not an array also drops the
    // previous offer's rewards.
    m_VideoAdOfferRewards.clear();
    if (!rewards.is_array())
        return;
    for (size_t position = 0; position < rewards.size(); ++position) {
        const nlohmann::json& element = rewards[position];
        std::optional<std::string> name = JsonStringMember(element, "name");
        std::optional<std::string> type = JsonStringMember(element, "Type");
        const std::optional<int32_t> amount = JsonIntegerMember(element, "Amount");
        const std::optional<int32_t> smiles = JsonIntegerMember(element, "Smiles");
        const std::optional<int32_t> index = JsonIntegerMember(element, "Index");
        // Names the first unusable member in this order, so an element lacking both "Type" and
        // "Index" is logged for "Type" only. An element that is not an object fails on "name".
        const char* missing = !name     ? "name"
                              : !type   ? "Type"
                              : !amount ? "Amount"
                              : !smiles ? "Smiles"
                              : !index  ? "Index"
                                        : nullptr;
        if (missing) {
            Plinth::Log("GameData: video-ad offer reward %zu has no usable \"%s\"; skipped\n", position,
                        missing);
            continue;
        }
        VideoAdReward reward;
        reward.name = std::move(*name);
        reward.type = std::move(*type);
        reward.amount = *amount;
        reward.index = *index;
        reward.smiles = *smiles;
        // Keyed by the reward's own index, not its place in the array. If two elements share an
        // index, the later one replaces the earlier.
        m_VideoAdOfferRewards[reward.index] = reward;
    }
}

// An unknown index gives a default VideoAdReward instead of an error.
GameData::VideoAdReward GameData::GetVideoAdOfferReward(int32_t index) const
{
    const auto found = m_VideoAdOfferRewards.find(index);
    return found != m_VideoAdOfferRewards.end() ? found->second : VideoAdReward();
}
}
