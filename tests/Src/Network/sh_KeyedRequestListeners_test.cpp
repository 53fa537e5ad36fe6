// The keyed request listeners: which waiting caller a reply or a failure reaches, registered through
// the bridge's senders; and the same listeners on their commands against the local peer.
#include "Src/Network/BridgeFixture.h"

#include "Nimbrel/Context/Error.h"
#include "Src/Network/sh_KeyedRequestListeners.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/Units/sh_DialogManager.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
using nlohmann::json;
using Skyhaul::KeyedRequestListeners;
using Skyhaul::Nimbrel_Helper;
using Heard = std::vector<std::string>;

constexpr const char* kExpiredPopup = "Popup_DeepLinkOfferExpired";

class KeyedRequestListenersTest : public TestSupport::BridgeFixture
{
protected:
    // Writes "<name> <value>" for each call.
    static Nimbrel_Helper::ReplyCallback Caller(Heard& heard, const std::string& name)
    {
        return [&heard, name](const json& value) { heard.push_back(name + " " + value.dump()); };
    }
    static Nimbrel_Helper::PurchaseOfferCallback Buyer(Heard& heard, const std::string& name)
    {
        return [&heard, name](const std::string& key, bool success, const json& data) {
            heard.push_back(name + " " + key + (success ? " true " : " false ") + data.dump());
        };
    }
    static bool IsExpiredPopupQueued()
    {
        const std::vector<std::string> queued = Skyhaul::DialogManager::GetInstance()->GetQueuedPopups();
        return std::find(queued.begin(), queued.end(), kExpiredPopup) != queued.end();
    }
    // Writes "refused <value>" and whether the expired-offer popup waited already.
    static Nimbrel_Helper::ReplyCallback Refused(Heard& heard)
    {
        return [&heard](const json& value) {
            heard.push_back("refused " + value.dump() + (IsExpiredPopupQueued() ? " after" : " before"));
        };
    }
};

