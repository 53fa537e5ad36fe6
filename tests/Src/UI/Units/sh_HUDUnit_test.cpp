// The HUD unit over a level HUD whose "MovementSlider" is a cart slider with a knob and a bound, and a
// map HUD without one: the slider's set-up (placed, resting in the middle with spring-back and the cart
// slider's bits, knob hidden and no longer always on, at the saved scale however often it runs), a bad
// saved scale, the request-bubble hooks, and the HUD helper preparing the slider of a unit it registers.
#include "Src/UI/Units/sh_HUDUnit.h"

#include "UnitFadeFixture.h"

#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Nimbrel/Utils/Utils.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_CartSliderControl.h"
#include "Src/Flight/sh_HudHelper.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/UI/Units/sh_Factories.h"
#include "support/LogCapture.h"
#include "support/MemoryPlatform.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace UITest;
using Skyhaul::CartSliderControl;
using Skyhaul::HUDUnit;

// The level script's request-bubble manager: it counts the lookups of it.
constexpr const char* kHudUnitBubbles = R"(
BubbleLookups = 0
Gameplay = {}
function Gameplay:GetRequestBubbleManager()
    BubbleLookups = BubbleLookups + 1
    return {GetNextActiveIndicatorRow = function() return -1 end,
            GetPreviousActiveIndicatorRow = function() return -1 end}
end
)";

// The id serves as both the object's name and its UI_ObjectID. The slider panel below uses
// "SliderBound" and "SliderButton" for the two parts that the tests reach as bound and knob.
std::string HudUnitDummy(const char* id)
{
    return std::string("<Object Type=\"Dummy\" Name=\"") + id + "\"><Properties>" +
           StringProperty("UI_ObjectID", id) + "</Properties></Object>";
}

// Holds what a HUD unit needs around it: a Lua state with the script above, an event bus on its
// own dispatcher, a control registry and two scenes, one with a slider and one without.
class HUDUnitTest : public UnitFadeTest::UnitFadeFixture
{
protected:
    HUDUnitTest() : UnitFadeFixture(false) {}

    void SetUp() override
    {
        UnitFadeFixture::SetUp();
        // A 4:3 screen, whose reference scale and bottom edge differ from a fresh host object's.
        Plinth::ScreenMetrics::SetScreenSize(200, 150);
        KettleCore::Render::MatrixUpdater::SetDirty(true);
        KettleCore::Render::MatrixUpdater::RecomputeMatrices();
        m_Lua = std::make_unique<Orvane::LuaState>(true);
        ASSERT_EQ(m_Lua->RunString(kHudUnitBubbles, "bubbles", 0), 0);
        m_Bus = std::make_unique<Skyhaul::EventHelper>();
        m_Bus->Init(Skyhaul::EventHelper::kFirstGameId, &m_Dispatcher);
        // The game scene names the class "CartSliderControl", so its factory has to be registered
        // before MakeUnit builds a unit from that scene.
        Skyhaul::RegisterControlFactories(m_Registry);
        LoadLayout("Layout2D:HudSliderPanel", "HudSliderPanel",
                   LayoutTest::LayoutXml("1.8", HudUnitDummy("SliderBound") + HudUnitDummy("SliderButton")));
        // The control's object is called "Slider", but its UI_ObjectID is "MovementSlider". Its
        // panel is the layout loaded just above.
        LoadLayout("Layout2D:HudGame", "HudGame",
                   LayoutTest::LayoutXml(
                       "1.8", ControlObject("Slider", "Layout2D:HudSliderPanel", "CartSliderControl",
                                            "0.5;-0.5", StringProperty("UI_ObjectID", "MovementSlider"))));
        LoadLayout("Layout2D:HudMap", "HudMap", LayoutTest::LayoutXml("1.8", HudUnitDummy("MapMark")));
    }
    void TearDown() override
    {
        // Units go first because they were given pointers to the manager, the registry and the
        // ids, and the bus goes before the dispatcher it was initialised with.
        m_Units.clear();
        m_Bus.reset();
        m_Lua.reset();
        // The current Lua state is a static pointer, so it is cleared to keep later code from
        // reaching the state just destroyed.
        Orvane::LuaState::SetCurrent(nullptr);
        KettleCore::Render::MatrixUpdater::SetDirty(true);
        UnitFadeFixture::TearDown();
    }

