// The location download popup as the dialog manager shows it over the map, with the content helper on a
// client opened against the local peer and a content host serving location 2's package (its two
// files, written by the package writer). Location 3 is listed too, but its host has nothing for it.
// The layout holds one object per group, the bar (a skeleton of our own whose "Fill" stretches the bone
// of the slot "Fill" over a second), the size text over a dictionary phrase and the download button;
// location 2's unlock and statistics scenes are empty. Last, the shipped layout over the game's data.
#include "Src/Map/sh_LocationDownload.h"

#include "Core/Utilities/Text/sh_PhraseText.h"
#include "Framework/Layout/ovPhraseText.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Dictionary/ovResourceDictionary.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Nimbrel/Context/DLC.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Plinth/Thread.h"
#include "Sdk/Firebase/Firebase.h"
#include "Src/Content/sh_DLC_Helper.h"
#include "Src/GameDataRig.h"
#include "Src/Map/sh_LocationStatistics.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/ControlPictureRig.h"
#include "Src/UI/DialogDataRig.h"
#include "Src/UI/Units/DialogManagerFixture.h"
#include "Src/UI/Units/sh_Factories.h"
#include "Src/UI/sh_NotificationManager.h"
#include "Src/sh_GameData.h"
#include "pk2writer/Pk2Writer.h"
#include "services-peer/Peer.h"
#include "support/DownloadFixture.h"
#include "support/GoldenImage.h"
#include "support/LogCapture.h"
#include "support/MainDictionaryRig.h"
#include "support/TempDir.h"
#include "support/ZipWriter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <tinyxml2.h>

#include <algorithm>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace LocationDownloadTests
{
namespace
{
using nlohmann::json;
using Skyhaul::DLC_Helper;
using Skyhaul::LocationDownload;
using Strings = std::vector<std::string>;

// A power of two: the finish delay adds up exactly.
constexpr float kFrame = 0.125f;
constexpr const char* kDownloadGolden = SKYHAUL_TEST_DATA "ui/location_download.png";
// Enough for rounding between GL drivers, not for a bar at another length or a missing group.
constexpr TestSupport::SGoldenTolerance kDownloadTolerance{24, 0.003};
// The names inside the package. The server's list, the configuration and the helper's package
// table use them with ".zip" added, while the stored files and the mounted package go without it.
constexpr const char* kPackageFiles[] = {"DLC_LOC02.PK2", "DLC_LOC02.P00"};

// The bone's x scale runs linearly from 0 to 1 in one second, so the scale equals the animation
// time and a bar at 99 % has to read 0.99. A different length or a curve between the keys would
// break the comparisons made through BarScale.
constexpr const char* kBarJson = R"({
"skeleton": {"spine": "3.6.53"},
"bones": [{"name": "root"}, {"name": "fill", "parent": "root"}],
"slots": [{"name": "Fill", "bone": "fill"}],
"animations": {
  "Fill": {"bones": {"fill": {"scale": [{"time": 0, "x": 0, "y": 1}, {"time": 1, "x": 1, "y": 1}]}}}
}
})";

// The unlock scene has no line here although a test finds UnlockLoc02 on the stack: SetUp loads
// just its layout. The statistics unit is listed because its own class has to receive the
// location.
constexpr const char* kDownloadUnits = R"(<UI><Units>
  <Unit ID="LocationDownload" ResourceID="Layout2D:Download" Class="LocationDownload" Popup="true"/>
  <Unit ID="Map" ResourceID="Layout2D:Plain1"/>
  <Unit ID="LocationStatistics_02" ResourceID="Scene:GUI.LocationStatistics.LocationStatistics_02"
        Class="LocationStatistics"/>
</Units></UI>)";

// The two parts are keyed by the same location number: one marks the location as downloadable, the
// other names the zips that make up its package. Both zips must arrive before the location counts
// as ready.
const json kDownloadConfig = {
    {"locations", {{"2", {{"downloadable", true}}}, {"3", {{"downloadable", true}}}}},
    {"DLC",
     {{"location",
       {{"2", {"DLC_LOC02.PK2.zip", "DLC_LOC02.P00.zip"}},
        {"3", {"DLC_LOC03.PK2.zip", "DLC_LOC03.P00.zip"}}}}}},
};

std::string DownloadObject(const char* type, const char* name, const std::string& properties,
                           const std::string& body = "")
{
    return std::string("<Object Type=\"") + type + "\" Name=\"" + name + "\"><Properties>" + properties +
           "</Properties>" + body + "</Object>";
}

