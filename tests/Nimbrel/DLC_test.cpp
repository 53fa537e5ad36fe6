// The content context's list: parsed from a reply, stored under the game version and back after a
// restart, refused whole when its shape is wrong, entries with names that would leave the content
// folder dropped; and the checks of local files against the list's MD5.
#include "Nimbrel/Commands/UpdateDLC.h"
#include "Nimbrel/Utils/BaseConsole.h"
#include "Nimbrel/Utils/Utils.h"
#include "support/DownloadFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace
{
using Nimbrel::Context::DLC;
using Nimbrel::Context::DLCFile;
using nlohmann::json;

// Notes each list that is announced, by its id and by whether it came from the store or from a
// reply, so that tests can check the number of announcements as well as their source.
class ParsedListener : public TestSupport::NullManagerListener
{
public:
    void OnDLCParsed(Nimbrel::Context::DLC* dlc, bool fromStore) override
    {
        parsed.push_back({dlc->GetCid(), fromStore});
    }
    std::vector<std::pair<std::string, bool>> parsed;
};

class DLCTest : public TestSupport::DownloadFixture
{
protected:
    // The base fixture is set up first, and the listener is in place before a test creates the
    // client, so that a stored list loaded at the start is heard too.
    void SetUp() override
    {
        DownloadFixture::SetUp();
        UseListener(&listener);
    }

    // Warnings too: the console's default verbosity drops them.
    void CaptureLog()
    {
        Client().GetConsole()->SetLogLevel(2);
        Client().GetConsole()->SetLogCallback([this](int, const std::string& line) {
            log += line + "\n";
            return true;
        });
    }
    // The game version is part of the key, so a list stored by one version is not picked up by
    // another.
    std::string StoreKey() { return std::string(DLC::kStoreKey) + platform.gameVersion; }

    ParsedListener listener;
    std::string log;
};

const json kList = {
    {"cid", "list-1"},
    {"href", {"cdn-a.example", "https://cdn-b.example"}},
    {"files",
     {{"game-config.json.zip",
       {{"p", "config"}, {"h", "0123456789abcdef0123456789abcdef"}, {"s", 10}, {"su", 40}}},
      {"loc.zip", {{"p", 5}, {"h", ""}, {"s", "10"}, {"cdn", "no"}}},
      {"plain.txt", {{"cdn", false}}}}},
};

// The list arrives with a reply first, then the client is destroyed and made anew on the same
// platform, whose stored strings remain. The second announcement differs from the first in its
// flag, which is true for a list from the store.
TEST_F(DLCTest, ListFromReplyIsStoredAndBackAfterRestart)
{
    std::string error;
    ASSERT_TRUE(peer.Configure(json{{"dlc", kList}}.dump(), &error)) << error;
    StartClient();
    ASSERT_TRUE(PumpUntil([&] { return !listener.parsed.empty(); }));
    EXPECT_EQ(listener.parsed.front(), std::make_pair(std::string("list-1"), false));
    EXPECT_EQ(Content().GetServers(), (std::vector<std::string>{"cdn-a.example", "https://cdn-b.example"}));
    ASSERT_EQ(Content().GetFiles().size(), 3u);
    const DLCFile* config = Content().FindFile("game-config.json.zip");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->GetPath(), "config");
    EXPECT_EQ(config->GetUnpackedSize(), 40);
    // Fields of the wrong kind take their defaults.
    const DLCFile* location = Content().FindFile("loc.zip");
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->GetPath(), "");
    EXPECT_EQ(location->GetSize(), 0);
    EXPECT_TRUE(location->UsesContentServers());
    EXPECT_FALSE(Content().FindFile("plain.txt")->UsesContentServers());
    // The stored text is the list as received, with the fields of the wrong kind still in it; the
    // defaults are applied when the entries are read.
    EXPECT_EQ(json::parse(platform.GetStoredString(StoreKey())), kList);

    ResetClient();
    listener.parsed.clear();
    // The peer now offers no list, so the one found after the restart can come from nowhere but
    // the store.
    ASSERT_TRUE(peer.Configure(R"({"dlc": null})", &error)) << error;
    StartClient();
    Client().Update(0.016f);
    ASSERT_EQ(listener.parsed.size(), 1u);
    EXPECT_EQ(listener.parsed.front(), std::make_pair(std::string("list-1"), true));
    EXPECT_NE(Content().FindFile("game-config.json.zip"), nullptr);
}

