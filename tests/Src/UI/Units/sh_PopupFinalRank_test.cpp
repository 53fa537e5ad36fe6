// The tournament final-rank popup as the dialog manager shows it, over a layout of our own: the rank,
// location-name, count, OK and claim texts, the "reward" and "no_reward" groups, the box on a skeleton
// of known lengths ("Falling" 0.2 s, "Idle" 1 s looping, each "Open_..." 0.4 s lifting the slot
// "Numbers" half a layout unit, "Open_Coins" doubling its scale too), and the appear, idle and reward
// sounds on OpenAL's null back end; the reward manager fed by a game-services client's reward module and a
// recording tournament manager. The unit has no fade, so it is active one frame after it is shown.
// Then the game's own layout, box and phrases.
#include "Src/UI/Units/sh_PopupFinalRank.h"

#include "Framework/Core/Sound/ovSoundModule.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Sound/ovResourceSound.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/SoundFixture.h"
#include "Src/Quests/RewardRig.h"
#include "Src/ReportsRig.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/TournamentRig.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/UI/ControlPictureRig.h"
#include "Src/UI/Units/DialogManagerFixture.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/UI/sh_OverTopObjects_private.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_Manager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <tinyxml2.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace FinalRankTests
{
namespace
{
using Skyhaul::PopupFinalRank;
using Skyhaul::StandInLog;

// At 0.05 s a frame, the half-second wait before the fall takes 10 frames, the 0.2 s fall 4 and a
// 0.4 s opening 8. The frame counts in the tests are worked out from these, so a change here or in
// the skeleton's times means recounting them.
constexpr float kFrame = 0.05f;
constexpr const char* kUnit = "FinalRank";
// Has to match the Class attribute in kFinalRankUnits; SetUp registers a PopupFinalRank factory
// under this name before it loads the units.
constexpr const char* kUnderTest = "PopupFinalRankUnderTest";
constexpr const char* kRewardId = "tour-reward-1";
// The same id is placed in the tournament rig and sent as "lid", so a showing can find the
// tournament, and it turns up again in the telemetry rows.
constexpr const char* kTournament = "tour-loc3";

// Skeleton units: one layout unit is 480 of them, so 240 lifts the slot half a unit.
constexpr const char* kBoxJson = R"({
"skeleton": {"spine": "3.6.53"},
"bones": [{"name": "root"}, {"name": "numbers", "parent": "root"}],
"slots": [{"name": "Numbers", "bone": "numbers"}],
"animations": {
  "Falling": {"bones": {"root": {"translate": [{"time": 0, "x": 0, "y": 100}, {"time": 0.2, "x": 0, "y": 0}]}}},
  "Idle": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 0}]}}},
  "Open_Coins": {"bones": {"numbers": {
    "translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.4, "x": 0, "y": 240}],
    "scale": [{"time": 0, "x": 2, "y": 2}, {"time": 0.4, "x": 2, "y": 2}]}}},
  "Open_Gems": {"bones": {"numbers": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.4, "x": 0, "y": 240}]}}},
  "Open_Fuel": {"bones": {"numbers": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.4, "x": 0, "y": 240}]}}}
}
})";

// "Map" is the unit that SetUp shows first, so that the popup opens over something already active.
constexpr const char* kFinalRankUnits = R"(<UI><Units>
  <Unit ID="FinalRank" ResourceID="Layout2D:FinalRank" Class="PopupFinalRankUnderTest" Popup="true"
        FadeResource="SpineAnim:Test.NoSuchFade"/>
  <Unit ID="Map" ResourceID="Layout2D:Plain1"/>
</Units></UI>)";

// The sounds of the layout: object id and sound resource.
constexpr const char* kSounds[][2] = {{"AppearSnd", "Appear"},
                                      {"IdleSnd", "Idle"},
                                      {"GemSnd", "Gem"},
                                      {"CoinSnd", "Coin"},
                                      {"FuelSnd", "Fuel"}};

// The properties go in as raw XML, so the caller has to pass well-formed elements.
std::string FinalRankObject(const char* type, const char* name, const std::string& properties)
{
    return std::string("<Object Type=\"") + type + "\" Name=\"" + name + "\"><Properties>" + properties +
           "</Properties></Object>";
}

// A null id leaves out UI_ObjectID, which suits objects reached by their group alone. The plain
// "-" differs from every text the tests expect, so a match proves that the popup wrote it. The x
// scale of 0.4 is the base of the scale checks: 0.4 on a slot of scale 1, 0.8 on one of scale 2.
std::string FinalRankText(const char* name, const char* id, const std::string& extra = "")
{
    return std::string("<Object Type=\"Text\" Name=\"") + name + "\"><Properties>" +
           (id ? UITest::StringProperty("UI_ObjectID", id) : "") + extra +
           "<Scale Type=\"Vector2\">0.4;0.2</Scale></Properties><TextSource Type=\"Plain\"><Properties>"
           "<Text Type=\"string\">-</Text></Properties></TextSource></Object>";
}

