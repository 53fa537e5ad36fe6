#include "Framework/Core/Saves/ovSaveModule.h"

#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Plinth/Language.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Plinth/Timer.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Orvane;
using TestSupport::ReadFile;
using TestSupport::TempDir;

namespace
{
// Every wait ends on an event; this only bounds one that never comes.
constexpr float kTimeLimitSeconds = 20.0f;
// A child process that hangs is killed by this alarm instead of hanging the test.
constexpr unsigned kHangAlarmSeconds = 60;

// Saves land in a test directory; dialogs are recorded. Every copy the save service reads or writes
// asks for the save directory once, so letting the workers through a given number of times stops
// the service at a known point, and counting the asks counts the attempts.
class SavePlatform : public Plinth::Platform::CNullPlatform
{
public:
    static constexpr int kUnlimited = -1;

    explicit SavePlatform(std::string dir) : m_Dir(std::move(dir)), m_Owner(std::this_thread::get_id())
    {
        Plinth::Platform::SetPlatform(this);
    }
    ~SavePlatform() override
    {
        Allow(kUnlimited);
        Plinth::Platform::SetPlatform(nullptr);
    }

    const char* GetSavePath() override
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        if (std::this_thread::get_id() != m_Owner) {
            ++m_WorkerAsks;
            if (m_EndWorkers) {
                lock.unlock();
                pthread_exit(nullptr);
            }
            if (m_Permits == 0) {
                m_WorkerHeld = true;
                m_Changed.notify_all();
                m_Changed.wait(lock, [&] { return m_Permits != 0; });
            }
            if (m_Permits > 0)
                --m_Permits;
        }
        return m_Dir.c_str();
    }
    int ShowMessageDialog(const char* title, const char* message, const char** buttons,
                          unsigned count) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Dialogs.push_back(std::string(title) + "/" + message + "/" + (count ? buttons[0] : ""));
        return 0;
    }

    // Workers may ask this many more times before they are held.
    void Allow(int permits)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_WorkerHeld = false;
            m_Permits = permits;
        }
        m_Changed.notify_all();
    }
    bool WaitUntilHeld()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        return m_Changed.wait_for(lock, std::chrono::duration<float>(kTimeLimitSeconds),
                                  [&] { return m_WorkerHeld; });
    }
    void SetDir(std::string dir)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Dir = std::move(dir);
    }
    // Every worker that asks from now on ends its thread there, as a fatal error on it would.
    void EndWorkers()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_EndWorkers = true;
    }
    int WorkerAsks()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_WorkerAsks;
    }
    std::vector<std::string> Dialogs()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Dialogs;
    }

private:
    std::string m_Dir;
    std::thread::id m_Owner;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    int m_Permits = kUnlimited;
    bool m_WorkerHeld = false;
    bool m_EndWorkers = false;
    int m_WorkerAsks = 0;
    std::vector<std::string> m_Dialogs;
};

// Waits, on the service's events, until no save or load is queued or running.
bool WaitUntilServiceIdle()
{
    const auto deadline =
        std::chrono::steady_clock::now() +
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::duration<float>(kTimeLimitSeconds));
    for (;;) {
        const uint64_t seen = CPlinthSave::GetChangeCount();
        if (!CPlinthSave::IsBusy())
            return true;
        const float left = std::chrono::duration<float>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0.0f || !CPlinthSave::WaitForChange(seen, left))
            return !CPlinthSave::IsBusy();
    }
}

// The clock the module paces its retries by.
float g_Now = 0.0f;
float TestClock()
{
    return g_Now;
}

struct Record
{
    int32_t coins;
    int32_t level;
    int32_t gems;
    int32_t stars;
};

class RecordIniter : public CDataIniter<Record>
{
public:
    void Bind(void* buffer, uint32_t size) override
    {
        m_Record = static_cast<Record*>(buffer);
        m_Size = size;
    }
    void SetDefaults(uint32_t size) override
    {
        EXPECT_EQ(size, m_Size);
        *m_Record = Record{250, 1, 10, 3};
    }

private:
    Record* m_Record = nullptr;
    uint32_t m_Size = 0;
};

