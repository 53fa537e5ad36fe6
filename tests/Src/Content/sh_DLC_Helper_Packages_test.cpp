// The content helper's location packages on a client opened against the local peer: readiness over
// the records' states, the download percentage, failures by kind, mounting with its refusals and the
// volume kept while nothing replaced it, names that leave the content folder, and shared file names.
#include "Nimbrel/Utils/Backoff.h"
#include "Src/Content/sh_DLC_Helper.h"

#include "Nimbrel/Context/Server.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Src/Content/ContentPeerFixture.h"
#include "pk2writer/Pk2Writer.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
using nlohmann::json;
using Skyhaul::DLC_Helper;
using Skyhaul::GameData;
using Error = Nimbrel::Utils::DownloadListener::Error;
using Strings = std::vector<std::string>;

// Location 2 is downloadable with two files, 3 is not, 4 is downloadable without files, 5 has no list,
// 6 lists a file of location 2's, 7's list is malformed, 0 is downloadable.
const json kPackagesConfig = {
    {"locations",
     {{"0", {{"downloadable", true}}},
      {"2", {{"downloadable", true}}},
      {"3", {{"downloadable", false}}},
      {"4", {{"downloadable", true}}},
      {"5", {{"downloadable", true}}},
      {"6", {{"downloadable", true}}},
      {"7", {{"downloadable", true}}}}},
    {"DLC",
     {{"location",
       {{"2", {"a.zip", "b.zip"}},
        {"3", {"c.zip"}},
        {"4", json::array()},
        {"6", {"b.zip"}},
        {"7", {"d.zip", 7}},
        {"100", {"e.zip"}}}}}},
};

class LocationPackagesTest : public TestSupport::ContentPeerFixture
{
protected:
    void SetUp() override
    {
        ContentPeerFixture::SetUp();
        StartHelper();
        json config = kPackagesConfig;
        GameData::SetGameConfig(config);
        Helper().ParseLocationPackages();
    }

    // Lists a.zip and b.zip with the MD5 of these contents and sizes 100 and 300.
    void ListFiles()
    {
        List({{"a.zip", {{"p", "content"}, {"h", ServicesPeer::Peer::Md5Hex("aaa")}, {"s", 100}}},
              {"b.zip", {{"p", "content"}, {"h", ServicesPeer::Peer::Md5Hex("bbb")}, {"s", 300}}},
              {"c.zip", {{"p", "content"}, {"h", ServicesPeer::Peer::Md5Hex("ccc")}, {"s", 1}}}});
    }
    DLC_Helper::PackageState State(const char* name) { return Helper().FindPackage(name)->state; }
    Nimbrel::Context::DLCFile* Entry(const char* name) { return Content().FindFile(name); }
    // Location 2's package in the content folder; only the given files of it stay.
    void WritePackage(const std::string& probe, bool index = true, bool data = true)
    {
        std::string error;
        std::filesystem::create_directories(storage.Path() + "DLC");
        ASSERT_TRUE(Pk2Writer::WritePk2(storage.Path() + "DLC/DLC_LOC02", {{"Probe.txt", probe}}, {}, &error))
            << error;
        if (!index)
            std::remove((storage.Path() + "DLC/DLC_LOC02.PK2").c_str());
        if (!data)
            std::remove((storage.Path() + "DLC/DLC_LOC02.P00").c_str());
    }
    std::string ReadProbe()
    {
        Plinth::VirtualFileSystem::CFile* file = Plinth::VirtualFileSystem::Open("Probe.txt");
        if (!file)
            return "";
        std::string text(Plinth::VirtualFileSystem::GetSize(file), '\0');
        Plinth::VirtualFileSystem::Read(file, text.data(), static_cast<int32_t>(text.size()), true);
        Plinth::VirtualFileSystem::Close(file);
        return text;
    }
};

