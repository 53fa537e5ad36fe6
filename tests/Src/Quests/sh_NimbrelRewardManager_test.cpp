// The reward manager fed by the client's reward module: claims made once, the daily calendar with its
// months, "totalDaysPlay" and counter 15, the result popups' gates over the dialog manager's units, and
// the pending rewards that can never show or have no popup unit yet.
#include "Src/Quests/RewardRig.h"

#include "Nimbrel/Commands/Refresh.h"
#include "Nimbrel/Context/DailyReward.h"
#include "Nimbrel/Utils/ConnectionProber.h"
#include "Src/Network/BridgeFixture.h"
#include "Src/Quests/sh_DailyReward.h"
#include "Src/Quests/sh_NimbrelEventManager.h"
#include "Src/Tournaments/sh_DailyTourBase.h"
#include "Src/UI/Units/DialogManagerFixture.h"
#include "Src/sh_GameData.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

namespace
{
using nlohmann::json;

// The month that counts as the current one. A daily reward with this "m" is kept; one with another
// month is closed as expired.
constexpr int32_t kJuneMonth = TestSupport::RewardRig::kJune;

// The codes 20 and 30 have no popup unit in this layout, and the cases of rewards that are passed
// over depend on that. Popup_DailyTourEnded is the one the entries of code 21 open.
constexpr const char* kRewardUnits = R"(<UI><Units>
  <Unit ID="Popup_DailyTourEnded" ResourceID="Layout2D:Popup" Popup="true"/>
  <Unit ID="DailyTournamentBase" ResourceID="Layout2D:Plain2" Class="DailyTournamentBase"/>
  <Unit ID="Map" ResourceID="Layout2D:Plain1"/>
</Units></UI>)";

class DailyEvents : public Skyhaul::EventHandler
{
public:
    DailyEvents() : EventHandler("DailyEvents")
    {
        RegisterAsEventHandler();
        SubscribeToEvent("DAILYREWARDS_UPDATED");
        SubscribeToEvent("CLAIM_DAILY_REWARD");
    }
    // Unregisters itself on destruction, so TearDown destroys it while the dispatcher still
    // exists.
    ~DailyEvents() override { UnregisterAsEventHandler(); }
    int32_t HandleEvent(const Orvane::CEvent& event) override
    {
        // The unchecked cast rests on the two subscriptions above, as both names are game events.
        heard.push_back(static_cast<const Skyhaul::Event&>(event).GetName());
        return 1;
    }
    std::vector<std::string> heard;
};

class RewardManagerTest : public DialogTest::DialogManagerTest
{
protected:
    void SetUp() override
    {
        DialogManagerTest::SetUp();
        if (HasFatalFailure())
            return;
        tinyxml2::XMLDocument units;
        ASSERT_EQ(units.Parse(kRewardUnits), tinyxml2::XML_SUCCESS);
        // The units are there before the rig makes the reward manager, so the first reward that
        // comes in already finds its popup.
        m_Manager.LoadUnits(units, &manager);
        m_Data = std::make_unique<Skyhaul::GameData>();
        m_Rig = std::make_unique<TestSupport::RewardRig>();
        m_Events = std::make_unique<DailyEvents>();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the listener goes before the manager it hears, and the player data
        // after the manager that writes to it.
        m_Events.reset();
        m_Rig.reset();
        m_Data.reset();
        DialogManagerTest::TearDown();
    }

    Skyhaul::NimbrelRewardManager& Rewards() { return *m_Rig->rewards; }
    // A new manager, nothing claimed, and the module empty; the claims sent so far.
    size_t FreshStart()
    {
        // Replacing the manager forgets the claimed ids, and the empty reply makes the module drop
        // its rewards. The journal of claims is not cleared, so callers compare with the returned
        // number.
        m_Rig->Remove();
        m_Rig->Add();
        m_Rig->Reply(json::array());
        return m_Rig->Claims().size();
    }
    static json Daily(const char* id, int32_t total, json data)
    {
        // Code 1 marks a daily reward. "tot" is its day, the number by which ClaimDailyReward()
        // later finds it.
        json entry = {{"rid", id}, {"code", 1}, {"tot", total}};
        // A null leaves the key out altogether, which is how the case "no data" is made.
        if (!data.is_null())
            entry["data"] = std::move(data);
        return entry;
    }
    static json Pending(const char* id, int32_t code, json data)
    {
        return {{"rid", id}, {"code", code}, {"data", std::move(data)}};
    }
    // A daily tournament's end over the map: shown when nothing holds it back.
    static json TourEnded(const char* id) { return Pending(id, 21, {{"loc", 3}}); }
    // The map shown, past the start screen.
    void OnTheMap()
    {
        // Callers wrap this function in ASSERT_NO_FATAL_FAILURE, since a fatal failure in here
        // would only end the helper.
        ASSERT_NO_FATAL_FAILURE(PassStartScreen());
        Show("Map");
        PastFade();
    }