void* Tag(uintptr_t n)
{
    return reinterpret_cast<void*>(n);
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class SaveModule : public testing::Test
{
protected:
    void SetUp() override
    {
        g_Now = 0.0f;
        m_Module.SetClock(&TestClock);
        m_Module.Init();
    }
    void TearDown() override
    {
        m_Platform.Allow(SavePlatform::kUnlimited);
        m_Module.Shutdown();
    }

    Record& RecordOf(CSaveModule& module, const char* name)
    {
        return *static_cast<Record*>(module.GetSlotBuffer(name));
    }
    // Saves the slot with the given size, starting with coins.
    void SaveRecordAs(const char* name, uint32_t size, int32_t coins)
    {
        m_Module.RegisterSlot(name, size, nullptr);
        std::memcpy(m_Module.GetSlotBuffer(name), &coins, sizeof coins);
        m_Module.SaveSlot(name, nullptr);
        ASSERT_TRUE(m_Module.WaitUntilIdle(kTimeLimitSeconds));
    }
    // The save service has one listener, so the fixture's module makes way for the next one.
    void StartNextModule(CSaveModule& next)
    {
        m_Module.Shutdown();
        next.Init();
    }
    std::string CopyPath(const std::string& name, int copy) const
    {
        return m_Dir.Path() + name + std::to_string(copy) + ".save";
    }
    // A fresh start: the next module loads the slot; returns the coins it finds.
    int32_t CoinsAtNextStart(const char* name)
    {
        CSaveModule next;
        StartNextModule(next);
        next.RegisterSlot(name, sizeof(Record), new RecordIniter);
        EXPECT_TRUE(next.LoadSlot(name));
        EXPECT_TRUE(next.WaitUntilIdle(kTimeLimitSeconds));
        const int32_t coins = RecordOf(next, name).coins;
        next.Shutdown();
        return coins;
    }
    // Moves the retry clock on and lets the module act on it.
    void AdvanceClock(float seconds)
    {
        g_Now += seconds;
        m_Module.Update();
        ASSERT_TRUE(m_Module.WaitUntilIdle(kTimeLimitSeconds));
    }

    TempDir m_Dir;
    SavePlatform m_Platform{m_Dir.Path()};
    CSaveModule m_Module;
};
}

TEST_F(SaveModule, LoadWithoutFileKeepsDefaultsUntilTheFirstSaveMarksTheSlotLoaded)
{
    m_Module.RegisterSlot("", sizeof(Record), new RecordIniter);
    ASSERT_TRUE(m_Module.LoadSlot(""));
    ASSERT_TRUE(m_Module.WaitUntilIdle(kTimeLimitSeconds));
    EXPECT_EQ(RecordOf(m_Module, "").coins, 250);
    EXPECT_EQ(RecordOf(m_Module, "").stars, 3);
    EXPECT_TRUE(m_Module.IsSlotLoadFinishedEmpty(""));
    EXPECT_TRUE(m_Platform.Dialogs().empty());

    RecordOf(m_Module, "").coins = 999;
    m_Module.SaveSlot("", nullptr);
    ASSERT_TRUE(m_Module.WaitUntilIdle(kTimeLimitSeconds));
    EXPECT_FALSE(m_Module.IsSlotLoadFinishedEmpty(""));

    CSaveModule next;
    StartNextModule(next);
    next.RegisterSlot("", sizeof(Record), new RecordIniter);
    ASSERT_TRUE(next.LoadSlot(""));
    ASSERT_TRUE(next.WaitUntilIdle(kTimeLimitSeconds));
    EXPECT_EQ(RecordOf(next, "").coins, 999);
    EXPECT_FALSE(next.IsSlotLoadFinishedEmpty(""));
    next.Shutdown();
}

