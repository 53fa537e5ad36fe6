// The flight's navigation bar over the game's sample layout in the gameplay manager's rig (location
// 7), with the recording stand-ins and a fixed step: the smiles badge and the claim button's round
// trip, the bar's order from the right, the video-ad day and the offer's end, the piggy button, the
// tournament button and "Submit", the refresh held back by a tutorial, the offer data from the server,
// the input held while the cart moves, and the events without their arguments.
#include "Src/Flight/GameplayManagerRig.h"

#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Nimbrel/Utils/Utils.h"
#include "Src/Ads/sh_VideoAdsManager.h"
#include "Src/Flight/Aircraft/sh_Plane.h"
#include "Src/Flight/sh_Cart.h"
#include "Src/Flight/sh_Waypoint.h"
#include "Src/Flight/sh_WaypointSet.h"
#include "Src/Map/sh_PopupPiggyBankMain.h"
#include "Src/Offers/OfferScriptsRig.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/Tournaments/sh_TournamentBase.h"
#include "Src/Tutorial/sh_TutorialManager.h"
#include "Src/UI/Controllers/sh_Badge.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Controllers/sh_SmilesClaimButton.h"
#include "Src/UI/Units/sh_NavigationButtonsFlight.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/sh_ServerManager.h"
#include "support/LogCapture.h"
#include "support/MemoryPlatform.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <climits>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace NavigationButtonsFlightTests
{
namespace
{
using GameplayManagerTests::GameplayManagerTest;
using Skyhaul::Badge;
using Skyhaul::NavigationButtonsFlight;
using Skyhaul::SmartButton;
using Skyhaul::StandInLog;

// Codes for AddPointer. Tap puts the three into one input at the same point, in the order held,
// pressed, released.
constexpr int32_t kHeld = 49;
constexpr int32_t kPressed = 43;
constexpr int32_t kReleased = 44;
// The step of each bar.Update in these tests. Run turns 0.5 seconds into ten updates and 6 seconds
// into 120.
constexpr float kStep = 0.05f;
// Offer ids. SetVideoOffer publishes the first one, and the tests that need no offer event write
// it straight into the player data.
constexpr int32_t kVideoOffer = 5;
constexpr int32_t kBankOffer = 7;
// The class name that SetUp registers a factory for and Load asks for, so LoadUnit builds the real
// NavigationButtonsFlight.
constexpr const char* kUnderTest = "NavigationButtonsFlightUnderTest";
constexpr const char* kGameLayout = "Layout2D:GUI.Units.NavigationButtonsFlight";
constexpr const char* kOrderLayout = "Layout2D:Test.NavOrder";

// Merged through m_ExtraResources. WriteFiles supplies the two files under GUI/Test; the entry
// under GUI/Units names a layout that this fixture does not write.
constexpr const char* kNavResources = R"(<Resources>
    <Directory Path="GUI\Units\" ExplicitDir="True">
        <Layout2D Name="Layout2D:GUI.Units.NavigationButtonsFlight" FileName="NavigationButtonsFlight"/>
    </Directory>
    <Directory Path="GUI\Test\" ExplicitDir="True">
        <Layout2D Name="Layout2D:Test.NavOrder" FileName="NavOrder"/>
        <Layout2D Name="Layout2D:Test.NavEmpty" FileName="NavEmpty"/>
    </Directory>
</Resources>
)";

// The id becomes both the object's name and its UI_ObjectID, so GetName() and GetControl("One")
// lead to the same button. The key goes into AdditionalIntProperty, the number the bar sorts by,
// and Exclude is written only when it is true.
std::string NavOrderButton(const char* id, int key, bool exclude)
{
    return std::string("<Object Type=\"Layout2D\" Name=\"") + id +
           "\"><Properties><Asset Type=\"Asset\">Layout2D:GUI.Units.NavigationButtons.LevelSelection</Asset>"
           "<UI_Control Type=\"string\">SmartButton</UI_Control><UI_ObjectID Type=\"string\">" +
           id + "</UI_ObjectID><AdditionalIntProperty Type=\"int\">" + std::to_string(key) +
           "</AdditionalIntProperty>" + (exclude ? "<Exclude Type=\"bool\">True</Exclude>" : "") +
           "</Properties></Object>";
}

// Three candidates, keys 3, 1 and an excluded 2, in a bar without ScaleDown; no smiles button.
std::string NavOrderLayout()
{
    // The keys stand out of order on purpose: a bar that simply kept the document's order would
    // give Three, One, Gone. ButtonSlot's width of 0.4 is the cell width the placement test
    // measures with.
    return std::string(R"(<Layout><Version>1.8</Version><Resources>
        <Directory Path="GUI\Units\NavigationButtons\" ExplicitDir="True">
            <Layout2D Name="Layout2D:GUI.Units.NavigationButtons.Bar" FileName="Bar"/>
            <Layout2D Name="Layout2D:GUI.Units.NavigationButtons.LevelSelection" FileName="LevelSelection"/>
        </Directory></Resources><Objects>
        <Object Type="Dummy" Name="ButtonSlot"><Properties><Size Type="Vector2">0.4;0.36</Size>
            <UI_ObjectID Type="string">ButtonSlot</UI_ObjectID></Properties></Object>
        <Object Type="Layout2D" Name="Bar"><Properties>
            <Asset Type="Asset">Layout2D:GUI.Units.NavigationButtons.Bar</Asset><Offset Type="Vector2">0.2;-0.5</Offset>
            <UI_Control Type="string">Container</UI_Control>
            <UI_ObjectID Type="string">NavigationBarContainer</UI_ObjectID></Properties></Object>)") +
           NavOrderButton("Three", 3, false) + NavOrderButton("One", 1, false) +
           NavOrderButton("Gone", 2, true) + "</Objects></Layout>";
}

class NavigationButtonsFlightTest : public GameplayManagerTest
{
protected:
    // Set in the constructor so that the value is in place before the base class's SetUp runs.
    NavigationButtonsFlightTest() { m_ExtraResources = kNavResources; }

    void WriteFiles() override
    {
        m_Dir.WriteFile("GUI/Test/NavOrder.2dl", NavOrderLayout());
        m_Dir.WriteFile("GUI/Test/NavEmpty.2dl", "<Layout><Version>1.8</Version><Objects/></Layout>");
    }

    void SetUp() override
    {
        // The base goes first because the lines below use its m_GameContext. A fatal assertion
        // leaves only the function it fails in, so without this check SetUp would carry on with a
        // half-built rig.
        GameplayManagerTest::SetUp();
        if (HasFatalFailure())
            return;
        m_GameContext->GetUIManager()->GetRegistry()->RegisterUnitFactory(
            kUnderTest, new Orvane::GenericTypedFactory<Orvane::UI::Unit, NavigationButtonsFlight>());
        // A manager that is already installed is kept. The fixture's own one fills the gap only
        // when there is none, and TearDown compares the pointers to remove just that one.
        if (!Skyhaul::OfferManager::GetInstance())
            Skyhaul::OfferManager::SetInstance(&m_Offers);
        // The answers belong to the class and not to m_Ads, so they outlive a test. They are reset
        // here and again in TearDown to keep one test's ready ads out of the next.
        Skyhaul::VideoAdsManager::ResetAnswers();
        m_Cache = std::make_unique<Nimbrel::Utils::Utils>(nullptr, m_Platform);
        m_Ads = std::make_unique<Skyhaul::VideoAdsManager>(nullptr, adsystem::Parameters(), nullptr);
        // A claim costs 100 smiles and pays 5 gems. The badge counts in whole claims: 250 smiles
        // show as 2, and 50 show as 0.
        Data().SetSmilesClaimConfig(100, 5);
        Data().SetSmiles(0, true);
    }

    void TearDown() override
    {
        // TearDown also runs when SetUp stopped early, so the context may not exist. The units are
        // hidden first, while the ads, the cache and the offer manager they use are still there.
        if (m_GameContext)
            HideUnits();
        // A failed ASSERT can leave the tutorial test before it lets go of the input, so the hold
        // is released here for every test.
        if (Skyhaul::TutorialManager* tutorials = Skyhaul::TutorialManager::GetInstance())
            tutorials->SetInputHeld(false);
        m_Ads.reset();
        m_Cache.reset();
        Skyhaul::VideoAdsManager::ResetAnswers();
        // m_Offers dies with the fixture, and the global pointer must not outlive it.
        if (Skyhaul::OfferManager::GetInstance() == &m_Offers)
            Skyhaul::OfferManager::SetInstance(nullptr);
        GameplayManagerTest::TearDown();
    }

    // Loads the bar without showing it. That is enough for tests that only send offer events,
    // since a loaded bar already handles them.
    NavigationButtonsFlight& Load(const char* layout = kGameLayout)
    {
        auto* bar = dynamic_cast<NavigationButtonsFlight*>(
            Dialogs().LoadUnit("NavigationButtonsFlight", layout, kUnderTest));
        EXPECT_NE(bar, nullptr);
        return *bar;
    }
    // Loads the bar and runs dialog frames until it is active, for at most 20 frames of 0.1
    // seconds. A bar that never activates therefore fails the check after two seconds of dialog
    // time and does not hang the test.
    NavigationButtonsFlight& Show(const char* layout = kGameLayout)
    {
        NavigationButtonsFlight& bar = Load(layout);
        ShowUnit("NavigationButtonsFlight");
        for (int frame = 0; frame < 20 && !bar.IsActive(); ++frame)
            DialogFrames(1, 0.1f);
        EXPECT_TRUE(bar.IsActive());
        return bar;
    }

    // The cast gives null for a control of another type as well as for a null control, so callers
    // check the result before using it.
    template <typename T> static T* Control(const NavigationButtonsFlight& bar, const char* id)
    {
        return dynamic_cast<T*>(bar.GetControl(id));
    }
    static Badge& BadgeOf(const NavigationButtonsFlight& bar, const char* id)
    {
        Badge* badge = Control<Badge>(bar, id);
        EXPECT_NE(badge, nullptr) << id;
        return *badge;
    }
    // Both the control and its host object have to be visible. An unknown id also counts as not
    // shown, so EXPECT_FALSE on this does not prove that the control exists.
    static bool Shown(const NavigationButtonsFlight& bar, const char* id)
    {
        const Orvane::UI::Control* control = bar.GetControl(id);
        return control && control->IsVisible() && control->GetHostObject()->IsVisible();
    }
    // World position of the control's object, read at the moment of the call. Take it after Run
    // when the button may still be sliding, or the tap lands where the button used to be. The
    // control must exist.
    static Vector2 At(const NavigationButtonsFlight& bar, const char* id)
    {
        return bar.GetControl(id)->GetHostObject()->GetWorldTransform()->position;
    }
    // One frame of a tap at the point: held, pressed and released there.
    static bool Tap(NavigationButtonsFlight& bar, const Vector2& at)
    {
        // The whole tap fits in one ProcessInput call, so no update comes between press and
        // release. The returned value is the bar's own answer, which the cart test expects to be
        // false.
        Orvane::CMappedInput input;
        input.AddPointer(kHeld, at);
        input.AddPointer(kPressed, at);
        input.AddPointer(kReleased, at);
        return bar.ProcessInput(input);
    }
    static void Run(NavigationButtonsFlight& bar, float seconds)
    {
        // Taking 0.05 off a float again and again does not end exactly at zero. The 1e-4 floor
        // keeps a tiny remainder from adding one more step.
        for (float left = seconds; left > 1e-4f; left -= kStep)
            bar.Update(kStep);
    }
    // The root child of the smiles button's sub-layout with that UI_ObjectID.
    static Orvane::Layout::IObject* SmilesPart(const NavigationButtonsFlight& bar, const char* id)
    {
        // The cast is unchecked and relies on SmilesButton being placed as a Layout2D object,
        // whose host is a scene object with a layout of its own.
        auto* scene =
            static_cast<Orvane::Layout::CSceneObject*>(bar.GetControl("SmilesButton")->GetHostObject());
        Orvane::Layout::CLayout2D* layout = scene->GetLayout();
        for (size_t i = 0; i < layout->GetObjectCount(); ++i) {
            Orvane::Layout::IObject* object = layout->GetObject(static_cast<int>(i));
            // Objects without the property give the null default. It is tested before the
            // comparison because a std::string must not be built from null.
            const char* objectId = Skyhaul::GetObjectStringProperty(object, "UI_ObjectID", nullptr);
            if (objectId && std::string(objectId) == id)
                return object;
        }
        ADD_FAILURE() << "no " << id;
        return nullptr;
    }
    // Only publishes the offer. The bar takes it over when the test sends OFFER_CHANGED with the
    // same id, so a test can change the offer and choose when the bar hears of it.
    static void SetVideoOffer(const nlohmann::json& properties)
    {
        TestSupport::OfferScriptsRig::PublishOfType(kVideoOffer, "video_ads_offer_rewards", properties);
    }

    Skyhaul::OfferManager m_Offers;
    std::unique_ptr<Skyhaul::VideoAdsManager> m_Ads;
    // The cache of "VideoAdClaimableCount", "VideoAdUnitOpenedTS" and "skip_trn_menu_".
    TestSupport::MemoryPlatform m_Platform;
    // Declared after m_Platform, which it is built with, so it would be destroyed first even
    // without the reset in TearDown.
    std::unique_ptr<Nimbrel::Utils::Utils> m_Cache;
    // Outlives the flight, whose cart may point at it.
    Skyhaul::WaypointSet m_Waypoints;
};

TEST_F(NavigationButtonsFlightTest, TheSmilesBadgeCountsClaimsAndTheClaimButtonGoesOnATapOutside)
{
    // 250 smiles at 100 a claim make two claims, with 50 left over that the badge does not count.
    Data().SetSmiles(250, true);
    NavigationButtonsFlight& bar = Show();
    auto* claim = Control<Skyhaul::SmilesClaimButton>(bar, "SmilesClaimButton");
    ASSERT_NE(claim, nullptr);
    EXPECT_EQ(BadgeOf(bar, "Smiles").GetCount(), 2);
    EXPECT_TRUE(Shown(bar, "SmilesButton"));
    EXPECT_FALSE(Shown(bar, "SmilesClaimButton"));

    // Emptied so that the OpenSmilesButton sound found below can only come from this tap.
    m_Recorder.log.clear();
    Tap(bar, At(bar, "SmilesButton"));
    EXPECT_FALSE(Shown(bar, "SmilesButton"));
    EXPECT_FALSE(BadgeOf(bar, "Smiles").IsEnabled());
    EXPECT_TRUE(Shown(bar, "SmilesClaimButton"));
    EXPECT_TRUE(claim->IsEnabled());
    EXPECT_TRUE(m_Recorder.Heard("OpenSmilesButton"));
    // The claim button takes the smiles button's cell.
    Run(bar, 0.5f);
    // Half a second is enough for the bar to finish moving. The hidden smiles button keeps its
    // position, which is what makes the two comparable.
    EXPECT_NEAR(At(bar, "SmilesClaimButton").x, At(bar, "SmilesButton").x, 1e-4f);

    // A tap on the claim button's own area claims; one far from the bar only dismisses.
    Tap(bar, Vector2{-1.6f, 0.9f});
    // The claim button starts leaving on the tap itself, but the smiles button is only checked
    // after another half second, once that exit has finished.
    EXPECT_TRUE(claim->IsOutPlayed());
    // Still the full 250, so the tap outside closed the button without claiming.
    EXPECT_EQ(Data().GetSmiles(), 250);
    Run(bar, 0.5f);
    EXPECT_TRUE(Shown(bar, "SmilesButton"));
    EXPECT_FALSE(Shown(bar, "SmilesClaimButton"));
    EXPECT_TRUE(BadgeOf(bar, "Smiles").IsEnabled());
    // With claims left, the returning button plays its animation and hides the plain icon. The
    // next test shows the opposite state.
    auto* smile = static_cast<Orvane::Layout::CSpineAnimObject*>(SmilesPart(bar, "SmileAnimation"));
    ASSERT_NE(smile, nullptr);
    EXPECT_TRUE(smile->IsVisible());
    EXPECT_TRUE(smile->GetAnimation()->IsPlaying(0));
    EXPECT_FALSE(SmilesPart(bar, "SmileIcon")->IsVisible());
}

TEST_F(NavigationButtonsFlightTest, AClaimTurnsSmilesIntoGemsAndTheButtonComesBackWithTheIconWhenNoneAreLeft)
{
    // Enough for exactly one claim: 150 - 100 leaves 50 smiles, the gems rise by 5, and 50 smiles
    // are worth no further claim, so the badge falls to 0.
    Data().SetSmiles(150, true);
    // Read before the claim, so the check holds whatever number of gems the rig starts with.
    const int32_t gems = Data().GetGems();
    NavigationButtonsFlight& bar = Show();
    Tap(bar, At(bar, "SmilesButton"));
    // Lets the claim button reach its cell first, because the next line taps at the position it
    // has then.
    Run(bar, 0.5f);
    Tap(bar, At(bar, "SmilesClaimButton"));
    EXPECT_EQ(Data().GetSmiles(), 50);
    EXPECT_EQ(Data().GetGems(), gems + 5);
    Run(bar, 0.5f);
    EXPECT_TRUE(Shown(bar, "SmilesButton"));
    EXPECT_EQ(BadgeOf(bar, "Smiles").GetCount(), 0);
    EXPECT_FALSE(SmilesPart(bar, "SmileAnimation")->IsVisible());
    EXPECT_TRUE(SmilesPart(bar, "SmileIcon")->IsVisible());
}

TEST_F(NavigationButtonsFlightTest, ButtonsEnterTheBarByKeyFromTheRightAndAnExcludedOneStaysOut)
{
    NavigationButtonsFlight& bar = Show(kOrderLayout);
    // The ordered list keeps the excluded button at its key. Exclusion takes effect only when the
    // buttons are placed, as the positions below show.
    std::vector<std::string> order;
    for (const auto& entry : bar.GetOrderedButtons())
        order.push_back(std::to_string(entry.first) + " " + entry.second->GetName());
    EXPECT_EQ(order, (std::vector<std::string>{"1 One", "2 Gone", "3 Three"}));

    const Orvane::Layout::IObject* slot = bar.GetLayout()->FindObject("root/ButtonSlot");
    ASSERT_NE(slot, nullptr);
    const float cell = slot->GetSize()->x;
    const Orvane::Layout::IObject* field = bar.GetControl("NavigationBarContainer")->GetHostObject();
    ASSERT_NE(field, nullptr);
    // The bar's field is 1.3 wide around the container's position.
    const float right = field->GetWorldTransform()->position.x + 0.65f;
    // With a cell of 0.4 the centre of One lies 0.2 left of the bar's right edge and that of Three
    // 0.6. Three takes the very next cell, so the excluded Gone leaves no gap although its key
    // lies between them.
    EXPECT_NEAR(At(bar, "One").x, right - cell / 2.0f, 1e-4f);
    EXPECT_NEAR(At(bar, "Three").x, right - cell * 1.5f, 1e-4f);
    EXPECT_FALSE(Shown(bar, "Gone"));
    EXPECT_FALSE(bar.GetControl("Gone")->IsEnabled());

    // Without a smiles button the resume restores what it can and says what it cannot, once.
    TestSupport::LogCapture log;
    // Pausing and resuming runs the restore path on a layout that has no SmilesButton. The bar
    // must survive it and log the missing button a single time.
    bar.SetPaused(true);
    bar.SetPaused(false);
    const std::string text = log.Text();
    size_t lines = 0;
    // Each search starts one character after the last hit, so repeated messages are all counted.
    for (size_t at = text.find("no SmilesButton"); at != std::string::npos;
         at = text.find("no SmilesButton", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << text;
}

TEST_F(NavigationButtonsFlightTest, TheVideoAdDayTurnsAt2100UtcAndResetsTheDaysWatchCount)
{
    // 75599 seconds are 20:59:59 UTC and 75600 are 21:00:00. Both cases start from stored day 0
    // with 3 ads watched: the first stays on day 0 and keeps the 3, the second moves to day 1 and
    // sets the count to 0.
    const struct
    {
        uint32_t serverTime;
        int32_t day;
        int32_t watched;
    } cases[] = {{75599, 0, 3}, {75600, 1, 0}};
    NavigationButtonsFlight& bar = Show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serverTime);
        EXPECT_EQ(NavigationButtonsFlight::GetVideoAdDay(c.serverTime), c.day);
        // The state is written again for every case, since ArrangeButtons changes the counters. An
        // end time of 0 does not count as passed: the button is still shown.
        Data().SetVideoAdOfferId(kVideoOffer);
        Data().SetVideoAdOfferActive(true);
        Data().SetVideoAdOfferEndTime(0);
        Data().SetCounter("VideoAdDayCount", 0);
        Data().SetCounter("VideoAdWatchCountPerDay", 3);
        Skyhaul::Nimbrel_Helper::SetServerTime(c.serverTime);
        bar.ArrangeButtons(false);
        // Started at -1, a value no case expects, so a counter that was never read cannot pass as
        // a correct one.
        int32_t day = -1;
        int32_t watched = -1;
        EXPECT_TRUE(Data().GetCounter("VideoAdDayCount", day));
        EXPECT_TRUE(Data().GetCounter("VideoAdWatchCountPerDay", watched));
        EXPECT_EQ(day, c.day);
        EXPECT_EQ(watched, c.watched);
        EXPECT_TRUE(Shown(bar, "VideoAdsButton"));
    }
}

TEST_F(NavigationButtonsFlightTest, TheVideoBadgeCountsAReadyAdUnlessTheCacheSaysOtherwise)
{
    // A numeric cached count wins even when no ad is ready, as the 4 shows, while text that is no
    // number is ignored. An opening an hour ago brings a ready ad down to 0; one two days old no
    // longer does, and an opening time that is no number is ignored too.
    const struct
    {
        const char* name;
        std::string claimable;
        std::string opened;
        bool ready;
        int32_t count;
    } cases[] = {
        {"ready", "", "", true, 1},
        {"loading", "", "", false, 0},
        {"cached count", "4", "", false, 4},
        {"cached count no number", "abc", "", true, 1},
        {"opened an hour ago", "", std::to_string(std::time(nullptr) - 3600), true, 0},
        {"opened two days ago", "", std::to_string(std::time(nullptr) - 2 * 86400), true, 1},
        {"opened no number", "", "soon", true, 1},
    };
    NavigationButtonsFlight& bar = Show();
    Skyhaul::VideoAdsManager::SetCurrentPlacement("rewarded");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Data().SetVideoAdOfferId(kVideoOffer);
        Data().SetVideoAdOfferActive(true);
        Data().SetCounter("VideoAdIndex", 1);
        Skyhaul::VideoAdsManager::SetReady("rewarded", c.ready);
        // Both keys are written in every case, so a value from the case before cannot leak into
        // this one.
        Skyhaul::SavesHelper::SaveCacheString("VideoAdClaimableCount", c.claimable);
        Skyhaul::SavesHelper::SaveCacheString("VideoAdUnitOpenedTS", c.opened);
        // Cleared right before the refresh, so any LoadPlacement call found below belongs to this
        // case.
        StandInLog::Clear();
        bar.ArrangeButtons(false);
        EXPECT_EQ(BadgeOf(bar, "VideoAds").GetCount(), c.count);
        EXPECT_TRUE(BadgeOf(bar, "VideoAds").IsEnabled());
        bool loaded = false;
        // rfind with position 0 tests whether the call starts with the text. Its arguments do not
        // matter here.
        for (const std::string& call : StandInLog::GetCalls())
            loaded = loaded || call.rfind("VideoAdsManager::LoadPlacement(", 0) == 0;
        // The load request depends on readiness alone. The case with the cached 4 still asks for
        // an ad, although its badge does not need one.
        EXPECT_EQ(loaded, !c.ready) << testing::PrintToString(StandInLog::GetCalls());
    }
    // Once the offer is off, the same refresh takes away both the button and its badge.
    Data().SetVideoAdOfferActive(false);
    bar.ArrangeButtons(false);
    EXPECT_FALSE(Shown(bar, "VideoAdsButton"));
    EXPECT_FALSE(BadgeOf(bar, "VideoAds").IsEnabled());
}

