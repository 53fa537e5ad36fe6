// The challenge manager's stand-in answers the current challenge a test set, or none.
#include "Src/Tournaments/sh_ChallengeManager.h"

#include <gtest/gtest.h>

namespace
{
using Skyhaul::ChallengeData;
using Skyhaul::ChallengeManager;

TEST(ChallengeManager, AnswersTheCurrentChallengeSetUntilItEnds)
{
    ChallengeManager::ResetAnswers();
    const ChallengeManager manager;
    EXPECT_EQ(manager.GetCurrentChallenge(), nullptr);

    ChallengeManager::SetCurrentChallenge(ChallengeData{14});
    const ChallengeData* challenge = manager.GetCurrentChallenge();
    ASSERT_NE(challenge, nullptr);
    EXPECT_EQ(challenge->PlayingLevel, 14);

    ChallengeManager::SetCurrentChallenge(std::nullopt);
    EXPECT_EQ(manager.GetCurrentChallenge(), nullptr);
}
}
