// The content helper's game-configuration cycle against the local peer: checked, downloaded, parsed,
// installed and announced; a valid local copy taken as it is; a list without the entry; failures
// retried for a while and then reported; a document that is not JSON. Each step shows the four flags
// as "loaded checking retryTimer retryRequested", a letter for a flag that is set.
#include "Src/Content/sh_DLC_Helper.h"

#include "Nimbrel/Utils/Backoff.h"
#include "Src/Achievements/sh_AchievementManager.h"
#include "Src/Content/ContentPeerFixture.h"
#include "Src/Social/sh_FriendsManager.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using nlohmann::json;
using Skyhaul::DLC_Helper;
using Skyhaul::GameData;
using Strings = std::vector<std::string>;

constexpr const char* kEntry = DLC_Helper::kGameConfigEntry;

const json kCycleConfig = {
    {"startvalues", {{"coins", 120}, {"gems", 7}, {"fuel", 5}, {"smiles", 2}}},
    {"locations", {{"1", {{"stars", 0}}}, {"2", {{"stars", 30}, {"downloadable", true}}}}},
    {"DLC", {{"location", {{"1", json::array()}, {"2", {"DLC_LOC02.PK2.zip"}}}}}},
    {"achievements", {{"5", {{"id", "EarnXCoins"}, {"count", 500}}}}},
    {"referrerRewards", {15, 25}},
};

class GameConfigCycleTest : public TestSupport::ContentPeerFixture
{
protected:
    void SetUp() override
    {
        ContentPeerFixture::SetUp();
        Skyhaul::AchievementManager::SetInstance(&m_Achievements);
        Skyhaul::FriendsManager::SetInstance(&m_Friends);
        StartHelper();
    }
    void TearDown() override
    {
        Skyhaul::AchievementManager::SetInstance(nullptr);
        Skyhaul::FriendsManager::SetInstance(nullptr);
        ContentPeerFixture::TearDown();
    }

    std::string Flags()
    {
        const DLC_Helper& helper = Helper();
        std::string flags;
        flags += helper.IsGameConfigLoaded() ? 'L' : '-';
        flags += helper.IsGameConfigChecking() ? 'C' : '-';
        flags += helper.IsGameConfigRetryPending() ? 'T' : '-';
        flags += helper.IsGameConfigRetryRequested() ? 'R' : '-';
        return flags;
    }
    // Client frames alone, so that the helper's own update runs only where a test calls it.
    [[nodiscard]] bool AwaitCheckEnd()
    {
        return PumpFrames([this] { return !Helper().IsGameConfigChecking(); });
    }
    size_t Downloads() { return Host(0).GetJournal().downloads.size(); }
    size_t Heard(const std::string& line) { return std::count(Posted().begin(), Posted().end(), line); }
    // The helper's lines of the game's log since the last call.
    Strings TakeHelperLines()
    {
        Strings lines;
        std::istringstream text(m_Log.Take());
        for (std::string line; std::getline(text, line);) {
            if (line.find("DLC_Helper: ") != std::string::npos)
                lines.push_back(line.substr(line.find("DLC_Helper: ")));
        }
        return lines;
    }
    bool ConfigOnDisk()
    {
        return std::filesystem::exists(storage.Path() + "DLC/" + DLC_Helper::kGameConfigFile);
    }
    // Frames of the helper alone, dt each, with a reader asking for the missing document each frame.
    void ReaderFrames(int frames, float dt)
    {
        for (int frame = 0; frame < frames; ++frame) {
            Helper().CheckDownloadParseGameConfig();
            Helper().Update(dt);
        }
    }
    // The player's balances after a reset, which hands out the start values.
    std::vector<int> StartBalances()
    {
        Data().Reset();
        return {Data().GetCoins(), Data().GetGems(), static_cast<int>(Data().GetFuel()), Data().GetSmiles()};
    }

    Skyhaul::AchievementManager m_Achievements;
    Skyhaul::FriendsManager m_Friends;
    TestSupport::LogCapture m_Log;
};

