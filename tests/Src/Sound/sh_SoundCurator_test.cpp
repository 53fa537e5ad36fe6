// The sound curator over the real sound module and audio controller (clock moved by hand), the event bus
// and the dialog manager with two units: the engine noise's fade in and out, the ambience paused only
// under a single popup and resumed once no unit is left, the layout's sound groups with "Global" kept
// out of the pause, the cart's mix levels, duplicate names in the scripts' view, and the first
// location's shipped scene.
#include "Src/Sound/sh_SoundCurator.h"

#include "Framework/Core/Sound/ovSoundModule.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovProperty.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/LuaScriptFixture.h"
#include "Framework/Resources/Sound/ovResourceSound.h"
#include "Framework/SoundFixture.h"
#include "Framework/UI/UIFixture.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Plinth/IOS/PxAC_IOS_private.h"
#include "Plinth/PlinthPlatform.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Script/GameScriptsRig.h"
#include "Src/Sound/sh_AmbientMix.h"
#include "Src/Sound/sh_MusicLoader.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_Factories.h"
#include "Src/sh_StateChanger.h"
#include "support/AudioOutput.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>
#include <tinyxml2.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
using Orvane::Layout::CSoundObject;
using Orvane::Layout::CStringProperty;
using Skyhaul::SoundCurator;

// Initialised at namespace scope, so the call has been made before gtest runs the first test and
// before the fixture builds its audio session.
const bool g_CuratorNullOutput = TestSupport::UseNullAudioOutput();

// SetUp hands these ids to StateChanger, so the tests themselves decide which number means the map
// and which the flight. They have to differ, since one test switches between them.
constexpr int32_t kCuratorMapState = 4;
constexpr int32_t kCuratorFlightState = 5;
// Fed to GameplayManager by hand. Whether the engine noise comes back after a popup closes depends
// on which of the two is set at that moment.
constexpr uint32_t kLevelRunning = 1;
constexpr uint32_t kLevelEnded = 2;

// The resource ids must match the names under which SetUp loads the layouts, "Layout2D:" plus the
// unit's id.
const char* const kCuratorUnitsXml = R"(<UI><Units>
  <Unit ID="Menu" ResourceID="Layout2D:Menu"/>
  <Unit ID="Popup" ResourceID="Layout2D:Popup"/>
</Units></UI>)";

// Builds the whole chain from audio output to curator for every test. Events are sent by hand
// through Send and time passes only through Update, so each expectation can be worked out exactly.
class SoundCuratorTest : public LuaScriptsOn<UITest::UIFixture>
{
protected:
    SoundCuratorTest() : LuaScriptsOn("curator") {}

    void SetUp() override
    {
        LuaScriptsOn::SetUp();
        // The mix tables are the process's; the cart's tests leave their levels and flags in them.
        Skyhaul::AmbientMix::Get() = Skyhaul::AmbientMix();
        m_Module.SetContext(nullptr, &m_SoundEvents);
        m_Module.Init();
        // With the ticker stopped, nothing but the test advances the sound.
        m_Module.StopTicker();
        // The loader goes to the manager as a raw pointer and the fixture never deletes it. The
        // member is kept so that Sound() can call ParseParams on it directly.
        m_SoundLoader = new Orvane::CResourceSound::Loader();
        m_SoundResources->AddLoader(m_SoundLoader);

        // These states are static and outlive a test, so they are cleared before the ids are set.
        // The current state starts as the flight, because outside it the curator leaves ambience
        // and noise alone.
        Skyhaul::StateChanger::ResetStates();
        Skyhaul::StateChanger::SetMapStateId(kCuratorMapState);
        Skyhaul::StateChanger::SetFlightStateId(kCuratorFlightState);
        Skyhaul::StateChanger::SetCurrentStateId(kCuratorFlightState);
        Skyhaul::GameplayManager::SetState(kLevelRunning);
        m_Bus = std::make_unique<Skyhaul::EventHelper>();
        m_Bus->Init(Skyhaul::EventHelper::kFirstGameId, &m_BusEvents);

        // The layouts are loaded and the factories registered before LoadUnits, whose XML refers
        // to both by name.
        for (const char* name : {"Menu", "Popup"})
            LoadLayout((std::string("Layout2D:") + name).c_str(), name, LayoutTest::LayoutXml("1.8", ""));
        Orvane::UI::Registry& registry = *m_UIManager.GetRegistry();
        Skyhaul::RegisterUnitFactories(registry);
        Skyhaul::RegisterControlFactories(registry);
        tinyxml2::XMLDocument document;
        ASSERT_EQ(document.Parse(kCuratorUnitsXml), tinyxml2::XML_SUCCESS);
        m_UIManager.LoadUnits(document, &manager);
        m_Dialogs = std::make_unique<Skyhaul::DialogManager>();
        m_Dialogs->SetUIManager(&m_UIManager);
        m_Dialogs->SetManagementStateCheck([] { return false; });
        m_Dialogs->Init(&manager, &m_Ids);

        m_Curator = std::make_unique<SoundCurator>();
        m_Curator->Init();
    }
    // Takes things down from the user to the used: the curator before the layout whose sounds it
    // collected and the bus it listens to, the layout before the resources its sound objects point
    // at, and the module after all of them. The static states are put back as well, or the next
    // test would inherit them.
    void TearDown() override
    {
        m_Curator.reset();
        m_Layout.reset();
        m_Dialogs.reset();
        m_UIManager.DestroyAllUnits();
        m_Bus.reset();
        Skyhaul::GameplayManager::SetState(0);
        Skyhaul::StateChanger::ResetStates();
        m_SoundResources.reset();
        m_Module.Shutdown();
        LuaScriptsOn::TearDown();
    }