// The object names matter to the tests: each group's object is named after its group, which lets
// Groups() report what shows as plain names. The bar has Autoplay off, so its position comes from
// the unit's percent and not from passing time.
std::string DownloadLayout()
{
    using UITest::StringProperty;
    std::string objects;
    for (const char* group : LocationDownload::kGroupNames)
        objects += DownloadObject("Dummy", group, StringProperty("AdditionalStringProperty", group));
    objects +=
        DownloadObject("SpineAnim", "Bar",
                       StringProperty("UI_ObjectID", "ProgressAnim") +
                           "<Asset Type=\"Asset\">SpineAnim:DownloadBar</Asset>" +
                           StringProperty("AnimationName", "Fill") + UITest::BoolProperty("Autoplay", false));
    objects +=
        DownloadObject("Text", "Size", StringProperty("UI_ObjectID", "SizeText"),
                       "<TextSource Type=\"Phrase\"><Properties><Asset Type=\"Asset\">Dictionary:Dictionary"
                       "</Asset><PhraseID Type=\"string\">LOCATION_DOWNLOAD_SIZE</PhraseID></Properties>"
                       "</TextSource>");
    // The control's UI_Action is the unit's own download action, so a test can press the button
    // through GetControl("Download") and reach the same path as a player.
    objects += UITest::ControlObject("DownloadButton", "Layout2D:Skin", "SmartButton", "0;-0.5",
                                     StringProperty("UI_ObjectID", "Download") +
                                         StringProperty("UI_Action", LocationDownload::kDownloadAction));
    return LayoutTest::LayoutXml("1.8", objects);
}

// The content tests' peer set-up, held as a member: their own fixture brings a dialog manager and an
// event bus, and one of each may live at a time.
class PackagePeer : public TestSupport::DownloadFixture
{
public:
    // testing::Test leaves TestBody pure virtual; without this empty one the class could not be
    // created as a plain member.
    void TestBody() override {}
    // SetUp and TearDown are called by hand, since the test framework drives only the outer
    // fixture. A failed ASSERT inside still counts against the running test.
    void Start() { SetUp(); }
    void Stop() { TearDown(); }

    using DownloadFixture::AddHost;
    using DownloadFixture::Content;
    using DownloadFixture::HostName;
    using DownloadFixture::kDownloadFrames;
    using DownloadFixture::kFrameSeconds;
    using DownloadFixture::PumpFrames;
    using DownloadFixture::Serve;
    using DownloadFixture::storage;
    using PeerFixture::PumpUntilOpened;
    using PeerFixture::StartClient;
    using TestSupport::ClientFixture::Client;
    using TestSupport::ClientFixture::ResetClient;
};

class LocationDownloadTest : public DialogTest::DialogManagerTest
{
protected:
    // Order matters throughout: the bar before the layout that uses it, the layouts before the
    // units, the start screen passed and the map shown before a popup can open over it, and the
    // client opened before the helper is built on its content.
    void SetUp() override
    {
        DialogManagerTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(AddBar());
        manager.RequestResource(LoadLayout("Layout2D:Download", "Download", DownloadLayout()), false, false);
        // An empty layout is enough, since the tests ask only which unit ends up on the stack.
        manager.RequestResource(LoadLayout("Scene:GUI.LocationUnlock.UnlockLoc02", "UnlockLoc02",
                                           LayoutTest::LayoutXml("1.8", "")),
                                false, false);
        manager.RequestResource(LoadLayout("Scene:GUI.LocationStatistics.LocationStatistics_02",
                                           "LocationStatistics_02", LayoutTest::LayoutXml("1.8", "")),
                                false, false);
        tinyxml2::XMLDocument units;
        ASSERT_EQ(units.Parse(kDownloadUnits), tinyxml2::XML_SUCCESS);
        m_Manager.LoadUnits(units, &manager);
        m_Data = std::make_unique<Skyhaul::GameData>();
        ASSERT_NO_FATAL_FAILURE(PassStartScreen());
        Show("Map");
        PastFade();

        firebase::Reset();
        firebase::SetJournalPath(m_Journal.Path() + "journal.jsonl");
        Skyhaul::Nimbrel_Helper::SetInternetConnected(true);
        m_Peer.Start();
        // Start() cannot return early on behalf of this function, so a fatal failure inside it is
        // looked for here.
        ASSERT_FALSE(HasFatalFailure());
        m_Peer.AddHost();
        m_Peer.StartClient();
        ASSERT_TRUE(m_Peer.PumpUntilOpened());
        m_Helper = std::make_unique<DLC_Helper>(&m_Peer.Content());
        // The unit reaches the helper through this static pointer, not through an argument;
        // TearDown has to clear it before the helper is destroyed.
        DLC_Helper::SetInstance(m_Helper.get());
        Skyhaul::Nimbrel_Helper::SetManager(&m_Peer.Client());
        // Installed before ParseLocationPackages, which takes no arguments and works from the
        // configuration. Called the other way round, it would find no packages for locations 2 and
        // 3.
        json config = kDownloadConfig;
        Skyhaul::GameData::SetGameConfig(config);
        m_Helper->ParseLocationPackages();
        ASSERT_NO_FATAL_FAILURE(ListPackages());
    }
    void TearDown() override
    {
        // Called for all tests of the fixture, although just the announcement test starts the
        // phrases.
        m_Phrases.Stop();
        m_Dialogs.reset();
        m_Manager.DestroyAllUnits();
        // The helper hears of the client's downloads: the client goes first.
        m_Peer.ResetClient();
        // The static pointer is cleared first, so that nothing can reach the helper through it
        // while it is being destroyed.
        DLC_Helper::SetInstance(nullptr);
        m_Helper.reset();
        Skyhaul::Nimbrel_Helper::SetManager(nullptr);
        m_Peer.Stop();
        json none;
        Skyhaul::GameData::SetGameConfig(none);
        m_Data.reset();
        firebase::Reset();
        DialogManagerTest::TearDown();
    }

