// The coming-soon location: its map button over the dialog fixture's skin with a name text and a sound,
// for locations the game configuration marks as coming soon, hidden or neither, and for none set (its
// objects stay hidden); and the teaser popup
// over a layout with a character skeleton of our own ("Idle" 0.5 s, "Idle2" 1 s), an opening sound and a
// voice-over on the sound module's null back end, and the link button: the voice-over's delay, the
// switch to "Idle2", the link handed to the button's action, and the permission offer on closing. Then
// the game's own button and teaser layouts over the packed data, built as the game builds them.
#include "Src/Map/sh_LocationComingSoon.h"
#include "Src/Map/sh_LocationComingSoonUnit.h"

#include "Framework/Core/Sound/ovSoundModule.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Sound/ovResourceSound.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/SoundFixture.h"
#include "Sdk/Notifications/Notifications.h"
#include "Src/GameDataRig.h"
#include "Src/Platform/sh_NotificationGlue.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/ControlPictureRig.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Units/DialogManagerFixture.h"
#include "Src/UI/sh_NotificationManager.h"
#include "Src/sh_GameData.h"
#include "support/JsonLines.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <tinyxml2.h>

#include <memory>
#include <string>
#include <vector>

namespace LocationComingSoonTests
{
namespace
{
using Skyhaul::LocationComingSoon;
using Skyhaul::LocationComingSoonUnit;
using UITest::StringProperty;

// The server time SetUp installs. The permission test derives its later closings from it: kNow +
// 86401 lies one second past a day of 86400 s, and kNow + 2 * 86402 lies more than a day past that
// again.
constexpr uint32_t kNow = 500000;
constexpr const char* kLink = "https://example.com/skyhaul";

// An animation lasts until its last key, so these keys set the two lengths. Idle has to end well
// before the voice-over's 1.5 s delay: the voice-over test needs a moment when Idle is over and
// the voice still runs, to see that the end of Idle alone does not bring on Idle2.
constexpr const char* kMechanicJson = R"({
"skeleton": {"spine": "3.6.53"},
"bones": [{"name": "root"}],
"animations": {
  "Idle": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": 10}]}}},
  "Idle2": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": -10}]}}}
}
})";

// The map unit names no class and is used through BaseUnit, while the teaser's Class has to yield
// a LocationComingSoonUnit, which Teaser() checks with its cast.
constexpr const char* kComingSoonUnits = R"(<UI><Units>
  <Unit ID="ComingSoonMap" ResourceID="Layout2D:ComingSoonMap"/>
  <Unit ID="LocationComingSoonUnit" ResourceID="Layout2D:ComingSoon" Class="LocationComingSoonUnit"
        Popup="true"/>
</Units></UI>)";

// Builds one layout object. The body lands after the closing Properties tag, where a text object
// keeps its TextSource; the other objects leave it empty.
std::string ComingSoonObject(const char* type, const char* name, const std::string& properties,
                             const std::string& body = "")
{
    return std::string("<Object Type=\"") + type + "\" Name=\"" + name + "\"><Properties>" + properties +
           "</Properties>" + body + "</Object>";
}

// The skin for the four map buttons. The name text starts as "-", which matches no expected name,
// so a "LOCATION_03" read back later can only have been written by the button.
std::string ComingSoonSkin()
{
    return UITest::SkinXml(
        "0.4;0.4",
        ComingSoonObject("Text", "Name", "",
                         "<TextSource Type=\"Plain\"><Properties><Text Type=\"string\">-</Text></Properties>"
                         "</TextSource>") +
            ComingSoonObject("Sound", "Sfx", StringProperty("SoundGroup", "Other")));
}

// Each id serves as both the object name and the UI_ObjectID, because the button test fetches its
// controls with GetControl(id). The buttons may share one position, since nothing here clicks by
// coordinates.
std::string ComingSoonMap()
{
    std::string buttons;
    for (const char* id : {"Soon3", "Soon4", "Soon5", "Unset"})
        buttons += UITest::ControlObject(id, "Layout2D:ComingSoonSkin", "LocationComingSoon", "0;0",
                                         StringProperty("UI_ObjectID", id));
    return LayoutTest::LayoutXml("1.8", buttons);
}

