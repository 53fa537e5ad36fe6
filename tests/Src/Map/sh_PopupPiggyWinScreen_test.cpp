// The piggy bank's win-screen popup over bank offers of our own, the player's counters, the cached
// strings and the dialog manager showing the main popup's small layout and a win-screen layout of our own
// (a bank skeleton with "PopIn" 0.4 s, "Idle" 1 s and "MiniPop" 0.5 s, a fill bar whose "Fill" lasts
// 1 s, flying stars "Star_1".."Star_3" with "AutoplayDelay" 0.2 and "TriggerDelay" 0.3, their sounds,
// the counters and the purchase button): when it shows, the stars' flight and the fill, the early close,
// the purchase and the new tier that closes it. Then the game's own popup: its data.
#include "Src/Map/sh_PopupPiggyWinScreen.h"

#include "Framework/Core/Sound/ovSoundModule.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Sound/ovResourceSound.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/SoundFixture.h"
#include "Nimbrel/Utils/Utils.h"
#include "Src/Map/sh_PopupPiggyBankMain.h"
#include "Src/Offers/OfferScriptsRig.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/Platform/sh_StoreGlue.h"
#include "Src/Saves/sh_DataIniter.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/Controllers/sh_ScoreBoardWithCounter.h"
#include "Src/UI/DialogDataRig.h"
#include "Src/UI/Units/DialogManagerFixture.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/sh_GameData.h"
#include "Src/sh_ServerManager.h"
#include "support/MemoryPlatform.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <tinyxml2.h>

#include <memory>
#include <string>
#include <vector>

namespace PiggyWinScreenTests
{
namespace
{
using Skyhaul::PopupPiggyBankMain;
using Skyhaul::PopupPiggyWinScreen;
using Skyhaul::StandInLog;

// The id comes back as "offer-id":9 in the purchase call that the purchase test looks for.
constexpr int32_t kWinBankOffer = 9;

// One root bone is enough, since the tests look at animation names and times and not at a picture.
// The skins have the same names as the tier objects in WinLayout.
constexpr const char* kWinPiggyJson = R"({
"skeleton": {"spine": "3.6.53"},
"bones": [{"name": "root"}],
"skins": {"default": {}, "Piggy_T1": {}, "Piggy_T2": {}, "Piggy_T3": {}},
"animations": {
  "PopIn": {"bones": {"root": {"scale": [{"time": 0, "x": 0, "y": 0}, {"time": 0.4, "x": 1, "y": 1}]}}},
  "Idle": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 0}]}}},
  "MiniPop": {"bones": {"root": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": 0.5, "x": 1.2, "y": 1.2}]}}}
}
})";

// With a length of 1 s the animation time equals the filled share of the bank: 4 of 10 stars is
// 0.4 s. Another length would change the times the tests expect.
constexpr const char* kWinFillJson = R"({
"skeleton": {"spine": "3.6.53"},
"bones": [{"name": "root"}],
"animations": {
  "Fill": {"bones": {"root": {"scale": [{"time": 0, "x": 0, "y": 1}, {"time": 1, "x": 1, "y": 1}]}}}
}
})";

// The number in the name is the count of stars that fly, so Star_3 plays when the bank takes
// three.
constexpr const char* kWinStarsJson = R"({
"skeleton": {"spine": "3.6.53"},
"bones": [{"name": "root"}],
"animations": {
  "Star_1": {"bones": {"root": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.5, "x": 1, "y": 0}]}}},
  "Star_2": {"bones": {"root": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.5, "x": 2, "y": 0}]}}},
  "Star_3": {"bones": {"root": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.5, "x": 3, "y": 0}]}}}
}
})";

// The main popup has its real class here because the win screen's purchase goes through it. The
// win screen's Class is written with a small "s" in "screen", unlike its ID.
constexpr const char* kWinUnits = R"(<UI><Units>
  <Unit ID="Popup_PiggyBankMain" ResourceID="Layout2D:Plain2" Class="PopupPiggyBankMain" Popup="true"/>
  <Unit ID="PiggyWinScreen" ResourceID="Layout2D:PiggyWin" Class="PopupPiggyWinscreen" Popup="true"/>
  <Unit ID="Map" ResourceID="Layout2D:Plain1"/>
</Units></UI>)";