    // Creates the skeleton by hand and registers it under the key the layout's Asset names. ASSERT
    // inside a helper leaves only the helper, hence the ASSERT_NO_FATAL_FAILURE around the call in
    // SetUp.
    void AddBar()
    {
        auto* loader = static_cast<Orvane::CResourceSpineAnim::CLoader*>(
            manager.FindLoader(Orvane::CResourceSpineAnim::kKindName));
        ASSERT_NE(loader, nullptr);
        Write("DownloadBar.json", kBarJson);
        Write("DownloadBar.xml", "<SpineAnim><UseAtlas>False</UseAtlas></SpineAnim>");
        Orvane::CResourceSpineAnim::CParams params;
        auto* bar = loader->Create("SpineAnim:DownloadBar", "DownloadBar", params);
        manager.AddResource("SpineAnim:DownloadBar", bar);
        Load(bar);
        ASSERT_TRUE(bar->IsLoaded());
        manager.RequestResource(bar, false, false);
    }

    // Location 2's two files, served as the list's zip entries, and the list naming them and location
    // 3's, which the host does not have; a damaged index is listed with its own hash, as a server with
    // bad content would list it.
    void ListPackages(const std::string& damagedIndex = "", const char* cid = "download")
    {
        std::string error;
        // Writes a real archive pair from the base name: the PK2 index and the P00 data file. The
        // tests can therefore check that the package truly mounts and not merely that files exist.
        ASSERT_TRUE(
            Pk2Writer::WritePk2(m_Package.Path() + "DLC_LOC02", {{"Probe.txt", "location 2"}}, {}, &error))
            << error;
        // The index is replaced before the loop reads it, so its hash is taken from the damaged
        // bytes. That makes the package complete by the list while it cannot be mounted.
        if (!damagedIndex.empty())
            m_Package.WriteFile("DLC_LOC02.PK2", damagedIndex);
        json files = json::object();
        for (const char* name : kPackageFiles) {
            const std::string unpacked = TestSupport::ReadFile(m_Package.Path() + name);
            // Kept for StorePackages, which writes the very bytes whose hashes went into the list.
            m_Unpacked[name] = unpacked;
            const std::string zip = TestSupport::WriteZip({TestSupport::ZipEntry::Deflated(name, unpacked)});
            m_Peer.Serve(0, std::string(name) + ".zip", zip);
            // The hash belongs to the unpacked file but the size to the zip, as the two are
            // checked at different ends: progress counts transferred bytes, and the stored file is
            // compared after unpacking.
            files[std::string(name) + ".zip"] = Entry(unpacked, zip.size());
        }
        // Hash and size may be arbitrary here, because no bytes for these files arrive to be
        // compared with them.
        for (const char* name : {"DLC_LOC03.PK2.zip", "DLC_LOC03.P00.zip"})
            files[name] = Entry("never served", 100);
        // The cid differs between the first listing and the damaged one, so the second is a new
        // list and not a repeat of the first.
        const json list = {{"cid", cid}, {"href", {m_Peer.HostName(0)}}, {"files", files}};
        ASSERT_TRUE(m_Peer.Content().ParseDLC(list, false));
    }
    static json Entry(const std::string& unpacked, size_t size)
    {
        return {{"p", "content"}, {"h", ServicesPeer::Peer::Md5Hex(unpacked)}, {"s", size}};
    }
    // Location 2's files as a finished download leaves them.
    void StorePackages()
    {
        // Needs an earlier ListPackages to have filled m_Unpacked. The files are stored unpacked
        // under "DLC/", without the ".zip" of their list entries.
        for (const char* name : kPackageFiles)
            m_Peer.storage.WriteFile(std::string("DLC/") + name, m_Unpacked[name]);
    }

