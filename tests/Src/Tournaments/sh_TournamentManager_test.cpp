// The tournament manager over leaderboards as the game services send them, on the server clock the rig
// sets: the level gate, the phases of tournaments and daily races, finished tournaments, the assigned
// ids and the final data, the time left and the one-time telemetry mark.
#include "Src/Tournaments/sh_TournamentManager.h"

#include "Src/GameDataRig.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/TournamentRig.h"
#include "Src/Tournaments/sh_TournamentData.h"
#include "support/MemoryPlatform.h"

#include "Nimbrel/Utils/Utils.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace
{
using nlohmann::json;
using Skyhaul::StandInLog;
using Skyhaul::TournamentManager;
using TestSupport::TournamentRig;

// The boards' start and end are given in seconds, while the server clock is set in milliseconds,
// so both are derived from the same instant.
constexpr int64_t kNow = TournamentRig::kNowMs / 1000;

// Counts TOURNAMENT_UPDATED events. It registers itself before it subscribes and unregisters on
// destruction, so the event system is not left with a handler that no longer exists.
class UpdatedEvents : public Skyhaul::EventHandler
{
public:
    UpdatedEvents() : EventHandler("UpdatedEvents")
    {
        RegisterAsEventHandler();
        SubscribeToEvent("TOURNAMENT_UPDATED");
    }
    ~UpdatedEvents() override { UnregisterAsEventHandler(); }
    int32_t HandleEvent(const Orvane::CEvent&) override
    {
        ++count;
        return 1;
    }

    // Grows over the whole test, so a test that expects an exact number sets it to 0 just before
    // the steps it measures.
    int count = 0;
};

// Counts the logged calls that begin with the prefix. rfind with position 0 matches at the start
// only, so a caller can name the function and leave out its arguments.
int CountCalls(const std::string& prefix)
{
    int count = 0;
    for (const std::string& call : StandInLog::GetCalls())
        count += call.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

// Drives one manager through its public calls, events and listener answers. Moving the clock
// places nothing by itself: a test then sends PLAYER_DATA_UPDATED or calls Update, and reads the
// outcome through Shown.
class TournamentManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Skyhaul::Nimbrel_Helper::SetServerTimeMs(TournamentRig::kNowMs);
        Start();
    }
    void TearDown() override
    {
        // The rig is built over the manager, so it has to go first, and both go before the
        // helper's answers are reset.
        m_Rig.reset();
        m_Manager.reset();
        Skyhaul::Nimbrel_Helper::ResetAnswers();
    }

    // A fresh run: a new manager, as after the game starts again.
    void Start()
    {
        m_Rig.reset();
        // Released explicitly because assigning the result of make_unique would build the new
        // manager while the old one still lived, and two managers would exist for a moment.
        m_Manager.reset();
        m_Manager = std::make_unique<TournamentManager>();
        m_Manager->Init();
        m_Rig = std::make_unique<TournamentRig>(*m_Manager);
    }

    // Wraps one section under its kind, with the extra members merged over the defaults.
    // Document("tournament", 2, {{"start_delay", 100}}) gives {"tournament": {"location": 2,
    // "seed": 5, "start_delay": 100}}. A member named location or seed would replace the default.
    static json Document(const char* kind, int location, const json& members = json::object())
    {
        json section = {{"location", location}, {"seed", 5}};
        section.update(members);
        return {{kind, section}};
    }
    // Both times are in seconds. A board added this way is not placed until its id has been
    // assigned as well.
    void Add(const std::string& lid, const json& document, int64_t start, int64_t end)
    {
        m_Manager->AddLeaderboard(TournamentRig::Board(lid, document, start, end));
    }
    // The "get-a-lid" answer to the request the next update sends.
    void Assign(const json& reply)
    {
        // The request must go out before the answer is handed to the listener, and the main
        // thread's tasks must run afterwards before a test looks at the placement.
        m_Manager->Update();
        Skyhaul::Nimbrel_Helper::GetInstance()->GetKeyedListeners().assignedLid.OnSuccess(reply);
        TournamentRig::RunMainThreadTasks();
    }
    static void SetNow(int64_t seconds) { Skyhaul::Nimbrel_Helper::SetServerTimeMs(seconds * 1000); }
    static void PlayerDataUpdated() { Skyhaul::EventHelper::SendEvent("PLAYER_DATA_UPDATED"); }
    // State and name in one string, so that one comparison checks both: "2 cup" while cup runs, or
    // just "0" when nothing is placed there. The states in these tests are 0 none, 1 announced, 2
    // running and 3 finished.
    std::string Shown(int location, unsigned type) const
    {
        const Skyhaul::TournamentData* data = m_Manager->GetTournamentData(location, type);
        return std::to_string(m_Manager->GetTournamentState(location, type)) + (data ? " " : "") +
               (data ? data->GetName() : "");
    }

    // Declared before m_Cache, which is constructed with a reference to it; members are built in
    // this order and destroyed in reverse.
    TestSupport::MemoryPlatform m_Platform;
    // The saved strings.
    Nimbrel::Utils::Utils m_Cache{nullptr, m_Platform};
    TestSupport::GameDataRig m_Data;
    UpdatedEvents m_Updated;
    std::unique_ptr<TournamentManager> m_Manager;
    std::unique_ptr<TournamentRig> m_Rig;
};

