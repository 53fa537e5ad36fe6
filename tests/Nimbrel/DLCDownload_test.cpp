// Downloads of content-list entries against content servers of their own on loopback: the servers of
// the list in turn, the refusals, bounded retries while paused, coalesced progress, and a package
// that is unpacked and verified before its finish is reported.
#include "LoopbackPorts.h"
#include "Nimbrel/Context/Server.h"
#include "Nimbrel/Utils/BaseConsole.h"
#include "Nimbrel/Utils/Utils.h"
#include "support/DownloadFixture.h"
#include "support/ZipWriter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using Nimbrel::Context::DLC;
using Nimbrel::Context::DLCFile;
using Error = Nimbrel::Utils::DownloadListener::Error;
using nlohmann::json;
using ServicesPeer::Fault;
using ServicesPeer::FaultKind;

// The request path is made of the entry's "p", here "content", and its name, so kPath must stay
// "/content/" followed by kName. A fault scripted on another path would not meet the download.
constexpr const char* kName = "f.zip";
constexpr const char* kPath = "/content/f.zip";
const std::string kPayload = "the unpacked content of f";
// As long as the payload, so that only the hash tells them apart.
const std::string kWrongPayload = "the unpacked content of g";

// A package holding the one file "f".
std::string Package(const std::string& payload)
{
    return TestSupport::WriteZip({TestSupport::ZipEntry::Deflated("f", payload)});
}

bool Exists(const std::string& path)
{
    // With an error_code the lookup answers false for a missing folder instead of throwing, so
    // tests can ask about a file before anything has created the content folder.
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// A test calls ServeHosts first, as that adds the hosts, opens the session and puts the list in
// place. Then it scripts what goes wrong with Fail, starts the download and pumps frames until
// `game` has recorded an end. The journals of the hosts tell which of them were asked.
class DLCDownloadTest : public TestSupport::DownloadFixture
{
protected:
    // Hosts serving the package, or its wrong twin; the list names them in order.
    void ServeHosts(const std::vector<bool>& right, const json& entry = json::object())
    {
        // Each host is added, filled and named in one pass, so that an index means the same host
        // in Host(i), in Requests(i) and in the list's order of servers.
        for (size_t i = 0; i < right.size(); ++i) {
            AddHost();
            Serve(i, kName, Package(right[i] ? kPayload : kWrongPayload));
            href.push_back(HostName(i));
        }
        StartClient();
        // Downloads then carry the player the session opened for.
        ASSERT_TRUE(PumpUntilOpened());
        // The overrides are laid over a valid entry key by key: {{"h", ""}} blanks the hash and
        // leaves the path and size as they were.
        json file = ListEntry();
        file.update(entry);
        ASSERT_TRUE(Content().ParseDLC({{"cid", "c"}, {"href", href}, {"files", {{kName, file}}}}, false));
    }
    // The two measures belong to different things: "h" is the MD5 of the payload after unpacking,
    // while "s" is the length of the zip that is sent.
    static json ListEntry()
    {
        return {
            {"p", "content"}, {"h", ServicesPeer::Peer::Md5Hex(kPayload)}, {"s", Package(kPayload).size()}};
    }
    // A status of 0 leaves the fault as OnPath made it, which suits CloseWithoutReply, where no
    // reply exists to carry a status. `times` says how many requests meet the fault.
    void Fail(size_t host, FaultKind kind, int status = 0, int times = 1)
    {
        Fault fault = Fault::OnPath(kPath, kind).Times(times);
        if (status != 0)
            fault.WithStatus(status);
        ASSERT_TRUE(Host(host).ScriptFault(fault));
    }
    // Counts the downloads the host was asked for, whatever it answered: a request that got a 500
    // counts as one.
    size_t Requests(size_t host) { return Host(host).GetJournal().downloads.size(); }
    // Looks the name up on each call, so after a new ParseDLC it gives the entry of the current
    // list. The result of the lookup is dereferenced at once, so the name must still be listed.
    DLCFile& Entry() { return *Content().FindFile(kName); }
    // An archive unpacks beside itself: the checked file of "f.zip" is its name without ".zip",
    // hence "DLC/f".
    std::string Unpacked() { return TestSupport::ReadFile(storage.Path() + "DLC/f"); }
    // The files left in the content folder, by name.
    std::vector<std::string> ContentFiles()
    {
        // If the folder does not exist, the iterator with an error_code starts at its end, and the
        // answer is an empty list rather than an exception.
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& file : std::filesystem::directory_iterator(storage.Path() + "DLC", error))
            names.push_back(file.path().filename().string());
        return names;
    }

    TestSupport::RecordingDownloadListener game;
    std::vector<std::string> href;
};

