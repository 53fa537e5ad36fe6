// The server manager's start-up order and the parameters it gives the ad system, its teardown, its event
// mapping, the game config read per session, and the conditions of a purchase start, seen through the
// stand-ins, the store kit's journal and the game-services client.
#include "Src/sh_ServerManager.h"

#include "ServerManagerRig.h"

#include "AdSystem/Communicator.h"
#include "AdSystem/StandInCalls.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Context/SessionState.h"
#include "Nimbrel/Context/Settings.h"
#include "Plinth/PlinthPlatform.h"
#include "Src/Content/ContentHelperRig.h"
#include "Src/Content/sh_DLC_Helper.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace
{
using Skyhaul::ServerManager;
using Skyhaul::StandInLog;
using TestSupport::ServerManagerRig;

const char* const kAdParameters = "{256=17, 257=<set>, 512=16384, 66048=Skyhaul, 66049=<set>, 66050=de}";

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

TEST(ServerManagerStartTest, InitRunsItsStepsInOrderWithTheAdSystemsParameters)
{
    ServerManagerRig rig;
    Skyhaul::UserDefaults::SetString("userLang", "de");
    adsystem::Communicator::SetDeviceId("device-42");
    auto manager = std::make_unique<ServerManager>();
    rig.ClearJournals();

    manager->Init();

    const std::string parameters = kAdParameters;
    EXPECT_EQ(adsystem::StandInCalls::GetCalls(),
              (std::vector<std::string>{"Communicator::Create(listener, " + parameters + ")",
                                        "Events::Create(communicator, " + parameters + ")",
                                        "Advertisers::Create(communicator, " + parameters + ")",
                                        "Communicator::GetDeviceId()", "Communicator::Start()"}));
    EXPECT_EQ(StandInLog::GetCalls(),
              (std::vector<std::string>{
                  "VideoAdsManager::VideoAdsManager(communicator, " + parameters + ", events)",
                  "Nimbrel_Helper::SetServerType(1)", "Nimbrel_Helper::Init()", "Nimbrel_Helper::Start()",
                  "DeepLinkHandler::Init()", "VideoAdsManager::Init()"}));
    EXPECT_EQ(rig.StoreCalls(), std::vector<std::string>{"AddObserver"});

    Nimbrel::Context::Settings& settings = *rig.Client().GetSettings();
    EXPECT_TRUE(settings.IsWebSocketEnabled());
    EXPECT_EQ(settings.GetDeviceId(), "device-42");
    EXPECT_EQ(ServerManager::GetDeviceId(), "device-42");
    ASSERT_NE(ServerManager::GetDLCHelper(), nullptr);
    EXPECT_EQ(ServerManager::GetDLCHelper()->GetOwner(), rig.Client().GetDLC());
    EXPECT_EQ(Skyhaul::DLC_Helper::GetInstance(), ServerManager::GetDLCHelper());
    EXPECT_EQ(ServerManager::GetNimbrelHelper(), Skyhaul::Nimbrel_Helper::GetInstance());
    EXPECT_NE(Skyhaul::EventHelper::GetAdEvents(), nullptr);
}

TEST(ServerManagerStartTest, WithoutASavedLanguageTheDevicesIsGiven)
{
    ServerManagerRig rig;
    ServerManager manager;
    manager.Init();
    ASSERT_NE(ServerManager::GetAdCommunicator(), nullptr);
    EXPECT_EQ(std::get<std::string>(
                  ServerManager::GetAdCommunicator()->GetParameters().at(adsystem::kParameterLanguage)),
              Plinth::Platform::GetPreferredLanguage());
}

// As a run without game services: the ad system, the store and the video ads start, frames run, and the
// daily race has nothing to subscribe on.
TEST(ServerManagerStartTest, WithoutGameServicesTheRestStarts)
{
    ServerManagerRig rig(false);
    Skyhaul::Nimbrel_Helper::SetInstance(nullptr);
    ServerManager manager;
    rig.ClearJournals();

    TestSupport::LogCapture log;
    manager.Init();
    EXPECT_EQ(ServerManager::GetDLCHelper(), nullptr);
    EXPECT_EQ(Skyhaul::DLC_Helper::GetInstance(), nullptr);
    EXPECT_TRUE(log.Contains("ServerManager: no game-services client, so no content helper\n"));
    manager.SubscribeDailyRace("daily-race-a", 1);
    manager.Update(0.016f);

    EXPECT_EQ(adsystem::StandInCalls::GetCalls().back(), "Communicator::Start()");
    EXPECT_EQ(rig.StoreCalls(), std::vector<std::string>{"AddObserver"});
    const std::string parameters =
        std::string("{256=17, 257=<set>, 512=16384, 66048=Skyhaul, 66049=<set>, 66050=") +
        Plinth::Platform::GetPreferredLanguage() + "}";
    EXPECT_EQ(StandInLog::GetCalls(),
              (std::vector<std::string>{
                  "VideoAdsManager::VideoAdsManager(communicator, " + parameters + ", events)",
                  "DeepLinkHandler::Init()", "VideoAdsManager::Init()", "VideoAdsManager::Update(0.016)"}));
    EXPECT_EQ(manager.GetPlayerId(), "");
}

// The secrets reach the ad system, and no record of the game or its neighbours holds them.
TEST(ServerManagerStartTest, TheSecretsReachTheAdSystemButNoLogOrJournal)
{
    ServerManagerRig rig;
    Skyhaul::UserDefaults::SetString("userLang", "de");
    TestSupport::LogCapture log;
    {
        ServerManager manager;
        manager.Init();
        manager.HandleEvent(Orvane::CEvent(Orvane::EventLanguageChanged));
        manager.Update(0.016f);

        const adsystem::Parameters& given = ServerManager::GetAdCommunicator()->GetParameters();
        const std::string key = std::get<std::string>(given.at(adsystem::kParameterConnectionKey));
        const std::string token = std::get<std::string>(given.at(adsystem::kParameterAttributionAppToken));
        EXPECT_EQ(key.size(), 12u);
        EXPECT_EQ(token, "p7mnq2zxr8ts");

        // The engine log may hold nothing of the start-up; it is read so that nothing ever writes them there.
        const struct
        {
            const char* record;
            std::string text;
            bool holdsTheStart;
        } records[] = {{"stand-in log", Joined(StandInLog::GetCalls()), true},
                       {"ad system's calls", Joined(adsystem::StandInCalls::GetCalls()), true},
                       {"store journal", TestSupport::ReadFile(rig.StoreJournalPath()), true},
                       {"engine log", log.Text(), false}};
        for (const auto& record : records) {
            SCOPED_TRACE(record.record);
            if (record.holdsTheStart)
                EXPECT_FALSE(record.text.empty());
            EXPECT_EQ(record.text.find(key), std::string::npos);
            EXPECT_EQ(record.text.find(token), std::string::npos);
        }
    }
}

TEST(ServerManagerStartTest, TeardownReleasesInItsOrder)
{
    ServerManagerRig rig;
    auto manager = std::make_unique<ServerManager>();
    manager->Init();
    rig.ClearJournals();

    manager.reset();

    EXPECT_EQ(StandInLog::GetCalls(), (std::vector<std::string>{"VideoAdsManager::~VideoAdsManager()"}));
    EXPECT_EQ(adsystem::StandInCalls::GetCalls(),
              (std::vector<std::string>{"Advertisers::~Advertisers()", "Events::~Events()",
                                        "Communicator::~Communicator()"}));
    EXPECT_EQ(ServerManager::GetInstance(), nullptr);
    EXPECT_EQ(ServerManager::GetAdCommunicator(), nullptr);
    EXPECT_EQ(ServerManager::GetDLCHelper(), nullptr);
    EXPECT_EQ(Skyhaul::DLC_Helper::GetInstance(), nullptr);
    EXPECT_EQ(Skyhaul::EventHelper::GetAdEvents(), nullptr);
}

// Each event reaches the manager through the bus; every answer lets the event go on.
TEST(ServerManagerEventsTest, EventsMapToTheirSteps)
{
    ServerManagerRig rig;
    ServerManager manager;
    manager.Init();
    Plinth::Language::SetCurrent(Plinth::Language::LANG_CA);

    const struct
    {
        const char* event;
        std::vector<std::string> log;
        std::vector<std::string> adCalls;
    } cases[] = {
        {"ACTIVATE_APP", {"Nimbrel_Helper::OnResume()"}, {}},
        {"PAUSE_APP", {"Nimbrel_Helper::OnPause()"}, {}},
        {"EventLanguageChanged", {}, {"Communicator::SetLanguage(fr-CA)"}},
        {"OnLevelStart", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        rig.ClearJournals();
        const int32_t id = Skyhaul::EventHelper::GetEventId(c.event);
        ASSERT_GE(id, 0);
        const Orvane::CEvent engineEvent(static_cast<uint32_t>(id));
        const Orvane::CEvent& event =
            id < static_cast<int32_t>(Orvane::kEngineEventCount) ? engineEvent : *rig.Bus().GetEvent(c.event);
        rig.Bus().Dispatch(event);
        EXPECT_EQ(StandInLog::GetCalls(), c.log);
        EXPECT_EQ(adsystem::StandInCalls::GetCalls(), c.adCalls);
        EXPECT_EQ(manager.HandleEvent(event), 3);
    }
    EXPECT_EQ(rig.Client().GetSettings()->GetGameLanguage(), "FR-CA");
}

// The store is asked for the products' data each time the products are read from the game config.
TEST(ServerManagerGameConfigTest, ReadOncePerSessionWhileLoadedAndAgainAfterAnUnload)
{
    ServerManagerRig rig;
    ServerManager manager;
    manager.Init();
    Skyhaul::DLC_Helper& helper = *ServerManager::GetDLCHelper();
    const auto reads = [&rig] {
        const std::vector<std::string> calls = rig.StoreCalls();
        return std::count(calls.begin(), calls.end(), "RequestProductData");
    };

    const nlohmann::json config = {{"locations", {{"1", nlohmann::json::object()}}}};
    // A check under way counts as not loaded until it has installed the document.
    // A check under way counts as not loaded until it has installed the document again; one check at a
    // time, so that a new list never drops the entry a running check hashes.
    ASSERT_TRUE(TestSupport::InstallGameConfig(rig.Client(), rig.Storage(), helper, config));
    const auto finishCheck = [&] {
        ASSERT_TRUE(
            TestSupport::PumpClientUntil(rig.Client(), [&] { return !helper.IsGameConfigChecking(); }));
        ASSERT_TRUE(helper.IsGameConfigLoaded());
    };
    manager.Update(0.016f);
    EXPECT_EQ(reads(), 0) << "read before a session asked for it";

    helper.CheckDownloadParseGameConfig();
    Skyhaul::EventHelper::SendEvent("OPEN_SESSION");
    manager.Update(0.016f);
    EXPECT_EQ(reads(), 0) << "read before it was loaded";

    finishCheck();
    manager.Update(0.016f);
    manager.Update(0.016f);
    EXPECT_EQ(reads(), 1) << "not read once on the first update after it loaded";

    helper.CheckDownloadParseGameConfig();
    manager.Update(0.016f);
    finishCheck();
    manager.Update(0.016f);
    EXPECT_EQ(reads(), 1) << "read again before the next session asked for it";

    Skyhaul::EventHelper::SendEvent("OPEN_SESSION");
    manager.Update(0.016f);
    EXPECT_EQ(reads(), 2) << "not read again after it was unloaded and asked for";
}

// From a state in which a purchase may start, each condition alone holds it back.
TEST(ServerManagerPurchaseTest, EachConditionAloneBlocksThePurchaseStart)
{
    using Skyhaul::Nimbrel_Helper;
    using Skyhaul::StateChanger;
    const struct
    {
        const char* condition;
        std::function<void(ServerManagerRig&)> change;
        std::vector<std::string> pending;
        bool starts;
    } cases[] = {
        {"in the map state", [](ServerManagerRig&) {}, {"t1"}, true},
        {"in the flight state", [](ServerManagerRig&) { StateChanger::SetCurrentStateId(2); }, {"t1"}, true},
        {"no open transaction", [](ServerManagerRig&) {}, {}, false},
        {"no internet",
         [](ServerManagerRig&) { Nimbrel_Helper::SetInternetConnected(false); },
         {"t1"},
         false},
        {"no live session", [](ServerManagerRig&) { Nimbrel_Helper::SetSessionAlive(false); }, {"t1"}, false},
        {"management state", [](ServerManagerRig&) { StateChanger::SetCurrentStateId(0); }, {"t1"}, false},
        {"state not fully entered",
         [](ServerManagerRig&) { StateChanger::SetStateReady(false); },
         {"t1"},
         false},
        {"no bridge", [](ServerManagerRig&) { Nimbrel_Helper::SetInstance(nullptr); }, {"t1"}, false},
        {"no game-services manager",
         [](ServerManagerRig&) { Nimbrel_Helper::SetManager(nullptr); },
         {"t1"},
         false},
        {"game services paused", [](ServerManagerRig& rig) { rig.Client().OnPause(); }, {"t1"}, false},
        {"session closed",
         [](ServerManagerRig& rig) {
             rig.Client().GetSession()->SetState(Nimbrel::Context::SessionState::Closed);
         },
         {"t1"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition);
        ServerManagerRig rig;
        ServerManagerRig::EnterMap();
        Nimbrel_Helper::SetInternetConnected(true);
        Nimbrel_Helper::SetSessionAlive(true);
        c.change(rig);
        ServerManager manager;
        manager.SetPendingTransactions(c.pending);
        EXPECT_EQ(manager.CanStartPurchase(), c.starts);
        if (rig.Client().IsPaused())
            rig.Client().OnResume();
    }
}
}