// Two thresholds are at work: level 18 lets a tournament be placed at all, and level 31 makes a
// level finish trigger the recomputation. PLAYER_DATA_UPDATED recomputes at any of the levels
// tried here.
TEST_F(TournamentManagerTest, NothingIsPlacedBelowLevel18AndALevelFinishRecomputesOnlyFrom31)
{
    m_Data.Data().UnlockLevelsUpTo(1, 17);
    Add("cup", Document("tournament", 2), kNow - 10, kNow + 3600);
    Assign({{"ct_lid", "cup"}});
    EXPECT_EQ(Shown(2, 0), "0");

    m_Data.Data().UnlockLevelsUpTo(1, 18);
    Skyhaul::EventHelper::SendEvent("OnLevelFinish");
    EXPECT_EQ(Shown(2, 0), "0") << "a level finish below 31 does not recompute";
    PlayerDataUpdated();
    EXPECT_EQ(Shown(2, 0), "2 cup");

    // The player has to be back below 18 with nothing placed, or the level finishes that follow
    // could not show whether they recompute.
    m_Data.Data().Reset();
    m_Data.Data().UnlockLevelsUpTo(1, 17);
    PlayerDataUpdated();
    EXPECT_EQ(Shown(2, 0), "0");
    // Level 30 already passes the gate of 18, so the 0 here means that no recomputation took
    // place, not that the tournament was refused.
    m_Data.Data().UnlockLevelsUpTo(1, 30);
    Skyhaul::EventHelper::SendEvent("OnLevelFinish");
    EXPECT_EQ(Shown(2, 0), "0");
    m_Data.Data().UnlockLevelsUpTo(1, 31);
    Skyhaul::EventHelper::SendEvent("OnLevelFinish");
    EXPECT_EQ(Shown(2, 0), "2 cup");
}

// Opening 100 s after the start, registration closing 600 s and results calculated 300 s before the end.
TEST_F(TournamentManagerTest, ATournamentIsAnnouncedRunsAndGoesByThePlayersPhase)
{
    TournamentRig::OpenGate();
    // With the start at 0 s and the end at 3600 s, the opening is at 100, registration closes at
    // 3600 - 600 = 3000 and results are calculated at 3600 - 300 = 3300.
    const json phases = {{"start_delay", 100}, {"registration_fuse_time", 600}, {"calculating_time", 300}};
    Add("cup", Document("tournament", 2, phases), kNow, kNow + 3600);
    Assign({{"ct_lid", "cup"}});
    // The time left runs to the next boundary that matters to the player: at 50 s it is 100 - 50 =
    // 50, at 100 s it is 3000 - 100 = 2900, and from 3000 s it is 3300 - 3000 = 300. Playing level
    // 1 stands for not having joined, 2 for having joined.
    const struct
    {
        const char* trace;
        int64_t at;
        int playingLevel;
        bool starting;
        int state;
        uint32_t timeLeft;
    } cases[] = {
        {"before the opening", 50, 1, false, 1, 50},
        {"opened", 100, 1, false, 2, 2900},
        {"registration about to close", 2999, 1, false, 2, 1},
        {"registration closed", 3000, 1, false, 0, 300},
        {"closed, inside the first level", 3000, 1, true, 2, 0},
        {"joined", 3000, 2, false, 2, 300},
        {"joined, ended", 3719, 2, false, 2, 0},
        {"joined, 120 s past the end", 3720, 2, false, 0, 0},
    };
    // Each row sets the clock, the playing level and the starting tournament before the event,
    // because the recomputation reads them and a value left from the previous row would change the
    // outcome.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trace);
        SetNow(kNow + c.at);
        TournamentManager::SetPlayingLevel("cup", c.playingLevel);
        m_Manager->SetStartingTournament(c.starting ? "cup" : "");
        PlayerDataUpdated();
        EXPECT_EQ(m_Manager->GetTournamentState(2, 0), c.state);
        // Looked up by id rather than by location, since a tournament with state 0 is not placed
        // but still has a time left, as in the row with registration closed.
        EXPECT_EQ(TournamentManager::GetTimeLeft(m_Manager->FindTournamentData("cup")), c.timeLeft);
    }
}