// WinLayout makes one sound object per name and StopSounds stops them all, so a sound added here
// is covered by both. Playing looks a name up without checking the result and may be asked just
// for names in this list.
constexpr const char* kWinSounds[] = {"SoundPopIn",   "SoundBar",     "SoundResCount", "SoundIdleT1",
                                      "SoundHalfPop", "SoundStars_1", "SoundStars_3"};

// The id is written twice, as the object's Name and as UI_ObjectID, the property that serves for
// the lookup by id. The body goes after the Properties element, where a text keeps its TextSource.
std::string WinObject(const char* type, const char* id, const std::string& properties = "",
                      const std::string& body = "")
{
    return std::string("<Object Type=\"") + type + "\" Name=\"" + id + "\"><Properties>" +
           UITest::StringProperty("UI_ObjectID", id) + properties + "</Properties>" + body + "</Object>";
}

// The text starts as "-", so an expected "4/10" or "$4.99" can come from nowhere but the popup.
std::string WinText(const char* id)
{
    return WinObject(
        "Text", id, "",
        "<TextSource Type=\"Plain\"><Properties><Text Type=\"string\">-</Text></Properties></TextSource>");
}

// Autoplay is off, so an animation that a test finds running was started by the popup.
std::string WinSpine(const char* id, const char* asset, const std::string& extra = "")
{
    return WinObject("SpineAnim", id,
                     std::string("<Asset Type=\"Asset\">") + asset + "</Asset>" +
                         UITest::BoolProperty("Autoplay", false) + extra);
}

std::string WinLayout()
{
    // The two delays of StarsToHud add to the one given when the popup is asked for: 0.5 + 0.2 +
    // 0.3 puts the start of the bar at 1.0 s.
    std::string objects = WinSpine("PiggyMain", "SpineAnim:WinPiggy") +
                          WinSpine("PiggyBankFill", "SpineAnim:WinFill") +
                          WinSpine("StarsToHud", "SpineAnim:WinStars",
                                   "<AutoplayDelay Type=\"float\">0.2</AutoplayDelay><TriggerDelay "
                                   "Type=\"float\">0.3</TriggerDelay>") +
                          WinText("StarGoal") + WinText("PriceText") + WinObject("Dummy", "TextFull");
    // Dummy objects are enough for the tiers and for TextFull, as the tests on this layout ask for
    // no more than TextFull's visibility. The game's own layout has texts there, which the last
    // test checks.
    for (const char* tier : {"Piggy_T1", "Piggy_T2", "Piggy_T3"})
        objects += WinObject("Dummy", tier);
    // The delay of 0.1 s is why a star sound is heard 0.1 s after the bar starts and not together
    // with it.
    for (const char* sound : kWinSounds)
        objects += WinObject("Sound", sound,
                             "<Asset Type=\"Asset\">Sound:WinBeep</Asset>" +
                                 UITest::StringProperty("SoundGroup", "Other") +
                                 "<AutoplayDelay Type=\"float\">0.1</AutoplayDelay>");
    const auto control = [](const char* id, const char* skin, const char* type,
                            const std::string& extra = "") {
        return UITest::ControlObject(id, skin, type, "0;0",
                                     UITest::StringProperty("UI_ObjectID", id) + extra);
    };
    // Submit is the action the purchase test executes through the button. The two boards share one
    // skin, whose text part is made in SetUp.
    objects += control("TextLevelCoins", "Layout2D:WinBoard", "ScoreBoardWithCounter") +
               control("TextLevelGems", "Layout2D:WinBoard", "ScoreBoardWithCounter") +
               control("PurchaseButton", "Layout2D:WinBuy", "SmartButton",
                       UITest::StringProperty("UI_Action", "Submit"));
    return LayoutTest::LayoutXml("1.8", objects);
}

// Capacity 10 and three tiers; tier 1 pays 1000 coins and 100 gems for "piggy_t1".
nlohmann::json WinBankData(int32_t rule = 0)
{
    // All three tiers share one content, so the tier decides nothing but the cached key and the
    // closing on a new tier. The popup shows the filled share of it: 4 of 10 stars are 400 coins
    // and 40 gems, 7 of 10 are 700 and 70.
    const nlohmann::json tier = {{"coins", 1000}, {"gems", 100}, {"sku", "piggy_t1"}};
    return {{"typeName", PopupPiggyBankMain::kOfferType},
            {"contentAvailable", "false"},
            {"maxTier", 3},
            {"stars", 10},
            {"winPopupTriggerWhenFull", rule},
            {"supportedLevelTypes", {{"0", true}}},
            {"tiers", {{"1", tier}, {"2", tier}, {"3", tier}}}};
}

