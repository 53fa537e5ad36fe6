// The tournament manager's stand-in answers what a test set, for the location and type asked only, and
// its published instance does not outlive it.
#include "Src/Tournaments/sh_TournamentManager.h"

#include "Src/StandIn/sh_StandInLog.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using Skyhaul::StandInLog;
using Skyhaul::TournamentData;
using Skyhaul::TournamentManager;

class TournamentManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        StandInLog::Clear();
        TournamentManager::ResetAnswers();
    }
    void TearDown() override { TournamentManager::ResetAnswers(); }

    TournamentManager m_Manager;
};

TEST_F(TournamentManagerTest, AnswersTheTournamentSetForItsLocationAndTypeOnly)
{
    TournamentManager::SetTournamentState(3, 0, TournamentManager::kStateRunning);
    TournamentManager::SetTournamentData(3, 0, TournamentData{"trn_3_12", 12});
    TournamentManager::SetTournamentPlayingLevel("trn_3_12", 7);
    TournamentManager::SetTokens("trn_3_12", TournamentManager::kScore, 450);

    EXPECT_EQ(m_Manager.GetTournamentState(3, 0), TournamentManager::kStateRunning);
    const TournamentData* data = m_Manager.GetTournamentData(3, 0);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Id, "trn_3_12");
    EXPECT_EQ(data->RequirementId, 12);
    EXPECT_EQ(m_Manager.GetTournamentPlayingLevel(data->Id), 7);
    EXPECT_EQ(m_Manager.GetTokens("trn_3_12", TournamentManager::kScore), 450);

    EXPECT_EQ(m_Manager.GetTournamentState(3, 1), 0);
    EXPECT_EQ(m_Manager.GetTournamentState(0, 3), 0);
    EXPECT_EQ(m_Manager.GetTournamentData(3, 1), nullptr);
    EXPECT_EQ(m_Manager.GetTournamentData(0, 3), nullptr);
    EXPECT_EQ(m_Manager.GetTokens("trn_3_12", TournamentManager::kTokens), 0);
    EXPECT_EQ(m_Manager.GetTournamentPlayingLevel("trn_4_1"), 0);
    EXPECT_TRUE(StandInLog::Contains("TournamentManager::GetTokens(trn_3_12, 1)"));

    TournamentManager::ResetAnswers();
    EXPECT_EQ(m_Manager.GetTournamentState(3, 0), 0);
    EXPECT_EQ(m_Manager.GetTournamentData(3, 0), nullptr);
}

TEST_F(TournamentManagerTest, ThePublishedInstanceGoesWithIt)
{
    auto published = std::make_unique<TournamentManager>();
    TournamentManager::SetInstance(published.get());
    EXPECT_EQ(TournamentManager::GetInstance(), published.get());
    {
        TournamentManager other;
    }
    EXPECT_EQ(TournamentManager::GetInstance(), published.get());
    published.reset();
    EXPECT_EQ(TournamentManager::GetInstance(), nullptr);
}
}
