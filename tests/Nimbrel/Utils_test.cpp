#include "Nimbrel/Utils/Utils.h"

#include "support/ClientFixture.h"
#include "Nimbrel/Commands/BaseCommand.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Platform/LinuxPlatform.h"
#include "Nimbrel/Utils/BackgroundTask.h"
#include "Nimbrel/Utils/BaseConsole.h"
#include "Nimbrel/Utils/RequestBuilder.h"
#include "Nimbrel/Utils/RequestBuildersHolder.h"
#include "Nimbrel/Utils/RequestData.h"
#include "support/TempDir.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

using Nimbrel::Platform::IPlatform;
using Nimbrel::Utils::BackgroundTask;

namespace
{
namespace fs = std::filesystem;

class UtilsTest : public TestSupport::ClientFixture
{
protected:
    Nimbrel::Utils::Utils& U() { return *Client().GetUtils(); }

    // Runs the client's updates until the work queue has run everything due before this call.
    void DrainWorkQueue()
    {
        bool done = false;
        U().GetFileMD5Async("drain", [&](const std::string&) { done = true; });
        ASSERT_TRUE(TestSupport::WaitFor([&] {
            Client().Update(0.0f);
            return done;
        }));
    }

    std::vector<std::string> Warnings() { return m_Warnings; }
    void CaptureConsole()
    {
        Client().GetConsole()->SetLogLevel(2);
        Client().GetConsole()->SetLogCallback([this](int level, const std::string& line) {
            if (level == Nimbrel::Utils::BaseConsole::Warning)
                m_Warnings.push_back(line);
            return true;
        });
    }

private:
    std::vector<std::string> m_Warnings;
};

class RecordingTaskListener : public Nimbrel::Utils::BackgroudTaskListener
{
public:
    void OnExecute(std::function<void()> completion) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Completion = std::move(completion);
        ++m_Runs;
        TestSupport::Announce();
    }
    int Runs()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Runs;
    }
    void Complete()
    {
        std::function<void()> completion;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            completion = std::move(m_Completion);
        }
        completion();
    }

private:
    std::mutex m_Mutex;
    std::function<void()> m_Completion;
    int m_Runs = 0;
};

TEST(UtilsStoredStrings, SurviveANewPlatformAndUtilities)
{
    TestSupport::TempDir dir;
    Nimbrel::Platform::LinuxPlatform::Config config;
    config.saveFolder = dir.Path() + "save";
    config.cachesFolder = dir.Path() + "cache";
    {
        Nimbrel::Platform::LinuxPlatform platform(config);
        Nimbrel::Utils::Utils utils(nullptr, platform);
        utils.SetStoredString("Nimbrel::A", "1");
        utils.SetStoredString("Nimbrel::B", "2");
        utils.RemoveStoredString("Nimbrel::B");
    }
    Nimbrel::Platform::LinuxPlatform platform(config);
    Nimbrel::Utils::Utils utils(nullptr, platform);
    EXPECT_EQ(utils.GetStoredString("Nimbrel::A"), "1");
    EXPECT_EQ(utils.GetStoredString("Nimbrel::B"), "");
    EXPECT_EQ(utils.GetStoredString("Nimbrel::never"), "");
    EXPECT_EQ(Nimbrel::Utils::Utils::GetCurrent(), &utils);
}

TEST_F(UtilsTest, DeviceIdIsTheSha1TextOfTheVendorIdWithoutATeam)
{
    platform.vendorIdentifier = "6F9619FF-8B86-D011-B42D-00CF4FC964FF";
    CaptureConsole();
    EXPECT_EQ(U().GetDeviceId(), "5341a85c33bd01515c0464d77c0a0fa98833494a");
    ASSERT_EQ(Warnings().size(), 2u);
    EXPECT_NE(Warnings()[0].find("Call Nimbrel::Utils::SetTeamIdentifier(..) or set Device identifier to "
                                 "manager settings."),
              std::string::npos);
    EXPECT_TRUE(platform.protectedStore.empty());

    platform.vendorIdentifier = "";
    EXPECT_EQ(U().GetDeviceId(), "");
    EXPECT_EQ(Warnings().size(), 3u);
}

