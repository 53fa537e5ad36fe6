// The player data the peer keeps across the sessions of one running peer: the session's "ud" on a
// player's first open, then what the finished levels made of it.
#include "PeerClient.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using nlohmann::json;
using namespace PeerTest;

// A score of 250 on level 1 fits its two stars, and -1 marks level 2 as open but not yet won. The
// total of 4 is more than the stars listed, which shows that the peer adds the gain to it and does
// not count it anew.
const json kPlayerData = json::parse(R"({"coins": 9, "stars": 4, "locStars": {"1": {"1": 2}},
                                         "locScore": {"1": {"1": 250, "2": -1}}})");
// Level 3's first star needs no score, so it is never reached.
const json kLevelStars =
    json::parse(R"({"1": {"1": [100, 200, 300], "2": [150, 300, 450], "3": [0, 400, 600]}})");

std::string Scenario(const json& session)
{
    return json{{"session", session}, {"levelStars", kLevelStars}}.dump();
}

// The answers stand in the order of the commands, and one command was sent, so the first is the
// session. Its "sid" serves later requests and its "pid" finds the kept data.
json OpenSession(ServicesPeer::Peer& peer, const std::string& did)
{
    return Reply(Send(peer, Body({{"open-session", {{"did", did}}}})))["data"]["ccrd"][0];
}

// Code 2 reports a finished level, won or lost by its score, while 0 and 1 stand for one left and
// one restarted. A null score leaves the member out, which is how the faulty report is made.
json LevelEnd(int code, int level, const json& score, int location = 1)
{
    json report = {{"code", code},      {"key", std::to_string(location) + "." + std::to_string(level)},
                   {"loc", location},   {"lvl", level},
                   {"lvl_Pass", 99.84}, {"served-clients", 3}};
    if (!score.is_null())
        report["score"] = score;
    return report;
}

// The status is "ok" even for a faulty report; the fault shows only in the journal.
void Report(ServicesPeer::Peer& peer, const std::string& sid, const json& report)
{
    const json data = {{"sess", {{"sid", sid}}}, {"ri", 1}};
    EXPECT_EQ(Reply(Send(peer, Body({{"lvl-end", report}}, data)))["status"], "ok");
}

