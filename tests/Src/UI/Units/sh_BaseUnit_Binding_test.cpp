// How a unit binds the objects of its layout: control ids given and generated, the actions its
// controls copy (the registry's before the unit's own), the smart button's second action, the
// scroller, the wide-screen shift, the nested scenes searched for controls, the parts attached to a
// control created earlier, hidden and occasion objects, object movers, and the layout errors that
// stop the program.
#include "Src/UI/Units/sh_BaseUnit.h"

#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/UI/UIFixture.h"
#include "Framework/UI/ovObjectFactory.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Nimbrel/Utils/Utils.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Units/sh_Factories.h"
#include "support/LogCapture.h"
#include "support/MemoryPlatform.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>

namespace
{
using namespace UITest;
using Orvane::Layout::IObject;
using Orvane::UI::ActionParameters;

// The registry's action is a free function with no object to record into, so the calls are
// gathered in a global that the tests clear before they execute an action.
std::string g_BindingCalls;

void RecordBindingRegistryClose(ActionParameters* parameters)
{
    // Appending, not assigning, makes a second, unwanted call show up: two closes would read
    // "registry Close Menuregistry Close Menu" and fail the comparison.
    g_BindingCalls += std::string("registry Close ") + parameters->GetActiveUnit();
}

// Its "Close" has the same name as the registry's, and the two record different words, so the text
// shows which of them a control copied. "Open" exists only here.
class BindingUnit : public Skyhaul::BaseUnit
{
public:
    BindingUnit()
    {
        // The actions are added in the constructor so that they are there when Init binds the
        // layout's controls to them.
        AddAction("Open", this, &BindingUnit::Open);
        AddAction("Close", this, &BindingUnit::Close);
    }

private:
    void Open(ActionParameters* parameters)
    {
        g_BindingCalls += std::string("unit Open ") + parameters->GetActiveUnit();
    }
    void Close(ActionParameters* parameters)
    {
        g_BindingCalls += std::string("unit Close ") + parameters->GetActiveUnit();
    }
};

// A class derived from the smart button, which must not take the second action.
class BindingDerivedButton : public Skyhaul::SmartButton
{
};

// Loading a layout and making the unit are separate steps, so that a test can rebuild the unit
// over the same layout, for example on another screen size. Build does both.
class BaseUnitBindingTest : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        // The global keeps its text from one test to the next, so it is emptied here.
        g_BindingCalls.clear();
        Skyhaul::RegisterControlFactories(m_Registry);
        m_Registry.RegisterControlFactory(
            "DerivedButton", new Orvane::GenericTypedFactory<Orvane::UI::Control, BindingDerivedButton>());
        // Only "Close" goes into the registry. An "Open" found by a control must therefore be the
        // unit's own.
        m_Registry.RegisterAction(
            "Close", Orvane::FunctionFunction<void, ActionParameters*>(&RecordBindingRegistryClose));
        LoadLayout("Layout2D:Skin", "Skin", SkinXml("1;0.5"));
    }
    void TearDown() override
    {
        // The unit releases its scene, so it goes before the resource manager.
        m_Unit.reset();
        UIFixture::TearDown();
    }

    // The unit "Menu" over a new layout of the objects.
    void Build(const std::string& objects)
    {
        LoadMenu(objects);
        MakeUnit();
    }
    // Each layout under a name of its own, as a test may build several.
    void LoadMenu(const std::string& objects)
    {
        const std::string file = "Menu" + std::to_string(++m_MenuCount);
        // Kept as a member because MakeUnit needs it again when it runs without a new LoadMenu.
        m_MenuResource = "Layout2D:" + file;
        LoadLayout(m_MenuResource.c_str(), file.c_str(), LayoutTest::LayoutXml("1.8", objects));
    }
    void MakeUnit()
    {
        // Without this reset, the new unit would be constructed while the old one still held its
        // scene, as the assignment below destroys the old one last.
        m_Unit.reset();
        m_Unit = std::make_unique<BindingUnit>();
        m_Unit->Init("Menu", m_MenuResource.c_str(), &manager, &m_Registry, &m_Ids);
        // A failure here returns from MakeUnit only and does not stop the calling test.
        ASSERT_NE(m_Unit->GetLayout(), nullptr);
    }
    IObject* Object(const char* name) const
    {
        IObject* object = m_Unit->GetLayout()->FindObject((std::string("root/") + name).c_str());
        // ASSERT_NE cannot be used in a function that returns a value, so a missing object is
        // reported and null is returned to the caller.
        EXPECT_NE(object, nullptr) << name;
        return object;
    }

    static std::string Sprite(const char* name, const std::string& properties = "")
    {
        return std::string("<Object Type=\"Sprite2D\" Name=\"") + name + "\"><Properties>" + properties +
               "</Properties></Object>";
    }
    static std::string Spine(const char* name, const std::string& properties)
    {
        return std::string("<Object Type=\"SpineAnim\" Name=\"") + name + "\"><Properties>" + properties +
               "</Properties></Object>";
    }
    static std::string Scene(const char* name, const char* asset, const std::string& properties = "")
    {
        // The nested layout goes in as the asset, and extra properties such as ParseLayout follow
        // it inside the same element.
        return std::string("<Object Type=\"Layout2D\" Name=\"") + name +
               "\"><Properties><Asset Type=\"Asset\">" + asset + "</Asset>" + properties +
               "</Properties></Object>";
    }
    static std::string Button(const char* name, const std::string& properties = "")
    {
        return ControlObject(name, "Layout2D:Skin", "SmartButton", "0;0", properties);
    }
    static std::string Id(const char* id) { return StringProperty("UI_ObjectID", id); }
    static std::string Float(const char* name, float value)
    {
        // std::to_string writes six decimals, so 1.5 becomes 1.500000 in the layout.
        return std::string("<") + name + " Type=\"float\">" + std::to_string(value) + "</" + name + ">";
    }
    static std::string Link(const char* name, const char* path)
    {
        // The property's name becomes the tag and its text is the path of the target from the
        // root, such as root/Crate.
        return std::string("<") + name + " Type=\"ObjectLink\">" + path + "</" + name + ">";
    }
    // Joins the names with spaces in list order, so one string comparison checks membership and
    // order together. An empty list gives an empty string.
    static std::string Names(const Orvane::UI::ObjectList& objects)
    {
        std::string names;
        for (const IObject* object : objects)
            names += std::string(names.empty() ? "" : " ") + object->GetName();
        return names;
    }

    Orvane::UI::Registry m_Registry;
    std::unique_ptr<BindingUnit> m_Unit;
    std::string m_MenuResource;
    int m_MenuCount = 0;
};

