// The game's unit base over a layout with three controls: a control whose action the registry does
// not know gets the unit's own action of that name (found ignoring case, the first registration in
// force) with its parameters from the object; the registry's action wins over the unit's; a name
// neither knows leaves the control without action. Input reaches the controls only while the unit
// is active and its input enabled.
#include "Src/UI/Units/sh_BaseUnit.h"

#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/UI/UIFixture.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Src/UI/Units/sh_Factories.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace UITest;
using Orvane::UI::ActionParameters;

std::string g_BaseUnitCalls;

void RecordRegistryClose(ActionParameters* parameters)
{
    g_BaseUnitCalls += std::string("registry Close ") + parameters->GetActiveUnit() + "\n";
}

class ActingUnit : public Skyhaul::BaseUnit
{
public:
    ActingUnit()
    {
        AddAction("Open", this, &ActingUnit::Open);
        AddAction("OPEN", this, &ActingUnit::Other);
        AddAction("Close", this, &ActingUnit::Other);
    }

private:
    void Open(ActionParameters* parameters)
    {
        g_BaseUnitCalls += std::string("unit Open ") + parameters->GetActiveUnit() + " " +
                           parameters->GetTargetUnit() + " " + (parameters->GetFade() ? "fade" : "no fade") +
                           " " + parameters->GetArguments() + "\n";
    }
    void Other(ActionParameters*) { g_BaseUnitCalls += "unit Other\n"; }
};

class BaseUnitTest : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        g_BaseUnitCalls.clear();
        Skyhaul::RegisterControlFactories(m_Registry);
        m_Registry.RegisterAction("Close",
                                  Orvane::FunctionFunction<void, ActionParameters*>(&RecordRegistryClose));
        LoadLayout("Layout2D:Skin", "Skin", SkinXml("1;0.5"));
        LoadLayout(
            "Layout2D:Menu", "Menu",
            LayoutTest::LayoutXml("1.8", ControlObject("A", "Layout2D:Skin", "SmartButton", "-1;0",
                                                       StringProperty("UI_ObjectID", "Opener") +
                                                           StringProperty("UI_Action", "open") +
                                                           StringProperty("UI_Action_TargetUnit", "Shop") +
                                                           BoolProperty("UI_Action_Fade", true) +
                                                           StringProperty("UI_Action_Arguments", "Gems")) +
                                             ControlObject("B", "Layout2D:Skin", "SmartButton", "0;0",
                                                           StringProperty("UI_ObjectID", "Closer") +
                                                               StringProperty("UI_Action", "Close")) +
                                             ControlObject("C", "Layout2D:Skin", "SmartButton", "1;0",
                                                           StringProperty("UI_ObjectID", "Idle") +
                                                               StringProperty("UI_Action", "Missing"))));
        m_Unit.Init("Menu", "Layout2D:Menu", &manager, &m_Registry, &m_Ids);
    }

    Orvane::UI::Registry m_Registry;
    ActingUnit m_Unit;
};

TEST_F(BaseUnitTest, ControlsFindTheRegistryActionFirstThenTheUnitsOwn)
{
    const struct
    {
        const char* control;
        const char* calls;
    } cases[] = {{"Opener", "unit Open Menu Shop fade Gems\n"}, {"Closer", "registry Close Menu\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        g_BaseUnitCalls.clear();
        Orvane::UI::Control* control = m_Unit.GetControl(c.control);
        ASSERT_NE(control, nullptr);
        ASSERT_NE(control->GetAction(), nullptr);
        control->ExecuteAction();
        EXPECT_EQ(g_BaseUnitCalls, c.calls);
    }
    ASSERT_NE(m_Unit.GetControl("Idle"), nullptr);
    EXPECT_EQ(m_Unit.GetControl("Idle")->GetAction(), nullptr);
    EXPECT_EQ(m_Unit.FindAction("Missing"), nullptr);
}

TEST_F(BaseUnitTest, InputReachesTheControlsOnlyWhileActiveAndEnabled)
{
    Orvane::CMappedInput input;
    EXPECT_FALSE(m_Unit.ProcessInput(input));
    m_Unit.Activate(true);
    EXPECT_FALSE(m_Unit.ProcessInput(input));
    m_Unit.Update(1.0f);
    EXPECT_TRUE(m_Unit.ProcessInput(input));
    m_Unit.DisableInput();
    EXPECT_FALSE(m_Unit.ProcessInput(input));
    m_Unit.EnableInput();
    m_Unit.Deactivate(false);
    EXPECT_FALSE(m_Unit.IsInputEnabled());
    m_Unit.Activate(false);
    EXPECT_TRUE(m_Unit.IsInputEnabled());
    EXPECT_TRUE(m_Unit.ProcessInput(input));
}
}
