// The virtual file system over small in-memory and directory volumes: mount order and hiding, the
// handle pool's limit, serials and reuse order, the read operations and the directory volume.
#include "Plinth/PlinthPlatform.h"
#include "Plinth/PxVFS/File.h"
#include "Plinth/PxVFS/FopenUtils.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Plinth/StrUtils.h"
#include "support/ConcurrentReaders.h"
#include "support/TempDir.h"
#include "support/Wait.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zstd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace VFS = Plinth::VirtualFileSystem;
using VFS::Volume::FileState;

// Files held in memory; counts the closes it is asked for.
class CMemoryVolume : public VFS::Volume::CBase
{
public:
    explicit CMemoryVolume(std::string name) : m_Name(std::move(name)) {}
    // An open file points at the string held here. Adding other paths leaves that string in place,
    // but adding the same path again changes the bytes under an open file. The map has no lock, so
    // it must be filled before other threads open files.
    void Add(const std::string& path, const std::string& bytes) { m_Files[path] = bytes; }

    const char* GetName() const override { return m_Name.c_str(); }
    // The path must match exactly, case included. On a miss the state is left untouched.
    bool Open(const char* path, FileState& state) override
    {
        auto it = m_Files.find(path);
        if (it == m_Files.end())
            return false;
        // Each open gets its own State with its own position, so two opens of one path read
        // independently.
        state.Set(State{&it->second, 0});
        return true;
    }
    // There is nothing to free; the count lets tests check how often the file system closes a
    // file.
    void Close(FileState&) override { ++m_Closes; }
    // Works on a copy of the state and stores it back, without which the position would not move.
    // The subtraction cannot wrap, because Move and this method keep the position within the file.
    // With "abc" and a size of 8 it returns 3, then 0; a size of zero or less reads nothing.
    int32_t Read(FileState& state, void* buffer, int32_t size) override
    {
        State s = state.Get<State>();
        const size_t left = s.m_Bytes->size() - s.m_Position;
        const size_t count = size <= 0 ? 0 : std::min(left, static_cast<size_t>(size));
        std::memcpy(buffer, s.m_Bytes->data() + s.m_Position, count);
        s.m_Position += count;
        state.Set(s);
        return static_cast<int32_t>(count);
    }
    uint32_t GetSize(const FileState& state) const override
    {
        return static_cast<uint32_t>(state.Get<State>().m_Bytes->size());
    }
    uint32_t Tell(const FileState& state) const override
    {
        return static_cast<uint32_t>(state.Get<State>().m_Position);
    }
    // True as soon as the position reaches the size; unlike C's feof, it does not wait for a read
    // that fails.
    bool IsEOF(const FileState& state) const override
    {
        const State s = state.Get<State>();
        return s.m_Position >= s.m_Bytes->size();
    }
    void SeekSet(FileState& state, int32_t offset) override { Move(state, 0, offset); }
    void SeekEnd(FileState& state, int32_t offset) override
    {
        Move(state, static_cast<int64_t>(state.Get<State>().m_Bytes->size()), offset);
    }
    void SeekCur(FileState& state, int32_t offset) override
    {
        Move(state, static_cast<int64_t>(state.Get<State>().m_Position), offset);
    }
    // Names come in the map's sorted order, not in the order they were added.
    std::vector<CString> ListFiles() override
    {
        std::vector<CString> names;
        for (const auto& file : m_Files)
            names.emplace_back(file.first.c_str());
        return names;
    }

    // Closes may come from several threads.
    std::atomic<int> m_Closes{0};

private:
    // Kept by value inside FileState. m_Bytes points into the volume's map, so the volume must
    // outlive its open files.
    struct State
    {
        const std::string* m_Bytes;
        size_t m_Position;
    };
    // Shared by the three seeks, which differ only in their base. The sum is taken in 64 bits so
    // it cannot overflow, then held within the file: for 10 bytes, base 10 with offset -1 gives 9,
    // and with offset 5 gives 10, not 15.
    static void Move(FileState& state, int64_t base, int32_t offset)
    {
        State s = state.Get<State>();
        const int64_t target = std::clamp<int64_t>(base + offset, 0, static_cast<int64_t>(s.m_Bytes->size()));
        s.m_Position = static_cast<size_t>(target);
        state.Set(s);
    }

    std::string m_Name;
    std::map<std::string, std::string> m_Files;
};

// Expects a file still at its start: it asks for the full size with the must-read-all flag, so
// from a later position the read would run into the fatal end-of-file check.
std::string ReadAll(VFS::CFile* file)
{
    std::string bytes(VFS::GetSize(file), '\0');
    VFS::Read(file, bytes.data(), static_cast<int32_t>(bytes.size()), true);
    return bytes;
}

// Opens, reads and closes in one go, so no handle stays in use. The marker text keeps a missing
// file apart from an empty one.
std::string ReadPath(const char* path)
{
    VFS::CFile* file = VFS::Open(path);
    if (!file)
        return "<missing>";
    std::string bytes = ReadAll(file);
    VFS::Close(file);
    return bytes;
}

