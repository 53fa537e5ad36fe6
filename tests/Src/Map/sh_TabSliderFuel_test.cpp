// The shop's fuel tab in a unit of the engine, over three fuel buttons and a wait-fuel button of small
// skins, one skeleton of our own without atlas for the bar, the appearance and the buttons, the player
// data and the bridge's server clock: the buttons' packages and enabling, the bar and the object groups
// for the fuel, the countdown and the unlimited-fuel time, the pressed button's drawing place and the
// refresh it holds back, the appear animation, and the layouts it refuses parts of; and the game data's
// fuel tab with its skins, as a golden image would load it.
#include "Src/Map/sh_TabSliderFuel.h"

#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/Resources/Spine/ovSpineRuntimeHooks.h"
#include "Framework/UI/UIFixture.h"
#include "Framework/UI/ovObjectFactory.h"
#include "Framework/UI/ovUI_BasicUnit.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Src/GameDataRig.h"
#include "Src/Map/sh_FuelButton.h"
#include "Src/Map/sh_FuelGenerationManager.h"
#include "Src/Map/sh_WaitFuelButton.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/UI/ControlPictureRig.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/sh_GameConfigs.h"
#include "support/GoldenImage.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace TabSliderFuelTests
{
namespace
{
using namespace UITest;
using Orvane::Layout::IObject;
using Skyhaul::FuelButton;
using Skyhaul::TabSliderFuel;
using Strings = std::vector<std::string>;

// Every unlimited-fuel end time in the tests is this fixed clock plus an offset in milliseconds,
// so an offset of -1 means the time ran out just before now and 60'000 leaves a minute.
constexpr int64_t kFuelTabNow = 1'700'000'000'000;
// A cap of 10 keeps the bar's expected lengths simple: 5 fuel is 0.5 of the bar and 4 fuel is 0.4.
constexpr int32_t kFuelTabCap = 10;
constexpr const char* kFuelTabGolden = SKYHAUL_TEST_DATA "ui/fuel_tab.png";
// Enough for rounding between GL drivers, not for a missing price or a bar at another length.
constexpr TestSupport::SGoldenTolerance kFuelTabTolerance{24, 0.003};
constexpr float kFuelTabAppearDelay = 0.5f;
// Where the three buttons sit across the page.
constexpr float kFuelTabButtonX[] = {-1.2f, 0.0f, 1.2f};

// "Fill" stretches the bar's bone from nothing to its length over a second; "Show" turns the root;
// "Press" and "Gloss" are the buttons' bounce and gloss.
constexpr const char* kFuelTabJson = R"({
"skeleton": {"spine": "3.6.53"},
"bones": [{"name": "root"}, {"name": "fill", "parent": "root"}, {"name": "bg", "parent": "root"}],
"slots": [{"name": "Fill", "bone": "fill"}, {"name": "BG", "bone": "bg"}],
"animations": {
  "Fill": {"bones": {"fill": {"scale": [{"time": 0, "x": 0, "y": 1}, {"time": 1, "x": 1, "y": 1}]}}},
  "Show": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}}},
  "Press": {"bones": {"bg": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": 0.2, "x": 1.2, "y": 1.2}]}}},
  "Gloss": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": 30}]}}}
}
})";

// Pastes its arguments into the XML unescaped, so they must already be valid markup. Properties go
// inside the Properties element and the body after it, which is where a text's TextSource belongs.
std::string FuelTabObject(const char* type, const char* name, const std::string& properties,
                          const std::string& body = "")
{
    return std::string("<Object Type=\"") + type + "\" Name=\"" + name + "\"><Properties>" + properties +
           "</Properties>" + body + "</Object>";
}

std::string FuelTabId(const char* id)
{
    return StringProperty("UI_ObjectID", id);
}

// The text starts as "-", which none of the tab's expected values use, so a test can tell a text
// that was left alone from one that was written.
std::string FuelTabText(const char* id)
{
    return FuelTabObject("Text", id, FuelTabId(id),
                         "<TextSource Type=\"Plain\"><Properties><Text Type=\"string\">-</Text></Properties>"
                         "</TextSource>");
}

