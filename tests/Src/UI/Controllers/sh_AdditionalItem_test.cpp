// Additional items over the game's own skin, hosted by a scene object of a small test layout, with the
// game's control factories, the video-ads stand-in and a platform that sees the wait indicator: the
// price looks and the tick, the video option with the panel closed and open, the watch button following
// whether a video can be shown, the side the panel opens to, the income, the no-video popup, a paid-out
// video, the pictures, copies, and a skin that lacks required objects.
#include "Src/UI/Controllers/sh_AdditionalItem.h"

#include "Framework/Layout/LayoutFileFixture.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Button.h"
#include "Plinth/PlinthPlatform.h"
#include "Src/Ads/sh_VideoAdsManager.h"
#include "Src/ReportsRig.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/ControlPictureRig.h"
#include "Src/UI/Controllers/sh_StandInControl.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_Factories.h"
#include "Src/Upgrades/sh_VideoUpgradeManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace AdditionalItemTests
{
namespace
{
using Orvane::Layout::CLayout2D;
using Orvane::Layout::IObject;
using Orvane::UI::Control;
using Skyhaul::AdditionalItem;
using Skyhaul::VideoAdsManager;
using Skyhaul::VideoUpgradeManager;
using Strings = std::vector<std::string>;

constexpr const char* kHostFactory = "AdditionalItemFrameUnderTest";
constexpr const char* kPlacement = "rewarded_upgrade";
// Tests give this to SetName, and the same text is then expected from GetPendingKey after the
// watch button starts a video. TearDown unregisters it, so a test that uses another name for a
// video must clean up that name as well.
constexpr const char* kVideoKey = "ADDITIONAL_ITEM_COOKIE";

// Records the wait indicator calls in the order they arrive and leaves the rest to the null
// platform. Tests compare the whole list, so an extra or repeated call fails too.
class IndicatorPlatform : public Plinth::Platform::CNullPlatform
{
public:
    void ShowActivityIndicator(int, float, float) override { calls.push_back("show"); }
    void HideActivityIndicator() override { calls.push_back("hide"); }

    Strings calls;
};

// What the video action of the dialog would grant: the spawner named by its arguments.
struct GrantRecorder
{
    // Adds one entry per run of the action, so a grant made twice shows as two entries and not as
    // the same text again.
    void Grant(Orvane::UI::ActionParameters* parameters) { granted.push_back(parameters->GetArguments()); }
    Strings granted;
};

// Gives each test a fresh rig, ads manager and recording platform around one item at a time. The
// video-ads answers, the upgrade manager and the current platform are reached through statics and
// outlive the fixture, which is why SetUp and TearDown both put them into a known state.
class AdditionalItemTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // SetUpPicture uses ASSERT_ macros, which return only from that function. The wrapper
        // makes SetUp stop as well, so that nothing below runs on a rig without a screen or a
        // resource manager.
        ASSERT_NO_FATAL_FAILURE(m_Picture.SetUpPicture(64, 64));
        Skyhaul::RegisterControlFactories(m_Picture.GetRegistry());
        // The engine's plain button, which the game's UI manager registers, is the watch button's class.
        m_Picture.RegisterControl<Orvane::UI::Button>("Button");
        m_Picture.RegisterControl<Skyhaul::StandInControl>(kHostFactory);
        // The rig turns "Layout2D:Test.AdditionalItemHost" into the folder "Test\" and the file
        // name "AdditionalItemHost", so this path and the name given to Build must change
        // together. The two dummies serve as pictures, "Item" is the scene object that hosts the
        // skin, and the resource list at the end declares the skin so that it loads along with
        // this layout.
        m_Picture.AddFile(
            "Test/AdditionalItemHost.2dl",
            LayoutTest::LayoutXml("1.8",
                                  "<Object Type=\"Dummy\" Name=\"PictureA\"><Properties/></Object>"
                                  "<Object Type=\"Dummy\" Name=\"PictureB\"><Properties/></Object>"
                                  "<Object Type=\"Layout2D\" Name=\"Item\"><Properties>"
                                  "<Asset Type=\"Asset\">Layout2D:GUI.Skins.AdditionalItem</Asset>"
                                  "</Properties></Object>",
                                  "",
                                  "<Resources><Directory Path=\"GUI\\Skins\\\" ExplicitDir=\"True\">"
                                  "<Layout2D Name=\"Layout2D:GUI.Skins.AdditionalItem\" "
                                  "FileName=\"AdditionalItem\"/></Directory></Resources>"));
        // The answers are set through static calls and are not tied to one manager object, so they
        // are cleared before the manager is made and again in TearDown.
        VideoAdsManager::ResetAnswers();
        m_Ads = std::make_unique<VideoAdsManager>(nullptr, adsystem::Parameters(), nullptr);
        // The manager is the program's one instance and may predate this video-ads manager.
        m_Ads->RegisterHandler(&Videos());
        // Readiness and the daily limit are set per placement. The tests set them for kPlacement,
        // so the current placement has to be the same one for those answers to count.
        VideoAdsManager::SetCurrentPlacement(kPlacement);
        Plinth::Platform::SetPlatform(&m_Platform);
    }

    void TearDown() override
    {
        // A key left waiting must not reach into the next test.
        const std::string pending = Videos().GetPendingKey();
        // A video started by a test may still be waiting for its reward. An empty callback is
        // registered under the waiting key first, and then the reward is delivered, so that
        // settling the key has no need of the item's own callback.
        if (!pending.empty()) {
            Videos().RegisterCallback(pending.c_str(), [] {});
            m_Ads->DeliverReward("coins", 1);
        }
        Videos().UnregisterCallback(pending.c_str());
        // The item's key may have a callback although no video is waiting, for example after a
        // reward was already paid out. The upgrade manager lives on after the item, so the key is
        // removed here whatever the pending key was.
        Videos().UnregisterCallback(kVideoKey);
        // The items hold objects of the layout, which the rig deletes.
        m_Item.reset();
        m_Picture.TearDownPicture();
        m_Ads.reset();
        VideoAdsManager::ResetAnswers();
        // The platform object is a member of the fixture, so the global pointer to it must be
        // cleared before the fixture is destroyed.
        Plinth::Platform::SetPlatform(nullptr);
    }

    static VideoUpgradeManager& Videos() { return VideoUpgradeManager::GetInstance(); }

    // A visible item on the skin, its objects of those names taken out first.
    AdditionalItem& MakeItem(std::initializer_list<const char*> removed = {})
    {
        // Tests call this once per table row. Build deletes the rig's current layout copy, whose
        // objects the previous item still holds, so that item has to go first.
        m_Item.reset();
        // The checks here are EXPECT_ because a function that returns a reference cannot use the
        // ASSERT_ macros, which return without a value. A null is therefore reported and the code
        // goes on, which is why host and skin are tested again below.
        EXPECT_NE(m_Picture.Build("Layout2D:Test.AdditionalItemHost", kHostFactory), nullptr);
        // The cast is unchecked and relies on "Item" being declared with the type Layout2D in the
        // host layout that SetUp writes.
        auto* host =
            static_cast<Orvane::Layout::CSceneObject*>(LayoutTest::ChildNamed(m_Picture.GetLayout(), "Item"));
        CLayout2D* skin = host ? host->GetLayout() : nullptr;
        EXPECT_NE(skin, nullptr);
        // Objects are taken out before Init, because the item looks for its parts there and a
        // later removal would leave it holding them. A name for which ChildNamed gives null is
        // passed over without a failure, so a misspelt name shows up only in the test's own
        // checks.
        for (const char* name : removed)
            if (IObject* object = skin ? LayoutTest::ChildNamed(skin, name) : nullptr)
                skin->RemoveObject(object, true);
        m_Item = std::make_unique<AdditionalItem>();
        // The item gets the rig's registry, which holds the game's factories and the plain
        // "Button" from SetUp, so that the controls inside the skin can be created.
        m_Item->Init(skin, &m_Picture.GetInputIds(), &m_Picture.GetRegistry());
        m_Item->SetVisible(true);
        return *m_Item;
    }

    static CLayout2D* Skin(const AdditionalItem& item)
    {
        // Goes through the item's own host and not through the rig's layout, so the helpers built
        // on it also work for a copy that lives on another host.
        return static_cast<Orvane::Layout::CSceneObject*>(item.GetHostObject())->GetLayout();
    }
    static IObject* Part(const AdditionalItem& item, const char* name)
    {
        return LayoutTest::ChildNamed(Skin(item), name);
    }
    static std::string TextOf(const AdditionalItem& item, const char* name)
    {
        const auto* text = static_cast<const Orvane::Layout::CTextObject*>(Part(item, name));
        // A missing object or a null text gives "(none)", because building a std::string from a
        // null pointer is not allowed. The comparison in the test then fails with a readable
        // value.
        return text && text->GetText() ? text->GetText() : "(none)";
    }
    // Whether every object of the state shows.
    static bool Shows(const AdditionalItem& item, int state)
    {
        // The flag starts as true, so a state with no objects would count as shown; the size check
        // in the return prevents that. FindState is dereferenced unchecked, so the state must
        // exist in the skin.
        bool all = true;
        for (const IObject* object : item.FindState(state)->objects)
            all = all && object->IsVisible();
        return all && !item.FindState(state)->objects.empty();
    }
    // "open" while the panel's frame shows, "closed" while the closed edge does, or both, or "".
    static std::string Panel(const AdditionalItem& item)
    {
        const bool open = Part(item, "InfoFrame")->IsVisible();
        const bool closed = Part(item, "CollapsedEdge")->IsVisible();
        // If frame and edge both show, the result is "open closed", which equals neither "open"
        // nor "closed". A panel that switched only one of its two sides therefore fails the tests.
        return std::string(open ? "open" : "") + (open && closed ? " " : "") + (closed ? "closed" : "");
    }
    // The price looks that show, and "tick" while the tick does, space-separated.
    static std::string Looks(const AdditionalItem& item)
    {
        // The names are joined in the fixed order of the table with the tick last, so an expected
        // text has to use that order. Two looks showing together, say Coins and Gems, give "Coins
        // Gems" and fail a test that expects one.
        std::string looks;
        const struct
        {
            int state;
            const char* name;
        } states[] = {{AdditionalItem::StateCoins, "Coins"},
                      {AdditionalItem::StateGems, "Gems"},
                      {AdditionalItem::StateCoinsGems, "CoinsGems"}};
        for (const auto& state : states)
            if (Shows(item, state.state))
                looks += (looks.empty() ? "" : " ") + std::string(state.name);
        // Walks the objects of the skin and does not use Part, whose result would be null for a
        // skin without a tick. Such a skin simply adds nothing here, and two visible ticks would
        // give "tick tick".
        for (size_t i = 0; i < Skin(item)->GetObjectCount(); ++i) {
            const IObject* object = Skin(item)->GetObject(static_cast<int>(i));
            if (std::string(object->GetName()) == "Tick" && object->IsVisible())
                looks += (looks.empty() ? "" : " ") + std::string("tick");
        }
        return looks;
    }
    // What of the button area shows: upgrade, expand, get, panel, watch; each only when visible.
    static std::string Buttons(const AdditionalItem& item)
    {
        std::string shown;
        auto add = [&shown](bool on, const char* name) {
            if (on)
                shown += (shown.empty() ? "" : " ") + std::string(name);
        };
        const Control* upgrade = item.GetUpgradeButton();
        // Control visibility, the enabled flag and the visibility of the host object are separate
        // values, and the button counts as shown only when the three agree.
        add(upgrade->IsVisible() && upgrade->IsEnabled() && upgrade->GetHostObject()->IsVisible(), "upgrade");
        // The expand and watch buttons are dereferenced unchecked here, as are the parts below.
        // The test that removes them from the skin must not call this helper and looks at the
        // upgrade button directly.
        add(item.GetExpandButton()->IsVisible() && item.GetExpandButton()->IsEnabled(), "expand");
        add(Part(item, "GetText")->IsVisible(), "get");
        add(Part(item, "WatchAdButton")->IsVisible(), "panel");
        add(item.GetWatchVideoButton()->IsVisible(), "watch");
        return shown;
    }

    // Members are destroyed in reverse order, so the rig, declared first, outlives the item that
    // points into its layout even where TearDown has not released it.
    TestSupport::ControlPictureRig m_Picture;
    std::unique_ptr<VideoAdsManager> m_Ads;
    IndicatorPlatform m_Platform;
    std::unique_ptr<AdditionalItem> m_Item;
};

