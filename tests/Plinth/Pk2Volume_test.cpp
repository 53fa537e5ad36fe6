// PK2 archive volumes: lookups in every index version, seeks and reads across data-file boundaries,
// and the refusal of damaged indexes. Archives come from the PK2 writer library; damaged indexes are
// written byte by byte with the small builder below.
#include "Plinth/PxVFS/File.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "pk2writer/Pk2Writer.h"
#include "support/ConcurrentReaders.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/Wait.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace VFS = Plinth::VirtualFileSystem;
using Pk2Writer::Pk2File;
using Pk2Writer::Pk2Options;

// A path that does not open gives a marker instead of an empty string, so a missing file can be
// told from a stored file of no bytes, such as data/level2.xml.
std::string ReadPath(const char* path)
{
    VFS::CFile* file = VFS::Open(path);
    if (!file)
        return "<missing>";
    std::string bytes(VFS::GetSize(file), '\0');
    // With true, a read that cannot be filled is fatal, so the string returned is complete. For an
    // empty file this asks for 0 bytes at the end, which must not count as such a read.
    VFS::Read(file, bytes.data(), static_cast<int32_t>(bytes.size()), true);
    VFS::Close(file);
    return bytes;
}

// The tests compare the names a volume lists, not the order in which it gives them.
std::vector<std::string> Sorted(const std::vector<CString>& names)
{
    std::vector<std::string> out;
    for (const CString& name : names)
        out.emplace_back(name.CStr());
    std::sort(out.begin(), out.end());
    return out;
}

// Writes an archive and mounts it in front for the test's lifetime.
class MountedArchive
{
public:
    // A constructor cannot use the ASSERT macros, so a failed write is only recorded here and
    // leaves no volume. Tests ask IsReady before they go on.
    MountedArchive(const std::vector<Pk2File>& files, const Pk2Options& options)
    {
        std::string error;
        m_Written = Pk2Writer::WritePk2(m_Dir.Path() + "Arc", files, options, &error);
        EXPECT_TRUE(m_Written) << error;
        if (m_Written) {
            // The path is the base name without a suffix; the volume opens the index Arc.PK2 and
            // the data files Arc.P00 and on. This constructor ends the process on a bad archive,
            // so it runs only after a successful write.
            m_Volume = std::make_unique<CVolumePkf_Ios>((m_Dir.Path() + "Arc").c_str());
            VFS::Mount(m_Volume.get(), VFS::kMountFront);
        }
    }
    // The volume leaves the mount list first. Then the members go in reverse order, the volume
    // before the directory that holds its files.
    ~MountedArchive()
    {
        if (m_Volume)
            VFS::Unmount(m_Volume.get());
    }
    // Valid only when IsReady gives true, because the pointer is not checked here.
    CVolumePkf_Ios& Volume() { return *m_Volume; }
    bool IsReady() const { return m_Volume != nullptr; }

private:
    TestSupport::TempDir m_Dir;
    bool m_Written = false;
    std::unique_ptr<CVolumePkf_Ios> m_Volume;
};

// The names cover what lookups can mix up: one directory in two spellings, a name without an
// extension, a name that begins another (level and level2) and a file without bytes.
const std::vector<Pk2File> kFiles = {
    {"textures/ui/Button.MPT", "button pixels"},
    {"Textures/UI/Panel.xml", "<panel/>"},
    {"scripts/main.lua", "print('hi')"},
    {"README", "no extension"},
    {"data/level.xml", "<level/>"},
    {"data/level2.xml", ""},
};

class Pk2Volume : public ::testing::TestWithParam<unsigned>
{
protected:
    Pk2Options Options() const
    {
        Pk2Options options;
        options.version = GetParam();
        // The value is handed to the writer for every version, but the header holds it from
        // version 258 on; for 256 and 257 the volume reports UINT32_MAX.
        options.headerExtra = 0xDEADBEEF;
        return options;
    }
};

// The archive side of a volume before its derived class opens an archive.
class UnopenedArchive : public VFS::Volume::CFopenPkf
{
public:
    const char* GetName() const override { return "unopened"; }
};

TEST(Pk2VolumeBase, AVolumeThatOpenedNoArchiveIsUnmountedWithoutIndexAndFindsNothing)
{
    // Every question must have an answer before an archive is opened: the flags are false, the
    // neighbours null, the list empty, and the lookups fail.
    UnopenedArchive volume;
    EXPECT_FALSE(VFS::IsMounted(&volume));
    EXPECT_EQ(volume.GetPrev(), nullptr);
    EXPECT_EQ(volume.GetNext(), nullptr);
    EXPECT_FALSE(volume.HasIndexImage());
    EXPECT_FALSE(volume.HasArchiveIndex());
    VFS::Volume::FileState state;
    EXPECT_FALSE(volume.Open("README", state));
    EXPECT_TRUE(volume.ListFiles().empty());
    uint64_t offset = 0;
    uint32_t size = 0;
    EXPECT_FALSE(volume.Find("README", &offset, &size));

    // The same two flags turn true for an opened archive, which shows that the false answers above
    // come from the missing archive.
    MountedArchive opened(kFiles, Pk2Options());
    ASSERT_TRUE(opened.IsReady());
    EXPECT_TRUE(opened.Volume().HasIndexImage());
    EXPECT_TRUE(opened.Volume().HasArchiveIndex());
}

