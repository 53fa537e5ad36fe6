// The main road online: the whole program against the local services peer on loopback, played by input
// scripts that wait for the game's screens, as a person with a finger would play it. Each run paces its
// frames to the wall clock, so that the game's timers and the client's waits agree.
#include "services-peer/Peer.h"
#include "support/GoldenImage.h"
#include "support/PngFile.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// A run that outlives its input script's waits is stopped: the waits themselves end a stuck run sooner.
constexpr int kRunLimitSeconds = 600;
// Each entry of a content list is a zip of the file of its name without this suffix.
constexpr size_t kZipSuffixLength = 4;

// The run's working directory is its own: the build's relative paths are made whole first.
std::string Absolute(const std::string& path)
{
    return std::filesystem::absolute(path).string();
}

struct RunResult
{
    int status = -1;
    std::string output;
};

std::string ServicesFile(const std::string& name)
{
    return std::string(SKYHAUL_SERVICES_DATA) + name;
}

// The peer on one of the shipped scenarios, whose content list points at the peer itself once it has
// its port, with each entry's size and hash as the build zipped it.
class OnlinePeer
{
public:
    explicit OnlinePeer(const std::string& scenario)
    {
        std::string error;
        m_Ready = m_Peer.ConfigureFromFile(ServicesFile(scenario), &error) && m_Peer.Start(&error);
        nlohmann::json document = nlohmann::json::parse(TestSupport::ReadFile(ServicesFile(scenario)));
        m_Key = document.value("key", "");
        if (m_Ready && document.contains("dlc") && document["dlc"].is_object()) {
            const std::string services = std::string(SKYHAUL_TEST_RESOURCE_DIR) + "services/";
            const std::string folder = services + "content";
            nlohmann::json& dlc = document["dlc"];
            dlc["href"] = {"127.0.0.1:" + std::to_string(m_Peer.Port())};
            for (auto& [name, entry] : dlc["files"].items()) {
                const std::string zip = TestSupport::ReadFile(folder + "/" + name);
                const std::string file = name.substr(0, name.size() - kZipSuffixLength);
                const std::string unpacked = TestSupport::ReadFile(services + "unpacked/" + file);
                m_Ready = m_Ready && !zip.empty() && !unpacked.empty();
                entry["s"] = zip.size();
                entry["h"] = ServicesPeer::Peer::Md5Hex(unpacked);
            }
            const nlohmann::json update = {{"dlc", dlc}, {"content", {{"path", "/content"}, {"folder", folder}}}};
            m_Ready = m_Ready && m_Peer.Configure(update.dump(), &error);
            if (!m_Ready && error.empty())
                error = "the build's content folder lacks an entry of the scenario's content list";
        }
        m_Error = error;
    }

    bool Ready() const { return m_Ready; }
    const std::string& Error() const { return m_Error; }
    ServicesPeer::Peer& Get() { return m_Peer; }

    // The shipped settings without the answers file, on this peer.
    std::string Settings() const
    {
        nlohmann::json settings =
            nlohmann::json::parse(TestSupport::ReadFile(std::string(SKYHAUL_TEST_RESOURCE_DIR) + "Settings.json"));
        settings.erase("ServicesAnswersFile");
        const int port = m_Peer.Port();
        settings["ServicesMainHost"] = "127.0.0.1";
        settings["ServicesMainPort"] = port;
        settings["ServicesMainSecure"] = false;
        settings["ServicesKey"] = m_Key;
        settings["ServicesProbeHosts"] = {{{"host", "127.0.0.1"}, {"port", port}}};
        settings["ServicesPingUrls"] = {"http://127.0.0.1:" + std::to_string(port) + "/"};
        return settings.dump();
    }

private:
    ServicesPeer::Peer m_Peer;
    std::string m_Key;
    std::string m_Error;
    bool m_Ready = false;
};

