#include "Plinth/Plinth.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/PlinthSave.h"
#include "Plinth/Thread.h"
#include "Plinth/Timer.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
using TestSupport::ReadFile;
using TestSupport::TempDir;

// Every wait in these tests ends on an event; this only bounds a wait for one that never comes.
constexpr std::chrono::seconds kTimeLimit{20};
// A child process that hangs is killed by this alarm instead of hanging the test.
constexpr unsigned kHangAlarmSeconds = 60;

// Saves land in a test directory. Every copy a worker reads or writes asks for the save directory
// once, so holding the workers there stops a save or load at a known point; ending them there stands
// for a fatal error on a worker thread.
class SavePlatform : public Plinth::Platform::CNullPlatform
{
public:
    explicit SavePlatform(std::string dir) : m_Dir(std::move(dir)), m_Owner(std::this_thread::get_id())
    {
        Plinth::Platform::SetPlatform(this);
    }
    ~SavePlatform() override
    {
        Release();
        Plinth::Platform::SetPlatform(nullptr);
    }

    const char* GetSavePath() override
    {
        if (std::this_thread::get_id() != m_Owner) {
            std::unique_lock<std::mutex> lock(m_Mutex);
            if (m_EndWorkers) {
                lock.unlock();
                pthread_exit(nullptr);
            }
            if (m_FailWorkers) {
                lock.unlock();
                PLINTH_FATAL("Failed to create dir");
            }
            if (m_Hold) {
                m_WorkerHeld = true;
                m_Changed.notify_all();
                m_Changed.wait(lock, [&] { return !m_Hold; });
            }
        }
        return m_Dir.c_str();
    }

    void Hold()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_WorkerHeld = false;
        m_Hold = true;
    }
    void Release()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Hold = false;
        }
        m_Changed.notify_all();
    }
    bool WaitUntilHeld()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        return m_Changed.wait_for(lock, kTimeLimit, [&] { return m_WorkerHeld; });
    }
    // Every worker that asks from now on ends its thread there.
    void EndWorkers()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_EndWorkers = true;
    }
    // Every worker that asks from now on meets a save folder that cannot be made: a fatal error.
    void FailWorkers()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_FailWorkers = true;
    }

private:
    std::string m_Dir;
    std::thread::id m_Owner;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Hold = false;
    bool m_WorkerHeld = false;
    bool m_EndWorkers = false;
    bool m_FailWorkers = false;
};

struct Event
{
    char kind; // 'S' save status, 'L' load status, 'C' conflict
    int status;
    CPlinthSave::CSlot* slot;
    void* userData;
    std::string data;
    bool hasLocal;
};
using Events = std::vector<Event>;

// The final status of the save with this user data; -1 while it has none.
int SaveStatusIn(const Events& events, void* userData)
{
    for (const Event& e : events)
        if (e.kind == 'S' && e.userData == userData && e.status != CPlinthSave::SAVE_STARTED)
            return e.status;
    return -1;
}

class Recorder : public CPlinthSave::CCallback
{
public:
    void OnSaveStatus(int status, CPlinthSave::CSlot* slot, void* userData) override
    {
        Add({'S', status, slot, userData, {}, false});
    }
    void OnLoadStatus(int status, CPlinthSave::CSlot* slot, const void* data, uint32_t length) override
    {
        Add({'L', status, slot, nullptr, data ? std::string(static_cast<const char*>(data), length) : "",
             false});
    }
    void OnConflict(CPlinthSave::CSlot* slot, const void* local, uint32_t, const void* cloud,
                    uint32_t cloudLength) override
    {
        Add({'C', 0, slot, nullptr, cloud ? std::string(static_cast<const char*>(cloud), cloudLength) : "",
             local != nullptr});
    }

    Events Get()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Events;
    }
    // Waits until the recorded events satisfy the predicate.
    template <typename Pred> bool WaitFor(Pred pred)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        return m_Added.wait_for(lock, kTimeLimit, [&] { return pred(m_Events); });
    }
    int WaitForFinalSave(void* userData)
    {
        int status = -1;
        WaitFor([&](const Events& events) { return (status = SaveStatusIn(events, userData)) >= 0; });
        return status;
    }
    int FinalSaveStatus(void* userData) { return SaveStatusIn(Get(), userData); }
    int CountLoads(CPlinthSave::CSlot* slot, int status)
    {
        int n = 0;
        for (const Event& e : Get())
            n += e.kind == 'L' && e.slot == slot && e.status == status;
        return n;
    }

private:
    void Add(Event e)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Events.push_back(std::move(e));
        }
        m_Added.notify_all();
    }
    std::mutex m_Mutex;
    std::condition_variable m_Added;
    Events m_Events;
};

void* Tag(uintptr_t n)
{
    return reinterpret_cast<void*>(n);
}

uint32_t LE32(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Bytes this process has asked the kernel to read so far, all threads together.
uint64_t BytesReadByProcess()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    ADD_FAILURE() << "no rchar in /proc/self/io";
    return 0;
}

// The status and payload of a load, waiting for the report that follows `before` events.
std::pair<int, std::string> AwaitLoad(Recorder& recorder, CPlinthSave::CSlot* slot, size_t before)
{
    std::pair<int, std::string> result{-1, ""};
    EXPECT_TRUE(recorder.WaitFor([&](const Events& events) {
        for (size_t i = before; i < events.size(); ++i)
            if (events[i].kind == 'L' && events[i].slot == slot && events[i].status != 0) {
                result = {events[i].status, events[i].data};
                return true;
            }
        return false;
    }));
    return result;
}