TEST_F(UtilsTest, DeviceIdWithATeamIsKeptInTheProtectedStore)
{
    platform.vendorIdentifier = "6F9619FF-8B86-D011-B42D-00CF4FC964FF";
    CaptureConsole();
    Nimbrel::Utils::Utils::SetTeamIdentifier("TEAM");
    const std::string first = U().GetDeviceId();
    platform.vendorIdentifier = "another";
    const std::string second = U().GetDeviceId();
    Nimbrel::Utils::Utils::SetTeamIdentifier("");
    EXPECT_EQ(first, "5341a85c33bd01515c0464d77c0a0fa98833494a");
    EXPECT_EQ(second, first);
    EXPECT_TRUE(Warnings().empty());
    EXPECT_EQ(platform.protectedStore.size(), 1u);
}

TEST_F(UtilsTest, SettingsLoadTakesTheDeviceIdOnceAndTheBundleValues)
{
    platform.vendorIdentifier = "6F9619FF-8B86-D011-B42D-00CF4FC964FF";
    Client().GetSettings()->Load();
    Nimbrel::Context::Settings& settings = *Client().GetSettings();
    EXPECT_EQ(settings.GetDeviceId(), "5341a85c33bd01515c0464d77c0a0fa98833494a");
    EXPECT_EQ(platform.GetStoredString("Nimbrel::ID::DID"), settings.GetDeviceId());
    EXPECT_EQ(settings.GetIdState(Nimbrel::Context::Settings::DID), Nimbrel::Context::Settings::Yes);
    EXPECT_EQ(settings.GetGameVersion(), platform.gameVersion);
    EXPECT_EQ(settings.GetGameBuild(), platform.gameBuild);
    EXPECT_EQ(settings.GetDeviceModel(), platform.deviceModel);
    EXPECT_EQ(settings.GetDeviceRegion(), "GB");
    EXPECT_EQ(settings.GetDeviceLanguage(), "EN");

    // A stored id wins over a vendor id that changed.
    ResetClient();
    platform.vendorIdentifier = "other";
    Client().GetSettings()->Load();
    EXPECT_EQ(Client().GetSettings()->GetDeviceId(), "5341a85c33bd01515c0464d77c0a0fa98833494a");
}

TEST_F(UtilsTest, FoldersAndTheStoragePath)
{
    platform.documentsFolder = "/docs/";
    platform.cachesFolder = "/cache/";
    EXPECT_EQ(U().GetFolder(1), "/cache/");
    EXPECT_EQ(U().GetFolder(0), "/docs/");
    EXPECT_EQ(U().GetFolder(7), "/docs/");
    EXPECT_EQ(U().GetStoragePath(), "/docs/");
}

TEST_F(UtilsTest, FilesDigestsAndFreeSpace)
{
    TestSupport::TempDir dir;
    platform.documentsFolder = dir.Path();
    dir.WriteFile("empty", "");
    dir.WriteFile("DLC/big", std::string(10000, 'a'));
    EXPECT_EQ(U().GetFileMD5("empty"), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(U().GetFileMD5("DLC/big"), "0d0c9c4db6953fee9e03f528cafd7d3e");
    EXPECT_EQ(U().GetFileMD5("missing"), "");
    EXPECT_GT(U().GetFreeDiskSpace(), 0u);

    Nimbrel::Utils::Utils::CreateDirectory(dir.Path() + "a/b/c");
    Nimbrel::Utils::Utils::CreateDirectory(dir.Path() + "a/b/c");
    EXPECT_TRUE(fs::is_directory(dir.Path() + "a/b/c"));
    FILE* file = Nimbrel::Utils::Utils::OpenFile(dir.Path() + "a/b/c/f", "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_EQ(Nimbrel::Utils::Utils::OpenFile(dir.Path() + "nowhere/f", "rb"), nullptr);
    EXPECT_EQ(Nimbrel::Utils::Utils::RemoveFile(dir.Path() + "a/b/c/f"), 0);
    EXPECT_EQ(Nimbrel::Utils::Utils::RemoveFile(dir.Path() + "a/b/c/f"), -1);

    platform.documentsFolder = dir.Path() + "missing/";
    EXPECT_EQ(U().GetFreeDiskSpace(), 0u);
}

TEST_F(UtilsTest, TheAsynchronousDigestArrivesAtAnUpdate)
{
    TestSupport::TempDir dir;
    platform.documentsFolder = dir.Path();
    dir.WriteFile("f", std::string(10000, 'a'));
    std::string digest = "none";
    U().GetFileMD5Async("f", [&](const std::string& hex) { digest = hex; });
    ASSERT_TRUE(TestSupport::WaitFor([&] {
        Client().Update(0.0f);
        return digest != "none";
    }));
    EXPECT_EQ(digest, "0d0c9c4db6953fee9e03f528cafd7d3e");
}

TEST(UtilsDigest, Sha1TestVectors)
{
    struct Case
    {
        std::string bytes, hex;
    };
    const Case cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 8));
        EXPECT_EQ(Nimbrel::Utils::Utils::GetSHA1(c.bytes.data(), c.bytes.size()), c.hex);
    }
}

