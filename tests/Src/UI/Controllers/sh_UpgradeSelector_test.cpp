// Upgrade selectors of a game unit over a small skin of our own, one object per state plus an auto-cooker
// badge, driven by scripted pointer records: the looks and their states, taps and presses that do not end
// inside in the current look, a hidden selector, the badge, showing the unit the action names, and the
// apparatus selector's item name. Then the game's own selector skin: its objects and a picture of its looks.
#include "Src/UI/Controllers/sh_UpgradeSelector.h"

#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/UI/ovObjectFactory.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Src/UI/ControlPictureRig.h"
#include "Src/UI/Controllers/sh_Badge.h"
#include "Src/UI/Controllers/sh_UpgradeSelectorApparatus.h"
#include "Src/UI/Units/DialogManagerFixture.h"
#include "Src/UI/Units/sh_Factories.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace UpgradeSelectorTests
{
namespace
{
using namespace UITest;
using Orvane::Layout::IObject;
using Orvane::UI::Control;
using Skyhaul::UpgradeSelector;
using Skyhaul::UpgradeSelectorApparatus;

// The names tie the markup to the classes: the same constant goes into the layout text and into
// the registration.
constexpr const char* kSelectorFactory = "UpgradeSelectorUnderTest";
constexpr const char* kApparatusFactory = "UpgradeSelectorApparatusUnderTest";
// The looks' state ids end here at 20. The loops over all states include this id, so a state added
// behind it would be left out until this constant is moved.
constexpr int kLastState = UpgradeSelector::StateDisabledNotEnoughToRefill;

// Each object of the skin is named after the state it stands for.
constexpr const char* kSkinStates[] = {
    "Idle",
    "Hover",
    "Active",
    "Disabled",
    "Idle_NotEnough",
    "Hover_NotEnough",
    "Active_NotEnough",
    "Disabled_NotEnough",
    "Idle_FullyUpgraded",
    "Hover_FullyUpgraded",
    "Active_FullyUpgraded",
    "Disabled_FullyUpgraded",
    "Idle_RefillAvailable",
    "Hover_RefillAvailable",
    "Active_RefillAvailable",
    "Disabled_RefillAvailable",
    "Idle_NotEnoughToRefill",
    "Hover_NotEnoughToRefill",
    "Active_NotEnoughToRefill",
    "Disabled_NotEnoughToRefill",
};

std::string SelectorObject(const char* type, const char* name, const std::string& properties)
{
    return std::string("<Object Type=\"") + type + "\" Name=\"" + name + "\"><Properties>" + properties +
           "</Properties></Object>";
}

// The states' objects, a 1 by 0.5 touch area and, unless badgeClass is empty, the badge object.
std::string SelectorSkin(const char* badgeClass)
{
    // Each state name serves twice, as the object's name and as its control state. That lets Shown
    // return object names and have them read as states.
    std::string objects;
    for (const char* state : kSkinStates)
        objects += SelectorObject("Container", state, StringProperty("UI_ControlState", state));
    // The touch area is an object without a state, so changing the look does not concern it and
    // Shown leaves it out.
    objects += SelectorObject("Dummy", "Area",
                              "<Size Type=\"Vector2\">1;0.5</Size>" +
                                  StringProperty("UI_ControlPart", "ActiveArea"));
    // The first character decides, so the class may be empty but must not be null.
    if (*badgeClass)
        objects += SelectorObject("Layout2D", "Cooker",
                                  "<Asset Type=\"Asset\">Layout2D:CookerBadge</Asset>" +
                                      StringProperty("UI_Control", badgeClass) +
                                      StringProperty("UI_ObjectID", UpgradeSelector::kAutoCookerBadgeId));
    return LayoutTest::LayoutXml("1.8", objects);
}

std::string BadgeSkin()
{
    // The text starts as "1", so a badge that showed its number would have something to show, and
    // the tests can tell that it stays hidden.
    const std::string text =
        "<Object Type=\"Text\" Name=\"TextValue\"><Properties>" + StringProperty("UI_ObjectID", "TextValue") +
        "</Properties><TextSource Type=\"Plain\"><Properties><Text Type=\"string\">1</Text>"
        "</Properties></TextSource></Object>";
    return LayoutTest::LayoutXml(
        "1.8", text + SelectorObject("Dummy", "CircleSmall", StringProperty("UI_ObjectID", "CircleSmall")) +
                   SelectorObject("Dummy", "CircleBig", StringProperty("UI_ObjectID", "CircleBig")));
}

// Where each selector of the galley lies; (0, 0) is outside all of them.
struct Place
{
    const char* id;
    float x;
    float y;
};
// The coordinates repeat the offsets that SetUp gives the two controls in the galley layout and
// have to be changed together with them. The other two selectors have no entry because no pointer
// is sent to them.
constexpr Place kPlaces[] = {{"Selector", 0.0f, 0.5f}, {"Apparatus", 0.0f, -0.5f}};

// Builds a unit with four selectors that differ in one point each: "Selector" has a badge and a
// counting action, "Apparatus" has an action with a target unit and arguments, "Bare" has neither
// badge nor action, and "Odd" has a badge object of the wrong control class.
class UpgradeSelectorTest : public DialogTest::DialogManagerTest
{
protected:
    void SetUp() override
    {
        DialogManagerTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // asked for here before the registry is used.
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(PassStartScreen());
        Orvane::UI::Registry& registry = *m_Manager.GetRegistry();
        // The factories and the action are registered before the unit is built, because Init looks
        // up the controls by the names in the layout.
        registry.RegisterControlFactory(kSelectorFactory,
                                        new Orvane::GenericTypedFactory<Control, UpgradeSelector>());
        registry.RegisterControlFactory(kApparatusFactory,
                                        new Orvane::GenericTypedFactory<Control, UpgradeSelectorApparatus>());
        // The callable is bound to this fixture object and does nothing but count, so the tests
        // can tell whether a tap ran the action.
        registry.RegisterAction(
            "Count", Orvane::FunctionMember<void, UpgradeSelectorTest, Orvane::UI::ActionParameters*>(
                         this, &UpgradeSelectorTest::Count));
        // The badge, the skins and the galley are loaded in the order in which they refer to each
        // other, the one that names the others last.
        Hold(LoadLayout("Layout2D:CookerBadge", "CookerBadge", BadgeSkin()));
        Hold(LoadLayout("Layout2D:SelectorSkin", "SelectorSkin", SelectorSkin("Badge")));
        Hold(LoadLayout("Layout2D:BareSkin", "BareSkin", SelectorSkin("")));
        // "SmartButton" is a control of another kind where the badge is expected, which has to end
        // in a log line and no badge.
        Hold(LoadLayout("Layout2D:OddSkin", "OddSkin", SelectorSkin("SmartButton")));
        const std::string count = StringProperty("UI_Action", "Count");
        // The action's argument and target are properties of the control object, next to its id.
        // "Bare" and "Odd" lie 1.5 to either side, away from the points the pointer tests use.
        Hold(LoadLayout(
            "Layout2D:Galley", "Galley",
            LayoutTest::LayoutXml(
                "1.8", ControlObject("Selector", "Layout2D:SelectorSkin", kSelectorFactory, "0;0.5",
                                     StringProperty("UI_ObjectID", "Selector") + count) +
                           ControlObject("Apparatus", "Layout2D:BareSkin", kApparatusFactory, "0;-0.5",
                                         StringProperty("UI_ObjectID", "Apparatus") + count +
                                             StringProperty("UI_Action_TargetUnit", "Plain1") +
                                             StringProperty("UI_Action_Arguments", "TeaSpawner")) +
                           ControlObject("Bare", "Layout2D:BareSkin", kSelectorFactory, "1.5;0.5",
                                         StringProperty("UI_ObjectID", "Bare")) +
                           ControlObject("Odd", "Layout2D:OddSkin", kSelectorFactory, "-1.5;0.5",
                                         StringProperty("UI_ObjectID", "Odd")))));
        // The capture has to start before Init, because the message about the odd badge is written
        // while the controls are bound. The text is copied to a member, as the capture itself ends
        // with SetUp.
        TestSupport::LogCapture log;
        m_Unit = std::make_unique<Skyhaul::BaseUnit>();
        m_Unit->Init("Galley", "Layout2D:Galley", &manager, &registry, &m_Ids);
        m_Unit->Activate(false);
        m_BindLog = log.Text();
    }
    void TearDown() override
    {
        // The unit and its controls go before the base class takes down what they were built with.
        m_Unit.reset();
        DialogManagerTest::TearDown();
    }

    void Hold(Orvane::CResourceBase* resource) { manager.RequestResource(resource, false, false); }
    void Count(Orvane::UI::ActionParameters*) { ++m_Executed; }

    // The cast also accepts an apparatus selector, which is a kind of upgrade selector, so the
    // tests can drive both classes through one type.
    UpgradeSelector& Get(const char* id) const
    {
        auto* selector = dynamic_cast<UpgradeSelector*>(m_Unit->GetControl(id));
        EXPECT_NE(selector, nullptr) << id;
        return *selector;
    }
    static const Place& PlaceOf(const char* id)
    {
        for (const Place& place : kPlaces)
            if (std::string(place.id) == id)
                return place;
        // An unknown id fails the test without ending it, and the first place is returned because
        // a reference has to refer to something.
        ADD_FAILURE() << "no place for " << id;
        return kPlaces[0];
    }
    // The objects of the selector's skin in that visibility that carry a state, by name.
    static std::string Shown(const UpgradeSelector& selector)
    {
        // Reads each object's own visibility flag in layout order. The check for a state property
        // leaves out the touch area and the badge, which may be visible in any look.
        const auto* host = static_cast<const Orvane::Layout::CSceneObject*>(selector.GetHostObject());
        std::string shown;
        for (size_t i = 0; i < host->GetLayout()->GetObjectCount(); ++i) {
            const IObject* object = host->GetLayout()->GetObject(static_cast<int>(i));
            if (object->IsVisible() && Orvane::UI::GetStringPropertyValue(object, "UI_ControlState"))
                shown += std::string(shown.empty() ? "" : " ") + object->GetName();
        }
        return shown;
    }
    static IObject* BadgePart(const UpgradeSelector& selector, const char* name)
    {
        const auto* host =
            static_cast<const Orvane::Layout::CSceneObject*>(selector.GetAutoCookerBadge()->GetHostObject());
        return LayoutTest::ChildNamed(host->GetLayout(), name);
    }
    // Lists the visible parts in the fixed order of this loop, so that a plain mark reads
    // "CircleSmall" and a badge with its number would read more.
    static std::string BadgeShown(const UpgradeSelector& selector)
    {
        std::string shown;
        for (const char* part : {"TextValue", "CircleSmall", "CircleBig"})
            if (BadgePart(selector, part)->IsVisible())
                shown += std::string(shown.empty() ? "" : " ") + part;
        return shown;
    }

    // One input frame of the records named ('m' pointer, 'p' press, 'r' release) at the point; the
    // records the selector left, in the same letters.
    static std::string Frame(UpgradeSelector& selector, const std::string& records, float x, float y)
    {
        // The input is made anew for each frame, so nothing carries over from one frame to the
        // next but what the selector itself remembers.
        Orvane::CMappedInput input;
        const std::pair<char, int32_t> kinds[] = {
            {'m', kPointerAction}, {'p', kPressAction}, {'r', kReleaseAction}};
        // The letters say which records exist, not in what order: "mp" and "pm" make the same
        // frame, and all records of a frame lie at one point.
        for (const auto& [letter, action] : kinds)
            if (records.find(letter) != std::string::npos)
                input.AddPointer(action, Plinth::V2{x, y});
        selector.HandleInput(input);
        std::string left;
        // A record that can still be found was not taken by the selector and would be open to
        // other controls. The result is in the order m, p, r, so expected strings have to be
        // written that way.
        for (const auto& [letter, action] : kinds)
            if (input.GetPointer(action))
                left += letter;
        return left;
    }
    std::string FrameAt(UpgradeSelector& selector, const char* id, const std::string& records, bool inside)
    {
        // Outside is the origin, which none of the selectors covers, so one flag is enough to
        // describe a step.
        const Place& place = PlaceOf(id);
        return Frame(selector, records, inside ? place.x : 0.0f, inside ? place.y : 0.0f);
    }
    // Every state's objects shown at once, as no look would leave them.
    static void ShowEveryState(UpgradeSelector& selector)
    {
        // Goes through the state ids themselves and not the looks, so the objects of each look are
        // shown whichever look is current.
        for (int id = 0; id <= kLastState; ++id)
            selector.ShowObjects(selector.FindState(id)->objects, true);
    }

    std::unique_ptr<Skyhaul::BaseUnit> m_Unit;
    std::string m_BindLog;
    int m_Executed = 0;
};

TEST_F(UpgradeSelectorTest, EachLookHidesEveryStateEntersItsIdleStateAndAnswersItsStates)
{
    UpgradeSelector& selector = Get("Selector");
    EXPECT_EQ(Shown(selector), "Idle") << "the other looks' objects start hidden";
    using S = UpgradeSelector;
    // The normal look uses the ids 0, 2, 3 and 4, and each further look has four ids in a row: 5
    // to 8, 9 to 12, 13 to 16 and 17 to 20, in the order idle, hover, active, disabled.
    const struct
    {
        const char* name;
        void (UpgradeSelector::*set)();
        int idle, hover, active, disabled;
        const char* shown;
    } cases[] = {
        {"fully upgraded", &S::SetFullyUpgraded, 9, 10, 11, 12, "Idle_FullyUpgraded"},
        // From the fully-upgraded look: its objects go, whatever state shows them.
        {"normal", &S::SetNormal, 0, 2, 3, 4, "Idle"},
        {"not enough", &S::SetNotEnough, 5, 6, 7, 8, "Idle_NotEnough"},
        {"refill available", &S::SetRefillAvailable, 13, 14, 15, 16, "Idle_RefillAvailable"},
        {"not enough to refill", &S::SetNotEnoughToRefill, 17, 18, 19, 20, "Idle_NotEnoughToRefill"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With everything visible beforehand, a setter that hid just the objects of the look it
        // left would leave others behind, and Shown would list them.
        ShowEveryState(selector);
        (selector.*c.set)();
        EXPECT_EQ(selector.GetState(), c.idle);
        EXPECT_EQ(Shown(selector), c.shown);
        // The look's own id is found from the plain kind of state. In the not-enough look, idle
        // gives 5 and active gives 7, while the normal look returns the kinds unchanged.
        EXPECT_EQ(selector.GetLookState(Control::StateIdle), c.idle);
        EXPECT_EQ(selector.GetLookState(Control::StateHover), c.hover);
        EXPECT_EQ(selector.GetLookState(Control::StateActive), c.active);
        EXPECT_EQ(selector.GetLookState(Control::StateDisabled), c.disabled);
        // A kind the looks have no state for falls back to 0, the normal idle state. 5 is the id
        // of a state but no kind, so it falls back as well.
        for (const int other : {int(Control::StateFocused), 5, -1})
            EXPECT_EQ(selector.GetLookState(other), 0) << "kind " << other;
    }
}

TEST_F(UpgradeSelectorTest, TouchesMoveBetweenTheCurrentLooksStatesAndOnlyATapInsideExecutes)
{
    // One frame: the records sent, whether they lie inside, the state afterwards and the records
    // left over. An empty left string means that the selector took what it was sent.
    struct Step
    {
        const char* records;
        bool inside;
        int state;
        const char* left;
    };
    using S = UpgradeSelector;
    // In the first case the press takes the selector from 5 to active 7, and the release runs the
    // action while the state is still 7. An empty frame then brings back 5. When the pointer
    // leaves during a press, the state drops to idle at once and the move record is left for
    // others, as is the release that follows.
    const struct
    {
        const char* name;
        const char* id;
        void (UpgradeSelector::*set)();
        std::vector<Step> steps;
        int executed;
    } cases[] = {
        // The active state lasts until the frame after the release.
        {"tap in the not-enough look",
         "Selector",
         &S::SetNotEnough,
         {{"mp", true, 7, ""}, {"m", true, 7, ""}, {"r", true, 7, ""}, {"", true, 5, ""}},
         1},
        {"tap on the apparatus selector",
         "Apparatus",
         &S::SetNormal,
         {{"mp", true, 3, ""}, {"r", true, 3, ""}, {"", true, 0, ""}},
         1},
        {"pressed inside, released outside",
         "Selector",
         &S::SetNotEnough,
         {{"mp", true, 7, ""}, {"m", false, 5, "m"}, {"r", false, 5, "r"}},
         0},
        // Leaving drops the press, so coming back does not re-arm the tap.
        {"out and back in",
         "Selector",
         &S::SetRefillAvailable,
         {{"mp", true, 15, ""}, {"m", false, 13, "m"}, {"m", true, 13, "m"}, {"r", true, 13, "r"}},
         0},
        {"pressed outside, released inside",
         "Apparatus",
         &S::SetFullyUpgraded,
         {{"mp", false, 9, "mp"}, {"r", true, 9, "r"}},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpgradeSelector& selector = Get(c.id);
        (selector.*c.set)();
        // The selectors and the counter are shared by the cases, so the count starts again at zero
        // here, and the setter above brings the selector back to the idle state of its look.
        m_Executed = 0;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const Step& step = c.steps[i];
            // The frame is sent inside this check, so it has to come before the state is read.
            EXPECT_EQ(FrameAt(selector, c.id, step.records, step.inside), step.left);
            EXPECT_EQ(selector.GetState(), step.state);
        }
        EXPECT_EQ(m_Executed, c.executed);
        // No sequence may leave a press behind, or the next release inside could be taken for the
        // end of a tap.
        EXPECT_FALSE(selector.IsPressed());
    }

    // A press held inside stays pressed until the owner calls the selector back to its idle state.
    UpgradeSelector& selector = Get("Selector");
    // This look runs from 17 to 20, so the press gives 19 and the return to idle gives 17, not the
    // 0 of the normal look.
    selector.SetNotEnoughToRefill();
    FrameAt(selector, "Selector", "mp", true);
    EXPECT_EQ(selector.GetState(), 19);
    EXPECT_TRUE(selector.IsPressed());
    // No release has been sent, so without this call the selector would stay in its active state.
    selector.ReturnToIdle();
    EXPECT_EQ(selector.GetState(), 17);
    EXPECT_EQ(Shown(selector), "Idle_NotEnoughToRefill");
}

TEST_F(UpgradeSelectorTest, AHiddenSelectorIgnoresTouchesUntilShown)
{
    UpgradeSelector& selector = Get("Selector");
    selector.SetNotEnough();
    selector.Hide();
    EXPECT_FALSE(selector.GetHostObject()->IsVisible());
    EXPECT_FALSE(selector.IsEnabled());
    // Hide takes the state objects away as well as the host. Shown looks at the objects' own flags
    // and would still name the idle object if the host alone were hidden.
    EXPECT_EQ(Shown(selector), "");
    // Both records come back untouched, so a hidden selector does not keep a touch from whatever
    // lies in the same place.
    EXPECT_EQ(FrameAt(selector, "Selector", "mp", true), "mp");
    EXPECT_EQ(FrameAt(selector, "Selector", "r", true), "r");
    EXPECT_EQ(m_Executed, 0);

    selector.Show();
    EXPECT_TRUE(selector.GetHostObject()->IsVisible());
    EXPECT_TRUE(selector.IsEnabled());
    // The look chosen before hiding is still current, so the selector comes back as not enough and
    // not as normal.
    EXPECT_EQ(Shown(selector), "Idle_NotEnough");
    // The touches made while hidden must not have left a press behind. This tap is complete in
    // itself, and the count of one shows that the earlier press and release added nothing.
    FrameAt(selector, "Selector", "mp", true);
    FrameAt(selector, "Selector", "r", true);
    EXPECT_EQ(m_Executed, 1);
}

TEST_F(UpgradeSelectorTest, TheAutoCookerBadgeIsAPlainMarkTheOwnerShows)
{
    UpgradeSelector& selector = Get("Selector");
    ASSERT_NE(selector.GetAutoCookerBadge(), nullptr);
    IObject* badgeHost = selector.GetAutoCookerBadge()->GetHostObject();
    const auto& alwaysOn = selector.GetAlwaysOnObjects();
    // If the badge's host were among the objects that stay on, showing the selector could turn on
    // a mark that the owner has not asked for.
    EXPECT_EQ(std::find(alwaysOn.begin(), alwaysOn.end(), badgeHost), alwaysOn.end());
    EXPECT_EQ(BadgeShown(selector), "") << "hidden until the owner shows it";
    selector.SetAutoCookerBadge(true);
    // The small circle alone is shown: no number, though the skin's text holds "1", and no big
    // circle.
    EXPECT_EQ(BadgeShown(selector), "CircleSmall");
    selector.SetAutoCookerBadge(false);
    EXPECT_EQ(BadgeShown(selector), "");

    // Two ways to have no badge: "Bare" has no badge object in its skin, and "Odd" has one whose
    // control is of another class. The second leaves a message, and an empty entry means that the
    // log is not checked.
    const struct
    {
        const char* id;
        const char* log;
    } withoutBadge[] = {
        {"Bare", ""},
        {"Odd", "\"SmartButton\" is no badge control"},
    };
    for (const auto& c : withoutBadge) {
        SCOPED_TRACE(c.id);
        UpgradeSelector& bare = Get(c.id);
        EXPECT_EQ(bare.GetAutoCookerBadge(), nullptr);
        // With no badge to switch, the call must do nothing, and the idle look must stay as it
        // was.
        bare.SetAutoCookerBadge(true);
        EXPECT_EQ(Shown(bare), "Idle");
        if (*c.log)
            EXPECT_NE(m_BindLog.find(c.log), std::string::npos) << m_BindLog;
    }
}

TEST_F(UpgradeSelectorTest, PressShowsTheUnitTheActionNamesWithItsArguments)
{
    UpgradeSelector& apparatus = Get("Apparatus");
    // Press is called directly, with no pointer involved. The target "Plain1" and the argument
    // come from the properties of the control object in the galley layout.
    apparatus.Press();
    // The new unit comes in through a fade, so the stack is read after the fade is over.
    PastFade();
    EXPECT_EQ(Stack(), "Plain1");
    ASSERT_NE(m_Dialogs->FindUnit("Plain1"), nullptr);
    EXPECT_STREQ(m_Dialogs->FindUnit("Plain1")->GetArguments(), "TeaSpawner");
    EXPECT_EQ(m_Executed, 0) << "the unit is shown, the action's callable is not run";

    TestSupport::LogCapture log;
    // "Bare" has no action, so there is no unit to show: the stack keeps the one from before, and
    // a log line tells why.
    Get("Bare").Press();
    PastFade();
    EXPECT_EQ(Stack(), "Plain1");
    EXPECT_TRUE(log.Contains("no action names the unit")) << log.Text();
}

TEST_F(UpgradeSelectorTest, TheApparatusSelectorKeepsTheItemNameItIsGiven)
{
    // Get returns the base class, and the item name exists on the apparatus selector alone.
    auto* apparatus = dynamic_cast<UpgradeSelectorApparatus*>(&Get("Apparatus"));
    ASSERT_NE(apparatus, nullptr);
    EXPECT_STREQ(apparatus->GetItemName(), "");
    apparatus->SetItemName("TeaSpawner");
    EXPECT_STREQ(apparatus->GetItemName(), "TeaSpawner");
    // Null clears the name, and the getter then returns an empty string and not null, so callers
    // can use it as text without a check.
    apparatus->SetItemName(nullptr);
    EXPECT_STREQ(apparatus->GetItemName(), "");
}

// The game's skin gives every look its objects, a touch area and a badge that shows as a plain mark.
TEST(UpgradeSelectorDataTest, TheGameSkinHasObjectsForEveryLookAndAnAutoCookerBadge)
{
    TestSupport::ControlPictureRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.SetUpPicture(64, 64));
    // The game's own control factories are needed because the skin names the class of its badge,
    // which has to be created along with the selector.
    Skyhaul::RegisterControlFactories(rig.GetRegistry());
    rig.RegisterControl<UpgradeSelector>(kSelectorFactory);
    // The cast of a null pointer is null too, so the one check below covers both a failed build
    // and a control of another class.
    auto* selector =
        dynamic_cast<UpgradeSelector*>(rig.Build("Layout2D:GUI.Skins.UpgradeSelector", kSelectorFactory));
    ASSERT_NE(selector, nullptr);
    // The focused state is passed over because the looks have no objects for it. A look that lacks
    // one of its four states would otherwise go unnoticed until that state drew nothing.
    for (int id = 0; id <= kLastState; ++id)
        if (id != Control::StateFocused)
            EXPECT_FALSE(selector->FindState(id)->objects.empty()) << "state " << id;
    EXPECT_FALSE(selector->GetActiveAreas().empty());
    ASSERT_NE(selector->GetAutoCookerBadge(), nullptr);
    selector->SetAutoCookerBadge(true);
    const auto* badge =
        static_cast<const Orvane::Layout::CSceneObject*>(selector->GetAutoCookerBadge()->GetHostObject());
    // The same plain mark as in the small skin, now checked on the badge the game's skin brings
    // along.
    EXPECT_TRUE(LayoutTest::ChildNamed(badge->GetLayout(), "CircleSmall")->IsVisible());
    EXPECT_FALSE(LayoutTest::ChildNamed(badge->GetLayout(), "TextValue")->IsVisible());
    rig.TearDownPicture();
}
// The five looks of the game's skin side by side, the second pressed and the last with its badge.
TEST(UpgradeSelectorDataTest, TheGameSkinsLooksDrawLikeTheirGoldenImage)
{
    constexpr const char* kGolden = SKYHAUL_TEST_DATA "ui/upgrade_selector_looks.png";
    // Rounding between GL drivers passes; a plate of the wrong look (some 200 pixels) does not.
    constexpr TestSupport::SGoldenTolerance kTolerance{24, 0.01};
    TestSupport::ControlPictureRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.SetUpPicture(160, 40));
    Skyhaul::RegisterControlFactories(rig.GetRegistry());
    rig.RegisterControl<UpgradeSelector>(kSelectorFactory);
    const char* const ids[] = {"Normal", "NotEnough", "FullyUpgraded", "RefillAvailable",
                               "NotEnoughToRefill"};
    std::string objects;
    // The centres are 1.6 apart and run from -3.2 over 0 to 3.2, so the row of five is centred in
    // the picture. Each selector gets its id as object name and as control id.
    for (int i = 0; i < 5; ++i)
        objects += "<Object Type=\"Layout2D\" Name=\"" + std::string(ids[i]) +
                   "\"><Properties><Asset Type=\"Asset\">Layout2D:GUI.Skins.UpgradeSelector</Asset>"
                   "<Offset Type=\"Vector2\">" +
                   std::to_string(-3.2f + 1.6f * i) + ";0</Offset><Scale Type=\"Vector2\">3.5;3.5</Scale>" +
                   StringProperty("UI_Control", kSelectorFactory) + StringProperty("UI_ObjectID", ids[i]) +
                   "</Properties></Object>";
    // The skin is declared as a resource of this layout, so that the five scenes can all refer to
    // it by name.
    rig.AddFile(
        "Tests/SelectorLooks.2dl",
        "<Layout><Version>1.8</Version><Resources><Directory Path=\"GUI\\Skins\\\" ExplicitDir=\"True\">"
        "<Layout2D Name=\"Layout2D:GUI.Skins.UpgradeSelector\" FileName=\"UpgradeSelector\"/>"
        "</Directory></Resources><Objects>" +
            objects + "</Objects></Layout>");
    auto* unit = rig.BuildUnit<Skyhaul::BaseUnit>("Layout2D:Tests.SelectorLooks", "SelectorLooks");
    ASSERT_NE(unit, nullptr);
    unit->Activate(false);
    using S = UpgradeSelector;
    // The setters stand in the same order as the ids, since both arrays are read with one index. A
    // look added to one has to be added to the other, and to the loops' count of five.
    void (UpgradeSelector::*const looks[])() = {&S::SetNormal, &S::SetNotEnough, &S::SetFullyUpgraded,
                                                &S::SetRefillAvailable, &S::SetNotEnoughToRefill};
    for (int i = 0; i < 5; ++i) {
        auto* selector = dynamic_cast<UpgradeSelector*>(unit->GetControl(ids[i]));
        ASSERT_NE(selector, nullptr) << ids[i];
        (selector->*looks[i])();
    }
    // The static cast is enough here, because the loop above has already checked the class of
    // every control in the row.
    auto* pressed = static_cast<UpgradeSelector*>(unit->GetControl("NotEnough"));
    // The id is asked from the selector and not given as the plain active kind, which would be the
    // active state of the normal look: this one needs 7, not 3.
    pressed->SetState(pressed->GetLookState(Control::StateActive), false);
    // The badge is turned on for one selector alone, so the picture also shows that the other four
    // draw without it.
    static_cast<UpgradeSelector*>(unit->GetControl("NotEnoughToRefill"))->SetAutoCookerBadge(true);
    rig.Frames(2, 0.05f);
    rig.ExpectLikeGolden(kGolden, kTolerance);
    rig.TearDownPicture();
    // The skip comes after the teardown, because GTEST_SKIP returns from the test and would leave
    // out what follows it.
    if (TestSupport::IsUpdatingGoldenImages())
        GTEST_SKIP() << "wrote " << kGolden;
}
}
}
