// The replay HUD over the gameplay rig, with the shipped layout and a small one of our own, and the
// manager's script answering the replay queries from three tables (index, next and previous level by
// level) and a count of 5: the tutorial number the HUD shows at layout creation, activation and level
// start; a phrase that does not take two numbers; the buttons' copies of the replay actions and what
// "Next" does on the last level; the slider's indicators; "ScaleDown". And the splash between two
// replays, which hides itself once faded in while the units below keep running.
#include "Src/Flight/GameplayManagerRig.h"

#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Layout/ovTextSource.h"
#include "Framework/UI/ovObjectFactory.h"
#include "Framework/UI/ovUI_Control.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Src/Flight/sh_CartSliderControl.h"
#include "Src/Flight/sh_HudHelper.h"
#include "Src/Tutorial/sh_TutorialManager.h"
#include "Src/UI/Controllers/sh_CartSliderButton.h"
#include "Src/UI/Units/sh_HUDUnitReplayableTutorials.h"
#include "Src/UI/Units/sh_TutorialReplayableNextUnit.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ReplayHudTests
{
namespace
{
using GameplayManagerTests::GameplayManagerTest;
using GameplayManagerTests::kDt;
using GameplayManagerTests::kRunning;
using Skyhaul::GameplayManager;
using Skyhaul::HUDUnitReplayableTutorials;

// The name has to match an entry of the resource list below, which maps it to a file in GUI\Units.
// LoadHud falls back on it when a test names no scene.
constexpr const char* kShippedHud = "Layout2D:GUI.Units.HUD_ReplayableTutorials";
// Neither class name is known to the registry until ReplaySplashTest::SetUp registers a factory
// for it, so a unit of these classes can be loaded in that fixture alone.
constexpr const char* kSplashClassUnderTest = "TutorialReplayableNextUnitUnderTest";
constexpr const char* kPlainClassUnderTest = "ReplayPlainUnitUnderTest";

// Each layout is looked up here by its "Layout2D:" name, so an entry and its file must change
// together: ReplayHudOwn and ReplayEmpty are written by WriteFiles as .2dl files, while the
// shipped layout is not written by this test.
constexpr const char* kReplayHudResources = R"(<Resources>
    <Directory Path="GUI\Units\" ExplicitDir="True">
        <Layout2D Name="Layout2D:GUI.Units.HUD_ReplayableTutorials" FileName="HUD_ReplayableTutorials"/>
    </Directory>
    <Directory Path="GUI\Test\" ExplicitDir="True">
        <Layout2D Name="Layout2D:Test.ReplayHudOwn" FileName="ReplayHudOwn"/>
        <Layout2D Name="Layout2D:Test.ReplayEmpty" FileName="ReplayEmpty"/>
    </Directory>
</Resources>
)";

// The manager's script table: replayable levels 3, 4, 6, 8 and 9, reached in that order by next and
// previous; it reports no index for 6 and a negative one for 4.
constexpr const char* kReplayScript = R"(
TutorialManager = TutorialManager or {}
ReplayIndex = {[3] = 2, [4] = -1, [8] = 4, [9] = 1}
ReplayNext = {[3] = 4, [4] = 6, [6] = 8, [8] = 9, [9] = 0}
ReplayPrevious = {[3] = 0, [4] = 3, [6] = 4, [8] = 6, [9] = 8}
function TutorialManager:GetAvailableReplayableTutorialsCount() return 5 end
function TutorialManager:GetReplayableTutorialIndex(level) return ReplayIndex[level] or 0 end
function TutorialManager:GetNextReplayableTutorialLevel(level) return ReplayNext[level] or 0 end
function TutorialManager:GetPreviousReplayableTutorialLevel(level) return ReplayPrevious[level] or 0 end
function TutorialManager:LoadReplayableTutorials(completed, replay) end
)";