TEST_F(BaseUnitBindingTest, ControlsWithoutAnIdTakeTheFirstFreeNumberOfTheirPrefixInIndexOrder)
{
    // "First" takes number 0. "Named" claims SmartButton-1 by its given id, so "Third" finds 1
    // taken and gets 2. "Exit" uses up no number.
    Build(Button("First") + Button("Named", Id("SmartButton-1")) + Button("Third") +
          Button("Fourth", Id("Exit")));
    const struct
    {
        const char* id;
        const char* host;
        // A generated id is only the key in the control map. The control's own name stays empty
        // unless the layout gave it one.
        const char* name;
    } cases[] = {{"SmartButton-0", "First", ""},
                 {"SmartButton-1", "Named", "SmartButton-1"},
                 {"SmartButton-2", "Third", ""},
                 {"Exit", "Fourth", "Exit"}};
    // The size is compared too, as looking up the expected ids would not notice an extra control.
    EXPECT_EQ(m_Unit->GetControlMap().size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        Orvane::UI::Control* control = m_Unit->GetControl(c.id);
        ASSERT_NE(control, nullptr);
        ASSERT_NE(control->GetHostObject(), nullptr);
        EXPECT_STREQ(control->GetHostObject()->GetName(), c.host);
        EXPECT_STREQ(control->GetName(), c.name);
    }
}