// Autoplay is off for the skeleton, so the "Idle" the test finds after activation was started by
// the unit. The objects carry a UI_ObjectID beside their Name; the fixture's helpers look them up
// by Name ("Mechanic", "Open", "Voice"), so renaming one here breaks Mechanic() or Sound().
std::string ComingSoonTeaser()
{
    // Both sound objects play the same asset in the same group. What tells them apart is the
    // UI_ObjectID and the StartDelay, which the voice-over alone carries.
    const std::string voice =
        "<Asset Type=\"Asset\">Sound:Voice</Asset>" + StringProperty("SoundGroup", "Other");
    return LayoutTest::LayoutXml(
        "1.8", ComingSoonObject("SpineAnim", "Mechanic",
                                StringProperty("UI_ObjectID", "MechanicAnimation") +
                                    "<Asset Type=\"Asset\">SpineAnim:Mechanic</Asset>" +
                                    UITest::BoolProperty("Autoplay", false)) +
                   ComingSoonObject("Sound", "Open", StringProperty("UI_ObjectID", "OpenSound") + voice) +
                   ComingSoonObject("Sound", "Voice",
                                    StringProperty("UI_ObjectID", "VoiceOver") + voice +
                                        "<StartDelay Type=\"float\">1.5</StartDelay>") +
                   UITest::ControlObject("Link", "Layout2D:Skin", "SmartButton", "0;-0.5",
                                         StringProperty("UI_ObjectID", LocationComingSoonUnit::kLinkButton) +
                                             StringProperty("URLToOpen", kLink) +
                                             StringProperty("UI_Action", "OpenLink")));
}

class LocationComingSoonTest : public DialogTest::DialogManagerTest
{
protected:
    // Resources are built from the bottom up: the sound and the skeleton first, then the skin,
    // then the layouts that name them, then the units made from those layouts. Moving a layout
    // ahead of what it refers to would leave it with references that cannot be resolved yet.
    void SetUp() override
    {
        DialogManagerTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so the failure has
        // to be asked for here before its members are used.
        if (HasFatalFailure())
            return;
        m_Module.SetContext(nullptr, &m_SoundEvents);
        m_Module.Init();
        m_Module.StopTicker();
        auto* sounds = new Orvane::CResourceSound::Loader();
        manager.AddLoader(sounds);
        m_Audio.WriteWav("Root/Sounds/Voice.wav", 2000);
        tinyxml2::XMLDocument entry;
        entry.Parse("<Sound/>");
        // The resource is made by hand from an empty Sound entry instead of a resource list. The
        // key given to AddResource has to be the very string the layout's Asset property uses,
        // "Sound:Voice".
        m_Voice = static_cast<Orvane::CResourceSound*>(
            sounds->ParseParams("Sound:Voice", "Voice", entry.FirstChildElement(), false));
        manager.AddResource("Sound:Voice", m_Voice);
        ASSERT_TRUE(Load(m_Voice));
        manager.RequestResource(m_Voice, false, false);

        // Unlike the sound loader, which is added above, the skeleton loader is expected to be in
        // the manager already, so a null here means the base fixture no longer registers it.
        auto* skeletons = static_cast<Orvane::CResourceSpineAnim::CLoader*>(
            manager.FindLoader(Orvane::CResourceSpineAnim::kKindName));
        ASSERT_NE(skeletons, nullptr);
        Write("Mechanic.json", kMechanicJson);
        // The skeleton has one bone and no attachments, so there is nothing to take from an atlas
        // and the description turns it off; no atlas file is written.
        Write("Mechanic.xml", "<SpineAnim><UseAtlas>False</UseAtlas></SpineAnim>");
        Orvane::CResourceSpineAnim::CParams params;
        auto* mechanic = skeletons->Create("SpineAnim:Mechanic", "Mechanic", params);
        manager.AddResource("SpineAnim:Mechanic", mechanic);
        ASSERT_TRUE(Load(mechanic));
        manager.RequestResource(mechanic, false, false);

        Orvane::UI::Registry& registry = *m_Manager.GetRegistry();
        // The name has to equal the UI_Action of the teaser's link button, which is how a press
        // reaches OnOpenLink.
        registry.RegisterAction(
            "OpenLink", Orvane::FunctionMember<void, LocationComingSoonTest, Orvane::UI::ActionParameters*>(
                            this, &LocationComingSoonTest::OnOpenLink));
        manager.RequestResource(LoadLayout("Layout2D:ComingSoonSkin", "ComingSoonSkin", ComingSoonSkin()),
                                false, false);
        manager.RequestResource(LoadLayout("Layout2D:ComingSoonMap", "ComingSoonMap", ComingSoonMap()), false,
                                false);
        manager.RequestResource(LoadLayout("Layout2D:ComingSoon", "ComingSoon", ComingSoonTeaser()), false,
                                false);
        tinyxml2::XMLDocument units;
        ASSERT_EQ(units.Parse(kComingSoonUnits), tinyxml2::XML_SUCCESS);
        m_Manager.LoadUnits(units, &manager);

        m_Data = std::make_unique<Skyhaul::GameData>();
        // Location 4 carries both flags, so its hidden button proves that hiden wins over
        // comingSoon. Location 5 is listed with neither flag, which separates "not coming soon"
        // from "not in the configuration".
        nlohmann::json config = {
            {"locations",
             {{"3", {{"comingSoon", true}}}, {"4", {{"comingSoon", true}, {"hiden", true}}}, {"5", {}}}}};
        Skyhaul::GameData::SetGameConfig(config);
        Skyhaul::Nimbrel_Helper::SetServerTime(kNow);
        Notifications::Reset();
        Notifications::SetJournalPath(m_NotificationJournal);
        Skyhaul::ResetNotificationGlue();
        Skyhaul::StandInLog::Clear();
    }
    // Runs even when SetUp stopped early, so it must cope with members that were not filled in.
    // The dialogs and units go first because their layouts hold the sound objects.
    void TearDown() override
    {
        // The sounds go before the module that plays them.
        m_Dialogs.reset();
        m_Manager.DestroyAllUnits();
        // Null when SetUp returned before the sound was made.
        if (m_Voice)
            m_Voice->Unload();
        m_Module.Shutdown();
        // The configuration and the logs are static state shared by the whole test program;
        // emptying them keeps this fixture's locations out of the tests that follow.
        nlohmann::json empty = nlohmann::json::object();
        Skyhaul::GameData::SetGameConfig(empty);
        m_Data.reset();
        Notifications::Reset();
        Skyhaul::ResetNotificationGlue();
        Skyhaul::StandInLog::Clear();
        DialogManagerTest::TearDown();
    }

