// The PK2 writer library: index bytes for each version, its layout across data files,
// the input it refuses, and archives read back through the engine's archive volume.
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "pk2writer/Pk2Writer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace vfs = Plinth::VirtualFileSystem;
using Pk2Writer::kPk2DataFileSpan;
using Pk2Writer::Pk2File;
using Pk2Writer::Pk2Image;
using Pk2Writer::Pk2Options;

constexpr uint64_t S = kPk2DataFileSpan;

std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

std::string ReadAt(const std::string& path, uint64_t position, size_t size)
{
    std::string out(size, '\0');
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return "";
    const bool ok = fseeko(file, static_cast<off_t>(position), SEEK_SET) == 0 &&
                    std::fread(out.data(), 1, size, file) == size;
    std::fclose(file);
    return ok ? out : "";
}

TEST(Pk2Writer, IndexBytesFollowEachVersionsLayout)
{
    const std::vector<Pk2File> files = {{"a/b.txt", "xyz"}, {"a/c", "pq"}};
    // Keys A\B<1> and A\C<2> share the fragment A\; the leaves hold (0, 3) and (3, 2).
    const std::string extensions = Bytes({'T', 'X', 'T', 0, 0});
    const struct
    {
        unsigned version;
        std::string header;
        std::string leafB;
        std::string leafC;
        int leafSkip;
    } cases[] = {
        {256, Bytes({0x00, 0x01, 9, 0}), Bytes({0, 0, 0, 0, 3, 0, 0, 0}), Bytes({3, 0, 0, 0, 2, 0, 0, 0}),
         12},
        {257, Bytes({0x01, 0x01, 1, 10, 0}), Bytes({0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0}),
         Bytes({3, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}), 16},
        {258, Bytes({0x02, 0x01, 14, 0, 0x44, 0x33, 0x22, 0x11, 1}),
         Bytes({0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0}), Bytes({3, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}), 16},
        {259, Bytes({0x03, 0x01, 14, 0, 0x44, 0x33, 0x22, 0x11, 1}), Bytes({0, 3}), Bytes({3, 2}), 6},
        {300, Bytes({0x2C, 0x01, 14, 0, 0x44, 0x33, 0x22, 0x11, 1}), Bytes({0, 3}), Bytes({3, 2}), 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version));
        Pk2Options options;
        options.version = c.version;
        options.headerExtra = 0x11223344;
        Pk2Image image;
        std::string error;
        ASSERT_TRUE(Pk2Writer::BuildPk2(files, options, &image, &error)) << error;
        const std::string children = Bytes({c.leafSkip, 'B', 1, 0, 0}) + c.leafB +
                                     Bytes({c.leafSkip, 'C', 2, 0, 0}) + c.leafC + Bytes({0});
        const std::string tree =
            Bytes({static_cast<int>(3 + children.size()), 'A', '\\', 0}) + children + Bytes({0});
        EXPECT_EQ(image.index, c.header + extensions + tree);
        EXPECT_EQ(image.dataFileCount, 1u);
        EXPECT_EQ(image.offsets, (std::vector<uint64_t>{0, 3}));
    }
}

TEST(Pk2Writer, VarintsCarryHighGroupsFirst)
{
    // A limit of 1 puts the second file 1 byte before the end of data file 0: offset 2^30 - 1.
    Pk2Options options;
    options.maxDataFileSize = 1;
    Pk2Image image;
    std::string error;
    ASSERT_TRUE(Pk2Writer::BuildPk2({{"x", "ab"}}, options, &image, &error)) << error;
    ASSERT_EQ(image.offsets, (std::vector<uint64_t>{S - 1}));
    // 2^30 - 1 in 7-bit groups: 3, 127, 127, 127, 127; size 2. Skip: "X<1>", NUL, 0, then 5 + 1 bytes.
    const std::string tree = Bytes({10, 'X', 1, 0, 0, 0x83, 0xFF, 0xFF, 0xFF, 0x7F, 2, 0});
    EXPECT_EQ(image.index.substr(image.index.size() - tree.size()), tree);
    EXPECT_EQ(image.dataFileCount, 2u);
}

