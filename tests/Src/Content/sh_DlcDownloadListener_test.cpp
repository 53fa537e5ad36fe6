// The download registry on a client opened against the local peer, with a content host of its own:
// its server contexts, reused and added entries checked against the tag, refused names and starts,
// and callbacks that arrive once, on the server manager's queue; and the offer packages the server
// manager fetches through it.
#include "Src/Content/sh_DlcDownloadListener.h"

#include "Nimbrel/Context/DLC.h"
#include "Nimbrel/Context/DLCFile.h"
#include "Nimbrel/Context/Server.h"
#include "Nimbrel/LoopbackPorts.h"
#include "Nimbrel/Utils/Utils.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/sh_ServerManager.h"
#include "support/DownloadFixture.h"
#include "support/LogCapture.h"
#include "support/ZipWriter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using Nimbrel::Context::DLCFile;
using nlohmann::json;
using ServicesPeer::Fault;
using ServicesPeer::FaultKind;
namespace Registry = Skyhaul::DLC;

// The package entry named "p" carries this text, so a good download ends up as DLC/p in the
// storage with exactly these bytes.
const std::string kPayload = "the unpacked content of p";
// The hash is taken over the unpacked text, not over the zip around it. A package therefore
// matches this tag when its entry "p" unpacks to kPayload, and repacking it with other zip
// settings would not change the tag.
const std::string kTag = ServicesPeer::Peer::Md5Hex(kPayload);

// What a callback was given: the file's name, or "null".
struct Answer
{
    std::string name;
    // Kept beside the name so that a test can check for the very same entry, not merely one with
    // an equal name. It is null when the callback was given null.
    const DLCFile* file = nullptr;
};

class DlcDownloadListenerTest : public TestSupport::DownloadFixture
{
protected:
    // The helper's instance is set before the client starts and its manager once the client has
    // opened. The listener count is read last, as the baseline that PendingListeners subtracts.
    void SetUp() override
    {
        DownloadFixture::SetUp();
        Skyhaul::Nimbrel_Helper::SetInstance(&m_Bridge);
        AddHost();
        StartClient();
        // A fatal failure here leaves SetUp early. Googletest then skips the test body but still
        // runs TearDown, where resetting the still empty m_Server does nothing.
        ASSERT_TRUE(PumpUntilOpened());
        Skyhaul::Nimbrel_Helper::SetManager(&Client());
        m_Server = std::make_unique<Skyhaul::ServerManager>();
        m_Pending = Registry::GetPendingListenerCount();
    }
    // The server manager goes before the client whose frames fed it, and the helper's two pointers
    // are cleared while m_Bridge still exists, so neither keeps pointing into a fixture that has
    // been destroyed.
    void TearDown() override
    {
        m_Server.reset();
        ResetClient();
        Skyhaul::Nimbrel_Helper::SetManager(nullptr);
        Skyhaul::Nimbrel_Helper::SetInstance(nullptr);
        DownloadFixture::TearDown();
    }

    // The callback captures the fixture and appends to answers, so the order of that vector is the
    // order in which callbacks ran. The name is copied on arrival, and a null file is recorded as
    // the text "null".
    Registry::DownloadCallback Record()
    {
        return [this](DLCFile* file) { answers.push_back({file ? file->GetName() : "null", file}); };
    }
    void Download(const std::string& address, const std::string& path, const std::string& tag,
                  const std::string& name)
    {
        Registry::DownloadFile(address, path, tag, name, Record());
    }
    // Frames of the client and the server manager's queue until that many callbacks have run.
    [[nodiscard]] bool PumpUntilAnswers(size_t count)
    {
        return PumpUntil([&] { return answers.size() >= count; });
    }
    // The condition is looked at only after a client update and a run of the queue, so even a
    // condition that already holds costs one frame. When the frames run out, the failure added
    // here is not fatal; callers wrap the call in ASSERT_TRUE to stop there.
    [[nodiscard]] bool PumpUntil(const std::function<bool()>& done)
    {
        for (int frame = 0; frame < kDownloadFrames; ++frame) {
            Client().Update(0.016f);
            m_Server->RunTasks();
            // A frame's wait, cut short by any change the client announces.
            if (done() || Plinth::WaitUntil(done, kFrameSeconds))
                return true;
        }
        ADD_FAILURE() << "the awaited callbacks did not come";
        return false;
    }
    // A few more frames, for a callback that should not come.
    void PumpQuietly()
    {
        // Tests call this after the expected answers have come and then check the exact size of
        // answers. Waiting for "at least" that many would not notice a callback that runs twice.
        for (int frame = 0; frame < 5; ++frame) {
            Client().Update(0.016f);
            m_Server->RunTasks();
        }
    }
    Skyhaul::ServerManager& Server() { return *m_Server; }
    // Counts what the test itself left waiting, whatever was registered before it. The subtraction
    // is unsigned: a count below the baseline would wrap to a huge number and so also fail a
    // comparison with 0.
    size_t PendingListeners() const { return Registry::GetPendingListenerCount() - m_Pending; }
    size_t Requests() { return Host(0).GetJournal().downloads.size(); }