TEST_F(AdditionalItemTest, PricesShowTheirLookWithGroupedNumbersAndNothingLeftShowsTheTick)
{
    // A price of -1 for both currencies means that nothing is left to buy. The last row shows that
    // completeness depends on the tick as well: with the same prices but no Tick object,
    // IsComplete is expected to be false.
    const struct
    {
        const char* name;
        std::initializer_list<const char*> removed;
        int coins;
        int gems;
        const char* looks;
        std::vector<std::pair<const char*, const char*>> texts;
        bool complete;
        bool buttonShown;
    } cases[] = {
        {"coins", {}, 1200, 0, "Coins", {{"SingleCoins", "1,200"}}, false, true},
        {"gems", {}, 0, 5, "Gems", {{"SingleGems", "5"}}, false, true},
        {"both", {}, 1200, 5, "CoinsGems", {{"PairCoins", "1,200"}, {"PairGems", "5"}}, false, true},
        {"nothing left", {}, -1, -1, "tick", {}, true, false},
        {"nothing left without a tick", {"Tick"}, -1, -1, "", {}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AdditionalItem& item = MakeItem(c.removed);
        // A look shown before must go.
        item.SetPrice(7, 7);
        // The 7 and 7 set before bring up the pair look, so the row with 1200 and 0 also checks
        // that CoinsGems is hidden again when Coins appears.
        item.SetPrice(c.coins, c.gems);
        EXPECT_EQ(Looks(item), c.looks);
        for (const auto& [name, text] : c.texts)
            EXPECT_EQ(TextOf(item, name), text) << name;
        EXPECT_EQ(item.IsComplete(), c.complete);
        EXPECT_EQ(Buttons(item), c.buttonShown ? "upgrade" : "");
        EXPECT_EQ(Panel(item), "closed");
    }
}

TEST_F(AdditionalItemTest, TheVideoOptionShowsTheGetButtonClosedAndTheWatchButtonOpen)
{
    // The three texts are compared after SetPrice, after Collapse and after expanding, in the
    // order of the fields, but the loop expands before it collapses. In the video row the closed
    // panel does not return to the first state: "upgrade expand get" becomes "expand get", as the
    // upgrade button stays hidden after the panel was open.
    const struct
    {
        const char* name;
        bool video;
        int coins;
        const char* priced;
        const char* collapsed;
        const char* expanded;
    } cases[] = {
        // The get button lies over the upgrade button, which the price leaves shown.
        {"video", true, 300, "upgrade expand get", "expand get", "upgrade panel watch"},
        {"no video", false, 300, "upgrade", "upgrade", "upgrade"},
        {"video but nothing left", true, -1, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AdditionalItem& item = MakeItem();
        item.SetName(kVideoKey, 1);
        item.SetCanUpgradeWithAd(c.video);
        item.SetPrice(c.coins, -1);
        EXPECT_EQ(Buttons(item), c.priced);
        // The get button opens the panel through its action.
        item.GetExpandButton()->ExecuteAction();
        // The action is run directly, so it also runs in the rows where the expand button is
        // hidden. The panel opens there too, but without the watch button and its panel part.
        EXPECT_EQ(Buttons(item), c.expanded);
        EXPECT_EQ(Panel(item), "open");
        item.Collapse();
        EXPECT_EQ(Buttons(item), c.collapsed);
        EXPECT_EQ(Panel(item), "closed");
    }
}

TEST_F(AdditionalItemTest, TheWatchButtonIsDisabledWhileNoVideoCanBeShown)
{
    AdditionalItem& item = MakeItem();
    item.SetName(kVideoKey, 1);
    item.SetCanUpgradeWithAd(true);
    item.SetPrice(300, 0);
    item.Expand();
    // One item goes through the rows, so each starts from the button state the row before left.
    // The last row repeats the second to show that the button recovers once the limit is lifted.
    const struct
    {
        bool ready;
        bool limitReached;
        int state;
    } frames[] = {
        {false, false, Control::StateDisabled},
        {true, false, Control::StateIdle},
        {true, true, Control::StateDisabled},
        {true, false, Control::StateIdle},
    };
    for (const auto& frame : frames) {
        VideoAdsManager::SetReady(kPlacement, frame.ready);
        VideoAdsManager::SetDailyLimitReached(kPlacement, frame.limitReached);
        // The answers change in the ads manager and not in the item, so the button is expected to
        // follow them after a frame's update.
        item.Update(0.05f);
        EXPECT_EQ(item.GetWatchVideoButton()->GetState(), frame.state)
            << "ready " << frame.ready << ", limit " << frame.limitReached;
    }
}

TEST_F(AdditionalItemTest, DirectionOneMirrorsThePanelAndExchangesTheIncomePartsOnce)
{
    AdditionalItem& item = MakeItem();
    IObject* coins = Part(item, "Coins");
    IObject* income = Part(item, "IncomeCoins");
    IObject* frame = Part(item, "InfoFrame");
    IObject* collapse = Part(item, "InfoButtonCollapse");
    // The offsets are kept as copies, because the calls below move the objects and each step is
    // compared with the starting positions.
    const Vector2 coinsAt = coins->GetOffset();
    const Vector2 incomeAt = income->GetOffset();
    const Vector2 frameAt = frame->GetOffset();
    // The steps compare signs and mirrored values, which mean something only if the frame starts
    // on the negative side. Hence the test stops here if the skin is laid out otherwise.
    ASSERT_LT(frameAt.x, 0.0f) << "the skin opens to the left";
    item.SetExpandDirection(-1);
    EXPECT_FLOAT_EQ(coins->GetOffset().x, coinsAt.x) << "-1 is the item's own direction";

    // The exchange of coins and income happens once and is not undone. If the frame started at
    // -40, its expected x would be 40, 40, 40 and then -40, while the two income parts stay
    // exchanged in the last row as well.
    const struct
    {
        const char* name;
        bool apply;
        int direction;
        bool exchanged;
        float frameX;
    } steps[] = {
        {"set 1", false, 1, true, -frameAt.x},
        {"set 1 again", false, 1, true, -frameAt.x},
        {"apply 1", true, 1, true, -frameAt.x},
        {"apply -1", true, -1, true, frameAt.x},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.apply)
            item.ApplyExpandDirection(step.direction);
        else
            item.SetExpandDirection(step.direction);
        EXPECT_EQ(item.GetExpandDirection(), step.direction);
        EXPECT_FLOAT_EQ(coins->GetOffset().x, step.exchanged ? incomeAt.x : coinsAt.x);
        EXPECT_FLOAT_EQ(income->GetOffset().x, step.exchanged ? coinsAt.x : incomeAt.x);
        EXPECT_FLOAT_EQ(frame->GetOffset().x, step.frameX);
        EXPECT_FLOAT_EQ(frame->GetOffset().y, frameAt.y);
        EXPECT_EQ(frame->GetBoolPropertyValue("FlipX"), step.direction == 1);
        EXPECT_EQ(collapse->GetBoolPropertyValue("FlipX"), step.direction != 1);
        // The objects of the open panel must lie strictly right of zero for direction 1. For -1
        // the check accepts zero as well as negative offsets.
        for (const IObject* object : item.FindState(AdditionalItem::StateExpanded)->objects)
            EXPECT_EQ(object->GetOffset().x > 0.0f, step.direction == 1) << object->GetName();
    }
}

TEST_F(AdditionalItemTest, TheIncomeShowsWithAPlusSign)
{
    AdditionalItem& item = MakeItem();
    item.SetIncomeCoins(25);
    EXPECT_EQ(TextOf(item, "IncomeCoins"), "+25");
    // The plus sign belongs to the text alone; the getter still returns the plain number.
    EXPECT_EQ(item.GetIncomeCoins(), 25);
}

TEST_F(AdditionalItemTest, TheWatchButtonShowsTheNoVideoPopupUnlessAVideoCanBeShown)
{
    Skyhaul::DialogManager dialogs;
    AdditionalItem& item = MakeItem();
    item.SetName(kVideoKey, 1);
    item.SetCanUpgradeWithAd(true);
    // A request to show a video is answered with yes in both rows, so readiness is the only answer
    // that differs between them.
    VideoAdsManager::SetShowAnswer(true);
    const struct
    {
        const char* name;
        bool ready;
        Strings popups;
        const char* pending;
    } cases[] = {
        {"a video ready", true, {}, kVideoKey},
        {"no video ready", false, {"Popup_NoAvailableVideoAD"}, ""},
    };
    // The popup queue is not emptied between rows, so the row that expects no popup has to come
    // first.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Skyhaul::StandInLog::Clear();
        // The first row leaves its video waiting under kVideoKey. Reporting a failed opening ends
        // that wait, without which the second row could not expect an empty pending key.
        m_Ads->DeliverOpenFailed();
        VideoAdsManager::SetReady(kPlacement, c.ready);
        item.GetWatchVideoButton()->ExecuteAction();
        EXPECT_EQ(dialogs.GetQueuedPopups(), c.popups);
        EXPECT_EQ(Videos().GetPendingKey(), c.pending);
        EXPECT_EQ(Skyhaul::StandInLog::Contains("VideoAdsManager::ShowUpgradeVideo(rewarded_upgrade)"),
                  c.ready);
    }
}

