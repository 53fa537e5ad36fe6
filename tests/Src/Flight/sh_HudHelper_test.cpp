// The HUD helper over a menu and a level HUD of test layouts, in the gameplay manager's rig (location 7,
// level 2 with thresholds 100, 200, 300): the mode queue and its transitions, the counters' change
// effects and delays, the medals, the level timer's play context, the open orders, the request indicators asked for the cart's rows and
// the thresholds of 0.
#include "Src/Flight/GameplayManagerRig.h"

#include "Framework/Layout/LayoutFileFixture.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Src/ChallengeRig.h"
#include "Src/Flight/sh_HudHelper.h"
#include "Src/Tournaments/sh_ChallengeManager.h"
#include "Src/UI/Controllers/sh_ScoreBoardWithCounter.h"
#include "Src/UI/Controllers/sh_Timer.h"
#include "Src/UI/Units/sh_HUDUnit.h"
#include "Src/sh_GameData.h"
#include "Src/sh_StateChanger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace HudHelperTests
{
namespace
{
using GameplayManagerTests::GameplayManagerTest;
using GameplayManagerTests::kDt;
using Skyhaul::HudHelper;
using Skyhaul::HUDUnit;
using Skyhaul::ScoreBoardWithCounter;

// SetUp gives this number both as the flight's state and as the current one. What counts is that
// the two are equal, so that the helper finds itself in the flight.
constexpr int32_t kHudFlightState = 3;

// Makes the two HUD layouts known under the asset names that SetUp loads. The board they embed is
// missing here, because each layout brings that entry in its own resources.
constexpr const char* kHudResources = R"(<Resources>
    <Directory Path="GUI\Test\" ExplicitDir="True">
        <Layout2D Name="Layout2D:Test.HudMenu" FileName="HudMenu"/>
        <Layout2D Name="Layout2D:Test.HudGame" FileName="HudGame"/>
    </Directory>
</Resources>
)";

// One bone and slot; the medal-like animations, each first as the helper reads its length.
constexpr const char* kMedalSkeleton = R"({
"skeleton": {"hash": "hudmedal", "spine": "3.6.53", "width": 24, "height": 24},
"bones": [{"name": "root"}, {"name": "b", "parent": "root"}],
"slots": [{"name": "s", "bone": "b", "attachment": "disc"}],
"skins": {"default": {"s": {"disc": {"width": 24, "height": 24}}}},
"animations": {
  "animation": {"bones": {"b": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 10, "y": 0}]}}},
  "MedalReached": {"bones": {"b": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 0, "y": 10}]}}},
  "MedalLost": {"bones": {"b": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.5, "x": 0, "y": -10}]}}},
  "In": {"bones": {"b": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.2, "x": 1, "y": 0}]}}},
  "Out": {"bones": {"b": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.2, "x": -1, "y": 0}]}}}
}
})";

// The transition skeleton: idle, coming (0.25 s) and leaving (0.25 s), in layout units.
constexpr const char* kTransitionSkeleton = R"({
"skeleton": {"hash": "hudtx", "spine": "3.6.53", "width": 24, "height": 24},
"bones": [{"name": "root"}, {"name": "TX", "parent": "root"}],
"slots": [{"name": "Animations/Textures/TX", "bone": "TX", "attachment": "disc"}],
"skins": {"default": {"Animations/Textures/TX": {"disc": {"width": 24, "height": 24}}}},
"animations": {
  "Idle": {"bones": {"TX": {"translate": [{"time": 0, "x": 0, "y": 0}]}}},
  "Come": {"slots": {"Animations/Textures/TX": {"color": [{"time": 0, "color": "ffffff00"},
                                                          {"time": 0.25, "color": "ffffffff"}]}},
           "bones": {"TX": {"translate": [{"time": 0, "x": 0, "y": -0.3}, {"time": 0.25, "x": 0, "y": 0}]}}},
  "Leave": {"slots": {"Animations/Textures/TX": {"color": [{"time": 0, "color": "ffffffff"},
                                                           {"time": 0.25, "color": "ffffff00"}]}},
            "bones": {"TX": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.25, "x": 0, "y": -0.3}]}}}
}
})";

