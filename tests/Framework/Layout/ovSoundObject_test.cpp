// Sound objects playing through the sound module on the audio controller: the gains of volume and
// balance, the group and speed of a play, autoplay with its delay and its stop switch, the controls
// and queries with and without a loaded sound, a resource deleted under the object, and the method
// table.
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Core/Sound/ovSoundData.h"
#include "Framework/Core/Sound/ovSoundModule.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Resources/Sound/ovResourceSound.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Framework/SoundFixture.h"
#include "Plinth/Thread.h"
#include "support/AudioOutput.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Orvane;
using Orvane::Layout::CSoundObject;
using SoundTest::AudioSession;

// Initialised before main, so the null output is chosen before any test opens the audio. The
// variable exists only to make the call run at that time.
const bool g_NullOutput = TestSupport::UseNullAudioOutput();

// Fixture with a short sound, a looped one and a streamed one, plus the sound objects a test
// creates. It owns the objects so that they can be destroyed before the sounds they refer to.
class SoundObjects : public SoundTest::SoundResourcesTest
{
protected:
    void SetUp() override
    {
        SoundResourcesTest::SetUp();
        // Half a second each at 1000 samples a second.
        m_Audio.WriteWav("Sounds/Beep.wav", 500);
        m_Audio.WriteWav("Sounds/Hum.wav", 500);
        m_Audio.CopySound("Tone.ogg", "Sounds/Drone.ogg");
        m_Beep = Add("Beep", "<Sound/>");
        m_Hum = Add("Hum", "<Sound Looped=\"True\"/>");
        m_Drone = Add("Drone", "<Sound Streamed=\"True\"/>");
    }
    void TearDown() override
    {
        // The objects refer to resources and to the module, both of which belong to the base
        // fixture, so they go before its teardown.
        m_Objects.clear();
        SoundResourcesTest::TearDown();
    }

    // Sets the properties first and refreshes once at the end, so an object with autoplay and no
    // delay may already be playing when this returns. The asset may be null. The pointer stays
    // valid while m_Objects grows, since only the unique_ptrs move.
    CSoundObject* Make(CResourceBase* asset, std::initializer_list<std::pair<const char*, float>> floats = {},
                       std::initializer_list<std::pair<const char*, bool>> flags = {})
    {
        m_Objects.push_back(std::make_unique<CSoundObject>(nullptr));
        CSoundObject* object = m_Objects.back().get();
        object->SetName("Sound");
        object->FindPropertyOf<CResourceBase*>("Asset")->SetEffectiveStored(asset);
        for (const auto& [name, value] : floats)
            object->FindPropertyOf<float>(name)->SetEffectiveStored(value);
        for (const auto& [name, value] : flags)
            object->FindPropertyOf<bool>(name)->SetEffectiveStored(value);
        object->Refresh();
        return object;
    }

    CResourceSound* m_Beep = nullptr;
    CResourceSound* m_Hum = nullptr;
    CResourceSound* m_Drone = nullptr;
    std::vector<std::unique_ptr<CSoundObject>> m_Objects;
};

// The channel on the side of the balance keeps the full volume and the other one fades. The fade
// is not linear: at 0.5 the left gain is 0.8 / 3, about 0.267, where a linear one would give 0.4.
TEST_F(SoundObjects, GainsComeFromTheVolumeAndTheBalanceWhenTheVolumeIsSet)
{
    const struct
    {
        float balance;
        float left;
        float right;
    } cases[] = {{-1.0f, 0.8f, 0.0f}, {0.0f, 0.8f, 0.8f}, {0.5f, 0.8f / 3.0f, 0.8f}, {1.0f, 0.0f, 0.8f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.balance);
        CSoundObject* object = Make(m_Beep, {{"ChannelBalance", c.balance}});
        // Make() has already applied the balance property, yet the gains stay at 1 until
        // SetSoundVolume() computes them from both values.
        EXPECT_FLOAT_EQ(object->GetLeftGain(), 1.0f) << "until the volume is set";
        EXPECT_FLOAT_EQ(object->GetRightGain(), 1.0f);
        object->SetSoundVolume(0.8f);
        EXPECT_FLOAT_EQ(object->GetSoundVolume(), 0.8f);
        EXPECT_NEAR(object->GetLeftGain(), c.left, 1e-6f);
        EXPECT_NEAR(object->GetRightGain(), c.right, 1e-6f);
        object->Play();
        // The handle carries the gains the play was started with, so the computed values did reach
        // the sound module.
        EXPECT_NEAR(object->GetHandle().left, c.left, 1e-6f);
        EXPECT_NEAR(object->GetHandle().right, c.right, 1e-6f);
        object->Stop();
    }
}