TEST_F(AdditionalItemTest, APaidOutVideoRunsTheVideoActionReportsAndHidesTheWaitIndicatorUntilUnregistered)
{
    TestSupport::ReportsRig reports;
    ASSERT_TRUE(reports.Start());
    GrantRecorder recorder;
    // The action calls the recorder through this object, so recorder, functor and action are
    // declared in that order and are destroyed the other way round.
    const Orvane::FunctionMember<void, GrantRecorder, Orvane::UI::ActionParameters*> grant(
        &recorder, &GrantRecorder::Grant);
    Orvane::UI::Action video(&grant);
    video.GetParameters()->SetArguments("CookieSpawner");
    AdditionalItem& item = MakeItem();
    item.SetName(kVideoKey, 1);
    item.SetApparatusId(5);
    item.SetVideoAction(&video);
    item.SetCanUpgradeWithAd(true);
    VideoAdsManager::SetReady(kPlacement, true);
    VideoAdsManager::SetShowAnswer(true);

    item.WatchVideo();
    // Starting the video grants nothing by itself; the callback runs when the reward arrives. What
    // is granted comes from the arguments of the action, "CookieSpawner", and not from the "coins"
    // and 1 delivered here.
    m_Ads->DeliverReward("coins", 1);
    EXPECT_EQ(recorder.granted, Strings{"CookieSpawner"});
    EXPECT_EQ(reports.Telemetry("ADS"),
              Strings{R"(["ADS","KitchenUpgrade","rewardedupgrade","00I05","REWARDUPGR",0])"});
    EXPECT_EQ(m_Platform.calls, Strings{"hide"});

    // The second video is still started and paid out, but its key has no callback now. The checks
    // after it repeat the earlier values, so one grant, one hide and one report in total prove
    // that nothing was added.
    item.UnregisterVideoCallback();
    item.WatchVideo();
    m_Ads->DeliverReward("coins", 1);
    EXPECT_EQ(recorder.granted, Strings{"CookieSpawner"}) << "the second video grants nothing";
    EXPECT_EQ(m_Platform.calls, Strings{"hide"});
    EXPECT_EQ(reports.Telemetry("ADS").size(), 1u);
}