// The message boxes say the system dictionary's texts, of the language current when they show.
TEST_F(SaveModule, MessageBoxesSayTheSystemDictionarysTextsInTheCurrentLanguage)
{
    // A system resource list of the dictionary alone, over the system volume's sources.
    TempDir system;
    system.WriteFile(
        "System/Configs/SystemResources.res",
        "<Resources><Directory Path=\"System\\Configs\\\" ExplicitDir=\"True\">"
        "<Dictionary Name=\"Dictionary:System.Configs.SystemDictionary\" FileName=\"SystemDictionary\"/>"
        "</Directory></Resources>");
    // Unmounted and back in English however the test ends.
    struct Mounted
    {
        CVolumeDir_Ios list;
        CVolumeDir_Ios sources;
        Mounted(const char* listDir) : list(listDir), sources(SKYHAUL_TEST_SOURCE_DATA "/")
        {
            Plinth::VirtualFileSystem::Mount(&sources, Plinth::VirtualFileSystem::kMountFront);
            Plinth::VirtualFileSystem::Mount(&list, Plinth::VirtualFileSystem::kMountFront);
        }
        ~Mounted()
        {
            Plinth::Language::SetCurrent(Plinth::Language::LANG_UK);
            Plinth::VirtualFileSystem::Unmount(&list);
            Plinth::VirtualFileSystem::Unmount(&sources);
        }
    } mounted(system.Path().c_str());
    Plinth::Language::SetCurrent(Plinth::Language::LANG_UK);
    CEventDispatcher dispatcher;
    CAppContext context;
    dispatcher.AddHandler(&context, true);
    CAssetModule assets("");
    assets.SetContext(&context, &dispatcher);
    assets.Init();

    const auto loadCorrupt = [&] {
        m_Dir.WriteFile("main0.save", std::string(40, 'x'));
        m_Dir.WriteFile("main1.save", std::string(3, 'y'));
        ASSERT_TRUE(m_Module.LoadSlot("main"));
        ASSERT_TRUE(m_Module.WaitUntilIdle(kTimeLimitSeconds));
    };
    m_Module.RegisterSlot("main", sizeof(Record), new RecordIniter);
    loadCorrupt();
    Plinth::Language::SetCurrent(Plinth::Language::LANG_DE);
    dispatcher.SendEvent(CEvent(EventLanguageChanged));
    loadCorrupt();
    assets.Shutdown();
    loadCorrupt();
    EXPECT_EQ(m_Platform.Dialogs(),
              (std::vector<std::string>{
                  "Error/Your saved progress is damaged and could not be loaded./OK",
                  "Fehler/Dein gespeicherter Fortschritt ist beschädigt und konnte nicht geladen werden./OK",
                  "ERROR/LOAD_CORRUPT/OK"}));
}

TEST_F(SaveModule, LoadFindingOnlyCorruptCopiesShowsOneBoxAndKeepsDefaults)
{
    m_Dir.WriteFile("main0.save", std::string(40, 'x'));
    m_Dir.WriteFile("main1.save", std::string(3, 'y'));
    m_Module.RegisterSlot("main", sizeof(Record), new RecordIniter);
    ASSERT_TRUE(m_Module.LoadSlot("main"));
    ASSERT_TRUE(m_Module.WaitUntilIdle(kTimeLimitSeconds));
    EXPECT_EQ(m_Platform.Dialogs(), std::vector<std::string>{"ERROR/LOAD_CORRUPT/OK"});
    EXPECT_EQ(RecordOf(m_Module, "main").coins, 250);
    EXPECT_TRUE(m_Module.IsSlotLoadFinishedEmpty("main"));
}

// As root permissions stop nothing, so folders stand at the copies' paths.
TEST_F(SaveModule, UnreadableCopiesAreReportedAndNeverOverwritten)
{
    for (int copy = 0; copy < 2; ++copy)
        std::filesystem::create_directory(CopyPath("locked", copy));
    m_Module.RegisterSlot("locked", sizeof(Record), new RecordIniter);
    TestSupport::LogCapture log;
    ASSERT_TRUE(m_Module.LoadSlot("locked"));
    ASSERT_TRUE(m_Module.WaitUntilIdle(kTimeLimitSeconds));
    EXPECT_EQ(m_Platform.Dialogs(), std::vector<std::string>{"ERROR/LOAD_CORRUPT/OK"});
    // Not a first start: nothing is to write fresh defaults over the player's copies.
    EXPECT_FALSE(m_Module.IsSlotLoadFinishedEmpty("locked"));
    EXPECT_EQ(RecordOf(m_Module, "locked").coins, 250);

    m_Module.SaveSlot("locked", nullptr);
    ASSERT_TRUE(m_Module.WaitUntilIdle(kTimeLimitSeconds));
    for (int copy = 0; copy < 2; ++copy)
        EXPECT_TRUE(std::filesystem::is_directory(CopyPath("locked", copy)));
    EXPECT_EQ(m_Platform.Dialogs().size(), 1u);
    EXPECT_FALSE(m_Module.IsSaveFailing());
    EXPECT_TRUE(log.Contains("Save locked0: the copy is not a readable file")) << log.Text();
}

TEST_F(SaveModule, QuickSavesDropTheMiddleOneAndTheSlotStaysSavingUntilAllAreReported)
{
    m_Module.RegisterSlot("quick", sizeof(Record), new RecordIniter);
    m_Platform.Allow(0);
    for (int32_t coins : {1, 2, 3}) {
        RecordOf(m_Module, "quick").coins = coins;
        m_Module.SaveSlot("quick", Tag(static_cast<uintptr_t>(coins)));
    }
    ASSERT_TRUE(m_Platform.WaitUntilHeld());
    // The drop of the second is already queued; two saves are still in flight.
    m_Module.Update();
    m_Module.Update();
    EXPECT_FALSE(m_Module.IsIdle());

    m_Platform.Allow(SavePlatform::kUnlimited);
    ASSERT_TRUE(m_Module.WaitUntilIdle(kTimeLimitSeconds));
    EXPECT_EQ(CoinsAtNextStart("quick"), 3);
}

