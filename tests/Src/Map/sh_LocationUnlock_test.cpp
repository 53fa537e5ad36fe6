// The location unlock unit as the dialog manager shows it, over a small layout of every part it looks
// for (three star-shortage pulses: one that plays once, one marked "False" and one unmarked; four sounds
// of their own) and a price table of the test: what the price shows, the intro lock, the refusals and
// their reports, the star shortage's replays, and a purchase with its reports and present. Then location
// 3's unlock screen as the game's volume ships it, drawn headless.
#include "Src/Map/sh_LocationUnlock.h"

#include "Framework/Core/Sound/ovSoundModule.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Sound/ovResourceSound.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/SoundFixture.h"
#include "Framework/UI/ovObjectFactory.h"
#include "Src/Achievements/AchievementsConfig.h"
#include "Src/Achievements/sh_AchievementManager.h"
#include "Src/GameDataRig.h"
#include "Src/ReportsRig.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/ControlPictureRig.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Units/DialogManagerFixture.h"
#include "Src/sh_GameData.h"
#include "support/AudioOutput.h"
#include "support/GoldenImage.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <tinyxml2.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace LocationUnlockTests
{
namespace
{
using Orvane::Layout::IObject;
using Skyhaul::LocationUnlock;
using Skyhaul::StandInLog;
using Strings = std::vector<std::string>;

// Being a namespace-scope constant, it is initialised before the test bodies run, so the null
// output is chosen before a fixture brings up its sound module.
const bool g_UnlockNullOutput = TestSupport::UseNullAudioOutput();

// Seconds per dialog update. Eight such frames cover the 0.4 s of a pulse, so the ten that a test
// runs, 0.5 s, leave every pulse finished.
constexpr float kUnlockFrame = 0.05f;
constexpr const char* kUnlockGolden = SKYHAUL_TEST_DATA "ui/location_unlock.png";
// Enough for rounding between GL drivers, not for a missing price, banner or button.
constexpr TestSupport::SGoldenTolerance kUnlockTolerance{24, 0.003};

// "Start" lasts 0.4 s.
constexpr const char* kUnlockPulseJson = R"({
"skeleton": {"spine": "3.6.53"},
"bones": [{"name": "root"}],
"animations": {"Start": {"bones": {"root": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": 0.4, "x": 2, "y": 2}]}}}}
})";

// Each name serves as object name, UI_ObjectID, wav file name and, after "Sound:", resource name.
// The order here is also the order in which Playing lists them, which the expected strings depend
// on.
constexpr const char* kUnlockSounds[] = {"OpenSound", "UnlockSound", "UnlockBadgeSound", "RequireTextSound"};

// Location 2 costs coins only, 3 coins and gems, 4 gems only; 5 has the big price.
constexpr const char* kUnlockConfig = R"({"locations": {
  "1": {"stars": 0, "costCoins": 0, "costGems": 0, "unlockCostGems": 0},
  "2": {"stars": 15, "costCoins": 2000, "costGems": 0, "unlockCostGems": 25},
  "3": {"stars": 40, "costCoins": 5000, "costGems": 10, "unlockCostGems": 50},
  "4": {"stars": 0, "costCoins": 0, "costGems": 10, "unlockCostGems": 10},
  "5": {"stars": 20, "costCoins": 12345, "costGems": 0, "unlockCostGems": 30}
}})";

// The four unlock units share one layout resource, and their IDs must match the "UnlockLoc%02d"
// that Open formats. Location 1 has a price entry but no unit, because it is only used for the
// intro lock.
constexpr const char* kUnlockUnits = R"(<UI><Units>
  <Unit ID="Map" ResourceID="Layout2D:Plain1"/>
  <Unit ID="UnlockLoc02" ResourceID="Layout2D:Unlock" Class="LocationUnlock"/>
  <Unit ID="UnlockLoc03" ResourceID="Layout2D:Unlock" Class="LocationUnlock"/>
  <Unit ID="UnlockLoc04" ResourceID="Layout2D:Unlock" Class="LocationUnlock"/>
  <Unit ID="UnlockLoc05" ResourceID="Layout2D:Unlock" Class="LocationUnlock"/>
  <Unit ID="Popup_GemsNotEnough" ResourceID="Layout2D:Popup" Popup="true"/>
  <Unit ID="LocationPresentScreen" ResourceID="Layout2D:Plain3" Class="LocationPresentScreen" Popup="true"/>
</Units></UI>)";

// The name is what Part looks up, while the id goes into UI_ObjectID and may be shared: the star
// icon and the star text both carry "StarsRequired". The further arguments are pasted in as raw
// XML, more among the properties and body after them, so they must be well formed.
std::string UnlockObject(const char* type, const char* name, const char* id, const std::string& more = "",
                         const std::string& body = "")
{
    return std::string("<Object Type=\"") + type + "\" Name=\"" + name + "\"><Properties>" +
           UITest::StringProperty("UI_ObjectID", id) + more + "</Properties>" + body + "</Object>";
}