// Walks from the front of the list, which is the order in which Open searches.
std::vector<std::string> MountedNames()
{
    std::vector<std::string> names;
    for (VFS::Volume::CBase* v = VFS::GetFirstVolume(); v; v = v->GetNext())
        names.emplace_back(v->GetName());
    return names;
}

// A plain int is enough because the tests that install the hook use one thread. They set it to
// zero before they count.
int g_KeepAliveCalls = 0;
void CountKeepAlive()
{
    ++g_KeepAliveCalls;
}

// Every test leaves the file system as it found it: no volume mounted, no file open.
class PxVFS : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Removed first, so the hook cannot run on into the next test.
        VFS::SetKeepAliveHook(nullptr);
        EXPECT_EQ(VFS::CFilePool::CountOpen(), 0);
        EXPECT_EQ(VFS::GetFirstVolume(), nullptr);
    }
};

TEST_F(PxVFS, OpenPrefersLastMountedVolumeAndUnmountUncoversTheOlder)
{
    CMemoryVolume a("A"), b("B");
    a.Add("same.txt", "from A");
    a.Add("only-a.txt", "A alone");
    b.Add("same.txt", "from B");
    VFS::Mount(&a, VFS::kMountFront);
    VFS::Mount(&b, VFS::kMountFront);

    // Both volumes hold this path; B was put in front later and hides A's copy without changing
    // it.
    EXPECT_EQ(ReadPath("same.txt"), "from B");
    EXPECT_EQ(ReadPath("only-a.txt"), "A alone");
    VFS::Unmount(&b);
    EXPECT_EQ(ReadPath("same.txt"), "from A");
    VFS::Unmount(&a);
    EXPECT_EQ(ReadPath("same.txt"), "<missing>");
}

