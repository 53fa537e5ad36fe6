// The game manager's payments over the player data and a live event bus, with telemetry landing in a
// game-services session on the local peer and analytics at the ad system's event module.
#include "Src/sh_GameManager.h"

#include "GameDataRig.h"
#include "Nimbrel/Utils/RequestChannels.h"
#include "support/PeerFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace
{
using Skyhaul::GameManager;
using Strings = std::vector<std::string>;

// Each test runs with a client and a live session, so telemetry waits in the session's request
// sender while the rig supplies player data and records analytics and posted events. The rig is a
// fixture member and so outlives the manager that a test creates on its stack.
class GameManagerTest : public TestSupport::PeerFixture
{
protected:
    void SetUp() override
    {
        PeerFixture::SetUp();
        StartClient();
        Client().GetSettings()->SetEventsVersion(2);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a session
        // without a request sender.
        ASSERT_NE(Session().GetRequestSender(), nullptr);
    }

    // The telemetry records waiting to be sent, each as its fields from type to value.
    Strings Telemetry()
    {
        Strings records;
        for (const nlohmann::json& pending : Sender().GetChannels().GetEvents().GetPending()) {
            // The record is JSON text inside the pending entry, so it needs a parse of its own.
            const nlohmann::json record = nlohmann::json::parse(pending.at("val").get<std::string>());
            // The first two elements are left out of the comparison. The rest becomes a new array
            // in compact form, such as ["PLAYER","","","GEMS","INSUFICIENT",7]. A record must have
            // at least two elements for this range to be valid.
            records.push_back(nlohmann::json(record.begin() + 2, record.end()).dump());
        }
        return records;
    }

    TestSupport::GameDataRig m_Rig;
};

// Insufficient("coins", 30) gives the recorded call with virtual_currency_name=coins and value=30.
// The value is the shortfall, not the price.
std::string Insufficient(const char* currency, int missing)
{
    return std::string("Events::SendEvent(1, resources_insufficient, {virtual_currency_name=") + currency +
           "}, {value=" + std::to_string(missing) + "})";
}
}

TEST_F(GameManagerTest, PaysBothPricesOrNothingAndReportsWhatIsMissing)
{
    GameManager manager;
    // Constructing a manager is enough to make it the current instance.
    EXPECT_EQ(GameManager::GetInstance(), &manager);
    struct Case
    {
        const char* name;
        int coins, gems;
        int result;
        // A refused payment takes neither currency: at a price of 101 coins and 20 gems the gems
        // would suffice, yet all 20 stay.
        int coinsAfter, gemsAfter;
        // The amounts are stored only when both currencies are short: 130 - 100 = 30 and 27 - 20 =
        // 7. With one short, both keep the seeded 99, although telemetry and analytics still
        // report the shortfall.
        int missingCoins, missingGems;
        Strings telemetry;
        // Shortfalls are reported coins first, spending gems first.
        Strings analytics;
        // SpendXGems is posted for every paid case, even with 0 gems, while the two decrease
        // events appear only when something was taken.
        Strings posted;
    };
    // The player has 100 coins and 20 gems; the missing amounts start at 99.
    const Case cases[] = {
        {"both short",
         130,
         27,
         GameManager::kNotEnoughCoinsAndGems,
         100,
         20,
         30,
         7,
         {R"(["PLAYER","","","COINS","INSUFICIENT",30])", R"(["PLAYER","","","GEMS","INSUFICIENT",7])"},
         {Insufficient("coins", 30), Insufficient("gems", 7)},
         {}},
        {"coins short",
         101,
         20,
         GameManager::kNotEnoughCoins,
         100,
         20,
         99,
         99,
         {R"(["PLAYER","","","COINS","INSUFICIENT",1])"},
         {Insufficient("coins", 1)},
         {}},
        {"gems short",
         100,
         25,
         GameManager::kNotEnoughGems,
         100,
         20,
         99,
         99,
         {R"(["PLAYER","","","GEMS","INSUFICIENT",5])"},
         {Insufficient("gems", 5)},
         {}},
        {"exactly enough",
         100,
         20,
         GameManager::kPaid,
         0,
         0,
         99,
         99,
         {},
         {"Events::SendEvent(1, spend_virtual_currency, {type=upgrade, virtual_currency_name=gems}, "
          "{value=-20})",
          "Events::SendEvent(1, spend_virtual_currency, {type=upgrade, virtual_currency_name=coins}, "
          "{value=-100})"},
         {"GemsDecreased 20", "CoinsDecreased 100", "SpendXGems 20"}},
        {"free", 0, 0, GameManager::kPaid, 100, 20, 99, 99, {}, {}, {"SpendXGems 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Skyhaul::GameData& data = m_Rig.Data();
        data.SetCoins(100, true);
        data.SetGems(20, true);
        data.SetMissingCoins(99);
        data.SetMissingGems(99);
        // Cleared after the seeding, so that nothing the setters report counts towards the
        // payment.
        Sender().GetChannels().GetEvents().Clear();
        m_Rig.ClearJournals();

        EXPECT_EQ(manager.PayCoinsAndGems(c.coins, c.gems, "upgrade"), c.result);
        EXPECT_EQ(data.GetCoins(), c.coinsAfter);
        EXPECT_EQ(data.GetGems(), c.gemsAfter);
        EXPECT_EQ(data.GetMissingCoins(), c.missingCoins);
        EXPECT_EQ(data.GetMissingGems(), c.missingGems);
        EXPECT_EQ(Telemetry(), c.telemetry);
        EXPECT_EQ(m_Rig.Analytics(), c.analytics);
        EXPECT_EQ(m_Rig.Posted(), c.posted);
    }
    EXPECT_TRUE(manager.IsInputAllowed());
}

using GameDataClaimTelemetry = GameManagerTest;

// With 10 smiles to a lot and 5 gems for each, 23 smiles hold two full lots: 20 smiles go, 2 * 5 =
// 10 gems come, and the remaining 3 are too few to exchange.
TEST_F(GameDataClaimTelemetry, AClaimReportsTheSmilesThenTheGemsItExchanges)
{
    Skyhaul::GameData& data = m_Rig.Data();
    data.SetSmiles(23, true);
    data.SetSmilesClaimConfig(10, 5);
    data.ClaimGemsForSmiles();
    EXPECT_EQ(Telemetry(), (Strings{R"(["SHOP","REGULAR","","SMILES","CHANGE",-20])",
                                    R"(["SHOP","REGULAR","","GEMS","CHANGE",10])"}));
}