    // A looping half-second sound, loaded.
    Orvane::CResourceSound* Sound(const char* name)
    {
        // The file must exist before Load below reads it. The length is in milliseconds.
        m_Audio.WriteWav(std::string("Sounds/") + name + ".wav", 500);
        tinyxml2::XMLDocument entry;
        entry.Parse("<Sound Looped=\"True\"/>");
        const std::string full = std::string("Sound:") + name;
        auto* resource = static_cast<Orvane::CResourceSound*>(
            m_SoundLoader->ParseParams(full.c_str(), name, entry.FirstChildElement(), false));
        m_SoundResources->AddResource(full.c_str(), resource);
        // Both halves of loading run here in a row, so the resource is ready when the function
        // returns and no test has to pump a loading queue.
        resource->Load();
        resource->FinishLoad();
        EXPECT_TRUE(resource->IsLoaded()) << name;
        return resource;
    }

    // A sound object at the end of the ambient scene; null name or group leaves that property out.
    CSoundObject* AddSound(const char* asset, const char* name, const char* group)
    {
        // Made on first use, so a test that adds no sound has no layout at all.
        if (!m_Layout)
            m_Layout = std::make_unique<Orvane::Layout::CLayout2D>(nullptr);
        auto* object = new CSoundObject(nullptr);
        // The object's own name is not what the curator goes by: an object called "Unnamed"
        // without the "sound" property shows up as nil in the scripts' list of names.
        object->SetName(name ? name : "Unnamed");
        object->FindPropertyOf<Orvane::CResourceBase*>(CSoundObject::kAssetProperty)
            ->SetEffectiveStored(Sound(asset));
        if (group)
            object->GetProperties()->Add(new CStringProperty("SoundGroup", group));
        if (name)
            object->GetProperties()->Add(new CStringProperty("sound", name));
        // Refresh comes last, once the asset and the optional properties are in place.
        object->Refresh();
        // The layout takes the object over. The returned pointer is only borrowed and is good
        // until TearDown drops the layout.
        m_Layout->AddObject(object, false);
        return object;
    }

    static void Send(const char* event) { Skyhaul::EventHelper::SendEvent(event); }
    void Show(const char* unit)
    {
        Orvane::UI::ActionParameters request("", unit, false, false, false, nullptr, "", 0);
        m_Dialogs->ShowUnit(&request);
    }
    static float Gain(const PxAC::VoiceHandle& voice)
    {
        // Starting from -1, a value no test expects, makes a call that writes nothing fail the
        // caller's comparison instead of passing as silence.
        float left = -1.0f;
        float right = -1.0f;
        PxAC::Detail::GetGains(voice, &left, &right);
        EXPECT_EQ(left, right);
        return left;
    }

