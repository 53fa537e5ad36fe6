// The dialog manager's unit stack on the shared dialog fixture, past the start screen: a unit hidden
// in the frame is closed before the next comes up; a unit without fade-out vanishes at once and
// leaves in the second Update, never while the shadow fades out; a hidden unit keeps the top-level
// unit above it, and the inactive units a finished hide uncovers go with it; an overlay leaves what
// it covers running; pauses, the shadow and input follow the stack; a control may show a unit while
// the stack takes input; the stack's events and the session events; the render layers Init sets up.
#include "Src/UI/Units/sh_DialogManager.h"

#include "Src/UI/Units/DialogManagerFixture.h"

#include "Core/Utilities/Rendering/sh_BackgroundShadowManager.h"
#include "Framework/Core/Render/ovSceneManager.h"
#include "Framework/Core/Render/ovSceneNode.h"
#include "Framework/Core/ovEngineModules.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Flight/sh_HudHelper.h"
#include "Src/Tutorial/sh_TutorialManager.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/UI/Units/sh_HUDUnit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Orvane::UI::ActionParameters;
using Shadow = KettleCore::Utilities::BackgroundShadowManager;
using Skyhaul::DialogManager;

class DialogManagerStack : public DialogTest::DialogManagerTest
{
protected:
    void SetUp() override
    {
        DialogManagerTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(PassStartScreen());
        TakeEvents();
    }
    void TearDown() override
    {
        Skyhaul::GameplayManager::SetState(0);
        DialogManagerTest::TearDown();
    }

    // The plain units, bottom first, one per letter of the kinds: M a modal unit, O an overlay, P a
    // popup, Q a popup that is an overlay. Each is set up before it is shown over the one before it.
    void BuildStack(const std::string& kinds)
    {
        ClearStack();
        for (size_t i = 0; i < kinds.size(); ++i) {
            Skyhaul::BaseUnit* unit = Unit(PlainName(i));
            ASSERT_NE(unit, nullptr);
            unit->SetOverlay(kinds[i] == 'O' || kinds[i] == 'Q');
            unit->SetAsPopup(kinds[i] == 'P' || kinds[i] == 'Q');
            Show(PlainName(i));
        }
        ASSERT_EQ(static_cast<size_t>(m_Dialogs->GetActiveUnitCount()), kinds.size());
    }
    // Every unit closed, and unloaded in the frame after, so that each can be shown again.
    void ClearStack()
    {
        m_Dialogs->HideAllUnitsNow();
        m_Dialogs->Update(0.0f);
        ASSERT_EQ(Shown(), "");
    }
    static const char* PlainName(size_t index)
    {
        static const char* const kNames[] = {"Plain1", "Plain2", "Plain3"};
        return kNames[index];
    }
    void ShowWithoutParent(const char* target)
    {
        ActionParameters request = Request("", target);
        m_Dialogs->ShowUnitWithoutParent(&request);
    }
};

TEST_F(DialogManagerStack, AUnitHiddenInTheFrameIsClosedBeforeTheNextComesUpOverWhatItCovered)
{
    Show("Plain1");
    Show("Plain2");
    TakeEvents();
    Hide("Plain2");
    Show("Plain3");
    EXPECT_EQ(Shown(), "Plain1 Plain3");
    EXPECT_STREQ(m_Dialogs->GetTopUnitId(), "Plain3");
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Deactivated Plain2", "Activated Plain3"}));
    // Shown over the hidden unit, the new one would have gone with it.
    PastFade();
    EXPECT_EQ(Shown(), "Plain1 Plain3");
}

TEST_F(DialogManagerStack, AUnitWithoutFadeOutVanishesAtOnceAndLeavesInTheSecondUpdateNotWhileTheShadowFades)
{
    m_Dialogs->SetBackgroundShadow(&m_Shadow);
    Show("NoFade");
    Skyhaul::BaseUnit* unit = m_Dialogs->FindUnit("NoFade");
    ASSERT_NE(unit, nullptr);
    ASSERT_EQ(unit->GetFadeOutAnimation(), nullptr);
    Orvane::Layout::IObject* root = unit->GetLayout()->GetRoot();
    EXPECT_TRUE(root->IsVisible());
    TakeEvents();

    Hide("NoFade");
    EXPECT_FALSE(root->IsVisible());
    // The lowest unit goes: the scene comes back from under the still.
    ASSERT_TRUE(m_Shadow.IsFadingOut());
    for (int frame = 0; frame < 3; ++frame)
        m_Dialogs->Update(Shadow::kFadeDuration);
    EXPECT_EQ(Stack(), "NoFade") << "no hide completes while the still fades out";

    // Without a capture (there is no GL here) the still's next Update ends its fade-out.
    m_Shadow.Update(Shadow::kFadeDuration);
    ASSERT_FALSE(m_Shadow.IsFadingOut());
    m_Dialogs->Update(0.0f);
    EXPECT_EQ(Stack(), "NoFade");
    EXPECT_TRUE(TakeEvents().empty());
    m_Dialogs->Update(0.0f);
    EXPECT_EQ(Stack(), "");
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"Deactivated NoFade"});
}

