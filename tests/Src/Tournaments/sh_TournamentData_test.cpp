// Tournament and daily-race descriptions read from leaderboard documents: what Parse accepts, the
// phase times on the bridge's clock, the reward look-ups and the checkpoint progress with its saved
// "_last_level".
#include "Src/Tournaments/sh_TournamentData.h"

#include "Nimbrel/Context/Leaderboard.h"
#include "Nimbrel/Utils/Utils.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/Tournaments/sh_TournamentPlayerData.h"
#include "support/LogCapture.h"
#include "support/MemoryPlatform.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
using nlohmann::json;
using Skyhaul::Nimbrel_Helper;
using Skyhaul::SavesHelper;
using Skyhaul::TournamentData;

// Builds descriptions from JSON documents, has Parse read them and checks the answers against
// small tables. Describe and Document make the input, and Checkpointed adds multipliers that let a
// test choose the progress directly. UpdateFromMembers turns the members into progress, on which
// the later reward and checkpoint answers depend. The clock, the completed marks and the saved
// "t1_last_level" outlive a single description, so tests set or clear them first. Times are in
// seconds, and the fixture's clock of 50000 falls between the start at 1000 and this end.
constexpr uint64_t kEnd = 100000;

// A description of the document, ending at kEnd, built from a record whose own JSON holds extra.
std::unique_ptr<TournamentData> Describe(const json& document, json record = json::object())
{
    // Written after the extra members are in place, so a row can add to the record but cannot
    // replace these three.
    record["lid"] = "t1";
    record["name"] = "t1";
    record["data"] = document.dump();
    return std::make_unique<TournamentData>(
        "t1", TournamentData::Times{1000, kEnd, 0, 0}, document,
        std::make_unique<Nimbrel::Context::Leaderboard>(nullptr, record, 0));
}

// A tournament of location 1 whose section also holds the members given, with top-level members added.
json Document(const json& section, const json& topLevel = json::object())
{
    json document = topLevel;
    document["tournament"] = {{"location", 1}, {"seed", 7}};
    // Merged over the defaults, so a row can override location or seed, as {"location", 0} does,
    // as well as add members.
    document["tournament"].update(section);
    return document;
}

// Members whose progress is paid levels alone: the paid multiplier 1, the free one 0.
json PaidProgress(int32_t paid)
{
    // Attempts equal the paid levels, which leaves no free attempts to count.
    return json::array({{{"rank", 1}, {"plev", paid}, {"att", paid}}});
}

// With these, PaidProgress(250) gives a progress of exactly 250, so a test's numbers can be held
// directly against the thresholds.
const json kUnitMultipliers = {{"target_multipler_paid", 1}, {"target_multipler_free", 0}};

// "pool" is the total for a step and "distribution" the percentage a rank takes of it: at 500,
// rank 1 gets 50 percent of 300, which is 150. The steps differ by 200 and 300 coins, so a gain
// shows which step it came from.
const json kCheckpoints = {
    {"100", {{"pool", {{"coins", 100}}}, {"distribution", {{"1", 50}}}}},
    {"500", {{"pool", {{"coins", 300}}}, {"distribution", {{"1", 50}}}}},
    {"1000", {{"pool", {{"coins", 600}}}, {"distribution", {{"1", 50}}}}},
};

// The saved strings live in the game-services client's store; the clock is the bridge's.
class TournamentDataTest : public testing::Test
{
protected:
    void SetUp() override { Nimbrel_Helper::SetServerTimeMs(50000 * 1000); }
    // The preset clock and the players' values are static and would carry over into the next test.
    void TearDown() override
    {
        Nimbrel_Helper::ResetAnswers();
        Skyhaul::TournamentPlayerData::Clear();
    }

    // A parsed description whose progress comes from paid levels alone.
    std::unique_ptr<TournamentData> Checkpointed(const json& topLevel)
    {
        auto data = Describe(Document(kUnitMultipliers, topLevel));
        EXPECT_TRUE(data->Parse());
        return data;
    }