TEST_F(TournamentManagerTest, AnAnnouncedTournamentStartsRunningAtItsOpeningSecond)
{
    TournamentRig::OpenGate();
    Add("cup", Document("tournament", 2, {{"start_delay", 100}}), kNow, kNow + 3600);
    Assign({{"ct_lid", "cup"}});
    ASSERT_EQ(Shown(2, 0), "1 cup");
    // Drops the events sent while the tournament was being placed, so only those caused by the
    // updates below are counted.
    m_Updated.count = 0;
    SetNow(kNow + 99);
    m_Manager->Update();
    EXPECT_EQ(Shown(2, 0), "1 cup");
    EXPECT_EQ(m_Updated.count, 0);
    SetNow(kNow + 100);
    m_Manager->Update();
    EXPECT_EQ(Shown(2, 0), "2 cup");
    EXPECT_EQ(m_Updated.count, 1);
    m_Manager->Update();
    EXPECT_EQ(m_Updated.count, 1) << "the next boundary is the end";
}

// Type 1 at location 3 is the daily race. The answer's "lid" assigns it and "ct_lid" assigns the
// tournament, so the two are placed independently and the missing channel holds back only the
// race.
TEST_F(TournamentManagerTest, ADailyRaceNeedsTheLiveChannelAndAGroupPastItsRegistration)
{
    TournamentRig::OpenGate();
    const json phases = {{"registration_fuse_time", 600}, {"calculating_time", 300}};
    Add("race", Document("daily_race", 3, phases), kNow, kNow + 3600);
    Add("cup", Document("tournament", 2), kNow, kNow + 3600);
    Assign({{"lid", "race"}, {"ct_lid", "cup"}});
    EXPECT_EQ(Shown(3, 1), "0") << "no live channel";
    EXPECT_EQ(Shown(2, 0), "2 cup");

    m_Rig->EnableLiveChannel();
    // Group -1 means none. Without a group the time left runs to the registration's close, 3000 -
    // 1000 = 2000; with one it runs to the results, 3300 - 1000 = 2300. At 3600 s the race goes at
    // once, without the 120 s a joined tournament gets.
    const struct
    {
        const char* trace;
        int64_t at;
        int group;
        int state;
        uint32_t timeLeft;
    } cases[] = {
        {"no group, registration open", 1000, -1, 2, 2000},
        {"a group", 1000, 4, 2, 2300},
        {"no group, registration closed", 3000, -1, 0, 300},
        {"a group, registration closed", 3000, 4, 2, 300},
        {"a group, ended", 3600, 4, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trace);
        SetNow(kNow + c.at);
        TournamentManager::SetGroup("race", c.group);
        PlayerDataUpdated();
        EXPECT_EQ(m_Manager->GetTournamentState(3, 1), c.state);
        EXPECT_EQ(TournamentManager::GetTimeLeft(m_Manager->FindTournamentData("race")), c.timeLeft);
    }
}

// Both tournaments run at the same location and time, so neither the start time nor the order of
// adding decides: the assigned id does.
TEST_F(TournamentManagerTest, OnlyTheAssignedTournamentOfALocationIsPlaced)
{
    TournamentRig::OpenGate();
    Add("early", Document("tournament", 2), kNow - 500, kNow + 3600);
    Add("late", Document("tournament", 2), kNow - 100, kNow + 3600);
    EXPECT_EQ(Shown(2, 0), "0") << "nothing assigned yet";
    Assign({{"ct_lid", "late"}});
    EXPECT_EQ(Shown(2, 0), "2 late");
}