TEST_F(DialogManagerStack, HidingTheMiddleUnitKeepsTheTopLevelUnitAboveIt)
{
    Show("Plain1");
    Show("Plain2");
    ShowWithoutParent("Plain3");
    ASSERT_EQ(Stack(), "Plain1 Plain2 Plain3");
    ASSERT_EQ(m_Manager.GetRootEntry().children.size(), 2u) << "Plain3 on the engine's top level";
    TakeEvents();

    Hide("Plain2");
    PastFade();
    EXPECT_EQ(Stack(), "Plain1 Plain3");
    EXPECT_EQ(Shown(), "Plain1 Plain3");
    EXPECT_STREQ(m_Dialogs->GetTopUnitId(), "Plain3");
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"Deactivated Plain2"});
}

TEST_F(DialogManagerStack, FinishingTheTopUnitDropsTheInactiveUnitsItUncovers)
{
    Show("Plain1");
    Show("Plain2");
    // On the top level, so that closing it does not bring its parent back up.
    ShowWithoutParent("Plain3");
    m_Dialogs->FindUnit("Plain2")->Deactivate(false);
    TakeEvents();

    ActionParameters finish = Request("Plain3", "");
    m_Dialogs->FinishHideUnit(&finish);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Deactivated Plain2", "Deactivated Plain3"}));
    EXPECT_STREQ(m_Dialogs->GetTopUnitId(), "Plain1");
    EXPECT_EQ(Stack(), "Plain1");
    EXPECT_EQ(Input(), "Plain1") << "the new top unit takes the input";
}

TEST_F(DialogManagerStack, AnOverlayOverAModalUnitLeavesItRunningWithTheShadowUnderIt)
{
    m_Dialogs->SetBackgroundShadow(&m_Shadow);
    ASSERT_NO_FATAL_FAILURE(BuildStack("MMO"));
    const Skyhaul::BaseUnit* modal = m_Dialogs->FindUnit("Plain2");
    EXPECT_FALSE(modal->IsPaused());
    EXPECT_EQ(Input(), "Plain3 Plain2");
    EXPECT_TRUE(m_Shadow.IsShadowRequested());
    EXPECT_EQ(m_Shadow.GetCoveredLayerCount(), 1) << "the modal unit's stack index";
}

// 'p' for a paused unit, '-' for one that runs, bottom first.
TEST_F(DialogManagerStack, PausesFollowTheTopUnit)
{
    const struct
    {
        const char* stack;
        const char* paused;
    } cases[] = {{"M", "-"},     {"MM", "p-"},   {"MO", "--"},   {"OM", "p-"},
                 {"MMM", "pp-"}, {"MMO", "---"}, {"MOM", "pp-"}, {"OOM", "pp-"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stack);
        ASSERT_NO_FATAL_FAILURE(BuildStack(c.stack));
        const std::vector<Skyhaul::BaseUnit*>& stack = m_Dialogs->GetUnitStack();
        const auto pauses = [&stack] {
            std::string states;
            for (const Skyhaul::BaseUnit* unit : stack)
                states += unit->IsPaused() ? 'p' : '-';
            return states;
        };
        EXPECT_EQ(pauses(), c.paused) << "as the last show left them";
        // Each the other way round: the update turns both ways.
        for (size_t i = 0; i < stack.size(); ++i)
            stack[i]->SetPaused(c.paused[i] != 'p');
        m_Dialogs->UpdatePauseStates();
        EXPECT_EQ(pauses(), c.paused);
    }
}