    std::unique_ptr<Skyhaul::GameData> m_Data;
    std::unique_ptr<TestSupport::RewardRig> m_Rig;
    std::unique_ptr<DailyEvents> m_Events;
};

TEST_F(RewardManagerTest, EachRewardIsClaimedOnceAndNeverKeptAgain)
{
    const json reward = Pending("t-1", 10, {{"loc", 3}});
    m_Rig->Reply({reward});
    ASSERT_NE(Rewards().FindReward("t-1"), nullptr);
    // Without a claim the reward keeps the data exactly as the module delivered it.
    EXPECT_EQ(Rewards().FindReward("t-1")->GetRewardData(), reward["data"]) << "FindReward gives the context";
    Rewards().ClaimReward("t-1");
    Rewards().ClaimReward("t-1");
    EXPECT_EQ(Rewards().FindReward("t-1"), nullptr);
    EXPECT_EQ(m_Rig->Claims(), (std::vector<json>{{{"id", "t-1"}}})) << "two claims send one";

    // The module still has the reward, so it arrives as an update. After the empty reply it
    // arrives as a new one, and both ways have to respect the claimed ids.
    m_Rig->Reply({reward});
    EXPECT_EQ(Rewards().FindReward("t-1"), nullptr) << "reported again as updated";
    m_Rig->Reply(json::array());
    m_Rig->Reply({reward});
    EXPECT_EQ(Rewards().FindReward("t-1"), nullptr) << "reported again as created";

    // Claiming an unknown id sends nothing, but the id is remembered and the reward is turned away
    // when it comes.
    Rewards().ClaimReward("later");
    m_Rig->Reply({Pending("later", 20, json::object())});
    EXPECT_EQ(Rewards().FindReward("later"), nullptr) << "an id claimed before it came";
    EXPECT_EQ(m_Rig->Claims().size(), 1u) << "nothing was pending to claim";
}

TEST_F(RewardManagerTest, OnlyTheCodesOfTheTableAreKeptAndARemovedRewardGoes)
{
    // Code 5 is not in the table and is ignored, 10 and 30 are kept as pending, and code 1 goes to
    // the calendar.
    m_Rig->Reply({Pending("a", 5, json::object()), Pending("b", 10, json::object()),
                  Pending("c", 30, {{"rtype", 3}, {"loc", nullptr}, {"reward", json::object()}}),
                  Daily("d", 1, {{{"m", kJuneMonth}}})});
    EXPECT_EQ(Rewards().FindReward("a"), nullptr);
    EXPECT_NE(Rewards().FindReward("b"), nullptr);
    EXPECT_NE(Rewards().FindReward("c"), nullptr);
    EXPECT_EQ(Rewards().FindReward("d"), nullptr) << "a daily reward is no pending one";
    EXPECT_EQ(Rewards().GetDailyRewardCount(), 1u);
    // This reply lists only "c", so "b" and the daily "d" are removed, while "c" itself comes with
    // a location in place of the null.
    m_Rig->Reply({Pending("c", 30, {{"rtype", 3}, {"loc", 1}, {"reward", json::object()}})});
    EXPECT_EQ(Rewards().FindReward("b"), nullptr);
    EXPECT_EQ(Rewards().GetDailyRewardCount(), 0u);
    ASSERT_NE(Rewards().FindReward("c"), nullptr);
    EXPECT_EQ(Rewards().FindReward("c")->GetRewardData()["loc"], 1) << "the update replaced the copy";
    // Ignoring or removing a reward must not claim it.
    EXPECT_TRUE(m_Rig->Claims().empty());
}