    // Shown over the map with the arguments, without fade: active at once, before any frame.
    LocationDownload& Open(const std::string& arguments)
    {
        // Names the map as the calling unit and carries the location as text, which the unit has
        // to parse itself; that is why tests can pass "2x" or an empty string here.
        Orvane::UI::ActionParameters request("Map", LocationDownload::kUnitId, false, false, false, nullptr,
                                             arguments.c_str(), 0);
        m_Dialogs->ShowUnit(&request);
        auto* unit = dynamic_cast<LocationDownload*>(m_Dialogs->FindUnit(LocationDownload::kUnitId));
        EXPECT_NE(unit, nullptr);
        EXPECT_TRUE(unit->IsActive());
        // One object serves repeated showings: the failure test compares the addresses, so a
        // reference from an earlier call shows the state of the latest opening.
        return *unit;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            m_Dialogs->Update(kFrame);
    }
    // Client and helper frames, the dialogs standing still, until done() holds.
    [[nodiscard]] bool PumpContent(const std::function<bool()>& done)
    {
        for (int frame = 0; frame < PackagePeer::kDownloadFrames; ++frame) {
            m_Peer.Client().Update(0.016f);
            m_Helper->Update(0.016f);
            // Checks at once and then waits up to a frame's length, giving the transfer real time
            // to proceed between updates.
            if (done() || Plinth::WaitUntil(done, PackagePeer::kFrameSeconds))
                return true;
        }
        // The message gives both package states and the client's status of the index file, which
        // shows whether the transfer or the helper got stuck.
        ADD_FAILURE() << "the awaited content state did not come " << State("DLC_LOC02.PK2.zip") << " "
                      << State("DLC_LOC02.P00.zip") << " "
                      << m_Peer.Content().FindFile("DLC_LOC02.PK2.zip")->GetStatus();
        return false;
    }
    DLC_Helper::PackageState State(const char* name) const { return m_Helper->FindPackage(name)->state; }
    // Which groups show, by name.
    static std::string Groups(const LocationDownload& unit)
    {
        std::string shown;
        // Goes through the states in order and joins the names of visible objects with spaces, so
        // the result does not depend on layout order. A lone loading group gives "LoadingObjects",
        // and no group at all gives an empty string.
        for (int32_t state = LocationDownload::StateLoading; state <= LocationDownload::StateUpdate; ++state)
            for (const Orvane::Layout::IObject* object : unit.GetGroup(state))
                if (object->IsVisible())
                    shown += (shown.empty() ? "" : " ") + std::string(object->GetName());
        return shown;
    }
    // Reads the drawn width of the bar from the slot's geometry and not from the unit's own
    // percent, so a test sees whether the skeleton was really posed. At 50 % it returns 0.5.
    static float BarScale(const LocationDownload& unit)
    {
        const Orvane::CSpineAnimation* bar = unit.GetProgressAnimation()->GetAnimation();
        Vector2 position, scale, size;
        float angle = 0.0f;
        uint32_t colour = 0;
        bar->GetSlotGeometry(bar->FindSlot("Fill"), position, scale, angle, colour, size);
        return scale.x;
    }
    const std::list<Skyhaul::NotificationData>& Notifications() const
    {
        return m_Dialogs->GetNotificationManager()->GetQueue();
    }
    // Location 2 played before: its statistics are next, not its first level.
    void GiveProgress()
    {
        // The location's state and its unlocked levels are set together; with them the unit opens
        // the statistics instead of the unlock scene. There is no way back within a test, so cases
        // without progress have to come first.
        m_Data->SetLocationState(2, 1);
        m_Data->UnlockLevelsUpTo(2, 3);
    }

    // Declared before the helper, which points into this peer's content, so destruction in reverse
    // order would also take the helper first.
    PackagePeer m_Peer;
    TestSupport::TempDir m_Package;
    TestSupport::TempDir m_Journal;
    std::map<std::string, std::string> m_Unpacked;
    std::unique_ptr<DLC_Helper> m_Helper;
    std::unique_ptr<Skyhaul::GameData> m_Data;
    TestSupport::MainDictionaryRig m_Phrases;
};