class PlinthSave : public testing::Test
{
protected:
    void SetUp() override { CPlinthSave::SetCallback(&m_Recorder); }
    void TearDown() override
    {
        m_Platform.Release();
        for (CPlinthSave::CSlot* slot : m_Slots)
            CPlinthSave::DestroySlot(slot);
        CPlinthSave::SetCallback(nullptr);
    }

    CPlinthSave::CSlot* MakeSlot(const char* name)
    {
        m_Slots.push_back(CPlinthSave::CreateSlot(name));
        return m_Slots.back();
    }
    std::string CopyPath(const char* name, int copy) const
    {
        return m_Dir.Path() + name + std::to_string(copy) + ".save";
    }
    int SaveAndWait(CPlinthSave::CSlot* slot, const std::string& payload, void* userData)
    {
        CPlinthSave::Save(slot, payload.data(), static_cast<uint32_t>(payload.size()), userData);
        const int status = m_Recorder.WaitForFinalSave(userData);
        EXPECT_GE(status, 0) << "the save was never reported";
        return status;
    }
    // The copy file that a save of the payload writes.
    std::string SavedImage(CPlinthSave::CSlot* slot, const std::string& payload, void* userData)
    {
        EXPECT_EQ(SaveAndWait(slot, payload, userData), CPlinthSave::SAVE_WRITTEN);
        return ReadFile(CopyPath(CPlinthSave::GetSlotName(slot), 0));
    }
    // The status and payload of the next load of the slot.
    std::pair<int, std::string> LoadAndWait(CPlinthSave::CSlot* slot,
                                            uint32_t wantedLength = CPlinthSave::kAnyLength)
    {
        const size_t before = m_Recorder.Get().size();
        EXPECT_TRUE(CPlinthSave::Load(slot, wantedLength));
        return AwaitLoad(m_Recorder, slot, before);
    }

    TempDir m_Dir;
    SavePlatform m_Platform{m_Dir.Path()};
    Recorder m_Recorder;
    std::vector<CPlinthSave::CSlot*> m_Slots;
};
}

TEST(PlinthSaveHash, MatchesTheReferenceValues)
{
    struct Case
    {
        std::string bytes;
        uint32_t hash;
    };
    std::string long_bytes;
    for (int r = 0; r < 4; ++r)
        for (int i = 0; i < 256; ++i)
            long_bytes.push_back(static_cast<char>(i));
    long_bytes += "\xff\xfe\xfd";
    const Case cases[] = {
        {"", 0x0u},
        {"\x01", 0x02020200u},
        {"abc", 0x3233a695u},
        {"Skyhaul save", 0x9d778fa6u},
        {long_bytes, 0xc80fc0bfu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        EXPECT_EQ(CPlinthSave::Hash(c.bytes.data(), c.bytes.size()), c.hash);
    }
}

TEST_F(PlinthSave, CopiesHoldTheLengthBothChecksAndTheScrambledPayload)
{
    CPlinthSave::CSlot* slot = MakeSlot("layout");
    const std::string payload = "The quick brown fox jumps over the lazy dog";
    ASSERT_EQ(SaveAndWait(slot, payload, Tag(1)), CPlinthSave::SAVE_WRITTEN);

    const std::string file = ReadFile(CopyPath("layout", 0));
    ASSERT_EQ(file.size(), payload.size() + 12);
    EXPECT_EQ(ReadFile(CopyPath("layout", 1)), file);
    EXPECT_EQ(LE32(file, 0), payload.size());
    const uint32_t check1 = CPlinthSave::Hash(payload.data(), payload.size());
    EXPECT_EQ(LE32(file, 8), check1);
    EXPECT_EQ(LE32(file, 4), CPlinthSave::Hash(file.data() + 8, file.size() - 8));
    for (size_t i = 0; i < payload.size(); ++i) {
        const uint8_t key = CPlinthSave::kSaveScrambleKey[i % 11];
        const uint8_t check = static_cast<uint8_t>(file[8 + (i & 3)]);
        ASSERT_EQ(static_cast<uint8_t>(file[12 + i]), static_cast<uint8_t>(payload[i] ^ check ^ key)) << i;
    }
    EXPECT_FALSE(std::filesystem::exists(CopyPath("layout", 0) + ".tmp"));

    const auto [status, data] = LoadAndWait(slot);
    EXPECT_EQ(status, CPlinthSave::LOAD_OK);
    EXPECT_EQ(data, payload);
}

TEST_F(PlinthSave, EmptyPayloadGivesATwelveByteFileCheckedOverCheckValueOne)
{
    CPlinthSave::CSlot* slot = MakeSlot("empty");
    ASSERT_EQ(SaveAndWait(slot, "", Tag(1)), CPlinthSave::SAVE_WRITTEN);
    const std::string file = ReadFile(CopyPath("empty", 0));
    ASSERT_EQ(file.size(), 12u);
    EXPECT_EQ(LE32(file, 0), 0u);
    EXPECT_EQ(LE32(file, 8), CPlinthSave::Hash("", 0));
    EXPECT_EQ(LE32(file, 4), CPlinthSave::Hash(file.data() + 8, 4));
    const auto [status, data] = LoadAndWait(slot);
    EXPECT_EQ(status, CPlinthSave::LOAD_OK);
    EXPECT_EQ(data, "");
}

TEST_F(PlinthSave, DecodeRefusesDamagedImages)
{
    CPlinthSave::CSlot* slot = MakeSlot("decode");
    ASSERT_EQ(SaveAndWait(slot, "payload bytes", Tag(1)), CPlinthSave::SAVE_WRITTEN);
    const std::string good = ReadFile(CopyPath("decode", 0));

    struct Case
    {
        const char* name;
        std::string image;
        // Whether decoding stops before unscrambling, leaving the image as it was.
        bool untouched;
    };
    std::string longer = good;
    longer[0] = static_cast<char>(longer[0] + 1);
    std::string flippedPayload = good;
    flippedPayload[14] ^= 0x10;
    // A payload change with check value 2 made to fit passes as far as check value 1.
    std::string refitted = flippedPayload;
    const uint32_t check2 = CPlinthSave::Hash(refitted.data() + 8, refitted.size() - 8);
    std::memcpy(&refitted[4], &check2, 4);
    const Case cases[] = {
        {"eleven bytes", good.substr(0, 11), true},
        {"length off by one", longer, true},
        {"payload byte flipped", flippedPayload, true},
        {"check value 2 refitted", refitted, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string image = c.image;
        uint8_t* payload = nullptr;
        uint32_t length = 0;
        EXPECT_FALSE(
            CPlinthSave::Decode(reinterpret_cast<uint8_t*>(image.data()), image.size(), &payload, &length));
        EXPECT_EQ(image == c.image, c.untouched);
    }

    std::string image = good;
    uint8_t* payload = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(
        CPlinthSave::Decode(reinterpret_cast<uint8_t*>(image.data()), image.size(), &payload, &length));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(payload), length), "payload bytes");
}