TEST_F(SoundObjects, APlayTakesTheObjectsGroupAndItsSpeedAsThePitch)
{
    CSoundObject* fast = Make(m_Beep, {{"SpeedScale", 2.0f}});
    CSoundObject* slow = Make(m_Beep);
    fast->SetSoundGroupId(5);
    EXPECT_EQ(fast->GetSoundGroupId(), 5);
    EXPECT_EQ(slow->GetSoundGroupId(), -1);
    fast->Play();
    slow->Play();
    ASSERT_TRUE(fast->IsPlaying());
    ASSERT_TRUE(slow->IsPlaying());
    // Only the object in group 5 pauses. The other kept the default group -1 and plays on.
    m_Module.PauseGroup(5);
    EXPECT_TRUE(fast->IsPaused());
    EXPECT_TRUE(slow->IsPlaying());
    m_Module.ResumeGroup(5);
    // Half a second of sound at twice the speed ends within 0.3 s.
    Pass(0.3);
    // At double speed 0.5 s of sound lasts 0.25 s, so 0.3 s is past its end, while the sound at
    // normal speed still has about 0.2 s left.
    EXPECT_FALSE(fast->IsPlaying());
    EXPECT_TRUE(slow->IsPlaying());
    // The default group -1 can be addressed like any other number.
    m_Module.StopGroup(-1);
    EXPECT_FALSE(slow->IsPlaying());
}

TEST_F(SoundObjects, AutoplayWaitsForItsDelayAndNeverStartsWhileStopped)
{
    CSoundObject* delayed = Make(m_Beep, {{"AutoplayDelay", 2.0f}}, {{"Autoplay", true}});
    CSoundObject* held =
        Make(m_Beep, {{"AutoplayDelay", 2.0f}}, {{"Autoplay", true}, {"AutoplayStop", true}});
    EXPECT_TRUE(delayed->IsAutoplayPending());
    EXPECT_FALSE(held->IsAutoplayPending());
    // Three steps of 0.5 make 1.5 s, short of the delay of 2. The fourth reaches exactly 2, which
    // is enough to start. Halves add up without rounding, so the comparison at the limit is exact.
    for (int i = 0; i < 3; ++i) {
        delayed->Update(0.5f);
        held->Update(0.5f);
        EXPECT_FALSE(delayed->IsPlaying()) << i;
    }
    delayed->Update(0.5f);
    EXPECT_TRUE(delayed->IsPlaying()) << "at 2 s of frame time";
    EXPECT_FALSE(delayed->IsAutoplayPending());
    // With these 4 s the held object has seen 5.5 s, well beyond its delay, and neither the
    // updates nor the refresh may start it while the stop switch is on.
    for (int i = 0; i < 4; ++i)
        held->Update(1.0f);
    held->Refresh();
    EXPECT_FALSE(held->IsPlaying());

    held->FindPropertyOf<bool>("AutoplayStop")->SetEffectiveStored(false);
    held->FindPropertyOf<float>("AutoplayDelay")->SetEffectiveStored(0.0f);
    held->Refresh();
    EXPECT_TRUE(held->IsPlaying()) << "without a delay the refresh plays at once";
}

TEST_F(SoundObjects, OffTheMainThreadNothingPlays)
{
    // As a layout read on the loader's thread refreshes its objects there.
    Plinth::SetMainThread();
    CSoundObject* object = nullptr;
    std::thread reader([&] {
        // Two attempts off the main thread: the refresh inside Make() would autoplay, and Play()
        // asks directly.
        object = Make(m_Beep, {}, {{"Autoplay", true}});
        object->Play();
    });
    // Joining first means that the object and m_Objects are never touched by two threads at once.
    reader.join();
    EXPECT_TRUE(object->GetHandle().invalid);
    // The attempt on the other thread did not use up the autoplay, so a refresh on this thread can
    // still start it.
    object->Refresh();
    EXPECT_TRUE(object->IsPlaying()) << "the main thread's refresh autoplays";
}

TEST_F(SoundObjects, ARefreshRestartsAutoplayOnlyOnceThePlayHasEnded)
{
    CSoundObject* object = Make(m_Beep, {}, {{"Autoplay", true}});
    ASSERT_TRUE(object->IsPlaying());
    // The serial tells one play from the next: the same number after a refresh means the sound was
    // not restarted, a different one means a new play.
    const uint64_t first = object->GetHandle().serial;
    object->Refresh();
    EXPECT_EQ(object->GetHandle().serial, first);
    Pass(0.6);
    m_Module.Update();
    EXPECT_FALSE(object->IsPlaying());
    object->Refresh();
    EXPECT_TRUE(object->IsPlaying());
    EXPECT_NE(object->GetHandle().serial, first);
}

