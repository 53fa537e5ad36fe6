// The unit base's reports and script operations, with the game context's unit descriptions, a
// game-services session on the local peer (where telemetry waits to be sent) and the ad system's
// event module (where analytics lands): every activation and deactivation is logged; the
// description's TrackAnalytics text chooses the screen and button format; only the description's
// buttons are reported; script actions call their function with their data; an id that names no
// control reads (0, 0) and takes no action.
#include "Src/UI/Units/sh_BaseUnit.h"

#include "UnitFadeFixture.h"

#include "AdSystem/Events.h"
#include "AdSystem/StandInCalls.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/LuaScriptFixture.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Nimbrel/Context/Server.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/RequestChannels.h"
#include "Nimbrel/Utils/RequestSender.h"
#include "Nimbrel/Utils/Utils.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/UI/Units/sh_Factories.h"
#include "Src/sh_GameContext.h"
#include "services-peer/Peer.h"
#include "support/MemoryPlatform.h"
#include "support/NullManagerListener.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <tinyxml2.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace UITest;
using nlohmann::json;
using Skyhaul::BaseUnit;

// Reports itself activated whenever it gets input.
class BaseUnitPressProbe : public Orvane::UI::Control
{
public:
    // It reports without looking at the input's contents, so one pass makes both layout controls
    // count as pressed and no pointer position has to be set up.
    void HandleInput(Orvane::CMappedInput& input) override { input.ReportControlActivated(GetName()); }
    void Update(float) override {}
    const char* GetNamePrefix() const override { return "BaseUnitPressProbe-"; }
    void OnObjectRegistered(Orvane::Layout::IObject*, Orvane::UI::InputIds*, Orvane::UI::Registry*) override
    {}
};

// Owns the whole chain a report travels through: the peer, the client connected to it, the game
// context, and the units. TearDown takes these apart in an explicit order, because several of them
// were handed raw pointers to others.
class BaseUnitAnalyticsTest : public LuaScriptsOn<UnitFadeTest::UnitFadeFixture>
{
protected:
    // The peer's configuration and the client's settings both take this constant, so the two sides
    // cannot drift apart.
    static constexpr const char* kHashKey = "abcdefghijkl";

    BaseUnitAnalyticsTest() : LuaScriptsOn("BaseUnitAnalytics") {}

