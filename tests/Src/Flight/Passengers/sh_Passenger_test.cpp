// Seat places: their handler names, the event handler they are exactly while seated (on Mesa, with a
// real seat and the event bus), and their voice lines through the sound module on OpenAL's null output:
// the chance draw, the row's sound group and volume, rows outside the volume table, which line StopSound
// reaches, and the script table.
#include "Src/Flight/Passengers/sh_Passenger.h"

#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/LuaScriptFixture.h"
#include "Framework/SoundFixture.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/Passengers/PassengerSeatFixture.h"
#include "Src/Flight/Passengers/sh_PassengerCharacterTables.h"
#include "Src/Flight/Passengers/sh_PassengerRenderer.h"
#include "Src/Sound/sh_AmbientMix.h"
#include "support/AudioOutput.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace PassengerTest
{
namespace
{
using Orvane::CSoundModule;
using Skyhaul::AmbientMix;
using Skyhaul::Passenger;
using Skyhaul::PassengerCharacter;
using Skyhaul::PassengerSoundType;

// Initialised before main runs, so the null output is chosen before any test starts the sound
// module.
const bool g_PassengerNullOutput = TestSupport::UseNullAudioOutput();

TEST(PassengerName, RowSideAndSeatFollowPassengerWithoutSeparators)
{
    const struct
    {
        int32_t row, side, seat;
        // The numbers are joined without padding: row 30, side 1 and seat 12 give 30112. The
        // constructor's fourth argument does not enter the name.
        const char* name;
    } cases[] = {{12, 0, 3, "Passenger1203"}, {0, 1, 1, "Passenger011"}, {30, 1, 12, "Passenger30112"}};
    for (const auto& c : cases) {
        const Passenger passenger(c.row, c.side, c.seat, 4);
        EXPECT_STREQ(passenger.GetName(), c.name);
        // Construction alone registers nothing, which is why this test needs no event bus.
        EXPECT_FALSE(passenger.IsRegisteredAsEventHandler()) << c.name;
    }
}

// Puts an event bus over a dispatcher of the fixture's own, so tests can count exactly which
// handlers a passenger adds or removes.
class PassengerAppearance : public PassengerSeat
{
protected:
    void SetUp() override
    {
        PassengerSeat::SetUp();
        // The bus has to be initialised with this dispatcher before a passenger is seated, because
        // seating registers the passenger as a handler and TimesInDispatcher looks for it here.
        m_Bus = std::make_unique<Skyhaul::EventHelper>();
        m_Bus->Init(Skyhaul::EventHelper::kFirstGameId, &m_Dispatcher);
    }
    void TearDown() override
    {
        // The bus goes while the dispatcher it was given still exists. The current Lua state is
        // process-wide, so it is cleared before the fixture's own state is destroyed.
        m_Bus.reset();
        Orvane::LuaState::SetCurrent(nullptr);
        PassengerSeat::TearDown();
    }

    // Returns a count instead of a yes or no, so a double registration shows up as 2. It compares
    // addresses without following them and can therefore be asked about a passenger that is
    // already destroyed.
    size_t TimesInDispatcher(const Orvane::IEventHandler* handler) const
    {
        size_t times = 0;
        for (size_t slot = 0; slot < m_Dispatcher.GetCount(); ++slot)
            times += m_Dispatcher.GetHandler(slot) == handler ? 1 : 0;
        return times;
    }
    // What the plane does when it seats someone.
    void Seat(Passenger& passenger, const char* resource, const char* skin)
    {
        // The animation decides the registration: a non-null one makes the passenger a handler,
        // null takes it out. The character and skin set afterwards do not affect that.
        passenger.SetSpineAnimation(passenger.GetRenderer()->SetCharacter(resource, skin));
        passenger.SetCharacter(&m_Character);
        passenger.SetSkinName(skin);
    }
    std::unique_ptr<Passenger> MakePassenger()
    {
        auto passenger = std::make_unique<Passenger>(3, 1, 2, 7);
        passenger->GetRenderer()->SetPlaceholder(m_Placeholder);
        TestSupport::LogCapture quiet;
        passenger->GetRenderer()->SetCharactersLayout(m_Characters.get());
        return passenger;
    }

    Orvane::LuaState m_Lua{true};
    Orvane::CEventDispatcher m_Dispatcher;
    std::unique_ptr<Skyhaul::EventHelper> m_Bus;
    // Left empty because these tests compare only its address. Passengers keep that address, so
    // the character has to outlive them; as a fixture member it does.
    PassengerCharacter m_Character;
};

TEST_F(PassengerAppearance, APlaceIsAnEventHandlerExactlyWhileSomeoneSitsThere)
{
    std::unique_ptr<Passenger> passenger = MakePassenger();
    // The skin name is null until someone has been seated for the first time.
    EXPECT_EQ(passenger->GetSkinName(), nullptr);
    passenger->Freeze();
    passenger->Update(0.5f);
    EXPECT_EQ(TimesInDispatcher(passenger.get()), 0u);

    Seat(*passenger, kHero, "blue");
    ASSERT_NE(passenger->GetSpineAnimation(), nullptr);
    EXPECT_TRUE(passenger->IsRegisteredAsEventHandler());
    EXPECT_EQ(TimesInDispatcher(passenger.get()), 1u);
    EXPECT_TRUE(SpinesInSeat().size() == 1 && !PlaceholderInSeat());

    // Seated again with another character: still registered once.
    Seat(*passenger, kLady, "default");
    EXPECT_EQ(TimesInDispatcher(passenger.get()), 1u);
    // Setting null only unregisters the place. The renderer keeps its Spine object, which is why
    // the same animation can be fetched from it and set again below.
    passenger->SetSpineAnimation(nullptr);
    EXPECT_FALSE(passenger->IsRegisteredAsEventHandler());
    EXPECT_EQ(TimesInDispatcher(passenger.get()), 0u);
    passenger->SetSpineAnimation(passenger->GetRenderer()->GetSpineAnimation());
    EXPECT_EQ(TimesInDispatcher(passenger.get()), 1u);

    // Goes further than setting a null animation: the renderer releases the character too, so the
    // placeholder returns to the seat.
    passenger->ClearAppearance();
    EXPECT_FALSE(passenger->IsRegisteredAsEventHandler());
    EXPECT_EQ(TimesInDispatcher(passenger.get()), 0u);
    EXPECT_EQ(passenger->GetSpineAnimation(), nullptr);
    EXPECT_TRUE(PlaceholderInSeat());
    EXPECT_TRUE(SpinesInSeat().empty());
    EXPECT_EQ(passenger->GetCharacter(), &m_Character) << "the character and skin stay";
    EXPECT_STREQ(passenger->GetSkinName(), "default");

    // Destroyed while seated, it leaves the dispatcher and gives the seat its placeholder back.
    Seat(*passenger, kHero, "default");
    // Kept as a bare address to look for in the dispatcher after the passenger is gone; it is not
    // dereferenced.
    const Passenger* gone = passenger.get();
    passenger.reset();
    EXPECT_EQ(TimesInDispatcher(gone), 0u);
    EXPECT_TRUE(PlaceholderInSeat());
}

TEST_F(PassengerAppearance, FreezeAndAnimateReachTheSpineObjectOnlyWhileSeated)
{
    std::unique_ptr<Passenger> passenger = MakePassenger();
    Seat(*passenger, kHero, "default");
    SpineRenderObject* spine = passenger->GetRenderer()->GetSpineRenderObject();
    passenger->GetSpineAnimation()->SetAnimation("walk", true, 0);
    passenger->Update(0.25f);
    EXPECT_FLOAT_EQ(passenger->GetSpineAnimation()->GetAnimationTime(0), 0.25f);

    passenger->Freeze();
    EXPECT_FALSE(spine->GetUpdateMesh());
    passenger->Animate();
    EXPECT_TRUE(spine->GetUpdateMesh());

    // Without an appearance the Spine object still standing is left alone.
    passenger->Freeze();
    // The order matters: the mesh updates are switched off first, so if Animate still reached the
    // object, the flag would turn true and show it.
    passenger->SetSpineAnimation(nullptr);
    passenger->Animate();
    EXPECT_FALSE(spine->GetUpdateMesh());
}

// The sound module over the null output, two loaded half-second lines and a character with four sound
// types.
class PassengerVoice : public SoundTest::SoundResourcesTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the lines below use its audio folder and resources.
        SoundResourcesTest::SetUp();
        // The mix is the process's; other tests leave levels in it.
        AmbientMix::Get() = AmbientMix();
        // Gives each row a level of its own, so a voice played at another row's level is noticed:
        // row 0 has 0.50, row 17 has 0.67 and row 29 has 0.79.
        for (size_t row = 0; row < AmbientMix::kRowCount; ++row)
            AmbientMix::Get().rowLevels[row] = 0.5f + 0.01f * static_cast<float>(row);
        // The files have to exist before the Add calls load the sounds of the same names. Each
        // lasts 500 ms, which the test of an ended line depends on.
        m_Audio.WriteWav("Sounds/Hello.wav", 500);
        m_Audio.WriteWav("Sounds/Cheer.wav", 500);
        m_Hello = Add("Hello", "<Sound/>");
        m_Cheer = Add("Cheer", "<Sound/>");
        m_Character.soundTypes["Hello"] = PassengerSoundType{1.0, {m_Hello}};
        m_Character.soundTypes["Never"] = PassengerSoundType{0.0, {m_Hello}};
        m_Character.soundTypes["Always"] = PassengerSoundType{1.0, {m_Cheer}};
        // Its chance is 1, so the empty list alone is what keeps this type quiet.
        m_Character.soundTypes["Silent"] = PassengerSoundType{1.0, {}};
    }
    void TearDown() override
    {
        // Puts the default mix back so that this fixture's levels do not carry over into later
        // tests.
        AmbientMix::Get() = AmbientMix();
        SoundResourcesTest::TearDown();
    }

    Orvane::CResourceSound* m_Hello = nullptr;
    Orvane::CResourceSound* m_Cheer = nullptr;
    PassengerCharacter m_Character;
};

