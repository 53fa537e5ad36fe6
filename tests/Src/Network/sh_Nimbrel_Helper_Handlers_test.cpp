// The bridge's module handlers, fired as the client's modules fire them (their replies, or the local
// peer's): offers become the server manager's records, leaderboards reach the tournament or the
// challenge manager's stand-ins by their kind, each only when the server manager's queue runs; warnings
// and notification actions act at once.
#include "Src/Network/BridgeFixture.h"
#include "Src/UI/Units/DialogManagerFixture.h"

#include "Nimbrel/Context/Offer.h"
#include "Nimbrel/Modules/Leaderboard.h"
#include "Nimbrel/Modules/Offer.h"
#include "Nimbrel/Modules/Warning.h"
#include "Platform/AppDelegate.h"
#include "Sdk/Social/Social.h"
#include "Src/Offers/OfferScriptsRig.h"
#include "Src/Offers/sh_OfferData.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/Platform/sh_MyUserDelegates.h"
#include "Src/Platform/sh_PlatformUtils.h"
#include "Src/Saves/sh_DataIniter.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/Tournaments/sh_ChallengeManager.h"
#include "Src/Tournaments/sh_TournamentData.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/sh_ServerManager.h"
#include "support/TempDir.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
using nlohmann::json;
using Skyhaul::Nimbrel_Helper;
using Skyhaul::ServerManager;
using Skyhaul::StandInLog;
using Skyhaul::Offers::OfferData;
using Kind = Skyhaul::Nimbrel_Helper::LeaderboardKind;

constexpr uint64_t kStartMs = 1700000000000;
// The end has 500 milliseconds over a full second, so the tests can tell cutting off from
// rounding: the record's end must be 1700000900, not 1700000901.
constexpr uint64_t kEndMs = 1700000900500;

// The data is a text inside the entry, not a nested object, which lets a test send one that is not
// valid JSON. The id follows from the code: 4102 gives "o4102".
json OfferEntry(int32_t code, const std::string& data)
{
    return {{"oid", "o" + std::to_string(code)},
            {"code", code},
            {"start", kStartMs},
            {"end", kEndMs},
            {"data", data}};
}

// The name equals the id unless a test changes it afterwards, as the leaderboard test does to make
// an update.
json BoardEntry(const std::string& lid, const std::string& data)
{
    return {{"lid", lid}, {"name", lid}, {"data", data}, {"start", kStartMs}, {"end", kEndMs}};
}

// What reached the challenge manager, in order.
std::vector<std::string> Relayed()
{
    // rfind with position 0 matches only at the start of the call, so this keeps the challenge
    // manager's own calls, and of those only the ones that name a leaderboard.
    std::vector<std::string> relayed;
    for (const std::string& call : StandInLog::GetCalls())
        if (call.rfind("ChallengeManager::", 0) == 0 && call.find("Leaderboard") != std::string::npos)
            relayed.push_back(call);
    return relayed;
}

// A tournament's or a daily race's description document.
std::string Described(const char* kind, int32_t fuel = 0)
{
    // The kind becomes the document's only key, and so the quoted word by which the bridge tells
    // the boards apart: for "tournament" the text starts with {"tournament":.
    return json{{kind, {{"location", 1}, {"seed", 3}, {"fuel", fuel}}}}.dump();
}

// The offer, tournament and challenge managers beside the server manager, over a bridge with a
// client; the client's modules get their replies from the test or from the peer.
class BridgeHandlersTest : public TestSupport::BridgeFixture
{
protected:
    void SetUp() override
    {
        BridgeFixture::SetUp();
        // Shown alerts are global, so they are cleared on both sides of a test; the alert counts
        // below would otherwise include those of an earlier one.
        Skyhaul::ClearShownAlerts();
        Skyhaul::OfferManager::SetInstance(&m_Offers);
        Skyhaul::ChallengeManager::SetInstance(&m_Challenges);
    }
    void TearDown() override
    {
        // The server manager works with the bridge it took when it was made, so it goes before the
        // base class tears the fixture down.
        m_Server.reset();
        BridgeFixture::TearDown();
        // The managers stay registered while the base class tears down, so a late call still finds
        // them, and are unregistered before they are destroyed as members of the fixture.
        Skyhaul::ChallengeManager::SetInstance(nullptr);
        Skyhaul::OfferManager::SetInstance(nullptr);
        Skyhaul::ClearShownAlerts();
    }

