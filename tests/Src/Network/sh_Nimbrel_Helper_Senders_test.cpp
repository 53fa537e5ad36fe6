// The bridge's senders against the local peer: each sends its command with its payload now, with the
// next batch, or once the session is open; the task updates gather into one deferred request; the
// offer shown, the sign-in providers, the queries without a bridge and the support page.
#include "Src/Network/BridgeFixture.h"

#include "AdSystem/StandInCalls.h"
#include "Nimbrel/Context/Settings.h"
#include "Plinth/PlinthPlatform.h"
#include "Src/Network/sh_KeyedRequestListeners.h"
#include "Src/Network/sh_NimbrelHelper_Blobs.h"
#include "Src/Network/sh_TaskUpdateCommand.h"
#include "Src/Saves/sh_DataIniter.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/Utilities/sh_GameClock.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
using Skyhaul::Nimbrel_Helper;

// Adds two waits to the shared bridge fixture. Tests here often check that something was not sent,
// which means little until the traffic under way has settled.
class BridgeSendersTest : public TestSupport::BridgeFixture
{
protected:
    // Runs the pump until no request is under way and no response waits to be handled. The result
    // must be looked at, because a false means the wait ran out and later checks on the journal
    // would prove nothing.
    [[nodiscard]] bool PumpUntilIdle()
    {
        // Both halves are needed: a free request sender may still leave a response in the queue,
        // and handling that response can start more traffic.
        return PumpUntil(
            [&] { return !Session().GetRequestSender()->IsBusy() && !Session().HasQueuedResponses(); });
    }
    // Open, with the session's own follow-up requests answered.
    void OpenSession()
    {
        // Returns void because the ASSERT macros leave a function with a plain return. The peer is
        // started before the bridge, so there is something to connect to.
        StartPeer();
        StartBridge();
        ASSERT_TRUE(PumpUntilOpened());
        // Being idle is not enough here, as it can also be true before the follow-up requests have
        // left. Waiting for "ad-remote-config" in the journal first makes sure the idle state
        // comes after them, so they do not mix with the commands a test counts.
        ASSERT_TRUE(PumpUntil([&] {
            const std::vector<std::string> sent = CommandsSent();
            return std::find(sent.begin(), sent.end(), "ad-remote-config") != sent.end() &&
                   !Session().GetRequestSender()->IsBusy() && !Session().HasQueuedResponses();
        }));
    }
};

// How a sender is expected to behave in the table below; it selects which checks the loop runs.
enum class Way
{
    // Reaches the peer without the test calling Send on the session.
    Now,
    // Leaves the deferred count alone and stays out of the journal until the test calls Send.
    Queued,
    // Raises the deferred count by one at the call. With the session open, the following updates
    // move it into the batch, and from there it behaves like a queued one.
    Deferred,
};

