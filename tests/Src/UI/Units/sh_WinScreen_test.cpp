// The win screen over the gameplay rig's location 7 (level 4: stars at 100, 200 and 300 money, coin
// multiplier 1), with a layout of our own whose parts all share one skeleton of known lengths: money
// 0.5 s, fills 1 s, pops 0.4 s, claimed pops 0.2 s, flights 0.6 s, box pops 0.8 s, the ribbon 0.5 s.
// Delays: money 0.1, fills 0.2, flights 0.25, boxes 0.3. Star rewards of level 4: 100 coins, 40 coins,
// 2 gems. What each result builds into the sequence, when the stars reach the player, what the piggy
// popup is told, what leaving pays (doubled by the video, into the piggy bank, with the permission
// banners), the double-coins offer, where the next button leads, the rating prompt, the forced
// interstitial and the level-end reports.
#include "Src/Flight/GameplayManagerRig.h"

#include "Src/AnalyticsJournalRig.h"
#include "Src/ChallengeRig.h"

#include "Framework/Layout/LayoutFileFixture.h"

#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/UI/ovObjectFactory.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Control.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Sdk/Notifications/Notifications.h"
#include "Src/Ads/sh_VideoAdsManager.h"
#include "Src/Flight/sh_HudHelper.h"
#include "Src/Map/sh_PopupPiggyBankMain.h"
#include "Src/Map/sh_PopupPiggyWinScreen.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Offers/OfferScriptsRig.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/Platform/sh_NotificationGlue.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/Tournaments/sh_ChallengeManager.h"
#include "Src/UI/Units/sh_WinScreen.h"
#include "Src/UI/sh_NotificationManager.h"
#include "Src/sh_ServerManager.h"
#include "support/JsonLines.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <string>
#include <vector>

namespace WinScreenTests
{
namespace
{
using GameplayManagerTests::GameplayManagerTest;
using GameplayManagerTests::kDt;
using Orvane::Layout::IObject;
using Skyhaul::GameplayManager;
using Skyhaul::StandInLog;
using Skyhaul::WinScreen;

// The constructor configures this level of location 7 itself, so the star limits and rewards the
// tests count on come from there and not from the rig's own levels.
constexpr int32_t kLevel = 4;

// Yields one animation entry of the skeleton's JSON. Two keys on bone "b", at 0 and at `length`,
// are enough: an animation lasts until its last key, so `length` is the duration the screen reads.
// The move by 10 has no meaning of its own.
std::string WinTimeline(const char* name, float length)
{
    return std::string("\"") + name +
           "\": {\"bones\": {\"b\": {\"translate\": [{\"time\": 0, \"x\": 0, \"y\": 0}, " +
           "{\"time\": " + std::to_string(length) + ", \"x\": 0, \"y\": 10}]}}}";
}

// Builds one skeleton with six animations for each star and one for the ribbon, 19 in all. Each
// spine part of the layout loads this same asset, so a part is told from another by the animation
// queued on it and not by its data.
std::string WinSkeleton()
{
    std::string animations;
    // The comma goes before an entry and is left out while the string is still empty, so the list
    // never ends in a comma, which JSON would reject.
    const auto add = [&animations](const std::string& name, float length) {
        animations += (animations.empty() ? "" : ",\n") + WinTimeline(name.c_str(), length);
    };
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        add("BucksToStar_" + n, 0.5f);
        add("StarFill_" + n, 1.0f);
        add("StarPop_" + n, 0.4f);
        add("ClaimedStarPop_" + n, 0.2f);
        add("StarToHud_" + n, 0.6f);
        add("BoxPop_" + n, 0.8f);
    }
    add("Ribbon", 0.5f);
    return R"({"skeleton": {"hash": "winparts", "spine": "3.6.53", "width": 24, "height": 24},
"bones": [{"name": "root"}, {"name": "b", "parent": "root"}],
"slots": [{"name": "s", "bone": "b", "attachment": "disc"}],
"skins": {"default": {"s": {"disc": {"width": 24, "height": 24}}}},
"animations": {)" +
           animations + "}}";
}

// The region name "disc" has to match the attachment in WinSkeleton's default skin. The attachment
// is looked up in the atlas by that name, and the skeleton does not load without it.
constexpr const char* kWinAtlas = "\nCarrier.bmp\nsize: 32,32\nformat: RGBA8888\nfilter: Linear,Linear\n"
                                  "repeat: none\ndisc\n  rotate: false\n  xy: 0, 0\n  size: 32, 32\n"
                                  "  orig: 32, 32\n  offset: 0, 0\n  index: -1\n";

constexpr const char* kWinResources = R"(<Resources>
    <Directory Path="GUI\Test\" ExplicitDir="True">
        <Layout2D Name="Layout2D:Test.WinScreen" FileName="WinScreen"/>
        <Layout2D Name="Layout2D:Test.WinBoard" FileName="WinBoard"/>
        <Layout2D Name="Layout2D:Test.WinEmpty" FileName="WinEmpty"/>
        <Layout2D Name="Layout2D:Test.WinTarget" FileName="WinTarget"/>
        <Layout2D Name="Layout2D:Test.WinPanel" FileName="WinPanel"/>
    </Directory>
    <Directory Path="Environments\Location_01\Config\" ExplicitDir="True">
        <Script Name="Script:Environments.Location_01.Config.Flight" FileName="Flight"/>
        <Script Name="Script:Environments.Location_01.Config.Gameplay" FileName="Gameplay"/>
    </Directory>
</Resources>
)";

// Writes one layout object marked with the WinScreenPart the screen knows it by. `more` goes
// unchanged inside Properties, so it has to be complete property elements. A Text object also gets
// a plain text source after its properties, with "-" as a visible sign that nobody has set the
// text yet.
std::string WinObject(const char* type, const std::string& name, const std::string& part,
                      const std::string& more)
{
    return "<Object Type=\"" + std::string(type) + "\" Name=\"" + name +
           "\"><Properties><WinScreenPart Type=\"string\">" + part + "</WinScreenPart>" + more +
           "</Properties>" +
           (std::string(type) == "Text" ? "<TextSource Type=\"Plain\"><Properties><Text "
                                          "Type=\"string\">-</Text></Properties></TextSource>"
                                        : "") +
           "</Object>";
}

// A spine part whose object name equals its part name, so the tests can find it by either.
// Autoplay is off: whatever Queued later finds on the part was put there by the screen. `delay` is
// stored as AutoplayDelay and is where the screen's delays come from, such as 0.1 for money and
// 0.2 for a fill.
std::string WinSpine(const std::string& part, float delay, const std::string& more = "")
{
    return WinObject(
        "SpineAnim", part, part,
        "<Asset Type=\"Asset\">SpineAnim:Test.WinParts</Asset><Autoplay Type=\"bool\">False</Autoplay>"
        "<AutoplayDelay Type=\"float\">" +
            std::to_string(delay) + "</AutoplayDelay>" + more);
}

// A nested board with a counter, registered under `id`. The text it counts in is the child named
// "Text" of the board's own layout, so a test that wants the shown number has to step into that
// layout.
std::string WinBoard(const std::string& part, const std::string& id)
{
    return WinObject("Layout2D", part, part,
                     "<Asset Type=\"Asset\">Layout2D:Test.WinBoard</Asset><UI_Control "
                     "Type=\"string\">ScoreBoardWithCounter</UI_Control><UI_ObjectID Type=\"string\">" +
                         id + "</UI_ObjectID>");
}

// Both result sounds share one asset. The tests tell which was chosen by the sound group the
// screen gives it, so the sound itself does not matter.
std::string WinSound(const std::string& part)
{
    return WinObject("Sound", part, part,
                     "<Asset Type=\"Asset\">Sound:Environments.Location_01.Sounds.Kitchen</Asset>");
}

