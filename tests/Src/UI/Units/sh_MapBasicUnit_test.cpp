// The world map's unit over the game's sample map layout in the gameplay manager's rig, with the
// recording stand-ins, a zoom renderer over the sample map's configuration and a fixed step: the layout
// sorted into the moving "MapButtons" and the fixed buttons, the achievements badge, the piggy and
// video-ads badges with the 21:00 UTC day and the offer's early end, the smiles claim button closed by
// a tap anywhere, the refresh held back by a tutorial, the offer texts from the server, the zoom and
// pan the moving objects follow, and the script method table with its argument checks.
#include "Src/Flight/GameplayManagerRig.h"

#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Nimbrel/Utils/Utils.h"
#include "Src/Achievements/AchievementsConfig.h"
#include "Src/Ads/sh_VideoAdsManager.h"
#include "Src/Map/sh_LocationButton.h"
#include "Src/Map/sh_LocationComingSoon.h"
#include "Src/Map/sh_OilRigButton.h"
#include "Src/Map/sh_PopupPiggyBankMain.h"
#include "Src/Map/sh_ZoomRenderer.h"
#include "Src/Offers/OfferScriptsRig.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/Shop/sh_OfferTimeButton.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/Tutorial/sh_TutorialManager.h"
#include "Src/UI/Controllers/sh_Badge.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Controllers/sh_SmilesClaimButton.h"
#include "Src/UI/Units/sh_MapBasicUnit.h"
#include "Src/UI/Units/sh_NavigationShared.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/sh_ServerManager.h"
#include "support/LogCapture.h"
#include "support/MemoryPlatform.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace MapBasicUnitTests
{
namespace
{
using GameplayManagerTests::GameplayManagerTest;
using Skyhaul::Badge;
using Skyhaul::MapBasicUnit;
using Skyhaul::StandInLog;

// The three codes Tap gives to one pointer. They belong together: Tap adds them in this order to a
// single input.
constexpr int32_t kHeld = 49;
constexpr int32_t kPressed = 43;
constexpr int32_t kReleased = 44;
// Seconds per update. Step divides its waiting time by this, so a longer step would mean fewer
// updates for the same wait.
constexpr float kStep = 0.05f;
// One id for two roads to the same offer: StartVideoOffer writes it into the game data,
// SetVideoOffer publishes the offer under it, and the OFFER_CHANGED and OFFER_DELETED events name
// it.
constexpr int32_t kVideoOffer = 5;
constexpr int32_t kBankOffer = 7;
constexpr const char* kMapLayout = "Layout2D:GUI.Units.Map";
constexpr const char* kStrayLayout = "Layout2D:Test.MapStray";

// The directory and file name of the second entry must match the path WriteFiles writes,
// GUI/Test/MapStray.2dl, or kStrayLayout finds no layout.
constexpr const char* kMapResources = R"(<Resources>
    <Directory Path="GUI\Units\" ExplicitDir="True">
        <Layout2D Name="Layout2D:GUI.Units.Map" FileName="Map"/>
    </Directory>
    <Directory Path="GUI\Test\" ExplicitDir="True">
        <Layout2D Name="Layout2D:Test.MapStray" FileName="MapStray"/>
    </Directory>
</Resources>
)";

// One location, and a plane marker and an opening sound that name locations the map does not have.
constexpr const char* kStrayLayoutXml = R"(<Layout><Version>1.8</Version><Resources>
    <Directory Path="GUI\Skins\" ExplicitDir="True">
        <Layout2D Name="Layout2D:GUI.Skins.LocationButton" FileName="LocationButton"/>
    </Directory></Resources><Objects>
    <Object Type="Layout2D" Name="L1"><Properties><Asset Type="Asset">Layout2D:GUI.Skins.LocationButton</Asset>
        <UI_Control Type="string">LocationButton</UI_Control><UI_ObjectID Type="string">LocationButton_1</UI_ObjectID>
        <AdditionalIntProperty Type="int">1</AdditionalIntProperty></Properties></Object>
    <Object Type="Dummy" Name="Stray"><Properties><UI_ObjectID Type="string">PlaneDummy</UI_ObjectID>
        <LocationNr Type="int">9</LocationNr></Properties></Object>
    <Object Type="Dummy" Name="Nameless"><Properties><UI_ObjectID Type="string">PlaneDummy</UI_ObjectID></Properties></Object>
    <Object Type="Dummy" Name="Sound"><Properties><UI_ObjectID Type="string">OpenSound</UI_ObjectID>
        <AdditionalIntProperty Type="int">8</AdditionalIntProperty></Properties></Object>
</Objects></Layout>
)";

class MapBasicUnitTest : public GameplayManagerTest
{
protected:
    // Set in the constructor because gtest runs it before SetUp, so the extra resources are in
    // place by the time the base rig starts.
    MapBasicUnitTest() { m_ExtraResources = kMapResources; }

    void WriteFiles() override { m_Dir.WriteFile("GUI/Test/MapStray.2dl", kStrayLayoutXml); }

    void SetUp() override
    {
        // A fatal assertion in the base ends the base's SetUp and not this one, hence the check of
        // HasFatalFailure before anything is built on the rig.
        GameplayManagerTest::SetUp();
        if (HasFatalFailure())
            return;
        // The fixture's own offer manager steps in where the rig has set none. TearDown compares
        // the address, so it takes away just this one and leaves a manager of the rig alone.
        if (!Skyhaul::OfferManager::GetInstance())
            Skyhaul::OfferManager::SetInstance(&m_Offers);
        // The ad answers are static and outlive a test. They are reset here and again in TearDown,
        // so that a placement made ready in one test is not ready in the next.
        Skyhaul::VideoAdsManager::ResetAnswers();
        // The cache comes before the ads manager and goes after it. m_Platform is passed into it
        // and has to outlive it, which the member order and the reset in TearDown both ensure.
        m_Cache = std::make_unique<Nimbrel::Utils::Utils>(nullptr, m_Platform);
        m_Ads = std::make_unique<Skyhaul::VideoAdsManager>(nullptr, adsystem::Parameters(), nullptr);
        LoadGroups({{"GUI/Map/ResourceList.res", "MapResouceList"}});
        // The renderer finds its configuration, and the unit its fonts, through the game's manager.
        Skyhaul::ResourceHelper::SetResourceManager(m_Resources);
        // Needs the map's resource group loaded and the resource manager set, both done just
        // above.
        m_Renderer.LoadConfig(Skyhaul::ZoomRenderer::kConfigResource);
        // With 100 as the first number, the smiles badge counts full hundreds: 250 smiles give 2,
        // 300 give 3 and 500 give 5. The tests below rely on this. The smiles start at 0, so each
        // test that wants a count sets its own amount, before Show or followed by a refresh.
        Data().SetSmilesClaimConfig(100, 5);
        Data().SetSmiles(0, true);
    }