    SoundTest::AudioSession m_Audio;
    Orvane::CEventDispatcher m_SoundEvents;
    Orvane::CSoundModule m_Module;
    std::unique_ptr<Orvane::CResourceManager> m_SoundResources = std::make_unique<Orvane::CResourceManager>();
    Orvane::CResourceSound::Loader* m_SoundLoader = nullptr;
    Orvane::CEventDispatcher m_BusEvents;
    std::unique_ptr<Skyhaul::EventHelper> m_Bus;
    Orvane::UI::Manager m_UIManager;
    std::unique_ptr<Skyhaul::DialogManager> m_Dialogs;
    std::unique_ptr<Orvane::Layout::CLayout2D> m_Layout;
    std::unique_ptr<SoundCurator> m_Curator;
};

// Each step closes a fifth of the gap (dt 0.1 at rate 2): the volume after n steps is 1 - 0.8^n on the
// way in and 0.8^n on the way out, until the gap is at most 0.05 (n = 14); the next step lands on the
// target.
TEST_F(SoundCuratorTest, EngineNoiseFadesInAtTheLevelStartAndStopsOnceFadedOut)
{
    // The name alone marks this sound as the engine noise; it has no group.
    AddSound("Hum", SoundCurator::kNoiseName, nullptr);
    m_Curator->CollectSounds(m_Layout.get());
    Send("OnLevelStart");
    // The handle is kept from the start so that the end of the test can ask the audio controller
    // itself whether the voice is gone, not just the curator.
    const PxAC::VoiceHandle voice = m_Curator->GetNoiseVoice();
    ASSERT_TRUE(m_Curator->IsNoisePlaying());
    EXPECT_EQ(m_Curator->GetNoiseVolume(), 0.0f);

    // The volume goes 0.2, 0.36, 0.488 and so on. After step 13 the gap is still about 0.055;
    // after step 14 it is about 0.044, under the limit, so the step after the loop lands on
    // exactly 1.
    for (int step = 1; step <= 14; ++step) {
        SCOPED_TRACE(step);
        m_Curator->Update(0.1f);
        const float expected = 1.0f - static_cast<float>(std::pow(0.8, step));
        EXPECT_NEAR(m_Curator->GetNoiseVolume(), expected, 1e-5f);
        EXPECT_NEAR(Gain(voice), expected, 1e-5f);
    }
    m_Curator->Update(0.1f);
    EXPECT_EQ(m_Curator->GetNoiseVolume(), 1.0f);
    EXPECT_EQ(Gain(voice), 1.0f);

    Send("OnLevelFinish");
    EXPECT_EQ(m_Curator->GetNoiseTargetVolume(), 0.0f);
    for (int step = 1; step <= 14; ++step)
        m_Curator->Update(0.1f);
    // About 0.044 is left here. The voice may only be stopped by the next step, which snaps the
    // volume to 0.
    EXPECT_NEAR(m_Curator->GetNoiseVolume(), std::pow(0.8, 14), 1e-5f);
    EXPECT_TRUE(m_Curator->IsNoisePlaying()) << "still audible above the silence threshold";
    m_Curator->Update(0.1f);
    EXPECT_EQ(m_Curator->GetNoiseVolume(), 0.0f);
    EXPECT_EQ(PxAC::GetState(voice), PxAC::kStateInvalid);
}