// Assembles the whole win screen: single parts first, then one set for each star, then the reward
// panel, the score target and the next button. The names carry the star number from 1 to 3, and
// the tests build the same names to find the parts.
std::string WinLayoutXml()
{
    std::string objects =
        WinObject("Text", "Completed", "Completed", "") + WinObject("Text", "Failed", "Failed", "") +
        WinObject("Text", "LevelText", "LevelText", "") + WinSound("SoundCompleted") +
        WinSound("SoundFailed") +
        WinSpine("RibbonAnim", 0.0f, "<AnimationName Type=\"string\">Ribbon</AnimationName>");
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        objects += WinSpine("BucksToStar" + n, 0.1f) + WinSpine("StarFill" + n, 0.2f) +
                   WinSpine("StarPop" + n, 0.0f) + WinSpine("StarClaimedPop" + n, 0.0f) +
                   WinSpine("StarToHud" + n, 0.25f) + WinSpine("WinScreenBox" + n, 0.3f) +
                   WinBoard("WinScreenBoxText" + n, "BoxText" + n) + WinSpine("WinStarEmpty" + n, 0.0f) +
                   WinSpine("WinBoxClosed" + n, 0.0f);
        // Three dummies for each star, at x = 0.1 times the star and y = 0.1 times the place. No
        // two share an offset, so a panel's position tells which dummy it took: Dummy1_3 is at
        // 0.1;0.3.
        for (int d = 1; d <= 3; ++d)
            objects += WinObject("Dummy", "Dummy" + n + "_" + std::to_string(d),
                                 "Dummy" + n + "_" + std::to_string(d),
                                 "<Offset Type=\"Vector2\">" + std::to_string(0.1f * i) + ";" +
                                     std::to_string(0.1f * d) + "</Offset>");
    }
    // A single reward panel without a number serves as the template. The screen makes the numbered
    // panels RewInfoStarRewardBox1 to 3 from it, which is why the layout must not hold them
    // already.
    objects += WinObject("Layout2D", "Panel", "RewInfoStarRewardBox",
                         "<Asset Type=\"Asset\">Layout2D:Test.WinPanel</Asset>");
    objects += WinObject("Layout2D", "ScoreTarget", "ScoreTarget",
                         "<Asset Type=\"Asset\">Layout2D:Test.WinTarget</Asset>");
    // The x offset grows by 0.3 with the star, so comparing x alone shows which star the score
    // target was placed at.
    for (int i = 1; i <= 3; ++i)
        objects +=
            WinObject("Dummy", "ScoreTargetDummy" + std::to_string(i), "ScoreTargetDummy" + std::to_string(i),
                      "<Offset Type=\"Vector2\">" + std::to_string(0.3f * i) + ";-0.2</Offset>");
    // The layout gives the button a plain Hide action. Where the button leads beyond that is
    // decided by the screen at run time, and the tests read it back from the action's parameters.
    objects +=
        WinObject("Layout2D", "Next", "NextButton",
                  "<Asset Type=\"Asset\">Layout2D:Test.WinEmpty</Asset><UI_Control "
                  "Type=\"string\">Button</UI_Control><UI_ObjectID Type=\"string\">NextButton</UI_ObjectID>"
                  "<UI_Action Type=\"string\">Hide</UI_Action>");
    // The spine asset is declared in the layout's own resources, in the directory where WriteFiles
    // puts WinParts.json and WinParts.atlas.
    return "<Layout><Version>1.8</Version><Resources><Directory Path=\"GUI\\Spine\\\" ExplicitDir=\"True\">"
           "<SpineAnim Name=\"SpineAnim:Test.WinParts\" "
           "FileName=\"WinParts\"/></Directory></Resources><Objects>" +
           objects + "</Objects></Layout>";
}

// Each "level_end" of the journal as "currency value status level location".
std::vector<std::string> WinLevelEnds(const TestSupport::AnalyticsJournalRig& journal)
{
    // Strings are taken bare and other values through dump(), so a number 1 and a text "1" read
    // the same and no quotes get into the line. A missing field becomes an empty word through the
    // map's operator[]. The result keeps the journal's order, which the report test compares.
    std::vector<std::string> events;
    for (const auto& event : journal.Events("level_end")) {
        std::map<std::string, std::string> values;
        for (const auto& [name, value] : event)
            values[name] = value.is_string() ? value.get<std::string>() : value.dump();
        events.push_back(values["virtual_currency_name"] + " " + values["value"] + " " + values["status"] +
                         " " + values["level"] + " " + values["location"]);
    }
    return events;
}

// Runs a real WinScreen on the gameplay rig. A test gives the orders with SetResult, calls
// Activate to build the sequence, reads the queues or moves time with Step, and leaves with
// Deactivate, which pays. The saves, the offers and the static video answers are shared with the
// screen, so a test with several cases has to reset what the case before left behind.
class WinScreenTest : public GameplayManagerTest
{
protected:
    // The configuration is changed here and not in SetUp because googletest constructs the fixture
    // first: the base SetUp then finds the extra resources and levels already in place.
    WinScreenTest()
    {
        m_ExtraResources = kWinResources;
        // With a multiplier of 1 the coins of a level equal its score, so a score of 150 and the
        // first star's 100 coins add up to 250.
        m_Config["locations"]["7"]["moneyToCoinsMultiplier"] = 1;
        // A second location the player may be in.
        m_Config["locations"]["3"]["levels"]["1"] = {{"fuel", 1}};
        // Limits 100 apart keep the fill shares easy to read: 50 is half of the first star and 150
        // is half of the second. The third star pays gems, not coins, to cover a star that adds
        // nothing to the coin total.
        m_Config["locations"]["7"]["levels"]["4"] = {
            {"fuel", 3},
            {"low", 100},
            {"medium", 200},
            {"high", 300},
            {"levelStarReward", {{"1", {{"coins", 100}}}, {"2", {{"coins", 40}}}, {"3", {{"gems", 2}}}}}};
    }

    // Creates each file the resource list and the layouts refer to. A name changed in one place
    // has to change in the other, or the unit's layout does not load and SetUp stops at its first
    // null check.
    void WriteFiles() override
    {
        m_Dir.WriteFile("GUI/Spine/WinParts.json", WinSkeleton());
        m_Dir.WriteFile("GUI/Spine/WinParts.atlas", kWinAtlas);
        m_Dir.WriteFile("GUI/Test/WinEmpty.2dl", "<Layout><Version>1.8</Version><Objects/></Layout>");
        // The text is marked as the control's part "Text", which ties it to the
        // ScoreBoardWithCounter control that WinBoard puts on the outer object.
        m_Dir.WriteFile(
            "GUI/Test/WinBoard.2dl",
            "<Layout><Version>1.8</Version><Objects><Object Type=\"Text\" Name=\"Text\"><Properties>"
            "<UI_ControlPart Type=\"string\">Text</UI_ControlPart></Properties><TextSource "
            "Type=\"Plain\"><Properties><Text Type=\"string\">0</Text></Properties></TextSource>"
            "</Object></Objects></Layout>");
        m_Dir.WriteFile("GUI/Test/WinScreen.2dl", WinLayoutXml());
        // A reward panel: its icon and its two counting texts.
        m_Dir.WriteFile(
            "GUI/Test/WinPanel.2dl",
            "<Layout><Version>1.8</Version><Resources><Directory Path=\"GUI\\Test\\\" "
            "ExplicitDir=\"True\"><Layout2D Name=\"Layout2D:Test.WinBoard\" FileName=\"WinBoard\"/>"
            "</Directory></Resources><Objects>" +
                WinObject("Dummy", "Icon", "StarRewardBoxIcon", "") +
                WinBoard("StarRewardBoxText", "StarRewardBoxText") +
                WinBoard("StarRewardBoxTextDouble", "StarRewardBoxTextDouble") + "</Objects></Layout>");
        // Unlike the board, this text carries an object id and no control part, since the screen
        // writes the score target's text itself, as in "50/100".
        m_Dir.WriteFile(
            "GUI/Test/WinTarget.2dl",
            "<Layout><Version>1.8</Version><Objects><Object Type=\"Text\" Name=\"Text\"><Properties>"
            "<UI_ObjectID Type=\"string\">Text</UI_ObjectID></Properties><TextSource "
            "Type=\"Plain\"><Properties><Text Type=\"string\">-</Text></Properties></TextSource>"
            "</Object></Objects></Layout>");
        m_Dir.WriteFile("Environments/Location_01/Config/Flight.lua", "Flight = {}\n");
        m_Dir.WriteFile("Environments/Location_01/Config/Gameplay.lua", GameplayManagerTests::kController);
    }

