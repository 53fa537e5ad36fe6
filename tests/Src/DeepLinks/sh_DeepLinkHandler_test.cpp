// The deep-link handler over a live event bus and the dialog manager with a start screen and a shop,
// its game services a recording twin: links are decoded and split without reading past their end,
// wait for the player's data, go to the services (a friend link first to analytics), and the replies'
// popups and the shop on the linked offer wait until the start screen has closed. The bridge's
// stand-in and the user delegates reach the same handler.
#include "Src/DeepLinks/sh_DeepLinkHandler.h"

#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/UI/UIFixture.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Platform/AppDelegate.h"
#include "Src/Content/ContentHelperRig.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Network/sh_KeyedRequestListeners.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Platform/sh_MyUserDelegates.h"
#include "Src/Shop/sh_ShopMenu.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/Units/UnitFadeFixture.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_Factories.h"
#include "Src/UI/Units/sh_StartScreen.h"
#include "Src/sh_GameData.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <tinyxml2.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace UITest;
using nlohmann::json;
using Skyhaul::DeepLinkHandler;
using Skyhaul::DialogManager;

// The names the tests expect in the dialog manager's popup queue, so they must match what the
// handler requests letter for letter.
constexpr const char* kEligibilityPopup = "Popup_DeepLinkEligibilityError";
constexpr const char* kExpiredPopup = "Popup_DeepLinkOfferExpired";
constexpr const char* kClaimedPopup = "Popup_DeepLinkOfferAlreadyClaimed";
using Skyhaul::StandInLog;

// The friend link keeps its space as "%20", so a test can tell the decoded campaign, "spring
// sale", from the undecoded path that goes into the analytics event.
const char* const kOfferLink = "skyhaul.hbrk://skyhaul/offer?id=42";
const char* const kFriendLink = "skyhaul.hbrk://skyhaul/friend?campaign=spring%20sale";

// Stands in for the game services and answers nothing by itself. A sent link is recorded and its
// callback kept, so a test decides when the reply comes and what it says.
class RecordingServices : public DeepLinkHandler::Services
{
public:
    bool IsPlayerDataReady() override { return ready; }
    void SendDeepLink(const std::string& link, ReplyCallback onReply) override
    {
        sent.push_back(link);
        reply = std::move(onReply);
    }
    void SendAnalyticsEvent(const json& event) override { analytics.push_back(event); }

    bool ready = false;
    std::vector<std::string> sent;
    std::vector<json> analytics;
    // Holds the callback of the newest send alone, because each send overwrites it. After three
    // links a reply therefore answers the third. It is not cleared by use.
    ReplyCallback reply;
};

const char* const kUnitsXml = R"(<UI><Units>
  <Unit ID="StartScreen" ResourceID="Layout2D:Start"/>
  <Unit ID="Shop" ResourceID="Layout2D:Shop" Class="Shop"/>
</Units></UI>)";

// In seconds. StartScreenClosed runs at most ten such frames, so the close delay and the fade-out
// together must fit into one second.
constexpr float kFrame = 0.1f;