TEST_F(SoundCuratorTest, APopupPausesTheAmbienceOnlyAsTheOnlyUnitAndClosingItResumes)
{
    CSoundObject* kitchen = AddSound("Galley", "Kitchen", "Kitchen");
    AddSound("Hum", SoundCurator::kNoiseName, nullptr);
    m_Curator->CollectSounds(m_Layout.get());

    // The field paused says whether the popup silences the ambience, noiseBack whether the noise
    // is started again on closing. The second case separates the two: the kitchen resumes although
    // the level has ended, but the noise does not.
    const struct
    {
        const char* name;
        bool menuBelow;
        uint32_t levelWhenClosed;
        bool paused;
        bool noiseBack;
    } cases[] = {
        {"single popup, level running", false, kLevelRunning, true, true},
        {"single popup, level ended", false, kLevelEnded, true, false},
        {"popup over a menu", true, kLevelRunning, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The menu is up before the level starts, as the flight's menus are.
        if (c.menuBelow)
            Show("Menu");
        Skyhaul::GameplayManager::SetState(kLevelRunning);
        Send("OnLevelStart");
        kitchen->Play();
        // A fade from 0 needs fifteen steps, so twenty reach full volume whatever the previous
        // case left behind.
        for (int step = 0; step < 20; ++step)
            m_Curator->Update(0.1f);
        ASSERT_EQ(m_Curator->GetNoiseVolume(), 1.0f);

        Show("Popup");
        // Sent after Show, so the popup already counts as shown when the curator looks at the
        // dialogs.
        Send("ActivatedUnit");
        EXPECT_EQ(kitchen->IsPaused(), c.paused);
        EXPECT_EQ(m_Curator->GetNoiseTargetVolume(), c.paused ? 0.0f : 1.0f);

        // Set before the closing event, because the curator decides on the noise while handling
        // it.
        Skyhaul::GameplayManager::SetState(c.levelWhenClosed);
        m_Dialogs->HideAllUnitsNow();
        Send("DeactivatedUnit");
        // The closed units let go of their scenes and may be shown again.
        m_UIManager.Update(0.0f);
        EXPECT_TRUE(kitchen->IsPlaying());
        EXPECT_EQ(m_Curator->GetAmbienceState(), SoundCurator::kAmbienceRunning);
        if (c.paused)
            EXPECT_EQ(m_Curator->GetNoiseTargetVolume(), c.noiseBack ? 1.0f : 0.0f);
        // No Update has run since the popup opened, so a noise that is not restarted still reads 1
        // even with its target at 0. A restart reads 0, and that includes the popup over a menu,
        // where the noise had never been paused.
        EXPECT_EQ(m_Curator->GetNoiseVolume(), c.noiseBack ? 0.0f : 1.0f) << "a restart fades in from 0";
        kitchen->Stop();
    }
}

TEST_F(SoundCuratorTest, DeactivatedUnitResumesOnlyOnceNoUnitIsLeft)
{
    CSoundObject* kitchen = AddSound("Galley", "Kitchen", "Kitchen");
    m_Curator->CollectSounds(m_Layout.get());
    Send("OnLevelStart");
    kitchen->Play();
    Show("Popup");
    Send("ActivatedUnit");
    ASSERT_TRUE(kitchen->IsPaused());
    // Now two units are up, so the event that follows must not be taken as the last one closing.
    Show("Menu");
    Send("DeactivatedUnit");
    EXPECT_TRUE(kitchen->IsPaused()) << "units are still shown";
    m_Dialogs->HideAllUnitsNow();
    Send("DeactivatedUnit");
    EXPECT_TRUE(kitchen->IsPlaying());
}

TEST_F(SoundCuratorTest, SoundGroupsComeFromTheSceneAndGlobalSoundsStayOutOfThePause)
{
    const struct
    {
        const char* group;
        int32_t id;
        bool paused;
    } cases[] = {
        {"Kitchen", 2, true},  {"Pantry", 4, true},  {"Cart", 8, true},
        {"Global", 16, false}, {"Other", 16, false}, {"Galley", 5, false},
    };
    CSoundObject* objects[6] = {};
    for (size_t i = 0; i < 6; ++i) {
        objects[i] = AddSound(cases[i].group, cases[i].group, cases[i].group);
        // The preset 5 shows which group names are recognised: "Global" and "Other" both overwrite
        // it with 16, while the unknown "Galley" leaves it. The id 5 shares a bit with the
        // pantry's 4 and still is not paused, so ids are matched whole and not as a bit mask.
        objects[i]->SetSoundGroupId(5);
    }
    m_Curator->CollectSounds(m_Layout.get());
    Send("OnLevelStart");
    for (CSoundObject* object : objects)
        object->Play();

    // An ad pauses the ambience with no dialog shown.
    Send("VideoAdOpen");
    EXPECT_EQ(m_Curator->GetAmbienceState(), SoundCurator::kAmbiencePaused);
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(cases[i].group);
        EXPECT_EQ(objects[i]->GetSoundGroupId(), cases[i].id);
        EXPECT_EQ(objects[i]->IsPaused(), cases[i].paused);
        EXPECT_EQ(objects[i]->IsPlaying(), !cases[i].paused);
    }

    // The state id is still the flight's at this point, which the event needs to have any effect.
    Send("EnterMapState");
    EXPECT_EQ(m_Curator->GetAmbienceState(), SoundCurator::kAmbienceStopped);
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(cases[i].group);
        // A paused sound is not playing either, so both are checked to tell a real stop from the
        // pause before it.
        EXPECT_EQ(objects[i]->IsPlaying() || objects[i]->IsPaused(), !cases[i].paused);
        objects[i]->Stop();
    }
}