// An object's name and its id can differ: the text named "Count" has the id "CountText". "Thanks",
// "Glow" and "WinterGlow" have no id and are told apart by their group; "WinterGlow" also asks for
// an occasion that the tests never set. The box has Autoplay off, so that it moves when the popup
// starts an animation.
std::string FinalRankLayout()
{
    std::string objects =
        FinalRankText("Rank", "Rank") + FinalRankText("LocName", "LocName") +
        FinalRankText("Count", "CountText") + FinalRankText("Ok", "Text_OK") +
        FinalRankText("Claim", "Text_Claim") +
        FinalRankText("Thanks", nullptr, UITest::StringProperty("AdditionalStringProperty", "no_reward")) +
        FinalRankText("Glow", nullptr, UITest::StringProperty("AdditionalStringProperty", "reward")) +
        FinalRankText("WinterGlow", nullptr,
                      UITest::StringProperty("AdditionalStringProperty", "reward") +
                          UITest::StringProperty("Occasion", "winter")) +
        FinalRankObject("SpineAnim", "Box",
                        UITest::StringProperty("UI_ObjectID", "Box") +
                            "<Asset Type=\"Asset\">SpineAnim:FinalBox</Asset>" +
                            UITest::BoolProperty("Autoplay", false));
    // The id serves as the object's name too, and the asset name is the one under which SetUp adds
    // the sound resource.
    for (const auto& [id, sound] : kSounds)
        objects += FinalRankObject("Sound", id,
                                   UITest::StringProperty("UI_ObjectID", id) +
                                       "<Asset Type=\"Asset\">Sound:" + sound + "</Asset>");
    return LayoutTest::LayoutXml("1.8", objects);
}

// Counts the game event the popup reports a seen tournament with.
class TournamentUpdates : public Orvane::IEventHandler
{
public:
    int32_t HandleEvent(const Orvane::CEvent& event) override
    {
        // AcceptsEvent lets everything through, so the choice is made here: an event that is no
        // game event, or has another name, is passed over without being counted.
        const auto* game = dynamic_cast<const Skyhaul::Event*>(&event);
        if (game && std::string(game->GetName()) == PopupFinalRank::kUpdatedEvent)
            ++count;
        return 1;
    }
    bool AcceptsEvent(uint32_t) override { return true; }

    int count = 0;
};

// Shows the popup through the real dialog manager and watches it from outside: balances in the
// game data, claims in the reward rig, rows in the telemetry and boxes in the animation register.
// Most tests go through Open, which grants a reward and shows the popup with clean counters, then
// OpenBox or Close.
class PopupFinalRankTest : public DialogTest::DialogManagerTest
{
protected:
    void SetUp() override
    {
        DialogManagerTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so this one has to
        // stop by itself.
        if (HasFatalFailure())
            return;
        // Before the reports' client: telemetry goes to the client made last.
        m_Rewards = std::make_unique<TestSupport::RewardRig>();
        ASSERT_TRUE(m_Reports.Start());
        m_Module.SetContext(nullptr, &m_SoundEvents);
        m_Module.Init();
        m_Module.StopTicker();
        // A loader is added only if the manager has none for this kind.
        if (!manager.FindLoader(Orvane::CResourceSound::kKindName))
            manager.AddLoader(new Orvane::CResourceSound::Loader());
        auto* sounds = static_cast<Orvane::CResourceSound::Loader*>(
            manager.FindLoader(Orvane::CResourceSound::kKindName));
        tinyxml2::XMLDocument soundElement;
        ASSERT_EQ(soundElement.Parse("<Sound/>"), tinyxml2::XML_SUCCESS);
        // The resources are loaded here, one by one, so a sound that fails to load is named by the
        // check and not found out later as a silent popup.
        for (const auto& [id, sound] : kSounds) {
            m_Audio.WriteWav(std::string("Root/") + sound + ".wav", 500);
            const std::string name = std::string("Sound:") + sound;
            auto* resource = sounds->ParseParams(name.c_str(), sound, soundElement.FirstChildElement(), true);
            manager.AddResource(name.c_str(), resource);
            Load(resource);
            ASSERT_TRUE(resource->IsLoaded()) << sound;
            manager.RequestResource(resource, false, false);
        }
        auto* skeletons = static_cast<Orvane::CResourceSpineAnim::CLoader*>(
            manager.FindLoader(Orvane::CResourceSpineAnim::kKindName));
        ASSERT_NE(skeletons, nullptr);
        // The skeleton has bones and slots but no pictures, hence the description that turns the
        // atlas off.
        Write("FinalBox.json", kBoxJson);
        Write("FinalBox.xml", "<SpineAnim><UseAtlas>False</UseAtlas></SpineAnim>");
        Orvane::CResourceSpineAnim::CParams params;
        auto* box = skeletons->Create("SpineAnim:FinalBox", "FinalBox", params);
        manager.AddResource("SpineAnim:FinalBox", box);
        Load(box);
        ASSERT_TRUE(box->IsLoaded());
        manager.RequestResource(box, false, false);
        // The layout comes after the sounds and the skeleton because it refers to them by name.
        manager.RequestResource(LoadLayout("Layout2D:FinalRank", "FinalRank", FinalRankLayout()), false,
                                false);
        m_Manager.GetRegistry()->RegisterUnitFactory(
            kUnderTest, new Orvane::GenericTypedFactory<Orvane::UI::Unit, PopupFinalRank>());
        tinyxml2::XMLDocument units;
        ASSERT_EQ(units.Parse(kFinalRankUnits), tinyxml2::XML_SUCCESS);
        m_Manager.LoadUnits(units, &manager);

        m_Data = std::make_unique<Skyhaul::GameData>();
        m_Tourneys = std::make_unique<TestSupport::TournamentRig>(m_Tournaments);
        // Ended, its final results not in yet.
        TestSupport::TournamentRig::Competition tournament;
        // The results are placed as not final so that a showing has something to change: the first
        // test expects them to be ready afterwards, and one update event.
        tournament.location = 3;
        tournament.lid = kTournament;
        tournament.state = Skyhaul::TournamentManager::kStateFinished;
        tournament.finalResults = false;
        m_Tourneys->Place(tournament);
        Skyhaul::GameContext::SetOccasion("");
        m_Dispatcher.AddHandler(&m_Updates, true);
        ASSERT_NO_FATAL_FAILURE(PassStartScreen());
        // The map is shown and its fade run out first, so the frames counted later belong to the
        // popup alone.
        Show("Map");
        PastFade();
    }
    void TearDown() override
    {
        m_Dialogs.reset();
        m_Manager.DestroyAllUnits();
        Skyhaul::ClearUnitAnimations();
        m_Dispatcher.RemoveHandler(&m_Updates);
        m_Rewards.reset();
        m_Tourneys.reset();
        Skyhaul::Nimbrel_Helper::ResetAnswers();
        Skyhaul::GameContext::SetOccasion("");
        StandInLog::Clear();
        m_Data.reset();
        m_Reports.Stop();
        DialogManagerTest::TearDown();
    }

