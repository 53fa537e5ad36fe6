// The whole road through the local peer: the session's content list names the game configuration and
// location 2's package files; the configuration is downloaded and installed, the package is downloaded
// and mounted, and a script of the package loads through the resource manager. A package downloaded
// again is mounted anew, and the volume it replaces is deleted once the background loader is done.
#include "Src/Content/sh_DLC_Helper.h"

#include "Framework/Resources/ovAsyncLoader.h"
#include "Src/Content/ContentPeerFixture.h"
#include "Src/GameAssetsRig.h"
#include "pk2writer/Pk2Writer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using nlohmann::json;
using Skyhaul::DLC_Helper;

constexpr const char* kScript = "Script:Environments.Location_02.Probe";

// Hears whether the client parsed a fresh content list, as the bridge listens for it.
class ListHeard : public TestSupport::NullManagerListener
{
public:
    void OnDLCParsed(Nimbrel::Context::DLC*, bool fromStore) override
    {
        if (!fromStore)
            fresh = true;
    }
    bool fresh = false;
};

class LocationContentTest : public TestSupport::ContentPeerFixture, public TestSupport::GameAssetsRig
{
protected:
    void SetUp() override
    {
        ContentPeerFixture::SetUp();
        UseListener(&m_Heard);
        SetUpAssets(nullptr);
    }
    void TearDown() override
    {
        ContentPeerFixture::TearDown();
        TearDownAssets();
    }

    // Serves location 2's package as two zipped entries and answers their list entries.
    json ServePackage(const std::string& probe)
    {
        TestSupport::TempDir folder;
        std::string error;
        const std::vector<Pk2Writer::Pk2File> files = {
            {"Environments/Location_02/Resources.res",
             R"(<Resources><Directory Path="Environments\Location_02\" ExplicitDir="True">)"
             R"(<Script Name="Script:Environments.Location_02.Probe" FileName="Probe"/></Directory></Resources>)"},
            {"Environments/Location_02/Probe.lua", "probe = \"" + probe + "\"\n"}};
        EXPECT_TRUE(Pk2Writer::WritePk2(folder.Path() + "DLC_LOC02", files, {}, &error)) << error;
        json entries = json::object();
        for (const char* part : {"DLC_LOC02.PK2", "DLC_LOC02.P00"})
            entries[std::string(part) + ".zip"] =
                ServeEntry(std::string(part) + ".zip", TestSupport::ReadFile(folder.Path() + part));
        return entries;
    }
    size_t Heard(const std::string& line) { return std::count(Posted().begin(), Posted().end(), line); }
    void FinishLoading()
    {
        for (;;) {
            m_Resources->Update(0.016f);
            if (m_Resources->IsLoadingComplete())
                return;
            Plinth::WaitUntil([this] { return m_Resources->GetAsyncLoader()->HasWorkForMainThread(); });
        }
    }

    ListHeard m_Heard;
};

TEST_F(LocationContentTest, TheConfigurationArrivesThenLocationTwosPackageLoads)
{
    const json config = {
        {"startvalues", {{"coins", 10}}},
        {"locations", {{"1", json::object()}, {"2", {{"downloadable", true}}}}},
        {"DLC", {{"location", {{"1", json::array()}, {"2", {"DLC_LOC02.PK2.zip", "DLC_LOC02.P00.zip"}}}}}}};
    json files = ServePackage("first");
    files[DLC_Helper::kGameConfigEntry] = ServeEntry(DLC_Helper::kGameConfigEntry, config.dump());
    std::string error;
    ASSERT_TRUE(peer.Configure(
        json{{"dlc", {{"cid", "c1"}, {"href", {HostName(0)}}, {"files", files}}}}.dump(), &error))
        << error;
    StartHelper();
    ASSERT_TRUE(PumpHelper([this] { return m_Heard.fresh; }));

    // As the bridge does on a fresh list.
    Helper().CheckDownloadParseGameConfig();
    ASSERT_TRUE(PumpUntilChecked());
    ASSERT_TRUE(Helper().IsGameConfigLoaded());
    EXPECT_EQ(Heard("GameConfigLoaded"), 1u);
    EXPECT_EQ(Helper().FindPackage("DLC_LOC02.P00.zip")->state, DLC_Helper::Missing);
    EXPECT_FALSE(Helper().IsLocationReady(2, false));
    EXPECT_TRUE(Helper().IsLocationReady(1, false));
    EXPECT_FALSE(Helper().MountLocation(2));

    Helper().DownloadLocation(2, false);
    EXPECT_TRUE(Helper().IsLocationDownloading(2));
    ASSERT_TRUE(PumpHelper([this] { return !Helper().IsLocationDownloading(2); }));
    EXPECT_EQ(Heard("DOWNLOAD_FINISHED 2"), 2u);
    EXPECT_TRUE(Helper().IsLocationReady(2, true));
    ASSERT_TRUE(Helper().MountLocation(2));

    m_Resources->LoadDescriptors("Environments/Location_02/Resources.res", "Loc02");
    m_Resources->RequestGroup("Loc02", true, false);
    m_Resources->LoadAsyncRequested();
    EXPECT_FALSE(m_Resources->IsLoadingComplete());

    // A new download of the package while the loader reads from the mounted one.
    json second = ServePackage("second");
    second[DLC_Helper::kGameConfigEntry] = files[DLC_Helper::kGameConfigEntry];
    List(second);
    Helper().DownloadLocation(2, true);
    ASSERT_TRUE(PumpHelper([this] { return !Helper().IsLocationDownloading(2); }));
    const CVolumePkf_Ios* before = Helper().GetPackageVolume("DLC_LOC02");
    ASSERT_TRUE(Helper().MountLocation(2));
    EXPECT_NE(Helper().GetPackageVolume("DLC_LOC02"), before);
    Helper().Update(0.016f);
    EXPECT_EQ(Helper().GetRetiredVolumeCount(), 1u);

    FinishLoading();
    Orvane::CResourceBase* script = m_Resources->GetResource(kScript);
    ASSERT_NE(script, nullptr);
    EXPECT_TRUE(script->IsLoaded());
    Helper().Update(0.016f);
    EXPECT_EQ(Helper().GetRetiredVolumeCount(), 0u);
}
}
