/*
 * Builds zip archives in memory, puts them in a temporary storage folder and checks the result
 * code, the files left on disk and whether the archive itself is still there. Extraction is
 * reached in two ways: through a queue, whose completions run while the test pumps client updates,
 * and through direct calls to Extract, which hand back the result at once. The table tests clear
 * the DLC folder before each row, so no row sees what an earlier one left. The last tests are
 * about the queue itself: how many jobs run together and what its destruction does to them.
 */
#include "Nimbrel/Utils/ZipArchive.h"

#include "support/ClientFixture.h"
#include "Nimbrel/Utils/Utils.h"
#include "support/TempDir.h"
#include "support/Wait.h"
#include "support/ZipWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using Nimbrel::Utils::ZipArchive;
using Nimbrel::Utils::ZipArchiverRequest;
using TestSupport::WriteZip;
using TestSupport::ZipEntry;

namespace
{
namespace fs = std::filesystem;

// Both paths are relative and are joined to Storage() by plain concatenation, so the storage path
// has to end with a separator.
constexpr const char* kArchive = "DLC/pack.zip";
constexpr const char* kDestination = "DLC/pack";

using Tree = std::map<std::string, std::string>;

// Every regular file below the folder with its bytes, by path relative to it.
Tree ReadTree(const std::string& folder)
{
    // A sorted map makes two trees compare equal whatever order the directory iterator visits the
    // files in.
    Tree tree;
    // The iterator throws if the folder is missing, so callers create it first. Folders are not
    // recorded, which means an empty folder left behind does not show in the result.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            tree[fs::relative(entry.path(), folder).generic_string()] = TestSupport::ReadFile(entry.path());
    }
    return tree;
}

// Repeatable bytes that a test can build again to compare with what was extracted. Byte 12 is 84
// and byte 13 is 91 + 1 = 92: the i / 13 term shifts the sequence, so that it repeats after 832
// bytes and not after 256. The bytes still deflate well.
std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 13) & 0xff);
    return bytes;
}

// Gives each test its own storage folder, a client whose documents folder is that folder, and a
// queue to post jobs to.
class ZipArchiveTest : public TestSupport::ClientFixture
{
protected:
    // Jobs get relative paths together with the client's utils, so the documents folder must be
    // the temporary folder for the archives written here to be found.
    void SetUp() override { platform.documentsFolder = m_Storage.Path(); }

    // The archive under the storage folder, with an empty destination folder beside it.
    void WriteArchive(const std::string& bytes, const std::string& path = kArchive,
                      const std::string& destination = kDestination)
    {
        // The table tests remove the whole DLC folder first, so this write also has to bring the
        // parent folder back.
        m_Storage.WriteFile(path, bytes);
        // ReadTree needs the destination to exist even when nothing was extracted into it.
        fs::create_directories(m_Storage.Path() + destination);
    }

    // Queues one job and pumps updates until its completion has run.
    std::optional<ZipArchive::Result> ExtractQueued(bool deleteAfter)
    {
        // Stays empty until the completion runs, which keeps "not finished" apart from every real
        // result code.
        std::optional<ZipArchive::Result> result;
        AddZipArchiverRequest(m_Queue, Client().GetUtils(), kArchive, kDestination, deleteAfter,
                              [&](ZipArchive::Result outcome) { result = outcome; });
        // A job that never completes is reported here and gives back an empty optional, so callers
        // assert has_value() before they read it.
        EXPECT_TRUE(PumpUntil([&] { return result.has_value(); }));
        return result;
    }

    // Each wake (a worker that has handed its result over) runs an update.
    [[nodiscard]] bool PumpUntil(const std::function<bool()>& done)
    {
        // The update comes before the check, so a completion run by this very update already
        // counts.
        return TestSupport::WaitFor([&] {
            Client().Update(0.016f);
            return done();
        });
    }

    const std::string& Storage() const { return m_Storage.Path(); }

    // Declared before m_Storage and so destroyed after it; a test that uses this queue pumps until
    // its jobs are complete before it ends.
    ZipArchive m_Queue;

private:
    TestSupport::TempDir m_Storage;
};

// One archive, the way it is extracted, and the state expected afterwards.
struct ExtractionCase
{
    const char* name;
    std::string archive;
    bool deleteAfter;
    ZipArchive::Result result;
    // What the destination folder holds afterwards.
    Tree files;
    // Kept apart from deleteAfter because a requested deletion does not always happen: an empty
    // file and a bare central directory are removed with NothingExtracted, while a file that is
    // not a zip stays.
    bool archiveRemoved;
};