// Hosts 0 and 1 answer 500 and 503 once each, so the third request, to host 2, is the one that
// brings the file. One request per host shows that a failed server is left behind and not asked
// again.
TEST_F(DLCDownloadTest, ServersAreTriedInTurnUntilOneServes)
{
    ServeHosts({true, true, true});
    Fail(0, FaultKind::Status, 500);
    Fail(1, FaultKind::Status, 503);
    ASSERT_EQ(Content().Download(&game, kName, false), DLC::OK);
    EXPECT_TRUE(Entry().IsDownloading());
    // The second call is refused while the entry is marked as downloading. It must not add an end
    // of its own, which the count of one end below confirms.
    EXPECT_EQ(Content().Download(&game, kName, false), DLC::AlreadyDownloading);
    ASSERT_TRUE(PumpUntilEnds(game, 1));
    const auto ends = game.Ends();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].kind, "finish");
    // A finish is told with the list's own entry, so the game may compare the pointer with what
    // FindFile gives.
    EXPECT_EQ(ends[0].file, &Entry());
    EXPECT_FALSE(Entry().IsDownloading());
    EXPECT_EQ(Unpacked(), kPayload);
    // The archive is removed once its content is unpacked; what stays in the folder is "DLC/f".
    EXPECT_FALSE(Exists(storage.Path() + "DLC/f.zip"));
    EXPECT_EQ(Requests(0), 1u);
    EXPECT_EQ(Requests(1), 1u);
    EXPECT_EQ(Requests(2), 1u);
    EXPECT_EQ(Host(2).GetJournal().downloads[0].player, Session().GetPlayerId(true));
}

// Every listed host gets one request before the download gives up. The error is Other because the
// servers did answer, though with a 500; a connection closed without a reply gives
// ConnectionFailed instead.
TEST_F(DLCDownloadTest, AllServersFailingEndsWithEndOfServers)
{
    ServeHosts({true, true, true});
    for (size_t host = 0; host < 3; ++host)
        Fail(host, FaultKind::Status, 500);
    ASSERT_EQ(Content().Download(&game, kName, false), DLC::OK);
    ASSERT_TRUE(PumpUntilEnds(game, 1));
    const auto ends = game.Ends();
    EXPECT_EQ(ends[0].kind, "fail");
    EXPECT_EQ(ends[0].error, Error::Other);
    EXPECT_EQ(ends[0].status, DLC::EndOfServers);
    // A transfer's failure is told with the download's copy of the entry.
    EXPECT_NE(ends[0].file, &Entry());
    // The listener was given a copy, so the list's entry has to be looked at separately: its flag
    // must be cleared too, or a later Download would answer AlreadyDownloading.
    EXPECT_FALSE(Entry().IsDownloading());
    for (size_t host = 0; host < 3; ++host)
        EXPECT_EQ(Requests(host), 1u);
}

TEST_F(DLCDownloadTest, RefusalsStartNothing)
{
    // The host still runs and serves the package, but the next list replaces this one and names no
    // servers. A request reaching host 0 would therefore mean that a refused download was started
    // anyway.
    ServeHosts({true});
    ASSERT_TRUE(Content().ParseDLC({{"cid", "d"},
                                    {"href", json::array()},
                                    {"files",
                                     {{kName, {{"p", "content"}}},
                                      {"big.zip", {{"p", "content"}, {"s", 1}, {"su", int64_t(1) << 62}}}}}},
                                   false));
    EXPECT_EQ(Content().Download(&game, "absent.zip", false), DLC::FileNotFound);
    EXPECT_EQ(Content().Download(&game, kName, false), DLC::ServersNotExist);
    EXPECT_FALSE(Entry().IsDownloading());
    // The unpacked size of 1 << 62 bytes, about 4.6 million terabytes, decides here although the
    // archive is listed with 1 byte. The list has no servers either, so this answer also shows
    // that the room is checked before the servers.
    EXPECT_EQ(Content().Download(&game, "big.zip", false), DLC::NotEnoughSpace);
    EXPECT_FALSE(Content().FindFile("big.zip")->IsDownloading());
    // A frame is run so that a call queued for the listener by one of the refusals would be
    // delivered and seen.
    Client().Update(0.016f);
    EXPECT_TRUE(game.calls.empty());
    EXPECT_EQ(Requests(0), 0u);
}