// With kFrame at 0.125 s the timeline is exact: frame 1 takes the bar from 99 to 100, frames 2 to
// 5 add up to 0.5 s, which is not yet more than the delay, and frame 6 exceeds it, mounts the
// package and closes the unit.
TEST_F(LocationDownloadTest, CompletePackagesRunTheBarFrom99AndOpenTheLocationHalfASecondAfterItIsFull)
{
    // The unplayed case has to run first, because GiveProgress changes the game data for good.
    const struct
    {
        bool played;
        const char* opened;
    } cases[] = {{false, "UnlockLoc02"}, {true, "LocationStatistics_02"}};
    StorePackages();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opened);
        if (c.played) {
            GiveProgress();
            ASSERT_NE(Unit("LocationStatistics_02"), nullptr);
        }
        LocationDownload& unit = Open("2");
        EXPECT_EQ(unit.GetLocation(), 2);
        EXPECT_EQ(Groups(unit), "LoadingObjects");
        EXPECT_EQ(unit.GetPercent(), 99);
        EXPECT_NEAR(BarScale(unit), 0.99f, 1e-4f);
        EXPECT_TRUE(unit.GetPendingLocations().empty()) << "nothing to download";
        auto* size = static_cast<Orvane::Layout::CTextObject*>(unit.GetSizeText());
        ASSERT_NE(size, nullptr);
        auto* phrase = dynamic_cast<KettleCore::Utilities::PhraseText*>(size->GetTextSource());
        ASSERT_NE(phrase, nullptr) << "the game's phrase source";
        EXPECT_STREQ(phrase->GetPhraseID(), "LOCATION_DOWNLOAD_SIZE");

        Frames(1);
        EXPECT_EQ(unit.GetPercent(), 100);
        EXPECT_NEAR(BarScale(unit), 1.0f, 1e-4f);
        Frames(4);
        EXPECT_TRUE(unit.IsActive()) << "0.5 s full, not more";
        // The package is mounted at the moment the unit leaves and not while the bar is full, so
        // nothing is mounted for a player who is still waiting.
        EXPECT_FALSE(m_Helper->IsPackageMounted("DLC_LOC02"));
        Frames(1);
        EXPECT_FALSE(unit.IsWatching());
        EXPECT_TRUE(m_Helper->IsPackageMounted("DLC_LOC02"));
        PastFade();
        EXPECT_TRUE(unit.IsInactive());
        EXPECT_EQ(Stack(), std::string("Map ") + c.opened);
        // The location travels on as the next unit's arguments; the statistics unit needs it to
        // know which location it shows.
        EXPECT_STREQ(m_Dialogs->FindUnit(c.opened)->GetArguments(), "2");
        if (c.played) {
            auto* statistics = dynamic_cast<Skyhaul::LocationStatistics*>(m_Dialogs->FindUnit(c.opened));
            ASSERT_NE(statistics, nullptr);
            EXPECT_EQ(statistics->GetLocation(), 2);
        }
        Hide(c.opened);
        PastFade();
        // Returns to the starting point for the second case, which again expects the package to be
        // unmounted while the bar is full.
        m_Helper->UnmountPackage("DLC_LOC02");
    }
}

// A package whose index does not read is complete by the list's hashes but mounts nothing: the log says
// so and the unit leaves the player on the map, out of the location.
TEST_F(LocationDownloadTest, APackageThatDoesNotMountLeavesThePlayerOnTheMap)
{
    // Lists the package a second time, over the good one from SetUp, and refills m_Unpacked with
    // the damaged index. StorePackages has to follow, or it would store the intact files.
    ASSERT_NO_FATAL_FAILURE(ListPackages("PK2 but not an index", "damaged"));
    StorePackages();
    TestSupport::LogCapture log;
    LocationDownload& unit = Open("2");
    EXPECT_EQ(unit.GetPercent(), 99) << "complete by the list";
    // Six frames are exactly what a good package needs to open its location: one to fill the bar,
    // four for the half second and one beyond it. The refusal is therefore met at the same point.
    Frames(6);
    EXPECT_FALSE(m_Helper->IsPackageMounted("DLC_LOC02"));
    EXPECT_TRUE(log.Contains("DLC_LOC02): not mounted: Damaged archive index")) << log.Text();
    EXPECT_TRUE(log.Contains("LocationDownload: the package of location 2 is not mounted; the location stays "
                             "closed"))
        << log.Text();
    PastFade();
    EXPECT_TRUE(unit.IsInactive());
    EXPECT_EQ(Stack(), "Map");
}