    void SetUp() override
    {
        GameplayManagerTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone. Without this check
        // the code below would go on with a rig that is not built.
        if (HasFatalFailure())
            return;
        Orvane::UI::Registry* registry = m_GameContext->GetUIManager()->GetRegistry();
        // The factory has to be registered before the LoadUnit call below that names it. The type
        // name is the tests' own, while the unit is loaded under the id the win screen looks for.
        registry->RegisterUnitFactory(
            "PopupPiggyWinScreenUnderTest",
            new Orvane::GenericTypedFactory<Orvane::UI::Unit, Skyhaul::PopupPiggyWinScreen>());
        m_Screen =
            dynamic_cast<WinScreen*>(Dialogs().LoadUnit("WinScreen", "Layout2D:Test.WinScreen", "WinScreen"));
        ASSERT_NE(m_Screen, nullptr);
        // A real piggy popup with an empty layout, loaded so that the win screen has someone to
        // tell. Its show count and shown values are how the tests see what was passed and when.
        m_Piggy = dynamic_cast<Skyhaul::PopupPiggyWinScreen*>(Dialogs().LoadUnit(
            WinScreen::kPiggyUnit, "Layout2D:Test.WinEmpty", "PopupPiggyWinScreenUnderTest"));
        ASSERT_NE(m_Piggy, nullptr);
        Data().SetStars(0);
        Data().SetCoins(0, true);
        // An offer manager that already exists is kept, and m_Offers steps in when there is none.
        // TearDown compares the pointer and takes away just the one put in here, so a manager
        // owned elsewhere stays in place.
        if (!Skyhaul::OfferManager::GetInstance())
            Skyhaul::OfferManager::SetInstance(&m_Offers);
        m_OfferScripts = std::make_unique<TestSupport::OfferScriptsRig>(Skyhaul::OfferManager::GetInstance());
        // The answers are static and would carry over from an earlier test, so they are cleared on
        // both ends, here before the manager is made and in TearDown after it is gone.
        Skyhaul::VideoAdsManager::ResetAnswers();
        m_Ads = std::make_unique<Skyhaul::VideoAdsManager>(nullptr, adsystem::Parameters(), nullptr);
    }

    void TearDown() override
    {
        // Taken down in reverse of SetUp: the video manager, then the offer scripts, and after
        // them the offer manager the scripts were built on. The base comes last because it owns
        // the rig all of these ran on.
        m_Ads.reset();
        Skyhaul::VideoAdsManager::ResetAnswers();
        m_OfferScripts.reset();
        if (Skyhaul::OfferManager::GetInstance() == &m_Offers)
            Skyhaul::OfferManager::SetInstance(nullptr);
        m_Dispatcher.RemoveHandler(&m_Recorder);
        GameplayManagerTest::TearDown();
    }

    // An active offer of the server manager with that data.
    static void SetOffer(int32_t id, const nlohmann::json& data)
    {
        // The offer goes through the server manager and the offer manager together, and
        // ClearOffers has to remove it from both. A failed ASSERT here ends this helper and not
        // the test that called it.
        Skyhaul::ServerManager* server = Skyhaul::ServerManager::GetInstance();
        ASSERT_NE(server, nullptr);
        TestSupport::OfferScriptsRig::Run(*server, *Skyhaul::OfferManager::GetInstance(),
                                          TestSupport::OfferScriptsRig::Offer(id, data));
    }
    static void ClearOffers()
    {
        // Covers the two ids the tests use for double-coins offers. The piggy bank's offer, 70, is
        // not among them.
        for (int32_t id : {61, 62}) {
            Skyhaul::ServerManager::GetInstance()->DeleteOffer(id);
            Skyhaul::OfferManager::GetInstance()->RemoveOffer(id);
        }
    }
    void CloseVideo(const char* placement)
    {
        // Hands the event straight to the screen without the bus. It carries the placement name
        // and no word about a reward, so what the screen does on it depends on the close alone.
        Skyhaul::Event& event = BusEvent("VideoAdClose");
        event.SetArg("Name", placement);
        m_Screen->HandleEvent(event);
    }

    // The gameplay manager's orders for a level of location 7 with that score, best and smiles.
    void SetResult(int32_t score, int32_t stars, int32_t best, int32_t smiles = 0, int32_t kind = 3)
    {
        // The level comes first because the later orders are about it. `best` is the star count
        // before this run and is passed by the caller, not read from the saves.
        m_Screen->SetLevel(kLevel);
        m_Screen->SetScore(score);
        m_Screen->SetSmiles(smiles);
        // A result of zero stars is given first and is the only one a failed level gets. With
        // stars a second call follows with the number of new ones, held at 0 for a replay below
        // the best: 1 star against a best of 3 gives 0, not -2.
        m_Screen->SetResult(0, kind, 0);
        if (stars > 0)
            m_Screen->SetResult(stars, kind, std::max(stars - best, 0));
        // Star indexes here start at 0, so the loop covers exactly the newly won stars. For 2
        // stars over a best of 1 it runs once with star 1, the second star, and adds its 40 coins.
        // For a replay it does not run.
        for (int32_t star = best; star < stars; ++star)
            m_Screen->AddStarRewards(star, Location().GetLevelStarReward(kLevel, star));
        if (stars > best)
            Data().SetLevelStars(7, kLevel, stars);
    }
    void Activate() { m_Screen->Activate(false); }
    // Frames of the fixed step for that long, the last one landing on the time.
    void Step(float seconds)
    {
        // The frame count is rounded, not cut: a float quotient just below a whole number would
        // otherwise lose a frame and stop short of the time. Only the screen is updated, so other
        // units do not move.
        for (int frame = 0; frame < static_cast<int>(std::lround(seconds / kDt)); ++frame)
            m_Screen->Update(kDt);
    }
    IObject* Part(const std::string& name) const
    {
        // Fills, pops, claimed pops, the ribbon, texts, sounds and dummies are looked up here. The
        // parts that fly or pop over the HUD, namely the money, the star flights and the boxes,
        // are found through HudPart.
        return LayoutTest::ChildNamed(m_Screen->GetLayout(), name.c_str());
    }
    IObject* HudPart(const std::string& name) const
    {
        return LayoutTest::ChildNamed(m_Screen->GetHudEffectsLayout(), name.c_str());
    }
    Orvane::CSpineAnimation* Animation(IObject* object) const
    {
        // A null object or one that is not a spine part gives null, which Queued then reads as no
        // animation. A test that expects "" therefore has to name the part in the right layout.
        auto* spine = dynamic_cast<Orvane::Layout::CSpineAnimObject*>(object);
        return spine ? spine->GetAnimation() : nullptr;
    }
    // The animation queued on the part, "" when none.
    std::string Queued(IObject* object) const
    {
        Orvane::CSpineAnimation* animation = Animation(object);
        const char* name = animation ? animation->GetCurrentAnimationName(0) : nullptr;
        return name ? name : "";
    }
    // Visibility entries of the object, in order, as "at:flag".
    std::vector<std::string> Visibility(IObject* object) const
    {
        // Compares by pointer, so clones with the same contents are kept apart. The list's order
        // is kept, and an object shown and later hidden yields two entries.
        std::vector<std::string> entries;
        for (const auto& entry : m_Screen->GetVisibilityList())
            if (entry.object == object)
                entries.push_back(Fixed(entry.delay) + (entry.visible ? ":show" : ":hide"));
        return entries;
    }
    // Two decimals hide the noise of summed floats: 0.1f + 0.2f prints as "0.30". This lets the
    // tests compare times as text, while differences under about 0.005 go unseen.
    static std::string Fixed(float value)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%.2f", value);
        return text;
    }
    std::vector<std::string> Fills() const
    {
        std::vector<std::string> fills;
        for (const auto& entry : m_Screen->GetFillList())
            fills.push_back(entry.animation + "@" + Fixed(-entry.time) + "->" + Fixed(entry.end));
        return fills;
    }
    // One time for each new star, in flight order, measured from the start of the sequence until
    // the star is credited to the player.
    std::vector<std::string> Awards() const
    {
        std::vector<std::string> awards;
        for (const auto& entry : m_Screen->GetStarAwardList())
            awards.push_back(Fixed(entry.delay));
        return awards;
    }

    // The dialogs made both units, and these are plain pointers to them, valid while the rig
    // stands. The fixture does not delete them.
    WinScreen* m_Screen = nullptr;
    Skyhaul::PopupPiggyWinScreen* m_Piggy = nullptr;
    Skyhaul::OfferManager m_Offers;
    // Declared after m_Offers, so even without TearDown these two would be destroyed before it.
    std::unique_ptr<TestSupport::OfferScriptsRig> m_OfferScripts;
    std::unique_ptr<Skyhaul::VideoAdsManager> m_Ads;
};