// The extra XML lands inside Properties and the text source after it, as a sibling within the
// Object. Swapping the two arguments still compiles but gives a layout of another shape.
std::string ReplayText(const char* name, const std::string& extra, const std::string& source)
{
    return std::string("<Object Type=\"Text\" Name=\"") + name +
           "\"><Properties><Asset Type=\"Asset\">Font:System.Fonts.Main</Asset>" + extra + "</Properties>" +
           source + "</Object>";
}

std::string ReplayPhrase(const char* phraseId)
{
    return std::string("<TextSource Type=\"Phrase\"><Properties><Asset Type=\"Asset\">Dictionary:Dictionary"
                       "</Asset><PhraseID Type=\"string\">") +
           phraseId + "</PhraseID></Properties></TextSource>";
}

// A number whose phrase takes a text, not two numbers; two marked objects and one that is not.
std::string ReplayOwnLayout()
{
    // "Shrunk" and "Kept" share the same offset and scale and differ in the ScaleDown mark, so a
    // difference between them after loading comes from the mark. "ShrunkPlain" gives no Scale,
    // which covers multiplying the default of 1, and has a negative and a zero offset.
    return "<Layout><Version>1.8</Version><Objects>" +
           ReplayText("TutorialNumber", "<UI_ObjectID Type=\"string\">TutorialNumber</UI_ObjectID>",
                      ReplayPhrase("OPTIONS_VERSION")) +
           "<Object Type=\"Dummy\" Name=\"Shrunk\"><Properties><Offset Type=\"Vector2\">0.4;0.8</Offset>"
           "<Scale Type=\"Vector2\">2;0.5</Scale><ScaleDown "
           "Type=\"bool\">True</ScaleDown></Properties></Object>"
           "<Object Type=\"Dummy\" Name=\"ShrunkPlain\"><Properties><Offset Type=\"Vector2\">-0.5;0</Offset>"
           "<ScaleDown Type=\"bool\">True</ScaleDown></Properties></Object>"
           "<Object Type=\"Dummy\" Name=\"Kept\"><Properties><Offset Type=\"Vector2\">0.4;0.8</Offset>"
           "<Scale Type=\"Vector2\">2;0.5</Scale></Properties></Object>"
           "</Objects></Layout>";
}

class ReplayHudTest : public GameplayManagerTest
{
protected:
    void WriteFiles() override
    {
        // The resource list and the two files it names are supplied together, before the rig's own
        // SetUp has finished, because the tests load these layouts by name afterwards.
        m_ExtraResources = kReplayHudResources;
        m_Dir.WriteFile("GUI/Test/ReplayHudOwn.2dl", ReplayOwnLayout());
        m_Dir.WriteFile("GUI/Test/ReplayEmpty.2dl", "<Layout><Version>1.8</Version><Objects/></Layout>");
    }

    void SetUp() override
    {
        GameplayManagerTest::SetUp();
        // A failed ASSERT in the base SetUp merely returns from that function. Without this check
        // the lines below would go on to use a rig that is half built.
        if (HasFatalFailure())
            return;
        // The script has to run before the resume that follows, since that is when the manager
        // picks up the table with these functions.
        Run(kReplayScript);
        // The manager takes the script table up again, as when its environment resumes.
        Tutorials().OnScriptResume(Skyhaul::ScriptManager::kGlobalEnvironment);
        // The replay level lives in a singleton, so each test starts from 0, the state in which no
        // tutorial is being replayed.
        Tutorials().SetReplayLevel(0);
    }

    void TearDown() override
    {
        // SetUp may have stopped before a manager existed, so the instance is checked here,
        // whereas Tutorials() dereferences it outright. The reset comes before the base TearDown
        // takes the rig apart.
        if (Skyhaul::TutorialManager* tutorials = Skyhaul::TutorialManager::GetInstance())
            tutorials->SetReplayLevel(0);
        GameplayManagerTest::TearDown();
    }

    static Skyhaul::TutorialManager& Tutorials() { return *Skyhaul::TutorialManager::GetInstance(); }
    Orvane::UI::Registry& Registry() const { return *m_GameContext->GetUIManager()->GetRegistry(); }