// Runs every row of the table through one open session. A new sender needs only a row with its
// call, command name, full payload and way.
TEST_F(BridgeSendersTest, EachSenderSendsItsCommandAndPayloadItsWay)
{
    OpenSession();
    // Handed to the senders that take ready JSON. The expected payload is the same object, so
    // these rows show that the sender adds and drops nothing.
    const nlohmann::json given = {{"lid", "t-1"}, {"lvl", 4}};
    // Taken from the game clock rather than written as a number, so the "dayStamp" values in the
    // daily quest rows fit whatever day the test runs.
    const auto day = static_cast<int64_t>(Skyhaul::GameClock().GetDayNumber());
    using Send = std::function<void(Nimbrel_Helper&)>;
    // Several rows differ only in a flag. For SendLevelEnd the first flag picks the command:
    // "tn-lvl-end" in a tournament, "lvl-upd" outside one. The second picks now or queued for the
    // tournament command, while the row outside a tournament passes false and still expects the
    // command at once.
    const struct
    {
        // Names the row in failure messages; the command name would not do, since "daily-quest"
        // and "offer-complete" each stand in several rows.
        const char* what;
        // The lambdas that need the shared payload capture it by reference, which is fine because
        // the table and the payload live in the same test body.
        Send send;
        const char* name;
        // Compared as a whole, so an extra key fails as much as a missing one. A command without
        // data is written as json::object(), because a default json is null and not equal to {}.
        // Braces around pairs make an object, while {given} inside a pair makes an array with one
        // element.
        nlohmann::json payload;
        Way way;
    } cases[] = {
        {"level start (3, 12, 0): its key, no challenge",
         [](auto& b) { b.SendLevelStart(3, 12, 0); },
         "lvl-start",
         {{"loc", 3}, {"lvl", 12}, {"code", 0}, {"key", "3.12"}},
         Way::Now},
        {"level result, ended", [&](auto& b) { b.SendLevelResult(given, true); }, "lvl-end", given, Way::Now},
        {"level result, not ended", [&](auto& b) { b.SendLevelResult(given, false); }, "lvl-upd", given,
         Way::Now},
        {"tournament level end, now", [&](auto& b) { b.SendLevelEnd(given, true, true); }, "tn-lvl-end",
         given, Way::Now},
        {"tournament level end, later", [&](auto& b) { b.SendLevelEnd(given, true, false); }, "tn-lvl-end",
         given, Way::Queued},
        {"level end outside a tournament", [&](auto& b) { b.SendLevelEnd(given, false, false); }, "lvl-upd",
         given, Way::Now},
        {"tournament level start", [&](auto& b) { b.SendTournamentLevelStart(given); }, "tn-lvl-start", given,
         Way::Now},
        {"tournament update", [&](auto& b) { b.SendTournamentUpdate(given); }, "tn-u", given, Way::Queued},
        {"tournament data",
         [](auto& b) { b.GetTournamentData("t-2", nullptr, true); },
         "tn-gd",
         {{"lid", "t-2"}},
         Way::Now},
        {"daily tournament after",
         [](auto& b) { b.SendDailyTournamentAfter("d-1"); },
         "dtn-af",
         {{"lid", "d-1"}},
         Way::Now},
        {"assigned leaderboard", [](auto& b) { b.GetAssignedLeaderboardId(nullptr, false); }, "get-a-lid",
         nlohmann::json::object(), Way::Queued},
        {"invited friend reward",
         [](auto& b) { b.ClaimInvitedFriendReward(2); },
         "claim-invited-friend-reward",
         {{"findex", 2}},
         Way::Now},
        {"friends", [](auto& b) { b.GetFriends(nullptr); }, "get-friends", nlohmann::json::object(),
         Way::Now},
        {"location",
         [](auto& b) { b.BuyLocation(2, true); },
         "buy-loc",
         {{"loc", 2}, {"gems", true}},
         Way::Queued},
        {"upgrade",
         [](auto& b) { b.BuyUpgrade(2, 6, 100, 10, true); },
         "buy-upgrd",
         {{"id", 6}, {"loc", 2}, {"cgems", 10}, {"ccoins", 100}},
         Way::Now},
        {"upgrade state", [&](auto& b) { b.UpdateUpgradeState(given); }, "updt-upgrd-st", given,
         Way::Deferred},
        {"seat",
         [](auto& b) { b.BuySeat(2, "p1_2", 1, 100, 10); },
         "buy-seat",
         {{"loc", 2}, {"sid", "p1_2"}, {"utl", 1}, {"ccoins", 100}, {"cgems", 10}},
         Way::Queued},
        {"new upgrades",
         [](auto& b) { b.SendNewUpgradeCount(2, 3); },
         "new-upgrd",
         {{"loc", 2}, {"cnt", 3}},
         Way::Queued},
        {"unlock",
         [](auto& b) { b.SendUnlockUpgrade(2, 6, false, true, -1, 100, 10); },
         "unlock-upgrd",
         {{"id", 6}, {"loc", 2}, {"ad", true}, {"ccoins", 100}, {"cgems", 10}, {"offerid", -1}},
         Way::Deferred},
        {"souvenir consumed",
         [](auto& b) { b.SouvenirConsume(2, 7, false); },
         "souvenir-consume",
         {{"id", 7}, {"loc", 2}},
         Way::Queued},
        {"souvenir refilled",
         [](auto& b) { b.SouvenirRefill(2, 7, true); },
         "souvenir-refill",
         {{"id", 7}, {"loc", 2}},
         Way::Now},
        {"in-apps", [](auto& b) { b.UpdateInApps(true); }, "inapps-update", nlohmann::json::object(),
         Way::Now},
        {"analytics tags", [&](auto& b) { b.UpdateFirebaseTags(given, false); }, "firebasetags-update", given,
         Way::Queued},
        {"privacy",
         [](auto& b) { b.UpdatePrivacyConsent("1", "ads", "3", true); },
         "update-privacy-consent",
         {{"GDPRSConsentStatus", "1"}, {"GoogleAdsConfiguration", "ads"}, {"ATTAuthorizationStatus", "3"}},
         Way::Now},
        {"profile", [&](auto& b) { b.UpdatePlayerProfile(given, true); }, "upd-player-profile", given,
         Way::Now},
        {"ended offers", [](auto& b) { b.GetEndedOffers(false); }, "get-ended-offers",
         nlohmann::json::object(), Way::Queued},
        {"daily quest day",
         [](auto& b) { b.SendDailyQuestDay(true, true, false, true); },
         "daily-quest",
         {{"generate", false}, {"tomorrow", true}, {"todays", true}, {"dayStamp", day}},
         Way::Now},
        {"daily quest progress",
         [](auto& b) { b.SendDailyQuestProgress(true, false, 2, "k", 5, "n", 3); },
         "daily-quest",
         {{"dayStamp", day},
          {"todays", false},
          {"action", 2},
          {"events", {{{"count", 1}, {"name", "n"}, {"key", "k"}, {"value", 5}, {"location", 3}}}}},
         Way::Now},
        {"daily quest events",
         [&](auto& b) { b.SendDailyQuestEvents(true, true, nlohmann::json::array({given})); },
         "daily-quest",
         {{"dayStamp", day}, {"todays", true}, {"action", 0}, {"events", {given}}},
         Way::Now},
        {"daily quest collected",
         [](auto& b) { b.SendDailyQuestCollect("gold", "e-1", 19000, true); },
         "daily-quest",
         {{"generate", false},
          {"tomorrow", false},
          {"todays", true},
          {"dayStamp", day},
          {"oldDayStamp", 19000},
          {"collectedTier", "gold"},
          {"collectEventID", "e-1"}},
         Way::Now},
        {"daily quest collected without an old day",
         [](auto& b) { b.SendDailyQuestCollect("t", "", 0, true); },
         "daily-quest",
         {{"generate", false},
          {"tomorrow", false},
          {"todays", true},
          {"dayStamp", day},
          {"collectedTier", "t"},
          {"collectEventID", ""}},
         Way::Now},
        {"r-d-t", [](auto& b) { b.SendRdt(false); }, "r-d-t", nlohmann::json::object(), Way::Queued},
        {"achievement claimed",
         [](auto& b) { b.ClaimAchievement("a-1"); },
         "claim-achv",
         {{"id", "a-1"}},
         Way::Queued},
        {"gems for smiles", [](auto& b) { b.ClaimGemsForSmiles(); }, "claim-gems-for-smiles",
         nlohmann::json::object(), Way::Queued},
        {"achievement completed",
         [](auto& b) { b.CompleteAchievement(4); },
         "complete-achv",
         {{"id", 4}},
         Way::Deferred},
        {"task claimed",
         [](auto& b) { b.ClaimTask("7", 3); },
         "claim-task",
         {{"loc", 3}, {"id", "7"}},
         Way::Deferred},
        {"task completed",
         [](auto& b) { b.CompleteTask(3, 7); },
         "complete-task",
         {{"loc", 3}, {"id", 7}},
         Way::Deferred},
        {"video ad reward",
         [](auto& b) { b.ClaimVideoAdReward(1700, 2, 3, 4, 5, nullptr, nullptr); },
         "claim-video-ad-reward",
         {{"VideoAdTimeStamp", 1700},
          {"VideoAdIndex", 2},
          {"OfferID", 5},
          {"LocationID", 3},
          {"SouvenirID", 4}},
         Way::Now},
        {"tutorial", [](auto& b) { b.CompleteTutorial(12); }, "compl-tutorial", {{"id", 12}}, Way::Queued},
        {"double coins", [](auto& b) { b.SendLevelDoubleCoins(); }, "level-double-coins",
         nlohmann::json::object(), Way::Now},
        {"oil", [](auto& b) { b.ExtractOil(3); }, "ex-oil", {{"pid", 3}}, Way::Now},
        {"level reward",
         [](auto& b) { b.ClaimLevelReward(2, 1); },
         "claim-lr",
         {{"loc", 2}, {"nr", 1}},
         Way::Queued},
        {"rating", [](auto& b) { b.RateApp(); }, "rate-app", nlohmann::json::object(), Way::Queued},
        {"location reward",
         [](auto& b) { b.ClaimLocationReward(2, 3); },
         "cla-loc-rew",
         {{"loc", 2}, {"rid", 3}},
         Way::Deferred},
        {"offer complete", [](auto& b) { b.SendOfferComplete(8); }, "offer-complete", {{"id", 8}}, Way::Now},
        {"offer complete on a day",
         [](auto& b) { b.SendOfferCompleteDay(8, 2); },
         "offer-complete",
         {{"id", 8}, {"day", 2}},
         Way::Now},
        {"offer complete with callbacks",
         [](auto& b) { b.CompleteOfferWithCallback(9, nullptr, nullptr); },
         "offer-complete",
         {{"id", 9}},
         Way::Now},
        {"offer progress",
         [](auto& b) { b.SendOfferProgress(8, 3); },
         "offer-progress",
         {{"id", 8}, {"prg", 3}},
         Way::Now},
        {"offer purchase",
         [](auto& b) { b.PurchaseOffer("sku_1", 8, false, "k", nullptr); },
         "purchase-offer",
         {{"sku-id", "sku_1"}, {"offer-id", 8}},
         Way::Queued},
        {"counter",
         [](auto& b) { b.UpdateCounter("days", 13); },
         "upd-con",
         {{"cn", "days"}, {"val", 13}},
         Way::Queued},
        {"deep link",
         [](auto& b) { b.ActivateDeepLink("skyhaul://o?id=1", nullptr); },
         "deeplink-activate",
         {{"data", "skyhaul://o?id=1"}},
         Way::Now},
        {"video ad closed",
         [](auto& b) { b.SendVideoAdClose("shop"); },
         "video-ad-close",
         {{"videoCategory", "shop"}},
         Way::Now},
        {"unlimited fuel", [](auto& b) { static_cast<void>(b.ActivateUnlimitedFuel(nullptr, nullptr)); },
         "activate-unlimited-fuel", nlohmann::json::object(), Way::Now},
        {"purchase platform",
         [](auto& b) { b.DebugPurchase("IOS", 20); },
         "debug-purchase",
         {{"platform", "IOS"}, {"action", 20}},
         Way::Now},
        {"video ad reward on the client", [](auto& b) { b.SendVideoAdRewardClient(); },
         "on-video-ad-reward-client", nlohmann::json::object(), Way::Now},
        {"platform sign-in name",
         [](auto& b) { b.SendAppleName("Ada L"); },
         "apple-sign-in",
         {{"fullName", "Ada L"}},
         Way::Now},
    };
    // The rows share the session and the journal, so each must leave nothing waiting for the next
    // one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Counted relative to the start because names repeat: by the row for a level end outside a
        // tournament, "lvl-upd" has already been sent by an earlier row, and only a further one
        // may count.
        const size_t before = Payloads(c.name).size();
        const size_t deferred = bridge->GetDeferredCommandCount();
        c.send(*bridge);
        // Checked straight after the call, before anything is pumped, since an update with an open
        // session would already empty the deferred list.
        EXPECT_EQ(bridge->GetDeferredCommandCount(), deferred + (c.way == Way::Deferred ? 1 : 0));
        // No Send is called in this branch, so the arrival itself shows that the sender started
        // the request.
        if (c.way == Way::Now) {
            ASSERT_TRUE(PumpUntil([&] { return Payloads(c.name).size() > before; }));
        } else {
            // Gives the bridge several frames to drain a deferred command, and to send a queued
            // one too early if it were going to.
            for (int frame = 0; frame < 5; ++frame)
                bridge->Update(0.016f);
            // A request started in those frames has to finish before the count is read, or a
            // command sent too early could be missed.
            ASSERT_TRUE(PumpUntilIdle());
            EXPECT_EQ(Payloads(c.name).size(), before) << "it waits for the next batch";
            EXPECT_EQ(bridge->GetDeferredCommandCount(), deferred) << "an open session drains it";
            // Starts the batch by hand. A true result also says there was something to send; with
            // an empty batch the call gives false, as the daily tournament test below relies on.
            ASSERT_TRUE(Session().Send(0));
            ASSERT_TRUE(PumpUntil([&] { return Payloads(c.name).size() > before; }));
        }
        // The newest payload is the one this row sent, as earlier rows with the same name stand
        // before it.
        EXPECT_EQ(Payloads(c.name).back(), c.payload);
        // Lets the answer be handled before the next row takes its starting counts.
        ASSERT_TRUE(PumpUntilIdle());
    }
}