TEST_F(LocationPackagesTest, ReadinessFollowsTheListsAndTheRecordsStates)
{
    struct Case
    {
        int location;
        bool verify;
        bool ready;
    };
    // Without a list, not ready even when not downloadable; a location that is not downloadable, or
    // lists nothing, is ready; a malformed list is no list.
    for (const Case& c :
         {Case{5, false, false}, Case{5, true, false}, Case{3, false, true}, Case{3, true, true},
          Case{4, true, true}, Case{7, true, false}, Case{1, false, false}}) {
        SCOPED_TRACE(c.location);
        EXPECT_EQ(Helper().IsLocationReady(c.location, c.verify), c.ready);
    }
    EXPECT_EQ(Helper().GetLocationPackages(7), nullptr);
    EXPECT_EQ(State("c.zip"), DLC_Helper::Unchecked);

    // Entries the content list does not name are missing, in both forms.
    EXPECT_FALSE(Helper().IsLocationReady(2, false));
    EXPECT_EQ(State("a.zip"), DLC_Helper::Missing);

    ListFiles();
    storage.WriteFile("DLC/a", "aaa");
    storage.WriteFile("DLC/b", "not b");
    // The quick form hashes nothing: a missing record stays missing.
    EXPECT_FALSE(Helper().IsLocationReady(2, false));
    EXPECT_EQ(Helper().FindPackage("a.zip")->size, 100);
    EXPECT_FALSE(Helper().IsLocationReady(2, true));
    EXPECT_EQ(State("a.zip"), DLC_Helper::Ready);
    EXPECT_EQ(State("b.zip"), DLC_Helper::Missing);
    storage.WriteFile("DLC/b", "bbb");
    EXPECT_TRUE(Helper().IsLocationReady(2, true));
    EXPECT_TRUE(Helper().IsLocationReady(2, false));

    // A running download is not ready and is left alone.
    Helper().DownloadLocation(2, true);
    EXPECT_EQ(State("a.zip"), DLC_Helper::Downloading);
    EXPECT_TRUE(Helper().IsLocationDownloading(2));
    EXPECT_FALSE(Helper().IsLocationDownloading(3));
    EXPECT_FALSE(Helper().IsLocationReady(2, true));
    EXPECT_EQ(State("a.zip"), DLC_Helper::Downloading);
    // A failed record keeps the quick form from passing.
    Helper().OnFail(Entry("b.zip"), Error::ConnectionFailed);
    Helper().OnFinish(Entry("a.zip"));
    EXPECT_FALSE(Helper().IsLocationReady(2, false));
}

TEST_F(LocationPackagesTest, ThePercentageSumsTheRunningDownloadsOnceUpdated)
{
    ListFiles();
    EXPECT_EQ(Helper().GetDownloadPercent(2), 0);
    EXPECT_EQ(Helper().GetDownloadPercent(5), 0);
    Helper().IsLocationReady(2, false);
    // No client frame runs: the downloads stay where the test puts them.
    Helper().DownloadLocation(2, false);
    EXPECT_EQ(State("a.zip"), DLC_Helper::Downloading);
    EXPECT_EQ(State("b.zip"), DLC_Helper::Downloading);
    Helper().OnProgress(Entry("a.zip"), 20, 100);
    Helper().OnProgress(Entry("a.zip"), 50, 100);
    Helper().OnProgress(Entry("b.zip"), 150, 300);
    EXPECT_EQ(Helper().GetDownloadPercent(2), 0);
    Helper().Update(0.016f);
    EXPECT_EQ(Helper().FindPackage("a.zip")->received, 50);
    EXPECT_EQ(Helper().GetDownloadPercent(2), 50);
    Helper().OnFinish(Entry("a.zip"));
    EXPECT_EQ(State("a.zip"), DLC_Helper::Ready);
    EXPECT_EQ(Helper().GetDownloadPercent(2), 50);
    EXPECT_EQ(Posted().back(), "DOWNLOAD_FINISHED 2");
}