    // The units are held by unique_ptr, so a returned reference stays valid when the vector grows.
    // It ends when m_Units is cleared.
    HUDUnit& MakeUnit(const char* id, const char* scene)
    {
        m_Units.push_back(std::make_unique<HUDUnit>());
        m_Units.back()->Init(id, scene, &manager, &m_Registry, &m_Ids);
        return *m_Units.back();
    }

    int BubbleLookups() const
    {
        lua_State* l = m_Lua->m_Interpreter;
        lua_getglobal(l, "BubbleLookups");
        const auto lookups = static_cast<int>(lua_tointeger(l, -1));
        // The value is popped so that repeated calls leave the Lua stack at the height they found
        // it.
        lua_pop(l, 1);
        return lookups;
    }

    static bool IsAlwaysOn(const CartSliderControl& slider, const Orvane::Layout::IObject* object)
    {
        const auto& objects = slider.GetAlwaysOnObjects();
        return std::find(objects.begin(), objects.end(), object) != objects.end();
    }

    // The slider as a fresh set-up leaves it: placed for the screen, in the middle, knob hidden.
    static void ExpectSetUp(const CartSliderControl& slider)
    {
        EXPECT_EQ(slider.GetValue(), HUDUnit::kSliderRestValue);
        // 13 is 8 + 4 + 1, so exactly three bits are set. Comparing the whole value also catches a
        // stray extra flag.
        EXPECT_EQ(slider.GetFlags(), 13u) << "spring-back and the cart slider's two bits";
        ASSERT_NE(slider.GetKnob(), nullptr);
        EXPECT_FALSE(slider.GetKnob()->IsVisible());
        EXPECT_FALSE(IsAlwaysOn(slider, slider.GetKnob()));
        const float worldScale = KettleCore::Render::MatrixUpdater::GetWorldScale().y;
        // With a world scale of 1, a host object that was never placed could pass the check that
        // follows.
        ASSERT_NE(worldScale, 1.0f);
        EXPECT_FLOAT_EQ(slider.GetHostObject()->GetEffectiveScale().x, worldScale);
        EXPECT_FLOAT_EQ(slider.GetHostObject()->GetOffset().y,
                        KettleCore::Render::MatrixUpdater::GetWorldOffset());
    }

    TestSupport::MemoryPlatform m_Platform;
    // Built from m_Platform, so it must stay declared after it: members are constructed in this
    // order and destroyed in reverse.
    Nimbrel::Utils::Utils m_Cache{nullptr, m_Platform};
    Orvane::UI::Registry m_Registry;
    Orvane::CEventDispatcher m_Dispatcher;
    std::unique_ptr<Orvane::LuaState> m_Lua;
    std::unique_ptr<Skyhaul::EventHelper> m_Bus;
    std::vector<std::unique_ptr<HUDUnit>> m_Units;
};