TEST_F(SaveModule, OneUpdateTakesOneReportForEachBusySlot)
{
    m_Module.RegisterSlot("P", sizeof(Record), new RecordIniter);
    m_Module.RegisterSlot("Q", sizeof(Record), new RecordIniter);
    m_Module.SaveSlot("P", nullptr);
    m_Module.SaveSlot("Q", nullptr);
    // Both slots' start and end reports are queued before the module looks at them.
    ASSERT_TRUE(WaitUntilServiceIdle());
    m_Module.Update();
    EXPECT_FALSE(m_Module.IsIdle());
    m_Module.Update();
    EXPECT_TRUE(m_Module.IsIdle());
}

namespace
{
float SimulatedClockForSaves()
{
    return 1.0f;
}
}

// On simulated time a frame's update waits for the save service, so a scripted run does not depend
// on how fast the disk is.
TEST_F(SaveModule, OnSimulatedTimeOneUpdateSettlesTheSaves)
{
    m_Module.RegisterSlot("P", sizeof(Record), new RecordIniter);
    m_Module.RegisterSlot("Q", sizeof(Record), new RecordIniter);
    RecordOf(m_Module, "P").coins = 7;
    m_Module.SaveSlot("P", nullptr);
    m_Module.SaveSlot("Q", nullptr);
    Plinth::Timer::SetExternalClock(&SimulatedClockForSaves);
    m_Module.Update();
    Plinth::Timer::SetExternalClock(nullptr);
    EXPECT_TRUE(m_Module.IsIdle());
    EXPECT_EQ(CoinsAtNextStart("P"), 7);
}

TEST_F(SaveModule, TwoFailedSavesShowOneBoxAndOneRetryOnceTheIntervalHasPassed)
{
    const std::string later = m_Dir.Path() + "later/";
    m_Platform.SetDir(later);
    m_Module.RegisterSlot("retry", sizeof(Record), new RecordIniter);
    m_Module.SaveSlot("retry", nullptr);
    m_Module.SaveSlot("retry", nullptr);
    ASSERT_TRUE(m_Module.WaitUntilIdle(kTimeLimitSeconds));
    EXPECT_EQ(m_Platform.Dialogs(), std::vector<std::string>{"ERROR/SAVE_FAILEDPATH/RETRY"});
    EXPECT_TRUE(m_Module.IsSaveFailing());

    std::filesystem::create_directories(later);
    const int asks = m_Platform.WorkerAsks();
    AdvanceClock(CSaveModule::kRetryInterval * 0.9f);
    EXPECT_EQ(m_Platform.WorkerAsks(), asks);
    AdvanceClock(CSaveModule::kRetryInterval * 0.2f);
    // One retry: two copies written.
    EXPECT_EQ(m_Platform.WorkerAsks(), asks + 2);
    EXPECT_EQ(m_Platform.Dialogs().size(), 1u);
    EXPECT_EQ(ReadFile(later + "retry0.save").size(), sizeof(Record) + 12);
    EXPECT_FALSE(m_Module.IsSaveFailing());
}

