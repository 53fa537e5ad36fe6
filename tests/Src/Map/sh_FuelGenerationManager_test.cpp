// The fuel countdown over the player data and the recording bridge, with the server clock set through
// the bridge's answers: the cap and rate from "GameConfigLoaded", when the countdown counts and asks
// for generated fuel, and how the answers of "add-generated-fuel" restart it.
#include "Src/Map/sh_FuelGenerationManager.h"

#include "Src/Event/sh_EventHelper.h"
#include "Src/GameDataRig.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/sh_GameData.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace
{
using nlohmann::json;
using Skyhaul::FuelGenerationManager;
using Skyhaul::Nimbrel_Helper;

constexpr int64_t kNow = 1'700'000'000'000;
// The line the bridge records for each request. Requests() compares whole lines, so if the
// recorded text changes, the tests that expect 0 requests would go on passing without checking
// anything.
constexpr const char* kRequest = "Nimbrel_Helper::AddGeneratedFuel(add-generated-fuel)";
// Serves twice: as the largest cap that can be read, and as the seconds shown when no fuel is
// generated.
constexpr uint32_t kLargest = std::numeric_limits<uint32_t>::max();

// Time stands still here unless a test moves it. Prepare sets the configuration, the clock and the
// fuel, StartCounting plays a request and its answer by hand, and FrameAt moves the server clock
// and runs one frame. What the manager asks for is read back from the call log.
class FuelCountdown : public testing::Test
{
protected:
    FuelCountdown()
    {
        // The rig and the bridge are members and already exist when this body runs, so the manager
        // finds both from its Init on.
        Nimbrel_Helper::SetInstance(&m_Bridge);
        m_Manager = std::make_unique<FuelGenerationManager>();
        m_Manager->Init();
    }
    ~FuelCountdown() override
    {
        // The manager goes first, so that it is no longer there when the empty configuration is
        // set, and the bridge is unregistered before its member is destroyed.
        m_Manager.reset();
        json none;
        Skyhaul::GameData::SetGameConfig(none);
        Nimbrel_Helper::SetInstance(nullptr);
    }

    static void Configure(const json& config)
    {
        // A local copy is handed over, so the const documents of the test tables stay as they are.
        json document = config;
        Skyhaul::GameData::SetGameConfig(document);
    }
    // The fuel below a cap of 5 at 12 units an hour (a period of 300 s), the clock at now.
    void Prepare(int32_t fuel = 0, uint32_t generation = 12)
    {
        Configure({{"maxFuelCap", 5}, {"fuelGeneration", generation}});
        Nimbrel_Helper::SetServerTimeMs(kNow);
        Data().SetFuel(fuel);
    }
    // A request and its answer, which sets the sync time and starts the countdown.
    void StartCounting(int64_t syncMs)
    {
        // The request is needed before the answer: it leaves the callback that starts the
        // countdown, and without one OnGeneratedFuelAnswer returns false. The clock must already
        // be set, as nothing is asked at server time 0.
        m_Manager->AddGeneratedFuel();
        // A failed ASSERT leaves this helper only; the calling test goes on after it.
        ASSERT_TRUE(m_Bridge.OnGeneratedFuelAnswer({{"syncTimestamp", syncMs}}));
        ASSERT_TRUE(m_Manager->IsCounting());
        // Drops the request made above, so that Requests() counts from 0 in the test.
        Skyhaul::StandInLog::Clear();
    }
    // The seconds after one frame at that clock.
    uint32_t FrameAt(int64_t nowMs)
    {
        // The seconds come from the server clock and not from the 0.1 passed to Update, so one
        // frame is enough to jump by hours. That frame may also end the countdown and send a
        // request.
        Nimbrel_Helper::SetServerTimeMs(nowMs);
        m_Manager->Update(0.1f);
        return m_Manager->GetSecondsToNextFuel();
    }
    static long Requests()
    {
        // Counts the requests since the log was last cleared, whether or not they have been
        // answered.
        const auto& calls = Skyhaul::StandInLog::GetCalls();
        return std::count(calls.begin(), calls.end(), kRequest);
    }
    Skyhaul::GameData& Data() { return m_Rig.Data(); }

    TestSupport::GameDataRig m_Rig;
    Nimbrel_Helper m_Bridge;
    std::unique_ptr<FuelGenerationManager> m_Manager;
};

TEST_F(FuelCountdown, TheCapAndTheRateAreReadOnEachGameConfigLoadedAndWhatIsNoCountReadsZero)
{
    EXPECT_EQ(FuelGenerationManager::GetMaxFuelCap(), 0u) << "0 before any configuration";
    EXPECT_EQ(FuelGenerationManager::GetFuelGeneration(), 0u);
    // A null "logged" means that no complaint may appear. The limits are tried on both sides:
    // 4294967295 is read as it is, while 4294967296 no longer fits and reads as 0. A fraction is
    // cut and not rounded, so 7.9 gives 7.
    const struct
    {
        const char* what;
        json config;
        uint32_t cap, generation;
        const char* logged;
    } cases[] = {
        {"both counts", {{"maxFuelCap", 5}, {"fuelGeneration", 1800}}, 5, 1800, nullptr},
        {"a fraction is dropped", {{"maxFuelCap", 7.9}, {"fuelGeneration", 12}}, 7, 12, nullptr},
        {"the largest count", {{"maxFuelCap", kLargest}, {"fuelGeneration", 0}}, kLargest, 0, nullptr},
        {"a text", {{"maxFuelCap", "5"}, {"fuelGeneration", 12}}, 0, 12, R"("maxFuelCap" ("5"))"},
        {"negative", {{"maxFuelCap", 5}, {"fuelGeneration", -3}}, 5, 0, R"("fuelGeneration" (-3))"},
        {"beyond 32 bits",
         {{"maxFuelCap", 4294967296u}, {"fuelGeneration", 12}},
         0,
         12,
         R"("maxFuelCap" (4294967296))"},
        {"both missing", json::object(), 0, 0, R"("maxFuelCap" (missing), "fuelGeneration" (missing))"},
        {"no object", json::array({5, 12}), 0, 0, R"("maxFuelCap" (missing), "fuelGeneration" (missing))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::LogCapture log;
        // Starts each case from 1 and 1, so a 0 afterwards comes from reading the case's document
        // and is no leftover. This document is valid and adds no complaint to the log.
        Configure({{"maxFuelCap", 1}, {"fuelGeneration", 1}});
        Configure(c.config);
        EXPECT_EQ(FuelGenerationManager::GetMaxFuelCap(), c.cap);
        EXPECT_EQ(FuelGenerationManager::GetFuelGeneration(), c.generation);
        const std::string text = log.Text();
        const std::string read = "fuel cap " + std::to_string(c.cap) + ", " + std::to_string(c.generation) +
                                 " units of fuel per hour";
        EXPECT_NE(text.find(read), std::string::npos) << text;
        const size_t complaint = text.find("holds no count");
        EXPECT_EQ(complaint != std::string::npos, c.logged != nullptr) << text;
        if (c.logged) {
            EXPECT_NE(text.find(c.logged), std::string::npos) << text;
            // The search goes on one character after the first hit, so a document with both counts
            // missing must name them in a single complaint.
            EXPECT_EQ(text.find("holds no count", complaint + 1), std::string::npos)
                << "one line per document";
        }
    }
}

// The answers-file bridge installs its configuration while the server manager starts, ahead of Init.
TEST_F(FuelCountdown, AConfigurationInstalledBeforeInitIsReadThere)
{
    // The manager of the fixture reads this document too. Dropping that manager and forgetting the
    // static counts leaves the document in the game data as the one source, and no further load
    // event comes, so 9 and 30 prove that Init reads it.
    Configure({{"maxFuelCap", 9}, {"fuelGeneration", 30}});
    m_Manager.reset();
    FuelGenerationManager::ForgetGameConfig();
    m_Manager = std::make_unique<FuelGenerationManager>();
    m_Manager->Init();
    EXPECT_EQ(FuelGenerationManager::GetMaxFuelCap(), 9u);
    EXPECT_EQ(FuelGenerationManager::GetFuelGeneration(), 30u);
}

TEST_F(FuelCountdown, WithTheCapAtZeroBeforeAnyConfigurationTheCountdownNeverRuns)
{
    Nimbrel_Helper::SetServerTimeMs(kNow);
    // Prepare is left out, so the cap is still 0 and a fuel of 0 is already at it. The sync time
    // an hour back would otherwise be long enough for a request at 12 units an hour.
    StartCounting(kNow - 3'600'000);
    EXPECT_EQ(FrameAt(kNow), 0u);
    EXPECT_TRUE(m_Manager->IsCounting());
    EXPECT_EQ(Requests(), 0);
}

// The server clock reads 0 until the first stamp; no unlimited fuel runs before it, and still nothing
// counts.
TEST_F(FuelCountdown, BeforeAnyServerTimeNothingCountsAndNothingIsAsked)
{
    Prepare();
    StartCounting(kNow - 3'600'000);
    // The clock goes back to 0 only now, because StartCounting needs a server time for its own
    // request.
    Nimbrel_Helper::SetServerTimeMs(0);
    Skyhaul::EventHelper::SendEvent("ACTIVATE_APP");
    Skyhaul::EventHelper::SendEvent("OPEN_SESSION");
    // The 0 is not the end of a period here: an ended countdown would have stopped counting and
    // sent a request.
    EXPECT_EQ(FrameAt(0), 0u);
    EXPECT_TRUE(m_Manager->IsCounting()) << "standing, not finished";
    EXPECT_EQ(Requests(), 0);
}

TEST_F(FuelCountdown, AnOpenedSessionLeavesOneRequestWhoseAnswerStartsTheCountdown)
{
    Prepare(1);
    Skyhaul::EventHelper::SendEvent("OPEN_SESSION");
    EXPECT_EQ(Requests(), 1);
    EXPECT_FALSE(m_Manager->IsCounting());
    // Between the request and its answer a frame neither counts nor asks again.
    EXPECT_EQ(FrameAt(kNow), 0u);
    EXPECT_TRUE(m_Bridge.OnGeneratedFuelAnswer({{"fuelToAdd", 2}, {"syncTimestamp", kNow - 100}}));
    EXPECT_EQ(Data().GetFuel(), 3);
    EXPECT_EQ(Data().GetFuelSyncTime(), kNow - 100);
    EXPECT_TRUE(m_Manager->IsCounting());
    // 100 ms of the 300 s have passed, and the remaining 299.9 s are cut to whole seconds.
    EXPECT_EQ(FrameAt(kNow), 299u);
    EXPECT_EQ(Requests(), 1);
}

TEST_F(FuelCountdown, AppComingBackAndSessionOpeningEachAskWithoutStoppingTheCountdown)
{
    Prepare();
    StartCounting(kNow);
    Skyhaul::EventHelper::SendEvent("ACTIVATE_APP");
    Skyhaul::EventHelper::SendEvent("OPEN_SESSION");
    // The request of StartCounting was cleared from the log, so these two belong to the two
    // events. The countdown goes on from the old sync time: 300 - 100 = 200.
    EXPECT_EQ(Requests(), 2);
    EXPECT_TRUE(m_Manager->IsCounting());
    EXPECT_EQ(FrameAt(kNow + 100'000), 200u);
}

TEST_F(FuelCountdown, TheSecondsFollowTheServerClockAndTheRequestGoesOutOnTheFrameThatReachesZero)
{
    Prepare();
    StartCounting(kNow);
    // The rows run in order on one countdown, and the last one ends it. What remains is cut to
    // whole seconds: after 299'500 ms half a second is left, which reads as 0, so the request goes
    // out on that frame.
    const struct
    {
        int64_t elapsedMs;
        uint32_t seconds;
    } cases[] = {{-50'000, 300}, {0, 300}, {100, 299}, {150'000, 150}, {299'000, 1}, {299'500, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elapsedMs);
        EXPECT_EQ(FrameAt(kNow + c.elapsedMs), c.seconds)
            << "a sync time ahead of the clock shows the period";
    }
    EXPECT_EQ(Requests(), 1);
    EXPECT_FALSE(m_Manager->IsCounting());
    // The period is over by 100 s, yet the frame does nothing, since the countdown stopped when it
    // asked.
    EXPECT_EQ(FrameAt(kNow + 400'000), 0u);
    EXPECT_EQ(Requests(), 1) << "the countdown stands until the answer";
}

// Below the cap of 5 the minutes may pass 59; from the cap on the seconds are not shown at all.
TEST_F(FuelCountdown, TheCountdownTextShowsMinutesAndSecondsBelowTheCapAndDashesFromIt)
{
    Prepare();
    // The minutes are not turned into hours: 3725 s are 62 * 60 + 5 and read "62:05". The seconds
    // are padded to two digits and the minutes are not. The comparison is with the static cap that
    // Prepare configured.
    const struct
    {
        int32_t fuel;
        uint32_t seconds;
        const char* text;
    } cases[] = {{0, 300, "5:00"}, {4, 65, "1:05"},   {2, 3725, "62:05"},
                 {4, 0, "0:00"},   {5, 300, "- - -"}, {9, 65, "- - -"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FuelGenerationManager::FormatCountdown(c.fuel, c.seconds), c.text);
    }
    StartCounting(kNow);
    // 300 - 65 = 235 s, which is 3 * 60 + 55 and so "3:55".
    EXPECT_EQ(FrameAt(kNow + 65'000), 235u);
    EXPECT_EQ(m_Manager->GetCountdownText(Data().GetFuel()), "3:55");
    EXPECT_EQ(FuelGenerationManager::GetPlayerCountdownText(), "0:00") << "no game context, no countdown";
    // At the cap the dashes come from the fuel in the player data alone, so they appear even
    // without a game context.
    Data().SetFuel(5);
    EXPECT_EQ(FuelGenerationManager::GetPlayerCountdownText(), "- - -");
}

// The backend's "fuelToAdd" covers all the periods missed; the client asks once.
TEST_F(FuelCountdown, HoursOfflineGiveOneRequestAndTheAnswerBringsTheFuelAndTheNextPeriod)
{
    Prepare(1);
    // Five hours at 12 units an hour are 60 periods, and still one request is sent. The fuel comes
    // from the answer and is not worked out here: 1 + 3 = 4.
    StartCounting(kNow - 5 * 3'600'000);
    EXPECT_EQ(FrameAt(kNow), 0u);
    EXPECT_EQ(FrameAt(kNow + 1000), 0u);
    EXPECT_EQ(Requests(), 1);
    EXPECT_TRUE(m_Bridge.OnGeneratedFuelAnswer({{"fuelToAdd", 3}, {"syncTimestamp", kNow}}));
    EXPECT_EQ(Data().GetFuel(), 4);
    EXPECT_EQ(FrameAt(kNow + 1000), 299u);
}

TEST_F(FuelCountdown, AtTheCapTheSecondsKeepTheirValueUntilSpendingTakesTheFuelBelowIt)
{
    Prepare(4);
    StartCounting(kNow);
    // Leaves 299 as the value that has to survive the frames at the cap.
    EXPECT_EQ(FrameAt(kNow + 100), 299u);
    for (const int32_t fuel : {5, 7}) {
        SCOPED_TRACE(fuel);
        Data().SetFuel(fuel);
        // 400 s are more than a period, so below the cap this frame would have asked for fuel.
        EXPECT_EQ(FrameAt(kNow + 400'000), 299u);
    }
    EXPECT_EQ(Requests(), 0);
    // 7 - 3 = 4 takes the fuel below the cap, and the new period starts at the current clock. With
    // the old sync time, 400 s would already have passed and the next frame would ask at once.
    Data().AddFuel(-3, "consume_level_fuel");
    EXPECT_EQ(FrameAt(kNow + 400'000), 300u) << "spending moved the sync time to its moment";
}

TEST_F(FuelCountdown, UnlimitedFuelAsksNothingAndTheFirstPeriodAfterItCountsFromItsEnd)
{
    Prepare();
    StartCounting(kNow - 100'000);
    const int64_t end = kNow + 60'000;
    // From here on neither the two events nor a direct call may send a request, although the
    // countdown is running.
    Data().SetUnlimitedFuelEndTime(end);
    Skyhaul::EventHelper::SendEvent("ACTIVATE_APP");
    Skyhaul::EventHelper::SendEvent("OPEN_SESSION");
    m_Manager->AddGeneratedFuel();
    EXPECT_EQ(FrameAt(end), 0u) << "the end itself is still unlimited";
    EXPECT_EQ(Requests(), 0);
    EXPECT_EQ(Data().GetFuelSyncTime(), end);
    // Counted from the end, 100 ms have passed and 299 s are left. From the old sync time it would
    // be 160.1 s passed and 139 left.
    EXPECT_EQ(FrameAt(end + 100), 299u);
}

TEST_F(FuelCountdown, NoGenerationKeepsTheLargestValueAndNeverAsks)
{
    // A rate of 0 has no period to divide an hour into, so the largest value stands for it.
    Prepare(0, 0);
    StartCounting(kNow);
    // The value must not run down either: a year is 31'536'000 s, which would show clearly below
    // the largest value. In milliseconds a year is beyond 32 bits, hence the 64-bit factors.
    for (const int64_t later : {int64_t{0}, int64_t{86'400'000}, int64_t{365} * 86'400'000}) {
        SCOPED_TRACE(later);
        EXPECT_EQ(FrameAt(kNow + later), kLargest);
    }
    EXPECT_EQ(Requests(), 0);
}

// Only the latest request's callback is kept, and the first answer runs it.
TEST_F(FuelCountdown, TwoRequestsInFlightApplyBothAnswersAndRestartTheCountdownOnce)
{
    Prepare(1);
    Skyhaul::EventHelper::SendEvent("ACTIVATE_APP");
    Skyhaul::EventHelper::SendEvent("OPEN_SESSION");
    EXPECT_EQ(Requests(), 2);
    EXPECT_FALSE(m_Manager->IsCounting());
    EXPECT_TRUE(m_Bridge.OnGeneratedFuelAnswer({{"fuelToAdd", 1}, {"syncTimestamp", kNow - 10'000}}));
    EXPECT_TRUE(m_Manager->IsCounting());
    // False means that no callback was waiting any more. The fuel and the sync time of this answer
    // are applied all the same: 1 + 1 + 1 = 3 units, and 300 s instead of the 290 s that the first
    // answer's sync time would give.
    EXPECT_FALSE(m_Bridge.OnGeneratedFuelAnswer({{"fuelToAdd", 1}, {"syncTimestamp", kNow}}));
    EXPECT_EQ(Data().GetFuel(), 3);
    EXPECT_EQ(FrameAt(kNow), 300u) << "counted from the later sync time";
}

TEST_F(FuelCountdown, AnAnswerAfterTheManagerIsGoneOnlyAppliesItsFuel)
{
    Prepare(1);
    m_Manager->AddGeneratedFuel();
    // The bridge keeps the callback of the request beyond the manager's life, so running it must
    // not touch the manager.
    m_Manager.reset();
    EXPECT_TRUE(m_Bridge.OnGeneratedFuelAnswer({{"fuelToAdd", 2}}));
    EXPECT_EQ(Data().GetFuel(), 3);
}

// "fuelToAdd" and "syncTimestamp" come from the service and count only as numbers; any answer restarts
// the countdown.
TEST_F(FuelCountdown, TheAnswersFuelAndSyncTimeAreUsedOnlyWhenTheyAreNumbers)
{
    Prepare(1);
    // Each row starts from a fuel of 1 and a sync time of 1, so a 1 in the results means left
    // alone. 2.7 units add 2, and 0 or less adds nothing. 2147483648 is one more than an int32
    // holds and is refused as a whole.
    const struct
    {
        const char* what;
        json answer;
        int32_t fuel;
        int64_t sync;
        const char* logged;
    } cases[] = {
        {"both", {{"fuelToAdd", 2}, {"syncTimestamp", kNow}}, 3, kNow, nullptr},
        {"a fraction of fuel", {{"fuelToAdd", 2.7}}, 3, 1, nullptr},
        {"no fuel", {{"fuelToAdd", 0}, {"syncTimestamp", 5}}, 1, 5, nullptr},
        {"less than none", {{"fuelToAdd", -4}}, 1, 1, nullptr},
        {"fuel as text", {{"fuelToAdd", "2"}}, 1, 1, R"("fuelToAdd" is no int: "2")"},
        {"fuel beyond 32 bits", {{"fuelToAdd", 2147483648u}}, 1, 1, "is no int: 2147483648"},
        {"a sync time as text", {{"syncTimestamp", "soon"}}, 1, 1, R"("syncTimestamp" is no time)"},
        {"a negative sync time", {{"syncTimestamp", -5}}, 1, 1, "is no time: -5"},
        {"no object", json::array({2, kNow}), 1, 1, nullptr},
        {"empty", json::object(), 1, 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::LogCapture log;
        Data().SetFuel(1);
        Data().SetFuelSyncTime(1);
        m_Manager->AddGeneratedFuel();
        EXPECT_TRUE(m_Bridge.OnGeneratedFuelAnswer(c.answer));
        EXPECT_TRUE(m_Manager->IsCounting());
        EXPECT_EQ(Data().GetFuel(), c.fuel);
        EXPECT_EQ(Data().GetFuelSyncTime(), c.sync);
        if (c.logged)
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        else
            EXPECT_FALSE(log.Contains("add-generated-fuel is no")) << log.Text();
        // Where the sync time is 1 or 5 the period is long over, so this frame ends the countdown
        // and the next row has to start it anew to pass.
        m_Manager->Update(0.1f);
    }
}

TEST_F(FuelCountdown, WithoutABridgeNothingIsAsked)
{
    Prepare();
    // The manager still hears the event, so the missing bridge has to be noticed at the moment of
    // asking.
    Nimbrel_Helper::SetInstance(nullptr);
    Skyhaul::EventHelper::SendEvent("OPEN_SESSION");
    EXPECT_EQ(Requests(), 0);
}
}