TEST_F(AdditionalItemTest, PicturesMoveIntoTheItemAndReturnToTheFrontInTheirOrder)
{
    AdditionalItem& item = MakeItem();
    CLayout2D* scene = m_Picture.GetLayout();
    IObject* a = LayoutTest::ChildNamed(scene, "PictureA");
    IObject* b = LayoutTest::ChildNamed(scene, "PictureB");
    item.AddPicture(a);
    item.AddPicture(b);
    // The scene starts with PictureA, PictureB and Item. Adding a picture moves it and does not
    // copy it, so one object stays here and two are in the item's container.
    ASSERT_EQ(scene->GetObjectCount(), 1u);
    ASSERT_EQ(item.GetPicturesLayout()->GetObjectCount(), 2u);
    EXPECT_EQ(item.GetPicturesLayout()->GetRoot()->GetParent(), Skin(item)->GetRoot())
        << "the container lies in the item's own layout";
    EXPECT_STREQ(item.GetPicturesLayout()->GetRoot()->GetName(), AdditionalItem::kPicturesRoot);
    item.ReturnPictures(scene);
    EXPECT_EQ(item.GetPicturesLayout()->GetObjectCount(), 0u);
    ASSERT_EQ(scene->GetObjectCount(), 3u);
    // The pictures must end at 0 and 1 with Item behind them. Putting each at the front in the
    // order A, B would give B, A, which these two checks would catch.
    EXPECT_EQ(scene->GetObject(0), a);
    EXPECT_EQ(scene->GetObject(1), b);
}