// The extra string tells apart texts that share an id: "UnlockNow" is both the gem price, marked
// "Gems", and the star count, marked "StarsCount". A null extra leaves the property out. The text
// is pasted into XML unescaped, so it must hold no markup characters.
std::string UnlockText(const char* name, const char* id, const char* text, const char* extra = nullptr)
{
    return UnlockObject("Text", name, id,
                        extra ? UITest::StringProperty("AdditionalStringProperty", extra) : std::string(),
                        std::string("<TextSource Type=\"Plain\"><Properties><Text Type=\"string\">") + text +
                            "</Text></Properties></TextSource>");
}

// A null playOnce leaves the property out altogether, which is a different case from "False".
// Autoplay is off so that a running pulse proves that the unit started it.
std::string UnlockPulse(const char* name, const char* playOnce)
{
    return UnlockObject("SpineAnim", name, "UNStartAnim",
                        "<Asset Type=\"Asset\">SpineAnim:Pulse</Asset>" +
                            UITest::StringProperty("AnimationName", "Start") +
                            UITest::BoolProperty("Autoplay", false) +
                            (playOnce ? UITest::StringProperty("PlayOnce", playOnce) : std::string()));
}

std::string UnlockLayout()
{
    // The "-" texts are placeholders that the unit overwrites with a price. The "%d/%d" texts are
    // formats the unit fills with the stars held and needed, such as "3/20".
    std::string objects =
        UnlockText("PriceValue", "PriceValue", "-") + UnlockObject("Dummy", "Coin", "Price") +
        UnlockObject("Dummy", "Star", "StarsRequired") +
        UnlockText("StarsCount", "StarsRequired", "%d/%d", "StarsCount") +
        UnlockText("NowGems", "UnlockNow", "-", "Gems") +
        UnlockText("NowStars", "UnlockNow", "%d/%d", "StarsCount") +
        UnlockObject("Dummy", "IntroText", "Intro_Tutotials_Text") +
        UnlockObject("Dummy", "IntroFrame", "IntroTutorialLockFrame") +
        UnlockObject("Dummy", "StartIcon", "StartIcon") +
        UnlockObject("Dummy", "ButtonText", "Unlock_Button_Text") +
        UnlockObject("Dummy", "ButtonAnimation", "Unlock_Button_Animation") + UnlockPulse("Once", "True") +
        UnlockPulse("Again", "False") + UnlockPulse("Always", nullptr);
    for (const char* sound : kUnlockSounds)
        objects += UnlockObject("Sound", sound, sound,
                                std::string("<Asset Type=\"Asset\">Sound:") + sound + "</Asset>");
    for (const char* button : {LocationUnlock::kUnlockButton, LocationUnlock::kUnlockNowButton})
        objects += UITest::ControlObject(button, "Layout2D:Skin", "SmartButton", "0;0",
                                         UITest::StringProperty("UI_ObjectID", button));
    return LayoutTest::LayoutXml("1.8", objects);
}

// "LocationUnlocked 3 Coins", "LocationFailedToUnlock 2 Stars".
class UnlockEventRecorder : public Orvane::IEventHandler
{
public:
    // Events of other classes fail the cast, get an empty name and are passed over like game
    // events of other names. The result is 1 on every path, so recording an event and ignoring it
    // look the same to the dispatcher.
    int32_t HandleEvent(const Orvane::CEvent& event) override
    {
        const auto* game = dynamic_cast<const Skyhaul::Event*>(&event);
        const std::string name = game ? game->GetName() : "";
        if (name != "LocationUnlocked" && name != "LocationFailedToUnlock")
            return 1;
        int32_t location = 0;
        // Starts as an empty string and not as null, because it is appended to a std::string
        // below.
        const char* currency = "";
        game->TryGetArg("LocationNumber", location);
        game->TryGetArg("Currency", currency);
        log.push_back(name + " " + std::to_string(location) + " " + currency);
        return 1;
    }
    bool AcceptsEvent(uint32_t) override { return true; }

    Strings log;
};

