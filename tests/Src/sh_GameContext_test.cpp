// The game context's script methods, its random generator and the checks of its table.
#include "Src/sh_GameContext.h"

#include "Core/Utilities/Text/sh_TextHelper.h"

#include "Framework/LuaScriptFixture.h"
#include "Nimbrel/Utils/Utils.h"
#include "Platform/Clipboard.h"
#include "Src/ChallengeRig.h"
#include "Src/Flight/sh_Waypoint.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/TournamentRig.h"
#include "Src/Tournaments/sh_ChallengeManager.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/sh_StateChanger.h"
#include "support/MemoryPlatform.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
class GameContextScriptTest : public LuaScriptsOn<testing::Test>
{
protected:
    GameContextScriptTest() : LuaScriptsOn("GameContextScript") {}
    void SetUp() override
    {
        LuaScriptsOn::SetUp();
        Skyhaul::StateChanger::ResetStates();
        m_Context = std::make_unique<Skyhaul::GameContext>(0, nullptr);
        SetGlobal("context", m_Context.get());
    }
    void TearDown() override
    {
        m_Context.reset();
        Skyhaul::StateChanger::ResetStates();
        LuaScriptsOn::TearDown();
    }

    std::unique_ptr<Skyhaul::GameContext> m_Context;
};

// The draws are the standard generator's, scaled from their top 24 bits: seed 1 is the sequence of
// process start, seed 5489 the published reference sequence.
TEST_F(GameContextScriptTest, DrawsFollowTheStandardGeneratorsSequences)
{
    Run("context:SetRandomSeed(1)\n"
        "a1, a2, a3 = context:GetRandomValue(), context:GetRandomValue(), context:GetRandomValue()\n"
        "assert(a1 == 0.4170219898223877, a1)\n"
        "context:SetRandomSeed(7)\n"
        "assert(context:GetRandomValue() ~= a1)\n"
        "context:SetRandomSeed(1)\n"
        "assert(context:GetRandomValue() == a1 and context:GetRandomValue() == a2 and\n"
        "       context:GetRandomValue() == a3)\n"
        "context:SetRandomSeed(5489)\n"
        "for _, output in ipairs({3499211612, 581869302, 3890346734, 3586334585, 545404204}) do\n"
        "  local v = context:GetRandomValue()\n"
        "  assert(math.type(v) == 'float' and v * 2^24 == output >> 8, v)\n"
        "end\n"
        // The seed is read as unsigned: -1 is the largest seed.
        "context:SetRandomSeed(-1)\n"
        "local v = context:GetRandomValue()\n"
        "context:SetRandomSeed(4294967295)\n"
        "assert(context:GetRandomValue() == v)\n");
}

TEST_F(GameContextScriptTest, ValuesStayBelowOneAndRangesInclusive)
{
    EXPECT_LT(Skyhaul::GameContext::ToUnitInterval(0xFFFFFFFFu), 1.0f);
    EXPECT_EQ(Skyhaul::GameContext::ToUnitInterval(0u), 0.0f);
    Run("for i = 1, 200 do\n"
        "  local v = context:GetRandomValue()\n"
        "  assert(v >= 0 and v < 1)\n"
        "  local r = context:GetRandomInRange(-2, 2)\n"
        "  assert(r >= -2 and r <= 2 and math.type(r) == 'integer')\n"
        "end\n");
}

// Each row's results are those of consecutive draws after the seed. Seed 2340096 draws exactly 0.5 and
// seed 9798905 the value just below it; seed 5489 draws 0.8147, 0.1355, 0.9058.
TEST_F(GameContextScriptTest, RangesRoundTheScaledDrawHalfAwayFromZero)
{
    const struct
    {
        uint32_t seed;
        const char* range;
        const char* results;
    } cases[] = {
        {2340096, "0, 1", "1"},
        {9798905, "0, 1", "0"},
        {2340096, "0, -1", "-1"},
        {5489, "0, 1", "1, 0, 1"},
        {5489, "-5, 5", "3, -4, 4"},
        // The product is single precision: in double the third would be 90579189.
        {5489, "0, 100000001", "81472368, 13547695, 90579184"},
        // The difference is a 32-bit integer: this range's is -1, and the sum wraps too.
        {5489, "-2147483648, 2147483647", "2147483647, -2147483648"},
    };
    for (const auto& c : cases) {
        const std::string script = "context:SetRandomSeed(" + std::to_string(c.seed) + ")\n" +
                                   "local expected = {" + c.results + "}\n" +
                                   "for i, want in ipairs(expected) do\n"
                                   "  local got = context:GetRandomInRange(" +
                                   c.range + ")\n" +
                                   "  assert(got == want and math.type(got) == 'integer', i .. ': ' .. got)\n"
                                   "end\n";
        SCOPED_TRACE(script);
        Run(script.c_str());
    }
    // A range of one value still takes a draw.
    Run("context:SetRandomSeed(5489)\n"
        "assert(context:GetRandomInRange(3, 3) == 3)\n"
        "assert(context:GetRandomValue() * 2^24 == 581869302 >> 8)\n");
}

