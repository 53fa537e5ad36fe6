// Buffer resources and the shared whole-file reader: bytes with a terminating zero, plain and ".z"
// files, the exact Zipped="True" rule, files that are missing or damaged, and reloads.
#include "Framework/Resources/Buffer/ovResourceBuffer.h"
#include "ResourceFileFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

using namespace Orvane;
using namespace ResourceTest;

namespace
{
// Registers one buffer loader with the manager set up by ResourceFiles. The tests here keep their
// resources in unique_ptr and call Load and FinishLoad themselves, so the manager takes no part in
// the loading.
class BufferResource : public ResourceFiles
{
protected:
    void SetUp() override
    {
        ResourceFiles::SetUp();
        loader = new CResourceBuffer::CLoader();
        manager.AddLoader(loader);
    }

    // Passes true for the explicit directory flag, so the path is the root plus the file name with
    // no kind folder between: "ten.bin" becomes "Root\ten.bin". The caller owns the result, and
    // the cast relies on this loader making CResourceBuffer objects.
    std::unique_ptr<CResourceBuffer> Make(const char* fileName, const char* entry = "<Buffer/>")
    {
        return std::unique_ptr<CResourceBuffer>(static_cast<CResourceBuffer*>(
            loader->ParseParams("Buffer:Test", fileName, Element(entry), true)));
    }
    // Takes the length from GetSize, so zero bytes inside the data are kept and the terminating
    // zero is left out. Call it on a loaded buffer, since GetData is null before that.
    static std::string Bytes(const CResourceBuffer& buffer)
    {
        return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetSize());
    }

    CResourceBuffer::CLoader* loader = nullptr;
};

TEST_F(BufferResource, TenByteFileHoldsElevenBytesTheLastZero)
{
    // The literal is split after \0 because an octal escape takes up to three digits: joined, \067
    // would be read as the character '7'. The explicit length 10 keeps std::string from stopping
    // at the zero in the middle.
    Write("ten.bin", std::string("01234\0"
                                 "6789",
                                 10));
    auto buffer = Make("ten.bin");
    EXPECT_STREQ(buffer->GetPath().CStr(), "Root\\ten.bin");
    EXPECT_STREQ(buffer->GetTypeName().CStr(), "Buffer");
    EXPECT_TRUE(buffer->Load());
    // Published only by the finishing step, on the main thread.
    EXPECT_FALSE(buffer->IsLoaded());
    EXPECT_EQ(buffer->GetData(), nullptr);
    buffer->FinishLoad();
    ASSERT_TRUE(buffer->IsLoaded());
    // Both sizes count the file's bytes and leave out the added terminator, so a ten-byte file
    // reports 10 although 11 bytes are held.
    EXPECT_EQ(buffer->GetSize(), 10u);
    EXPECT_EQ(buffer->GetMemorySize(), 10u);
    EXPECT_EQ(Bytes(*buffer), std::string("01234\0"
                                          "6789",
                                          10));
    // Index 10 is one past the reported size and still readable. Code that treats the data as a C
    // string depends on this byte.
    EXPECT_EQ(buffer->GetData()[10], 0);
}

struct ZippedCase
{
    const char* entry;
    const char* expected;
};

TEST_F(BufferResource, OnlyZippedTrueReadsTheZFile)
{
    // Both files exist with different contents, so the loaded bytes tell which of the two was
    // opened.
    Write("f.bin", "plain bytes");
    Write("f.bin.z", ZFile("inflated bytes"));
    // The comparison is exact and case sensitive. A value such as "true" or "1" is no error: it
    // reads the plain file, and the load succeeds.
    const ZippedCase cases[] = {
        {R"(<Buffer Zipped="True"/>)", "inflated bytes"},
        {R"(<Buffer Zipped="true"/>)", "plain bytes"},
        {R"(<Buffer Zipped="1"/>)", "plain bytes"},
        {R"(<Buffer Zipped="TRUE"/>)", "plain bytes"},
        {R"(<Buffer/>)", "plain bytes"},
    };
    for (const ZippedCase& c : cases) {
        SCOPED_TRACE(c.entry);
        auto buffer = Make("f.bin", c.entry);
        EXPECT_TRUE(buffer->Load());
        buffer->FinishLoad();
        ASSERT_TRUE(buffer->IsLoaded());
        EXPECT_EQ(Bytes(*buffer), c.expected);
        EXPECT_EQ(buffer->GetData()[buffer->GetSize()], 0);
        // strlen serves as the expected size because neither text holds a zero byte.
        EXPECT_EQ(buffer->GetMemorySize(), std::strlen(c.expected));
    }
}

TEST_F(BufferResource, ZippedEmptyFileLoadsZeroBytes)
{
    // Only the compressed file is written. Its content is empty, yet the load counts as a success.
    Write("empty.bin.z", ZFile(""));
    auto buffer = Make("empty.bin", R"(<Buffer Zipped="True"/>)");
    EXPECT_TRUE(buffer->Load());
    buffer->FinishLoad();
    ASSERT_TRUE(buffer->IsLoaded());
    EXPECT_EQ(buffer->GetSize(), 0u);
    // Zero bytes of content still give a non-null pointer to the terminator, so a size of 0 does
    // not mean that the buffer is not loaded.
    EXPECT_EQ(buffer->GetData()[0], 0);
}

// One damaged or missing file. A null file means that nothing is written, and message is a part of
// the log text rather than the whole line.
struct FailureCase
{
    const char* label;
    const char* file;
    std::string bytes;
    const char* entry;
    const char* message;
};