    // The unit of the name over the scene, made by the factory of the class; a unit of that name made
    // before is replaced.
    Skyhaul::BaseUnit* Load(const char* name, const char* scene, const char* className)
    {
        Orvane::UI::Manager* ui = m_GameContext->GetUIManager();
        // Replacing a unit destroys the earlier one, so a pointer from a previous Load under the
        // same name must not be used after this call.
        if (ui->FindUnit(name))
            ui->DestroyUnit(name);
        return Dialogs().LoadUnit(name, scene, className);
    }

    HUDUnitReplayableTutorials* LoadHud(const char* scene = kShippedHud)
    {
        // The cast gives null both when nothing was loaded and when the factory made another
        // class, so callers assert on the result before using it. The HUD comes back loaded but
        // not yet activated.
        return dynamic_cast<HUDUnitReplayableTutorials*>(
            Load("HUD_ReplayableTutorials", scene, "HUD_ReplayableTutorials"));
    }

    // The flight's replay actions, as the flight state registers them.
    void RegisterReplayActions()
    {
        using Action = Orvane::FunctionMember<void, GameplayManager, Orvane::UI::ActionParameters*>;
        // Both actions are bound to the raw m_Gameplay pointer, so the gameplay manager must
        // outlive their use. A test that wants the buttons connected to the flight calls this
        // before it loads the HUD.
        Registry().RegisterAction("ReplayableTutorialsRun",
                                  Action(m_Gameplay.get(), &GameplayManager::ReplayableTutorialsRun));
        Registry().RegisterAction("ReplayableTutorialsExit",
                                  Action(m_Gameplay.get(), &GameplayManager::ReplayableTutorialsExit));
    }

    // Activated and updated until active; the rig has no fade skeleton, so that takes a frame.
    static void Activate(Skyhaul::BaseUnit& unit)
    {
        unit.Activate(false);
        // The limit of ten frames turns a unit that never becomes active into a failure instead of
        // an endless loop.
        for (int frame = 0; frame < 10 && !unit.IsActive(); ++frame)
            unit.Update(kDt);
        // A fatal assertion leaves this helper but not the test that called it, which is why the
        // calls are wrapped in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(unit.IsActive());
    }

    static void Deactivate(Skyhaul::BaseUnit& unit)
    {
        unit.Deactivate(false);
        // A unit that is inactive already passes without an update, so tests may call this on a
        // HUD they have just loaded.
        for (int frame = 0; frame < 10 && !unit.IsInactive(); ++frame)
            unit.Update(kDt);
        ASSERT_TRUE(unit.IsInactive());
    }

    // A missing text object, a missing source and a null string all give "(none)", so a comparison
    // fails with readable text instead of crashing.
    static std::string Shown(const Orvane::Layout::CTextObject* text)
    {
        const Orvane::Layout::ITextSource* source = text ? text->GetTextSource() : nullptr;
        const char* shown = source ? source->GetText() : nullptr;
        return shown ? shown : "(none)";
    }
};

TEST_F(ReplayHudTest, TheNumberShowsTheReplayedLevelsIndexAmongTheCountAndTheLevelItselfWhenTheScriptHasNone)
{
    HUDUnitReplayableTutorials* hud = LoadHud();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->GetTutorialNumber(), nullptr);
    EXPECT_EQ(Shown(hud->GetTutorialNumber()), "0 of 0") << "the layout's number before any replay";

    const struct
    {
        // The script's index is shown when it is positive, otherwise the level. Level 3 has index
        // 2 and gives "2 of 5"; level 6 has no entry, so the script returns 0 and the HUD shows "6
        // of 5"; level 4 has index -1 and shows "4 of 5".
        int32_t replayLevel;
        const char* shown;
    } cases[] = {{3, "2 of 5"}, {9, "1 of 5"}, {6, "6 of 5"}, {4, "4 of 5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.replayLevel);
        Tutorials().SetReplayLevel(c.replayLevel);
        // The number is refreshed by activation, so a HUD left active by the previous case must
        // first be taken down. In the first case it is inactive already and this does nothing.
        ASSERT_NO_FATAL_FAILURE(Deactivate(*hud));
        ASSERT_NO_FATAL_FAILURE(Activate(*hud));
        EXPECT_EQ(Shown(hud->GetTutorialNumber()), c.shown);
    }
}

