// The bridge's set-up over the in-memory platform: its command table, the client settings, the three
// servers and the one the selected type starts, Create and Destroy, the clock before any stamp, and
// the order in which the bridge goes.
#include "Src/Network/BridgeFixture.h"

#include "Nimbrel/Context/Blob.h"
#include "Nimbrel/Context/Server.h"
#include "Nimbrel/Modules/Reward.h"
#include "Src/Network/sh_AchievementUpdateCommand.h"
#include "Src/Network/sh_BaseCommand.h"
#include "Src/Quests/sh_NimbrelRewardManager.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/sh_Manager.h"
#include "Src/sh_ServerManager.h"
#include "support/LogCapture.h"

#include <cstdlib>

namespace
{
using Skyhaul::Nimbrel_Helper;

// Adds nothing to the fixture and gives these tests a suite of their own. The command table, the
// client settings and the servers are in place once MakeBridge returns, so they are read without a
// peer; only the test of the selected server starts one.
class BridgeSetupTest : public TestSupport::BridgeFixture
{
};

// The game's commands in the order they are made, with their class and duplicate rule; a batch
// holds a row with 0 at most once.
TEST_F(BridgeSetupTest, MakesEveryGameCommandInTableOrderWithItsClassAndDuplicateRule)
{
    // What tells one command from another in the table. The duplicate rule is a number because
    // GetAllowDuplicates is compared with it as it is: a batch may hold two buy-loc but not two
    // lvl-upd.
    struct Row
    {
        const char* name;
        int allowDuplicates;
        bool achievement;
    };
    // The position of a row counts as well as its contents, since the names are compared as one
    // list. A new command needs its row at the place where the bridge makes it.
    const std::vector<Row> table = {
        {"activate-unlimited-fuel", 1, false},
        {"debug-purchase", 1, false},
        {"apple-sign-in", 1, false},
        {"google-sign-in", 1, false},
        {"buy-loc", 1, false},
        {"buy-upgrd", 1, false},
        {"updt-upgrd-st", 1, false},
        {"buy-seat", 1, false},
        {"new-upgrd", 1, false},
        {"claim-achv", 1, false},
        {"upd-achv", 1, true},
        {"claim-gems-for-smiles", 1, false},
        {"claim-task", 1, false},
        {"claim-video-ad-reward", 1, false},
        {"lvl-end", 0, false},
        {"lvl-start", 0, false},
        {"lvl-upd", 0, false},
        {"level-double-coins", 0, false},
        {"compl-tutorial", 1, false},
        {"subscribe", 0, false},
        {"unlock-upgrd", 1, false},
        {"complete-achv", 1, false},
        {"complete-task", 1, false},
        {"upd-tasks", 1, false},
        {"souvenir-consume", 1, false},
        {"souvenir-refill", 1, false},
        {"buy-oilrig", 1, false},
        {"col-oil", 1, false},
        {"ex-oil", 1, false},
        {"up-oilrig", 1, false},
        {"rep-oilrig", 1, false},
        {"add-generated-fuel", 1, false},
        {"claim-lr", 1, false},
        {"rate-app", 0, false},
        {"cla-loc-rew", 1, false},
        {"offer-complete", 1, false},
        {"offer-progress", 1, false},
        {"purchase-offer", 1, false},
        {"upd-con", 1, false},
        {"video-ad-close", 1, false},
        {"on-video-ad-reward-client", 1, false},
        {"receive-reward", 1, false},
        {"tn-lvl-start", 1, false},
        {"tn-u", 1, false},
        {"tn-lvl-end", 1, false},
        {"tn-gd", 1, false},
        {"dtn-r", 1, false},
        {"dtn-af", 1, false},
        {"get-a-lid", 1, false},
        {"pvp-e", 1, false},
        {"pvp-gs", 1, false},
        {"deeplink-activate", 1, false},
        {"inapps-update", 1, false},
        {"firebasetags-update", 1, false},
        {"check-sync", 1, false},
        {"get-experiment-data", 1, false},
        {"upd-player-profile", 1, false},
        {"get-ended-offers", 1, false},
        {"daily-quest", 1, false},
        {"r-d-t", 1, false},
        {"update-player-tags", 1, false},
        {"claim-invited-friend-reward", 1, false},
        {"get-friends", 1, false},
        {"update-privacy-consent", 1, false},
        {"ad-remote-config", 1, false},
    };
    Nimbrel_Helper& helper = MakeBridge();
    std::vector<std::string> names;
    for (const Row& row : table)
        names.push_back(row.name);
    // Comparing the whole list finds a missing, an extra and a moved command alike; the loop after
    // it could find only the missing one.
    EXPECT_EQ(helper.GetCommandNames(), names);
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        Skyhaul::BaseCommand* command = helper.GetCommand(row.name);
        // Fatal, because the following lines use the pointer.
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->GetName(), row.name);
        EXPECT_EQ(command->GetAllowDuplicates(), row.allowDuplicates);
        // No command of the table is restorable, so the rule has no column of its own.
        EXPECT_EQ(command->IsRestorable(), 0);
        // Compared with the column and not just required, so it also fails when a plain command is
        // made with the achievement class. Only upd-achv has it.
        EXPECT_EQ(dynamic_cast<Skyhaul::AchievementUpdateCommand*>(command) != nullptr, row.achievement);
    }
    // An unknown name gives null and is not created on demand.
    EXPECT_EQ(helper.GetCommand("lvl-finish"), nullptr);
}