// Joins the real handler, event bus and dialog manager. The recording services and the start
// screen's ready check are the two points where a test decides what the handler gets to see.
class DeepLinkHandlerTest : public UnitFadeTest::UnitFadeFixture
{
protected:
    void SetUp() override
    {
        UnitFadeFixture::SetUp();
        StandInLog::Clear();
        // The handler is one instance shared by all tests of the program, so links or popups kept
        // by an earlier test have to go before this one starts.
        m_Handler->Reset();
        m_Handler->SetServices(&m_Services);
        m_Lua = std::make_unique<Orvane::LuaState>(true);
        m_Bus = std::make_unique<Skyhaul::EventHelper>();
        m_Bus->Init(Skyhaul::EventHelper::kFirstGameId, &m_Dispatcher);

        for (const char* name : {"Start", "Shop"})
            LoadLayout((std::string("Layout2D:") + name).c_str(), name, LayoutTest::LayoutXml("1.8", ""));
        // The factories must be registered before LoadUnits, since the "Shop" unit names a class
        // that is looked up there. The layouts named in the unit list are loaded before that as
        // well.
        Orvane::UI::Registry& registry = *m_Manager.GetRegistry();
        Skyhaul::RegisterUnitFactories(registry);
        Skyhaul::RegisterControlFactories(registry);
        tinyxml2::XMLDocument document;
        ASSERT_EQ(document.Parse(kUnitsXml), tinyxml2::XML_SUCCESS);
        m_Manager.LoadUnits(document, &manager);
        m_Dialogs = std::make_unique<DialogManager>();
        m_Dialogs->SetUIManager(&m_Manager);
        m_Dialogs->SetManagementStateCheck([] { return true; });
        m_Dialogs->Init(&manager, &m_Ids);
        ASSERT_NE(m_Dialogs->GetStartScreen(), nullptr);
        // The check reads the member on each call, so the start screen stays up until
        // StartScreenClosed sets the flag to true.
        m_Dialogs->GetStartScreen()->SetReadyCheck([this] { return m_StartScreenReady; });
        // This comes last, when the bus and the dialog manager stand, because the handler works
        // from bus events such as "Nimbrel_Responded".
        m_Handler->Init();
    }
    // Takes things down in the reverse order: the handler leaves while the bus still lives, the
    // dialog manager goes before the units it uses, and the bus before the Lua state.
    void TearDown() override
    {
        m_Handler->Deinit();
        m_Handler->Reset();
        m_Dialogs.reset();
        m_Manager.DestroyAllUnits();
        m_Bus.reset();
        m_Lua.reset();
        Orvane::LuaState::SetCurrent(nullptr);
        StandInLog::Clear();
        // StartScreenClosed and the bridge test change answers that are static in the helper, so
        // they would otherwise carry over into the next test.
        Skyhaul::Nimbrel_Helper::ResetAnswers();
        UnitFadeFixture::TearDown();
    }

    // The shop is one of the units the dialog manager has made, as after its first visit.
    void MakeShop()
    {
        // Showing the shop once makes the dialog manager create it, and hiding it leaves the unit
        // in place. FindUnit can then return it while nothing is on screen.
        Orvane::UI::ActionParameters request("", DialogManager::kShopId, false, false, false, nullptr, "", 0);
        m_Dialogs->ShowUnit(&request);
        m_Dialogs->HideAllUnitsNow();
        // The closed shop lets go of its scene in the engine's next frame and may be shown again.
        m_Manager.Update(0.0f);
        ASSERT_NE(m_Dialogs->FindUnit(DialogManager::kShopId), nullptr);
        ASSERT_EQ(Shown(), "");
    }
    // The start screen comes up, as the game's units announce it.
    void StartScreenUp()
    {
        m_Dialogs->Update(0.0f);
        ASSERT_TRUE(m_Dialogs->IsStartScreenShown());
        // The fixture sends this event itself, with the unit's name in "Name". Its counterpart is
        // the "DeactivatedUnit" event at the end of StartScreenClosed, and a test needs both for a
        // full visit.
        Skyhaul::EventHelper::SendEvent("UnitActivating", "Name", DialogManager::kStartScreenId);
    }
    void StartScreenClosed()
    {
        m_StartScreenReady = true;
        // The start screen closes only over a live game-services session; a test's own bridge answers
        // with the same answers.
        Skyhaul::Nimbrel_Helper::SetSessionAlive(true);
        // True when the test has set no bridge. The fixture's own is then lent for the closing
        // frames only. The bridge test has an instance already, which must stay in place.
        const bool ownBridge = !Skyhaul::Nimbrel_Helper::GetInstance();
        if (ownBridge)
            Skyhaul::Nimbrel_Helper::SetInstance(&m_Bridge);
        // The screen waits its close delay, then fades out over a few frames.
        for (int frame = 0; frame < 10 && m_Dialogs->IsStartScreenShown(); ++frame)
            m_Dialogs->Update(kFrame);
        if (ownBridge)
            Skyhaul::Nimbrel_Helper::SetInstance(nullptr);
        // Reached after ten frames at the latest, so a screen that does not close fails here
        // instead of keeping the loop running.
        ASSERT_FALSE(m_Dialogs->IsStartScreenShown());
        Skyhaul::EventHelper::SendEvent("DeactivatedUnit", "Name", DialogManager::kStartScreenId);
    }
    // Answers the link sent last. The text must be valid JSON, since json::parse throws otherwise,
    // but it need not be an object: one case replies with an array.
    void Reply(const char* text)
    {
        ASSERT_TRUE(m_Services.reply);
        m_Services.reply(json::parse(text));
    }
    // Joins the names with single spaces and gives "" when no unit is listed. The start screen
    // does not appear in this list even while it is up, which is why tests ask IsStartScreenShown
    // about it.
    std::string Shown() const
    {
        std::string names;
        for (const Orvane::UI::Unit* unit : m_Manager.GetShownUnits())
            names += std::string(names.empty() ? "" : " ") + unit->GetName();
        return names;
    }
    // The popups requested since the last call, as the dialog manager's queue orders them: each once,
    // the higher id first.
    std::vector<std::string> PopupsShown()
    {
        // The names are copied before the flush empties the queue. Each call thus reports only
        // what was requested since the one before, and no popup blocks the next case.
        std::vector<std::string> popups = m_Dialogs->GetQueuedPopups();
        m_Dialogs->FlushPendingUnits();
        return popups;
    }