// Deferred: nothing goes before the session opens, then the drain sends them.
TEST_F(BridgeSendersTest, DeferredSendersWaitForTheSession)
{
    // The session is deliberately not waited for: both calls below must come while it is still
    // closed.
    StartPeer();
    StartBridge();
    bridge->ClaimLocationReward(2, 3);
    bridge->UpdateUpgradeState({{"loc", 2}});
    // Different commands are kept as separate entries, unlike the task updates, which merge into
    // one.
    EXPECT_EQ(bridge->GetDeferredCommandCount(), 2u);
    // The count falling to zero marks the drain. The commands are then only in the batch, so the
    // Send below is still needed to get them to the peer.
    ASSERT_TRUE(PumpUntil([&] { return bridge->GetDeferredCommandCount() == 0; }));
    ASSERT_TRUE(Session().Send(0));
    // Only the second command is waited for. The first is checked right after with no wait of its
    // own, so it must have reached the journal by then.
    ASSERT_TRUE(PumpUntil([&] { return Payloads("updt-upgrd-st").size() == 1; }));
    EXPECT_EQ(Payloads("cla-loc-rew"), (std::vector<nlohmann::json>{{{"loc", 2}, {"rid", 3}}}));
}

// A second registration while the first waits for its answer sends nothing, and its callback is never
// called; the answer reaches the first.
TEST_F(BridgeSendersTest, ADailyTournamentRegistrationWaitsForTheFirstOne)
{
    OpenSession();
    // The answer is scripted before the registration goes out, so the peer has it when the command
    // arrives.
    ASSERT_TRUE(peer.ScriptResult("dtn-r", R"({"lid": "d-1", "joined": true})", 1));
    // Held by reference, so each HasPending below reads the current state and not a copy from
    // before the call.
    const Skyhaul::RegisterDTCommandListener& registrations = bridge->GetKeyedListeners().dailyTournament;
    EXPECT_FALSE(registrations.HasPending());
    std::vector<std::string> heard;
    bridge->RegisterDailyTournament("d-1",
                                    [&](const nlohmann::json& reply) { heard.push_back(reply.dump()); });
    EXPECT_TRUE(registrations.HasPending());
    // Uses another id and another text, so a wrongly sent command or a wrongly called callback
    // would show up in the lists compared at the end.
    bridge->RegisterDailyTournament("d-2", [&](const nlohmann::json&) { heard.push_back("second"); });
    ASSERT_TRUE(PumpUntil([&] { return !registrations.HasPending(); }));
    ASSERT_TRUE(PumpUntilIdle());
    // Idle alone would not reveal a second registration sitting in the batch. Send returning false
    // rules that out, and the wait after it lets any stray request reach the journal.
    EXPECT_FALSE(Session().Send(0)) << "nothing waits in the batch";
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(Payloads("dtn-r"), (std::vector<nlohmann::json>{{{"lid", "d-1"}}}));
    // The keys come back in another order than scripted because nlohmann::json keeps object keys
    // sorted, so "joined" is dumped before "lid". The list having one entry shows the second
    // callback stayed silent.
    EXPECT_EQ(heard, std::vector<std::string>{R"({"joined":true,"lid":"d-1"})"});
}