TEST_F(PxVFS, MountPositionDecidesTheSearchOrder)
{
    struct Case
    {
        const char* name;
        std::vector<int> positions; // for volumes V0, V1, V2 in this order
        std::vector<std::string> order;
    };
    // In "back behind front", V0 gives [V0], V1 at the back gives [V0, V1] and V2 in front gives
    // [V2, V0, V1]. Positions other than the two constants leave the volume unmounted without an
    // error.
    const Case cases[] = {
        {"all in front", {VFS::kMountFront, VFS::kMountFront, VFS::kMountFront}, {"V2", "V1", "V0"}},
        {"all at the back", {VFS::kMountBack, VFS::kMountBack, VFS::kMountBack}, {"V0", "V1", "V2"}},
        {"back behind front", {VFS::kMountFront, VFS::kMountBack, VFS::kMountFront}, {"V2", "V0", "V1"}},
        {"position 2 ignored", {VFS::kMountFront, 2, VFS::kMountFront}, {"V2", "V0"}},
        {"negative position ignored", {-1, VFS::kMountBack, 7}, {"V1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The elements are built in place: the atomic counter makes a volume impossible to copy or
        // move, and the mount list needs its address to stay put.
        CMemoryVolume volumes[] = {CMemoryVolume("V0"), CMemoryVolume("V1"), CMemoryVolume("V2")};
        for (size_t i = 0; i < 3; ++i)
            VFS::Mount(&volumes[i], c.positions[i]);
        EXPECT_EQ(MountedNames(), c.order);
        for (CMemoryVolume& v : volumes) {
            const bool listed = std::find(c.order.begin(), c.order.end(), v.GetName()) != c.order.end();
            EXPECT_EQ(VFS::IsMounted(&v), listed) << v.GetName();
        }
        // Destroying a mounted volume unmounts it: the list is empty once the array is gone.
    }
    EXPECT_EQ(VFS::GetFirstVolume(), nullptr);
}

TEST_F(PxVFS, MountingAMountedVolumeAgainChangesNothing)
{
    CMemoryVolume a("A"), b("B");
    VFS::Mount(&a, VFS::kMountFront);
    VFS::Mount(&b, VFS::kMountFront);
    // Neither call moves a volume: A would otherwise come to the front and B go to the back.
    // Changing a position takes an Unmount first.
    VFS::Mount(&a, VFS::kMountFront);
    VFS::Mount(&b, VFS::kMountBack);
    EXPECT_EQ(MountedNames(), (std::vector<std::string>{"B", "A"}));
    VFS::Unmount(&a);
    VFS::Unmount(&b);
}

TEST_F(PxVFS, IsMountedIsFalseForNullAndUnmountedVolumes)
{
    CMemoryVolume a("A");
    // Null is a valid question here and simply gives false.
    EXPECT_FALSE(VFS::IsMounted(nullptr));
    EXPECT_FALSE(VFS::IsMounted(&a));
    VFS::Mount(&a, VFS::kMountBack);
    EXPECT_TRUE(VFS::IsMounted(&a));
    VFS::Unmount(&a);
    EXPECT_FALSE(VFS::IsMounted(&a));
}

TEST_F(PxVFS, UnmountOfAVolumeNotMountedIsFatal)
{
    CMemoryVolume a("A");
    // Code that cannot be sure whether a volume is mounted has to ask IsMounted first.
    EXPECT_DEATH(VFS::Unmount(&a), "This volume is not in the list of mounted volumes");
}

TEST_F(PxVFS, OpenOfAMissingPathUsesNoSerial)
{
    CMemoryVolume a("A");
    a.Add("x", "1");
    VFS::Mount(&a, VFS::kMountFront);
    VFS::CFile* first = VFS::Open("x");
    ASSERT_NE(first, nullptr);
    const uint32_t serial = first->GetSerial();
    VFS::Close(first);

    EXPECT_EQ(VFS::Open("missing"), nullptr);
    EXPECT_EQ(VFS::CFilePool::CountOpen(), 0);
    VFS::CFile* second = VFS::Open("x");
    ASSERT_NE(second, nullptr);
    // The failed open in between drew no serial, so the two successful opens have neighbouring
    // numbers.
    EXPECT_EQ(second->GetSerial(), serial + 1);
    VFS::Close(second);
    VFS::Unmount(&a);
}

TEST_F(PxVFS, SecondCloseOfAHandleDoesNothing)
{
    CMemoryVolume a("A");
    a.Add("x", "1");
    VFS::Mount(&a, VFS::kMountFront);
    VFS::SetKeepAliveHook(&CountKeepAlive);
    g_KeepAliveCalls = 0;

    VFS::CFile* file = VFS::Open("x");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(g_KeepAliveCalls, 1);
    VFS::Close(file);
    EXPECT_EQ(g_KeepAliveCalls, 2);
    EXPECT_EQ(a.m_Closes.load(), 1);
    // The pointer can still be asked after Close, because handles belong to a pool and are not
    // deleted. Once the pool hands this handle out again, the same pointer names another open
    // file.
    EXPECT_FALSE(file->IsOpen());

    VFS::Close(file);
    EXPECT_EQ(a.m_Closes.load(), 1);
    // The hook ran once for the open and once for the first close; the repeated close neither
    // ticks nor reaches the volume.
    EXPECT_EQ(g_KeepAliveCalls, 2);
    VFS::Unmount(&a);
}

TEST_F(PxVFS, KeepAliveTicksOnEveryOpenButNotOnExists)
{
    CMemoryVolume a("A");
    a.Add("x", "1");
    VFS::Mount(&a, VFS::kMountFront);
    VFS::SetKeepAliveHook(&CountKeepAlive);
    g_KeepAliveCalls = 0;
    EXPECT_EQ(VFS::Open("missing"), nullptr);
    // The hook ticks even though the open found nothing.
    EXPECT_EQ(g_KeepAliveCalls, 1);
    EXPECT_TRUE(VFS::Exists("x"));
    EXPECT_FALSE(VFS::Exists("missing"));
    EXPECT_EQ(g_KeepAliveCalls, 1);
    // Exists closes what it opened and takes no handle.
    EXPECT_EQ(a.m_Closes.load(), 1);
    EXPECT_EQ(VFS::CFilePool::CountOpen(), 0);
    VFS::Unmount(&a);
}

// Freed handles queue up behind the ones already free, so an old pointer goes as long as possible
// before it names a new file.
TEST_F(PxVFS, TheHandleFreedFirstIsReusedFirst)
{
    CMemoryVolume a("A");
    a.Add("x", "1");
    VFS::Mount(&a, VFS::kMountFront);

    VFS::CFile* freed = VFS::Open("x");
    const uint32_t freedSerial = freed->GetSerial();
    VFS::Close(freed);
    // Every other handle comes before it; only when they are all in use is it handed out again.
    std::vector<VFS::CFile*> open;
    for (int i = 0; i < VFS::kMaxOpenFiles - 1; ++i) {
        open.push_back(VFS::Open("x"));
        ASSERT_NE(open.back(), freed) << "handle " << i;
    }
    VFS::CFile* reused = VFS::Open("x");
    EXPECT_EQ(reused, freed);
    // The pointer is the same, so the serial is what tells the new use from the old one.
    EXPECT_NE(reused->GetSerial(), freedSerial);
    EXPECT_EQ(VFS::CFilePool::CountOpen(), VFS::kMaxOpenFiles);

    // At the limit an open of a missing path fails before the pools are touched.
    EXPECT_EQ(VFS::Open("missing"), nullptr);
    VFS::Close(reused);
    for (VFS::CFile* file : open)
        VFS::Close(file);
    VFS::Unmount(&a);
}

TEST_F(PxVFS, OpeningOneFileTooManyIsFatal)
{
    // The block runs in a child process, so its open files and mounted volume never reach this
    // process or the checks in TearDown. The loop takes every handle, and the open after it is the
    // one that must fail.
    EXPECT_DEATH(
        {
            CMemoryVolume a("A");
            a.Add("x", "1");
            VFS::Mount(&a, VFS::kMountFront);
            for (int i = 0; i < VFS::kMaxOpenFiles; ++i)
                VFS::Open("x");
            VFS::Open("x");
        },
        "Too many opened files");
}

TEST_F(PxVFS, OpenOrDieOfAMissingPathIsFatal)
{
    // No volume is mounted here, so any path is missing.
    EXPECT_DEATH(VFS::OpenOrDie("no/such.file"), "Failed to open \"no/such.file\"");
}

TEST_F(PxVFS, ReadWithoutMustReadAllStopsAtTheEnd)
{
    CMemoryVolume a("Mem");
    a.Add("x", "abc");
    VFS::Mount(&a, VFS::kMountFront);
    VFS::CFile* file = VFS::Open("x");
    char buffer[8] = {};
    // Asks for 8 bytes of a 3-byte file: the short count is the result, not an error, and the next
    // read returns 0.
    EXPECT_EQ(VFS::Read(file, buffer, 8, false), 3);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    EXPECT_EQ(VFS::Read(file, buffer, 8, false), 0);
    EXPECT_TRUE(VFS::IsEOF(file));
    // With the last argument true, even one missing byte is fatal. The message gives the volume's
    // name and "://" with no file path after it.
    EXPECT_DEATH(VFS::Read(file, buffer, 1, true), "End of file on \"Mem://\"");
    VFS::Close(file);
    VFS::Unmount(&a);
}

TEST_F(PxVFS, ReadStringStopsAtNulAndConsumesIt)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        int32_t size;
        std::vector<std::string> strings; // successive ReadString results
        uint32_t tell;                    // position after them
    };
    // Strings with a NUL inside are built with a length, or they would end at that NUL. In the
    // over-long case size 4 keeps "abc" and its terminator, skips "def" and the NUL to reach
    // position 7, and then reads "z" up to the end at 8. At the end of the file the result is an
    // empty string.
    const Case cases[] = {
        {"plain", std::string("abc\0def", 7), 16, {"abc"}, 4},
        {"two in a row", std::string("ab\0cd\0", 6), 16, {"ab", "cd"}, 6},
        {"size 1 stores only the terminator", std::string("abc\0z", 5), 1, {""}, 4},
        {"over-long string is cut and consumed", std::string("abcdef\0z", 8), 4, {"abc", "z"}, 8},
        {"exactly size - 1 characters", std::string("abc\0", 4), 4, {"abc"}, 4},
        {"no terminator before the end", "abcdef", 16, {"abcdef"}, 6},
        {"empty string", std::string("\0x", 2), 16, {"", "x"}, 2},
        {"already at the end", "", 16, {"", ""}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMemoryVolume a("A");
        a.Add("s", c.bytes);
        VFS::Mount(&a, VFS::kMountFront);
        VFS::CFile* file = VFS::Open("s");
        for (const std::string& expected : c.strings) {
            char buffer[32];
            // Filled with a non-zero byte, so that a missing terminator shows up in the
            // comparison.
            std::memset(buffer, 'X', sizeof(buffer));
            VFS::ReadString(file, buffer, c.size);
            EXPECT_EQ(std::string(buffer), expected);
        }
        EXPECT_EQ(VFS::Tell(file), c.tell);
        VFS::Close(file);
        VFS::Unmount(&a);
    }
}

// A size of zero leaves no room even for the terminator, so the buffer must stay untouched while
// the position still moves past "abc" and its NUL.
TEST_F(PxVFS, ReadStringWithNoRoomStillConsumesTheString)
{
    CMemoryVolume a("A");
    a.Add("s", std::string("abc\0d", 5));
    VFS::Mount(&a, VFS::kMountFront);
    VFS::CFile* file = VFS::Open("s");
    char guard = 'G';
    VFS::ReadString(file, &guard, 0);
    EXPECT_EQ(guard, 'G');
    EXPECT_EQ(VFS::Tell(file), 4u);
    VFS::Close(file);
    VFS::Unmount(&a);
}

TEST_F(PxVFS, ReadZstdBlockChecksTheBlock)
{
    const std::string plain = "zstandard block payload, repeated: payload payload payload payload";
    std::string compressed(ZSTD_compressBound(plain.size()), '\0');
    // ZSTD_compress returns the bytes it used, and the string shrinks from the worst-case bound to
    // that size.
    compressed.resize(ZSTD_compress(compressed.data(), compressed.size(), plain.data(), plain.size(), 3));
    // Builds the block as the reader expects it: a 4-byte length, lowest byte first, then the
    // compressed bytes. A length of 10 becomes 0A 00 00 00.
    auto block = [](const std::string& bytes, uint32_t length) {
        std::string out;
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>(length >> (8 * i)));
        return out + bytes;
    };
    // Without a checksum only damage to the frame's structure shows: break its magic number.
    std::string corrupt = compressed;
    corrupt[0] ^= 0x5A;

    struct Case
    {
        const char* name;
        std::string file;
        size_t outputSize;
        bool ok;
    };
    // The output size must match the unpacked size exactly, so one byte more or less fails. The
    // length 0xFFFFFFF0 would be -16 as a signed 32-bit number, which makes it a test of sign
    // handling too. In the truncated case the length agrees with the file, so it is the cut frame
    // itself that must be noticed.
    const Case cases[] = {
        {"whole block", block(compressed, uint32_t(compressed.size())), plain.size(), true},
        {"output larger than the block", block(compressed, uint32_t(compressed.size())), plain.size() + 1,
         false},
        {"output smaller than the block", block(compressed, uint32_t(compressed.size())), plain.size() - 1,
         false},
        {"corrupt block", block(corrupt, uint32_t(corrupt.size())), plain.size(), false},
        {"length beyond the file", block(compressed, uint32_t(compressed.size()) + 1), plain.size(), false},
        {"huge length", block(compressed, 0xFFFFFFF0u), plain.size(), false},
        {"truncated block", block(compressed.substr(0, 10), 10), plain.size(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMemoryVolume a("A");
        a.Add("b", c.file);
        VFS::Mount(&a, VFS::kMountFront);
        VFS::CFile* file = VFS::Open("b");
        std::string output(c.outputSize, '\0');
        EXPECT_EQ(VFS::ReadZstdBlock(file, output.data(), output.size()), c.ok);
        // The output is compared on success alone; after a failure nothing is expected of its
        // contents.
        if (c.ok) {
            EXPECT_EQ(output, plain);
        }
        VFS::Close(file);
        VFS::Unmount(&a);
    }
}

TEST_F(PxVFS, ThreadsOpenAndCloseAtOnceWithoutSharingAHandle)
{
    CMemoryVolume a("A");
    const std::string bytes = "0123456789";
    a.Add("x", bytes);
    VFS::Mount(&a, VFS::kMountFront);
    // Learn every handle of the pool, so that each can have an owner flag.
    std::map<VFS::CFile*, size_t> index;
    {
        // The handles are all held open together, since closing each one first would not prove
        // that the pointers differ.
        std::vector<VFS::CFile*> all;
        for (int i = 0; i < VFS::kMaxOpenFiles; ++i) {
            all.push_back(VFS::Open("x"));
            // The right side is evaluated first in C++17, so the size is taken before the new
            // entry exists and the numbers run from 0.
            index[all.back()] = index.size();
        }
        for (VFS::CFile* file : all)
            VFS::Close(file);
    }
    // Fewer entries would mean that two simultaneous opens shared a handle. The numbers also index
    // the flags below.
    ASSERT_EQ(index.size(), size_t(VFS::kMaxOpenFiles));
    std::vector<std::atomic<int>> owned(VFS::kMaxOpenFiles);

    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    // The threads hold up to 4 * 8 = 32 files at once; the product must not exceed kMaxOpenFiles,
    // or an open would end the process.
    constexpr int kHeld = 8;
    std::atomic<int> wrong{0};
    std::vector<std::vector<uint32_t>> serials(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                VFS::CFile* held[kHeld];
                for (VFS::CFile*& file : held) {
                    file = VFS::Open("x");
                    const auto it = index.find(file);
                    // Swapping in 1 and getting anything but 0 back means another thread still
                    // holds this handle. The map is only read from here on, so the threads share
                    // it without a lock.
                    if (it == index.end() || owned[it->second].exchange(1) != 0)
                        ++wrong;
                    // Each thread appends to its own list, so no lock is needed; the lists are
                    // merged after the join.
                    serials[size_t(t)].push_back(file->GetSerial());
                }
                // Byte by byte, so that two opens sharing a record would move each other's position.
                for (size_t i = 0; i < bytes.size(); ++i) {
                    for (VFS::CFile* file : held) {
                        char c = 0;
                        if (VFS::Read(file, &c, 1, false) != 1 || c != bytes[i])
                            ++wrong;
                    }
                }
                // The flag is cleared before the close. In the other order another thread could be
                // given the handle at once, find the flag still set and count a false error.
                for (VFS::CFile* file : held) {
                    const auto it = index.find(file);
                    if (it != index.end())
                        owned[it->second].store(0);
                    VFS::Close(file);
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(VFS::CFilePool::CountOpen(), 0);
    // The learning pass closed each handle once, and the threads closed 4 * 2000 * 8 = 64000 files
    // between them.
    EXPECT_EQ(a.m_Closes.load(), VFS::kMaxOpenFiles + kThreads * kRounds * kHeld);
    std::vector<uint32_t> all;
    for (const std::vector<uint32_t>& mine : serials)
        all.insert(all.end(), mine.begin(), mine.end());
    // Sorting brings equal serials next to each other, where adjacent_find sees them.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "a serial was given out twice";
    // Nothing leaked: the whole pool opens again.
    std::vector<VFS::CFile*> again;
    for (int i = 0; i < VFS::kMaxOpenFiles; ++i)
        again.push_back(VFS::Open("x"));
    EXPECT_EQ(VFS::CFilePool::CountOpen(), VFS::kMaxOpenFiles);
    for (VFS::CFile* file : again)
        VFS::Close(file);
    VFS::Unmount(&a);
}

TEST_F(PxVFS, MountAndUnmountWhileOtherThreadsOpenFiles)
{
    // A volume goes in front of and behind the base volume again and again while workers open
    // files: every file of the base volume must be found whatever the list looks like just then.
    CMemoryVolume base("Base"), moving("Moving");
    base.Add("base.txt", "base");
    base.Add("both.txt", "from base");
    moving.Add("both.txt", "from moving");
    moving.Add("moving.txt", "moving");
    VFS::Mount(&base, VFS::kMountFront);

    constexpr int kWorkers = 4;
    constexpr int kCycles = 3000;
    constexpr int kMaxRoundsPerWorker = 2000000;
    std::atomic<int> wrong{0};
    TestSupport::ConcurrentReaders readers(kWorkers, kMaxRoundsPerWorker, [] {
        const std::string both = ReadPath("both.txt");
        const std::string moved = ReadPath("moving.txt");
        // The path in both volumes may come from either, and the moving volume's own file may be
        // missing, but a missing "both.txt" or "base.txt" is wrong because the base volume stays
        // mounted throughout.
        return ReadPath("base.txt") == "base" && (both == "from base" || both == "from moving") &&
               (moved == "moving" || moved == "<missing>");
    });
    // The mount cycles wait for the workers; otherwise they could be over before the first file is
    // opened.
    const bool allStarted = readers.WaitAllRunning();
    for (int cycle = 0; allStarted && cycle < kCycles; ++cycle) {
        // Even cycles put the volume in front, where it hides "both.txt" of the base volume, and
        // odd ones put it behind.
        VFS::Mount(&moving, cycle % 2 ? VFS::kMountBack : VFS::kMountFront);
        EXPECT_TRUE(VFS::IsMounted(&moving));
        // A worker may still have a file of this volume open. The volume object itself lives until
        // after Finish, so that file can still be read and closed.
        VFS::Unmount(&moving);
    }
    // The workers must be done before the mount list is walked and the base volume is unmounted.
    wrong += readers.Finish();
    EXPECT_TRUE(allStarted);
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(MountedNames(), std::vector<std::string>{"Base"});
    VFS::Unmount(&base);
}

TEST_F(PxVFS, ExitClosesOpenFilesAndUnmountsEveryVolume)
{
    CMemoryVolume a("A"), b("B");
    a.Add("x", "1");
    VFS::Mount(&a, VFS::kMountFront);
    VFS::Mount(&b, VFS::kMountBack);
    // Both handles are left open and their pointers dropped, so the two closes counted below can
    // come from Exit alone.
    VFS::Open("x");
    VFS::Open("x");
    VFS::Exit();
    EXPECT_EQ(a.m_Closes.load(), 2);
    EXPECT_FALSE(VFS::IsMounted(&a));
    EXPECT_FALSE(VFS::IsMounted(&b));
}

// A platform whose game data directory is a temporary directory.
class CDataPathPlatform : public Plinth::Platform::CNullPlatform
{
public:
    explicit CDataPathPlatform(std::string path) : m_Path(std::move(path)) {}
    const char* GetResourcePath() override { return m_Path.c_str(); }

private:
    // Owns the text, so the pointer from GetResourcePath stays valid as long as the platform does.
    std::string m_Path;
};

class VFSDirectoryVolume : public PxVFS
{
protected:
    // Comes before the volumes, which the test bodies build: a relative root is looked up under
    // this platform's path.
    void SetUp() override { Plinth::Platform::SetPlatform(&m_Platform); }
    void TearDown() override
    {
        // The platform is a member of the fixture, so the global pointer to it has to go before
        // the fixture does.
        Plinth::Platform::SetPlatform(nullptr);
        PxVFS::TearDown();
    }

    // Declared ahead of the platform on purpose: members are built in order, and m_Platform takes
    // its path from this one.
    TestSupport::TempDir m_Dir;
    CDataPathPlatform m_Platform{m_Dir.Path()};
};

TEST_F(VFSDirectoryVolume, RelativeRootLiesInTheGameDataDirectoryAndCaseIsKept)
{
    m_Dir.WriteFile("VFS/Data-iOS/Textures/A.mpt", "texture");
    CVolumeDir_Ios volume("VFS/Data-iOS");
    // The name shows the root as it was given, not the full path on the device.
    EXPECT_STREQ(volume.GetName(), "IosDir(VFS/Data-iOS)");
    VFS::Mount(&volume, VFS::kMountFront);
    // Either separator in the path reaches the same file, but letter case is not folded.
    EXPECT_EQ(ReadPath("Textures\\A.mpt"), "texture");
    EXPECT_EQ(ReadPath("Textures/A.mpt"), "texture");
    EXPECT_EQ(ReadPath("textures\\a.mpt"), "<missing>");
    VFS::Unmount(&volume);
}

TEST_F(VFSDirectoryVolume, AbsoluteRootIsTakenAsIs)
{
    // A second directory outside the game data directory: the file is found only if the root is
    // not joined to the platform's path.
    TestSupport::TempDir other;
    other.WriteFile("x.txt", "elsewhere");
    CVolumeDir_Ios volume(other.Path().c_str());
    VFS::Mount(&volume, VFS::kMountFront);
    EXPECT_EQ(ReadPath("x.txt"), "elsewhere");
    VFS::Unmount(&volume);
}

TEST_F(VFSDirectoryVolume, PathsThatLeaveTheRootAreRefused)
{
    // This file really exists next to the root, so the refusals below cannot be put down to a
    // missing file.
    m_Dir.WriteFile("secret.txt", "outside");
    m_Dir.WriteFile("root/inside.txt", "inside");
    // Makes "sub" a real directory, so paths through it and back up would resolve if they were
    // passed on.
    m_Dir.WriteFile("root/sub/inside.txt", "deeper");
    CVolumeDir_Ios volume("root");
    VFS::Mount(&volume, VFS::kMountFront);
    const char* refused[] = {
        "../secret.txt",
        "..\\secret.txt",
        "sub/../../secret.txt",
        "sub\\..\\..\\secret.txt",
        "..",
        "/etc/passwd",
        "\\secret.txt",
        "C:secret.txt",
        "sub/..",
    };
    for (const char* path : refused) {
        SCOPED_TRACE(path);
        EXPECT_EQ(VFS::Open(path), nullptr);
        // Checked apart from Open because Exists takes no handle and must refuse the same paths.
        EXPECT_FALSE(VFS::Exists(path));
    }
    EXPECT_EQ(ReadPath("sub/inside.txt"), "deeper");
    // A "." step stays inside the root and is allowed. A name that merely begins with two dots is
    // no step upwards, and no file of that name exists here.
    EXPECT_EQ(ReadPath("./inside.txt"), "inside");
    EXPECT_EQ(ReadPath("..inside.txt"), "<missing>");
    VFS::Unmount(&volume);
}

TEST_F(VFSDirectoryVolume, DirectoriesFifosAndOverlongPathsAreNotOpened)
{
    m_Dir.WriteFile("root/sub/x", "x");
    ASSERT_EQ(mkfifo((m_Dir.Path() + "root/pipe").c_str(), 0600), 0);
    CVolumeDir_Ios volume("root");
    VFS::Mount(&volume, VFS::kMountFront);
    EXPECT_EQ(VFS::Open("sub"), nullptr);
    // Opened for reading, a FIFO waits for a writer that never comes.
    TestSupport::ReturnsWithin([] { EXPECT_EQ(VFS::Open("pipe"), nullptr); });

    // A relative path one byte over the device limit: cut to the limit it would name "f.txt".
    const size_t room = VFS::Volume::CFopenDir::kMaxDevicePathLength - (m_Dir.Path().size() + 5);
    // Sets aside the 5 characters of "f.txt"; the rest is filled with directory names.
    size_t remaining = room - 5;
    std::string dirs;
    // Each pass uses 101 characters, and stopping at 102 or less leaves at least 2 for the last
    // directory, one letter and its slash: 103 becomes 2, giving "e/". No single name goes past
    // 101 letters.
    while (remaining > 102) {
        dirs += std::string(100, 'd') + "/";
        remaining -= 101;
    }
    dirs += std::string(remaining - 1, 'e') + "/";
    const std::string cut = dirs + "f.txt";
    // Confirms that the path is exactly at the limit, so that one more byte crosses it.
    ASSERT_EQ(m_Dir.Path().size() + 5 + cut.size(), VFS::Volume::CFopenDir::kMaxDevicePathLength);
    m_Dir.WriteFile("root/" + cut, "cut");
    EXPECT_EQ(ReadPath(cut.c_str()), "cut");
    EXPECT_EQ(VFS::Open((cut + "z").c_str()), nullptr);
    VFS::Unmount(&volume);
}

TEST_F(VFSDirectoryVolume, SeeksTellAndEndOfFile)
{
    m_Dir.WriteFile("root/f", "0123456789");
    CVolumeDir_Ios volume("root");
    VFS::Mount(&volume, VFS::kMountFront);
    VFS::CFile* file = VFS::Open("f");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(VFS::GetSize(file), 10u);
    EXPECT_EQ(VFS::Tell(file), 0u);
    EXPECT_FALSE(VFS::IsEOF(file));
    VFS::SeekSet(file, 4);
    char c = 0;
    VFS::Read(file, &c, 1, true);
    EXPECT_EQ(c, '4');
    VFS::SeekCur(file, 2);
    // The read moved the position from 4 to 5, and the relative seek adds 2.
    EXPECT_EQ(VFS::Tell(file), 7u);
    // One byte before the end is position 9; reading it brings the position to 10, and the end is
    // reported without a further read.
    VFS::SeekEnd(file, -1);
    VFS::Read(file, &c, 1, true);
    EXPECT_EQ(c, '9');
    EXPECT_TRUE(VFS::IsEOF(file));
    char buffer[4];
    EXPECT_EQ(VFS::Read(file, buffer, 4, false), 0);
    // The expected text is a regular expression, so the parentheses in the volume's name are
    // escaped.
    EXPECT_DEATH(VFS::Read(file, buffer, 4, true), "End of file on \"IosDir\\(root\\)://\"");
    VFS::Close(file);
    VFS::Unmount(&volume);
}

TEST_F(VFSDirectoryVolume, ListFilesNamesTheRootEntries)
{
    m_Dir.WriteFile("root/a.txt", "a");
    m_Dir.WriteFile("root/sub/b.txt", "b");
    CVolumeDir_Ios volume("root");
    std::vector<std::string> names;
    for (const CString& name : volume.ListFiles())
        names.emplace_back(name.CStr());
    // A directory is listed in no fixed order. The list holds "." and ".." and the name of "sub",
    // but nothing from inside it.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "a.txt", "sub"}));
    CVolumeDir_Ios missing("no-such-dir");
    // A root that does not exist gives an empty list and not a fatal error. Listing needs no
    // mount.
    EXPECT_TRUE(missing.ListFiles().empty());
}

TEST(VFSFopenDir, SetRootNormalisesSeparators)
{
    struct Case
    {
        const char* text;
        bool forwardSlash;
        const char* root;
    };
    // Separators are turned into the chosen one and a missing last one is added, without doubling
    // one that is there; an empty root becomes a lone separator. The last row holds two-byte UTF-8
    // letters, which must survive the trip to wide text and back.
    const Case cases[] = {
        {"a\\b", true, "a/b/"},   {"a/b/", true, "a/b/"},
        {"a/b", false, "a\\b\\"}, {"a\\b\\", false, "a\\b\\"},
        {"", true, "/"},          {"\xC3\xA9t\xC3\xA9", true, "\xC3\xA9t\xC3\xA9/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts with an absolute root, since this test installs no platform; SetRoot then
        // replaces it.
        CVolumeDir_Ios volume("/");
        volume.SetRoot(c.text, c.forwardSlash);
        char utf8[64];
        Plinth::StrUtils::WideToUtf8(volume.GetRoot(), utf8, sizeof(utf8));
        EXPECT_STREQ(utf8, c.root);
    }
}

TEST(VFSReadWholeFile, ReadsTheDeviceFileAndItsSize)
{
    TestSupport::TempDir dir;
    const std::string path = dir.WriteFile("whole.bin", std::string("a\0b", 3));
    size_t size = 0;
    // The caller owns the returned memory and hands it back with std::free.
    char* bytes = static_cast<char*>(VFS::ReadWholeFile(path.c_str(), &size));
    ASSERT_NE(bytes, nullptr);
    // Compared by size, because the NUL in the middle would end a plain C string early.
    EXPECT_EQ(std::string(bytes, size), std::string("a\0b", 3));
    std::free(bytes);
    const std::string empty = dir.WriteFile("empty.bin", "");
    bytes = static_cast<char*>(VFS::ReadWholeFile(empty.c_str(), &size));
    // For an empty file the size is the answer; the pointer is not checked, as std::free accepts
    // null too.
    EXPECT_EQ(size, 0u);
    std::free(bytes);
    EXPECT_DEATH(VFS::ReadWholeFile((dir.Path() + "missing.bin").c_str()), "File .*missing\\.bin not found");
    // A directory exists but cannot be read as a file, so it fails with a message of its own.
    EXPECT_DEATH(VFS::ReadWholeFile(dir.Path().c_str()), "File .* is not a regular file");
}

TEST(VFSDataDirectory, SetPathEndsTheTextWithOneBackslash)
{
    struct Case
    {
        const char* text;
        const char* path;
    };
    // An empty path stays empty, so MakePath then yields the bare file name. Forward slashes are
    // kept as they are, and a backslash is added only where the text does not already end in one.
    const Case cases[] = {{"Sounds", "Sounds\\"}, {"Sounds\\", "Sounds\\"}, {"", ""}, {"a/b", "a/b\\"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        VFS::CDataDirectory directory;
        directory.SetPath(c.text);
        EXPECT_STREQ(directory.GetPath(), c.path);
        char buffer[64];
        directory.MakePath(buffer, sizeof(buffer), "x.ogg");
        EXPECT_EQ(std::string(buffer), std::string(c.path) + "x.ogg");
        // The directory plays no part in this name: each row gives the same "ID$" prefix and file
        // name.
        directory.MakeIdName(buffer, sizeof(buffer), "a.mpt");
        EXPECT_STREQ(buffer, "ID$a.mpt");
    }
}
}