TEST_F(DLCTest, RequestsAfterAListCarryItsId)
{
    std::string error;
    ASSERT_TRUE(peer.Configure(json{{"dlc", kList}}.dump(), &error)) << error;
    StartClient();
    ASSERT_TRUE(PumpUntilOpened());
    ASSERT_TRUE(PumpUntil([&] { return !listener.parsed.empty(); }));
    // The count is taken before the command is sent, so that the wait ends at the new request and
    // not at one already in the journal.
    const size_t before = Journal().requests.size();
    Client().Send(Client().GetCommand<Nimbrel::Commands::UpdateDLC>(), json(), nullptr, true);
    ASSERT_TRUE(PumpUntil([&] { return Journal().requests.size() > before; }));
    const json body = json::parse(Journal().requests.back().body);
    EXPECT_EQ(body["data"]["cid"], "list-1");
    // The peer recognises the id as its current one and leaves the list out of the reply.
    EXPECT_FALSE(json::parse(Journal().requests.back().reply)["data"].contains("dlc"));
}

TEST_F(DLCTest, ListsOfTheWrongShapeChangeNothing)
{
    Client();
    CaptureLog();
    ASSERT_TRUE(Content().ParseDLC(kList, false));
    // This frame delivers the announcement of the good list, which is then cleared. Left waiting,
    // it would turn up after the refusals and look as if one of them had been accepted.
    Client().Update(0.016f);
    listener.parsed.clear();
    const std::string stored = platform.GetStoredString(StoreKey());
    // In turn: not an object, no "href", an id that is a number, a number among the servers,
    // "href" as a text, and "files" as an array. A wrong field inside one file's entry is
    // forgiven, but these make the whole list unusable.
    const json refused[] = {
        json::array(),
        {{"cid", "x"}, {"files", json::object()}},
        {{"cid", 1}, {"href", json::array()}, {"files", json::object()}},
        {{"cid", "x"}, {"href", {"a", 2}}, {"files", json::object()}},
        {{"cid", "x"}, {"href", "a"}, {"files", json::object()}},
        {{"cid", "x"}, {"href", json::array()}, {"files", json::array()}},
    };
    for (const json& list : refused) {
        SCOPED_TRACE(list.dump());
        log.clear();
        EXPECT_FALSE(Content().ParseDLC(list, false));
        EXPECT_NE(log.find("DLC::ParseDLC Failed('json parse error')"), std::string::npos) << log;
        // The id, the entries and the stored text are compared together, since a refusal halfway
        // through could leave a new id with old files or spoil the list for the next start.
        EXPECT_EQ(Content().GetCid(), "list-1");
        EXPECT_EQ(Content().GetFiles().size(), 3u);
        EXPECT_EQ(platform.GetStoredString(StoreKey()), stored);
    }
    // The frame would deliver an announcement that a refused list had queued.
    Client().Update(0.016f);
    EXPECT_TRUE(listener.parsed.empty());

    // A later list is taken as usual, an empty one empties the list.
    EXPECT_TRUE(
        Content().ParseDLC({{"cid", "empty"}, {"href", json::array()}, {"files", json::object()}}, false));
    EXPECT_TRUE(Content().GetFiles().empty());
    EXPECT_TRUE(Content().GetServers().empty());
}

TEST_F(DLCTest, NamesThatLeaveTheContentFolderOrNameAFolderAreDropped)
{
    Client();
    CaptureLog();
    // The separators and drive letters of every platform count, whichever one runs the test.
    // "a/../../x.zip" goes down one folder and up two, so it ends outside. ".zip" loses its ending
    // when unpacked and leaves an empty name, which is the content folder itself.
    const char* unsafe[] = {"../x.zip", "/x.zip", "\\x.zip", "C:x.zip", "a/../../x.zip", "a\\..\\x.zip", "..",
                            ".", "",
                            // Their checked files would be folders.
                            ".zip", "a/.zip", "a/", "a/."};
    // The last two have harmless names but a "p" that climbs or starts at the root, so the path is
    // checked as well as the name.
    json files = {{"ok/inside.zip", json::object()},
                  {"fine.zip", {{"p", "packs/2"}}},
                  {"up.zip", {{"p", "../up"}}},
                  {"rooted.zip", {{"p", "/root"}}}};
    for (const char* name : unsafe)
        files[name] = json::object();
    // The length of 8 is needed to keep the zero byte: without it the string would end there and
    // be the ordinary name "nul".
    files[std::string("nul\0.zip", 8)] = json::object();
    ASSERT_TRUE(Content().ParseDLC({{"cid", "c"}, {"href", json::array()}, {"files", files}}, false));
    std::vector<std::string> kept;
    for (const auto& [name, entry] : Content().GetFiles())
        kept.push_back(name);
    EXPECT_EQ(kept, (std::vector<std::string>{"fine.zip", "ok/inside.zip"}));
    EXPECT_NE(log.find("DLC::ParseDLC('../x.zip', 'Unsafe file path dropped')"), std::string::npos) << log;
    EXPECT_NE(log.find("DLC::ParseDLC('up.zip', 'Unsafe file path dropped')"), std::string::npos) << log;

    // An entry the game adds with such a name is refused when it is downloaded.
    Content().AddFile(new DLCFile(&Content(), "../escape.bin", "files"));
    EXPECT_EQ(Content().Download(nullptr, "../escape.bin", true), DLC::Unknown);
}