// Force passes over the check made by Download itself, which is why the same entry is first
// refused and then accepted. The failure then comes through the listener: the error names the file
// side, and the status says that the single server is used up.
TEST_F(DLCDownloadTest, TooLittleRoomIsTriedAnywayWithForce)
{
    ServeHosts({true}, {{"s", int64_t(1) << 62}, {"su", int64_t(1) << 62}});
    EXPECT_EQ(Content().Download(&game, kName, false), DLC::NotEnoughSpace);
    ASSERT_EQ(Content().Download(&game, kName, true), DLC::OK);
    ASSERT_TRUE(PumpUntilEnds(game, 1));
    EXPECT_EQ(game.Ends()[0].kind, "fail");
    EXPECT_EQ(game.Ends()[0].error, Error::FileError);
    EXPECT_EQ(game.Ends()[0].status, DLC::EndOfServers);
    // The forced download checks the room itself before it asks the server.
    EXPECT_EQ(Requests(0), 0u);
}

// An entry built from a path text does not use the content servers, so its 500 is final. Host 1 is
// in the list and working, and would be asked if the download fell back on the list.
TEST_F(DLCDownloadTest, EntryNotFromTheListIsNotRetried)
{
    ServeHosts({true, true});
    // The entry holds a pointer to this server, not a copy, so the server has to live until the
    // download has ended.
    Nimbrel::Context::Server own(HostName(0), 0, 3);
    auto* file = new DLCFile(&Content(), "own.zip", "content");
    file->SetServer(&own);
    Content().AddFile(file);
    ASSERT_TRUE(Host(0).ScriptFault(Fault::OnPath("/content/own.zip", FaultKind::Status).WithStatus(500)));
    ASSERT_EQ(Content().Download(&game, "own.zip", false), DLC::OK);
    ASSERT_TRUE(PumpUntilEnds(game, 1));
    EXPECT_EQ(game.Ends()[0].kind, "fail");
    EXPECT_EQ(game.Ends()[0].status, DLC::EndOfServers);
    ASSERT_EQ(Requests(0), 1u);
    EXPECT_EQ(Host(0).GetJournal().downloads[0].path, "/content/own.zip");
    EXPECT_EQ(Requests(1), 0u);
}

TEST_F(DLCDownloadTest, RetriesWhilePausedAreBounded)
{
    ServeHosts({true});
    // Times of -1 keeps the fault in force for each retry. With a fixed number the fault could run
    // out, and a retry would then succeed before the bound is reached.
    Fail(0, FaultKind::CloseWithoutReply, 0, -1);
    Client().OnPause();
    ASSERT_EQ(Content().Download(&game, kName, false), DLC::OK);
    // The retries wait for the client's clock, which each frame moves on.
    ASSERT_TRUE(PumpFrames([&] { return !game.Ends().empty(); }, 250));
    // The first request is not a retry, so the host sees one more than the bound. With one server
    // in the list there is no next one to turn to, and the download ends there.
    EXPECT_EQ(Requests(0), 1u + DLC::kPausedRetries);
    EXPECT_EQ(game.Ends()[0].kind, "fail");
    EXPECT_EQ(game.Ends()[0].error, Error::ConnectionFailed);
    EXPECT_EQ(game.Ends()[0].status, DLC::EndOfServers);
    Client().OnResume();
}

TEST_F(DLCDownloadTest, ProgressIsCoalescedAndNeverAfterTheFinish)
{
    ServeHosts({true});
    // The held reply keeps the transfer open without bytes arriving, so the progress the game
    // hears is what this test reports by hand.
    ASSERT_TRUE(Host(0).ScriptFault(Fault::OnPath(kPath, FaultKind::Hold)));
    ASSERT_EQ(Content().Download(&game, kName, false), DLC::OK);
    // The request has to reach the host before progress is set, so that the reports belong to a
    // transfer that is under way.
    ASSERT_TRUE(
        Host(0).WaitFor([](const ServicesPeer::Journal& journal) { return !journal.downloads.empty(); },
                        std::chrono::seconds(30)));
    // The client's first download has id 1.
    Content().SetProgress(1, 10, 100);
    Content().SetProgress(1, 20, 100);
    Content().SetProgress(1, 30, 100);
    // Three reports were made before this frame: 10, 20 and 30 of 100. The frame hands over the
    // last one, and the second frame has nothing new to tell, which leaves one call with 30.
    Client().Update(0.016f);
    Client().Update(0.016f);
    ASSERT_EQ(game.calls.size(), 1u);
    EXPECT_EQ(game.calls[0].kind, "progress");
    EXPECT_EQ(game.calls[0].done, 30u);
    EXPECT_EQ(game.calls[0].total, 100u);
    // Repeating 30 of 100 changes nothing, so it makes no further call.
    Content().SetProgress(1, 30, 100);
    Client().Update(0.016f);
    EXPECT_EQ(game.calls.size(), 1u);

    Host(0).Release();
    ASSERT_TRUE(PumpUntilEnds(game, 1));
    // This report names a download that has already ended. It must be dropped, since a game that
    // has heard the finish may have let go of its progress display.
    Content().SetProgress(1, 99, 100);
    Client().Update(0.016f);
    Client().Update(0.016f);
    ASSERT_EQ(game.calls.back().kind, "finish");
}