// The region name "disc" has to match the attachment in both skeletons, which share this text: it
// is written beside each of them under the skeleton's own file name.
constexpr const char* kDiscAtlas = "\nCarrier.bmp\nsize: 32,32\nformat: RGBA8888\nfilter: Linear,Linear\n"
                                   "repeat: none\ndisc\n  rotate: false\n  xy: 0, 0\n  size: 32, 32\n"
                                   "  orig: 32, 32\n  offset: 0, 0\n  index: -1\n";

// Placed in the resources of each layout, so that the spine objects and the embedded boards can be
// resolved from the layout itself.
constexpr const char* kHudSpineDirectory =
    R"(<Directory Path="GUI\Spine\" ExplicitDir="True"><SpineAnim Name="SpineAnim:Test.HudMedal" FileName="HudMedal"/>)"
    R"(<SpineAnim Name="SpineAnim:Test.HudTransition" FileName="HudTransition"/></Directory>)"
    R"(<Directory Path="GUI\Test\" ExplicitDir="True"><Layout2D Name="Layout2D:Test.HudBoard" FileName="HudBoard"/>)"
    R"(</Directory>)";

// The id serves both as the object's name and as its UI_ObjectID. Part finds the object by the
// first and Board finds its control by the second, so the two must stay equal. A text object also
// gets a text source, whose "-" stands until the helper writes something else.
std::string HudObject(const char* type, const char* id, const char* offset, const std::string& more = "")
{
    return std::string("<Object Type=\"") + type + "\" Name=\"" + id +
           "\"><Properties><Offset Type=\"Vector2\">" + offset + "</Offset><UI_ObjectID Type=\"string\">" +
           id + "</UI_ObjectID>" + more + "</Properties>" +
           (std::string(type) == "Text" ? "<TextSource Type=\"Plain\"><Properties><Text "
                                          "Type=\"string\">-</Text></Properties></TextSource>"
                                        : "") +
           "</Object>";
}

// Neither looped nor started by itself: an animation found on the track was therefore put there by
// the helper, which the effect tests rely on.
std::string HudSpine(const char* id, const char* offset, const char* skeleton = "Test.HudMedal")
{
    return HudObject("SpineAnim", id, offset,
                     std::string("<Asset Type=\"Asset\">SpineAnim:") + skeleton +
                         "</Asset><Loop Type=\"bool\">False</Loop><Autoplay Type=\"bool\">False</Autoplay>");
}

std::string HudBoard(const char* id, const char* offset)
{
    return HudObject("Layout2D", id, offset,
                     "<Asset Type=\"Asset\">Layout2D:Test.HudBoard</Asset>"
                     "<UI_Control Type=\"string\">ScoreBoardWithCounter</UI_Control>");
}

// Uses the same board layout as the counters. Only the control's name differs, so Board gives null
// for it and its text has to be read from the embedded layout.
std::string HudTimer(const char* id, const char* offset)
{
    return HudObject("Layout2D", id, offset,
                     "<Asset Type=\"Asset\">Layout2D:Test.HudBoard</Asset>"
                     "<UI_Control Type=\"string\">Timer</UI_Control>");
}

std::string HudSound(const char* id)
{
    return HudObject("Sound", id, "0;0",
                     "<Asset Type=\"Asset\">Sound:Environments.Location_01.Sounds.Kitchen</Asset>");
}

std::string HudLayout(const std::string& objects)
{
    return std::string("<Layout><Version>1.8</Version><Resources>") + kHudSpineDirectory +
           "</Resources><Objects>" + objects + "</Objects></Layout>";
}

// Each counter that is tested for effects has its spine objects beside it. Gems have two, one for
// a change by a single gem and one for larger changes.
std::string HudMenuXml()
{
    return HudLayout(HudBoard("TotalCoins", "-1;0.8") + HudBoard("TotalGems", "-0.5;0.8") +
                     HudBoard("TotalStars", "0;0.8") + HudBoard("FuelBoard", "0.5;0.8") +
                     HudSpine("GemChanged", "-0.5;0.7") + HudSpine("GemsChanged", "-0.5;0.6") +
                     HudSpine("CoinsChanged", "-1;0.7") +
                     HudSpine("HudAnimation", "0;0", "Test.HudTransition"));
}

