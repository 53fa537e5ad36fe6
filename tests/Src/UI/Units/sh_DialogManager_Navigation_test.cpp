// The dialog manager's navigation over the fixture's units: the back button on each kind of screen,
// the screens rebuilt after a flight, and the upgrade screens with the flight's navigation buttons.
#include "Src/UI/Units/DialogManagerFixture.h"

#include "Framework/Layout/LayoutFileFixture.h"
#include "Framework/UI/ovObjectFactory.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Src/sh_GameData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace DialogNavigationTest
{
namespace
{
using DialogTest::DialogManagerTest;
using Orvane::UI::ActionParameters;
using Skyhaul::DialogManager;

// The actions the test's buttons fire, "<action> <acting unit>" each.
std::vector<std::string> g_NavigationFired;

template <const char* Name> void NavigationRecord(ActionParameters* parameters)
{
    g_NavigationFired.push_back(std::string(Name) + " " + parameters->GetActiveUnit());
}
constexpr char kCloseAction[] = "BackClose";
constexpr char kFirstAction[] = "BackFirst";
constexpr char kPauseAction[] = "Pause";
constexpr char kEnterMapAction[] = "EnterMap";

class DialogNavigation : public DialogManagerTest
{
protected:
    void SetUp() override
    {
        DialogManagerTest::SetUp();
        if (HasFatalFailure())
            return;
        g_NavigationFired.clear();
        Orvane::UI::Registry& registry = *m_Manager.GetRegistry();
        using Callable = Orvane::FunctionFunction<void, ActionParameters*>;
        registry.RegisterAction(kCloseAction, Callable(&NavigationRecord<kCloseAction>));
        registry.RegisterAction(kFirstAction, Callable(&NavigationRecord<kFirstAction>));
        registry.RegisterAction(kEnterMapAction, Callable(&NavigationRecord<kEnterMapAction>));
        const auto probe = [](const char* id, const char* action) {
            return UITest::ControlObject(id, "Layout2D:Skin", "DialogProbe", "0;0",
                                         UITest::StringProperty("UI_ObjectID", id) +
                                             UITest::StringProperty("UI_Action", action));
        };
        for (const auto& [name, objects] :
             {std::pair<const char*, std::string>{"WithClose", probe("First", kFirstAction) +
                                                                   probe("CloseButton", kCloseAction)},
              {"WithoutClose", probe("First", kFirstAction) + probe("Second", kCloseAction)}})
            manager.RequestResource(LoadLayout((std::string("Layout2D:") + name).c_str(), name,
                                               LayoutTest::LayoutXml("1.8", objects)),
                                    false, false);
        tinyxml2::XMLDocument document;
        ASSERT_EQ(document.Parse(R"(<UI><Units>
  <Unit ID="CloseablePopup" ResourceID="Layout2D:WithClose" Popup="true"/>
  <Unit ID="PlainPopup" ResourceID="Layout2D:WithoutClose" Popup="true"/>
</Units></UI>)"),
                  tinyxml2::XML_SUCCESS);
        m_Manager.LoadUnits(document, &manager);
        PassStartScreen();
    }
    void TearDown() override
    {
        g_NavigationFired.clear();
        DialogManagerTest::TearDown();
    }
    void Enter(const char* state) { Skyhaul::EventHelper::SendEvent("SessionStarted", "Name", state); }
};

TEST_F(DialogNavigation, TheBackButtonOnEachKindOfScreen)
{
    Enter("Map");
    // An empty stack on the map asks whether to quit, once however often it is pressed.
    EXPECT_TRUE(m_Dialogs->OnBackButton());
    EXPECT_TRUE(m_Dialogs->OnBackButton());
    EXPECT_EQ(m_Dialogs->GetQueuedPopups(), std::vector<std::string>{"Popup_QuitConfirmation"});
    m_Dialogs->FlushPendingUnits();

    const struct
    {
        const char* unit;
        const char* fired;
        std::string shown;
    } cases[] = {
        {"CloseablePopup", "BackClose CloseablePopup", "CloseablePopup"},
        {"PlainPopup", "BackFirst PlainPopup", "PlainPopup"},
        // Any other screen goes back by hiding itself.
        {"Menu", nullptr, ""},
        // The registered action itself, with no acting unit.
        {"NavigationButtonsFlight", "EnterMap ", "NavigationButtonsFlight"},
        // Without a second level unlocked the level selection stays.
        {"LevelSelection", nullptr, "LevelSelection"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        g_NavigationFired.clear();
        Show(c.unit);
        PastFade();
        ASSERT_STREQ(m_Dialogs->GetTopUnitId(), c.unit);
        EXPECT_TRUE(m_Dialogs->OnBackButton());
        EXPECT_EQ(g_NavigationFired,
                  c.fired ? std::vector<std::string>{c.fired} : std::vector<std::string>{});
        PastFade();
        EXPECT_EQ(Shown(), c.shown);
        m_Dialogs->HideAllUnitsNow();
        PastFade();
    }

    // A unit that fades, one that ignores the button and one with a back callback of its own.
    ActionParameters fading = Request("", "Plain1", true);
    m_Dialogs->ShowUnit(&fading);
    ASSERT_STREQ(m_Dialogs->GetTopUnitId(), "Plain1");
    EXPECT_FALSE(m_Dialogs->GetTopUnit()->IsActive()) << "still fading in";
    EXPECT_TRUE(m_Dialogs->OnBackButton());
    PastFade();
    EXPECT_EQ(Shown(), "Plain1");
    m_Dialogs->GetTopUnit()->SetIgnoreBackButton(true);
    EXPECT_TRUE(m_Dialogs->OnBackButton());
    PastFade();
    EXPECT_EQ(Shown(), "Plain1");
    m_Dialogs->GetTopUnit()->SetIgnoreBackButton(false);
    int calls = 0;
    m_Dialogs->GetTopUnit()->SetBackCallback([&calls] { return ++calls > 1; });
    EXPECT_FALSE(m_Dialogs->OnBackButton());
    EXPECT_TRUE(m_Dialogs->OnBackButton());
    EXPECT_EQ(calls, 2);
}

// Without a flight the current location is 0; the level selection goes back from its second level on.
TEST_F(DialogNavigation, TheLevelSelectionGoesBackOnlyOnceASecondLevelIsUnlocked)
{
    Enter("Map");
    Skyhaul::GameData data;
    for (const auto& [unlocked, shown] : {std::pair{1, "LevelSelection"}, std::pair{2, ""}}) {
        SCOPED_TRACE(unlocked);
        data.UnlockLevelsUpTo(0, unlocked);
        ASSERT_EQ(data.GetLastUnlockedLevel(0), unlocked);
        Show("LevelSelection");
        PastFade();
        ASSERT_STREQ(m_Dialogs->GetTopUnitId(), "LevelSelection");
        EXPECT_TRUE(m_Dialogs->OnBackButton());
        PastFade();
        EXPECT_EQ(Shown(), shown);
        m_Dialogs->HideAllUnitsNow();
        PastFade();
    }
}

TEST_F(DialogNavigation, AfterAFlightTheScreensAreRebuiltForTheReturnUnit)
{
    const struct
    {
        const char* returnUnit;
        std::string shown;
        const char* arguments;
    } cases[] = {
        {"ChallengeBase_17", "NavigationButtonsFlight LevelSelection", "ChallengeBase_17"},
        {"TaskList", "LevelSelection NavigationButtonsFlight TaskList", ""},
        {"KitchenUpgrade", "KitchenUpgrade NavigationButtonsFlight", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.returnUnit);
        m_Dialogs->SetReturnUnit(c.returnUnit);
        Enter("Flight");
        m_Dialogs->Update(0.0f);
        EXPECT_EQ(Shown(), c.shown);
        const std::string top = c.shown.substr(c.shown.rfind(' ') + 1);
        EXPECT_STREQ(m_Dialogs->GetTopUnitId(), top.c_str());
        if (*c.arguments)
            EXPECT_STREQ(m_Dialogs->FindUnit("LevelSelection")->GetArguments(), c.arguments);
        EXPECT_EQ(m_Dialogs->GetReturnUnit(), *c.arguments ? "LevelSelection" : c.returnUnit);
        // Done: a later frame rebuilds nothing.
        m_Dialogs->HideAllUnitsNow();
        PastFade();
        EXPECT_EQ(Shown(), "");
    }
    // On the map the navigation is done at once.
    m_Dialogs->SetReturnUnit("TaskList");
    Enter("Map");
    m_Dialogs->Update(0.0f);
    EXPECT_EQ(Shown(), "");
}

TEST_F(DialogNavigation, TheUpgradeScreensReplaceEachOtherUnderTheNavigationButtons)
{
    Enter("Flight");
    m_Dialogs->Update(0.0f);
    m_Dialogs->HideAllUnitsNow();
    PastFade();
    ActionParameters kitchen = Request("", "KitchenUpgrade");
    m_Dialogs->ShowKitchenUpgrades(&kitchen);
    EXPECT_EQ(Shown(), "KitchenUpgrade NavigationButtonsFlight");
    PastFade();

    // From the galley to the pantry: the navigation comes back on top of the new screen.
    ActionParameters pantry = Request("KitchenUpgrade", "PantryUpgrade");
    m_Dialogs->ShowUpgrades(&pantry);
    PastFade();
    EXPECT_EQ(Shown(), "PantryUpgrade NavigationButtonsFlight");

    // The overlays' own switch, to the seats: the same order, whichever unit asks.
    ActionParameters seats = Request("PantryUpgrade", "SeatsSelection");
    m_Dialogs->ShowUnderNavigationButtons(&seats);
    PastFade();
    EXPECT_EQ(Shown(), "SeatsSelection NavigationButtonsFlight");

    // Closing while an upgrade screen is up only hides the requester.
    ActionParameters close = Request("NavigationButtonsFlight", "SeatsSelection");
    m_Dialogs->ShowUpgradesClose(&close);
    PastFade();
    EXPECT_EQ(Shown(), "SeatsSelection");
}
}
}