TEST_F(BridgeSetupTest, ConfiguresTheClientWithoutLoggingTheKey)
{
    // The key is handed to the client while the bridge is made, so the capture has to begin before
    // that.
    TestSupport::LogCapture log;
    MakeBridge();
    const Nimbrel::Context::Settings& settings = *Client().GetSettings();
    EXPECT_EQ(settings.GetRequestTimeout(), 10000u);
    EXPECT_EQ(settings.GetKey(), kKey);
    EXPECT_EQ(settings.GetRetryCount(), 2);
    EXPECT_EQ(settings.GetIdleTimeout(), 1800000);
    EXPECT_TRUE(settings.IsCheckInternetConnection());
    EXPECT_TRUE(settings.IsAppAttestationEnabled());
    EXPECT_EQ(settings.GetEventsVersion(), 2);
    EXPECT_EQ(settings.GetGameLanguage(), "EN");
    // Each blob is looked up by name and must exist before its flags are read, hence the fatal
    // check inside the loop.
    for (const char* blob : {"Events", "Offers_Available"}) {
        ASSERT_NE(settings.GetBlob(blob), nullptr) << blob;
        EXPECT_TRUE(settings.GetBlob(blob)->IsCompressing());
        EXPECT_FALSE(settings.GetBlob(blob)->IsPersistent());
    }
    // The probes and pings stay on loopback.
    EXPECT_EQ(Client().GetUtils()->GetProbeHosts(), Config().probeHosts);
    EXPECT_EQ(Client().GetUtils()->GetPingUrls(), Config().pingUrls);
    EXPECT_EQ(log.Text().find(kKey), std::string::npos);
    for (const std::string& call : Skyhaul::StandInLog::GetCalls())
        EXPECT_EQ(call.find(kKey), std::string::npos) << call;
    EXPECT_EQ(settings.ToJson().dump().find(kKey), std::string::npos);
}

// Each server's host, port and type; a host off loopback is always reached over TLS.
TEST_F(BridgeSetupTest, AddsTheThreeServersAndSecuresEveryHostOffLoopback)
{
    MakeBridge();
    const Nimbrel::Context::Settings& settings = *Client().GetSettings();
    const struct
    {
        int32_t type;
        const char* host;
        uint32_t port;
        bool secure;
    } servers[] = {
        {3, "localhost", 8080, false}, {0, "dev.services.example", 8081, true}, {1, "127.0.0.1", 0, false}};
    for (const auto& expected : servers) {
        SCOPED_TRACE(expected.type);
        const Nimbrel::Context::Server* server = settings.GetServer(expected.type);
        ASSERT_NE(server, nullptr);
        EXPECT_EQ(server->GetHost(), expected.host);
        EXPECT_EQ(server->GetPort(), expected.port);
        EXPECT_EQ(server->IsSecure(), expected.secure);
    }
    // The gap at type 2 matters: the start test below relies on it to have a type without a
    // server.
    EXPECT_EQ(settings.GetServer(2), nullptr);
}

TEST_F(BridgeSetupTest, OnlyTheSelectedTypesServerStarts)
{
    // Init and Start both run to their end without a server; the client is simply not started.
    MakeBridge();
    bridge->Init();
    bridge->Start();
    EXPECT_FALSE(Client().IsStarted()) << "type 2 has no server";
    // The first bridge and its answers must be gone before the second half, which then builds a
    // new bridge from the defaults.
    bridge.reset();
    Nimbrel_Helper::ResetAnswers();

    StartPeer();
    StartBridge();
    EXPECT_TRUE(Client().IsStarted());
    // Compares the pointers, so the client must use the very entry of the settings and not an
    // equal one.
    EXPECT_EQ(Client().GetServer(), Client().GetSettings()->GetServer(1));
}

