/*
 * Exercises the client's Manager through Client() of the shared fixture and judges it by its
 * registries, by counters in its listeners, and by the log and stored strings of the fixture's
 * platform object. Callbacks given to Dispatch wait until the test itself calls Update, which runs
 * them on its own thread. Commands sent with no open session are looked up in the request builders
 * holder, where they wait in batches. Where the log is compared as a whole, the order of the calls
 * is part of the test.
 */
#include "support/ClientFixture.h"
#include "Nimbrel/Commands/BaseCommand.h"
#include "Nimbrel/Commands/OpenSession.h"
#include "Nimbrel/Context/Server.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Modules/BaseModule.h"
#include "Nimbrel/Plugins/HarbrookId/Commands/Login.h"
#include "Nimbrel/Plugins/HarbrookId/Commands/PromoAppsLink.h"
#include "Nimbrel/Subscriptions/BaseSubscription.h"
#include "Nimbrel/Utils/BaseConsole.h"
#include "Nimbrel/Utils/RequestBuilder.h"
#include "Nimbrel/Utils/RequestBuildersHolder.h"
#include "Nimbrel/Utils/RequestData.h"
#include "support/Wait.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <thread>

using Nimbrel::Commands::BaseCommand;
using nlohmann::json;

namespace
{
class ManagerTest : public TestSupport::ClientFixture
{
};

// The tables are compared position by position, so adding, dropping or moving a command, module or
// subscription means the same edit here. Another test picks a command by its index and rests on
// this order too.
TEST_F(ManagerTest, RegistriesInOrderWithWireNamesAndRules)
{
    // name, duplicates allowed; no registered command is restorable.
    const std::pair<const char*, int> commands[] = {
        {"reg-lboard", 1},
        {"get-lboard", 1},
        {"open-session", 1},
        {"close-session", 1},
        {"refresh", 0},
        {"room-create", 1},
        {"room-history", 1},
        {"room-add", 1},
        {"room-leave", 1},
        {"room-list", 1},
        {"room-members", 1},
        {"room-remove", 1},
        {"room-roles", 1},
        {"room-set-member-name", 1},
        {"room-set-member-role", 1},
        {"room-set-title", 1},
        {"room-status", 1},
        {"message-send", 1},
        {"impersonation-request", 1},
        {"impersonation-response", 1},
        {"harbrook-id-login", 0},
        {"harbrook-id-login-verify", 0},
        {"harbrook-id-rid-verify", 0},
        {"harbrook-id-profile-suggest", 0},
        {"harbrook-id-profile-get", 0},
        {"harbrook-id-profile-set", 0},
        {"harbrook-id-account-delete", 0},
        {"harbrook-id-promo-apps-link", 0},
        {"buy", 1},
        {"get-subscriptions", 0},
        {"handle-event", 1},
        {"claim-reward", 1},
        {"reset", 1},
        {"get-friends", 1},
        {"handle-msg", 1},
        {"report-logs", 1},
        {"send-reward-to", 1},
        {"update-dlc", 1},
        {"report-crash", 1},
        {"get-prices", 1},
        {"deactivate", 1},
        {"sync-firebase-config", 1},
        {"subscribe", 1},
        {"unsubscribe", 1},
        {"ads-ss", 1},
        {"ads-fp", 1},
        {"ads-pl", 1},
        {"ads-invite", 1},
        {"ads-appsWall", 1},
        {"ads-err", 1},
        {"ads-DLC", 1},
    };
    const auto& registered = Client().GetCommands();
    // An assertion, because the loop indexes the table with the registry's size and would read
    // past its end if the registry were longer.
    ASSERT_EQ(registered.size(), std::size(commands));
    for (size_t i = 0; i < registered.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(registered[i]->GetName(), commands[i].first);
        EXPECT_EQ(registered[i]->GetAllowDuplicates(), commands[i].second);
        EXPECT_EQ(registered[i]->IsRestorable(), 0);
        EXPECT_EQ(registered[i]->GetManager(), &Client());
    }
    // Lookup by type has to return the registered object itself: index 2 is open-session and index
    // 20 is harbrook-id-login.
    EXPECT_EQ(Client().GetCommand<Nimbrel::Commands::OpenSession>(), registered[2]);
    EXPECT_EQ(Client().GetCommand<Nimbrel::Plugins::HarbrookId::Commands::Login>(), registered[20]);

    std::vector<std::string> modules;
    for (auto* module : Client().GetModules()) {
        modules.push_back(module->GetName());
        EXPECT_EQ(module->GetSettings(), Client().GetSettings());
    }
    EXPECT_EQ(modules, (std::vector<std::string>{"UpdateData", "DLC", "Event", "Leaderboard", "Message",
                                                 "Offer", "Reward", "Warning", "Interstitial"}));
    std::vector<std::string> channels;
    for (auto* subscription : Client().GetSubscriptions())
        channels.push_back(subscription->GetChannel());
    EXPECT_EQ(channels, (std::vector<std::string>{"impersonation-request", "impersonation-status",
                                                  "discover-player-rooms", "watch-room"}));
}

TEST_F(ManagerTest, StartWithANullServerLogsAndASecondStartFails)
{
    Nimbrel::Context::Server server("live.example", 8080, 1);
    // A stored device id keeps the device-id warnings of a first launch out of the log.
    platform.stored["Nimbrel::ID::DID"] = "d1";
    // The null-server line is a warning, which the default verbosity filters out.
    EXPECT_FALSE(Client().Start(nullptr));
    EXPECT_EQ(platform.Log(), "");
    Client().GetConsole()->SetLogLevel(2);
    EXPECT_FALSE(Client().Start(nullptr));
    EXPECT_FALSE(Client().IsStarted());
    EXPECT_EQ(platform.Log(), "Nimbrel::WARNING Manager::Start('null') \n");
    platform.log.clear();
    // The null server is turned down before the settings are loaded; the valid start below is what
    // loads them.
    EXPECT_FALSE(Client().GetSettings()->IsLoaded());
    EXPECT_TRUE(Client().Start(&server));
    EXPECT_TRUE(Client().IsStarted());
    EXPECT_TRUE(Client().GetSettings()->IsLoaded());
    EXPECT_EQ(platform.Log(), "Nimbrel::CONSOLE Manager::Start('http://live.example:8080', '2.41.6')\n");
    platform.log.clear();
    // The server is as valid as before; the call fails because the client has already started, and
    // it does so with the general failure line.
    EXPECT_FALSE(Client().Start(&server));
    EXPECT_EQ(platform.Log(),
              "Nimbrel::ERROR Manager::Start('failed', 'Failed to initialize manager or start session')\n");
}

TEST_F(ManagerTest, DispatchFromAWorkerRunsOnceAtTheNextUpdateOnTheUpdatingThread)
{
    std::thread::id ranOn;
    int runs = 0;
    Nimbrel::Object* argument = nullptr;
    // The callback is handed in through the settings but receives the manager. It refers to locals
    // of the test, which outlive both updates.
    std::thread worker([&] {
        Client().GetSettings()->Dispatch([&](Nimbrel::Object* manager) {
            ranOn = std::this_thread::get_id();
            argument = manager;
            ++runs;
        });
    });
    // Joining first orders the worker's work before the read of runs, which is a plain int, and
    // guarantees that the callback is already queued.
    worker.join();
    EXPECT_EQ(runs, 0);
    Client().Update(0.016f);
    Client().Update(0.016f);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(argument, &Client());
}

TEST_F(ManagerTest, PausedUpdatesSkipTheUpdateListenersButRunTheDispatchQueue)
{
    float total = 0.0f;
    int dispatched = 0;
    Client().GetUpdateListeners().Add([&](float dt) { total += dt; }, false);
    Client().Update(0.5f);
    Client().OnPause();
    Client().Dispatch([&](Nimbrel::Object*) { ++dispatched; });
    Client().Update(0.25f);
    // Only the 0.5 from before the pause is counted; the 0.25 of the paused update never reaches
    // the listener. Both values are exact in binary, so plain equality holds.
    EXPECT_EQ(total, 0.5f);
    EXPECT_EQ(dispatched, 1);
    EXPECT_TRUE(Client().IsPaused());
}

TEST_F(ManagerTest, UnpairedPauseAndResumeOnlyLogAndKeepTheFirstPause)
{
    int pauses = 0, resumes = 0;
    Client().GetPauseListeners().Add([&] { ++pauses; }, false);
    Client().GetResumeListeners().Add([&] { ++resumes; }, false);
    // Without a pause before it, the call fires no resume listener, which is why resumes is 1 and
    // not 2 at the end.
    Client().OnResume();
    EXPECT_EQ(platform.Log(), "Nimbrel::ERROR Manager::OnResume('Manager::OnPause() not called')\n");
    Client().OnPause();
    Client().OnPause();
    EXPECT_NE(platform.Log().find("Nimbrel::ERROR Manager::OnPause('Manager::OnResume() not called')\n"),
              std::string::npos);
    EXPECT_EQ(pauses, 1);
    // Pauses are not counted: after two OnPause calls a single OnResume ends the pause.
    Client().OnResume();
    EXPECT_EQ(resumes, 1);
    EXPECT_FALSE(Client().IsPaused());
}

TEST_F(ManagerTest, UserDataRegistry)
{
    // Made-up addresses that point at no object: the registry may compare these pointers but must
    // not dereference them.
    auto* first = reinterpret_cast<Nimbrel::Utils::NimbrelUserData*>(0x10);
    auto* second = reinterpret_cast<Nimbrel::Utils::NimbrelUserData*>(0x20);
    Client().AddUserData(first);
    std::thread worker([&] { Client().AddUserData(second); });
    worker.join();
    EXPECT_TRUE(Client().HasUserData(first));
    EXPECT_TRUE(Client().HasUserData(second));
    Client().RemoveUserData(first);
    EXPECT_FALSE(Client().HasUserData(first));
    EXPECT_TRUE(Client().HasUserData(second));
}

TEST_F(ManagerTest, SupportAddressByPlatformWithEveryValueEncoded)
{
    struct Case
    {
        int platform;
        std::string store;
        bool phone;
        const char* expected;
    };
    // The encoded forms of 1.4.2(412) and Phone14,2; dots, brackets and commas are escaped, and
    // the same text is expected for each platform.
    const std::string common = "version_id=1%2E4%2E2%28412%29&device=Phone14%2C2";
    // The platform number selects the path, the os name and the platform_id; for 2 the phone flag
    // decides between 8 and 5, for 1 the store decides between 13 and 9. Number 7 has no name or
    // id, so os starts with the encoded space and platform_id stays empty, yet an address still
    // comes back.
    const Case cases[] = {
        {2, "", true,
         "https://help.example/m/"
         "support?version_id=1%2E4%2E2%28412%29&device=Phone14%2C2&os=iOS%2017%2E0&game_id=79"
         "&device_id=d%26x&platform_id=8&data=a%20b%26c%3Dd"},
        {2, "", false, "&platform_id=5&"},
        {1, "huawei", true, "/m/support?version_id"},
        {1, "huawei", true, "&os=Android%2017%2E0&"},
        {1, "huawei", true, "&platform_id=13&"},
        {1, "google", true, "&platform_id=9&"},
        {3, "", true, "https://help.example/support?version_id"},
        {3, "", true, "&os=Mac%20OS%2017%2E0&"},
        {4, "", true, "&platform_id=10&"},
        {5, "", true, "https://help.example/m/support?"},
        {5, "", true, "&platform_id=21&"},
        {6, "", true, "&platform_id=11&"},
        {8, "", true, "&os=PC%2017%2E0&game_id=79&device_id=d%26x&platform_id=1&data="},
        {7, "", true, "&os=%2017%2E0&game_id=79&device_id=d%26x&platform_id=&data="},
    };
    Client().GetSettings()->Load();
    Client().GetSettings()->SetDeviceId("d&x", false);
    Client().SetSupportBaseUrl("https://help.example/");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.platform) + " " + c.store);
        Client().GetSettings()->SetPlatform(c.platform);
        Client().GetSettings()->SetStore(c.store);
        platform.isPhone = c.phone;
        const std::string url = Client().GetSupportUrl(79, {{"data", "a b&c=d"}});
        EXPECT_NE(url.find(c.expected), std::string::npos) << url;
        EXPECT_NE(url.find(common), std::string::npos) << url;
    }
    Client().GetSettings()->SetPlatform(9);
    EXPECT_EQ(Client().GetSupportUrl(79, {}), "");
    EXPECT_NE(platform.Log().find("Manager::GetSupportUrl('Not implemented')"), std::string::npos);
}