    // The service grants the final-rank reward of that data to a fresh manager (no id claimed yet).
    void Grant(const nlohmann::json& data)
    {
        // A manager remembers the ids it has claimed and would drop a second grant of kRewardId,
        // so the tests that loop over cases need a new one each time. If a test has removed the
        // manager, none is added, and the reply below finds nobody to take it.
        if (m_Rewards->rewards) {
            m_Rewards->Remove();
            m_Rewards->Add();
        }
        m_Rewards->Reply({{{"rid", kRewardId}, {"code", 10}, {"data", data}}});
        // Taken after the reply, as the mark from which ClaimsOf counts.
        m_ClaimsBefore = m_Rewards->Claims().size();
    }
    // The claims of that id sent since the grant.
    size_t ClaimsOf(const std::string& id) const
    {
        // Copied into a local so that both iterators belong to the same vector. With two claims on
        // the list at the grant and three now, the count starts at index 2 and looks at one item.
        // Without a grant the mark is 0 and the whole list is searched.
        const std::vector<nlohmann::json> claims = m_Rewards->Claims();
        return static_cast<size_t>(
            std::count_if(claims.begin() + static_cast<std::ptrdiff_t>(m_ClaimsBefore), claims.end(),
                          [&id](const nlohmann::json& item) { return item["id"] == id; }));
    }

    // The pending reward set, the popup pointed at it, shown over the map and active; the books are clean.
    PopupFinalRank& Open(const nlohmann::json& data)
    {
        Grant(data);
        auto* popup = dynamic_cast<PopupFinalRank*>(Unit(kUnit));
        // An EXPECT, since the fatal ASSERT forms need a function that returns void and this one
        // returns the popup.
        EXPECT_NE(popup, nullptr);
        // The id has to be set before the showing, because that is when the popup reads the
        // pending reward.
        popup->SetRewardId(kRewardId);
        // The audio clock stands still: the last showing's sounds would play on.
        if (popup->GetLayout())
            for (const auto& sound : kSounds)
                Sound(*popup, sound[0]).Stop();
        // Coins and gems start from zero, so a test can compare them with the reward itself. Fuel
        // keeps its value, which is noted in m_Fuel and added to the expected amount.
        m_Data->SetCoins(0, true);
        m_Data->SetGems(0, true);
        m_Fuel = m_Data->GetFuel();
        // Cleared after the balances are set and just before the showing, so that what the tests
        // read comes from the popup.
        m_Reports.Clear();
        m_Updates.count = 0;
        StandInLog::Clear();
        Show(kUnit);
        // A frame of zero length makes the unit active without moving the box, so the frames
        // counted from here start at time zero.
        m_Dialogs->Update(0.0f);
        EXPECT_TRUE(popup->IsActive());
        return *popup;
    }
    // Submit while the box is still falling is ignored; once it has fallen the box opens. The frames
    // already run since the showing are given.
    void OpenBox(PopupFinalRank& popup, int elapsed = 0)
    {
        // Twelve frames are 0.6 s: half a second of waiting and 0.1 s of the 0.2 s fall. Three
        // more make 0.75 s, past the landing at 0.7 s. A caller that has already run 11 frames
        // passes 11, and one frame is run here. The ASSERTs leave this function alone, so callers
        // wrap it in ASSERT_NO_FATAL_FAILURE.
        Frames(12 - elapsed);
        ASSERT_TRUE(Box(popup).IsPlaying(0)) << "still falling";
        popup.OnSubmit(nullptr);
        EXPECT_FALSE(popup.IsBoxOpened());
        Frames(3);
        ASSERT_FALSE(Box(popup).IsPlaying(0)) << "fallen";
        popup.OnSubmit(nullptr);
        ASSERT_TRUE(popup.IsBoxOpened());
    }
    void Close()
    {
        // Hides the popup without a submit, which is also how the tests close it in the middle of
        // an opening. The fade has to run out before the unit counts as inactive.
        Hide(kUnit);
        PastFade();
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            m_Dialogs->Update(kFrame);
    }
    static Orvane::CSpineAnimation& Box(PopupFinalRank& popup) { return *popup.GetBox()->GetAnimation(); }
    static Orvane::Layout::IObject& Child(PopupFinalRank& popup, const char* name)
    {
        // Looks the object up by its Name, while Sound below goes by UI_ObjectID. The popup must
        // have its layout, and the name must be in it.
        return *LayoutTest::ChildNamed(popup.GetLayout(), name);
    }
    static Orvane::Layout::CTextObject& Text(PopupFinalRank& popup, const char* name)
    {
        // The cast is unchecked, so the name has to belong to a text object.
        return static_cast<Orvane::Layout::CTextObject&>(Child(popup, name));
    }
    static Orvane::Layout::CSoundObject& Sound(PopupFinalRank& popup, const char* id)
    {
        return static_cast<Orvane::Layout::CSoundObject&>(
            *Skyhaul::FindLayoutChildById(popup.GetLayout(), id));
    }
    std::vector<std::string> Telemetry() const { return m_Reports.Telemetry("EVENT"); }