    void TearDown() override
    {
        // A test that holds the tutorial's input may end early at a failed assertion. Letting go
        // here keeps the hold from reaching the next test, and has to happen while the tutorial
        // manager still exists.
        if (Skyhaul::TutorialManager* tutorials = Skyhaul::TutorialManager::GetInstance())
            tutorials->SetInputHeld(false);
        // Reset by hand, in the reverse of the order of creation. Left to the members'
        // destruction, the ads manager would go last of the two, since it is declared before the
        // cache.
        m_Ads.reset();
        m_Cache.reset();
        Skyhaul::VideoAdsManager::ResetAnswers();
        if (Skyhaul::OfferManager::GetInstance() == &m_Offers)
            Skyhaul::OfferManager::SetInstance(nullptr);
        Skyhaul::ResourceHelper::SetResourceManager(nullptr);
        GameplayManagerTest::TearDown();
    }

    // Loads the unit without activating it or giving it a renderer, which is enough for the tests
    // of how a layout is sorted. Tests of refreshing, input and zoom use Show.
    MapBasicUnit& Load(const char* layout = kMapLayout)
    {
        auto* map =
            dynamic_cast<MapBasicUnit*>(Dialogs().LoadUnit(MapBasicUnit::kUnitId, layout, "MapBasicUnit"));
        EXPECT_NE(map, nullptr);
        return *map;
    }
    // Activated as the map state activates it, without a fade and outside the dialogs' stack.
    MapBasicUnit& Show()
    {
        // The renderer is set before the activation, so the unit has it from its first active
        // moment. Data that the first refresh should see must be set before this call.
        MapBasicUnit& map = Load();
        map.SetZoomRenderer(&m_Renderer);
        map.Activate(false);
        EXPECT_TRUE(map.IsActive());
        return map;
    }

    // Looks up a control that the test takes for granted. The id is added to the failure's text,
    // since many calls share this one check.
    static Orvane::UI::Control& ControlOf(const MapBasicUnit& map, const char* id)
    {
        Orvane::UI::Control* control = map.GetControl(id);
        EXPECT_NE(control, nullptr) << id;
        return *control;
    }
    static Badge& BadgeOf(const MapBasicUnit& map, const char* id)
    {
        auto* badge = dynamic_cast<Badge*>(map.GetControl(id));
        EXPECT_NE(badge, nullptr) << id;
        return *badge;
    }
    // Both the control and its host object must be visible, as either can be hidden alone. An id
    // the map does not have reads as not shown, so a false answer alone does not prove that the
    // control exists.
    static bool Shown(const MapBasicUnit& map, const char* id)
    {
        const Orvane::UI::Control* control = map.GetControl(id);
        return control && control->IsVisible() && control->GetHostObject()->IsVisible();
    }
    // Returned by value, so a position kept from before a zoom or pan does not change with the
    // object and can be compared with a later one.
    static Vector2 At(const MapBasicUnit& map, const char* id)
    {
        return ControlOf(map, id).GetHostObject()->GetWorldTransform()->position;
    }
    // A whole tap within one ProcessInput call, handed straight to the map and not through the
    // dialog manager. No time passes in it: what a test sees right after it happened without an
    // update.
    static void Tap(MapBasicUnit& map, const Vector2& at)
    {
        Orvane::CMappedInput input;
        input.AddPointer(kHeld, at);
        input.AddPointer(kPressed, at);
        input.AddPointer(kReleased, at);
        map.ProcessInput(input);
    }
    static void Step(MapBasicUnit& map, float seconds)
    {
        // Repeated subtraction leaves a small rounding remainder, which the 1e-4 keeps from adding
        // one more update: 0.5 s makes 10 updates and 6 s makes 120. A time that is no multiple of
        // the step is rounded up, 0.07 s to two updates.
        for (float left = seconds; left > 1e-4f; left -= kStep)
            map.Update(kStep);
    }
    // Publishes the offer's properties for the scripts to find but tells the map nothing. A test
    // has to send OFFER_CHANGED afterwards for the map to read them.
    static void SetVideoOffer(const nlohmann::json& properties)
    {
        TestSupport::OfferScriptsRig::PublishOfType(kVideoOffer, "video_ads_offer_rewards", properties);
    }
    // Puts a running offer straight into the game data, without scripts or events. It sets the end
    // time to 0, so a test with an end of its own must set that after this call.
    void StartVideoOffer()
    {
        Data().SetVideoAdOfferId(kVideoOffer);
        Data().SetVideoAdOfferActive(true);
        Data().SetVideoAdOfferEndTime(0);
    }

    Skyhaul::OfferManager m_Offers;
    std::unique_ptr<Skyhaul::VideoAdsManager> m_Ads;
    // The cache of "VideoAdClaimableCount" and "VideoAdUnitOpenedTS".
    TestSupport::MemoryPlatform m_Platform;
    std::unique_ptr<Nimbrel::Utils::Utils> m_Cache;
    // Lives in the fixture and not in the unit, so a test can still read its zoom after taking it
    // away from the map.
    Skyhaul::ZoomRenderer m_Renderer;
};

// The error a chunk raises, empty when it runs through.
std::string MapUnitLuaFailure(const std::string& chunk)
{
    // Loading and running fail in the same way, with one message on top of the stack, so one pop
    // balances both. The call runs only if the chunk compiled, because || stops at the first
    // failure.
    lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
    std::string error;
    if (luaL_loadbuffer(l, chunk.data(), chunk.size(), "map") != LUA_OK || lua_pcall(l, 0, 0, 0) != LUA_OK) {
        // Lua owns this text and may free it once the value leaves the stack, so it is copied into
        // the string before the pop.
        error = lua_tostring(l, -1);
        lua_pop(l, 1);
    }
    return error;
}