// All Spine objects share one skeleton and differ in the animation they name. Autoplay is off, so
// a bone only moves once a control plays the animation. The object name and the id are separate
// because the tests look parts up by name, while the controls' errors name them by id.
std::string FuelTabSpine(const char* name, const char* id, const char* animation,
                         const std::string& more = "")
{
    return FuelTabObject("SpineAnim", name,
                         FuelTabId(id) + "<Asset Type=\"Asset\">SpineAnim:FuelTabFx</Asset>" +
                             StringProperty("AnimationName", animation) + BoolProperty("Autoplay", false) +
                             more);
}

// The least a button's skin has here: one container per state, idle and disabled, and an active
// area to take the touches. The area is small against the 1.2 between neighbouring buttons, so a
// press in the middle of one does not reach the next.
std::string FuelTabStates()
{
    return FuelTabObject("Container", "Idle", StringProperty("UI_ControlState", "Idle")) +
           FuelTabObject("Container", "Off", StringProperty("UI_ControlState", "Disabled")) +
           FuelTabObject("Dummy", "Area",
                         "<Size Type=\"Vector2\">0.4;0.4</Size>" +
                             StringProperty("UI_ControlPart", "ActiveArea"));
}

// The names of the tagged objects, in page order.
constexpr const char* kFuelTabGroups[] = {"Full", "Generating", "Unlimited"};

// Builds small layouts in memory and puts the tab into a real unit, so that input and updates take
// the engine's own path. A test calls Build, changes the player data through Data, then refreshes
// the tab or updates the unit and reads the result from the page's objects.
class TabSliderFuelTest : public UIFixture
{
protected:
    // The skeleton and the factories must be in place before any Build, since the page refers to
    // both by name.
    void SetUp() override
    {
        UIFixture::SetUp();
        // An ASSERT inside the helper only leaves the helper. The wrapper makes its failure end
        // SetUp too, and then the test body does not run on a half-made fixture.
        ASSERT_NO_FATAL_FAILURE(AddSkeleton());
        m_Registry.RegisterControlFactory(FuelButton::kClassName,
                                          new Orvane::GenericTypedFactory<Orvane::UI::Control, FuelButton>());
        m_Registry.RegisterControlFactory(
            Skyhaul::WaitFuelButton::kClassName,
            new Orvane::GenericTypedFactory<Orvane::UI::Control, Skyhaul::WaitFuelButton>());
        m_Registry.RegisterControlFactory(
            TabSliderFuel::kClassName, new Orvane::GenericTypedFactory<Orvane::UI::Control, TabSliderFuel>());
        m_Registry.RegisterControlFactory(
            "SmartButton", new Orvane::GenericTypedFactory<Orvane::UI::Control, Skyhaul::SmartButton>());
        LoadLayout(
            "Layout2D:FuelTabButton", "FuelTabButton",
            LayoutTest::LayoutXml("1.8", FuelTabStates() + FuelTabText("FuelCount") +
                                             FuelTabSpine("Gloss", "GlossAnim", "Gloss") +
                                             FuelTabSpine("Press", "PressAnimation", "Press") +
                                             FuelTabObject("Sound", "Click", FuelTabId("PressSound"))));
        // This skin has no fuel count, gloss or press animation. It also serves as the skin of the
        // impostor button in the test of faulty pages.
        LoadLayout("Layout2D:FuelTabWait", "FuelTabWait",
                   LayoutTest::LayoutXml("1.8", FuelTabStates() + FuelTabText("Timer")));
        // The cap and the server clock are set through static functions, not on an object of this
        // fixture, so they are set again for each test instead of relying on what an earlier one
        // left.
        Skyhaul::FuelGenerationManager::ReadGameConfig({{"maxFuelCap", kFuelTabCap}, {"fuelGeneration", 12}});
        Skyhaul::Nimbrel_Helper::SetServerTimeMs(kFuelTabNow);
    }
    void TearDown() override
    {
        // The unit was initialised with pointers to the fixture's manager and ids, so it has to go
        // before the base class tears down.
        m_Unit.reset();
        UIFixture::TearDown();
    }

    void AddSkeleton()
    {
        // The skeleton reader reads its file through the engine's file system.
        Orvane::InstallSpineRuntimeHooks();
        auto* loader = new Orvane::CResourceSpineAnim::CLoader(0);
        manager.AddLoader(loader);
        // Both files must exist before Load below. The XML turns the atlas off, so the skeleton
        // needs no texture; the tests read bone scales and animation times, not pixels.
        Write("FuelTabFx.json", kFuelTabJson);
        Write("FuelTabFx.xml", "<SpineAnim><UseAtlas>False</UseAtlas></SpineAnim>");
        Orvane::CResourceSpineAnim::CParams params;
        auto* fx = loader->Create("SpineAnim:FuelTabFx", "FuelTabFx", params);
        manager.AddResource("SpineAnim:FuelTabFx", fx);
        Load(fx);
        ASSERT_TRUE(fx->IsLoaded());
    }

