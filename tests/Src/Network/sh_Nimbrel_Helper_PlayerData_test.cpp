// The server's player data: every row through the game data and the recording stand-ins, each with a
// value of the wrong type skipped while the rest applies; the reset, the skip rule and the session
// telemetry over the local peer.
#include "Src/Network/BridgeFixture.h"

#include "Nimbrel/Utils/RequestChannel.h"
#include "Nimbrel/Utils/RequestChannels.h"
#include "Sdk/Notifications/Notifications.h"
#include "Src/Achievements/sh_AchievementManager.h"
#include "Src/CrashReportJournalRig.h"
#include "Src/Network/sh_Nimbrel_Helper_Services.h"
#include "Src/Network/sh_RequestTiming.h"
#include "Src/Saves/sh_DataIniter.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/Social/sh_FriendsManager.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/Tournaments/sh_TournamentPlayerData.h"
#include "Src/Tutorial/sh_TutorialManager.h"
#include "Src/UI/sh_NotificationManager.h"
#include "Src/sh_ServerManager.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace
{
using nlohmann::json;
using Skyhaul::GameData;
using Skyhaul::Nimbrel_Helper;
using Skyhaul::StandInLog;

// The bridge with its client over the in-memory platform (no peer) and the managers the rows reach.
class PlayerDataTest : public TestSupport::BridgeFixture
{
public:
    // Builds on the base fixture in a fixed order: the managers are installed first, then the
    // configuration is set and loaded, and the bridge comes last, when everything its rows reach
    // exists.
    void SetUp() override
    {
        BridgeFixture::SetUp();
        Skyhaul::AchievementManager::SetInstance(&m_Achievements);
        Skyhaul::TutorialManager::SetInstance(&m_Tutorials);
        Skyhaul::FriendsManager::SetInstance(&m_Friends);
        // Two achievements that no row feeds.
        json config = {{"locations", {{"1", json::object()}, {"2", json::object()}}},
                       {"achievements",
                        {{"3", {{"id", "GetLevelScore"}, {"count", 100}}},
                         {"4", {{"id", "GetLevelScore"}, {"count", 100}}}}}};
        GameData::SetGameConfig(config);
        // Reads the achievements out of the game configuration, so it has to follow SetGameConfig.
        m_Achievements.LoadConfig();
        MakeBridge();
    }

    // Takes back what outlives a single test. The instance pointers refer to members of this
    // fixture, and the tournament values, the "Events" blob, the helper state and the game
    // configuration are shared by the whole process, so leftovers would change the next test.
    void TearDown() override
    {
        Skyhaul::FriendsManager::SetInstance(nullptr);
        Skyhaul::TutorialManager::SetInstance(nullptr);
        Skyhaul::AchievementManager::SetInstance(nullptr);
        Skyhaul::TournamentPlayerData::Clear();
        Skyhaul::DataIniter::RemoveBlob("Events");
        auto& state = Skyhaul::NimbrelHelperState::Get();
        state.dataApplied = false;
        state.errorsRecoverable = false;
        state.recoveredErrors.clear();
        json none;
        GameData::SetGameConfig(none);
        BridgeFixture::TearDown();
    }

    // Public, like the managers below, because the rows' readers are lambdas written outside this
    // class.
    GameData& Data() { return m_Data->Data(); }
    // The telemetry waiting for the next request, emptied.
    std::string TakeTelemetry()
    {
        Nimbrel::Utils::RequestSender* sender = Session().GetRequestSender();
        if (!sender)
            return "no request sender";
        Nimbrel::Utils::RequestChannel& events = sender->GetChannels().GetEvents();
        const std::string text = events.TakeBatch().dump();
        // Whatever was queued is dropped after being copied to text, so the next call returns only
        // events added since this one.
        events.Clear();
        return text;
    }
    // The player data's values back to a fresh player's, as the reset before an update leaves them.
    void Fresh()
    {
        GameData& data = Data();
        data.Reset();
        // What the reset leaves, as a new record has it.
        data.SetAutotest(false);
        data.SetOfferDebug(false);
        data.SetLegacyLogin(false);
        data.SetDailyQuestsActive(false);
        data.SetDailyRewardInDeviceTime(false);
        data.SetUnlimitedFuelEndTime(0);
        data.SetFuelSyncTime(0);
        data.SetMostActiveDay(0);
        data.SetReferralLink("");
        // The two tags differ from the "Gold" and "payer" that the rows send, so a skipped row can
        // be told from an applied one.
        data.SetSessionTag("Trophy");
        data.SetRevenueTag("non-paying");
        data.SetVideoAdViewCount("Shop", 0);
        data.SetVideoAdLastViewDay("Shop", 0);
        // Tutorials, invitations and tournament values are held outside the game data object, so
        // each is put back by its own call.
        m_Tutorials.ClearCompleted();
        m_Friends.SetAvailableInvitations(0);
        Skyhaul::TournamentPlayerData::Clear();
        // The rows' tournament scores, as a fresh player has them.
        for (const int type : {0, 1})
            m_Tournaments.SetScore(3, 0, type);
        // With these entries gone, the "oc", "mcp" and "sendmcp" rows read an empty text until
        // they apply.
        Skyhaul::SavesHelper::RemoveCache("Occasion");
        Skyhaul::SavesHelper::RemoveCache("MCP");
        Skyhaul::SavesHelper::RemoveCache("SENDMCP");
        Skyhaul::RequestTiming::Reset();
        m_Achievements.ResetProgress();
        // Comes last, so calls recorded during the resets above do not appear to a test that reads
        // the log afterwards.
        StandInLog::Clear();
    }

    Skyhaul::AchievementManager m_Achievements;
    // The rows tell its two scores apart by type: 0 is read for "trnTokens" and 1 for "trnScore".
    Skyhaul::TournamentManager m_Tournaments;
    Skyhaul::TutorialManager m_Tutorials;
    Skyhaul::FriendsManager m_Friends;
};

// One member of the server's player data, with a good and a bad value and a way to read the result
// as text. On a fresh player the reader must give something other than the expected text, or a
// skipped row would look like an applied one; the test asserts this. To add a member, add a row
// and, if Data().Reset() does not cover its target, a line in Fresh().
struct Row
{
    // The member's name at the top level of the data. It may occur in more than one row, as
    // "taskState" does.
    const char* key;
    json value;
    // Of another JSON type, or a number outside the row's range, somewhere the row reads.
    json wrong;
    // Receives the fixture as an argument because the table is built by a free function, which has
    // no test object to capture.
    std::function<std::string(PlayerDataTest&)> read;
    std::string expected;
};

// Wraps an expression over the fixture t in a reader. Booleans come out as "1" or "0". Commas
// inside a call's parentheses do not split the macro argument, so GetBestScore(1, 2) works;
// readers that need statements or return strings are written out as lambdas.
#define READ(expression) [](PlayerDataTest& t) { return std::to_string(expression); }

// In the order the rows apply.
std::vector<Row> PlayerDataRows()
{
    // Rows that read two values join them: "dailyRewards" gives 4 * 100 + 11 = 411, and "videoAd"
    // gives 3 * 100 + 9 = 309. Some bad values have the right type but do not fit: 2147483648 gems
    // is one more than a signed 32-bit number holds. In "seats" the key "p1_2" addresses class 2,
    // the number after the underscore.
    return {
        {"achievState", {{"3", 2}}, {{"3", "2"}}, READ(t.m_Achievements.GetProgress(3)), "2"},
        {"achievVal",
         {{"clientsServed", 7}},
         {{"clientsServed", 7.5e9}},
         READ(t.Data().GetClientsServed()),
         "7"},
        {"coins", 120, "120", READ(t.Data().GetCoins()), "120"},
        {"gems", 15, 2147483648LL, READ(t.Data().GetGems()), "15"},
        {"dailyRewards",
         {{"Day", 4}, {"Month", 11}},
         {{"Day", "4"}, {"Month", true}},
         READ(t.Data().GetPlayingDaysThisMonth() * 100 + t.Data().GetDailyRewardMonth()),
         "411"},
        {"locStars",
         {{"1", {{"2", 3}}}},
         {{"1", {{"2", "3"}}}},
         READ(t.Data().GetStoredLevelStars(1, 2)),
         "3"},
        {"locScore", {{"1", {{"2", 900}}}}, {{"1", 900}}, READ(t.Data().GetBestScore(1, 2)), "900"},
        {"locState", {{"2", -1}}, {{"2", true}}, READ(t.Data().GetLocationState(2)), "-1"},
        {"locRewards", {{"2", 3}}, json::array({3}), READ(t.Data().GetLocationRewardState(2)), "3"},
        {"rateApp", {{"2", 5000000000LL}}, {{"2", "5"}}, READ(t.Data().GetRateAppValue()), "5000000000"},
        {"rateAppCount", {{"2", 3}}, 3, READ(t.Data().GetRateAppCount()), "3"},
        {"smiles", 9, nullptr, READ(t.Data().GetSmiles()), "9"},
        {"taskState", {{"3", {{"7", 5}}}}, {{"3", {{"7", "5"}}}}, READ(t.Data().GetTaskProgress(3, 7)), "5"},
        {"taskState",
         {{"3", {{"8", {{"a", 1}, {"b", -4}}}}}},
         {{"3", {{"8", {{"a", 1}, {"b", "x"}}}}}},
         [](PlayerDataTest& t) {
             // The words come back in the order of their keys, a before b. In the bad value only b
             // is text, yet the row must read as fresh, so the list is stored whole or not at all.
             std::vector<int64_t> words;
             t.Data().GetTaskData(3, 8, words);
             return json(words).dump();
         },
         "[1,-4]"},
        {"tutorialState", {{"4", true}}, json::array({4}), READ(t.m_Tutorials.IsTutorialCompleted(4)), "1"},
        {"souvenir",
         {{"2", {{"5", 6}}}},
         {{"2", {{"5", 1.5e12}}}},
         READ(t.Data().GetSouvenirCount(2, 5)),
         "6"},
        {"upgr", {{"3", {{"7", 2}}}}, {{"3", "7"}}, READ(t.Data().GetApparatusLevel(3, 7)), "2"},
        {"seats",
         {{"3", {{"p1_2", 4}}}},
         {{"3", {{"p1_2", "4"}}}},
         READ(t.Data().GetSeatClassLevel(3, 2)),
         "4"},
        {"stars", 33, false, READ(t.Data().GetStars()), "33"},
        {"locNotif",
         {{"2", {{"kitchen", 3}}}},
         {{"2", {{"kitchen", "3"}}}},
         READ(t.Data().GetKitchenNotifications(2)),
         "3"},
        {"fuel", 7, "7", READ(t.Data().GetFuel()), "7"},
        {"oilrigState", {{"1", 2}}, {{"1", json::object()}}, READ(t.Data().GetOilRigState(1)), "2"},
        {"oilColTime",
         {{"1", 1700000000000LL}},
         {{"1", "t"}},
         READ(t.Data().GetOilRigCollectTime(1)),
         "1700000000000"},
        {"oilrigUpgrade",
         {{"1", {{"2", 3}}}},
         {{"1", {{"2", nullptr}}}},
         READ(t.Data().GetOilRigUpgrade(1, 2)),
         "3"},
        {"oilrigOdometer", {{"1", 250}}, {{"1", -3000000000LL}}, READ(t.Data().GetOilRigOdometer(1)), "250"},
        {"levelRewards", {{"2", 4}}, 4, READ(t.Data().GetLevelRewardsClaimed(2)), "4"},
        {"fuelSyncTime", 1700000000000LL, "x", READ(t.Data().GetFuelSyncTime()), "1700000000000"},
        {"autotest", 1, true, READ(t.Data().IsAutotest()), "1"},
        {"offerdebug", 2, "1", READ(t.Data().IsOfferDebug()), "1"},
        {"legacylogin", 1, "1", READ(t.Data().IsLegacyLogin()), "1"},
        {"counters",
         {{"Visits", 3}, {"UnlimitedFuelEndTime", 1700000360000LL}},
         {{"Visits", "3"}, {"UnlimitedFuelEndTime", "soon"}},
         [](PlayerDataTest& t) {
             // Set to 0 so that the text is defined even if the counter is not found and the
             // variable is left as it was.
             int32_t visits = 0;
             t.Data().GetCounter("Visits", visits);
             return std::to_string(visits) + " " + std::to_string(t.Data().GetUnlimitedFuelEnd());
         },
         "3 1700000360000"},
        {"offers", {{"12", 2}}, {{"12", "2"}}, READ(t.Data().GetOfferStep(12)), "2"},
        {"sessionTags",
         {"a", "Gold"},
         "Gold",
         [](PlayerDataTest& t) { return std::string(t.Data().GetSessionTag()); },
         "Gold"},
        {"revenueTags",
         {"payer"},
         {{"payer", 1}},
         [](PlayerDataTest& t) { return std::string(t.Data().GetRevenueTag()); },
         "payer"},
        {"trnTokens", {{"3", 40}}, {{"3", "40"}}, READ(t.m_Tournaments.GetScore(3, 0)), "40"},
        {"trnScore", {{"3", 70}}, 70, READ(t.m_Tournaments.GetScore(3, 1)), "70"},
        {"activityStat",
         {{"mostActiveDay", "3"}},
         {{"mostActiveDay", 3}},
         READ(t.Data().GetMostActiveDay()),
         "3"},
        {"DailyRewardTimeZone", "Device", true, READ(t.Data().IsDailyRewardInDeviceTime()), "1"},
        {"DailyQuestsActive", true, 1, READ(t.Data().IsDailyQuestsActive()), "1"},
        {"tournament",
         {{"1", {{"lid", "t1"}, {"level", 4}, {"group", "7"}}}},
         {{"1", {{"lid", 5}, {"level", 4}, {"group", "7"}}}},
         [](PlayerDataTest&) {
             // The last arguments, 1 and -1, are fallbacks that differ from the row's 4 and 7, so
             // a missing entry cannot pass. The group is sent as the text "7" and read as a
             // number. The entry is stored under its "lid", so a bad "lid" loses the level and the
             // group as well.
             return std::to_string(Skyhaul::TournamentPlayerData::GetInt("t1", "playing_level", 1)) + " " +
                    std::to_string(Skyhaul::TournamentPlayerData::GetInt("t1", "group", -1));
         },
         "4 7"},
        {"dailyTrn",
         {{"2", {{"lid", "d1"}, {"rt", 1700000000000LL}, {"start", 30}, {"fin", 1}}}},
         json::array(),
         [](PlayerDataTest&) {
             // The short names of the data are stored under longer ones: "rt" as register_time,
             // "start" as start_delay and "fin" as completed.
             return std::to_string(Skyhaul::TournamentPlayerData::GetUInt64("d1", "register_time", 0)) + " " +
                    std::to_string(Skyhaul::TournamentPlayerData::GetUInt64("d1", "start_delay", 0)) + " " +
                    std::to_string(Skyhaul::TournamentPlayerData::GetInt("d1", "completed", 0));
         },
         "1700000000000 30 1"},
        {"locChallenge",
         {{"2", {{"9", 6}}}},
         {{"2", {{"9", "6"}}}},
         READ(t.Data().GetChallengeProgress(2, 9)),
         "6"},
        {"oc", "xmas", 1, [](PlayerDataTest&) { return Skyhaul::SavesHelper::GetCacheString("Occasion"); },
         "xmas"},
        {"mcp", true, "true",
         [](PlayerDataTest&) {
             // Checks two effects of one flag: the boolean is cached as the text "True", and
             // request timing is switched on.
             return Skyhaul::SavesHelper::GetCacheString("MCP") + " " +
                    (Skyhaul::RequestTiming::IsMeasureEnabled() ? "measuring" : "off");
         },
         "True measuring"},
        {"sendmcp", false, "false",
         [](PlayerDataTest&) {
             // This row sends false, so the cached "False" is what separates it from a fresh
             // player, whose cache entry was removed.
             return Skyhaul::SavesHelper::GetCacheString("SENDMCP") + " " +
                    (Skyhaul::RequestTiming::IsSendEnabled() ? "sending" : "held");
         },
         "False held"},
        {"referralDynamicLink", "https://link.example/x", 5,
         [](PlayerDataTest& t) { return t.Data().GetReferralLink(); }, "https://link.example/x"},
        {"availableToInviteFriendCount", 4, "4", READ(t.m_Friends.GetAvailableInvitations()), "4"},
        {"predictions", {"whale"}, "whale", READ(t.Data().FindPlayerTag("whale")), "1"},
        {"videoAd",
         {{"Shop", {{"viewCount", 3}, {"lastViewDay", 9}}}},
         {{"Shop", {{"viewCount", "3"}, {"lastViewDay", 9.5e10}}}},
         READ(t.Data().GetVideoAdViewCount("Shop") * 100 + t.Data().GetVideoAdLastViewDay("Shop")),
         "309"},
    };
}
#undef READ

// Builds one data object out of all the rows, with the bad value at index wrongRow and good ones
// elsewhere. An index of rows.size() matches no row, which gives entirely good data.
json AllRows(const std::vector<Row>& rows, size_t wrongRow)
{
    json data = json::object();
    for (size_t index = 0; index < rows.size(); ++index) {
        const json& value = index == wrongRow ? rows[index].wrong : rows[index].value;
        // Created as null on first use, so the first row of a key is simply assigned. A second one
        // is merged at depth: {"3": {"7": 5}} and {"3": {"8": ...}} end up under one "3", where a
        // shallow update would lose the task 7 entry.
        json& slot = data[rows[index].key];
        // Two rows of one key share its object.
        if (slot.is_object() && value.is_object())
            slot.update(value, true);
        else
            slot = value;
    }
    return data;
}

TEST_F(PlayerDataTest, EveryRowAppliesAndAWrongTypedValueIsSkippedWhileTheOthersApply)
{
    const std::vector<Row> rows = PlayerDataRows();
    std::vector<std::string> fresh;
    Fresh();
    // Records what each reader gives before anything is applied; the rounds below compare a
    // skipped row with this.
    for (const Row& row : rows)
        fresh.push_back(row.read(*this));

    Fresh();
    bridge->ApplyPlayerData(Data(), AllRows(rows, rows.size()));
    for (size_t index = 0; index < rows.size(); ++index) {
        SCOPED_TRACE(rows[index].key);
        // An assertion and not an expectation, since the rounds below prove nothing for a row that
        // reads the same either way.
        ASSERT_NE(rows[index].expected, fresh[index]) << "the row must change what it reads";
        EXPECT_EQ(rows[index].read(*this), rows[index].expected);
    }

    // One round per row: only that row is bad, and all the rows are read back. This catches a bad
    // value that stops the rows after it as well as one that gets through.
    for (size_t wrong = 0; wrong < rows.size(); ++wrong) {
        SCOPED_TRACE(std::string("wrong ") + rows[wrong].key + " " + rows[wrong].wrong.dump());
        Fresh();
        // A new capture for each round, so a warning from an earlier one cannot satisfy the check
        // that the log names this row's key.
        TestSupport::LogCapture log;
        bridge->ApplyPlayerData(Data(), AllRows(rows, wrong));
        EXPECT_TRUE(log.Contains(std::string("player data \"") + rows[wrong].key)) << log.Text();
        for (size_t index = 0; index < rows.size(); ++index)
            EXPECT_EQ(rows[index].read(*this), index == wrong ? fresh[index] : rows[index].expected)
                << rows[index].key;
    }
}

TEST_F(PlayerDataTest, DataThatIsNoObjectChangesNothingButReportsTheDataReady)
{
    // Cleared first, so finding it set at the end shows that the apply call set it even though it
    // had no usable data.
    Nimbrel_Helper::SetPlayerDataReady(false);
    Data().SetCoins(40, true);
    TestSupport::LogCapture log;
    for (const json& data : {json::array({1}), json("coins"), json(nullptr)}) {
        bridge->ApplyPlayerData(Data(), data);
        EXPECT_EQ(Data().GetCoins(), 40);
    }
    EXPECT_TRUE(Skyhaul::NimbrelHelperState::Get().playerDataReady);
    EXPECT_TRUE(log.Contains("is not an object")) << log.Text();
}

// The update resets first: what the server leaves out takes the configuration's start value.
TEST_F(PlayerDataTest, AnUpdateWithoutCoinsGivesTheStartCoins)
{
    GameData::SetStartValues(50, 4, 6, 0);
    Data().SetCoins(999, true);
    Data().SetGems(999, true);
    // Coins go from 999 to the start value 50, because the update does not mention them. Gems take
    // the 12 that was sent, which shows that the reset runs before the values are applied and not
    // after.
    bridge->OnDataUpdate(nullptr, {{"gems", 12}}, true);
    EXPECT_EQ(Data().GetCoins(), 50);
    EXPECT_EQ(Data().GetGems(), 12);
    EXPECT_EQ(Data().GetFuel(), 6);
}

TEST_F(PlayerDataTest, InitDataSilencesTheChangeEventsAndEqualSmilesStillPostADecrease)
{
    const struct
    {
        json data;
        // Each line is an event name and an amount. Starting from 10 coins, 80 posts an increase
        // of 70 and 4 a decrease of 6. Smiles start at 5, so receiving 5 takes the decrease branch
        // with 0.
        std::vector<std::string> posted;
    } cases[] = {
        {{{"initData", true}, {"coins", 80}, {"smiles", 5}}, {}},
        {{{"initData", false}, {"coins", 80}}, {"CoinsIncreased 70"}},
        {{{"coins", 4}}, {"CoinsDecreased 6"}},
        {{{"smiles", 5}}, {"SmilesDecreased 0"}},
        {{{"initData", "yes"}, {"smiles", 5}}, {"SmilesDecreased 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data.dump());
        Data().SetCoins(10, true);
        Data().SetSmiles(5, true);
        // Setting the starting values can post events too, so the list is emptied after them and
        // before the call under test.
        m_Data->Posted().clear();
        bridge->ApplyPlayerData(Data(), c.data);
        std::vector<std::string> currencies;
        // Keeps the lines that begin with one of the two currency names; other events are of no
        // interest here.
        for (const std::string& line : m_Data->Posted())
            if (line.find("Coins") == 0 || line.find("Smiles") == 0)
                currencies.push_back(line);
        EXPECT_EQ(currencies, c.posted);
    }
}

TEST_F(PlayerDataTest, SeatKeysNeedAPAndUpgradeKeysMustNotHaveOne)
{
    // Each key is sent both as a seat and as an upgrade. "p1_2" and "p_2" set seat class 2 and no
    // upgrade, while "p" has no number and sets neither. "5x" sets upgrade 5 from its leading
    // digits, and "q", which has none, counts as 0.
    const struct
    {
        const char* key;
        bool setsSeat2;
        // The key's leading number, or -1 for none set.
        int32_t upgrade;
    } cases[] = {{"p1_2", true, -1}, {"q", false, 0}, {"p", false, -1}, {"5x", false, 5}, {"p_2", true, -1}};
    Fresh();
    const int32_t noSeat = Data().GetSeatClassLevel(3, 2);
    const int32_t noUpgrade = Data().GetApparatusLevel(3, 0);
    // The value sent is 4, so a fresh player must not already have it, or a rejected key would
    // look accepted.
    ASSERT_NE(noSeat, 4);
    ASSERT_NE(noUpgrade, 4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Clears the levels set by the previous key, which would otherwise still read 4.
        Fresh();
        bridge->ApplyPlayerData(Data(), {{"seats", {{"3", {{c.key, 4}}}}}, {"upgr", {{"3", {{c.key, 4}}}}}});
        EXPECT_EQ(Data().GetSeatClassLevel(3, 2), c.setsSeat2 ? 4 : noSeat);
        for (const int32_t upgrade : {0, 5})
            EXPECT_EQ(Data().GetApparatusLevel(3, upgrade), upgrade == c.upgrade ? 4 : noUpgrade) << upgrade;
    }
}

TEST_F(PlayerDataTest, TheMostActiveDayCountsOnlyFromOneToSeven)
{
    // The text is read up to its first non-digit, so "7th" counts as 7. When the day is out of
    // range, as with "9" and "0", the "Days" sent beside it are dropped too, and begin stays 0.
    const struct
    {
        const char* day;
        int32_t mostActive;
        int32_t begin;
    } cases[] = {{"9", 0, 0}, {"3", 3, 10}, {"0", 0, 0}, {"7th", 7, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        Fresh();
        Data().SetMostActiveDay(0);
        // Fresh() has no line for the active days, so day 1 is emptied here, or a begin of 10 from
        // an earlier case could remain.
        Data().SetActiveDay(1, 0, 0);
        bridge->ApplyPlayerData(
            Data(), {{"activityStat", {{"mostActiveDay", c.day}, {"Days", {{"0", {{"Begin", 10}}}}}}}});
        EXPECT_EQ(Data().GetMostActiveDay(), c.mostActive);
        // The data counts the days from 0 and the game data from 1, so member "0" is read back as
        // day 1.
        EXPECT_EQ(Data().GetActiveDay(1).begin, c.begin);
        EXPECT_EQ(Data().GetActiveDay(1).end, 0);
    }
}

TEST_F(PlayerDataTest, OnlyEndedMembersNamedAboveZeroMarkTheirLeaderboardEnded)
{
    // The manager asks for the final data of each ended one on the main thread.
    Skyhaul::ServerManager server;
    Fresh();
    // Only "1" qualifies. "0" is not above zero, "x" is no number, "2" has a "lid" that is not
    // text, and "3" is not an object.
    bridge->ApplyPlayerData(Data(), json::parse(R"({"tournament": {"ended": {
        "1": {"lid": "won"}, "0": {"lid": "zero"}, "x": {"lid": "text"}, "2": {"lid": 7}, "3": "bare"}}})"));
    // The requests are queued and not made during the apply call, so without this the log would
    // hold none of them.
    server.RunTasks();
    std::vector<std::string> ended;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    for (const std::string& call : StandInLog::GetCalls())
        if (call.rfind("Nimbrel_Helper::GetTournamentData(", 0) == 0)
            ended.push_back(call);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_NE(ended[0].find(R"({"lid":"won"})"), std::string::npos) << ended[0];
}

TEST_F(PlayerDataTest, AnUpdateIsSkippedOnlyAfterRecoverableErrorsThatLostNothing)
{
    // A skip needs the recoverable flag and a list without any code that rules it out. An empty
    // list or 9 alone allows it, while 6, 11, 12 or 1012 forbids it. One such code is enough, as
    // {9, 6} shows, and 9 without the flag is not skipped either.
    const struct
    {
        std::vector<int32_t> recovered;
        bool recoverable;
        bool skipped;
    } cases[] = {
        {{9}, true, true},   {{}, true, true},      {{9, 6}, true, false}, {{11}, true, false},
        {{12}, true, false}, {{1012}, true, false}, {{9}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(json(c.recovered).dump() + (c.recoverable ? " recoverable" : ""));
        auto& state = Skyhaul::NimbrelHelperState::Get();
        // Gives the player data worth keeping, 5 coins, and runs before the error state is set
        // because an update clears the flag. Afterwards 5 means that the second update was skipped
        // and 70 that it was applied.
        bridge->OnDataUpdate(nullptr, {{"coins", 5}}, true);
        state.errorsRecoverable = c.recoverable;
        state.recoveredErrors.clear();
        for (int32_t code : c.recovered)
            state.recoveredErrors.push_back({code, "server", "m", "s"});
        // Cleared so that the check below shows a skipped update reporting the data ready as well.
        Nimbrel_Helper::SetPlayerDataReady(false);
        // Created after the first update, so the records compared below come from the second one
        // alone.
        TestSupport::CrashReportJournalRig crash;
        bridge->OnDataUpdate(nullptr, {{"coins", 70}}, true);
        EXPECT_EQ(Data().GetCoins(), c.skipped ? 5 : 70);
        EXPECT_TRUE(state.playerDataReady);
        EXPECT_FALSE(state.errorsRecoverable) << "every update clears it";
        std::vector<std::string> records;
        for (const TestSupport::CrashReportJournalRig::Record& record : crash.Records())
            records.push_back(record.name + ": " + record.message);
        std::vector<std::string> expected;
        // A skip is recorded even when no error was listed. An update that goes through is
        // recorded only if errors came before it.
        if (c.skipped)
            expected = {"OnDataUpdate_Skip: Player data update skipped"};
        else if (!c.recovered.empty())
            expected = {"OnDataUpdate_AfterError: Player data updated after errors"};
        EXPECT_EQ(records, expected);
    }
}

// The service's counters complete achievements quietly: the player reached them before.
TEST_F(PlayerDataTest, CountersThatCompleteAnAchievementShowNoBanner)
{
    Skyhaul::NotificationManager notifications;
    Skyhaul::NotificationManager::SetInstance(&notifications);
    json previous = GameData::GetGameConfig();
    json config = {
        {"achievements",
         {{"7", {{"id", "ServeXCustomers"}, {"count", 5}}}, {"8", {{"id", "GetXSmiles"}, {"count", 5}}}}}};
    GameData::SetGameConfig(config);
    // SetUp loaded other achievements, so the manager has to load again to know 7 and 8.
    m_Achievements.LoadConfig();
    // Both counters pass the required 5, with 7 and 9. The customers counter has a name of its
    // own, "clientsServed", while the smiles one is named by the achievement's id.
    bridge->ApplyPlayerData(Data(), {{"achievVal", {{"clientsServed", 7}, {"GetXSmiles", 9}}}});
    EXPECT_EQ(m_Achievements.GetProgress(7), Skyhaul::AchievementManager::kUnlocked);
    EXPECT_EQ(m_Achievements.GetProgress(8), Skyhaul::AchievementManager::kUnlocked);
    // The queue belongs to a manager made for this test, so an empty one means that no banner was
    // asked for.
    EXPECT_TRUE(notifications.GetQueue().empty());
    GameData::SetGameConfig(previous);
    Skyhaul::NotificationManager::SetInstance(nullptr);
}

TEST_F(PlayerDataTest, TheUpdateResetsInOrderThenAppliesAndCountsTheSession)
{
    // Every value set here is one the update must change: the session number goes from 41 to 42,
    // and the completed tutorial, the claimed achievement and the tournament group must go.
    Skyhaul::DataIniter::SetBlobValue("session_id", "Events", 41);
    m_Tutorials.AddCompleted(8);
    m_Achievements.SetState(3, Skyhaul::AchievementManager::kClaimed);
    Skyhaul::TournamentManager::SetGroup("old-race", 4);
    StandInLog::Clear();
    bridge->OnDataUpdate(nullptr, {{"tutorialState", {{"2", 1}}}, {"achievState", {{"4", 5}}}}, true);
    // The achievements were reset before the update's states applied.
    EXPECT_EQ(m_Achievements.GetProgress(3), 0);
    EXPECT_EQ(m_Achievements.GetProgress(4), 5);
    EXPECT_FALSE(m_Tutorials.IsTutorialCompleted(8));
    EXPECT_TRUE(m_Tutorials.IsTutorialCompleted(2));
    EXPECT_EQ(Skyhaul::SavesHelper::GetSessionID(), 42u);
    // The tournament values were reset, and the assigned ids are asked for at the manager's next update.
    EXPECT_EQ(Skyhaul::TournamentManager::GetGroup("old-race"), -1);
    // Tells whether the log holds a request for an assigned id. It is a lambda because it has to
    // be asked twice, before and after the manager's update.
    const auto asked = [] {
        for (const std::string& call : StandInLog::GetCalls())
            if (call.rfind("Nimbrel_Helper::GetAssignedLeaderboardId(", 0) == 0)
                return true;
        return false;
    };
    EXPECT_FALSE(asked());
    m_Tournaments.Update();
    EXPECT_TRUE(asked());
    // Even an update with no members counts as a session, so the number moves on from 42 to 43.
    bridge->OnDataUpdate(nullptr, json::object(), true);
    EXPECT_EQ(Skyhaul::SavesHelper::GetSessionID(), 43u);
}

TEST_F(PlayerDataTest, TheSessionAnalyticsSaySandboxOneWhenTheFlagIsClear)
{
    for (const bool sandbox : {false, true}) {
        SCOPED_TRACE(sandbox ? "sandbox" : "production");
        Client().GetSettings()->SetSandbox(sandbox, true);
        Skyhaul::DataIniter::SetBlobValue("session_id", "Events", 6);
        // The expected event takes coins=30 and fuel=2 from here and gems=9 from the update, so it
        // is sent after the reset and after the data has applied. Its session_number=7 is the
        // stored 6 counted up.
        GameData::SetStartValues(30, 0, 2, 0);
        m_Data->ClearJournals();
        bridge->OnDataUpdate(nullptr, {{"gems", 9}}, true);
        std::string platform = bridge->GetPlatformName();
        for (char& c : platform)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(
            m_Data->Analytics(),
            std::vector<std::string>{"Events::SendEvent(1, nimbrel_session_init, {coins=30, fuel=2, gems=9, "
                                     "platform=" +
                                     platform + ", sandbox=" + (sandbox ? "0" : "1") +
                                     ", session_number=7, smiles=0, stars=0}, {})"});
    }
}

// Over the local peer: the open session's player data, then the session telemetry in the next request.
class PlayerDataPeerTest : public PlayerDataTest
{
protected:
    void SetUp() override
    {
        // Calls the base fixture directly and not PlayerDataTest::SetUp, which would make the
        // bridge before the test has started its peer. TearDown is still inherited and takes the
        // managers back.
        TestSupport::BridgeFixture::SetUp();
        Skyhaul::AchievementManager::SetInstance(&m_Achievements);
        Skyhaul::TutorialManager::SetInstance(&m_Tutorials);
        Skyhaul::FriendsManager::SetInstance(&m_Friends);
    }
};

TEST_F(PlayerDataPeerTest, TheOpenSessionsDataCountsTheSessionAndItsTelemetryReachesThePeer)
{
    StartPeer({{"session", {{"pid", "P"}, {"ud", {{"coins", 120}, {"gems", 3}, {"fuel", 0}}}}}});
    // The session's own data counts as an update, so this 41 becomes the 42 that is expected both
    // in the saves and in the "START" event.
    Skyhaul::DataIniter::SetBlobValue("session_id", "Events", 41);
    StartBridge();
    ASSERT_TRUE(PumpUntilOpened());
    // The session being open is not taken to mean that its data has been applied, so the coins are
    // waited for separately.
    ASSERT_TRUE(PumpUntil([&] { return Data().GetCoins() == 120; }));
    EXPECT_EQ(Skyhaul::SavesHelper::GetSessionID(), 42u);
    bridge->UpdatePlayerTags(true);
    ASSERT_TRUE(PumpUntil([&] { return Telemetry().find("\"START\"") != std::string::npos; }));
    const std::string events = Telemetry();
    EXPECT_NE(events.find("\"" + bridge->GetPlatformName() + "\",\"START\",42"), std::string::npos) << events;
    EXPECT_NE(events.find("\"COINS\",\"BALSTART\",120"), std::string::npos) << events;
    EXPECT_NE(events.find("\"GEMS\",\"BALSTART\",3"), std::string::npos) << events;
    EXPECT_EQ(events.find("\"FUEL\",\"BALSTART\""), std::string::npos) << "no fuel, no balance: " << events;
}

// The push status of the notification authorisation, reported once per change.
TEST_F(PlayerDataPeerTest, ThePushStatusIsReportedWhenItDiffersFromTheStoredOne)
{
    // The session carries no player data, so the push reports checked below come from the updates
    // made by the test itself.
    StartPeer({{"session", {{"pid", "P"}}}});
    StartBridge();
    ASSERT_TRUE(PumpUntilOpened());
    TestSupport::TempDir dir;
    // Determines both the stored text and the number sent: notDetermined gives "1" and 0,
    // authorized and provisional both give "2" and 1, and denied gives "3" and -1. The comparison
    // is by number, so a stored "03" equals 3: nothing is sent and the text stays as it was.
    const struct
    {
        const char* authorization;
        const char* stored;
        const char* storedAfter;
        // The "STATUS" number, or none.
        std::optional<int> status;
    } cases[] = {
        {"notDetermined", "", "1", 0},        {"authorized", "1", "2", 1},
        {"provisional", "3", "2", 1},         {"denied", "", "3", -1},
        {"denied", "3", "3", std::nullopt},   {"authorized", "2", "2", std::nullopt},
        {"denied", "03", "03", std::nullopt},
    };
    Nimbrel::Utils::Utils& utils = *Client().GetUtils();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.authorization) + " over \"" + c.stored + "\"");
        Notifications::SetAnswersPath(
            dir.WriteFile("answers.json", std::string(R"({"authorization": ")") + c.authorization + "\"}"));
        utils.SetStoredString("PushNotificationsStatus", c.stored);
        // Throws away what is still queued, including the previous case's events, so that the
        // count below belongs to this case.
        TakeTelemetry();
        bridge->OnDataUpdate(nullptr, json::object(), true);
        EXPECT_EQ(utils.GetStoredString("PushNotificationsStatus"), c.storedAfter);
        const std::string telemetry = TakeTelemetry();
        std::vector<json> push;
        // Parsed without exceptions, so telemetry that is not JSON fails the count below, with its
        // text shown, instead of ending the test with an exception.
        for (const json& item : json::parse(telemetry, nullptr, false)) {
            // Each item carries its event as JSON text inside "val", so it has to be parsed a
            // second time.
            const json event = json::parse(item.value("val", ""), nullptr, false);
            // The size is checked before the elements are read. Of the eight, index 2 is the
            // category, 3 the kind, 6 the name of the value and 7 the value.
            if (event.is_array() && event.size() == 8 && event[2] == "DEVICE")
                push.push_back(event);
        }
        // Must stop the test on a mismatch, since the lines below read the first element.
        ASSERT_EQ(push.size(), c.status ? 1u : 0u) << telemetry;
        if (c.status) {
            EXPECT_EQ(push[0][3], "PUSHNOTIFICATION");
            EXPECT_EQ(push[0][6], "STATUS");
            EXPECT_EQ(push[0][7], *c.status);
        }
    }
    // The answers path is shared state and refers to a file in this test's own directory, so it is
    // cleared before the directory object goes away.
    Notifications::SetAnswersPath("");
}

}