    // The host's address gets a server context switched to plain transfers: the local peer speaks
    // no TLS, and the client trusts no authority of the tests' own. The first call's transfer, made
    // over TLS, is cancelled; no request has reached the host.
    void ReachHostInPlain()
    {
        // FindServerContext has a context for the host only after a download has named the
        // address, so this call exists to create it. The name "first.zip" is not used by the tests
        // that follow.
        Download(HostName(0), "content", kTag, "first.zip");
        Nimbrel::Utils::Utils::CancelAllTransfers();
        ASSERT_TRUE(PumpUntilAnswers(1));
        ASSERT_EQ(answers[0].name, "null");
        ASSERT_EQ(Requests(), 0u);
        // Later calls with the same address share this context, so the switch holds for them too.
        // It has to come before the test's own download.
        Registry::FindServerContext(HostName(0))->SetSecure(false);
        // The cancelled call left one "null" answer. Dropping it lets the tests count their own
        // callbacks from zero.
        answers.clear();
    }
    static std::string Package(const std::string& payload)
    {
        return TestSupport::WriteZip({TestSupport::ZipEntry::Deflated("p", payload)});
    }

    // Filled by Record in order of arrival and emptied by ReachHostInPlain.
    std::vector<Answer> answers;

private:
    Skyhaul::Nimbrel_Helper m_Bridge;
    std::unique_ptr<Skyhaul::ServerManager> m_Server;
    // The number of registered listeners at the end of SetUp.
    size_t m_Pending = 0;
};

TEST_F(DlcDownloadListenerTest, CallsWithOneAddressShareOneSecureServerContext)
{
    // The count is compared with its value at the start, so contexts made earlier do not matter.
    const size_t before = Registry::GetServerContextCount();
    const std::string address = "127.0.0.1:" + std::to_string(TestSupport::ClosedPort());
    Download(address, "content", kTag, "a.zip");
    // Path, tag and name all differ from the first call and the address alone is the same, which
    // is still enough to share the context.
    Download(address, "offers", "v2", "b.zip");
    EXPECT_EQ(Registry::GetServerContextCount(), before + 1);
    Nimbrel::Context::Server* server = Registry::FindServerContext(address);
    ASSERT_NE(server, nullptr);
    EXPECT_TRUE(server->IsSecure());
    // The context stands for the address alone. The folder belongs to the file, whose path is the
    // given path and the tag joined, "content/" plus kTag for a.zip.
    EXPECT_EQ(server->GetPath(), "");
    // Both entries are in the list as soon as the calls return; no frame has been pumped yet.
    const DLCFile& a = *Content().FindFile("a.zip");
    const DLCFile& b = *Content().FindFile("b.zip");
    EXPECT_EQ(a.GetServer(), server);
    EXPECT_EQ(b.GetServer(), server);
    EXPECT_EQ(a.GetPath(), "content/" + kTag);
    EXPECT_EQ(a.GetHash(), kTag);
    EXPECT_EQ(b.GetHash(), "v2");
    EXPECT_FALSE(a.UsesContentServers());
    // Nothing listens there: each call fails once.
    ASSERT_TRUE(PumpUntilAnswers(2));
    PumpQuietly();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].name, "null");
    EXPECT_EQ(answers[1].name, "null");
    EXPECT_EQ(PendingListeners(), 0u);
}

TEST_F(DlcDownloadListenerTest, TagEqualToTheListedHashDownloadsThatEntryUnchanged)
{
    // Served directly under the listed path, without a tag folder, because the listed entry is
    // expected to be fetched as the list describes it.
    Serve(0, "p.zip", Package(kPayload));
    ASSERT_TRUE(Content().ParseDLC(
        {{"cid", "c"}, {"href", {HostName(0)}}, {"files", {{"p.zip", {{"p", "content"}, {"h", kTag}}}}}},
        false));
    DLCFile* listed = Content().FindFile("p.zip");
    // The address and the path given here differ from the list on purpose. As the tag equals the
    // listed hash, neither may be used: the entry keeps its path "content" and gets no server of
    // its own, and the request goes to the host named in "href".
    Download("127.0.0.1:1", "elsewhere", kTag, "p.zip");
    EXPECT_EQ(Content().FindFile("p.zip"), listed);
    ASSERT_TRUE(PumpUntilAnswers(1));
    EXPECT_EQ(answers[0].file, listed);
    EXPECT_EQ(listed->GetServer(), nullptr);
    EXPECT_EQ(listed->GetPath(), "content");
    ASSERT_EQ(Requests(), 1u);
    EXPECT_EQ(Host(0).GetJournal().downloads[0].path, "/content/p.zip");
    EXPECT_EQ(TestSupport::ReadFile(storage.Path() + "DLC/p"), kPayload);
    EXPECT_EQ(PendingListeners(), 0u);
}