    // Members are destroyed in reverse order, so the order here matters: the sound module goes
    // before the event dispatcher it was given by address and before the audio session, and the
    // tournament rig goes before the manager it works on.
    SoundTest::AudioSession m_Audio;
    Orvane::CEventDispatcher m_SoundEvents;
    Orvane::CSoundModule m_Module;
    TestSupport::ReportsRig m_Reports;
    std::unique_ptr<Skyhaul::GameData> m_Data;
    std::unique_ptr<TestSupport::RewardRig> m_Rewards;
    size_t m_ClaimsBefore = 0;
    Skyhaul::TournamentManager m_Tournaments;
    std::unique_ptr<TestSupport::TournamentRig> m_Tourneys;
    TournamentUpdates m_Updates;
    int32_t m_Fuel = 0;
};

// Follows one reward through the whole life of the popup: shown, falling, opened by a submit,
// closed by itself, credited, reported and claimed, and then shown once more to prove that nothing
// is paid twice.
TEST_F(PopupFinalRankTest, AGemsRewardFallsOpensWithItsSoundRidesTheSlotClosesAndIsCreditedOnce)
{
    PopupFinalRank& popup = Open({{"loc", 3},
                                  {"rank", 2},
                                  {"lid", kTournament},
                                  {"grp", "g7"},
                                  {"rtype", 0},
                                  {"rlevel", 1},
                                  {"reward", {{"gems", 50}}}});
    EXPECT_TRUE(popup.HasReward());
    EXPECT_EQ(popup.GetRewardType(), "gems");
    EXPECT_TRUE(Sound(popup, "AppearSnd").IsPlaying());
    // The count stays hidden until the box opens, while the claim text takes the place of OK from
    // the start.
    EXPECT_TRUE(popup.GetBox()->IsVisible());
    EXPECT_TRUE(Text(popup, "Claim").IsVisible());
    EXPECT_FALSE(Text(popup, "Ok").IsVisible());
    EXPECT_FALSE(Text(popup, "Count").IsVisible());
    EXPECT_TRUE(Text(popup, "Glow").IsVisible());
    EXPECT_FALSE(Text(popup, "WinterGlow").IsVisible()) << "another occasion's";
    EXPECT_FALSE(Text(popup, "Thanks").IsVisible());
    EXPECT_STREQ(Text(popup, "Rank").GetText(), "2");
    EXPECT_TRUE(Text(popup, "LocName").IsVisible());
    // SetUp placed this tournament without final results, so the showing itself must have marked
    // them.
    EXPECT_TRUE(m_Tournaments.FindTournamentData(kTournament)->AreResultsReady()) << "the final results seen";
    EXPECT_EQ(m_Updates.count, 1);

    // The fall waits half a second.
    Frames(9);
    // Nine frames are 0.45 s, so "Falling" is already set on track 0 but its time has not begun to
    // run. Two more frames make 0.55 s, and it moves.
    EXPECT_STREQ(Box(popup).GetCurrentAnimationName(0), "Falling");
    EXPECT_FLOAT_EQ(Box(popup).GetAnimationTime(0), 0.0f);
    Frames(2);
    EXPECT_GT(Box(popup).GetAnimationTime(0), 0.0f);

    ASSERT_NO_FATAL_FAILURE(OpenBox(popup, 11));
    EXPECT_STREQ(Box(popup).GetCurrentAnimationName(0), "Open_Gems");
    EXPECT_TRUE(Sound(popup, "GemSnd").IsPlaying());
    EXPECT_FALSE(Sound(popup, "CoinSnd").IsPlaying());
    EXPECT_FALSE(Sound(popup, "IdleSnd").IsPlaying());
    EXPECT_TRUE(Text(popup, "Count").IsVisible());
    EXPECT_STREQ(Text(popup, "Count").GetText(), "50");
    // While it opens, the box is in the register of animations drawn over the units, entered under
    // the popup's unit id.
    const auto over = Skyhaul::ListUnitAnimations();
    ASSERT_EQ(over.size(), 1u);
    EXPECT_EQ(over[0].first, kUnit);
    EXPECT_EQ(over[0].second, static_cast<Orvane::Layout::IObject*>(popup.GetBox()));

    // Four frames are 0.2 s, half of the opening, so the slot has risen 120 skeleton units, a
    // quarter of a layout unit. The bound of 0.1 leaves room for the frame on which the animation
    // starts.
    Frames(4);
    EXPECT_GT(Text(popup, "Count").GetOffset().y, 0.1f) << "the count rides the slot";
    EXPECT_NEAR(Text(popup, "Count").GetEffectiveScale().x, 0.4f, 1e-4f) << "the slot's scale is 1";
    EXPECT_EQ(m_Data->GetGems(), 0) << "credited at the close";
    // With the four before, this makes 0.5 s, past the 0.4 s opening; the box has to be out of the
    // register by then, before the fade of the close has run.
    Frames(6);
    EXPECT_EQ(Skyhaul::CountUnitAnimations(), 0u);
    PastFade();
    EXPECT_TRUE(popup.IsInactive()) << "it closed itself at the end of the opening";
    EXPECT_EQ(m_Data->GetGems(), 50);
    EXPECT_EQ(m_Data->GetCoins(), 0);
    // The credit row comes before the finish row. Both begin with the tournament id and the
    // location in two digits. In the finish row "g7|1" is the group and a 1 for a reward claimed,
    // "static-rewards|1" is the rule for rtype 0 with the level, and the last number is the rank.
    EXPECT_EQ(Telemetry(), (std::vector<std::string>{
                               R"(["EVENT","tour-loc3|LOC03","","GEMS","REWARD",50])",
                               R"(["EVENT","tour-loc3|LOC03","g7|1","static-rewards|1","FINISH",2])"}));
    EXPECT_EQ(ClaimsOf(kRewardId), 1u);
    EXPECT_EQ(m_Rewards->rewards->FindReward(kRewardId), nullptr);
    // The popup drops the id when it closes, so it has to be set again for the second showing.
    EXPECT_TRUE(popup.GetRewardId().empty());

    // The claim removed the reward: showing the popup again credits nothing.
    popup.SetRewardId(kRewardId);
    m_Reports.Clear();
    Show(kUnit);
    m_Dialogs->Update(0.0f);
    Close();
    EXPECT_EQ(m_Data->GetGems(), 50);
    // With no pending reward the location, level and rank are back at 0 and the texts are empty; a
    // value left over from the first showing would appear in this row.
    EXPECT_EQ(Telemetry(),
              (std::vector<std::string>{R"(["EVENT","|LOC00","|0","static-rewards|0","FINISH",0])"}))
        << "nothing of the last result is reported again";
}