// Host 0 sends a whole package that unpacks well, so the MD5 of the unpacked file is what rejects
// it. The next server is thus tried after a failed check just as after a failed transfer, and its
// content replaces the wrong one.
TEST_F(DLCDownloadTest, MismatchRemovesTheArchiveAndTriesTheNextServer)
{
    ServeHosts({false, true});
    ASSERT_EQ(Content().Download(&game, kName, false), DLC::OK);
    ASSERT_TRUE(PumpUntilEnds(game, 1));
    EXPECT_EQ(game.Ends()[0].kind, "finish");
    EXPECT_EQ(Requests(0), 1u);
    EXPECT_EQ(Requests(1), 1u);
    EXPECT_EQ(Unpacked(), kPayload);
}

TEST_F(DLCDownloadTest, MismatchAtTheLastServerFailsAsUnknown)
{
    ServeHosts({false, false});
    ASSERT_EQ(Content().Download(&game, kName, false), DLC::OK);
    ASSERT_TRUE(PumpUntilEnds(game, 1));
    const auto end = game.Ends()[0];
    EXPECT_EQ(end.kind, "fail");
    EXPECT_EQ(end.error, Error::Other);
    // The last failure came from the check and not from a transfer, which changes what the game
    // hears: the status is Unknown instead of EndOfServers, and the file is the list's own entry
    // instead of a copy.
    EXPECT_EQ(end.status, DLC::Unknown);
    EXPECT_EQ(end.file, &Entry());
    EXPECT_FALSE(Entry().IsDownloading());
    EXPECT_FALSE(Exists(storage.Path() + "DLC/f.zip"));
}

// An archive with an empty hash has nothing to prove its content by, so it counts as failed even
// when the bytes are right. A plain file without a hash is treated differently and passes.
TEST_F(DLCDownloadTest, PackageListedWithoutHashFailsItsCheck)
{
    ServeHosts({true}, {{"h", ""}});
    ASSERT_EQ(Content().Download(&game, kName, false), DLC::OK);
    ASSERT_TRUE(PumpUntilEnds(game, 1));
    EXPECT_EQ(game.Ends()[0].kind, "fail");
    EXPECT_EQ(game.Ends()[0].status, DLC::Unknown);
}