// Adds to the dialog manager's fixture what a purchase touches: sounds, reports, achievements, the
// game data with the test's price table, and a recorder for the two unlock events. Open brings up
// a location's unit, Submit presses its button, and Shown, Text and Playing turn the layout's
// state into strings to compare.
class LocationUnlockTest : public DialogTest::DialogManagerTest
{
protected:
    void SetUp() override
    {
        DialogManagerTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so without this check
        // the set-up would go on over a half-built fixture.
        if (HasFatalFailure())
            return;
        // The sound module has to be running before AddAssets loads the four sounds.
        m_Sound.SetContext(nullptr, &m_SoundEvents);
        m_Sound.Init();
        m_Sound.StopTicker();
        ASSERT_TRUE(m_Reports.Start());
        ASSERT_NO_FATAL_FAILURE(AddAssets());
        // The layout resource exists before the units that name it are loaded.
        manager.RequestResource(LoadLayout("Layout2D:Unlock", "Unlock", UnlockLayout()), false, false);
        tinyxml2::XMLDocument units;
        ASSERT_EQ(units.Parse(kUnlockUnits), tinyxml2::XML_SUCCESS);
        m_Manager.LoadUnits(units, &manager);
        m_Data = std::make_unique<Skyhaul::GameData>();
        nlohmann::json config = nlohmann::json::parse(kUnlockConfig);
        Skyhaul::GameData::SetGameConfig(config);
        // An amount found nowhere else in the rewards, so the 7 in the present's arguments can be
        // traced back to this setting.
        m_Data->SetLocationUnlockGiftFuel(7);
        Skyhaul::AchievementManager::SetInstance(&m_Achievements);
        m_AchievementsConfig =
            std::make_unique<TestSupport::AchievementsConfig>(m_Achievements, TestSupport::EveryKind());
        m_Dispatcher.AddHandler(&m_Events, true);
        ASSERT_NO_FATAL_FAILURE(PassStartScreen());
        // The map is the unit that Open's requests name as their origin, so it has to be up before
        // a location's unit is shown.
        Show("Map");
        PastFade();
        // Setting up makes calls and reports of its own; clearing both logs leaves the tests with
        // what they cause themselves.
        StandInLog::Clear();
        m_Reports.Clear();
    }
    void TearDown() override
    {
        // The dialogs and units go first, while the sounds, game data and achievements they use
        // still exist.
        m_Dialogs.reset();
        m_Manager.DestroyAllUnits();
        m_Sound.StopGroup(-1);
        m_Sound.Shutdown();
        m_Dispatcher.RemoveHandler(&m_Events);
        m_AchievementsConfig.reset();
        // The instance points at a member of this fixture, so it must be cleared before the member
        // is destroyed.
        Skyhaul::AchievementManager::SetInstance(nullptr);
        // The game configuration is static and would outlive the fixture; an empty one keeps these
        // prices from reaching the next test.
        nlohmann::json none;
        Skyhaul::GameData::SetGameConfig(none);
        m_Data.reset();
        m_Reports.Stop();
        DialogManagerTest::TearDown();
    }

    void AddAssets()
    {
        auto* spines = static_cast<Orvane::CResourceSpineAnim::CLoader*>(
            manager.FindLoader(Orvane::CResourceSpineAnim::kKindName));
        ASSERT_NE(spines, nullptr);
        Write("Pulse.json", kUnlockPulseJson);
        // The skeleton has a single bone and no pictures, so it is loaded without an atlas.
        Write("Pulse.xml", "<SpineAnim><UseAtlas>False</UseAtlas></SpineAnim>");
        Orvane::CResourceSpineAnim::CParams params;
        auto* pulse = spines->Create("SpineAnim:Pulse", "Pulse", params);
        manager.AddResource("SpineAnim:Pulse", pulse);
        Load(pulse);
        ASSERT_TRUE(pulse->IsLoaded());
        manager.RequestResource(pulse, false, false);

        auto* sounds = new Orvane::CResourceSound::Loader();
        manager.AddLoader(sounds);
        tinyxml2::XMLDocument entry;
        // One entry without attributes serves all four sounds, since the name and the file are
        // passed to ParseParams separately.
        entry.Parse("<Sound/>");
        for (const char* sound : kUnlockSounds) {
            m_Audio.WriteWav(std::string("Root/") + sound + ".wav", 500);
            const std::string name = std::string("Sound:") + sound;
            auto* resource = sounds->ParseParams(name.c_str(), sound, entry.FirstChildElement(), true);
            manager.AddResource(name.c_str(), resource);
            Load(resource);
            ASSERT_TRUE(resource->IsLoaded()) << sound;
            manager.RequestResource(resource, false, false);
        }
    }