TEST_F(PopupFinalRankTest, TheAlphabeticallyFirstRewardOpensAndEveryKnownRewardIsCreditedAtTheClose)
{
    const struct
    {
        // A JSON object keeps its keys sorted, so {"gems", "coins"} is read as coins first,
        // whatever the order written here. The first key names the type, the opening and the
        // count.
        nlohmann::json reward;
        const char* type;
        const char* opening;
        const char* sound;
        const char* count;
        int32_t coins, gems, fuel;
        // Credits have an order of their own: in the second case fuel is what opens, yet the gems
        // row comes before the fuel row.
        std::vector<std::string> credits;
    } cases[] = {
        {{{"gems", 5}, {"coins", 100}},
         "coins",
         "Open_Coins",
         "CoinSnd",
         "100",
         100,
         5,
         0,
         {R"(["EVENT","|LOC03","","COINS","REWARD",100])", R"(["EVENT","|LOC03","","GEMS","REWARD",5])"}},
        {{{"gems", 5}, {"fuel", 3}},
         "fuel",
         "Open_Fuel",
         "FuelSnd",
         "3",
         0,
         5,
         3,
         {R"(["EVENT","|LOC03","","GEMS","REWARD",5])", R"(["EVENT","|LOC03","","FUEL","REWARD",3])"}},
        // Neither credited nor opened: only the box shows.
        {{{"apples", 4}}, "apples", "", nullptr, "4", 0, 0, 0, {}},
        // A zero is credited as nothing and not reported, yet counts as claimed.
        {{{"coins", 0}, {"gems", "many"}}, "coins", "Open_Coins", "CoinSnd", "0", 0, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reward.dump());
        // There is no "lid" and no "grp" in this data, so those parts of the rows stay empty:
        // "|LOC03" and "|1".
        PopupFinalRank& popup = Open({{"loc", 3}, {"rank", 9}, {"reward", c.reward}});
        EXPECT_EQ(popup.GetRewardType(), c.type);
        ASSERT_NO_FATAL_FAILURE(OpenBox(popup));
        // The name can be null when no animation is set, as with a reward that has no opening, and
        // a std::string must not be built from null.
        const char* opening = Box(popup).GetCurrentAnimationName(0);
        EXPECT_EQ(std::string(opening ? opening : ""), c.opening);
        EXPECT_STREQ(Text(popup, "Count").GetText(), c.count);
        for (const char* sound : {"CoinSnd", "GemSnd", "FuelSnd"})
            EXPECT_EQ(Sound(popup, sound).IsPlaying(), c.sound && std::string(sound) == c.sound) << sound;
        // The text takes over the slot's scale in an update, so right after the submit it still
        // has its own 0.4. Two frames later it is 0.4 times 2.
        if (std::string(c.opening) == "Open_Coins")
            EXPECT_NEAR(Text(popup, "Count").GetEffectiveScale().x, 0.4f, 1e-4f) << "before the first frame";
        Frames(2);
        if (std::string(c.opening) == "Open_Coins")
            EXPECT_NEAR(Text(popup, "Count").GetEffectiveScale().x, 0.8f, 1e-4f) << "the slot doubles it";
        // Twelve frames since the submit are 0.6 s, longer than the 0.4 s opening. The reward
        // without an opening has to close within the same time.
        Frames(10);
        PastFade();
        EXPECT_TRUE(popup.IsInactive());
        EXPECT_EQ(m_Data->GetCoins(), c.coins);
        EXPECT_EQ(m_Data->GetGems(), c.gems);
        EXPECT_EQ(m_Data->GetFuel(), m_Fuel + c.fuel);
        std::vector<std::string> expected = c.credits;
        // The key decides, not the amount: {"coins": 0} gives "|1" although nothing is credited,
        // while {"apples": 4} gives "|0".
        const bool claimed =
            c.reward.contains("coins") || c.reward.contains("gems") || c.reward.contains("fuel");
        expected.push_back(std::string(R"(["EVENT","|LOC03","|)") + (claimed ? "1" : "0") +
                           R"(","static-rewards|0","FINISH",9])");
        EXPECT_EQ(Telemetry(), expected);
        EXPECT_EQ(Skyhaul::CountUnitAnimations(), 0u);
    }
}