TEST_F(DLCDownloadTest, ADamagedPackageIsRefusedWithItsReasonAndLeavesNothing)
{
    const std::string large(20000, 'x');
    // Sixty bytes reach past the 30-byte local header that opens a zip but lose the records at its
    // end, so the archive begins well and breaks off.
    const std::string cut = Package(large + kPayload).substr(0, 60);
    // The bomb is built with figures of 4 << 20 = 4194304 bytes, while its entry allows 1000
    // unpacked bytes. Unpacking has to stop at the listed size and not write on to the end.
    const std::string bomb =
        TestSupport::WriteZip({TestSupport::ZipEntry::Bomb("f", uint64_t(4) << 20, uint32_t(4) << 20)});
    // `served` is what the host sends, `entry` is laid over ListEntry, and `reason` is compared
    // word for word with what the list's entry reports.
    struct Case
    {
        const char* name;
        std::string served;
        json entry;
        std::string reason;
    };
    // The cut zip and the bomb are listed with their true lengths, so their transfers complete and
    // the unpacking is what fails. The third case lists 10 bytes too few, so there the transfer is
    // stopped and the reason gives both sizes.
    const Case cases[] = {
        {"a wrong hash", Package(kWrongPayload), json::object(), "its hash does not match the list"},
        {"a zip cut short", cut, {{"s", cut.size()}}, "an entry is damaged or unpacks past its listed size"},
        {"a list size smaller than the file",
         Package(kPayload),
         {{"s", Package(kPayload).size() - 10}},
         "its " + std::to_string(Package(kPayload).size()) + " bytes pass the listed " +
             std::to_string(Package(kPayload).size() - 10)},
        {"a bomb past the listed unpacked size",
         bomb,
         {{"s", bomb.size()}, {"su", 1000}},
         "an entry is damaged or unpacks past its listed size"},
    };
    // Host and client are started once; each case then swaps the package and the list under them.
    ServeHosts({true});
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Serve(0, kName, test.served);
        json entry = ListEntry();
        entry.update(test.entry);
        ASSERT_TRUE(
            Content().ParseDLC({{"cid", test.name}, {"href", href}, {"files", {{kName, entry}}}}, false));
        // The calls of the case before are dropped, because PumpUntilEnds would otherwise find an
        // old end and return at once.
        game.calls.clear();
        ASSERT_EQ(Content().Download(&game, kName, false), DLC::OK);
        ASSERT_TRUE(PumpUntilEnds(game, 1));
        const auto ends = game.Ends();
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0].kind, "fail");
        EXPECT_EQ(ends[0].error, Error::Other);
        EXPECT_EQ(Entry().GetFailureReason(), test.reason);
        // Neither the archive nor a half-written "f" may remain, as a leftover could be taken for
        // content or for the start of a resumed download.
        EXPECT_EQ(ContentFiles(), std::vector<std::string>());
    }
}

// With a package of P bytes listed as P + 50, the first download gets all P bytes, ends short and
// keeps them. The second asks from P, where the host has nothing left and answers 416, and then
// asks again from 0, gets P bytes and ends short too. That makes one request for the first attempt
// and two for the second.
TEST_F(DLCDownloadTest, AResumeTheServerCannotServeStartsFromZeroOnceThenFails)
{
    // The list says the file is longer than it is: each download ends short of it.
    ServeHosts({true}, {{"s", Package(kPayload).size() + 50}});
    for (size_t attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        game.calls.clear();
        ASSERT_EQ(Content().Download(&game, kName, false), DLC::OK);
        ASSERT_TRUE(PumpUntilEnds(game, 1));
        ASSERT_EQ(game.Ends().size(), 1u);
        EXPECT_EQ(game.Ends()[0].kind, "fail");
    }
    const auto downloads = Host(0).GetJournal().downloads;
    ASSERT_EQ(downloads.size(), 3u);
    EXPECT_EQ(downloads[0].rangeStart, 0);
    // The bytes kept from the first are refused, and the file is asked for once more from its start.
    EXPECT_EQ(downloads[1].rangeStart, static_cast<int64_t>(Package(kPayload).size()));
    EXPECT_EQ(downloads[1].status, 416);
    EXPECT_EQ(downloads[2].rangeStart, 0);
    EXPECT_EQ(downloads[2].status, 200);
}

// One download over two hosts that both serve the package, and what it meets on its way.
enum class Twist
{
    // The entry has a server of its own, whose host text names the port; its port setting names a
    // closed one.
    OwnServerNamingItsPort,
    // The unpacked file's place is a device that is always full.
    NoRoomToUnpack,
    // A new list drops the entry while it downloads.
    EntryDropped,
};

struct DownloadEnd
{
    // The name becomes part of the test's name in the suite, so it may hold letters, digits and
    // underscores but no spaces.
    const char* name;
    Twist twist;
    // Downloads asked of each host.
    std::vector<size_t> requests;
    // What the game hears at the end, of the list's entry; nothing when empty.
    std::optional<TestSupport::RecordingDownloadListener::Call> end;
};

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of
// DownloadEnd. Without it a failing case would be printed as raw bytes.
void PrintTo(const DownloadEnd& end, std::ostream* out)
{
    *out << end.name;
}

