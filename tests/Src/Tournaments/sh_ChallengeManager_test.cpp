// The challenge manager over leaderboard records: what it keeps, the phases it sets by the bridge
// stand-in's clock, and selecting and removing challenges.
#include "Src/Tournaments/sh_ChallengeManager.h"

#include "Src/ChallengeRig.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "support/ClientFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
using Skyhaul::ChallengeInfo;
using Skyhaul::ChallengeManager;
using Skyhaul::Nimbrel_Helper;
using TestSupport::ChallengeBoard;
using TestSupport::ChallengeBoardText;

// Drives the manager with hand-made records and a clock that the tests move. AddChallenge reads a
// record's document and returns the held challenge or null, Update sets the phase from the server
// time, and the look-ups and the selection work on the same held set by id. The first fixture
// takes the time from the bridge's preset answer, the second from a client's clock that replaces
// it.
const nlohmann::json kChallenge = {
    {"cid", 4}, {"locations", {1}}, {"start_delay", 100}, {"calculating_time", 50}};

class ChallengeManagerTest : public testing::Test
{
protected:
    // The bridge's answers are static, so a clock set by one test would otherwise still run in the
    // next.
    void TearDown() override { Nimbrel_Helper::ResetAnswers(); }

    ChallengeManager m_Manager;
};

TEST_F(ChallengeManagerTest, KeepsOnlyChallengesWhoseDataParses)
{
    TestSupport::LogCapture log;
    EXPECT_EQ(m_Manager.AddChallenge(ChallengeBoardText("ch-bad", "{\"challenge\":", 0, 2000000)), nullptr);
    EXPECT_TRUE(log.Contains("Challenge data error: JSON malformed.\n"));
    // Well-formed JSON is not enough: without a "cid" the record is refused too.
    EXPECT_EQ(m_Manager.AddChallenge(ChallengeBoard("ch-nocid", {{"locations", {1}}}, 0, 2000000)), nullptr);

    ChallengeInfo* kept = m_Manager.AddChallenge(ChallengeBoard("ch-1", kChallenge, 1000000, 2000000));
    ASSERT_NE(kept, nullptr);
    // The record's times are milliseconds; the challenge's seconds.
    EXPECT_EQ(kept->GetOpenTime(), 1100u);
    // With start_delay 100 the challenge opens at 1000 + 100 = 1100 s, and with calculating_time
    // 50 it closes at 2000 - 50 = 1950 s.
    EXPECT_EQ(kept->GetCloseTime(), 1950u);
    EXPECT_EQ(kept->GetLeaderboard()->GetLid(), "ch-1");
    EXPECT_EQ(m_Manager.FindChallenge("ch-1"), kept);
    EXPECT_EQ(m_Manager.FindChallenge("ch-bad"), nullptr);
    EXPECT_EQ(m_Manager.FindChallenge("ch-nocid"), nullptr);
    EXPECT_EQ(m_Manager.GetChallenges().size(), 1u);
}

TEST_F(ChallengeManagerTest, SetsEachPhaseByTheServerTime)
{
    ChallengeInfo* challenge = m_Manager.AddChallenge(ChallengeBoard("ch-1", kChallenge, 1000000, 2000000));
    ASSERT_NE(challenge, nullptr);
    EXPECT_EQ(challenge->GetPhase(), ChallengeInfo::kPhaseBeforeOpen);
    // Each boundary belongs to the later phase: 1099999 ms is still before opening and 1100000 ms
    // is open. The open phase lasts until the record's end at 2000 s, not the close time of 1950
    // s. The last row turns the clock back, so the phase has to be worked out afresh and not
    // merely moved forward.
    const struct
    {
        int64_t nowMs;
        int32_t phase;
    } cases[] = {
        {1099999, ChallengeInfo::kPhaseBeforeOpen}, {1100000, ChallengeInfo::kPhaseOpen},
        {1999999, ChallengeInfo::kPhaseOpen},       {2000000, ChallengeInfo::kPhaseEnded},
        {1500000, ChallengeInfo::kPhaseOpen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nowMs);
        Nimbrel_Helper::SetServerTimeMs(c.nowMs);
        // The phase is only compared after an Update, which is where the new time takes effect.
        m_Manager.Update(0.f);
        EXPECT_EQ(challenge->GetPhase(), c.phase);
    }
}