// A call through a handle of another class does nothing, so it neither draws nor reseeds; the
// parameters are checked as the types the generator takes.
TEST_F(GameContextScriptTest, TheGeneratorAnswersOnlyItsOwnHandle)
{
    Skyhaul::Waypoint waypoint(Vector3{0, 0, 0, 0});
    SetGlobal("waypoint", &waypoint);
    Run("context:SetRandomSeed(5489)\n"
        "context.SetRandomSeed(waypoint, 7)\n"
        "assert(select('#', context.GetRandomValue(waypoint)) == 0)\n"
        "assert(select('#', context.GetRandomInRange(waypoint, 0, 10)) == 0)\n"
        "assert(select('#', context.GetChallengePlayingLevel(waypoint)) == 0)\n"
        "assert(context:GetRandomValue() * 2^24 == 3499211612 >> 8)\n");
    EXPECT_EQ(Fail("context:SetRandomSeed('x')"),
              "Lua parameter mismatch: parameter number 1, expected of type \"unsigned int\"");
    EXPECT_EQ(Fail("context:GetRandomInRange(1, {})"),
              "Lua parameter mismatch: parameter number 2, expected of type \"int\"");
}

TEST_F(GameContextScriptTest, TheChallengePlayingLevelIsTheCurrentChallengesOrMinusOne)
{
    Skyhaul::ChallengeManager* challenges = Skyhaul::ChallengeManager::GetInstance();
    ASSERT_NE(challenges, nullptr);
    Run("assert(context:GetChallengePlayingLevel() == -1)");
    const nlohmann::json challenge = {{"cid", 6}, {"locations", {1}}};
    ASSERT_NE(challenges->AddChallenge(TestSupport::ChallengeBoard("ch-6", challenge, 0, 2000000)), nullptr);
    Run("assert(context:GetChallengePlayingLevel() == -1)");
    challenges->SelectChallenge("ch-6");
    Run("assert(context:GetChallengePlayingLevel() == 6)");
    Skyhaul::ChallengeManager::SetInstance(nullptr);
    Run("assert(context:GetChallengePlayingLevel() == -1)");
    Skyhaul::ChallengeManager::SetInstance(challenges);
}

TEST_F(GameContextScriptTest, CurrentStateNamesTheStateChangersState)
{
    Skyhaul::StateChanger::SetManagementStateId(3);
    Skyhaul::StateChanger::SetMapStateId(4);
    Skyhaul::StateChanger::SetFlightStateId(5);
    const struct
    {
        int32_t current;
        const char* name;
    } cases[] = {{0, ""}, {3, "Management"}, {4, "Map"}, {5, "Flight"}};
    for (const auto& c : cases) {
        Skyhaul::StateChanger::SetCurrentStateId(c.current);
        Run((std::string("assert(context:GetCurrentState() == '") + c.name + "')").c_str());
    }
}

// The next flight's tournament menu is skipped through the game services' cache: one key for each of
// the location's tournaments that exists.
TEST_F(GameContextScriptTest, SkippingTheTournamentMenuStoresEachTournamentOfTheLocation)
{
    TestSupport::MemoryPlatform platform;
    Nimbrel::Utils::Utils client(nullptr, platform);
    TestSupport::TournamentRig tourneys(*Skyhaul::TournamentManager::GetInstance());
    tourneys.Place(3, Skyhaul::TournamentManager::kTypeDailyRace, "trn_3_race");
    tourneys.Place(4, Skyhaul::TournamentManager::kTypeTournament, "trn_4_other");
    Run("context:SkipTournamentMenuOnNextFlight(3)");
    EXPECT_FALSE(Skyhaul::SavesHelper::CheckCache("skip_trn_menu_0"));
    EXPECT_EQ(Skyhaul::SavesHelper::GetCacheString("skip_trn_menu_1"), "trn_3_race");
}

// The text helper copies through the platform's pasteboard while the context lives, and nowhere after.
TEST_F(GameContextScriptTest, TheTextHelperCopiesToTheSystemClipboard)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    KettleCore::Utilities::TextHelper::CopyToClipboard("Support id: 12 345");
    EXPECT_EQ(Platform::GetClipboardText(), "Support id: 12 345");
    m_Context.reset();
    KettleCore::Utilities::TextHelper::CopyToClipboard("after the context");
    EXPECT_EQ(Platform::GetClipboardText(), "Support id: 12 345");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
}
