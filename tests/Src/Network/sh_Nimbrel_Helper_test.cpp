// The bridge without a client: no bridge until one is installed, each condition answers as set, apart
// from the others, and each sender call is recorded with its command and payload as compact JSON.
#include "Src/Network/sh_Nimbrel_Helper.h"

#include "Nimbrel/Context/Settings.h"
#include "Src/ChallengeRig.h"
#include "Src/Content/ContentHelperRig.h"
#include "Src/Content/sh_DLC_Helper.h"
#include "Src/GameDataRig.h"
#include "Src/Saves/SaveSlotFixture.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/Tournaments/sh_ChallengeManager.h"
#include "Src/sh_GameData.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Skyhaul::Nimbrel_Helper;

// Constructing a bridge does not install it; only SetInstance does. The registered pointer does
// not own the bridge, so the destructor has to withdraw it, or GetInstance would hand out an
// object that is gone.
TEST(Nimbrel_Helper, ThereIsNoBridgeUntilOneIsInstalledAndNoneAfterItGoes)
{
    EXPECT_EQ(Nimbrel_Helper::GetInstance(), nullptr);
    auto bridge = std::make_unique<Nimbrel_Helper>();
    EXPECT_EQ(Nimbrel_Helper::GetInstance(), nullptr);
    Nimbrel_Helper::SetInstance(bridge.get());
    EXPECT_EQ(Nimbrel_Helper::GetInstance(), bridge.get());
    bridge.reset();
    EXPECT_EQ(Nimbrel_Helper::GetInstance(), nullptr);
}

TEST(Nimbrel_Helper, EachConditionAnswersAsSet)
{
    // The first three rows set one condition each, so a query that reads another's answer fails in
    // at least one of them. The last row shows that they can hold together.
    const struct
    {
        bool connected, alive, ready;
    } cases[] = {{true, false, false}, {false, true, false}, {false, false, true}, {true, true, true}};
    Nimbrel_Helper bridge;
    // A bridge constructed without a client is in the answers mode, where the queries return what
    // the setters stored.
    ASSERT_EQ(bridge.GetMode(), Nimbrel_Helper::Mode::Answers);
    Nimbrel_Helper::SetInstance(&bridge);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.connected << c.alive << c.ready);
        Nimbrel_Helper::SetInternetConnected(c.connected);
        Nimbrel_Helper::SetSessionAlive(c.alive);
        Nimbrel_Helper::SetSessionReady(c.ready);
        EXPECT_EQ(bridge.IsInternetConnected(), c.connected);
        EXPECT_EQ(bridge.IsSessionAlive(), c.alive);
        EXPECT_EQ(bridge.IsSessionReady(), c.ready);
    }
    // Resetting clears the answers but leaves the bridge installed, so the three checks after it
    // still ask a live bridge.
    Nimbrel_Helper::ResetAnswers();
    EXPECT_FALSE(bridge.IsInternetConnected());
    EXPECT_FALSE(bridge.IsSessionAlive());
    EXPECT_FALSE(bridge.IsSessionReady());
    // Set to true before the bridge is withdrawn, so the false that follows can come only from the
    // missing bridge and not from the answer.
    Nimbrel_Helper::SetSessionAlive(true);
    Nimbrel_Helper::SetInstance(nullptr);
    EXPECT_FALSE(Nimbrel_Helper::IsSessionAlive()) << "no bridge, no session";
    // The answers outlive the bridge as state of the process; left set, they would leak into the
    // next test.
    Nimbrel_Helper::ResetAnswers();
}