    // The server manager takes the bridge published when it is made.
    ServerManager& MakeServer()
    {
        m_Server = std::make_unique<ServerManager>();
        // Whatever the making of the server manager logged is dropped, so Relayed() starts out
        // empty.
        StandInLog::Clear();
        return *m_Server;
    }
    Nimbrel_Helper& MakeBridgeAndServer()
    {
        // The order matters: a server manager made first would not have found this bridge.
        MakeBridge();
        MakeServer();
        return *bridge;
    }

    // The data as a reply that carries it hands it to the module.
    template <typename Module> void Reply(const json& root)
    {
        // The reply goes through the module's own handling, which compares it with what it already
        // holds and notifies the bridge. A test therefore makes an update by sending an entry
        // again with other contents, and a removal by leaving it out.
        Module* module = Client().GetModule<Module>();
        // A failed ASSERT returns from this helper only, not from the test that called it.
        ASSERT_NE(module, nullptr);
        Nimbrel::Utils::ResponseBuilder builder(nullptr, nullptr);
        Nimbrel::Utils::RequestData request;
        Nimbrel::Utils::ResponseData response(&builder, "ok", root, request);
        module->OnResponse(&response);
    }
    // The list is the whole of what the server offers, so an offer missing from it counts as
    // removed.
    void ReplyOffers(const json& list) { Reply<Nimbrel::Modules::Offer>({{"ocid", "o"}, {"offers", list}}); }
    void ReplyBoards(const json& list)
    {
        Reply<Nimbrel::Modules::Leaderboard>({{"lcid", "l"}, {"lboards", list}});
    }
    void ReplyWarning(int32_t code, const std::string& message)
    {
        Reply<Nimbrel::Modules::Warning>({{"warn", json::array({{{"code", code}, {"msg", message}}})}});
    }

    ServerManager& Server() { return *m_Server; }

    Skyhaul::OfferManager m_Offers;
    Skyhaul::TournamentManager m_Tournaments;
    Skyhaul::ChallengeManager m_Challenges;
    std::unique_ptr<ServerManager> m_Server;
};

