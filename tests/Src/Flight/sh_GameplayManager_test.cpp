// The gameplay state word answers a mask when any of its bits is set.
#include "Src/Flight/sh_GameplayManager.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Skyhaul::GameplayManager;

class GameplayManagerState : public testing::Test
{
protected:
    void TearDown() override { GameplayManager::SetState(0); }
};

TEST_F(GameplayManagerState, HasStateIsTrueWhenAnyBitOfTheMaskIsSet)
{
    const struct
    {
        uint32_t state;
        uint32_t mask;
        bool expected;
    } cases[] = {
        {0, 1, false},       {1, 1, true},           {2, 1, false},     {2, 3, true},
        {1 | 4, 4, true},    {1 | 4, 2 | 4, true},   {1 | 4, 2, false}, {0x80, 0x80, true},
        {0x80, 0x7F, false}, {0xFFFFFFFF, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state) + " mask " + std::to_string(c.mask));
        GameplayManager::SetState(c.state);
        EXPECT_EQ(GameplayManager::HasState(c.mask), c.expected);
    }
}
}