TEST_F(UtilsTest, CanOpenUrlIsAnsweredAtTheNextUpdate)
{
    std::map<std::string, bool> answers;
    auto ask = [&](const std::string& url) {
        U().CanOpenUrlAsync(url, [&answers, url](bool can) { answers[url] = can; });
    };
    ask("https://example.invalid/a");
    ask("skyhaul://level/3");
    platform.openableSchemes.insert("mailto");
    ask("mailto:someone@example.invalid");
    EXPECT_TRUE(answers.empty());
    Client().Update(0.0f);
    EXPECT_EQ(answers, (std::map<std::string, bool>{{"https://example.invalid/a", true},
                                                    {"skyhaul://level/3", false},
                                                    {"mailto:someone@example.invalid", true}}));
}

TEST_F(UtilsTest, OpeningAnAddressThePlatformRefusesIsLogged)
{
    U().OpenUrl("https://example.invalid/ok");
    platform.opensUrls = false;
    U().OpenUrl("https://example.invalid/no");
    EXPECT_EQ(platform.openedUrls.size(), 2u);
    EXPECT_EQ(platform.Log(), "Could not open https://example.invalid/no");
}

TEST_F(UtilsTest, ABackgroundTaskRunsAfterItsDelayAndEndsWithItsCompletion)
{
    RecordingTaskListener listener;
    BackgroundTask task(&Client());
    task.SetDelay(500);
    task.SetTaskListener(&listener);
    ASSERT_TRUE(U().ExecuteBackgroundTask(&task));
    const uint64_t handle = task.GetTaskHandle();
    ASSERT_NE(handle, IPlatform::kInvalidTask);

    platform.AdvanceMonotonic(499);
    DrainWorkQueue();
    EXPECT_EQ(listener.Runs(), 0);
    platform.AdvanceMonotonic(1);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return listener.Runs() == 1; }));
    EXPECT_EQ(task.GetTaskHandle(), handle);
    listener.Complete();
    EXPECT_EQ(task.GetTaskHandle(), IPlatform::kInvalidTask);
    EXPECT_EQ(platform.EndedTasks(), (std::vector<uint64_t>{handle}));

    // The expiry that comes later finds the task ended and ends nothing more.
    platform.AdvanceMonotonic(platform.backgroundTaskExpiryMs);
    DrainWorkQueue();
    EXPECT_EQ(platform.EndedTasks().size(), 1u);
}

TEST_F(UtilsTest, ABackgroundTaskThatExpiredOrEndedBeforeItsDelayRunsNothing)
{
    platform.backgroundTaskExpiryMs = 300;
    RecordingTaskListener listener;
    BackgroundTask expired(&Client());
    expired.SetDelay(1000);
    expired.SetTaskListener(&listener);
    BackgroundTask ended(&Client());
    ended.SetDelay(1000);
    ended.SetTaskListener(&listener);
    U().ExecuteBackgroundTask(&expired);
    U().ExecuteBackgroundTask(&ended);
    const uint64_t expiredHandle = expired.GetTaskHandle();
    const uint64_t endedHandle = ended.GetTaskHandle();

    EXPECT_TRUE(U().EndBackgroundTask(&ended, true));
    EXPECT_EQ(ended.GetTaskHandle(), IPlatform::kInvalidTask);
    platform.AdvanceMonotonic(300);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return expired.GetTaskHandle() == IPlatform::kInvalidTask; }));
    platform.AdvanceMonotonic(700);
    DrainWorkQueue();
    EXPECT_EQ(listener.Runs(), 0);
    EXPECT_EQ(platform.EndedTasks(), (std::vector<uint64_t>{endedHandle, expiredHandle}));
    // Ending a task that is no longer valid returns at once.
    EXPECT_TRUE(U().EndBackgroundTask(&expired, true));
    EXPECT_EQ(platform.EndedTasks().size(), 2u);
}

