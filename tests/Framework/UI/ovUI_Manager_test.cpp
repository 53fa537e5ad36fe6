// The UI manager: the Units XML read into descriptions and action overrides, units created for a
// state with the units their buttons open, the stack's draw and input order with overlays and
// orders, switching, closing with and without the parent's return, unloading once inactive, and a
// unit destroyed after it was closed leaving nothing behind on the unload list.
#include "Framework/Layout/ovLayout2DRenderer.h"
#include "Framework/UI/UIFixture.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_BasicUnit.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Framework/UI/ovUI_StateUnitTree.h"

#include <tinyxml2.h>

#include <algorithm>
#include <map>
#include <string>

using namespace UITest;
using namespace Orvane::UI;

namespace
{
// Counts by unit name. It is global because the units come from a factory and have no link to the
// test that counts them; SetUp clears it for each test.
std::map<std::string, int> g_Unloads;

// Replaces the unload step with a count and does not pass the call on to BasicUnit. The tests can
// therefore see when and how often the manager unloads a unit.
class CountingUnit : public BasicUnit
{
public:
    void Unload() override { ++g_Unloads[GetName()]; }
};

// Besides ordinary entries it holds a Properties element that is not a unit, an action without a
// Script, and an action whose name is not registered.
const char* const kUnitsXml = R"(<UI>
  <Units>
    <Properties><Anything/></Properties>
    <Unit ID="Menu" ResourceID="Layout2D:Menu" TrackAnalytics="True_v2" IgnoreBackButton="true">
      <Button UI_ObjectID="A"/><Button UI_ObjectID="B"/><Button UI_ObjectID="C"/>
    </Unit>
    <Unit ID="Popup" ResourceID="Layout2D:Popup"/>
    <Unit ID="Nested" ResourceID="Layout2D:Plain"/>
    <Unit ID="Other" ResourceID="Layout2D:Plain"/>
    <Unit ID="Third" ResourceID="Layout2D:Plain"/>
  </Units>
  <Actions>
    <Action ID="Close" UI_Action_Target="Menu"/>
    <Action ID="Unregistered" UI_Action_Target="X" Script="Y"/>
  </Actions>
  <Controls><Control ID="Fancy" Class="FancyButton" Script="Fancy.lua"/></Controls>
</UI>)";

class Manager_ : public UIFixture
{
protected:
    // Prepares two units wired to each other through their buttons, one plain layout for the rest,
    // and a manager whose default units are CountingUnit objects.
    void SetUp() override
    {
        UIFixture::SetUp();
        g_Unloads.clear();
        LoadLayout("Layout2D:Skin", "Skin", SkinXml("1;0.5"));
        // A layout with no controls, for tests that are only about the stack.
        LoadLayout("Layout2D:Plain", "Plain",
                   LayoutTest::LayoutXml("1.8", "<Object Type=\"Container\" Name=\"Bg\"/>"));
        // The menu's button opens the popup over it; the popup's closes it.
        LoadLayout("Layout2D:Menu", "Menu",
                   LayoutTest::LayoutXml(
                       "1.8", ControlObject("Open", "Layout2D:Skin", "Button", "-1;0.5",
                                            StringProperty("UI_ObjectID", "Open") +
                                                StringProperty("UI_Action", "Overlay") +
                                                StringProperty("UI_Action_TargetUnit", "Popup") +
                                                StringProperty("UI_Action_Target", "Popup") +
                                                BoolProperty("UI_Action_DeactivateParent", true))));
        LoadLayout(
            "Layout2D:Popup", "Popup",
            LayoutTest::LayoutXml("1.8", ControlObject("Shut", "Layout2D:Skin", "Button", "1;-0.5",
                                                       StringProperty("UI_ObjectID", "Shut") +
                                                           StringProperty("UI_Action", "Close") +
                                                           StringProperty("UI_Action_Target", "Nested"))));
        // The class name is set first, so the factory is stored under "Counting". Units that name
        // no class are then made by it.
        m_Manager.GetRegistry()->SetDefaultUnitClass("Counting");
        m_Manager.GetRegistry()->SetDefaultUnitFactory(new GenericTypedFactory<Unit, CountingUnit>());
        // The document ends with SetUp, so whatever the manager needs from it later has to be
        // copied by LoadUnits.
        tinyxml2::XMLDocument document;
        ASSERT_EQ(document.Parse(kUnitsXml), tinyxml2::XML_SUCCESS);
        m_Manager.LoadUnits(document, &manager);
        m_Handler = [this](CMappedInput& input) {
            // Top first: the last drawn unit gets the input first.
            std::vector<Unit*> units = m_Manager.GetShownUnits();
            // The list is a copy, so an action that opens or closes a unit from within
            // ProcessInput cannot disturb this loop.
            for (auto unit = units.rbegin(); unit != units.rend(); ++unit)
                (*unit)->ProcessInput(input);
        };
    }
    void TearDown() override
    {
        // The unload list is static and outlives this manager, so the units are destroyed before
        // the base fixture is taken down.
        m_Manager.DestroyAllUnits();
        UIFixture::TearDown();
    }