    void SetUp() override
    {
        LuaScriptsOn::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so the failure has to
        // be asked for here before the rest is built on it.
        if (HasFatalFailure())
            return;
        // The event module is held in a static of the helper. The earlier pointer is kept so that
        // TearDown can put it back for the tests that follow.
        m_PreviousAdEvents = Skyhaul::EventHelper::GetAdEvents();
        m_AdEvents = adsystem::Events::Create(nullptr, {});
        Skyhaul::EventHelper::SetAdEvents(m_AdEvents.get());
        adsystem::StandInCalls::Clear();

        m_Context = std::make_unique<Skyhaul::GameContext>(0, nullptr);
        std::string error;
        // The pieces join to {"key":"abcdefghijkl"}. Configure fills the error text that is
        // streamed into the failure message.
        ASSERT_TRUE(m_Peer.Configure(std::string(R"({"key":")") + kHashKey + R"("})", &error)) << error;
        ASSERT_TRUE(m_Peer.Start(&error)) << error;
        m_Client = std::make_unique<Nimbrel::Manager>(&m_Listener, m_Platform);
        m_Client->GetUtils()->SetProbeHosts({});
        m_Client->GetUtils()->SetPingUrls({});
        m_Client->GetSettings()->SetKey(kHashKey);
        m_Client->GetUtils()->GetHelper()->SetConnected();
        // The port is read from the peer, so this comes after its Start.
        m_Server = std::make_unique<Nimbrel::Context::Server>("127.0.0.1", m_Peer.Port(), 3);
        ASSERT_TRUE(m_Client->Start(m_Server.get()));
        m_Client->GetSettings()->SetEventsVersion(2);
        // TakeTelemetry uses the request sender without a check, so a null one has to end the
        // setup here.
        ASSERT_NE(m_Client->GetSession()->GetRequestSender(), nullptr);

        Skyhaul::RegisterControlFactories(m_Registry);
        m_Registry.RegisterControlFactory(
            "BaseUnitPressProbe", new Orvane::GenericTypedFactory<Orvane::UI::Control, BaseUnitPressProbe>());
        LoadLayout("Layout2D:Skin", "Skin", SkinXml("1;0.5"));
        // The two objects share the skin and the probe class. The position 0.5;0.25 of "Buy" is
        // what the position test reads back.
        LoadLayout(
            "Layout2D:Shop", "Shop",
            LayoutTest::LayoutXml("1.8", ControlObject("B", "Layout2D:Skin", "BaseUnitPressProbe", "0.5;0.25",
                                                       StringProperty("UI_ObjectID", "Buy")) +
                                             ControlObject("S", "Layout2D:Skin", "BaseUnitPressProbe",
                                                           "-0.5;0", StringProperty("UI_ObjectID", "Sell"))));
    }
    // The units go before the resource manager, the script state and the context they use.
    void TearDown() override
    {
        m_Units.clear();
        m_Context.reset();
        // The client was started with a raw pointer to the server, so it is destroyed first.
        m_Client.reset();
        m_Server.reset();
        m_Peer.Stop();
        // The helper's pointer is replaced before the module it points to is destroyed, so it does
        // not dangle.
        Skyhaul::EventHelper::SetAdEvents(m_PreviousAdEvents);
        m_AdEvents.reset();
        adsystem::StandInCalls::Clear();
        LuaScriptsOn::TearDown();
    }

    // Unit descriptions of the game context's UI manager, from "<Unit .../>" elements.
    void Describe(const std::string& units)
    {
        tinyxml2::XMLDocument document;
        // A fatal failure leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop as well.
        ASSERT_EQ(document.Parse(("<UI><Units>" + units + "</Units></UI>").c_str()), tinyxml2::XML_SUCCESS);
        m_Context->GetUIManager()->LoadUnits(document, &manager);
    }
    BaseUnit& MakeUnit(const char* id)
    {
        // The vector holds pointers, so a reference returned earlier stays valid when later units
        // make it grow. The units live until TearDown.
        m_Units.push_back(std::make_unique<BaseUnit>());
        m_Units.back()->Init(id, "Layout2D:Shop", &manager, &m_Registry, &m_Ids);
        return *m_Units.back();
    }

    // The telemetry records waiting to be sent, without their time and game version, which are then
    // forgotten.
    std::vector<json> TakeTelemetry()
    {
        Nimbrel::Utils::RequestChannels& channels = m_Client->GetSession()->GetRequestSender()->GetChannels();
        std::vector<json> records;
        for (const json& pending : channels.GetEvents().GetPending()) {
            // The queue keeps a record as JSON text under "val", so it is parsed a second time
            // here.
            const json record = json::parse(pending.at("val").get<std::string>());
            // The iterator pair copies the array from its third element on. A record [time,
            // version, "UI", "ShopV1", "GENERAL", "Buy", "PRESS", 0] becomes ["UI", "ShopV1",
            // "GENERAL", "Buy", "PRESS", 0], and one in the second format becomes an array holding
            // a single object. A record needs at least two elements.
            records.emplace_back(json(record.begin() + 2, record.end()));
        }
        channels.GetEvents().Clear();
        return records;
    }
    static std::vector<std::string> TakeAdEvents()
    {
        // The calls are copied out before the clearing, so the next take sees only what was sent
        // in between.
        std::vector<std::string> calls = adsystem::StandInCalls::GetCalls();
        adsystem::StandInCalls::Clear();
        return calls;
    }

    Orvane::UI::Registry m_Registry;
    adsystem::Events* m_PreviousAdEvents = nullptr;
    std::unique_ptr<adsystem::Events> m_AdEvents;
    TestSupport::MemoryPlatform m_Platform;
    TestSupport::NullManagerListener m_Listener;
    ServicesPeer::Peer m_Peer;
    std::unique_ptr<Nimbrel::Context::Server> m_Server;
    std::unique_ptr<Nimbrel::Manager> m_Client;
    std::unique_ptr<Skyhaul::GameContext> m_Context;
    std::vector<std::unique_ptr<BaseUnit>> m_Units;
};

TEST_F(BaseUnitAnalyticsTest, EveryActivationAndDeactivationIsLogged)
{
    BaseUnit& unit = MakeUnit("Shop_Main");
    // No description was loaded for this id, so the unit is untracked. The ad events below are
    // still expected, which shows that they do not depend on tracking.
    ASSERT_FALSE(unit.IsTrackingAnalytics());
    unit.Activate(true);
    unit.Deactivate(false);
    unit.Activate(false);
    // Activate is called with true and with false, and both give the same event.
    const std::vector<std::string> sent = {
        "Events::SendEvent(1, unit_activate, {name=Shop_Main}, {})",
        "Events::SendEvent(1, unit_deactivate, {name=Shop_Main}, {})",
        "Events::SendEvent(1, unit_activate, {name=Shop_Main}, {})",
    };
    EXPECT_EQ(TakeAdEvents(), sent);
    EXPECT_TRUE(TakeTelemetry().empty()) << "an untracked screen";
}

TEST_F(BaseUnitAnalyticsTest, TheDescriptionsTrackAnalyticsTextChoosesTheScreenFormat)
{
    // Version 0 stands for an untracked unit and null telemetry for no record. "Truex" still
    // selects the first format while "true" selects none, so case matters but extra text after
    // "True" does not. The reported screen id drops the underscores: Screen_Popup_V2 becomes
    // ScreenPopupV2.
    const struct
    {
        const char* id;
        const char* attributes;
        int version;
        json telemetry;
    } cases[] = {
        {"Screen_V2",
         R"(TrackAnalytics="True_v2")",
         2,
         {{{"event_type", "ui"},
           {"event_name", "screen_open"},
           {"screen_type", "GENERAL"},
           {"screen_id", "ScreenV2"}}}},
        {"Screen_Popup_V2",
         R"(TrackAnalytics="True_v2" Popup="true")",
         2,
         {{{"event_type", "ui"},
           {"event_name", "screen_open"},
           {"screen_type", "POPUP"},
           {"screen_id", "ScreenPopupV2"}}}},
        {"Screen_V1", R"(TrackAnalytics="True")", 1, {"UI", "ScreenV1", "GENERAL", "", "SHOW", 0}},
        {"Screen_Other",
         R"(TrackAnalytics="Truex" Popup="true")",
         1,
         {"UI", "ScreenOther", "POPUP", "", "SHOW", 0}},
        {"Screen_Lower", R"(TrackAnalytics="true")", 0, nullptr},
        {"Screen_False", R"(TrackAnalytics="False")", 0, nullptr},
        {"Plain", "", 0, nullptr},
    };
    std::string units;
    // The descriptions go into one document and are loaded once, before the units that look them
    // up by id are made.
    for (const auto& c : cases)
        units += std::string("<Unit ID=\"") + c.id + "\" ResourceID=\"Layout2D:Shop\" " + c.attributes + "/>";
    ASSERT_NO_FATAL_FAILURE(Describe(units));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        BaseUnit& unit = MakeUnit(c.id);
        EXPECT_EQ(unit.IsTrackingAnalytics(), c.version != 0);
        EXPECT_EQ(unit.GetAnalyticsVersion(), c.version);
        unit.Activate(false);
        // Null becomes an empty list, not a list holding null, so an untracked screen must leave
        // nothing in the queue.
        const std::vector<json> expected =
            c.telemetry.is_null() ? std::vector<json>{} : std::vector<json>{c.telemetry};
        EXPECT_EQ(TakeTelemetry(), expected);
    }
}