class PiggyWinScreenTest : public DialogTest::DialogManagerTest
{
protected:
    // The order follows what each step needs: sounds, cache, offers and game data first, then the
    // skeletons and skins that the popup's layout names, then that layout, and the units last.
    void SetUp() override
    {
        DialogManagerTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Module.SetContext(nullptr, &m_SoundEvents);
        m_Module.Init();
        m_Module.StopTicker();
        auto* sounds = new Orvane::CResourceSound::Loader();
        manager.AddLoader(sounds);
        // The wave file has to be written before Load(beep) further down can read it.
        m_Audio.WriteWav("Root/Sounds/WinBeep.wav", 2000);
        tinyxml2::XMLDocument entry;
        entry.Parse("<Sound/>");
        auto* beep = static_cast<Orvane::CResourceSound*>(
            sounds->ParseParams("Sound:WinBeep", "WinBeep", entry.FirstChildElement(), false));
        manager.AddResource("Sound:WinBeep", beep);
        ASSERT_TRUE(Load(beep));
        manager.RequestResource(beep, false, false);

        // The store of the cached strings.
        m_Cache = std::make_unique<Nimbrel::Utils::Utils>(nullptr, m_Platform);
        // The global instance points at a member of this fixture, so TearDown has to set it back
        // to null before the member goes.
        Skyhaul::OfferManager::SetInstance(&m_Offers);
        m_Server = std::make_unique<Skyhaul::ServerManager>();
        m_OfferScripts = std::make_unique<TestSupport::OfferScriptsRig>(&m_Offers);
        m_Data = std::make_unique<Skyhaul::GameData>();
        // This is called on the class and not on a popup, as what it forgets would otherwise carry
        // over from one test to the next.
        PopupPiggyBankMain::ForgetCapacityReports();
        ASSERT_NO_FATAL_FAILURE(AddSkeleton("WinPiggy", kWinPiggyJson));
        ASSERT_NO_FATAL_FAILURE(AddSkeleton("WinFill", kWinFillJson));
        ASSERT_NO_FATAL_FAILURE(AddSkeleton("WinStars", kWinStarsJson));
        // UI_ControlPart marks this text as the part in which a score board shows its number.
        const std::string text = "<Object Type=\"Text\" Name=\"Value\"><Properties>" +
                                 UITest::StringProperty("UI_ControlPart", "Text") +
                                 "</Properties><TextSource Type=\"Plain\"><Properties><Text "
                                 "Type=\"string\">0</Text></Properties></TextSource></Object>";
        // Both skins are loaded before PiggyWin, because its controls refer to them by resource
        // id.
        manager.RequestResource(LoadLayout("Layout2D:WinBuy", "WinBuy", UITest::SkinXml("0.4;0.2")), false,
                                false);
        manager.RequestResource(
            LoadLayout("Layout2D:WinBoard", "WinBoard", LayoutTest::LayoutXml("1.8", text)), false, false);
        manager.RequestResource(LoadLayout("Layout2D:PiggyWin", "PiggyWin", WinLayout()), false, false);
        tinyxml2::XMLDocument units;
        ASSERT_EQ(units.Parse(kWinUnits), tinyxml2::XML_SUCCESS);
        m_Manager.LoadUnits(units, &manager);
        ASSERT_NO_FATAL_FAILURE(PassStartScreen());
        // Map lies at the bottom of the stack in all tests, so "Map" alone means that no popup is
        // showing.
        Show("Map");
        PastFade();
        // Made as the game makes them at start, so that each finds the other.
        ASSERT_NE(dynamic_cast<PopupPiggyBankMain*>(Unit(PopupPiggyBankMain::kUnitId)), nullptr);
        m_Popup = dynamic_cast<PopupPiggyWinScreen*>(Unit(PopupPiggyWinScreen::kUnitId));
        ASSERT_NE(m_Popup, nullptr);
        // Whatever was logged while the units were made is dropped, so a test finds just its own
        // calls.
        StandInLog::Clear();
    }
    // The dialogs and units go first, while the offers, server and game data they use still exist,
    // and the cache goes last of the services. The purchase flag is global and would reach the
    // next test if it stayed set.
    void TearDown() override
    {
        m_Dialogs.reset();
        m_Manager.DestroyAllUnits();
        m_Data.reset();
        m_OfferScripts.reset();
        m_Server.reset();
        Skyhaul::OfferManager::SetInstance(nullptr);
        Skyhaul::SetPurchaseInProgress(false);
        StandInLog::Clear();
        m_Cache.reset();
        DialogManagerTest::TearDown();
    }

