// The platform on SDL's offscreen driver: a real GL ES context on Mesa, no window on screen.
#include "Platform/LinuxPlatform.h"

#include "Platform/AppDelegate.h"
#include "Plinth/IOS/Music.h"
#include "Plinth/IOS/PxAC_IOS_private.h"
#include "Plinth/PlinthAudioController.h"
#include "Plinth/PlinthAudioController_private.h"
#include "Plinth/PlinthInput.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/PxR_Renderer.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "support/AudioOutput.h"
#include "support/LogCapture.h"
#include "support/MusicFile.h"
#include "support/PngFile.h"
#include "support/TempDir.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

using namespace Platform;

// This executable mixes into nothing.
const bool g_NullOutput = TestSupport::UseNullAudioOutput();

namespace
{
// The text callbacks are lambdas without captures, so the text they receive is kept here. Nothing
// in the fixture clears it: a test that compares it empties it first.
std::string g_Text;

// Each test calls Start itself instead of finding a running platform, because the launch settings,
// environment variables and files it needs have to be in place before the launch.
class HeadlessPlatform : public testing::Test
{
protected:
    // The settings come by value, and the headless flag and the 64 x 36 size replace whatever the
    // test put there. A failed assertion here leaves only this function, so the test body would
    // still go on.
    void Start(LaunchSettings settings)
    {
        settings.headless = true;
        settings.width = 64;
        settings.height = 36;
        m_Platform = &LinuxPlatform::Create(settings, m_Delegate);
        ASSERT_TRUE(m_Platform->Launch());
    }
    void TearDown() override
    {
        // TearDown runs before the fixture's members are destroyed, so the platform is gone before
        // the delegate it was created with. m_Platform dangles from here on.
        delete LinuxPlatform::Instance();
        // Touch state is static and would otherwise reach the next test of this process. One
        // update is not enough to rely on, since an ended touch can still count as down in the
        // update that follows.
        Plinth::Input::ResetTouches();
        Plinth::Input::UpdateTouches();
        Plinth::Input::UpdateTouches();
    }

    // Declared in the fixture so that it outlives the platform; tests also call its methods
    // directly to play the system's part in activation changes.
    AppDelegate m_Delegate;
    LinuxPlatform* m_Platform = nullptr;
    TestSupport::TempDir m_Dir;
};
}

TEST_F(HeadlessPlatform, DrawsIntoARealContextOfTheWindowSize)
{
    Start(LaunchSettings());
    EXPECT_TRUE(Plinth::Platform::Get().HasGLContext());
    EXPECT_EQ(Plinth::Platform::GetScreenWidth(), 64);
    EXPECT_EQ(Plinth::Platform::GetScreenHeight(), 36);
    ASSERT_TRUE(Plinth::Platform::BeginFrame());
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Starts as zeros, so the 255 expected for green and for alpha can only come from a read that
    // worked.
    unsigned char px[4] = {};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[1], 255);
    EXPECT_EQ(px[3], 255);
}

TEST_F(HeadlessPlatform, WritesTheLastDrawnFrameWhenTheRunEnds)
{
    LaunchSettings settings;
    // The limit counts drawn frames, not pumps: two pumps return true before anything is drawn,
    // and the third, after one drawn frame, returns false.
    settings.frames = 1;
    settings.screenshot = m_Dir.Path() + "shot.png";
    Start(settings);
    Plinth::Render::SetClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_TRUE(Plinth::Platform::PumpEvents());
    EXPECT_TRUE(Plinth::Platform::PumpEvents());
    ASSERT_TRUE(Plinth::Render::BeginFrame());
    Plinth::Render::Clear(true, true, true, true);
    Plinth::Render::EndFrame();
    // The pump that ends the run has also written the screenshot, which is read below while the
    // platform still exists.
    EXPECT_FALSE(Plinth::Platform::PumpEvents());
    TestSupport::SPngPicture shot;
    std::string error;
    ASSERT_TRUE(TestSupport::ReadPng(settings.screenshot, &shot, &error)) << error;
    ASSERT_EQ(shot.width, 64u);
    ASSERT_EQ(shot.height, 36u);
    // The four corners and the centre: 63 and 35 are the last column and row of 64 x 36, so a
    // picture that is shifted or only partly filled fails. Spelling out the first pair gives the
    // list its element type.
    for (const auto& [x, y] : {std::pair{0u, 0u}, {63u, 0u}, {0u, 35u}, {63u, 35u}, {32u, 18u}}) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        // One byte a channel with red highest: the blue clear colour (0, 0, 1, 1) becomes 00 00 FF
        // FF.
        EXPECT_EQ(shot.At(x, y), 0x0000FFFFu) << std::hex << shot.At(x, y);
    }
}