TEST_F(GameConfigCycleTest, AFreshStartDownloadsParsesInstallsAndAnnouncesTheConfiguration)
{
    EXPECT_EQ(Flags(), "----");
    List({{kEntry, ServeEntry(kEntry, kCycleConfig.dump())}});
    Posted().clear();
    Skyhaul::StandInLog::Clear();
    Helper().CheckDownloadParseGameConfig();
    EXPECT_EQ(Flags(), "-C--");
    ASSERT_TRUE(AwaitCheckEnd());
    EXPECT_EQ(Flags(), "L---");
    EXPECT_EQ(Downloads(), 1u);
    EXPECT_EQ(GameData::GetGameConfig(), kCycleConfig);
    EXPECT_EQ(Heard("GameConfigLoaded"), 1u);
    EXPECT_EQ(StartBalances(), (std::vector<int>{120, 7, 5, 2}));
    EXPECT_EQ(m_Achievements.GetAchievements().count(5), 1u) << "the achievements were read";
    EXPECT_EQ(m_Friends.GetReferrerReward(1), 25) << "the referral rewards were read";
    // The packages are listed and checked: location 2's entry is not in this list.
    ASSERT_NE(Helper().FindPackage("DLC_LOC02.PK2.zip"), nullptr);
    EXPECT_EQ(Helper().FindPackage("DLC_LOC02.PK2.zip")->state, DLC_Helper::Missing);
    EXPECT_TRUE(RecordedErrors().empty());
}

TEST_F(GameConfigCycleTest, AValidLocalCopyIsInstalledWithoutADownloadEachTimeItIsChecked)
{
    const std::string text = kCycleConfig.dump();
    storage.WriteFile(std::string("DLC/") + DLC_Helper::kGameConfigFile, text);
    List({{kEntry, {{"p", "content"}, {"h", ServicesPeer::Peer::Md5Hex(text)}, {"s", 10}}}});
    Posted().clear();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        Helper().CheckDownloadParseGameConfig();
        ASSERT_TRUE(AwaitCheckEnd());
        EXPECT_EQ(Flags(), "L---");
        // Every install is announced, also of the same content.
        EXPECT_EQ(Heard("GameConfigLoaded"), static_cast<size_t>(round));
    }
    EXPECT_EQ(Downloads(), 0u);
    EXPECT_EQ(StartBalances(), (std::vector<int>{120, 7, 5, 2}));
}

TEST_F(GameConfigCycleTest, AListWithoutTheEntryEndsTheCheckAndArmsNoRetry)
{
    List(json::object());
    Helper().CheckDownloadParseGameConfig();
    ASSERT_TRUE(AwaitCheckEnd());
    EXPECT_EQ(Flags(), "----");
    Helper().Update(30.0f);
    EXPECT_EQ(Flags(), "----");
    EXPECT_EQ(Helper().GetRetryTime(), 0.0f);
    EXPECT_TRUE(GameData::GetGameConfig().is_null());
    EXPECT_TRUE(RecordedErrors().empty());
    EXPECT_TRUE(QueuedPopups().empty());
}

TEST_F(GameConfigCycleTest, FailuresAreRetriedSilentlyUntilTwentySecondsAndTheNextIsReported)
{
    List({{kEntry, ServeEntry(kEntry, kCycleConfig.dump())}});
    ASSERT_TRUE(Host(0).ScriptFault(
        ServicesPeer::Fault::OnPath(std::string("/content/") + kEntry, ServicesPeer::FaultKind::Status)
            .WithStatus(404)
            .Times(-1)));
    Helper().CheckDownloadParseGameConfig();
    for (int failure = 1; failure <= 3; ++failure) {
        SCOPED_TRACE(failure);
        ASSERT_TRUE(AwaitCheckEnd());
        if (failure < 3) {
            EXPECT_EQ(Flags(), "--TR");
            EXPECT_TRUE(RecordedErrors().empty());
            // Ten seconds of retry time, and the retry starts at once.
            Helper().Update(10.0f);
            EXPECT_EQ(Flags(), "-CT-");
        }
    }
    EXPECT_EQ(Helper().GetRetryTime(), 20.0f);
    EXPECT_EQ(Flags(), "----");
    EXPECT_EQ(Downloads(), 3u);
    EXPECT_EQ(RecordedErrors(), (Strings{"DLC_Error_5: game-config.json.zip"}));
    // The failure is told with the download's copy of the entry, made while it was downloading; an
    // entry of the list has no server of its own.
    EXPECT_EQ(CustomValues(), (Strings{"state=1", "hash=" + ServicesPeer::Peer::Md5Hex(kCycleConfig.dump()),
                                       "failureResult=EndOfServers"}));
    EXPECT_NE(PendingTelemetry().find(R"(\"ERROR\",\"dlc\",\"\",\"IOS\",\"LOG\",5])"), std::string::npos)
        << PendingTelemetry();
    // The configuration's own failures raise no popup, and nothing starts again by itself.
    EXPECT_TRUE(QueuedPopups().empty());
    Helper().Update(10.0f);
    EXPECT_EQ(Flags(), "----");
}