// With a content helper the player data counts as ready once the helper has installed the game config
// and is neither checking it again nor waiting to retry it, whatever the player data holds; without
// one, once a config is installed. Either way the player's data must have arrived.
TEST(Nimbrel_Helper, PlayerDataIsReadyOnlyWithTheGameConfigInstalledAndThePlayerArrived)
{
    // The smallest game config used here, shared by both tables. It is const, so a case that
    // installs it directly passes a copy.
    const nlohmann::json document = {{"hbidRewardST", {{"level", 2}}}};
    // The first two rows differ only in the player's arrival. The others have the player arrived
    // and differ in the state of the content helper, so each false there is owed to the config.
    const struct
    {
        const char* what;
        std::function<void(TestSupport::ContentHelperRig&)> prepare;
        bool arrived, ready;
    } withHelper[] = {
        {"installed",
         [&](TestSupport::ContentHelperRig& rig) { ASSERT_TRUE(rig.InstallGameConfig(document)); }, true,
         true},
        {"installed, player not arrived",
         [&](TestSupport::ContentHelperRig& rig) { ASSERT_TRUE(rig.InstallGameConfig(document)); }, false,
         false},
        {"not installed by the helper although the player data holds a config",
         [&](TestSupport::ContentHelperRig&) {
             // Puts the config into the player data directly, past the content helper. The data
             // then holds one, yet the helper never installed it, and the helper's word decides.
             nlohmann::json config = document;
             Skyhaul::GameData::SetGameConfig(config);
         },
         true, false},
        {"installed, then checked again",
         [&](TestSupport::ContentHelperRig& rig) {
             // Installs first and then starts another check, so the config is present throughout.
             // Nothing is pumped afterwards, so the check is still running when the query is made.
             ASSERT_TRUE(rig.InstallGameConfig(document));
             rig.Helper().CheckDownloadParseGameConfig();
             ASSERT_TRUE(rig.Helper().IsGameConfigChecking());
         },
         true, false},
        {"not installable, a retry pending",
         [&](TestSupport::ContentHelperRig& rig) {
             // A lone brace is cut-off JSON, so the config can be listed but not installed.
             // Waiting for the check to end leaves the pending retry as the state under test,
             // apart from the running check of the row before.
             rig.ListGameConfig("{");
             rig.Helper().CheckDownloadParseGameConfig();
             ASSERT_TRUE(rig.PumpUntil([&rig] { return !rig.Helper().IsGameConfigChecking(); }));
             ASSERT_TRUE(rig.Helper().IsGameConfigRetryPending());
         },
         true, false},
    };
    // Every case builds its own rigs, because the states of the helper build on each other and
    // could not be undone in place.
    for (const auto& c : withHelper) {
        SCOPED_TRACE(c.what);
        TestSupport::GameDataRig data;
        {
            // Lives in an inner scope so that the helper and the bridge are gone before the game
            // config is cleared below. The bridge is declared after the rig and therefore goes
            // first.
            TestSupport::ContentHelperRig rig;
            // An ASSERT that fails inside prepare leaves only the lambda. The case still runs on
            // to the query, with the failure already on record under its trace.
            c.prepare(rig);
            Nimbrel_Helper::SetPlayerDataReady(c.arrived);
            Nimbrel_Helper bridge;
            Nimbrel_Helper::SetInstance(&bridge);
            EXPECT_EQ(Nimbrel_Helper::IsPlayerDataReady(), c.ready);
        }
        // The game config belongs to the process. Without this, the next case would begin with the
        // config of this one already installed.
        nlohmann::json none;
        Skyhaul::GameData::SetGameConfig(none);
    }

    // The same question with only the player data to go by: the config counts as installed as soon
    // as GameData holds one, and the arrival is needed as before.
    const struct
    {
        const char* what;
        bool installed, arrived, ready;
    } withoutHelper[] = {
        {"installed", true, true, true},
        {"installed, player not arrived", true, false, false},
        {"not installed", false, true, false},
    };
    for (const auto& c : withoutHelper) {
        SCOPED_TRACE(std::string("without a helper: ") + c.what);
        TestSupport::GameDataRig data;
        // Confirms that the rigs of the first table took their helper with them; a helper left
        // over would decide these cases instead of the player data.
        ASSERT_EQ(Skyhaul::DLC_Helper::GetInstance(), nullptr);
        // A default JSON value is null, which stands for no config.
        nlohmann::json config = c.installed ? document : nlohmann::json();
        Skyhaul::GameData::SetGameConfig(config);
        Nimbrel_Helper::SetPlayerDataReady(c.arrived);
        {
            Nimbrel_Helper bridge;
            Nimbrel_Helper::SetInstance(&bridge);
            EXPECT_EQ(Nimbrel_Helper::IsPlayerDataReady(), c.ready);
        }
        // Asked once the bridge has left its scope. In the first row config and player are still
        // both there, so the false can come only from the missing bridge.
        EXPECT_FALSE(Nimbrel_Helper::IsPlayerDataReady()) << "no bridge, no player data";
        nlohmann::json none;
        Skyhaul::GameData::SetGameConfig(none);
    }
}

// The client settings' platform kind by its name; kinds without one, and the gaps between them, are
// "UNKNOWN"; "null" without a client.
TEST(Nimbrel_Helper, ThePlatformNameIsTheClientSettingsKindsName)
{
    // Covers both ends, -1 and 9, and the gaps 0, 5 and 7 between the kinds that have a name.
    const struct
    {
        int32_t kind;
        const char* name;
    } cases[] = {
        {-1, "UNKNOWN"}, {0, "UNKNOWN"}, {1, "ANDROID"}, {2, "IOS"}, {3, "MAC"},     {4, "WINSTORE"},
        {5, "UNKNOWN"},  {6, "AMAZON"},  {7, "UNKNOWN"}, {8, "PC"},  {9, "UNKNOWN"},
    };
    // Needed only for its client, whose settings hold the platform kind.
    TestSupport::ContentHelperRig rig;
    const Nimbrel_Helper bridge;
    EXPECT_EQ(bridge.GetPlatformName(), "null");
    // The bridge borrows this client. The pointer is taken back below while the rig still stands,
    // so it never outlives what it points to.
    Nimbrel_Helper::SetManager(&rig.Client());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // The kind changes under one and the same bridge, so the name has to be read from the
        // settings at every call and cannot be kept from the first.
        rig.Client().GetSettings()->SetPlatform(c.kind);
        EXPECT_EQ(bridge.GetPlatformName(), c.name);
    }
    Nimbrel_Helper::SetManager(nullptr);
    // Taking the client away brings back the text "null"; the last name is not remembered.
    EXPECT_EQ(bridge.GetPlatformName(), "null");
    Nimbrel_Helper::ResetAnswers();
    Skyhaul::StandInLog::Clear();
}

TEST(Nimbrel_Helper, ThePendingNotificationActionIsKeptUntilCleared)
{
    Nimbrel_Helper bridge;
    EXPECT_FALSE(bridge.HasPendingNotificationAction());
    bridge.SetPendingNotificationAction("offer-7");
    EXPECT_TRUE(bridge.HasPendingNotificationAction());
    EXPECT_EQ(bridge.GetPendingNotificationAction(), "offer-7");
    bridge.ClearPendingNotificationAction();
    EXPECT_FALSE(bridge.HasPendingNotificationAction());
    // Whether an action is pending is told by its text alone, so setting an empty one leaves the
    // same state as clearing.
    bridge.SetPendingNotificationAction("");
    EXPECT_FALSE(bridge.HasPendingNotificationAction()) << "an empty action is none";
    Skyhaul::StandInLog::Clear();
}
}