TEST_F(NavigationButtonsFlightTest, AVideoOfferEndingWithinTwoMinutesIsOverOnTheNextUpdate)
{
    // The limit is 120 seconds: with exactly 120 left the offer stays active, with 119 it is over,
    // and one whose end passed a second ago is over as well.
    const struct
    {
        int64_t left;
        bool active;
    } cases[] = {{119, false}, {120, true}, {-1, false}};
    NavigationButtonsFlight& bar = Show();
    constexpr uint32_t kNow = 100000;
    Skyhaul::Nimbrel_Helper::SetServerTime(kNow);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        // Switched on again each time, because the case before may have ended the offer.
        Data().SetVideoAdOfferActive(true);
        // The sum is made in 64 bits, so -1 gives 99999 before the cast back to unsigned.
        Data().SetVideoAdOfferEndTime(static_cast<uint32_t>(kNow + c.left));
        bar.Update(kStep);
        EXPECT_EQ(Data().IsVideoAdOfferActive(), c.active);
    }
}

TEST_F(NavigationButtonsFlightTest, APiggyButtonNeedsAnAvailableBankThatIsNotNewAndEmpty)
{
    Skyhaul::ServerManager* server = Skyhaul::ServerManager::GetInstance();
    ASSERT_NE(server, nullptr);
    TestSupport::OfferScriptsRig scripts(Skyhaul::OfferManager::GetInstance());
    TestSupport::OfferScriptsRig::Run(
        *server, *Skyhaul::OfferManager::GetInstance(),
        TestSupport::OfferScriptsRig::Offer(
            kBankOffer,
            {{"typeName", Skyhaul::PopupPiggyBankMain::kOfferType}, {"maxTier", 3}, {"stars", 5}}));
    // Checked ahead of the cases, so a hidden button below is down to the counters and not to a
    // missing bank.
    ASSERT_TRUE(Skyhaul::PopupPiggyBankMain::IsPiggyBankAvailable());
    // The offer's maxTier is 3. Tier 1 with no progress is the new and empty bank and stays
    // hidden; either a higher tier or some progress is enough to show it; tier 4 is past the last
    // tier and hides it despite its progress.
    const struct
    {
        int32_t tier;
        int32_t progress;
        bool shown;
    } cases[] = {{1, 0, false}, {2, 0, true}, {1, 3, true}, {4, 3, false}};
    NavigationButtonsFlight& bar = Show();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.tier) + " " + std::to_string(c.progress));
        Data().SetCounter(Skyhaul::PopupPiggyBankMain::kTierCounter, c.tier);
        Data().SetCounter(Skyhaul::PopupPiggyBankMain::kProgressCounter, c.progress);
        bar.ArrangeButtons(false);
        EXPECT_EQ(Shown(bar, "PiggyButton"), c.shown);
    }
}