    // The three fuel buttons (packages 1 to 3), the wait-fuel button, the texts, the bar, the appear
    // animation and the tagged objects.
    static std::string Page(const std::string& more = "")
    {
        std::string page;
        for (int i = 1; i <= 3; ++i) {
            const std::string n = std::to_string(i);
            // The offset is text in the form x;y: the first button's becomes "-1.200000;0".
            const std::string offset = std::to_string(kFuelTabButtonX[i - 1]) + ";0";
            // The id ends in the button's number, and the integer property carries the same number
            // as its package. The first test checks that both arrive at the right button.
            page += ControlObject(
                ("Pack" + n).c_str(), "Layout2D:FuelTabButton", FuelButton::kClassName, offset.c_str(),
                FuelTabId(("FuelButton" + n).c_str()) + "<AdditionalIntProperty Type=\"int\">" + n +
                    "</AdditionalIntProperty>");
        }
        page += ControlObject("Wait", "Layout2D:FuelTabWait", Skyhaul::WaitFuelButton::kClassName, "0;-0.6",
                              FuelTabId("WaitFuelButton"));
        // The capitals in the last id are deliberate here: the tab looks for exactly this
        // spelling, as its error about missing texts shows.
        for (const char* text : {"CurrentFuel", "UnitTime", "UnlimitedFuelTitle", "UnlimitedFuelBody",
                                 "UnlimitedFuelTImeRemaining"})
            page += FuelTabText(text);
        page += FuelTabSpine("Bar", "FuelBar", "Fill");
        page += FuelTabSpine("Appear", "AppearAnimation", "Show",
                             "<AutoplayDelay Type=\"float\">" + std::to_string(kFuelTabAppearDelay) +
                                 "</AutoplayDelay>");
        // The tab has to find these three by their string tag, because they have no id. The first
        // of each pair is only the name by which the tests find them.
        const std::pair<const char*, const char*> groups[] = {
            {"Full", "StorageFull"}, {"Generating", "GeneratingFuel"}, {"Unlimited", "UnlimitedFuel"}};
        for (const auto& [name, group] : groups)
            page += FuelTabObject("Dummy", name, StringProperty("AdditionalStringProperty", group));
        // Additions come last, so an added object that reuses an id stands after the page's own
        // object of that id.
        return page + more;
    }

    // A unit whose only object is the tab over a new page layout.
    TabSliderFuel* Build(const std::string& page = Page())
    {
        // The number gives every build its own resource names. The second Build of a test loads
        // FuelPage2 and FuelShop2 and leaves the first pair alone.
        const std::string n = std::to_string(++m_Layouts);
        LoadLayout(("Layout2D:FuelPage" + n).c_str(), ("FuelPage" + n).c_str(),
                   LayoutTest::LayoutXml("1.8", page));
        // Two layouts are nested: the shop layout holds one control, the tab, and that control's
        // own layout is the page.
        LoadLayout(
            ("Layout2D:FuelShop" + n).c_str(), ("FuelShop" + n).c_str(),
            LayoutTest::LayoutXml("1.8", ControlObject("Tab", ("Layout2D:FuelPage" + n).c_str(),
                                                       TabSliderFuel::kClassName, "0;0", FuelTabId("Fuel"))));
        // Without this the assignment below would create the new unit while the old one still
        // lived. From here on, a tab pointer from an earlier Build is dangling.
        m_Unit.reset();
        m_Unit = std::make_unique<Orvane::UI::BasicUnit>();
        m_Unit->Init("Shop", ("Layout2D:FuelShop" + n).c_str(), &manager, &m_Registry, &m_Ids);
        m_Unit->Activate(false);
        // The cast gives null both for a missing control and for one of another class. The check
        // after it is an EXPECT because an ASSERT cannot be used in a function that returns a
        // value, so each caller asserts the pointer itself.
        auto* tab = dynamic_cast<TabSliderFuel*>(m_Unit->GetControl("Fuel"));
        EXPECT_NE(tab, nullptr);
        return tab;
    }