// Without a client every sender only records its command and payload; a task report records its
// arguments.
namespace
{
using Skyhaul::ChallengeManager;
using Skyhaul::StandInLog;

// The recorded calls are shared by the process. They are cleared before each test so that it sees
// only its own, and afterwards so that it leaves none behind.
class BridgeCommands : public testing::Test
{
protected:
    void SetUp() override { StandInLog::Clear(); }
    void TearDown() override { StandInLog::Clear(); }

    // The calls recorded under that operation.
    static std::vector<std::string> Recorded(const std::string& operation)
    {
        // The opening bracket belongs to the prefix, so an operation whose name merely begins with
        // the one asked for is not taken along. The order of the calls is kept.
        std::vector<std::string> calls;
        for (const std::string& call : StandInLog::GetCalls())
            if (call.rfind(operation + "(", 0) == 0)
                calls.push_back(call);
        return calls;
    }

    // Has no client and is not installed as the instance; the senders are called on the object
    // itself.
    Nimbrel_Helper m_Bridge;
};

TEST_F(BridgeCommands, EachSenderRecordsItsCommandAndBody)
{
    // The keys are written as lid, lvl, code but recorded as code, lid, lvl, because
    // nlohmann::json keeps the members of an object sorted by name.
    const nlohmann::json report = {{"lid", "t-1"}, {"lvl", 4}, {"code", 2}};
    // A level's key joins location and level with a dot, so 3 and 12 give "3.12". The flag of
    // SendLevelResult picks lvl-end or lvl-upd. SendLevelEnd picks tn-lvl-end when it is true but
    // shares lvl-upd when it is false; its last argument is recorded after the payload.
    const struct
    {
        const char* what;
        std::function<void(Nimbrel_Helper&)> send;
        // The whole recorded text, so the kind of a value counts too: CompleteTask sends its id as
        // the number 7, ClaimTask sends it as the text "7".
        std::string recorded;
    } cases[] = {
        {"level start", [](Nimbrel_Helper& b) { b.SendLevelStart(3, 12, 0); },
         R"(Nimbrel_Helper::SendLevelStart(lvl-start, {"code":0,"key":"3.12","loc":3,"lvl":12}))"},
        {"level restart", [](Nimbrel_Helper& b) { b.SendLevelStart(10, 1, 1); },
         R"(Nimbrel_Helper::SendLevelStart(lvl-start, {"code":1,"key":"10.1","loc":10,"lvl":1}))"},
        {"level end", [&](Nimbrel_Helper& b) { b.SendLevelResult(report, true); },
         R"(Nimbrel_Helper::SendLevelResult(lvl-end, {"code":2,"lid":"t-1","lvl":4}))"},
        {"level update", [&](Nimbrel_Helper& b) { b.SendLevelResult(report, false); },
         R"(Nimbrel_Helper::SendLevelResult(lvl-upd, {"code":2,"lid":"t-1","lvl":4}))"},
        {"tournament level end", [&](Nimbrel_Helper& b) { b.SendLevelEnd(report, true, true); },
         R"(Nimbrel_Helper::SendLevelEnd(tn-lvl-end, {"code":2,"lid":"t-1","lvl":4}, true))"},
        {"tournament level update", [&](Nimbrel_Helper& b) { b.SendLevelEnd(report, false, false); },
         R"(Nimbrel_Helper::SendLevelEnd(lvl-upd, {"code":2,"lid":"t-1","lvl":4}, false))"},
        {"tournament level start", [&](Nimbrel_Helper& b) { b.SendTournamentLevelStart(report); },
         R"(Nimbrel_Helper::SendTournamentLevelStart(tn-lvl-start, {"code":2,"lid":"t-1","lvl":4}))"},
        {"tournament update", [&](Nimbrel_Helper& b) { b.SendTournamentUpdate(report); },
         R"(Nimbrel_Helper::SendTournamentUpdate(tn-u, {"code":2,"lid":"t-1","lvl":4}))"},
        {"task progress", [](Nimbrel_Helper& b) { b.UpdateTasks(3, 7, 5); },
         "Nimbrel_Helper::UpdateTasks(3, 7, 5)"},
        {"task words",
         [](Nimbrel_Helper& b) {
             // The second word is the largest value of 64 bits and must be printed unsigned, not
             // as -1. The progress argument goes the other way: it is passed as unsigned but
             // recorded as -1.
             const std::vector<uint64_t> words = {5, 18446744073709551615u};
             b.UpdateTasks(3, 7, static_cast<unsigned>(-1), &words);
         },
         "Nimbrel_Helper::UpdateTasks(3, 7, -1, [5,18446744073709551615])"},
        {"location reward", [](Nimbrel_Helper& b) { b.ClaimLocationReward(3, 2); },
         R"(Nimbrel_Helper::ClaimLocationReward(cla-loc-rew, {"loc":3,"rid":2}))"},
        {"task completed", [](Nimbrel_Helper& b) { b.CompleteTask(3, 7); },
         R"(Nimbrel_Helper::CompleteTask(complete-task, {"id":7,"loc":3}))"},
        {"task claimed", [](Nimbrel_Helper& b) { b.ClaimTask("7", 3); },
         R"(Nimbrel_Helper::ClaimTask(claim-task, {"id":"7","loc":3}))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for every case, because the log is then compared as a whole with a single entry.
        // A sender that records nothing, or one call too many, fails as well.
        StandInLog::Clear();
        c.send(m_Bridge);
        EXPECT_EQ(StandInLog::GetCalls(), std::vector<std::string>{c.recorded});
    }
}

TEST_F(BridgeCommands, ALevelStartNamesTheCurrentChallengeOnly)
{
    // The same level start is sent three times: with a manager that has no current challenge, with
    // ch-9 selected, and without a manager. Only the second may name a challenge.
    ChallengeManager challenges;
    ChallengeManager::SetInstance(&challenges);
    m_Bridge.SendLevelStart(2, 5, 0);
    // The challenge covers location 2, the one the level start reports. The check is fatal because
    // a refused challenge could not be selected.
    ASSERT_NE(challenges.AddChallenge(
                  TestSupport::ChallengeBoard("ch-9", {{"cid", 3}, {"locations", {2}}}, 0, 2000000000000)),
              nullptr);
    challenges.SelectChallenge("ch-9");
    m_Bridge.SendLevelStart(2, 5, 0);
    // The manager is a local object known by pointer, so it is withdrawn here both for the third
    // call and before it goes out of scope.
    ChallengeManager::SetInstance(nullptr);
    m_Bridge.SendLevelStart(2, 5, 0);
    EXPECT_EQ(
        Recorded("Nimbrel_Helper::SendLevelStart"),
        (std::vector<std::string>{
            R"(Nimbrel_Helper::SendLevelStart(lvl-start, {"code":0,"key":"2.5","loc":2,"lvl":5}))",
            R"(Nimbrel_Helper::SendLevelStart(lvl-start, {"challengelid":"ch-9","code":0,"key":"2.5","loc":2,"lvl":5}))",
            R"(Nimbrel_Helper::SendLevelStart(lvl-start, {"code":0,"key":"2.5","loc":2,"lvl":5}))",
        }));
}

}

// The answers-file mode: a file that does not hold an open session, a player and a game config is
// refused with a message naming what is wrong; a good one opens the session and the terms at Start and
// hands the player over at the first Update, as a session's player data arrives after start-up.
namespace
{
TEST(Nimbrel_HelperAnswers, AMalformedFileIsRefusedWithWhatIsWrong)
{
    // Each text breaks one rule in what would otherwise be accepted, so the message can be
    // compared whole. The second text lacks only its last brace and is refused as JSON, before its
    // members are looked at. Where a message repeats the refused value, it does so as compact JSON
    // with sorted keys, whatever order the file used.
    const struct
    {
        const char* text;
        // Begins with the name handed to FromAnswers, which serves as a label here; no file called
        // A.json exists.
        std::string message;
    } cases[] = {
        {"", "A.json: not a JSON object"},
        {R"({"session": {"open": true})", "A.json: not a JSON object"},
        {R"([1, 2])", "A.json: not a JSON object"},
        {R"({"playerData": {}, "gameConfig": {}})", R"(A.json: "session" must be {"open": true})"},
        {R"({"session": {"open": false}, "playerData": {}, "gameConfig": {}})",
         R"(A.json: "session" must be {"open": true})"},
        {R"({"session": {"open": "yes"}, "playerData": {}, "gameConfig": {}})",
         R"(A.json: "session" must be {"open": true})"},
        {R"({"session": true, "playerData": {}, "gameConfig": {}})",
         R"(A.json: "session" must be {"open": true})"},
        {R"({"session": {"open": true}, "gameConfig": {}})", R"(A.json: "playerData" must be an object)"},
        {R"({"session": {"open": true}, "playerData": [], "gameConfig": {}})",
         R"(A.json: "playerData" must be an object)"},
        {R"({"session": {"open": true}, "playerData": {}})",
         R"(A.json: "gameConfig" must be an object or the name of a JSON file beside the answers file)"},
        {R"({"session": {"open": true}, "playerData": {}, "gameConfig": ["C.json"]})",
         R"(A.json: "gameConfig" must be an object or the name of a JSON file beside the answers file)"},
        {R"({"session": {"open": true}, "playerData": {}, "gameConfig": "C.json"})",
         R"(A.json: "gameConfig" names "C.json", but these answers have no folder to find it in)"},
        {R"({"session": {"open": true}, "playerData": {}, "gameConfig": {}, "termsAccepted": 1})",
         R"(A.json: "termsAccepted" must be true or false, not 1)"},
        {R"({"session": {"open": true}, "playerData": {}, "gameConfig": {}, "termsAcepted": true})",
         R"(A.json: unknown key "termsAcepted")"},
        {R"({"session": {"open": true}, "playerData": {}, "gameConfig": {}, "clock": "now"})",
         R"(A.json: "clock" must be a positive whole number of milliseconds or null, not "now")"},
        {R"({"session": {"open": true}, "playerData": {}, "gameConfig": {}, "clock": 0})",
         R"(A.json: "clock" must be a positive whole number of milliseconds or null, not 0)"},
        {R"({"session": {"open": true}, "playerData": {}, "gameConfig": {}, "clock": 1.5})",
         R"(A.json: "clock" must be a positive whole number of milliseconds or null, not 1.5)"},
        {R"({"session": {"open": true}, "playerData": {}, "gameConfig": {}, "lboards": []})",
         R"(A.json: "lboards" must be {"lcid": text, "list": [...]} or null)"},
        {R"({"session": {"open": true}, "playerData": {}, "gameConfig": {}, "lboards": {"lcid": "1"}})",
         R"(A.json: "lboards" must be {"lcid": text, "list": [...]} or null)"},
        {R"({"session": {"open": true}, "playerData": {}, "gameConfig": {}, "lboards": {"lcid": 1, "list": []}})",
         R"(A.json: "lboards" must be {"lcid": text, "list": [...]} or null)"},
        {R"({"session": {"open": true}, "playerData": {}, "gameConfig": {}, "lboards": {"lists": []}})",
         R"(A.json: "lboards" must be {"lcid": text, "list": [...]} or null)"},
        {R"({"session": {"open": true}, "playerData": {}, "gameConfig": {},
             "lboards": {"list": [{"lid": "c", "name": "c", "data": {}, "start": 0, "end": 1}]}})",
         R"(A.json: each leaderboard of "lboards" must have the texts "lid", "name" and "data" and the )"
         R"(milliseconds "start" and "end", not {"data":{},"end":1,"lid":"c","name":"c","start":0})"},
        {R"({"session": {"open": true}, "playerData": {}, "gameConfig": {},
             "lboards": {"list": [{"lid": "c", "name": "c", "data": "", "start": -1, "end": 1}]}})",
         R"(A.json: each leaderboard of "lboards" must have the texts "lid", "name" and "data" and the )"
         R"(milliseconds "start" and "end", not {"data":"","end":1,"lid":"c","name":"c","start":-1})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Fresh for every case, so a message left by the previous one cannot pass for this one.
        std::string error;
        // A refusal gives no bridge at all, not a partly filled one, and the reason comes back
        // through the last argument.
        EXPECT_EQ(Nimbrel_Helper::FromAnswers(c.text, "A.json", error), nullptr);
        EXPECT_EQ(error, c.message);
    }
}