TEST_F(TournamentManagerTest, AnEndedTournamentThePlayerPlayedShowsItsResultsForItsKeepTime)
{
    TournamentRig::OpenGate();
    const json keep = {{"keep_results_time", 1000}};
    Add("played", Document("tournament", 2, keep), kNow - 5000, kNow + 100);
    Add("never", Document("tournament", 4, keep), kNow - 5000, kNow + 100);
    // A playing level above 1 is what marks the tournament as played; "never" is left without one,
    // and that is the only difference that matters between the two.
    TournamentManager::SetPlayingLevel("played", 3);
    SetNow(kNow + 200);
    m_Manager->RemoveTournamentLeaderboard(
        TournamentRig::Board("played", Document("tournament", 2, keep), kNow - 5000, kNow + 100));
    m_Manager->RemoveTournamentLeaderboard(
        TournamentRig::Board("never", Document("tournament", 4, keep), kNow - 5000, kNow + 100));
    EXPECT_EQ(Shown(2, 0), "3 played");
    EXPECT_EQ(m_Manager->FindTournamentData("never"), nullptr) << "a tournament never played goes";
    EXPECT_EQ(Shown(4, 0), "0");

    // The results stay for 1000 s after the end at kNow + 100, so kNow + 1099 is the last second
    // they show and kNow + 1100 the first without them.
    SetNow(kNow + 1099);
    PlayerDataUpdated();
    EXPECT_EQ(Shown(2, 0), "3 played");
    SetNow(kNow + 1100);
    PlayerDataUpdated();
    EXPECT_EQ(Shown(2, 0), "0");
}

// The finished one placed first is the one whose results were calculated last; it stays.
TEST_F(TournamentManagerTest, OfTwoFinishedTournamentsOfALocationTheNewerStays)
{
    TournamentRig::Competition older;
    older.location = 2;
    older.lid = "older";
    older.state = TournamentManager::kStateFinished;
    older.section = {{"calculating_time", 500}};
    m_Rig->Place(older);
    // Copied so that location, state and times are equal. Only the older one has a
    // calculating_time, which puts its results 500 s earlier and makes the other one the newer.
    TournamentRig::Competition newer = older;
    newer.lid = "newer";
    newer.section = json::object();
    m_Rig->Place(newer);
    EXPECT_EQ(Shown(2, 0), "3 newer");
    EXPECT_EQ(m_Manager->FindTournamentData("older"), nullptr);
    PlayerDataUpdated();
    EXPECT_EQ(Shown(2, 0), "3 newer");
}

TEST_F(TournamentManagerTest, TheAssignedIdsComeInOneRequestAndAnAnswerWithoutThemIsAskedAgainLater)
{
    TournamentRig::OpenGate();
    m_Rig->EnableLiveChannel();
    Add("race", Document("daily_race", 3), kNow, kNow + 3600);
    Add("cup", Document("tournament", 2), kNow, kNow + 3600);
    // Everything logged during the setup is dropped, so the two calls checked below come from this
    // single update.
    StandInLog::Clear();
    m_Manager->Update();
    const std::vector<std::string>& calls = StandInLog::GetCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].rfind("Nimbrel_Helper::SendRdt(r-d-t, {}, false", 0), 0u) << calls[0];
    EXPECT_EQ(calls[1].rfind("Nimbrel_Helper::GetAssignedLeaderboardId(get-a-lid, {}, true", 0), 0u)
        << calls[1];

    Skyhaul::GetAssignedLidListener& answers =
        Skyhaul::Nimbrel_Helper::GetInstance()->GetKeyedListeners().assignedLid;
    answers.OnSuccess({{"lid", "race"}});
    TournamentRig::RunMainThreadTasks();
    EXPECT_EQ(Shown(3, 1), "2 race");
    EXPECT_EQ(Shown(2, 0), "0") << "only the daily race was assigned";

    // An empty object, a value that is no object and an error all count as an answer without ids,
    // and lead to the same delayed retry.
    for (const json& reply : {json::object(), json::array(), json{{"err", 5}}}) {
        SCOPED_TRACE(reply.dump());
        m_Manager->ScheduleAssignedLidRequest();
        m_Manager->Update();
        StandInLog::Clear();
        answers.OnSuccess(reply);
        // Runs 3599 updates, one short of the retry, so that the next single update is the one
        // that asks again.
        for (int update = 1; update < 3600; ++update)
            m_Manager->Update();
        EXPECT_EQ(CountCalls("Nimbrel_Helper::GetAssignedLeaderboardId"), 0);
        m_Manager->Update();
        EXPECT_EQ(CountCalls("Nimbrel_Helper::GetAssignedLeaderboardId"), 1) << "after 3600 updates";
        // Answers the retry with an id, so the next reply in the list does not start with a
        // request still open.
        answers.OnSuccess({{"lid", "race"}});
    }
}