// Two sources feed the percent: the helper while the download runs, then the unit's own count once
// it has ended. The test pins the hand-over, where the bar must neither jump to 100 nor fall back.
TEST_F(LocationDownloadTest, AFinishedDownloadRunsTheBarOnOnePercentAFrameFromWhereItStood)
{
    LocationDownload& unit = Open("2");
    EXPECT_EQ(Groups(unit), "LoadingObjects");
    ASSERT_TRUE(m_Helper->IsLocationDownloading(2));
    EXPECT_EQ(unit.GetPendingLocations(), std::vector<int32_t>{2});
    // No client frame has run: the progress is where the test puts it, half of each file.
    for (const char* name : kPackageFiles) {
        Nimbrel::Context::DLCFile* file = m_Peer.Content().FindFile((std::string(name) + ".zip").c_str());
        m_Helper->OnProgress(file, static_cast<uint64_t>(file->GetSize() / 2),
                             static_cast<uint64_t>(file->GetSize()));
    }
    // A step of zero time lets the helper take in the reported progress without anything else
    // moving on.
    m_Helper->Update(0.0f);
    const int32_t stood = m_Helper->GetDownloadPercent(2);
    // Half of each file should give 50, less what whole-number division of the sizes and percents
    // drops, hence a small range in place of one value.
    ASSERT_GE(stood, 45);
    ASSERT_LE(stood, 50);
    Frames(1);
    EXPECT_EQ(unit.GetPercent(), stood);
    EXPECT_NEAR(BarScale(unit), static_cast<float>(stood) / 100.0f, 1e-4f);

    ASSERT_TRUE(PumpContent([this] { return m_Helper->IsLocationReady(2, false); }));
    // The reason the unit must count on by itself: asked again after the end, the helper reports
    // 0, and a bar that followed it would drop to empty.
    EXPECT_EQ(m_Helper->GetDownloadPercent(2), 0) << "the helper counts running downloads only";
    // One percent a frame whatever the frame's length. From 49, say, it takes 51 frames to reach
    // 100, and the frame that shows 100 is the last of this loop.
    for (int32_t percent = stood + 1; percent <= 100; ++percent) {
        Frames(1);
        ASSERT_EQ(unit.GetPercent(), percent);
        EXPECT_NEAR(BarScale(unit), static_cast<float>(percent) / 100.0f, 1e-4f);
    }
    EXPECT_TRUE(unit.GetPendingLocations().empty()) << "the unit on screen saw it arrive";
    // The same half second as for a complete package: four frames of 0.125 s reach it and the
    // fifth passes it.
    Frames(4);
    EXPECT_TRUE(unit.IsWatching());
    Frames(1);
    EXPECT_FALSE(unit.IsWatching());
    EXPECT_TRUE(m_Helper->IsPackageMounted("DLC_LOC02"));
    PastFade();
    EXPECT_EQ(Stack(), "Map UnlockLoc02");
    EXPECT_TRUE(Notifications().empty()) << "the player saw it on the unit";
}

TEST_F(LocationDownloadTest, ClosingDuringTheDownloadAnnouncesTheLocationOnceWithItsName)
{
    // The location's name carries style marks in braces and the announcement a %s. The expected
    // text shows that the marks are stripped before the name is put in.
    const TestSupport::MainDictionaryRig::Phrases texts = {
        {"LOCATION_02", "{b}Harbour{:}"}, {"LOCATION_AVAILABLE_NOTIFICATION", "%s is open for flights!"}};
    ASSERT_NO_FATAL_FAILURE(m_Phrases.Start("DownloadTexts", texts));
    LocationDownload& unit = Open("2");
    ASSERT_TRUE(m_Helper->IsLocationDownloading(2));
    Hide(LocationDownload::kUnitId);
    PastFade();
    ASSERT_TRUE(unit.IsInactive());
    // Drops the calls made while opening and closing, so that the count at the end covers the
    // download alone.
    Skyhaul::StandInLog::Clear();

    // Each of the two files announces its end; only the end of the last completes the location.
    ASSERT_TRUE(PumpContent([this] { return !Notifications().empty(); }));
    EXPECT_TRUE(m_Helper->IsLocationReady(2, false)) << "announced before its last file";
    ASSERT_EQ(Notifications().size(), 1u);
    // A reference into the queue, so it is read before the dialogs run again below and may move
    // the queue on.
    const Skyhaul::NotificationData& notification = Notifications().front();
    EXPECT_EQ(notification.type, 0);
    EXPECT_FLOAT_EQ(notification.duration, 3.0f);
    EXPECT_EQ(notification.arguments, Strings{"2"});
    EXPECT_STREQ(notification.text.CStr(), "Harbour is open for flights!");
    ASSERT_TRUE(notification.textBuilder);
    // The notification carries its arguments beside its text, so the text can be built anew from
    // them; both ways have to agree.
    EXPECT_STREQ(notification.textBuilder(notification.arguments).CStr(), notification.text.CStr());
    EXPECT_TRUE(unit.GetPendingLocations().empty());

    Frames(2);
    Strings queued;
    // A prefix test: rfind with position 0 can match just at the start. The log is counted because
    // the queue may already have handed its entry on after two frames, and a second announcement
    // would otherwise go unseen.
    for (const std::string& call : Skyhaul::StandInLog::GetCalls())
        if (call.rfind("NotificationManager::AddNotification(", 0) == 0)
            queued.push_back(call);
    EXPECT_EQ(queued, Strings{"NotificationManager::AddNotification(0, 3, Harbour is open for flights!)"});
    EXPECT_EQ(Stack(), "Map") << "a closed download opens nothing";
}

