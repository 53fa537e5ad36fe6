// A placed tournament's rewards document from the local peer's CDN: its tables once it arrives, and a
// failed fetch leaving the document to be asked for again.
#include "Src/Network/BridgeFixture.h"

#include "Src/TournamentRig.h"
#include "Src/Tournaments/sh_TournamentData.h"
#include "Src/Tournaments/sh_TournamentManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace
{
using nlohmann::json;

class TournamentRewardsPeerTest : public TestSupport::BridgeFixture
{
protected:
    // The peer serves the rewards document under the session's CDN address for "tournament_rewards".
    void StartServices()
    {
        StartPeer({{"cdn",
                    {{"/cdn/rewards",
                      {{"document", {{"rewards", {{"1", {{"gems", 25}}}, {"10", {{"coins", 300}}}}}}},
                       {"maxAge", 60}}}}}});
        const std::string address = "http://127.0.0.1:" + std::to_string(peer.Port()) + "/cdn/rewards";
        std::string error;
        ASSERT_TRUE(peer.Configure(
            json{{"session", {{"pid", "P"}, {"cdns", {{"tournament_rewards", address}}}}}}.dump(), &error))
            << error;
        StartBridge();
        ASSERT_TRUE(PumpUntilOpened());
    }
    // Frames, each after the running CDN transfers have finished, until the document is no longer loading.
    [[nodiscard]] bool PumpUntilLoaded(const char* lid)
    {
        return PumpUntil([&] {
            Nimbrel::Utils::Utils* utils = Skyhaul::Nimbrel_Helper::GetUtils();
            Plinth::WaitUntil([&] { return utils->GetRunningTransferCount() == 0; }, TestSupport::kWaitLimit);
            const Skyhaul::TournamentData* data = m_Tournaments.FindTournamentData(lid);
            return data && data->GetRewardState() != -1;
        });
    }

    Skyhaul::TournamentManager m_Tournaments;
};

TEST_F(TournamentRewardsPeerTest, ThePlacedTournamentsRewardsDocumentFillsItsTables)
{
    ASSERT_NO_FATAL_FAILURE(StartServices());
    TestSupport::TournamentRig rig(m_Tournaments);
    TestSupport::TournamentRig::Competition cup;
    cup.lid = "cup";
    cup.section = {{"rewards", "cup_rewards"}};
    const Skyhaul::TournamentData& placed = rig.Place(cup);
    EXPECT_EQ(placed.GetRewardState(), -1) << "loading";
    ASSERT_TRUE(PumpUntilLoaded("cup"));
    const Skyhaul::TournamentData* data = m_Tournaments.FindTournamentData("cup");
    EXPECT_EQ(data->GetRewardState(), 1);
    EXPECT_EQ(data->GetRankReward(1, false), (json{{"gems", 25}}));
    EXPECT_EQ(data->GetRankReward(4, false), (json{{"coins", 300}}));
}

TEST_F(TournamentRewardsPeerTest, AFailedFetchLeavesTheDocumentToBeAskedForAgain)
{
    ASSERT_NO_FATAL_FAILURE(StartServices());
    std::string error;
    ASSERT_TRUE(peer.Configure(
        json{{"faults", {{{"kind", "status"}, {"path", "/cdn/rewards"}, {"status", 404}}}}}.dump(), &error))
        << error;
    TestSupport::TournamentRig rig(m_Tournaments);
    TestSupport::TournamentRig::Competition cup;
    cup.lid = "cup";
    cup.section = {{"rewards", "cup_rewards"}};
    rig.Place(cup);
    ASSERT_TRUE(PumpUntilLoaded("cup"));
    EXPECT_EQ(m_Tournaments.FindTournamentData("cup")->GetRewardState(), 0);
    EXPECT_TRUE(m_Tournaments.FindTournamentData("cup")->GetRankReward(1, false).is_null());

    // The next state pass asks again, and the fault has passed.
    m_Tournaments.ScheduleAssignedLidRequest();
    rig.AnswerAssignedLids();
    ASSERT_TRUE(PumpUntilLoaded("cup"));
    EXPECT_EQ(m_Tournaments.FindTournamentData("cup")->GetRewardState(), 1);
}
}