TEST_F(LocationPackagesTest, FailuresRaiseTheirPopupAndReportByKind)
{
    ListFiles();
    struct Case
    {
        int error;
        bool connected;
        const char* popup;
        bool reported;
    };
    const Case cases[] = {
        {Error::FileError, true, "Popup_DlcFailedSize", false},
        {Error::NoConnection, true, "Popup_NetworkError", false},
        {Error::NoConnection, false, nullptr, false},
        {Error::TimedOut, true, "Popup_RequestNotResponding", true},
        {Error::ConnectionFailed, true, nullptr, false},
        {Error::HostNotFound, true, "Popup_RequestNotResponding", true},
        {Error::Other, true, "Popup_DownloadFailed", true},
        {9, true, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "error " << c.error << (c.connected ? "" : " offline"));
        Dialogs().FlushPendingUnits();
        Skyhaul::Nimbrel_Helper::SetInternetConnected(c.connected);
        const size_t reports = RecordedErrors().size();
        Helper().OnFail(Entry("a.zip"), static_cast<Error>(c.error));
        EXPECT_EQ(State("a.zip"), DLC_Helper::Failed);
        EXPECT_EQ(QueuedPopups(), c.popup ? Strings{c.popup} : Strings{});
        EXPECT_EQ(RecordedErrors().size(), reports + (c.reported ? 1 : 0));
        if (c.reported)
            EXPECT_EQ(RecordedErrors().back(), "DLC_Error_" + std::to_string(c.error) + ": a.zip");
    }
    // A name without a record is still reported.
    Helper().OnFail(Entry("c.zip"), Error::Other);
    EXPECT_EQ(RecordedErrors().back(), "DLC_Error_5: c.zip");
    EXPECT_EQ(State("c.zip"), DLC_Helper::Failed);
}

TEST_F(LocationPackagesTest, AFailureWhileOfflineIsRetriedWhenTheConnectionReturns)
{
    ListFiles();
    Skyhaul::Nimbrel_Helper::SetInternetConnected(false);
    Helper().OnFail(Entry("b.zip"), Error::NoConnection);
    EXPECT_TRUE(QueuedPopups().empty());
    EXPECT_TRUE(RecordedErrors().empty());
    Helper().Update(0.016f);
    EXPECT_EQ(State("b.zip"), DLC_Helper::Failed);
    Skyhaul::Nimbrel_Helper::SetInternetConnected(true);
    // The retry waits for the client's back-off, counted in the helper's frames.
    Helper().Update(Nimbrel::Utils::Backoff::Seconds(1) - 0.1f);
    EXPECT_EQ(State("b.zip"), DLC_Helper::Failed);
    Helper().Update(0.1f);
    EXPECT_EQ(State("b.zip"), DLC_Helper::Downloading);
    // Once started, the name leaves the retry list: a later failure queues it again.
    Helper().Update(0.016f);
    EXPECT_EQ(State("b.zip"), DLC_Helper::Downloading);
}

TEST_F(LocationPackagesTest, MountingNeedsADownloadableLocationAndBothIntactFiles)
{
    TestSupport::LogCapture log;
    EXPECT_TRUE(Helper().MountLocation(3));
    EXPECT_FALSE(Helper().IsPackageMounted("DLC_LOC03"));
    EXPECT_FALSE(Helper().MountLocation(0));
    EXPECT_FALSE(Helper().MountLocation(2));

    WritePackage("probe", true, false);
    EXPECT_FALSE(Helper().MountLocation(2));
    WritePackage("probe", false, true);
    EXPECT_FALSE(Helper().MountLocation(2));

    // A damaged index is refused with the volume's reason, and nothing stops.
    WritePackage("probe");
    storage.WriteFile("DLC/DLC_LOC02.PK2", "PK2 but not an index");
    log.Take();
    EXPECT_FALSE(Helper().MountLocation(2));
    EXPECT_EQ(Helper().GetPackageVolume("DLC_LOC02"), nullptr);
    const std::string refusal = log.Take();
    EXPECT_NE(refusal.find("not mounted"), std::string::npos) << refusal;

    WritePackage("first");
    ASSERT_TRUE(Helper().MountLocation(2));
    EXPECT_TRUE(Helper().IsPackageMounted("DLC_LOC02"));
    EXPECT_EQ(ReadProbe(), "first");
    Helper().UnmountPackage("DLC_LOC02");
    EXPECT_FALSE(Helper().IsPackageMounted("DLC_LOC02"));
    EXPECT_EQ(ReadProbe(), "");
    EXPECT_EQ(Helper().GetRetiredVolumeCount(), 1u);
    // Without a resource manager nothing is loading: the next update deletes it.
    Helper().Update(0.016f);
    EXPECT_EQ(Helper().GetRetiredVolumeCount(), 0u);
}