TEST_F(PlinthSave, ADamagedCopyIsRestoredFromTheIntactOne)
{
    enum Damage
    {
        Truncated,
        FlippedByte,
        Missing,
        ZeroLength,
    };
    const char* damageNames[] = {"truncated", "flipped byte", "missing", "zero length"};
    CPlinthSave::CSlot* slot = MakeSlot("restore");
    int round = 0;
    for (int copy = 0; copy < 2; ++copy)
        for (Damage damage : {Truncated, FlippedByte, Missing, ZeroLength}) {
            SCOPED_TRACE(std::string("copy ") + std::to_string(copy) + ", " + damageNames[damage]);
            const std::string payload = "state " + std::to_string(++round) + std::string(40, 'x');
            ASSERT_EQ(SaveAndWait(slot, payload, Tag(round)), CPlinthSave::SAVE_WRITTEN);
            const std::string path = CopyPath("restore", copy);
            const std::string intact = ReadFile(CopyPath("restore", 1 - copy));
            std::string bytes = ReadFile(path);
            switch (damage) {
            case Truncated:
                bytes.resize(bytes.size() - 5);
                break;
            case FlippedByte:
                bytes[20] ^= 0x01;
                break;
            case Missing:
                std::filesystem::remove(path);
                break;
            case ZeroLength:
                bytes.clear();
                break;
            }
            if (damage != Missing)
                WriteBytes(path, bytes);

            TestSupport::LogCapture log;
            const auto [status, data] = LoadAndWait(slot);
            EXPECT_EQ(status, CPlinthSave::LOAD_OK);
            EXPECT_EQ(data, payload);
            EXPECT_EQ(ReadFile(path), intact);
            EXPECT_EQ(log.Take(), "Save restore" + std::to_string(copy) + ": the copy was " +
                                      (damage == Missing ? "missing" : "damaged") + "; restored from copy " +
                                      std::to_string(1 - copy) + "\n");
            EXPECT_EQ(LoadAndWait(slot).first, CPlinthSave::LOAD_OK);
            EXPECT_EQ(log.Take(), "") << "an intact pair was repaired again";
        }
}

TEST_F(PlinthSave, TemporaryCopiesLeftByAKilledSaveAreRemovedByTheNextLoad)
{
    CPlinthSave::CSlot* slot = MakeSlot("stale");
    ASSERT_EQ(SaveAndWait(slot, "kept progress", Tag(1)), CPlinthSave::SAVE_WRITTEN);
    const std::string copies[] = {ReadFile(CopyPath("stale", 0)), ReadFile(CopyPath("stale", 1))};
    // A kill during a save leaves the copy being written beside the old one; either copy may be cut.
    for (int copy = 0; copy < 2; ++copy)
        m_Dir.WriteFile("stale" + std::to_string(copy) + ".save.tmp", "half a cop");

    TestSupport::LogCapture log;
    const auto [status, data] = LoadAndWait(slot);
    EXPECT_EQ(status, CPlinthSave::LOAD_OK);
    EXPECT_EQ(data, "kept progress");
    for (int copy = 0; copy < 2; ++copy) {
        const std::string temp = CopyPath("stale", copy) + ".tmp";
        EXPECT_FALSE(std::filesystem::exists(temp)) << temp;
        EXPECT_EQ(ReadFile(CopyPath("stale", copy)), copies[copy]);
        EXPECT_TRUE(log.Contains("Save stale" + std::to_string(copy) + ": removed " + temp)) << log.Text();
    }
    // Nothing is left for the next load to remove.
    log.Take();
    EXPECT_EQ(LoadAndWait(slot).first, CPlinthSave::LOAD_OK);
    EXPECT_EQ(log.Take(), "");
}