// The x offsets of TargetStar1 and TargetStar3, -0.6 and 0.6, are the ends of the span along which
// the helper places the medals, and the tests calculate with them. TargetToken1 is the medal shown
// in a challenge.
std::string HudGameXml()
{
    return HudLayout(HudBoard("LevelCoins", "-1.4;0.8") + HudTimer("LevelTimer", "-1;0.8") +
                     HudSpine("TargetStar1", "-0.6;0.8") +
                     HudSpine("TargetStar2", "0;0.8") + HudSpine("TargetStar3", "0.6;0.8") +
                     HudSpine("TargetToken1", "0;0.6") + HudSpine("TargetProgress", "0;0.9") +
                     HudObject("Text", "LevelOrders", "1.2;0.8") + HudObject("Text", "LevelSmiles", "1;0.8") +
                     HudSpine("CustomerLost", "0;0") + HudSpine("TimeLow", "0;0.2") + HudSound("Star1Snd") +
                     HudSpine("HudAnimation", "0;0", "Test.HudTransition"));
}

// The script's request and used-item managers: the open orders and the rows they were asked for.
constexpr const char* kHudManagers = R"(
HudRequests = { total = 0, asked = {} }
function HudRequests:GetLevelRequestsCount() return self.total end
function HudRequests:GetRequestsInFront(row) self.asked[#self.asked + 1] = "front " .. row return 0 end
function HudRequests:GetRequestInEnd(row) self.asked[#self.asked + 1] = "end " .. row return 0 end
function HudRequests:IsAnyRequestTimeLow() return 0 end
HudUsed = {}
function HudUsed:GetNextRowOfUsedItems(row) return -1 end
function HudUsed:GetPreviousRowOfUsedItems(row) return -1 end
function Gameplay:GetRequestManager() return HudRequests end
function Gameplay:GetUsedItemManager() return HudUsed end
)";

// Adds two HUD units to the gameplay manager's rig. The constructor and WriteFiles supply the
// data, SetUp loads the units after the base is ready, and the helpers below step the HUD and read
// what it shows. The tests step the HUD helper directly, so time passes for it only through Step
// or Update.
class HudHelperTest : public GameplayManagerTest
{
protected:
    HudHelperTest()
    {
        // Set in the constructor because the base's SetUp runs after it and works with these
        // members.
        m_ExtraResources = kHudResources;
        // Evenly spaced thresholds, so that the first two medals belong at one third and two
        // thirds of the span.
        m_Config["locations"]["7"]["levels"]["2"] = {
            {"fuel", 3}, {"low", 100}, {"medium", 200}, {"high", 300}};
    }

    void WriteFiles() override
    {
        m_Dir.WriteFile("GUI/Spine/HudMedal.json", kMedalSkeleton);
        m_Dir.WriteFile("GUI/Spine/HudMedal.atlas", kDiscAtlas);
        m_Dir.WriteFile("GUI/Spine/HudTransition.json", kTransitionSkeleton);
        m_Dir.WriteFile("GUI/Spine/HudTransition.atlas", kDiscAtlas);
        // The control finds its text by the UI_ControlPart value, not by the object's name; the
        // timer test reads the same object by name.
        m_Dir.WriteFile(
            "GUI/Test/HudBoard.2dl",
            "<Layout><Version>1.8</Version><Objects><Object Type=\"Text\" Name=\"Text\"><Properties>"
            "<UI_ControlPart Type=\"string\">Text</UI_ControlPart></Properties><TextSource "
            "Type=\"Plain\"><Properties><Text Type=\"string\">0</Text></Properties></TextSource>"
            "</Object></Objects></Layout>");
        m_Dir.WriteFile("GUI/Test/HudMenu.2dl", HudMenuXml());
        m_Dir.WriteFile("GUI/Test/HudGame.2dl", HudGameXml());
    }

    void SetUp() override
    {
        GameplayManagerTest::SetUp();
        // Both ids are set before the helper is initialised and before any session event is sent.
        Skyhaul::StateChanger::SetFlightStateId(kHudFlightState);
        Skyhaul::StateChanger::SetCurrentStateId(kHudFlightState);
        m_Hud = Dialogs().GetHudHelper();
        ASSERT_NE(m_Hud, nullptr);
        // The game context met no dispatcher; the rig's came after it.
        m_Hud->UnregisterAsEventHandler();
        // Registers the helper with the rig's dispatcher. Without this the events sent by the
        // tests would not reach it.
        m_Hud->Init();
        // The id and the class name are the same here. Once loaded, the units must be found by the
        // helper under their modes, which the assertions below check before any test relies on it.
        m_Menu = dynamic_cast<HUDUnit*>(Dialogs().LoadUnit("HUD_Menu", "Layout2D:Test.HudMenu", "HUD_Menu"));
        m_Game = dynamic_cast<HUDUnit*>(Dialogs().LoadUnit("HUD_Game", "Layout2D:Test.HudGame", "HUD_Game"));
        ASSERT_NE(m_Menu, nullptr);
        ASSERT_NE(m_Game, nullptr);
        ASSERT_EQ(m_Hud->GetUnit(HudHelper::kModeMenu), m_Menu);
        ASSERT_EQ(m_Hud->GetUnit(HudHelper::kModeGame), m_Game);
        // The script's managers have to exist before StartSession, because the helper looks them
        // up when the session begins.
        Run(kHudManagers);
    }

    void TearDown() override
    {
        // TearDown also runs when SetUp stopped at one of its assertions, and the helper may then
        // still be null. The HUD is hidden before the base takes the rig apart.
        if (m_Hud)
            m_Hud->HideNow();
        GameplayManagerTest::TearDown();
    }

    // The frames of the given seconds at the rig's step.
    void Step(float seconds)
    {
        // Rounded and not just cast: a quotient that comes out slightly below a whole number would
        // otherwise lose a frame.
        for (int frame = 0; frame < static_cast<int>(std::lround(seconds / kDt)); ++frame)
            m_Hud->Update(kDt);
    }

    void ShowMode(int32_t mode)
    {
        m_Hud->QueueHudMode(mode);
        Step(1.0f);
        ASSERT_TRUE(m_Hud->GetModeQueue().empty());
        ASSERT_EQ(m_Hud->GetCurrentMode(), mode);
    }

    // The flight's session begins: the managers of the script are looked up, the menu comes.
    void StartSession(int32_t mode = HudHelper::kModeMenu)
    {
        Skyhaul::EventHelper::SendEvent("SessionStarted", "Name", "Flight");
        // One second is well beyond the quarter second the coming animation takes, so the new mode
        // is in place afterwards.
        Step(1.0f);
        ASSERT_EQ(m_Hud->GetCurrentMode(), mode);
    }

    static Orvane::Layout::IObject* Part(const HUDUnit* unit, const char* id)
    {
        return LayoutTest::ChildNamed(unit->GetLayout(), id);
    }

    static Orvane::CSpineAnimation* Animation(const HUDUnit* unit, const char* id)
    {
        // Null when the part is missing or is no spine object, so the callers have to check.
        auto* spine = dynamic_cast<Orvane::Layout::CSpineAnimObject*>(Part(unit, id));
        return spine ? spine->GetAnimation() : nullptr;
    }

    // The animation playing on the effect's first track, or "none"; the track is cleared.
    static std::string TakeEffect(const HUDUnit* unit, const char* id)
    {
        // A missing part also reads as "none". That the object exists is shown by the cases that
        // expect an animation's name.
        Orvane::CSpineAnimation* animation = Animation(unit, id);
        const char* name = animation ? animation->GetCurrentAnimationName(0) : nullptr;
        const std::string played = name ? name : "none";
        if (animation)
            animation->ClearAnimation();
        return played;
    }

    static std::string Text(const HUDUnit* unit, const char* id)
    {
        const auto* text = dynamic_cast<const Orvane::Layout::CTextObject*>(Part(unit, id));
        return text && text->GetText() ? text->GetText() : "";
    }

    ScoreBoardWithCounter* Board(const HUDUnit* unit, const char* id) const
    {
        return dynamic_cast<ScoreBoardWithCounter*>(unit->GetControl(id));
    }

    HudHelper* m_Hud = nullptr;
    HUDUnit* m_Menu = nullptr;
    HUDUnit* m_Game = nullptr;
};

// Queueing compares with the last entry only. Game after game adds nothing, but game after menu is
// added again, although the same mode already waits further ahead. The queue ends with three
// entries: game, menu, game.
TEST_F(HudHelperTest, AQueuedModeThatIsAlreadyLastAddsNothingAndEachTransitionRunsInTurn)
{
    m_Hud->QueueHudMode(HudHelper::kModeGame);
    m_Hud->QueueHudMode(HudHelper::kModeGame);
    ASSERT_EQ(m_Hud->GetModeQueue().size(), 1u);
    m_Hud->QueueHudMode(HudHelper::kModeMenu);
    m_Hud->QueueHudMode(HudHelper::kModeGame);
    ASSERT_EQ(m_Hud->GetModeQueue().size(), 3u);
    // The old mode is taken from the entry queued before, not from the mode on screen, which is
    // still none at this point. Each transition thus leaves the mode that the one before it will
    // have shown.
    EXPECT_EQ(m_Hud->GetModeQueue().back().oldMode, HudHelper::kModeMenu);

    // The modes shown, each switch at the middle of its transition.
    std::vector<int32_t> shown = {m_Hud->GetCurrentMode()};
    bool faded = false;
    // The limit of 200 frames ends the loop even if the queue never empties; the comparison after
    // it then fails.
    for (int frame = 0; frame < 200 && !m_Hud->GetModeQueue().empty(); ++frame) {
        m_Hud->Update(kDt);
        if (m_Hud->GetCurrentMode() != shown.back())
            shown.push_back(m_Hud->GetCurrentMode());
        // Leaving, the level HUD's root follows the skeleton's slot down and out.
        const Orvane::Layout::CContainerObject* root = m_Game->GetLayout()->GetRoot();
        // Two entries left with the game mode still on screen means that the second transition,
        // game to menu, is in front. Below 0.5 it has not switched yet, so the level HUD is the
        // one leaving. The Leave animation takes the slot's alpha from ff to 00 and its y from 0
        // to -0.3, and the root has to show both.
        if (m_Hud->GetCurrentMode() == HudHelper::kModeGame && m_Hud->GetModeQueue().size() == 2 &&
            m_Hud->GetModeQueue().front().progress > 0.2f && m_Hud->GetModeQueue().front().progress < 0.5f)
            faded = faded || (root->GetEffectiveColor().a < 255 && root->GetOffset().y < 0.0f);
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{HudHelper::kNoMode, HudHelper::kModeGame, HudHelper::kModeMenu,
                                           HudHelper::kModeGame}));
    EXPECT_TRUE(faded);
    EXPECT_TRUE(m_Game->IsActive());
    EXPECT_TRUE(m_Menu->IsInactive());
}