TEST_F(HUDUnitTest, WithoutAMovementSliderTheSliderOperationsLeaveTheUnitAndTheScriptAlone)
{
    HUDUnit& map = MakeUnit("HUD_Map", "Layout2D:HudMap");
    // The second unit is the counterpart that has a slider. It shows that the lookup counter does
    // move, so the zero for the map HUD means something.
    HUDUnit& game = MakeUnit("HUD_Game", "Layout2D:HudGame");
    ASSERT_NE(game.GetMovementSlider(), nullptr);
    EXPECT_EQ(map.GetMovementSlider(), nullptr);

    // A valid scale is saved, so the map HUD's set-up has something it could apply and still must
    // do nothing.
    Skyhaul::SavesHelper::SaveCacheFloat(HUDUnit::kSliderScaleKey, 2.0f);
    map.SetUpMovementSlider();
    map.ResetMovementSlider();
    map.BindRequestBubbleManager();
    EXPECT_EQ(BubbleLookups(), 0) << "the map HUD asks the script for nothing";

    game.BindRequestBubbleManager();
    EXPECT_EQ(BubbleLookups(), 1);
    // A slider that has been set up has flags of 13, so 0 shows that binding the bubble manager
    // did not run the set-up as well.
    EXPECT_EQ(game.GetMovementSlider()->GetFlags(), 0u) << "binding sets nothing up";
}

TEST_F(HUDUnitTest, TheSavedScaleIsAppliedOnceHoweverOftenTheSliderIsSetUp)
{
    const struct
    {
        // A missing value gives a scale of 1 without a message, while "-2" and "0" also give 1 but
        // are logged, since a scale must be positive.
        const char* saved;
        float scale;
        bool logged;
    } cases[] = {{"1.5", 1.5f, false}, {nullptr, 1.0f, false}, {"-2", 1.0f, true}, {"0", 1.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved ? c.saved : "nothing saved");
        if (c.saved)
            Skyhaul::SavesHelper::SaveCacheString(HUDUnit::kSliderScaleKey, c.saved);
        else
            Skyhaul::SavesHelper::RemoveCache(HUDUnit::kSliderScaleKey);
        TestSupport::LogCapture log;
        // Each case needs a fresh slider, because the scales measured below must be those of the
        // layout and not those left by the previous case.
        m_Units.clear();
        HUDUnit& unit = MakeUnit("HUD_Game", "Layout2D:HudGame");
        CartSliderControl* slider = unit.GetMovementSlider();
        ASSERT_NE(slider, nullptr);
        ASSERT_TRUE(IsAlwaysOn(*slider, slider->GetKnob()));
        // The unscaled sizes are taken before the first set-up, as the base for both passes.
        const float knob = slider->GetKnob()->GetEffectiveScale().x;
        const float bound = slider->GetBound()->GetEffectiveScale().y;

        // The second pass must give the same sizes as the first. With 1.5 saved, the knob stays at
        // 1.5 times its layout size; multiplying the current size again would make it 2.25 times.
        for (int call = 0; call < 2; ++call) {
            SCOPED_TRACE(call == 0 ? "first set-up" : "second set-up");
            unit.SetUpMovementSlider();
            ExpectSetUp(*slider);
            EXPECT_FLOAT_EQ(slider->GetSliderScale(), c.scale);
            EXPECT_FLOAT_EQ(slider->GetKnob()->GetEffectiveScale().x, knob * c.scale);
            EXPECT_FLOAT_EQ(slider->GetBound()->GetEffectiveScale().y, bound * c.scale);
        }
        EXPECT_EQ(log.Contains("HUDUnit: saved CartSliderScale"), c.logged) << log.Text();
    }
}

TEST_F(HUDUnitTest, TheHudHelperSetsUpTheSliderOfTheUnitItRegisters)
{
    Skyhaul::SavesHelper::SaveCacheFloat(HUDUnit::kSliderScaleKey, 1.25f);
    HUDUnit& game = MakeUnit("HUD_Game", "Layout2D:HudGame");
    Skyhaul::HudHelper hud;
    // The test never calls SetUpMovementSlider itself, so the placed slider and its scale of 1.25
    // can come only from this registration.
    hud.RegisterHudUnit(&game);
    ASSERT_EQ(hud.GetUnit(Skyhaul::HudHelper::kModeGame), &game);
    ExpectSetUp(*game.GetMovementSlider());
    EXPECT_FLOAT_EQ(game.GetMovementSlider()->GetSliderScale(), 1.25f);
}
}