TEST_F(ManagerTest, SupportAddressCarriesTheKnownIdsAndTheStoredPlayer)
{
    Client().GetSettings()->SetFacebookId("fb 1", false);
    // The part before the dot is what goes out as harbrook_id; the last check makes sure that the
    // rest of the token does not.
    Client().GetSettings()->SetHarbrookIdToken("acc.sig", false);
    platform.SetStoredString("Nimbrel::SESSION::PID", "p-1");
    const std::string url = Client().GetSupportUrl(79, {{"b", "2"}, {"a", "1"}});
    // Extra parameters come last and sorted by name, so a precedes b although b was passed first.
    // The hyphen in p-1 is escaped too, as %2D.
    const std::string tail = "&harbrook_id=acc&facebook_id=fb%201&player_id=p%2D1&a=1&b=2";
    // Without this the subtraction below would wrap for a shorter address and substr would throw.
    ASSERT_GE(url.size(), tail.size());
    EXPECT_EQ(url.substr(url.size() - tail.size()), tail);
    EXPECT_EQ(url.find("sig"), std::string::npos);
}

TEST_F(ManagerTest, ConversionEmailIsHandedOverOncePerAddress)
{
    platform.SetStoredString("Nimbrel::LOGIN::EMAIL", "a@example.com");
    // The first Client() call hands over the address stored above, so the stored string has to be
    // written before it.
    Client();
    EXPECT_EQ(platform.conversionEmails, (std::vector<std::string>{"a@example.com"}));
    EXPECT_EQ(platform.GetStoredString("Nimbrel::MGADSC::EMAIL"), "a@example.com");
    // The address equals the remembered one, so neither the direct call nor the login hands it
    // over again.
    Client().SetConversionEmail("a@example.com");
    Client().OnAccountLogin(json{{"email", "a@example.com"}});
    EXPECT_EQ(platform.conversionEmails.size(), 1u);
    Client().OnAccountLogin(json{{"email", 5}});
    Client().OnAccountLogin(json::array());
    EXPECT_EQ(platform.conversionEmails.size(), 1u);
    Client().OnAccountLogin(json{{"email", "b@example.com"}});
    EXPECT_EQ(platform.conversionEmails.back(), "b@example.com");
    EXPECT_EQ(platform.GetStoredString("Nimbrel::MGADSC::EMAIL"), "b@example.com");

    // Where the platform cannot measure, nothing is stored and the next call tries again.
    platform.offersConversionMeasurement = false;
    Client().SetConversionEmail("c@example.com");
    Client().SetConversionEmail("c@example.com");
    // Four handovers: a and b once each, then c twice, because the failed attempt left b as the
    // remembered address.
    EXPECT_EQ(platform.conversionEmails.size(), 4u);
    EXPECT_EQ(platform.GetStoredString("Nimbrel::MGADSC::EMAIL"), "b@example.com");
}