TEST_F(ReplayHudTest, ALevelStartRenumbersTheActiveHudOnly)
{
    HUDUnitReplayableTutorials* hud = LoadHud();
    ASSERT_NE(hud, nullptr);
    // The replay level stays at 3 for the whole test, which tells the two sources apart:
    // activation uses it, while OnLevelStart uses the level passed to it.
    Tutorials().SetReplayLevel(3);
    hud->OnLevelStart(8);
    EXPECT_EQ(Shown(hud->GetTutorialNumber()), "0 of 0") << "inactive";

    ASSERT_NO_FATAL_FAILURE(Activate(*hud));
    EXPECT_EQ(Shown(hud->GetTutorialNumber()), "2 of 5");
    // Level 8 has index 4 in the script, so "4 of 5" can come only from the argument; the replay
    // level of 3 would give "2 of 5" again.
    hud->OnLevelStart(8);
    EXPECT_EQ(Shown(hud->GetTutorialNumber()), "4 of 5");
    hud->OnLevelStart(6);
    EXPECT_EQ(Shown(hud->GetTutorialNumber()), "6 of 5") << "the level itself";
}

TEST_F(ReplayHudTest, APhraseThatDoesNotTakeTwoNumbersIsShownAsItIsAndLogged)
{
    Tutorials().SetReplayLevel(3);
    // The capture starts before the HUD is loaded, so a message logged at layout creation counts
    // as well as one logged at activation.
    TestSupport::LogCapture log;
    HUDUnitReplayableTutorials* hud = LoadHud("Layout2D:Test.ReplayHudOwn");
    ASSERT_NE(hud, nullptr);
    ASSERT_NO_FATAL_FAILURE(Activate(*hud));
    // With level 3 the numbers would be 2 and 5, but the phrase holds a single %s. Formatting it
    // with integers would read a number as a string pointer, so the phrase must come through
    // untouched.
    EXPECT_EQ(Shown(hud->GetTutorialNumber()), "Version %s");
    EXPECT_TRUE(log.Contains("Version %s")) << log.Text();
}