    // The player's purse, then the location's unit shown over the map with its number as arguments.
    LocationUnlock& Open(int32_t location, int32_t stars, int32_t coins, int32_t gems)
    {
        // The purse is set before the unit is shown, because what it displays on opening depends
        // on the stars and on the last unlocked level of location 1.
        m_Data->UnlockLevelsUpTo(1, m_FirstLocationLevel);
        m_Data->SetStars(stars);
        m_Data->SetCoins(coins, true);
        m_Data->SetGems(gems, true);
        char name[16];
        // "UnlockLoc05" takes 11 characters and its terminator, within the 16.
        std::snprintf(name, sizeof(name), "UnlockLoc%02d", location);
        const std::string arguments = std::to_string(location);
        Orvane::UI::ActionParameters request("Map", name, false, false, false, nullptr, arguments.c_str(), 0);
        m_Dialogs->ShowUnit(&request);
        PastFade();
        auto* unit = dynamic_cast<LocationUnlock*>(m_Dialogs->FindUnit(name));
        // Covers both a unit that was not found and one of another class, since the cast gives
        // null for either. It throws because gtest's ASSERT macros need a function returning void,
        // and this one returns a reference.
        if (!unit)
            throw std::runtime_error(std::string("no location unlock unit ") + name);
        // Silences whatever opening the unit started and empties the logs after it, so that
        // Playing, the events and the reports show the effects of the submit alone.
        StopSounds(*unit);
        m_Events.log.clear();
        StandInLog::Clear();
        m_Reports.Clear();
        return *unit;
    }
    // Empty arguments stand for the ordinary purchase, which checks stars and then the purse.
    // Passing kBuyForGems instead takes the immediate unlock for gems.
    static void Submit(LocationUnlock& unit, const char* arguments = "")
    {
        Orvane::UI::ActionParameters submit("", "", false, false, false, nullptr, arguments, 0);
        unit.OnSubmit(&submit);
    }
    static IObject* Part(LocationUnlock& unit, const char* name)
    {
        return LayoutTest::ChildNamed(unit.GetLayout(), name);
    }
    // The cast is unchecked, so the name must belong to a text object of the layout.
    static std::string Text(LocationUnlock& unit, const char* name)
    {
        return static_cast<Orvane::Layout::CTextObject*>(Part(unit, name))->GetText();
    }
    // The names of the parts that show, among those asked for.
    static std::string Shown(LocationUnlock& unit, std::initializer_list<const char*> names)
    {
        // The names come out in the order asked for, joined by single spaces, so one comparison
        // checks the visible parts and the hidden ones together. With the gem price hidden, asking
        // for StarsCount, NowStars and NowGems gives "StarsCount NowStars".
        std::string shown;
        for (const char* name : names)
            if (Part(unit, name)->IsVisible())
                shown += std::string(shown.empty() ? "" : " ") + name;
        return shown;
    }
    // Lists the running sounds first and then the running pulses, each in a fixed order and not in
    // the order they started. An empty string means that nothing plays.
    static std::string Playing(LocationUnlock& unit)
    {
        std::string playing;
        for (const char* sound : kUnlockSounds)
            if (static_cast<Orvane::Layout::CSoundObject*>(Part(unit, sound))->IsPlaying())
                playing += std::string(playing.empty() ? "" : " ") + sound;
        for (const char* pulse : {"Once", "Again", "Always"})
            if (static_cast<Orvane::Layout::CSpineAnimObject*>(Part(unit, pulse))->AnimationIsPlaying())
                playing += std::string(playing.empty() ? "" : " ") + pulse;
        return playing;
    }
    // Stops the sounds but leaves the pulses running, a difference the star shortage test relies
    // on.
    static void StopSounds(LocationUnlock& unit)
    {
        for (const char* sound : kUnlockSounds)
            static_cast<Orvane::Layout::CSoundObject*>(Part(unit, sound))->Stop();
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            m_Dialogs->Update(kUnlockFrame);
    }
    static Strings BridgeCalls()
    {
        Strings calls;
        for (const std::string& call : StandInLog::GetCalls())
            if (call.rfind("Nimbrel_Helper::BuyLocation", 0) == 0)
                calls.push_back(call);
        return calls;
    }
    // The locations bought so far, as the achievement of their kind counts them.
    int32_t LocationsCounted() const { return m_Achievements.GetProgress(12); }

    SoundTest::AudioSession m_Audio;
    // Declared before the sound module that is given its address, so it is destroyed after the
    // module.
    Orvane::CEventDispatcher m_SoundEvents;
    Orvane::CSoundModule m_Sound;
    TestSupport::ReportsRig m_Reports;
    // Declared before the configuration built over it, so it is destroyed later than that.
    Skyhaul::AchievementManager m_Achievements;
    std::unique_ptr<TestSupport::AchievementsConfig> m_AchievementsConfig;
    UnlockEventRecorder m_Events;
    std::unique_ptr<Skyhaul::GameData> m_Data;
    // The last unlocked level of location 1 Open sets; 19 lifts the intro lock.
    int32_t m_FirstLocationLevel = 19;
};