TEST_F(BaseUnitBindingTest, ControlsCopyTheRegistryActionElseTheUnitsOwnWithTheObjectsParameters)
{
    // The four buttons cover the lookup. "Close" is in both places and comes from the registry,
    // "OPEN" and "close" match only the unit's names, and "Missing" matches nothing.
    Build(Button("A", Id("Closer") + StringProperty("UI_Action", "Close")) +
          Button("B", Id("Opener") + StringProperty("UI_Action", "OPEN") +
                          StringProperty("UI_Action_ActiveUnit", "Map") +
                          StringProperty("UI_Action_TargetUnit", "Shop") +
                          BoolProperty("UI_Action_Fade", true) +
                          BoolProperty("UI_Action_DeactivateParent", true) +
                          StringProperty("UI_Action_Arguments", "Gems")) +
          Button("C", Id("LowerCloser") + StringProperty("UI_Action", "close")) +
          Button("D", Id("Idle") + StringProperty("UI_Action", "Missing")));
    const struct
    {
        // Where the object sets no active unit, the unit's own id "Menu" is expected. "Opener"
        // sets "Map", and that wins.
        const char* control;
        const char* calls;
        const char* activeUnit;
        const char* targetUnit;
        bool fade;
        bool deactivateParent;
        const char* arguments;
    } cases[] = {
        {"Closer", "registry Close Menu", "Menu", "", false, false, ""},
        {"Opener", "unit Open Map", "Map", "Shop", true, true, "Gems"},
        // The registry is asked for the exact name; the unit's own is found ignoring case.
        {"LowerCloser", "unit Close Menu", "Menu", "", false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        Orvane::UI::Control* control = m_Unit->GetControl(c.control);
        ASSERT_NE(control, nullptr);
        Orvane::UI::Action* action = control->GetAction();
        ASSERT_NE(action, nullptr);
        // A copy each: the control deletes its action.
        for (const Orvane::UI::Action* prototype :
             {m_Registry.FindAction("Close"), m_Unit->FindAction("Open"), m_Unit->FindAction("Close")})
            EXPECT_NE(action, prototype);
        const ActionParameters* parameters = action->GetParameters();
        EXPECT_STREQ(parameters->GetActiveUnit(), c.activeUnit);
        EXPECT_STREQ(parameters->GetTargetUnit(), c.targetUnit);
        EXPECT_EQ(parameters->GetFade(), c.fade);
        EXPECT_EQ(parameters->GetDeactivateParent(), c.deactivateParent);
        EXPECT_FALSE(parameters->GetDeactivateSiblings());
        EXPECT_STREQ(parameters->GetArguments(), c.arguments);
        // Cleared for each row, so the comparison sees only the call of this control.
        g_BindingCalls.clear();
        control->ExecuteAction();
        EXPECT_EQ(g_BindingCalls, c.calls);
    }
    // The copies leave the prototypes as they were.
    EXPECT_STREQ(m_Unit->FindAction("Open")->GetParameters()->GetActiveUnit(), "");
    // An unknown action name is not fatal: the control is still built and simply has no action.
    ASSERT_NE(m_Unit->GetControl("Idle"), nullptr);
    EXPECT_EQ(m_Unit->GetControl("Idle")->GetAction(), nullptr);
}

// Only a control that is exactly a smart button takes "UI_Action_Secondary", with the parameters
// of the "_Secondary" properties.
TEST_F(BaseUnitBindingTest, TheSecondActionGoesToAPlainSmartButtonOnly)
{
    // The primary action gets no parameters of its own here, so a value such as "Second" turning
    // up in it would mean that the two sets were mixed.
    const std::string secondary = StringProperty("UI_Action", "Close") +
                                  StringProperty("UI_Action_Secondary", "Open") +
                                  StringProperty("UI_Action_TargetUnit_Secondary", "Shop") +
                                  BoolProperty("UI_Action_Fade_Secondary", true) +
                                  StringProperty("UI_Action_Arguments_Secondary", "Second");
    // Both buttons carry the same properties, so the class is the only thing that can make the
    // difference.
    Build(Button("Plain", Id("Plain") + secondary) +
          ControlObject("Derived", "Layout2D:Skin", "DerivedButton", "0;0", Id("Derived") + secondary));

    auto* plain = dynamic_cast<Skyhaul::SmartButton*>(m_Unit->GetControl("Plain"));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(plain->GetExtraAction(), nullptr);
    const ActionParameters* parameters = plain->GetExtraAction()->GetParameters();
    EXPECT_STREQ(parameters->GetActiveUnit(), "Menu");
    EXPECT_STREQ(parameters->GetTargetUnit(), "Shop");
    EXPECT_TRUE(parameters->GetFade());
    EXPECT_STREQ(parameters->GetArguments(), "Second");
    g_BindingCalls.clear();
    plain->GetExtraAction()->Execute();
    // No secondary active unit is given, so it falls back to the unit's id, just as for the
    // primary action.
    EXPECT_EQ(g_BindingCalls, "unit Open Menu");
    // The primary action keeps its own parameters.
    ASSERT_NE(plain->GetAction(), nullptr);
    EXPECT_STREQ(plain->GetAction()->GetParameters()->GetArguments(), "");

    auto* derived = dynamic_cast<Skyhaul::SmartButton*>(m_Unit->GetControl("Derived"));
    // The cast succeeds for the derived class too, so the missing second action below is not the
    // result of a failed cast.
    ASSERT_NE(derived, nullptr);
    EXPECT_NE(derived->GetAction(), nullptr);
    EXPECT_EQ(derived->GetExtraAction(), nullptr);
}

TEST_F(BaseUnitBindingTest, TheLastScrollerIsTheUnitsScrollerAndNoScrollerIsInTheControlList)
{
    // "List" comes after "Bar", so it is the one expected as the unit's scroller. The plain button
    // between them is the only entry expected in the control list.
    Build(ControlObject("Bar", "Layout2D:Skin", "ScrollBar", "0;0", Id("Bar")) + Button("Ok", Id("Ok")) +
          ControlObject("List", "Layout2D:Skin", "VerticalScroller", "0;0", Id("List")));
    ASSERT_NE(m_Unit->GetControl("Bar"), nullptr);
    ASSERT_NE(m_Unit->GetControl("List"), nullptr);
    EXPECT_EQ(m_Unit->GetScroller(), m_Unit->GetControl("List"));
    // The size is asserted before the element is read, as indexing an empty list would be
    // undefined.
    ASSERT_EQ(m_Unit->GetControls().size(), 1u);
    EXPECT_EQ(m_Unit->GetControls()[0], m_Unit->GetControl("Ok"));
}

// Counts the input passes it is handed.
class InputCountingScroller : public Orvane::UI::Control
{
public:
    void HandleInput(Orvane::CMappedInput&) override { ++passes; }
    void Update(float) override {}
    const char* GetNamePrefix() const override { return "InputCountingScroller-"; }
    void OnObjectRegistered(IObject*, Orvane::UI::InputIds*, Orvane::UI::Registry*) override {}

    int passes = 0;
};

// The unit's scrollers are counting ones here, so that each one's input can be seen.
class BaseUnitScrollerInputTest : public BaseUnitBindingTest
{
protected:
    void SetUp() override
    {
        // Calls the setup of UIFixture directly, skipping that of the binding fixture. The game's
        // own control factories are therefore not registered, and the counting class alone stands
        // behind the two scroller names.
        UIFixture::SetUp();
        for (const char* name : {"ScrollBar", "HorizontalScroller"})
            m_Registry.RegisterControlFactory(
                name, new Orvane::GenericTypedFactory<Orvane::UI::Control, InputCountingScroller>());
        LoadLayout("Layout2D:Skin", "Skin", SkinXml("1;0.5"));
    }
};

TEST_F(BaseUnitScrollerInputTest, EveryScrollerOfTheUnitTakesEachInputPass)
{
    Build(ControlObject("Bar", "Layout2D:Skin", "ScrollBar", "0;0", Id("Bar")) +
          ControlObject("Row", "Layout2D:Skin", "HorizontalScroller", "0;0", Id("Row")));
    // Both must be in the scroller list, otherwise the counts below would say nothing about the
    // one left out.
    ASSERT_EQ(m_Unit->GetScrollers().size(), 2u);
    m_Unit->Activate(false);
    Orvane::CMappedInput input;
    // Two passes give an expected count of exactly 2 for each scroller. A pass that skipped one
    // would leave 1 or 0, and one delivered twice would give more.
    ASSERT_TRUE(m_Unit->ProcessInput(input));
    ASSERT_TRUE(m_Unit->ProcessInput(input));
    // The static cast holds because both ids belong to class names registered with
    // InputCountingScroller.
    for (const char* id : {"Bar", "Row"})
        EXPECT_EQ(static_cast<InputCountingScroller*>(m_Unit->GetControl(id))->passes, 2) << id;
}

// The shift applies from a positive ratio on, on screens at least that wide.
TEST_F(BaseUnitBindingTest, ObjectsShiftOnScreensAtLeastAsWideAsTheirRatio)
{
    // The objects start at x 0.25 and the dependent offset of 0.5 is added to it, giving 0.75 when
    // the shift applies. The y of 0.5 must not change.
    const auto shifted = [](const char* name, float ratio) {
        return Sprite(name, "<Offset Type=\"Vector2\">0.25;0.5</Offset>" +
                                Float("AspectDependRatio_GreaterOrEqual", ratio) +
                                Float("AspectDependProperty_OffsetX", 0.5f));
    };
    LoadMenu(shifted("Negative", -1.0f) + shifted("Zero", 0.0f) + shifted("Ratio15", 1.5f) +
             shifted("Ratio2", 2.0f));
    // 1600 by 900 is about 1.78, so ratio 1.5 shifts and 2 does not. 400 by 300 is about 1.33, so
    // neither does. 200 by 100 is exactly 2 and shifts ratio 2, as equality counts. Any screen is
    // wider than ratios 0 and -1, yet these never shift.
    const struct
    {
        uint32_t width;
        uint32_t height;
        const char* object;
        float x;
    } cases[] = {
        {1600, 900, "Negative", 0.25f}, {1600, 900, "Zero", 0.25f},    {1600, 900, "Ratio15", 0.75f},
        {1600, 900, "Ratio2", 0.25f},   {400, 300, "Negative", 0.25f}, {400, 300, "Zero", 0.25f},
        {400, 300, "Ratio15", 0.25f},   {400, 300, "Ratio2", 0.25f},   {200, 100, "Ratio2", 0.75f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + c.object);
        // The size is set before the unit is rebuilt, so that Init binds the objects with it.
        // "Ratio15" reads 0.25 again after it was shifted for a wider screen, so the shift does
        // not carry over to the next unit.
        Plinth::ScreenMetrics::SetScreenSize(c.width, c.height);
        MakeUnit();
        const IObject* object = Object(c.object);
        ASSERT_NE(object, nullptr);
        EXPECT_FLOAT_EQ(object->GetOffset().x, c.x);
        EXPECT_FLOAT_EQ(object->GetOffset().y, 0.5f);
    }
    // The screen size is static and outlives the test, so it is left at 200 by 100 for the ones
    // that follow.
    Plinth::ScreenMetrics::SetScreenSize(200, 100);
}

TEST_F(BaseUnitBindingTest, NestedScenesAreSearchedOnlyWhenAskedOrWhenTheyAreTheGeneralFrame)
{
    // The same inner layout is loaded under both names, so only the name and the ParseLayout
    // property can decide whether it is searched.
    const std::string inner = LayoutTest::LayoutXml("1.8", Button("Close", Id("Inner")));
    LoadLayout("Layout2D:Inner", "Inner", inner);
    LoadLayout(Skyhaul::BaseUnit::kGeneralFrameScene, "GeneralFrame", inner);
    const struct
    {
        const char* name;
        std::string scene;
        bool searched;
    } cases[] = {
        {"ParseLayout", Scene("Panel", "Layout2D:Inner", BoolProperty("ParseLayout", true)), true},
        {"general frame", Scene("Panel", Skyhaul::BaseUnit::kGeneralFrameScene), true},
        {"no ParseLayout", Scene("Panel", "Layout2D:Inner"), false},
        {"ParseLayout false", Scene("Panel", "Layout2D:Inner", BoolProperty("ParseLayout", false)), false},
        // A control on the scene object takes its nested layout for itself.
        {"a control's scene", ControlObject("Panel", "Layout2D:Inner", "SmartButton", "0;0", Id("Panel")),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The panel object exists in each row, searched or not. What tells the rows apart is
        // whether the control "Inner" of the nested layout can be found by its id.
        Build(c.scene);
        ASSERT_NE(Object("Panel"), nullptr);
        EXPECT_EQ(m_Unit->GetControl("Inner") != nullptr, c.searched);
    }
}

// A part joins a control created by the same or an earlier object; a later control does not take it.
TEST_F(BaseUnitBindingTest, ObjectsAttachOnlyToAControlCreatedBeforeThem)
{
    // The sprites share the button's id, two before it and two after it. One of each pair is
    // marked as an active area, and the other, with no part named, belongs to the always-on
    // objects.
    Build(Sprite("EarlyArea", Id("Ok") + StringProperty("UI_ControlPart", "ActiveArea")) +
          Sprite("EarlyLabel", Id("Ok")) + Button("Button", Id("Ok")) +
          Sprite("LateArea", Id("Ok") + StringProperty("UI_ControlPart", "ActiveArea")) +
          Sprite("LateLabel", Id("Ok")) + Sprite("Stray", Id("Nobody")));
    Orvane::UI::Control* control = m_Unit->GetControl("Ok");
    ASSERT_NE(control, nullptr);
    // "Area" and "Label" are not objects of this menu: they come from the button's skin. The late
    // sprites are added behind them, and the early ones are missing.
    EXPECT_EQ(Names(control->GetActiveAreas()), "Area LateArea");
    EXPECT_EQ(Names(control->GetAlwaysOnObjects()), "Label LateLabel");
    // Sprites create no controls, not even "Stray", whose id belongs to nobody.
    EXPECT_EQ(m_Unit->GetControlMap().size(), 1u);
}

TEST_F(BaseUnitBindingTest, AnUnknownControlClassIsLoggedAndTheRestIsBuilt)
{
    // The capture has to exist before Build, as the message is written while the unit is bound.
    TestSupport::LogCapture log;
    Build(ControlObject("Odd", "Layout2D:Skin", "NoSuchControl", "0;0", Id("Odd")) + Button("Ok", Id("Ok")) +
          Sprite("Gone", BoolProperty("Exclude", true)));
    EXPECT_TRUE(log.Contains("no control class NoSuchControl")) << log.Text();
    EXPECT_EQ(m_Unit->GetControl("Odd"), nullptr);
    EXPECT_NE(m_Unit->GetControl("Ok"), nullptr);
    EXPECT_EQ(m_Unit->GetControls().size(), 1u);
    // "Gone" comes after the unknown class in the layout, so its being hidden shows that binding
    // went on to the end.
    EXPECT_FALSE(Object("Gone")->IsVisible());
}

// Excluded objects are hidden at build; occasion objects are shown only in the saved occasion, and
// "none" keeps whatever visibility the object has.
TEST_F(BaseUnitBindingTest, ExcludedObjectsAreHiddenAndOccasionObjectsFollowTheSavedOccasion)
{
    TestSupport::MemoryPlatform platform;
    // Declared after the platform it was given, so it is destroyed before it.
    Nimbrel::Utils::Utils client(nullptr, platform);
    Build(Sprite("Excluded", BoolProperty("Exclude", true)) + Sprite("Kept", BoolProperty("Exclude", false)) +
          Sprite("Halloween", StringProperty("Occasion", "halloween")) +
          Sprite("Xmas", StringProperty("Occasion", "xmas")) +
          Sprite("NoneShown", StringProperty("Occasion", "none")) +
          Sprite("NoneHidden", StringProperty("Occasion", "none") + BoolProperty("Exclude", true)));
    EXPECT_FALSE(Object("Excluded")->IsVisible());
    EXPECT_TRUE(Object("Kept")->IsVisible());
    // Objects with the occasion "none" are collected like the others. Keeping their visibility is
    // up to ApplyOccasion.
    EXPECT_EQ(Names(m_Unit->GetOccasionObjects()), "Halloween Xmas NoneShown NoneHidden");

    // The rows run on one unit, so the second has to hide what the first showed. An empty or
    // "none" saved occasion hides both named ones.
    const struct
    {
        const char* saved;
        bool halloween;
        bool xmas;
    } cases[] = {
        {"halloween", true, false}, {"xmas", false, true}, {"", false, false}, {"none", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("saved \"") + c.saved + "\"");
        // Saving alone is not relied on to change the objects. ApplyOccasion is called after it,
        // on the unit that is already built.
        Skyhaul::SavesHelper::SaveCacheString("Occasion", c.saved);
        m_Unit->ApplyOccasion();
        EXPECT_EQ(Object("Halloween")->IsVisible(), c.halloween);
        EXPECT_EQ(Object("Xmas")->IsVisible(), c.xmas);
        EXPECT_TRUE(Object("NoneShown")->IsVisible());
        EXPECT_FALSE(Object("NoneHidden")->IsVisible());
    }
}

TEST_F(BaseUnitBindingTest, OnlySpineObjectsMarkedAsObjectMoverAreCollected)
{
    const std::string mover = StringProperty("AnimationType", "ObjectMover");
    // "Plain" has the right type but another animation, and "NotSpine" the right property on a
    // sprite, so both are left out. "Mover" has a downlink and "Second" has no link, and both are
    // collected.
    Build(Spine("Mover", mover + Link("DownLink", "root/Crate")) +
          Sprite("Crate", Link("UpLink", "root/Mover")) +
          Spine("Plain", StringProperty("AnimationType", "Loop")) + Sprite("NotSpine", mover) +
          Spine("Second", mover));
    EXPECT_EQ(Names(m_Unit->GetObjectMovers()), "Mover Second");
}

using BaseUnitBindingDeathTest = BaseUnitBindingTest;

// GoogleTest runs suites whose name ends in DeathTest before the others, which is why these tests
// use an alias of the fixture.
TEST_F(BaseUnitBindingDeathTest, AnObjectMoverWithAnUplinkIsFatal)
{
    // In this style the child process starts the test program again and runs this test from its
    // beginning, instead of continuing from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Build runs in the child, so the unit of the parent process is not touched. The pattern is
    // matched against the child's error output, and its .* allows for text in front of the
    // object's name.
    EXPECT_DEATH(Build(Sprite("Anchor") + Spine("Mover", StringProperty("AnimationType", "ObjectMover") +
                                                             Link("UpLink", "root/Anchor"))),
                 "ObjectMover .*Mover cannot have uplink, only downlink");
}

// Ids are one namespace across the unit and the nested scenes it searches.
TEST_F(BaseUnitBindingDeathTest, TwoControlsWithOneIdAreFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    LoadLayout("Layout2D:Inner", "Inner", LayoutTest::LayoutXml("1.8", Button("Again", Id("Twice"))));
    // The second row puts one of the two controls into a nested scene marked for searching, where
    // it has to collide with the outer one although they are in different layouts.
    const struct
    {
        const char* name;
        std::string objects;
    } cases[] = {
        {"one layout", Button("A", Id("Twice")) + Button("B", Id("Twice"))},
        {"a searched scene",
         Button("A", Id("Twice")) + Scene("Panel", "Layout2D:Inner", BoolProperty("ParseLayout", true))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(Build(c.objects), "Twice control already added to Menu");
    }
}
}