// A save folder whose path a file has taken: the slot loads empty without a word and the game plays
// on with the defaults; the first save tells the player, the retries do not.
TEST_F(SaveModule, ASaveThatKeepsFailingIsRetriedAtTheClocksPaceAndShownOnce)
{
    const std::string taken = m_Dir.WriteFile("taken", "a file where the save folder goes");
    m_Platform.SetDir(taken + "/");
    m_Module.RegisterSlot("failing", sizeof(Record), new RecordIniter);
    ASSERT_TRUE(m_Module.LoadSlot("failing"));
    ASSERT_TRUE(m_Module.WaitUntilIdle(kTimeLimitSeconds));
    EXPECT_TRUE(m_Module.IsSlotLoadFinishedEmpty("failing"));
    EXPECT_EQ(RecordOf(m_Module, "failing").coins, 250);
    EXPECT_TRUE(m_Platform.Dialogs().empty());
    const int asks = m_Platform.WorkerAsks();

    m_Module.SaveSlot("failing", nullptr);
    ASSERT_TRUE(m_Module.WaitUntilIdle(kTimeLimitSeconds));
    // Each attempt tries both copies.
    EXPECT_EQ(m_Platform.WorkerAsks(), asks + 2);

    // However often the module is updated, the clock alone starts a retry.
    for (int i = 0; i < 200; ++i)
        m_Module.Update();
    ASSERT_TRUE(m_Module.WaitUntilIdle(kTimeLimitSeconds));
    EXPECT_EQ(m_Platform.WorkerAsks(), asks + 2);

    for (int step = 0; step < 10; ++step)
        AdvanceClock(CSaveModule::kRetryInterval / 2);
    EXPECT_EQ(m_Platform.WorkerAsks(), asks + 2 * (1 + 5));
    EXPECT_EQ(m_Platform.Dialogs(), std::vector<std::string>{"ERROR/SAVE_FAILEDPATH/RETRY"});
    EXPECT_TRUE(m_Module.IsSaveFailing());
    EXPECT_TRUE(m_Module.IsIdle());
    EXPECT_EQ(ReadFile(taken), "a file where the save folder goes");
}

TEST_F(SaveModule, SavesOfTwoSlotsAtOnceAreReportedToTheirOwnSlots)
{
    // "A/x" names a folder that does not exist, so its save fails; "B" succeeds. "Z" is saved last
    // and held at its first copy, so by then every report of the other two is queued.
    m_Module.RegisterSlot("Z", sizeof(Record), new RecordIniter);
    m_Module.RegisterSlot("B", sizeof(Record), new RecordIniter);
    m_Module.RegisterSlot("A/x", sizeof(Record), new RecordIniter);
    for (const char* name : {"A/x", "B"}) {
        ASSERT_TRUE(m_Module.LoadSlot(name));
        ASSERT_TRUE(m_Module.WaitUntilIdle(kTimeLimitSeconds));
        ASSERT_TRUE(m_Module.IsSlotLoadFinishedEmpty(name));
    }

    // Two directory requests for the failing copies of "A/x", two for the copies of "B".
    m_Platform.Allow(4);
    m_Module.SaveSlot("A/x", nullptr);
    m_Module.SaveSlot("B", nullptr);
    m_Module.SaveSlot("Z", nullptr);
    ASSERT_TRUE(m_Platform.WaitUntilHeld());
    // Each slot takes its start report, then its result.
    m_Module.Update();
    m_Module.Update();

    EXPECT_TRUE(m_Module.IsSlotLoadFinishedEmpty("A/x"));
    EXPECT_FALSE(m_Module.IsSlotLoadFinishedEmpty("B"));
    EXPECT_EQ(m_Platform.Dialogs(), std::vector<std::string>{"ERROR/SAVE_FAILEDPATH/RETRY"});
    EXPECT_FALSE(m_Module.IsIdle());
    m_Platform.Allow(SavePlatform::kUnlimited);
    ASSERT_TRUE(m_Module.WaitUntilIdle(kTimeLimitSeconds));
}

TEST_F(SaveModule, FailedSavesOfTwoSlotsAreEachRetried)
{
    const std::string later = m_Dir.Path() + "later/";
    m_Platform.SetDir(later);
    m_Module.RegisterSlot("one", sizeof(Record), new RecordIniter);
    m_Module.RegisterSlot("two", sizeof(Record), new RecordIniter);
    m_Module.SaveSlot("one", nullptr);
    m_Module.SaveSlot("two", nullptr);
    ASSERT_TRUE(m_Module.WaitUntilIdle(kTimeLimitSeconds));
    std::filesystem::create_directories(later);
    AdvanceClock(CSaveModule::kRetryInterval);
    EXPECT_TRUE(std::filesystem::exists(later + "one0.save"));
    EXPECT_TRUE(std::filesystem::exists(later + "two0.save"));
}

