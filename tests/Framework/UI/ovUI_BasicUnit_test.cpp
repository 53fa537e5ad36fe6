// The basic unit: controls made from the root's scene objects with generated ids, objects outside a
// scene object joining the control of their id, and the fade in and out under a fixed frame time.
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/UI/UIFixture.h"
#include "Framework/UI/ovUI_BasicUnit.h"
#include "Framework/UI/ovUI_Button.h"
#include "Framework/UI/ovUI_Registry.h"

#include <string>

using namespace UITest;
using namespace Orvane::UI;

namespace
{
// Builds one unit per test from a layout written inline, with Button as the sole registered
// control class.
class BasicUnits : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        m_Registry.RegisterControlFactory("Button", new GenericTypedFactory<Control, Button>());
        // The skin is loaded before any unit layout because the control objects in those layouts
        // refer to it by this resource name.
        LoadLayout("Layout2D:Skin", "Skin", SkinXml("1;0.5"));
    }
    // Wraps the given object XML in a layout and initialises the unit from it. The resource must
    // be loaded first, since Init looks it up by name.
    void Build(const std::string& objects)
    {
        LoadLayout("Layout2D:Unit", "Unit", LayoutTest::LayoutXml("1.8", objects));
        m_Unit.Init("Unit", "Layout2D:Unit", &manager, &m_Registry, &m_Ids);
    }
    // Joins the ids with single spaces, in the order the unit's container yields them, so one
    // string comparison checks both the ids and their number.
    std::string ControlIds() const
    {
        std::string ids;
        for (const auto& entry : m_Unit.GetControls())
            ids += std::string(ids.empty() ? "" : " ") + entry.first;
        return ids;
    }

    // Declared before the unit, so it is destroyed after it.
    Registry m_Registry;
    BasicUnit m_Unit;
};
}

TEST_F(BasicUnits, ControlsWithoutIdGetThePrefixAndTheFirstFreeNumber)
{
    // A takes number 0. B already claims Button-1, so C skips to 2 and D gets 3. E has an explicit
    // id, but no factory is registered for its class.
    Build(ControlObject("A", "Layout2D:Skin", "Button", "0;0") +
          ControlObject("B", "Layout2D:Skin", "Button", "0;0", StringProperty("UI_ObjectID", "Button-1")) +
          ControlObject("C", "Layout2D:Skin", "Button", "0;0") +
          ControlObject("D", "Layout2D:Skin", "Button", "0;0") +
          ControlObject("E", "Layout2D:Skin", "Unknown", "0;0", StringProperty("UI_ObjectID", "Lost")));
    EXPECT_EQ(ControlIds(), "Button-0 Button-1 Button-2 Button-3");
    EXPECT_EQ(m_Unit.GetButtons().size(), 4u);
    EXPECT_EQ(m_Unit.GetControl("Lost"), nullptr) << "an unregistered class makes no control";
    EXPECT_EQ(m_Unit.GetControl("Button-9"), nullptr);
    EXPECT_FALSE(m_Unit.GetLayout()->GetRoot()->IsVisible()) << "a new unit is hidden";
    EXPECT_TRUE(m_Unit.IsInactive());
}

TEST_F(BasicUnits, ObjectsOutsideASceneObjectJoinTheControlOfTheirId)
{
    // A plain container sitting next to the control, not inside its skin. The id alone ties it to
    // the button, and the state property picks the list it joins.
    const std::string hover = "<Object Type=\"Container\" Name=\"Glow\"><Properties>" +
                              StringProperty("UI_ObjectID", "Ok") +
                              StringProperty("UI_ControlState", "Hover") + "</Properties></Object>";
    const std::string stray = "<Object Type=\"Container\" Name=\"Stray\"><Properties>" +
                              StringProperty("UI_ObjectID", "Nobody") + "</Properties></Object>";
    Build(ControlObject("Ok", "Layout2D:Skin", "Button", "0;0", StringProperty("UI_ObjectID", "Ok")) + hover +
          stray);
    Control* ok = m_Unit.GetControl("Ok");
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(ok->FindState(Control::StateHover), nullptr);
    const ObjectList& hoverObjects = ok->FindState(Control::StateHover)->objects;
    // The skin brings its own hover object, so the count is two and the container from the unit's
    // layout comes second.
    ASSERT_EQ(hoverObjects.size(), 2u);
    EXPECT_STREQ(hoverObjects[1]->GetName(), "Glow");
    EXPECT_EQ(ok->GetAlwaysOnObjects().size(), 1u) << "the stray object joins no control";
}