// The stored text breaks off in the middle of a string. The client starts as if nothing had been
// stored, with no announcement and an empty id.
TEST_F(DLCTest, StoredListThatDoesNotParseIsIgnored)
{
    platform.SetStoredString(StoreKey(), "{\"cid\": \"half");
    StartClient();
    Client().Update(0.016f);
    EXPECT_TRUE(listener.parsed.empty());
    EXPECT_EQ(Content().GetCid(), "");
}

TEST_F(DLCTest, ChecksCompareTheUnpackedFileWithTheHash)
{
    const std::string bytes = "unpacked content";
    const std::string md5 = ServicesPeer::Peer::Md5Hex(bytes);
    // Archives are checked by what they unpack to, so the file for "good.zip" is "DLC/good";
    // "plain.txt" is no archive and is checked under its own name.
    storage.WriteFile("DLC/good", bytes);
    storage.WriteFile("DLC/bad", bytes + "!");
    storage.WriteFile("DLC/plain.txt", bytes);
    Client();
    ASSERT_TRUE(Content().ParseDLC({{"cid", "c"},
                                    {"href", json::array()},
                                    {"files",
                                     {{"good.zip", {{"h", md5}}},
                                      {"bad.zip", {{"h", md5}}},
                                      {"missing.zip", {{"h", md5}}},
                                      {"nohash.zip", json::object()},
                                      {"plain.txt", {{"h", ""}}}}}},
                                   false));
    struct Case
    {
        const char* name;
        bool intact;
    };
    // "plain.txt" and "nohash.zip" both lack a hash but come out differently: a plain file without
    // one passes, an archive without one fails. "absent.zip" is not in the list at all, and
    // "missing.zip" is listed but has no unpacked file.
    const Case cases[] = {
        {"absent.zip", false}, {"plain.txt", true}, {"nohash.zip", false},
        {"good.zip", true},    {"bad.zip", false},  {"missing.zip", false},
    };
    for (const Case& check : cases) {
        SCOPED_TRACE(check.name);
        EXPECT_EQ(Content().Check(check.name), check.intact);
        bool called = false;
        // The result starts as the opposite of what is expected, so the comparison below can hold
        // only if the callback has set it.
        bool intact = !check.intact;
        DLCFile* reported = nullptr;
        Content().CheckAsync(check.name, [&](DLCFile* file, bool result) {
            called = true;
            intact = result;
            reported = file;
        });
        ASSERT_TRUE(PumpFrames([&] { return called; }));
        EXPECT_EQ(intact, check.intact);
        // For "absent.zip" both sides are null: the callback still comes for an unknown name, but
        // without an entry.
        EXPECT_EQ(reported, Content().FindFile(check.name));
    }
}

// The check runs across frames, and the list may be replaced in between. The entry is therefore
// looked up again by name when the MD5 is ready, and the callback gets null instead of a pointer
// to an entry that is gone.
TEST_F(DLCTest, EntryDroppedWhileItsMd5RunsIsReportedGone)
{
    storage.WriteFile("DLC/good", "bytes");
    Client();
    CaptureLog();
    ASSERT_TRUE(Content().ParseDLC({{"cid", "c"},
                                    {"href", json::array()},
                                    {"files", {{"good.zip", {{"h", ServicesPeer::Peer::Md5Hex("bytes")}}}}}},
                                   false));
    bool called = false;
    bool intact = true;
    // It starts as the real entry, so that the null expected at the end must have come from the
    // callback.
    DLCFile* reported = &*Content().GetFiles().begin()->second;
    Content().CheckAsync("good.zip", [&](DLCFile* file, bool result) {
        called = true;
        intact = result;
        reported = file;
    });
    // The new list comes before the update that would deliver the MD5.
    ASSERT_TRUE(
        Content().ParseDLC({{"cid", "d"}, {"href", json::array()}, {"files", json::object()}}, false));
    ASSERT_TRUE(PumpFrames([&] { return called; }));
    EXPECT_EQ(reported, nullptr);
    EXPECT_FALSE(intact);
    // The words "after check async" set this case apart from an entry already gone when its check
    // begins, which is logged as 'File not found' alone.
    EXPECT_NE(log.find("DLC::CheckAsync('good.zip', 'File not found after check async')"), std::string::npos);
}
}