// One player's device: its data folder on the peer and its save folder, kept across runs.
class Device
{
public:
    explicit Device(const OnlinePeer& peer)
    {
        std::filesystem::create_directory_symlink(
            std::filesystem::absolute(std::string(SKYHAUL_TEST_RESOURCE_DIR) + "VFS"), m_Data.Path() + "VFS");
        m_Data.WriteFile("Settings.json", peer.Settings());
    }

    // Plays the input script from the shipped online inputs, at the given seconds a frame, in a folder
    // of the run's own, where its screenshots land.
    RunResult Play(const std::string& input, const char* step = "0.02")
    {
        const std::string log = m_Run.Path() + "log.txt";
        const std::string command =
            "cd " + m_Run.Path() + " && " + TestSupport::ProgramSanitizerEnvironment() +
            "XDG_DATA_HOME=" + m_Home.Path() + " timeout " + std::to_string(kRunLimitSeconds) + " " +
            Absolute(SKYHAUL_PROGRAM) + " --headless --fixed-step " + step + " --data " + m_Data.Path() +
            " --input " + Absolute(SKYHAUL_GAME_TEST_DATA "online/" + input) + " > " + log + " 2>&1";
        const int raw = std::system(command.c_str());
        return RunResult{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, TestSupport::ReadFile(log)};
    }

    std::string Shot(const std::string& name) const { return m_Run.Path() + name; }

private:
    TestSupport::TempDir m_Data;
    TestSupport::TempDir m_Home;
    TestSupport::TempDir m_Run;
};

using TestSupport::ExpectInOrder;

using CommandList = std::vector<std::pair<std::string, nlohmann::json>>;

// The commands the peer received, in order, with their payloads.
CommandList Commands(const ServicesPeer::Peer& peer)
{
    CommandList commands;
    for (const ServicesPeer::RequestRecord& request : peer.GetJournal().requests)
        for (const ServicesPeer::CommandRecord& command : request.commands)
            commands.emplace_back(command.name, nlohmann::json::parse(command.payload, nullptr, false));
    return commands;
}

const nlohmann::json* FindCommand(const CommandList& commands, const std::string& name)
{
    for (const auto& [commandName, payload] : commands)
        if (commandName == name)
            return &payload;
    return nullptr;
}

// The level's start and its end as a finished level ("lvl-end" with code 2), both with the level's key;
// the end's payload, null when it is missing.
nlohmann::json ExpectLevelReported(const CommandList& commands, const std::string& key)
{
    constexpr int kFinished = 2;
    const nlohmann::json* start = FindCommand(commands, "lvl-start");
    const nlohmann::json* end = FindCommand(commands, "lvl-end");
    EXPECT_TRUE(start && start->value("key", "") == key) << (start ? start->dump() : "no lvl-start");
    EXPECT_TRUE(end && end->value("key", "") == key && end->value("code", -1) == kFinished &&
                end->contains("score"))
        << (end ? end->dump() : "no lvl-end");
    return end ? *end : nlohmann::json();
}

// A screenshot, shrunk by averaging 4 x 4 blocks, against its golden image.
void ExpectShotLike(const std::string& png, const std::string& golden)
{
    constexpr int kScale = 4;
    TestSupport::SPngPicture shot;
    std::string error;
    ASSERT_TRUE(TestSupport::ReadPng(png, &shot, &error)) << error;
    const int width = int(shot.width) / kScale;
    const int height = int(shot.height) / kScale;
    std::vector<uint8_t> small;
    small.reserve(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < kScale; ++dy)
                    for (int dx = 0; dx < kScale; ++dx)
                        sum += shot.rgba[((y * kScale + dy) * int(shot.width) + x * kScale + dx) * 4 + c];
                small.push_back(static_cast<uint8_t>(sum / (kScale * kScale)));
            }
    TestSupport::ExpectLikeGoldenImage(small, width, height, std::string(SKYHAUL_UI_GOLDEN_DATA) + "online/" + golden,
                                       {32, 0.03});
}
}