TEST_F(BasicUnits, FadesInAndOutOverAFifthOfASecond)
{
    Build(ControlObject("Ok", "Layout2D:Skin", "Button", "0;0", StringProperty("UI_ObjectID", "Ok")));
    Layout::IObject* root = m_Unit.GetLayout()->GetRoot();
    // With a fade the root is shown at once and its alpha then rises; it does not wait for the
    // fade to finish.
    m_Unit.Activate(true);
    EXPECT_TRUE(root->IsVisible());
    // Update returns whether the unit is fully active. After 0.1 of 0.2 seconds the fade value is
    // 0.5 and the result is still false.
    EXPECT_FALSE(m_Unit.Update(0.1f));
    EXPECT_TRUE(m_Unit.IsActivating());
    EXPECT_NEAR(m_Unit.GetFadeValue(), 0.5f, 1e-5f);
    EXPECT_NEAR(root->GetAlphaF(), 0.5f, 0.01f);
    EXPECT_NEAR(m_Unit.GetControl("Ok")->GetAlpha(), 0.5f, 1e-5f);
    CMappedInput input;
    EXPECT_FALSE(m_Unit.ProcessInput(input)) << "no input while fading";
    EXPECT_TRUE(m_Unit.Update(0.1f));
    EXPECT_TRUE(m_Unit.IsActive());
    EXPECT_FLOAT_EQ(m_Unit.GetFadeValue(), 1.0f);
    EXPECT_TRUE(m_Unit.ProcessInput(input));

    // Pressed, then caught half-way out: it fades back in without resetting the button.
    CMappedInput press;
    // A press needs the pointer record as well as the press record, both at the button's centre.
    press.AddPointer(kPointerAction, Plinth::V2{0.0f, 0.0f});
    press.AddPointer(kPressAction, Plinth::V2{0.0f, 0.0f});
    m_Unit.ProcessInput(press);
    ASSERT_TRUE(m_Unit.GetControl("Ok")->IsPressed());
    m_Unit.Deactivate(true);
    EXPECT_FALSE(m_Unit.Update(0.1f));
    EXPECT_TRUE(m_Unit.IsDeactivating());
    EXPECT_NEAR(m_Unit.GetFadeValue(), 0.5f, 1e-5f);
    // Activating during a fade-out continues from the current value instead of starting at 0. From
    // 0.5, another 0.05 seconds adds 0.05 / 0.2 = 0.25, giving 0.75.
    m_Unit.Activate(true);
    EXPECT_NEAR(m_Unit.GetFadeValue(), 0.5f, 1e-5f);
    EXPECT_TRUE(m_Unit.GetControl("Ok")->IsPressed());
    EXPECT_FALSE(m_Unit.Update(0.05f));
    EXPECT_NEAR(m_Unit.GetFadeValue(), 0.75f, 1e-5f);

    // Fading out from 0.75 takes two steps: 0.1 seconds leaves 0.25, and the next would pass 0 and
    // ends the fade. Update returns false here too, because the unit is finished but not active.
    m_Unit.Deactivate(true);
    m_Unit.Update(0.1f);
    EXPECT_FALSE(m_Unit.Update(0.1f));
    EXPECT_TRUE(m_Unit.IsInactive());
    EXPECT_FALSE(root->IsVisible());
    EXPECT_FALSE(m_Unit.GetControl("Ok")->IsPressed()) << "going inactive resets the controls";
}

TEST_F(BasicUnits, MissingLayoutResourceLeavesTheUnitEmpty)
{
    // Init does not stop the test on an absent resource; it leaves the unit with no layout and no
    // controls.
    m_Unit.Init("Empty", "Layout2D:Absent", &manager, &m_Registry, &m_Ids);
    EXPECT_EQ(m_Unit.GetLayout(), nullptr);
    EXPECT_TRUE(m_Unit.GetControls().empty());
    // A unit without a layout must still go through its states. The 0.3 seconds exceed the whole
    // fade, so one update is enough to make it active.
    m_Unit.Activate(true);
    EXPECT_TRUE(m_Unit.Update(0.3f));
}