TEST_F(ReplayHudTest, ObjectsMarkedScaleDownHaveTheirScaleAndOffsetMultipliedByTheWorldsVerticalScale)
{
    // A 4:3 screen, whose world scale is not 1.
    Plinth::ScreenMetrics::SetScreenSize(200, 150);
    // Changing the screen size does not by itself refresh the matrices. They are marked dirty and
    // recomputed here so that the scale read next belongs to the new screen.
    KettleCore::Render::MatrixUpdater::SetDirty(true);
    KettleCore::Render::MatrixUpdater::RecomputeMatrices();
    const float s = KettleCore::Render::MatrixUpdater::GetWorldScale().y;
    // With a scale of 1, multiplied and untouched values would be equal and the cases below would
    // prove nothing.
    ASSERT_NE(s, 1.0f);

    HUDUnitReplayableTutorials* hud = LoadHud("Layout2D:Test.ReplayHudOwn");
    // The matrices are static state that outlasts this fixture, so they are marked for
    // recomputation before the assertions below can leave the test.
    KettleCore::Render::MatrixUpdater::SetDirty(true);
    ASSERT_NE(hud, nullptr);
    Orvane::Layout::CContainerObject* root = hud->GetLayout()->GetRoot();
    const struct
    {
        const char* name;
        // Both axes use the same vertical scale. If s were 0.5, "Shrunk" would go from scale 2;0.5
        // and offset 0.4;0.8 to scale 1;0.25 and offset 0.2;0.4, while "Kept" would stay as
        // written.
        float scaleX, scaleY, offsetX, offsetY;
    } cases[] = {{"Shrunk", 2.0f * s, 0.5f * s, 0.4f * s, 0.8f * s},
                 {"ShrunkPlain", s, s, -0.5f * s, 0.0f},
                 {"Kept", 2.0f, 0.5f, 0.4f, 0.8f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Orvane::Layout::IObject* object = nullptr;
        // The dummies carry no UI_ObjectID, so they are found by object name among the root's
        // direct children. An object moved into a nested container would not be found.
        for (size_t i = 0; i < root->GetChildCount(); ++i)
            if (std::string(root->GetObject(i)->GetName()) == c.name)
                object = root->GetObject(i);
        ASSERT_NE(object, nullptr);
        EXPECT_FLOAT_EQ(object->GetEffectiveScale().x, c.scaleX);
        EXPECT_FLOAT_EQ(object->GetEffectiveScale().y, c.scaleY);
        EXPECT_FLOAT_EQ(object->GetOffset().x, c.offsetX);
        EXPECT_FLOAT_EQ(object->GetOffset().y, c.offsetY);
    }
}

TEST_F(ReplayHudTest, TheButtonsRunTheFlightsReplayActionsAndNextOnTheLastLevelDoesNothing)
{
    // The actions are in the registry before the HUD is loaded and activated, so the buttons can
    // take their copies of them.
    RegisterReplayActions();
    HUDUnitReplayableTutorials* hud = LoadHud();
    ASSERT_NE(hud, nullptr);
    ASSERT_NO_FATAL_FAILURE(Activate(*hud));
    const struct
    {
        const char* button;
        // Next, Previous and Current are told apart by this argument, so a copied action must
        // carry the button's own parameters and not those of another button.
        const char* arguments;
    } buttons[] = {{HUDUnitReplayableTutorials::kNextButton, "Next"},
                   {HUDUnitReplayableTutorials::kPreviousButton, "Previous"},
                   {HUDUnitReplayableTutorials::kCurrentButton, "Current"},
                   {HUDUnitReplayableTutorials::kCloseButton, ""}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.button);
        Orvane::UI::Control* control = hud->GetControl(b.button);
        ASSERT_NE(control, nullptr);
        ASSERT_NE(control->GetAction(), nullptr);
        EXPECT_STREQ(control->GetAction()->GetParameters()->GetArguments(), b.arguments);
    }

    // A replay of the last level runs.
    GameplayManager::SetState(kRunning | GameplayManager::kReplayableTutorial);
    // The script gives 0 as the level after 9, meaning there is none to go to, while the level
    // before it is 8.
    Tutorials().SetReplayLevel(9);
    // The id is copied into a string so it can be compared after the press, and a null id becomes
    // an empty one because std::string cannot be built from null.
    const std::string top = Dialogs().GetTopUnitId() ? Dialogs().GetTopUnitId() : "";
    hud->GetControl(HUDUnitReplayableTutorials::kNextButton)->GetAction()->Execute();
    EXPECT_EQ(Tutorials().GetReplayLevel(), 9);
    EXPECT_EQ(Dialogs().GetTopUnitId() ? Dialogs().GetTopUnitId() : "", top) << "no splash";
    EXPECT_EQ(GameplayManager::GetState(), kRunning | GameplayManager::kReplayableTutorial);
    ASSERT_NE(Dialogs().GetHudHelper(), nullptr);
    // The refused step leaves the same replay running, so input must not stay locked after it.
    EXPECT_FALSE(Dialogs().GetHudHelper()->IsInputLocked());

    // The checks above would also pass if the buttons were connected to nothing. Stepping back
    // from 9 to 8 proves that they do reach the gameplay manager.
    hud->GetControl(HUDUnitReplayableTutorials::kPreviousButton)->GetAction()->Execute();
    EXPECT_EQ(Tutorials().GetReplayLevel(), 8) << "the button reaches the flight";
}