TEST(Nimbrel_HelperAnswers, AFileThatCannotBeReadIsRefused)
{
    TestSupport::TempDir dir;
    // Writing a file inside it makes "folder" a directory. The loop thus has one path that does
    // not exist and one that exists but cannot be read as a file.
    dir.WriteFile("folder/inside", "{}");
    for (const std::string& path : {dir.Path() + "missing.json", dir.Path() + "folder"}) {
        SCOPED_TRACE(path);
        std::string error;
        EXPECT_EQ(Nimbrel_Helper::FromAnswersFile(path, error), nullptr);
        // Only the path is looked for, so the rest of the message may change without breaking this
        // test.
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
}

// A text "gameConfig" names a file beside the answers file, and nothing but a plain name is looked up.
TEST(Nimbrel_HelperAnswers, AGameConfigFileThatIsNotAPlainNameOrNoJsonObjectIsRefused)
{
    TestSupport::TempDir dir;
    // This file exists, so "sub/C.json" below is refused for the form of its name and not because
    // nothing is found there.
    dir.WriteFile("sub/C.json", "{}");
    dir.WriteFile("C.json", "{}");
    dir.WriteFile("List.json", "[1]");
    dir.WriteFile("Cut.json", "{\"a\": ");
    // The answers file is written anew in every case; its folder is where a plain name is looked
    // up.
    const std::string answers = dir.Path() + "A.json";
    const std::string plainName = answers +
                                  ": \"gameConfig\" must be a plain file name in the answers file's "
                                  "folder, not ";
    // "sub" is a plain name, so it passes the check of the form and fails only when it is read as
    // a file. "." and ".." have no separator either but are refused by form, as is the empty name.
    const struct
    {
        const char* file;
        std::string message;
    } cases[] = {
        {"Missing.json",
         answers + ": the \"gameConfig\" file cannot be read: File " + dir.Path() + "Missing.json not found"},
        {"sub", answers + ": the \"gameConfig\" file cannot be read: File " + dir.Path() +
                    "sub is not a regular file"},
        {"List.json", answers + ": the \"gameConfig\" file " + dir.Path() + "List.json is not a JSON object"},
        {"Cut.json", answers + ": the \"gameConfig\" file " + dir.Path() + "Cut.json is not a JSON object"},
        {"sub/C.json", plainName + "\"sub/C.json\""},
        {"../C.json", plainName + "\"../C.json\""},
        {"sub\\C.json", plainName + "\"sub\\\\C.json\""},
        {"..", plainName + "\"..\""},
        {".", plainName + "\".\""},
        {"", plainName + "\"\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Written through the JSON library and not pasted together, so the backslash in one of the
        // names is escaped and the answers file itself stays well formed.
        dir.WriteFile("A.json", nlohmann::json({{"session", {{"open", true}}},
                                                {"playerData", nlohmann::json::object()},
                                                {"gameConfig", c.file}})
                                    .dump());
        std::string error;
        EXPECT_EQ(Nimbrel_Helper::FromAnswersFile(answers, error), nullptr);
        EXPECT_EQ(error, c.message);
    }
}

// Bridge parses the answers and installs the result without applying anything. Start then opens
// the session and sets the config, the start values, the terms and the time; the first Update
// applies the player data and after it the leaderboards. The tests check between these steps, so
// moving work from one to another shows here.
class AnswersBridge : public TestSupport::SaveSlotFixture
{
protected:
    // The game configuration is process-wide; a test before may have left one.
    void SetUp() override
    {
        SaveSlotFixture::SetUp();
        m_Settings.Init();
        ClearGameConfig();
        // Done last, so that events posted during set-up stay out of the list that a test compares
        // as a whole.
        m_Rig.Posted().clear();
    }
    void TearDown() override
    {
        // Cleared here as well as in SetUp, so the config does not reach tests outside this
        // fixture either.
        ClearGameConfig();
        SaveSlotFixture::TearDown();
    }
    static void ClearGameConfig()
    {
        // A null JSON value stands for no config; the test of Start checks for exactly that before
        // it calls Start.
        nlohmann::json none;
        Skyhaul::GameData::SetGameConfig(none);
    }

    // The caller owns the bridge, and the installed pointer only borrows it, so the result has to
    // be kept for as long as the static queries are used. If the text is refused, the reason is
    // reported and null is returned; callers therefore assert the pointer before using it.
    std::unique_ptr<Nimbrel_Helper> Bridge(const std::string& text)
    {
        std::string error;
        std::unique_ptr<Nimbrel_Helper> bridge = Nimbrel_Helper::FromAnswers(text, "A.json", error);
        EXPECT_NE(bridge, nullptr) << error;
        // The session and player-data queries answer for the installed bridge.
        Nimbrel_Helper::SetInstance(bridge.get());
        return bridge;
    }

    // The balances a reset gives the player: the start values.
    std::vector<int32_t> StartBalances()
    {
        // The reset replaces the balances the player has now, so a test calls this only after it
        // has checked those. The values come back as coins, gems, fuel, smiles.
        Skyhaul::GameData& data = m_Rig.Data();
        data.Reset();
        return {data.GetCoins(), data.GetGems(), data.GetFuel(), data.GetSmiles()};
    }

    TestSupport::GameDataRig m_Rig;
    Skyhaul::SavesHelper m_Settings;
};

TEST_F(AnswersBridge, StartOpensTheSessionInstallsTheGameConfigWithItsStartValuesAndAcceptsTheTerms)
{
    const char* config = R"({"hbidRewardST": {"level": 3},
                             "startvalues": {"coins": 250, "gems": 12, "fuel": 4, "smiles": 1}})";
    // The player's 40 coins differ from the 250 of the start values, so a balance shows which of
    // the two was applied.
    const auto bridge = Bridge(R"({"session": {"open": true}, "playerData": {"coins": 40}, "gameConfig": )" +
                               std::string(config) + R"(, "termsAccepted": true})");
    ASSERT_NE(bridge, nullptr);
    // Parsing alone must change nothing. Each of these three checks has its opposite after Start.
    EXPECT_FALSE(bridge->IsSessionReady()) << "nothing is answered before Start";
    EXPECT_FALSE(Skyhaul::SavesHelper::IsTermsAccepted());
    EXPECT_TRUE(Skyhaul::GameData::GetGameConfig().is_null());
    // The installed config is what a later data reset reads its start values from, so Start has to
    // come before any reset.
    bridge->Start();
    EXPECT_TRUE(bridge->IsSessionReady());
    EXPECT_TRUE(bridge->IsSessionAlive());
    EXPECT_TRUE(bridge->IsInternetConnected());
    EXPECT_TRUE(Skyhaul::SavesHelper::IsTermsAccepted());
    EXPECT_EQ(Skyhaul::GameData::GetGameConfig(), nlohmann::json::parse(config));
    // The level of 3 comes from hbidRewardST, so the config was not only stored but also
    // evaluated.
    EXPECT_EQ(m_Rig.Data().GetAccountRewardLevel(), 3);
    EXPECT_FALSE(bridge->IsPlayerDataReady()) << "the player arrives after start-up";
    // Neither 250 nor 40: Start registers the start values without applying them, and the player
    // data waits for the first update.
    EXPECT_EQ(m_Rig.Data().GetCoins(), 0) << "the start values wait for the reset";
    EXPECT_EQ(StartBalances(), (std::vector<int32_t>{250, 12, 4, 1}));
}