    TestSupport::MemoryPlatform m_Platform;
    // No test names it; it has to exist for the saved strings to have a store. It is built on
    // m_Platform and so must be declared after it.
    Nimbrel::Utils::Utils m_Cache{nullptr, m_Platform};
};

TEST_F(TournamentDataTest, ParseNamesTheKindAndRefusesWhatCannotDescribeOne)
{
    // A tournament section wins when both kinds are present, and the type is known even if the
    // section then fails. A location outside the int range, such as 1e12, is reported as missing,
    // whereas 0 is read and reported as wrong. Seed 0 is refused without a message, but a seed
    // that is a string or negative is reported as missing.
    const struct
    {
        const char* name;
        json document;
        bool parses;
        int32_t type;
        const char* message;
    } cases[] = {
        {"both kinds",
         {{"daily_race", {{"location", 2}, {"seed", 3}}}, {"tournament", {{"location", 1}, {"seed", 7}}}},
         true,
         0,
         ""},
        {"daily race", {{"daily_race", {{"location", 2}, {"seed", 3}}}}, true, 1, ""},
        {"neither", {{"challenge", json::object()}}, false, -1, "Unsupported tournament type\n"},
        {"not an object", json::array({"tournament"}), false, -1, "Unsupported tournament type\n"},
        {"section not an object", {{"tournament", 5}}, false, 0, "Tournament data is missing\n"},
        {"location 0", Document({{"location", 0}}), false, 0, "Tournament location is wrong\n"},
        {"location missing", {{"tournament", {{"seed", 7}}}}, false, 0, "Tournament location is missing\n"},
        {"location 1e12", Document({{"location", 1e12}}), false, 0, "Tournament location is missing\n"},
        {"seed 0", Document({{"seed", 0}}), false, 0, ""},
        {"seed as a string", Document({{"seed", "7"}}), false, 0, "Tournament seed is missing\n"},
        {"negative seed", Document({{"seed", -1}}), false, 0, "Tournament seed is missing\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each row, compared whole, so an accepted document must also log
        // nothing.
        TestSupport::LogCapture log;
        auto data = Describe(c.document);
        EXPECT_EQ(data->Parse(), c.parses);
        EXPECT_EQ(data->GetType(), c.type);
        EXPECT_EQ(log.Text(), c.message);
    }
}

TEST_F(TournamentDataTest, OptionalMembersKeepTheirDefaultsUnlessTheyFit)
{
    using Read = std::function<uint64_t(const TournamentData&)>;
    // One reader per getter lets a single table cover members of different widths, each widened to
    // uint64_t.
    const Read fuel = [](const TournamentData& d) { return d.GetFuel(); };
    const Read opening = [](const TournamentData& d) { return d.GetOpeningTime(); };
    const Read fillGroup = [](const TournamentData& d) { return d.GetFillGroupMaxTime(); };
    const Read limit = [](const TournamentData& d) { return d.GetLimit(); };
    // A fraction is cut off, so 30.9 gives 30, and a value of the wrong type or beyond the int
    // range leaves the default: 0 for fuel, 60 for the fill-group time. A start delay of 500 opens
    // at 1000 + 500 = 1500, while a negative one is ignored. The limit is read from the
    // leaderboard record, not from the section.
    const struct
    {
        const char* name;
        json section;
        json record;
        Read read;
        uint64_t expected;
    } cases[] = {
        {"fuel", {{"fuel", 30}}, json::object(), fuel, 30},
        {"fuel with a fraction", {{"fuel", 30.9}}, json::object(), fuel, 30},
        {"fuel as a string", {{"fuel", "30"}}, json::object(), fuel, 0},
        {"fuel beyond the int range", {{"fuel", 1e12}}, json::object(), fuel, 0},
        {"start delay", {{"start_delay", 500}}, json::object(), opening, 1500},
        {"negative start delay", {{"start_delay", -500}}, json::object(), opening, 1000},
        {"fill group time as a boolean", {{"fill_group_max_time", true}}, json::object(), fillGroup, 60},
        {"limit of the record", json::object(), {{"limit", 25}}, limit, 25},
        {"limit in the document", {{"limit", 25}}, json::object(), limit, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = Describe(Document(c.section), c.record);
        // A misfit in an optional member must not make the whole description fail.
        ASSERT_TRUE(data->Parse());
        EXPECT_EQ(c.read(*data), c.expected);
    }
}

TEST_F(TournamentDataTest, ARewardsMemberNamesADocumentOrStopsTheInlineTables)
{
    // Present in every row, so the mode shows whether they were read: 1 when the section has no
    // "rewards" member, 0 when it has one of any kind.
    const json inlineTables = {{"rewards", {{"10", {{"coins", 5}}}}},
                               {"checkpoint_rewards", {{"100", {{"pool", {{"coins", 100}}}}}}}};
    const struct
    {
        const char* name;
        json section;
        const char* file;
        int32_t mode;
    } cases[] = {
        {"a name", {{"rewards", "tournament_rewards"}}, "tournament_rewards", 0},
        {"an empty string", {{"rewards", ""}}, nullptr, 0},
        {"an object", {{"rewards", {{"10", 5}}}}, nullptr, 0},
        {"absent", json::object(), nullptr, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = Describe(Document(c.section, inlineTables));
        ASSERT_TRUE(data->Parse());
        EXPECT_STREQ(data->GetRewardFileName(), c.file);
        // 0 stands for a named document whose rewards have not come yet, -1 for no document to
        // wait for.
        EXPECT_EQ(data->GetRewardState(), c.file ? 0 : -1);
        EXPECT_EQ(data->GetRewardMode(), c.mode);
    }

    // The downloaded document fills the tables the name stood for.
    auto data = Describe(Document({{"rewards", "tournament_rewards"}}));
    ASSERT_TRUE(data->Parse());
    data->SetRewardState(1);
    EXPECT_EQ(data->GetRewardState(), 1);
    data->ParseRewards({{"cumulative_rewards", {{"0", {{"coins", {{"1", 9}}}}}}}});
    EXPECT_EQ(data->GetRewardMode(), 2);
    // No members have been counted yet, but the "0" step is reached from the start and pays rank 1
    // its 9 coins.
    EXPECT_EQ(data->GetRankReward(1, true), json({{"coins", 9}}));
}

TEST_F(TournamentDataTest, PhaseTimesFollowTheDocumentAndTheClock)
{
    auto data = Describe(Document({{"registration_fuse_time", kEnd + 1}, {"keep_results_time", 300}}));
    ASSERT_TRUE(data->Parse());
    // The fuse of 100001 is longer than the end time itself; subtracting it would wrap around in
    // unsigned arithmetic, so registration ends with the competition instead.
    EXPECT_EQ(data->GetRegistrationEndTime(), kEnd);
    EXPECT_EQ(data->GetResultsEndTime(), kEnd + 300);
    auto fused = Describe(Document({{"registration_fuse_time", 600}, {"calculating_time", 900}}));
    ASSERT_TRUE(fused->Parse());
    EXPECT_EQ(fused->GetRegistrationEndTime(), kEnd - 600);
    EXPECT_EQ(fused->GetCalculatingStartTime(), kEnd - 900);

    // Results are never ready at the end time itself, only after it. With final results one second
    // is enough; without them they count as ready once 54000 s have passed, the boundary included.
    const struct
    {
        uint64_t now;
        bool finalResults;
        bool ready;
    } clocks[] = {
        {kEnd, true, false},          {kEnd + 1, false, false},    {kEnd + 1, true, true},
        {kEnd + 53999, false, false}, {kEnd + 54000, false, true},
    };
    for (const auto& c : clocks) {
        SCOPED_TRACE(testing::Message() << c.now << (c.finalResults ? " with final results" : ""));
        auto timed = Describe(Document(json::object()));
        ASSERT_TRUE(timed->Parse());
        if (c.finalResults)
            timed->SetFinalResults();
        Nimbrel_Helper::SetServerTimeMs(static_cast<int64_t>(c.now) * 1000);
        EXPECT_EQ(timed->AreResultsReady(), c.ready);
    }
}

TEST_F(TournamentDataTest, ProgressCountsPaidLevelsAndFreeAttemptsOfRankedMembers)
{
    // By default a paid level counts 0.1 and a free attempt 0.001, the free ones being attempts
    // less paid levels. For P = 3 and A = 10 that is 0.3 + 7 * 0.001 = 0.307. With P above A the
    // free count stops at zero, giving 0.5 and not 0.497. In the mixed row the unranked member and
    // the number are skipped and the text "9" counts as no paid levels, leaving 10 * 0.001 = 0.01.
    const struct
    {
        const char* name;
        json members;
        float progress;
    } cases[] = {
        {"P = 3, A = 10",
         json::array({{{"rank", 1}, {"plev", 1}, {"att", 4}}, {{"rank", 2}, {"plev", 2}, {"att", 6}}}),
         0.307f},
        {"members as an object", {{"p1", {{"rank", 1}, {"plev", 3}, {"att", 10}}}}, 0.307f},
        {"P above A", json::array({{{"rank", 1}, {"plev", 5}, {"att", 2}}}), 0.5f},
        {"unranked and wrong members",
         json::array({{{"plev", 40}}, 7, {{"rank", 1}, {"plev", "9"}, {"att", 10}}}), 0.01f},
        {"not a collection", "members", 0.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = Describe(Document(json::object()));
        ASSERT_TRUE(data->Parse());
        EXPECT_FLOAT_EQ(data->UpdateFromMembers(c.members), c.progress);
    }
}

TEST_F(TournamentDataTest, TheCheckpointIsTheHighestThresholdReached)
{
    // The keys are given out of order to show that the highest reached threshold is taken, not the
    // first or last listed.
    const json cumulative = {{"cumulative_rewards", {{"200", json::object()}, {"0", json::object()}}}};
    // A threshold is reached when progress equals it, so 1000 gives 1000 and 600 gives 500. Below
    // the lowest one, or with no tables, the answer is -1, which differs from 0, a real step in
    // cumulative tables.
    const struct
    {
        json tables;
        float progress;
        int32_t checkpoint;
    } cases[] = {
        {{{"checkpoint_rewards", kCheckpoints}}, 600.f, 500},
        {{{"checkpoint_rewards", kCheckpoints}}, 1000.f, 1000},
        {{{"checkpoint_rewards", kCheckpoints}}, 50.f, -1},
        {cumulative, 150.f, 0},
        {cumulative, 200.f, 200},
        {json::object(), 150.f, -1},
        // Keys are read as atoi reads them.
        {{{"checkpoint_rewards", {{"100 points", json::object()}, {"top", json::object()}}}}, 150.f, 100},
        {{{"checkpoint_rewards", {{"100 points", json::object()}, {"top", json::object()}}}}, 50.f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tables.dump() << " at " << c.progress);
        auto data = Describe(Document(json::object(), c.tables));
        ASSERT_TRUE(data->Parse());
        EXPECT_EQ(data->GetCheckpoint(c.progress), c.checkpoint);
    }
}

TEST_F(TournamentDataTest, RankRewardsComeFromTheStepsReached)
{
    const json cumulative = {
        {"cumulative_rewards",
         {{"0", {{"coins", {{"1", 100}, {"2", 50}}}}}, {"200", {{"coins", {{"2", 70}}}}}}}};
    auto summed = Checkpointed(cumulative);
    // 250 reaches the steps 0 and 200, so rank 2 collects 50 + 70 = 120 coins; at 100 below it has
    // only the first step's 50.
    summed->UpdateFromMembers(PaidProgress(250));
    EXPECT_EQ(summed->GetRankReward(2, true), json({{"coins", 120}}));
    summed->UpdateFromMembers(PaidProgress(100));
    EXPECT_EQ(summed->GetRankReward(2, true), json({{"coins", 50}}));
    // A rank that no step pays gets an empty object here, unlike the null of the static table
    // further down.
    EXPECT_EQ(summed->GetRankReward(3, true), json::object());

    const json pooled = {
        {"checkpoint_rewards",
         {{"100", {{"pool", {{"coins", 1000}, {"gems", 3}}}, {"distribution", {{"1", 50}}}}}}},
        {"rewards", {{"5", {{"gems", 2}}}, {"1", {{"gems", 9}}}}}};
    auto shared = Checkpointed(pooled);
    shared->UpdateFromMembers(PaidProgress(100));
    // Half of 1000 coins is 500, and half of 3 gems is 1.5, cut to 1.
    EXPECT_EQ(shared->GetRankReward(1, true), json({{"coins", 500}, {"gems", 1}}));
    // Rank 2 has no share in the distribution and falls back to the static table, where key "5"
    // covers the ranks after 1 up to 5. Rank 6 lies beyond the last key and gets null.
    EXPECT_EQ(shared->GetRankReward(2, true), json({{"gems", 2}}));
    EXPECT_TRUE(shared->GetRankReward(6, true).is_null());
    // Before the checkpoint is reached every rank takes the static table.
    shared->UpdateFromMembers(PaidProgress(50));
    EXPECT_EQ(shared->GetRankReward(1, true), json({{"gems", 9}}));
}

TEST_F(TournamentDataTest, LootBoxesComeFromTheHighestLevelThresholdReached)
{
    auto data = Describe(Document(
        json::object(), {{"lootboxes", {{"1", {{"2", {{"coins", 5}}}}}, {"10", {{"2", {{"coins", 50}}}}}}}}));
    ASSERT_TRUE(data->Parse());
    // Level 5 has reached threshold 1 but not 10; level 10 has reached both and takes the higher.
    // The second argument picks the entry inside that threshold.
    EXPECT_EQ(data->GetLootboxReward(5, 2), json({{"coins", 5}}));
    EXPECT_EQ(data->GetLootboxReward(10, 2), json({{"coins", 50}}));
    // Both an entry the threshold lacks and a level below the lowest threshold give null.
    EXPECT_TRUE(data->GetLootboxReward(5, 3).is_null());
    EXPECT_TRUE(data->GetLootboxReward(0, 2).is_null());
}

TEST_F(TournamentDataTest, TheRewardsIncreaseIsTheLowestCrossedStepsGain)
{
    // From 150 to 600 the step 500 is crossed, and the gain is its pool over the previous one, 300
    // - 100 = 200. Reaching 1200 crosses 1000 as well, yet the answer stays with the lower step.
    // Starting at 50, before any checkpoint, gives no gain, and neither does 600 to 700, which
    // crosses nothing.
    const struct
    {
        int32_t last;
        int32_t current;
        json increase;
    } cases[] = {
        {150, 600, {{"coins", 200}}},
        {150, 1200, {{"coins", 200}}},
        {50, 150, json::object()},
        {600, 700, json::object()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.last << " to " << c.current);
        // The saved checkpoint is shared by descriptions named "t1"; one left by an earlier row
        // would replace this row's starting point.
        SavesHelper::RemoveCache("t1_last_level");
        auto data = Checkpointed({{"checkpoint_rewards", kCheckpoints}});
        // The first update sets the starting checkpoint and the second the one it is compared
        // with, so their order matters.
        data->UpdateFromMembers(PaidProgress(c.last));
        data->UpdateFromMembers(PaidProgress(c.current));
        EXPECT_EQ(data->GetRewardsIncrease(), c.increase);
    }

    SavesHelper::RemoveCache("t1_last_level");
    auto summed = Checkpointed({{"cumulative_rewards",
                                 {{"0", {{"coins", {{"1", 100}}}}},
                                  {"200", {{"coins", {{"1", 70}, {"2", 30}}}, {"gems", {{"1", 2}}}}},
                                  {"400", {{"coins", {{"1", 5}}}}}}}});
    summed->UpdateFromMembers(PaidProgress(0));
    summed->UpdateFromMembers(PaidProgress(300));
    // Cumulative steps add up what the ranks receive: step 200 pays 70 + 30 = 100 coins and 2
    // gems. Step 400 is not reached at 300, and the starting step 0 is not counted again.
    EXPECT_EQ(summed->GetRewardsIncrease(), json({{"coins", 100}, {"gems", 2}}));
    EXPECT_TRUE(Checkpointed(json::object())->GetRewardsIncrease().is_null());
}

TEST_F(TournamentDataTest, TheLastShownCheckpointIsSavedAndReadBack)
{
    const json tables = {{"checkpoint_rewards", kCheckpoints}};
    // Progress is 600 throughout, which is checkpoint 500. Only a readable saved value below that,
    // while the competition still runs, counts as an increase, and then the update returns the old
    // checkpoint, 100, instead of the new progress. In the other rows it returns 600 at once.
    const struct
    {
        const char* name;
        const char* saved;
        uint64_t now;
        float shown;
        bool increased;
    } cases[] = {
        {"read back", "100", 50000, 100.f, true},
        {"damaged", "1x0", 50000, 600.f, false},
        {"not below the current one", "500", 50000, 600.f, false},
        {"after the end", "100", kEnd + 1, 600.f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Saved before the description is built, so that it finds the value as if left by an
        // earlier run.
        SavesHelper::SaveCacheString("t1_last_level", c.saved);
        Nimbrel_Helper::SetServerTimeMs(static_cast<int64_t>(c.now) * 1000);
        auto data = Checkpointed(tables);
        EXPECT_FLOAT_EQ(data->UpdateFromMembers(PaidProgress(600)), c.shown);
        EXPECT_EQ(data->AreRewardsIncreased(), c.increased);
        if (c.increased) {
            // The old checkpoint stays saved while the increase has yet to be shown.
            // SaveLastCheckpoint then stores 500 and ends the increase; without that call it would
            // still be reported.
            EXPECT_EQ(SavesHelper::GetCacheString("t1_last_level"), "100");
            EXPECT_EQ(data->GetRewardsIncrease(), json({{"coins", 200}}));
            data->SaveLastCheckpoint();
            EXPECT_FALSE(data->AreRewardsIncreased());
        }
        // Without an increase the update itself has already replaced the saved text, including the
        // damaged one.
        EXPECT_EQ(SavesHelper::GetCacheString("t1_last_level"), "500");
        // The true progress is kept even when the update returned the old checkpoint.
        EXPECT_FLOAT_EQ(data->GetLastProgress(), 600.f);
    }
}

TEST_F(TournamentDataTest, ReachingTheTargetScoreMarksTheRaceCompleted)
{
    auto data = Describe({{"daily_race", {{"location", 1}, {"seed", 7}, {"target_score", 500}}}});
    ASSERT_TRUE(data->Parse());
    // None of these completes the race: "900" is text and is not read as a score, 499 is one
    // short, and 3 is not a member object.
    data->CheckCompleted(json::array({{{"score", "900"}}, {{"score", 499}}, 3}));
    EXPECT_EQ(Skyhaul::TournamentPlayerData::GetInt("t1", "completed", 0), 0);
    // A score equal to the target is enough, and one such member marks the race under the
    // description's name.
    data->CheckCompleted(json::array({{{"score", 499}}, {{"score", 500}}}));
    EXPECT_EQ(Skyhaul::TournamentPlayerData::GetInt("t1", "completed", 0), 1);
}
}