TEST_F(BridgeHandlersTest, AnAddedOfferIsPendingAtOnceAsTheRecordOfItsData)
{
    // A complete package that is accepted. The two refused ones below each differ from it in a
    // single member, so the refusal can only come from that member.
    const json package = {{"script", "Script:Offers.Winter"},
                          {"cdn", "127.0.0.1:1"},
                          {"dlcPath", "offers"},
                          {"hash", "9f3a"},
                          {"dlc", "winter.pk2"},
                          {"typeName", "offer_winter"}};
    json emptyHash = package;
    emptyHash["hash"] = "";
    json withoutScript = package;
    withoutScript.erase("script");
    const struct
    {
        const char* name;
        int32_t code;
        std::string data;
        bool accepted;
        // Compared only for accepted rows, so the refused ones leave it null. An accepted offer
        // without a reward must get an empty object, not null.
        json reward;
        // Only the text "true" turns this on; the boolean true leaves it off, just as the boolean
        // false is not accepted for contentAvailable.
        bool popup;
    } cases[] = {
        {"no content, no reward or price", 1, R"({"contentAvailable": "false"})", true, json::object(),
         false},
        {"a script and its package", 2, package.dump(), true, json::object(), false},
        {"a script with an empty hash", 3, emptyHash.dump(), false, {}, false},
        {"a package without a script", 4, withoutScript.dump(), false, {}, false},
        {"a boolean false is no text", 5, R"({"contentAvailable": false})", false, {}, false},
        {"popup a true boolean", 6, R"({"contentAvailable": "false", "popup": true})", true, json::object(),
         false},
        {"popup the text true",
         7,
         R"({"contentAvailable": "false", "popup": "true", "reward": {"gems": 3}})",
         true,
         {{"gems", 3}},
         true},
        {"not JSON", 8, R"({"contentAvailable": "false")", false, {}, false},
        {"JSON but no object", 9, R"(["contentAvailable", "false"])", false, {}, false},
        {"members of other types",
         10,
         R"({"contentAvailable": "true", "script": 1, "cdn": [], "dlc": {}})",
         false,
         {},
         false},
    };
    MakeBridgeAndServer();
    json list = json::array();
    // All ten entries go out in one reply, so a refused one must not keep the later ones out: 3, 4
    // and 5 are refused, yet 6 and 7 have to arrive.
    for (const auto& c : cases)
        list.push_back(OfferEntry(c.code, c.data));
    ReplyOffers(list);

    const ServerManager::OfferMap& pending = Server().GetPendingOffers();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = pending.find(c.code);
        ASSERT_EQ(found != pending.end(), c.accepted);
        // For a refused offer the iterator is at the end of the map and must not be read.
        if (!c.accepted)
            continue;
        const OfferData& record = found->second;
        const json data = json::parse(c.data);
        EXPECT_EQ(record.id, c.code);
        EXPECT_EQ(record.data, data);
        EXPECT_EQ(record.reward, c.reward);
        EXPECT_EQ(record.price, json::object());
        EXPECT_EQ(record.popup, c.popup);
        EXPECT_FALSE(record.forced);
        EXPECT_TRUE(record.deletable);
        EXPECT_EQ(record.startTime, 1700000000u);
        EXPECT_EQ(record.endTime, 1700000900u);
        // value() gives the empty text for a missing member, so the same lines check that an offer
        // without a script or package gets empty fields. It would throw on a member of another
        // type, but the row with such members is refused and never gets here.
        EXPECT_EQ(record.script, data.value("script", ""));
        EXPECT_EQ(record.typeName, data.value("typeName", ""));
        EXPECT_EQ(record.hash, data.value("hash", ""));
        EXPECT_EQ(record.dlc, data.value("dlc", ""));
        EXPECT_EQ(record.cdn, data.value("cdn", ""));
        EXPECT_EQ(record.dlcPath, data.value("dlcPath", ""));
    }
    // A new offer goes to the pending table only; it takes a later update to bring it among the
    // received ones.
    EXPECT_TRUE(Server().GetReceivedOffers().empty());
}

// An ended offer is forced and has no times; a live one has the context's in seconds.
TEST_F(BridgeHandlersTest, AnEndedOfferRecordIsForcedAndTimeless)
{
    const json data = {{"contentAvailable", "false"}, {"price", {{"coins", 40}}}, {"typeName", 7}};
    // Real times are passed in together with the ended flag, so the zeros below show that the flag
    // overrides them.
    const OfferData ended = Nimbrel_Helper::MakeOfferRecord(12, data, true, kStartMs, kEndMs);
    EXPECT_TRUE(ended.forced);
    EXPECT_TRUE(ended.deletable);
    EXPECT_EQ(ended.startTime, 0u);
    EXPECT_EQ(ended.endTime, 0u);
    EXPECT_EQ(ended.price, (json{{"coins", 40}}));
    EXPECT_EQ(ended.typeName, "") << "a number is no type name";
    // UINT64_MAX milliseconds are about 18446744073709551 seconds, far beyond 32 bits. A plain
    // conversion would keep just the low bits and give an arbitrary time, so the limit itself is
    // expected.
    const OfferData far = Nimbrel_Helper::MakeOfferRecord(12, data, false, 0, UINT64_MAX);
    EXPECT_EQ(far.endTime, UINT32_MAX) << "held at the end of the record's range";
}