// The same from a file beside the answers, read when the answers are; and through the folder that
// inline answers may be given.
TEST_F(AnswersBridge, StartInstallsTheGameConfigOfTheFileTheAnswersName)
{
    TestSupport::TempDir dir;
    const nlohmann::json config = {{"hbidRewardST", {{"level", 4}}}, {"startvalues", {{"coins", 70}}}};
    dir.WriteFile("C.json", config.dump());
    const char* answers = R"({"session": {"open": true}, "playerData": {}, "gameConfig": "C.json"})";
    dir.WriteFile("A.json", answers);
    std::string error;
    // The folder for "C.json" is taken from the path of the answers file itself.
    const std::unique_ptr<Nimbrel_Helper> fromFile =
        Nimbrel_Helper::FromAnswersFile(dir.Path() + "A.json", error);
    ASSERT_NE(fromFile, nullptr) << error;
    // Inline answers have no path, so the folder is passed as the last argument. Without it the
    // same text would be refused, as the table of malformed files shows.
    const std::unique_ptr<Nimbrel_Helper> given =
        Nimbrel_Helper::FromAnswers(answers, "A.json", error, dir.Path());
    ASSERT_NE(given, nullptr) << error;
    // Overwritten after both bridges were made. If Start read the file again, it would install an
    // empty object and the comparison below would fail.
    dir.WriteFile("C.json", "{}");

    // Neither bridge is installed as the instance; Start works on the bridge it is called on and
    // writes to the shared game data.
    for (Nimbrel_Helper* bridge : {fromFile.get(), given.get()}) {
        nlohmann::json none;
        // Config and start values are both put back before each bridge, so the second cannot pass
        // on what the first left behind.
        Skyhaul::GameData::SetGameConfig(none);
        Skyhaul::GameData::SetStartValues(0, 0, 0, 0);
        bridge->Start();
        EXPECT_EQ(Skyhaul::GameData::GetGameConfig(), config)
            << "the file as it was when the answers were read";
        EXPECT_EQ(m_Rig.Data().GetAccountRewardLevel(), 4);
        // Members that the start values leave out count as 0, so only the 70 coins show.
        EXPECT_EQ(StartBalances(), (std::vector<int32_t>{70, 0, 0, 0}));
    }
}