TEST_F(BridgeSendersTest, TwoTaskUpdatesOfflineMakeOneDeferredRequest)
{
    StartPeer();
    StartBridge();
    // Here the device is online and only the session is still closed. The flag is set through a
    // static function, not on this bridge, so the test states the value it depends on.
    Nimbrel_Helper::SetInternetConnected(true);
    // Three updates for two tasks of location 1. The third names task 2 again, so its progress
    // goes from 3 to 6 in the place it already has, and task 4 follows with 5.
    bridge->UpdateTasks(1, 2, 3);
    bridge->UpdateTasks(1, 4, 5);
    bridge->UpdateTasks(1, 2, 6);
    EXPECT_EQ(bridge->GetDeferredCommandCount(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return bridge->GetDeferredCommandCount() == 0; }));
    ASSERT_TRUE(Session().Send(0));
    ASSERT_TRUE(PumpUntil([&] { return !Payloads("upd-tasks").empty(); }));
    // Waits past the first arrival so that a second "upd-tasks" request, if there were one, would
    // be in the list compared below.
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(Payloads("upd-tasks"), (std::vector<nlohmann::json>{nlohmann::json::parse(
                                         R"({"tasks":[{"loc":1,"id":2,"pr":6},{"loc":1,"id":4,"pr":5}]})")}));
}