    void OnOpenLink(Orvane::UI::ActionParameters* parameters)
    {
        // The vector keeps its own string, so the recorded link outlives the parameters of the
        // call.
        m_Opened.push_back(parameters->GetArguments());
    }

    LocationComingSoonUnit& Teaser()
    {
        auto* teaser = dynamic_cast<LocationComingSoonUnit*>(Unit("LocationComingSoonUnit"));
        EXPECT_NE(teaser, nullptr);
        return *teaser;
    }
    // Hands out the live animation of the teaser's layout. The reference stays good across a
    // closing and a new opening, which the voice-over test relies on when it reads the same object
    // after reactivating.
    Orvane::CSpineAnimation& Mechanic(LocationComingSoonUnit& teaser) const
    {
        return *static_cast<Orvane::Layout::CSpineAnimObject*>(
                    LayoutTest::ChildNamed(teaser.GetLayout(), "Mechanic"))
                    ->GetAnimation();
    }
    Orvane::Layout::CSoundObject& Sound(LocationComingSoonUnit& teaser, const char* name) const
    {
        return *static_cast<Orvane::Layout::CSoundObject*>(LayoutTest::ChildNamed(teaser.GetLayout(), name));
    }
    // Counts banners still waiting. The permission test runs no dialog manager frames, so queued
    // banners stay put and the count grows by one per offer: 1, 1, 2, 2 over its four closings.
    size_t QueuedBanners() const { return m_Dialogs->GetNotificationManager()->GetQueue().size(); }
    // Opened and closed at once, without fades.
    void OpenAndClose(LocationComingSoonUnit& teaser)
    {
        teaser.Activate(false);
        teaser.Deactivate(false);
        // A frame of zero length follows the closing before the unit may be opened again; it moves
        // no clock, so a teaser closed this way has not come nearer its voice-over.
        teaser.Update(0.0f);
    }