// A new player: the logo, the start screen, the terms, the start decision into location 1's first level,
// the level played by touch to its end with three stars, the win screen and its "Next". A second run on
// the same device finds the level's stars and asks for the terms no more.
TEST(ProgramOnline, ANewPlayerPlaysLevelOneToTheWinScreenAndASecondRunFindsTheProgress)
{
    OnlinePeer peer("sample.json");
    ASSERT_TRUE(peer.Ready()) << peer.Error();
    Device device(peer);

    const RunResult first = device.Play("NewPlayer.input");
    ASSERT_EQ(first.status, 0) << first.output;
    ExpectInOrder(first.output, {"Nimbrel_Helper: the session is open for player sample-player-1",
                                 "Start: location 1 level 1", "GameplayManager: level 1 of location 1 starts",
                                 "Flight: OnLevelStart 1", "Flight: OnLevelFinish 1 won, 3 stars"});
    EXPECT_EQ(first.output.find("Lua error"), std::string::npos) << first.output;

    const auto commands = Commands(peer.Get());
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front().first, "open-session");
    const nlohmann::json end = ExpectLevelReported(commands, "1.1");
    EXPECT_EQ(peer.Get().GetJournal().DescribeProtocolFaults(), "");
    EXPECT_EQ(FindCommand(commands, "upd-player-profile"), nullptr) << "the player changed no profile";

    // The player data the server keeps: level 1's score and three stars, level 2 open and the level's
    // tutorial done.
    const nlohmann::json kept = nlohmann::json::parse(peer.Get().GetPlayerData("sample-player-1"));
    EXPECT_EQ(kept["locScore"]["1"]["1"], end.value("score", -2)) << kept.dump();
    EXPECT_EQ(kept["tutorialState"]["2"], true) << kept.dump();
    EXPECT_EQ(kept["locStars"]["1"]["1"], 3) << kept.dump();
    EXPECT_EQ(kept["locScore"]["1"]["2"], -1) << kept.dump();

    ExpectShotLike(device.Shot("terms.png"), "new_player_terms.png");
    ExpectShotLike(device.Shot("level.png"), "new_player_level.png");
    ExpectShotLike(device.Shot("win.png"), "new_player_win.png");
    ExpectShotLike(device.Shot("next.png"), "new_player_next.png");

    // The level's star came back from the server: the start decision opens the map, whose counter shows
    // it, and the terms kept on the device ask no more.
    const RunResult second = device.Play("SecondRun.input");
    ASSERT_EQ(second.status, 0) << second.output;
    ExpectInOrder(second.output, {"Nimbrel_Helper: the session is open for player sample-player-1",
                                  "Start: location 1 is under way; the map"});
    ExpectShotLike(device.Shot("map.png"), "new_player_map.png");
}

// A returning player goes to the map, into location 1 and plays level 3, the one to play next.
TEST(ProgramOnline, AReturningPlayerStartsAndEndsLevelThree)
{
    OnlinePeer peer("returning.json");
    ASSERT_TRUE(peer.Ready()) << peer.Error();
    Device device(peer);

    const RunResult run = device.Play("Returning.input", "0.05");
    ASSERT_EQ(run.status, 0) << run.output;
    ExpectInOrder(run.output, {"Start: location 1 is under way; the map", "Flight: OnLevelStart 3",
                               "Flight: OnLevelFinish 3"});
    ExpectLevelReported(Commands(peer.Get()), "1.3");
    ExpectShotLike(device.Shot("levels.png"), "returning_levels.png");
    ExpectShotLike(device.Shot("result.png"), "returning_result.png");
}