TEST_F(DialogManagerStack, TheShadowLiesUnderTheTopmostUnitThatIsNoOverlay)
{
    m_Dialogs->SetBackgroundShadow(&m_Shadow);
    const struct
    {
        const char* stack;
        bool requested;
        int32_t covered;
        bool skipFadeIn;
    } cases[] = {
        {"", false, -1, false},  {"M", true, 0, false},   {"O", false, -1, false}, {"MM", true, 1, true},
        {"MO", true, 0, true},   {"OM", true, 1, false},  {"OP", true, 1, true},   {"OO", false, -1, false},
        {"OQ", false, -1, true}, {"MOO", true, 0, false}, {"MOP", true, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("stack \"") + c.stack + "\"");
        ASSERT_NO_FATAL_FAILURE(BuildStack(c.stack));
        m_Shadow.SetShadowRequested(!c.requested);
        m_Shadow.SetSkipFadeIn(!c.skipFadeIn);
        m_Shadow.SetCoveredLayerCount(7);
        m_Dialogs->UpdateBackgroundShadow();
        EXPECT_EQ(m_Shadow.IsShadowRequested(), c.requested);
        if (c.requested)
            EXPECT_EQ(m_Shadow.GetCoveredLayerCount(), c.covered);
        EXPECT_EQ(m_Shadow.GetSkipFadeIn(), c.skipFadeIn);
    }
}

TEST_F(DialogManagerStack, InputGoesToTheStartScreenAloneOrToTheHudUnlessUnderAPopupOrInAReplayedTutorial)
{
    Skyhaul::HudHelper* hud = m_Dialogs->GetHudHelper();
    ASSERT_NE(hud->GetUnit(Skyhaul::HudHelper::kModeMap), nullptr) << "made by Init from its description";
    hud->SwitchHudMode(Skyhaul::HudHelper::kNoMode, Skyhaul::HudHelper::kModeMap);
    const struct
    {
        const char* stack;
        uint32_t state;
        bool startScreen;
        const char* input;
    } cases[] = {
        {"", 0, false, "Hud"},
        {"M", 0, false, "Hud Plain1"},
        {"P", 0, false, "Plain1"},
        {"PM", 0, false, "Hud Plain2"},
        {"M", DialogManager::kStateReplayableTutorial, false, "Plain1"},
        {"M", DialogManager::kStateLevelRunning, false, "Hud Plain1"},
        // Last: the start screen stays up.
        {"M", 0, true, "Start"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("stack \"") + c.stack + "\" state " + std::to_string(c.state) +
                     (c.startScreen ? " start screen" : ""));
        ASSERT_NO_FATAL_FAILURE(BuildStack(c.stack));
        Skyhaul::GameplayManager::SetState(c.state);
        if (c.startScreen) {
            m_Ready = false;
            m_Dialogs->ShowStartScreen();
            m_Dialogs->Update(0.0f);
            ASSERT_TRUE(m_Dialogs->IsStartScreenShown());
        }
        EXPECT_EQ(Input(), c.input);
    }
}

TEST_F(DialogManagerStack, AControlThatShowsAUnitWhileTakingInputLeavesTheWalkOnTheStackItBegan)
{
    ASSERT_NO_FATAL_FAILURE(BuildStack("MO"));
    DialogTest::g_ProbeOnInput = [](const std::string& probe) {
        if (probe != "Plain2")
            return;
        ActionParameters request("", "Plain3", false, false, false, nullptr, "", 0);
        DialogManager::GetInstance()->ShowUnit(&request);
    };
    EXPECT_EQ(Input(), "Plain2 Plain1") << "past the overlay, not to the unit it opened";
    EXPECT_EQ(Stack(), "Plain1 Plain2 Plain3");
    EXPECT_STREQ(m_Dialogs->GetTopUnitId(), "Plain3");
    DialogTest::g_ProbeOnInput = nullptr;
    EXPECT_EQ(Input(), "Plain3");
}