TEST_F(ReplayHudTest, TheUnitsOwnActionsServeWhenTheRegistryHasNoneAndMissingButtonsAreSkipped)
{
    std::vector<std::string> ran;
    const auto record = [&ran](Orvane::UI::ActionParameters* parameters) {
        ran.push_back(parameters->GetArguments());
    };
    // AddAction takes an object and a member function, so the lambda is wrapped in this struct. It
    // is a local, so it and the vector the lambda refers to must live for as long as the buttons
    // can run.
    struct Recorder
    {
        std::function<void(Orvane::UI::ActionParameters*)> call;
        void Run(Orvane::UI::ActionParameters* parameters) { call(parameters); }
    } recorder{record};
    HUDUnitReplayableTutorials* hud = LoadHud();
    ASSERT_NE(hud, nullptr);
    // The action is added after loading but before activation, and the registry holds no replay
    // actions in this test, so what the buttons run afterwards is the unit's own.
    hud->AddAction(HUDUnitReplayableTutorials::kRunAction, &recorder, &Recorder::Run);
    ASSERT_NO_FATAL_FAILURE(Activate(*hud));
    for (const char* button :
         {HUDUnitReplayableTutorials::kCurrentButton, HUDUnitReplayableTutorials::kNextButton})
        hud->GetControl(button)->GetAction()->Execute();
    // The order follows the presses in the loop, Current before Next, and each press delivers its
    // own button's argument exactly once.
    EXPECT_EQ(ran, (std::vector<std::string>{"Current", "Next"}));

    // Without buttons, indicators or slider, activation has nothing to change.
    Tutorials().SetReplayLevel(3);
    // This load reuses the HUD's unit name, so the first HUD is destroyed and the pointer to it is
    // dead from here on. A replay level of 3 gives activation a number to show and no text object
    // to show it in.
    HUDUnitReplayableTutorials* bare = LoadHud("Layout2D:Test.ReplayEmpty");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetTutorialNumber(), nullptr);
    ASSERT_NO_FATAL_FAILURE(Activate(*bare));
}

TEST_F(ReplayHudTest, ActivatingTheHudHidesAndDisablesTheSlidersOrderAndTrashIndicators)
{
    HUDUnitReplayableTutorials* hud = LoadHud();
    ASSERT_NE(hud, nullptr);
    Skyhaul::CartSliderControl* slider = hud->GetMovementSlider();
    ASSERT_NE(slider, nullptr);
    Skyhaul::CartSliderButton* const indicators[] = {
        slider->GetTrashIndicatorForward(), slider->GetTrashIndicatorBackward(),
        slider->GetOrderIndicatorForward(), slider->GetOrderIndicatorBackward()};
    // The indicators are switched on first, so that finding them off later is the work of
    // activation and not just their initial state.
    for (Skyhaul::CartSliderButton* indicator : indicators) {
        ASSERT_NE(indicator, nullptr);
        indicator->SetVisible(true);
        indicator->SetEnabled(true);
    }
    Tutorials().SetReplayLevel(3);
    ASSERT_NO_FATAL_FAILURE(Activate(*hud));
    for (Skyhaul::CartSliderButton* indicator : indicators) {
        EXPECT_FALSE(indicator->IsVisible());
        EXPECT_FALSE(indicator->IsEnabled());
    }
    ASSERT_NE(slider->GetMoveButtonForward(), nullptr);
    // A live move button shows that activation turns off the four indicators one by one and does
    // not disable the slider as a whole.
    EXPECT_TRUE(slider->GetMoveButtonForward()->IsEnabled()) << "the move buttons stay";
}