// The share is (score - previous) / (next - previous), kept between 0.15 and 0.9 so that a started
// star looks started and an unfinished one unfinished. 105 gives 0.05 and is raised to 0.15, while
// 195 gives 0.95 and is lowered to 0.9. A score exactly on the previous limit stays 0. Equal
// limits, which would divide by zero, also give 0.
TEST_F(WinScreenTest, TheNextStarFillsToTheScoreShareKeptOffBothEnds)
{
    const struct
    {
        int32_t score, previous, next;
        float fill;
    } cases[] = {
        {110, 100, 200, 0.15f}, {105, 100, 200, 0.15f}, {195, 100, 200, 0.9f}, {100, 100, 200, 0.0f},
        {150, 100, 200, 0.5f},  {150, 100, 100, 0.0f},  {0, 0, 100, 0.0f},     {50, 0, 100, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.score) + " between " + std::to_string(c.previous) + " and " +
                     std::to_string(c.next));
        const float fill = WinScreen::NextStarFill(c.score, c.previous, c.next);
        // Checked apart from the value so that a division by zero shows up as such in the output.
        EXPECT_FALSE(std::isnan(fill));
        EXPECT_FLOAT_EQ(fill, c.fill);
    }
}

// Traces the shortest sequence. The money starts at 0.1, the fill waits 0.2 more and starts at
// 0.3, and 50 of 100 points take half a second at one unit a second, so all ends at 0.8. That is
// both the HUD timer and the moment the score target appears.
TEST_F(WinScreenTest, AFailedLevelFillsTheFirstStarToItsShareWithNoPopsBoxesOrFlights)
{
    SetResult(50, 0, 0);
    Activate();
    EXPECT_FALSE(Part("Completed")->IsVisible());
    EXPECT_TRUE(Part("Failed")->IsVisible());
    // Money of star 1 at 0.1, its fill 0.2 later, to half the way to 100.
    EXPECT_EQ(Queued(HudPart("BucksToStar1")), "BucksToStar_1");
    EXPECT_EQ(Fills(), (std::vector<std::string>{"StarFill_1@0.30->0.50"}));
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(Queued(Part("StarPop" + std::to_string(i))), "");
        EXPECT_EQ(Queued(Part("StarClaimedPop" + std::to_string(i))), "");
        EXPECT_EQ(Queued(HudPart("StarToHud" + std::to_string(i))), "");
        EXPECT_EQ(Queued(HudPart("WinScreenBox" + std::to_string(i))), "");
    }
    EXPECT_TRUE(Awards().empty());
    EXPECT_FLOAT_EQ(m_Screen->GetHudTimer(), 0.8f);
    // The score target sits at the first star's dummy once the fill has run.
    IObject* target = Part("ScoreTarget");
    EXPECT_EQ(Visibility(target), (std::vector<std::string>{"0.80:show"}));
    EXPECT_FLOAT_EQ(target->GetOffset().x, Part("ScoreTargetDummy1")->GetOffset().x);
    auto* scene = dynamic_cast<Orvane::Layout::CSceneObject*>(target);
    ASSERT_NE(scene, nullptr);
    auto* text =
        dynamic_cast<Orvane::Layout::CTextObject*>(LayoutTest::ChildNamed(scene->GetLayout(), "Text"));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->GetText(), "50/100");
    // With no new star there is nothing to tell the piggy popup, so its timer stays at 0. The
    // replay equal to the best in the next test behaves the same.
    EXPECT_FLOAT_EQ(m_Screen->GetPiggyTimer(), 0.0f);
    auto* fail = dynamic_cast<Orvane::Layout::CSoundObject*>(Part("SoundFailed"));
    auto* win = dynamic_cast<Orvane::Layout::CSoundObject*>(Part("SoundCompleted"));
    ASSERT_NE(fail, nullptr);
    // The chosen sound is recognised by its group: the screen puts the one it plays into
    // kResultSoundGroup and leaves the other out.
    EXPECT_EQ(fail->GetSoundGroupId(), WinScreen::kResultSoundGroup);
    EXPECT_NE(win->GetSoundGroupId(), WinScreen::kResultSoundGroup);

    // The fill runs one unit of progress a second and ends at its share.
    Step(0.6f);
    // After 0.6 s the time has gone from -0.3 to 0.3, so the fill is under way with its end
    // unchanged. At 0.9 s it is past 0.8 and its entry is gone, but the filled star stays visible.
    EXPECT_EQ(Fills(), (std::vector<std::string>{"StarFill_1@-0.30->0.50"}));
    Step(0.3f);
    EXPECT_TRUE(Fills().empty());
    EXPECT_TRUE(Part("StarFill1")->IsVisible());
}