// reset is true when the loaded screen really is a TournamentBase. The tap then sets its mode to
// 0; otherwise the bar logs that the unit is not the tournament screen.
struct TournamentCase
{
    const char* name;
    const char* screenClass;
    bool reset;
};

class NavigationButtonsFlightTournamentTest : public NavigationButtonsFlightTest,
                                              public testing::WithParamInterface<TournamentCase>
{
};

TEST_P(NavigationButtonsFlightTournamentTest, ARunningClassicTournamentTakesSubmitToItsScreen)
{
    const TournamentCase& c = GetParam();
    // Both cases load the unit under the name TournamentBase and differ only in its class. The bar
    // can find it by name in either case, but may set the mode only on the right type.
    Skyhaul::BaseUnit* screen = Dialogs().LoadUnit("TournamentBase", "Layout2D:Test.NavEmpty", c.screenClass);
    ASSERT_NE(screen, nullptr);
    if (auto* tournament = dynamic_cast<Skyhaul::TournamentBase*>(screen))
        tournament->SetMode(Skyhaul::TournamentBase::kModeLevelFinished);
    TestSupport::TournamentRig tourneys(*Skyhaul::TournamentManager::GetInstance());
    tourneys.Place(7, Skyhaul::TournamentManager::kTypeTournament, "cup7");

    NavigationButtonsFlight& bar = Show();
    EXPECT_FALSE(Shown(bar, "LevelSelectionButton"));
    EXPECT_TRUE(Shown(bar, "TournamentSelectionButton"));
    // Showing the bar swaps the buttons but does not yet count as an entry. That takes the
    // TOURNAMENT_UPDATED event below.
    EXPECT_FALSE(bar.IsTournamentEntry());

    Skyhaul::EventHelper::SendEvent("TOURNAMENT_UPDATED");
    EXPECT_TRUE(bar.IsTournamentEntry());
    // Starts after the event, so the text checked at the end holds only what the tap and its
    // frames logged.
    TestSupport::LogCapture log;
    Tap(bar, At(bar, "TournamentSelectionButton"));
    DialogFrames();
    // The screen opens in both cases, even the one of another class. A screen still on its way in
    // is accepted too.
    EXPECT_TRUE(screen->IsActive() || screen->IsActivating());
    if (auto* tournament = dynamic_cast<Skyhaul::TournamentBase*>(screen))
        EXPECT_EQ(tournament->GetMode(), 0);
    EXPECT_EQ(log.Text().find("not the tournament screen") != std::string::npos, !c.reset) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(Screens, NavigationButtonsFlightTournamentTest,
                         testing::Values(TournamentCase{"TheScreen", "TournamentBase", true},
                                         TournamentCase{"AnotherClass", "Base", false}),
                         [](const testing::TestParamInfo<TournamentCase>& info) {
                             // This becomes part of the test's name, where GoogleTest takes only
                             // letters, digits and underscores. The case names have no spaces for
                             // that reason.
                             return std::string(info.param.name);
                         });

// Level selection forgets the entry and keeps the running tournament's name for each type; a tournament
// screen takes the entry when the current level is of its type.
TEST_F(NavigationButtonsFlightTest, ShownScreensSetTheTournamentEntryAndTheSkipKeys)
{
    TestSupport::TournamentRig tourneys(*Skyhaul::TournamentManager::GetInstance());
    tourneys.Place(7, Skyhaul::TournamentManager::kTypeTournament, "cup7");
    NavigationButtonsFlight& bar = Show();
    // An old name under type 1, which has no running tournament here. LevelSelection must clear it
    // while it writes cup7 under type 0.
    Skyhaul::SavesHelper::SaveCacheString("skip_trn_menu_1", "old");
    Skyhaul::EventHelper::SendEvent("TOURNAMENT_UPDATED");
    ASSERT_TRUE(bar.IsTournamentEntry());

    Skyhaul::EventHelper::SendEvent("ActivatedUnit", "Name", "LevelSelection", "IsPopup", false);
    EXPECT_FALSE(bar.IsTournamentEntry());
    EXPECT_EQ(Skyhaul::SavesHelper::GetCacheString("skip_trn_menu_0"), "cup7");
    EXPECT_EQ(Skyhaul::SavesHelper::GetCacheString("skip_trn_menu_1"), "");

    // The screens stand for types: TournamentBase for 0 and DailyTournamentBase for 1. The entry
    // is taken only if that equals the level's type, so the middle row refuses it. The type read
    // back is the level's own in every row, even the refused one.
    const struct
    {
        int32_t level;
        const char* unit;
        bool entry;
        int32_t type;
    } cases[] = {
        {1, "DailyTournamentBase", true, 1}, {1, "TournamentBase", false, 1}, {0, "TournamentBase", true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " " + std::to_string(c.level));
        // Set before the event, because the bar compares the level with the screen while it
        // handles the event.
        m_Gameplay->SetTournament(c.level);
        // The key follows the screen shown, not the level. It is refilled and must come back empty
        // in each case, so showing a tournament screen clears its skip key even when the entry is
        // refused.
        const std::string key =
            std::string("skip_trn_menu_") + (std::string(c.unit) == "TournamentBase" ? "0" : "1");
        Skyhaul::SavesHelper::SaveCacheString(key, "cup7");
        Skyhaul::EventHelper::SendEvent("ActivatedUnit", "Name", c.unit, "IsPopup", false);
        EXPECT_EQ(bar.IsTournamentEntry(), c.entry);
        EXPECT_EQ(bar.GetTournamentType(), c.type);
        EXPECT_EQ(Skyhaul::SavesHelper::GetCacheString(key), "");
    }
}

TEST_F(NavigationButtonsFlightTest, OfferEventsSwitchTheVideoOffers)
{
    Load();
    // Published before the event, which carries nothing but the id.
    TestSupport::OfferScriptsRig::PublishOfType(NavigationButtonsFlight::kVideoUpgradesOfferId,
                                                "offer_video_upgrades");
    Skyhaul::EventHelper::SendEvent("OFFER_CHANGED", "ID", NavigationButtonsFlight::kVideoUpgradesOfferId);
    EXPECT_TRUE(Data().IsVideoUpgradesOffer());
    Skyhaul::EventHelper::SendEvent("OFFER_DELETED", "ID", NavigationButtonsFlight::kVideoUpgradesOfferId);
    EXPECT_FALSE(Data().IsVideoUpgradesOffer());

    Skyhaul::Nimbrel_Helper::SetServerTime(500);
    // The numbers come as text and the switch as a real boolean. No end time is given, and the
    // offer still becomes active at server time 500.
    SetVideoOffer({{"WatchDelayInSeconds", "60"}, {"VideoAdEveryNDelay", "3"}, {"ShowClaimSpinner", true}});
    Skyhaul::EventHelper::SendEvent("OFFER_CHANGED", "ID", kVideoOffer);
    EXPECT_EQ(Data().GetVideoAdOfferId(), kVideoOffer);
    EXPECT_TRUE(Data().IsVideoAdOfferActive()) << "no end time";
    EXPECT_EQ(Data().GetVideoAdWatchDelay(), 60);
    EXPECT_EQ(Data().GetVideoAdEveryN(), 3);
    EXPECT_TRUE(Data().GetShowClaimSpinner());
    Skyhaul::EventHelper::SendEvent("OFFER_DELETED", "ID", kVideoOffer);
    EXPECT_FALSE(Data().IsVideoAdOfferActive());
}

TEST_F(NavigationButtonsFlightTest, ATutorialHoldsBackTheRefreshAndOfferEventsButNotForcedOnes)
{
    Data().SetSmiles(200, true);
    NavigationButtonsFlight& bar = Show();
    Badge& smiles = BadgeOf(bar, "Smiles");
    ASSERT_EQ(smiles.GetCount(), 2);
    Skyhaul::TutorialManager* tutorials = Skyhaul::TutorialManager::GetInstance();
    ASSERT_NE(tutorials, nullptr);
    tutorials->SetInputHeld(true);
    // Without an active tutorial the unchanged badge below would prove nothing.
    ASSERT_TRUE(tutorials->IsTutorialActive());

    // Worth 3 claims, yet the badge must stay at 2 through six seconds of updates and an offer
    // event.
    Data().SetSmiles(300, true);
    Run(bar, 6.0f);
    SetVideoOffer({});
    Skyhaul::EventHelper::SendEvent("OFFER_CHANGED", "ID", kVideoOffer);
    EXPECT_EQ(smiles.GetCount(), 2);

    // These two events refresh the bar in spite of the tutorial: 300 smiles show as 3, then 400 as
    // 4.
    Skyhaul::EventHelper::SendEvent("TutorialActivated", "ID", 1, "Replayable", false);
    EXPECT_EQ(smiles.GetCount(), 3);
    Data().SetSmiles(400, true);
    Skyhaul::EventHelper::SendEvent("ActivatedUnit", "Name", "Somewhere", "IsPopup", false);
    EXPECT_EQ(smiles.GetCount(), 4);

    // The counterpart to the held run: the same six seconds now bring the badge to 5, so they are
    // long enough for the bar's own refresh.
    tutorials->SetInputHeld(false);
    Data().SetSmiles(500, true);
    Run(bar, 6.0f);
    EXPECT_EQ(smiles.GetCount(), 5);
}

// The bar reads the offer as the server manager does: a sign and the leading digits, held at the
// integer range's end with a line.
TEST_F(NavigationButtonsFlightTest, OfferNumbersAreReadAsTheServerManagerReadsThem)
{
    // "abc" has no leading digits and gives 0, "12x" stops at the x and gives 12, and "-2" keeps
    // its sign. 99999999999 is above INT32_MAX, so it is held at that value, and this is the only
    // case that logs a line.
    const struct
    {
        const char* dayLimit;
        int32_t stored;
        bool logged;
    } cases[] = {{"abc", 0, false}, {"99999999999", INT32_MAX, true}, {"12x", 12, false}, {"-2", -2, false}};
    Load();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dayLimit);
        // Set to 4, a value no case expects, so the 0 for "abc" is known to be written by the
        // event and not left from before.
        Data().SetVideoAdDayLimit(4);
        SetVideoOffer({{"DayLimit", c.dayLimit}, {"ShowClaimSpinner", "true"}, {"rewards", "[]"}});
        TestSupport::LogCapture log;
        Skyhaul::EventHelper::SendEvent("OFFER_CHANGED", "ID", kVideoOffer);
        EXPECT_EQ(Data().GetVideoAdDayLimit(), c.stored);
        EXPECT_EQ(Data().GetVideoAdOfferId(), kVideoOffer);
        EXPECT_FALSE(Data().GetShowClaimSpinner()) << "a text is no boolean";
        EXPECT_EQ(log.Text().find("DayLimit") != std::string::npos, c.logged) << log.Text();
    }
}