// Compares addresses: the very same layout object must be in the list, not one with the same name
// or id.
bool MapUnitHolds(const Orvane::UI::ObjectList& objects, const Orvane::Layout::IObject* object)
{
    return std::find(objects.begin(), objects.end(), object) != objects.end();
}

TEST_F(MapBasicUnitTest, TheLayoutIsSortedIntoMovingAndFixedObjectsWithItsNumbersAndTouchAreas)
{
    MapBasicUnit& map = Load();
    // Locations 1 to 3 have buttons and location 4 is the coming-soon control, which is why the
    // marker loop below treats 4 apart.
    for (int32_t location = 1; location <= 3; ++location) {
        const std::string name = "LocationButton_" + std::to_string(location);
        auto* button = dynamic_cast<Skyhaul::LocationButton*>(map.GetControl(name.c_str()));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->GetLocation(), location);
    }
    auto* soon = dynamic_cast<Skyhaul::LocationComingSoon*>(map.GetControl("LocationComingSoon_4"));
    ASSERT_NE(soon, nullptr);
    EXPECT_EQ(soon->GetLocation(), 4);
    EXPECT_EQ(map.GetComingSoonControls(), std::vector<Skyhaul::LocationComingSoon*>{soon});
    auto* rig = dynamic_cast<Skyhaul::OilRigButton*>(map.GetControl("OilRigButton_1"));
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->GetRig(), 1);

    // Every plane marker is a touch area of its location's looks, the coming-soon one of that control.
    ASSERT_EQ(map.GetPlaneDummies().size(), 4u);
    for (Orvane::Layout::IObject* dummy : map.GetPlaneDummies()) {
        // A marker without the property reads as -1, which matches no location here, so it cannot
        // pass for location 1 to 4.
        const int32_t location = Skyhaul::GetObjectIntProperty(dummy, "LocationNr", -1);
        SCOPED_TRACE(location);
        if (location == 4) {
            EXPECT_TRUE(MapUnitHolds(soon->GetActiveAreas(), dummy));
            continue;
        }
        const std::string name = "LocationButton_" + std::to_string(location);
        auto* button = static_cast<Skyhaul::LocationButton*>(map.GetControl(name.c_str()));
        Skyhaul::SmartButton* look = button->GetStateButton(Skyhaul::LocationButton::kStateUnlocked);
        ASSERT_NE(look, nullptr);
        EXPECT_TRUE(MapUnitHolds(look->GetActiveAreas(), dummy));
    }

    Orvane::Layout::CContainerObject* root = map.GetLayout()->GetRoot();
    Orvane::Layout::CContainerObject* buttons = map.GetButtonsContainer();
    ASSERT_NE(buttons, nullptr);
    EXPECT_STREQ(buttons->GetName(), MapBasicUnit::kButtonsContainer);
    // First among the root's children, so the fixed objects, which stay direct children of the
    // root, all come after it.
    EXPECT_EQ(root->IndexOfChild(buttons), 0);
    for (const char* moving :
         {"LocationButton_1", "LocationButton_3", "LocationComingSoon_4", "OilRigButton_1"})
        EXPECT_EQ(ControlOf(map, moving).GetHostObject()->GetParent(), buttons) << moving;
    for (Orvane::Layout::IObject* dummy : map.GetPlaneDummies())
        EXPECT_EQ(dummy->GetParent(), buttons);
    // Anchored to the viewport, or marked with a map part.
    for (const char* fixed : {"SmilesButton", "OfferInShopButton", "NavigationBarContainer", "PiggyButton"})
        EXPECT_EQ(ControlOf(map, fixed).GetHostObject()->GetParent(), root) << fixed;
    ASSERT_NE(map.GetButtonSlot(), nullptr);
    EXPECT_EQ(map.GetButtonSlot()->GetParent(), root);

    // Key and name are joined into one string per entry, so a single comparison covers the number,
    // the name, the order and the length of the bar. A mismatch also prints the whole list.
    std::vector<std::string> bar;
    for (const auto& entry : map.GetNavigationButtons())
        bar.push_back(std::to_string(entry.first) + " " + entry.second->GetName());
    EXPECT_EQ(bar, (std::vector<std::string>{"1 AchievementsButton", "2 DailyQuestButton", "3 VideoAdsButton",
                                             "4 PiggyButton"}));
    // The badges inside their buttons, the offers badge and the hidden offer button.
    for (const char* badge : {"AchievementUpdates", "DailyRewards", "Smiles", "PiggyBank", "VideoAds",
                              "InviteFriends", "DailyQuestNotification", "BadgeOffers"})
        BadgeOf(map, badge);
    EXPECT_FALSE(Shown(map, "OfferInShopButton"));

    // The opening sounds play in the group that the last dialog's closing stops.
    size_t sounds = 0;
    // The sounds are looked for inside the moving container, so this also shows that they were
    // moved there with the buttons. The count keeps the check of the group from passing over a
    // container without sounds.
    for (size_t i = 0; i < buttons->GetChildCount(); ++i)
        if (auto* sound = Skyhaul::AsSoundObject(buttons->GetObject(i))) {
            EXPECT_EQ(sound->GetSoundGroupId(), MapBasicUnit::kDialogSoundGroup);
            ++sounds;
        }
    EXPECT_EQ(sounds, 3u);
}

// The shipped map's daily rewards and achievements buttons show their screens' units; while the game
// has no such unit, a press says that it comes later.
TEST_F(MapBasicUnitTest, TheDailyRewardsAndAchievementsButtonsShowTheirUnitsOnceTheGameHasThem)
{
    const struct
    {
        const char* button;
        const char* unit;
    } buttons[] = {{"DailyRewardButton", "DailyRewardUnit"}, {"AchievementsButton", "Achievements"}};
    MapBasicUnit& map = Show();
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.button);
        // The order matters: a unit made in the second round exists from then on, so the round
        // without it has to come first.
        for (const bool made : {false, true}) {
            SCOPED_TRACE(made ? "made" : "not made");
            // A bare unit under the screen's name is enough, as the test asks whether the button
            // finds and shows it, not what it contains.
            if (made)
                m_GameContext->GetUIManager()->CreateUnit(b.unit, "Layout2D:None", "", m_Resources, nullptr);
            // A new capture for each round, so the line of the round without the unit cannot be
            // found again in the round with it.
            TestSupport::LogCapture log;
            ControlOf(map, b.button).ExecuteAction();
            DialogFrames();
            EXPECT_EQ(log.Contains(std::string("DialogManager: \"") + b.unit + "\" comes later"), !made)
                << log.Text();
            // There may be no top unit at all, as after the press without a unit. The pointer is
            // tested first because a std::string must not be made from null.
            const char* top = Dialogs().GetTopUnitId();
            EXPECT_EQ(top && std::string(top) == b.unit, made);
            HideUnits();
        }
    }
}