    // The empty class name selects the default factory. Making a unit under a name already in use
    // replaces the old unit and invalidates pointers to it.
    Unit* Make(const char* name)
    {
        return m_Manager.CreateUnit(name, "Layout2D:Plain", "", &manager, &m_Ids);
    }
    // An empty active name puts the target directly under the root; otherwise it becomes a child
    // of the named unit, which must itself be in the stack.
    void Show(const char* active, const char* target, uint64_t order = 0, bool fade = false,
              bool deactivateParent = false, bool deactivateSiblings = false)
    {
        ActionParameters parameters(active, target, fade, deactivateParent, deactivateSiblings, nullptr, "",
                                    order);
        m_Manager.Overlay(&parameters);
    }
    // Takes the operation as a member pointer, so Close and Switch can share the same short
    // parameters.
    void Act(void (Manager::*action)(ActionParameters*), const char* active, const char* target,
             bool fade = false)
    {
        ActionParameters parameters(active, target, fade, false, false, nullptr, "", 0);
        (m_Manager.*action)(&parameters);
    }
    // Checks on each call that the renderers run parallel to the units, with one for every entry
    // and the same layout at each index. A test that compares the order therefore also checks what
    // would be drawn.
    std::string DrawOrder() const
    {
        std::string names;
        const auto& units = m_Manager.GetShownUnits();
        const auto& renderers = m_Manager.GetRenderers();
        EXPECT_EQ(units.size(), renderers.size());
        for (size_t i = 0; i < units.size(); ++i) {
            names += std::string(names.empty() ? "" : " ") + units[i]->GetName();
            EXPECT_EQ(renderers[i]->GetLayout(), units[i]->GetLayout());
            EXPECT_EQ(renderers[i]->GetTypeMask(), 0u);
        }
        return names;
    }
    // Compares addresses and never follows them, so it may be asked about a unit that has already
    // been destroyed.
    static bool OnUnloadList(const Unit* unit)
    {
        const auto& list = Manager::GetUnloadList();
        return std::find(list.begin(), list.end(), unit) != list.end();
    }
    // Input comes before the update, so a unit closed by a touch can be unloaded within the same
    // step.
    void Step(float dt = 0.016f) { Frame(), m_Manager.Update(dt); }

    Manager m_Manager;
};
}