// Adds two units on the empty layout: the splash, loaded but not shown so that each test picks the
// moment, and a plain unit below it that is already active.
class ReplaySplashTest : public ReplayHudTest
{
protected:
    void SetUp() override
    {
        ReplayHudTest::SetUp();
        if (HasFatalFailure())
            return;
        // The factories must be in place before the loads below, which ask for these classes by
        // name.
        Registry().RegisterUnitFactory(
            kSplashClassUnderTest,
            new Orvane::GenericTypedFactory<Orvane::UI::Unit, Skyhaul::TutorialReplayableNextUnit>());
        Registry().RegisterUnitFactory(
            kPlainClassUnderTest, new Orvane::GenericTypedFactory<Orvane::UI::Unit, Skyhaul::BaseUnit>());
        m_Splash = dynamic_cast<Skyhaul::TutorialReplayableNextUnit*>(
            Load("TutorialReplayableNext", "Layout2D:Test.ReplayEmpty", kSplashClassUnderTest));
        ASSERT_NE(m_Splash, nullptr);
        m_Below = Load("ReplayBelow", "Layout2D:Test.ReplayEmpty", kPlainClassUnderTest);
        ASSERT_NE(m_Below, nullptr);
        // The lower unit is shown and run until active, because the tests check that it is neither
        // paused nor stopped while the splash is above it.
        Show("ReplayBelow");
        DialogFrames();
        ASSERT_TRUE(m_Below->IsActive());
    }

    void Show(const char* name)
    {
        Orvane::UI::ActionParameters show("", name, true, false, false, nullptr, "", 0);
        Dialogs().ShowUnit(&show);
    }

    // Neither pointer is owned here: units are looked up and destroyed by name through the UI
    // manager, and loading another unit under the same name leaves the old pointer dangling.
    Skyhaul::TutorialReplayableNextUnit* m_Splash = nullptr;
    Skyhaul::BaseUnit* m_Below = nullptr;
};

TEST_F(ReplaySplashTest, TheSplashHidesItselfOnceFadedInWhileTheUnitsBelowKeepRunning)
{
    Show("TutorialReplayableNext");
    ASSERT_STREQ(Dialogs().GetTopUnitId(), "TutorialReplayableNext");
    EXPECT_TRUE(m_Splash->IsOverlay());
    int32_t frames = 0;
    while (m_Splash->IsActivating()) {
        DialogFrames(1, kDt);
        // Checked in each frame and not just at the end, since a pause lasting a single frame
        // would otherwise go unseen.
        EXPECT_FALSE(m_Below->IsPaused()) << "frame " << frames;
        ASSERT_LT(++frames, 100);
    }
    // The loop ends in the first frame in which the splash is no longer activating. If it had
    // stayed active for even one frame, it would not be deactivating here.
    EXPECT_TRUE(m_Splash->IsDeactivating()) << "hidden in the frame its fade-in ended, never shown as active";
    for (frames = 0; !m_Splash->IsInactive(); ++frames) {
        DialogFrames(1, kDt);
        EXPECT_FALSE(m_Below->IsPaused());
        ASSERT_LT(frames, 100);
    }
    // The finished hide leaves the stack in the next frame.
    DialogFrames(1, kDt);
    EXPECT_TRUE(m_Below->IsActive());
    EXPECT_STREQ(Dialogs().GetTopUnitId(), "ReplayBelow");
}

TEST_F(ReplaySplashTest, AUnitShownOverTheSplashIsNotTheOneItHides)
{
    Show("TutorialReplayableNext");
    Skyhaul::BaseUnit* over = Load("ReplayOver", "Layout2D:Test.ReplayEmpty", kPlainClassUnderTest);
    ASSERT_NE(over, nullptr);
    // No frame has run since the splash was shown, so it is still fading in when the second unit
    // covers it, and it reaches the point of hiding itself while another unit is on top.
    Show("ReplayOver");
    ASSERT_STREQ(Dialogs().GetTopUnitId(), "ReplayOver");
    for (int32_t frames = 0; !m_Splash->IsInactive(); ++frames) {
        DialogFrames(1, kDt);
        ASSERT_LT(frames, 100);
    }
    // Had the splash hidden whatever was on top of the stack, this unit would have been the one to
    // go. It has to hide itself by its own identity.
    EXPECT_FALSE(over->IsInactive() || over->IsDeactivating());
    EXPECT_STREQ(Dialogs().GetTopUnitId(), "ReplayOver");
}
}
}