TEST(Pk2Writer, ExtensionsAreSortedAsSignedBytesAndNamedByPosition)
{
    const std::vector<Pk2File> files = {{"z.xml", "1"}, {"y.\xC3\xA9", "2"}, {"x.MPT", "3"}, {"w.mpt", "4"}};
    Pk2Image image;
    std::string error;
    ASSERT_TRUE(Pk2Writer::BuildPk2(files, Pk2Options{}, &image, &error)) << error;
    // 0xC3 is negative as a signed byte, so it sorts before the letters.
    EXPECT_EQ(image.index.substr(9, 12), std::string("\xC3\xA9\0MPT\0XML\0\0", 12));
}

TEST(Pk2Writer, RefusesInputTheFormatCannotHold)
{
    std::vector<Pk2File> manyExtensions;
    for (int i = 0; i < 255; ++i)
        manyExtensions.push_back({"f." + std::to_string(i), ""});
    std::vector<Pk2File> manyDataFiles;
    for (int i = 0; i < 101; ++i)
        manyDataFiles.push_back({"f" + std::to_string(i), "ab"});

    Pk2Options v256;
    v256.version = 256;
    v256.maxDataFileSize = 2;
    Pk2Options v255;
    v255.version = 255;
    Pk2Options zeroLimit;
    zeroLimit.maxDataFileSize = 0;
    Pk2Options bigLimit;
    bigLimit.maxDataFileSize = S + 1;
    Pk2Options limit1;
    limit1.maxDataFileSize = 1;

    const struct
    {
        const char* name;
        std::vector<Pk2File> files;
        Pk2Options options;
        const char* message;
    } cases[] = {
        {"version below 256", {{"a", ""}}, v255, "index version 255"},
        {"zero limit", {{"a", ""}}, zeroLimit, "data-file limit"},
        {"limit over the span", {{"a", ""}}, bigLimit, "data-file limit"},
        {"empty path", {{"", "x"}}, {}, "empty path"},
        {"path over 255 bytes", {{std::string(256, 'a'), "x"}}, {}, "over 255 bytes"},
        {"NUL in a path", {{std::string("a\0b", 3), "x"}}, {}, "NUL"},
        {"path ending in a dot", {{"dir/file.", "x"}}, {}, "ending in '.'"},
        {"dot only in a folder name", {{"dir.v2/file", "x"}}, {}, "folder name"},
        {"absolute path", {{"/etc/file.txt", "x"}}, {}, "refuses"},
        {"absolute path with a backslash", {{"\\etc\\file.txt", "x"}}, {}, "refuses"},
        {"drive prefix", {{"c:file.txt", "x"}}, {}, "refuses"},
        {"parent folder", {{"a/../b.txt", "x"}}, {}, "refuses"},
        {"parent folder at the start", {{"../b.txt", "x"}}, {}, "refuses"},
        {"parent folder at the end", {{"a/..", "x"}}, {}, "refuses"},
        {"same name in other case", {{"Dir/A.txt", "1"}, {"dir\\a.TXT", "2"}}, {}, "same stored name"},
        {"name that prefixes another", {{"a", "1"}, {std::string("a\x01q"), "2"}}, {}, "prefix"},
        {"255 extensions", manyExtensions, {}, "254 extensions"},
        {"version 256 over the limit", {{"a", "xyz"}}, v256, "version 256"},
        {"more than 100 data files", manyDataFiles, limit1, "more than 100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pk2Image image;
        std::string error;
        EXPECT_FALSE(Pk2Writer::BuildPk2(c.files, c.options, &image, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(Pk2Writer, NamesAreUpperCasedWithBackslashes)
{
    EXPECT_EQ(Pk2Writer::Pk2StoredName("textures/ui/Button.mpt"), "TEXTURES\\UI\\BUTTON.MPT");
    EXPECT_EQ(Pk2Writer::Pk2StoredName("a\\b/\xC3\xA9z"), "A\\B\\\xC3\xA9Z");
    EXPECT_EQ(Pk2Writer::Pk2IndexFileName("/t/Sys"), "/t/Sys.PK2");
    EXPECT_EQ(Pk2Writer::Pk2DataFileName("/t/Sys", 0), "/t/Sys.P00");
    EXPECT_EQ(Pk2Writer::Pk2DataFileName("/t/Sys", 42), "/t/Sys.P42");
}

TEST(Pk2Writer, SmallLimitRunsFilesAcrossSparseDataFiles)
{
    const std::vector<Pk2File> files = {{"f0", std::string(4, 'a')},  {"f1", std::string(30, 'b')},
                                        {"f2", std::string(3, 'c')},  {"f3", std::string(3, 'd')},
                                        {"f4", std::string(12, 'e')}, {"f5", ""}};
    Pk2Options options;
    options.maxDataFileSize = 10;
    TestSupport::TempDir dir;
    const std::string base = dir.Path() + "arc";
    std::string error;
    ASSERT_TRUE(Pk2Writer::WritePk2(base, files, options, &error)) << error;
    Pk2Image image;
    ASSERT_TRUE(Pk2Writer::BuildPk2(files, options, &image, &error)) << error;

    // f1 takes the 6 bytes left in data file 0 and runs on for 24 bytes, already more than the limit, so
    // data file 1 holds nothing else; f2 and f3 pack against f4, which crosses into data file 3.
    EXPECT_EQ(image.offsets,
              (std::vector<uint64_t>{S - 10, S - 6, 3 * S - 10, 3 * S - 7, 3 * S - 4, 3 * S + 8}));
    ASSERT_EQ(image.dataFileCount, 4u);
    EXPECT_EQ(image.dataFileSizes, (std::vector<uint64_t>{S, S, S, 8}));

    for (unsigned i = 0; i < image.dataFileCount; ++i) {
        SCOPED_TRACE("data file " + std::to_string(i));
        struct stat info = {};
        ASSERT_EQ(stat(Pk2Writer::Pk2DataFileName(base, i).c_str(), &info), 0);
        EXPECT_EQ(static_cast<uint64_t>(info.st_size), image.dataFileSizes[i]);
        EXPECT_LT(static_cast<uint64_t>(info.st_blocks) * 512, uint64_t(1) << 20);
    }
    EXPECT_EQ(ReadAt(Pk2Writer::Pk2DataFileName(base, 0), S - 10, 10), "aaaabbbbbb");
    EXPECT_EQ(ReadAt(Pk2Writer::Pk2DataFileName(base, 1), 0, 24), std::string(24, 'b'));
    EXPECT_EQ(ReadAt(Pk2Writer::Pk2DataFileName(base, 2), S - 10, 10), "cccdddeeee");
    EXPECT_EQ(ReadAt(Pk2Writer::Pk2DataFileName(base, 3), 0, 8), std::string(8, 'e'));
    EXPECT_EQ(TestSupport::ReadFile(Pk2Writer::Pk2IndexFileName(base)), image.index);
}

TEST(Pk2Writer, ContentsWithinTheLimitStayInOneDenseDataFile)
{
    const std::vector<Pk2File> files = {{"a", "12345"}, {"b", ""}, {"c", "678"}};
    Pk2Options options;
    options.maxDataFileSize = 8;
    TestSupport::TempDir dir;
    std::string error;
    ASSERT_TRUE(Pk2Writer::WritePk2(dir.Path() + "one", files, options, &error)) << error;
    EXPECT_EQ(TestSupport::ReadFile(dir.Path() + "one.P00"), "12345678");
    struct stat info = {};
    EXPECT_NE(stat((dir.Path() + "one.P01").c_str(), &info), 0);
}

TEST(Pk2Writer, WriteFailureIsReported)
{
    TestSupport::TempDir dir;
    std::string error;
    EXPECT_FALSE(Pk2Writer::WritePk2(dir.Path() + "missing/folder/arc", {{"a", "1"}}, {}, &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}
// An archive volume mounted in front for the test's length.
class MountedArchive
{
public:
    explicit MountedArchive(const std::string& base) : m_Volume(new CVolumePkf_Ios(base.c_str()))
    {
        vfs::Mount(m_Volume.get(), vfs::kMountFront);
    }
    ~MountedArchive() { vfs::Unmount(m_Volume.get()); }
    CVolumePkf_Ios& Volume() { return *m_Volume; }

private:
    std::unique_ptr<CVolumePkf_Ios> m_Volume;
};

// Reads a file through the file system in steps of `step` bytes, so reads start and end inside pieces.
std::string ReadThrough(const std::string& path, int32_t step)
{
    vfs::CFile* file = vfs::Open(path.c_str());
    if (!file)
        return "<not found>";
    std::string out(vfs::GetSize(file), '\0');
    size_t done = 0;
    while (done < out.size()) {
        const int32_t count = std::min<int32_t>(step, static_cast<int32_t>(out.size() - done));
        vfs::Read(file, &out[done], count, true);
        done += count;
    }
    const bool atEnd = vfs::IsEOF(file);
    vfs::Close(file);
    return atEnd ? out : "<not at end>";
}

std::string Pattern(size_t size, unsigned seed)
{
    std::string out(size, '\0');
    for (size_t i = 0; i < size; ++i)
        out[i] = static_cast<char>((i * 131 + seed * 7 + (i >> 8)) & 0xFF);
    return out;
}

const std::vector<Pk2File> kRoundTripFiles = {
    {"Textures/UI/Button.mpt", Pattern(300, 1)},
    {"textures/ui/button.xml", Pattern(17, 2)},
    {"Textures/UIx.mpt", Pattern(64, 3)},
    {"Scripts/Start.lua", Pattern(1000, 4)},
    {"empty.txt", ""},
    {"README", Pattern(23, 5)},
    {"Sounds\\Click.ogg", Pattern(5000, 6)},
    {"Data.v2/Part.bin", Pattern(9, 7)},
    {"Fonts/Caf\xC3\xA9.fnt", Pattern(41, 8)},
};

TEST(Pk2Writer, ArchivesReadBackThroughTheArchiveVolume)
{
    const struct
    {
        unsigned version;
        uint64_t limit;
    } cases[] = {
        {256, kPk2DataFileSpan},
        {257, kPk2DataFileSpan},
        {258, kPk2DataFileSpan},
        {259, kPk2DataFileSpan},
        {300, kPk2DataFileSpan},
        {257, 7},
        {258, 100},
        {259, 1},
        {259, 500},
        {65535, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version) + ", limit " + std::to_string(c.limit));
        Pk2Options options;
        options.version = c.version;
        options.maxDataFileSize = c.limit;
        options.headerExtra = 0xCAFE0001;
        TestSupport::TempDir dir;
        const std::string base = dir.Path() + "Arc";
        std::string error;
        ASSERT_TRUE(Pk2Writer::WritePk2(base, kRoundTripFiles, options, &error)) << error;
        Pk2Image image;
        ASSERT_TRUE(Pk2Writer::BuildPk2(kRoundTripFiles, options, &image, &error)) << error;
        if (c.limit < 100) {
            EXPECT_GT(image.dataFileCount, 2u);
        }

        MountedArchive archive(base);
        EXPECT_EQ(archive.Volume().GetVersion(), c.version);
        EXPECT_EQ(archive.Volume().GetDataFileCount(), image.dataFileCount);
        EXPECT_EQ(archive.Volume().GetHeaderExtra(), c.version >= 258 ? 0xCAFE0001u : UINT32_MAX);
        for (size_t i = 0; i < kRoundTripFiles.size(); ++i) {
            const Pk2File& file = kRoundTripFiles[i];
            SCOPED_TRACE(file.path);
            uint64_t offset = 0;
            uint32_t size = 0;
            ASSERT_TRUE(archive.Volume().Find(file.path.c_str(), &offset, &size));
            EXPECT_EQ(offset, image.offsets[i]);
            EXPECT_EQ(size, file.bytes.size());
            EXPECT_EQ(ReadThrough(file.path, 1 << 20), file.bytes);
            EXPECT_EQ(ReadThrough(file.path, 3), file.bytes);
        }

        std::vector<std::string> listed;
        for (const CString& name : archive.Volume().ListFiles())
            listed.push_back(name.CStr());
        std::vector<std::string> expected;
        for (const Pk2File& file : kRoundTripFiles)
            expected.push_back(Pk2Writer::Pk2StoredName(file.path));
        std::sort(listed.begin(), listed.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(listed, expected);
    }
}

TEST(Pk2Writer, LookupsFollowTheStoredNames)
{
    TestSupport::TempDir dir;
    std::string error;
    ASSERT_TRUE(Pk2Writer::WritePk2(dir.Path() + "Arc", kRoundTripFiles, {}, &error)) << error;
    MountedArchive archive(dir.Path() + "Arc");
    const struct
    {
        const char* path;
        const std::string* bytes;
    } cases[] = {
        {"TEXTURES\\UI\\BUTTON.mpt", &kRoundTripFiles[0].bytes},
        {"textures/ui/BUTTON.MPT", &kRoundTripFiles[0].bytes},
        {"Textures/UI/Button.XML", &kRoundTripFiles[1].bytes},
        {"sounds/click.OGG", &kRoundTripFiles[6].bytes},
        {"readme", &kRoundTripFiles[5].bytes},
        {"DATA.V2\\part.BIN", &kRoundTripFiles[7].bytes},
        {"Textures/UI/Button.lua", nullptr},
        {"Textures/UI/Button", nullptr},
        {"README.txt", nullptr},
        {"Textures/UI", nullptr},
        {"Textures/UI/Button.mp", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ReadThrough(c.path, 64), c.bytes ? *c.bytes : "<not found>");
    }
}

TEST(Pk2Writer, FileStartingTenBytesBeforeTheEndOfP00ContinuesInP01)
{
    const std::string bytes = Pattern(30, 9);
    Pk2Options options;
    options.maxDataFileSize = 10;
    TestSupport::TempDir dir;
    const std::string base = dir.Path() + "Split";
    std::string error;
    ASSERT_TRUE(Pk2Writer::WritePk2(base, {{"split.bin", bytes}}, options, &error)) << error;
    EXPECT_EQ(ReadAt(base + ".P00", kPk2DataFileSpan - 10, 10), bytes.substr(0, 10));
    EXPECT_EQ(ReadAt(base + ".P01", 0, 20), bytes.substr(10));

    MountedArchive archive(base);
    uint64_t offset = 0;
    uint32_t size = 0;
    ASSERT_TRUE(archive.Volume().Find("split.bin", &offset, &size));
    EXPECT_EQ(offset, kPk2DataFileSpan - 10);
    EXPECT_EQ(ReadThrough("split.bin", 1 << 20), bytes);

    vfs::CFile* file = vfs::Open("SPLIT.BIN");
    ASSERT_NE(file, nullptr);
    char piece[8] = {};
    vfs::SeekSet(file, 7);
    EXPECT_EQ(vfs::Read(file, piece, 6, true), 6);
    EXPECT_EQ(std::string(piece, 6), bytes.substr(7, 6));
    vfs::Close(file);
}
}