// A player with location 2 unlocked taps it on the map: the download unit fetches the location's package
// from the content list, mounts it and goes into the location, whose one level, from the package, plays by
// touch as location 1's levels do.
TEST(ProgramOnline, LocationTwosContentIsDownloadedFromTheMapAndItsLevelPlaysByTouch)
{
    OnlinePeer peer("harbour.json");
    ASSERT_TRUE(peer.Ready()) << peer.Error();
    Device device(peer);

    const RunResult run = device.Play("Harbour.input");
    ASSERT_EQ(run.status, 0) << run.output;
    ExpectInOrder(run.output, {"Start: location 1 is under way; the map", "Start: location 2 level 1",
                               "GameplayManager: level 1 of location 2 starts", "Flight: OnLevelStart 1",
                               "RequestManager: request 3: Coffee served", "Flight: OnLevelFinish 1 won"});
    EXPECT_EQ(run.output.find("Lua error"), std::string::npos) << run.output;

    std::vector<std::string> downloaded;
    for (const ServicesPeer::DownloadRecord& download : peer.Get().GetJournal().downloads)
        if (download.status == 200)
            downloaded.push_back(download.path.substr(download.path.rfind('/') + 1));
    for (const char* entry : {"DLC_LOC02.PK2.zip", "DLC_LOC02.P00.zip"})
        EXPECT_NE(std::find(downloaded.begin(), downloaded.end(), entry), downloaded.end()) << entry;
    const nlohmann::json end = ExpectLevelReported(Commands(peer.Get()), "2.1");
    const nlohmann::json kept = nlohmann::json::parse(peer.Get().GetPlayerData("harbour-player-1"));
    EXPECT_EQ(kept["locScore"]["2"]["1"], end.value("score", -2)) << kept.dump();
    ExpectShotLike(device.Shot("level.png"), "harbour_level.png");
}

// The session is open on another device: the conflict popup shows over the map, and the map shows none
// of another player's data.
TEST(ProgramOnline, ASessionConflictShowsTheConflictPopup)
{
    OnlinePeer peer("conflict.json");
    ASSERT_TRUE(peer.Ready()) << peer.Error();
    Device device(peer);

    const RunResult run = device.Play("Conflict.input");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Nimbrel_Helper: the session is open for player returning-player-1"),
              std::string::npos)
        << run.output;
    // The popup over the map, whose counters show this player's 1,250 coins and 35 gems.
    ExpectShotLike(device.Shot("conflict.png"), "conflict_popup.png");
}

// The game services' rewards on the map: the gift of 500 coins opens the resources popup, its button
// takes them and the coins' achievement unlocks with its banner; the tournament's final rank follows and
// its "Claim" pays the gems. The server hears the gift handled, the achievement and the claim.
TEST(ProgramOnline, AGiftAndAFinalRankFromTheServicesArePaidOnTheMap)
{
    OnlinePeer peer("rewards.json");
    ASSERT_TRUE(peer.Ready()) << peer.Error();
    Device device(peer);

    const RunResult run = device.Play("../Rewards.input");
    ASSERT_EQ(run.status, 0) << run.output;
    ExpectInOrder(run.output,
                  {"Start: location 1 is under way; the map",
                   "NotificationManager: queued notification 1 \"Achievement completed! Coin Earner\"",
                   "NimbrelRewardManager: reward \"final-rank-1\" claimed"});

    const CommandList commands = Commands(peer.Get());
    std::vector<std::string> acknowledged;
    for (const auto& [name, payload] : commands)
        if (name == "handle-event" || name == "complete-achv" || name == "claim-reward")
            acknowledged.push_back(name + " " + payload.dump());
    for (const char* expected : {R"(handle-event {"events":["gift-coins-1"]})", R"(complete-achv {"id":4})",
                                 R"(claim-reward {"rewards":[{"id":"final-rank-1"}]})"})
        EXPECT_EQ(std::count(acknowledged.begin(), acknowledged.end(), expected), 1) << expected;
    EXPECT_EQ(peer.Get().GetJournal().DescribeProtocolFaults(), "");

    ExpectShotLike(device.Shot("gift.png"), "rewards_gift.png");
    ExpectShotLike(device.Shot("banner.png"), "rewards_banner.png");
    ExpectShotLike(device.Shot("claimed.png"), "rewards_claimed.png");
}