// Built on each call, since the rows own their archive bytes and expected trees.
std::vector<ExtractionCase> ExtractionCases()
{
    const std::string alpha = "alpha: the first entry, a little text that deflates";
    const std::string beta = Pattern(40000);
    // The header claims 4096 compressed bytes while only the 3 bytes of "abc" follow, so the copy
    // meets the end of the file first.
    ZipEntry pastEnd = ZipEntry::Stored("short.txt", "abc");
    pastEnd.compressedSize = 4096;
    // Only the method field is changed; the data stays as a stored entry would have it, so the
    // refusal comes from the method number.
    ZipEntry unknownMethod = ZipEntry::Stored("method.bin", "xyz");
    unknownMethod.method = 12;
    // A local header has 30 fixed bytes before the name. Cutting at 40 leaves the header whole but
    // only 10 of the name's 31 characters.
    ZipEntry cutName = ZipEntry::Stored("a-name-longer-than-the-file.txt", "");
    const std::string cutNameArchive = WriteZip({cutName}, false).substr(0, 40);
    // Passing false to WriteZip leaves out the central directory, so a cut or an overlong entry
    // meets the real end of the file. Rows that put a good first.txt before a bad entry expect an
    // empty tree, because the file already written must be taken back. The cut at 20 bytes falls
    // inside the 30-byte local header. The NUL name is built with an explicit length, as the
    // literal alone would end at the NUL.
    return {
        {"two deflated entries with a central directory",
         WriteZip({ZipEntry::Deflated("alpha.txt", alpha), ZipEntry::Deflated("beta.bin", beta)}),
         true,
         ZipArchive::Extracted,
         {{"alpha.txt", alpha}, {"beta.bin", beta}},
         true},
        {"a stored entry and an empty one, kept",
         WriteZip({ZipEntry::Stored("stored.txt", "stored bytes"), ZipEntry::Deflated("empty.txt", "")},
                  false),
         false,
         ZipArchive::Extracted,
         {{"stored.txt", "stored bytes"}, {"empty.txt", ""}},
         false},
        {"an empty file", "", true, ZipArchive::NothingExtracted, {}, true},
        {"a file that is not a zip",
         "plain text, no signature",
         true,
         ZipArchive::NothingExtracted,
         {},
         false},
        {"only a central directory", WriteZip({}), true, ZipArchive::NothingExtracted, {}, true},
        {"a stored entry running past the end",
         WriteZip({ZipEntry::Stored("first.txt", "one"), pastEnd}, false),
         true,
         ZipArchive::CopyFailed,
         {},
         false},
        {"an unknown method", WriteZip({unknownMethod}), true, ZipArchive::CopyFailed, {}, false},
        {"a name that climbs out",
         WriteZip({ZipEntry::Stored("first.txt", "one"), ZipEntry::Stored("../x", "evil")}),
         true,
         ZipArchive::CannotCreate,
         {},
         false},
        {"a name that climbs out from inside",
         WriteZip({ZipEntry::Deflated("a/../../x", "evil")}),
         true,
         ZipArchive::CannotCreate,
         {},
         false},
        {"an absolute name",
         WriteZip({ZipEntry::Stored("/x", "evil")}),
         true,
         ZipArchive::CannotCreate,
         {},
         false},
        {"an absolute name with a backslash",
         WriteZip({ZipEntry::Stored("\\x", "evil")}),
         true,
         ZipArchive::CannotCreate,
         {},
         false},
        {"a drive letter",
         WriteZip({ZipEntry::Stored("C:x", "evil")}),
         true,
         ZipArchive::CannotCreate,
         {},
         false},
        {"a NUL in the name",
         WriteZip({ZipEntry::Stored(std::string("x\0y", 3), "evil")}),
         true,
         ZipArchive::CannotCreate,
         {},
         false},
        {"a folder entry",
         WriteZip({ZipEntry::Folder("dir"), ZipEntry::Deflated("dir/inside.txt", "inside")}),
         true,
         ZipArchive::CannotCreate,
         {},
         false},
        {"a header cut off by the end",
         WriteZip({ZipEntry::Stored("x.txt", "abc")}, false).substr(0, 20),
         true,
         ZipArchive::ReadFailed,
         {},
         false},
        {"a name cut off by the end", cutNameArchive, true, ZipArchive::ReadFailed, {}, false},
        {"a deflated stream cut off by the end",
         WriteZip({ZipEntry::Deflated("cut.bin", Pattern(20000))}, false).substr(0, 400),
         true,
         ZipArchive::CopyFailed,
         {},
         false},
    };
}