// Copying or comparing such a document would recurse once per level, past the end of the stack.
TEST_F(GameConfigCycleTest, AConfigurationNestedTooDeepIsRefusedLikeMalformedText)
{
    const std::string text = R"({"startvalues": {"coins": 1}, "deep": )" + std::string(200000, '[') +
                             std::string(200000, ']') + "}";
    List({{kEntry, ServeEntry(kEntry, text)}});
    Helper().CheckDownloadParseGameConfig();
    ASSERT_TRUE(AwaitCheckEnd());
    EXPECT_EQ(Flags(), "--TR");
    EXPECT_EQ(Heard("GameConfigLoaded"), 0u);
    EXPECT_TRUE(GameData::GetGameConfig().is_null());
    const Strings errors = RecordedErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("the game configuration is nested deeper than 256 levels"), std::string::npos)
        << errors[0];
}

TEST_F(GameConfigCycleTest, AFileThatIsNotAJsonObjectIsRecordedOnceRemovedAndCheckedAgainAfterTheBackOff)
{
    Posted().clear();
    // A null document would read as none installed, and ask for itself again at once.
    const char* texts[] = {"{\"locations\": ", "null", "[1, 2]", "{} // a comment"};
    for (int failure = 1; failure <= 4; ++failure) {
        SCOPED_TRACE(texts[failure - 1]);
        List({{kEntry, ServeEntry(kEntry, texts[failure - 1])}});
        const size_t before = RecordedErrors().size();
        if (failure == 1)
            Helper().CheckDownloadParseGameConfig();
        else
            Helper().Update(Helper().GetRetryWait());
        EXPECT_EQ(Flags(), "-C" + std::string(failure == 1 ? "-" : "T") + "-");
        ASSERT_TRUE(AwaitCheckEnd());
        EXPECT_EQ(Flags(), "--TR");
        const Strings errors = RecordedErrors();
        ASSERT_EQ(errors.size(), before + 1);
        EXPECT_EQ(errors.back().rfind("Game_config_json_exception: ", 0), 0u) << errors.back();
        // The refused copy is read once: the next attempt downloads it anew, after the back-off.
        EXPECT_FALSE(ConfigOnDisk());
        EXPECT_EQ(Helper().GetRetryWait(), Nimbrel::Utils::Backoff::Seconds(failure));
        const Strings lines = TakeHelperLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("DLC_Helper: the game configuration is not installed: ", 0), 0u) << lines[0];
        // Readers asking every frame start nothing before the back-off has passed.
        ReaderFrames(10 * failure + 9, 0.1f);
        EXPECT_EQ(Downloads(), static_cast<size_t>(failure));
        EXPECT_TRUE(TakeHelperLines().empty());
        EXPECT_EQ(Flags(), "--TR");
    }
    EXPECT_EQ(Heard("GameConfigLoaded"), 0u);
    EXPECT_TRUE(GameData::GetGameConfig().is_null());

    // No retry while the session is down, one as soon as it is back.
    Skyhaul::Nimbrel_Helper::SetSessionAlive(false);
    Helper().Update(Helper().GetRetryWait());
    Helper().Update(0.016f);
    EXPECT_EQ(Flags(), "--TR");
    Skyhaul::Nimbrel_Helper::SetSessionAlive(true);
    Helper().Update(0.016f);
    EXPECT_EQ(Flags(), "-CT-");
}