TEST_F(SaveModule, LoadIsRefusedForABusySlotAndWhileAnotherSlotLoads)
{
    m_Module.RegisterSlot("saving", sizeof(Record), new RecordIniter);
    m_Module.RegisterSlot("first", sizeof(Record), new RecordIniter);
    m_Module.RegisterSlot("second", sizeof(Record), new RecordIniter);
    m_Platform.Allow(0);
    m_Module.SaveSlot("saving", nullptr);
    EXPECT_FALSE(m_Module.LoadSlot("saving"));
    ASSERT_TRUE(m_Platform.WaitUntilHeld());
    m_Platform.Allow(SavePlatform::kUnlimited);
    ASSERT_TRUE(m_Module.WaitUntilIdle(kTimeLimitSeconds));
    EXPECT_FALSE(m_Module.IsSlotLoadFinishedEmpty("saving"));

    m_Platform.Allow(0);
    ASSERT_TRUE(m_Module.LoadSlot("first"));
    ASSERT_TRUE(m_Platform.WaitUntilHeld());
    EXPECT_FALSE(m_Module.LoadSlot("second"));
    m_Platform.Allow(SavePlatform::kUnlimited);
    // A refused slot that kept waiting for a report of its own would never let the module idle.
    ASSERT_TRUE(m_Module.WaitUntilIdle(kTimeLimitSeconds));
    EXPECT_TRUE(m_Module.IsSlotLoadFinishedEmpty("first"));
    EXPECT_FALSE(m_Module.IsSlotLoadFinishedEmpty("second"));
}

namespace
{
struct ConverterCall
{
    uint32_t slotSize = 0;
    uint32_t loadedSize = 0;
};
ConverterCall g_ConverterCall;

void CopyToStart(void* buffer, uint32_t size, const void* data, uint32_t length)
{
    g_ConverterCall = {size, length};
    std::memcpy(buffer, data, length < size ? length : size);
}
using Converter = FunctionFunction<void, void*, uint32_t, const void*, uint32_t>;
}

TEST_F(SaveModule, ShorterLoadedDataGoesThroughTheConverter)
{
    SaveRecordAs("grown", sizeof(Record) - 4, 77);
    m_Module.RegisterSlot("grown", sizeof(Record), new RecordIniter);
    const Converter converter(&CopyToStart);
    m_Module.SetDataConverter(&converter);
    ASSERT_TRUE(m_Module.LoadSlot("grown"));
    ASSERT_TRUE(m_Module.WaitUntilIdle(kTimeLimitSeconds));
    EXPECT_EQ(g_ConverterCall.slotSize, sizeof(Record));
    EXPECT_EQ(g_ConverterCall.loadedSize, sizeof(Record) - 4);
    const Record& record = RecordOf(m_Module, "grown");
    EXPECT_EQ(record.coins, 77);
    EXPECT_EQ(record.gems, 0);
    EXPECT_EQ(record.stars, 3);
}

TEST_F(SaveModule, WithoutAConverterTheCopyOfTheSlotsLengthIsLoadedAndTheOtherRepaired)
{
    SaveRecordAs("sized", sizeof(Record) - 4, 1);
    const std::string stale = ReadFile(CopyPath("sized", 0));
    SaveRecordAs("sized", sizeof(Record), 2);
    const std::string current = ReadFile(CopyPath("sized", 0));
    for (int staleCopy = 0; staleCopy < 2; ++staleCopy) {
        SCOPED_TRACE(staleCopy);
        WriteBytes(CopyPath("sized", staleCopy), stale);
        WriteBytes(CopyPath("sized", 1 - staleCopy), current);
        m_Module.RegisterSlot("sized", sizeof(Record), new RecordIniter);
        ASSERT_TRUE(m_Module.LoadSlot("sized"));
        ASSERT_TRUE(m_Module.WaitUntilIdle(kTimeLimitSeconds));
        EXPECT_EQ(RecordOf(m_Module, "sized").coins, 2);
        EXPECT_FALSE(m_Module.IsSlotLoadFinishedEmpty("sized"));
        EXPECT_EQ(ReadFile(CopyPath("sized", staleCopy)), current);
    }
}

// The failure is shown and retried as ever, but the other copy holds the new progress meanwhile.
TEST_F(SaveModule, ACopyBlockedByAFolderLetsTheOtherTakeNewProgress)
{
    m_Module.RegisterSlot("main", sizeof(Record), new RecordIniter);
    m_Module.SaveSlot("main", nullptr);
    ASSERT_TRUE(m_Module.WaitUntilIdle(kTimeLimitSeconds));
    std::filesystem::remove(CopyPath("main", 0));
    std::filesystem::create_directory(CopyPath("main", 0));

    RecordOf(m_Module, "main").coins = 4321;
    m_Module.SaveSlot("main", nullptr);
    ASSERT_TRUE(m_Module.WaitUntilIdle(kTimeLimitSeconds));
    EXPECT_EQ(m_Platform.Dialogs(), std::vector<std::string>{"ERROR/SAVE_FAILEDSIZE/RETRY"});
    EXPECT_TRUE(m_Module.IsSaveFailing());
    EXPECT_EQ(CoinsAtNextStart("main"), 4321);
}