TEST_F(MapBasicUnitTest, MarkersAndSoundsThatNameNoLocationButtonAreSkippedWithALine)
{
    // Has to exist before the layout is loaded, since the lines are written while the unit sorts
    // it.
    TestSupport::LogCapture log;
    MapBasicUnit& map = Load(kStrayLayout);
    // Both markers stay in the list although neither has a button; just the link to a button is
    // left out. "Stray" names location 9, "Nameless" has no number and reads as -1, hence the odd
    // "LocationButton_-1" in the lines below.
    EXPECT_EQ(map.GetPlaneDummies().size(), 2u);
    auto* button = dynamic_cast<Skyhaul::LocationButton*>(map.GetControl("LocationButton_1"));
    ASSERT_NE(button, nullptr);
    const Skyhaul::SmartButton* look = button->GetStateButton(Skyhaul::LocationButton::kStateUnlocked);
    ASSERT_NE(look, nullptr);
    for (Orvane::Layout::IObject* dummy : map.GetPlaneDummies())
        EXPECT_FALSE(MapUnitHolds(look->GetActiveAreas(), dummy));
    for (const char* line : {"no location button LocationButton_9 for a plane marker",
                             "no location button LocationButton_-1 for a plane marker",
                             "no location button LocationButton_8 for an opening sound"})
        EXPECT_TRUE(log.Contains(line)) << line << "\n" << log.Text();
}

TEST_F(MapBasicUnitTest, APiggyButtonNeedsAnAvailableBankThatIsNotFresh)
{
    Skyhaul::ServerManager* server = Skyhaul::ServerManager::GetInstance();
    ASSERT_NE(server, nullptr);
    TestSupport::OfferScriptsRig scripts(Skyhaul::OfferManager::GetInstance());
    TestSupport::OfferScriptsRig::Run(
        *server, *Skyhaul::OfferManager::GetInstance(),
        TestSupport::OfferScriptsRig::Offer(
            kBankOffer,
            {{"typeName", Skyhaul::PopupPiggyBankMain::kOfferType}, {"maxTier", 3}, {"stars", 5}}));
    // Asserted so that the hidden button of the first row can be put down to the fresh bank and
    // not to a missing offer.
    ASSERT_TRUE(Skyhaul::PopupPiggyBankMain::IsPiggyBankAvailable());
    const struct
    {
        int32_t tier;
        int32_t progress;
        bool shown;
    } cases[] = {{1, 0, false}, {2, 0, true}, {1, 3, true}};
    // Fresh means first tier and no progress together. Tier 1 with progress 0 hides the button,
    // while tier 2 with progress 0 or tier 1 with progress 3 shows it, so either counter alone is
    // enough.
    MapBasicUnit& map = Show();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.tier) + " " + std::to_string(c.progress));
        Data().SetCounter(Skyhaul::PopupPiggyBankMain::kTierCounter, c.tier);
        Data().SetCounter(Skyhaul::PopupPiggyBankMain::kProgressCounter, c.progress);
        map.RefreshAll();
        EXPECT_EQ(Shown(map, "PiggyButton"), c.shown);
    }
}

TEST_F(MapBasicUnitTest, TheVideoBadgeTakesAPositiveClaimableCountElseTheOpenedTimeElseTheAd)
{
    // Each row decides at one stage. "3" is taken even with no ad ready and the day's limit
    // reached. "0" and "3x" are no positive number and fall through to the ad: 1 if ready, else 0.
    // An opening an hour ago holds the count at 0 although an ad is ready; one two days ago, or
    // "soon", which is no number, does not. The opened times come from the device's clock, not
    // from the server time set below.
    const struct
    {
        const char* name;
        std::string claimable;
        std::string opened;
        bool ready;
        int32_t count;
    } cases[] = {
        {"claimable beats the day limit", "3", "", false, 3},
        {"opened an hour ago", "", std::to_string(std::time(nullptr) - 3600), true, 0},
        {"opened two days ago", "", std::to_string(std::time(nullptr) - 2 * 86400), true, 1},
        {"no claimable left", "0", "", true, 1},
        {"claimable no number", "3x", "", false, 0},
        {"opened no number", "", "soon", true, 1},
    };
    MapBasicUnit& map = Show();
    Skyhaul::VideoAdsManager::SetCurrentPlacement("rewarded");
    Skyhaul::Nimbrel_Helper::SetServerTime(100000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartVideoOffer();
        Data().SetVideoAdDayLimit(2);
        Data().SetCounter("VideoAdIndex", 1);
        Data().SetCounter("VideoAdWatchedIndex", 0);
        // The saved day must be the current one, or the refresh would see a new day and reset the
        // watch count set on the next line. Server time 100000 lies after the turn at 75600, so
        // the day is 1.
        Data().SetCounter("VideoAdDayCount", Skyhaul::NavigationShared::GetVideoAdDay(100000));
        // Without a ready ad the day is also used up, 2 watched of a limit of 2, so both reasons
        // for an ad to be missing hold at once.
        Data().SetCounter("VideoAdWatchCountPerDay", c.ready ? 0 : 2);
        Skyhaul::VideoAdsManager::SetReady("rewarded", c.ready);
        // Both strings are written in each row, the empty ones too, because the cache keeps what
        // the row before has stored.
        Skyhaul::SavesHelper::SaveCacheString("VideoAdClaimableCount", c.claimable);
        Skyhaul::SavesHelper::SaveCacheString("VideoAdUnitOpenedTS", c.opened);
        map.RefreshAll();
        EXPECT_EQ(BadgeOf(map, "VideoAds").GetCount(), c.count);
        EXPECT_TRUE(BadgeOf(map, "VideoAds").IsEnabled());
        EXPECT_TRUE(Shown(map, "VideoAdsButton"));
    }
    // The offer's active flag is still set from the last row. The id of -1 alone must be enough to
    // take the button and the badge off the map.
    Data().SetVideoAdOfferId(-1);
    map.RefreshAll();
    EXPECT_FALSE(Shown(map, "VideoAdsButton"));
    EXPECT_FALSE(BadgeOf(map, "VideoAds").IsEnabled());
}