TEST(LocationUnlockTable, DamagedRewardsReadZeroAndDamagedPricesOrEntriesAreRefused)
{
    TestSupport::LogCapture log;
    // The game's own configuration is emptied to show that the table is read from the JSON passed
    // in.
    nlohmann::json none;
    Skyhaul::GameData::SetGameConfig(none);
    // Entry 7 survives its damage: 2.9 is cut to 2, the null stars and absent coins read 0, and so
    // does the reward given as true. Entry 8 is no object, and 9 to 12 each have one price that is
    // text, negative, beyond the int32_t range or an array. A wrong reward costs only itself,
    // while a wrong price costs the whole entry.
    const auto table = LocationUnlock::ReadRequirements(nlohmann::json::parse(R"({"locations": {
        "7": {"costGems": 2.9, "stars": null, "unlockCostGems": 9, "rewPoor": 3, "rewExpert": true},
        "8": 5,
        "9": {"costCoins": "lots"}, "10": {"costGems": -4}, "11": {"stars": 1e18}, "12": {"unlockCostGems": [1]}}})"));
    // Fatal on a mismatch, because the checks below index the first entry.
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].number, 7);
    EXPECT_EQ(table[0].costCoins, 0);
    EXPECT_EQ(table[0].costGems, 2);
    EXPECT_EQ(table[0].stars, 0);
    EXPECT_EQ(table[0].unlockCostGems, 9);
    EXPECT_EQ(table[0].completeRewardPoor, 3);
    EXPECT_EQ(table[0].completeRewardExpert, 0);
    const std::string text = log.Text();
    EXPECT_NE(text.find("\"8\" is no object"), std::string::npos) << text;
    for (const char* line :
         {"\"locations[7].rewExpert\" is true, no whole number from 0 to 2147483647; read as 0",
          "\"locations[9].costCoins\" is \"lots\"", "\"locations[10].costGems\" is -4",
          "\"locations[11].stars\" is 1e+18", "\"locations[12].unlockCostGems\" is [1]"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // An array in place of the object gives an empty table and a log line, not an exception.
    EXPECT_TRUE(LocationUnlock::ReadRequirements(nlohmann::json::parse(R"({"locations": []})")).empty());
    EXPECT_TRUE(log.Contains("no object \"locations\"")) << log.Text();
}

TEST_F(LocationUnlockTest, TheCoinPriceShowsGroupedAndTheStarsAsHeldOverNeeded)
{
    LocationUnlock& unit = Open(5, 3, 0, 0);
    const std::string price = Text(unit, "PriceValue");
    // More than five characters means that something stands between the digits of 12345. The check
    // is fatal because the substr calls below count back from the end.
    ASSERT_GT(price.size(), 5u) << price;
    EXPECT_EQ(price.substr(0, 2), "12");
    EXPECT_EQ(price.substr(price.size() - 3), "345");
    // The separator's character and byte length are left open. The first digit after "12" must be
    // the third from the end, so whatever lies between holds no digit.
    EXPECT_EQ(price.find_first_of("0123456789", 2), price.size() - 3)
        << "a separator, not a digit: " << price;
    EXPECT_EQ(Text(unit, "StarsCount"), "3/20");
    EXPECT_EQ(Text(unit, "NowStars"), "3/20");
    EXPECT_EQ(Shown(unit, {"StarsCount", "NowStars", "NowGems"}), "StarsCount NowStars")
        << "the stars fall short";

    m_Data->SetStars(25);
    // The first formatting already replaced "%d/%d" by "3/20" in the text object. Getting "25/20"
    // now shows that the unit still has the format and does not depend on the displayed text.
    unit.Refresh();
    EXPECT_EQ(Text(unit, "StarsCount"), "25/20") << "formatted again from its own text";
    EXPECT_EQ(Shown(unit, {"StarsCount", "NowStars", "NowGems"}), "StarsCount");
}

TEST_F(LocationUnlockTest, OtherLocationsAreIntroLockedUntilTheFirstReachesLevel19)
{
    // Location 2 needs 15 stars and the player holds 30, so the level of location 1 is all that
    // differs between the rounds. Having no coins hides nothing, and NowStars stays hidden because
    // the stars suffice.
    const struct
    {
        int32_t lastLevel;
        const char* shown;
    } cases[] = {
        {18, "IntroText IntroFrame"},
        {19, "Coin PriceValue Star StarsCount StartIcon ButtonText ButtonAnimation UnlockButton"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastLevel);
        m_FirstLocationLevel = c.lastLevel;
        LocationUnlock& unit = Open(2, 30, 0, 0);
        EXPECT_EQ(Shown(unit, {"IntroText", "IntroFrame", "Coin", "PriceValue", "Star", "StarsCount",
                               "NowStars", "StartIcon", "ButtonText", "ButtonAnimation", "UnlockButton"}),
                  c.shown);
        // The next round opens the same unit again, so it is hidden first and is then shown with
        // the new level in place.
        Hide(unit.GetId());
        PastFade();
    }
}

// Location 3 costs 5000 coins and 10 gems.
TEST_F(LocationUnlockTest, AShortPurseOpensThePopupOfTheFirstCurrencyShortGemsBeforeCoins)
{
    // With 4 of 10 gems the shortage is 6, and with 100 of 5000 coins it is 4900. The second row
    // is short of both and must report only the gems, which shows the order of the two checks.
    const struct
    {
        int32_t coins, gems;
        const char* popup;
        const char* event;
        const char* telemetry;
        const char* analytics;
    } cases[] = {
        {6000, 4, "Popup_GemsNotEnough", "LocationFailedToUnlock 3 Gems",
         R"(["PLAYER","","","GEMS","INSUFICIENT",6])",
         "Events::SendEvent(1, resources_insufficient, {virtual_currency_name=gems}, {value=6})"},
        {100, 4, "Popup_GemsNotEnough", "LocationFailedToUnlock 3 Gems",
         R"(["PLAYER","","","GEMS","INSUFICIENT",6])",
         "Events::SendEvent(1, resources_insufficient, {virtual_currency_name=gems}, {value=6})"},
        {100, 20, "Popup_CoinsNotEnough", "LocationFailedToUnlock 3 Coins",
         R"(["PLAYER","","","COINS","INSUFICIENT",4900])",
         "Events::SendEvent(1, resources_insufficient, {virtual_currency_name=coins}, {value=4900})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.coins) + " coins, " + std::to_string(c.gems) + " gems");
        // 50 stars are above the 40 required, so the refusal comes from the purse and not from the
        // star check.
        LocationUnlock& unit = Open(3, 50, c.coins, c.gems);
        Submit(unit);
        EXPECT_EQ(m_Dialogs->GetQueuedPopups(), Strings{c.popup});
        EXPECT_EQ(m_Events.log, Strings{c.event});
        EXPECT_EQ(m_Reports.Telemetry("PLAYER"), Strings{c.telemetry});
        EXPECT_EQ(TestSupport::ReportsRig::AdEventCalls("resources_insufficient"), Strings{c.analytics});
        // A refusal must leave everything as it was: the purse, the location's state of 0, the
        // bridge and the achievement's count.
        EXPECT_EQ(m_Data->GetCoins(), c.coins);
        EXPECT_EQ(m_Data->GetGems(), c.gems);
        EXPECT_EQ(m_Data->GetLocationState(3), 0);
        EXPECT_TRUE(BridgeCalls().empty());
        EXPECT_EQ(LocationsCounted(), 0);
        // One update takes the popup out of the queue and shows it. It is then the top unit and is
        // hidden before the unlock unit under it, so that the next round starts from the map.
        Frames(1);
        PastFade();
        Hide(m_Dialogs->GetTopUnitId());
        PastFade();
        Hide(unit.GetId());
        PastFade();
    }
    // The third round was short of coins alone, yet the 6 missing gems of the earlier rounds are
    // still there: a coin shortage does not clear them.
    EXPECT_EQ(m_Data->GetMissingGems(), 6);
    EXPECT_EQ(m_Data->GetMissingCoins(), 4900);
}

// Location 2 asks for 15 stars and 2000 coins, or 25 gems at once.
TEST_F(LocationUnlockTest, ShortOfStarsSubmitNeverLooksAtTheCoinsWhileBuyForGemsIgnoresTheStars)
{
    // The player is short of both stars (3 of 15) and coins (0 of 2000), but has more than the 25
    // gems of the immediate unlock. The button for it starts disabled and is enabled by the
    // refused submit.
    LocationUnlock& unit = Open(2, 3, 0, 30);
    EXPECT_FALSE(unit.GetControl(LocationUnlock::kUnlockNowButton)->IsEnabled());
    Submit(unit);
    EXPECT_EQ(m_Events.log, Strings{"LocationFailedToUnlock 2 Stars"});
    EXPECT_TRUE(m_Dialogs->GetQueuedPopups().empty());
    // A coin check would have stored 2000 here, so the 0 shows that the submit stopped at the
    // stars.
    EXPECT_EQ(m_Data->GetMissingCoins(), 0);
    EXPECT_TRUE(m_Reports.Telemetry("PLAYER").empty());
    EXPECT_EQ(Shown(unit, {"NowGems", "NowStars"}), "NowGems NowStars");
    EXPECT_EQ(Text(unit, "NowGems"), "25");
    EXPECT_TRUE(unit.GetControl(LocationUnlock::kUnlockNowButton)->IsEnabled());

    m_Events.log.clear();
    // The immediate unlock takes 25 of the 30 gems and leaves the coins alone. The stars are still
    // 3 of 15, and the location's state goes to -1 with the location counted as owned.
    Submit(unit, LocationUnlock::kBuyForGems);
    EXPECT_EQ(m_Events.log, Strings{"LocationUnlocked 2 Gems"});
    EXPECT_EQ(m_Data->GetGems(), 5);
    EXPECT_EQ(m_Data->GetCoins(), 0);
    EXPECT_EQ(m_Data->GetLocationState(2), -1);
    EXPECT_TRUE(m_Data->IsLocationOwned(2));
    EXPECT_EQ(m_Reports.Telemetry("LOCATION"),
              Strings{R"(["LOCATION","LOC02","REGULAR","GEMS","UNLOCK",-25])"});
    EXPECT_EQ(BridgeCalls(), (Strings{R"(Nimbrel_Helper::BuyLocation(buy-loc, {"gems":true,"loc":2}))"}));
    EXPECT_EQ(LocationsCounted(), 1);
    EXPECT_EQ(TestSupport::ReportsRig::AdEventCalls("location_unlock"),
              Strings{"Events::SendEvent(1, location_unlock, {location=LOC02, offer=regular, "
                      "virtual_currency_name=gems}, {value=25})"});
}

TEST_F(LocationUnlockTest, TheFirstStarShortagePlaysEverythingAndLaterOnesOnlyThePulsesThatRepeat)
{
    LocationUnlock& unit = Open(2, 3, 5000, 0);
    // The coins would cover the price, so the stars are the only thing missing. The first refusal
    // starts the badge sound, the text sound and all three pulses, whatever their PlayOnce says.
    Submit(unit);
    EXPECT_EQ(Playing(unit), "UnlockBadgeSound RequireTextSound Once Again Always");
    EXPECT_TRUE(Part(unit, "Star")->IsVisible());

    // No frame has passed, so the pulses are still running while the sounds are silent. The second
    // refusal then starts no sound, which shows that running pulses hold back the replay.
    StopSounds(unit);
    Submit(unit);
    EXPECT_EQ(Playing(unit), "Once Again Always") << "nothing started: the pulses still run";

    // Ten frames are 0.5 s, longer than the 0.4 s of a pulse. With nothing running the third
    // refusal replays the text sound and the two pulses not marked "True"; the badge sound and
    // "Once" had their only turn.
    Frames(10);
    ASSERT_EQ(Playing(unit), "");
    Submit(unit);
    EXPECT_EQ(Playing(unit), "RequireTextSound Again Always");
    // Each of the three refusals is reported, even the second one that started nothing.
    EXPECT_EQ(m_Events.log, Strings(3, "LocationFailedToUnlock 2 Stars"));
    EXPECT_EQ(m_Data->GetCoins(), 5000);
}

TEST_F(LocationUnlockTest, APurchaseTakesThePriceReportsItQueuesTheFuelPresentAndASecondSubmitDoesNothing)
{
    // Location 3 costs both currencies and gives one analytics event for each; location 4 costs
    // gems alone and gives one. The last field counts the "sydney_unlock" events: one for location
    // 3 and none for location 4.
    const struct
    {
        int32_t location, coins, gems;
        Strings analytics;
        size_t attributions;
    } cases[] = {
        {3,
         5000,
         10,
         {"Events::SendEvent(1, location_unlock, {location=LOC03, offer=regular, "
          "virtual_currency_name=coins}, "
          "{value=5000})",
          "Events::SendEvent(1, location_unlock, {location=LOC03, offer=regular, "
          "virtual_currency_name=gems}, "
          "{value=10})"},
         1},
        {4,
         0,
         10,
         {"Events::SendEvent(1, location_unlock, {location=LOC04, offer=regular, "
          "virtual_currency_name=gems}, "
          "{value=10})"},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        LocationUnlock& unit = Open(c.location, 45, 6000, 12);
        Submit(unit);
        EXPECT_EQ(m_Data->GetCoins(), 6000 - c.coins);
        EXPECT_EQ(m_Data->GetGems(), 12 - c.gems);
        EXPECT_EQ(m_Data->GetLocationState(c.location), -1);
        EXPECT_TRUE(m_Data->IsLocationOwned(c.location));
        EXPECT_EQ(Playing(unit), "UnlockSound");
        char loc[8];
        std::snprintf(loc, sizeof(loc), "LOC%02d", c.location);
        // An ordinary purchase is reported as "Coins" even for location 4, which costs gems alone;
        // its telemetry then carries a coin amount of 0. "Gems" is kept for the immediate unlock.
        EXPECT_EQ(m_Events.log, Strings{"LocationUnlocked " + std::to_string(c.location) + " Coins"});
        EXPECT_EQ(m_Reports.Telemetry("LOCATION"),
                  Strings{std::string(R"(["LOCATION",")") + loc + R"(","REGULAR","COINS","UNLOCK",)" +
                          std::to_string(-c.coins) + "]"});
        EXPECT_EQ(TestSupport::ReportsRig::AdEventCalls("location_unlock"), c.analytics);
        EXPECT_EQ(TestSupport::ReportsRig::AdEventCalls("sydney_unlock").size(), c.attributions);
        EXPECT_EQ(BridgeCalls().back(), R"(Nimbrel_Helper::BuyLocation(buy-loc, {"gems":false,"loc":)" +
                                            std::to_string(c.location) + "})");
        EXPECT_EQ(m_Dialogs->GetQueuedPopups(), Strings{"LocationPresentScreen"});

        // The records of the purchase are cleared so that a second submit on the same unit, with
        // its location now owned, has to leave them empty.
        StandInLog::Clear();
        m_Events.log.clear();
        // The count carries over from one round to the next, so it is compared with its value
        // before the submit and not with a fixed number.
        const int32_t counted = LocationsCounted();
        Submit(unit);
        EXPECT_EQ(m_Data->GetCoins(), 6000 - c.coins) << "the second submit";
        EXPECT_TRUE(BridgeCalls().empty());
        EXPECT_EQ(LocationsCounted(), counted);
        EXPECT_TRUE(m_Events.log.empty());

        // The present was only queued by the purchase; a frame has to pass before its unit can be
        // found with its arguments.
        Frames(1);
        PastFade();
        Skyhaul::BaseUnit* present = m_Dialogs->FindUnit("LocationPresentScreen");
        ASSERT_NE(present, nullptr);
        // Compared as parsed JSON, so the order of the keys and the spacing do not matter. The
        // unlock unit's own ID is passed along with the reward and the location number.
        EXPECT_EQ(nlohmann::json::parse(present->GetArguments()),
                  nlohmann::json({{"reward", {{{"Fuel", 7}}}},
                                  {"locationNr", c.location},
                                  {"LocationUnlockUnitID", unit.GetId()}}));
        Hide("LocationPresentScreen");
        PastFade();
        Hide(unit.GetId());
        PastFade();
        m_Data->SetCoins(6000, true);
    }
    // Two purchases in two rounds; the repeated submits added nothing.
    EXPECT_EQ(m_Data->GetAchievementCounter(LocationUnlock::kUnlockAchievement), 2);
}

class LocationUnlockData : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(m_Picture.SetUpPicture(240, 160));
        // The button class is registered before a test builds the unit, whose layout names its
        // controls by class.
        m_Picture.RegisterControl<Skyhaul::SmartButton>("SmartButton");
    }
    void TearDown() override { m_Picture.TearDownPicture(); }

    TestSupport::ControlPictureRig m_Picture;
};

// Location 3 at 12 of its 40 stars, just after a try: its name from the dictionary on the banner, the
// price, the stars short and pulsing, and the immediate unlock for gems.
TEST_F(LocationUnlockData, LocationThreesScreenDrawsLikeItsGoldenImage)
{
    m_Picture.LoadResources(
        R"(<Directory Path="" ExplicitDir="True">)"
        R"(<Dictionary Name="Dictionary:Dictionary" FileName="Dictionary"/></Directory>)");
    TestSupport::GameDataRig rig;
    // The prices come from the test's table and not from the volume, so the picture does not
    // change with the game's balance.
    nlohmann::json config = nlohmann::json::parse(kUnlockConfig);
    Skyhaul::GameData::SetGameConfig(config);
    rig.Data().UnlockLevelsUpTo(1, 19);
    rig.Data().SetStars(12);
    TestSupport::LogCapture log;
    auto* unit = m_Picture.BuildUnit<LocationUnlock>("Scene:GUI.LocationUnlock.UnlockLoc03", "UnlockLoc03");
    ASSERT_NE(unit, nullptr);
    // The unit takes its location number from its arguments, so they are set before it is
    // activated.
    unit->SetArguments("3");
    unit->Activate(false);
    ASSERT_NE(unit->GetLayout(), nullptr);
    Orvane::UI::ActionParameters submit("", "", false, false, false, nullptr, "", 0);
    // With 12 of 40 stars this submit is refused, which brings up the immediate unlock and starts
    // the pulses that the picture has to show.
    unit->OnSubmit(&submit);
    // Halfway through the shortage's pulses.
    m_Picture.Frames(6, 0.05f);
    // The layout here is the game's own, so a line logged under the unit's name would be a
    // complaint about that layout or about the price table.
    EXPECT_FALSE(log.Contains("LocationUnlock:")) << log.Text();
    EXPECT_EQ(unit->GetCostCoins(), 5000);
    m_Picture.ExpectLikeGolden(kUnlockGolden, kUnlockTolerance);
    nlohmann::json none;
    Skyhaul::GameData::SetGameConfig(none);
    // A run that writes the golden image has compared nothing, so it is reported as skipped and
    // not as passed.
    if (TestSupport::IsUpdatingGoldenImages())
        GTEST_SKIP() << "wrote " << kUnlockGolden;
}
}
}