    static Orvane::Layout::CLayout2D* PageOf(const TabSliderFuel* tab)
    {
        // The tab's host is the scene object in the shop layout, and that object's layout is the
        // page. The cast is unchecked and relies on Build having made the host this way.
        return static_cast<const Orvane::Layout::CSceneObject*>(tab->GetHostObject())->GetLayout();
    }
    static IObject* Part(const TabSliderFuel* tab, const char* name)
    {
        return LayoutTest::ChildNamed(PageOf(tab), name);
    }
    static std::string Text(const TabSliderFuel* tab, const char* name)
    {
        // The cast is unchecked, so the name must be that of a text object on the page. A null
        // text reads as an empty string.
        const char* text = static_cast<Orvane::Layout::CTextObject*>(Part(tab, name))->GetText();
        return text ? text : "";
    }
    // The tagged objects shown.
    static std::string Groups(const TabSliderFuel* tab)
    {
        // Names are joined with spaces in page order, so two visible groups would give "Full
        // Generating". Comparing with a single name therefore also proves that the other groups
        // are hidden.
        std::string shown;
        for (const char* name : kFuelTabGroups)
            if (Part(tab, name)->IsVisible())
                shown += (shown.empty() ? "" : " ") + std::string(name);
        return shown;
    }
    // The length of the bar's bone as posed now.
    static float BarScale(const TabSliderFuel* tab)
    {
        // Reads the pose itself, not the animation's time, so the result shows what would be
        // drawn. The call fills several outputs and only the horizontal scale is used.
        const Orvane::CSpineAnimation* bar =
            static_cast<Orvane::Layout::CSpineAnimObject*>(Part(tab, "Bar"))->GetAnimation();
        Vector2 position, scale, size;
        float angle = 0.0f;
        uint32_t colour = 0;
        bar->GetSlotGeometry(bar->FindSlot("Fill"), position, scale, angle, colour, size);
        return scale.x;
    }
    // The fuel buttons' names as the page draws their hosts, first drawn first.
    static Strings DrawingOrder(const TabSliderFuel* tab)
    {
        // The map sorts by the host's index in the page, which turns the tab's list into drawing
        // order whatever order that list has.
        std::map<int, std::string> byPlace;
        for (const FuelButton* button : tab->GetFuelButtons())
            byPlace[PageOf(tab)->GetObjectIndex(button->GetHostObject())] = button->GetName();
        Strings order;
        for (const auto& entry : byPlace)
            order.push_back(entry.second);
        return order;
    }
    static Strings ListOrder(const TabSliderFuel* tab)
    {
        // This is the order of the tab's own list. It is compared apart from the drawing order
        // because a press has to change both alike.
        Strings names;
        for (const FuelButton* button : tab->GetFuelButtons())
            names.push_back(button->GetName());
        return names;
    }
    // Presses the button at x and keeps the finger there.
    void PressAt(float x)
    {
        // Needs m_Handler to be set first, as that is what passes the input to the unit. The frame
        // delivers the touch; the unit's own Update is left to the test.
        Down(x, 0.0f);
        Frame();
    }
    // Slides the finger off the buttons and lifts it, so that nothing clicks. The touch buffer reports a
    // lift in the frame after the one that merged it.
    void LiftAway()
    {
        // The slide gets a frame of its own, so the buttons see the finger leave before it lifts.
        Move(0.0f, -0.95f);
        Frame();
        Up(0.0f, -0.95f);
        Frame();
        Frame();
    }

    Skyhaul::GameData& Data() { return m_Rig.Data(); }

    TestSupport::GameDataRig m_Rig;
    Orvane::UI::Registry m_Registry;
    // Declared after the registry, so that even without TearDown the unit is destroyed before the
    // registry it points to.
    std::unique_ptr<Orvane::UI::Unit> m_Unit;
    int m_Layouts = 0;
};