// Both shipped players share the one game configuration, and the new one starts with the balances its
// player data gives it, so that a reset before the player data arrives shows nothing else.
TEST_F(AnswersBridge, TheShippedAnswersShareTheShippedGameConfig)
{
    // The macro is joined directly to "services/", so it has to end with a slash.
    const std::string folder = std::string(SKYHAUL_TEST_RESOURCE_DIR) + "services/";
    const nlohmann::json config = nlohmann::json::parse(TestSupport::ReadFile(folder + "GameConfig.json"));
    ASSERT_TRUE(config.is_object());
    for (const char* answers : {"Sample.json", "Returning.json"}) {
        SCOPED_TRACE(answers);
        std::string error;
        const std::unique_ptr<Nimbrel_Helper> bridge =
            Nimbrel_Helper::FromAnswersFile(folder + answers, error);
        ASSERT_NE(bridge, nullptr) << error;
        bridge->Start();
        // Compared with the file parsed on its own, so any difference in what either player's
        // answers install is caught.
        EXPECT_EQ(Skyhaul::GameData::GetGameConfig(), config);
    }
    // Read from the shipped file and not written out as numbers, so changing a balance in
    // Sample.json without the matching start value in GameConfig.json fails here.
    const nlohmann::json player =
        nlohmann::json::parse(TestSupport::ReadFile(folder + "Sample.json")).at("playerData");
    // at() throws when a balance is missing, which fails the test instead of comparing with a
    // silent 0.
    EXPECT_EQ(StartBalances(), (std::vector<int32_t>{player.at("coins"), player.at("gems"), player.at("fuel"),
                                                     player.at("smiles")}));
}