    SoundTest::AudioSession m_Audio;
    // Declared before the module, which is given its address in SetUp, so it is destroyed after
    // the module.
    Orvane::CEventDispatcher m_SoundEvents;
    Orvane::CSoundModule m_Module;
    // Registered with the resource manager; TearDown unloads it but does not delete it.
    Orvane::CResourceSound* m_Voice = nullptr;
    std::unique_ptr<Skyhaul::GameData> m_Data;
    std::vector<std::string> m_Opened;
    // Built from the base fixture's directory, which exists by then because base classes are
    // constructed before these members.
    std::string m_NotificationJournal = m_Dir.Path() + "notifications.jsonl";
};

// All four buttons go through the same steps, and hiding is judged twice: on the control itself
// and on the objects of its skin. The name is expected on the hidden buttons of locations 4 and 5
// too, so visibility does not decide whether the text is set.
TEST_F(LocationComingSoonTest, TheButtonShowsOnlyForAComingSoonLocationThatIsNotHidden)
{
    Skyhaul::BaseUnit* map = Unit("ComingSoonMap");
    ASSERT_NE(map, nullptr);
    map->Activate(false);
    const struct
    {
        const char* id;
        // -1 stands for a button whose SetLocation is not called; the checks on the control's own
        // visibility and on its name are skipped for it.
        int location;
        bool visible;
    } cases[] = {
        {"Soon3", 3, true},
        {"Soon4", 4, false},
        {"Soon5", 5, false},
        {"Unset", -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto* button = dynamic_cast<LocationComingSoon*>(map->GetControl(c.id));
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->GetNameText(), nullptr);
        if (c.location >= 0)
            button->SetLocation(c.location);
        // Reset follows SetLocation because the checks below look at what the button shows after
        // it; the same pair of calls is made on the game's own button further down.
        button->Reset();
        if (c.location >= 0)
            EXPECT_EQ(button->IsVisible(), c.visible);
        const Orvane::Layout::CLayout2D* skin =
            static_cast<Orvane::Layout::CSceneObject*>(button->GetHostObject())->GetLayout();
        EXPECT_EQ(LayoutTest::ChildNamed(skin, "Idle")->IsVisible(), c.visible);
        EXPECT_EQ(LayoutTest::ChildNamed(skin, "Label")->IsVisible(), c.visible) << "the always-on objects";
        EXPECT_EQ(button->GetState(), Orvane::UI::Control::StateIdle);
        EXPECT_EQ(static_cast<Orvane::Layout::CSoundObject*>(LayoutTest::ChildNamed(skin, "Sfx"))
                      ->GetSoundGroupId(),
                  LocationComingSoon::kOtherSoundGroupId);
        // With no phrase to be found the text falls back to the phrase ID, so location 3 reads
        // "LOCATION_03". The zero is written into the expectation, which holds for one-digit
        // locations.
        if (c.location >= 0)
            EXPECT_STREQ(button->GetNameText()->GetText(),
                         ("LOCATION_0" + std::to_string(c.location)).c_str())
                << "no dictionary holds the name phrase";
    }
}

// Steps of 0.25 s add up exactly in binary floating point: five frames give 1.25 s, still short of
// the delay, and the sixth gives exactly 1.5 s. A step such as 0.1 would leave the deciding frame
// to rounding.
TEST_F(LocationComingSoonTest, TheVoiceOverStartsInTheFrameThatReachesItsDelayAndIdle2WaitsForItsEnd)
{
    LocationComingSoonUnit& teaser = Teaser();
    teaser.Activate(false);
    EXPECT_FLOAT_EQ(teaser.GetStartDelay(), 1.5f);
    Orvane::CSpineAnimation& mechanic = Mechanic(teaser);
    Orvane::Layout::CSoundObject& voice = Sound(teaser, "Voice");
    EXPECT_STREQ(mechanic.GetCurrentAnimationName(0), "Idle");
    // Idle must not loop, or it would have no end; Idle2 is expected to loop because nothing
    // follows it.
    EXPECT_FALSE(mechanic.IsLooped(0));
    EXPECT_TRUE(Sound(teaser, "Open").IsPlaying());
    // Silences the opening sound, so that from here on the voice-over is the one sound whose state
    // matters.
    Sound(teaser, "Open").Stop();
    EXPECT_EQ(voice.GetSoundGroupId(), LocationComingSoon::kOtherSoundGroupId);

    for (int frame = 1; frame <= 5; ++frame) {
        teaser.Update(0.25f);
        ASSERT_FALSE(voice.IsPlaying()) << "frame " << frame;
    }
    teaser.Update(0.25f);
    EXPECT_TRUE(voice.IsPlaying()) << "1.5 s reached";
    EXPECT_TRUE(teaser.IsVoiceOverStarted());
    // The seventh frame, at 1.75 s, finds Idle finished and the voice still going, the one
    // combination that shows the switch waiting for the voice.
    teaser.Update(0.25f);
    EXPECT_FALSE(mechanic.IsPlaying(0)) << "Idle is over";
    EXPECT_STREQ(mechanic.GetCurrentAnimationName(0), "Idle") << "the voice-over still runs";

    // Ends the voice by hand instead of waiting for its length; the very next frame, however
    // short, has to make the switch.
    voice.Stop();
    teaser.Update(0.05f);
    EXPECT_STREQ(mechanic.GetCurrentAnimationName(0), "Idle2");
    EXPECT_TRUE(mechanic.IsLooped(0));

    teaser.Deactivate(false);
    // The flag and the clock are reset by the closing itself, before another frame runs; otherwise
    // the next opening would count on from 1.8 s and start the voice at once.
    EXPECT_FALSE(teaser.IsVoiceOverStarted());
    EXPECT_EQ(teaser.GetElapsed(), 0.0f);
    teaser.Update(0.0f);
    teaser.Activate(false);
    EXPECT_STREQ(mechanic.GetCurrentAnimationName(0), "Idle") << "the next opening starts again";
}