TEST_F(MapBasicUnitTest, TheVideoAdDayTurnsAt2100UtcAndResetsTheDaysWatchCount)
{
    // 21:00 is 21 * 3600 = 75600 s. One second earlier is still day 0 and keeps the 3 watched;
    // 75600 itself begins day 1 and sets the count to 0; 75600 + 86399 = 161999 is the last second
    // of day 1.
    const struct
    {
        uint32_t serverTime;
        int32_t day;
        int32_t watched;
    } cases[] = {{75599, 0, 3}, {75600, 1, 0}, {75600 + 86399, 1, 3}};
    MapBasicUnit& map = Show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serverTime);
        StartVideoOffer();
        // The saved day is 1 for the last row alone, which starts within day 1 and so keeps its
        // count. The first two start from a saved day 0, and for the second that differs from the
        // current day, which causes the reset.
        Data().SetCounter("VideoAdDayCount", c.day == 1 && c.watched == 3 ? 1 : 0);
        Data().SetCounter("VideoAdWatchCountPerDay", 3);
        Skyhaul::Nimbrel_Helper::SetServerTime(c.serverTime);
        map.RefreshAll();
        // Filled with -1, a value no row expects, so that a counter that was not read cannot pass
        // for 0.
        int32_t day = -1;
        int32_t watched = -1;
        EXPECT_TRUE(Data().GetCounter("VideoAdDayCount", day));
        EXPECT_TRUE(Data().GetCounter("VideoAdWatchCountPerDay", watched));
        EXPECT_EQ(day, c.day);
        EXPECT_EQ(watched, c.watched);
    }
}

TEST_F(MapBasicUnitTest, AVideoOfferEndingWithinTwoMinutesIsGoneFromTheMapOnTheNextUpdate)
{
    // The limit itself still counts as running: 120 s left keeps the offer, 119 s ends it. An
    // offer that ends now or has ended a second ago goes the same way.
    const struct
    {
        int64_t left;
        bool active;
    } cases[] = {{119, false}, {120, true}, {0, false}, {-1, false}};
    MapBasicUnit& map = Show();
    constexpr uint32_t kNow = 100000;
    Skyhaul::Nimbrel_Helper::SetServerTime(kNow);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        // Turns the offer on again in each row, since the row before may have switched it off in
        // the game data.
        StartVideoOffer();
        // The sum is made in 64 bits and then narrowed, so the row with -1 gives 99999, one second
        // before now.
        Data().SetVideoAdOfferEndTime(static_cast<uint32_t>(kNow + c.left));
        // One update is enough to end the offer in the data. The refresh after it brings the
        // button in line with that.
        map.Update(kStep);
        map.RefreshAll();
        EXPECT_EQ(Data().IsVideoAdOfferActive(), c.active);
        EXPECT_EQ(Shown(map, "VideoAdsButton"), c.active);
    }
}

// The achievements badge counts the achievements unlocked and not claimed yet.
TEST_F(MapBasicUnitTest, TheAchievementsBadgeCountsUnlockedAchievementsUntilTheyAreClaimed)
{
    Skyhaul::AchievementManager& achievements = *Skyhaul::AchievementManager::GetInstance();
    const TestSupport::AchievementsConfig config(achievements, {{"1", TestSupport::Achievement(16, 10)},
                                                                {"2", TestSupport::Achievement(16, 20)},
                                                                {"3", TestSupport::Achievement(16, 1000)}});
    MapBasicUnit& map = Show();
    EXPECT_EQ(BadgeOf(map, "AchievementUpdates").GetCount(), 0);
    // The steps build on each other. 15 coins pass the mark of 10, and 10 more make 25, which
    // passes 20 as well; the third mark of 1000 stays out of reach. Claiming the first achievement
    // then leaves one of the two.
    const struct
    {
        int32_t coins;
        bool claimFirst;
        int count;
    } steps[] = {{15, false, 1}, {10, false, 2}, {0, true, 1}};
    for (const auto& step : steps) {
        SCOPED_TRACE(std::to_string(step.coins) + " coins");
        if (step.coins > 0)
            Data().AddCoins(step.coins, "test");
        if (step.claimFirst)
            achievements.ClaimAchievement(achievements.GetAchievements().at(1));
        map.RefreshAll();
        EXPECT_EQ(BadgeOf(map, "AchievementUpdates").GetCount(), step.count);
    }
}

TEST_F(MapBasicUnitTest, ATapAnywhereWhileTheClaimButtonIsOpenPlaysOutAndBringsTheSmilesButtonBack)
{
    // Set before the map is shown, so that its activation already counts them: 250 smiles are 2
    // full claims, and the other 50 do not show.
    Data().SetSmiles(250, true);
    MapBasicUnit& map = Show();
    auto* claim = dynamic_cast<Skyhaul::SmilesClaimButton*>(map.GetControl("SmilesClaimButton"));
    ASSERT_NE(claim, nullptr);
    EXPECT_EQ(BadgeOf(map, "Smiles").GetCount(), 2);
    EXPECT_TRUE(Shown(map, "SmilesButton"));
    EXPECT_FALSE(Shown(map, "SmilesClaimButton"));

    // Cleared so that the opening sound checked below can come only from the tap that follows.
    m_Recorder.log.clear();
    Tap(map, At(map, "SmilesButton"));
    // No update lies between the tap and these checks: the two buttons change places within the
    // handling of the input.
    EXPECT_FALSE(Shown(map, "SmilesButton"));
    EXPECT_TRUE(Shown(map, "SmilesClaimButton"));
    EXPECT_TRUE(m_Recorder.Heard("OpenSmilesButton"));
    Step(map, 0.5f);

    // A point away from the button tapped before. The tap starts the closing at once, while the
    // smiles button is checked for half a second later.
    Tap(map, Vector2{-0.3f, -0.9f});
    EXPECT_TRUE(claim->IsOutPlayed());
    EXPECT_EQ(Data().GetSmiles(), 250) << "a tap elsewhere claims nothing";
    Step(map, 0.5f);
    EXPECT_TRUE(Shown(map, "SmilesButton"));
    EXPECT_FALSE(Shown(map, "SmilesClaimButton"));
    EXPECT_TRUE(BadgeOf(map, "Smiles").IsEnabled());
}