TEST_F(KeyedRequestListenersTest, EachAnswerReachesTheCallersItNames)
{
    const Nimbrel::Context::Error expired(nullptr, "game", 1016, "offer expired", "");
    const Nimbrel::Context::Error declined(nullptr, "game", 2008, "declined", "");
    using Step = std::function<void(Nimbrel_Helper&, KeyedRequestListeners&, Heard&)>;
    const struct
    {
        const char* what;
        Step ask;
        Step answer;
        Heard heard;
        std::vector<std::string> popups;
    } cases[] = {
        {"a success for b reaches only b, and a waits for its own",
         [](auto& bridge, auto&, Heard& heard) {
             bridge.GetLeaderboard("a", Caller(heard, "a"));
             bridge.GetLeaderboard("b", Caller(heard, "b"));
         },
         [](auto&, auto& listeners, Heard&) {
             listeners.leaderboard.OnSuccess({{"lid", "b"}, {"rank", 2}});
             listeners.leaderboard.OnSuccess({{"lid", "c"}});
             listeners.leaderboard.OnSuccess({{"rank", 3}});
             listeners.leaderboard.OnSuccess({{"lid", "a"}});
         },
         {R"(b {"lid":"b","rank":2})", R"(a {"lid":"a"})"},
         {}},
        {"a failure without \"lid\" calls every waiting caller once with null",
         [](auto& bridge, auto&, Heard& heard) {
             bridge.GetLeaderboard("b", Caller(heard, "b"));
             bridge.GetLeaderboard("a", Caller(heard, "a"));
         },
         [&](auto&, auto& listeners, Heard&) {
             listeners.leaderboard.OnFail({{"error", {{"code", 2008}}}}, &declined);
             listeners.leaderboard.OnSuccess({{"lid", "a"}});
         },
         {"a null", "b null"},
         {}},
        {"a failure with a number \"lid\" counts as one without",
         [](auto& bridge, auto&, Heard& heard) {
             bridge.GetLeaderboard("a", Caller(heard, "a"));
             bridge.GetLeaderboard("b", Caller(heard, "b"));
         },
         [](auto&, auto& listeners, Heard&) {
             listeners.leaderboard.OnFail({{"lid", 5}}, nullptr);
         },
         {"a null", "b null"},
         {}},
        {"a failure with a text \"lid\" reaches only that caller, with the result",
         [](auto& bridge, auto&, Heard& heard) {
             bridge.GetLeaderboard("a", Caller(heard, "a"));
             bridge.GetLeaderboard("b", Caller(heard, "b"));
         },
         [](auto&, auto& listeners, Heard&) {
             listeners.leaderboard.OnFail({{"lid", "b"}}, nullptr);
             listeners.leaderboard.OnFail({{"lid", "z"}}, nullptr);
             listeners.leaderboard.OnFail(json::object(), nullptr);
         },
         {R"(b {"lid":"b"})", "a null"},
         {}},
        {"a callback may ask for the same leaderboard again, and a cleared listener calls nobody",
         [](auto& bridge, auto&, Heard& heard) {
             bridge.GetLeaderboard("a", [&bridge, &heard](const json& value) {
                 heard.push_back("a " + value.dump());
                 bridge.GetLeaderboard("a", Caller(heard, "again"));
             });
         },
         [](auto& bridge, auto& listeners, Heard&) {
             listeners.leaderboard.OnSuccess({{"lid", "a"}});
             listeners.leaderboard.OnSuccess({{"lid", "a"}, {"n", 2}});
             bridge.GetLeaderboard("a", [](const json&) { ADD_FAILURE() << "cleared"; });
             bridge.ClearLeaderboardListeners();
             listeners.leaderboard.OnSuccess({{"lid", "a"}});
         },
         {R"(a {"lid":"a"})", R"(again {"lid":"a","n":2})"},
         {}},
        {"results that are no objects change nothing but the failure's null",
         [](auto& bridge, auto&, Heard& heard) {
             bridge.GetLeaderboard("a", Caller(heard, "a"));
             bridge.PurchaseOffer("12", 7, true, "shop", Buyer(heard, "p"));
         },
         [](auto&, auto& listeners, Heard&) {
             listeners.leaderboard.OnSuccess(json::array({{{"lid", "a"}}}));
             listeners.leaderboard.OnFail("lid", nullptr);
             listeners.offerPurchase.OnSuccess(5);
         },
         {"a null", "p shop true 5"},
         {}},
        {"a tournament-data failure without \"lid\" resolves only the entry under the empty key",
         [](auto& bridge, auto&, Heard& heard) {
             bridge.GetTournamentData("t-1", Caller(heard, "t-1"), true);
             bridge.GetTournamentData("", Caller(heard, "none"), true);
         },
         [&](auto&, auto& listeners, Heard&) {
             listeners.tournamentData.OnFail({{"error", {{"code", 2008}}}}, &declined);
             listeners.tournamentData.OnFail({{"error", {{"code", 2008}}}}, &declined);
             listeners.tournamentData.OnSuccess({{"lid", "t-1"}, {"n", 1}});
         },
         {R"(none {"error":{"code":2008}})", R"(t-1 {"lid":"t-1","n":1})"},
         {}},
        {"a second daily-tournament registration is neither sent nor kept",
         [](auto& bridge, auto&, Heard& heard) {
             bridge.RegisterDailyTournament("d-1", Caller(heard, "d-1"));
             bridge.RegisterDailyTournament("d-2", Caller(heard, "d-2"));
         },
         [](auto&, auto& listeners, Heard&) {
             listeners.dailyTournament.OnSuccess({{"lid", "d-2"}});
             listeners.dailyTournament.OnFail(json::object(), nullptr);
         },
         {"d-1 null"},
         {}},
        {"the deep link's caller hears only a reply under its key",
         [](auto& bridge, auto&, Heard& heard) {
             bridge.ActivateDeepLink("x", Caller(heard, "link"));
             bridge.ActivateDeepLink("y", Caller(heard, "second"));
         },
         [](auto&, auto& listeners, Heard&) {
             listeners.deepLink.OnSuccess({{"LinkValid", true}});
             listeners.deepLink.OnSuccess({{"lid", "DeepLink"}, {"LinkValid", true}});
             listeners.deepLink.OnSuccess({{"lid", "DeepLink"}});
         },
         {R"(link {"LinkValid":true,"lid":"DeepLink"})"},
         {}},
        {"an offer completion's success and failure reach their own callbacks",
         [](auto& bridge, auto&, Heard& heard) {
             bridge.CompleteOfferWithCallback(9, Caller(heard, "done"), Caller(heard, "failed"));
         },
         [&](auto& bridge, auto& listeners, Heard& heard) {
             listeners.offerCompleted.OnSuccess({{"lid", "offer-complete"}});
             bridge.CompleteOfferWithCallback(9, Caller(heard, "done"), Caller(heard, "failed"));
             listeners.offerCompleted.OnFail(json::object(), &declined);
         },
         {R"(done {"lid":"offer-complete"})", "failed null"},
         {}},
        {"a purchase reply reaches the waiting callback whatever its \"lid\", and asks for the tags",
         [](auto& bridge, auto&, Heard& heard) {
             bridge.PurchaseOffer("12", 7, true, "shop", Buyer(heard, "p"));
         },
         [&](auto& bridge, auto& listeners, Heard& heard) {
             Skyhaul::StandInLog::Clear();
             listeners.offerPurchase.OnSuccess({{"lid", "other"}, {"gems", 5}});
             heard.push_back(Skyhaul::StandInLog::Contains("Nimbrel_Helper::UpdatePlayerTags(true)")
                                 ? "tags"
                                 : "no tags");
             bridge.PurchaseOffer("12", 7, true, "shop", Buyer(heard, "again"));
             listeners.offerPurchase.OnFail(json::object(), &declined);
         },
         {R"(p shop true {"gems":5,"lid":"purchase-offer"})", "tags",
          R"(again shop false {"lid":"purchase-offer"})"},
         {}},
        {"a second purchase while one waits: the reply reaches only the first callback",
         [](auto& bridge, auto&, Heard& heard) {
             bridge.PurchaseOffer("12", 7, true, "one", Buyer(heard, "first"));
             bridge.PurchaseOffer("13", 8, true, "two", Buyer(heard, "second"));
         },
         [](auto&, auto& listeners, Heard&) {
             listeners.offerPurchase.OnSuccess(json::object());
             listeners.offerPurchase.OnSuccess(json::object());
         },
         {R"(first one true {"lid":"purchase-offer"})"},
         {}},
        {"a failed video-ad claim with 1016 shows the expired-offer popup after its callback",
         [](auto& bridge, auto&, Heard& heard) {
             bridge.ClaimVideoAdReward(1700, 2, 3, 4, 5, Caller(heard, "granted"), Refused(heard));
         },
         [&](auto&, auto& listeners, Heard&) { listeners.claimVideoAd.OnFail(json::object(), &expired); },
         {R"(refused {"lid":"claim-video-ad"} before)"},
         {kExpiredPopup}},
        {"no popup for 1016 without a waiting claim, nor for another code",
         [](auto&, auto&, Heard&) {},
         [&](auto& bridge, auto& listeners, Heard& heard) {
             listeners.claimVideoAd.OnFail(json::object(), &expired);
             bridge.ClaimVideoAdReward(1700, 2, 3, 4, 5, Caller(heard, "granted"), Refused(heard));
             listeners.claimVideoAd.OnFail({{"lid", 3}}, &declined);
             bridge.ClaimVideoAdReward(1700, 2, 3, 4, 5, Caller(heard, "granted"), Refused(heard));
             listeners.claimVideoAd.OnSuccess({{"gems", 1}});
         },
         {R"(refused {"lid":"claim-video-ad"} before)", R"(granted {"gems":1,"lid":"claim-video-ad"})"},
         {}},
        {"a failed get-a-lid gives {\"err\": 0} without an error, its code with one",
         [](auto& bridge, auto&, Heard& heard) {
             bridge.GetAssignedLeaderboardId(Caller(heard, "lid"), true);
         },
         [&](auto& bridge, auto& listeners, Heard& heard) {
             listeners.assignedLid.OnFail({{"lid", "x"}}, nullptr);
             bridge.GetAssignedLeaderboardId(Caller(heard, "lid"), true);
             listeners.assignedLid.OnFail(json::object(), &expired);
             listeners.assignedLid.OnSuccess({{"lid", "x"}});
         },
         {R"(lid {"err":0})", R"(lid {"err":1016})"},
         {}},
        {"a failed get-friends keeps its callable for the next success",
         [](auto& bridge, auto&, Heard& heard) { bridge.GetFriends(Caller(heard, "friends")); },
         [&](auto&, auto& listeners, Heard&) {
             listeners.friends.OnFail(json::object(), &declined);
             listeners.friends.OnSuccess({{"friends", json::array()}});
             listeners.friends.OnSuccess({{"friends", json::array({"p2"})}});
         },
         {R"(friends {"friends":[]})"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_Dialogs.reset();
        m_Dialogs = std::make_unique<Skyhaul::DialogManager>();
        Nimbrel_Helper offline;
        Heard heard;
        c.ask(offline, offline.GetKeyedListeners(), heard);
        c.answer(offline, offline.GetKeyedListeners(), heard);
        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(QueuedPopups(), c.popups);
    }
}

// The peer answers "get-lboard" from its list, which holds "b" only; a failure of the command after
// that carries no "lid" and resolves "a" with null. A claim the peer refuses with 1016 is told first,
// then the popup waits.
TEST_F(KeyedRequestListenersTest, TheCommandsRepliesFromThePeerReachTheirCallers)
{
    const json board = {{"lid", "b"}, {"name", "B"}, {"data", "{}"}, {"start", 1}, {"end", 2}};
    StartPeer({{"lboards", {{"lcid", "1"}, {"list", {board}}}}});
    StartBridge();
    ASSERT_TRUE(PumpUntilOpened());
    ASSERT_TRUE(PumpUntil([&] { return !Session().GetRequestSender()->IsBusy(); }));
    Heard heard;
    const KeyedRequestListeners& listeners = bridge->GetKeyedListeners();
    bridge->GetLeaderboard("a", Caller(heard, "a"));
    bridge->GetLeaderboard("b", Caller(heard, "b"));
    ASSERT_TRUE(PumpUntil([&] { return !heard.empty(); }));
    ASSERT_TRUE(PumpUntil([&] { return !Session().GetRequestSender()->IsBusy(); }));
    EXPECT_EQ(heard, Heard{"b " + board.dump()});
    EXPECT_TRUE(listeners.leaderboard.IsPending("a"));

    ASSERT_TRUE(
        peer.ScriptError(ServicesPeer::BatchError::OnCommand("get-lboard", 2008, "game").InCommand()));
    bridge->GetLeaderboard("c", Caller(heard, "c"));
    ASSERT_TRUE(PumpUntil([&] { return !listeners.leaderboard.HasPending(); }));
    EXPECT_EQ(heard, (Heard{"b " + board.dump(), "a null", "c null"}));

    heard.clear();
    ASSERT_TRUE(peer.ScriptError(ServicesPeer::BatchError::OnCommand("claim-video-ad-reward", 1016, "game")
                                     .InCommand()
                                     .WithMessage("gone")));
    bridge->ClaimVideoAdReward(1700, 2, 3, 4, 5, Caller(heard, "granted"), Refused(heard));
    ASSERT_TRUE(PumpUntil([&] { return !heard.empty(); }));
    ASSERT_EQ(heard.size(), 1u);
    const std::string& refused = heard.front();
    EXPECT_EQ(refused.rfind("refused {", 0), 0u) << refused;
    EXPECT_NE(refused.find(R"("lid":"claim-video-ad")"), std::string::npos) << refused;
    EXPECT_NE(refused.find("1016"), std::string::npos) << refused;
    EXPECT_EQ(refused.substr(refused.size() - 7), " before");
    EXPECT_TRUE(IsExpiredPopupQueued());
}
}