// The link sits in the button's URLToOpen property, not in the action. Executing the action
// through the control has to carry it to the handler as the arguments, exactly once.
TEST_F(LocationComingSoonTest, TheLinkButtonsActionGetsTheLinkAsItsArguments)
{
    LocationComingSoonUnit& teaser = Teaser();
    teaser.Activate(false);
    Orvane::UI::Control* link = teaser.GetControl(LocationComingSoonUnit::kLinkButton);
    ASSERT_NE(link, nullptr);
    ASSERT_NE(link->GetAction(), nullptr);
    link->ExecuteAction();
    EXPECT_EQ(m_Opened, std::vector<std::string>{kLink});
}

// Four closings at chosen server times: the first offers, the second at the same time does not,
// the third a day later does, and the fourth does not although another day has passed, because the
// platform has decided.
TEST_F(LocationComingSoonTest, ClosingTwiceWithinADayOffersThePermissionOnce)
{
    LocationComingSoonUnit& teaser = Teaser();
    OpenAndClose(teaser);
    ASSERT_EQ(QueuedBanners(), 1u);
    OpenAndClose(teaser);
    EXPECT_EQ(QueuedBanners(), 1u) << "asked within the day";
    // The pieces join to a line ending in "val":500000}), so the time of asking is sent to the
    // server as a counter.
    EXPECT_TRUE(Skyhaul::StandInLog::Contains(
        R"(Nimbrel_Helper::UpdateCounter(upd-con, {"cn":"last_time_asked_permission","val":)" +
        std::to_string(kNow) + "})"));

    // Taken by value, so later changes to the queue do not touch it. Running its action asks the
    // platform but leaves the permission undecided here, which is why the closing a day later may
    // still offer it.
    Skyhaul::NotificationData banner = m_Dialogs->GetNotificationManager()->GetQueue().back();
    EXPECT_EQ(banner.type, LocationComingSoonUnit::kPermissionNotification);
    EXPECT_FLOAT_EQ(banner.duration, 4.0f);
    banner.action.Execute();
    const std::vector<nlohmann::json> journal = TestSupport::ReadJsonLines(m_NotificationJournal);
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.back(),
              (nlohmann::json{{"call", "RequestAuthorization"},
                              {"options", nlohmann::json::array({"alert", "sound", "badge"})}}));

    Skyhaul::Nimbrel_Helper::SetServerTime(kNow + 86401);
    OpenAndClose(teaser);
    EXPECT_EQ(QueuedBanners(), 2u) << "a day later";

    Notifications::SetAnswersPath(m_Dir.WriteFile("answers.json", R"({"authorization": "denied"})"));
    Skyhaul::RefreshNotificationSettings();
    // This is 672804, or 86403 s after the previous offer at 586401. The day's wait is over, so
    // the denial read from the answers file is what holds the banner back.
    Skyhaul::Nimbrel_Helper::SetServerTime(kNow + 2 * 86402);
    OpenAndClose(teaser);
    EXPECT_EQ(QueuedBanners(), 2u) << "the platform has its answer";
}