TEST_F(MapBasicUnitTest, DuringATutorialTheBadgesRefreshOnlyOnTutorialActivated)
{
    Data().SetSmiles(200, true);
    MapBasicUnit& map = Show();
    Badge& smiles = BadgeOf(map, "Smiles");
    ASSERT_EQ(smiles.GetCount(), 2);
    Skyhaul::TutorialManager* tutorials = Skyhaul::TutorialManager::GetInstance();
    ASSERT_NE(tutorials, nullptr);
    // Holding the input is the test's way of making a tutorial active without running one. The
    // assertion below makes sure that it works, as the rest would prove nothing without it.
    tutorials->SetInputHeld(true);
    ASSERT_TRUE(tutorials->IsTutorialActive());

    // The smiles now stand for a count of 3, so any refresh that slipped through would show.
    // Waiting, a changed offer and a turned device must all leave the 2.
    Data().SetSmiles(300, true);
    Step(map, 6.0f);
    SetVideoOffer({});
    Skyhaul::EventHelper::SendEvent("OFFER_CHANGED", "ID", kVideoOffer);
    Skyhaul::EventHelper::SendEvent("DEVICE_ORIENTATION_CHANGED");
    EXPECT_EQ(smiles.GetCount(), 2);

    // The tutorial is still held here, so it is the event itself that lets the refresh through,
    // and the waiting 300 smiles appear as 3.
    Skyhaul::EventHelper::SendEvent("TutorialActivated", "ID", 1, "Replayable", false);
    EXPECT_EQ(smiles.GetCount(), 3);

    // The counterpart to the wait above: with the hold gone, the same 6 s bring the new count
    // without any event. This shows that the earlier wait was long enough for a refresh to be due.
    tutorials->SetInputHeld(false);
    Data().SetSmiles(500, true);
    Step(map, 6.0f);
    EXPECT_EQ(smiles.GetCount(), 5);
}

// The small circle of the smiles badge shows while its count of two claims is shown.
bool MapUnitSmilesCountShown(const MapBasicUnit& map)
{
    // The circle lies in the nested layout of the badge's host object, not in the map's own, so it
    // is looked up there. A missing circle fails the test and answers false.
    auto* scene = dynamic_cast<Orvane::Layout::CSceneObject*>(map.GetControl("Smiles")->GetHostObject());
    const Orvane::Layout::IObject* circle =
        scene ? Skyhaul::FindLayoutChildById(scene->GetLayout(), "CircleSmall") : nullptr;
    EXPECT_NE(circle, nullptr);
    return circle && circle->IsVisible();
}

TEST_F(MapBasicUnitTest, AUnitOverTheMapHidesTheBadgesAndTheClaimButtonUntilTheLastDialogCloses)
{
    Data().SetSmiles(250, true);
    MapBasicUnit& map = Show();
    map.Update(kStep);
    ASSERT_TRUE(MapUnitSmilesCountShown(map));
    Tap(map, At(map, "SmilesButton"));
    ASSERT_TRUE(Shown(map, "SmilesClaimButton"));

    // The map's own activation is no unit over it.
    Skyhaul::EventHelper::SendEvent("ActivatedUnit", "Name", MapBasicUnit::kUnitId, "IsPopup", false);
    EXPECT_TRUE(Shown(map, "SmilesClaimButton"));

    // Opening a unit closes the claim button and puts the smiles button back, so the button stays
    // visible behind the dialog and just the badge's circle disappears.
    ShowUnit("Options");
    DialogFrames();
    EXPECT_FALSE(Shown(map, "SmilesClaimButton"));
    EXPECT_TRUE(Shown(map, "SmilesButton"));
    EXPECT_FALSE(MapUnitSmilesCountShown(map));
    // Another unit going while the options stay on the stack changes nothing.
    Skyhaul::EventHelper::SendEvent("DeactivatedUnit", "Name", "Somewhere", "IsPopup", false);
    EXPECT_FALSE(MapUnitSmilesCountShown(map));

    // The stack must be empty before the event is sent. The same kind of event changed nothing
    // above while the options were still on it.
    HideUnits();
    ASSERT_TRUE(Dialogs().GetUnitStack().empty());
    Skyhaul::EventHelper::SendEvent("DeactivatedUnit", "Name", "Options", "IsPopup", false);
    EXPECT_TRUE(MapUnitSmilesCountShown(map));
    EXPECT_TRUE(Shown(map, "SmilesButton"));
    EXPECT_FALSE(Shown(map, "SmilesClaimButton"));
}

TEST_F(MapBasicUnitTest, TheMovingObjectsFollowTheRenderersZoomAndPanAndTheFixedOnesStay)
{
    MapBasicUnit& map = Show();
    const Vector2 location = At(map, "LocationButton_1");
    const Vector2 rig = At(map, "OilRigButton_1");
    const Vector2 smiles = At(map, "SmilesButton");
    Orvane::Layout::IObject* dummy = map.GetPlaneDummies().front();
    const Vector2 dummyScale = dummy->GetEffectiveScale();

    // Read back from the renderer below, so the expected positions use the values it really holds,
    // whatever it made of the request. The assertion on the zoom makes sure that there is a
    // visible change to follow.
    m_Renderer.SetZoomLevel(2.0f);
    m_Renderer.SetOffset(0.3f, -0.1f);
    const float zoom = m_Renderer.GetZoomLevel();
    const Plinth::V2 pan = m_Renderer.GetOffset();
    ASSERT_GT(zoom, 1.5f);
    // Applied twice with the same values on purpose: the result must come from the original
    // positions. If it built on the last result, a zoom of 2 would give 4 after the second round.
    for (int frame = 0; frame < 2; ++frame) {
        map.ScaleMapObjects(Plinth::V2{zoom, zoom});
        map.SetMapOffset(pan);
    }
    const struct
    {
        Vector2 before;
        Vector2 after;
    } moved[] = {{location, At(map, "LocationButton_1")}, {rig, At(map, "OilRigButton_1")}};
    for (const auto& m : moved) {
        // The zoom comes first and the pan is added unscaled. At zoom 2 and pan 0.3, an object at
        // 0.2 moves to 0.2 * 2 + 0.3 = 0.7.
        EXPECT_NEAR(m.after.x, m.before.x * zoom + pan.x, 1e-4f);
        EXPECT_NEAR(m.after.y, m.before.y * zoom + pan.y, 1e-4f);
    }
    // The effective scale includes that of the parents, so this holds whether the marker or its
    // container is scaled.
    EXPECT_NEAR(dummy->GetEffectiveScale().x, dummyScale.x * zoom, 1e-4f);
    EXPECT_NEAR(At(map, "SmilesButton").x, smiles.x, 1e-5f);
    EXPECT_NEAR(At(map, "SmilesButton").y, smiles.y, 1e-5f);

    // Back to the first zoom and no pan: the objects come back where they were.
    map.ScaleMapObjects(Plinth::V2{1.0f, 1.0f});
    map.SetMapOffset(Plinth::V2{0.0f, 0.0f});
    EXPECT_NEAR(At(map, "LocationButton_1").x, location.x, 1e-4f);
    EXPECT_NEAR(dummy->GetEffectiveScale().y, dummyScale.y, 1e-4f);
    TestSupport::LogCapture log;
    map.ScaleMapObjects(Plinth::V2{0.0f, 0.0f});
    EXPECT_TRUE(log.Contains("zoom (0, 0) ignored")) << log.Text();
    // A zoom of 0 would flatten the map, so it is refused with a line and the last good scale of 1
    // stays.
    EXPECT_EQ(map.GetCurrentScale().x, 1.0f);
}