TEST_F(DialogManagerStack, IdleForNotificationsOnlyWithNoUnitShownAndNoTutorialActive)
{
    enum class Tutorial
    {
        None,
        Free,
        Held
    };
    const struct
    {
        const char* stack;
        Tutorial tutorial;
        uint32_t state;
        bool idle;
    } cases[] = {
        {"", Tutorial::None, 0, true},
        {"M", Tutorial::None, 0, false},
        {"", Tutorial::Held, 0, false},
        {"", Tutorial::Free, 0, true},
        // Without a game context there is no level for the state to describe.
        {"", Tutorial::None, DialogManager::kStateLevelRunning, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("stack \"") + c.stack + "\" tutorial " +
                     std::to_string(static_cast<int>(c.tutorial)) + " state " + std::to_string(c.state));
        ASSERT_NO_FATAL_FAILURE(BuildStack(c.stack));
        Skyhaul::GameplayManager::SetState(c.state);
        std::unique_ptr<Skyhaul::TutorialManager> tutorials;
        if (c.tutorial != Tutorial::None) {
            tutorials = std::make_unique<Skyhaul::TutorialManager>();
            tutorials->SetInputHeld(c.tutorial == Tutorial::Held);
            Skyhaul::TutorialManager::SetInstance(tutorials.get());
        }
        EXPECT_EQ(m_Dialogs->IsIdleForNotifications(), c.idle);
    }
}

TEST_F(DialogManagerStack, ShowAndSwitchAnnounceTheUnitsTheyChange)
{
    Show("Plain1");
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"Activated Plain1"});
    Unit("Popup")->SetAnalytics(true, 0);
    Show("Popup");
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"Activated Popup popup tracked"});

    ActionParameters swap = Request("Popup", "Plain2");
    m_Dialogs->SwitchUnit(&swap);
    EXPECT_EQ(Shown(), "Plain1 Plain2");
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Deactivated Popup popup", "Activated Plain2"}));
}

TEST_F(DialogManagerStack, ASessionStartForgetsTheStackAndItsStopForgetsTheTopUnitToo)
{
    ASSERT_NO_FATAL_FAILURE(BuildStack("MM"));
    Skyhaul::EventHelper::SendEvent("SessionStarted", "Name", "Map");
    EXPECT_EQ(m_Dialogs->GetStateName(), "Map");
    EXPECT_EQ(Stack(), "");
    EXPECT_STREQ(m_Dialogs->GetTopUnitId(), "Plain2");

    Show("Plain3");
    ASSERT_EQ(Stack(), "Plain1 Plain2 Plain3");
    Skyhaul::EventHelper::SendEvent("SessionStopped");
    EXPECT_EQ(m_Dialogs->GetStateName(), "");
    EXPECT_EQ(Stack(), "");
    EXPECT_EQ(m_Dialogs->GetTopUnit(), nullptr);
}

// A render module without a GL context: the scene manager is plain bookkeeping.
class DialogManagerScene : public DialogTest::DialogManagerTest
{
protected:
    void SetUp() override
    {
        m_Render = std::make_unique<Orvane::CRenderModule>();
        DialogManagerTest::SetUp();
    }
    void TearDown() override
    {
        DialogManagerTest::TearDown();
        m_Render.reset();
    }

    Orvane::CSceneManager& Scene() const { return *m_Render->GetSceneManager(); }
    std::string LayerNames() const
    {
        std::string names;
        for (const CString& name : Scene().GetLayerNames())
            names += (names.empty() ? "" : " ") + std::string(name.CStr());
        return names;
    }
    std::string NodesOn(const char* layer) const
    {
        std::string names;
        for (const Orvane::ISceneNode* node : Scene().GetLayerNodes(layer))
            names += (names.empty() ? "" : " ") + std::string(node->GetName().CStr());
        return names;
    }

    std::unique_ptr<Orvane::CRenderModule> m_Render;
};

TEST_F(DialogManagerScene, InitSetsUpTheLayersAndNodesThatTheManagerTakesAwayAgain)
{
    EXPECT_STREQ(Scene().GetActiveGroupName().CStr(), DialogManager::kManagementSceneGroup);
    EXPECT_TRUE(Scene().HasGroup(DialogManager::kSceneGroup));
    EXPECT_EQ(LayerNames(),
              "Default HUD HUD_Effects TransitioningItems Tutorial Draggable Notification Loading "
              "SystemInfo DebugInfo");
    EXPECT_EQ(NodesOn("Loading"), "LoadingScreen");
    EXPECT_EQ(NodesOn("Notification"), "NotificationRenderNode");
    EXPECT_EQ(NodesOn("HUD"), "HudRenderNode");

    m_Dialogs.reset();
    EXPECT_FALSE(Scene().HasGroup(DialogManager::kSceneGroup));
    EXPECT_EQ(LayerNames(), "Default SystemInfo DebugInfo");
}
}