TEST_F(TournamentManagerTest, TheFinalDataOfAFinishedTournamentIsAskedForOnceAndPlacesIt)
{
    TournamentRig::OpenGate();
    StandInLog::Clear();
    m_Manager->AddFinishedTournamentData("done");
    m_Manager->AddFinishedTournamentData("done");
    EXPECT_EQ(CountCalls("Nimbrel_Helper::GetTournamentData"), 0) << "on the main thread's next tasks";
    TournamentRig::RunMainThreadTasks();
    EXPECT_EQ(CountCalls("Nimbrel_Helper::GetTournamentData"), 1);

    Skyhaul::GetTournamentDataListener& answers =
        Skyhaul::Nimbrel_Helper::GetInstance()->GetKeyedListeners().tournamentData;
    const json document = Document("tournament", 2, {{"keep_results_time", 5000}});
    // The document is passed as an object here, while the manager takes it only as serialized
    // text. The refused answer also ends the first request, so the same id can be asked for again.
    answers.OnSuccess({{"lid", "done"}, {"data", document}});
    EXPECT_EQ(m_Manager->FindTournamentData("done"), nullptr) << "data that is no text";
    m_Manager->AddFinishedTournamentData("done");
    TournamentRig::RunMainThreadTasks();
    answers.OnSuccess({{"lid", "done"},
                       {"name", "Done"},
                       {"data", document.dump()},
                       {"start", (kNow - 9000) * 1000},
                       {"end", (kNow - 1000) * 1000}});
    const Skyhaul::TournamentData* done = m_Manager->FindTournamentData("done");
    ASSERT_NE(done, nullptr);
    // The reply carries milliseconds and the data keeps seconds. With 5000 s of keep time from
    // kNow - 1000, the results are still due to show at kNow.
    EXPECT_EQ(done->GetEndTime(), static_cast<uint64_t>(kNow - 1000));
    EXPECT_TRUE(done->AreResultsReady()) << "the final results";
    // The reply's name is "Done", yet the name shown is the id "done".
    EXPECT_EQ(Shown(2, 0), "3 done");
}

TEST_F(TournamentManagerTest, TheTelemetryMarkOfATournamentIsSavedOnceAcrossRuns)
{
    const std::string key = "EVENT_INIT_cup";
    Skyhaul::SavesHelper::RemoveCache(key);
    m_Rig->Place(2, 0, "cup");
    EXPECT_EQ(Skyhaul::SavesHelper::GetCacheString(key), "init");
    // A value the manager does not write itself: if the second run marked the tournament again, it
    // would read "init" instead of "seen".
    Skyhaul::SavesHelper::SaveCacheString(key, "seen");
    // Replaces the manager and the rig but not m_Cache, so whatever the new manager knows of the
    // earlier mark comes from the saved strings.
    Start();
    m_Rig->Place(2, 0, "cup");
    EXPECT_EQ(Skyhaul::SavesHelper::GetCacheString(key), "seen") << "not marked again after a restart";
    Skyhaul::SavesHelper::RemoveCache(key);
}

TEST_F(TournamentManagerTest, ScoresArePerLocationAndType)
{
    // The score is the second argument and the type the last. 40 set plus 5 added gives 45 for
    // type 0, while type 1 at the same location stays at 0.
    m_Manager->SetScore(2, 40, 0);
    m_Manager->AddScore(2, 5, 0);
    m_Manager->AddScore(3, 7, 1);
    EXPECT_EQ(m_Manager->GetScore(2, 0), 45);
    EXPECT_EQ(m_Manager->GetScore(2, 1), 0);
    EXPECT_EQ(m_Manager->GetScore(3, 1), 7);
}
}