TEST_F(GameConfigCycleTest, ABadDocumentAfterAGoodOneIsRefusedOnceAndTheGoodOneStays)
{
    List({{kEntry, ServeEntry(kEntry, kCycleConfig.dump())}});
    Helper().CheckDownloadParseGameConfig();
    ASSERT_TRUE(AwaitCheckEnd());
    ASSERT_EQ(Flags(), "L---");
    TakeHelperLines();
    List({{kEntry, ServeEntry(kEntry, "{\"locations\": ")}});
    Helper().CheckDownloadParseGameConfig();
    ASSERT_TRUE(AwaitCheckEnd());
    EXPECT_EQ(Flags(), "L---");
    EXPECT_EQ(GameData::GetGameConfig(), kCycleConfig);
    EXPECT_FALSE(ConfigOnDisk());
    EXPECT_EQ(TakeHelperLines().size(), 1u);
    for (int frame = 0; frame < 100; ++frame)
        Helper().Update(0.5f);
    EXPECT_EQ(Downloads(), 2u);
    EXPECT_TRUE(TakeHelperLines().empty());
}

TEST_F(GameConfigCycleTest, ADamagedDownloadLeavesNothingSaysWhyAndIsRetriedThroughTheBackOff)
{
    const std::string text = kCycleConfig.dump();
    const std::string zip =
        TestSupport::WriteZip({TestSupport::ZipEntry::Deflated(DLC_Helper::kGameConfigFile, text)});
    const std::string cut = zip.substr(0, zip.size() / 2);
    struct Case
    {
        const char* name;
        std::string served;
        json entry;
        std::string reason;
    };
    const json good = {{"p", "content"}, {"h", ServicesPeer::Peer::Md5Hex(text)}, {"s", zip.size()}};
    const Case cases[] = {
        {"a wrong hash",
         zip,
         {{"h", ServicesPeer::Peer::Md5Hex("another")}},
         "its hash does not match the list"},
        {"a zip cut short", cut, {{"s", cut.size()}}, "an entry is damaged or unpacks past its listed size"},
        {"a list size smaller than the file",
         zip,
         {{"s", zip.size() - 1}},
         "its " + std::to_string(zip.size()) + " bytes pass the listed " + std::to_string(zip.size() - 1)},
    };
    int failures = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Serve(0, kEntry, test.served);
        json entry = good;
        entry.update(test.entry);
        List({{kEntry, entry}});
        Helper().Update(Helper().GetRetryWait());
        TakeHelperLines();
        Helper().CheckDownloadParseGameConfig();
        ASSERT_TRUE(AwaitCheckEnd());
        ++failures;
        const float wait = Nimbrel::Utils::Backoff::Seconds(failures);
        EXPECT_EQ(Helper().GetRetryWait(), wait);
        std::ostringstream line;
        line << "DLC_Helper: " << kEntry << " failed: " << test.reason << "; next attempt in " << wait
             << " s";
        EXPECT_EQ(TakeHelperLines(), (Strings{line.str()}));
        EXPECT_FALSE(ConfigOnDisk());
        EXPECT_FALSE(std::filesystem::exists(storage.Path() + "DLC/" + kEntry));
        EXPECT_EQ(Flags(), "--TR");
        // Readers asking every frame start nothing before the back-off has passed.
        const size_t downloads = Downloads();
        ReaderFrames(static_cast<int>(wait * 10) - 1, 0.1f);
        EXPECT_EQ(Downloads(), downloads);
        EXPECT_EQ(Flags(), "--TR");
    }

    // The back-off grows to the retry limit, where the retries end and the start screen's error shows:
    // none of the three flags it reads is set.
    while (Helper().IsGameConfigRetryPending()) {
        ASSERT_LT(failures, 10);
        Helper().Update(Helper().GetRetryWait());
        ASSERT_EQ(Flags(), "-CT-");
        ASSERT_TRUE(AwaitCheckEnd());
        EXPECT_EQ(Helper().GetRetryWait(), Nimbrel::Utils::Backoff::Seconds(++failures));
    }
    EXPECT_GE(Helper().GetRetryTime(), DLC_Helper::kRetryLimit);
    EXPECT_EQ(Flags(), "----");
    EXPECT_EQ(RecordedErrors(), (Strings{"DLC_Error_5: game-config.json.zip"}));
    EXPECT_FALSE(ConfigOnDisk());
    EXPECT_TRUE(GameData::GetGameConfig().is_null());
}
}