// A new entry for a listed name with another hash, served by the named server.
struct NewEntryCase
{
    const char* name;
    // The text packed as entry "p", which the tag is checked against after the download.
    std::string served;
    // The callback's answer: the file's name or "null".
    const char* answer;
};

// Googletest finds this overload by argument type and prints the case's name; without it, the
// parameter would be shown as raw bytes.
void PrintTo(const NewEntryCase& test, std::ostream* out)
{
    *out << test.name;
}

class DlcDownloadNewEntryTest : public DlcDownloadListenerTest,
                                public ::testing::WithParamInterface<NewEntryCase>
{
};

TEST_P(DlcDownloadNewEntryTest, IsCheckedAgainstItsTag)
{
    const NewEntryCase& test = GetParam();
    // Needed first, because the new entry is fetched through the registry's context for this
    // address, which starts out secure.
    ReachHostInPlain();
    Serve(0, kTag + "/p.zip", Package(test.served));
    // The listed hash "old" differs from kTag, so the call cannot reuse the entry as it stands and
    // has to make one with the new tag.
    ASSERT_TRUE(Content().ParseDLC(
        {{"cid", "c"}, {"href", {HostName(0)}}, {"files", {{"p.zip", {{"p", "content"}, {"h", "old"}}}}}},
        false));
    Download(HostName(0), "content", kTag, "p.zip");
    ASSERT_TRUE(PumpUntilAnswers(1));
    PumpQuietly();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].name, test.answer);
    // One request in both cases: content that fails the check is not fetched a second time. The
    // tag is a folder of the requested path.
    ASSERT_EQ(Requests(), 1u);
    EXPECT_EQ(Host(0).GetJournal().downloads[0].path, "/content/" + kTag + "/p.zip");
    // The entry with the new tag stays in the list even when its content did not match and the
    // callback got null.
    EXPECT_EQ(Content().FindFile("p.zip")->GetHash(), kTag);
    EXPECT_EQ(PendingListeners(), 0u);
}

// The case names become part of the test names, so they have to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(DlcDownloads, DlcDownloadNewEntryTest,
                         ::testing::Values(NewEntryCase{"Matching", kPayload, "p.zip"},
                                           NewEntryCase{"NotMatching", kPayload + " but wrong", "null"}),
                         [](const ::testing::TestParamInfo<NewEntryCase>& info) { return info.param.name; });

// An offer's content package comes from the offer's own server and is checked against its hash; an
// attempt that finds no file there sends the offer back for a later frame.
TEST_F(DlcDownloadListenerTest, TheServerManagerFetchesAnOffersPackageFromTheOffersServer)
{
    ReachHostInPlain();
    // A guard whose destructor clears the instance even when an ASSERT leaves the test early. The
    // offers member is built before the constructor's body registers it and destroyed after the
    // destructor's body has cleared the pointer.
    struct OfferManagerInPlace
    {
        OfferManagerInPlace() { Skyhaul::OfferManager::SetInstance(&offers); }
        ~OfferManagerInPlace() { Skyhaul::OfferManager::SetInstance(nullptr); }
        Skyhaul::OfferManager offers;
    } offerManager;
    Skyhaul::StandInLog::Clear();
    Skyhaul::Offers::OfferData offer;
    offer.data = {{"typeName", "offer_bundle"}};
    offer.cdn = HostName(0);
    offer.dlcPath = "content";
    offer.dlc = "p.zip";
    offer.hash = kTag;
    Server().SetOffer(7, offer);
    // Nothing is served at the package's path yet, so this first attempt has to fail: offer 7
    // comes back among the received offers with one attempt counted and is not among the ready
    // ones.
    Server().CheckOfferDLC(7);
    ASSERT_TRUE(PumpUntil([&] { return Server().GetReceivedOffers().count(7) != 0; }));
    EXPECT_EQ(Server().GetReceivedOffers().at(7).attempts, 1);
    EXPECT_TRUE(Server().GetOffers().empty());

    Serve(0, kTag + "/p.zip", Package(kPayload));
    Server().CheckOfferDLC(7);
    ASSERT_TRUE(PumpUntil([&] { return Server().GetOffers().count(7) != 0; }));
    // The failed attempt is in the journal as well, which is why the successful request is entry 1
    // and not 0.
    ASSERT_EQ(Requests(), 2u);
    EXPECT_EQ(Host(0).GetJournal().downloads[1].path, "/content/" + kTag + "/p.zip");
    // The hash of the fetched package is remembered under "offerdlc_" followed by the package's
    // name.
    EXPECT_EQ(Skyhaul::SavesHelper::GetCacheString("offerdlc_p.zip"), kTag);
    EXPECT_EQ(PendingListeners(), 0u);
}