TEST_F(TabSliderFuelTest, TheButtonsByNameGetTheirPackagesAndWaitDisabledForTheShop)
{
    TabSliderFuel* tab = Build();
    ASSERT_NE(tab, nullptr);
    // The lambda reads m_Unit when input arrives, not now, so it reaches whichever unit is
    // current.
    m_Handler = [this](Orvane::CMappedInput& input) { m_Unit->ProcessInput(input); };
    EXPECT_EQ(ListOrder(tab), (Strings{"FuelButton1", "FuelButton2", "FuelButton3"}))
        << "not the wait button";
    for (size_t i = 0; i < tab->GetFuelButtons().size(); ++i)
        EXPECT_EQ(tab->GetFuelButtons()[i]->GetPackageId(), static_cast<int>(i) + 1);
    // The first row checks the state the tab has on its own: nothing is called for it, and its
    // enable value is unused. The last row shows that enabling can be taken back.
    const struct
    {
        const char* what;
        bool enable;
        bool enabled;
    } cases[] = {{"after attachment", false, false},
                 {"the shop enables", true, true},
                 {"the shop leaves", false, false}};
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!first)
            tab->SetButtonsEnabled(c.enable);
        first = false;
        for (const FuelButton* button : tab->GetFuelButtons())
            EXPECT_EQ(button->IsEnabled(), c.enabled) << button->GetName();
        // A real touch checks that the enabled flag has an effect. The finger is lifted each time
        // so that no press carries over into the next row.
        PressAt(kFuelTabButtonX[0]);
        EXPECT_EQ(tab->AnyButtonPressed(), c.enabled) << "a disabled button takes no press";
        LiftAway();
    }
}