TEST_F(BridgeSetupTest, CreateKeepsTheFirstBridgeAndDestroyWithoutOneDoesNothing)
{
    // Destroy has to bear being called with no bridge, as here before the first Create.
    Nimbrel_Helper::Destroy();
    EXPECT_EQ(Nimbrel_Helper::GetInstance(), nullptr);
    // The result tells whether the bridge is online, not whether one was made: it is false here,
    // yet the instance exists afterwards.
    EXPECT_FALSE(Nimbrel_Helper::Create(platform, Config())) << "no game context: offline";
    Nimbrel_Helper* first = Nimbrel_Helper::GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Nimbrel_Helper::GetStartMode(), 1);
    Nimbrel_Helper::SetInternetConnected(true);
    // The second call keeps the object but works out the start mode again, from 1 offline to 2
    // once connected.
    EXPECT_TRUE(Nimbrel_Helper::Create(platform, Config()));
    EXPECT_EQ(Nimbrel_Helper::GetInstance(), first);
    EXPECT_EQ(Nimbrel_Helper::GetStartMode(), 2);
    // One Destroy is enough after two calls of Create, since only one bridge was made; it clears
    // the client's pointer along with the instance.
    Nimbrel_Helper::Destroy();
    EXPECT_EQ(Nimbrel_Helper::GetInstance(), nullptr);
    EXPECT_EQ(Nimbrel_Helper::GetManager(), nullptr);
}

TEST_F(BridgeSetupTest, BeforeAnyStampTheServerTimeIsZeroAndTheLocalTimeTheOffsetAlone)
{
    const char* zone = std::getenv("TZ");
    // Copied, because the text that getenv points to may change with the next setenv. Afterwards
    // the pointer only tells whether the variable was set at all.
    const std::string saved = zone ? zone : "";
    // POSIX counts the offset westward, so "-5:30" means five and a half hours east of UTC: 5 * 60
    // + 30 = 330 minutes.
    setenv("TZ", "XYZ-5:30", 1);
    // The C library takes up a changed TZ reliably only when told to, so this has to follow each
    // change.
    tzset();
    MakeBridge();
    // The checks from here on are EXPECT, so a failure still reaches the lines that put the time
    // zone back; an ASSERT would leave the test with the zone changed for those that follow.
    EXPECT_EQ(bridge->GetServerTime(), 0u);
    EXPECT_EQ(Nimbrel_Helper::GetServerTimeMs(), 0);
    EXPECT_EQ(Nimbrel_Helper::GetUtcOffsetMinutes(), 330);
    // With a server time of 0 only the offset is left: 330 * 60000 = 19800000 ms.
    EXPECT_EQ(Nimbrel_Helper::GetLocalServerTimeMs(), 330 * 60000);
    // An unset TZ and an empty one differ, so a variable that was not there is removed and not set
    // to the empty text.
    if (zone)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// The reward maps go while the client still stands: a copy's claim would reach through it. Then the
// client, then the instance.
TEST_F(BridgeSetupTest, GoesRewardMapsFirstThenTheClientThenTheInstance)
{
    Skyhaul::ServerManager server;
    // The reward manager belongs to the Manager registry, and this is only a reference to it. It
    // stays usable until DestroyAll at the end.
    Skyhaul::NimbrelRewardManager& rewards = *Skyhaul::Manager::Get<Skyhaul::NimbrelRewardManager>();
    MakeBridge();
    ASSERT_NE(Nimbrel_Helper::GetManager(), nullptr);
    EXPECT_FALSE(bridge->IsShuttingDown());
    rewards.Init();
    Client().GetUtils()->GetHelper()->SetServerTimestamp(1781524800000ull);
    // The reply is built by hand and given to the reward module directly, so no peer or session is
    // needed.
    Nimbrel::Utils::ResponseBuilder builder(nullptr, nullptr);
    Nimbrel::Utils::RequestData request;
    // One reward for each map: "t" with code 10 is found by its id later, while "d" with code 1
    // and a total of 2 counts as a daily reward.
    Nimbrel::Utils::ResponseData reply(&builder, "ok",
                                       {{"rewards",
                                         {{{"rid", "t"}, {"code", 10}, {"data", nlohmann::json::object()}},
                                          {{"rid", "d"}, {"code", 1}, {"tot", 2}, {"data", {{{"m", 6}}}}}}}},
                                       request);
    Client().GetModule<Nimbrel::Modules::Reward>()->OnResponse(&reply);
    // The rewards reach the manager through the server's tasks, so the maps are looked at only
    // after these have run.
    server.RunTasks();
    // Both maps must be seen filled first; otherwise finding them empty after the bridge has gone
    // would prove nothing.
    ASSERT_NE(rewards.FindReward("t"), nullptr);
    ASSERT_EQ(rewards.GetDailyRewardCount(), 1u);
    bridge.reset();
    EXPECT_EQ(rewards.FindReward("t"), nullptr);
    EXPECT_EQ(rewards.GetDailyRewardCount(), 0u);
    EXPECT_EQ(Nimbrel_Helper::GetManager(), nullptr);
    EXPECT_EQ(Nimbrel_Helper::GetInstance(), nullptr);
    // Comes last, since it ends the reward manager that the checks above still read.
    Skyhaul::Manager::DestroyAll();
}
}