// The map reads the offer as the server manager does: a sign and the leading digits (0 without any),
// held at the integer range's end with a line.
TEST_F(MapBasicUnitTest, OfferTextsAreReadAsTheServerManagerReadsThem)
{
    // No sign or digit at the start gives 0, and a leading space counts as such a start, so " 5"
    // is 0 and not 5. "12x" stops at the x. The two numbers beyond the 32-bit range are held at
    // its end, and just those write a line.
    const struct
    {
        const char* text;
        int32_t stored;
        bool logged;
    } cases[] = {
        {"abc", 0, false},
        {"99999999999", INT32_MAX, true},
        {"-2147483649", INT32_MIN, true},
        {" 5", 0, false},
        {"12x", 12, false},
        {"7", 7, false},
        {"-2", -2, false},
    };
    // The returned unit is not needed; it has to be there to receive the events sent below.
    Show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // 4 is the result of no row, so a value left untouched cannot pass, not even where the
        // text is unreadable and 0 is expected.
        Data().SetVideoAdDayLimit(4);
        Data().SetVideoAdWatchDelay(4);
        Data().SetVideoAdEveryN(4);
        SetVideoOffer(
            {{"DayLimit", c.text}, {"WatchDelayInSeconds", c.text}, {"VideoAdEveryNDelay", c.text}});
        TestSupport::LogCapture log;
        Skyhaul::EventHelper::SendEvent("OFFER_CHANGED", "ID", kVideoOffer);
        EXPECT_EQ(Data().GetVideoAdOfferId(), kVideoOffer);
        EXPECT_EQ(Data().GetVideoAdDayLimit(), c.stored);
        EXPECT_EQ(Data().GetVideoAdWatchDelay(), c.stored);
        EXPECT_EQ(Data().GetVideoAdEveryN(), c.stored);
        EXPECT_EQ(log.Contains("\"DayLimit\""), c.logged) << log.Text();
    }
    Skyhaul::EventHelper::SendEvent("OFFER_DELETED", "ID", kVideoOffer);
    EXPECT_FALSE(Data().IsVideoAdOfferActive());
}