// The day's features on the map: the calendar opens with day 1 collectable, a tap pays its coins and
// claims it at once, and closing it offers the reminder banner; the quest screen shows the day's
// quests from the player data, and the won levels' quest is collected. The server hears the claim and
// the collected quest once each.
TEST(ProgramOnline, TheDailyCalendarAndTheDailyQuestsPayOnTheMap)
{
    OnlinePeer peer("daily.json");
    ASSERT_TRUE(peer.Ready()) << peer.Error();
    Device device(peer);

    const RunResult run = device.Play("../DailyRewards.input");
    ASSERT_EQ(run.status, 0) << run.output;
    ExpectInOrder(run.output, {"Start: location 1 is under way; the map",
                               "NimbrelRewardManager: daily reward \"daily-2026-12-1\" of day 1 claimed"});

    std::vector<std::string> acknowledged;
    for (const auto& [name, payload] : Commands(peer.Get()))
        if (name == "claim-reward" || (name == "daily-quest" && payload.contains("collectedTier")))
            acknowledged.push_back(name + " " + payload.value("collectedTier", payload.dump()));
    for (const char* expected :
         {R"(claim-reward {"rewards":[{"data":{"day":1,"item":0},"id":"daily-2026-12-1"}]})",
          "daily-quest win_levels"})
        EXPECT_EQ(std::count(acknowledged.begin(), acknowledged.end(), expected), 1) << expected;
    EXPECT_EQ(peer.Get().GetJournal().DescribeProtocolFaults(), "");

    ExpectShotLike(device.Shot("calendar.png"), "daily_calendar.png");
    ExpectShotLike(device.Shot("collected.png"), "daily_collected.png");
    ExpectShotLike(device.Shot("reminder.png"), "daily_reminder.png");
    ExpectShotLike(device.Shot("quests.png"), "daily_quests.png");
    ExpectShotLike(device.Shot("collected_quest.png"), "daily_quest_collected.png");
}

// The player's own pages: the achievements open with the claimable one first and its claim pays the
// coins, the options' avatar opens the profile screen where the fourth picture is chosen, and the
// loading screen of location 1 shows the tip that the tips script chose. The server hears the claim and
// the avatar once each.
TEST(ProgramOnline, AchievementsTheProfileAndTheLoadingTipPlayOnline)
{
    OnlinePeer peer("social.json");
    ASSERT_TRUE(peer.Ready()) << peer.Error();
    Device device(peer);

    const RunResult run = device.Play("../Social.input");
    ASSERT_EQ(run.status, 0) << run.output;
    ExpectInOrder(run.output, {"Start: location 1 is under way; the map", "StartScreen: shows \"Tip\""});

    std::vector<std::string> acknowledged;
    for (const auto& [name, payload] : Commands(peer.Get()))
        if (name == "claim-achv" || name == "upd-player-profile")
            acknowledged.push_back(name + " " + payload.dump());
    for (const char* expected : {R"(claim-achv {"id":"4"})", R"(upd-player-profile {"setAvatar":4})"})
        EXPECT_EQ(std::count(acknowledged.begin(), acknowledged.end(), expected), 1) << expected;
    EXPECT_EQ(peer.Get().GetJournal().DescribeProtocolFaults(), "");

    ExpectShotLike(device.Shot("achievements.png"), "social_achievements.png");
    ExpectShotLike(device.Shot("claimed.png"), "social_claimed.png");
    ExpectShotLike(device.Shot("balance.png"), "social_balance.png");
    ExpectShotLike(device.Shot("profile.png"), "social_profile.png");
    ExpectShotLike(device.Shot("avatar.png"), "social_avatar.png");
    ExpectShotLike(device.Shot("tip.png"), "social_tip.png");
}