TEST_F(HeadlessPlatform, ScriptedInputReachesTheTouchBufferAndTheKeyboard)
{
    LaunchSettings settings;
    // The leading number is the pump that applies the line. Pump 1 presses at the centre and types
    // "hi", pump 2 lifts the finger and deletes one character, pump 3 has no line of its own, and
    // pump 4 quits, so three pumps return true and the fourth returns false. Touch id 1 appears in
    // slot 0.
    settings.inputScript =
        m_Dir.WriteFile("input.txt", "1 down 1 32 18\n1 text hi\n2 up 1 32 18\n2 backspace\n4 quit\n");
    Start(settings);
    g_Text.clear();
    Plinth::Platform::SetKeyboardTextCallback([](const char* text) { g_Text = text; });

    EXPECT_TRUE(Plinth::Platform::PumpEvents());
    EXPECT_TRUE(Plinth::Input::IsTouchDown(0));
    EXPECT_TRUE(Plinth::Input::WasTouchPressed(0));
    EXPECT_EQ(g_Text, "hi");
    // A touch that ended since the last frame still counts as down in this one.
    EXPECT_TRUE(Plinth::Platform::PumpEvents());
    EXPECT_TRUE(Plinth::Input::IsTouchDown(0));
    EXPECT_EQ(g_Text, "h");
    EXPECT_TRUE(Plinth::Platform::PumpEvents());
    EXPECT_FALSE(Plinth::Input::IsTouchDown(0));
    EXPECT_TRUE(Plinth::Input::WasTouchReleased(0));
    EXPECT_STREQ(Plinth::Platform::GetKeyboardText(), "h");
    EXPECT_FALSE(Plinth::Platform::PumpEvents());
    // The callback is a static setting; left installed, it would go on writing to g_Text in later
    // tests.
    Plinth::Platform::SetKeyboardTextCallback(nullptr);
}

namespace
{
// A key press as SDL delivers it from the window's event queue.
void PressKey(SDL_Keycode key)
{
    // Zeroed so that the fields not set below, such as the modifier keys, hold no stray values.
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    // SDL copies the event into its queue, where it waits for the next pump. The result is 1 only
    // when it was queued: a filtered event gives 0 and an error a negative number.
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}
}

TEST_F(HeadlessPlatform, ReturnTypesALineBreakWhileTheKeyboardIsShown)
{
    Start(LaunchSettings());
    Plinth::Platform::SetKeyboardTextCallback([](const char* text) { g_Text = text; });
    for (const SDL_Keycode key : {SDLK_RETURN, SDLK_KP_ENTER}) {
        SCOPED_TRACE(SDL_GetKeyName(key));
        g_Text.clear();
        // Set after g_Text is cleared, so the empty g_Text expected below also shows that setting
        // the text does not call the callback.
        Plinth::Platform::SetKeyboardText("Ann");
        PressKey(key);
        EXPECT_TRUE(Plinth::Platform::PumpEvents());
        EXPECT_STREQ(Plinth::Platform::GetKeyboardText(), "Ann") << "no keyboard, no text";
        EXPECT_EQ(g_Text, "");
        Plinth::Platform::ShowKeyboard();
        PressKey(key);
        EXPECT_TRUE(Plinth::Platform::PumpEvents());
        EXPECT_STREQ(Plinth::Platform::GetKeyboardText(), "Ann\n");
        EXPECT_EQ(g_Text, "Ann\n");
        // Whether the keyboard is shown carries over to the next key, whose round starts by
        // checking that a hidden keyboard takes no text.
        Plinth::Platform::HideKeyboard();
    }
    Plinth::Platform::SetKeyboardTextCallback(nullptr);
}