TEST_F(RewardManagerTest, AClaimedDailyRewardIsDroppedUntilReset)
{
    const json day = Daily("d-2", 2, {{{"m", kJuneMonth}}});
    m_Rig->Reply({day, Daily("d-5", 5, {{{"m", kJuneMonth}}})});
    ASSERT_EQ(Rewards().GetDailyRewardCount(), 2u);
    // The arrivals may have raised DAILYREWARDS_UPDATED; only what the claims raise matters from
    // here.
    m_Events->heard.clear();

    // No reward has the day 9, so neither an event nor a claim goes out.
    Rewards().ClaimDailyReward(9, 0);
    EXPECT_EQ(Rewards().GetDailyRewardCount(), 2u) << "no reward of that day";
    EXPECT_TRUE(m_Events->heard.empty());
    EXPECT_TRUE(m_Rig->Claims().empty());

    // Day 2 matches the "tot" of "d-2". The claim carries the id of that reward together with the
    // item and the day passed in.
    Rewards().ClaimDailyReward(2, 0);
    EXPECT_EQ(Rewards().GetDailyRewardCount(), 1u);
    EXPECT_EQ(m_Events->heard, std::vector<std::string>{"CLAIM_DAILY_REWARD"});
    EXPECT_EQ(m_Rig->Claims(), (std::vector<json>{{{"id", "d-2"}, {"data", {{"item", 0}, {"day", 2}}}}}));

    // The module lists the claimed day until the server drops it. The manager has to hold it off
    // by its id, or the player could collect it twice.
    m_Rig->Reply({day, Daily("d-5", 5, {{{"m", kJuneMonth}}})});
    EXPECT_EQ(Rewards().GetDailyRewardCount(), 1u) << "the module still lists it";
    // Reset empties the calendar and also forgets the claimed ids, so the same reply now gives two
    // rewards.
    Rewards().Reset();
    EXPECT_EQ(Rewards().GetDailyRewardCount(), 0u);
    m_Rig->Reply({day, Daily("d-5", 5, {{{"m", kJuneMonth}}})});
    EXPECT_EQ(Rewards().GetDailyRewardCount(), 2u) << "accepted again after Reset";
}