TEST_F(NavigationButtonsFlightTest, InputWaitsWhileTheCartMoves)
{
    Data().SetSmiles(250, true);
    NavigationButtonsFlight& bar = Show();
    Skyhaul::Plane* plane = m_Gameplay->GetPlane();
    ASSERT_NE(plane, nullptr);
    Skyhaul::Cart* cart = plane->GetCart();
    // The cart is handed a pointer to this set, so it has to be the fixture's member and not a
    // local that would end with the test body.
    Skyhaul::WaypointSet& waypoints = m_Waypoints;
    waypoints.AddBack(Skyhaul::CreateKitchenWaypoint(Vector3{0.0f, 0.0f, 10.0f, 0.0f}));
    // The rows get z = 8, 7 and 6 behind the kitchen at 10. Index 3 below is therefore row 3, the
    // farthest stop.
    for (int32_t row = 1; row <= 3; ++row)
        waypoints.AddBack(
            Skyhaul::CreateCabinWaypoint(Vector3{0.0f, 0.0f, 9.0f - row, 0.0f}, row, 9.0f - row));
    cart->SetupWaypoints(&waypoints, Skyhaul::Cart::RowOffsets{});
    // Nothing advances the flight after this, so the cart is still under way when the tap arrives.
    ASSERT_TRUE(cart->MoveToWaypoint(waypoints.GetWaypoints().at(3), false));
    ASSERT_TRUE(cart->IsMoving());

    EXPECT_FALSE(Tap(bar, At(bar, "SmilesButton")));
    EXPECT_FALSE(Shown(bar, "SmilesClaimButton"));

    // Stopping the cart is the only change before the same tap is repeated, so the cart's movement
    // is what held the first one back.
    cart->Reset();
    ASSERT_FALSE(cart->IsMoving());
    Tap(bar, At(bar, "SmilesButton"));
    EXPECT_TRUE(Shown(bar, "SmilesClaimButton"));
}

TEST_F(NavigationButtonsFlightTest, AnEventWithoutTheArgumentItNeedsIsFatal)
{
    NavigationButtonsFlight& bar = Show();
    const struct
    {
        const char* event;
        const char* argument;
    } cases[] = {
        {"ActivatedUnit", "Name"}, {"OFFER_CHANGED", "ID"}, {"OFFER_DELETED", "ID"}, {"OFFER_REMOVED", "ID"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        // Built without arguments and handed straight to the handler.
        const Skyhaul::Event bare(Skyhaul::EventHelper::GetEventId(c.event), c.event);
        // The death test runs the call in a child process, so the bar lives on for the next case.
        // The pattern is a regular expression, hence the escaped brackets around the argument's
        // name.
        EXPECT_DEATH(bar.HandleGameEvent(bare), std::string("GetArg\\(") + c.argument + "\\) not found");
    }
}
}
}