TEST(ServicesPeerPlayerData, FinishedLevelsChangeTheKeptDataAsTheGameCountsThem)
{
    struct Case
    {
        const char* name;
        json report;
        const char* change; // merged into the scenario's player data
        bool fault = false;
    };
    // Stars follow the score table. On level 2, 310 reaches 300 but not 450, so two stars lift the
    // total from 4 to 6 and level 3 opens with -1. There 149 misses 150: the score is kept, but no
    // star is given and nothing opens. On level 3, 399 earns nothing, while 450 passes 400 and
    // gives two stars although the first star is never reached.
    const Case cases[] = {
        {"a won level raises its score and stars, and the total", LevelEnd(2, 1, 320),
         R"({"locScore": {"1": {"1": 320}}, "locStars": {"1": {"1": 3}}, "stars": 5})"},
        {"a lower score and fewer stars keep the old", LevelEnd(2, 1, 120), "{}"},
        {"a first win opens the next level", LevelEnd(2, 2, 310),
         R"({"locScore": {"1": {"2": 310, "3": -1}}, "locStars": {"1": {"2": 2}}, "stars": 6})"},
        {"a lost level keeps its best score only", LevelEnd(2, 2, 149), R"({"locScore": {"1": {"2": 149}}})"},
        {"a star that needs no score is never reached", LevelEnd(2, 3, 399),
         R"({"locScore": {"1": {"3": 399}}})"},
        {"the higher stars still count after it", LevelEnd(2, 3, 450),
         R"({"locScore": {"1": {"3": 450, "4": -1}}, "locStars": {"1": {"3": 2}}, "stars": 6})"},
        {"a level without star scores earns none", LevelEnd(2, 1, 5000, 2),
         R"({"locScore": {"2": {"1": 5000}}})"},
        {"a level left changes nothing", LevelEnd(0, 1, 320), "{}"},
        {"a level restarted changes nothing", LevelEnd(1, 2, 310), "{}"},
        {"a finished level without a score is the client's fault", LevelEnd(2, 1, nullptr), "{}", true},
        {"so is a level that is no number", LevelEnd(2, 0, 320), "{}", true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A new peer for each case, so that each starts from the same player data.
        const auto peer = StartPeer(Scenario({{"ud", kPlayerData}}));
        const json session = OpenSession(*peer, "device-1");
        EXPECT_EQ(session["ud"], kPlayerData);
        Report(*peer, session["sid"], test.report);

        json expected = kPlayerData;
        // A merge patch goes into nested objects and replaces just the members it names: changing
        // level 2 keeps the 250 of level 1, and "{}" changes nothing.
        expected.merge_patch(json::parse(test.change));
        // Compared as parsed JSON, so the order of members in the text does not matter.
        EXPECT_EQ(json::parse(peer->GetPlayerData(session["pid"])), expected);
        // The next session of the player finds it.
        EXPECT_EQ(OpenSession(*peer, "device-1")["ud"], expected);
        EXPECT_EQ(peer->GetJournal().protocolFaults.size(), test.fault ? 1u : 0u);
    }
}

TEST(ServicesPeerPlayerData, EachPlayerKeepsTheirOwnUntilANewSessionDocument)
{
    const auto peer = StartPeer(Scenario({{"ud", kPlayerData}}));
    const json first = OpenSession(*peer, "device-1");
    // 460 passes the highest score of level 2, 450, and earns all three stars.
    Report(*peer, first["sid"], LevelEnd(2, 2, 460));
    const json won = json::parse(peer->GetPlayerData(first["pid"]));
    EXPECT_EQ(won["locStars"]["1"]["2"], 3);

    const json other = OpenSession(*peer, "device-2");
    EXPECT_EQ(other["ud"], kPlayerData);
    // Opening a session for another device in between must not disturb the first player's data.
    EXPECT_EQ(OpenSession(*peer, "device-1")["ud"], won);
    std::vector<std::string> players = {first["pid"], other["pid"]};
    // The ids are sorted here because the peer is expected to list its kept players in that order.
    std::sort(players.begin(), players.end());
    EXPECT_EQ(peer->GetKeptPlayers(), players);
    EXPECT_EQ(peer->GetPlayerData("no-such-player"), "");

    // Star scores alone leave the kept data; a session document starts every player afresh.
    std::string error;
    ASSERT_TRUE(peer->Configure(json{{"levelStars", json::object()}}.dump(), &error)) << error;
    EXPECT_EQ(OpenSession(*peer, "device-1")["ud"], won);
    const json fresh = {{"coins", 1}};
    ASSERT_TRUE(peer->Configure(json{{"session", {{"ud", fresh}}}}.dump(), &error)) << error;
    // The kept data is gone as soon as the document is accepted; the player gets the new data with
    // the next session.
    EXPECT_EQ(peer->GetPlayerData(first["pid"]), "");
    EXPECT_EQ(OpenSession(*peer, "device-1")["ud"], fresh);

    // A player opened without "ud" has nothing kept, and a level end gives them none.
    ASSERT_TRUE(peer->Configure(json{{"session", {{"pid", "named"}}}}.dump(), &error)) << error;
    // The session document fixes the "pid", so the player can be looked up by that name.
    const json named = OpenSession(*peer, "device-3");
    Report(*peer, named["sid"], LevelEnd(2, 1, 320));
    EXPECT_EQ(peer->GetPlayerData("named"), "");
    EXPECT_FALSE(OpenSession(*peer, "device-3").contains("ud"));
}

// A completed tutorial stays done for the next session of its player; a command without a whole id is
// the client's fault and keeps nothing.
TEST(ServicesPeerPlayerData, ACompletedTutorialIsKeptDone)
{
    const auto peer = StartPeer(Scenario({{"ud", kPlayerData}}));
    const json session = OpenSession(*peer, "device-1");
    int request = 0;
    // The number 2 is recorded. The text "3" and the missing id are each noted as a fault, which
    // makes the two expected at the end, yet all three requests are answered with "ok".
    for (const json& payload : {json{{"id", 2}}, json{{"id", "3"}}, json::object()}) {
        // The counter goes up with each request because all three belong to one session.
        const json data = {{"sess", {{"sid", session["sid"]}}}, {"ri", ++request}};
        EXPECT_EQ(Reply(Send(*peer, Body({{"compl-tutorial", payload}}, data)))["status"], "ok");
    }

    json expected = kPlayerData;
    // The id becomes a member name and so turns into text. The player data had no such object
    // before, so the first completed tutorial creates it.
    expected["tutorialState"] = {{"2", true}};
    EXPECT_EQ(OpenSession(*peer, "device-1")["ud"], expected);
    EXPECT_EQ(peer->GetJournal().protocolFaults.size(), 2u);
}

// The shipped scenarios count a level's stars with the scores the game itself uses for location 1.
TEST(ServicesPeerPlayerData, ShippedScenariosCountStarsAsTheSampleGameConfiguration)
{
    // The folder and file name are joined as string literals, so the folder has to end with a
    // separator.
    const json config = json::parse(TestSupport::ReadFile(SKYHAUL_SERVICES_DATA "GameConfig.json"));
    json expected = json::object();
    // Builds the same shape as "levelStars", location then level, with the scores for one, two and
    // three stars in that order.
    for (const auto& [level, entry] : config.at("locations").at("1").at("levels").items())
        expected["1"][level] = {entry.at("low"), entry.at("medium"), entry.at("high")};
    for (const char* name : {"sample.json", "returning.json"}) {
        SCOPED_TRACE(name);
        const std::string file = std::string(SKYHAUL_SERVICES_DATA) + name;
        // Never started: loading the file is enough to show that the peer accepts it, and the
        // scores are then compared from the file itself.
        ServicesPeer::Peer peer;
        std::string error;
        EXPECT_TRUE(peer.ConfigureFromFile(file, &error)) << error;
        EXPECT_EQ(json::parse(TestSupport::ReadFile(file)).at("levelStars"), expected);
    }
}
}