TEST_F(HudHelperTest, TheFirstRefreshAfterASwitchShowsValuesWithoutEffectsAndOneGemPlaysGemChanged)
{
    // Added before the session. If the first refresh treated this as a change of 5, GemsChanged
    // would play "In"; it must only show the total.
    Data().AddGems(5, "test");
    StartSession();
    EXPECT_EQ(Board(m_Menu, "TotalGems")->GetValue(), Data().GetGems());
    EXPECT_EQ(TakeEffect(m_Menu, "GemChanged"), "none");
    EXPECT_EQ(TakeEffect(m_Menu, "GemsChanged"), "none");

    const struct
    {
        int32_t change;
        const char* gemChanged;
        const char* gemsChanged;
    } cases[] = {{1, "In", "none"}, {4, "none", "In"}, {-1, "Out", "none"}, {-3, "none", "Out"}};
    // The size of the change picks the object and its sign picks the animation. A change of 1 or
    // -1 plays on GemChanged, 4 or -3 on GemsChanged; a gain plays "In" and a loss "Out".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        Data().AddGems(c.change, "test");
        // A single frame is enough: the refresh compares the new total with the one it showed
        // last.
        m_Hud->Update(kDt);
        EXPECT_EQ(TakeEffect(m_Menu, "GemChanged"), c.gemChanged);
        EXPECT_EQ(TakeEffect(m_Menu, "GemsChanged"), c.gemsChanged);
    }
}