// Start puts the twist in place and starts the download, and AwaitEnd waits for the sign that it
// is over. The test body then compares what the game heard and what each host was asked.
class DLCDownloadEndTest : public DLCDownloadTest, public ::testing::WithParamInterface<DownloadEnd>
{
protected:
    // Starts the download with the twist in place.
    void Start(Twist twist)
    {
        switch (twist) {
        case Twist::OwnServerNamingItsPort: {
            // Were the port setting preferred to the one in the host text, the connection would go
            // to a closed port and host 1 would see no request. The server is kept in a member
            // because the download runs on after Start returns.
            m_Own = std::make_unique<Nimbrel::Context::Server>(HostName(1), TestSupport::ClosedPort(), 3);
            json entry = ListEntry();
            // This turns off the content servers for the entry, so host 0, first in the list, is
            // not asked.
            entry["cdn"] = false;
            auto* file = new DLCFile(&Content(), kName, entry);
            file->SetServer(m_Own.get());
            Content().AddFile(file);
            break;
        }
        case Twist::NoRoomToUnpack: {
            // The package's file is not the one the list checks, so that a walk taking the failed
            // write for a success ends in a mismatch instead of a read of the endless device.
            for (size_t host = 0; host < 2; ++host)
                Serve(host, kName, TestSupport::WriteZip({TestSupport::ZipEntry::Deflated("g", kPayload)}));
            std::filesystem::create_directories(storage.Path() + "DLC");
            // Writing to /dev/full fails with "no space left", so unpacking "g" through the link
            // meets a full disk while the archive itself is stored as usual. The link must be
            // there before the download starts.
            std::filesystem::create_symlink("/dev/full", storage.Path() + "DLC/g");
            break;
        }
        case Twist::EntryDropped:
            // The log is captured before the download starts, as it is the one sign of this
            // twist's end.
            Client().GetConsole()->SetLogLevel(2);
            Client().GetConsole()->SetLogCallback([this](int, const std::string& line) {
                log += line + "\n";
                return true;
            });
            break;
        }
        ASSERT_EQ(Content().Download(&game, kName, false), DLC::OK);
        // The list is replaced before the next frame is pumped, so the entry is already gone when
        // the finished transfer comes to be checked.
        if (twist == Twist::EntryDropped) {
            ASSERT_TRUE(Content().ParseDLC({{"cid", "d"}, {"href", href}, {"files", json::object()}}, false));
        }
    }
    // A dropped entry brings the game no end at all, so waiting for one would run out; the wait is
    // for the log line instead.
    [[nodiscard]] bool AwaitEnd(Twist twist)
    {
        if (twist != Twist::EntryDropped)
            return PumpUntilEnds(game, 1);
        // The failed check is handled in the same step that logs the entry's absence.
        return PumpFrames(
            [&] { return log.find("DLC::CheckAsync('f.zip', 'File not found')") != std::string::npos; });
    }

    std::string log;

private:
    std::unique_ptr<Nimbrel::Context::Server> m_Own;
};

TEST_P(DLCDownloadEndTest, EndsAsTheTwistDemands)
{
    const DownloadEnd& test = GetParam();
    ServeHosts({true, true});
    Start(test.twist);
    ASSERT_TRUE(AwaitEnd(test.twist));
    const auto ends = game.Ends();
    // This branch must not call Entry(), since the name is no longer in the list.
    if (!test.end) {
        EXPECT_EQ(ends.size(), 0u);
    } else {
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0].kind, test.end->kind);
        EXPECT_EQ(ends[0].status, test.end->status);
        EXPECT_EQ(ends[0].error, test.end->error);
        EXPECT_EQ(ends[0].file, &Entry());
        // The flag is taken from the recorded call, so the entry must already be free when the
        // game hears of the end; a game may want to start the download again from there.
        EXPECT_FALSE(ends[0].downloading);
    }
    for (size_t host = 0; host < test.requests.size(); ++host)
        EXPECT_EQ(Requests(host), test.requests[host]) << host;
}

using GameCall = TestSupport::RecordingDownloadListener::Call;

// A full disk would be just as full with the next server's package, so the second row expects no
// request to host 1. Status and error are compared for a finish too, which is why the first row
// spells out Error::Other and DLC::None.
INSTANTIATE_TEST_SUITE_P(
    DLCDownloads, DLCDownloadEndTest,
    ::testing::Values(DownloadEnd{"OwnServerNamingItsPort",
                                  Twist::OwnServerNamingItsPort,
                                  {0, 1},
                                  GameCall{"finish", kName, Error::Other, 0, 0, DLC::None}},
                      DownloadEnd{"NoRoomToUnpack",
                                  Twist::NoRoomToUnpack,
                                  {1, 0},
                                  GameCall{"fail", kName, Error::FileError, 0, 0, DLC::NotEnoughSpace}},
                      DownloadEnd{"EntryDropped", Twist::EntryDropped, {1, 0}, std::nullopt}),
    [](const ::testing::TestParamInfo<DownloadEnd>& info) { return info.param.name; });
}