TEST_F(PlinthSave, MissingFilesGiveNoFileAndTwoCorruptCopiesGiveCorruptUntouched)
{
    CPlinthSave::CSlot* slot = MakeSlot("bad");
    EXPECT_EQ(LoadAndWait(slot).first, CPlinthSave::LOAD_NO_FILE);
    // A folder on the path that is a plain file holds no copy either.
    m_Dir.WriteFile("plain", "not a folder");
    EXPECT_EQ(LoadAndWait(MakeSlot("plain/slot")).first, CPlinthSave::LOAD_NO_FILE);

    m_Dir.WriteFile("bad0.save", std::string(30, 'a'));
    m_Dir.WriteFile("bad1.save", std::string(7, 'b'));
    EXPECT_EQ(LoadAndWait(slot).first, CPlinthSave::LOAD_CORRUPT);
    EXPECT_EQ(ReadFile(CopyPath("bad", 0)), std::string(30, 'a'));
    EXPECT_EQ(ReadFile(CopyPath("bad", 1)), std::string(7, 'b'));
}

// Permissions do not stop root, so the copies are made unreadable by what stands at their paths.
TEST_F(PlinthSave, CopiesThatExistButCannotBeReadFailTheLoadAndAreNeverReplaced)
{
    struct Case
    {
        const char* name;
        void (*make)(const std::string& path);
        const char* logged;
    };
    const Case cases[] = {
        {"folder", [](const std::string& path) { std::filesystem::create_directory(path); },
         "Save folder0: the copy is not a readable file"},
        {"loop", [](const std::string& path) { std::filesystem::create_symlink(path, path); },
         "Save loop1: cannot open the copy: Too many levels of symbolic links"},
    };
    int tag = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        CPlinthSave::CSlot* slot = MakeSlot(name.c_str());
        for (int copy = 0; copy < 2; ++copy)
            c.make(CopyPath(name.c_str(), copy));

        TestSupport::LogCapture log;
        EXPECT_EQ(LoadAndWait(slot).first, CPlinthSave::LOAD_READ_FAILED);
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        // A save would put fresh data where the player's progress may still be.
        EXPECT_EQ(SaveAndWait(slot, "fresh defaults", Tag(++tag)), CPlinthSave::SAVE_REFUSED);
        for (int copy = 0; copy < 2; ++copy) {
            const std::filesystem::path path = CopyPath(name.c_str(), copy);
            EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::symlink_status(path)) ||
                        std::filesystem::is_symlink(std::filesystem::symlink_status(path)));
        }

        // Once a load finds the slot readable again, saves go through; beside an intact copy an
        // unreadable one costs nothing.
        for (int copy = 0; copy < 2; ++copy)
            std::filesystem::remove(CopyPath(name.c_str(), copy));
        EXPECT_EQ(LoadAndWait(slot).first, CPlinthSave::LOAD_NO_FILE);
        ASSERT_EQ(SaveAndWait(slot, "progress", Tag(++tag)), CPlinthSave::SAVE_WRITTEN);
        std::filesystem::remove(CopyPath(name.c_str(), 1));
        c.make(CopyPath(name.c_str(), 1));
        const auto [status, data] = LoadAndWait(slot);
        EXPECT_EQ(status, CPlinthSave::LOAD_OK);
        EXPECT_EQ(data, "progress");
    }
}

TEST_F(PlinthSave, ACopyLargerThanTheFormatAllowsIsRefusedUnread)
{
    const uint64_t sizes[] = {uint64_t{4} << 30,
                              uint64_t{CPlinthSave::kHeaderSize} + CPlinthSave::kMaxPayloadSize + 1};
    CPlinthSave::CSlot* slot = MakeSlot("huge");
    int tag = 0;
    for (int copy = 0; copy < 2; ++copy)
        for (uint64_t size : sizes) {
            SCOPED_TRACE("copy " + std::to_string(copy) + ", " + std::to_string(size) + " bytes");
            const std::string payload = "kept " + std::to_string(++tag);
            ASSERT_EQ(SaveAndWait(slot, payload, Tag(tag)), CPlinthSave::SAVE_WRITTEN);
            const std::string intact = ReadFile(CopyPath("huge", 1 - copy));
            // Sparse: the file claims the size without taking the disk space.
            ASSERT_EQ(truncate(CopyPath("huge", copy).c_str(), static_cast<off_t>(size)), 0);

            TestSupport::LogCapture log;
            const uint64_t readBefore = BytesReadByProcess();
            const auto [status, data] = LoadAndWait(slot);
            const uint64_t readDuring = BytesReadByProcess() - readBefore;
            EXPECT_EQ(status, CPlinthSave::LOAD_OK);
            EXPECT_EQ(data, payload);
            EXPECT_LT(readDuring, uint64_t{1} << 20);
            EXPECT_TRUE(log.Contains("Save huge" + std::to_string(copy) + ": the copy's " +
                                     std::to_string(size) + " bytes exceed the limit, not read"))
                << log.Text();
            EXPECT_EQ(ReadFile(CopyPath("huge", copy)), intact);
        }
}

TEST_F(PlinthSave, ALoadPrefersTheIntactCopyOfTheWantedLength)
{
    CPlinthSave::CSlot* slot = MakeSlot("sized");
    const std::string shortImage = SavedImage(slot, "short", Tag(1));
    const std::string longImage = SavedImage(slot, "longer!!", Tag(2));

    struct Case
    {
        uint32_t wanted;
        std::string payload;
        // The copies after the load: the one that did not fit is restored from the one that did.
        std::string copy0;
        std::string copy1;
    };
    const Case cases[] = {
        {8, "longer!!", longImage, longImage},
        {5, "short", shortImage, shortImage},
        // Both fit and were written at the same time: copy 0 is taken and nothing is rewritten.
        {CPlinthSave::kAnyLength, "short", shortImage, longImage},
    };
    const auto sameTime = std::filesystem::file_time_type::clock::now();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted);
        WriteBytes(CopyPath("sized", 0), shortImage);
        WriteBytes(CopyPath("sized", 1), longImage);
        for (int copy = 0; copy < 2; ++copy)
            std::filesystem::last_write_time(CopyPath("sized", copy), sameTime);
        const auto [status, data] = LoadAndWait(slot, c.wanted);
        EXPECT_EQ(status, CPlinthSave::LOAD_OK);
        EXPECT_EQ(data, c.payload);
        EXPECT_EQ(ReadFile(CopyPath("sized", 0)), c.copy0);
        EXPECT_EQ(ReadFile(CopyPath("sized", 1)), c.copy1);
    }
}

