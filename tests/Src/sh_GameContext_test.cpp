// The game context's script methods and its random generator.
#include "Src/sh_GameContext.h"

#include "Core/Utilities/Text/sh_TextHelper.h"

#include "Framework/LuaScriptFixture.h"
#include "Nimbrel/Utils/Utils.h"
#include "Platform/Clipboard.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/sh_StateChanger.h"
#include "support/MemoryPlatform.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>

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

TEST_F(GameContextScriptTest, SeedOneRestartsTheSequenceOfProcessStart)
{
    // The first output of the standard generator seeded with 1.
    const float first = Skyhaul::GameContext::ToUnitInterval(1791095845u);
    Run("context:SetRandomSeed(1)\n"
        "a1, a2, a3 = context:GetRandomValue(), context:GetRandomValue(), context:GetRandomValue()\n"
        "context:SetRandomSeed(7)\n"
        "assert(context:GetRandomValue() ~= a1)\n"
        "context:SetRandomSeed(1)\n"
        "assert(context:GetRandomValue() == a1 and context:GetRandomValue() == a2 and\n"
        "       context:GetRandomValue() == a3)\n");
    char check[64];
    std::snprintf(check, sizeof check, "assert(a1 == %.17g)", static_cast<double>(first));
    Run(check);
}

TEST_F(GameContextScriptTest, ValuesStayBelowOneAndRangesInclusive)
{
    EXPECT_LT(Skyhaul::GameContext::ToUnitInterval(0xFFFFFFFFu), 1.0f);
    EXPECT_EQ(Skyhaul::GameContext::ToUnitInterval(0u), 0.0f);
    Run("for i = 1, 200 do\n"
        "  assert(context:GetRandomInRange(3, 3) == 3)\n"
        "  local v = context:GetRandomValue()\n"
        "  assert(v >= 0 and v < 1)\n"
        "  local r = context:GetRandomInRange(-2, 2)\n"
        "  assert(r >= -2 and r <= 2 and math.type(r) == 'integer')\n"
        "end\n");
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
    Skyhaul::TournamentManager::SetTournamentData(3, 1, Skyhaul::TournamentData{"trn_3_race", 12});
    Skyhaul::TournamentManager::SetTournamentData(4, 0, Skyhaul::TournamentData{"trn_4_other", 2});
    Run("context:SkipTournamentMenuOnNextFlight(3)");
    Skyhaul::TournamentManager::ResetAnswers();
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