TEST_F(ManagerTest, CommandsBeforeTheSessionOpensFillPreOpenBatchesOfTheBatchLimit)
{
    Client().GetSettings()->SetMaxCommandsPerBatch(2);
    // Index 28 comes from the registry order; the name check stops the test if that order has
    // changed.
    auto* buy = Client().GetCommands()[28];
    ASSERT_EQ(buy->GetName(), "buy");
    EXPECT_EQ(buy->Send(json{{"n", 1}}, true), 0);
    EXPECT_EQ(buy->Send(json{{"n", 2}}, false), 0);
    EXPECT_EQ(buy->Send(json{{"n", 3}}, false), 0);
    // With a limit of 2, three sends make two pre-open batches: payloads 1 and 2 in the first, 3
    // in the second, in the order of sending.
    auto builders = Client().GetRequestBuildersHolder().GetBuilders(true);
    ASSERT_EQ(builders.size(), 2u);
    EXPECT_EQ(builders[0]->GetRequestData().GetPayloads(), json::array({json{{"n", 1}}, json{{"n", 2}}}));
    EXPECT_EQ(builders[1]->GetRequestData().GetPayloads(), json::array({json{{"n", 3}}}));
    // The manager frees each builder once, also the pre-open one that the holder lists.
}

TEST_F(ManagerTest, PromoAppsLinkCarriesItsTwoStrings)
{
    auto* link = Client().GetCommand<Nimbrel::Plugins::HarbrookId::Commands::PromoAppsLink>();
    ASSERT_NE(link, nullptr);
    // Send leaves the two strings on the command, and BuildData turns them into the payload under
    // the wire names src_pid and src_project.
    link->Send("src-pid", "src-project", nullptr, false);
    EXPECT_EQ(*link->BuildData(), (json{{"src_pid", "src-pid"}, {"src_project", "src-project"}}));
}
}