TEST_F(PlinthSave, SavesQueuedWhileAnotherSlotIsWrittenCollapseIntoTheLast)
{
    CPlinthSave::CSlot* busy = MakeSlot("busy");
    CPlinthSave::CSlot* queued = MakeSlot("queued");
    m_Platform.Hold();
    CPlinthSave::Save(busy, "b", 1, Tag(1));
    ASSERT_TRUE(m_Platform.WaitUntilHeld());

    CPlinthSave::Save(queued, "first", 5, Tag(2));
    CPlinthSave::Save(queued, "second", 6, Tag(3));
    CPlinthSave::Save(queued, "third", 5, Tag(4));
    // Drops are reported at once, on the calling thread.
    EXPECT_EQ(m_Recorder.FinalSaveStatus(Tag(2)), CPlinthSave::SAVE_DROPPED);
    EXPECT_EQ(m_Recorder.FinalSaveStatus(Tag(3)), CPlinthSave::SAVE_DROPPED);
    m_Platform.Release();

    EXPECT_EQ(m_Recorder.WaitForFinalSave(Tag(4)), CPlinthSave::SAVE_WRITTEN);
    EXPECT_EQ(m_Recorder.FinalSaveStatus(Tag(1)), CPlinthSave::SAVE_WRITTEN);
    int started = 0;
    for (const Event& e : m_Recorder.Get())
        started += e.kind == 'S' && e.status == CPlinthSave::SAVE_STARTED;
    EXPECT_EQ(started, 2);
    EXPECT_EQ(LoadAndWait(queued).second, "third");
}

TEST_F(PlinthSave, ASecondLoadWhileOneRunsIsRefusedWithoutReport)
{
    CPlinthSave::CSlot* slot = MakeSlot("twice");
    m_Platform.Hold();
    ASSERT_TRUE(CPlinthSave::Load(slot));
    ASSERT_TRUE(m_Platform.WaitUntilHeld());
    EXPECT_TRUE(CPlinthSave::IsBusy());
    EXPECT_FALSE(CPlinthSave::Load(slot));
    m_Platform.Release();
    ASSERT_TRUE(m_Recorder.WaitFor([&](const Events& events) {
        for (const Event& e : events)
            if (e.kind == 'L' && e.status == CPlinthSave::LOAD_NO_FILE)
                return true;
        return false;
    }));
    EXPECT_EQ(m_Recorder.CountLoads(slot, CPlinthSave::LOAD_NO_FILE), 1);
    EXPECT_EQ(m_Recorder.CountLoads(slot, CPlinthSave::LOAD_STARTED), 1);
    // The next load is taken as soon as the last one has ended.
    EXPECT_EQ(LoadAndWait(slot).first, CPlinthSave::LOAD_NO_FILE);
}

TEST_F(PlinthSave, DestroyingAMiddleSlotKeepsTheSlotsAroundItQueued)
{
    CPlinthSave::CSlot* holder = MakeSlot("holder");
    CPlinthSave::CSlot* a = MakeSlot("a");
    CPlinthSave::CSlot* b = CPlinthSave::CreateSlot("b");
    CPlinthSave::CSlot* c = MakeSlot("c");
    m_Platform.Hold();
    CPlinthSave::Save(holder, "h", 1, Tag(1));
    ASSERT_TRUE(m_Platform.WaitUntilHeld());
    CPlinthSave::Save(a, "a", 1, Tag(2));
    CPlinthSave::Save(c, "c", 1, Tag(3));
    CPlinthSave::DestroySlot(b);
    m_Platform.Release();
    // Waiting saves are found by walking the list, so a broken link would leave one unwritten.
    EXPECT_EQ(m_Recorder.WaitForFinalSave(Tag(2)), CPlinthSave::SAVE_WRITTEN);
    EXPECT_EQ(m_Recorder.WaitForFinalSave(Tag(3)), CPlinthSave::SAVE_WRITTEN);
}

