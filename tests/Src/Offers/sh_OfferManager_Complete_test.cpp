// Completing running offers over the event bus, the server manager's offers and small offer scripts:
// what is paid and given, the steps, the popups, what the game services are told, and the shop's
// questions about the rewards.
#include "Src/GameDataRig.h"
#include "Src/Offers/OfferScriptsRig.h"

#include "Src/Network/sh_KeyedRequestListeners.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/sh_GameData.h"
#include "Src/sh_ServerManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
using nlohmann::json;
using TestSupport::OfferScriptsRig;

// Runs offers with a chosen price and reward, completes them and checks three places: the player
// data for what was paid and given, the dialog manager's queue for popups, and the log of bridge
// calls for what was sent. Run builds the offer and sets it running through the rig; Sent filters
// the log down to completions and progress. The log is shared and is cleared only when the fixture
// is built, so Sent also returns the calls of a test's earlier steps.
class OfferCompletion : public testing::Test
{
protected:
    OfferCompletion()
    {
        // The bridge is in place before the server manager is made, and the log is cleared last so
        // that calls made while setting up do not count.
        Skyhaul::Nimbrel_Helper::SetInstance(&m_Bridge);
        m_Server = std::make_unique<Skyhaul::ServerManager>();
        m_Scripts = std::make_unique<OfferScriptsRig>(&m_Offers);
        Skyhaul::StandInLog::Clear();
    }
    ~OfferCompletion() override
    {
        // Taken down in the reverse order: the scripts, which were given the offer manager's
        // address, then the server, and the bridge last.
        m_Scripts.reset();
        m_Server.reset();
        Skyhaul::Nimbrel_Helper::SetInstance(nullptr);
    }

    Skyhaul::OfferManager& Offers() { return m_Offers; }
    Skyhaul::ServerManager& Server() { return *m_Server; }
    Skyhaul::GameData& Data() { return m_Rig.Data(); }
    Skyhaul::DialogManager& Dialogs() { return m_Dialogs; }

    void Run(int32_t id, json price, json reward, json data = json::object(),
             const char* script = OfferScriptsRig::kPlainScript)
    {
        Skyhaul::Offers::OfferData offer = OfferScriptsRig::Offer(id, std::move(data), script);
        offer.price = std::move(price);
        offer.reward = std::move(reward);
        OfferScriptsRig::Run(Server(), Offers(), offer);
    }
    // The completions and progress the bridge was asked to send.
    static std::vector<std::string> Sent()
    {
        std::vector<std::string> sent;
        for (const std::string& call : Skyhaul::StandInLog::GetCalls())
            if (call.find("offer-complete") != std::string::npos ||
                call.find("offer-progress") != std::string::npos)
                sent.push_back(call);
        return sent;
    }

    TestSupport::GameDataRig m_Rig;
    Skyhaul::Nimbrel_Helper m_Bridge;
    Skyhaul::DialogManager m_Dialogs;
    std::unique_ptr<Skyhaul::ServerManager> m_Server;
    Skyhaul::OfferManager m_Offers;
    std::unique_ptr<OfferScriptsRig> m_Scripts;
};

// A price is added up through nested objects: 100 and 50 coins make 150, more than the 120 held.
// JSON objects keep their keys sorted, so fuel is looked at before gems, and a price of 10 fuel
// with 5 held ends the completion without a popup. 60 gems against 50 do show one.
TEST_F(OfferCompletion, ShortPriceShowsOnlyGemsAndCoinsPopups)
{
    struct Case
    {
        const char* what;
        json price;
        std::vector<std::string> popups;
    } cases[] = {
        {"nested coins make 150",
         json{{"coins", 100}, {"more", {{"coins", 50}}}},
         {"Popup_NotEnoughCoinsInShop"}},
        {"fuel walks before gems", json{{"gems", 5}, {"fuel", 10}}, {}},
        {"gems", json{{"gems", 60}}, {"Popup_NotEnoughGemsForFuel"}},
    };
    int32_t id = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Data().SetCoins(120, true);
        Data().SetGems(50, true);
        Data().SetFuel(5);
        Data().SetStars(0);
        Run(++id, c.price, json{{"stars", 3}});
        // The queue carries the popups of earlier cases, so the names already there are taken out
        // once each, leaving what this completion added.
        const std::vector<std::string> before = Dialogs().GetQueuedPopups();
        Offers().CompleteOffer_Lua(id);
        std::vector<std::string> shown = Dialogs().GetQueuedPopups();
        for (const std::string& name : before)
            shown.erase(std::find(shown.begin(), shown.end(), name));
        EXPECT_EQ(shown, c.popups);
        // A price that cannot be met changes nothing: no balance, no star, no step and no message.
        EXPECT_EQ(Data().GetCoins(), 120);
        EXPECT_EQ(Data().GetGems(), 50);
        EXPECT_EQ(Data().GetFuel(), 5);
        EXPECT_EQ(Data().GetStars(), 0);
        EXPECT_EQ(Data().GetOfferStep(id), 0);
        EXPECT_TRUE(Sent().empty());
    }
}