TEST_F(HeadlessPlatform, DialogsTakeTheScriptedAnswerWithoutBlocking)
{
    LaunchSettings settings;
    settings.dialogAnswer = 1;
    Start(settings);
    const char* buttons[] = {"OK", "Retry"};
    // Created after Start, so that the launch's own lines stay out of the exact comparison below.
    TestSupport::LogCapture log;
    EXPECT_EQ(Plinth::Platform::ShowMessageDialog("Save", "Could not save", buttons, 2), 1);
    EXPECT_EQ(log.Text(), "Dialog \"Save\": Could not save\nDialog returned 1\n");
}

TEST_F(HeadlessPlatform, LaunchLinesAndHeadlessLinksReachTheInstalledLogSink)
{
    LaunchSettings settings;
    settings.dataDir = m_Dir.Path();
    // Created before Start here, since the lines looked for are written during the launch.
    TestSupport::LogCapture log;
    Start(settings);
    // The line breaks on both sides make this match a whole line, not a part of a longer one.
    EXPECT_TRUE(log.Contains("\nRender buffer 64 x 36\n")) << log.Text();
    EXPECT_TRUE(log.Contains("\nGame data:" + m_Dir.Path() + "\n")) << log.Text();
    // Empties the capture, so that the next comparison sees the link's line alone.
    log.Take();
    Plinth::Platform::OpenLink("https://example.com/a");
    EXPECT_EQ(log.Take(), "OpenLink: https://example.com/a\n");
}

TEST_F(HeadlessPlatform, InactiveApplicationDrawsNothing)
{
    Start(LaunchSettings());
    // The delegate's calls alone stop and resume drawing; no pump is needed in between.
    m_Delegate.ApplicationWillResignActive();
    EXPECT_FALSE(Plinth::Platform::BeginFrame());
    m_Delegate.ApplicationDidBecomeActive();
    EXPECT_TRUE(Plinth::Platform::BeginFrame());
}

TEST_F(HeadlessPlatform, LeavingTheForegroundSilencesAudioAndTheFirstActivePumpBringsItBack)
{
    Start(LaunchSettings());
    TestSupport::WavLayout wavLayout;
    wavLayout.samples.assign(2000, 3000);
    m_Dir.WriteFile("Loop.wav", TestSupport::WavFile(wavLayout));
    CVolumeDir_Ios volume(m_Dir.Path().c_str());
    // Mounted by address, so the local volume has to be unmounted before it goes out of scope.
    Plinth::VirtualFileSystem::Mount(&volume, Plinth::VirtualFileSystem::kMountFront);
    PxAC::Init();
    PxAC::Sound* sound = PxAC::LoadSound("Loop", 0, true);
    ASSERT_NE(sound, nullptr);
    const PxAC::VoiceHandle handle = PxAC::Play(sound, 1.0f, 1.0f, 1.0f);
    // An interruption an earlier test began ends at an active pump.
    EXPECT_TRUE(Plinth::Platform::PumpEvents());
    ASSERT_FALSE(PxAC::Detail::IsInterrupted());

    // Resigning suspends the voice and closes the device at once, without a pump. The pump made in
    // the background must leave the device closed, since only an active one may reopen it.
    m_Delegate.ApplicationWillResignActive();
    EXPECT_EQ(PxAC::GetState(handle), PxAC::kStateSuspended);
    EXPECT_FALSE(PxAC::Detail::IsDeviceOpen());
    m_Delegate.ApplicationDidEnterBackground();
    EXPECT_TRUE(Plinth::Platform::PumpEvents());
    EXPECT_FALSE(PxAC::Detail::IsDeviceOpen());
    m_Delegate.ApplicationWillEnterForeground();
    m_Delegate.ApplicationDidBecomeActive();
    // The voice already counts as audible before the pump; the device is checked only after it,
    // and the voice must then hold a slot again.
    EXPECT_EQ(PxAC::GetState(handle), PxAC::kStateAudible);
    EXPECT_TRUE(Plinth::Platform::PumpEvents());
    EXPECT_TRUE(PxAC::Detail::IsDeviceOpen());
    EXPECT_FALSE(PxAC::Detail::IsInterrupted());
    EXPECT_GE(PxAC::Detail::GetSlot(handle), 0);

    // The order matters: the sound is released while the audio system is still up, and the volume
    // goes last.
    PxAC::UnloadSound(sound);
    PxAC::Exit();
    Plinth::VirtualFileSystem::Unmount(&volume);
}