TEST_F(Manager_, UnitsXmlGivesDescriptionsAndOverridesRegisteredActions)
{
    const UnitDescription* menu = m_Manager.GetUnitDescription("Menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->ResourceID, "Layout2D:Menu");
    // A missing attribute reads as empty text. TrackAnalytics is kept as the text it was, while
    // IgnoreBackButton is turned into a bool and is false when absent.
    EXPECT_EQ(menu->Class, "");
    EXPECT_EQ(menu->TrackAnalytics, "True_v2");
    EXPECT_TRUE(menu->IgnoreBackButton);
    // The XML lists A, B, C; the description holds them in reverse.
    EXPECT_EQ(menu->Buttons, (std::vector<std::string>{"C", "B", "A"}));
    ASSERT_NE(menu->Element, nullptr);
    EXPECT_STREQ(menu->Element->Attribute("ID"), "Menu") << "the copy outlives the parsed document";
    EXPECT_FALSE(m_Manager.GetUnitDescription("Popup")->IgnoreBackButton);
    EXPECT_EQ(m_Manager.GetUnitDescription("Absent"), nullptr);
    EXPECT_EQ(UnitDescription().ID, "Uknown");

    // The override reaches the action already registered as "Close". A name with no registered
    // action gets a description but no new action.
    EXPECT_STREQ(m_Manager.GetRegistry()->FindAction("Close")->GetParameters()->GetTargetUnit(), "Menu");
    EXPECT_EQ(m_Manager.GetRegistry()->FindAction("Unregistered"), nullptr);
    ASSERT_NE(m_Manager.GetActionDescription("Unregistered"), nullptr);
    EXPECT_EQ(m_Manager.GetActionDescription("Unregistered")->Target, "X");
    EXPECT_EQ(m_Manager.GetActionDescription("Close")->Script, "") << "no Script attribute";
    ASSERT_NE(m_Manager.GetControlDescription("Fancy"), nullptr);
    EXPECT_EQ(m_Manager.GetControlDescription("Fancy")->Class, "FancyButton");
}

// The description map creates entries before assigning them; a missing attribute must not read as
// that placeholder.
TEST(ActionDescription, PlaceholderWhenDefaultAndEmptyTextForANullTargetOrScript)
{
    const ActionDescription placeholder;
    EXPECT_EQ(placeholder.ID, "Uknown");
    EXPECT_EQ(placeholder.Target, "Uknown");
    EXPECT_EQ(placeholder.Script, "Uknown");
    // Null is what a missing attribute yields. It has to become empty text so that it differs from
    // an entry that was never filled in.
    const ActionDescription bare("Open", nullptr, nullptr);
    EXPECT_EQ(bare.ID, "Open");
    EXPECT_EQ(bare.Target, "");
    EXPECT_EQ(bare.Script, "");
    const ActionDescription full("Open", "Menu", "Script:Open");
    EXPECT_EQ(full.Target, "Menu");
    EXPECT_EQ(full.Script, "Script:Open");
}

TEST_F(Manager_, CreateUnitsMakesTheStatesUnitsAndTheUnitsTheirButtonsOpenThenShowsTheInitialOnes)
{
    Make("Leftover");
    StateUnitTree tree;
    // The state names only Menu for loading. "NoSuchUnit" has no description and must be passed
    // over without stopping the rest.
    ASSERT_TRUE(tree.Parse(R"(<State><LoadUnits><Unit ID="Menu"/><Unit ID="NoSuchUnit"/></LoadUnits>
        <InitialUnits><Unit ID="Menu"><Unit ID="Nested"/></Unit></InitialUnits></State>)"));
    // Creation follows the buttons: Menu's button targets Popup, and Popup's button names Nested.
    // All three exist afterwards, though only the first is listed under LoadUnits.
    m_Manager.CreateUnits(&tree, &manager, &m_Ids);
    EXPECT_EQ(m_Manager.FindUnit("Leftover"), nullptr) << "the previous state's units go first";
    EXPECT_NE(m_Manager.FindUnit("Menu"), nullptr);
    EXPECT_NE(m_Manager.FindUnit("Popup"), nullptr) << "opened by the menu's button";
    EXPECT_NE(m_Manager.FindUnit("Nested"), nullptr) << "named by the popup's button, depth first";
    EXPECT_EQ(m_Manager.FindUnit("NoSuchUnit"), nullptr);
    // Creating units does not show them. This call does, with Nested placed under Menu as the tree
    // nests them; Popup stays created but hidden.
    m_Manager.ShowInitialUnits();
    EXPECT_EQ(DrawOrder(), "Menu Nested");
    EXPECT_TRUE(m_Manager.FindUnit("Nested")->IsActive());
}

TEST_F(Manager_, SiblingsDrawByOrderThenInShowingOrderAndParentsUnderTheirChildren)
{
    for (const char* name : {"A", "B", "C", "D"})
        Make(name);
    // A is shown first but has the highest order, so it is drawn last. B and C tie at 5 and keep
    // their showing order.
    Show("", "A", 1000);
    Show("", "B", 5);
    Show("", "C", 5);
    // D's order of 0 counts only among B's children. It is drawn right after its parent and before
    // C, although C's order is higher.
    Show("B", "D", 0);
    EXPECT_EQ(DrawOrder(), "B D C A");
    ActionParameters shown("D", "", false, false, false, nullptr, "", 0);
    EXPECT_TRUE(m_Manager.IsShown(&shown));
    // A second overlay of a shown unit adds a second entry.
    Show("", "D", 2000);
    // D now stands in the list twice, once under B and once under the root, where 2000 puts it
    // after A.
    EXPECT_EQ(DrawOrder(), "B D C A D");
    Make("Loose");
    // The unit exists but has no place in the stack, so there is nothing to attach the target to
    // and the call has no effect.
    Show("Loose", "A");
    EXPECT_EQ(DrawOrder(), "B D C A D") << "an active unit that is not in the stack";
}

TEST_F(Manager_, TouchesReachTheTopUnitAndItsButtonOverlaysThePopupOverTheFadedMenu)
{
    m_Manager.CreateUnit("Menu", "Layout2D:Menu", "", &manager, &m_Ids);
    m_Manager.CreateUnit("Popup", "Layout2D:Popup", "", &manager, &m_Ids);
    Unit* menu = m_Manager.FindUnit("Menu");
    Unit* popup = m_Manager.FindUnit("Popup");
    Show("", "Menu");
    // The centre of the menu's Open button. The first step after the lift only merges it; the
    // second delivers the release, which fires the overlay.
    Down(-1.0f, 0.5f);
    Step();
    Up(-1.0f, 0.5f);
    Step();
    Step();
    EXPECT_EQ(DrawOrder(), "Menu Popup") << "the menu stays in the stack under the popup";
    EXPECT_TRUE(menu->IsInactive()) << "no fade was asked for";
    EXPECT_TRUE(popup->IsActive());
    // The overlay deactivates the menu during input, and the update in that same step already
    // finds it inactive.
    EXPECT_EQ(g_Unloads["Menu"], 1) << "unloaded in the first update after it went inactive";
    Step();
    EXPECT_EQ(g_Unloads["Menu"], 1) << "once";

    // The popup's close button takes it away and brings the menu back.
    Down(1.0f, -0.5f);
    // The close action applies to the unit the button belongs to. The button also names Nested as
    // a target, but this does not put it on the stack.
    Step();
    Up(1.0f, -0.5f);
    Step();
    Step();
    EXPECT_EQ(DrawOrder(), "Menu");
    EXPECT_TRUE(menu->IsActive());
    EXPECT_TRUE(popup->IsInactive());
    EXPECT_EQ(g_Unloads["Popup"], 1);
}

TEST_F(Manager_, FadingOutUnitsAreUnloadedOnceInactive)
{
    Unit* a = Make("A");
    Unit* b = Make("B");
    Show("", "A");
    // The two true arguments ask for a fade and for the parent to be deactivated, so A fades out
    // while B fades in.
    Show("A", "B", 0, true, true);
    EXPECT_TRUE(a->IsDeactivating());
    EXPECT_TRUE(b->IsActivating());
    // A joins the list as soon as it starts to fade out, not when it has finished.
    EXPECT_TRUE(OnUnloadList(a));
    // Half of the 0.2-second fade has passed, so A is still on its way out and must not be
    // unloaded yet.
    m_Manager.Update(0.1f);
    EXPECT_EQ(g_Unloads["A"], 0);
    m_Manager.Update(0.1f);
    EXPECT_TRUE(a->IsInactive());
    // A zero-length update moves no fade but gives the unload list a pass in which A is already
    // inactive.
    m_Manager.Update(0.0f);
    EXPECT_EQ(g_Unloads["A"], 1);
    EXPECT_FALSE(OnUnloadList(a));
    // Deactivated and even unloaded, the parent keeps its place in the stack, which is how it can
    // be found again when B closes.
    EXPECT_EQ(DrawOrder(), "A B");
    // B leaves the stack at once, although its fade has only just begun.
    Act(&Manager::Close, "B", "", true);
    EXPECT_TRUE(a->IsActivating()) << "the parent hidden by the overlay comes back";
    EXPECT_EQ(DrawOrder(), "A");
}

TEST_F(Manager_, DeactivateSiblingsClosesTheOtherChildrenWithTheirOwn)
{
    for (const char* name : {"P", "A", "A1", "B"})
        Make(name);
    Show("", "P");
    Show("P", "A");
    Show("A", "A1");
    // The last flag closes P's other children. A goes and takes its own child A1 with it, while
    // the parent P stays active.
    Show("P", "B", 0, false, false, true);
    EXPECT_EQ(DrawOrder(), "P B");
    EXPECT_TRUE(m_Manager.FindUnit("A")->IsInactive());
    EXPECT_TRUE(m_Manager.FindUnit("A1")->IsInactive());
    EXPECT_TRUE(m_Manager.FindUnit("P")->IsActive());
}

TEST_F(Manager_, SwitchReplacesTheActiveUnitInPlace)
{
    for (const char* name : {"P", "A", "A1", "B", "Loose", "C"})
        Make(name);
    Show("", "P");
    Show("P", "A");
    Show("A", "A1");
    // B takes A's place under P. A1 is not handed over to it but closed together with A.
    Act(&Manager::Switch, "A", "B");
    EXPECT_EQ(DrawOrder(), "P B");
    EXPECT_TRUE(m_Manager.FindUnit("A")->IsInactive());
    EXPECT_TRUE(m_Manager.FindUnit("A1")->IsInactive());

    // From a unit that is not shown: the target goes under the root, the named unit still goes.
    m_Manager.FindUnit("Loose")->Activate(false);
    Act(&Manager::Switch, "Loose", "C");
    EXPECT_EQ(DrawOrder(), "P B C");
    EXPECT_TRUE(m_Manager.FindUnit("Loose")->IsInactive());
}

TEST_F(Manager_, CloseOfAnUnshownUnitChangesNothingAndCloseAllKeepsTheUnits)
{
    Make("A");
    Make("B");
    Show("", "A");
    // Three calls with nothing to close: a unit that exists but is not shown, a name that does not
    // exist, and null parameters.
    Act(&Manager::Close, "B", "");
    Act(&Manager::Close, "Absent", "");
    m_Manager.Close(nullptr);
    EXPECT_EQ(DrawOrder(), "A");
    // Empties the stack and deactivates what was shown, but destroys nothing, so the units can be
    // shown again without being created anew.
    m_Manager.CloseAll();
    EXPECT_EQ(DrawOrder(), "");
    EXPECT_TRUE(m_Manager.FindUnit("A")->IsInactive());
    EXPECT_NE(m_Manager.FindUnit("B"), nullptr);
}

// A unit closed with a fade waits on the unload list; destroying it then must take it off, or the
// next update reads the freed unit.
TEST_F(Manager_, DestroyingAClosedUnitTakesItOffTheUnloadList)
{
    Unit* a = Make("A");
    Show("", "A");
    // The fade matters: it keeps the unit waiting on the list, which the assertion confirms before
    // the unit is destroyed.
    Act(&Manager::Close, "A", "", true);
    ASSERT_TRUE(OnUnloadList(a));
    m_Manager.DestroyUnit("A");
    EXPECT_FALSE(OnUnloadList(a));
    // One second is far longer than the fade, so this update would have to deal with the unit if
    // it were still listed.
    m_Manager.Update(1.0f);

    Unit* b = Make("B");
    Show("", "B");
    Act(&Manager::Close, "B", "", true);
    // Creating a second B destroys the first. From here on b is only an address to look for and
    // must not be followed.
    Make("B");
    EXPECT_FALSE(OnUnloadList(b)) << "nor when another unit of the name replaces it";
    m_Manager.Update(1.0f);
}
