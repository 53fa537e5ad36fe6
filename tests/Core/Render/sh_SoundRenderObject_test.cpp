// Sound render objects playing through the sound module: playing and stopping the latest play,
// what they report with and without sound, a container's sound child, and their method table.
#include "Core/Render/RenderObject/sh_RenderObjectHelper.h"
#include "Core/Render/RenderObject/sh_SoundRenderObject.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Core/Sound/ovSoundData.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/LuaScriptFixture.h"
#include "Framework/Resources/Sound/ovResourceSound.h"
#include "Framework/SoundFixture.h"
#include "support/AudioOutput.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace SoundRenderObjectTests
{
namespace
{
using KettleCore::Render::SoundRenderObject;
using Orvane::CResourceBase;
using Orvane::CResourceSound;
using Orvane::CSoundModule;
using Orvane::Layout::CSoundObject;
using Orvane::Layout::Transform2D;

// The variable exists for the call in its initialiser, which runs with the static initialisation,
// ahead of the tests and their sound module.
const bool g_NullOutput = TestSupport::UseNullAudioOutput();

// Supplies two sounds that differ only in looping and keeps the layout objects and render objects
// a test makes until TearDown().
class SoundRenderObjects : public SoundTest::SoundResourcesTest
{
protected:
    void SetUp() override
    {
        SoundResourcesTest::SetUp();
        // Half a second at 1000 samples a second.
        m_Audio.WriteWav("Sounds/Beep.wav", 500);
        m_Audio.WriteWav("Sounds/Hum.wav", 500);
        m_Beep = Add("Beep", "<Sound/>");
        m_Hum = Add("Hum", "<Sound Looped=\"True\"/>");
    }
    // The render objects point to the layout objects and both use the sounds, so they are dropped
    // in that order before the base class cleans up.
    void TearDown() override
    {
        m_Objects.clear();
        m_Layouts.clear();
        SoundResourcesTest::TearDown();
    }

    // A render object over a layout sound object of the asset (none for null).
    SoundRenderObject* Make(CResourceBase* asset)
    {
        // Both lists hold pointers, so the objects keep their addresses when a later Make() lets a
        // vector grow.
        m_Layouts.push_back(std::make_unique<CSoundObject>(nullptr));
        CSoundObject* layout = m_Layouts.back().get();
        layout->SetName("Sound");
        if (asset)
            layout->FindPropertyOf<CResourceBase*>("Asset")->SetEffectiveStored(asset);
        // The refresh follows the storing of the asset and comes before the render object is built
        // from the layout object.
        layout->Refresh();
        // The list owns the render object; the returned pointer is good until TearDown() clears
        // the list.
        m_Objects.push_back(std::make_unique<SoundRenderObject>(
            layout, Transform2D(), Vector3{0.0f, 0.0f, 0.0f, 0.0f}, nullptr, 0, false));
        return m_Objects.back().get();
    }

    CResourceSound* m_Beep = nullptr;
    CResourceSound* m_Hum = nullptr;
    std::vector<std::unique_ptr<CSoundObject>> m_Layouts;
    std::vector<std::unique_ptr<SoundRenderObject>> m_Objects;
};

// The object remembers one handle, that of its latest play. A second Play() replaces it without
// stopping the first sound.
TEST_F(SoundRenderObjects, PlayingTwiceLeavesTheFirstPlayRunningAndStopsOnlyTheLatest)
{
    SoundRenderObject* sound = Make(m_Beep);
    EXPECT_FALSE(sound->IsPlaying());
    sound->Stop();
    EXPECT_TRUE(sound->GetPlayHandle().invalid) << "stopping before any play does nothing";

    sound->Play();
    const CSoundModule::Handle first = sound->GetPlayHandle();
    ASSERT_FALSE(first.invalid);
    EXPECT_EQ(first.left, 1.0f);
    EXPECT_TRUE(sound->IsPlaying());
    sound->Play();
    const CSoundModule::Handle second = sound->GetPlayHandle();
    EXPECT_NE(second.index, first.index);

    sound->Stop();
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_FALSE(m_Module.IsPlaying(second));
    EXPECT_TRUE(m_Module.IsPlaying(first)) << "the first play is out of the object's reach";
    // The object can no longer stop this play, so the test does it through the module with the
    // handle it saved.
    m_Module.Stop(first);
}

// The beep lasts 0.5 s: after 0.3 s it is still heard, after 0.6 s it has run out without a call
// of Stop().
TEST_F(SoundRenderObjects, APlayThatEndsByItselfIsNoLongerPlaying)
{
    SoundRenderObject* sound = Make(m_Beep);
    sound->Play();
    Pass(0.3);
    EXPECT_TRUE(sound->IsPlaying());
    Pass(0.3);
    // The module is brought up to date before the object is asked, as the query should see the
    // finished play.
    m_Module.Update();
    EXPECT_FALSE(sound->IsPlaying());
}

// Each case runs the same steps. Without an asset the object reports no loop and length 0, and
// Play() leaves it silent instead of failing.
TEST_F(SoundRenderObjects, QueriesTellTheSoundAndGiveDefaultsWithoutOne)
{
    const struct
    {
        const char* name;
        CResourceSound* asset;
        bool looped;
        float length;
    } cases[] = {
        {"beep", m_Beep, false, 0.5f}, {"hum", m_Hum, true, 0.5f}, {"no sound", nullptr, false, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SoundRenderObject* sound = Make(c.asset);
        EXPECT_EQ(sound->IsLooped(), c.looped);
        // 500 samples at 1000 a second make 0.5 s; the tolerance of 1e-3 s is the length of one
        // sample.
        EXPECT_NEAR(sound->GetLength(), c.length, 1e-3f);
        sound->Play();
        EXPECT_EQ(sound->IsPlaying(), c.asset != nullptr);
        sound->Stop();
        EXPECT_FALSE(sound->IsPlaying());
    }
}

// Adds the script support to the sound scene. The name given to the constructor is the chunk name
// that appears in the error positions below.
class SoundRenderObjectScripts : public LuaScriptsOn<SoundRenderObjects>
{
protected:
    SoundRenderObjectScripts() : LuaScriptsOn("sound") {}
};

TEST_F(SoundRenderObjectScripts, ScriptsPlayStopAndQueryAndAWrongReceiverDoesNothing)
{
    // The looped sound does not run out by itself, so the asserts on IsPlaying() depend only on
    // the calls in the chunk.
    SoundRenderObject* sound = Make(m_Hum);
    SetGlobal("sound", sound);
    // A handle of another class, used in the chunk as the wrong receiver.
    SetGlobal("layout", static_cast<CSoundObject*>(sound->GetLayoutObject()));
    KettleCore::Render::RenderObjectHelper helper;
    SetGlobal("helper", &helper);
    // The casts lead from the base handle back to the very handle in sound, and to nil for another
    // kind. After sound.Stop(layout) the sound must still play: a foreign receiver makes the call
    // end without results and without touching the object.
    Run(R"(
        local base = sound:GetBaseObject()
        assert(getmetatable(base).__type == 'KettleCore::Render::IRenderObject' and base:GetTypeID() == 7)
        assert(rawequal(helper.CastToSound(base), sound) and helper:CastToEffect(base) == nil)
        assert(sound:IsLooped() == true)
        assert(math.abs(sound:GetLength() - 0.5) < 1e-3)
        assert(sound:ResourcesAvailable() == true)
        assert(sound:IsPlaying() == false)
        sound:Play()
        assert(sound:IsPlaying() == true)
        assert(select('#', sound.IsPlaying(layout)) == 0)
        sound.Stop(layout)
        assert(sound:IsPlaying() == true)
        sound:Stop()
        assert(sound:IsPlaying() == false)
        assert(sound.Play == sound.Play and sound.Nothing == nil)
    )");
    EXPECT_EQ(Fail("sound.Play(nil)"), "[string \"sound\"]:1: Failed to cast table");
    EXPECT_EQ(Fail("sound.Play(42)"), "[string \"sound\"]:1: Failed to cast table");
    // The chunk above left the sound stopped, and the two failed calls did not start it.
    EXPECT_FALSE(sound->IsPlaying());
}
}
}