TEST_F(LocationPackagesTest, AMountedPackageStaysUntilOneOfItsFilesIsDownloadedAgain)
{
    ListFiles();
    WritePackage("first");
    ASSERT_TRUE(Helper().MountLocation(2));
    const CVolumePkf_Ios* first = Helper().GetPackageVolume("DLC_LOC02");
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(Helper().MountLocation(2));
    EXPECT_EQ(Helper().GetPackageVolume("DLC_LOC02"), first);
    EXPECT_EQ(Helper().GetRetiredVolumeCount(), 0u);

    WritePackage("second");
    Helper().OnFinish(Entry("b.zip"));
    ASSERT_TRUE(Helper().MountLocation(2));
    EXPECT_NE(Helper().GetPackageVolume("DLC_LOC02"), first);
    EXPECT_EQ(Helper().GetRetiredVolumeCount(), 1u);
    EXPECT_EQ(ReadProbe(), "second");
    ASSERT_TRUE(Helper().MountLocation(2));
    EXPECT_EQ(Helper().GetRetiredVolumeCount(), 1u);
}

TEST_F(LocationPackagesTest, NamesThatLeaveTheContentFolderAreRefused)
{
    storage.WriteFile("outside.txt", "x");
    WritePackage("probe");
    TestSupport::LogCapture log;
    for (const char* name : {"../outside.txt", "/etc/passwd", "a/../../outside.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Helper().HasLocalFile(name));
        EXPECT_FALSE(Helper().MountPackage(name));
        EXPECT_FALSE(Helper().IsPackageMounted(name));
    }
    EXPECT_NE(log.Text().find("MountPackage refuses the package name \"../outside.txt\""), std::string::npos)
        << log.Text();
    EXPECT_TRUE(Helper().HasLocalFile("DLC_LOC02.PK2"));
    EXPECT_TRUE(Helper().MountPackage("DLC_LOC02"));
    EXPECT_NE(Helper().GetPackageVolume("DLC_LOC02"), nullptr);
}

TEST_F(LocationPackagesTest, AFileListedTwiceBelongsToTheLowerLocation)
{
    EXPECT_EQ(Helper().GetPackageLocation("b.zip"), 2);
    EXPECT_EQ(Helper().FindPackage("b.zip"), &Helper().GetLocationPackages(2)->at(1));
    EXPECT_EQ(Helper().GetPackageLocation("c.zip"), 3);
    // Location 100 is never read; an unknown name has no location.
    EXPECT_EQ(Helper().GetPackageLocation("e.zip"), -1);
    EXPECT_EQ(Helper().FindPackage("e.zip"), nullptr);
}
}

namespace
{
// A file of the game's own server: the report names that server, and no hash or status it lacks.
TEST_F(LocationPackagesTest, AReportNamesTheServerOfAFileOfItsOwn)
{
    Nimbrel::Context::Server server("offers.example");
    server.SetPath("packs/v2");
    Nimbrel::Context::DLCFile file(&Content(), "offer.zip", "offers");
    file.SetServer(&server);
    file.SetStatus(Nimbrel::Context::DLC::NotEnoughSpace);
    DLC_Helper::ReportError(file, Error::TimedOut);
    EXPECT_EQ(CustomValues(), (Strings{"state=0", "serverpath=packs/v2", "serveraddress=offers.example",
                                       "failureResult=NotEnoughSpace"}));
    EXPECT_EQ(RecordedErrors(), Strings{"DLC_Error_2: offer.zip"});
    file.SetStatus(8);
    DLC_Helper::ReportError(file, Error::TimedOut);
    EXPECT_EQ(CustomValues().back(), "serveraddress=offers.example");
}
}