    // The ASSERTs return from this helper alone, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop as well.
    void AddSkeleton(const char* name, const char* json)
    {
        auto* loader = static_cast<Orvane::CResourceSpineAnim::CLoader*>(
            manager.FindLoader(Orvane::CResourceSpineAnim::kKindName));
        ASSERT_NE(loader, nullptr);
        Write(std::string(name) + ".json", json);
        // The skeletons have no attachments and so need no atlas, which the description has to
        // say.
        Write(std::string(name) + ".xml", "<SpineAnim><UseAtlas>False</UseAtlas></SpineAnim>");
        Orvane::CResourceSpineAnim::CParams params;
        const std::string id = std::string("SpineAnim:") + name;
        auto* skeleton = loader->Create(id.c_str(), name, params);
        manager.AddResource(id.c_str(), skeleton);
        Load(skeleton);
        // The result of Load is not looked at, so a skeleton that failed to parse is caught here
        // and not later as a missing animation.
        ASSERT_TRUE(skeleton->IsLoaded());
        manager.RequestResource(skeleton, false, false);
    }
    // This can be called again within a test to replace the bank. Both counters are written each
    // time, so nothing of an earlier step's tier or progress remains.
    void SetBank(const nlohmann::json& data, int32_t tier, int32_t progress)
    {
        Skyhaul::Offers::OfferData offer = TestSupport::OfferScriptsRig::Offer(kWinBankOffer, data);
        TestSupport::OfferScriptsRig::Run(*m_Server, m_Offers, offer);
        m_Data->SetCounter(PopupPiggyBankMain::kTierCounter, tier);
        m_Data->SetCounter(PopupPiggyBankMain::kProgressCounter, progress);
    }
    int32_t ProgressCounter() const
    {
        // No test sets -100, so a counter that could not be read shows up in the comparison and is
        // not taken for an empty bank.
        int32_t progress = -100;
        m_Data->GetCounter(PopupPiggyBankMain::kProgressCounter, progress);
        return progress;
    }
    // Asked for and, when it was, shown past its fade.
    bool ShowAfterLevel(int32_t earned, float delay = 0.5f)
    {
        m_Popup->TryShowAfterLevel(earned, delay);
        // The queue has to be read before the Update that follows, which takes the popup out of it
        // to show it. Comparing the whole list also fails when the popup was queued twice.
        const bool asked =
            m_Dialogs->GetQueuedPopups() == std::vector<std::string>{PopupPiggyWinScreen::kUnitId};
        // A step of zero shows the popup without using up any of its time.
        m_Dialogs->Update(0.0f);
        PastFade();
        return asked;
    }
    void Close()
    {
        Hide(PopupPiggyWinScreen::kUnitId);
        PastFade();
    }
    Orvane::Layout::IObject* Part(const char* id) const
    {
        return Skyhaul::FindLayoutChildById(m_Popup->GetLayout(), id);
    }
    Orvane::CSpineAnimation& Spine(const char* id) const
    {
        return *static_cast<Orvane::Layout::CSpineAnimObject*>(Part(id))->GetAnimation();
    }
    bool Playing(const char* sound) const
    {
        return static_cast<Orvane::Layout::CSoundObject*>(Part(sound))->IsPlaying();
    }
    // Sounds that began with the popup are silenced, so that a later Playing proves a start after
    // this call.
    void StopSounds() const
    {
        for (const char* sound : kWinSounds)
            static_cast<Orvane::Layout::CSoundObject*>(Part(sound))->Stop();
    }
    // A missing object gives "(none)", but the type is taken on trust, so the id has to name a
    // text.
    std::string TextOf(const char* id) const
    {
        const auto* text = static_cast<const Orvane::Layout::CTextObject*>(Part(id));
        return text ? text->GetText() : "(none)";
    }
    int32_t Board(const char* id) const
    {
        return dynamic_cast<Skyhaul::ScoreBoardWithCounter*>(m_Popup->GetControl(id))->GetValue();
    }
    // Time passes in small steps, as in the game, so that the flight, the bar and the sounds come
    // due in separate frames.
    void Frames(int count, float dt)
    {
        for (int i = 0; i < count; ++i)
            m_Dialogs->Update(dt);
    }