// Runs each row through the queue and checks the result code, the destination, the archive and the
// rest of the storage folder.
TEST_F(ZipArchiveTest, ExtractsWhatTheArchiveHoldsAndStopsAtWhatItMustNot)
{
    for (const ExtractionCase& test : ExtractionCases()) {
        SCOPED_TRACE(test.name);
        // Clears the destination and also an archive that the previous row expected to be kept.
        fs::remove_all(Storage() + "DLC");
        WriteArchive(test.archive);
        const std::optional<ZipArchive::Result> result = ExtractQueued(test.deleteAfter);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, test.result);
        // A failed walk takes back every file it wrote.
        EXPECT_EQ(ReadTree(Storage() + kDestination), test.files);
        // deleteAfter is true in most of the failing rows, so this also checks that a failure
        // keeps the archive.
        EXPECT_EQ(!fs::exists(Storage() + kArchive), test.archiveRemoved);
        // Nothing lands beside the destination, whatever the names said.
        Tree all = ReadTree(Storage());
        // rfind with position 0 is a test for a prefix, and the added slash keeps a sibling such
        // as DLC/pack2 from passing. Both "../x" and "a/../../x" would end up as DLC/x, which this
        // loop would report.
        for (const auto& [path, bytes] : all)
            EXPECT_TRUE(path == kArchive || path.rfind(std::string(kDestination) + "/", 0) == 0) << path;
        // A finished request has to be off the list by the time its completion has been seen.
        EXPECT_TRUE(m_Queue.GetRequests().empty());
    }
}

// Entries that inflate to far more than they declare or than the caller allows must fail and leave
// no partial file.
TEST_F(ZipArchiveTest, ABombEndsAtTheSizeItsHeaderOrTheAllowedLimitGivesAndLeavesNothing)
{
    // 8 << 20 is 8388608 bytes, far above the 5000 used below as declared size and as limit.
    const uint64_t zeros = uint64_t(8) << 20;
    ZipEntry open = ZipEntry::Bomb("bomb.bin", zeros, 0);
    // Bit 3 of the zip flags says that the sizes follow the data, so the header's size of 0 is not
    // a bound.
    open.flags = 1u << 3;
    struct Case
    {
        const char* name;
        std::vector<ZipEntry> entries;
        uint64_t limit;
    };
    // In the first row no limit is set, so the declared 5000 bytes have to stop the stream. In the
    // others the limit of 5000 does it. In the last row the first entry's 4000 bytes fit, and its
    // file must still go when the second entry fails.
    const Case cases[] = {
        {"a header that lies", {ZipEntry::Bomb("bomb.bin", zeros, 5000)}, ZipArchive::kNoLimit},
        {"an honest header past the limit", {ZipEntry::Bomb("bomb.bin", zeros, uint32_t(zeros))}, 5000},
        {"a stream without a size past the limit", {open}, 5000},
        {"a second entry past the limit",
         {ZipEntry::Deflated("first.txt", Pattern(4000)), ZipEntry::Bomb("bomb.bin", zeros, uint32_t(zeros))},
         5000},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        fs::remove_all(Storage() + "DLC");
        WriteArchive(WriteZip(test.entries));
        // The room is set to the largest value, so a full disk cannot be the cause. Passing the
        // limit gives CopyFailed, whereas running out of room gives WriteFailed.
        EXPECT_EQ(ZipArchive::Extract(Storage(), kArchive, kDestination, true,
                                      std::numeric_limits<uint64_t>::max(), test.limit),
                  ZipArchive::CopyFailed);
        EXPECT_EQ(ReadTree(Storage() + kDestination), Tree());
        // Deletion was asked for, but it is done only after a successful extraction.
        EXPECT_TRUE(fs::exists(Storage() + kArchive));
    }
}