// Offline the update may go only when asked to: the completion asks, and at the opening the update goes
// first, in the same batch as the completion.
TEST_F(BridgeSendersTest, ACompletionBeforeAnUpdateOfflineSendsTheUpdateFirstAtOnce)
{
    StartPeer();
    StartBridge();
    // Set before the calls, so both the completion and the update are made with the device marked
    // as offline.
    Nimbrel_Helper::SetInternetConnected(false);
    // The completion is made first on purpose: the order checked at the end is the reverse of the
    // order of the calls.
    bridge->CompleteTask(1, 4);
    bridge->UpdateTasks(1, 4, 10);
    // One entry for the completion and one for the gathered updates.
    EXPECT_EQ(bridge->GetDeferredCommandCount(), 2u);
    ASSERT_TRUE(PumpUntil([&] { return bridge->GetDeferredCommandCount() == 0; }))
        << "the update may go although the device is offline";
    ASSERT_TRUE(Session().Send(0));
    // Waits for the command expected last, so the update must already be in the journal when it is
    // read.
    ASSERT_TRUE(PumpUntil([&] { return !Payloads("complete-task").empty(); }));
    // Both start at -1 and would be equal if neither command had been sent; the check on the order
    // rules that case out.
    int updateRequest = -1;
    int completionRequest = -1;
    std::vector<std::string> order;
    // Walks the requests and the commands inside each one in journal order, so the list shows the
    // order across requests as well as within one.
    for (const ServicesPeer::RequestRecord& request : peer.GetJournal().requests)
        for (const ServicesPeer::CommandRecord& command : request.commands)
            if (command.name == "upd-tasks" || command.name == "complete-task") {
                order.push_back(command.name);
                (command.name == "upd-tasks" ? updateRequest : completionRequest) = request.number;
            }
    EXPECT_EQ(order, (std::vector<std::string>{"upd-tasks", "complete-task"}));
    // The same request number means one batch carried both; the right order alone could also come
    // from two requests.
    EXPECT_EQ(updateRequest, completionRequest);
}