// The update, the drop and the removal wait for the server manager's queue; then an update refreshes the
// pending offer into the received ones, and a drop and a removal take the offer out of every table.
TEST_F(BridgeHandlersTest, OfferChangesWaitForTheServerManagersQueue)
{
    MakeBridgeAndServer();
    const std::string free = R"({"contentAvailable": "false"})";
    ReplyOffers({OfferEntry(1, free), OfferEntry(2, free), OfferEntry(3, free)});
    // Offer 2 is now staged as well as pending, which gives the drop two tables to clear.
    Server().StageOffer(2, Server().GetPendingOffers().at(2));
    ASSERT_EQ(Server().GetPendingOffers().size(), 3u);

    json updated = OfferEntry(1, R"({"contentAvailable": "false", "discount": 30})");
    // The end becomes 1700000960500 milliseconds, so the refreshed record must end at 1700000960.
    updated["end"] = kEndMs + 60000;
    // One reply causes all three changes: offer 1 comes with new data and a later end, offer 2
    // with data that cannot be read and is dropped, and offer 3 is missing and so removed.
    ReplyOffers({updated, OfferEntry(2, "not json")});
    EXPECT_EQ(Server().GetPendingOffers().size(), 3u) << "nothing changes inside the module's notification";
    EXPECT_EQ(Server().GetPendingOffers().at(1).endTime, 1700000900u);
    EXPECT_EQ(Server().GetStagedOffers().count(2), 1u);
    EXPECT_TRUE(Server().GetReceivedOffers().empty());

    // The queue runs all three changes here. Offer 1 leaves the pending table for the received
    // one, and 2 and 3 are gone from both.
    Server().RunTasks();
    EXPECT_TRUE(Server().GetPendingOffers().empty());
    ASSERT_EQ(Server().GetReceivedOffers().count(1), 1u);
    const OfferData& refreshed = Server().GetReceivedOffers().at(1);
    EXPECT_EQ(refreshed.endTime, 1700000960u);
    EXPECT_EQ(refreshed.data.value("discount", 0), 30);
    EXPECT_EQ(Server().GetReceivedOffers().size(), 1u);
    EXPECT_TRUE(Server().GetStagedOffers().empty()) << "a dropped offer is unstaged too";
}

// A running offer whose script cleared its deletable flag stays when the server removes it.
TEST_F(BridgeHandlersTest, ARemovedOfferStaysOnlyWhileItsScriptKeepsIt)
{
    MakeBridgeAndServer();
    TestSupport::OfferScriptsRig scripts(&m_Offers);
    const std::string free = R"({"contentAvailable": "false"})";
    ReplyOffers({OfferEntry(10, free), OfferEntry(11, free)});
    for (const int32_t id : {10, 11}) {
        // The record is a copy, so giving it a script does not alter the pending table. The offers
        // arrive without a script, and only a running one can ask to be kept.
        OfferData record = Server().GetPendingOffers().at(id);
        record.script = TestSupport::OfferScriptsRig::kPlainScript;
        TestSupport::OfferScriptsRig::Run(Server(), m_Offers, record);
    }
    // Only offer 10 is protected; 11 runs the same script and shows what happens without the
    // protection.
    m_Offers.DisableOfferDeletion(10);
    ASSERT_EQ(Server().GetOffers().size(), 2u);
    // An empty list removes both offers, but as with the other changes nothing happens until the
    // queue runs.
    ReplyOffers(json::array());
    EXPECT_EQ(Server().GetOffers().size(), 2u);
    Server().RunTasks();
    EXPECT_EQ(Server().GetOffers().count(10), 1u);
    EXPECT_EQ(Server().GetOffers().count(11), 0u);
}