    DeepLinkHandler* m_Handler = DeepLinkHandler::GetInstance();
    RecordingServices m_Services;
    Orvane::CEventDispatcher m_Dispatcher;
    std::unique_ptr<Orvane::LuaState> m_Lua;
    std::unique_ptr<Skyhaul::EventHelper> m_Bus;
    Orvane::UI::Manager m_Manager;
    std::unique_ptr<DialogManager> m_Dialogs;
    // Not the current instance by itself. StartScreenClosed installs it for a moment when a test
    // has no bridge of its own.
    Skyhaul::Nimbrel_Helper m_Bridge;
    bool m_StartScreenReady = false;
};

// Pins down the parser's edge cases. Without "://" the base and the path are empty, yet the
// parameters are still read. Without a slash behind the host the path is "skyhaul", with no slash
// in front. Decoding precedes splitting: "a=1&&b&c=%3D&a=2%26d=3" becomes "a=1&&b&c==&a=2&d=3",
// which gives a=2, c="=" and d=3.
TEST(DeepLinkParse, DecodesAndSplitsWithinTheLink)
{
    using Parameters = std::map<std::string, std::string>;
    // In the "%4z" case the expected text is written as two literals because "b" is a hexadecimal
    // digit: in one literal the compiler would read it as part of the "\x04" escape.
    const struct
    {
        const char* link;
        const char* base;
        const char* path;
        Parameters parameters;
    } cases[] = {
        {kOfferLink, "skyhaul.hbrk://skyhaul", "/offer", {{"id", "42"}}},
        {kFriendLink, "skyhaul.hbrk://skyhaul", "/friend", {{"campaign", "spring sale"}}},
        {"skyhaulcn.hbrk://skyhaul/a/b?x=1+2", "skyhaulcn.hbrk://skyhaul", "/a/b", {{"x", "1 2"}}},
        {"skyhaul.hbrk://skyhaul?x=1", "skyhaul.hbrk://skyhaul", "skyhaul", {{"x", "1"}}},
        {"skyhaul.hbrk://skyhaul", "skyhaul.hbrk://skyhaul", "skyhaul", {}},
        {"skyhaul.hbrk/offer?id=1", "", "", {{"id", "1"}}},
        // A "%" with fewer than two characters behind it, and pairs that "%x" reads no digit from.
        {"skyhaul.hbrk://skyhaul/o?id=4%", "skyhaul.hbrk://skyhaul", "/o", {{"id", "4%"}}},
        {"skyhaul.hbrk://skyhaul/o?id=4%2", "skyhaul.hbrk://skyhaul", "/o", {{"id", "4%2"}}},
        {"skyhaul.hbrk://skyhaul/o?id=%zz", "skyhaul.hbrk://skyhaul", "/o", {{"id", "%zz"}}},
        {"skyhaul.hbrk://skyhaul/o?id=%g1", "skyhaul.hbrk://skyhaul", "/o", {{"id", "%g1"}}},
        // A pair that begins with a digit gives what "%x" reads of it; a decoded "+" stays.
        {"skyhaul.hbrk://skyhaul/o?id=a%4zb%2B",
         "skyhaul.hbrk://skyhaul",
         "/o",
         {{"id", "a\x04"
                 "b+"}}},
        // Items are split after decoding; items without "=" and empty ones are skipped, a later key wins.
        {"skyhaul.hbrk://skyhaul/o?a=1&&b&c=%3D&a=2%26d=3",
         "skyhaul.hbrk://skyhaul",
         "/o",
         {{"a", "2"}, {"c", "="}, {"d", "3"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        const DeepLinkHandler::ParsedLink parsed = DeepLinkHandler::ParseLink(c.link);
        EXPECT_EQ(parsed.base, c.base);
        EXPECT_EQ(parsed.path, c.path);
        EXPECT_EQ(parsed.parameters, c.parameters);
    }
}

// Covers both ways out for a kept link: the next link added once player data is there, and the
// session events.
TEST_F(DeepLinkHandlerTest, LinksWaitForPlayerDataThenGoOutInOrder)
{
    TestSupport::LogCapture log;
    m_Handler->AddLink(kOfferLink);
    EXPECT_TRUE(m_Services.sent.empty());
    EXPECT_TRUE(log.Contains(std::string("DeepLinkHandler: the link ") + kOfferLink +
                             " waits for the game services' player data\n"));

    // The session events process the kept links only once both came, and only with player data.
    Skyhaul::EventHelper::SendEvent("Nimbrel_Responded");
    // Player data is ready now, but a second "Nimbrel_Responded" does not stand in for the missing
    // "SessionStarted", so the kept link still stays where it is.
    m_Services.ready = true;
    Skyhaul::EventHelper::SendEvent("Nimbrel_Responded");
    EXPECT_TRUE(m_Services.sent.empty());
    // With player data ready, adding links also releases the kept one, and it goes out ahead of
    // the newer ones. The link with the unknown base is dropped without holding up the link after
    // it.
    m_Handler->AddLink("other://skyhaul/offer?id=1");
    m_Handler->AddLink("skyhaul.hbrk://skyhaul/offer");
    EXPECT_EQ(m_Services.sent, (std::vector<std::string>{kOfferLink, "skyhaul.hbrk://skyhaul/offer"}));
    EXPECT_TRUE(log.Contains("DeepLinkHandler: the link other://skyhaul/offer?id=1 has no known base and is "
                             "dropped\n"));

    // Readiness is taken back so that the friend link is kept. "SessionStarted" then completes the
    // pair with the earlier "Nimbrel_Responded" and sends it without another AddLink.
    m_Services.ready = false;
    m_Handler->AddLink(kFriendLink);
    m_Services.ready = true;
    Skyhaul::EventHelper::SendEvent("SessionStarted", "Name", "Map");
    EXPECT_EQ(m_Services.sent.back(), kFriendLink);
    EXPECT_EQ(m_Services.sent.size(), 3u);
}

// Adds friend links in three situations, and the screen fields follow them: "Map" with no unit
// shown, "Shop" with the shop open, and no screen fields once the dialog manager is gone.
TEST_F(DeepLinkHandlerTest, AFriendLinkIsReportedWithItsDecodedCampaignAndTheRawPath)
{
    m_Services.ready = true;
    m_Handler->AddLink(kFriendLink);
    MakeShop();
    Orvane::UI::ActionParameters request("", DialogManager::kShopId, false, false, false, nullptr, "", 0);
    m_Dialogs->ShowUnit(&request);
    // The base is cut out of the reported path wherever it occurs, also inside a parameter, so
    // "/friend?x=" is what remains. With no campaign in the link, the event has no "campaign_id"
    // key at all.
    m_Handler->AddLink("skyhaulcn.hbrk://skyhaul/friend?x=skyhaulcn.hbrk://skyhaul");
    // The handler has to cope without a dialog manager. TearDown resets the same pointer again,
    // which does nothing when it is already null.
    m_Dialogs.reset();
    m_Handler->AddLink(kFriendLink);

    const json expected = json::array({
        {{"event_type", "session"},
         {"event_name", "deeplink_open"},
         {"campaign_id", "spring sale"},
         {"deeplink_path", "/friend?campaign=spring%20sale"},
         {"screen_id", "Map"},
         {"screen_type", "GENERAL"}},
        {{"event_type", "session"},
         {"event_name", "deeplink_open"},
         {"deeplink_path", "/friend?x="},
         {"screen_id", "Shop"},
         {"screen_type", "GENERAL"}},
        {{"event_type", "session"},
         {"event_name", "deeplink_open"},
         {"campaign_id", "spring sale"},
         {"deeplink_path", "/friend?campaign=spring%20sale"}},
    });
    EXPECT_EQ(json(m_Services.analytics), expected);
    // Analytics comes in addition to the services: each of the three friend links was sent there
    // too.
    EXPECT_EQ(m_Services.sent.size(), 3u);
}

// The flags are read in the order LinkValid, OfferValid, TagValid. The first one that is false
// picks the popup, and one that is missing ends the reading without a popup. A value that is no
// boolean is logged and counts as false.
TEST_F(DeepLinkHandlerTest, RepliesChooseThePopupShownOnceTheStartScreenHasClosed)
{
    const struct
    {
        const char* reply;
        std::vector<std::string> popups;
        const char* logged;
    } cases[] = {
        {R"({"LinkValid": false})", {kEligibilityPopup}, nullptr},
        {R"({"LinkValid": true, "OfferValid": false})", {kExpiredPopup}, nullptr},
        {R"({"LinkValid": true})", {}, nullptr},
        {R"({"LinkValid": true, "OfferValid": true, "TagValid": false})", {kClaimedPopup}, nullptr},
        {R"({"LinkValid": true, "OfferValid": true, "TagValid": true, "NewTag": 1})", {}, nullptr},
        {R"({"LinkValid": "true"})",
         {kEligibilityPopup},
         "DeepLinkHandler: the deeplink-activate reply's \"LinkValid\" is not a boolean: \"true\"\n"},
        {R"({"LinkValid": true, "OfferValid": 1})",
         {kExpiredPopup},
         "DeepLinkHandler: the deeplink-activate reply's \"OfferValid\" is not a boolean: 1\n"},
        {R"([true])",
         {kEligibilityPopup},
         "DeepLinkHandler: the deeplink-activate reply is not an object: [true]\n"},
    };
    m_Services.ready = true;
    StartScreenUp();
    // With the start screen up, each reply must leave the queue empty, while the popups it asks
    // for are remembered for later.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        StandInLog::Clear();
        TestSupport::LogCapture log;
        m_Handler->AddLink(kOfferLink);
        Reply(c.reply);
        if (c.logged)
            EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_TRUE(PopupsShown().empty());
    }
    StartScreenClosed();
    // Eight replies leave three names. The eligibility popup was asked for three times, the
    // expired one twice and the claimed one once, and each is queued a single time.
    EXPECT_EQ(PopupsShown(), (std::vector<std::string>{kClaimedPopup, kExpiredPopup, kEligibilityPopup}));
    // The same replies again with the start screen gone. Each popup is now queued at once, and
    // PopupsShown empties the queue so that a case is judged on its own.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        StandInLog::Clear();
        m_Handler->AddLink("skyhaul.hbrk://skyhaul/tag");
        Reply(c.reply);
        EXPECT_EQ(PopupsShown(), c.popups);
    }
}

TEST_F(DeepLinkHandlerTest, TheShopOpensOnTheOfferOnceTheStartScreenHasClosed)
{
    TestSupport::LogCapture log;
    MakeShop();
    m_Services.ready = true;
    StartScreenUp();
    m_Handler->AddLink(kOfferLink);
    // A malformed or missing id keeps the shop from opening for that link but does not stop the
    // link itself, so all three are sent.
    m_Handler->AddLink("skyhaul.hbrk://skyhaul/offer?id=4x2");
    m_Handler->AddLink("skyhaul.hbrk://skyhaul/offer");
    EXPECT_EQ(m_Services.sent.size(), 3u);
    EXPECT_TRUE(
        log.Contains("DeepLinkHandler: the offer id \"4x2\" of the link skyhaul.hbrk://skyhaul/offer?id=4x2 "
                     "is not a decimal number; the shop does not open for it\n"));
    // This answers the last link, which names no offer. The shop nevertheless opens on 42 later,
    // so links without a usable id leave the id of an earlier link in place.
    Reply(R"({"LinkValid": true, "OfferValid": true, "TagValid": true})");
    EXPECT_EQ(Shown(), "");

    StartScreenClosed();
    EXPECT_EQ(Shown(), "Shop");
    const auto* shop = dynamic_cast<const Skyhaul::ShopMenu*>(m_Dialogs->FindUnit(DialogManager::kShopId));
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->GetLoadingOfferId(), 42);

    // The shop opened once, and force-show is off again: with the start screen back up, nothing
    // else gets through.
    m_Dialogs->HideAllUnitsNow();
    // Brings the start screen up a second time. A plain shop request must now be held back again,
    // which shows that opening the shop for the link did not lift the block for good.
    m_Dialogs->ShowStartScreen();
    m_Dialogs->Update(0.0f);
    ASSERT_TRUE(m_Dialogs->IsStartScreenShown());
    Orvane::UI::ActionParameters request("", DialogManager::kShopId, false, false, false, nullptr, "", 0);
    m_Dialogs->ShowUnit(&request);
    EXPECT_EQ(Shown(), "");
}