// With a limit of 3, the third completion finishes the offer and the step becomes -1; the fourth
// call pays, gives and sends nothing.
TEST_F(OfferCompletion, StepsUpToTheLimitThenFinishes)
{
    Data().SetStars(0);
    Data().SetSmiles(0, true);
    Data().SetCoins(1000, true);
    Run(5, json{{"coins", 100}}, json{{"stars", 3}, {"coins", 500}, {"smiles", 2}}, json{{"limit", 3}});
    std::vector<int32_t> steps;
    for (int call = 0; call < 4; ++call) {
        Offers().CompleteOffer_Lua(5);
        steps.push_back(Data().GetOfferStep(5));
    }
    EXPECT_EQ(steps, (std::vector<int32_t>{1, 2, -1, -1}));
    EXPECT_EQ(Sent().size(), 3u);
    // Three rewards were given: 3 * 3 stars and 3 * 2 smiles. The coins are 1000 - 3 * 100 = 700,
    // so the reward's 500 coins are not added to the player data here.
    EXPECT_EQ(Data().GetStars(), 9);
    EXPECT_EQ(Data().GetSmiles(), 6);
    EXPECT_EQ(Data().GetCoins(), 700);
    // Once finished, the offer no longer runs, but the server manager has it among its staged
    // offers.
    EXPECT_FALSE(Offers().HasOffer(5));
    EXPECT_EQ(Server().GetStagedOffers().count(5), 1u);

    // A fractional limit counts as once.
    Run(6, json::object(), json::object(), json{{"limit", 2.0}});
    // The 2.0 is stored as a floating-point number, so it is not read as 2 and one completion ends
    // the offer.
    Offers().CompleteOffer_Lua(6);
    EXPECT_EQ(Data().GetOfferStep(6), -1);
    EXPECT_FALSE(Offers().HasOffer(6));
}

// The day's completion is sent and the step set to -1, but no reward is given and the offer stays.
// From then on completing it or reporting progress does nothing, so the log holds that single
// message.
TEST_F(OfferCompletion, WelcomeBackLeavesTheOfferRunningButFinished)
{
    Data().SetStars(0);
    Run(7, json::object(), json{{"stars", 3}});
    Offers().CompleteWelcomeBackOffer(7, 4);
    EXPECT_TRUE(Offers().HasOffer(7));
    EXPECT_EQ(Data().GetOfferStep(7), -1);
    EXPECT_TRUE(Offers().IsCompleted(7));
    Offers().CompleteOffer_Lua(7);
    Offers().UpdateProgress(7, 3);
    EXPECT_EQ(Data().GetStars(), 0);
    EXPECT_EQ(Sent(), (std::vector<std::string>{
                          R"(Nimbrel_Helper::SendOfferCompleteDay(offer-complete, {"day":4,"id":7}))"}));

    Run(8, json::object(), json::object());
    // Completing without reward also removes the offer, and the progress of -1 that is sent
    // matches what GetProgress answers once the offer is gone.
    Offers().UpdateProgress(8, 2);
    EXPECT_EQ(Offers().GetProgress(8), 2);
    Offers().CompleteWithoutReward(8);
    EXPECT_FALSE(Offers().HasOffer(8));
    EXPECT_EQ(Offers().GetProgress(8), -1);
    EXPECT_EQ(Sent().back(), R"(Nimbrel_Helper::SendOfferProgress(offer-progress, {"id":8,"prg":-1}))");
}

TEST_F(OfferCompletion, ReplyCountersSetTheUnlimitedFuelEnd)
{
    // The limit of 5 keeps the offer running so that it can be completed twice, each time followed
    // by one reply.
    Run(9, json::object(), json::object(), json{{"limit", 5}});
    auto& listener = m_Bridge.GetKeyedListeners().offerCompleted;
    Data().SetUnlimitedFuelEndTime(1);
    Offers().CompleteOffer_Lua(9);
    // Counters that are a string instead of an object are ignored, even though the text names the
    // counter, so the end stays at 1. The later reply's 5000000000 does not fit 32 bits and must
    // arrive whole.
    listener.OnSuccess(json{{"lid", "offer-complete"}, {"counters", "UnlimitedFuelEndTime"}});
    EXPECT_EQ(Data().GetUnlimitedFuelEnd(), 1);
    Offers().CompleteOffer_Lua(9);
    listener.OnSuccess(json{{"lid", "offer-complete"}, {"counters", {{"UnlimitedFuelEndTime", 5000000000}}}});
    EXPECT_EQ(Data().GetUnlimitedFuelEnd(), 5000000000);
}

// A module's inApp table takes precedence over the offer's own reward: without a reward in it,
// offer 31 has no coins despite its 5. In offer 32, 0 coins do not count as a kind. Offer 33 falls
// back to the offer's reward, and 99 does not run.
TEST_F(OfferCompletion, RewardKindsComeFromTheModuleFirst)
{
    m_Scripts->AddScript("Script:Offers.NoReward",
                         "return {Created = function() end, Removed = function() end, inApp = {}}");
    m_Scripts->AddScript("Script:Offers.Gems", "return {Created = function() end, Removed = function() end, "
                                               "inApp = {reward = {gems = 4, coins = 0}}}");
    const json coins = {{"coins", 5}};
    Run(31, json::object(), coins, json::object(), "Script:Offers.NoReward");
    Run(32, json::object(), coins, json::object(), "Script:Offers.Gems");
    Run(33, json::object(), coins);
    struct Case
    {
        int32_t id;
        bool fuel, coins, gems;
    } cases[] = {{31, false, false, false},
                 {32, false, false, true},
                 {33, false, true, false},
                 {99, false, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(Offers().OfferRewardHasFuel(c.id), c.fuel) << c.id;
        EXPECT_EQ(Offers().OfferRewardHasCoins(c.id), c.coins) << c.id;
        EXPECT_EQ(Offers().OfferRewardHasGems(c.id), c.gems) << c.id;
    }
}
}