TEST_F(BridgeHandlersTest, TheLeaderboardKindIsTheFirstQuotedWordInTheRawText)
{
    // The kinds have a rank, and the place in the text does not decide: "tournament" wins in the
    // first two rows although "challenge" or "daily_race" stands before it. Key or value makes no
    // difference, but the quotes must enclose exactly the word, so "tournament_2" gives no kind.
    // The text need not be JSON, as the row with "not json at all" shows.
    const struct
    {
        const char* data;
        Kind kind;
    } cases[] = {
        {R"({"challenge": {"cid": 1}, "type": "tournament"})", Kind::Tournament},
        {R"({"daily_race": 1, "tournament": 2})", Kind::Tournament},
        {R"({"type": "daily_race"})", Kind::DailyRace},
        {R"({"challenge": {"cid": 1}})", Kind::Challenge},
        {R"({"type": "challenge"})", Kind::Challenge},
        {R"({"type": "tournament_2"})", Kind::None},
        {R"({"challenges": [], "race": "daily_race_1"})", Kind::None},
        {"tournament daily_race challenge", Kind::None},
        {R"(not json at all "challenge")", Kind::Challenge},
        {"", Kind::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(Nimbrel_Helper::FindLeaderboardKind(c.data), c.kind);
    }
}

// Each manager gets its copy from the queue: the module's own record is gone by then.
TEST_F(BridgeHandlersTest, LeaderboardsReachTheirManagerFromTheQueue)
{
    MakeBridgeAndServer();
    json daily = BoardEntry("dr", Described("daily_race"));
    daily["reg"] = 5;
    const json tournament = BoardEntry("tn", Described("tournament"));
    const json challenge = BoardEntry("ch", R"({"challenge": {"cid": 1}})");
    // The board named plain has no kind the bridge knows, so it must reach neither manager.
    ReplyBoards({tournament, daily, challenge, BoardEntry("plain", R"({"type": "tournament_2"})")});
    EXPECT_TRUE(Relayed().empty()) << "nothing reaches a manager inside the module's notification";
    // The tournament manager is a real one and leaves no calls for Relayed() to find, so its
    // boards are looked up by id.
    EXPECT_EQ(m_Tournaments.FindTournamentData("tn"), nullptr);
    Server().RunTasks();
    EXPECT_EQ(Relayed(), std::vector<std::string>{"ChallengeManager::OnLeaderboard(ch)"});
    const Skyhaul::TournamentData* added = m_Tournaments.FindTournamentData("tn");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetType(), Skyhaul::TournamentManager::kTypeTournament);
    ASSERT_NE(m_Tournaments.FindTournamentData("dr"), nullptr);
    EXPECT_EQ(m_Tournaments.FindTournamentData("dr")->GetType(), Skyhaul::TournamentManager::kTypeDailyRace);
    EXPECT_EQ(m_Tournaments.FindTournamentData("plain"), nullptr);

    StandInLog::Clear();
    // The two updates differ on purpose: the tournament's description changes from fuel 0 to 4,
    // while the challenge keeps its data and only its name changes.
    json changed = tournament;
    changed["data"] = Described("tournament", 4);
    json changedChallenge = challenge;
    changedChallenge["name"] = "renamed";
    // The daily race is left out of this list and of the next one; the checks at the end expect it
    // to be gone.
    ReplyBoards({changed, changedChallenge});
    EXPECT_EQ(m_Tournaments.FindTournamentData("tn")->GetFuel(), 0);
    Server().RunTasks();
    EXPECT_EQ(Relayed(), std::vector<std::string>{"ChallengeManager::OnLeaderboardUpdated(ch)"});
    // Looked up anew and not through the earlier pointer, so the test does not rely on the update
    // keeping the same object.
    ASSERT_NE(m_Tournaments.FindTournamentData("tn"), nullptr);
    EXPECT_EQ(m_Tournaments.FindTournamentData("tn")->GetFuel(), 4) << "the update reached the tournament";

    StandInLog::Clear();
    // An empty list removes every remaining board. The challenge manager is told of its own board
    // only, and the tournament manager no longer finds its two.
    ReplyBoards(json::array());
    EXPECT_TRUE(Relayed().empty());
    Server().RunTasks();
    EXPECT_EQ(Relayed(), std::vector<std::string>{"ChallengeManager::OnLeaderboardRemoved(ch)"});
    EXPECT_EQ(m_Tournaments.FindTournamentData("dr"), nullptr);
    EXPECT_EQ(m_Tournaments.FindTournamentData("tn"), nullptr);
}