// No scene is collected here: the ambience state moves on the events even with no sounds to pause.
TEST_F(SoundCuratorTest, AVideoAdMutesTheMusicUntilItCloses)
{
    Skyhaul::MusicLoader music;
    m_Curator->SetMusicLoader(&music);
    Send("OnLevelStart");
    Send("VideoAdOpen");
    EXPECT_EQ(music.GetEffectiveVolume(), 0.0f);
    Send("VideoAdClose");
    EXPECT_EQ(music.GetEffectiveVolume(), 1.0f);
    // The ambience waits for the dialogs to go.
    EXPECT_EQ(m_Curator->GetAmbienceState(), SoundCurator::kAmbiencePaused);
    // The loader is a local that dies at the end of this test, before TearDown destroys the
    // curator, so the pointer must be taken back first.
    m_Curator->SetMusicLoader(nullptr);
}

TEST_F(SoundCuratorTest, AmbienceAndNoiseStayAsTheyAreOutsideTheFlightState)
{
    CSoundObject* kitchen = AddSound("Galley", "Kitchen", "Kitchen");
    AddSound("Hum", SoundCurator::kNoiseName, nullptr);
    m_Curator->CollectSounds(m_Layout.get());
    Send("OnLevelStart");
    kitchen->Play();
    // Switched only after the level start and Play, so there is something running that the two
    // events could wrongly pause or stop.
    Skyhaul::StateChanger::SetCurrentStateId(kCuratorMapState);
    Send("VideoAdOpen");
    Send("EnterMapState");
    EXPECT_TRUE(kitchen->IsPlaying());
    EXPECT_TRUE(m_Curator->IsNoisePlaying());
    EXPECT_EQ(m_Curator->GetNoiseTargetVolume(), 1.0f);
    kitchen->Stop();
}

// Sources 0, 1 and 2 play the kitchen, the pantry and the third row.
TEST_F(SoundCuratorTest, TheCartsLevelsReachTheirGroupsEveryFrameAndEachChangedRowOnce)
{
    CSoundObject* sounds[] = {AddSound("Galley", "Kitchen", "Kitchen"), AddSound("Shelf", "Pantry", "Pantry"),
                              AddSound("Aisle", "Row3", nullptr)};
    // Without a "SoundGroup" property CollectSounds leaves the id alone, so the row's group can be
    // set by hand beforehand.
    sounds[2]->SetSoundGroupId(Skyhaul::AmbientMix::kFirstRowGroup + 3);
    m_Curator->CollectSounds(m_Layout.get());
    // The order of these calls decides which source each sound gets, and the slot numbers below
    // rely on it.
    for (CSoundObject* sound : sounds)
        sound->Play();
    Skyhaul::AmbientMix& mix = Skyhaul::AmbientMix::Get();

    mix.groupLevels[Skyhaul::AmbientMix::kPantryGroup] = 0.5f;
    mix.rowLevels[3] = 0.25f;
    m_Curator->Update(0.1f);
    EXPECT_FLOAT_EQ(PxAC::Detail::GetSlotGain(1), 1.0f) << "nothing applies before the cart marks a change";
    EXPECT_FLOAT_EQ(PxAC::Detail::GetSlotGain(2), 1.0f);

    mix.levelsChanged = true;
    mix.rowChanged[3] = true;
    m_Curator->Update(0.1f);
    EXPECT_FLOAT_EQ(PxAC::Detail::GetSlotGain(0), 1.0f);
    EXPECT_FLOAT_EQ(PxAC::Detail::GetSlotGain(1), 0.5f);
    EXPECT_FLOAT_EQ(PxAC::Detail::GetSlotGain(2), 0.25f);
    // The two flags live differently: levelsChanged stays set and has the group levels applied on
    // each Update, while a row's flag is cleared once its level has gone out.
    EXPECT_TRUE(mix.levelsChanged);
    EXPECT_FALSE(mix.rowChanged[3]);

    mix.groupLevels[Skyhaul::AmbientMix::kPantryGroup] = 0.2f;
    mix.rowLevels[3] = 0.75f;
    m_Curator->Update(0.1f);
    EXPECT_FLOAT_EQ(PxAC::Detail::GetSlotGain(1), 0.2f) << "the group levels go on applying";
    EXPECT_FLOAT_EQ(PxAC::Detail::GetSlotGain(2), 0.25f) << "the row waits for its next change";

    // A reset leaves the levels at 0 rather than at full volume, and clears the flag so that those
    // zeros are not applied.
    m_Curator->ResetMix();
    EXPECT_FALSE(mix.levelsChanged);
    EXPECT_EQ(mix.GetGroupLevel(Skyhaul::AmbientMix::kPantryGroup), 0.0f);
    EXPECT_EQ(mix.rowLevels[3], 0.0f);
    for (CSoundObject* sound : sounds)
        sound->Stop();
}