TEST_F(SoundObjects, ControlsAndQueriesFollowTheLoadedSound)
{
    CSoundObject* looped = Make(m_Hum);
    EXPECT_TRUE(looped->ResourcesAvailable());
    EXPECT_TRUE(looped->IsLooped());
    EXPECT_FLOAT_EQ(looped->GetLength(), 0.5f);
    EXPECT_EQ(looped->GetSound(), m_Hum->GetSound());
    looped->Pause();
    EXPECT_FALSE(looped->IsPaused()) << "nothing plays yet";
    looped->Play();
    // Longer than the sound's 0.5 s, so it can still be playing only because it loops.
    Pass(0.7);
    EXPECT_TRUE(looped->IsPlaying());
    looped->Pause();
    EXPECT_TRUE(looped->IsPaused());
    EXPECT_FALSE(looped->IsPlaying());
    looped->Resume();
    EXPECT_TRUE(looped->IsPlaying());
    looped->Pause();
    // Stopping a paused play also ends the pause; neither state remains.
    looped->Stop();
    EXPECT_FALSE(looped->IsPaused());
    EXPECT_FALSE(looped->IsPlaying());

    CSoundObject* streamed = Make(m_Drone);
    // A streamed sound reports a length of 0 although it plays, so 0 does not mean that no sound
    // is loaded.
    EXPECT_FLOAT_EQ(streamed->GetLength(), 0.0f);
    streamed->Play();
    EXPECT_TRUE(streamed->IsPlaying());
    m_Drone->Unload();
    EXPECT_FALSE(streamed->IsPlaying()) << "the unloaded sound stopped its plays";
    EXPECT_FALSE(streamed->ResourcesAvailable());
}

TEST_F(SoundObjects, WithoutALoadedSoundNothingPlays)
{
    m_Beep->Unload();
    CSoundObject* unloaded = Make(m_Beep, {}, {{"Autoplay", true}});
    CSoundObject* none = Make(nullptr, {}, {{"Autoplay", true}});
    // One object has a resource that is not loaded and the other has none at all. Both must take
    // every control call without effect and answer the queries with false or 0.
    for (CSoundObject* object : {unloaded, none}) {
        object->Play();
        object->Pause();
        object->Resume();
        object->Stop();
        EXPECT_TRUE(object->GetHandle().invalid);
        EXPECT_FALSE(object->IsPlaying());
        EXPECT_FALSE(object->IsLooped());
        EXPECT_FLOAT_EQ(object->GetLength(), 0.0f);
        EXPECT_FALSE(object->ResourcesAvailable());
    }
    m_Beep->Load();
    m_Beep->FinishLoad();
    // No refresh comes between the load and this call, so the object has picked up the loaded
    // sound on its own.
    unloaded->Play();
    EXPECT_TRUE(unloaded->IsPlaying()) << "the object follows the sound's load";
}

TEST_F(SoundObjects, AResourceDeletedUnderTheObjectIsForgotten)
{
    CSoundObject* object = Make(m_Hum);
    object->Play();
    // The sound is playing when its resource goes, so the play has to end too. The Refresh() and
    // Play() that follow must manage without it.
    m_Manager->DeleteResource(m_Hum);
    EXPECT_EQ(object->GetResource(), nullptr);
    EXPECT_FALSE(object->IsPlaying());
    object->Refresh();
    object->Play();
    EXPECT_FALSE(object->IsPlaying());
}

TEST_F(SoundObjects, TheMethodTableDrivesThePlay)
{
    LuaState::SetCurrentId(1);
    {
        LuaState state(true);
        CSoundObject* object = Make(m_Hum);
        // Leaves the object on the Lua stack, from where lua_setglobal takes it off and names it
        // sound for the scripts.
        LuaExposed<CSoundObject>::Push(state.m_Interpreter, object);
        lua_setglobal(state.m_Interpreter, "sound");
        // A failing assert raises a Lua error, which makes the result non-zero. The volume 0.25 is
        // exact in binary and can be compared directly, while the length gets a tolerance.
        EXPECT_EQ(state.RunString(
                      "assert(getmetatable(sound).__type == 'Orvane::Layout::CSoundObject')\n"
                      "assert(getmetatable(sound:GetBaseObject()).__type == 'Orvane::Layout::IObject')\n"
                      "sound:SetSoundGroupId(4)\n"
                      "assert(sound:GetSoundGroupId() == 4)\n"
                      "sound:SetSoundVolume(0.25)\n"
                      "assert(sound:GetSoundVolume() == 0.25)\n"
                      "assert(sound:IsLooped() and math.abs(sound:GetLength() - 0.5) < 1e-6)\n"
                      "assert(not sound:IsPlaying())\n"
                      "sound:Play()\n"
                      "assert(sound:IsPlaying())\n",
                      "sound", 0),
                  0);
        // The balance was never set, so the left gain equals the volume the script chose.
        EXPECT_FLOAT_EQ(object->GetHandle().left, 0.25f);
        m_Module.PauseGroup(4);
        EXPECT_TRUE(object->IsPaused()) << "played in the group the script set";
        EXPECT_EQ(state.RunString("sound:Stop()\nassert(not sound:IsPlaying())\n", "stop", 0), 0);
        EXPECT_FALSE(object->IsPaused());
        // Destroys the object while the Lua state that refers to it still exists; the state itself
        // ends with this block.
        m_Objects.clear();
    }
    // The current state and its id are shared beyond this test, so both are reset once the local
    // state is gone.
    LuaState::SetCurrent(nullptr);
    LuaState::SetCurrentId(0);
}
}
