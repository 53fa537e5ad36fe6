/*
 * Exercises the client's settings: how values move between memory, the platform's plain string
 * store, its protected store and the open-session command that later carries identifiers to the
 * server. Most tests plant text in the fake platform or call a setter, run Load() where restoring
 * matters, then compare getters with what the stores hold. Order counts, because a value set
 * before Load() wins over the stored one. The peer-driven test goes further, running a whole
 * client against a scripted server to see what a reopened session sends. The remaining tests cover
 * option decoding, server addresses and a report that must leave credentials out.
 */
#include "Nimbrel/Commands/OpenSession.h"
#include "Nimbrel/Context/Server.h"
#include "Nimbrel/Context/SessionConnection.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Utils/Codec.h"
#include "support/ClientFixture.h"
#include "support/LogCapture.h"
#include "support/PeerFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using Nimbrel::Context::Server;
using Nimbrel::Context::SessionState;
using Nimbrel::Context::Settings;
using nlohmann::json;

namespace
{
// S() asks Client() for the settings on each call instead of keeping a pointer, so tests may call
// ResetClient() and go on using S() with the new client.
class SettingsTest : public TestSupport::ClientFixture
{
protected:
    Settings& S() { return *Client().GetSettings(); }
    // Identifier changes waiting to be sent are held by the open-session command, not by Settings.
    // This returns a copy, so a result taken before a setter call doesn't show that setter's
    // effect.
    std::map<std::string, std::string> ExtraKeys()
    {
        return Client().GetCommand<Nimbrel::Commands::OpenSession>()->GetExtraKeys();
    }
    std::string Stored(const std::string& key) { return platform.GetStoredString(key); }
};

TEST_F(SettingsTest, LoadRestoresStoredValuesAndFillsThePlatformsFacts)
{
    platform.stored = {{"Nimbrel::SANDBOX", "T"},  {"Nimbrel::ID::FB", "fb1"}, {"Nimbrel::ID::DID", "dev1"},
                       {"Nimbrel::ID::GD", "gc1"}, {"Nimbrel::ID::AP", "ap1"}, {"Nimbrel::NICK", "Ann"},
                       {"Nimbrel::CO", "[5]"},     {"Nimbrel::TOKEN", "push1"}};
    S().Load();
    EXPECT_TRUE(S().IsLoaded());
    EXPECT_TRUE(S().IsSandbox());
    EXPECT_EQ(S().GetFacebookId(), "fb1");
    EXPECT_EQ(S().GetDeviceId(), "dev1");
    EXPECT_EQ(S().GetGameCenterId(), "gc1");
    EXPECT_EQ(S().GetAppleId(), "ap1");
    EXPECT_EQ(S().GetNick(), "Ann");
    EXPECT_EQ(S().GetNotificationToken(), "push1");
    EXPECT_EQ(S().GetClientOptionsString(), "5");
    // No IDSTATE key was planted, so these Yes answers come from the ids that Load found. HBID had
    // no token and stays Unknown, which differs from No.
    for (auto kind : {Settings::FBID, Settings::DID, Settings::AID, Settings::APID})
        EXPECT_EQ(S().GetIdState(kind), Settings::Yes) << kind;
    EXPECT_EQ(S().GetIdState(Settings::HBID), Settings::Unknown);
    // The values from here on aren't in the planted map; they come from the platform fixture
    // itself.
    EXPECT_EQ(S().GetGameVersion(), "1.4.2");
    EXPECT_EQ(S().GetGameBuild(), 412);
    EXPECT_EQ(S().GetDeviceModel(), "Phone14,2");
    EXPECT_EQ(S().GetOsVersion(), "17.0");
    EXPECT_EQ(S().GetDeviceRegion(), "GB");
    EXPECT_EQ(S().GetDeviceLanguage(), "EN");
}

TEST_F(SettingsTest, LoadKeepsValuesTheGameSetAndStoresThemBack)
{
    platform.stored = {{"Nimbrel::ID::FB", "stored"}, {"Nimbrel::SANDBOX", "F"}};
    // Set before Load, so two values compete for the same key: "configured" in memory and "stored"
    // in the platform. Memory must win, while the untouched sandbox flag still comes from the
    // store.
    S().SetFacebookId("configured", false);
    S().Load();
    EXPECT_EQ(S().GetFacebookId(), "configured");
    EXPECT_FALSE(S().IsSandbox());
    EXPECT_EQ(Stored("Nimbrel::ID::FB"), "configured");
}

TEST_F(SettingsTest, IdStatesReadOnlyExactYesAndNo)
{
    // The match covers the whole text and its case: "yes" and "YES " with a trailing space are
    // both Unknown, not a lenient Yes.
    const std::pair<const char*, Settings::IdState> cases[] = {{"YES", Settings::Yes},
                                                               {"NO", Settings::No},
                                                               {"yes", Settings::Unknown},
                                                               {"", Settings::Unknown},
                                                               {"YES ", Settings::Unknown}};
    for (const auto& [text, state] : cases) {
        // The text goes straight into the platform with no Load in between, so GetIdState has to
        // read the store at the time of the call for each round to see its own text.
        platform.SetStoredString("Nimbrel::IDSTATE::GID", text);
        EXPECT_EQ(S().GetIdState(Settings::GID), state) << text;
    }
    platform.RemoveStoredString("Nimbrel::IDSTATE::GID");
    EXPECT_EQ(S().GetIdState(Settings::GID), Settings::Unknown);
    S().SetIdState(Settings::HID, true);
    EXPECT_EQ(Stored("Nimbrel::IDSTATE::HID"), "YES");
}

TEST_F(SettingsTest, IdentifierSettersStoreSetStatesAndRecordOpenSessionUpdates)
{
    // The second argument decides whether the change is also recorded for open-session. Storing
    // and the id state don't depend on it.
    EXPECT_FALSE(S().SetFacebookId("fb", true));
    EXPECT_EQ(Stored("Nimbrel::ID::FB"), "fb");
    EXPECT_EQ(S().GetIdState(Settings::FBID), Settings::Yes);
    EXPECT_FALSE(S().SetAppleId("ap", true));
    EXPECT_FALSE(S().SetGameCenterId("gc", false));
    EXPECT_EQ(Stored("Nimbrel::ID::AP"), "ap");
    EXPECT_EQ(Stored("Nimbrel::ID::GD"), "gc");
    // The game centre id was set with false, so it is stored but has no entry here; the other two
    // are keyed by their wire names.
    EXPECT_EQ(ExtraKeys(), (std::map<std::string, std::string>{{"apid", "ap"}, {"fbid", "fb"}}));

    // Unchanged values do nothing at all.
    platform.stored.clear();
    // The store was emptied first to make a write visible: setting the same id again must return
    // before it stores anything, so the map stays empty.
    EXPECT_FALSE(S().SetFacebookId("fb", true));
    EXPECT_TRUE(platform.stored.empty());

    // An empty id counts as a change. The state becomes No and the waiting "fbid" entry is
    // removed, not sent as an empty text.
    EXPECT_FALSE(S().SetFacebookId("", true));
    EXPECT_EQ(S().GetIdState(Settings::FBID), Settings::No);
    EXPECT_EQ(ExtraKeys(), (std::map<std::string, std::string>{{"apid", "ap"}}));

    // The device id is stored and gets its state, but even with true it isn't added to the
    // open-session updates.
    EXPECT_FALSE(S().SetDeviceId("dev", true));
    EXPECT_EQ(Stored("Nimbrel::ID::DID"), "dev");
    EXPECT_EQ(S().GetIdState(Settings::DID), Settings::Yes);
    EXPECT_EQ(ExtraKeys().count("did"), 0u);
}

TEST_F(SettingsTest, AccountTokensNeedExactlyTwoParts)
{
    // The id is the part before the dot, provided there are exactly two parts. "acc.sig" gives
    // "acc"; "a.b.c" has three parts and "nodot" one, so both give an empty id.
    const std::pair<const char*, const char*> derived[] = {
        {"acc.sig", "acc"}, {".sig", ""}, {"nodot", ""}, {"a.b.c", ""}, {"", ""}};
    for (const auto& [token, id] : derived)
        EXPECT_EQ(Settings::DeriveHarbrookId(token), id) << token;

    // A malformed token must leave no trace: memory and the protected store stay empty, and the
    // state stays Unknown instead of turning to No.
    for (const char* bad : {"nodot", "a.b.c"}) {
        EXPECT_FALSE(S().SetHarbrookIdToken(bad, true));
        EXPECT_EQ(S().GetHarbrookIdToken(), "");
        EXPECT_TRUE(platform.protectedStore.empty());
        EXPECT_EQ(S().GetIdState(Settings::HBID), Settings::Unknown);
    }
    S().SetHarbrookIdToken("acc.sig", false);
    EXPECT_EQ(S().GetHarbrookId(), "acc");
    EXPECT_EQ(S().GetIdState(Settings::HBID), Settings::Yes);
    // The token belongs in the protected store alone; the plain store is checked as well, since a
    // copy there would defeat the separation.
    EXPECT_EQ(platform.protectedStore.at("Nimbrel::ID::HBIDT"), "acc.sig");
    EXPECT_EQ(Stored("Nimbrel::ID::HBIDT"), "");
}

TEST_F(SettingsTest, LoadMovesAnAccountTokenFromThePlainStoreIntoTheProtectedOne)
{
    platform.stored["Nimbrel::ID::HBIDT"] = "acc.sig";
    S().Load();
    // Counting the key proves that it was removed. Reading it would give the same empty text for a
    // missing key and for one overwritten with "".
    EXPECT_EQ(platform.stored.count("Nimbrel::ID::HBIDT"), 0u);
    EXPECT_EQ(platform.protectedStore.at("Nimbrel::ID::HBIDT"), "acc.sig");
    EXPECT_EQ(S().GetHarbrookIdToken(), "acc.sig");
    EXPECT_EQ(S().GetHarbrookId(), "acc");
    EXPECT_EQ(S().GetIdState(Settings::HBID), Settings::Yes);
}

TEST_F(SettingsTest, ClearPlayerIdsForgetsThePlayerButNotTheDevice)
{
    // These keys feed the session's current and previous player ids. The assertions after Load
    // confirm that both arrived, so the empty results after clearing mean something.
    platform.stored = {{"Nimbrel::SESSION::PID", "P-7"}, {"Nimbrel::SESSION::OLD_PID", "P-6"}};
    S().SetDeviceId("dev", false);
    S().SetFacebookId("fb", true);
    S().SetGameCenterId("gc", true);
    S().SetAppleId("ap", true);
    S().SetHarbrookIdToken("acc.sig", false);
    platform.SetStoredString("Nimbrel::NICK", "Ann");
    S().Load();
    const Nimbrel::Context::SessionConnection& connection = *Client().GetSession()->GetSessionConnection();
    ASSERT_EQ(Client().GetSession()->GetPlayerId(true), "P-7");
    ASSERT_EQ(connection.GetOldPlayerId(), "P-6");
    // Returns false although a reopen was asked for: no session has been opened in this test, so
    // there is nothing to reopen.
    EXPECT_FALSE(S().ClearPlayerIds(true));
    EXPECT_EQ(S().GetFacebookId(), "");
    EXPECT_EQ(S().GetGameCenterId(), "");
    EXPECT_EQ(S().GetAppleId(), "");
    EXPECT_EQ(S().GetHarbrookId(), "");
    EXPECT_EQ(S().GetHarbrookIdToken(), "");
    EXPECT_EQ(S().GetNick(), "");
    EXPECT_EQ(S().GetDeviceId(), "dev");
    EXPECT_EQ(Client().GetSession()->GetPlayerId(true), "");
    EXPECT_EQ(connection.GetOldPlayerId(), "");
    // Updates recorded by the three setters must go too; left in place, they would attach the
    // forgotten player's ids to the next open-session.
    EXPECT_TRUE(ExtraKeys().empty());
    EXPECT_TRUE(platform.protectedStore.empty());
    for (const char* key : {"Nimbrel::NICK", "Nimbrel::ID::FB", "Nimbrel::ID::GD", "Nimbrel::ID::AP",
                            "Nimbrel::SESSION::PID", "Nimbrel::SESSION::OLD_PID"})
        EXPECT_EQ(Stored(key), "") << key;
    EXPECT_EQ(Stored("Nimbrel::ID::DID"), "dev");
    // GID, CID and HID were not set in this test, yet they also end as No: clearing writes an
    // explicit state for each player id kind and doesn't leave them Unknown.
    for (auto kind : {Settings::FBID, Settings::AID, Settings::APID, Settings::GID, Settings::CID,
                      Settings::HID, Settings::HBID})
        EXPECT_EQ(S().GetIdState(kind), Settings::No) << kind;
    EXPECT_EQ(S().GetIdState(Settings::DID), Settings::Yes);
}

class SettingsPeerTest : public TestSupport::PeerFixture
{
protected:
    // The payloads of every open-session the peer has seen, in order.
    std::vector<json> Opens() const
    {
        std::vector<json> opens;
        // Walks requests and their commands in journal order, so the index in the result is the
        // order in which the opens arrived. A payload that isn't valid JSON throws and fails the
        // test.
        for (const ServicesPeer::RequestRecord& request : Journal().requests)
            for (const ServicesPeer::CommandRecord& command : request.commands)
                if (command.name == "open-session")
                    opens.push_back(json::parse(command.payload));
        return opens;
    }
    // Both halves are needed. The sender can be idle while an answer still waits to be handled,
    // and settings read at that moment would miss what the server sent.
    bool Idle()
    {
        return Sender().GetState() == Nimbrel::Utils::RequestSender::Idle && !Session().HasQueuedResponses();
    }
};

TEST_F(SettingsPeerTest, ClearPlayerIdsReopensAStartedSessionAsNoKnownPlayerOnlyWhenAsked)
{
    std::string error;
    ASSERT_TRUE(peer.Configure(
        R"({"session": {"pid": "P-1", "nick": "Ada", "fbid": "fb", "aid": "gc", "apid": "ap"}})", &error))
        << error;
    for (bool reopen : {false, true}) {
        SCOPED_TRACE(reopen);
        // The client is replaced before the stores are emptied, so the second pass doesn't start
        // with ids or tokens that the first one left behind.
        ResetClient();
        platform.stored.clear();
        platform.protectedStore.clear();
        // Opens are counted from this baseline because the peer outlives the client. If the first
        // pass left one, the second waits for three and reads entries 1 and 2.
        const size_t opensBefore = Opens().size();
        // The token has to be set between Prepare() and StartClient(), so that the very first
        // open-session already carries it as "hbtk".
        Prepare().GetSettings()->SetHarbrookIdToken("acc.sig", false);
        StartClient();
        ASSERT_TRUE(PumpUntil([&] { return Session().GetState() == SessionState::Opened && Idle(); }));
        Settings& settings = *Client().GetSettings();
        // What a reopen would carry if nothing were cleared.
        ASSERT_EQ(settings.GetFacebookId(), "fb");
        ASSERT_EQ(settings.GetNick(), "Ada");
        ASSERT_EQ(Session().GetSessionConnection()->GetOldPlayerId(), "P-1");

        EXPECT_EQ(settings.ClearPlayerIds(reopen), reopen);
        EXPECT_EQ(Session().IsReopenPending(), reopen);
        EXPECT_EQ(Session().GetPlayerId(true), "");
        EXPECT_EQ(platform.GetStoredString("Nimbrel::SESSION::OLD_PID"), "");
        EXPECT_EQ(settings.GetNick(), "");
        if (!reopen)
            continue;
        // Two more than the baseline: the start's own open, then the reopen. Waiting for Idle()
        // too lets the reopen's answer be handled before the test goes on.
        ASSERT_TRUE(PumpUntil([&] { return Opens().size() == opensBefore + 2 && Idle(); }));
        const std::vector<json> opens = Opens();
        EXPECT_EQ(opens[opensBefore].value("hbtk", ""), "acc.sig");
        const json& again = opens[opensBefore + 1];
        // These keys identify the player, "opid" being the previous player id. The device id must
        // still be sent, since clearing the player doesn't forget the device.
        for (const char* key : {"hbtk", "fbid", "aid", "apid", "opid"})
            EXPECT_FALSE(again.contains(key)) << key << " in " << again.dump();
        EXPECT_TRUE(again.contains("did"));
    }
}

TEST_F(SettingsTest, ClientOptionsAndTheirString)
{
    // No codec exists before Load; Load makes one of each, and option 2 alone picks between them.
    EXPECT_EQ(S().GetCodec(), nullptr);
    S().Load();
    const Nimbrel::Utils::Codec* json0 = S().GetCodec();
    ASSERT_NE(json0, nullptr);
    struct Case
    {
        json options;
        bool option0;
        bool option2;
        const char* text;
        const char* codec;
    };
    // Only the first element counts, as a whole number cut to its low byte, and option n is bit n.
    // 5 is binary 101, so options 0 and 2 are on; 261 is 256 + 5 and reads the same; 4.9 becomes
    // 4, leaving option 2 alone. Anything that isn't an array starting with a number gives 0.
    const Case cases[] = {
        {json::array({5}), true, true, "5", "msgpack"},
        {json::array({1, 4}), true, false, "1", "json"},
        {json::array({261}), true, true, "5", "msgpack"},
        {json::array({4.9}), false, true, "4", "msgpack"},
        {json::array({255}), true, true, "255", "msgpack"},
        {json::array(), false, false, "0", "json"},
        {json(), false, false, "0", "json"},
        {json::array({"5"}), false, false, "0", "json"},
        {json::array({json::array({5})}), false, false, "0", "json"},
        {json{{"a", 5}}, false, false, "0", "json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.dump());
        S().SetClientOptions(c.options);
        EXPECT_EQ(S().IsCompressionEnabled(), c.option0);
        EXPECT_EQ(S().GetClientOption(2), c.option2);
        EXPECT_EQ(S().GetClientOptionsString(), c.text);
        EXPECT_EQ(S().GetCodecName(), c.codec);
        ASSERT_NE(S().GetCodec(), nullptr);
        EXPECT_STREQ(S().GetCodec()->GetName(), c.codec);
        // Compares addresses, not just names: switching back to json must return the codec made by
        // Load, so choosing options creates no further codecs.
        if (std::string(c.codec) == "json") {
            EXPECT_EQ(S().GetCodec(), json0);
        }
        // The store keeps the options as given, not the reduced byte: [261] is stored as "[261]"
        // although the options text is "5".
        EXPECT_EQ(Stored("Nimbrel::CO"), c.options.dump());
    }
}

TEST_F(SettingsTest, StoredClientOptionsThatAreNotUsableLeaveEveryOptionOff)
{
    for (const char* text : {"[5", "not json", "[\"5\"]", "{}", "5", "[]"}) {
        SCOPED_TRACE(text);
        platform.stored = {{"Nimbrel::CO", text}};
        // A fresh client each round means no options from the previous text are in memory, so the
        // "0" comes from this text alone. Note that a bare 5 is refused; it has to sit in an
        // array.
        ResetClient();
        S().Load();
        EXPECT_EQ(S().GetClientOptionsString(), "0");
    }
}

TEST_F(SettingsTest, SandboxOnceSetStaysSetUnlessForced)
{
    S().SetSandbox(true, false);
    EXPECT_EQ(Stored("Nimbrel::SANDBOX"), "T");
    // Without force, a request to leave the sandbox is ignored in memory and in the store alike,
    // so a restart wouldn't undo it either.
    S().SetSandbox(false, false);
    EXPECT_TRUE(S().IsSandbox());
    EXPECT_EQ(Stored("Nimbrel::SANDBOX"), "T");
    S().SetSandbox(false, true);
    EXPECT_FALSE(S().IsSandbox());
    EXPECT_EQ(Stored("Nimbrel::SANDBOX"), "F");
}

TEST_F(SettingsTest, ServerNickDefersToAPendingLocalChange)
{
    S().OnServerNick("Bob");
    EXPECT_EQ(S().GetNick(), "Bob");
    EXPECT_EQ(Stored("Nimbrel::NICK"), "Bob");
    platform.SetStoredString("nickChangePending", "true");
    // A pending local change makes the server's name lose once and uses up the flag, so the
    // server's next name would be accepted.
    S().OnServerNick("Server");
    EXPECT_EQ(S().GetNick(), "Bob");
    EXPECT_EQ(platform.stored.count("nickChangePending"), 0u);
    platform.SetStoredString("nickChangePending", "true");
    // A missing server name also respects the flag but leaves it set, unlike OnServerNick. The
    // flag has to be removed by hand before the nick can be cleared below.
    S().OnServerNickMissing();
    EXPECT_EQ(S().GetNick(), "Bob");
    EXPECT_EQ(Stored("nickChangePending"), "true");
    platform.RemoveStoredString("nickChangePending");
    S().OnServerNickMissing();
    EXPECT_EQ(S().GetNick(), "");
    EXPECT_EQ(Stored("Nimbrel::NICK"), "");
}

TEST_F(SettingsTest, GameLanguageIsUpperCaseAndThePushTokenIsStored)
{
    S().SetGameLanguage("en-gb");
    EXPECT_EQ(S().GetGameLanguage(), "EN-GB");
    S().SetNotificationToken("tok");
    EXPECT_EQ(Stored("Nimbrel::TOKEN"), "tok");
}

TEST_F(SettingsTest, ServersByTypeAndTheCdnTable)
{
    S().AddServer(new Server("dev.example", 8081, 0));
    S().AddServer(new Server("live.example", 8080, 1));
    S().AddServer(new Server("second-live.example", 8080, 1));
    // Two servers have type 1; the one added first is returned. A type nobody added gives null, so
    // callers must check.
    EXPECT_EQ(S().GetServer(1)->GetHost(), "live.example");
    EXPECT_EQ(S().GetServer(3), nullptr);

    EXPECT_EQ(S().GetCdnAddress("img"), "");
    // The count is 10 even for a name with no address, and setting an address, or replacing it,
    // leaves that count alone.
    EXPECT_EQ(S().GetCdnCount("img"), 10);
    S().SetCdn("img", "https://a");
    S().SetCdn("img", "https://b");
    EXPECT_EQ(S().GetCdnAddress("img"), "https://b");
    EXPECT_EQ(S().GetCdnCount("img"), 10);
}

TEST_F(SettingsTest, ServerUrls)
{
    Server plain("h.example", 8080, 1);
    EXPECT_EQ(plain.GetUrl(), "http://h.example:8080");
    plain.SetSecure(true);
    EXPECT_EQ(plain.GetUrl(), "https://h.example:8080");
    // Built from a host alone, the server gets type 4 and its address shows no port. A path is
    // given without a leading slash; GetUrl puts the slash in.
    Server hostOnly("h.example");
    EXPECT_EQ(hostOnly.GetType(), 4);
    EXPECT_EQ(hostOnly.GetUrl(), "http://h.example");
    hostOnly.SetPath("api/v1");
    EXPECT_EQ(hostOnly.GetUrl(), "http://h.example/api/v1");
    plain.SetPath("p");
    EXPECT_EQ(plain.GetUrl(), "https://h.example:8080/p");
}

TEST_F(SettingsTest, ReportCarriesNoSecret)
{
    // Capturing starts before the first setter, so lines logged while the values are being set are
    // searched too, not just those from Load and ToJson.
    TestSupport::LogCapture log;
    S().SetKey("KEY-123456ab");
    S().SetHarbrookIdToken("acc.TOKENSIG", false);
    S().SetAppCheckToken("ATTESTTOKEN");
    S().AddServer(new Server("live.example", 8080, 1));
    S().SetCdn("img", "https://cdn");
    S().SetClientOptions(json::array({1}));
    S().Load();
    const json report = S().ToJson();
    const std::string text = report.dump();
    // For the account token the second part is searched for. The first part, "acc", is the account
    // id and is expected in the report as "hbid".
    for (const char* secret : {"KEY-123456ab", "TOKENSIG", "ATTESTTOKEN"}) {
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
        EXPECT_FALSE(log.Contains(secret)) << secret;
        EXPECT_EQ(platform.Log().find(secret), std::string::npos) << secret;
    }
    // Credentials are reported as true or false for presence, which still tells a reader whether
    // one was set.
    EXPECT_EQ(report["hbidt"], true);
    EXPECT_EQ(report["fact"], true);
    EXPECT_EQ(report["hbid"], "acc");
    EXPECT_EQ(report["servers"], (json{{"1", "http://live.example:8080"}}));
    EXPECT_EQ(report["cdns"], (json{{"img", {"https://cdn", 10}}}));
    EXPECT_EQ(report["clio"], "1");
    EXPECT_EQ(report["cmpr"], true);
    EXPECT_EQ(report["cdc"], "json");
    // States are keyed by the number of the id kind written as text. Key "6" is left out
    // altogether instead of being listed with a state.
    EXPECT_EQ(report["ids"]["8"], Settings::Yes);
    EXPECT_FALSE(report["ids"].contains("6"));
    EXPECT_EQ(report["rc"], -1);
    EXPECT_EQ(report["sito"], 600000);
    EXPECT_EQ(S().GetKey(), "KEY-123456ab");
}
}