TEST_F(AdditionalItemTest, ACopyIsAnIndependentItemOnItsOwnHost)
{
    AdditionalItem& item = MakeItem();
    // The source gets its price and income before the copy is made, and the copy then gets
    // different ones, so a value written through to the wrong item shows up on either side.
    item.SetPrice(1200, 0);
    item.SetIncomeCoins(4);
    // The host goes after the item that holds its objects.
    std::unique_ptr<IObject> copyHost;
    std::unique_ptr<AdditionalItem> copy(item.Clone());
    ASSERT_NE(copy, nullptr);
    // The test takes over the copy's host, which is not part of the rig's layout and would not be
    // deleted with it.
    copyHost.reset(copy->GetHostObject());
    ASSERT_NE(copyHost.get(), item.GetHostObject());
    ASSERT_NE(Skin(*copy), nullptr);
    copy->SetVisible(true);
    copy->SetPrice(0, 5);
    copy->SetIncomeCoins(9);
    copy->SetExpandDirection(1);
    // The action has to be bound to the copy. Had it kept pointing at the source, this call would
    // open the source's panel, which is expected to stay closed.
    copy->GetExpandButton()->ExecuteAction();

    EXPECT_EQ(Looks(*copy), "Gems");
    EXPECT_EQ(TextOf(*copy, "IncomeCoins"), "+9");
    EXPECT_EQ(Panel(*copy), "open") << "its own button opened its own panel";
    EXPECT_EQ(Looks(item), "Coins");
    EXPECT_EQ(TextOf(item, "IncomeCoins"), "+4");
    EXPECT_EQ(Panel(item), "closed");
    EXPECT_EQ(item.GetExpandDirection(), -1);
    EXPECT_NE(copy->GetPicturesLayout(), item.GetPicturesLayout());
    EXPECT_NE(copy->GetUpgradeButton(), item.GetUpgradeButton());
}