TEST_F(HudHelperTest, WithACoinsDelayTheCoinsCounterKeepsItsValueAndThenCatchesUp)
{
    StartSession();
    const int32_t before = Data().GetCoins();
    // Set before the coins are added, since the delay has to be running when the refresh would
    // notice them.
    m_Hud->SetCoinsDelay(2.0f);
    Data().AddCoins(40, "test");
    // At 1.9 s the delay of 2 s has not run out, so value and effect are both held back. After one
    // more second, at 2.9 s, the counter shows the 40 coins and plays the effect it had kept.
    Step(1.9f);
    EXPECT_EQ(Board(m_Menu, "TotalCoins")->GetValue(), before);
    EXPECT_EQ(TakeEffect(m_Menu, "CoinsChanged"), "none");
    Step(1.0f);
    EXPECT_EQ(Board(m_Menu, "TotalCoins")->GetValue(), before + 40);
    EXPECT_EQ(TakeEffect(m_Menu, "CoinsChanged"), "In");
}

TEST_F(HudHelperTest, WithTheCounterAnimationClearedOnlyTheNextChangeGoesWithoutItsEffect)
{
    StartSession();
    // Clearing the flag uses it up on the next change: the first round plays nothing and the
    // helper sets the flag again, so the second round plays "In". The check for true therefore
    // holds in both rounds.
    m_Hud->SetCounterAnimation(false);
    for (const char* effect : {"none", "In"}) {
        SCOPED_TRACE(effect);
        Data().AddCoins(40, "test");
        m_Hud->Update(kDt);
        EXPECT_EQ(TakeEffect(m_Menu, "CoinsChanged"), effect);
        EXPECT_TRUE(m_Hud->IsCounterAnimation());
    }
}