TEST_F(TabSliderFuelTest, TheBarFollowsTheFuelUpToTheCapAndOneGroupShowsForTheFuelState)
{
    TabSliderFuel* tab = Build();
    ASSERT_NE(tab, nullptr);
    // The bar's length at the cap is the yardstick for all rows, so the test does not depend on
    // the skeleton's own units. It must be above zero because the rows divide by it.
    Data().SetFuel(kFuelTabCap);
    tab->Refresh();
    const float full = BarScale(tab);
    ASSERT_GT(full, 0.0f);
    const struct
    {
        const char* what;
        int32_t fuel;
        int64_t unlimitedLeftMs;
        float bar;
        const char* groups;
    } cases[] = {
        {"empty", 0, -1, 0.0f, "Generating"},
        {"half the cap", kFuelTabCap / 2, -1, 0.5f, "Generating"},
        {"at the cap", kFuelTabCap, -1, 1.0f, "Full"},
        {"above the cap", kFuelTabCap + 4, -1, 1.0f, "Full"},
        {"below zero", -3, -1, 0.0f, "Full"},
        {"unlimited fuel below the cap", 4, 60'000, 0.4f, "Unlimited"},
        {"unlimited fuel at the cap", kFuelTabCap, 60'000, 1.0f, "Unlimited"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Data().SetFuel(c.fuel);
        // With -1 the end lies one millisecond in the past, which selects the groups by the fuel;
        // with 60'000 the unlimited group replaces them, even at the cap.
        Data().SetUnlimitedFuelEndTime(kFuelTabNow + c.unlimitedLeftMs);
        tab->Refresh();
        EXPECT_EQ(Text(tab, "CurrentFuel"), std::to_string(c.fuel));
        // The ratio is held between 0 and 1: 14 fuel with a cap of 10 gives 1.0, not 1.4, and -3
        // gives 0. The number in the text is not limited and shows the fuel as it is.
        EXPECT_NEAR(BarScale(tab) / full, c.bar, 1e-4f);
        EXPECT_EQ(Groups(tab), c.groups);
    }
}

TEST_F(TabSliderFuelTest, TheTimerShowsTheUnlimitedTimeLeftOrElseTheCountdown)
{
    TabSliderFuel* tab = Build();
    ASSERT_NE(tab, nullptr);
    // The rows share one tab and build on each other, so their order matters. The return to the
    // cap puts "- - -" into the unit time, and a later row that wrongly wrote the countdown would
    // show "0:00" instead.
    const struct
    {
        const char* what;
        int32_t fuel;
        int64_t unlimitedLeftMs;
        const char* unitTime;
        const char* unlimitedTime;
    } cases[] = {
        {"at the cap", kFuelTabCap, -1, "- - -", "-"},
        {"above the cap", kFuelTabCap + 1, -1, "- - -", "-"},
        {"below the cap", 3, -1, "0:00", "-"},
        {"back at the cap", kFuelTabCap, -1, "- - -", "-"},
        // Below the cap the countdown would show; the unit time is left as it was.
        {"2 h 3 min 4 s", 3, ((2 * 60 + 3) * 60 + 4) * 1000, "- - -", "02:03:04"},
        {"59 s", 3, 59'000, "- - -", "59"},
        {"61 s", 3, 61'000, "- - -", "01:01"},
        {"12 h", 3, 12 * 3600 * 1000, "- - -", "12:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Data().SetFuel(c.fuel);
        Data().SetUnlimitedFuelEndTime(kFuelTabNow + c.unlimitedLeftMs);
        tab->RefreshTimer();
        EXPECT_EQ(Text(tab, "UnitTime"), c.unitTime);
        EXPECT_EQ(Text(tab, "UnlimitedFuelTImeRemaining"), c.unlimitedTime);
    }
}

TEST_F(TabSliderFuelTest, APressedButtonTakesTheDrawingPlaceOfTheLastButton)
{
    // The pressed button and the last one swap places and the rest stay: pressing the first turns
    // 1, 2, 3 into 3, 2, 1, where moving it to the end would give 2, 3, 1. Pressing the last
    // changes nothing.
    const struct
    {
        int pressed;
        Strings drawn;
    } cases[] = {
        {0, {"FuelButton3", "FuelButton2", "FuelButton1"}},
        {1, {"FuelButton1", "FuelButton3", "FuelButton2"}},
        {2, {"FuelButton1", "FuelButton2", "FuelButton3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pressed);
        // A new tab for each row restores the original order, which the previous press has
        // changed.
        TabSliderFuel* tab = Build();
        ASSERT_NE(tab, nullptr);
        m_Handler = [this](Orvane::CMappedInput& input) { m_Unit->ProcessInput(input); };
        tab->SetButtonsEnabled(true);
        PressAt(kFuelTabButtonX[c.pressed]);
        ASSERT_TRUE(tab->AnyButtonPressed());
        // The second update catches a swap that is repeated while the finger stays down, which
        // would move the buttons again.
        for (int frame = 0; frame < 2; ++frame) {
            SCOPED_TRACE(frame == 0 ? "the press's frame" : "a frame later");
            m_Unit->Update(0.016f);
            EXPECT_EQ(DrawingOrder(tab), c.drawn);
            EXPECT_EQ(ListOrder(tab), c.drawn);
        }
        LiftAway();
        // The handler dereferences m_Unit, which the next Build empties and replaces.
        m_Handler = nullptr;
    }
}

TEST_F(TabSliderFuelTest, WhileAButtonIsPressedOnlyTheCountdownIsRefreshedEachSecond)
{
    TabSliderFuel* tab = Build();
    ASSERT_NE(tab, nullptr);
    m_Handler = [this](Orvane::CMappedInput& input) { m_Unit->ProcessInput(input); };
    Data().SetFuel(3);
    // Writes the state for 3 fuel into every part, so that a part left out of the later refresh
    // can be recognised by its old value.
    tab->RefreshAll();
    tab->SetButtonsEnabled(true);
    PressAt(kFuelTabButtonX[1]);
    ASSERT_TRUE(tab->AnyButtonPressed());

    Data().SetFuel(kFuelTabCap);
    // Two halves make exactly one second in floating point, so the refresh is due on the second
    // update and not a frame later.
    m_Unit->Update(0.5f);
    EXPECT_EQ(Text(tab, "UnitTime"), "0:00") << "not a second yet";
    m_Unit->Update(0.5f);
    EXPECT_EQ(Text(tab, "UnitTime"), "- - -");
    EXPECT_EQ(Text(tab, "CurrentFuel"), "3");
    EXPECT_EQ(Groups(tab), "Generating");
    EXPECT_TRUE(tab->AnyButtonPressed()) << "the press survives";

    LiftAway();
    ASSERT_FALSE(tab->AnyButtonPressed());
    // With the finger gone, the next full second brings the fuel count and the groups up to date,
    // so the refresh was only held back.
    m_Unit->Update(1.0f);
    EXPECT_EQ(Text(tab, "CurrentFuel"), std::to_string(kFuelTabCap));
    EXPECT_EQ(Groups(tab), "Full");
}

TEST_F(TabSliderFuelTest, TheAppearAnimationIsQueuedAfterItsDelay)
{
    TabSliderFuel* tab = Build();
    ASSERT_NE(tab, nullptr);
    const Orvane::CSpineAnimation* appear =
        static_cast<Orvane::Layout::CSpineAnimObject*>(Part(tab, "Appear"))->GetAnimation();
    ASSERT_NE(appear, nullptr);
    // The second round starts from an animation that has already run for 0.1 s. It passes only if
    // playing again returns to time zero and waits out the whole delay.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first appearance" : "appearing again");
        tab->PlayAppearAnimation();
        EXPECT_STREQ(appear->GetCurrentAnimationName(0), "Show");
        EXPECT_FALSE(appear->IsLooped(0));
        m_Unit->Update(0.3f);
        EXPECT_FLOAT_EQ(appear->GetAnimationTime(0), 0.0f) << "still waiting";
        m_Unit->Update(0.3f);
        // Two updates of 0.3 s make 0.6 s, and after the 0.5 s delay the animation has run for 0.1
        // s.
        EXPECT_NEAR(appear->GetAnimationTime(0), 0.6f - kFuelTabAppearDelay, 1e-4f);
    }
}

TEST_F(TabSliderFuelTest, APageThatGetsPartsWrongIsLoggedAndTheTabKeepsWhatItCan)
{
    // The id fits the pattern of the fuel buttons but the class does not, so the tab has to check
    // the class and not just the name.
    const std::string impostor =
        ControlObject("Impostor", "Layout2D:FuelTabWait", "SmartButton", "0;0.6", FuelTabId("FuelButton4"));
    // The page keeps its real bar, so this case has two objects with the id FuelBar, and the added
    // one is the one expected in the error.
    const std::string spriteBar = FuelTabObject("Dummy", "NoBar", FuelTabId("FuelBar"));
    const struct
    {
        const char* what;
        std::string page;
        const char* error;
    } cases[] = {
        {"a fuel button of another class", Page(impostor), "the child FuelButton4 is no fuel button"},
        {"a bar that is no Spine object", Page(spriteBar), "\"FuelBar\" is no Spine object"},
        {"no countdown texts",
         FuelTabText("CurrentFuel") +
             FuelTabObject("Dummy", "Full", StringProperty("AdditionalStringProperty", "StorageFull")),
         "the layout lacks UnitTime, UnlimitedFuelTImeRemaining"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Capturing starts before Build so that errors logged while the tab is being attached are
        // included.
        CaptureLog();
        TabSliderFuel* tab = Build(c.page);
        ASSERT_NE(tab, nullptr);
        Data().SetFuel(kFuelTabCap);
        tab->RefreshAll();
        // A full second also runs the timed refresh, which has to cope with the parts that were
        // refused or are absent.
        m_Unit->Update(1.0f);
        const std::string log = TakeLog();
        EXPECT_NE(log.find(std::string("TabSliderFuel root/Tab in unit (none): ") + c.error),
                  std::string::npos)
            << log;
        // The first and last match are the same only if there is at most one. The check before it
        // proves that there is one, so together they mean exactly one error.
        EXPECT_EQ(log.find("TabSliderFuel "), log.rfind("TabSliderFuel ")) << "one error: " << log;
        EXPECT_EQ(Text(tab, "CurrentFuel"), std::to_string(kFuelTabCap));
        EXPECT_TRUE(Part(tab, "Full")->IsVisible());
    }
}

// Works on the game's own layouts through the picture rig instead of the small skins above, so it
// fails when the data and the controls no longer fit together.
class FuelTabData : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(m_Picture.SetUpPicture(360, 180));
        m_Picture.RegisterControl<TabSliderFuel>(TabSliderFuel::kClassName);
        m_Picture.RegisterControl<FuelButton>(FuelButton::kClassName);
        m_Picture.RegisterControl<Skyhaul::WaitFuelButton>(Skyhaul::WaitFuelButton::kClassName);
    }
    void TearDown() override { m_Picture.TearDownPicture(); }

    TestSupport::ControlPictureRig m_Picture;
};

// The game's packages from its own fuel exchange, half of a cap of 10, outside unlimited fuel.
TEST_F(FuelTabData, DrawsThePackagesAndTheHalfFullBarLikeItsGoldenImage)
{
    // The fuel, clock, cap and exchange configuration are all set before the tab is built, so the
    // picture does not depend on the player data or the time of the run.
    TestSupport::GameDataRig rig;
    rig.Data().SetFuel(5);
    Skyhaul::Nimbrel_Helper::SetServerTimeMs(kFuelTabNow);
    Skyhaul::FuelGenerationManager::ReadGameConfig({{"maxFuelCap", kFuelTabCap}, {"fuelGeneration", 12}});
    m_Picture.LoadResources(
        "<Directory Path=\"Config\\FuelExchange\\\" ExplicitDir=\"True\"><XmlFile Name=\"" +
        std::string(Skyhaul::GameConfigs::kFuelExchangeResource) +
        "\" FileName=\"FuelExchange\"/></Directory>");
    Skyhaul::GameConfigs configs;
    {
        // Keeps the messages of loading the configurations out of the test's output. The braces
        // end the capture before the tab is built, so messages from the build still appear.
        TestSupport::LogCapture quiet;
        configs.Load(nullptr);
    }
    // Package 3 is the highest the tab uses. Checking it here reports a configuration that did not
    // load as such, instead of as a picture that differs.
    ASSERT_NE(configs.GetFuelExchangeButton(3), nullptr);
    auto* tab = dynamic_cast<TabSliderFuel*>(
        m_Picture.Build("Layout2D:GUI.Skins.TabSliderFuel", TabSliderFuel::kClassName));
    ASSERT_NE(tab, nullptr);
    tab->RefreshAll();
    // Buttons start disabled, so without this the picture would show their disabled state.
    tab->SetButtonsEnabled(true);
    // Half a second in ten steps gives the animations time to move and stays below the second
    // after which the tab refreshes itself.
    m_Picture.Frames(10, 0.05f);
    m_Picture.ExpectLikeGolden(kFuelTabGolden, kFuelTabTolerance);
    // A run that writes the golden image has compared nothing, so it is reported as skipped and
    // not as passed.
    if (TestSupport::IsUpdatingGoldenImages())
        GTEST_SKIP() << "wrote " << kFuelTabGolden;
}

TEST_F(FuelTabData, TheGameDataFuelTabLoadsWithEveryPartItsControlsNeed)
{
    TestSupport::LogCapture log;
    auto* tab = dynamic_cast<TabSliderFuel*>(
        m_Picture.Build("Layout2D:GUI.Skins.TabSliderFuel", TabSliderFuel::kClassName));
    ASSERT_NE(tab, nullptr);
    std::vector<int> packages;
    for (const FuelButton* button : tab->GetFuelButtons()) {
        packages.push_back(button->GetPackageId());
        // The press animation is checked link by link: the object, its loaded animation, the BG
        // slot and the named animation. Each pointer is asserted before it is followed, so missing
        // data fails the test without a crash.
        const Orvane::Layout::CSpineAnimObject* press = button->GetPressAnimation();
        ASSERT_NE(press, nullptr) << button->GetName();
        ASSERT_NE(press->GetAnimation(), nullptr) << button->GetName();
        EXPECT_NE(press->GetAnimation()->FindSlot("BG"), nullptr) << button->GetName();
        EXPECT_TRUE(press->GetAnimation()->DoesAnimationExist(press->GetAnimationName()))
            << button->GetName();
    }
    EXPECT_EQ(packages, (std::vector<int>{1, 2, 3}));
    // These two are looked up by object name in the game's layout, and each must already have its
    // animation on track 0 after the build, before any refresh.
    for (const auto& [name, animation] : {std::pair{"FuelBar", "Fill"}, std::pair{"Appear", "Appear"}}) {
        const auto* spine = static_cast<Orvane::Layout::CSpineAnimObject*>(
            LayoutTest::ChildNamed(m_Picture.GetLayout(), name));
        ASSERT_NE(spine, nullptr) << name;
        ASSERT_NE(spine->GetAnimation(), nullptr) << name;
        EXPECT_STREQ(spine->GetAnimation()->GetAnimationName(0), animation) << name;
    }
    const auto* wait = dynamic_cast<const Skyhaul::WaitFuelButton*>(tab->FindChild("WaitFuelButton"));
    ASSERT_NE(wait, nullptr);
    EXPECT_NE(wait->GetTimerText(), nullptr);
    // The trailing space matches the way a control's error begins, with its class name and then
    // its path. Other messages that only mention such a name inside a longer word do not fail the
    // test.
    for (const char* control : {"TabSliderFuel ", "FuelButton ", "WaitFuelButton ", "SmartButton "})
        EXPECT_FALSE(log.Contains(control)) << log.Text();
}
}
}