TEST_F(AdditionalItemTest, ASkinWithoutRequiredObjectsLogsEachOnceAndStillSells)
{
    // The capture has to begin before MakeItem, since the item reports the objects it cannot find
    // while Init runs.
    TestSupport::LogCapture log;
    AdditionalItem& item = MakeItem({"NameText", "ButtonExpand", "WatchAdButton"});
    const std::string lines = log.Take();
    for (const char* missing : {"\"NameText\"", "\"ButtonExpand\"", "\"WatchAdButton\""})
        EXPECT_NE(lines.find(missing), std::string::npos) << missing << " in " << lines;
    // Three line ends together with the three names found above mean one line per object, with no
    // repeats and no other messages.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 3) << lines;
    // These calls reach the name text, the expand button and the video panel, which this skin
    // lacks, and must get by without them.
    item.SetName(kVideoKey, 1);
    item.SetCanUpgradeWithAd(true);
    item.SetPrice(300, 0);
    item.Expand();
    item.Collapse();
    item.Update(0.05f);
    EXPECT_EQ(item.GetExpandButton(), nullptr);
    // The watch button is expected to be null although only its panel, WatchAdButton, was removed
    // by name.
    EXPECT_EQ(item.GetWatchVideoButton(), nullptr);
    EXPECT_EQ(Looks(item), "Coins");
    EXPECT_TRUE(item.GetUpgradeButton()->GetHostObject()->IsVisible());
    // The first Take already handed over the three lines from Init, so an empty text here means
    // that the calls since then logged nothing more.
    EXPECT_EQ(log.Take(), "");
}
}
}