// The room is one budget for all entries of an archive, not a bound on each of them.
TEST_F(ZipArchiveTest, OutputStopsAtTheRoomLeftAsAtAFullDisk)
{
    // With a data descriptor the header gives no size: only the room bounds the stream.
    ZipEntry open = ZipEntry::Bomb("open.bin", uint64_t(64) << 20, 0);
    open.flags = 1u << 3;
    struct Case
    {
        const char* name;
        std::vector<ZipEntry> entries;
        uint64_t room;
        ZipArchive::Result result;
    };
    // Each 30000-byte file fits into 50000 alone, but the two need 60000 and fail. The last row
    // has a room of exactly 60000, so filling it to the last byte is allowed. Stored and deflated
    // pairs are both there because each kind must count its output.
    const Case cases[] = {
        {"a stream without a size", {open}, 1u << 20, ZipArchive::WriteFailed},
        {"two deflated entries that fit one by one but not together",
         {ZipEntry::Deflated("a.bin", Pattern(30000)), ZipEntry::Deflated("b.bin", Pattern(30000))},
         50000,
         ZipArchive::WriteFailed},
        {"two stored entries that fit one by one but not together",
         {ZipEntry::Stored("a.bin", Pattern(30000)), ZipEntry::Stored("b.bin", Pattern(30000))},
         50000,
         ZipArchive::WriteFailed},
        {"two entries that fit",
         {ZipEntry::Deflated("a.bin", Pattern(30000)), ZipEntry::Stored("b.bin", Pattern(30000))},
         60000,
         ZipArchive::Extracted},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        fs::remove_all(Storage() + "DLC");
        WriteArchive(WriteZip(test.entries));
        EXPECT_EQ(ZipArchive::Extract(Storage(), kArchive, kDestination, true, test.room), test.result);
        // Adds up what is really on disk, so the bound is checked on the files and not only on the
        // result code.
        uint64_t written = 0;
        for (const auto& [path, bytes] : ReadTree(Storage() + kDestination))
            written += bytes.size();
        EXPECT_LE(written, test.room);
        EXPECT_EQ(fs::exists(Storage() + kArchive), test.result != ZipArchive::Extracted);
    }
}

// Uses the Linux device /dev/full, where every write fails with "no space left", to get a real
// write error.
TEST_F(ZipArchiveTest, AWriteToAFullDiskFailsTheWrite)
{
    // A small entry fails only when its buffered bytes are flushed, a large one in the write itself.
    const ZipEntry cases[] = {
        ZipEntry::Stored("full.bin", "small"),
        ZipEntry::Deflated("full.bin", "small"),
        ZipEntry::Stored("full.bin", Pattern(40000)),
        ZipEntry::Deflated("full.bin", Pattern(40000)),
    };
    for (const ZipEntry& entry : cases) {
        // Method 0 is a stored entry in the zip format; the size and the method together tell the
        // four rows apart.
        SCOPED_TRACE(std::to_string(entry.plain.size()) + (entry.method == 0 ? " stored" : " deflated"));
        // This removes the previous row's symlink itself, not the device it points to.
        fs::remove_all(Storage() + "DLC");
        WriteArchive(WriteZip({entry}));
        // The link has the entry's name, so the extracted bytes go to the device. It must come
        // after WriteArchive, which creates the folder it stands in.
        fs::create_symlink("/dev/full", Storage() + kDestination + "/full.bin");
        // With unlimited room the failure can come only from the write to the device.
        EXPECT_EQ(ZipArchive::Extract(Storage(), kArchive, kDestination, true,
                                      std::numeric_limits<uint64_t>::max()),
                  ZipArchive::WriteFailed);
        EXPECT_TRUE(fs::exists(Storage() + kArchive));
    }
}

TEST_F(ZipArchiveTest, AMissingArchiveCannotBeOpened)
{
    // The destination exists, so the missing archive is the only reason left to fail.
    fs::create_directories(Storage() + kDestination);
    EXPECT_EQ(ZipArchive::Extract(Client().GetUtils(), kArchive, kDestination, true), ZipArchive::CannotOpen);
}