TEST_F(AnswersBridge, StartSetsTheServerTimeFromTheClockOrTheSystemClock)
{
    // The clock is in milliseconds and ends in 123, so it shows both that the time is kept exactly
    // and that the query in seconds drops the fraction: 1700000000123 gives 1700000000.
    const auto fixed = Bridge(R"({"session": {"open": true}, "playerData": {}, "gameConfig": {},
                                  "clock": 1700000000123})");
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(Nimbrel_Helper::GetServerTimeMs(), 0) << "no time before Start";
    fixed->Start();
    EXPECT_EQ(Nimbrel_Helper::GetServerTimeMs(), 1700000000123);
    EXPECT_EQ(fixed->GetServerTime(), 1700000000u);

    // A clock that is absent and one that is null mean the same: take the system clock.
    for (const char* text :
         {R"({"session": {"open": true}, "playerData": {}, "gameConfig": {}})",
          R"({"session": {"open": true}, "playerData": {}, "gameConfig": {}, "clock": null})"}) {
        SCOPED_TRACE(text);
        // Drops the time of the bridge before, which would otherwise still be there if Start set
        // none.
        Nimbrel_Helper::ResetAnswers();
        const auto system = Bridge(text);
        ASSERT_NE(system, nullptr);
        const auto now = [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                .count();
        };
        // The time set by Start must lie between two readings of the same clock taken around it,
        // so no tolerance is needed. The queries run after the second reading, so the upper bound
        // also relies on the time staying as Start set it.
        const int64_t before = now();
        system->Start();
        const int64_t after = now();
        EXPECT_GE(Nimbrel_Helper::GetServerTimeMs(), before);
        EXPECT_LE(Nimbrel_Helper::GetServerTimeMs(), after);
    }
    Nimbrel_Helper::ResetAnswers();
}

TEST_F(AnswersBridge, TheTermsStayAsTheyAreUnlessTheFileAcceptsThem)
{
    // With no "termsAccepted" in the text, Start must leave the setting alone, here at its initial
    // state of not accepted.
    const auto bridge = Bridge(R"({"session": {"open": true}, "playerData": {}, "gameConfig": {}})");
    ASSERT_NE(bridge, nullptr);
    bridge->Start();
    EXPECT_FALSE(Skyhaul::SavesHelper::IsTermsAccepted());
}

TEST_F(AnswersBridge, TheFirstUpdateAppliesThePlayerDataOnceAndReportsItReady)
{
    // In the task state the outer key is the location and the inner one the task. Task 2 of
    // location 1 holds the plain number -1, read back as progress; task 3 holds an object whose
    // "w" of 6 is read back as a word.
    const auto bridge = Bridge(R"({"session": {"open": true}, "gameConfig": {}, "playerData":
                                   {"coins": 40, "gems": 7, "fuel": 3, "smiles": 2, "stars": 9,
                                    "taskState": {"1": {"2": -1, "3": {"w": 6}}}}})");
    ASSERT_NE(bridge, nullptr);
    bridge->Start();
    bridge->Update(0.1f);
    EXPECT_TRUE(bridge->IsPlayerDataReady());
    Skyhaul::GameData& data = m_Rig.Data();
    EXPECT_EQ(data.GetCoins(), 40);
    EXPECT_EQ(data.GetGems(), 7);
    EXPECT_EQ(data.GetFuel(), 3);
    EXPECT_EQ(data.GetSmiles(), 2);
    EXPECT_EQ(data.GetStars(), 9);
    EXPECT_EQ(data.GetTaskProgress(1, 2), -1);
    std::vector<int64_t> words;
    // Fills the vector it is given, which is why one is declared for it.
    data.GetTaskData(1, 3, words);
    EXPECT_EQ(words, std::vector<int64_t>{6});
    // The first event comes from Start, the others from the update. The balances rise from 0, so
    // each amount equals the new balance; fuel and stars change without an event in this list.
    EXPECT_EQ(m_Rig.Posted(), (std::vector<std::string>{"GameConfigLoaded", "CoinsIncreased 40",
                                                        "GemsIncreased 7", "SmilesIncreased 2"}));

    // A later change of the player is the game's; the answers do not put it back.
    data.SetCoins(5, true);
    // The second update has to leave the player alone. Were the answers applied again, the coins
    // would be back at 40.
    bridge->Update(0.1f);
    EXPECT_EQ(data.GetCoins(), 5);
}