// The times chain together: the last pop ends, box n starts 0.3 × (n - 1) later and runs 0.8, the
// flights follow, and each award falls 0.6 / 3 = 0.2 into its flight. For three stars the last pop
// ends at 1.9, box 2 runs from 2.2 to 3.0, and the awards are at 3.2, 3.45 and 3.7.
TEST_F(WinScreenTest, NewStarsPopTheirBoxesInTurnAndFlyToTheHudCreditedAThirdIn)
{
    const struct
    {
        const char* name;
        int32_t score, stars, best;
        std::vector<std::string> boxes;
        std::vector<std::string> claimed, popped;
        std::vector<std::string> awards;
        float rewards;
    } cases[] = {
        // Star 1 pops at 1.3 for 0.4; box 1 from 1.7 for 0.8; the flight from 2.5.
        {"one new star", 100, 1, 0, {"1"}, {}, {"1"}, {"2.70"}, 2.5f},
        // Star 2 pops at 1.4; box 2 from 1.8 + 0.3, box 3 from 1.8 + 0.6 until 3.2; flights 0.25 apart.
        {"two new stars", 200, 2, 0, {"2", "3"}, {}, {"1", "2"}, {"3.40", "3.65"}, 3.2f},
        // The third star pays gems: no box of its own.
        {"three new stars", 300, 3, 0, {"1", "2"}, {}, {"1", "2", "3"}, {"3.20", "3.45", "3.70"}, 3.0f},
        {"a replay equal to the best", 200, 2, 2, {}, {"1", "2"}, {}, {}, 0.0f},
        // The one new star is the second, whose 40 coins box 1 counts from 1.4 + 0.4.
        {"a replay adding the second star", 200, 2, 1, {"1"}, {"1"}, {"2"}, {"2.80"}, 2.6f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetResult raises the saved stars of the level, so each case starts from clean saves.
        Data().Reset();
        SetResult(c.score, c.stars, c.best);
        Activate();
        std::vector<std::string> boxes, claimed, popped;
        for (int i = 1; i <= 3; ++i) {
            const std::string n = std::to_string(i);
            // The full animation name is compared, so a box that plays another star's animation
            // does not count as popped.
            if (Queued(HudPart("WinScreenBox" + n)) == "BoxPop_" + n)
                boxes.push_back(n);
            if (Queued(Part("StarClaimedPop" + n)) == "ClaimedStarPop_" + n)
                claimed.push_back(n);
            if (Queued(Part("StarPop" + n)) == "StarPop_" + n)
                popped.push_back(n);
        }
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(claimed, c.claimed);
        EXPECT_EQ(popped, c.popped);
        EXPECT_EQ(Awards(), c.awards);
        // The timer is a sum of several floats, so it is compared with a tolerance and not
        // exactly.
        EXPECT_NEAR(m_Screen->GetPiggyTimer(), c.rewards, 1e-4f);
        EXPECT_TRUE(Part("Completed")->IsVisible());
        EXPECT_FALSE(Part("Failed")->IsVisible());
        m_Screen->Deactivate(false);
    }
}

TEST_F(WinScreenTest, AStarReachesThePlayerAThirdIntoItsFlightAndThePiggyPopupHearsAtTheBoxesEnd)
{
    Data().SetStars(10);
    SetResult(100, 1, 0);
    Activate();
    ASSERT_EQ(Awards(), (std::vector<std::string>{"2.70"}));
    ASSERT_NEAR(m_Screen->GetPiggyTimer(), 2.5f, 1e-4f);
    // The steps stay on either side of each moment. 2.48 is just short of 2.5, 2.52 is just past
    // it but before the award at 2.7, and 2.72 is past the award. Each check then shows that the
    // effect came neither early nor late.
    Step(2.48f);
    EXPECT_EQ(m_Piggy->GetShowCount(), 0);
    Step(0.04f);
    EXPECT_EQ(m_Piggy->GetShowCount(), 1);
    EXPECT_EQ(m_Piggy->GetShownNewStars(), 1);
    EXPECT_EQ(m_Piggy->GetShownKind(), 3);
    EXPECT_FLOAT_EQ(m_Piggy->GetShownStarToHudSpan(), 0.6f);
    EXPECT_EQ(Data().GetStars(), 10);
    Step(0.2f);
    EXPECT_EQ(Data().GetStars(), 11);
    // The count still to award is down to 0, which is what keeps Deactivate from paying the same
    // star again.
    EXPECT_EQ(m_Screen->GetStarsToAward(), 0);
    // Leaving pays no star twice.
    m_Screen->Deactivate(false);
    EXPECT_EQ(Data().GetStars(), 11);
}

TEST_F(WinScreenTest, ANewStarsPanelSitsAtItsDummyAndShowsThatStarsCoins)
{
    // The board's own text under a registered panel text.
    const auto shown = [this](const char* name) -> std::string {
        // The numbered names exist in the screen's dummies map, not in the layout file. at()
        // throws on an unknown name, so a panel that was not registered fails the test instead of
        // reading as hidden.
        auto* scene = dynamic_cast<Orvane::Layout::CSceneObject*>(m_Screen->GetDummies().at(name));
        auto* text = scene ? dynamic_cast<Orvane::Layout::CTextObject*>(
                                 LayoutTest::ChildNamed(scene->GetLayout(), "Text"))
                           : nullptr;
        return !text ? "no text" : scene->IsVisible() ? text->GetText() : "hidden";
    };
    SetResult(100, 1, 0);
    Activate();
    IObject* panel = m_Screen->GetDummies().at("RewInfoStarRewardBox1");
    // The panel appears at 2.5, the moment box 1 finishes its pop, and sits on the third dummy of
    // star 1 at 0.1;0.3.
    EXPECT_EQ(Visibility(panel), (std::vector<std::string>{"2.50:show"}));
    EXPECT_FLOAT_EQ(panel->GetOffset().x, Part("Dummy1_3")->GetOffset().x);
    EXPECT_FLOAT_EQ(panel->GetOffset().y, Part("Dummy1_3")->GetOffset().y);
    EXPECT_EQ(shown("StarRewardBoxText1"), "100");
    EXPECT_EQ(shown("StarRewardBoxTextDouble1"), "hidden");
    // The template's two clones join the layout, each with texts of its own.
    EXPECT_NE(Part("RewInfoStarRewardBox2"), nullptr);
    EXPECT_NE(Part("RewInfoStarRewardBox3"), nullptr);
    // Different controls under the two ids show that a clone got its own texts. Shared ones would
    // make all panels show the same number.
    EXPECT_NE(m_Screen->GetControl("StarRewardBoxText3"), m_Screen->GetControl("StarRewardBoxText1"));
    m_Screen->Deactivate(false);

    // A replay that adds the second star shows the second star's 40 coins.
    Data().Reset();
    // The saves and the `best` given to SetResult have to tell the same story: one star already
    // held. The first panel then belongs to the second star, the only new one.
    Data().SetLevelStars(7, kLevel, 1);
    SetResult(200, 2, 1);
    Activate();
    EXPECT_EQ(shown("StarRewardBoxText1"), "40");
}

// Activate runs twice with no orders in between. The first run queues the ribbon and leaving it
// pays 150 for the score and 100 for the star. The second has to find the orders used up, so coins
// and smiles stay where they were.
TEST_F(WinScreenTest, ASecondShowingWithoutANewLevelPosesTheRibbonAtItsEndAndPaysNothingTwice)
{
    SetResult(150, 1, 0, 7);
    Activate();
    EXPECT_EQ(Queued(Part("RibbonAnim")), "Ribbon");
    const int32_t coins = m_Screen->GetLevelCoins();
    EXPECT_EQ(coins, 150);
    m_Screen->Deactivate(false);
    const int32_t smiles = Data().GetSmiles();
    const int32_t paidCoins = Data().GetCoins();
    EXPECT_EQ(paidCoins, 150 + 100);

    auto* win = dynamic_cast<Orvane::Layout::CSoundObject*>(Part("SoundCompleted"));
    // The first showing left its group on the sound. Clearing it makes a second assignment
    // visible, since the same value written again could not be seen.
    win->SetSoundGroupId(0);
    Activate();
    EXPECT_EQ(Queued(Part("RibbonAnim")), "") << "posed, not queued";
    EXPECT_EQ(win->GetSoundGroupId(), 0) << "no result sound again";
    m_Screen->Deactivate(false);
    EXPECT_EQ(Data().GetSmiles(), smiles);
    EXPECT_EQ(Data().GetCoins(), paidCoins);
}

// The coins are the score plus the coin rewards of new stars: 300 + 100 + 40 for three stars, with
// the third paying 2 gems instead. A replay pays its score and no stars, and a failed level still
// pays its 50 coins and 2 smiles.
TEST_F(WinScreenTest, LeavingPaysTheLevelCoinsSmilesAndStarRewardsOnce)
{
    const struct
    {
        const char* name;
        int32_t score, stars, best, smiles;
        int32_t coins, gems, starsAfter;
    } cases[] = {
        {"one new star of 100 coins", 150, 1, 0, 0, 150 + 100, 0, 11},
        {"three new stars, the last of gems", 300, 3, 0, 3, 300 + 100 + 40, 2, 13},
        {"a replay", 300, 3, 3, 1, 300, 0, 10},
        {"a failed level", 50, 0, 0, 2, 50, 0, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Data().Reset();
        Data().SetStars(10);
        Data().SetCoins(0, true);
        Data().SetGems(0, true);
        // Read after the reset and compared as a difference, so the test does not depend on how
        // many smiles fresh saves hold.
        const int32_t smiles = Data().GetSmiles();
        SetResult(c.score, c.stars, c.best, c.smiles);
        Activate();
        m_Screen->Deactivate(false);
        EXPECT_EQ(Data().GetCoins(), c.coins);
        EXPECT_EQ(Data().GetGems(), c.gems);
        EXPECT_EQ(Data().GetStars(), c.starsAfter);
        EXPECT_EQ(Data().GetSmiles(), smiles + c.smiles);
        // The orders are emptied by leaving, which is what makes the payment happen once.
        EXPECT_EQ(m_Screen->GetSmiles(), 0);
        EXPECT_TRUE(m_Screen->GetStarRewards().empty());
    }
}
TEST_F(WinScreenTest, TheDoubleCoinsVideoPaysTheTotalCoinsOnceMoreWhenItClosesRewardedOrNot)
{
    Data().SetStars(10);
    m_Screen->SetLevel(kLevel);
    m_Screen->SetScore(250);
    // The orders are given by hand here so that the saved stars of the level stay out of it. The
    // total is 250 for the score and 100 for the star, and the video adds the same 350 again,
    // which makes 700.
    m_Screen->SetResult(1, 3, 1);
    m_Screen->AddStarRewards(0, {{0, 100}});
    ASSERT_EQ(m_Screen->GetTotalCoins(), 350);
    Activate();
    StandInLog::Clear();
    // No reward was granted: the close alone counts.
    CloseVideo("LevelDoubleCoins");
    EXPECT_TRUE(m_Screen->IsDoubled());
    m_Screen->Deactivate(false);
    EXPECT_EQ(Data().GetCoins(), 700);
    EXPECT_TRUE(StandInLog::Contains("Nimbrel_Helper::SendLevelDoubleCoins(level-double-coins, {})"));

    // Another placement's close changes nothing.
    Data().SetCoins(0, true);
    // A new score starts a new result. The earlier doubling does not carry over, so the close of
    // another placement leaves the payment at 250.
    m_Screen->SetScore(250);
    Activate();
    CloseVideo("SomeOtherPlacement");
    EXPECT_FALSE(m_Screen->IsDoubled());
    m_Screen->Deactivate(false);
    EXPECT_EQ(Data().GetCoins(), 250);
}

// All conditions have to hold together: the offer exists, its video is ready, the coins are not
// doubled yet and the player has reached the offer's level. The availability answer and the actual
// video call are checked side by side, so the button cannot act when the offer is not available.
TEST_F(WinScreenTest, TheDoubleCoinsOfferNeedsItsOfferAReadyVideoAndALaterLevel)
{
    const struct
    {
        const char* name;
        bool offer;
        int32_t adLevelIndex;
        bool ready;
        bool doubled;
        bool available;
    } cases[] = {
        {"offered", true, -1, true, false, true},
        {"no offer", false, -1, true, false, false},
        {"video not ready", true, -1, false, false, false},
        {"already doubled", true, -1, true, true, false},
        {"from a later level", true, 30, true, false, false},
        {"from an earlier level", true, 2, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearOffers();
        nlohmann::json data = {{"typeName", WinScreen::kDoubleCoinsOfferType}};
        // -1 stands for an offer without a starting level, and the key is then left out of the
        // data, not written as -1.
        if (c.adLevelIndex != -1)
            data["adLevelIndex"] = c.adLevelIndex;
        if (c.offer)
            SetOffer(61, data);
        Skyhaul::VideoAdsManager::SetDoubleCoinsOfferId(c.offer ? 61 : -1);
        Skyhaul::VideoAdsManager::SetReady("LevelDoubleCoins", c.ready);
        // Progress is set to level 12 of location 1, between the two starting levels in the table:
        // an offer from 2 is open and one from 30 is not.
        Data().SetBestScore(1, 12, 100);
        SetResult(150, 1, 0);
        Activate();
        if (c.doubled)
            CloseVideo("LevelDoubleCoins");
        EXPECT_EQ(m_Screen->IsDoubleCoinsOfferAvailable(), c.available);
        StandInLog::Clear();
        // The coins=250 in the expected call are the score's 150 and the star's 100, so the video
        // is told the total that it would pay again.
        m_Screen->OnDoubleCoinsVideo(nullptr);
        EXPECT_EQ(StandInLog::Contains("VideoAdsManager::ShowWithParams(LevelDoubleCoins, 61, "
                                       "ad-type=LevelDoubleCoins,coins=250, true)"),
                  c.available);
        m_Screen->Deactivate(false);
    }
}

// Two new stars go into a bank that holds 5: 1 becomes 3, 4 stops at 5 instead of reaching 6, and
// 5 stays. The screen is left while the piggy timer still runs, so the popup has not been told and
// the filling has to come from Deactivate.
TEST_F(WinScreenTest, LeavingBeforeThePiggyPopupStillFillsTheBankUnlessItIsFull)
{
    const nlohmann::json bank = {{"typeName", Skyhaul::PopupPiggyBankMain::kOfferType},
                                 {"maxTier", 3},
                                 {"stars", 5},
                                 {"supportedLevelTypes", {{"0", true}, {"1", false}}}};
    SetOffer(70, bank);
    Data().SetOfferStep(70, 0);
    Data().SetCounter(Skyhaul::PopupPiggyBankMain::kTierCounter, 1);
    const struct
    {
        int32_t before, after;
    } cases[] = {{1, 3}, {4, 5}, {5, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        Data().SetCounter(Skyhaul::PopupPiggyBankMain::kProgressCounter, c.before);
        // The previous case left two stars saved on this level. They are set back so that both
        // stars are new again.
        Data().SetLevelStars(7, kLevel, 0);
        SetResult(200, 2, 0);
        Activate();
        ASSERT_GT(m_Screen->GetPiggyTimer(), 0.0f);
        m_Screen->Deactivate(false);
        int32_t progress = 0;
        ASSERT_TRUE(Data().GetCounter(Skyhaul::PopupPiggyBankMain::kProgressCounter, progress));
        EXPECT_EQ(progress, c.after);
    }
}

// A pure function of the state, so no screen is shown. The number of earlier prompts, the third
// value, picks the rule: play time and total stars for the first, days and advanced locations for
// the second, about half a year for the third, and none after that.
TEST_F(WinScreenTest, TheRatingPromptIsDueByTheCountOfPromptsShownBefore)
{
    constexpr int64_t kDay = 86400000;
    const struct
    {
        const char* name;
        WinScreen::RatePromptState state;
        // Neighbouring rows mostly differ in one value, to pin down one limit at a time. For the
        // second prompt, now is day 10: a last prompt at day 6 less 1 ms is due and at day 6 plus
        // 1 ms is not. For the third, 190 days are enough and 179 are not, while a last prompt one
        // day ahead of now counts as long ago.
        bool due;
    } cases[] = {
        {"first: three stars of level 5 after seven minutes with 73 stars",
         {3, 5, 0, 0, 0, 0, 420000, 73, 0},
         true},
        {"first: 72 stars", {3, 5, 0, 0, 0, 0, 420000, 72, 0}, false},
        {"first: under seven minutes", {3, 5, 0, 0, 0, 0, 419999, 80, 0}, false},
        {"two stars", {2, 5, 0, 0, 0, 0, 420000, 80, 0}, false},
        {"level 4", {3, 4, 0, 0, 0, 0, 420000, 80, 0}, false},
        {"second: four days on, two advanced locations",
         {3, 9, 1, 10 * kDay, 6 * kDay - 1, 8 * kDay, 360000, 0, 2},
         true},
        {"second: a moment short of four days",
         {3, 9, 1, 10 * kDay, 6 * kDay + 1, 8 * kDay, 360000, 0, 2},
         false},
        {"second: one advanced location", {3, 9, 1, 10 * kDay, 5 * kDay, 8 * kDay, 360000, 0, 1}, false},
        {"second: three days since the first session",
         {3, 9, 1, 10 * kDay, 5 * kDay, 7 * kDay, 360000, 0, 2},
         false},
        {"third: half a year on", {3, 9, 2, 200 * kDay, 10 * kDay, 198 * kDay, 360000, 0, 0}, true},
        {"third: under half a year", {3, 9, 2, 200 * kDay, 21 * kDay, 198 * kDay, 360000, 0, 0}, false},
        {"third: a last prompt after now wraps around",
         {3, 9, 2, 200 * kDay, 201 * kDay, 198 * kDay, 360000, 0, 0},
         true},
        {"fourth never", {3, 9, 3, 400 * kDay, 0, 399 * kDay, 900000, 500, 5}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WinScreen::IsRatePromptDue(c.state), c.due);
    }
}

// The ad needs a ready video and at least `frequency` levels since the last one: 3 of 3 shows it,
// 2 of 3 does not. A doubling holds it back when there is exactly one double-coins offer and that
// offer does not force ads.
TEST_F(WinScreenTest, TheForcedInterstitialFollowsItsFrequencyAndTheDoubleCoinsOffer)
{
    Data().SetBestScore(1, 12, 100);
    const struct
    {
        const char* name;
        int32_t offers;
        bool forced;
        bool doubled;
        bool ready;
        int32_t since, frequency;
        bool shown;
    } cases[] = {
        {"no offer, due", 0, false, false, true, 3, 3, true},
        {"not due yet", 0, false, false, true, 2, 3, false},
        {"not ready", 0, false, false, false, 5, 3, false},
        {"after a doubling the one offer forbids it", 1, false, true, true, 5, 3, false},
        {"the one offer forcing it after a doubling", 1, true, true, true, 5, 3, true},
        {"the one offer, coins not doubled", 1, false, false, true, 5, 3, true},
        {"two offers do not forbid it", 2, false, true, true, 5, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearOffers();
        // Ids 61 and 62, the pair ClearOffers removes before the next case.
        for (int32_t i = 0; i < c.offers; ++i)
            SetOffer(61 + i,
                     {{"typeName", WinScreen::kDoubleCoinsOfferType}, {"forced-video-ads", c.forced}});
        Skyhaul::VideoAdsManager::SetReady(WinScreen::kInterstitialPlacement, c.ready);
        Skyhaul::VideoAdsManager::SetLevelFrequency(WinScreen::kInterstitialPlacement, c.frequency);
        Skyhaul::SavesHelper::SetLevelsSinceInterstitial(c.since);
        SetResult(150, 1, 0);
        Activate();
        if (c.doubled)
            CloseVideo("LevelDoubleCoins");
        // Cleared after the showing and the video's close, so the log holds nothing but what
        // OnNext does.
        StandInLog::Clear();
        m_Screen->OnNext(nullptr);
        EXPECT_EQ(
            StandInLog::Contains("VideoAdsManager::ShowWithParams(OnLevelEnd_interstitial, -1, , false)"),
            c.shown);
        // Showing the ad sets the level count back to 0. When it is not shown the count stays, so
        // the wait goes on from there.
        EXPECT_EQ(Skyhaul::SavesHelper::GetLevelsSinceInterstitial(), c.shown ? 0 : c.since);
        m_Screen->Deactivate(false);
    }
}
// The galley overlay is not described: the flight makes it from its location's scene, as here.
TEST_F(WinScreenTest, NextLeadsNewcomersToTheLevelsAndOthersToTheKitchenWithTheRatingPromptWhenDue)
{
    // The rating popup and the level selection are only described here, and the interface makes
    // them when they are needed. The kitchen is made by hand from a plain BaseUnit, so the test
    // does not need the real one.
    tinyxml2::XMLDocument units;
    ASSERT_EQ(units.Parse(
                  R"(<UI><Units><Unit ID="Popup_RateApp" ResourceID="Layout2D:Test.WinEmpty"/>
                <Unit ID="LevelSelection" ResourceID="Layout2D:Test.WinEmpty"/></Units></UI>)"),
              tinyxml2::XML_SUCCESS);
    m_GameContext->GetUIManager()->LoadUnits(units, m_Resources);
    m_GameContext->GetUIManager()->GetRegistry()->RegisterUnitFactory(
        "KitchenUnderTest", new Orvane::GenericTypedFactory<Orvane::UI::Unit, Skyhaul::BaseUnit>());
    ASSERT_NE(Dialogs().LoadUnit("KitchenUpgrade", "Layout2D:Test.WinEmpty", "KitchenUnderTest"), nullptr);
    const struct
    {
        const char* name;
        int32_t location, lastLevel;
        int64_t play;
        const char* target;
        bool marked, rated;
    } cases[] = {
        {"a newcomer in location 1 is never asked", 1, 2, 420000, "LevelSelection", true, false},
        {"location 1 past level 2", 1, 3, 0, "KitchenUpgrade", false, false},
        {"a newcomer elsewhere", 7, 2, 0, "KitchenUpgrade", false, false},
        {"the rating prompt due", 7, 12, 420000, "KitchenUpgrade", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Level 6 with three stars and 80 stars in the saves already meets the first prompt's
        // other conditions, so the play time in each row decides whether the prompt is due.
        Data().Reset();
        Data().SetStars(80);
        Data().SetBestScore(1, c.lastLevel, 100);
        Skyhaul::Nimbrel_Helper::SetSessionPlayTimeMs(c.play);
        MoveFlightTo(c.location);
        m_Screen->SetLevel(6);
        m_Screen->SetResult(3, 3, 0);
        ASSERT_EQ(ShowUnit("WinScreen"), m_Screen);
        DialogFrames();
        Orvane::UI::Control* next = m_Screen->GetControl("NextButton");
        ASSERT_NE(next, nullptr);
        // Marked means that the button's action aims at the rating unit. A newcomer in location 1
        // has a marked button too, but still lands on the level selection without being asked and
        // without the prompt being counted.
        EXPECT_EQ(std::string(next->GetAction()->GetParameters()->GetTargetUnit()) == WinScreen::kRateAppUnit,
                  c.marked);
        StandInLog::Clear();
        next->ExecuteAction();
        // Hiding one unit and showing the next takes several frames, so the top unit is read after
        // six of them.
        DialogFrames(6, 0.1f);
        EXPECT_STREQ(Dialogs().GetTopUnitId(), c.target);
        EXPECT_EQ(StandInLog::Contains("Nimbrel_Helper::RateApp(rate-app, {})"), c.rated);
        EXPECT_EQ(Data().GetRateAppCount(), c.rated ? 1u : 0u);
        HideUnits();
    }
}
// Without the screen a win leads to (neither described nor made), the next button only closes the screen.
TEST_F(WinScreenTest, NextClosesTheScreenWhenTheScreenItLeadsToIsNotThere)
{
    // The two values take the two ways out of location 1: level 2 would lead to the level
    // selection and level 3 to the kitchen. Neither unit is loaded in this test, and one star on
    // level 1 keeps the rating prompt out.
    for (const int32_t lastLevel : {2, 3}) {
        SCOPED_TRACE(lastLevel);
        Data().Reset();
        Data().SetBestScore(1, lastLevel, 100);
        MoveFlightTo(1);
        m_Screen->SetLevel(1);
        m_Screen->SetResult(1, 3, 0);
        ASSERT_EQ(ShowUnit("WinScreen"), m_Screen);
        DialogFrames();
        Orvane::UI::Control* next = m_Screen->GetControl("NextButton");
        ASSERT_NE(next, nullptr);
        next->ExecuteAction();
        DialogFrames(6, 0.1f);
        EXPECT_FALSE(m_Screen->IsActive());
        EXPECT_STRNE(Dialogs().GetTopUnitId(), "WinScreen");
        HideUnits();
    }
}

TEST_F(WinScreenTest, AWinOffersTheNotificationPermissionWhenEveryLocationIsDoneOrTheFuelRunsShort)
{
    constexpr int64_t kNowMs = 10LL * 86400000;
    Skyhaul::Nimbrel_Helper::SetServerTimeMs(kNowMs);
    // The answers file has to be in place before the refresh, which reads the permission state
    // from it. The offer depends on a permission that has not been decided yet.
    Notifications::SetAnswersPath(m_Dir.WriteFile("answers.json", R"({"authorization": "notDetermined"})"));
    Skyhaul::RefreshNotificationSettings();
    const struct
    {
        const char* name;
        int32_t level, stars, fuel, otherLocationState;
        int32_t askedAt;
        // Expected banner types: 4 for fuel below what level 1 costs, 6 for a last level won with
        // no location in progress. When both apply just 6 comes, because the first banner records
        // the asking time and that closes the door for a day.
        std::vector<int32_t> banners;
    } cases[] = {
        // Level 1's fuel is 2; the rig's last level is 5.
        {"short of fuel", 4, 1, 1, -2, 0, {4}},
        {"enough fuel", 4, 1, 2, -2, 0, {}},
        {"the last level with no location in progress", 5, 1, 5, -2, 0, {6}},
        {"the last level with another location in progress", 5, 1, 5, -1, 0, {}},
        {"both, the second no longer allowed once the first asked", 5, 1, 0, -2, 0, {6}},
        {"asked within a day", 5, 1, 0, -2, static_cast<int32_t>(kNowMs / 1000) - 1000, {}},
        {"a failed level", 5, 0, 0, -2, 0, {}},
    };
    Skyhaul::NotificationManager* notifications = Skyhaul::NotificationManager::GetInstance();
    ASSERT_NE(notifications, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The queue is not emptied between cases, so its length beforehand marks where this case's
        // banners begin.
        const size_t before = notifications->GetQueue().size();
        // Written in every case because a banner offered in the case before has changed it, and
        // that would block this one.
        Data().SetPermissionAskTime(c.askedAt);
        // Winning the last level completes location 7 itself.
        Data().SetLocationState(3, c.otherLocationState);
        Data().SetFuel(c.fuel);
        m_Screen->SetLevel(c.level);
        m_Screen->SetResult(c.stars, 3, 0);
        Activate();
        m_Screen->Deactivate(false);
        std::vector<int32_t> banners;
        size_t index = 0;
        for (const Skyhaul::NotificationData& banner : notifications->GetQueue()) {
            if (index++ < before)
                continue;
            banners.push_back(banner.type);
            EXPECT_FLOAT_EQ(banner.duration, 4.0f);
        }
        EXPECT_EQ(banners, c.banners);
    }
    // A banner's tap asks the platform for the permission.
    const std::string journal = m_Dir.Path() + "notifications.jsonl";
    Notifications::SetJournalPath(journal);
    ASSERT_FALSE(notifications->GetQueue().empty());
    // A copy of the last banner is taken so that its action can be run without touching the queue.
    Skyhaul::NotificationData banner = notifications->GetQueue().back();
    banner.action.Execute();
    const std::vector<nlohmann::json> calls = TestSupport::ReadJsonLines(journal);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().value("call", ""), "RequestAuthorization");
    Notifications::SetJournalPath("");
}
// During a challenge the star won is still counted as waiting, but leaving drops it: the player
// keeps 10 stars while the 120 coins are paid. Leaving also ends the selection, so the next flight
// is an ordinary one.
TEST_F(WinScreenTest, AChallengeLevelAwardsNoStarsAndEndsTheChallengesSelection)
{
    Skyhaul::ChallengeManager* challenges = Skyhaul::ChallengeManager::GetInstance();
    ASSERT_NE(challenges, nullptr);
    ASSERT_NE(challenges->AddChallenge(
                  TestSupport::ChallengeBoard("x", {{"cid", 3}, {"locations", {7}}}, 0, 2000000000000)),
              nullptr);
    // Selected before the orders and the showing, so the screen finds a challenge under way from
    // the start.
    challenges->SelectChallenge("x");
    Data().SetStars(10);
    m_Screen->SetLevel(1);
    m_Screen->SetScore(120);
    m_Screen->SetResult(1, 3, 1);
    Activate();
    ASSERT_EQ(m_Screen->GetStarsToAward(), 1);
    m_Screen->Deactivate(false);
    EXPECT_EQ(Data().GetStars(), 10);
    EXPECT_EQ(Data().GetCoins(), 120);
    EXPECT_EQ(challenges->GetCurrentChallenge(), nullptr);
}
// One event for each currency, in the order stars, coins, smiles. The coins include star rewards,
// so 150 and 100 are reported as 250. Smiles are left out when there are none, while a failed
// level still reports its 0 stars.
TEST_F(WinScreenTest, EachShowingReportsTheLevelsEndInStarsCoinsAndSmiles)
{
    const TestSupport::AnalyticsJournalRig journal(m_Dir.Path() + "analytics.jsonl");
    const struct
    {
        const char* name;
        int32_t score, stars, best, smiles;
        std::vector<std::string> events;
    } cases[] = {
        {"a win with coins and smiles",
         150,
         1,
         0,
         4,
         {"stars 1 1 4 LOC07", "coins 250 1 4 LOC07", "smiles 4 1 4 LOC07"}},
        {"a failed level without smiles", 50, 0, 0, 0, {"stars 0 0 4 LOC07", "coins 50 0 4 LOC07"}},
    };
    // The journal grows over the cases, so each one is compared with the events added since the
    // last. The size check before it keeps the start of that range inside the vector.
    size_t seen = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetResult(c.score, c.stars, c.best, c.smiles);
        Activate();
        m_Screen->Deactivate(false);
        const std::vector<std::string> all = WinLevelEnds(journal);
        ASSERT_GE(all.size(), seen);
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(seen), all.end()),
                  c.events);
        seen = all.size();
    }
}
}
}