TEST_F(PassengerVoice, NothingPlaysWithoutACharacterOrALineOfTheType)
{
    Passenger passenger(2, 0, 1, 2);
    passenger.PlaySound("Hello");
    EXPECT_TRUE(passenger.GetVoice().invalid) << "no appearance yet";
    passenger.StopSound();

    passenger.SetCharacter(&m_Character);
    // An unknown type, a type with no sounds, and a known name in the wrong case: the lookup is
    // case-sensitive.
    for (const char* type : {"Whistle", "Silent", "hello"}) {
        passenger.PlaySound(type);
        EXPECT_TRUE(passenger.GetVoice().invalid) << type;
    }
    passenger.PlaySound(nullptr);
    EXPECT_TRUE(passenger.GetVoice().invalid);
}

TEST_F(PassengerVoice, TheTypesChanceIsDrawnFromTheSeededCGenerator)
{
    const struct
    {
        const char* type;
        double probability;
    } cases[] = {{"Never", 0.0}, {"Always", 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // One draw per call: a line plays when rand() / 2^31 is not above the chance, so at chance 0
        // only a draw of exactly 0 would play one.
        std::srand(23);
        // A first pass over the seeded sequence counts the zeros among the twelve draws the
        // passenger is about to get. The thirteenth value is kept to check the generator's
        // position afterwards.
        int zeros = 0;
        for (int i = 0; i < 12; ++i)
            zeros += std::rand() == 0 ? 1 : 0;
        const int next = std::rand();
        // The same seed replays the same sequence. The passenger is created after seeding, so its
        // constructor must not draw a number either.
        std::srand(23);
        Passenger passenger(4, 1, 1, 4);
        passenger.SetCharacter(&m_Character);
        int played = 0;
        for (int i = 0; i < 12; ++i) {
            passenger.PlaySound(c.type);
            if (!passenger.GetVoice().invalid && m_Module.IsPlaying(passenger.GetVoice()))
                ++played;
            // Stopped in each round, so that no earlier line is still sounding when the next round
            // is counted.
            passenger.StopSound();
        }
        // At chance 1 no draw can lie above it, so all twelve calls play; at chance 0 the count
        // equals the zeros found in the first pass.
        EXPECT_EQ(played, c.probability == 1.0 ? 12 : zeros);
        // Shows that each call took exactly one number, whether or not it played. With two draws a
        // call, the generator would stand at the 25th value instead of the 13th.
        EXPECT_EQ(std::rand(), next);
    }
}

TEST_F(PassengerVoice, ALinePlaysInItsRowsGroupAtTheRowsVolume)
{
    // The first row, one in the middle and the last row that has a volume.
    for (const int32_t row : {0, 17, 29}) {
        SCOPED_TRACE(row);
        Passenger passenger(row, 0, 2, 3);
        passenger.SetCharacter(&m_Character);
        passenger.PlaySound("Hello");
        const CSoundModule::Handle voice = passenger.GetVoice();
        ASSERT_FALSE(voice.invalid);
        const float level = AmbientMix::Get().rowLevels[static_cast<size_t>(row)];
        EXPECT_EQ(voice.left, level);
        EXPECT_EQ(voice.right, level);
        // The groups on both sides are paused first and must not affect the voice. Only then is
        // the row's own group paused, which pins the voice to exactly that group.
        m_Module.PauseGroup(AmbientMix::kFirstRowGroup + row + 1);
        m_Module.PauseGroup(AmbientMix::kFirstRowGroup + row - 1);
        EXPECT_TRUE(m_Module.IsPlaying(voice));
        m_Module.PauseGroup(AmbientMix::kFirstRowGroup + row);
        EXPECT_TRUE(m_Module.IsPaused(voice)) << "in group " << AmbientMix::kFirstRowGroup + row;
        // A paused line is stopped too.
        passenger.StopSound();
        EXPECT_FALSE(m_Module.IsPaused(voice));
    }
}

TEST_F(PassengerVoice, RowsOutsideTheVolumeTableSayNothingAndReportItOnce)
{
    // Row 30 is the first past the end of the table and -1 lies below it, so both bounds are
    // checked before the row is used as an index.
    for (const int32_t row : {30, 31, -1}) {
        SCOPED_TRACE(row);
        Passenger passenger(row, 1, 1, 5);
        passenger.SetCharacter(&m_Character);
        TestSupport::LogCapture log;
        passenger.PlaySound("Hello");
        // A second call with another type must not repeat the message, as the report is made once
        // per passenger. Each row has a new passenger and a new capture, so every row reports
        // afresh.
        passenger.PlaySound("Always");
        EXPECT_TRUE(passenger.GetVoice().invalid);
        const std::string text = log.Text();
        const std::string message =
            std::string(passenger.GetName()) + ": row " + std::to_string(row) + " has no voice volume";
        const size_t first = text.find(message);
        EXPECT_NE(first, std::string::npos) << text;
        // The search resumes one character after the first match, so any hit would be a second
        // report.
        EXPECT_EQ(text.find(message, first + 1), std::string::npos) << text;
    }
}

TEST_F(PassengerVoice, StopSoundLeavesTheSoundThatTookTheEndedLinesChannelAlone)
{
    Passenger passenger(5, 0, 1, 5);
    passenger.SetCharacter(&m_Character);
    passenger.PlaySound("Hello");
    const CSoundModule::Handle voice = passenger.GetVoice();
    ASSERT_FALSE(voice.invalid);
    // 0.6 s is longer than the half-second line. The module's update then notices the end and
    // frees the channel; without it the next sound would not take that channel.
    Pass(0.6);
    m_Module.Update();
    ASSERT_FALSE(m_Module.IsPlaying(voice));

    // Played directly through the module, so the passenger knows nothing of it. It has the same
    // channel index as the passenger's old handle, so StopSound has to tell the two apart by more
    // than the index.
    const CSoundModule::Handle other = m_Module.Play(m_Cheer->GetSound(), 0, 1.0f, 1.0f, 1.0f);
    ASSERT_EQ(other.index, voice.index) << "the ended line's channel is the first free one";
    passenger.StopSound();
    EXPECT_TRUE(m_Module.IsPlaying(other));
    // The passenger has no handle to this sound, so the test stops it itself.
    m_Module.Stop(other);
}

TEST_F(PassengerVoice, TwoLinesPlayTogetherAndStopSoundStopsTheSecond)
{
    Passenger passenger(6, 1, 2, 6);
    passenger.SetCharacter(&m_Character);
    passenger.PlaySound("Hello");
    const CSoundModule::Handle first = passenger.GetVoice();
    // Starting a second line does not stop the first, but its handle replaces the first one in the
    // passenger.
    passenger.PlaySound("Always");
    const CSoundModule::Handle second = passenger.GetVoice();
    ASSERT_FALSE(first.invalid);
    ASSERT_FALSE(second.invalid);
    EXPECT_NE(first.index, second.index);
    EXPECT_TRUE(m_Module.IsPlaying(first));

    passenger.StopSound();
    EXPECT_FALSE(m_Module.IsPlaying(second));
    EXPECT_TRUE(m_Module.IsPlaying(first));
    // Repeats the stop on a handle that has already ended; it must not fall back to the earlier
    // line.
    passenger.StopSound();
    EXPECT_TRUE(m_Module.IsPlaying(first)) << "the first line is out of the passenger's reach";
    m_Module.Stop(first);
}

// Adds a script state to the voice fixture, so scripts use the same character, levels and sound
// module as the tests above.
class PassengerVoiceScripts : public LuaScriptsOn<PassengerVoice>
{
protected:
    PassengerVoiceScripts() : LuaScriptsOn("voice") {}
};

TEST_F(PassengerVoiceScripts, ScriptsPlayAndStopLinesThroughThePassengersHandle)
{
    Passenger passenger(8, 0, 3, 8);
    passenger.SetCharacter(&m_Character);
    SetGlobal("passenger", &passenger);
    // The same object passed through a base pointer. The script type follows the pointer's static
    // type, so this global gets the base's metatable although it refers to a Passenger.
    SetGlobal("handler", static_cast<Skyhaul::EventHandler*>(&passenger));
    // The select call counts returned values: 0 means PlaySound returns nothing at all, which a
    // returned nil would not satisfy.
    Run(R"(
        assert(getmetatable(passenger).__type == 'Skyhaul::Passenger')
        assert(getmetatable(handler).__type == 'Skyhaul::EventHandler')
        assert(select('#', passenger:PlaySound('Hello')) == 0)
    )");
    const CSoundModule::Handle voice = passenger.GetVoice();
    ASSERT_FALSE(voice.invalid);
    EXPECT_TRUE(m_Module.IsPlaying(voice));
    Run("passenger:StopSound()");
    EXPECT_FALSE(m_Module.IsPlaying(voice));

    // The binding rejects nil while checking the argument, unlike the C++ call, which accepts null
    // and plays nothing.
    const std::string refused = Fail("passenger:PlaySound(nil)");
    EXPECT_NE(refused.find("expected of type \"const char*\""), std::string::npos) << refused;
    // A newly played line would have replaced the handle, so the unchanged serial shows that the
    // refused call never reached the sound module.
    EXPECT_EQ(passenger.GetVoice().serial, voice.serial) << "the refused call played nothing";
}
}
}