std::string DeepLinkActivationRecord(const char* link)
{
    return "Nimbrel_Helper::ActivateDeepLink(deeplink-activate, " + json({{"data", link}}).dump() + ")";
}

TEST_F(DeepLinkHandlerTest, TheBridgeSendsTheLinkAndHandsItsReplyBack)
{
    // With no services set the handler turns to the bridge. No bridge instance exists yet, so the
    // first link has to be kept, not lost.
    m_Handler->SetServices(nullptr);
    m_Handler->AddLink(kOfferLink);
    EXPECT_FALSE(StandInLog::Contains(DeepLinkActivationRecord(kOfferLink)));

    TestSupport::ContentHelperRig content;
    ASSERT_TRUE(content.InstallGameConfig(json::object()));
    Skyhaul::Nimbrel_Helper bridge;
    Skyhaul::Nimbrel_Helper::SetInstance(&bridge);
    Skyhaul::Nimbrel_Helper::SetPlayerDataReady(true);
    Skyhaul::GetDeepLinkCommandListener& replies = bridge.GetKeyedListeners().deepLink;
    EXPECT_FALSE(replies.HasPending());
    m_Handler->AddLink(kFriendLink);
    StartScreenUp();
    StartScreenClosed();
    ASSERT_TRUE(replies.IsPending("DeepLink"));
    // The reply is matched to the waiting request by its "lid" value, the same "DeepLink" key that
    // IsPending was asked for. Once it has arrived nothing may be left waiting.
    replies.OnSuccess({{"lid", "DeepLink"}, {"LinkValid", false}});
    EXPECT_FALSE(replies.HasPending());
    json none;
    Skyhaul::GameData::SetGameConfig(none);
    // The bridge is a local object, so it must stop being the current instance before the test
    // ends and destroys it.
    Skyhaul::Nimbrel_Helper::SetInstance(nullptr);
    Skyhaul::Nimbrel_Helper::ResetAnswers();

    // The offer link was kept from the time without a bridge, so its record must come before that
    // of the friend link whose arrival released it.
    const int offerSent = StandInLog::IndexOf(DeepLinkActivationRecord(kOfferLink));
    EXPECT_GE(offerSent, 0);
    EXPECT_GT(StandInLog::IndexOf(DeepLinkActivationRecord(kFriendLink)), offerSent);
    EXPECT_EQ(PopupsShown(), std::vector<std::string>{kEligibilityPopup});
}

// The first link is opened while no user delegates are set, so the platform has to keep it. It
// must reach the handler before the link opened after the delegates are in place.
TEST_F(DeepLinkHandlerTest, TheUserDelegatesHandOverLinksThePlatformKeptFirst)
{
    m_Services.ready = true;
    Platform::ResetDelegateState();
    Platform::AppDelegate delegate;
    delegate.OpenURL(kOfferLink, nullptr);
    Skyhaul::MyUserDelegates delegates;
    Platform::SetUserDelegates(&delegates);
    delegate.OpenURL(kFriendLink, nullptr);
    // The delegates are a local object, so the platform's pointer to them is cleared before they
    // are destroyed.
    Platform::SetUserDelegates(nullptr);
    Platform::ResetDelegateState();
    EXPECT_EQ(m_Services.sent, (std::vector<std::string>{kOfferLink, kFriendLink}));
}
}