TEST_P(Pk2Volume, LookupIgnoresCaseAndSeparator)
{
    MountedArchive archive(kFiles, Options());
    ASSERT_TRUE(archive.IsReady());
    EXPECT_EQ(archive.Volume().GetVersion(), GetParam());
    EXPECT_EQ(archive.Volume().GetHeaderExtra(), GetParam() >= 258 ? 0xDEADBEEFu : UINT32_MAX);
    EXPECT_EQ(archive.Volume().GetDataFileCount(), 1u);
    for (const char* path :
         {"textures/ui/Button.MPT", "TEXTURES\\UI\\BUTTON.mpt", "Textures/UI/button.mpt"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(ReadPath(path), "button pixels");
    }
    EXPECT_EQ(ReadPath("textures\\ui\\panel.XML"), "<panel/>");
    EXPECT_EQ(ReadPath("data/level2.xml"), "");
}

TEST_P(Pk2Volume, LookupNeedsTheStoredExtension)
{
    MountedArchive archive(kFiles, Options());
    ASSERT_TRUE(archive.IsReady());
    struct Case
    {
        const char* path;
        const char* bytes;
    };
    // The stored extension is part of the name: it can be neither left out, added, shortened nor
    // lengthened. A separator at the end, an empty path and an extension alone find nothing
    // either.
    const Case cases[] = {
        {"textures/ui/Button.xml", "<missing>"}, // known extension, no such file
        {"textures/ui/Button.png", "<missing>"}, // extension not in the list
        {"textures/ui/Button", "<missing>"},     // stored with an extension
        {"README", "no extension"},
        {"readme", "no extension"},
        {"README.txt", "<missing>"},
        {"data/level", "<missing>"},
        {"data/level.xm", "<missing>"},
        {"data/level.xmll", "<missing>"},
        {"data/leve.xml", "<missing>"},
        {"data/level.xml/", "<missing>"},
        {"", "<missing>"},
        {".xml", "<missing>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ReadPath(c.path), c.bytes);
        // Exists has to agree with Open on every path, so the expected value is taken from the
        // same table.
        EXPECT_EQ(VFS::Exists(c.path), std::string(c.bytes) != "<missing>");
    }
}

TEST_P(Pk2Volume, OverlongPathsAreRefusedNotCut)
{
    // A path of the longest length a lookup takes, stored without an extension: a longer path that
    // begins with it must not open it.
    const std::string longest = "d/" + std::string(CVolumePkf_Ios::kMaxLookupLength - 2, 'n');
    // The directory part takes two bytes and the name the rest, which makes the path exactly
    // kMaxLookupLength long.
    MountedArchive archive({{longest, "longest"}, {"a.txt", "a"}}, Options());
    ASSERT_TRUE(archive.IsReady());
    EXPECT_EQ(ReadPath(longest.c_str()), "longest");
    // Cut to the longest length, all three paths would be the stored name and would open it. The
    // last one also ends in the name of the other stored file.
    for (const std::string& path : {longest + ".txt", longest + "n", longest + "/a.txt"}) {
        SCOPED_TRACE(path.size());
        EXPECT_EQ(ReadPath(path.c_str()), "<missing>");
        EXPECT_FALSE(VFS::Exists(path.c_str()));
    }
}

TEST_P(Pk2Volume, ListFilesGivesStoredNames)
{
    MountedArchive archive(kFiles, Options());
    ASSERT_TRUE(archive.IsReady());
    // Names are stored in upper case with backslashes, so the two spellings of the textures
    // directory come out as one. The empty file is listed like the others.
    EXPECT_EQ(Sorted(archive.Volume().ListFiles()),
              (std::vector<std::string>{"DATA\\LEVEL.XML", "DATA\\LEVEL2.XML", "README", "SCRIPTS\\MAIN.LUA",
                                        "TEXTURES\\UI\\BUTTON.MPT", "TEXTURES\\UI\\PANEL.XML"}));
}

TEST_P(Pk2Volume, SeeksStayInsideTheFile)
{
    // The padding puts f.bin at offset 16, so a position counted from the start of the archive
    // would differ from one counted from the start of the file.
    MountedArchive archive({{"pad.bin", std::string(16, 'p')}, {"f.bin", std::string(100, 'f')}}, Options());
    ASSERT_TRUE(archive.IsReady());
    uint64_t offset = 0;
    uint32_t size = 0;
    ASSERT_TRUE(archive.Volume().Find("f.bin", &offset, &size));
    EXPECT_EQ(offset, 16u);
    EXPECT_EQ(size, 100u);

    VFS::CFile* file = VFS::Open("f.bin");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(VFS::GetSize(file), 100u);
    EXPECT_EQ(VFS::Tell(file), 0u);
    // Seeks are held to the range from 0 to the file's size: 150 becomes 100, 500 back from there
    // becomes 0, and 5 past the end becomes 100.
    VFS::SeekSet(file, 150);
    EXPECT_EQ(VFS::Tell(file), 100u);
    EXPECT_TRUE(VFS::IsEOF(file));
    VFS::SeekCur(file, -500);
    EXPECT_EQ(VFS::Tell(file), 0u);
    VFS::SeekSet(file, -1);
    EXPECT_EQ(VFS::Tell(file), 0u);
    VFS::SeekEnd(file, 5);
    EXPECT_EQ(VFS::Tell(file), 100u);
    // The argument is added to the end, so -50 in a file of 100 bytes gives position 50.
    VFS::SeekEnd(file, -50);
    EXPECT_EQ(VFS::Tell(file), 50u);
    char buffer[200];
    // Without the last argument set, a read may be short: 50 bytes are left of the 200 asked for,
    // and the next read gives 0.
    EXPECT_EQ(VFS::Read(file, buffer, 200, false), 50);
    EXPECT_EQ(std::string(buffer, 50), std::string(50, 'f'));
    EXPECT_TRUE(VFS::IsEOF(file));
    EXPECT_EQ(VFS::Read(file, buffer, 200, false), 0);
    // With the argument set, a single missing byte is fatal, and the message names the volume. The
    // read runs in a child process, so the file is still open here and has to be closed.
    EXPECT_DEATH(VFS::Read(file, buffer, 1, true), "End of file on \"IOSPKF\\(.*Arc\\)://\"");
    VFS::Close(file);
}

// 300 goes beyond 259, the highest version the other suites use; its header has the extra value as
// well.
INSTANTIATE_TEST_SUITE_P(IndexVersions, Pk2Volume, ::testing::Values(256u, 257u, 258u, 259u, 300u));

std::vector<Pk2File> SpanningFiles()
{
    // Each file is a run of 25 different letters, and the runs begin at a, h, o, v and c. A read
    // from a wrong place or a wrong file therefore shows in the bytes.
    std::vector<Pk2File> files;
    for (int i = 0; i < 5; ++i) {
        std::string bytes;
        for (int j = 0; j < 25; ++j)
            bytes.push_back(static_cast<char>('a' + (i * 7 + j) % 26));
        files.push_back({"span/f" + std::to_string(i) + ".bin", bytes});
    }
    return files;
}

// A fixture of its own lets these tests run on another list of versions than Pk2Volume, from 257
// to 259.
class Pk2VolumeDataFiles : public ::testing::TestWithParam<unsigned>
{
};

TEST_P(Pk2VolumeDataFiles, ReadsRunOnIntoTheNextDataFile)
{
    Pk2Options options;
    options.version = GetParam();
    // Ten bytes of each data file are used: every file runs across a data-file boundary.
    options.maxDataFileSize = 10;
    const std::vector<Pk2File> files = SpanningFiles();
    // The archive is first built in memory to learn how many data files the writer makes; the
    // mounted volume must report the same number.
    Pk2Writer::Pk2Image image;
    std::string error;
    ASSERT_TRUE(Pk2Writer::BuildPk2(files, options, &image, &error)) << error;
    ASSERT_GT(image.dataFileCount, 2u);
    MountedArchive archive(files, options);
    ASSERT_TRUE(archive.IsReady());
    EXPECT_EQ(archive.Volume().GetDataFileCount(), image.dataFileCount);

    for (const Pk2File& f : files) {
        SCOPED_TRACE(f.path);
        uint64_t offset = 0;
        uint32_t size = 0;
        ASSERT_TRUE(archive.Volume().Find(f.path.c_str(), &offset, &size));
        // An offset counts kPk2DataFileSpan bytes for each data file, whatever its real size, so
        // the quotient is the number of the data file. Different numbers for the first and the
        // last byte prove that the file crosses a boundary.
        EXPECT_NE(offset / Pk2Writer::kPk2DataFileSpan, (offset + size - 1) / Pk2Writer::kPk2DataFileSpan);
        EXPECT_EQ(ReadPath(f.path.c_str()), f.bytes);

        // Small reads that straddle the boundary, after a seek into the middle.
        VFS::CFile* file = VFS::Open(f.path.c_str());
        VFS::SeekSet(file, 3);
        std::string pieces;
        // After the seek 22 bytes are left, which full chunks of seven take as 7, 7, 7 and 1. The
        // read after that returns 0 and ends the loop.
        char chunk[7];
        while (int32_t n = VFS::Read(file, chunk, sizeof(chunk), false))
            pieces.append(chunk, static_cast<size_t>(n));
        EXPECT_EQ(pieces, f.bytes.substr(3));
        VFS::Close(file);
    }
}

TEST_P(Pk2VolumeDataFiles, ThreadsReadFilesOfOneArchiveAtOnce)
{
    Pk2Options options;
    options.version = GetParam();
    options.maxDataFileSize = 10;
    const std::vector<Pk2File> files = SpanningFiles();
    MountedArchive archive(files, options);
    ASSERT_TRUE(archive.IsReady());
    // Each thread writes only its own element, so the counters need no lock; they are compared
    // after all threads are joined.
    std::vector<int> mismatches(files.size(), 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < files.size(); ++t) {
        // The index is captured by value because the loop goes on changing it while the thread
        // runs. The rest is captured by reference and outlives the threads, which are joined
        // below.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round) {
                if (ReadPath(files[t].path.c_str()) != files[t].bytes)
                    ++mismatches[t];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(files.size(), 0));
}

TEST_P(Pk2VolumeDataFiles, LargeAndSmallReadsMixAcrossDataFiles)
{
    // Pieces of 4 KiB and more are read straight into the caller's buffer, smaller ones through
    // the stream's buffer; seeded reads of every size around that line must give the same bytes.
    Pk2Options options;
    options.version = GetParam();
    options.maxDataFileSize = 6000;
    std::vector<Pk2File> files;
    // The seed is fixed, so a failure comes back on the next run.
    std::mt19937 random(7);
    for (int i = 0; i < 4; ++i) {
        // The sizes are 3000, 7096, 11192 and 15288 bytes, so the first file stays below 4 KiB and
        // the other three reach beyond it.
        std::string bytes(3000 + 4096 * static_cast<size_t>(i), '\0');
        for (char& b : bytes)
            b = static_cast<char>(random());
        files.push_back({"big/f" + std::to_string(i) + ".bin", bytes});
    }
    MountedArchive archive(files, options);
    ASSERT_TRUE(archive.IsReady());
    std::uniform_int_distribution<int32_t> sizeOf(1, 9000);
    for (int round = 0; round < 40; ++round) {
        const Pk2File& f = files[static_cast<size_t>(round) % files.size()];
        SCOPED_TRACE(f.path);
        VFS::CFile* file = VFS::Open(f.path.c_str());
        ASSERT_NE(file, nullptr);
        // The remainder keeps the start below the file's size, so at least one byte is left to
        // read.
        const int32_t start = static_cast<int32_t>(random() % f.bytes.size());
        VFS::SeekSet(file, start);
        std::string got;
        std::vector<char> chunk(9000);
        // A new size is drawn for every read, so one pass over a file can mix both ways of
        // reading. The upper limit of 9000 is also the size of the chunk.
        while (int32_t n = VFS::Read(file, chunk.data(), sizeOf(random), false))
            got.append(chunk.data(), static_cast<size_t>(n));
        EXPECT_EQ(got, f.bytes.substr(static_cast<size_t>(start)));
        VFS::Close(file);
    }
}

TEST_P(Pk2VolumeDataFiles, SmallReadsAndSeeksOnTwoHandlesOfOneFile)
{
    // Small reads are served from each open file's own read-ahead; seeks back into it, past it and
    // across data-file boundaries, on two handles of the same file, must all give the file's bytes.
    Pk2Options options;
    options.version = GetParam();
    options.maxDataFileSize = 700;
    std::mt19937 random(11);
    std::string bytes(2500, '\0');
    for (char& b : bytes)
        b = static_cast<char>(random());
    MountedArchive archive({{"pad.bin", std::string(500, 'p')}, {"f.bin", bytes}}, options);
    ASSERT_TRUE(archive.IsReady());
    uint64_t offset = 0;
    uint32_t size = 0;
    ASSERT_TRUE(archive.Volume().Find("f.bin", &offset, &size));
    // The test means little if f.bin lies within one data file, so that is ruled out first.
    ASSERT_NE(offset / Pk2Writer::kPk2DataFileSpan, (offset + size - 1) / Pk2Writer::kPk2DataFileSpan);

    VFS::CFile* files[2] = {VFS::Open("f.bin"), VFS::Open("f.bin")};
    ASSERT_NE(files[0], nullptr);
    ASSERT_NE(files[1], nullptr);
    // The position each handle should have, kept apart from the volume's own. Seeks and reads on
    // one handle must not move the other.
    size_t model[2] = {0, 0};
    std::uniform_int_distribution<int32_t> readSize(1, 300);
    // Targets run past both ends of the 2500 bytes, so the seeks that have to be held back are
    // tried too.
    std::uniform_int_distribution<int32_t> seekTo(-100, 2600);
    for (int step = 0; step < 2000; ++step) {
        SCOPED_TRACE(step);
        const int h = static_cast<int>(random() % 2);
        if (random() % 4 == 0) {
            const int32_t to = seekTo(random);
            VFS::SeekSet(files[h], to);
            // The same limits a seek keeps: -100 becomes 0 and 2600 becomes 2500.
            model[h] = static_cast<size_t>(std::clamp<int32_t>(to, 0, static_cast<int32_t>(bytes.size())));
        }
        char chunk[300];
        // At the end of the file this returns 0. The comparison still works there, because substr
        // accepts a position equal to the size and gives an empty string.
        const int32_t n = VFS::Read(files[h], chunk, readSize(random), false);
        ASSERT_EQ(std::string(chunk, static_cast<size_t>(n)), bytes.substr(model[h], static_cast<size_t>(n)));
        model[h] += static_cast<size_t>(n);
        // Tell has to give the position of the reader, not how far the read-ahead has come.
        ASSERT_EQ(VFS::Tell(files[h]), model[h]);
    }
    VFS::Close(files[0]);
    VFS::Close(files[1]);
}

// Seeded small files, stored in this order one after another: together more read-ahead blocks than
// a volume keeps, so that blocks take each other's places.
std::vector<Pk2File> SmallFiles(unsigned seed, int count = 80)
{
    // The same seed gives the same files again, and another seed gives other bytes. Sizes start at
    // 1, so no file is empty.
    std::mt19937 random(seed);
    std::uniform_int_distribution<size_t> sizeOf(1, 3000);
    std::vector<Pk2File> files;
    for (int i = 0; i < count; ++i) {
        std::string bytes(sizeOf(random), '\0');
        for (char& b : bytes)
            b = static_cast<char>(random());
        files.push_back({"small/f" + std::to_string(i) + ".bin", bytes});
    }
    return files;
}

TEST_P(Pk2VolumeDataFiles, FilesReadInStoredOrderGiveTheirBytesOnEveryThread)
{
    // Small files read one after another come from the volume's read-ahead blocks, which the threads
    // share: all threads reading every file, then each thread every fourth, as a loader's workers
    // share files out. The last file ends the last data file, so the block there is shorter.
    // Reading backwards reads no block.
    const std::vector<Pk2File> files = SmallFiles(13, 400);
    // The first limit keeps all files in one data file; with 20000 bytes they spread over several,
    // which the check on the data-file count makes sure of.
    for (const uint64_t maxDataFileSize : {Pk2Writer::kPk2DataFileSpan, uint64_t(20000)}) {
        SCOPED_TRACE(maxDataFileSize);
        Pk2Options options;
        options.version = GetParam();
        options.maxDataFileSize = maxDataFileSize;
        MountedArchive archive(files, options);
        ASSERT_TRUE(archive.IsReady());
        EXPECT_EQ(archive.Volume().GetDataFileCount() > 1, maxDataFileSize < Pk2Writer::kPk2DataFileSpan);
        std::vector<int> mismatches(4, 0);
        std::vector<std::thread> threads;
        for (size_t t = 0; t < mismatches.size(); ++t) {
            threads.emplace_back([&, t] {
                // Rounds 0 and 2 read all files in stored order, round 1 reads them backwards, and
                // round 3 shares them out.
                for (int round = 0; round < 4; ++round) {
                    for (size_t i = 0; i < files.size(); ++i) {
                        // In the last round thread 1 takes files 1, 5, 9 and so on; together the
                        // four threads read each file once.
                        if (round == 3 && i % mismatches.size() != t)
                            continue;
                        // Backwards, index 0 stands for the last of the 400 files, number 399.
                        const Pk2File& f = round == 1 ? files[files.size() - 1 - i] : files[i];
                        mismatches[t] += ReadPath(f.path.c_str()) != f.bytes;
                    }
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(mismatches, std::vector<int>(mismatches.size(), 0));
    }
}

INSTANTIATE_TEST_SUITE_P(IndexVersions, Pk2VolumeDataFiles, ::testing::Values(257u, 258u, 259u));

TEST(Pk2VolumeReadAhead, AReusedHandleKeepsNoReadAheadOfTheFileBefore)
{
    // Two archives with a file at the same offset; the second file is opened on the record the first
    // one filled its read-ahead window in.
    TestSupport::TempDir dir;
    std::string error;
    ASSERT_TRUE(
        Pk2Writer::WritePk2(dir.Path() + "X", {{"x.bin", std::string(300, 'x')}}, Pk2Options(), &error))
        << error;
    ASSERT_TRUE(
        Pk2Writer::WritePk2(dir.Path() + "Y", {{"y.bin", std::string(300, 'y')}}, Pk2Options(), &error))
        << error;
    CVolumePkf_Ios x((dir.Path() + "X").c_str());
    CVolumePkf_Ios y((dir.Path() + "Y").c_str());
    VFS::Mount(&x, VFS::kMountFront);
    VFS::Mount(&y, VFS::kMountFront);
    VFS::CFile* first = VFS::Open("x.bin");
    ASSERT_NE(first, nullptr);
    char bytes[10];
    // One byte is enough to fill the read-ahead window with bytes of the first archive.
    ASSERT_EQ(VFS::Read(first, bytes, 1, true), 1);
    VFS::Close(first);
    std::vector<VFS::CFile*> held;
    // All records but one are held open, so the next open has to take the one left. The check that
    // second equals first makes sure it is the record used before.
    for (int i = 0; i < VFS::kMaxOpenFiles - 1; ++i)
        held.push_back(VFS::Open("x.bin"));
    VFS::CFile* second = VFS::Open("y.bin");
    ASSERT_EQ(second, first);
    ASSERT_EQ(VFS::Read(second, bytes, sizeof(bytes), true), int32_t(sizeof(bytes)));
    // A window left over from the first archive would give x here, since both files lie at the
    // same offset.
    EXPECT_EQ(std::string(bytes, sizeof(bytes)), std::string(sizeof(bytes), 'y'));
    VFS::Close(second);
    for (VFS::CFile* file : held)
        VFS::Close(file);
    VFS::Unmount(&y);
    VFS::Unmount(&x);
}

TEST(Pk2VolumeReadAhead, AVolumeMadeWhereAnotherWasReadsItsOwnBytes)
{
    // The first volume's bytes stay in this thread's block after it is gone; the second, made in the
    // same storage, has other bytes at the same offsets and starts inside that block.
    TestSupport::TempDir dir;
    // Both volumes are built in this storage one after the other, so they have the same address,
    // and an address alone cannot tell their blocks apart.
    alignas(CVolumePkf_Ios) unsigned char storage[sizeof(CVolumePkf_Ios)];
    for (const unsigned seed : {1u, 2u}) {
        SCOPED_TRACE(seed);
        std::vector<Pk2File> files = SmallFiles(seed);
        // Every file gets exactly 100 bytes, cut or filled up with zeros, so file i lies at offset
        // 100 * i in both archives.
        for (Pk2File& f : files)
            f.bytes.resize(100);
        const std::string path = dir.Path() + "Arc" + std::to_string(seed);
        std::string error;
        ASSERT_TRUE(Pk2Writer::WritePk2(path, files, Pk2Options(), &error)) << error;
        CVolumePkf_Ios* volume = new (storage) CVolumePkf_Ios(path.c_str());
        VFS::Mount(volume, VFS::kMountFront);
        // The second volume begins with file 3, at offset 300, inside what the first volume read.
        // Beginning at 0 could load a new block and hide a stale one.
        for (size_t i = seed == 1 ? 0 : 3; i < 6; ++i)
            EXPECT_EQ(ReadPath(files[i].path.c_str()), files[i].bytes) << files[i].path;
        VFS::Unmount(volume);
        // An object made with placement new needs its destructor called by hand, and the volume
        // has to be unmounted before that.
        volume->~CVolumePkf_Ios();
    }
}

TEST(Pk2VolumeThreads, PackagesMountAndGoWhileThreadsReadAnotherArchive)
{
    // The way downloaded packages come and go while the background loader reads: once Unmount
    // has returned, no open is inside the package any more and it may be destroyed.
    TestSupport::TempDir dir;
    std::string error;
    ASSERT_TRUE(Pk2Writer::WritePk2(dir.Path() + "Base", kFiles, Pk2Options(), &error)) << error;
    // The workers never open a file of the package: those would have to be closed before it goes.
    ASSERT_TRUE(
        Pk2Writer::WritePk2(dir.Path() + "Package", {{"package/only.txt", "package"}}, Pk2Options(), &error))
        << error;
    CVolumePkf_Ios base((dir.Path() + "Base").c_str());
    VFS::Mount(&base, VFS::kMountFront);

    constexpr int kWorkers = 3;
    constexpr int kCycles = 300;
    constexpr int kMaxRoundsPerWorker = 1000000;
    std::atomic<int> wrong{0};
    // The package is mounted in front, so the workers' lookups meet it before they reach the base
    // archive. The result tells whether both files came out right.
    TestSupport::ConcurrentReaders readers(kWorkers, kMaxRoundsPerWorker, [] {
        return ReadPath("textures/ui/Button.MPT") == "button pixels" && ReadPath("README") == "no extension";
    });
    const bool allStarted = readers.WaitAllRunning();
    // Without running readers the cycles would prove nothing, so they are skipped; the failure is
    // reported after Finish.
    for (int cycle = 0; allStarted && cycle < kCycles; ++cycle) {
        std::unique_ptr<CVolumePkf_Ios> package(CVolumePkf_Ios::TryCreate((dir.Path() + "Package").c_str()));
        ASSERT_NE(package, nullptr);
        VFS::Mount(package.get(), VFS::kMountFront);
        if (ReadPath("package/only.txt") != "package")
            ++wrong;
        // This has to come before the end of the cycle, where the pointer destroys the package.
        VFS::Unmount(package.get());
    }
    // The workers read from the base archive, so they are finished before it is unmounted.
    wrong += readers.Finish();
    EXPECT_TRUE(allStarted);
    EXPECT_EQ(wrong.load(), 0);
    VFS::Unmount(&base);
}

TEST(Pk2VolumeSystem, InitMountsTheSystemArchiveAndBackMountsGoBehindIt)
{
    TestSupport::TempDir dir;
    std::string error;
    ASSERT_TRUE(
        Pk2Writer::WritePk2(dir.Path() + "SystemData", {{"both.txt", "system"}}, Pk2Options(), &error))
        << error;
    // both.txt is in the archive and in the directory, so its bytes tell which volume is asked
    // first; only.txt shows that the one behind is still reached.
    dir.WriteFile("extra/both.txt", "directory");
    dir.WriteFile("extra/only.txt", "directory only");
    VFS::Init((dir.Path() + "SystemData").c_str());
    CVolumeDir_Ios behind((dir.Path() + "extra").c_str());
    VFS::Mount(&behind, VFS::kMountBack);
    EXPECT_EQ(ReadPath("both.txt"), "system");
    EXPECT_EQ(ReadPath("only.txt"), "directory only");
    VFS::CFile* open = VFS::Open("both.txt");
    ASSERT_NE(open, nullptr);
    // Exit closes the open file and unmounts every volume, so neither is done by hand here. The
    // directory volume is a local object and lives until after this call.
    VFS::Exit();
    EXPECT_FALSE(open->IsOpen());
    EXPECT_EQ(VFS::GetFirstVolume(), nullptr);
    EXPECT_FALSE(VFS::IsMounted(&behind));
}

// A hand-made index, for the damage the writer would never produce.
std::string Varint(uint64_t value)
{
    // Seven bits go into each byte, the highest group first, and every byte but the last has its
    // top bit set. 300 becomes 82 2C in hex, and 0 becomes a single zero byte. A 64-bit value
    // takes up to ten groups, so the search for the first used one begins at bit 63.
    std::string out;
    int shift = 63;
    while (shift > 0 && (value >> shift) == 0)
        shift -= 7;
    for (; shift > 0; shift -= 7)
        out.push_back(static_cast<char>(0x80 | ((value >> shift) & 0x7F)));
    out.push_back(static_cast<char>(value & 0x7F));
    return out;
}

// The low byte comes first: 259 is written as 03 01 in hex.
std::string U16(unsigned value)
{
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

// A version 259 header with the data-file count and extensions; the tree follows at once.
std::string Header(unsigned count, const std::vector<std::string>& extensions, int treeOffset = -1)
{
    std::string list;
    for (const std::string& e : extensions)
        list += e + '\0';
    list += '\0';
    // Nine bytes come before the list: two for the version, two for the tree offset, four for the
    // extra value and one for the count. With TXT alone the list takes five, so the tree starts at
    // 14. A given treeOffset replaces this value to point somewhere wrong.
    const unsigned tree = treeOffset >= 0 ? unsigned(treeOffset) : unsigned(9 + list.size());
    return U16(259) + U16(tree) + std::string(4, '\0') + static_cast<char>(count) + list;
}

// A leaf entry of the given key with its skip count.
std::string Leaf(const std::string& key, uint64_t offset, uint64_t size)
{
    // The first zero ends the name and the second is an empty list of children; offset and size
    // follow. The last byte of the key is the extension's number, counted from 1. A\x01 at offset
    // 0 with size 5 makes a body of six bytes behind a skip count of 6.
    const std::string body = key + '\0' + '\0' + Varint(offset) + Varint(size);
    return Varint(body.size()) + body;
}

// A list of one entry per level, `depth` levels deep, over fragments of one byte (or none).
std::string Chain(size_t depth, const std::string& fragment, const std::string& leafKey)
{
    // The list is built from the inside out, because the skip count of an entry covers all that is
    // nested in it. Outer entries have no extension number and no payload; their fragments add up
    // to the front of the leaf's name.
    std::string list = Leaf(leafKey, 0, 1) + '\0';
    for (size_t i = 0; i < depth; ++i) {
        const std::string body = fragment + '\0' + list;
        list = Varint(body.size()) + body + '\0';
    }
    return list;
}

struct DamageCase
{
    const char* name;
    std::string index;
    std::vector<uint64_t> dataFileSizes; // .P00, .P01, ...
    // A part of the message, enough to show that the index was refused for the damage meant and
    // not for another.
    const char* reason;
};

std::vector<DamageCase> DamageCases()
{
    const std::string ext = Header(1, {"TXT"});
    // The file A.TXT with five bytes at offset 0, which just fits the data file of five bytes that
    // every case has.
    const std::string good = Leaf("A\x01", 0, 5) + '\0';
    // Most cases change one thing in a good index. The entry written out by hand has six bytes, so
    // skip counts of 1, 3 and 127 are wrong, and six groups are refused although they spell 6.
    // Strings with zero bytes inside are given with their length, since they would otherwise end
    // at the first zero. With TXT as the one extension, number 1 means TXT and 2 means none.
    std::vector<DamageCase> cases = {
        {"empty index", "", {5}, "header is truncated"},
        {"one byte", "\x03", {5}, "header is truncated"},
        {"version 255", U16(255) + U16(4) + '\0' + good, {5}, "version 255 is not supported"},
        {"version 258 header cut short",
         U16(258) + U16(9) + std::string(3, '\0'),
         {5},
         "header is truncated"},
        {"version 257 header cut short", U16(257) + '\x01' + '\x05', {5}, "header is truncated"},
        {"no data files", Header(0, {"TXT"}) + good, {5}, "data-file count 0"},
        {"101 data files", Header(101, {"TXT"}) + good, {5}, "data-file count 101"},
        {"extension without terminator",
         U16(259) + U16(20) + std::string(4, '\0') + '\x01' + "TXT",
         {5},
         "extension list is not terminated"},
        {"extension list without its end",
         U16(259) + U16(20) + std::string(4, '\0') + '\x01' + "TXT" + '\0',
         {5},
         "extension list is not terminated"},
        {"extension with a separator", Header(1, {"X/Y"}) + good, {5}, "contains a separator"},
        {"extension with a backslash", Header(1, {"..\\X"}) + good, {5}, "contains a separator"},
        {"tree inside the header", Header(1, {"TXT"}, 3) + good, {5}, "tree offset 3 is outside"},
        {"tree beyond the end", Header(1, {"TXT"}, 500) + good, {5}, "tree offset 500 is outside"},
        {"root list without its end", ext + Leaf("A\x01", 0, 5), {5}, "is not terminated"},
        {"skip count into its own name",
         ext + '\x01' + std::string("A\x01\0\0\0\x05", 6) + '\0',
         {5},
         "does not fit its entry"},
        {"skip count short of the entry",
         ext + '\x03' + std::string("A\x01\0\0\0\x05", 6) + '\0',
         {5},
         "does not fit its entry"},
        {"skip count beyond the index",
         ext + '\x7F' + std::string("A\x01\0\0\0\x05", 6) + '\0',
         {5},
         "does not fit its entry"},
        {"skip count over 32 bits",
         ext + "\x9F\xFF\xFF\xFF\x7F" + std::string("A\x01\0\0\0\x05", 6) + '\0',
         {5},
         "skip count at"},
        {"skip count of six groups",
         ext + "\x80\x80\x80\x80\x80\x06" + std::string("A\x01\0\0\0\x05", 6) + '\0',
         {5},
         "skip count at"},
        {"skip count cut off", ext + "\x80", {5}, "skip count at"},
        {"name without terminator", ext + '\x05' + "ABCDE", {5}, "is not terminated"},
        {"payload cut off", ext + '\x04' + std::string("A\x01\0\0", 4), {5}, "payload of the file entry"},
        {"offset of eleven groups",
         ext + Varint(16) + std::string("A\x01\0\0", 4) + std::string(10, '\x81') + '\x01' + '\x05' + '\0',
         {5},
         "payload of the file entry"},
        {"size over 32 bits",
         ext + Leaf("A\x01", 0, uint64_t(1) << 33) + '\0',
         {5},
         "payload of the file entry"},
        {"unknown extension index", ext + Leaf("A\x05", 0, 5) + '\0', {5}, "extension index 5 of 2"},
        {"parent directory", ext + Leaf("..\\X\x01", 0, 1) + '\0', {5}, "unsafe name \"..\\X.TXT\""},
        {"parent directory inside", ext + Leaf("A\\..\\..\\X\x01", 0, 1) + '\0', {5}, "unsafe name"},
        {"parent directory with slashes", ext + Leaf("A/../../X\x01", 0, 1) + '\0', {5}, "unsafe name"},
        {"parent directory without extension", ext + Leaf("..\x02", 0, 1) + '\0', {5}, "unsafe name"},
        {"absolute path", ext + Leaf("\\ETC\\X\x01", 0, 1) + '\0', {5}, "unsafe name"},
        {"drive path", ext + Leaf("C:X\x01", 0, 1) + '\0', {5}, "unsafe name"},
        {"empty name", ext + Leaf("\x02", 0, 1) + '\0', {5}, "unsafe name"},
        {"nesting too deep", ext + Chain(1100, "", "A\x01"), {5}, "nested deeper than 1024 levels"},
        {"name too long", ext + Chain(1100, "B", "A\x01"), {5}, "longer than 1024 bytes"},
        {"second data file missing", Header(2, {"TXT"}) + good, {5}, "File not found"},
    };
    return cases;
}

// An ASSERT in here leaves this function only, not the test that called it.
void WriteArchive(const TestSupport::TempDir& dir, const DamageCase& c)
{
    dir.WriteFile("Arc.PK2", c.index);
    for (size_t i = 0; i < c.dataFileSizes.size(); ++i) {
        const std::string name = Pk2Writer::Pk2DataFileName("Arc", static_cast<unsigned>(i));
        // At most 64 bytes are really written. truncate then sets the exact size, and what it adds
        // reads as zeros.
        const std::string path =
            dir.WriteFile(name, std::string(std::min<uint64_t>(c.dataFileSizes[i], 64), 'd'));
        // Large data files are sparse.
        ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(c.dataFileSizes[i])), 0);
    }
}

TEST(Pk2VolumeIndex, DamagedIndexesAreRefusedWithTheirReason)
{
    for (const DamageCase& c : DamageCases()) {
        SCOPED_TRACE(c.name);
        TestSupport::TempDir dir;
        WriteArchive(dir, c);
        CString error;
        // TryCreate gives null and a message where the constructor would end the process, so all
        // cases can run in one process.
        CVolumePkf_Ios* volume = CVolumePkf_Ios::TryCreate((dir.Path() + "Arc").c_str(), &error);
        EXPECT_EQ(volume, nullptr);
        delete volume;
        EXPECT_NE(std::string(error.CStr()).find(c.reason), std::string::npos) << error.CStr();
        // A missing data file is no damage to the index, so its message must not say so.
        const bool damaged = std::string(c.reason) != "File not found";
        EXPECT_EQ(std::string(error.CStr()).find("Damaged archive index") != std::string::npos, damaged)
            << error.CStr();
    }
}

TEST(Pk2VolumeIndex, TheHandMadeIndexIsSoundWhenUndamaged)
{
    // The builder's own output mounts, so the cases above fail for their damage alone.
    const std::string indexes[] = {
        Header(1, {"TXT"}) + Leaf("A\x01", 0, 5) + '\0',
        Header(1, {"TXT"}) + Chain(1000, "", "A\x01"),
        Header(1, {"TXT"}) + Chain(1000, "B", "A\x01"),
        Header(2, {"TXT"}) + Leaf("A\x01", (uint64_t(1) << 30) + 1, 4) + '\0',
    };
    for (const std::string& index : indexes) {
        TestSupport::TempDir dir;
        // The data files hold 16 and 5 bytes. The last index puts four bytes at position 1 of the
        // second one, which ends exactly at its end. The chains of 1000 levels stay below the
        // limit of 1024 for depth and for the length of the name.
        WriteArchive(dir, {"sound", index, {16, 5}, ""});
        CString error;
        std::unique_ptr<CVolumePkf_Ios> volume(
            CVolumePkf_Ios::TryCreate((dir.Path() + "Arc").c_str(), &error));
        EXPECT_NE(volume, nullptr) << error.CStr();
    }
}

// A file that lies outside spoils only itself: the archive mounts, the file is reported when it is
// opened, and its neighbour can still be read.
TEST(Pk2VolumeIndex, AFileOutsideTheDataFilesFailsToOpenAndTheRestMounts)
{
    struct Case
    {
        const char* name;
        unsigned dataFiles;
        uint64_t offset;
        uint64_t size;
        std::vector<uint64_t> dataFileSizes;
    };
    const uint64_t span = uint64_t(1) << 30;
    // Offset and size have to be checked without trusting their sum: UINT64_MAX - 2 plus 5 wraps
    // around to 2, which would seem to fit into five bytes. In the last case the range ends inside
    // the second data file, but the first holds just 16 bytes, so most of the range is not there.
    const Case cases[] = {
        {"file beyond the data file", 1, 0, 6, {5}},
        {"offset beyond the data file", 1, 5, 1, {5}},
        {"offset that wraps around", 1, UINT64_MAX - 2, 5, {5}},
        {"file beyond the second data file", 2, span + 2, 4, {16, 5}},
        {"file in a data file that is not there", 2, uint64_t(5) << 30, 1, {16, 5}},
        {"file across a short data file", 2, 10, span, {16, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TempDir dir;
        // The second entry, three bytes at offset 1, fits the first data file in every case.
        const std::string index =
            Header(c.dataFiles, {"TXT"}) + Leaf("A\x01", c.offset, c.size) + Leaf("B\x01", 1, 3) + '\0';
        WriteArchive(dir, {c.name, index, c.dataFileSizes, ""});
        CString error;
        std::unique_ptr<CVolumePkf_Ios> volume(
            CVolumePkf_Ios::TryCreate((dir.Path() + "Arc").c_str(), &error));
        ASSERT_NE(volume, nullptr) << error.CStr();
        VFS::Mount(volume.get(), VFS::kMountFront);
        // Started after mounting, so the log holds what the failing open writes.
        TestSupport::LogCapture log;
        EXPECT_EQ(ReadPath("a.txt"), "<missing>");
        EXPECT_FALSE(VFS::Exists("a.txt"));
        EXPECT_TRUE(
            log.Contains("IOSPKF(" + dir.Path() + "Arc): not opened: a.txt lies outside the data files"))
            << log.Text();
        EXPECT_EQ(ReadPath("b.txt"), "ddd");
        VFS::Unmount(volume.get());
    }
}

// A payload field of fixed width, for the versions before 259.
std::string U32(uint32_t value)
{
    // The low half comes first, so 2 is written as 02 00 00 00.
    return U16(value & 0xFFFF) + U16(value >> 16);
}

TEST(Pk2VolumeIndex, WithOneDataFileOnlyTheLowOffsetBitsCount)
{
    // Other packers leave the high half of the 64-bit offset undefined.
    const uint64_t offset = uint64_t(0xA5A5A5A5) << 32 | 2;
    const std::string key = std::string("A\x01") + '\0' + '\0';
    // Both halves of the offset and the size take four bytes each, which makes the body 16 bytes
    // long with the key and its two zeros.
    const std::string fixed = key + U32(2) + U32(0xA5A5A5A5) + U32(3);
    // The headers differ in their layout: 257 has the count before the tree offset and no extra
    // value, so its tree starts at 10; 258 starts it at 14.
    const std::string indexes[] = {
        U16(257) + '\x01' + U16(10) + "TXT" + '\0' + '\0' + Varint(fixed.size()) + fixed + '\0',
        U16(258) + U16(14) + std::string(4, '\0') + '\x01' + "TXT" + '\0' + '\0' + Varint(fixed.size()) +
            fixed + '\0',
        Header(1, {"TXT"}) + Leaf("A\x01", offset, 3) + '\0',
    };
    for (const std::string& index : indexes) {
        // The version in the trace is put together again from the first two bytes; the casts keep
        // them from being negative.
        SCOPED_TRACE(unsigned(uint8_t(index[0])) + 256u * uint8_t(index[1]));
        TestSupport::TempDir dir;
        dir.WriteFile("Arc.PK2", index);
        dir.WriteFile("Arc.P00", "abcdefgh");
        CString error;
        std::unique_ptr<CVolumePkf_Ios> volume(
            CVolumePkf_Ios::TryCreate((dir.Path() + "Arc").c_str(), &error));
        ASSERT_NE(volume, nullptr) << error.CStr();
        uint64_t found = 0;
        uint32_t size = 0;
        ASSERT_TRUE(volume->Find("A.TXT", &found, &size));
        // The high half is dropped by the lookup already, not just on reading: offset 2 with size
        // 3 in abcdefgh gives cde.
        EXPECT_EQ(found, 2u);
        VFS::Mount(volume.get(), VFS::kMountFront);
        EXPECT_EQ(ReadPath("a.txt"), "cde");
        VFS::Unmount(volume.get());
    }
}

TEST(Pk2VolumeIndex, EveryTruncationOfAnIndexIsRefused)
{
    for (unsigned version : {256u, 257u, 258u, 259u}) {
        SCOPED_TRACE(version);
        Pk2Options options;
        options.version = version;
        TestSupport::TempDir dir;
        std::string error;
        ASSERT_TRUE(Pk2Writer::WritePk2(dir.Path() + "Arc", kFiles, options, &error)) << error;
        const std::string index = TestSupport::ReadFile(dir.Path() + "Arc.PK2");
        // The data file stays whole, so the cut index is the only reason to refuse. The lengths
        // run from 0 to one byte less than the index, as even its last byte is needed to end the
        // root list.
        for (size_t length = 0; length < index.size(); ++length) {
            SCOPED_TRACE(length);
            dir.WriteFile("Arc.PK2", index.substr(0, length));
            EXPECT_EQ(CVolumePkf_Ios::TryCreate((dir.Path() + "Arc").c_str()), nullptr);
        }
    }
}

TEST(Pk2VolumeIndex, TryCreateReportsAMissingIndex)
{
    TestSupport::TempDir dir;
    CString error;
    EXPECT_EQ(CVolumePkf_Ios::TryCreate((dir.Path() + "Nothing").c_str(), &error), nullptr);
    // A missing index has its own message with the full file name, and it does not speak of
    // damage.
    EXPECT_EQ(std::string(error.CStr()), "File " + dir.Path() + "Nothing.PK2 not found");
}

TEST(Pk2VolumeIndex, TheGamesOwnArchivesFailFatally)
{
    TestSupport::TempDir dir;
    const std::string base = dir.Path() + "Arc";
    EXPECT_DEATH(CVolumePkf_Ios volume(base.c_str()), "File .*Arc\\.PK2 not found");
    dir.WriteFile("Arc.PK2", Header(1, {"TXT"}) + Leaf("A\x01", 0, 5) + '\0');
    EXPECT_DEATH(CVolumePkf_Ios volume(base.c_str()), "File not found .*Arc\\.P00");
    // There is still no data file, yet the message is about the name: the index is checked before
    // the data files are opened.
    dir.WriteFile("Arc.PK2", Header(1, {"TXT"}) + Leaf("..\\X\x01", 0, 1) + '\0');
    EXPECT_DEATH(CVolumePkf_Ios volume(base.c_str()), "Damaged archive index .*unsafe name");
}

TEST(Pk2VolumeIndex, AFifoOrADeviceInPlaceOfAnArchiveFileIsRefusedWithoutWaiting)
{
    TestSupport::TempDir dir;
    const std::string index = Header(1, {"TXT"}) + Leaf("A\x01", 0, 5) + '\0';
    ASSERT_EQ(mkfifo((dir.Path() + "Pipe.PK2").c_str(), 0600), 0);
    // Reading /dev/zero never comes to an end. The link also shows that what counts is the file it
    // leads to.
    ASSERT_EQ(symlink("/dev/zero", (dir.Path() + "Zero.PK2").c_str()), 0);
    // This index is good, so opening gets as far as the data file, which is the FIFO here.
    dir.WriteFile("Data.PK2", index);
    ASSERT_EQ(mkfifo((dir.Path() + "Data.P00").c_str(), 0600), 0);
    const struct
    {
        const char* name;
        std::string base;
        std::string file;
    } cases[] = {
        {"FIFO index", dir.Path() + "Pipe", dir.Path() + "Pipe.PK2"},
        {"device index", dir.Path() + "Zero", dir.Path() + "Zero.PK2"},
        {"FIFO data file", dir.Path() + "Data", dir.Path() + "Data.P00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CString error;
        CVolumePkf_Ios* volume = nullptr;
        // Opened for reading, a FIFO waits for a writer that never comes.
        TestSupport::ReturnsWithin([&] { volume = CVolumePkf_Ios::TryCreate(c.base.c_str(), &error); });
        EXPECT_EQ(volume, nullptr);
        delete volume;
        // The message names the very file that was refused, so the index and the data file can be
        // told apart.
        EXPECT_EQ(std::string(error.CStr()), "File " + c.file + " is not a regular file");
        EXPECT_DEATH(CVolumePkf_Ios volume(c.base.c_str()), "File .* is not a regular file");
    }
}

TEST(Pk2VolumeIndex, ADataFileShortenedAfterMountingIsFatalOnRead)
{
    TestSupport::TempDir dir;
    std::string error;
    ASSERT_TRUE(Pk2Writer::WritePk2(dir.Path() + "Arc", {{"a.txt", "hello"}}, Pk2Options(), &error)) << error;
    CVolumePkf_Ios volume((dir.Path() + "Arc").c_str());
    VFS::Mount(&volume, VFS::kMountFront);
    // The index still promises five bytes, but two are left on disk. The volume took the archive
    // as good when it was mounted, so the loss shows up when the file is read.
    ASSERT_EQ(truncate((dir.Path() + "Arc.P00").c_str(), 2), 0);
    VFS::CFile* file = VFS::Open("a.txt");
    char buffer[5];
    // The last argument is false, which allows a short read at the end of a file. Bytes missing
    // from the data file are something else and remain fatal.
    EXPECT_DEATH(VFS::Read(file, buffer, 5, false), "PKF read fail");
    VFS::Close(file);
    VFS::Unmount(&volume);
}
}