TEST_F(DlcDownloadListenerTest, SecondCallWhileTheFirstDownloadsCallsBackOnceWithNull)
{
    ReachHostInPlain();
    Serve(0, kTag + "/p.zip", Package(kPayload));
    // Holding the reply keeps the first download unfinished for as long as the test needs, so the
    // overlap does not depend on timing.
    ASSERT_TRUE(Host(0).ScriptFault(Fault::OnPath("/content/" + kTag + "/p.zip", FaultKind::Hold)));
    Download(HostName(0), "content", kTag, "p.zip");
    // Waits until the first request has reached the host, so the second call surely falls into a
    // running download.
    ASSERT_TRUE(
        Host(0).WaitFor([](const ServicesPeer::Journal& journal) { return !journal.downloads.empty(); },
                        std::chrono::seconds(30)));
    Download(HostName(0), "content", kTag, "p.zip");
    ASSERT_TRUE(PumpUntilAnswers(1));
    // The later call is answered first, with null, while the earlier one is still held. After the
    // release the first call gets its file, and the host has seen one request for both.
    EXPECT_EQ(answers[0].name, "null");
    Host(0).Release();
    ASSERT_TRUE(PumpUntilAnswers(2));
    PumpQuietly();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1].name, "p.zip");
    EXPECT_EQ(Requests(), 1u);
    EXPECT_EQ(PendingListeners(), 0u);
}

// Texts that could leave the content folder, each with a list entry of the name it gives.
struct UnsafeCase
{
    const char* label;
    const char* path;
    const char* tag;
    const char* name;
};

void PrintTo(const UnsafeCase& test, std::ostream* out)
{
    *out << test.label;
}

class DlcDownloadUnsafeTest : public DlcDownloadListenerTest, public ::testing::WithParamInterface<UnsafeCase>
{
};

TEST_P(DlcDownloadUnsafeTest, IsRefusedBeforeAnythingIsMade)
{
    const UnsafeCase& test = GetParam();
    auto* entry = new DLCFile(&Content(), test.name, "content");
    // None of the cases uses "old" as its tag, so a changed hash would show that the call had
    // touched the listed entry.
    entry->SetHash("old");
    Content().AddFile(entry);
    const size_t servers = Registry::GetServerContextCount();
    // The label makes the address different for each case, so a context found under it could only
    // come from this very call.
    const std::string address = std::string("refused-") + test.label;
    std::string text;
    {
        // The capture covers the call alone, so the refusal has to be logged before DownloadFile
        // returns, and the frames pumped later add nothing to the counted text.
        TestSupport::LogCapture log;
        Download(address, test.path, test.tag, test.name);
        text = log.Text();
    }
    EXPECT_EQ(Content().FindFile(test.name), entry);
    EXPECT_EQ(entry->GetHash(), "old");
    EXPECT_EQ(Registry::GetServerContextCount(), servers);
    EXPECT_EQ(Registry::FindServerContext(address), nullptr);
    // A refused call still owes its caller an answer, which is one callback with null.
    ASSERT_TRUE(PumpUntilAnswers(1));
    PumpQuietly();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].name, "null");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_NE(text.find("DownloadFile: refused"), std::string::npos) << text;
    EXPECT_EQ(PendingListeners(), 0u);
}

// The path and the tag are joined into one folder, so "content" with the tag "../v1" would climb
// out of "content" just as "../content" does by itself. Name, path and tag therefore each have a
// case of their own.
INSTANTIATE_TEST_SUITE_P(DlcDownloads, DlcDownloadUnsafeTest,
                         ::testing::Values(UnsafeCase{"NameUp", "content", "v1", "../x"},
                                           UnsafeCase{"PathUp", "../content", "v1", "x.zip"},
                                           UnsafeCase{"TagUp", "content", "../v1", "x.zip"},
                                           UnsafeCase{"EmptyTag", "content", "", "x.zip"},
                                           UnsafeCase{"NameAFolder", "content", "v1", "x/"}),
                         [](const ::testing::TestParamInfo<UnsafeCase>& info) { return info.param.label; });
}