// The scene's children: Kitchen, an unnamed sound, Kitchen again and Pantry.
TEST_F(SoundCuratorTest, ALaterSoundOfTheSameNameWinsAndScriptsSeeNamesByPosition)
{
    CSoundObject* first = AddSound("Galley", "Kitchen", "Kitchen");
    AddSound("Hum", nullptr, "Kitchen");
    CSoundObject* second = AddSound("Galley2", "Kitchen", "Kitchen");
    AddSound("Shelf", "Pantry", "Pantry");
    m_Curator->CollectSounds(m_Layout.get());
    SetGlobal("curator", m_Curator.get());
    // The count is of distinct names, two, while the list keeps the scene's four positions with a
    // hole for the unnamed sound. Playing or stopping an unknown name must not raise an error, or
    // Run would fail.
    Run(R"(
        assert(curator:GetCount() == 2)
        local names = curator:GetNames()
        assert(names[1] == "Kitchen" and names[2] == nil and names[3] == "Kitchen" and names[4] == "Pantry")
        curator:Play("Kitchen")
        curator:Play("Missing")
        curator:Stop("Missing")
    )");
    EXPECT_TRUE(second->IsPlaying());
    EXPECT_FALSE(first->IsPlaying());
    Run("curator:Stop('Kitchen')");
    EXPECT_FALSE(second->IsPlaying());
    // Called with a plain table in place of the curator, the binding raises a Lua error.
    EXPECT_NE(Fail("curator.GetNames({})").find("Failed to cast table"), std::string::npos);

    m_Curator->Unload();
    Run("assert(curator:GetCount() == 0 and next(curator:GetNames()) == nil)");
}

// The shipped data: the first location's scene through its resource name, and the common script table
// that the curator binds itself to.
class SoundCuratorData : public testing::Test, protected TestSupport::GameScriptsRig
{
protected:
    void SetUp() override
    {
        // The scripts must be up before the curator's Init, which binds it into their table.
        // TearDown goes the other way round.
        SetUpScripts(&m_Platform);
        m_Curator = std::make_unique<SoundCurator>();
        m_Curator->Init();
    }
    void TearDown() override
    {
        m_Curator.reset();
        TearDownScripts();
    }
    Plinth::Platform::CNullPlatform m_Platform;
    std::unique_ptr<SoundCurator> m_Curator;
};

TEST_F(SoundCuratorData, TheFirstLocationsAmbientSoundsReachTheScripts)
{
    m_Curator->LoadLocationSounds(1);
    EXPECT_EQ(Eval("SoundCurator:GetCount()"), "4");
    // In Lua, table.concat raises an error on a nil inside the list, so this also shows that none
    // of the four sounds lacks a name.
    EXPECT_EQ(Eval("table.concat(SoundCurator:GetNames(), ' ')"), "Kitchen Pantry Cart AirplaneNoise");
    const struct
    {
        const char* name;
        int32_t group;
    } cases[] = {{"Kitchen", 2}, {"Pantry", 4}, {"Cart", 8}, {"AirplaneNoise", 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CSoundObject* sound = m_Curator->FindSound(c.name);
        ASSERT_NE(sound, nullptr);
        // The engine noise shares 16 with the "Global" sounds, so pausing the groups passes it by;
        // the curator silences it through its own fade.
        EXPECT_EQ(sound->GetSoundGroupId(), c.group);
        EXPECT_TRUE(sound->IsLooped());
    }

    // Loading another location replaces the earlier names and does not add to them.
    m_Curator->LoadLocationSounds(2);
    EXPECT_EQ(Eval("#SoundCurator:GetNames()"), "0") << "a location without the scene has no names";
}
}