// Copies of another length with no converter: the game starts from the defaults as for a corrupt
// slot, and the player's copies are kept aside as they were.
TEST_F(SaveModule, NoCopyOfTheSlotsLengthKeepsTheCopiesAsideAndTheDefaultsInPlace)
{
    SaveRecordAs("sized", sizeof(Record) - 4, 77);
    const std::string copies[2] = {ReadFile(CopyPath("sized", 0)), ReadFile(CopyPath("sized", 1))};
    m_Module.RegisterSlot("sized", sizeof(Record), new RecordIniter);
    ASSERT_TRUE(m_Module.LoadSlot("sized"));
    ASSERT_TRUE(m_Module.WaitUntilIdle(kTimeLimitSeconds));
    EXPECT_EQ(RecordOf(m_Module, "sized").coins, 250);
    EXPECT_TRUE(m_Module.IsSlotLoadFinishedEmpty("sized"));
    EXPECT_EQ(m_Platform.Dialogs(), std::vector<std::string>{"ERROR/LOAD_CORRUPT/OK"});

    // Play goes on and is saved; the next start loads it without another box.
    RecordOf(m_Module, "sized").coins = 300;
    m_Module.SaveSlot("sized", nullptr);
    ASSERT_TRUE(m_Module.WaitUntilIdle(kTimeLimitSeconds));
    EXPECT_EQ(CoinsAtNextStart("sized"), 300);
    EXPECT_EQ(m_Platform.Dialogs().size(), 1u);
    for (int copy = 0; copy < 2; ++copy)
        EXPECT_EQ(ReadFile(CopyPath("sized", copy) + ".mismatch"), copies[copy]);
}

TEST_F(SaveModule, RegisteringAgainReplacesTheBufferWithFreshDefaults)
{
    m_Module.RegisterSlot("again", sizeof(Record), new RecordIniter);
    RecordOf(m_Module, "again").coins = 5;
    m_Module.RegisterSlot("again", sizeof(Record), new RecordIniter);
    EXPECT_EQ(RecordOf(m_Module, "again").coins, 250);
    EXPECT_TRUE(m_Module.HasSlot("again"));
}

TEST_F(SaveModule, CallsNamingAnUnknownSlotMakeAnEmptyEntryExceptHasSlot)
{
    EXPECT_FALSE(m_Module.HasSlot("asked"));
    EXPECT_FALSE(m_Module.HasSlot("asked"));
    EXPECT_EQ(m_Module.GetSlotBuffer("buffer"), nullptr);
    EXPECT_TRUE(m_Module.HasSlot("buffer"));
    EXPECT_FALSE(m_Module.IsSlotLoadFinishedEmpty("empty"));
    EXPECT_TRUE(m_Module.HasSlot("empty"));
    EXPECT_TRUE(m_Module.IsIdle());

    // Registering the name later gives the entry its save-service slot.
    m_Module.RegisterSlot("buffer", sizeof(Record), new RecordIniter);
    RecordOf(m_Module, "buffer").coins = 31;
    m_Module.SaveSlot("buffer", nullptr);
    ASSERT_TRUE(m_Module.WaitUntilIdle(kTimeLimitSeconds));
    m_Module.RegisterSlot("buffer", sizeof(Record), new RecordIniter);
    ASSERT_TRUE(m_Module.LoadSlot("buffer"));
    ASSERT_TRUE(m_Module.WaitUntilIdle(kTimeLimitSeconds));
    EXPECT_EQ(RecordOf(m_Module, "buffer").coins, 31);
}

TEST_F(SaveModule, FatalMisuse)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(m_Module.SaveSlot("unknown", nullptr), "Unknown save slot \"unknown\"");
    EXPECT_DEATH(m_Module.LoadSlot("unknown"), "Unknown save slot \"unknown\"");
    // An entry that only a query made is no slot either.
    EXPECT_DEATH(
        {
            m_Module.GetSlotBuffer("queried");
            m_Module.SaveSlot("queried", nullptr);
        },
        "Unknown save slot \"queried\"");
    // Data of another length with no converter to take it: the converter went while the load ran.
    EXPECT_DEATH(
        {
            SaveRecordAs("sized", sizeof(Record) - 4, 1);
            m_Module.RegisterSlot("sized", sizeof(Record), nullptr);
            const Converter converter(&CopyToStart);
            m_Module.SetDataConverter(&converter);
            m_Module.LoadSlot("sized");
            m_Module.SetDataConverter(nullptr);
            m_Module.WaitUntilIdle(kTimeLimitSeconds);
        },
        "Data size mismatch!");
    EXPECT_DEATH(
        {
            CSaveModule idle;
            idle.RegisterSlot("early", 4, nullptr);
            idle.SaveSlot("early", nullptr);
        },
        "Save module not initialised");
}