    // Members are destroyed in reverse order, so m_Platform outlives the cache built on it and
    // m_Offers the rig that holds a pointer to it, even if TearDown did not reset them.
    SoundTest::AudioSession m_Audio;
    Orvane::CEventDispatcher m_SoundEvents;
    Orvane::CSoundModule m_Module;
    TestSupport::MemoryPlatform m_Platform;
    std::unique_ptr<Nimbrel::Utils::Utils> m_Cache;
    Skyhaul::OfferManager m_Offers;
    std::unique_ptr<Skyhaul::ServerManager> m_Server;
    std::unique_ptr<TestSupport::OfferScriptsRig> m_OfferScripts;
    std::unique_ptr<Skyhaul::GameData> m_Data;
    // The dialog manager's unit, not owned here. It is valid until TearDown destroys the units.
    PopupPiggyWinScreen* m_Popup = nullptr;
};

// Two refusals are covered: no stars earned while the bank is at 4 of 10, and stars earned on a
// level type that is switched off. The stars are not added in silence either, as the first part
// checks.
TEST_F(PiggyWinScreenTest, NoStarsForABankThatIsNotFullShowNothing)
{
    ASSERT_NO_FATAL_FAILURE(SetBank(WinBankData(), 1, 4));
    EXPECT_FALSE(ShowAfterLevel(0));
    EXPECT_EQ(Stack(), "Map");
    EXPECT_EQ(ProgressCounter(), 4);
    nlohmann::json unsupported = WinBankData();
    unsupported["supportedLevelTypes"]["0"] = false;
    ASSERT_NO_FATAL_FAILURE(SetBank(unsupported, 1, 4));
    EXPECT_FALSE(ShowAfterLevel(3)) << "a level type the bank does not take";
    EXPECT_EQ(Stack(), "Map");
}

// Each step runs on what the steps before it cached; a full bank lets no stars fly.
TEST_F(PiggyWinScreenTest, AFullBankShowsByItsRule)
{
    // Rule 1 allows one show a day for each tier: 100000 + 86400 = 186400, so 186399 is refused
    // and 186400 shows. Rule 2 allows one for each session. Other values, 7 included, show every
    // time. A refusal leaves the cached value as it was, which is why the second step still
    // expects "100000".
    const struct
    {
        const char* step;
        int32_t rule, tier;
        int64_t serverSeconds;
        uint32_t session;
        bool shows;
        const char* key;
        const char* cached;
    } steps[] = {
        {"1: first time for tier 1", 1, 1, 100000, 1, true, "PiggyWinTimestamp1", "100000"},
        {"1: a second short of a day", 1, 1, 186399, 1, false, "PiggyWinTimestamp1", "100000"},
        {"1: another tier has its own time", 1, 2, 186399, 1, true, "PiggyWinTimestamp2", "186399"},
        {"1: a day later", 1, 1, 186400, 1, true, "PiggyWinTimestamp1", "186400"},
        {"2: first session", 2, 1, 0, 5, true, "PiggyWinSID", "5"},
        {"2: same session", 2, 1, 0, 5, false, "PiggyWinSID", "5"},
        {"2: next session", 2, 1, 0, 6, true, "PiggyWinSID", "6"},
        {"0 shows every time", 0, 1, 0, 6, true, nullptr, nullptr},
        {"0 shows again", 0, 1, 0, 6, true, nullptr, nullptr},
        {"7 shows every time", 7, 1, 0, 6, true, nullptr, nullptr},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        ASSERT_NO_FATAL_FAILURE(SetBank(WinBankData(s.rule), s.tier, 10));
        Skyhaul::Nimbrel_Helper::SetServerTimeMs(s.serverSeconds * 1000);
        Skyhaul::DataIniter::SetBlobValue(Skyhaul::SavesHelper::kSessionKey,
                                          Skyhaul::SavesHelper::kSessionBlob, s.session);
        // Two stars are earned but a bank at 10 of 10 has no room, so the popup shows because the
        // bank is full and not because of the stars.
        EXPECT_EQ(ShowAfterLevel(2), s.shows);
        EXPECT_EQ(Stack(), s.shows ? "Map PiggyWinScreen" : "Map");
        EXPECT_FALSE(m_Popup->HasPendingStars()) << "a full bank takes no stars";
        if (s.key)
            EXPECT_EQ(Skyhaul::SavesHelper::GetCacheString(s.key), s.cached);
        if (s.shows) {
            EXPECT_EQ(TextOf("StarGoal"), "10/10");
            EXPECT_TRUE(Part("TextFull")->IsVisible());
            // The popup has to be gone before the next step, whose Stack check would otherwise see
            // this one.
            Close();
        }
        EXPECT_EQ(ProgressCounter(), 10);
    }
}