// Posts five jobs and watches, from inside the completions, when the fifth one starts.
TEST_F(ZipArchiveTest, FourJobsRunAtOnceAndTheFifthStartsWhenOneIsFinishedOnTheUpdate)
{
    const std::string archive = WriteZip({ZipEntry::Deflated("file.txt", "content")});
    std::vector<ZipArchive::Result> results;
    std::vector<size_t> startedAtCompletion;
    // Set after the loop, yet read by the completions. That works because no update is pumped, and
    // so no completion runs, before it is set.
    ZipArchiverRequest* fifth = nullptr;
    // Starts as true so that the check below fails unless the first completion really stored
    // false.
    bool fifthStartedAtFirstCompletion = true;
    for (int job = 0; job < 5; ++job) {
        const std::string folder = "DLC/" + std::to_string(job);
        WriteArchive(archive, folder + ".zip", folder);
        AddZipArchiverRequest(m_Queue, Client().GetUtils(), folder + ".zip", folder, true,
                              [&](ZipArchive::Result result) {
                                  // The list is still empty only in the first completion, which
                                  // must run before the freed place goes to the fifth job.
                                  if (results.empty())
                                      fifthStartedAtFirstCompletion = fifth->started;
                                  results.push_back(result);
                                  startedAtCompletion.push_back(m_Queue.GetStartedCount());
                              });
        ASSERT_EQ(m_Queue.GetRequests().size(), size_t(job + 1));
        // Jobs 0 to 3 start as they are added; job 4 has to wait.
        EXPECT_EQ(m_Queue.GetRequests().back()->started, job < 4) << job;
    }
    fifth = m_Queue.GetRequests().back();
    EXPECT_EQ(m_Queue.GetStartedCount(), 4u);
    ASSERT_TRUE(PumpUntil([&] { return results.size() == 5; }));
    EXPECT_FALSE(fifthStartedAtFirstCompletion);
    for (size_t started : startedAtCompletion)
        EXPECT_LE(started, 4u);
    EXPECT_EQ(results, std::vector<ZipArchive::Result>(5, ZipArchive::Extracted));
    EXPECT_TRUE(m_Queue.GetRequests().empty());
    for (int job = 0; job < 5; ++job) {
        const std::string folder = Storage() + "DLC/" + std::to_string(job);
        EXPECT_EQ(TestSupport::ReadFile(folder + "/file.txt"), "content") << job;
        EXPECT_FALSE(fs::exists(folder + ".zip")) << job;
    }
}

// Six jobs are posted and the queue is destroyed without an update, with four jobs started and two
// waiting.
TEST_F(ZipArchiveTest, DestroyingTheQueueWaitsForItsWorkersAndRunsNoCompletion)
{
    // One MiB per job gives the workers enough to do that the destructor is likely to find them
    // busy.
    const std::string archive = WriteZip({ZipEntry::Deflated("big.bin", Pattern(1 << 20))});
    int completions = 0;
    {
        // The inner scope ends the queue's life before the checks, so the files can be read
        // without further waiting.
        ZipArchive queue;
        for (int job = 0; job < 6; ++job) {
            const std::string folder = "DLC/" + std::to_string(job);
            WriteArchive(archive, folder + ".zip", folder);
            AddZipArchiverRequest(queue, Client().GetUtils(), folder + ".zip", folder, false,
                                  [&](ZipArchive::Result) { ++completions; });
        }
    }
    // The started four have run to their end; their dispatched steps find the queue gone.
    for (int job = 0; job < 4; ++job)
        EXPECT_EQ(TestSupport::ReadFile(Storage() + "DLC/" + std::to_string(job) + "/big.bin"),
                  Pattern(1 << 20));
    // The sixth job never got a place, and destroying the queue must not start it.
    EXPECT_FALSE(fs::exists(Storage() + "DLC/5/big.bin"));
    // Runs whatever the workers handed over; it has to come after the queue is gone to show that
    // no completion follows.
    Client().Update(0.016f);
    EXPECT_EQ(completions, 0);
}

// The queue is destroyed from within its own completion, so the code that calls a completion must
// not touch the queue afterwards.
TEST_F(ZipArchiveTest, ACompletionMayDestroyTheQueue)
{
    WriteArchive(WriteZip({ZipEntry::Deflated("file.txt", "content")}));
    auto queue = std::make_unique<ZipArchive>();
    std::optional<ZipArchive::Result> result;
    AddZipArchiverRequest(*queue, Client().GetUtils(), kArchive, kDestination, false,
                          [&](ZipArchive::Result outcome) {
                              // The result is stored first, so nothing captured is used once the
                              // queue is gone.
                              result = outcome;
                              queue.reset();
                          });
    ASSERT_TRUE(PumpUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, ZipArchive::Extracted);
    EXPECT_EQ(queue, nullptr);
}
}