TEST_F(BufferResource, FilesThatCannotBeReadLoadNothingAndSaySo)
{
    // The "missing .z file" row writes the plain file on purpose: with Zipped="True" the loader
    // must report the missing "f.bin.z" and not fall back to "f.bin".
    const FailureCase cases[] = {
        {"missing plain file", nullptr, "", "<Buffer/>", "Buffer: No such file: Root\\f.bin"},
        {"missing .z file", "f.bin", "plain", R"(<Buffer Zipped="True"/>)",
         "Buffer: No such file: Root\\f.bin.z"},
        {"garbage .z file", "f.bin.z", GarbageZFile(), R"(<Buffer Zipped="True"/>)",
         "\"Root\\f.bin.z\" is not a readable compressed file"},
        {"truncated .z file", "f.bin.z", TruncatedZFile(std::string(300, 'x') + "tail"),
         R"(<Buffer Zipped="True"/>)", "is not a readable compressed file"},
        {"size field that lies", "f.bin.z", LyingZFile("short"), R"(<Buffer Zipped="True"/>)",
         "is not a readable compressed file"},
        {"file shorter than the size field", "f.bin.z", "ab", R"(<Buffer Zipped="True"/>)",
         "is not a readable compressed file"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A new directory per case keeps the files of one row from being found by the next, as the
        // rows share the names "f.bin" and "f.bin.z".
        TestSupport::TempDir dir;
        CVolumeDir_Ios volume(dir.Path().c_str());
        Plinth::VirtualFileSystem::Mount(&volume, Plinth::VirtualFileSystem::kMountFront);
        if (c.file != nullptr)
            dir.WriteFile(std::string("Root/") + c.file, c.bytes);
        auto buffer = Make("f.bin", c.entry);
        CaptureLog();
        EXPECT_FALSE(buffer->Load());
        // Finishing after a failed load has nothing to publish and must leave the buffer empty,
        // which the checks below confirm.
        buffer->FinishLoad();
        const std::string log = TakeLog();
        // The volume is local to the loop body, so it is unmounted before it is destroyed.
        // Otherwise the file system would go on holding a pointer to a dead object.
        Plinth::VirtualFileSystem::Unmount(&volume);
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
        EXPECT_FALSE(buffer->IsLoaded());
        EXPECT_EQ(buffer->GetData(), nullptr);
        EXPECT_EQ(buffer->GetSize(), 0u);
        EXPECT_EQ(buffer->GetMemorySize(), 0u);
    }
}

TEST_F(BufferResource, ReloadReadsTheFileAgainAndUnloadFreesIt)
{
    Write("f.bin", "first");
    auto buffer = Make("f.bin");
    buffer->Load();
    buffer->FinishLoad();
    EXPECT_EQ(Bytes(*buffer), "first");
    buffer->Unload();
    EXPECT_FALSE(buffer->IsLoaded());
    EXPECT_EQ(buffer->GetMemorySize(), 0u);
    // The new text is longer than the first, so a reload that kept the old size or the old
    // allocation would show in the comparison.
    Write("f.bin", "second, longer");
    // Two load steps before one finish: the second's bytes are published, the first's freed.
    buffer->Load();
    buffer->Load();
    buffer->FinishLoad();
    EXPECT_EQ(Bytes(*buffer), "second, longer");
    // A load finishing over loaded data replaces it.
    Write("f.bin", "third");
    buffer->Load();
    buffer->FinishLoad();
    EXPECT_EQ(Bytes(*buffer), "third");
}

TEST_F(BufferResource, UnloadDropsDataStillBeingLoaded)
{
    Write("f.bin", "pending");
    auto buffer = Make("f.bin");
    buffer->Load();
    // The unload falls between the two steps. If it freed just the published data, FinishLoad
    // would bring the buffer back after its owner had let it go.
    buffer->Unload();
    buffer->FinishLoad();
    EXPECT_FALSE(buffer->IsLoaded());
}

TEST_F(BufferResource, ParametersOfAnotherKindCreateNothing)
{
    CaptureLog();
    // A plain CResourceParams is not the parameter type of this loader. Create checks this and
    // returns null with a message instead of casting blindly.
    EXPECT_EQ(loader->Create("Buffer:X", "x", CResourceParams()), nullptr);
    EXPECT_NE(TakeLog().find("parameters are of another kind"), std::string::npos);
}

TEST_F(BufferResource, ReadResourceFileGivesTheSizeAndATerminatedCopy)
{
    Write("plain.txt", "abc");
    Write("packed.txt.z", ZFile("packed text"));
    // 99 is a size that neither file has, so it shows whether a call wrote to the variable.
    uint32_t size = 99;
    uint8_t* plain = ReadResourceFile("Test", "Root\\plain.txt", false, &size);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(size, 3u);
    EXPECT_STREQ(reinterpret_cast<char*>(plain), "abc");
    // The returned block belongs to the caller and is released with std::free, not with delete.
    std::free(plain);
    // The path is given without ".z"; the true flag makes the reader open "Root\packed.txt.z". The
    // size is that of the inflated text, 11 bytes.
    uint8_t* packed = ReadResourceFile("Test", "Root\\packed.txt", true, &size);
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(size, 11u);
    EXPECT_STREQ(reinterpret_cast<char*>(packed), "packed text");
    std::free(packed);
    size = 99;
    CaptureLog();
    // Only the ".z" file exists, so a plain read of the same name fails. The first argument
    // becomes the prefix of the message, and the size variable is left as it was.
    EXPECT_EQ(ReadResourceFile("Test", "Root\\packed.txt", false, &size), nullptr);
    EXPECT_NE(TakeLog().find("Test: No such file: Root\\packed.txt"), std::string::npos);
    EXPECT_EQ(size, 99u);
}
}