TEST_F(HudHelperTest, ThreeMedalsSitAlongTheBarByTheirThresholdsAndTheFirstFillsAtItsThreshold)
{
    StartSession();
    m_Hud->OnLevelStart();
    // Only queues the switch to the level HUD; the second stepped afterwards carries it out.
    m_Hud->SetLevelHudVisible(true);
    Step(1.0f);
    ASSERT_EQ(m_Hud->GetCurrentMode(), HudHelper::kModeGame);
    ASSERT_EQ(m_Hud->GetMedalCount(), 3);
    // Medals and thresholds are numbered from 1, so 3 is the highest one.
    EXPECT_EQ(m_Hud->GetThreshold(3), 300);
    // Star 1 from -0.6 to 0.6: a third and two thirds of the way.
    EXPECT_NEAR(Part(m_Game, "TargetStar1")->GetOffset().x, -0.2f, 1e-4f);
    // The place is -0.6 + 1.2 * 200 / 300 = 0.2. The highest threshold divides the others, so the
    // last star sits at the end of the span.
    EXPECT_NEAR(Part(m_Game, "TargetStar2")->GetOffset().x, 0.2f, 1e-4f);
    EXPECT_NEAR(Part(m_Game, "TargetStar3")->GetOffset().x, 0.6f, 1e-4f);

    // One coin below the threshold must not begin the medal; the threshold itself, 100, must.
    m_Hud->SetLevelCoins(99, false);
    Step(0.2f);
    EXPECT_EQ(m_Hud->GetMedalReached(1), 0.0f);

    m_Hud->SetLevelCoins(100, false);
    m_Hud->Update(kDt);
    // The fill is the time passed divided by the animation's length. With a length of 1 s, one
    // frame gives kDt.
    EXPECT_NEAR(m_Hud->GetMedalReached(1), kDt, 1e-4f) << "over the star's one-second animation";
    Step(0.5f);
    EXPECT_NEAR(m_Hud->GetMedalReached(1), 0.5f + kDt, 1e-3f);
    Step(1.0f);
    // 1.5 s and one frame have gone by, yet the value stops at exactly 1. The second medal has not
    // begun, as 100 is below its 200.
    EXPECT_EQ(m_Hud->GetMedalReached(1), 1.0f);
    EXPECT_EQ(m_Hud->GetMedalReached(2), 0.0f);
}