// The stored value goes from 1 to 2 at the first showing only, which alone is reported.
TEST_F(BridgeSendersTest, AnOfferShownTwiceIsReportedOnce)
{
    // No peer is started, as the test reads only the stored blob and the recorded event calls.
    MakeBridge();
    // Offers 8 and 9 are stored with the value 1, while 7 is left out so that an offer without an
    // entry can be tried too.
    Skyhaul::DataIniter::SetBlobValue("offers_available", "Offers_Available", {{"8", 1}, {"9", 1}});
    // Drops calls recorded earlier, so the counts below hold only what the showings cause.
    adsystem::StandInCalls::Clear();
    // Reads the log anew on each call. Searching backwards from position 0 makes rfind a prefix
    // test, so events count whatever their parameters are.
    const auto reports = [] {
        const std::vector<std::string>& calls = adsystem::StandInCalls::GetCalls();
        return std::count_if(calls.begin(), calls.end(), [](const std::string& call) {
            return call.rfind("Events::SendEvent(1, offer_shown", 0) == 0;
        });
    };
    bridge->OnOfferShown(8, "gem_pack_1", false);
    EXPECT_EQ(reports(), 0) << "not shown";
    // The first of these calls finds 1, stores 2 and reports. The second finds 2 and stays quiet,
    // and offer 7 has no entry and is not reported either.
    bridge->OnOfferShown(8, "gem_pack_1", true);
    bridge->OnOfferShown(8, "gem_pack_1", true);
    bridge->OnOfferShown(7, "gem_pack_1", true);
    EXPECT_EQ(reports(), 1);
    const nlohmann::json* stored = Skyhaul::DataIniter::FindBlobValue("offers_available", "Offers_Available");
    ASSERT_NE(stored, nullptr);
    // Offer 9 keeps its value, and showing offer 7 has not added an entry for it.
    EXPECT_EQ(*stored, (nlohmann::json{{"8", 2}, {"9", 1}}));
    const std::vector<std::string>& calls = adsystem::StandInCalls::GetCalls();
    // The underscores are gone from the reported name: "gem_pack_1" becomes "gempack1".
    EXPECT_NE(std::find(calls.begin(), calls.end(),
                        "Events::SendEvent(1, offer_shown, {offer=8, sku=gempack1}, {})"),
              calls.end());
}