TEST_F(RewardManagerTest, ADailyRewardOfAnotherMonthOrNoneIsClosedAsExpired)
{
    // Valid data is an array of objects: {{{"m", 5}}} is an array with one object, while {{"m",
    // 6}} is a bare object and so of another type. With two months in the array the later one
    // counts, so June followed by 5 is expired.
    const struct
    {
        const char* what;
        json data;
    } cases[] = {
        {"another month", {{{"m", 5}}}},
        {"the month given last wins", {{{"m", kJuneMonth}}, {{"m", 5}}}},
        {"no month", {{{"tdp", 3}}}},
        {"no data", nullptr},
        {"data of another type", {{"m", kJuneMonth}}},
        {"a month of another type", {{{"m", "6"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case closes the id "x", which the manager would then refuse in the next one.
        const size_t claimed = FreshStart();
        m_Data->SetPlayingDaysThisMonth(7);
        // The stored month is already June, so the fall from 7 playing days to 1 cannot come from
        // a change of month; it comes from closing the reward.
        m_Data->SetDailyRewardMonth(kJuneMonth);
        m_Rig->Reply({Daily("x", 4, c.data)});
        EXPECT_EQ(Rewards().GetDailyRewardCount(), 0u);
        const std::vector<json> claims = m_Rig->Claims();
        ASSERT_EQ(claims.size(), claimed + 1);
        // An expired reward is closed with "fk" and carries neither item nor day.
        EXPECT_EQ(claims.back(), (json{{"id", "x"}, {"data", {{"fk", true}}}}));
        EXPECT_EQ(m_Data->GetPlayingDaysThisMonth(), 1);
        EXPECT_EQ(m_Data->GetDailyRewardMonth(), kJuneMonth);
        // Even with the right month the reward stays out, since closing it counts as a claim.
        m_Rig->Reply({Daily("x", 4, {{{"m", kJuneMonth}}})});
        EXPECT_EQ(Rewards().GetDailyRewardCount(), 0u) << "its id is claimed";
    }
}

TEST_F(RewardManagerTest, ANewMonthRestartsThePlayingDaysAndTheRewardsRaiseThem)
{
    // 20 days in month 5: if the new month did not restart the count, the first reward's total of
    // 3 could not lower it to 3.
    m_Data->SetPlayingDaysThisMonth(20);
    m_Data->SetDailyRewardMonth(5);
    // The count follows the largest total of the month: 3 sets it to 3, 2 leaves it there, 5
    // raises it to 5.
    const struct
    {
        int32_t total;
        int32_t days;
    } steps[] = {{3, 3}, {2, 3}, {5, 5}};
    json list = json::array();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.total);
        // The list grows by one entry per step, so the earlier rewards stay listed and only the
        // new one is read as an arrival.
        list.push_back(Daily(("d" + std::to_string(list.size())).c_str(), step.total, {{{"m", kJuneMonth}}}));
        m_Rig->Reply(list);
        EXPECT_EQ(m_Data->GetPlayingDaysThisMonth(), step.days);
        EXPECT_EQ(m_Data->GetDailyRewardMonth(), kJuneMonth);
    }
    // All the rewards are of the current month, so none was closed.
    EXPECT_TRUE(m_Rig->Claims().empty());
}

TEST_F(RewardManagerTest, DaysPlayedAndCounterFifteenOnlyGrow)
{
    // The steps build on each other. "tdp" raises the days played from 10 to 11 only in the last
    // one; the counter follows the total and goes from 4 over 6 to 7. A "tdp" that is text or
    // beyond 32 bits is ignored, while the total of the same entry still counts.
    const struct
    {
        const char* what;
        json data;
        int32_t total;
        int32_t daysPlayed;
        int32_t counter;
    } steps[] = {
        {"first", {{{"m", kJuneMonth}, {"tdp", 10}}}, 4, 10, 4},
        {"smaller", {{{"m", kJuneMonth}}, {{"tdp", 7}}}, 2, 10, 4},
        {"equal", {{{"m", kJuneMonth}, {"tdp", 10}}}, 4, 10, 4},
        {"no tdp", {{{"m", kJuneMonth}}}, 6, 10, 6},
        {"tdp of another type", {{{"m", kJuneMonth}, {"tdp", "12"}}}, 6, 10, 6},
        {"tdp beyond 32 bits", {{{"m", kJuneMonth}, {"tdp", 1e20}}}, 6, 10, 6},
        {"larger", {{{"m", kJuneMonth}, {"tdp", 11}}}, 7, 11, 7},
    };
    int index = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // Each reply holds one new id, so the reward before it is removed. Both values have to
        // survive that.
        m_Rig->Reply({Daily(("d" + std::to_string(index++)).c_str(), step.total, step.data)});
        int32_t daysPlayed = 0;
        EXPECT_TRUE(m_Data->GetCounter("totalDaysPlay", daysPlayed));
        EXPECT_EQ(daysPlayed, step.daysPlayed);
        EXPECT_EQ(m_Data->GetAchievementCounter(Skyhaul::NimbrelRewardManager::kDaysPlayedAchievement),
                  step.counter);
    }
}

TEST_F(RewardManagerTest, DailyRewardsAreReadInIdOrderUpToTheCount)
{
    // Sent in the order "b", "a" and read back as "a", "b": the index follows the ids, not the
    // arrival.
    m_Rig->Reply({Daily("b", 2, {{{"m", kJuneMonth}}}), Daily("a", 1, {{{"m", kJuneMonth}}})});
    ASSERT_EQ(Rewards().GetDailyRewardCount(), 2u);
    ASSERT_NE(Rewards().GetDailyReward(0), nullptr);
    EXPECT_EQ(Rewards().GetDailyReward(0)->GetRewardId(), "a");
    EXPECT_EQ(Rewards().GetDailyReward(1)->GetTotal(), 2);
    // The index equal to the count is already outside and gives null.
    EXPECT_EQ(Rewards().GetDailyReward(2), nullptr);
    Rewards().ClearDailyRewards();
    EXPECT_EQ(Rewards().GetDailyReward(0), nullptr);
}

TEST_F(RewardManagerTest, AResultPopupOpensOnlyWhenTheScreenAllowsIt)
{
    ASSERT_NO_FATAL_FAILURE(OnTheMap());
    // No top means that the map itself is on top. With hostBusy another popup is put in the queue
    // first.
    const struct
    {
        const char* what;
        const char* top;
        bool hostBusy;
        bool opens;
    } cases[] = {
        {"over the map", nullptr, false, true},
        {"over the shop", "Shop", false, false},
        {"over a popup", "Popup", false, false},
        {"over the daily tournament, ready", "DailyTournamentBase", false, true},
        {"while a popup waits in the queue", nullptr, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.top) {
            Show(c.top);
            PastFade();
            ASSERT_STREQ(m_Dialogs->GetTopUnitId(), c.top);
        }
        if (c.hostBusy)
            m_Dialogs->ShowPopup(Skyhaul::DialogManager::kPopupCoinsNotEnough);
        // The same id in every case: the reward is never claimed, so it stays pending and is
        // offered again each time.
        m_Rig->Reply({TourEnded("r-1")});
        Rewards().Update(0.0f);
        const std::vector<std::string> queued = m_Dialogs->GetQueuedPopups();
        // Counts this popup only, since in the busy case the other one is in the queue as well.
        EXPECT_EQ(std::count(queued.begin(), queued.end(), "Popup_DailyTourEnded"), c.opens ? 1 : 0);
        // Flushing takes the popup from the queue without claiming the reward, so the next case
        // starts with an empty queue.
        m_Dialogs->FlushPendingUnits();
        if (c.top) {
            Hide(c.top);
            PastFade();
        }
    }
}

// Whatever holds the first reward back decides: a reward that can never show is dropped, and one whose
// popup has no unit is passed over, so the reward behind each opens; one that waits for the screen
// stays first in line.
TEST_F(RewardManagerTest, ARewardThatCannotShowHoldsBackNoRewardBehindIt)
{
    ASSERT_NO_FATAL_FAILURE(OnTheMap());
    const struct
    {
        const char* what;
        json first;
        // Whether the reward stays pending. A kept one is skipped in silence; a dropped one leaves
        // a line in the log.
        bool kept;
        bool dropLine;
    } cases[] = {
        {"a challenge of another rtype",
         Pending("a", 30, {{"rtype", 2}, {"loc", 1}, {"reward", json::object()}}), false, true},
        {"a challenge without its rtype", Pending("a", 30, {{"loc", 1}, {"reward", json::object()}}), false,
         true},
        {"a challenge without a reward", Pending("a", 30, {{"rtype", 3}, {"loc", 1}}), false, true},
        {"a challenge of a text location", Pending("a", 30, {{"rtype", 3}, {"loc", "1"}, {"reward", 5}}),
         false, true},
        {"data that is no object", Pending("a", 21, {1, 2}), false, true},
        {"no data", json{{"rid", "a"}, {"code", 10}}, false, true},
        {"a final-rank unit that is no final-rank popup", Pending("a", 10, {{"loc", 3}}), true, false},
        {"no daily final-rank unit", Pending("a", 20, {{"loc", 3}}), true, false},
        {"no challenge unit",
         Pending("a", 30,
                 {{"rtype", 3}, {"loc", nullptr}, {"lid", 7}, {"reward", {{"gems", "2"}, {"coins", 5}}}}),
         true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t claimed = FreshStart();
        // Started before the reply, because a reward that can never show is dropped when it
        // arrives and not at the first update.
        TestSupport::LogCapture log;
        m_Rig->Reply({c.first, TourEnded("b")});
        // "a" sorts before "b", so a manager that stopped at the first reward would never reach
        // the one behind it.
        EXPECT_EQ(Rewards().FindReward("a") != nullptr, c.kept);
        EXPECT_EQ(log.Contains("reward \"a\" of code"), c.dropLine) << log.Text();
        Rewards().Update(0.0f);
        EXPECT_EQ(m_Dialogs->GetQueuedPopups(), std::vector<std::string>{"Popup_DailyTourEnded"});
        m_Dialogs->FlushPendingUnits();
        Rewards().ClaimReward("b");
        // With "b" gone a kept "a" is tried again, finds no popup again and must leave the queue
        // empty.
        Rewards().Update(0.0f);
        EXPECT_TRUE(m_Dialogs->GetQueuedPopups().empty()) << "nothing else to show";
        EXPECT_EQ(Rewards().FindReward("a") != nullptr, c.kept) << "tried again later, never claimed";
        const std::vector<json> claims = m_Rig->Claims();
        // The only new claim is that of "b": dropping "a" sends nothing to the server.
        ASSERT_EQ(claims.size(), claimed + 1);
        EXPECT_EQ(claims.back(), (json{{"id", "b"}}));
    }
}

TEST_F(RewardManagerTest, ARewardWaitingForTheScreenStaysFirstInLine)
{
    ASSERT_NO_FATAL_FAILURE(OnTheMap());
    // Both rewards could show, so what follows depends on the screen and on their order alone.
    m_Rig->Reply({TourEnded("a"), TourEnded("b")});
    Show("Shop");
    PastFade();
    // The shop on top holds back both. "b" must not slip past "a", which waits only for the screen
    // and is not passed over.
    Rewards().Update(0.0f);
    EXPECT_TRUE(m_Dialogs->GetQueuedPopups().empty());
    Hide("Shop");
    PastFade();
    Rewards().Update(0.0f);
    const std::vector<std::string> queued = m_Dialogs->GetQueuedPopups();
    // One popup at a time, although both rewards could show by now.
    ASSERT_EQ(queued, std::vector<std::string>{"Popup_DailyTourEnded"});
    m_Dialogs->FlushPendingUnits();
    Rewards().ClaimReward("a");
    EXPECT_NE(Rewards().FindReward("b"), nullptr) << "the second waits its turn";
}

// At the local peer: a daily reward that expired goes with the next batch, a result's claim at once.
class RewardPeerTest : public TestSupport::BridgeFixture
{
protected:
    void TearDown() override
    {
        // The server object and the managers go before the base class takes down the bridge.
        m_Server.reset();
        Skyhaul::Manager::DestroyAll();
        BridgeFixture::TearDown();
    }
    // Frames until done() holds, each one judging spacing of the wall clock after the last. A failed
    // transfer's outcome waits for a probe cycle, which the prober judges at most once per spacing of
    // that clock, so between frames a busy sender's wait ends once its transfer and the prober's
    // workers have finished.
    [[nodiscard]] bool ProbedPumpUntil(const std::function<bool()>& done)
    {
        Nimbrel::Utils::Utils& utils = *Client().GetUtils();
        for (int frame = 0; frame < kPumpFrames; ++frame) {
            // The prober judges by this clock, so a frame that did not move it by a full spacing
            // would never settle a failed transfer.
            platform.wallClockMs += Nimbrel::Utils::ConnectionProber::kTickSpacing;
            bridge->Update(0.016f);
            if (done())
                return true;
            Nimbrel::Utils::RequestSender& sender = *Session().GetRequestSender();
            // Nothing is on its way, so there is nothing to wait for and the next frame can run at
            // once.
            if (!sender.IsBusy())
                continue;
            const Nimbrel::Utils::ConnectionProber* prober = utils.GetHelper()->GetProber();
            // Waits in real time for the worker threads. Either the sender is done, a response is
            // ready for the next frame, or transfers and probes have all ended and only another
            // step of the clock can help.
            if (!TestSupport::WaitFor([&] {
                    return !sender.IsBusy() || Session().HasQueuedResponses() ||
                           (utils.GetRunningTransferCount() == 0 &&
                            (prober == nullptr ||
                             prober->GetFinishedWorkerCount() == prober->GetWorkerCount()));
                }))
                return false;
        }
        ADD_FAILURE() << "the awaited bridge state did not come within " << kPumpFrames << " frames";
        return false;
    }

    std::unique_ptr<Skyhaul::ServerManager> m_Server;
};

TEST_F(RewardPeerTest, AnExpiredDailyRewardWaitsForTheNextBatchAndAResultsClaimGoesAtOnce)
{
    // No month is 13: the calendar closes the reward whatever the peer's clock says.
    StartPeer({{"rewards",
                {{{"rid", "old"}, {"code", 1}, {"tot", 3}, {"data", {{{"m", 13}}}}},
                 {{"rid", "t"}, {"code", 10}, {"data", {{"loc", 3}}}}}}});
    StartBridge();
    m_Server = std::make_unique<Skyhaul::ServerManager>();
    Skyhaul::NimbrelRewardManager& rewards = *Skyhaul::Manager::Get<Skyhaul::NimbrelRewardManager>();
    rewards.Init();
    // Also waits for the sender to fall idle and the queue to empty, so that the opening traffic
    // cannot carry the claim along later.
    ASSERT_TRUE(PumpUntil([&] {
        m_Server->RunTasks();
        return rewards.FindReward("t") != nullptr && !Session().GetRequestSender()->IsBusy() &&
               !Session().HasQueuedResponses();
    }));
    EXPECT_EQ(rewards.GetDailyRewardCount(), 0u);
    // A few frames without any other command show that the expired reward's claim does not start a
    // batch by itself.
    for (int frame = 0; frame < 5; ++frame)
        bridge->Update(0.016f);
    EXPECT_TRUE(Payloads("claim-reward").empty()) << "the expired reward waits for the next batch";

    // This claim starts a batch, and the one that was waiting travels in it, ahead of the new one.
    rewards.ClaimReward("t");
    ASSERT_TRUE(PumpUntil([&] { return Payloads("claim-reward").size() == 2; }));
    EXPECT_EQ(Payloads("claim-reward"),
              (std::vector<json>{{{"rewards", {{{"id", "old"}, {"data", {{"fk", true}}}}}}},
                                 {{"rewards", {{{"id", "t"}}}}}}));
    // Two payloads could also have come in two requests, so the last request is checked for
    // holding both commands.
    const std::vector<ServicesPeer::RequestRecord>& requests = peer.GetJournal().requests;
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(std::count_if(requests.back().commands.begin(), requests.back().commands.end(),
                            [](const auto& command) { return command.name == "claim-reward"; }),
              2)
        << "both in the batch the result's claim sent";
}

// A collected coin day of the calendar is paid, and its claim leaves at once with the tile's item and day.
TEST_F(RewardPeerTest, ACoinTileOfTheCalendarSendsItsClaimAtOnce)
{
    // The peer's clock is set to June to match the month 6 of the reward; otherwise the calendar
    // would close it as expired and there would be no tile to collect.
    StartPeer({{"clock", TestSupport::RewardRig::kJuneMs},
               {"rewards", {{{"rid", "day-3"}, {"code", 1}, {"tot", 3}, {"data", {{{"m", 6}}}}}}}});
    StartBridge();
    m_Server = std::make_unique<Skyhaul::ServerManager>();
    Skyhaul::NimbrelRewardManager& rewards = *Skyhaul::Manager::Get<Skyhaul::NimbrelRewardManager>();
    rewards.Init();
    ASSERT_TRUE(PumpUntil([&] {
        m_Server->RunTasks();
        return rewards.GetDailyRewardCount() == 1 && !Session().GetRequestSender()->IsBusy() &&
               !Session().HasQueuedResponses();
    }));
    Skyhaul::GameData& data = *Skyhaul::GameData::GetInstance();
    // Starts from zero, so the 80 coins checked below are those of the tile alone.
    data.SetCoins(0, true);
    Skyhaul::DailyReward tile;
    // Coins 80, item 0, day 3. The day has to equal the "tot" of the reward, or the claim would
    // find nothing.
    tile.Setup(80, 0, 3, nullptr);
    tile.OnSubmit(nullptr);
    EXPECT_EQ(data.GetCoins(), 80);
    // The reward leaves the calendar as the tile is submitted, before the peer has seen the claim.
    EXPECT_EQ(rewards.GetDailyRewardCount(), 0u);
    ASSERT_TRUE(PumpUntil([&] { return !Payloads("claim-reward").empty(); }));
    EXPECT_EQ(Payloads("claim-reward"),
              (std::vector<json>{{{"rewards", {{{"id", "day-3"}, {"data", {{"item", 0}, {"day", 3}}}}}}}}));
}

// The payloads of that command in the requests the peer took: not refused by a scripted fault and not
// a resend it had answered already.
std::vector<json> TakenPayloads(const ServicesPeer::Journal& journal, const std::string& name)
{
    std::vector<json> payloads;
    // Walks the requests in the order of the journal, so the payloads come out in the order the
    // peer took them.
    for (const ServicesPeer::RequestRecord& request : journal.requests)
        if (request.fault.empty() && !request.repeat)
            for (const ServicesPeer::CommandRecord& command : request.commands)
                if (command.name == name)
                    payloads.push_back(json::parse(command.payload));
    return payloads;
}

// The peer refuses a batch until the client gives it up, and then the session's reopenings: a result's
// claim and a gift's handling made while the last reopening is on its way wait in the client and reach
// the peer once, after the session is open again.
TEST_F(RewardPeerTest, AClaimAndAHandledEventMadeWhileTheSessionReopensAfterRefusalsReachThePeerOnce)
{
    using Nimbrel::Context::SessionState;
    using ServicesPeer::Fault;
    using ServicesPeer::FaultKind;
    StartPeer(
        {{"rewards", {{{"rid", "t"}, {"code", 10}, {"data", {{"loc", 3}}}}}},
         {"events", {{{"eid", "gift"}, {"code", 5}, {"action", 1}, {"flag", "coins"}, {"value", 10}}}}});
    StartBridge();
    m_Server = std::make_unique<Skyhaul::ServerManager>();
    auto& rewards = *Skyhaul::Manager::Get<Skyhaul::NimbrelRewardManager>();
    auto& events = *Skyhaul::Manager::Get<Skyhaul::NimbrelEventManager>();
    rewards.Init();
    events.Init();
    ASSERT_TRUE(PumpUntil([&] {
        m_Server->RunTasks();
        return rewards.FindReward("t") != nullptr && events.FindEvent("gift") != nullptr &&
               !Session().GetRequestSender()->IsBusy() && !Session().HasQueuedResponses();
    }));

    // A refused batch is retried up to the game's count before the client gives it up; a refused
    // opening is not retried, the session reopens.
    const int refusedBatches = Client().GetSettings()->GetRetryCount() + 1;
    constexpr size_t kRefusedOpens = 2;
    ASSERT_TRUE(peer.ScriptFault(
        Fault::OnCommand("refresh", FaultKind::Status).WithStatus(503).Times(refusedBatches)));
    ASSERT_TRUE(peer.ScriptFault(
        Fault::OnCommand("open-session", FaultKind::Status).WithStatus(503).Times(kRefusedOpens)));
    // Any batch would do as the one that is refused; the refresh only gives the client something
    // to send.
    Client().GetCommand<Nimbrel::Commands::Refresh>()->Send(true);
    // Made after the last refused opening: the client takes no command while a reopen is pending, and
    // drops what it held for a refused opening.
    ASSERT_TRUE(ProbedPumpUntil([&] {
        return m_Events->Count("FAILED_SESSION") == kRefusedOpens &&
               Session().GetState() == SessionState::Connecting && !Session().IsReopenPending();
    }));
    // Both calls fall into the time when no session is open, so the client has to hold them until
    // the opening succeeds.
    rewards.ClaimReward("t");
    events.CompleteEvent("gift", true);

    // Waits for at least two payloads of both kinds together. A command sent twice also ends the
    // wait and then fails the comparisons below.
    ASSERT_TRUE(ProbedPumpUntil([&] {
        const ServicesPeer::Journal journal = peer.GetJournal();
        return Session().GetState() == SessionState::Opened && !Session().GetRequestSender()->IsBusy() &&
               TakenPayloads(journal, "claim-reward").size() +
                       TakenPayloads(journal, "handle-event").size() >=
                   2;
    }));
    // Taken once, so that all the checks below look at the same state.
    const ServicesPeer::Journal journal = peer.GetJournal();
    const std::vector<json> claims = {{{"rewards", {{{"id", "t"}}}}}};
    const std::vector<json> handled = {{{"events", {"gift"}}}};
    EXPECT_EQ(TakenPayloads(journal, "claim-reward"), claims);
    EXPECT_EQ(TakenPayloads(journal, "handle-event"), handled);
    // The refused requests are exactly the scripted ones: the batch was retried to its limit and
    // not beyond, and the two openings were refused once each.
    EXPECT_EQ(std::count_if(journal.requests.begin(), journal.requests.end(),
                            [](const ServicesPeer::RequestRecord& request) { return request.status == 503; }),
              refusedBatches + kRefusedOpens);
}
}