TEST_F(HudHelperTest, WithAChallengeOneMedalIsLostOverTheTokensAnimationAndThenReset)
{
    // The level's threshold comes from the tournament's level data.
    Location().SetClassicTournament(true);
    Location().SetLevelData(2, 50, 100, 150, 0, 0, 0);
    Skyhaul::ChallengeManager* challenges = Skyhaul::ChallengeManager::GetInstance();
    ASSERT_NE(challenges, nullptr);
    const nlohmann::json challenge = {{"cid", 4}, {"locations", {7}}};
    ASSERT_NE(challenges->AddChallenge(TestSupport::ChallengeBoard("ch-1", challenge, 0, 2000000)), nullptr);
    challenges->SelectChallenge("ch-1");

    // In a tournament the session opens with the tournament HUD instead of the menu, so
    // StartSession has to expect that mode.
    StartSession(HudHelper::kModeTournament);
    m_Hud->OnLevelStart();
    m_Hud->SetLevelHudVisible(true);
    Step(1.0f);
    // A challenge has one goal, so one medal remains, shown by the token in place of the stars.
    // Its threshold is 50 and not the 100 of the game config.
    ASSERT_EQ(m_Hud->GetMedalCount(), 1);
    ASSERT_EQ(m_Hud->GetThreshold(1), 50);
    EXPECT_FALSE(Part(m_Game, "TargetStar1")->IsVisible());
    EXPECT_TRUE(Part(m_Game, "TargetToken1")->IsVisible());

    m_Hud->SetLevelCoins(60, false);
    // Longer than the one-second animation, so the medal is complete before it is lost again.
    Step(1.2f);
    ASSERT_EQ(m_Hud->GetMedalReached(1), 1.0f);
    // 40 is below 50, so the loss begins. The reached value stays at 1 while the loss runs, and
    // both go to 0 together when it ends.
    m_Hud->SetLevelCoins(40, false);
    Step(0.5f);
    // The skeleton's MedalLost lasts only 0.5 s. Had its length been used, the loss would be over
    // by now; half way shows that the first animation's 1 s counts.
    EXPECT_NEAR(m_Hud->GetMedalLost(1), 0.5f, 1e-3f) << "over the token's one-second first animation";
    EXPECT_EQ(m_Hud->GetMedalReached(1), 1.0f);
    // Brings the total to 1.02 s, just past the end of the loss.
    Step(0.52f);
    EXPECT_EQ(m_Hud->GetMedalLost(1), 0.0f);
    EXPECT_EQ(m_Hud->GetMedalReached(1), 0.0f);
    // The challenge manager is reached through a single instance, so the selection is taken back
    // for the tests that follow.
    challenges->SelectChallenge("");
    Location().ClearTournament();
}

