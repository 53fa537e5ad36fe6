// At the local peer: a collected coin day is paid and its claim leaves at once, with the tile's item
// and day.
#include "Src/Network/BridgeFixture.h"

#include "Src/Quests/RewardRig.h"
#include "Src/Quests/sh_DailyReward.h"
#include "Src/Quests/sh_NimbrelRewardManager.h"
#include "Src/sh_GameData.h"
#include "Src/sh_Manager.h"
#include "Src/sh_ServerManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

namespace DailyRewardPeerTests
{
namespace
{
using nlohmann::json;

class DailyRewardPeerTest : public TestSupport::BridgeFixture
{
protected:
    void TearDown() override
    {
        // The server manager was created after the bridge and goes first, while the other managers
        // and the bridge still stand.
        m_Server.reset();
        Skyhaul::Manager::DestroyAll();
        BridgeFixture::TearDown();
    }

    std::unique_ptr<Skyhaul::ServerManager> m_Server;
};

TEST_F(DailyRewardPeerTest, ACoinTileSendsItsClaimAtOnce)
{
    // The peer holds one reward, for day 3 of month 6, which agrees with the June clock it
    // reports.
    StartPeer({{"clock", TestSupport::RewardRig::kJuneMs},
               {"rewards", {{{"rid", "day-3"}, {"code", 1}, {"tot", 3}, {"data", {{{"m", 6}}}}}}}});
    StartBridge();
    m_Server = std::make_unique<Skyhaul::ServerManager>();
    Skyhaul::NimbrelRewardManager& rewards = *Skyhaul::Manager::Get<Skyhaul::NimbrelRewardManager>();
    rewards.Init();
    // Each pass has to run the server manager's tasks. Waiting also for an idle sender and an
    // empty response queue keeps start-up traffic from mixing with the claim.
    ASSERT_TRUE(PumpUntil([&] {
        m_Server->RunTasks();
        return rewards.GetDailyRewardCount() == 1 && !Session().GetRequestSender()->IsBusy() &&
               !Session().HasQueuedResponses();
    }));
    Skyhaul::GameData& data = *Skyhaul::GameData::GetInstance();
    data.SetCoins(0, true);
    Skyhaul::DailyReward tile;
    // The arguments are 80 coins, kind 0, day 3 and no box.
    tile.Setup(80, 0, 3, nullptr);
    tile.OnSubmit(nullptr);
    EXPECT_EQ(data.GetCoins(), 80);
    EXPECT_EQ(rewards.GetDailyRewardCount(), 0u);
    // The coins and the held count have already changed inside OnSubmit; the claim still has to
    // reach the peer, so it needs pumping.
    ASSERT_TRUE(PumpUntil([&] { return !Payloads("claim-reward").empty(); }));
    EXPECT_EQ(Payloads("claim-reward"),
              (std::vector<json>{{{"rewards", {{{"id", "day-3"}, {"data", {{"item", 0}, {"day", 3}}}}}}}}));
}
}
}