// 4 of 10 and 3 stars: the stars fly after 0.5 + 0.2 s, the bar starts at 1.0 s from 0.4 to 0.7 and the
// bank pops at half capacity.
TEST_F(PiggyWinScreenTest, StarsTakingTheBankPastHalfFillTheBarPopTheBankAndCountUp)
{
    ASSERT_NO_FATAL_FAILURE(SetBank(WinBankData(), 1, 4));
    ASSERT_TRUE(ShowAfterLevel(3));
    EXPECT_EQ(Stack(), "Map PiggyWinScreen");
    EXPECT_TRUE(m_Popup->IsOverlay());
    EXPECT_EQ(m_Popup->GetPendingStars(), 3);
    EXPECT_TRUE(m_Popup->CrossesHalf());
    EXPECT_EQ(Board("TextLevelCoins"), 400) << "the bank's contents before the stars";
    EXPECT_EQ(Board("TextLevelGems"), 40);
    EXPECT_EQ(TextOf("StarGoal"), "4/10");
    // The button stays disabled while stars are pending and comes back once they are counted, so a
    // purchase cannot fall between the old and the new progress.
    EXPECT_FALSE(m_Popup->GetControl("PurchaseButton")->IsEnabled());
    EXPECT_STREQ(Spine("StarsToHud").GetCurrentAnimationName(0), "Star_3");
    EXPECT_NEAR(m_Popup->GetFillStartTime(), 1.0f, 1e-4f) << "counted from the end of the fade";
    StopSounds();
    // Nine frames make 0.9 s, just short of the bar's start at 1.0 s, so neither the counter nor
    // the half pop may have happened.
    Frames(9, 0.1f);
    EXPECT_EQ(ProgressCounter(), 4) << "not before the bar starts";
    EXPECT_FALSE(Playing("SoundHalfPop"));
    // This reaches 1.1 s, one frame past the start, so that rounding in the summed steps does not
    // matter. The counter takes all three stars at once: 4 + 3 = 7.
    Frames(2, 0.1f);
    EXPECT_EQ(ProgressCounter(), 7);
    EXPECT_FALSE(m_Popup->HasPendingStars());
    EXPECT_STREQ(Spine("PiggyBankFill").GetCurrentAnimationName(0), "Fill");
    // The bar starts at 0.4 and can have run for two frames at most, which ends near 0.6 and
    // leaves a margin below 0.65.
    EXPECT_GE(Spine("PiggyBankFill").GetAnimationTime(0), 0.4f);
    EXPECT_LT(Spine("PiggyBankFill").GetAnimationTime(0), 0.65f) << "from 0.4 on";
    EXPECT_STREQ(Spine("PiggyMain").GetCurrentAnimationName(0), "MiniPop");
    EXPECT_TRUE(Playing("SoundHalfPop"));
    EXPECT_TRUE(Playing("SoundBar"));
    Frames(1, 0.1f);
    EXPECT_TRUE(Playing("SoundStars_3")) << "played at the fill start + 0.1 s";
    EXPECT_EQ(TextOf("StarGoal"), "7/10");
    EXPECT_TRUE(m_Popup->GetControl("PurchaseButton")->IsEnabled());
    // Two more seconds are ample for the bar's 0.3 s from 0.4 to 0.7, the 0.5 s of MiniPop and the
    // counting of the boards.
    Frames(20, 0.1f);
    EXPECT_EQ(Board("TextLevelCoins"), 700);
    EXPECT_EQ(Board("TextLevelGems"), 70);
    EXPECT_NEAR(Spine("PiggyBankFill").GetAnimationTime(0), 0.7f, 1e-3f) << "the bar stops at 0.7";
    EXPECT_FALSE(Playing("SoundBar")) << "stopped after 0.7 s of the bar";
    EXPECT_STREQ(Spine("PiggyMain").GetCurrentAnimationName(0), "Idle");
}