TEST_F(UtilsTest, ATaskWithoutAListenerEndsWhenItsDelayPasses)
{
    BackgroundTask task(&Client());
    task.SetDelay(10);
    U().ExecuteBackgroundTask(&task);
    const uint64_t handle = task.GetTaskHandle();
    platform.AdvanceMonotonic(10);
    DrainWorkQueue();
    EXPECT_EQ(task.GetTaskHandle(), IPlatform::kInvalidTask);
    EXPECT_EQ(platform.EndedTasks(), (std::vector<uint64_t>{handle}));
}

TEST_F(UtilsTest, EndingWithWaitBlocksUntilTheListenersWorkIsOver)
{
    RecordingTaskListener listener;
    BackgroundTask task(&Client());
    task.SetTaskListener(&listener);
    U().ExecuteBackgroundTask(&task);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return listener.Runs() == 1; }));
    std::atomic<bool> returned{false};
    std::thread ender([&] {
        U().EndBackgroundTask(&task, true);
        returned = true;
        TestSupport::Announce();
    });
    EXPECT_TRUE(TestSupport::StaysFalseFor(0.2f, [&] { return returned.load(); }));
    listener.Complete();
    EXPECT_TRUE(TestSupport::WaitFor([&] { return returned.load(); }));
    ender.join();
    // The end and the completion each found the task valid once between them.
    EXPECT_EQ(platform.EndedTasks().size(), 1u);
}

TEST_F(UtilsTest, WithoutAnAttributionClientTheFirstPollQueuesARefresh)
{
    EXPECT_TRUE(Nimbrel::Utils::Utils::PollAttribution());
    EXPECT_EQ(Nimbrel::Utils::Utils::GetAttribution(), "");
    auto refreshes = [&] {
        int count = 0;
        for (auto* builder : Client().GetRequestBuildersHolder().GetBuilders(true)) {
            for (auto* command : builder->GetRequestData().GetCommands())
                count += command->GetName() == "refresh";
        }
        return count;
    };
    ASSERT_TRUE(TestSupport::WaitFor([&] {
        Client().Update(0.0f);
        return refreshes() == 1;
    }));
    // The poll stopped for good: time passing brings no second refresh.
    platform.AdvanceMonotonic(10 * Nimbrel::Utils::Utils::kAttributionPollMs);
    DrainWorkQueue();
    EXPECT_EQ(refreshes(), 1);
}

struct MoveCase
{
    const char* name;
    std::map<std::string, std::string> old;
    std::map<std::string, std::string> existing;
    std::map<std::string, std::string> result;
    bool oldRemains;
};

TEST_F(UtilsTest, TheContentFolderMovesIntoTheStoragePath)
{
    const MoveCase cases[] = {
        {"no old folder", {}, {{"kept", "1"}}, {{"kept", "1"}}, false},
        {"files and folders",
         {{"a.pk", "A"}, {"pack/b.pk", "B"}, {"pack/deep/c.pk", "C"}},
         {},
         {{"a.pk", "A"}, {"pack/b.pk", "B"}, {"pack/deep/c.pk", "C"}},
         false},
        {"the storage path's file wins",
         {{"same.pk", "old"}, {"pack/new.pk", "N"}, {"only.pk", "O"}},
         {{"same.pk", "new"}, {"pack/mine.pk", "M"}},
         {{"same.pk", "new"}, {"only.pk", "O"}, {"pack/mine.pk", "M"}, {"pack/new.pk", "N"}},
         false},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TempDir documents;
        TestSupport::TempDir caches;
        platform.documentsFolder = documents.Path();
        platform.cachesFolder = caches.Path();
        for (const auto& [path, bytes] : c.old)
            caches.WriteFile("DLC/" + path, bytes);
        for (const auto& [path, bytes] : c.existing)
            documents.WriteFile("DLC/" + path, bytes);
        ResetClient();
        Client();
        std::map<std::string, std::string> found;
        if (fs::is_directory(documents.Path() + "DLC")) {
            for (const auto& entry : fs::recursive_directory_iterator(documents.Path() + "DLC")) {
                if (entry.is_regular_file())
                    found[fs::relative(entry.path(), documents.Path() + "DLC").string()] =
                        TestSupport::ReadFile(entry.path().string());
            }
        }
        EXPECT_EQ(found, c.result);
        EXPECT_EQ(fs::exists(caches.Path() + "DLC"), c.oldRemains);
    }
    ResetClient();
}
}