// Copies that no load can use would be replaced by the fresh save that follows, so they are kept
// aside as they were, and nothing is restored from a copy of another length.
TEST_F(PlinthSave, WhenNoIntactCopyHasTheWantedLengthEveryCopyIsMovedAsideUntouched)
{
    CPlinthSave::CSlot* slot = MakeSlot("misfit");
    const std::string shortImage = SavedImage(slot, "short", Tag(1));
    const std::string longImage = SavedImage(slot, "longer!!", Tag(2));
    std::string corrupt = longImage;
    corrupt[14] ^= 0x01;

    struct Case
    {
        const char* name;
        // Empty: no such copy.
        std::string copies[2];
    };
    // The missing copy comes last, as it leaves no name taken for the rounds after it.
    const Case cases[] = {
        {"two of other lengths", {shortImage, longImage}},
        {"corrupt beside another length", {corrupt, shortImage}},
        {"another length beside corrupt", {longImage, corrupt}},
        {"another length beside none", {"", longImage}},
    };
    std::vector<std::pair<std::string, std::string>> kept;
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        for (int copy = 0; copy < 2; ++copy) {
            if (c.copies[copy].empty())
                std::filesystem::remove(CopyPath("misfit", copy));
            else
                WriteBytes(CopyPath("misfit", copy), c.copies[copy]);
        }
        TestSupport::LogCapture log;
        EXPECT_EQ(LoadAndWait(slot, 12).first, CPlinthSave::LOAD_CORRUPT);
        for (int copy = 0; copy < 2; ++copy) {
            EXPECT_FALSE(std::filesystem::exists(CopyPath("misfit", copy)));
            if (c.copies[copy].empty())
                continue;
            // An earlier round's name is taken, so this one gets the next.
            const std::string aside =
                CopyPath("misfit", copy) + ".mismatch" + (round > 1 ? std::to_string(round) : "");
            EXPECT_EQ(ReadFile(aside), c.copies[copy]) << aside;
            EXPECT_TRUE(log.Contains("moved aside to " + aside)) << log.Text();
            kept.emplace_back(aside, c.copies[copy]);
        }
    }
    // A fresh save replaces nothing that was kept.
    ASSERT_EQ(SaveAndWait(slot, "fresh bytes!", Tag(3)), CPlinthSave::SAVE_WRITTEN);
    EXPECT_EQ(LoadAndWait(slot, 12).second, "fresh bytes!");
    for (const auto& [aside, bytes] : kept)
        EXPECT_EQ(ReadFile(aside), bytes) << aside;
}

// A copy that cannot be moved aside stays where it is, and saves are refused so none replaces it.
TEST_F(PlinthSave, ACopyThatCannotBeMovedAsideIsKeptInPlaceAndSavesAreRefused)
{
    CPlinthSave::CSlot* slot = MakeSlot("crowded");
    ASSERT_EQ(SaveAndWait(slot, "short", Tag(1)), CPlinthSave::SAVE_WRITTEN);
    const std::string image = ReadFile(CopyPath("crowded", 0));
    m_Dir.WriteFile("crowded0.save.mismatch", "taken");
    for (int n = 2; n <= 100; ++n)
        m_Dir.WriteFile("crowded0.save.mismatch" + std::to_string(n), "taken");

    TestSupport::LogCapture log;
    EXPECT_EQ(LoadAndWait(slot, 12).first, CPlinthSave::LOAD_READ_FAILED);
    EXPECT_TRUE(log.Contains("Save crowded0: no copy has the slot's 12 bytes, and this one cannot be moved "
                             "aside to " +
                             CopyPath("crowded", 0) +
                             ".mismatch100: File exists; saves of the slot are refused"))
        << log.Text();
    EXPECT_EQ(SaveAndWait(slot, "fresh bytes!", Tag(2)), CPlinthSave::SAVE_REFUSED);
    EXPECT_EQ(ReadFile(CopyPath("crowded", 0)), image);
    EXPECT_EQ(ReadFile(CopyPath("crowded", 1) + ".mismatch"), image);
    EXPECT_EQ(ReadFile(CopyPath("crowded", 0) + ".mismatch"), "taken");
}

// A folder at a copy's path refuses the rename over it; one at its temporary file refuses the
// creation and leaves the old copy there, intact. The other copy still takes the new progress, and
// a fresh start loads it.
TEST_F(PlinthSave, ACopyThatCannotBeWrittenDoesNotKeepNewProgressFromTheOther)
{
    struct Case
    {
        int blocked;
        const char* blocker;
        int status;
    };
    const Case cases[] = {
        {0, "", CPlinthSave::SAVE_WRITE_FAILED},
        {0, ".tmp", CPlinthSave::SAVE_CREATE_FAILED},
        {1, "", CPlinthSave::SAVE_WRITE_FAILED},
        {1, ".tmp", CPlinthSave::SAVE_CREATE_FAILED},
    };
    int tag = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("copy " + std::to_string(c.blocked) + ", folder at \"" + c.blocker + "\"");
        const std::string name = "blocked" + std::to_string(&c - cases);
        CPlinthSave::CSlot* slot = MakeSlot(name.c_str());
        ASSERT_EQ(SaveAndWait(slot, "old progress", Tag(++tag)), CPlinthSave::SAVE_WRITTEN);
        const std::string path = CopyPath(name.c_str(), c.blocked);
        // Saved an hour before the new progress.
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() -
                                                   std::chrono::hours(1));
        if (*c.blocker == '\0')
            std::filesystem::remove(path);
        std::filesystem::create_directory(path + c.blocker);

        EXPECT_EQ(SaveAndWait(slot, "new progress", Tag(++tag)), c.status);
        CPlinthSave::DestroySlot(slot);
        m_Slots.pop_back();
        slot = MakeSlot(name.c_str());
        const auto [status, data] = LoadAndWait(slot);
        EXPECT_EQ(status, CPlinthSave::LOAD_OK);
        EXPECT_EQ(data, "new progress");
        EXPECT_TRUE(std::filesystem::is_directory(path + c.blocker));
    }
}

TEST_F(PlinthSave, FailingToCreateTheCopiesIsReportedAndMakesNoFolder)
{
    CPlinthSave::CSlot* slot = MakeSlot("nodir/slot");
    EXPECT_EQ(SaveAndWait(slot, "data", Tag(1)), CPlinthSave::SAVE_CREATE_FAILED);
    EXPECT_FALSE(std::filesystem::exists(m_Dir.Path() + "nodir"));
}