// A bank at 9 of 10 has room for one of the three stars, so Star_1 flies with its own sound. Half
// capacity is 5 and was passed before, so there is no pop and the bank keeps idling.
TEST_F(PiggyWinScreenTest, OnlyTheStarsTheBankTakesFly)
{
    ASSERT_NO_FATAL_FAILURE(SetBank(WinBankData(), 1, 9));
    ASSERT_TRUE(ShowAfterLevel(3));
    EXPECT_EQ(m_Popup->GetPendingStars(), 1);
    EXPECT_FALSE(m_Popup->CrossesHalf());
    EXPECT_STREQ(Spine("StarsToHud").GetCurrentAnimationName(0), "Star_1");
    StopSounds();
    // At 1.2 s the bar has started at 1.0 and the star's sound, 0.1 s later, is playing.
    Frames(12, 0.1f);
    EXPECT_EQ(ProgressCounter(), 10);
    EXPECT_TRUE(Playing("SoundStars_1"));
    EXPECT_FALSE(Playing("SoundStars_3"));
    EXPECT_FALSE(Playing("SoundHalfPop"));
    EXPECT_STREQ(Spine("PiggyMain").GetCurrentAnimationName(0), "Idle");
    EXPECT_TRUE(Part("TextFull")->IsVisible());
}

// With a delay of 2.0 the bar would start at 2.5 s, long after Close. Stars still pending must be
// added on closing, or the player would lose them.
TEST_F(PiggyWinScreenTest, ClosingBeforeTheBarStartsStillAddsTheStars)
{
    ASSERT_NO_FATAL_FAILURE(SetBank(WinBankData(), 1, 4));
    ASSERT_TRUE(ShowAfterLevel(3, 2.0f));
    EXPECT_EQ(ProgressCounter(), 4);
    Close();
    EXPECT_EQ(Stack(), "Map");
    EXPECT_EQ(ProgressCounter(), 7);
    EXPECT_FALSE(m_Popup->HasPendingStars());
    EXPECT_EQ(m_Popup->GetCoinsValue(), 700);
    // The main popup is not open here, yet its own progress has to follow the counter.
    EXPECT_EQ(dynamic_cast<PopupPiggyBankMain*>(Unit(PopupPiggyBankMain::kUnitId))->GetProgress(), 7)
        << "the main popup sees them";
}

// The popup is open because the bank is full, so no stars are pending that could change the
// counters by themselves. The first event comes with the same tier and progress, the second with
// tier 3, and that change alone closes it.
TEST_F(PiggyWinScreenTest, ANewTierFromTheServicesClosesThePopupAndOtherCountersDoNot)
{
    ASSERT_NO_FATAL_FAILURE(SetBank(WinBankData(), 2, 10));
    ASSERT_TRUE(ShowAfterLevel(1));
    m_Data->SetCounter(PopupPiggyBankMain::kProgressCounter, 10);
    Skyhaul::EventHelper::SendEvent("CountersUpdated");
    PastFade();
    EXPECT_EQ(Stack(), "Map PiggyWinScreen") << "the same tier";
    m_Data->SetCounter(PopupPiggyBankMain::kTierCounter, 3);
    Skyhaul::EventHelper::SendEvent("CountersUpdated");
    PastFade();
    EXPECT_EQ(Stack(), "Map");
}

TEST_F(PiggyWinScreenTest, ThePurchaseGoesThroughTheMainPopupAndTheBackKeyKeepsThePopup)
{
    // The product is added before the popup shows, as its price is what PriceText takes. The
    // purchaseId of 12, not the name "piggy_t1", is what the purchase call sends as "sku-id".
    m_Server->AddProduct("piggy_t1", "$4.99", nlohmann::json::object(), 499.0f);
    m_Server->FindProduct("piggy_t1")->purchaseId = 12;
    ASSERT_NO_FATAL_FAILURE(SetBank(WinBankData(), 1, 10));
    ASSERT_TRUE(ShowAfterLevel(0));
    EXPECT_EQ(TextOf("PriceText"), "$4.99");
    // The result true means the key was taken, so it does not go on to close something else, and
    // the popup stays.
    EXPECT_TRUE(m_Popup->CallBackCallback());
    PastFade();
    EXPECT_EQ(Stack(), "Map PiggyWinScreen");
    // Calls logged while the popup opened are dropped, so the one found below comes from the
    // button.
    StandInLog::Clear();
    m_Popup->GetControl("PurchaseButton")->GetAction()->Execute();
    EXPECT_TRUE(StandInLog::Contains(
        R"(Nimbrel_Helper::PurchaseOffer(purchase-offer, {"offer-id":9,"sku-id":"12"}, true))"));
    EXPECT_EQ(Stack(), "Map PiggyWinScreen") << "the main popup stays closed";
}