TEST_F(BaseUnitAnalyticsTest, OnlyTheDescriptionsButtonsAreReportedWhenPressed)
{
    // The three units list the same button, so the differences in the results come from
    // TrackAnalytics alone.
    ASSERT_NO_FATAL_FAILURE(
        Describe(R"(<Unit ID="Shop_V2" TrackAnalytics="True_v2"><Button UI_ObjectID="Buy"/></Unit>
        <Unit ID="Shop_V1" TrackAnalytics="True"><Button UI_ObjectID="Buy"/></Unit>
        <Unit ID="Shop_Off" TrackAnalytics="False"><Button UI_ObjectID="Buy"/></Unit>)"));
    const struct
    {
        const char* id;
        json telemetry;
    } cases[] = {
        {"Shop_V2",
         {{{"event_type", "ui"},
           {"event_name", "button_press"},
           {"screen_type", "GENERAL"},
           {"screen_id", "ShopV2"},
           {"button_id", "Buy"}}}},
        {"Shop_V1", {"UI", "ShopV1", "GENERAL", "Buy", "PRESS", 0}},
        {"Shop_Off", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        BaseUnit& unit = MakeUnit(c.id);
        unit.Activate(false);
        // Activating a tracked unit queues its own screen record. Dropping it here leaves only
        // what the press sends.
        TakeTelemetry();
        // Both probes report themselves; "Sell" is not in the description's list.
        Orvane::CMappedInput input;
        ASSERT_TRUE(unit.ProcessInput(input));
        const std::vector<json> expected =
            c.telemetry.is_null() ? std::vector<json>{} : std::vector<json>{c.telemetry};
        EXPECT_EQ(TakeTelemetry(), expected);
    }
}

TEST_F(BaseUnitAnalyticsTest, AScriptActionCallsItsFunctionWithItsDataAndNothingWithNilData)
{
    // The order of the rows matters: the second has to replace what the first one bound to the
    // same control and name.
    const struct
    {
        const char* data;
        const char* function;
        const char* check;
    } cases[] = {
        {"{coins = 5}", "function(data) received = data.coins end", "assert(received == 5)"},
        // Under the same name: the earlier function and data are gone too.
        {"nil", "function(data) called = true end", "assert(called == nil and received == nil)"},
    };
    // One unit serves both rows, otherwise the second would have no earlier function to replace.
    BaseUnit& unit = MakeUnit("Shop_Main");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        // The script globals outlive a row. Without this reset, the 5 received in the first row
        // would still be there when the second checks for nil.
        Run("received, called = nil, nil");
        unit.SetActionFunction("Buy", "OnBuy", Eval(c.data), Eval(c.function));
        Orvane::UI::Control* buy = unit.GetControl("Buy");
        // The control gets an action even when the data is nil, and its arguments carry the
        // function's name. It is the execution that then calls nothing.
        ASSERT_NE(buy->GetAction(), nullptr);
        EXPECT_STREQ(buy->GetAction()->GetParameters()->GetArguments(), "OnBuy");
        buy->ExecuteAction();
        Run(c.check);
    }
}

TEST_F(BaseUnitAnalyticsTest, AnIdThatNamesNoControlReadsTheOriginAndTakesNoAction)
{
    BaseUnit& unit = MakeUnit("Shop_Main");
    const Vector2 buy = unit.GetControlPosition("Buy");
    EXPECT_FLOAT_EQ(buy.x, 0.5f);
    EXPECT_FLOAT_EQ(buy.y, 0.25f);
    EXPECT_FLOAT_EQ(unit.GetControlPositionY("Buy"), buy.y);

    // Capturing starts before the two calls with the unknown id, as their messages are what is
    // checked.
    CaptureLog();
    const Vector2 none = unit.GetControlPosition("Missing");
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
    unit.SetActionFunction("Missing", "OnBuy", Eval("{}"), Eval("function() end"));
    const std::string log = TakeLog();
    EXPECT_NE(log.find("BaseUnit Shop_Main: no control Missing for a position"), std::string::npos) << log;
    EXPECT_NE(log.find("BaseUnit Shop_Main: no control Missing for a script action"), std::string::npos)
        << log;
    // The layout gives its controls no action, so one found here could only have come from the
    // call with the unknown id.
    for (Orvane::UI::Control* control : unit.GetControls())
        EXPECT_EQ(control->GetAction(), nullptr) << control->GetName();
}
}