// Cloud saves must be on before the save service is first used, so this runs in a fresh process.
TEST(SaveModuleDeathTest, ACloudConflictKeepsTheCloudImageUntilItsHandlerTakesIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            alarm(kHangAlarmSeconds);
            Plinth::Platform::CloudSaveEnabled = true;
            TempDir dir;
            SavePlatform platform(dir.Path());
            CSaveModule module;
            module.Init();
            module.RegisterSlot("", sizeof(Record), new RecordIniter);
            auto cloudImage = [] {
                void* cloud = nullptr;
                unsigned cloudSize = 0;
                if (!Plinth::Platform::CloudStoreGetData("common", &cloud, &cloudSize))
                    return std::string("none");
                std::string image(static_cast<char*>(cloud), cloudSize);
                std::free(cloud);
                return image;
            };
            auto record = [&] { return static_cast<Record*>(module.GetSlotBuffer("")); };
            [&] {
                module.SaveSlot("", nullptr);
                ASSERT_TRUE(module.WaitUntilIdle(kTimeLimitSeconds));
                const std::string mirrored = cloudImage();
                ASSERT_EQ(mirrored, ReadFile(dir.Path() + "0.save"));

                // The local copies vanish: the cloud image now conflicts with them.
                std::filesystem::remove(dir.Path() + "0.save");
                std::filesystem::remove(dir.Path() + "1.save");
                CPlinthSave::CompareWithCloud();
                ASSERT_TRUE(CPlinthSave::IsConflictPending());
                module.Update();

                // Play goes on and is saved locally; the cloud image waits for the handler.
                record()->coins = 4000;
                module.SaveSlot("", nullptr);
                ASSERT_TRUE(module.WaitUntilIdle(kTimeLimitSeconds));
                EXPECT_TRUE(std::filesystem::exists(dir.Path() + "0.save"));
                EXPECT_EQ(cloudImage(), mirrored);
                EXPECT_TRUE(CPlinthSave::IsConflictPending());

                const std::vector<SaveConflictData> conflicts = module.TakeConflicts();
                ASSERT_EQ(conflicts.size(), 1u);
                EXPECT_EQ(conflicts[0].slotName, "");
                EXPECT_FALSE(conflicts[0].hasLocal);
                ASSERT_TRUE(conflicts[0].hasCloud);
                ASSERT_EQ(conflicts[0].cloud.size(), sizeof(Record));
                EXPECT_EQ(reinterpret_cast<const Record*>(conflicts[0].cloud.data())->coins, 250);
                EXPECT_FALSE(CPlinthSave::IsConflictPending());

                module.SaveSlot("", nullptr);
                ASSERT_TRUE(module.WaitUntilIdle(kTimeLimitSeconds));
                EXPECT_EQ(cloudImage(), ReadFile(dir.Path() + "0.save"));
            }();
            module.Shutdown();
            // The process ends without running destructors.
            std::filesystem::remove_all(dir.Path());
            if (!testing::Test::HasFailure())
                std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}

// A worker thread that ends in the middle of a save or load (as a fatal error on it does) must not
// leave the module waiting for ever; the workers end by pthread_exit, so the process is a fresh one.
TEST(SaveModuleDeathTest, WaitsEndWhenTheServicesWorkerHasEnded)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            alarm(kHangAlarmSeconds);
            TempDir dir;
            SavePlatform platform(dir.Path());
            CSaveModule module;
            module.Init();
            module.RegisterSlot("saved", sizeof(Record), new RecordIniter);
            module.RegisterSlot("loaded", sizeof(Record), new RecordIniter);
            platform.EndWorkers();
            TestSupport::LogCapture log;
            [&] {
                module.SaveSlot("saved", nullptr);
                EXPECT_FALSE(module.WaitUntilIdle());
                ASSERT_TRUE(module.LoadSlot("loaded"));
                EXPECT_FALSE(module.WaitUntilIdle());
                EXPECT_TRUE(log.Contains("will never be reported")) << log.Text();
            }();
            module.Shutdown();
            // The process ends without running destructors.
            std::filesystem::remove_all(dir.Path());
            if (!testing::Test::HasFailure())
                std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}