// Location 3's files are listed but not served: its download fails.
TEST_F(LocationDownloadTest, AFailedPendingDownloadIsDroppedWithoutANotification)
{
    // The first case ends by pressing the button, which puts location 3 back on the pending list;
    // the second then opens location 3 anew, and the list must still hold it once.
    const struct
    {
        const char* name;
        bool reopenedForAnother;
    } cases[] = {{"on screen", false}, {"reopened for location 2", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocationDownload& unit = Open("3");
        ASSERT_EQ(unit.GetPendingLocations(), std::vector<int32_t>{3});
        if (c.reopenedForAnother) {
            Hide(LocationDownload::kUnitId);
            PastFade();
            // The same unit now shows location 2 while 3 is still pending. The list keeps the
            // order of the requests, so a failure of 3 has to remove the front entry and leave the
            // other alone.
            ASSERT_EQ(&Open("2"), &unit);
            EXPECT_EQ(Groups(unit), "LoadingObjects") << "a second showing has its groups";
            EXPECT_EQ(unit.GetPendingLocations(), (std::vector<int32_t>{3, 2}));
        }
        // Client frames only: the helper's update would retry the failed files.
        ASSERT_TRUE(m_Peer.PumpFrames([this] { return !m_Helper->IsLocationDownloading(3); }));
        // The unit learns of the failure in its own frame, by finding that a pending location is
        // neither downloading nor ready.
        Frames(1);
        EXPECT_TRUE(Notifications().empty());
        // Counts location 3 alone, since in the second case location 2 may rightly remain on the
        // list.
        EXPECT_EQ(std::count(unit.GetPendingLocations().begin(), unit.GetPendingLocations().end(), 3), 0);
        EXPECT_TRUE(unit.IsWatching()) << "the bar waits for the helper's retry";
        EXPECT_TRUE(unit.IsActive());
        if (!c.reopenedForAnother) {
            // The layout's button presses the download again.
            unit.GetControl("Download")->GetAction()->Execute();
            EXPECT_EQ(unit.GetPendingLocations(), std::vector<int32_t>{3});
            EXPECT_TRUE(m_Helper->IsLocationDownloading(3));
        }
        Hide(LocationDownload::kUnitId);
        PastFade();
    }
}

// The arguments cover an empty text, a word, digits with a letter behind them, zero, a negative
// number and a number beyond the 32-bit range of 2147483647. Each has to end as location 0 and not
// as a partly read number: "2x" must not open location 2.
TEST_F(LocationDownloadTest, ArgumentsThatNameNoLocationAreLoggedAndStartNothing)
{
    for (const char* arguments : {"", "two", "2x", "0", "-2", "99999999999"}) {
        SCOPED_TRACE(arguments);
        TestSupport::LogCapture log;
        LocationDownload& unit = Open(arguments);
        EXPECT_EQ(unit.GetLocation(), 0);
        EXPECT_TRUE(log.Contains(std::string("LocationDownload: the arguments \"") + arguments +
                                 "\" name no location"))
            << log.Text();
        EXPECT_EQ(Groups(unit), "");
        EXPECT_TRUE(unit.GetPendingLocations().empty());
        EXPECT_FALSE(unit.IsWatching());
        // With location 0 the button has nothing to request; the two checks on the helper below
        // show that the press started no download.
        unit.OnDownloadPressed(nullptr);
        // As many frames as a complete package needs to open its location, so a unit that wrongly
        // took the arguments would have left by now.
        Frames(6);
        EXPECT_TRUE(unit.IsActive()) << "nothing opens";
        EXPECT_FALSE(m_Helper->IsLocationDownloading(2));
        EXPECT_FALSE(m_Helper->IsLocationDownloading(3));
        Hide(LocationDownload::kUnitId);
        PastFade();
    }
}

// The shipped layout, with the dialogs' and the start's resources loaded and a list of its own naming
// it, as the unit descriptions will.
class LocationDownloadData : public TestSupport::DialogDataRig
{
protected:
    // The list has to be written and its directory mounted before the resources are set up, and it
    // is loaded after them, because the layout it names refers to resources from the dialogs' and
    // the start's groups.
    void SetUp() override
    {
        m_Lists.WriteFile(
            "DownloadList.res",
            "<Resources><Directory Path=\"GUI\\Units\\\" ExplicitDir=\"True\">"
            "<Layout2D Name=\"Layout2D:GUI.Units.LocationDownload\" FileName=\"LocationDownload\" "
            "Load=\"True\"/></Directory></Resources>");
        Plinth::VirtualFileSystem::Mount(&m_ListVolume, Plinth::VirtualFileSystem::kMountFront);
        DialogDataRig::SetUp();
        if (HasFatalFailure())
            return;
        LoadGroups({{"DownloadList.res", "DownloadTest"}});
    }
    // The base goes first, while the list's directory can still be read. Unmounting has to happen
    // here, since the file system holds a pointer to a member that is destroyed right after.
    void TearDown() override
    {
        DialogDataRig::TearDown();
        Plinth::VirtualFileSystem::Unmount(&m_ListVolume);
    }

    TestSupport::TempDir m_Lists;
    // Initialised from the directory above it, so the two members must keep this order.
    CVolumeDir_Ios m_ListVolume{m_Lists.Path().c_str()};
};

// Guards the agreement between the shipped layout and the code: the unit finds its parts by
// property values, so a renamed group or id would leave it without a part and no compiler would
// notice.
TEST_F(LocationDownloadData, TheLayoutMarksTheGroupsTheBarTheSizeTextAndTheDownloadButton)
{
    Orvane::Layout::CLayout2D* layout = Unit("LocationDownload");
    ASSERT_NE(layout, nullptr);
    std::set<std::string> groups;
    const Orvane::Layout::IObject* bar = nullptr;
    const Orvane::Layout::IObject* size = nullptr;
    const Orvane::Layout::IObject* download = nullptr;
    for (size_t i = 0; i < layout->GetObjectCount(); ++i) {
        Orvane::Layout::IObject* object = layout->GetObject(static_cast<int>(i));
        // Null for objects without the property. The set keeps one copy of each value, so several
        // objects may share a group and a misspelled group appears as an extra entry.
        if (const char* group = object->GetStringPropertyValue("AdditionalStringProperty"))
            groups.insert(group);
        const char* id = object->GetStringPropertyValue("UI_ObjectID");
        const std::string name = id ? id : "";
        if (name == LocationDownload::kProgressId)
            bar = object;
        else if (name == LocationDownload::kSizeTextId)
            size = object;
        else if (name == "Download")
            download = object;
    }
    EXPECT_EQ(groups, (std::set<std::string>{"DLC_Success", "DLC_Update", "LoadingObjects"}));

    ASSERT_NE(bar, nullptr);
    // The type is asserted before the static_cast below, which checks nothing itself.
    ASSERT_EQ(bar->GetTypeID(), Orvane::Layout::IObject::TypeSpineAnim);
    const auto* spine = static_cast<const Orvane::Layout::CSpineAnimObject*>(bar);
    ASSERT_NE(spine->GetAnimation(), nullptr) << "the skeleton loads with the layout";
    // One second, as in the tests' own skeleton: the percent is turned into a time on the
    // animation, and another length would put the bar in the wrong place.
    EXPECT_NEAR(spine->GetAnimation()->GetAnimationDuration(spine->GetAnimationName()), 1.0f, 1e-4f);

    ASSERT_NE(size, nullptr);
    ASSERT_EQ(size->GetTypeID(), Orvane::Layout::IObject::TypeText);
    const auto* phrase = dynamic_cast<const Orvane::Layout::CPhraseText*>(
        static_cast<const Orvane::Layout::CTextObject*>(size)->GetTextSource());
    ASSERT_NE(phrase, nullptr);
    ASSERT_NE(phrase->GetDictionary(), nullptr);
    EXPECT_STREQ(phrase->GetDictionary()->GetName(), "Dictionary:Dictionary");
    // The actual sentence proves that the phrase ID was found in the dictionary; an unknown one
    // would leave some other text here.
    EXPECT_STREQ(static_cast<const Orvane::Layout::CTextObject*>(size)->GetText(),
                 "The location's content is downloaded once and kept on the device.");

    ASSERT_NE(download, nullptr);
    EXPECT_STREQ(download->GetStringPropertyValue("UI_Control"), "SmartButton");
    // Ties the shipped button to the unit's action, the same link the small layout of the other
    // tests makes by hand.
    EXPECT_STREQ(download->GetStringPropertyValue("UI_Action"), LocationDownload::kDownloadAction);
}

class LocationDownloadPicture : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(m_Picture.SetUpPicture(320, 180));
        // Registers the game's controls in one call, so the layout's buttons are built as the game
        // builds them.
        Skyhaul::RegisterControlFactories(m_Picture.GetRegistry());
    }
    void TearDown() override { m_Picture.TearDownPicture(); }

    TestSupport::ControlPictureRig m_Picture;
};

// Location 2 half downloaded: the loading group with its bar at 50 %. Without a content helper nothing
// moves the bar on.
TEST_F(LocationDownloadPicture, HalfWayTheScreenDrawsLikeItsGoldenImage)
{
    TestSupport::GameDataRig rig;
    auto* unit =
        m_Picture.BuildUnit<LocationDownload>("Layout2D:GUI.Units.LocationDownload", "LocationDownload");
    ASSERT_NE(unit, nullptr);
    // The arguments are set before the activation, as they are when the dialog manager opens the
    // unit; there is no manager here to pass them on.
    unit->SetArguments("2");
    unit->Activate(false);
    ASSERT_EQ(unit->GetVisualState(), 0);
    // Set by hand after the activation. The four frames that follow, 0.2 s in all, let the layout
    // settle without changing the percent.
    unit->SetProgress(50);
    m_Picture.Frames(4, 0.05f);
    m_Picture.ExpectLikeGolden(kDownloadGolden, kDownloadTolerance);
    // When golden images are being renewed the picture has just been written, so the comparison
    // means nothing and the test reports itself as skipped instead of passed.
    if (TestSupport::IsUpdatingGoldenImages())
        GTEST_SKIP() << "wrote " << kDownloadGolden;
}
}
}