TEST_F(PlinthSave, ChangesAreAnnouncedUntilTheServiceIsIdle)
{
    CPlinthSave::CSlot* slot = MakeSlot("announced");
    m_Platform.Hold();
    const uint64_t before = CPlinthSave::GetChangeCount();
    CPlinthSave::Save(slot, "x", 1, Tag(1));
    ASSERT_TRUE(m_Platform.WaitUntilHeld());
    EXPECT_TRUE(CPlinthSave::IsBusy());
    // The start report moved the count.
    const uint64_t held = CPlinthSave::GetChangeCount();
    EXPECT_NE(held, before);
    m_Platform.Release();
    uint64_t seen = held;
    while (CPlinthSave::IsBusy()) {
        ASSERT_TRUE(CPlinthSave::WaitForChange(seen, 20.0f));
        seen = CPlinthSave::GetChangeCount();
    }
    EXPECT_EQ(m_Recorder.FinalSaveStatus(Tag(1)), CPlinthSave::SAVE_WRITTEN);
}

TEST(PlinthSaveDeathTest, APayloadAboveTheLimitIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char byte = 0;
    EXPECT_DEATH(
        CPlinthSave::Save(CPlinthSave::GetDefaultSlot(), &byte, CPlinthSave::kMaxPayloadSize + 1, nullptr),
        "Save of 16777217 bytes is larger than the limit of 16777216 bytes");
}

// The cloud mirror is switched on before the service's first use, so it runs in a fresh process.
TEST(PlinthSaveDeathTest, ACloudConflictKeepsTheCloudImageWhileLocalSavesGoOn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            alarm(kHangAlarmSeconds);
            Plinth::Platform::CloudSaveEnabled = true;
            TempDir dir;
            SavePlatform platform(dir.Path());
            Recorder recorder;
            CPlinthSave::SetCallback(&recorder);
            CPlinthSave::CSlot* slot = CPlinthSave::CreateSlot("cloudy");
            auto cloudImage = [] {
                void* cloud = nullptr;
                unsigned cloudSize = 0;
                if (!Plinth::Platform::CloudStoreGetData("cloudy", &cloud, &cloudSize))
                    return std::string("none");
                std::string image(static_cast<char*>(cloud), cloudSize);
                std::free(cloud);
                return image;
            };
            [&] {
                // An empty store has nothing to compare: the save goes through and is mirrored.
                CPlinthSave::Save(slot, "local", 5, Tag(1));
                ASSERT_EQ(recorder.WaitForFinalSave(Tag(1)), CPlinthSave::SAVE_WRITTEN);
                const std::string mirrored = cloudImage();
                EXPECT_EQ(mirrored, ReadFile(dir.Path() + "cloudy0.save"));

                std::filesystem::remove(dir.Path() + "cloudy0.save");
                std::filesystem::remove(dir.Path() + "cloudy1.save");
                CPlinthSave::CompareWithCloud();
                ASSERT_TRUE(CPlinthSave::IsConflictPending());
                const Events events = recorder.Get();
                ASSERT_EQ(events.back().kind, 'C');
                EXPECT_FALSE(events.back().hasLocal);
                EXPECT_EQ(events.back().data, "local");

                // The player's progress is still written locally, but the cloud image waits for
                // the conflict's handler.
                CPlinthSave::Save(slot, "newer", 5, Tag(2));
                ASSERT_EQ(recorder.WaitForFinalSave(Tag(2)), CPlinthSave::SAVE_WRITTEN);
                const std::string local = ReadFile(dir.Path() + "cloudy0.save");
                EXPECT_EQ(local.size(), 12u + 5u);
                EXPECT_EQ(cloudImage(), mirrored);

                CPlinthSave::ClearConflict();
                CPlinthSave::Save(slot, "newest", 6, Tag(3));
                ASSERT_EQ(recorder.WaitForFinalSave(Tag(3)), CPlinthSave::SAVE_WRITTEN);
                EXPECT_EQ(cloudImage(), ReadFile(dir.Path() + "cloudy0.save"));
            }();
            CPlinthSave::SetCallback(nullptr);
            // The process ends without running destructors.
            std::filesystem::remove_all(dir.Path());
            if (!testing::Test::HasFailure())
                std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}

// A worker thread that ends in the middle of its work (as a fatal error there ends it) leaves no
// wait for that work blocked. The workers end by pthread_exit, so the process is a fresh one.
TEST(PlinthSaveDeathTest, WaitsForAWorkerThatEndedDoNotBlock)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            alarm(kHangAlarmSeconds);
            TempDir dir;
            SavePlatform platform(dir.Path());
            Recorder recorder;
            CPlinthSave::SetCallback(&recorder);
            CPlinthSave::CSlot* saved = CPlinthSave::CreateSlot("saved");
            CPlinthSave::CSlot* loaded = CPlinthSave::CreateSlot("loaded");
            platform.EndWorkers();
            [&] {
                CPlinthSave::Save(saved, "lost", 4, Tag(1));
                ASSERT_TRUE(CPlinthSave::Load(loaded));
                // Each worker's end is announced: the waits below follow the change count.
                uint64_t seen = 0;
                while (CPlinthSave::IsBusy()) {
                    ASSERT_TRUE(CPlinthSave::WaitForChange(seen, 20.0f));
                    seen = CPlinthSave::GetChangeCount();
                }
                CPlinthSave::DestroySlot(saved);
                CPlinthSave::DestroySlot(loaded);
                EXPECT_EQ(recorder.FinalSaveStatus(Tag(1)), -1);
            }();
            CPlinthSave::SetCallback(nullptr);
            // The process ends without running destructors.
            std::filesystem::remove_all(dir.Path());
            if (!testing::Test::HasFailure())
                std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}