// The current provider is the one a login reports: an unknown id leaves it as it was.
TEST_F(BridgeSendersTest, TogglingAnUnknownProviderChangesNothing)
{
    MakeBridge();
    // Provider 4 becomes the current one, which the login event at the end names as APPLE. The
    // unknown 5 is toggled after it, so a change made by 5 would show there.
    bridge->ToggleLogin(4);
    bridge->ToggleLogin(5);
    // For an unknown id the queries give plain negative answers: false, false and an empty string.
    EXPECT_FALSE(bridge->IsLoggedIn(5));
    EXPECT_FALSE(bridge->IsProviderLinked(5));
    EXPECT_EQ(bridge->GetProviderId(5), "");
    adsystem::StandInCalls::Clear();
    // Used to make the bridge report a login, whose login_type shows which provider is current.
    bridge->OnPlayerRestore(1);
    const std::vector<std::string>& calls = adsystem::StandInCalls::GetCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Events::SendEvent(1, login, {login_type=APPLE}, {})"),
              calls.end());
}

TEST_F(BridgeSendersTest, TheQueriesAnswerWithoutABridge)
{
    // What a bridge left behind does not answer for none.
    Nimbrel_Helper::SetServerAnswered(true);
    Nimbrel_Helper::SetSessionOpened(true);
    Nimbrel_Helper::SetSessionAlive(true);
    Nimbrel_Helper::SetPlayerDataReady(true);
    Nimbrel_Helper::SetSessionError(11, "local");
    // Removed only after the flags and the error are set, so the answers below are given with
    // those values stored and no bridge present.
    Nimbrel_Helper::SetInstance(nullptr);
    EXPECT_FALSE(Nimbrel_Helper::IsSessionEstablished());
    EXPECT_FALSE(Nimbrel_Helper::IsSessionOpenedOnce());
    // The one query here that answers true without a bridge; code that waits on it must expect
    // that.
    EXPECT_TRUE(Nimbrel_Helper::IsConnectingTooLong());
    EXPECT_FALSE(Nimbrel_Helper::IsPlayerDataReady());
    EXPECT_FALSE(Nimbrel_Helper::IsSessionAlive());
    EXPECT_FALSE(Nimbrel_Helper::IsDeviceClockOff());
    EXPECT_EQ(Nimbrel_Helper::GetAllErrorStack(), "");
    EXPECT_EQ(Nimbrel_Helper::GetCurrentErrorStack(), "");
    EXPECT_EQ(Nimbrel_Helper::GetRecoveredErrorStack(), "");
    EXPECT_EQ(Nimbrel_Helper::GetUtils(), nullptr);
    // The last three getters are checked only after this reset. It is what brings the error code
    // back to 0 and the message to empty after the error 11 set above.
    Nimbrel_Helper::ResetAnswers();
    EXPECT_EQ(Nimbrel_Helper::GetServerTimestamp(), 0);
    EXPECT_EQ(Nimbrel_Helper::GetLastErrorCode(), 0);
    EXPECT_EQ(Nimbrel_Helper::GetLastErrorMessage(), "");
}