TEST_F(BridgeHandlersTest, WarningsActByTheirCode)
{
    // Each code has one effect: 29 logs out of Facebook and clears the stored id, 12 shows an
    // alert, 10 queues popup 30, and 11 does none of these.
    const struct
    {
        int32_t code;
        bool loggedOut;
        bool alert;
        std::vector<int32_t> popups;
    } cases[] = {
        {29, true, false, {}},
        {12, false, true, {}},
        {11, false, false, {}},
        {10, false, false, {30}},
    };
    Skyhaul::MyUserDelegates delegates;
    Platform::SetUserDelegates(&delegates);
    // A format in the message must come out as it stands.
    const std::string message = "Update now %s %n%%";
    TestSupport::TempDir dir;
    const std::string socialAnswers = dir.Path() + "social.json";
    // The temporary stream is destroyed at the end of this statement, which closes the file; its
    // content is therefore written before the path is handed over below.
    std::ofstream(socialAnswers) << R"({"facebook": {"loggedIn": true, "userId": "fb-1"}})";
    MakeBridge();
    // The rows share one bridge and its pending popups are not cleared between them. The row for
    // 10 has to stay last, or the rows after it would find 30 still waiting.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The first row logs the player out, so the id and the login are set up again for each
        // row.
        Client().GetSettings()->SetFacebookId("fb-1", false);
        Social::SetAnswersPath(socialAnswers);
        StandInLog::Clear();
        Skyhaul::ClearShownAlerts();
        ReplyWarning(c.code, message);
        EXPECT_EQ(Social::IsFacebookLoggedIn(), !c.loggedOut);
        EXPECT_EQ(Client().GetSettings()->GetFacebookId(), c.loggedOut ? "" : "fb-1");
        const std::vector<Skyhaul::ShownAlert>& alerts = Skyhaul::GetShownAlerts();
        ASSERT_EQ(alerts.size(), c.alert ? 1u : 0u);
        if (c.alert) {
            EXPECT_EQ(alerts[0].title, "Nimbrel Warning");
            EXPECT_EQ(alerts[0].message, message);
            EXPECT_EQ(alerts[0].button, "OK");
        }
        EXPECT_EQ(bridge->GetPendingPopups(), c.popups);
    }
    // The delegates are a local object, so they are unregistered before they go out of scope.
    Platform::SetUserDelegates(nullptr);
    Social::Reset();
}

// The server repeats its warning on every reply: a text shows again only once its alert was closed.
TEST_F(BridgeHandlersTest, AWarningAlertShowsOncePerTextWhileOneIsOpen)
{
    const struct
    {
        const char* step;
        // Null: the player presses the oldest open alert's button instead.
        const char* warning;
        // How many alerts have been shown so far, closed ones included, which is why closing one
        // leaves the number at 2.
        size_t alerts;
    } steps[] = {
        {"first", "Sample services", 1},
        {"same text while open", "Sample services", 1},
        {"another text", "Maintenance at noon", 2},
        {"the first again", "Sample services", 2},
        {"the first closed", nullptr, 2},
        {"the first once closed", "Sample services", 3},
        {"the second, still open", "Maintenance at noon", 3},
    };
    MakeBridge();
    Skyhaul::ClearShownAlerts();
    // Every step builds on the ones before it. The first text is held back while its alert is open
    // and shows again after the button was pressed, which makes three; the second text was not
    // closed and is still held back in the last step.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        if (s.warning)
            ReplyWarning(12, s.warning);
        else
            Skyhaul::PressAlertButton();
        ASSERT_EQ(Skyhaul::GetShownAlerts().size(), s.alerts);
        if (s.warning)
            EXPECT_TRUE(Skyhaul::IsAlertOpen("Nimbrel Warning", s.warning));
    }
    // The third alert must be the first text shown anew, which the count alone would not tell.
    EXPECT_EQ(Skyhaul::GetShownAlerts().back().message, "Sample services");
    Skyhaul::ClearShownAlerts();
}

TEST_F(BridgeHandlersTest, ANotificationActionKeepsTheMessageForLocalElseTheAction)
{
    const struct
    {
        const char* message;
        const char* action;
        bool local;
        const char* kept;
    } cases[] = {
        {"m0", "", false, "before"},
        {"local-1", "local", true, "local-1"},
        {"m2", "open", false, "open"},
    };
    MakeBridge();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        // Set anew for each row, so a row that keeps nothing is seen by the unchanged "before" and
        // not by what the row above left.
        bridge->SetPendingNotificationAction("before");
        // Firing the listeners directly takes the place of a real notification. With an empty
        // action the value stays; in the local row the message is kept, and otherwise the action:
        // "m2" with "open" leaves "open".
        bridge->GetUtilsHelper()->GetNotificationListeners().Fire(c.message, c.action, c.local);
        EXPECT_EQ(bridge->GetPendingNotificationAction(), c.kept);
    }
}

