// The tournament description.
#include "Src/Tournaments/sh_TournamentData.h"

#include "Nimbrel/Context/Leaderboard.h"
#include "Plinth/Log.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/Tournaments/sh_TournamentPlayerData.h"
#include "Src/Utilities/sh_Decimal.h"
#include "Src/Utilities/sh_Json.h"

#include <algorithm>
#include <cfloat>
#include <functional>

namespace Skyhaul
{
namespace
{
// The index is the type number that Parse stores and GetType returns, so the order of the names
// must not change.
constexpr const char* kTypeNames[] = {"tournament", "daily_race"};
// Only these members of a cumulative step are ever paid out or added up; a step's other members
// are ignored.
constexpr const char* kCurrencies[] = {"coins", "gems", "fuel"};
constexpr const char* kLastLevelSuffix = "_last_level";
// Without final results, a finished tournament's ranks count as settled this long after its end.
constexpr uint64_t kResultsSettleTime = 54000;

uint64_t NowSeconds()
{
    // A clock value of zero or below gives 0, so a negative time cannot turn into a huge unsigned
    // one.
    const int64_t ms = Nimbrel_Helper::GetServerTimeMs();
    return ms > 0 ? static_cast<uint64_t>(ms / 1000) : 0;
}

// Times and the seed are unsigned: a negative number does not fit and counts as missing.
bool ReadUInt64(const nlohmann::json& value, uint64_t& out)
{
    int64_t number = 0;
    if (!Json::ReadInt64(value, number) || number < 0)
        return false;
    out = static_cast<uint64_t>(number);
    return true;
}

bool ReadUInt32(const nlohmann::json& value, uint32_t& out)
{
    // Negative numbers are refused by ReadUInt64, and the range test stops the narrowing from
    // wrapping: 4294967296 would otherwise become 0. On failure out is left alone, which is how
    // fields keep their defaults.
    uint64_t number = 0;
    if (!ReadUInt64(value, number) || number > UINT32_MAX)
        return false;
    out = static_cast<uint32_t>(number);
    return true;
}

bool ReadFloat(const nlohmann::json& value, float& out)
{
    if (!value.is_number())
        return false;
    const double number = value.get<double>();
    // The range is tested before the cast, because converting a double that does not fit into a
    // float is undefined.
    if (number > FLT_MAX || number < -FLT_MAX)
        return false;
    out = static_cast<float>(number);
    return true;
}

// An amount of a reward: a number in the int range.
bool ReadAmount(const nlohmann::json& object, const std::string& key, int64_t& out)
{
    int32_t amount = 0;
    if (!Json::ReadInt32(Json::GetOrNull(object, key.c_str()), amount))
        return false;
    // The amount is widened so that callers can multiply and add without overflow: 50 percent of
    // 2000000000 passes through 100000000000, far beyond 32 bits.
    out = amount;
    return true;
}

// Turns an object into a table sorted by the numeric value of its keys. The sort is needed because
// the JSON object walks its keys as text, where "10" comes before "5". The look-ups stop at the
// first match and so depend on the order chosen by compare. Keys that read as the same number stay
// in source order.
template <typename Compare>
void FillTable(std::vector<std::pair<uint32_t, nlohmann::json>>& table, const nlohmann::json& source,
               Compare compare)
{
    // Emptying first makes a later document replace the table instead of adding to it.
    table.clear();
    for (auto it = source.begin(); it != source.end(); ++it)
        table.emplace_back(static_cast<uint32_t>(ReadLeadingInt32(it.key())), it.value());
    std::stable_sort(table.begin(), table.end(),
                     [&](const auto& a, const auto& b) { return compare(a.first, b.first); });
}

// Members that are not numbers count 0.
int64_t IntOrZero(const nlohmann::json& member, const char* key)
{
    int32_t number = 0;
    return Json::ReadInt32(Json::GetOrNull(member, key), number) ? number : 0;
}
}

TournamentData::TournamentData(std::string name, const Times& times, nlohmann::json data,
                               std::unique_ptr<Nimbrel::Context::Leaderboard> leaderboardContext)
    : m_StartTime(times.start), m_EndTime(times.end), m_StartDelay(times.startDelay),
      m_CalculatingTime(times.calculatingTime), m_Name(std::move(name)), m_Data(std::move(data)),
      m_LeaderboardContext(std::move(leaderboardContext))
{}

TournamentData::~TournamentData() = default;

bool TournamentData::Parse()
{
    const char* typeName = nullptr;
    // The first name found wins, so a document that holds both kinds is read as a classic
    // tournament.
    for (int32_t type = 0; type < 2 && !typeName; ++type) {
        if (m_Data.is_object() && m_Data.contains(kTypeNames[type])) {
            m_Type = type;
            typeName = kTypeNames[type];
        }
    }
    if (!typeName) {
        Plinth::Log("Unsupported tournament type\n");
        return false;
    }
    // contains() says nothing about the member's type, so the section is fetched again, this time
    // as an object.
    const nlohmann::json* section = Json::FindObject(m_Data, typeName);
    if (!section) {
        Plinth::Log("Tournament data is missing\n");
        return false;
    }
    if (!Json::ReadInt32(Json::GetOrNull(*section, "location"), m_Location)) {
        Plinth::Log("Tournament location is missing\n");
        return false;
    }
    if (m_Location < 1) {
        Plinth::Log("Tournament location is wrong\n");
        return false;
    }
    if (!ReadUInt32(Json::GetOrNull(*section, "seed"), m_Seed)) {
        Plinth::Log("Tournament seed is missing\n");
        return false;
    }
    // A seed of 0 is refused just like a missing one.
    if (m_Seed == 0)
        return false;

    // All that follows is optional. The results of the Read helpers are ignored on purpose, since
    // a failed read leaves the field at its default or at the value given to the constructor.
    const auto member = [section](const char* key) -> const nlohmann::json& {
        return Json::GetOrNull(*section, key);
    };
    Json::ReadInt32(member("min_level_unlocked"), m_MinLevelUnlocked);
    ReadUInt64(member("start_delay"), m_StartDelay);
    ReadUInt64(member("calculating_time"), m_CalculatingTime);
    Json::ReadInt32(member("fuel"), m_Fuel);
    ReadUInt64(member("keep_results_time"), m_KeepResultsTime);
    Json::ReadInt32(member("top_visible_players"), m_TopVisiblePlayers);
    ReadUInt64(member("registration_fuse_time"), m_RegistrationFuseTime);
    // UpdateFromMembers weights paid levels with entry 0 and the remaining attempts with entry 1.
    ReadFloat(member("target_multipler_paid"), m_TargetMultipliers[0]);
    ReadFloat(member("target_multipler_free"), m_TargetMultipliers[1]);
    Json::ReadInt32(member("target_score"), m_TargetScore);
    ReadUInt64(member("fill_group_max_time"), m_FillGroupMaxTime);
    if (m_LeaderboardContext)
        Json::ReadInt32(Json::GetOrNull(m_LeaderboardContext->GetJson(), "limit"), m_Limit);

    // A "rewards" member in the section stands for a separate document, entered with state 0 so
    // that the manager downloads it. Inline tables, which sit at the root of the document and not
    // in the section, are read only when that member is absent.
    if (section->contains("rewards")) {
        const std::string* file = Json::FindString(*section, "rewards");
        if (file && !file->empty())
            m_RewardFiles.emplace(*file, 0);
    } else {
        ParseRewards(m_Data);
    }
    // The highest threshold comes first, so GetLootboxReward can take the first one that is not
    // above the level.
    if (const nlohmann::json* lootboxes = Json::FindObject(m_Data, "lootboxes"))
        FillTable(m_LootboxTable, *lootboxes, std::greater<uint32_t>());
    return true;
}

void TournamentData::ParseRewards(const nlohmann::json& document)
{
    // Each order serves its look-up. Rank bounds ascend, so the first bound at or above a rank is
    // the tightest. Checkpoints descend, so the first one reached is the highest. Cumulative steps
    // ascend, so summing can stop at the first one not reached.
    if (const nlohmann::json* table = Json::FindObject(document, "rewards"))
        FillTable(m_RewardTable, *table, std::less<uint32_t>());
    if (const nlohmann::json* table = Json::FindObject(document, "checkpoint_rewards"))
        FillTable(m_CheckpointTable, *table, std::greater<uint32_t>());
    if (const nlohmann::json* table = Json::FindObject(document, "cumulative_rewards"))
        FillTable(m_CumulativeTable, *table, std::less<uint32_t>());
}

uint64_t TournamentData::GetOpeningTime() const
{
    return m_StartTime + m_StartDelay;
}

uint64_t TournamentData::GetCalculatingStartTime() const
{
    return m_EndTime - m_CalculatingTime;
}

uint64_t TournamentData::GetEndTime() const
{
    return m_EndTime;
}

uint64_t TournamentData::GetResultsEndTime() const
{
    return m_EndTime + m_KeepResultsTime;
}

uint64_t TournamentData::GetRegistrationEndTime() const
{
    // The comparison keeps the unsigned subtraction from wrapping. An end of 10000 with a fuse of
    // 600 gives 9400, while a fuse of 10000 gives 10000.
    return m_RegistrationFuseTime < m_EndTime ? m_EndTime - m_RegistrationFuseTime : m_EndTime;
}

uint64_t TournamentData::GetFillGroupMaxTime() const
{
    return m_FillGroupMaxTime;
}

bool TournamentData::AreResultsReady() const
{
    const uint64_t now = NowSeconds();
    // Testing for the end first keeps now - m_EndTime from wrapping while the tournament still
    // runs.
    return now > m_EndTime && (now - m_EndTime >= kResultsSettleTime || m_FinalResults == 1);
}

const nlohmann::json& TournamentData::GetLootboxReward(uint32_t level, int32_t box) const
{
    // The function returns a reference, so the null value must outlive the call.
    static const nlohmann::json kNull;
    // The first threshold not above the level decides alone. With thresholds 10 and 5, level 7
    // uses 5, and a box missing there gives null without a look at lower thresholds.
    for (const auto& [threshold, reward] : m_LootboxTable) {
        if (threshold > level)
            continue;
        return Json::GetOrNull(reward, std::to_string(box).c_str());
    }
    return kNull;
}

nlohmann::json TournamentData::GetRankReward(int32_t rank, bool current) const
{
    const float progress = current ? m_CurrentProgress : m_LastProgress;
    const std::string rankKey = std::to_string(rank);
    // Cumulative steps take precedence: when there are any, checkpoint pools and static rewards
    // are not consulted.
    if (m_CumulativeTable.empty()) {
        // Walks down from the highest checkpoint. One that is reached but has no pool or no share
        // for this rank is passed over for the next lower, and when none fits the static table
        // below decides.
        for (const auto& [threshold, step] : m_CheckpointTable) {
            if (progress < static_cast<float>(threshold))
                continue;
            const nlohmann::json* pool = Json::FindObject(step, "pool");
            const nlohmann::json* distribution = Json::FindObject(step, "distribution");
            int64_t percentage = 0;
            if (!pool || !distribution || !ReadAmount(*distribution, rankKey, percentage))
                continue;
            nlohmann::json reward = nlohmann::json::object();
            for (auto it = pool->begin(); it != pool->end(); ++it) {
                int64_t amount = 0;
                // Integer division drops the fraction: a share of 15 percent of a pool of 250 pays
                // 37.
                if (ReadAmount(*pool, it.key(), amount))
                    reward[it.key()] = percentage * amount / 100;
            }
            return reward;
        }
        // With bounds 1, 3 and 10, rank 2 takes the entry of 3. A rank past the last bound gets
        // null.
        for (const auto& [bound, reward] : m_RewardTable) {
            if (bound >= static_cast<uint32_t>(rank))
                return reward;
        }
        return nlohmann::json();
    }
    // Here the result is an object in any case, an empty one while no step has been reached.
    nlohmann::json reward = nlohmann::json::object();
    for (const auto& [threshold, step] : m_CumulativeTable) {
        // Steps add up. If the steps at 0 and 5 pay a rank 10 and 20 coins, progress 6 gives 30
        // and progress 4 gives 10.
        if (progress < static_cast<float>(threshold))
            break;
        for (const char* currency : kCurrencies) {
            int64_t amount = 0;
            if (const nlohmann::json* amounts = Json::FindObject(step, currency)) {
                if (ReadAmount(*amounts, rankKey, amount))
                    reward[currency] = reward.value(currency, int64_t(0)) + amount;
            }
        }
    }
    return reward;
}

nlohmann::json TournamentData::GetRewardsIncrease() const
{
    // Open below and closed above, so a threshold counts once as progress moves on: from 3 to 7
    // the thresholds 5 and 7 are crossed, but 3 is not.
    const auto crossed = [this](uint32_t threshold) {
        const float key = static_cast<float>(threshold);
        return m_LastProgress < key && key <= m_CurrentProgress;
    };
    if (!m_CumulativeTable.empty()) {
        nlohmann::json totals = nlohmann::json::object();
        // The loop begins at the second step, so the lowest threshold adds nothing to the
        // increase.
        for (size_t index = 1; index < m_CumulativeTable.size(); ++index) {
            const auto& [threshold, step] = m_CumulativeTable[index];
            if (!crossed(threshold))
                continue;
            for (const char* currency : kCurrencies) {
                const nlohmann::json* amounts = Json::FindObject(step, currency);
                if (!amounts)
                    continue;
                // The amounts of all ranks are added, so the total is what the step adds for the
                // whole group and not for one player.
                for (auto it = amounts->begin(); it != amounts->end(); ++it) {
                    int64_t amount = 0;
                    if (ReadAmount(*amounts, it.key(), amount))
                        totals[currency] = totals.value(currency, int64_t(0)) + amount;
                }
            }
        }
        return totals;
    }
    if (m_CheckpointTable.empty())
        return nlohmann::json();
    nlohmann::json increase = nlohmann::json::object();
    for (size_t index = 0; index < m_CheckpointTable.size(); ++index) {
        const auto& [threshold, step] = m_CheckpointTable[index];
        if (!crossed(threshold))
            continue;
        const nlohmann::json* pool = Json::FindObject(step, "pool");
        // The lowest checkpoint has none below it to compare with, so the walk ends with what has
        // been gathered so far.
        if (!pool || index + 1 == m_CheckpointTable.size())
            return increase;
        // The table descends, so the next index is the next lower checkpoint. Pools of 500 here
        // and 300 there give a gain of 200; a currency missing from the lower pool counts in full.
        const nlohmann::json& next = Json::GetOrNull(m_CheckpointTable[index + 1].second, "pool");
        if (next.is_null())
            return increase;
        for (auto it = pool->begin(); it != pool->end(); ++it) {
            int64_t amount = 0;
            int64_t lower = 0;
            if (!ReadAmount(*pool, it.key(), amount))
                continue;
            // The lower step overwrites what a higher one wrote: the popup shows the last step's gain.
            increase[it.key()] = ReadAmount(next, it.key(), lower) ? amount - lower : amount;
        }
    }
    return increase;
}

float TournamentData::UpdateFromMembers(const nlohmann::json& members)
{
    int64_t paid = 0;
    int64_t attempts = 0;
    if (members.is_object() || members.is_array()) {
        for (const nlohmann::json& member : members) {
            // Members without a rank add nothing to the group's progress.
            if (!member.is_object() || !member.contains("rank"))
                continue;
            paid += IntOrZero(member, "plev");
            attempts += IntOrZero(member, "att");
        }
    }
    // Attempts beyond the paid ones are free, held between 0 and the number of attempts. With 3
    // paid and 10 attempts, 7 are free, and the default multipliers give 3 * 0.1 + 7 * 0.001 =
    // 0.307.
    const int64_t free = attempts - paid < 0 ? 0 : std::min(attempts, attempts - paid);
    const float progress =
        static_cast<float>(paid) * m_TargetMultipliers[0] + m_TargetMultipliers[1] * static_cast<float>(free);
    m_CurrentCheckpoint = GetCheckpoint(progress);
    m_CurrentProgress = progress;

    float result = 0.0f;
    // Negative means that no checkpoint has been shown yet. It stays negative while no threshold
    // is reached, so the saved value is then looked at again on the next call.
    if (m_LastCheckpoint < 0) {
        int32_t saved = 0;
        // The saved checkpoint is taken up only when it is below the current one and the end has
        // not passed, so there is a gain to show. With 5 saved and 10 reached, 5 is returned and
        // AreRewardsIncreased stays true until SaveLastCheckpoint. Otherwise the current
        // checkpoint counts as shown at once.
        if (ReadWholeDecimal(SavesHelper::GetCacheString(m_Name + kLastLevelSuffix), saved) &&
            saved < m_CurrentCheckpoint && m_EndTime >= NowSeconds()) {
            m_LastCheckpoint = saved;
            // Only the threshold is saved, not the exact progress, so the shown progress resumes
            // from the threshold itself.
            m_LastProgress = static_cast<float>(saved);
            result = static_cast<float>(saved);
        } else {
            SaveLastCheckpoint();
        }
    }
    // With no gain to show, the last progress simply follows the current one. The saving branch
    // above ends up here too.
    if (m_LastCheckpoint == m_CurrentCheckpoint) {
        m_LastProgress = m_CurrentProgress;
        result = m_CurrentProgress;
    }
    return result;
}

int32_t TournamentData::GetCheckpoint(float progress) const
{
    // Both walks find the highest threshold reached. The ascending table remembers the last one
    // passed, while the descending one can return its first hit. With 5 and 10, progress 7 gives 5
    // either way.
    if (!m_CumulativeTable.empty()) {
        int32_t reached = -1;
        for (const auto& entry : m_CumulativeTable) {
            if (static_cast<float>(entry.first) > progress)
                break;
            reached = static_cast<int32_t>(entry.first);
        }
        return reached;
    }
    for (const auto& entry : m_CheckpointTable) {
        if (static_cast<float>(entry.first) <= progress)
            return static_cast<int32_t>(entry.first);
    }
    return -1;
}

void TournamentData::SaveLastCheckpoint()
{
    m_LastCheckpoint = m_CurrentCheckpoint;
    m_LastProgress = m_CurrentProgress;
    SavesHelper::SaveCacheString(m_Name + kLastLevelSuffix, std::to_string(m_LastCheckpoint));
}

int32_t TournamentData::GetRewardMode() const
{
    if (!m_CumulativeTable.empty())
        return 2;
    return m_CheckpointTable.empty() ? 0 : 1;
}

void TournamentData::CheckCompleted(const nlohmann::json& list) const
{
    if (!list.is_object() && !list.is_array())
        return;
    for (const nlohmann::json& item : list) {
        // An item without a score is passed over, since it would read as 0 and so meet a target of
        // 0.
        if (!item.is_object() || !item.contains("score"))
            continue;
        if (IntOrZero(item, "score") >= m_TargetScore) {
            TournamentPlayerData::SetInt(m_Name, "completed", 1);
            return;
        }
    }
}

const char* TournamentData::GetRewardFileName() const
{
    // The map is sorted, so its first entry has the smallest name. The pointer belongs to that
    // entry and must not be kept longer than the description.
    return m_RewardFiles.empty() ? nullptr : m_RewardFiles.begin()->first.c_str();
}

int32_t TournamentData::GetRewardState() const
{
    // Having no document looks the same as loading one, so a caller that downloads only on 0
    // leaves both alone.
    return m_RewardFiles.empty() ? -1 : m_RewardFiles.begin()->second;
}

void TournamentData::SetRewardState(int32_t state)
{
    if (!m_RewardFiles.empty())
        m_RewardFiles.begin()->second = state;
}
}