// The counter shows the script's total less the requests fulfilled since the level's start, held
// between 0 and 10000: 12 - 2 is 10, 10050 is cut to 10000, and 3 - 5 gives 0 and not -2.
TEST_F(HudHelperTest, OpenOrdersAreCappedAndNeverNegative)
{
    StartSession();
    const struct
    {
        int32_t total;
        int32_t served;
        const char* shown;
    } cases[] = {{12, 2, "10"}, {10050, 0, "10000"}, {3, 5, "0"}, {4, 4, "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        // Starts the count of fulfilled requests again. Otherwise the five of the third case would
        // still count in the fourth.
        m_Hud->OnLevelStart();
        Run("HudRequests.total = " + std::to_string(c.total));
        for (int32_t i = 0; i < c.served; ++i)
            Skyhaul::EventHelper::SendEvent("RequestFinished", "Fulfilled", true);
        m_Hud->UpdateOrdersCounter();
        EXPECT_EQ(Text(m_Game, "LevelOrders"), c.shown);
    }
}

// A row number of -1 means the cart is at the galley, and the row index then gives the rows: the
// front is asked for index - 2 and the end for index - 1. Index 5 asks for 3 and 4, and index 0
// for -2 and -1, which are passed on without being held at 0. In the cabin, at row 2, both sides
// ask for row 2.
TEST_F(HudHelperTest, CartMovedOnTheGalleyAsksForTheTwoRowsBeforeItsIndex)
{
    StartSession();
    const struct
    {
        float rowNr;
        float rowIndex;
        const char* asked;
    } cases[] = {
        {-1.0f, 0.0f, "front -2,end -1"}, {-1.0f, 5.0f, "front 3,end 4"}, {2.0f, 3.0f, "front 2,end 2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        Run("HudRequests.asked = {}");
        Skyhaul::EventHelper::SendEvent("CartMoved", "RowNr", c.rowNr, "RowIndex", c.rowIndex);
        // Lua 5.3 writes a float with its fraction, as in "3.0", so the expected text also shows
        // that the rows reach the script as integers although the event carries floats.
        EXPECT_EQ(Eval("table.concat(HudRequests.asked, ',')"), c.asked);
    }
}

// The highest threshold is the divisor for the stars' places and the bar. When it is 0 there is no
// scale, so the helper has to leave the stars where the layout put them, even if the lower
// thresholds are set as in the second case.
TEST_F(HudHelperTest, AThresholdOfZeroLeavesTheBarEmptyAndTheStarsInTheirPlaces)
{
    StartSession();
    const struct
    {
        const char* levels;
        int32_t coins;
        float star1;
    } cases[] = {{R"({"low": 0, "medium": 0, "high": 0})", 50, -0.6f},
                 {R"({"low": 100, "medium": 200, "high": 0})", 150, -0.6f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.levels);
        nlohmann::json config = m_Config;
        config["locations"]["7"]["levels"]["2"] = nlohmann::json::parse(c.levels);
        Skyhaul::GameData::SetGameConfig(config);
        // The location is left for another one and entered again, so that it is taken up with the
        // config just set.
        m_GameContext->GetOrCreateLocationContext(8);
        m_GameContext->GetOrCreateLocationContext(7);
        // Puts the star back at its layout place, in case it was moved before, so that each case
        // can check that it has not moved.
        Part(m_Game, "TargetStar1")->SetOffset(Vector2{-0.6f, 0.8f});
        m_Hud->OnLevelStart();
        m_Hud->SetLevelCoins(c.coins, true);
        // An exact comparison is right here because the value must not have been calculated at
        // all. A division by 0 would give an infinity or a NaN, and neither equals -0.6.
        EXPECT_EQ(Part(m_Game, "TargetStar1")->GetOffset().x, c.star1);
        Orvane::CSpineAnimation* bar = Animation(m_Game, "TargetProgress");
        ASSERT_NE(bar, nullptr);
        // No Update follows, so the counter has to be at 0 as soon as the call returns.
        m_Hud->DepleteTargetProgressBar();
        EXPECT_EQ(Board(m_Game, "LevelCoins")->GetValue(), 0) << "an empty bar has nothing to run down";
    }
}

// The level timer follows the running level's play context from its start, keeps the time it showed
// once the level has ended, and lets go of the context when the gameplay manager is gone.
TEST_F(HudHelperTest, TheLevelTimerShowsTheRunningLevelsTimeLeftAndLetsGoOfItsContextAtTheEnd)
{
    StartSession();
    Skyhaul::Timer* timer = m_Hud->GetLevelTimer();
    ASSERT_NE(timer, nullptr);
    // The timer's text lies in the board layout embedded in the HUD, so it is reached in two
    // steps: the scene object first, then its child. An empty string means that one of them is
    // missing.
    const auto shown = [this] {
        auto* scene = dynamic_cast<Orvane::Layout::CSceneObject*>(Part(m_Game, "LevelTimer"));
        const auto* text = scene ? dynamic_cast<const Orvane::Layout::CTextObject*>(
                                       LayoutTest::ChildNamed(scene->GetLayout(), "Text"))
                                 : nullptr;
        return text && text->GetText() ? std::string(text->GetText()) : std::string();
    };
    Skyhaul::PlayContext* play = m_Flight->GetPlayContext();
    Step(0.2f);
    EXPECT_EQ(timer->GetPlayContext(), nullptr) << "no level runs yet";

    RunLevel();
    Step(1.0f);
    ASSERT_EQ(m_Hud->GetCurrentMode(), HudHelper::kModeGame);
    EXPECT_EQ(timer->GetPlayContext(), play);
    // No time has passed in the play context yet, so this is the level's full minute.
    EXPECT_EQ(shown(), "00:01:00");
    play->SetTimeElapsed(15.2f);
    m_Hud->Update(kDt);
    // 60 - 15.2 leaves 44.8 s, which is shown as 45 and not cut to 44.
    EXPECT_EQ(shown(), "00:00:45");

    Skyhaul::GameplayManager::SetState(Skyhaul::GameplayManager::kLevelEnded);
    // The clock moves on after the end on purpose. A timer still following the context would show
    // 00:00:30.
    play->SetTimeElapsed(30.0f);
    m_Hud->Update(kDt);
    EXPECT_EQ(timer->GetPlayContext(), nullptr);
    EXPECT_EQ(shown(), "00:00:45") << "the ended level's time stays";

    // With the running flag back the timer takes up the context again, which the last step needs
    // in order to show it being let go.
    Skyhaul::GameplayManager::SetState(Skyhaul::GameplayManager::kLevelRunning);
    m_Hud->Update(kDt);
    ASSERT_EQ(timer->GetPlayContext(), play);
    // The state word still says that a level runs, so it is the missing manager alone that makes
    // the timer drop its context.
    m_GameContext->SetGameplayManager(nullptr);
    m_Hud->Update(kDt);
    EXPECT_EQ(timer->GetPlayContext(), nullptr) << "without the flight's gameplay manager";
    // The rig still owns the manager. It is put back so that the teardown finds the game context
    // as the rig set it up.
    m_GameContext->SetGameplayManager(m_Gameplay.get());
}
}
}