TEST_F(PiggyWinScreenTest, TheWinScreensPiggyStepHandsOverItsStarsAndSpan)
{
    ASSERT_NO_FATAL_FAILURE(SetBank(WinBankData(), 1, 4));
    // ShowProgress takes its stars directly, without TryShowAfterLevel. The show count and pending
    // stars are checked before any Update, so both have to be set within the call.
    m_Popup->ShowProgress(2, 3, 0.6f);
    EXPECT_EQ(m_Popup->GetShowCount(), 1);
    EXPECT_EQ(m_Popup->GetPendingStars(), 2);
    m_Dialogs->Update(0.0f);
    PastFade();
    EXPECT_EQ(Stack(), "Map PiggyWinScreen");
    EXPECT_NEAR(m_Popup->GetFillStartTime(), 0.6f + 0.2f + 0.3f, 1e-3f)
        << "the stars start after the span and the flight's own delay";
}
}
}

namespace PiggyWinScreenTests
{
namespace
{
// The game's own popup, as the dialogs' group loads it.
class PiggyWinScreenData : public TestSupport::DialogDataRig
{
};

TEST_F(PiggyWinScreenData, TheGamesPopupHasTheBankTheStarsTheFillTheControlsAndTheSounds)
{
    // Unit gives the layout itself here, unlike in the fixture above, where it gives the running
    // dialog.
    const Orvane::Layout::CLayout2D* layout = Unit(PopupPiggyWinScreen::kUnitId);
    ASSERT_NE(layout, nullptr);
    const auto find = [layout](const char* id) { return Skyhaul::FindLayoutChildById(layout, id); };
    // These are the animations the popup starts by name, the same as in the skeletons above. One
    // missing from the data would show up in the game and not in the tests on their own layout.
    const struct
    {
        const char* id;
        std::vector<const char*> animations;
    } skeletons[] = {
        {"PiggyMain", {"PopIn", "Idle", "MiniPop"}},
        {"PiggyBankFill", {"Fill"}},
        {"StarsToHud", {"Star_1", "Star_2", "Star_3"}},
    };
    for (const auto& s : skeletons) {
        SCOPED_TRACE(s.id);
        const auto* spine = dynamic_cast<const Orvane::Layout::CSpineAnimObject*>(find(s.id));
        ASSERT_NE(spine, nullptr);
        ASSERT_NE(spine->GetAnimation(), nullptr);
        for (const char* animation : s.animations)
            EXPECT_TRUE(spine->GetAnimation()->DoesAnimationExist(animation)) << animation;
    }
    for (const char* id : {"StarGoal", "PriceText", "TextFull", "Piggy_T1", "Piggy_T2", "Piggy_T3"}) {
        // A missing object has to end the test here, since the next line reads through the
        // pointer.
        ASSERT_NE(find(id), nullptr) << id;
        EXPECT_EQ(find(id)->GetTypeID(), Orvane::Layout::IObject::TypeText) << id;
    }
    for (const char* id : {"TextLevelCoins", "TextLevelGems", "PurchaseButton"})
        EXPECT_NE(find(id), nullptr) << id;
    // The default is returned when the property is missing, so a button without an action fails
    // the comparison too.
    EXPECT_STREQ(Skyhaul::GetObjectStringProperty(find("PurchaseButton"), "UI_Action", ""), "Submit");
    // This list is longer than kWinSounds: it has a star sound for each count from 1 to 3 and an
    // idle sound for each tier.
    for (const char* id : {"SoundPopIn", "SoundBar", "SoundResCount", "SoundHalfPop", "SoundStars_1",
                           "SoundStars_2", "SoundStars_3", "SoundIdleT1", "SoundIdleT2", "SoundIdleT3"}) {
        const Orvane::Layout::IObject* sound = find(id);
        ASSERT_NE(sound, nullptr) << id;
        EXPECT_EQ(sound->GetTypeID(), Orvane::Layout::IObject::TypeSound) << id;
        // The object alone is not enough, as a sound whose resource cannot be found would stay
        // silent.
        EXPECT_TRUE(sound->ResourcesAvailable()) << id;
    }
}
}
}