// A fatal error on the load thread reaches the main thread, which runs the fatal path while it waits
// for that load, as the exit hooks wait for saves: the process ends with the fatal status and message.
TEST(PlinthSaveDeathTest, AFatalErrorOnTheLoadThreadEndsTheProcessFromTheMainThread)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            alarm(kHangAlarmSeconds);
            Plinth::SetMainThread();
            Plinth::SetExitOnFatalError(true);
            Plinth::SetFatalErrorCallback([](const char*, int, const char* message) {
                std::fprintf(stderr, "hook on main %d: %s\n", Plinth::IsMainThread(), message);
            });
            TempDir dir;
            SavePlatform platform(dir.Path());
            CPlinthSave::CSlot* slot = CPlinthSave::CreateSlot("main");
            platform.FailWorkers();
            CPlinthSave::Load(slot);
            Plinth::WaitUntil([] { return !CPlinthSave::IsBusy(); });
            std::fprintf(stderr, "the wait returned\n");
            std::_Exit(0);
        },
        testing::ExitedWithCode(Plinth::kFatalExitStatus),
        "\\([0-9]+\\): Failed to create dir\nhook on main 1: Failed to create dir\n$");
}

namespace
{
constexpr const char* kKillSlot = "killed";

// Payload k of a round: its round and number, then bytes that follow from both, of a length that
// changes from save to save.
std::string KillPayload(uint32_t round, uint32_t k)
{
    const size_t bodySize = (k * 7919u + round * 104729u) % 200000u;
    std::string payload(8 + bodySize, '\0');
    std::memcpy(&payload[0], &round, 4);
    std::memcpy(&payload[4], &k, 4);
    uint32_t x = round * 1000003u + k * 7u + 1u;
    for (size_t i = 0; i < bodySize; ++i) {
        x = x * 1664525u + 1013904223u;
        payload[8 + i] = static_cast<char>(x >> 24);
    }
    return payload;
}

// A copy file written by the child must decode to one whole payload of the given round.
void ExpectWholePayload(const std::string& file, uint32_t round, uint32_t* k)
{
    std::string image = file;
    uint8_t* payload = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(
        CPlinthSave::Decode(reinterpret_cast<uint8_t*>(image.data()), image.size(), &payload, &length));
    ASSERT_GE(length, 8u);
    uint32_t r = 0;
    std::memcpy(&r, payload, 4);
    std::memcpy(k, payload + 4, 4);
    EXPECT_EQ(r, round);
    EXPECT_TRUE(std::string(reinterpret_cast<char*>(payload), length) == KillPayload(r, *k));
}

// The forked child: saves new payloads one after the other until it is killed. It signals the
// parent once the first one is written, so every kill lands on a round that has its own state.
[[noreturn]] void SaveUntilKilled(CPlinthSave::CSlot* slot, uint32_t round, int readyFd)
{
    Recorder recorder;
    CPlinthSave::SetCallback(&recorder);
    for (uint32_t k = 0; k < 100000; ++k) {
        const std::string payload = KillPayload(round, k);
        CPlinthSave::Save(slot, payload.data(), static_cast<uint32_t>(payload.size()), Tag(k + 1));
        if (recorder.WaitForFinalSave(Tag(k + 1)) != CPlinthSave::SAVE_WRITTEN)
            _exit(2);
        if (k == 0 && write(readyFd, "r", 1) != 1)
            _exit(3);
    }
    _exit(0);
}

void KillMidSaveRounds(const TempDir& dir)
{
    constexpr int kRounds = 20;
    constexpr int kMaxKillDelayUs = 20000;
    std::mt19937 random(20240611u);
    std::uniform_int_distribution<int> delay(0, kMaxKillDelayUs);
    CPlinthSave::CSlot* slot = CPlinthSave::CreateSlot(kKillSlot);
    const std::string copy0 = dir.Path() + kKillSlot + "0.save";
    const std::string copy1 = dir.Path() + kKillSlot + "1.save";

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(pipeFds[0]);
            SaveUntilKilled(slot, static_cast<uint32_t>(round), pipeFds[1]);
        }
        close(pipeFds[1]);
        char ready = 0;
        const ssize_t got = read(pipeFds[0], &ready, 1);
        close(pipeFds[0]);
        // The wait is the point here: it lets the kill land at a random moment of a save.
        Plinth::Timer::Sleep(static_cast<float>(delay(random)) / 1e6f);
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_EQ(got, 1) << "the child ended before its first save";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child was not killed mid-loop";

        // Copy 0 is replaced first, so it is never older than copy 1.
        uint32_t k0 = 0, k1 = 0;
        ExpectWholePayload(ReadFile(copy0), static_cast<uint32_t>(round), &k0);
        ExpectWholePayload(ReadFile(copy1), static_cast<uint32_t>(round), &k1);
        EXPECT_GE(k0, k1);
        // Read here on this thread: this process starts no worker, so every child forks off a
        // process with one thread and no lock held.
        uint8_t* image = nullptr;
        uint32_t length = 0;
        EXPECT_EQ(CPlinthSave::ReadSlot(slot, &image, &length), CPlinthSave::LOAD_OK);
        EXPECT_TRUE(image && std::string(reinterpret_cast<char*>(image) + CPlinthSave::kHeaderSize, length) ==
                                 KillPayload(static_cast<uint32_t>(round), k0));
        std::free(image);
    }
}
}

TEST(PlinthSaveDeathTest, KilledMidSaveLeavesWholeCopies)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            alarm(kHangAlarmSeconds);
            TempDir dir;
            SavePlatform platform(dir.Path());
            KillMidSaveRounds(dir);
            // The process ends without running destructors.
            std::filesystem::remove_all(dir.Path());
            if (!testing::Test::HasFailure())
                std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}
