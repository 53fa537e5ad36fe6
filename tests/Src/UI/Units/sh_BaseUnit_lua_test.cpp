// A game unit as scripts see it through its method table: its id, layout and control positions read
// back, its popup flag, hold mode and script actions are set, a control id that names no control
// changes nothing, and wrong arguments are refused before anything is called.
#include "DialogManagerFixture.h"

#include "Framework/LuaScriptFixture.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace BaseUnitLuaTests
{
namespace
{
// "Counter": the smart button "Buy" at (0.5, 0.25) and the probe "Note" at (-0.75, 0).
class BaseUnitScriptTable : public LuaScriptsOn<DialogTest::DialogManagerTest>
{
protected:
    BaseUnitScriptTable() : LuaScriptsOn("unit") {}

    void SetUp() override
    {
        LuaScriptsOn::SetUp();
        if (HasFatalFailure())
            return;
        LoadLayout("Layout2D:Counter", "Counter",
                   LayoutTest::LayoutXml(
                       "1.8", UITest::ControlObject("B", "Layout2D:Skin", "SmartButton", "0.5;0.25",
                                                    UITest::StringProperty("UI_ObjectID", "Buy")) +
                                  UITest::ControlObject("N", "Layout2D:Skin", "DialogProbe", "-0.75;0",
                                                        UITest::StringProperty("UI_ObjectID", "Note"))));
        m_Unit = m_Dialogs->LoadUnit("Counter", "Layout2D:Counter", "Base");
        ASSERT_NE(m_Unit, nullptr);
        m_Buy = dynamic_cast<Skyhaul::SmartButton*>(m_Unit->GetControl("Buy"));
        ASSERT_NE(m_Buy, nullptr);
        SetGlobal("unit", m_Unit);
        SetGlobal("dialogs", m_Dialogs.get());
    }
    // The units let go of their handles while the script state is there.
    void TearDown() override
    {
        m_Dialogs.reset();
        m_Manager.DestroyAllUnits();
        LuaScriptsOn::TearDown();
    }

    Skyhaul::BaseUnit* m_Unit = nullptr;
    Skyhaul::SmartButton* m_Buy = nullptr;
};

TEST_F(BaseUnitScriptTable, ScriptsReadTheIdTheLayoutAndTheControlPositions)
{
    SetGlobal("layout", m_Unit->GetLayout());
    Run(R"(
        assert(getmetatable(unit).__type == 'Skyhaul::BaseUnit')
        assert(unit:GetId() == 'Counter')
        assert(rawequal(unit:GetLayout(), layout))
        local buy = unit:GetControlPosition('Buy')
        assert(type(buy) == 'table' and buy.x == 0.5 and buy.y == 0.25, tostring(buy.x) .. ', ' .. tostring(buy.y))
        assert(unit:GetControlPositionX('Note') == -0.75 and unit:GetControlPositionY('Note') == 0)
        assert(unit:GetControlPositionY('Buy') == 0.25)
    )");
}

TEST_F(BaseUnitScriptTable, ScriptsSetThePopupFlagTheHoldModeAndAScriptAction)
{
    Run("unit:SetAsPopup(true)");
    EXPECT_TRUE(m_Unit->IsPopup());
    Run("unit:SetIsControlHoldButton('Buy', true)");
    EXPECT_TRUE(m_Buy->IsHoldButton());
    Run("unit:SetIsControlHoldButton('Buy', false)");
    EXPECT_FALSE(m_Buy->IsHoldButton());

    Run("unit:SetActionFunction('Buy', 'OnBuy', { count = 3 }, function(data) received = data.count end)");
    ASSERT_NE(m_Buy->GetAction(), nullptr);
    m_Buy->ExecuteAction();
    Run("assert(received == 3)");

    m_Buy->SetIsHoldButton(true);
    TestSupport::LogCapture log;
    Run("unit:SetIsControlHoldButton('Missing', false)");
    EXPECT_TRUE(log.Contains("BaseUnit Counter: no control Missing for hold mode")) << log.Text();
    EXPECT_TRUE(m_Buy->IsHoldButton());
}

TEST_F(BaseUnitScriptTable, WrongArgumentsRaiseTheMismatchAndCallNothing)
{
    const std::string mismatch = "Lua parameter mismatch: parameter number ";
    const struct
    {
        const char* call;
        std::string error;
    } cases[] = {
        {"unit:SetAsPopup('yes')", mismatch + "1, expected of type \"bool\""},
        {"unit:SetIsControlHoldButton('Buy', 1)", mismatch + "2, expected of type \"bool\""},
        {"unit:SetActionFunction({}, 'OnBuy', {}, print)", mismatch + "1, expected of type \"const char*\""},
        {"unit:GetControlPosition(nil)", mismatch + "1, expected of type \"const char*\""},
        {"unit.GetId(7)", "[string \"unit\"]:1: Failed to cast table"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Fail(c.call), c.error) << c.call;
    // The dialog manager's handle is no unit: the call ends without results.
    Run("assert(select('#', unit.SetAsPopup(dialogs, true)) == 0 and select('#', unit.GetId(dialogs)) == 0)");
    EXPECT_FALSE(m_Unit->IsPopup());
    EXPECT_FALSE(m_Buy->IsHoldButton());
    EXPECT_EQ(m_Buy->GetAction(), nullptr);
}
}
}
