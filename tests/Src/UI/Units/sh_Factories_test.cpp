// The game's factory tables in an engine UI registry: "Base" replaces the engine's default unit
// class, so a unit description without a class makes the game's unit base; rows whose class has
// landed make it, the others the unit base or the stand-in control.
#include "Src/UI/Units/sh_Factories.h"

#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Src/Flight/Tasks/sh_TaskObject.h"
#include "Src/Flight/sh_CartSliderControl.h"
#include "Src/UI/Controllers/sh_Badge.h"
#include "Src/UI/Controllers/sh_CartSliderButton.h"
#include "Src/UI/Controllers/sh_ScoreBoardWithCounter.h"
#include "Src/UI/Controllers/sh_SliderObject.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Controllers/sh_StandInControl.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/UI/Units/sh_HUDUnit.h"
#include "Src/UI/Units/sh_HUDUnitReplayableTutorials.h"
#include "Src/UI/Units/sh_Options.h"
#include "Src/UI/Units/sh_StartScreen.h"
#include "Src/UI/sh_ChallengeTimer.h"
#include "Src/UI/sh_TournamentTimer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

namespace
{
using Orvane::UI::Registry;
using Orvane::UI::Unit;

class FactoriesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Skyhaul::RegisterUnitFactories(*m_Manager.GetRegistry());
        Skyhaul::RegisterControlFactories(*m_Manager.GetRegistry());
    }

    Orvane::UI::Manager m_Manager;
};

TEST_F(FactoriesTest, BaseIsTheDefaultUnitClassInPlaceOfTheEngines)
{
    Registry& registry = *m_Manager.GetRegistry();
    EXPECT_STREQ(registry.GetDefaultUnitClass(), "Base");
    EXPECT_EQ(registry.GetUnitFactory("Base"), registry.GetDefaultUnitFactory());
    EXPECT_EQ(registry.GetUnitFactory(Registry::kDefaultUnitClass), nullptr);

    // A description without a class: the manager falls back to the default factory.
    Unit* unit = m_Manager.CreateUnit("Plain", "Layout2D:None", "", nullptr, nullptr);
    ASSERT_NE(unit, nullptr);
    const Unit& made = *unit;
    EXPECT_EQ(typeid(made), typeid(Skyhaul::BaseUnit));
    EXPECT_STREQ(unit->GetName(), "Plain");
}

template <typename T> void ExpectMakesNew(const Orvane::TypedFactory<T>* factory, const std::type_info& type)
{
    ASSERT_NE(factory, nullptr);
    std::unique_ptr<T> first(factory->Create());
    std::unique_ptr<T> second(factory->Create());
    const T& made = *first;
    EXPECT_EQ(typeid(made), type);
    EXPECT_NE(first.get(), second.get());
}

TEST_F(FactoriesTest, EachRowMakesANewObjectOfItsClass)
{
    const Registry& registry = *m_Manager.GetRegistry();
    const struct
    {
        bool unit;
        const char* row;
        const std::type_info& type;
    } cases[] = {{true, "Achievements", typeid(Skyhaul::BaseUnit)},
                 {true, "HUD_Map", typeid(Skyhaul::HUDUnit)},
                 {true, "HUD_ReplayableTutorials", typeid(Skyhaul::HUDUnitReplayableTutorials)},
                 {true, "PopupNotEnoughResources", typeid(Skyhaul::BaseUnit)},
                 {true, "StartScreen", typeid(Skyhaul::StartScreen)},
                 {true, "Options", typeid(Skyhaul::Options)},
                 {false, "TournamentTimer", typeid(Skyhaul::TournamentTimer)},
                 {false, "ChallengeTimer", typeid(Skyhaul::ChallengeTimer)},
                 {false, "SmartButton", typeid(Skyhaul::SmartButton)},
                 {false, "SliderObject", typeid(Skyhaul::SliderObject)},
                 {false, "Task", typeid(Skyhaul::TaskObject)},
                 {false, "CartSliderControl", typeid(Skyhaul::CartSliderControl)},
                 {false, "CartSliderButton", typeid(Skyhaul::CartSliderButton)},
                 {false, "ScoreBoardWithCounter", typeid(Skyhaul::ScoreBoardWithCounter)},
                 {false, "Badge", typeid(Skyhaul::Badge)},
                 {false, "HoldButton", typeid(Skyhaul::StandInControl)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        if (c.unit)
            ExpectMakesNew(registry.GetUnitFactory(c.row), c.type);
        else
            ExpectMakesNew(registry.GetControlFactory(c.row), c.type);
    }
}
}