TEST_F(ChallengeManagerTest, TheCurrentChallengeIsTheSelectedOneWhileItIsHeld)
{
    ASSERT_NE(m_Manager.AddChallenge(ChallengeBoard("ch-1", kChallenge, 0, 2000000)), nullptr);
    ChallengeInfo* second = m_Manager.AddChallenge(ChallengeBoard("ch-2", kChallenge, 0, 2000000));
    // Adding challenges selects none of them; the current one stays null until SelectChallenge
    // names it.
    EXPECT_EQ(m_Manager.GetCurrentChallenge(), nullptr);
    m_Manager.SelectChallenge("ch-2");
    EXPECT_EQ(m_Manager.GetCurrentChallenge(), second);
    m_Manager.SelectChallenge("");
    EXPECT_EQ(m_Manager.GetCurrentChallenge(), nullptr);

    m_Manager.SelectChallenge("ch-2");
    // Removing the selected challenge also has to drop the selection, or the current challenge
    // would point at something no longer held.
    m_Manager.RemoveChallenge("ch-2");
    EXPECT_EQ(m_Manager.FindChallenge("ch-2"), nullptr);
    EXPECT_EQ(m_Manager.GetCurrentChallenge(), nullptr);
    // A challenge of the same id arriving later is not selected by the old selection.
    ASSERT_NE(m_Manager.AddChallenge(ChallengeBoard("ch-2", kChallenge, 0, 2000000)), nullptr);
    EXPECT_EQ(m_Manager.GetCurrentChallenge(), nullptr);
    // An id that is not held leaves the other challenges in place.
    m_Manager.RemoveChallenge("ch-none");
    EXPECT_NE(m_Manager.FindChallenge("ch-1"), nullptr);
}

// Once the bridge has the game-services client, the server time is the client's clock, not the
// stand-in's answer.
class ChallengeClockTest : public TestSupport::ClientFixture
{
protected:
    void SetUp() override
    {
        Nimbrel_Helper::SetInstance(&m_Bridge);
        // Differs from the times given to the client below, so each reading shows which clock it
        // came from.
        Nimbrel_Helper::SetServerTimeMs(1500000);
    }
    void TearDown() override
    {
        // The bridge instance is a member of this fixture, so the global pointer is cleared before
        // the member is destroyed.
        Nimbrel_Helper::SetInstance(nullptr);
        Nimbrel_Helper::ResetAnswers();
    }

    Nimbrel_Helper m_Bridge;
    ChallengeManager m_Manager;
};

TEST_F(ChallengeClockTest, TheClientsClockTimesTheChallengesWhenTheBridgeHasIt)
{
    Nimbrel_Helper::SetManager(&Client());
    // 1050 s lies before the opening at 1100 s, while the preset 1500 s would already be open.
    Client().GetUtils()->GetHelper()->SetServerTimestamp(1050000);
    EXPECT_EQ(ChallengeInfo::GetServerNow(), 1050u);
    ChallengeInfo* challenge = m_Manager.AddChallenge(ChallengeBoard("ch-1", kChallenge, 1000000, 2000000));
    ASSERT_NE(challenge, nullptr);
    EXPECT_EQ(challenge->GetPhase(), ChallengeInfo::kPhaseBeforeOpen);

    Client().GetUtils()->GetHelper()->SetServerTimestamp(1960000);
    EXPECT_EQ(m_Manager.AddChallenge(ChallengeBoard("ch-2", kChallenge, 1000000, 2000000)), nullptr)
        << "closed at 1950 s by the client's clock";
    // With the client withdrawn the time falls back to the preset 1500000 ms.
    Nimbrel_Helper::SetManager(nullptr);
    EXPECT_EQ(ChallengeInfo::GetServerNow(), 1500u);
}
}