TEST_F(PopupFinalRankTest, WithoutARewardTheOkTextShowsNoBoxAndSubmitClosesReportingNothingClaimed)
{
    // The braces {1, 2} make a JSON array, so the last case has a "reward" member that is no
    // object; it has to behave just as if there were none.
    const struct
    {
        const char* name;
        nlohmann::json data;
    } cases[] = {
        {"no reward member", {{"loc", 3}, {"rank", 12}, {"grp", "g2"}}},
        {"an empty reward", {{"loc", 3}, {"rank", 12}, {"grp", "g2"}, {"reward", nlohmann::json::object()}}},
        {"a reward of another type", {{"loc", 3}, {"rank", 12}, {"grp", "g2"}, {"reward", {1, 2}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PopupFinalRank& popup = Open(c.data);
        EXPECT_FALSE(popup.HasReward());
        EXPECT_TRUE(Text(popup, "Ok").IsVisible());
        EXPECT_FALSE(Text(popup, "Claim").IsVisible());
        EXPECT_FALSE(popup.GetBox()->IsVisible());
        EXPECT_TRUE(Text(popup, "Thanks").IsVisible());
        EXPECT_FALSE(Text(popup, "Glow").IsVisible());
        // No frames are run first: with no box to wait for, the submit is obeyed at once.
        popup.OnSubmit(nullptr);
        PastFade();
        EXPECT_TRUE(popup.IsInactive()) << "submit closes it at once";
        EXPECT_EQ(Skyhaul::CountUnitAnimations(), 0u);
        EXPECT_EQ(Telemetry(),
                  (std::vector<std::string>{R"(["EVENT","|LOC03","g2|0","static-rewards|0","FINISH",12])"}));
        // A result without a reward is still claimed, as the pending entry has to be used up too.
        EXPECT_EQ(ClaimsOf(kRewardId), 1u);
    }
}

// The members are read with their types; one of another type counts as absent and is logged.
TEST_F(PopupFinalRankTest, TheRuleAndLevelFormTheFinishModifierAndMembersOfAnotherTypeCountAsAbsent)
{
    // The rule names for rtype are 0 static-rewards, 1 dynamic-checkpoint and 2
    // dynamic-cumulative; 7 and -1 give "unknown". A member counted as absent falls back to 0, so
    // 1.5 ends up as static-rewards. The level 4294967296 is 2 to the power 32, which would also
    // become 0 if it were cut to 32 bits, so there the log line is what tells the two apart. The
    // group "%s%n" has to come through unchanged, which shows that the text is not taken as a
    // format.
    const struct
    {
        nlohmann::json data;
        const char* finish;
        // Null means that the log is not looked at, not that it must be empty.
        const char* logged;
    } cases[] = {
        {{{"loc", 3}, {"rank", 4}, {"rtype", 1}, {"rlevel", 3}},
         R"(["EVENT","|LOC03","|0","dynamic-checkpoint|3","FINISH",4])",
         nullptr},
        {{{"loc", 3}, {"rank", 4}, {"rtype", 2}, {"rlevel", 0}},
         R"(["EVENT","|LOC03","|0","dynamic-cumulative|0","FINISH",4])",
         nullptr},
        {{{"loc", 3}, {"rank", 4}, {"rtype", 7}, {"rlevel", 2}},
         R"(["EVENT","|LOC03","|0","unknown|2","FINISH",4])",
         nullptr},
        {{{"loc", 3}, {"rank", 4}, {"rtype", -1}, {"rlevel", 2}},
         R"(["EVENT","|LOC03","|0","unknown|2","FINISH",4])",
         nullptr},
        {{{"loc", 3}, {"rank", "4"}, {"rtype", 1}, {"rlevel", 3}},
         R"(["EVENT","|LOC03","|0","dynamic-checkpoint|3","FINISH",0])",
         "\"rank\" is no 32-bit integer"},
        {{{"loc", 3}, {"rank", 4}, {"lid", 17}, {"grp", "%s%n"}, {"rtype", 1.5}, {"rlevel", 3}},
         R"(["EVENT","|LOC03","%s%n|0","static-rewards|3","FINISH",4])",
         "\"lid\" is no text"},
        {{{"loc", 3}, {"rank", 4}, {"rlevel", 4294967296}},
         R"(["EVENT","|LOC03","|0","static-rewards|0","FINISH",4])",
         "\"rlevel\" is no 32-bit integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data.dump());
        // The capture has to be in place before Open, because the members are read during the
        // showing.
        TestSupport::LogCapture log;
        PopupFinalRank& popup = Open(c.data);
        // Closed without a submit, so the finish row is shown not to depend on the box being
        // opened.
        Close();
        EXPECT_TRUE(popup.IsInactive());
        EXPECT_EQ(Telemetry(), std::vector<std::string>{c.finish});
        if (c.logged)
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
    }
}

// A "loc" that is left out counts as 0, and both hide the name. The telemetry still carries the
// location, padded to two digits: LOC00, LOC03, LOC12. The id "other" belongs to no tournament
// placed in the rig, yet it is reported as given.
TEST_F(PopupFinalRankTest, TheLocationNameShowsOnlyForALocationAboveZero)
{
    const struct
    {
        nlohmann::json data;
        bool shown;
        const char* telemetryClass;
    } cases[] = {
        {{{"loc", 3}, {"lid", kTournament}}, true, "tour-loc3|LOC03"},
        {{{"loc", 0}, {"lid", kTournament}}, false, "tour-loc3|LOC00"},
        {{{"lid", kTournament}}, false, "tour-loc3|LOC00"},
        {{{"loc", 12}, {"lid", "other"}}, true, "other|LOC12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data.dump());
        PopupFinalRank& popup = Open(c.data);
        EXPECT_EQ(Text(popup, "LocName").IsVisible(), c.shown);
        Close();
        const std::vector<std::string> telemetry = Telemetry();
        ASSERT_EQ(telemetry.size(), 1u);
        // Element 0 is the word "EVENT"; element 1 is the tournament and location part.
        EXPECT_EQ(nlohmann::json::parse(telemetry[0]).at(1), c.telemetryClass);
    }
}

TEST_F(PopupFinalRankTest, APopupWithoutAPendingRewardShowsItsLayoutAndStillReportsAndClaims)
{
    auto* popup = dynamic_cast<PopupFinalRank*>(Unit(kUnit));
    ASSERT_NE(popup, nullptr);
    // No Grant is made for this id, so the popup finds nothing under it and m_ClaimsBefore stays
    // 0.
    popup->SetRewardId("unknown-reward");
    Show(kUnit);
    m_Dialogs->Update(0.0f);
    EXPECT_FALSE(popup->HasReward());
    EXPECT_EQ(m_Updates.count, 0);
    popup->OnSubmit(nullptr);
    PastFade();
    EXPECT_TRUE(popup->IsInactive());
    EXPECT_EQ(Telemetry(),
              (std::vector<std::string>{R"(["EVENT","|LOC00","|0","static-rewards|0","FINISH",0])"}));
    EXPECT_EQ(ClaimsOf("unknown-reward"), 0u) << "nothing pending to claim";
    // The close sent no claim but left the id marked as claimed in the manager, so a reward that
    // arrives under it later is not taken in.
    m_Rewards->Reply({{{"rid", "unknown-reward"}, {"code", 10}, {"data", {{"loc", 3}}}}});
    EXPECT_EQ(m_Rewards->rewards->FindReward("unknown-reward"), nullptr) << "the id was claimed";
}

TEST_F(PopupFinalRankTest, WithoutARewardManagerNothingIsReadCreditedOrClaimed)
{
    // Done before Grant, which then leaves the manager out and sends its reply to nobody.
    m_Rewards->Remove();
    auto* popup = dynamic_cast<PopupFinalRank*>(Unit(kUnit));
    ASSERT_NE(popup, nullptr);
    popup->SetRewardId(kRewardId);
    Grant({{"loc", 3}, {"reward", {{"gems", 5}}}});
    Show(kUnit);
    m_Dialogs->Update(0.0f);
    EXPECT_FALSE(popup->HasReward());
    Close();
    EXPECT_EQ(m_Data->GetGems(), 0);
    // Unlike a popup whose id is merely unknown, this one sends no finish row either.
    EXPECT_TRUE(Telemetry().empty());
    EXPECT_EQ(ClaimsOf(kRewardId), 0u);
}

// The register holds the box by address: a close during the opening must not leave it there for the
// unload to free under it.
TEST_F(PopupFinalRankTest, ClosedWhileTheBoxOpensThenUnloadedLeavesNothingInTheAnimationRegister)
{
    PopupFinalRank& popup = Open({{"loc", 3}, {"reward", {{"gems", 50}}}});
    ASSERT_NO_FATAL_FAILURE(OpenBox(popup));
    // Shows that the box was really registered; without this the zero after the close would prove
    // nothing.
    ASSERT_EQ(Skyhaul::CountUnitAnimations(), 1u);
    Close();
    EXPECT_TRUE(popup.IsInactive());
    EXPECT_EQ(Skyhaul::CountUnitAnimations(), 0u);
    EXPECT_EQ(m_Data->GetGems(), 50) << "a close during the opening still pays";
    // The layout owns the box, so destroying it frees the address that the register held during
    // the opening.
    popup.Unload();
    popup.DestroyLayout();
    // A pointer left behind would be read here.
    Skyhaul::DrawUnitAnimationsFor(kUnit, false);
    EXPECT_EQ(Skyhaul::CountUnitAnimations(), 0u);
}

TEST_F(PopupFinalRankTest, ReleasedWithItsLayoutWhileTheBoxOpensLeavesNothingInTheAnimationRegister)
{
    PopupFinalRank& popup = Open({{"loc", 3}, {"reward", {{"gems", 50}}}});
    ASSERT_NO_FATAL_FAILURE(OpenBox(popup));
    ASSERT_EQ(Skyhaul::CountUnitAnimations(), 1u);
    // Here the resources go while the popup is still shown, with no close beforehand, so the
    // release itself has to take the box out of the register.
    popup.ReleaseResources(true, true);
    EXPECT_EQ(Skyhaul::CountUnitAnimations(), 0u);
    EXPECT_EQ(popup.GetBox(), nullptr);
    Skyhaul::DrawUnitAnimationsFor(kUnit, false);
    EXPECT_EQ(Skyhaul::CountUnitAnimations(), 0u);
    // The popup has no layout and no box left, and closing it still has to work.
    Close();
    EXPECT_TRUE(popup.IsInactive());
}

// The game's own popup over the game's data, with its main dictionary, built as the dialog manager
// builds it and shown for a pending reward of location 1.
class PopupFinalRankData : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(m_Picture.SetUpPicture(64, 64));
        // The factories have to be there before the unit is built, or the layout's button would
        // have no control to be made from.
        Skyhaul::RegisterControlFactories(m_Picture.GetRegistry());
        // The game loads its dictionary at start; the popup's layout does not declare it.
        m_Picture.LoadResources(
            R"(<Directory Path="" ExplicitDir="True">)"
            R"(<Dictionary Name="Dictionary:Dictionary" FileName="Dictionary"/></Directory>)");
        m_Rewards = std::make_unique<TestSupport::RewardRig>();
    }
    void TearDown() override
    {
        // The reward rig goes before the picture rig, the reverse of SetUp.
        m_Rewards.reset();
        m_Picture.TearDownPicture();
        StandInLog::Clear();
    }

    TestSupport::ControlPictureRig m_Picture;
    std::unique_ptr<TestSupport::RewardRig> m_Rewards;
};

TEST_F(PopupFinalRankData, TheGamesPopupTitlesRanksAndCountsFromItsPhrasesAndHasItsGroupsSoundsSubmitAndBox)
{
    auto* popup =
        m_Picture.BuildUnit<PopupFinalRank>("Layout2D:GUI.Units.Popup_FinalRank", PopupFinalRank::kUnitId);
    ASSERT_NE(popup, nullptr);
    m_Rewards->Reply({{{"rid", kRewardId},
                       {"code", 10},
                       {"data", {{"loc", 1}, {"rank", 2}, {"reward", {{"coins", 1500}}}}}}});
    popup->SetRewardId(kRewardId);
    // There is no dialog manager in this fixture, so the tests activate the popup and step it
    // themselves.
    popup->Activate(false);
    const Orvane::Layout::CLayout2D* layout = popup->GetLayout();
    ASSERT_NE(layout, nullptr);
    const auto shown = [layout](const char* id) {
        // A missing object, one that is no text and a null text all give "(none)", so a failed
        // comparison prints something readable.
        const auto* text =
            dynamic_cast<const Orvane::Layout::CTextObject*>(Skyhaul::FindLayoutChildById(layout, id));
        const char* value = text ? text->GetText() : nullptr;
        return std::string(value ? value : "(none)");
    };
    EXPECT_EQ(shown("LocName"), "Meadow tournament");
    EXPECT_EQ(shown("Rank"), "Final rank: 2");
    // The 1500 of the reward appears with its thousands separated.
    EXPECT_EQ(shown("CountText"), "1,500");
    for (const char* id : {"Rank", "LocName", "CountText", "Text_OK", "Text_Claim"}) {
        const Orvane::Layout::IObject* text = Skyhaul::FindLayoutChildById(layout, id);
        ASSERT_NE(text, nullptr) << id;
        EXPECT_EQ(text->GetTypeID(), Orvane::Layout::IObject::TypeText) << id;
    }
    for (const char* id : {"AppearSnd", "IdleSnd", "GemSnd", "CoinSnd", "FuelSnd"}) {
        const auto* sound =
            dynamic_cast<const Orvane::Layout::CSoundObject*>(Skyhaul::FindLayoutChildById(layout, id));
        ASSERT_NE(sound, nullptr) << id;
    }
    std::vector<std::string> groups;
    // An object without the property gives null, the default passed here, and is skipped.
    for (size_t i = 0; i < layout->GetObjectCount(); ++i)
        if (const char* group = Skyhaul::GetObjectStringProperty(layout->GetObject(static_cast<int>(i)),
                                                                 "AdditionalStringProperty", nullptr))
            groups.push_back(group);
    // Exactly one object for each group, so the reward and no-reward states each have something to
    // show in the real layout.
    EXPECT_EQ(std::count(groups.begin(), groups.end(), PopupFinalRank::kRewardGroup), 1);
    EXPECT_EQ(std::count(groups.begin(), groups.end(), PopupFinalRank::kNoRewardGroup), 1);
    auto* submit = Skyhaul::FindLayoutChildById(layout, "SubmitButton");
    ASSERT_NE(submit, nullptr);
    EXPECT_STREQ(Skyhaul::GetObjectStringProperty(submit, "UI_Control", ""), "SmartButton");
    EXPECT_STREQ(Skyhaul::GetObjectStringProperty(submit, "UI_Action", ""), PopupFinalRank::kSubmitAction);
    const auto* box =
        dynamic_cast<const Orvane::Layout::CSpineAnimObject*>(Skyhaul::FindLayoutChildById(layout, "Box"));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->GetAnimation(), nullptr);
    // These are the names the popup plays, so one renamed in the game's skeleton would fail here.
    for (const char* animation : {"Falling", "Idle", "Open_Coins", "Open_Gems", "Open_Fuel"})
        EXPECT_TRUE(box->GetAnimation()->DoesAnimationExist(animation)) << animation;
    EXPECT_NE(box->GetAnimation()->FindSlot(PopupFinalRank::kNumbersSlot), nullptr);
}

// The layout's button runs the popup's "Submit": once the box has landed, it opens.
TEST_F(PopupFinalRankData, TheLayoutsButtonOpensTheLandedBox)
{
    auto* popup =
        m_Picture.BuildUnit<PopupFinalRank>("Layout2D:GUI.Units.Popup_FinalRank", PopupFinalRank::kUnitId);
    ASSERT_NE(popup, nullptr);
    m_Rewards->Reply({{{"rid", kRewardId}, {"code", 10}, {"data", {{"loc", 1}, {"reward", {{"gems", 5}}}}}}});
    popup->SetRewardId(kRewardId);
    popup->Activate(false);
    // At 60 frames a second this is 5 s. The real box has its own fall length, not the 0.2 s of
    // the test skeleton, so the bound is generous.
    constexpr int kFramesToLand = 300;
    for (int frame = 0; frame < kFramesToLand; ++frame)
        popup->Update(1.0f / 60.0f);
    Orvane::UI::Control* submit = popup->GetControl("SubmitButton");
    ASSERT_NE(submit, nullptr);
    // Goes through the control's action and not through OnSubmit directly, so that the link from
    // the layout's button to the popup is tested as well.
    submit->ExecuteAction();
    EXPECT_TRUE(popup->IsBoxOpened());
}
}
}