TEST_F(MapBasicUnitTest, TheScriptTableMovesLocksAndQueriesTheMapAndRefusesWrongArguments)
{
    MapBasicUnit& map = Show();
    const Vector2 location = At(map, "LocationButton_2");
    const Vector2 rig = At(map, "OilRigButton_1");
    const Plinth::V2 bounds = m_Renderer.GetViewBounds();
    // The positions go to Lua as globals in text form. std::to_string writes six decimals, which
    // is why the script compares with a tolerance of 1e-4.
    Run("location = {x = " + std::to_string(location.x) + ", y = " + std::to_string(location.y) + "}\n" +
        "rig = {x = " + std::to_string(rig.x) + ", y = " + std::to_string(rig.y) + "}\n" +
        "bounds = {x = " + std::to_string(bounds.x) + ", y = " + std::to_string(bounds.y) + "}");
    StandInLog::Clear();
    // The positions are read before the zoom is changed, as they move with it. Locations, rigs and
    // names the map does not have answer 0 and raise no error. The script sets zoom and offset
    // first and calls UpdateZoomAndOffset for the objects to follow.
    Run(R"(
        local unit = MapBasicUnit.Cpp
        assert(getmetatable(unit).__type == 'Skyhaul::MapBasicUnit')
        local function near(a, b) return math.abs(a - b) < 1e-4 end
        assert(near(unit:GetLocationButtonPosX(2), location.x) and near(unit:GetLocationButtonPosY(2), location.y))
        assert(near(unit:GetOilRigButtonPosX(1), rig.x) and near(unit:GetOilRigButtonPosY(1), rig.y))
        assert(unit:GetLocationButtonPosX(9) == 0 and unit:GetOilRigButtonPosY(5) == 0)
        assert(near(unit:GetButtonPosX('SmilesButton'), 0.25) and near(unit:GetButtonPosY('SmilesButton'), 0.05))
        assert(unit:GetButtonPosX('Nothing') == 0)
        assert(near(unit:GetViewBoundsX(), bounds.x) and unit:GetViewBoundsY() == 1)
        unit:SetZoomLevel(2)
        assert(unit:GetZoomLevel() == 2)
        unit:SetOffset(0.2, -0.1)
        unit:UpdateZoomAndOffset()
        unit:SetZoomLocked(true)
        unit:SetScrollLocked(true)
        assert(unit:IsZoomLocked() and unit:IsScrollLocked())
        unit:SetVerticalScrollEnabled(false)
        unit:SetHorizontalScrollEnabled(true)
        unit:SetButtonsEnabled(false)
        unit:SetButtonEnabled(true, 'SmilesButton')
        unit:SetEnabledDirectLocationEnter(1, true)
        unit:ShowOfferButton(12, 60)
    )");
    EXPECT_NEAR(m_Renderer.GetOffset().x, 0.2f, 1e-4f);
    EXPECT_EQ(map.GetCurrentScale().x, 2.0f);
    EXPECT_NEAR(At(map, "LocationButton_2").x, location.x * 2.0f + m_Renderer.GetOffset().x, 1e-4f);
    // All buttons were switched off, then one was switched on by name. The offer button is the
    // second exception, because showing an offer in it enables it again.
    for (const auto& [name, control] : map.GetControlMap())
        EXPECT_EQ(control->IsEnabled(), name == "SmilesButton" || name == "OfferInShopButton") << name;
    EXPECT_EQ(ControlOf(map, "SmilesButton").GetState(), Orvane::UI::Control::StateIdle);
    EXPECT_EQ(ControlOf(map, "PiggyButton").GetState(), Orvane::UI::Control::StateDisabled);
    EXPECT_TRUE(Shown(map, "OfferInShopButton"));
    auto* offerButton = dynamic_cast<Skyhaul::OfferTimeButton*>(map.GetControl("OfferInShopButton"));
    ASSERT_NE(offerButton, nullptr);
    EXPECT_TRUE(offerButton->HasOffer(12));
    // The script gave 60 as the time left, and the button keeps the end as a point in server time:
    // now in whole seconds plus 60.
    EXPECT_EQ(offerButton->GetEarliestEnd(),
              static_cast<int>(Skyhaul::Nimbrel_Helper::GetServerTimeMs() / 1000) + 60);
    // A second offer beside 12. Its deletion event must remove 13 alone; offer 12 stays until the
    // script hides it below, and with that last one gone the button hides too.
    Run("MapBasicUnit.Cpp:ShowOfferButton(13, 0)");
    Skyhaul::EventHelper::SendEvent("OFFER_DELETED", "ID", 13);
    EXPECT_FALSE(offerButton->HasOffer(13));
    offerButton->SetRaised(true);
    map.OnActivate();
    EXPECT_FALSE(offerButton->IsRaised()) << "the map puts the button back";
    Run("MapBasicUnit.Cpp:HideOfferButton(12)");
    EXPECT_FALSE(Shown(map, "OfferInShopButton"));
    EXPECT_EQ(offerButton->GetOfferCount(), 0u);

    // A killed tutorial gives every button and the map back.
    Skyhaul::EventHelper::SendEvent("KillActiveTutorial");
    EXPECT_TRUE(ControlOf(map, "PiggyButton").IsEnabled());
    EXPECT_FALSE(m_Renderer.IsZoomLocked());
    EXPECT_FALSE(m_Renderer.IsScrollLocked());

    // The sample script's tutorial helpers hold the map and all but one location, then let go.
    Run("assert(MapBasicUnit.FocusLocation(1))");
    EXPECT_TRUE(m_Renderer.IsScrollLocked());
    EXPECT_TRUE(m_Renderer.IsZoomLocked());
    EXPECT_TRUE(ControlOf(map, "LocationButton_1").IsEnabled());
    EXPECT_FALSE(ControlOf(map, "LocationButton_2").IsEnabled());
    Run("assert(MapBasicUnit.ReleaseFocus(1))");
    EXPECT_FALSE(m_Renderer.IsScrollLocked());
    EXPECT_TRUE(ControlOf(map, "LocationButton_2").IsEnabled());

    const std::string mismatch = "Lua parameter mismatch: parameter number ";
    // Pushes the same unit once more, typed as its base class. Setting the global takes the value
    // off the stack again, so the stack ends as it began.
    Orvane::LuaExposed<Skyhaul::BaseUnit>::Push(Orvane::LuaState::GetCurrent()->m_Interpreter, &map);
    lua_setglobal(Orvane::LuaState::GetCurrent()->m_Interpreter, "asBase");
    // The parameter number leaves out the unit itself: the table given after true is number 2. In
    // the calls with a dot the first argument takes the unit's place, so a table or a number there
    // fails in the cast, before any parameter is looked at.
    const struct
    {
        const char* call;
        std::string error;
    } cases[] = {
        {"MapBasicUnit.Cpp:SetButtonsEnabled('yes')", mismatch + "1, expected of type \"bool\""},
        {"MapBasicUnit.Cpp:SetButtonEnabled(true, {})", mismatch + "2, expected of type \"const char*\""},
        {"MapBasicUnit.Cpp:SetOffset(1, 'x')", mismatch + "2, expected of type \"float\""},
        {"MapBasicUnit.Cpp:GetLocationButtonPosX('one')", mismatch + "1, expected of type \"int\""},
        {"MapBasicUnit.Cpp:HideOfferButton(nil)", mismatch + "1, expected of type \"unsigned int\""},
        {"MapBasicUnit.Cpp.GetZoomLevel({})", "Failed to cast table"},
        {"MapBasicUnit.Cpp.SetZoomLevel(7, 1)", "Failed to cast table"},
        // The same unit's handle of the base class is no map unit: the call ends without results.
        {"assert(select('#', MapBasicUnit.Cpp.GetZoomLevel(asBase)) == 0)", ""},
    };
    for (const auto& c : cases) {
        const std::string error = MapUnitLuaFailure(c.call);
        // An empty text means that the chunk must run through, so it is compared exactly.
        // Otherwise a part is enough, as Lua puts the chunk's name and line before the message.
        if (c.error.empty())
            EXPECT_EQ(error, "") << c.call;
        else
            EXPECT_NE(error.find(c.error), std::string::npos) << c.call << ": " << error;
    }
    // The refused SetButtonsEnabled('yes') must not have had an effect, so a button it would have
    // covered is still not disabled.
    EXPECT_FALSE(map.GetControl("PiggyButton")->GetState() == Orvane::UI::Control::StateDisabled);

    // Without a renderer the zoom setters do nothing and the getters answer nothing.
    map.SetZoomRenderer(nullptr);
    // With the renderer gone, the setters must pass quietly and the getters give 0 or false, so a
    // script needs no check of its own.
    Run(R"(
        local unit = MapBasicUnit.Cpp
        unit:SetZoomLevel(3)
        unit:SetOffset(1, 1)
        unit:UpdateZoomAndOffset()
        assert(unit:GetZoomLevel() == 0 and not unit:IsZoomLocked() and not unit:IsScrollLocked())
        assert(unit:GetViewBoundsX() == 0 and unit:GetViewBoundsY() == 0)
    )");
    // Read from the fixture's renderer, which still has the 2 of the earlier script: the 3 set
    // after the renderer was taken away did not reach it.
    EXPECT_EQ(m_Renderer.GetZoomLevel(), 2.0f);
}
}
}
