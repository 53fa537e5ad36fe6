// The game's factory tables in an engine UI registry: "Base" replaces the engine's default unit
// class, so a unit description without a class makes the game's unit base; rows whose class has
// landed make it, the others the unit base or the stand-in control.
#include "Src/UI/sh_Factories.h"

#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Src/Dialogs/sh_StartScreen.h"
#include "Src/UI/sh_BaseUnit.h"
#include "Src/UI/sh_ChallengeTimer.h"
#include "Src/UI/sh_StandInControl.h"
#include "Src/UI/sh_TournamentTimer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

namespace
{
using Orvane::UI::Control;
using Orvane::UI::Registry;
using Orvane::UI::Unit;

// Each test gets a fresh fixture, so the manager's registry is filled anew before every test. The
// tests then look rows up by name in that registry and judge what a factory or the manager makes
// by its dynamic type.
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
    // Compares pointers: the name and the default must lead to the same factory object, not merely
    // to two that make the same class.
    EXPECT_EQ(registry.GetUnitFactory("Base"), registry.GetDefaultUnitFactory());
    EXPECT_EQ(registry.GetUnitFactory(Registry::kDefaultUnitClass), nullptr);

    // A description without a class: the manager falls back to the default factory.
    Unit* unit = m_Manager.CreateUnit("Plain", "Layout2D:None", "", nullptr, nullptr);
    ASSERT_NE(unit, nullptr);
    // Through a reference typeid gives the object's dynamic type; on the pointer it would give
    // only the pointer's static type.
    const Unit& made = *unit;
    EXPECT_EQ(typeid(made), typeid(Skyhaul::BaseUnit));
    EXPECT_STREQ(unit->GetName(), "Plain");
}

TEST_F(FactoriesTest, EachRowMakesANewObjectOfItsClass)
{
    const struct
    {
        const char* row;
        // A reference, because std::type_info cannot be copied.
        const std::type_info& type;
    } units[] = {{"Achievements", typeid(Skyhaul::BaseUnit)},
                 {"HUD_Map", typeid(Skyhaul::BaseUnit)},
                 {"PopupNotEnoughResources", typeid(Skyhaul::BaseUnit)},
                 {"StartScreen", typeid(Skyhaul::StartScreen)}};
    for (const auto& c : units) {
        SCOPED_TRACE(c.row);
        const Registry::UnitFactory* factory = m_Manager.GetRegistry()->GetUnitFactory(c.row);
        // A missing row ends the whole test here, before the null factory is used, so later rows
        // go unchecked.
        ASSERT_NE(factory, nullptr);
        std::unique_ptr<Unit> first(factory->Create());
        // Made while the first is still alive; otherwise the allocator could hand out the same
        // address again and the comparison below would prove nothing.
        std::unique_ptr<Unit> second(factory->Create());
        const Unit& made = *first;
        // An exact match: a class derived from the expected one fails, so a row given its own
        // class needs its type changed in the table.
        EXPECT_EQ(typeid(made), c.type);
        EXPECT_NE(first.get(), second.get());
    }

    const struct
    {
        const char* row;
        const std::type_info& type;
    } controls[] = {{"TournamentTimer", typeid(Skyhaul::TournamentTimer)},
                    {"ChallengeTimer", typeid(Skyhaul::ChallengeTimer)},
                    {"SmartButton", typeid(Skyhaul::StandInControl)},
                    {"HoldButton", typeid(Skyhaul::StandInControl)}};
    for (const auto& c : controls) {
        SCOPED_TRACE(c.row);
        const Registry::ControlFactory* factory = m_Manager.GetRegistry()->GetControlFactory(c.row);
        ASSERT_NE(factory, nullptr);
        // The caller owns what Create returns, so each control is deleted at the end of its pass.
        std::unique_ptr<Control> control(factory->Create());
        const Control& made = *control;
        EXPECT_EQ(typeid(made), c.type);
    }
}
}