// A fraction is cut toward zero.
TEST_F(AnswersBridge, AMemberOfAnotherKindOrOutOfRangeIsSkippedAndTheRestApplied)
{
    // "many" is no number, and 2147483648 is one more than a 32-bit signed balance can hold, so
    // both are skipped. The 1.5 is within range and becomes 1.
    const auto bridge = Bridge(R"({"session": {"open": true}, "gameConfig": {}, "playerData":
                                   {"coins": "many", "gems": 2147483648, "fuel": 1.5, "stars": 4}})");
    ASSERT_NE(bridge, nullptr);
    bridge->Start();
    bridge->Update(0.1f);
    // Skipped members do not hold the player back: the data counts as arrived even when only part
    // of it could be used.
    EXPECT_TRUE(bridge->IsPlayerDataReady());
    // Skipping leaves the value as it was, here 0; the gems are neither wrapped to a negative
    // number nor cut to the largest one.
    EXPECT_EQ(m_Rig.Data().GetCoins(), 0);
    EXPECT_EQ(m_Rig.Data().GetGems(), 0);
    EXPECT_EQ(m_Rig.Data().GetFuel(), 1);
    EXPECT_EQ(m_Rig.Data().GetStars(), 4);
}

// The challenges come after the player data they are set up against; each leaderboard is logged with
// what the challenge manager made of it.
TEST_F(AnswersBridge, TheFirstUpdateHandsTheLeaderboardsToTheChallengeManagerAfterThePlayerData)
{
    // The clock of 1500000 lies between start and end, so both boards are running. "data" is JSON
    // kept as text inside JSON, hence the escaped quotes; the second board's single brace is valid
    // text for the file but cannot be parsed as a challenge.
    const auto bridge = Bridge(R"({"session": {"open": true}, "gameConfig": {}, "playerData": {},
        "clock": 1500000, "lboards": {"lcid": "7", "list": [
            {"lid": "ch-1", "name": "Spring", "start": 1000000, "end": 2000000,
             "data": "{\"challenge\": {\"cid\": 3, \"locations\": [1]}}"},
            {"lid": "ch-bad", "name": "Broken", "start": 1000000, "end": 2000000, "data": "{"}]}})");
    ASSERT_NE(bridge, nullptr);
    ChallengeManager challenges;
    ChallengeManager::SetInstance(&challenges);
    bridge->Start();
    // Start hands over nothing; the boards wait for the first update together with the player
    // data.
    EXPECT_TRUE(challenges.GetChallenges().empty());
    // Capturing begins after Start, because the text below is compared whole and must hold only
    // what the updates write.
    TestSupport::LogCapture log;
    bridge->Update(0.1f);
    // A second update must add neither a challenge nor a log line, which the exact count and the
    // exact text below would show.
    bridge->Update(0.1f);
    // One of the two boards is kept: a broken one does not cost its neighbour its place.
    EXPECT_EQ(challenges.GetChallenges().size(), 1u);
    const Skyhaul::ChallengeInfo* challenge = challenges.FindChallenge("ch-1");
    ASSERT_NE(challenge, nullptr);
    // The level is the "cid" of 3 out of the nested data, while the name further down comes from
    // the board around it.
    EXPECT_EQ(challenge->GetLevel(), 3);
    EXPECT_EQ(challenge->GetLeaderboard()->GetName(), "Spring");
    // The order of the lines is the order of the work: player data first, then the boards as the
    // file lists them. The parse error stands before the line that rejects the board, since the
    // manager finds the fault while it is taking the board.
    EXPECT_EQ(log.Text(),
              "Nimbrel_Helper: the player data of the answers file is applied\n"
              "Nimbrel_Helper: the challenge manager keeps leaderboard \"ch-1\" of the answers file\n"
              "Challenge data error: JSON malformed.\n"
              "Nimbrel_Helper: the challenge manager rejects leaderboard \"ch-bad\" of the answers file\n");
    // The manager is a local object that goes before the bridge, so it is withdrawn before either
    // is destroyed.
    ChallengeManager::SetInstance(nullptr);
}

TEST_F(AnswersBridge, WithoutAChallengeManagerTheLeaderboardsAreLoggedAsUntaken)
{
    // This text is accepted without an "lcid" and with a start of 0, so neither keeps the boards
    // from getting as far as the first update.
    const auto bridge = Bridge(R"({"session": {"open": true}, "gameConfig": {}, "playerData": {},
        "lboards": {"list": [{"lid": "ch-1", "name": "c", "start": 0, "end": 1, "data": "{}"}]}})");
    ASSERT_NE(bridge, nullptr);
    bridge->Start();
    // The boards are offered during the update, so a capture started here is early enough for the
    // line.
    TestSupport::LogCapture log;
    bridge->Update(0.1f);
    EXPECT_TRUE(
        log.Contains("Nimbrel_Helper: no challenge manager takes the leaderboards of the answers file\n"));
}

TEST(Nimbrel_HelperAnswers, ABridgeWithoutAnswersFileLeavesEveryAnswerAlone)
{
    // Made directly and not from a text, so it has nothing to apply: Start opens no session and
    // the first update brings no player. A test that sets the answers itself can therefore run
    // both without losing them.
    Nimbrel_Helper bridge;
    bridge.Start();
    bridge.Update(0.1f);
    EXPECT_FALSE(bridge.IsSessionReady());
    EXPECT_FALSE(bridge.IsPlayerDataReady());
    Nimbrel_Helper::ResetAnswers();
}
}