TEST_F(HeadlessPlatform, ThePumpDeliversTheEndOfAMusicTrack)
{
    Start(LaunchSettings());
    const std::string track = m_Dir.WriteFile("Short.m4a", AudioTest::MusicFile(0));
    // Play takes the path without its extension, so the four characters of ".m4a" are cut off:
    // "Short.m4a" becomes "Short".
    ASSERT_TRUE(Music::Play(track.substr(0, track.size() - 4).c_str(), false));
    // The track counts as playing until a pump has delivered its end, so this holds however short
    // the track is.
    EXPECT_TRUE(Music::IsPlaying());
    EXPECT_TRUE(Plinth::Platform::PumpEvents());
    EXPECT_FALSE(Music::IsPlaying());
}

TEST_F(HeadlessPlatform, SavePathIsUnderTheDataHome)
{
    setenv("XDG_DATA_HOME", m_Dir.Path().c_str(), 1);
    Start(LaunchSettings());
    // The data home is joined as it stands, so a path that already ends in a slash gives a double
    // one, and the strings are compared with it.
    const std::string expected = m_Dir.Path() + "/Harbrook/Skyhaul/";
    EXPECT_EQ(Plinth::Platform::GetSavePath(), expected);
    // Opening a file for writing creates no folders, so a good stream proves that the save folder
    // exists.
    std::ofstream probe(expected + "probe");
    EXPECT_TRUE(probe.good());
    // Environment variables belong to the whole process, and this one names a temporary folder
    // that later tests must not use.
    unsetenv("XDG_DATA_HOME");
}

// The game plays on without saves; the save module tells the player when the first save fails.
TEST_F(HeadlessPlatform, ASavePathThatCannotBeMadeNamesTheFolderAndTheReasonOnceAndIsStillGiven)
{
    // A file stands where the data home's folder would go.
    const std::string blocked = m_Dir.WriteFile("blocked", "");
    setenv("XDG_DATA_HOME", blocked.c_str(), 1);
    Start(LaunchSettings());
    // Created after Start, so the message found below comes from the calls to GetSavePath.
    TestSupport::LogCapture log;
    const std::string expected = blocked + "/Harbrook/Skyhaul/";
    EXPECT_EQ(Plinth::Platform::GetSavePath(), expected);
    EXPECT_EQ(Plinth::Platform::GetSavePath(), expected);
    const std::string logged = log.Text();
    const std::string line =
        "Failed to create dir " + blocked + ": Not a directory; progress cannot be saved\n";
    // Equal first and last positions mean the line occurs at most once. They are also equal when
    // it is missing, which the next check rules out.
    EXPECT_EQ(logged.find(line), logged.rfind(line)) << logged;
    EXPECT_NE(logged.find(line), std::string::npos) << logged;
    // The file in the way must survive the failed attempt to make the folder.
    EXPECT_TRUE(std::filesystem::is_regular_file(blocked));
    unsetenv("XDG_DATA_HOME");
}

TEST_F(HeadlessPlatform, CapturesTheLaunchImageFromTheDataFolder)
{
    // RGBA, top row first: red and green, then blue and white. Four different colours reveal a
    // swapped row, column or channel.
    const unsigned char pixels[2 * 2 * 4] = {255, 0, 0,   255, 0,   255, 0,   255,
                                             0,   0, 255, 255, 255, 255, 255, 255};
    // The last argument is the row stride: 2 pixels of 4 bytes make 8.
    ASSERT_TRUE(stbi_write_png((m_Dir.Path() + "Default.png").c_str(), 2, 2, 4, pixels, 8));
    LaunchSettings settings;
    settings.dataDir = m_Dir.Path();
    Start(settings);
    uint32_t width = 0;
    uint32_t height = 0;
    const uint8_t* splash = m_Platform->GetSplashPixels(&width, &height);
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(width, 2u);
    EXPECT_EQ(height, 2u);
    // Bottom row first: the file's second row (blue, white) leads.
    const std::vector<uint8_t> expected = {0,   0, 255, 255, 255, 255, 255, 255,
                                           255, 0, 0,   255, 0,   255, 0,   255};
    // 2 x 2 pixels of 4 bytes make the 16 bytes compared.
    EXPECT_EQ(std::vector<uint8_t>(splash, splash + 16), expected);
    EXPECT_EQ(std::string(Plinth::Platform::GetResourcePath()), m_Dir.Path());
}