// Builds single controls and units over the packed data without a dialog manager, so the control
// classes and the action the game's layouts name have to be registered by hand before anything is
// built.
class LocationComingSoonData : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(m_Picture.SetUpPicture(240, 160));
        m_Picture.RegisterControl<Skyhaul::SmartButton>("SmartButton");
        m_Picture.RegisterControl<LocationComingSoon>(LocationComingSoon::kClassName);
        m_Picture.GetRegistry().RegisterAction(
            "OpenURL", Orvane::FunctionMember<void, LocationComingSoonData, Orvane::UI::ActionParameters*>(
                           this, &LocationComingSoonData::OnOpenURL));
        nlohmann::json config = {{"locations", {{"6", {{"comingSoon", true}}}}}};
        Skyhaul::GameData::SetGameConfig(config);
    }
    void TearDown() override
    {
        m_Picture.TearDownPicture();
        nlohmann::json none;
        Skyhaul::GameData::SetGameConfig(none);
    }

    void OnOpenURL(Orvane::UI::ActionParameters* parameters)
    {
        m_Opened.push_back(parameters->GetArguments());
    }

    TestSupport::ControlPictureRig m_Picture;
    std::vector<std::string> m_Opened;
};

TEST_F(LocationComingSoonData, TheGamesButtonNamesItsLocationAndClicksInTheOtherGroup)
{
    // A local of the test, so it is gone before TearDown takes the picture down. Build needs it
    // alive because the layout comes from the packed data.
    TestSupport::GameDataRig rig;
    auto* button = dynamic_cast<LocationComingSoon*>(
        m_Picture.Build("Layout2D:GUI.Skins.LocationComingSoon", "LocationComingSoon"));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->GetNameText(), nullptr);
    button->SetLocation(6);
    button->Reset();
    EXPECT_TRUE(button->IsVisible());
    // The data rig brings no phrase for the name here, so the phrase ID shows, as in the test over
    // the small skin.
    EXPECT_STREQ(button->GetNameText()->GetText(), "LOCATION_06");
    auto* click =
        static_cast<Orvane::Layout::CSoundObject*>(LayoutTest::ChildNamed(m_Picture.GetLayout(), "Click"));
    EXPECT_EQ(click->GetSoundGroupId(), LocationComingSoon::kOtherSoundGroupId);
}

TEST_F(LocationComingSoonData, TheGamesTeaserHasItsCharacterVoiceOverAndLink)
{
    TestSupport::GameDataRig rig;
    // Starts before the unit is built, so that messages about a skeleton that failed to load are
    // at hand for the assertion below.
    TestSupport::LogCapture log;
    auto* teaser = m_Picture.BuildUnit<LocationComingSoonUnit>("Layout2D:GUI.Units.LocationComingSoon",
                                                               "LocationComingSoonUnit");
    ASSERT_NE(teaser, nullptr);
    teaser->Activate(false);
    EXPECT_FLOAT_EQ(teaser->GetStartDelay(), 1.5f);
    auto* mechanic = static_cast<Orvane::Layout::CSpineAnimObject*>(
        LayoutTest::ChildNamed(teaser->GetLayout(), "Mechanic"));
    ASSERT_NE(mechanic->GetAnimation(), nullptr) << log.Text();
    EXPECT_STREQ(mechanic->GetAnimation()->GetCurrentAnimationName(0), "Idle");
    // The switch after the voice-over goes by this name, and a skeleton without it would show up
    // no earlier than the end of the voice.
    EXPECT_TRUE(mechanic->GetAnimation()->DoesAnimationExist("Idle2"));
    auto* voice =
        static_cast<Orvane::Layout::CSoundObject*>(LayoutTest::ChildNamed(teaser->GetLayout(), "VoiceOver"));
    EXPECT_NE(voice->GetResource(), nullptr) << "the voice-over is a sound of the game";
    EXPECT_EQ(voice->GetSoundGroupId(), LocationComingSoon::kOtherSoundGroupId);
    Orvane::UI::Control* link = teaser->GetControl(LocationComingSoonUnit::kLinkButton);
    ASSERT_NE(link, nullptr);
    link->ExecuteAction();
    EXPECT_EQ(m_Opened, std::vector<std::string>{"https://example.com/skyhaul"});
    teaser->Deactivate(false);
}
}
}