// The peer's first reply brings the offer, the leaderboard and the warning; the offer is pending at
// once, the alert shows at once, and the leaderboard waits for the queue.
TEST_F(BridgeHandlersTest, ThePeersOfferLeaderboardAndWarningReachTheGame)
{
    StartPeer(
        {{"session", {{"pid", "player-7"}}},
         {"offers",
          {{"ocid", "o1"},
           {"list", json::array({OfferEntry(4102, R"({"contentAvailable": "false", "popup": "true"})")})}}},
         {"lboards", {{"lcid", "l1"}, {"list", json::array({BoardEntry("tn-1", Described("tournament"))})}}},
         {"reply", {{"warn", json::array({{{"code", 12}, {"msg", "from the peer"}}})}}}});
    MakeBridge();
    // The server manager is in place before the session starts, so it is there when the first
    // reply brings the offer.
    MakeServer();
    Nimbrel_Helper::SetServerType(1);
    bridge->Init();
    bridge->Start();
    // The replies arrive only while the test pumps, so each result is waited for and not checked
    // at once.
    ASSERT_TRUE(PumpUntil([&] { return Server().GetPendingOffers().count(4102) != 0; }));
    EXPECT_TRUE(Server().GetPendingOffers().at(4102).popup);
    ASSERT_TRUE(PumpUntil([&] { return !Skyhaul::GetShownAlerts().empty(); }));
    EXPECT_EQ(Skyhaul::GetShownAlerts()[0].message, "from the peer");
    // Pumping does not run the server manager's queue, so the leaderboard is still held there
    // although the offer and the alert have come through.
    EXPECT_EQ(m_Tournaments.FindTournamentData("tn-1"), nullptr);
    Server().RunTasks();
    EXPECT_NE(m_Tournaments.FindTournamentData("tn-1"), nullptr);
}

// An offer seen before the session knew its player counts for the first player whose data arrives; one
// seen in a player's session counts only for that player.
TEST_F(BridgeHandlersTest, SeenOffersBelongToTheSessionsPlayerOrToAny)
{
    StartPeer({{"session", {{"pid", "A"}}}});
    MakeBridgeAndServer();
    const std::string free = R"({"contentAvailable": "false"})";
    // json::array is spelled out because a single entry in plain braces may be taken as the entry
    // itself and not as a list of one.
    ReplyOffers(json::array({OfferEntry(5, free)}));
    Nimbrel_Helper::SetServerType(1);
    bridge->Init();
    bridge->Start();
    ASSERT_TRUE(PumpUntilOpened());
    ASSERT_EQ(Session().GetPlayerId(false), "A");
    // Offer 6 is new and arrives in A's session. Offer 5 was seen before any player was known, and
    // its repetition here must not tie it to A.
    ReplyOffers({OfferEntry(5, free), OfferEntry(6, free)});

    std::string error;
    // The running peer now answers with another player, so reopening the same session switches it
    // from A to B.
    ASSERT_TRUE(peer.Configure(R"({"session": {"pid": "B"}})", &error)) << error;
    ASSERT_TRUE(Session().Reopen(false));
    // Both conditions are needed: the state alone could still be that of A's session, before the
    // reopening took effect.
    ASSERT_TRUE(PumpUntil([&] {
        return Session().GetState() == Nimbrel::Context::SessionState::Opened &&
               Session().GetPlayerId(false) == "B";
    }));
    Nimbrel_Helper::SetPlayerDataReady(true);
    // The seen offers are stored by this update, after the player's data has been marked ready. By
    // then the session is B's, so offer 5 is written with a count of 1 and offer 6 is left out.
    bridge->Update(0.016f);
    const json* stored = Skyhaul::DataIniter::FindBlobValue("offers_available", "Offers_Available");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(*stored, (json{{"5", 1}})) << "offer 6 was seen by A";
}

// The deleted account's popup comes over the top unit once the start screen has gone; the bridge has no
// client there, so only the popup is left of the warning.
class BridgeDeletedAccountTest : public DialogTest::DialogManagerTest
{
};

TEST_F(BridgeDeletedAccountTest, TheConfirmedDeletionPopupShowsOverTheTopUnit)
{
    PassStartScreen();
    Show("Menu");
    PastFade();
    // The warning is built by hand and given to the bridge's handler, as there is no client whose
    // module could deliver it.
    Nimbrel::Context::Warning warning(nullptr, json{{"code", 29}});
    m_Bridge.OnWarning(&warning);
    // The popup has to get past its fade before the stack is read. The menu must still be there
    // beneath it.
    PastFade();
    EXPECT_EQ(Stack(), "Menu Popup_ConfirmedPlayerDeletion");
}
}