TEST_F(BridgeSendersTest, TheErrorStacksListCodeAndDomainPerRecord)
{
    EXPECT_EQ(Nimbrel_Helper::FormatErrorStack({}), "");
    // Each record adds a bar, its code, a dash and its domain, so a filled list starts with a bar.
    // The message and the last field of a record, "m" and "s" here, do not appear.
    EXPECT_EQ(Nimbrel_Helper::FormatErrorStack({{11, "local", "m", "s"}, {1012, "game", "", ""}}),
              "|11-local|1012-game");
    MakeBridge();
    // Shows that a real session error goes through the same format and sets the last error code as
    // well.
    Nimbrel_Helper::SetSessionError(9, "local");
    EXPECT_EQ(Nimbrel_Helper::GetCurrentErrorStack(), "|9-local");
    EXPECT_EQ(Nimbrel_Helper::GetLastErrorCode(), 9);
}

// The client encodes each value of the address; the page opens with them as they are, once encoded.
TEST_F(BridgeSendersTest, TheSupportPageOpensWithItsValuesEncodedOnce)
{
    // Collects the links instead of opening them and inherits the rest from the null platform.
    class LinkPlatform : public Plinth::Platform::CNullPlatform
    {
    public:
        // Stores a std::string copy, so the text can still be read after the caller's buffer is
        // gone.
        void OpenLink(const char* url) override { links.emplace_back(url); }
        std::vector<std::string> links;
    } links;
    Plinth::Platform::SetPlatform(&links);
    MakeBridge();
    Client().SetSupportBaseUrl("https://support.example/");
    Client().GetSettings()->SetPlatform(8);
    // The same call is made offline and then online, so the connection flag alone decides whether
    // a page opens.
    Nimbrel_Helper::SetInternetConnected(false);
    bridge->OpenSupportPage("a b%");
    EXPECT_TRUE(links.links.empty()) << "offline";
    Nimbrel_Helper::SetInternetConnected(true);
    bridge->OpenSupportPage("a b%");
    // The platform is a local object and must be taken out before it goes out of scope. This comes
    // ahead of the ASSERT below, which would leave the test early and keep a pointer to a dead
    // object.
    Plinth::Platform::SetPlatform(nullptr);
    // Exactly one link, from the online call; the check also guards the front() that follows.
    ASSERT_EQ(links.links.size(), 1u);
    const std::string& url = links.links.front();
    EXPECT_EQ(url.rfind("https://support.example/support?", 0), 0u) << url;
    // The space becomes %20 and the percent sign %25, so "a b%" reads a%20b%25.
    EXPECT_NE(url.find("&data=a%20b%25"), std::string::npos) << url;
    // A second encoding would turn the percent sign of %20 into %25 and give %2520, so its absence
    // shows the value was encoded once.
    EXPECT_EQ(url.find("%2520"), std::string::npos) << url;
}
}
