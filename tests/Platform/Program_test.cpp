// The whole program, run headless as a person without a display would run it.
#include "services-peer/Peer.h"
#include "support/GoldenImage.h"
#include "support/JsonLines.h"
#include "support/PngFile.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// The first of the two copies of the game's save slot, whose name is empty.
constexpr const char* kSaveSlotFile = "0.save";

struct Result
{
    int status;
    std::string output;
};

using TestSupport::ExpectInOrder;
using TestSupport::kProgramSanitizerOptions;

// Saves go under dataHome, by default a folder of this run's own.
Result RunProgram(const std::string& args, const std::string& dataHome = "")
{
    TestSupport::TempDir dir;
    const std::string log = dir.Path() + "log.txt";
    const std::string command = TestSupport::ProgramSanitizerEnvironment() +
                                "XDG_DATA_HOME=" + (dataHome.empty() ? dir.Path() : dataHome) + " " +
                                std::string(SKYHAUL_PROGRAM) + " --headless " + args + " > " + log + " 2>&1";
    const int raw = std::system(command.c_str());
    return Result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, TestSupport::ReadFile(log)};
}

// The game's volumes under dir, beside the settings the caller writes there; the option that points the
// program at them.
std::string GameData(const TestSupport::TempDir& dir)
{
    std::filesystem::create_directory_symlink(
        std::filesystem::absolute(std::string(SKYHAUL_TEST_RESOURCE_DIR) + "VFS"), dir.Path() + "VFS");
    return " --data " + dir.Path();
}

// The game's data with settings of the test's own that name one of the shipped answers files, which
// lies beside the game configuration it names; the option that points the program at it.
std::string DataWithAnswers(const TestSupport::TempDir& dir, const std::string& answers)
{
    const std::string option = GameData(dir);
    dir.WriteFile("Settings.json", "{\"ServicesAnswersFile\": \"" + answers + "\"}");
    for (const std::string& file : {answers, std::string("GameConfig.json")})
        dir.WriteFile("services/" + file,
                      TestSupport::ReadFile(std::string(SKYHAUL_TEST_RESOURCE_DIR) + "services/" + file));
    return option;
}

// Location 1 of the returning player's answers has level 3 unlocked, so the start decision opens the map.
std::string ReturningPlayerData(const TestSupport::TempDir& dir)
{
    return DataWithAnswers(dir, "Returning.json");
}


// The flight script hears "OnLevelStart" once the level's fuel is paid and before the first pause. It
// hears it beside the flight manager, which starts the level on it, in the dispatcher's order, and
// that order changes as handlers come and go, so the two are not ordered against each other.
void ExpectOnLevelStartHeard(const std::string& output)
{
    ExpectInOrder(output,
                  {"GameplayManager: level 1 of location 1 starts for 1 fuel", "Flight: OnLevelStart 1"});
    const size_t heard = output.find("Flight: OnLevelStart 1");
    const size_t paused = output.find("Gameplay: Pause");
    if (heard != std::string::npos && paused != std::string::npos)
        EXPECT_LT(heard, paused) << output;
}

// The map as the map state opens it, zoomed out on the whole world map: the unlocked location 1's button
// on the land left of the middle, and the sea in the top-left corner.
const std::vector<int> kMapLocationOne = {60, 120, 200};
const std::vector<int> kMapSea = {52, 120, 180};
// The galley's wall behind its counter, where a level's cart waits at the level's start.
const std::vector<int> kGalleyWall = {200, 200, 206};

// Level 1 of location 1 played by touch up to its coffees, then the given script's lines, as one input
// script in dir; the option that points the program at it.
std::string LevelPlayInput(const TestSupport::TempDir& dir, const std::vector<std::string>& files,
                           const std::string& lines = "")
{
    std::string script = TestSupport::ReadFile(SKYHAUL_GAME_TEST_DATA "LevelPlay.input");
    for (const std::string& file : files)
        script += TestSupport::ReadFile(SKYHAUL_GAME_TEST_DATA + file);
    dir.WriteFile("play.input", script + lines);
    return " --input " + dir.Path() + "play.input";
}

// The new player's answers with level 1's tutorial done, as the game service hands back the first run's.
std::string SampleAnswersTutorialDone()
{
    nlohmann::json answers =
        nlohmann::json::parse(TestSupport::ReadFile(std::string(SKYHAUL_TEST_RESOURCE_DIR) + "services/Sample.json"));
    answers["playerData"]["tutorialState"] = {{"2", true}};
    return answers.dump();
}

// An upgrade selector's plate on the galley overlay.
const std::vector<int> kGalleySelector = {60, 172, 78};

constexpr const char* kOnlineKey = "0nl1n3k3y123";

// The start-up script that opens the management state's sample bench.
constexpr const char* kSampleBenchScript = " " SKYHAUL_TEST_SOURCE_DATA "/../SampleBench.lua";

bool HasCommand(const ServicesPeer::Journal& journal, const std::string& name)
{
    for (const ServicesPeer::RequestRecord& request : journal.requests)
        for (const ServicesPeer::CommandRecord& command : request.commands)
            if (command.name == name)
                return true;
    return false;
}
}

TEST(Program, RunsHeadlessForTheRequestedFramesAndWritesTheLastOne)
{
    TestSupport::TempDir dir;
    const std::string png = dir.Path() + "out.png";
    // The studio logo fades in over its first 0.3 s (15 frames).
    const Result r = RunProgram("--frames 20 --fixed-step 0.02 --screenshot " + png +
                                " " SKYHAUL_TEST_SOURCE_DATA "/../DebugStartup.lua");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Render buffer 1280 x 720"), std::string::npos) << r.output;
    TestSupport::SPngPicture shot;
    std::string error;
    ASSERT_TRUE(TestSupport::ReadPng(png, &shot, &error)) << error;
    ASSERT_EQ(shot.width, 1280u);
    ASSERT_EQ(shot.height, 720u);
    // The logo screen's background in the corners and the logo's white ring at full brightness, which
    // an earlier frame shows dimmed.
    const struct
    {
        uint32_t x;
        uint32_t y;
        uint32_t rgba;
    } samples[] = {
        {0, 0, 0x101830FF},
        {1279, 719, 0x101830FF},
        {640, 258, 0xFFFFFFFF},
        {540, 355, 0xFFFFFFFF},
    };
    for (const auto& sample : samples) {
        SCOPED_TRACE(testing::Message() << sample.x << ", " << sample.y);
        EXPECT_EQ(shot.At(sample.x, sample.y), sample.rgba) << std::hex << shot.At(sample.x, sample.y);
    }
}

TEST(Program, TheStartupScriptAppliesTheProjectSettingsAndShowsTheDebugMenu)
{
    TestSupport::TempDir dir;
    const std::string png = dir.Path() + "out.png";
    // The studio logo shows for 1.6 s (80 frames) first.
    const Result r = RunProgram("--frames 112 --fixed-step 0.02 --screenshot " + png +
                                " " SKYHAUL_TEST_SOURCE_DATA "/../DebugStartup.lua");
    EXPECT_EQ(r.status, 0) << r.output;
    // The project settings name this script; they are read only when the start-up script asks.
    EXPECT_NE(r.output.find("Project start-up script ran"), std::string::npos) << r.output;

    TestSupport::SPngPicture shot;
    std::string error;
    ASSERT_TRUE(TestSupport::ReadPng(png, &shot, &error)) << error;
    const int width = int(shot.width);
    const int height = int(shot.height);
    ASSERT_EQ(width, 1280);
    ASSERT_EQ(height, 720);
    const unsigned char* pixels = shot.rgba.data();
    // Beside the grid, the menu's sample texture (an MPT file of the system volume holding a DCTZ
    // picture of a disc in four coloured quarters with a white ring, on transparent corners) fills the
    // square from normalised x aspect - 0.75 to aspect - 0.15 and y 0.85 down to 0.25.
    constexpr int kLeft = 1010;
    constexpr int kTop = 54;
    constexpr int kSide = 216;
    const auto at = [&](double fx, double fy) {
        const unsigned char* p = pixels + (int(kTop + fy * kSide) * width + int(kLeft + fx * kSide)) * 4;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    const struct
    {
        const char* what;
        double fx, fy;
        int low[3], high[3];
    } samples[] = {
        {"red upper left", 0.3, 0.3, {180, 0, 0}, {255, 90, 90}},
        {"green upper right", 0.7, 0.3, {0, 160, 0}, {90, 255, 120}},
        {"blue lower left", 0.3, 0.7, {0, 30, 180}, {90, 120, 255}},
        {"yellow lower right", 0.7, 0.7, {190, 180, 0}, {255, 255, 100}},
        {"white ring", 0.5, 0.06, {220, 220, 220}, {255, 255, 255}},
        {"clear corner", 0.03, 0.03, {0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& sample : samples) {
        const std::vector<int> rgb = at(sample.fx, sample.fy);
        for (int c = 0; c < 3; ++c) {
            EXPECT_GE(rgb[c], sample.low[c]) << sample.what << " channel " << c;
            EXPECT_LE(rgb[c], sample.high[c]) << sample.what << " channel " << c;
        }
    }

    // The sample skeleton stands with its feet at layout (-0.45, -0.85), 478 and 666 pixels from the
    // top left, and reaches at most 250 pixels to either side and 420 up.
    const auto inSkeleton = [](int x, int y) { return x >= 228 && x <= 728 && y >= 246; };
    // The title line at the top left, 39 pixels high on a 720-pixel screen, 14 pixels in: "Skyhaul" in
    // white, "debug" in gold and "menu" in deep sky blue, outlined in royal blue over a grey shadow.
    const auto inTitle = [](int x, int y) { return x < 640 && y < 90; };
    int white = 0;
    int gold = 0;
    int blue = 0;
    int outline = 0;
    int shadow = 0;
    // The layout of every kind fills the lower right corner: its sprites, flip-book and skeleton from
    // 720 pixels right and 560 down, its sparks flying up from (992, 486).
    const auto inKinds = [](int x, int y) { return x >= 690 && y >= 320; };
    // The sample layout's line of text from its dictionary, in pale gold, at the top right of the
    // centre: layout (0.5, 0.92), 820 pixels right and 29 down.
    const auto inSampleText = [](int x, int y) { return x >= 680 && x < 960 && y < 60; };
    // The entry list in grey print from virtual (1812, 1892): one line for "DebugMenu", one for each
    // of the game's three states, one for "UISample" and one for "SampleBench"; the sample texture
    // covers the last column but for its last two lines.
    const auto inEntries = [](int x, int y) { return x >= 40 && y >= 130 && y < 313; };

    // Everywhere else the debug menu's grid: reddish lines on the black clear colour.
    int grid = 0;
    int other = 0;
    int skeleton = 0;
    int kinds = 0;
    int sampleText = 0;
    int entries = 0;
    int entryColours = 0;
    for (int i = 0; i < width * height; ++i) {
        const int x = i % width;
        const int y = i / width;
        if (x >= kLeft - 2 && x <= kLeft + kSide + 2 && y >= kTop - 2 && y <= kTop + kSide + 2)
            continue;
        const unsigned char* p = pixels + i * 4;
        if (inTitle(x, y)) {
            white += p[0] > 235 && p[1] > 235 && p[2] > 235;
            gold += p[0] > 235 && p[1] > 190 && p[1] < 230 && p[2] < 40;
            blue += p[0] < 30 && p[1] > 170 && p[1] < 210 && p[2] > 235;
            outline += p[0] >= 40 && p[0] <= 90 && p[1] >= 80 && p[1] <= 130 && p[2] >= 200;
            shadow += p[0] == p[1] && p[1] == p[2] && p[0] >= 10 && p[0] <= 120;
            continue;
        }
        if (p[0] == 0 && p[1] == 0 && p[2] == 0)
            continue;
        if (p[0] > p[1] && p[1] == p[2])
            ++grid;
        else if (inSkeleton(x, y))
            ++skeleton;
        else if (inKinds(x, y))
            ++kinds;
        else if (inSampleText(x, y))
            sampleText += p[0] > 150 && p[1] > 120 && p[2] < p[1];
        else if (inEntries(x, y) && p[0] == p[1] && p[1] == p[2])
            ++entries;
        else if (inEntries(x, y))
            ++entryColours;
        else
            ++other;
    }
    EXPECT_GT(grid, 1000);
    EXPECT_GT(skeleton, 2000);
    EXPECT_GT(kinds, 20000);
    EXPECT_GT(sampleText, 150);
    EXPECT_GT(entries, 1000);
    EXPECT_EQ(entryColours, 0);
    EXPECT_EQ(other, 0);
    EXPECT_GT(white, 300);
    EXPECT_GT(gold, 300);
    EXPECT_GT(blue, 300);
    EXPECT_GT(outline, 300);
    EXPECT_GT(shadow, 1000);
}

// The colour at a pixel of a screenshot, or nothing when it cannot be read.
std::vector<int> PixelOf(const std::string& png, int x, int y)
{
    TestSupport::SPngPicture shot;
    std::string error;
    if (!TestSupport::ReadPng(png, &shot, &error) || x >= int(shot.width) || y >= int(shot.height))
        return {};
    const unsigned char* p = shot.rgba.data() + (y * int(shot.width) + x) * 4;
    return std::vector<int>{p[0], p[1], p[2]};
}

bool Near(const std::vector<int>& rgb, const std::vector<int>& expected, int tolerance)
{
    if (rgb.size() != expected.size())
        return false;
    for (size_t c = 0; c < rgb.size(); ++c)
        if (std::abs(rgb[c] - expected[c]) > tolerance)
            return false;
    return true;
}

// Near-white pixels of a screenshot's box from (x0, y0) up to (x1, y1); -1 when it cannot be read.
int WhitePixels(const std::string& png, int x0, int y0, int x1, int y1)
{
    TestSupport::SPngPicture shot;
    std::string error;
    const bool read = TestSupport::ReadPng(png, &shot, &error);
    EXPECT_TRUE(read) << error;
    if (!read || x1 > int(shot.width) || y1 > int(shot.height))
        return -1;
    int white = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = shot.rgba.data() + (y * int(shot.width) + x) * 4;
            white += (p[0] > 200 && p[1] > 200 && p[2] > 200) ? 1 : 0;
        }
    }
    return white;
}

// The debug menu's last entry is the management state's sample bench: an upward swipe wraps the choice
// round to it and a second finger runs it, which makes no start decision.
TEST(Program, TheDebugMenusSampleBenchEntryOpensTheBench)
{
    TestSupport::TempDir dir;
    const std::string input =
        dir.WriteFile("menu.input", "10 down 0 1 1\n12 up 0 1 1\n"
                                    "120 down 0 640 380\n121 move 0 640 340\n122 move 0 640 300\n"
                                    "123 up 0 640 300\n"
                                    "140 down 0 640 300\n141 down 1 700 300\n143 up 1 700 300\n"
                                    "144 up 0 640 300\n");
    const Result r = RunProgram("--frames 260 --fixed-step 0.02 --input " + input +
                                " " SKYHAUL_TEST_SOURCE_DATA "/../DebugStartup.lua");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Entered the management state with its sample bench"), std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("Start: location"), std::string::npos) << r.output;
}

TEST(Program, TheStudioLogoFadesInOnItsBackgroundAndATouchSkipsIt)
{
    TestSupport::TempDir dir;
    const std::string script = " " SKYHAUL_TEST_SOURCE_DATA "/../DebugStartup.lua";
    // The logo's configuration: a night-blue background, the emblem (sky over sunset) 0.59375 screen
    // heights tall at the centre, 0.3 s fades.
    const std::vector<int> night{16, 24, 48};
    const std::vector<int> sky{40, 110, 210};
    const std::vector<int> sunset{235, 130, 30};
    constexpr int kCentreX = 640;
    constexpr int kSkyY = 320;
    constexpr int kSunsetY = 400;

    const std::string shown = dir.Path() + "shown.png";
    Result r = RunProgram("--frames 30 --fixed-step 0.02 --screenshot " + shown + script);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(Near(PixelOf(shown, 20, 20), night, 2));
    EXPECT_TRUE(Near(PixelOf(shown, kCentreX, kSkyY), sky, 12));
    EXPECT_TRUE(Near(PixelOf(shown, kCentreX, kSunsetY), sunset, 12));

    // Halfway into the fade-in the emblem is half blended into the background.
    const std::string fading = dir.Path() + "fading.png";
    r = RunProgram("--frames 8 --fixed-step 0.02 --screenshot " + fading + script);
    ASSERT_EQ(r.status, 0) << r.output;
    const std::vector<int> half = PixelOf(fading, kCentreX, kSunsetY);
    ASSERT_EQ(half.size(), 3u);
    EXPECT_GT(half[0], night[0] + 40);
    EXPECT_LT(half[0], sunset[0] - 40);

    // A touch at frame 10 starts the fade-out at once; the debug menu's black follows.
    const std::string input = dir.WriteFile("touch.txt", "10 down 0 640 360\n12 up 0 640 360\n");
    const std::string skipped = dir.Path() + "skipped.png";
    r = RunProgram("--frames 40 --fixed-step 0.02 --input " + input + " --screenshot " + skipped + script);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(Near(PixelOf(skipped, 20, 20), {0, 0, 0}, 0));
}

TEST(Program, AFatalErrorEndsTheRunWithAFailureStatus)
{
    TestSupport::TempDir dir;
    // No system volume in an empty data folder.
    const Result r = RunProgram("--frames 3 --data " + dir.Path());
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("VFS/SystemData"), std::string::npos) << r.output;
}

TEST(Program, BadOptionsAreRefusedWithAMessageBeforeLaunch)
{
    TestSupport::TempDir dir;
    const struct
    {
        std::string args;
        std::string message;
    } cases[] = {
        {"--frames many", "--frames takes a whole number of frames"},
        {"--fixed-step nan", "--fixed-step takes a positive, finite number of seconds"},
        {"--size 10x10junk", "--size takes WIDTHxHEIGHT"},
        {"--os-version 99999999999.0.0", "--os-version takes decimal fields"},
        // Mistyped, it would otherwise have become the start-up script.
        {"--frame 3", "unknown option --frame"},
        {"--input " + dir.Path(), "Input script " + dir.Path() + ": cannot be read: Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Result r = RunProgram(c.args);
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("Render buffer"), std::string::npos) << r.output;
    }
}

TEST(Program, AScreenshotThatCannotBeWrittenFailsTheRun)
{
    TestSupport::TempDir dir;
    const std::string png = dir.Path() + "missing/out.png";
    const Result r = RunProgram("--frames 3 --fixed-step 0.02 --screenshot " + png);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("Screenshot: cannot write " + png + ": No such file or directory"),
              std::string::npos)
        << r.output;
}

namespace
{
// This process's environment with the program runs' sanitizer options on top of the inherited ones
// (the address sanitizer's after extraAsan), as execve takes it; made before a fork, since the child
// may only exec.
struct ProgramEnvironment
{
    explicit ProgramEnvironment(const std::string& extraAsan)
    {
        const auto joined = [](const char* name, const std::string& options) {
            const char* inherited = std::getenv(name);
            return std::string(name) + "=" + (inherited && *inherited ? std::string(inherited) + ":" : "") +
                   options;
        };
        strings = {joined("ASAN_OPTIONS", extraAsan + kProgramSanitizerOptions),
                   joined("LSAN_OPTIONS", TestSupport::kProgramLeakOptions)};
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0 && std::strncmp(*e, "LSAN_OPTIONS=", 13) != 0)
                strings.emplace_back(*e);
        for (std::string& e : strings)
            pointers.push_back(e.data());
        pointers.push_back(nullptr);
    }
    char* const* Get() const { return pointers.data(); }

    std::vector<std::string> strings;
    std::vector<char*> pointers;
};

// The peak resident memory in KiB of one headless run of the debug menu, from the kernel's
// accounting of the ended child; -1 when the run fails.
long PeakMemoryOfRun(int frames)
{
    const std::string count = std::to_string(frames);
    const std::string script = SKYHAUL_TEST_SOURCE_DATA "/../DebugStartup.lua";
    // The address sanitizer holds up to 256 MiB of freed memory back on purpose; that would hide
    // what the program itself keeps, so the child runs without the hold.
    // Made before the fork: the child only calls what is safe between fork and exec.
    const ProgramEnvironment environment("quarantine_size_mb=0:");
    const char* const argv[] = {SKYHAUL_PROGRAM, "--headless", "--frames",     count.c_str(),
                                "--fixed-step",  "0.016",      script.c_str(), nullptr};
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        // A run that hangs is ended by the alarm instead of hanging the test.
        alarm(300);
        execve(SKYHAUL_PROGRAM, const_cast<char* const*>(argv), environment.Get());
        _exit(127);
    }
    int status = 0;
    rusage usage = {};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}
}

TEST(Program, HeadlessMemoryStaysFlatOverALongRun)
{
    const long shortRun = PeakMemoryOfRun(500);
    const long longRun = PeakMemoryOfRun(3000);
    ASSERT_GT(shortRun, 0);
    ASSERT_GT(longRun, 0);
    // Frames the driver queued without end grew the 2500 frames between the runs by some 70 MiB;
    // a flat run differs by a few MiB of allocator noise.
    constexpr long kBoundKiB = 40 * 1024;
    EXPECT_LT(longRun - shortRun, kBoundKiB)
        << shortRun << " KiB after 500 frames, " << longRun << " KiB after 3000";
}

TEST(Program, TerminationSignalEndsTheRunCleanly)
{
    const ProgramEnvironment environment("");
    const char* const argv[] = {SKYHAUL_PROGRAM, "--headless", nullptr};
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        execve(SKYHAUL_PROGRAM, const_cast<char* const*>(argv), environment.Get());
        _exit(127);
    }
    close(out[1]);
    // The window and context exist once the render buffer is reported; a program that never
    // reports it fails the test after a minute instead of hanging it.
    std::string seen;
    char buffer[256];
    pollfd readable{out[0], POLLIN, 0};
    while (seen.find("Render buffer") == std::string::npos && poll(&readable, 1, 60000) > 0) {
        const ssize_t n = read(out[0], buffer, sizeof(buffer));
        if (n <= 0)
            break;
        seen.append(buffer, static_cast<size_t>(n));
    }
    if (seen.find("Render buffer") == std::string::npos)
        kill(pid, SIGKILL);
    ASSERT_NE(seen.find("Render buffer"), std::string::npos) << seen;
    kill(pid, SIGTERM);
    while (read(out[0], buffer, sizeof(buffer)) > 0) {
    }
    close(out[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The UI sample answers clicks: a click on the check box shows its tick, a click on the button
// brings up the popup over the panel, and each changes the picture where that control draws.
TEST(Program, TheUISampleAnswersClicksOnItsCheckBoxAndButton)
{
    TestSupport::TempDir dir;
    const std::string script = " " SKYHAUL_TEST_SOURCE_DATA "/../UISample.lua";
    // Layout units to pixels of the 1280 x 720 screenshot: 360 pixels a unit, y up from the centre.
    const auto px = [](float x) { return static_cast<int>(640 + x * 360); };
    const auto py = [](float y) { return static_cast<int>(360 - y * 360); };
    // The tick's upper right quarter, and a point of the popup's panel beside its button.
    const int tickX = px(0.03f);
    const int tickY = py(0.33f);
    const int popupX = px(-0.45f);
    const int popupY = py(0.3f);
    // A touch at frame 10 skips the studio logo; the sample unit is shown from frame 40 on.
    const auto run = [&](const char* name, const std::string& clicks) {
        const std::string input =
            dir.WriteFile(std::string(name) + ".txt", "10 down 0 1 1\n12 up 0 1 1\n" + clicks);
        const std::string png = dir.Path() + name + ".png";
        const Result r =
            RunProgram("--frames 110 --fixed-step 0.02 --input " + input + " --screenshot " + png + script);
        EXPECT_EQ(r.status, 0) << r.output;
        return png;
    };
    const std::string plain = run("plain", "");
    const std::string checked =
        run("checked", "60 down 0 " + std::to_string(px(0.0f)) + " " + std::to_string(py(0.3f)) +
                           "\n62 up 0 " + std::to_string(px(0.0f)) + " " + std::to_string(py(0.3f)) + "\n");
    const std::string popup =
        run("popup", "60 down 0 " + std::to_string(px(-0.8f)) + " " + std::to_string(py(0.3f)) +
                         "\n62 up 0 " + std::to_string(px(-0.8f)) + " " + std::to_string(py(0.3f)) + "\n");
    const std::vector<int> plainTick = PixelOf(plain, tickX, tickY);
    const std::vector<int> plainPopup = PixelOf(plain, popupX, popupY);
    ASSERT_EQ(plainTick.size(), 3u);
    EXPECT_FALSE(Near(plainTick, {0, 0, 0}, 0)) << "the panel and the box are drawn";
    EXPECT_FALSE(Near(PixelOf(checked, tickX, tickY), plainTick, 8)) << "the tick shows";
    EXPECT_TRUE(Near(PixelOf(checked, popupX, popupY), plainPopup, 2));
    EXPECT_FALSE(Near(PixelOf(popup, popupX, popupY), plainPopup, 8)) << "the popup shows";
}

// The game started on its sample bench for a returning player: the studio logo, then the management
// state with the bench, which makes no start decision; its "Hello" button sends a game event that a
// script handler logs and its "Map" button leads to the map, where location 1's button and its
// statistics screen's "Play" lead to a flight.
TEST(Program, TheSampleBenchsButtonsLeadToTheMapAFlightAndBackToTheMap)
{
    TestSupport::TempDir dir;
    TestSupport::TempDir data;
    const std::string png = dir.Path() + "map.png";
    const Result r = RunProgram("--frames 780 --fixed-step 0.02 --input " SKYHAUL_GAME_TEST_DATA
                                "ClickThrough.input --screenshot " +
                                    png + ReturningPlayerData(data) + kSampleBenchScript,
                                dir.Path());
    EXPECT_EQ(r.status, 0) << r.output;
    // The map the bench leads to makes the decision for the location it shows, not the bench.
    EXPECT_GT(r.output.find("Start: location"), r.output.find("EnterMap: leaving for the map")) << r.output;
    ExpectInOrder(r.output,
                  {"ScriptManager: common scripts running in the global environment",
                   "GameContext: bound to the game context", "Shader Shader:Shaders.Simple: interface Simple",
                   "Shader Shader:Shaders.RTBlur.RTBlur_V: interface GaussianBlur",
                   "Entered the management state with its sample bench", "ButtonInput: hello",
                   "EnterMap: leaving for the map", "Entered the map state",
                   "ScriptManager: common scripts running in the flight environment",
                   "Entered the flight state", "EnterMap: leaving for the map", "Entered the map state"});
    // Every game shader compiled has its helper attached.
    EXPECT_EQ(r.output.find("(no helper)"), std::string::npos) << r.output;
    // Location 1's button, which moves with the map, and the map's sea in the corner, which neither the
    // bench nor the flight shares.
    EXPECT_TRUE(Near(PixelOf(png, 200, 300), kMapLocationOne, 4)) << "the map shows again";
    EXPECT_TRUE(Near(PixelOf(png, 40, 40), kMapSea, 4));

    // The analytics kit's journal beside the saves: analytics started, the remote configuration fetched
    // and activated, and the coins of the bench's button earned.
    const std::string journal = TestSupport::ReadFile(dir.Path() + "Harbrook/Skyhaul/firebase-journal.jsonl");
    size_t at = 0;
    for (const char* call :
         {"\"Analytics.Initialize\"", "\"RemoteConfig.Fetch\"", "\"RemoteConfig.Activate\"",
          "\"earn_virtual_currency\",\"parameters\":[{\"name\":\"type\",\"value\":\"sample_button\""}) {
        const size_t next = journal.find(call, at);
        EXPECT_NE(next, std::string::npos) << call << ":\n" << journal;
        if (next != std::string::npos)
            at = next;
    }
    // Offline, the server manager still starts the ad communicator, whose keys are journalled as given
    // and never by value, and the store.
    const std::string ads = TestSupport::ReadFile(dir.Path() + "Harbrook/Skyhaul/adsystem-journal.jsonl");
    EXPECT_NE(
        ads.find("Communicator::Create(listener, {256=17, 257=<set>, 512=16384, 66048=Skyhaul, 66049=<set>"),
        std::string::npos)
        << ads;
    EXPECT_NE(ads.find("Communicator::Start()"), std::string::npos) << ads;
    const std::string store = TestSupport::ReadFile(dir.Path() + "Harbrook/Skyhaul/store-journal.jsonl");
    EXPECT_NE(store.find("\"AddObserver\""), std::string::npos) << store;
}

// A screenshot's box from (x0, y0), of that size, shrunk by averaging blocks of scale x scale pixels:
// a small picture for a golden image. Empty when the screenshot cannot be read.
std::vector<uint8_t> ShrunkBox(const std::string& png, int x0, int y0, int width, int height, int scale)
{
    TestSupport::SPngPicture shot;
    std::string error;
    const bool read = TestSupport::ReadPng(png, &shot, &error);
    EXPECT_TRUE(read) << error;
    if (!read || x0 + width > int(shot.width) || y0 + height > int(shot.height))
        return {};
    std::vector<uint8_t> small;
    for (int y = 0; y < height / scale; ++y) {
        for (int x = 0; x < width / scale; ++x) {
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx)
                        sum += shot.rgba[((y0 + y * scale + dy) * int(shot.width) + x0 + x * scale + dx) * 4 +
                                         c];
                small.push_back(static_cast<uint8_t>(sum / (scale * scale)));
            }
        }
    }
    return small;
}

// The game with settings that name the local services peer as its game services: the session opens
// for the peer's player, and the bridge's first requests follow it.
TEST(Program, OnlineTheSessionOpensForThePeersPlayerAndTheBridgesFirstRequestsFollow)
{
    ServicesPeer::Peer peer;
    std::string error;
    ASSERT_TRUE(peer.Configure(
        nlohmann::json{{"key", kOnlineKey}, {"session", {{"pid", "sample-player"}}}}.dump(), &error))
        << error;
    ASSERT_TRUE(peer.Start(&error)) << error;
    const int port = peer.Port();

    TestSupport::TempDir data;
    TestSupport::TempDir home;
    std::filesystem::create_directory_symlink(
        std::filesystem::absolute(std::string(SKYHAUL_TEST_RESOURCE_DIR) + "VFS"), data.Path() + "VFS");
    const nlohmann::json settings = {
        {"ServicesMainHost", "127.0.0.1"},
        {"ServicesMainPort", port},
        {"ServicesMainSecure", false},
        {"ServicesKey", kOnlineKey},
        {"ServicesProbeHosts", {{{"host", "127.0.0.1"}, {"port", port}}}},
        {"ServicesPingUrls", {"http://127.0.0.1:" + std::to_string(port) + "/"}},
    };
    data.WriteFile("Settings.json", settings.dump());
    const std::string log = home.Path() + "log.txt";
    const std::string command = TestSupport::ProgramSanitizerEnvironment() + "exec " +
                                std::string(SKYHAUL_PROGRAM) + " --headless --fixed-step 0.02 --data " +
                                data.Path() + " > " + log + " 2>&1";

    const std::string firebaseJournal = home.Path() + "firebase.jsonl";
    const std::string notificationJournal = home.Path() + "notifications.jsonl";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
        // From the first call on: the start-up's calls come before the save folder is known.
        setenv("SKYHAUL_FIREBASE_JOURNAL", firebaseJournal.c_str(), 1);
        setenv("SKYHAUL_NOTIFICATIONS_JOURNAL", notificationJournal.c_str(), 1);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const bool followed = peer.WaitFor(
        [](const ServicesPeer::Journal& journal) { return HasCommand(journal, "ad-remote-config"); },
        std::chrono::seconds(60));
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const std::string output = TestSupport::ReadFile(log);
    ASSERT_TRUE(followed) << output;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_NE(output.find("Nimbrel_Helper: the session is open for player sample-player"), std::string::npos)
        << output;
    // The socket's lines reach the client's log; the library's frame dumps and the default shader's
    // look-up before its volume was mounted do not show.
    EXPECT_NE(output.find("Nimbrel::TRACE WebSocket: [connect] Successful connection"), std::string::npos)
        << output;
    for (const char* noise : {"[frame_header]", "Header Bytes", "No such file", "\nconnected\n"})
        EXPECT_EQ(output.find(noise), std::string::npos) << noise << " in:\n" << output;

    const ServicesPeer::Journal journal = peer.GetJournal();
    EXPECT_EQ(journal.DescribeProtocolFaults(), "");
    std::vector<std::string> names;
    for (const ServicesPeer::RequestRecord& request : journal.requests)
        for (const ServicesPeer::CommandRecord& command : request.commands)
            names.push_back(command.name);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "open-session");
    const auto experiment = std::find(names.begin(), names.end(), "get-experiment-data");
    EXPECT_LT(experiment, std::find(names.begin(), names.end(), "ad-remote-config"));
    // The probes and pings reached the peer alone.
    EXPECT_EQ(output.find("harbrook.example"), std::string::npos) << output;

    // The user delegates' start-up: the client asked for the notification permission (badge, sound,
    // alert and provisional), then for the remote registration, and the provider factory was in place
    // before the client's first token request.
    const std::vector<nlohmann::json> expected = {
        {{"call", "RequestAuthorization"}, {"options", {"alert", "sound", "badge", "provisional"}}},
        {{"call", "RegisterForRemoteNotifications"}},
    };
    EXPECT_EQ(TestSupport::ReadJournalCalls(notificationJournal,
                                            {"RequestAuthorization", "RegisterForRemoteNotifications"}),
              expected);
    const std::vector<nlohmann::json> appCheck =
        TestSupport::ReadJournalCalls(firebaseJournal, {"AppCheck.SetProviderFactory", "AppCheck.GetToken"});
    ASSERT_GE(appCheck.size(), 2u) << output;
    EXPECT_EQ(appCheck[0], (nlohmann::json{{"call", "AppCheck.SetProviderFactory"}, {"set", true}}));
    EXPECT_EQ(appCheck[1].at("call"), "AppCheck.GetToken");
    peer.Stop();
}

// Location 1's flight as its map button's statistics screen's "Play" starts it: the flight is built behind
// the start screen one step an update, the location's "Flight" hooks run in their order and the session
// starts; the flight screen's "Map" button leaves for the map and the location's groups go. A second
// "Play" builds the flight again. Each flight's script builds the cabin's containers, whose seat places seat
// its passengers, and sends the cart from the first row, where the overlays' capture leaves it, towards the
// front rows; but no level runs, so the session opens the view between levels: the navigation bar over
// the flight screen, which clears the cabin for the next level and holds the cart, and whose level,
// task, achievement and smiles buttons stand at the bottom right, under the location's level selection,
// which lists its three levels and marks the third, the one to play next.
TEST(Program, LocationOnesPlayBuildsItsFlightOverFramesAndItsMapButtonLeavesIt)
{
    TestSupport::TempDir dir;
    const std::string png = dir.Path() + "flight.png";
    TestSupport::TempDir data;
    const Result r = RunProgram("--frames 720 --fixed-step 0.02 --input " SKYHAUL_GAME_TEST_DATA
                                "FlightSession.input --screenshot " +
                                png + ReturningPlayerData(data));
    EXPECT_EQ(r.status, 0) << r.output;
    size_t at = 0;
    for (const char* line : {"Entered the map state",
                             "Entered the flight state",
                             "FlightState: build step 0 in update",
                             "FlightState: build step 1 in update",
                             "Flight: Init",
                             "Flight: InitCameras",
                             "Flight: cart camera",
                             "FlightState: build step 2 in update",
                             "Flight: seat places 36",
                             "Tutorials: LoadTutorials",
                             "Flight: LoadGame",
                             "Flight: RequestBaseResources",
                             "Flight: FinishLoadResources",
                             "FlightState: build step 3 in update",
                             "Flight: SetupPlaneRenderers false",
                             "Flight: SetupPlaneRenderers true",
                             "Flight: Reset",
                             "Flight: CartMoved Cabin 1",
                             "FlightState: SessionStarted",
                             "Gameplay: Reset",
                             "EnterMap: leaving for the map",
                             "Tutorials: Terminate",
                             "Flight: ReleaseBaseResources",
                             "Flight: Terminate",
                             "FlightState: released the groups of location 1",
                             "Entered the map state",
                             "Entered the flight state",
                             "FlightState: SessionStarted"}) {
        const size_t next = r.output.find(line, at);
        EXPECT_NE(next, std::string::npos) << line << " after offset " << at << ":\n" << r.output;
        if (next != std::string::npos)
            at = next;
    }
    EXPECT_EQ(r.output.find("Flight: EnterCabin"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Flight: EnterPantry"), std::string::npos) << r.output;
    // Each build step in an update of its own, one after another; step 2 waits for the plane render
    // manager's containers.
    int previous = 0;
    for (int step = 0; step < 4; ++step) {
        const std::string key = "FlightState: build step " + std::to_string(step) + " in update ";
        const size_t found = r.output.find(key);
        ASSERT_NE(found, std::string::npos) << key;
        const int update = std::atoi(r.output.c_str() + found + key.size());
        if (step == 3)
            EXPECT_GT(update, previous) << key;
        else if (step > 0)
            EXPECT_EQ(update, previous + 1) << key;
        previous = update;
    }
    // The seat places of the render manager's seat containers seat the passengers.
    const std::string seated = "Flight: passengers ";
    const size_t passengers = r.output.find(seated);
    ASSERT_NE(passengers, std::string::npos);
    EXPECT_GT(std::atoi(r.output.c_str() + passengers + seated.size()), 0) << r.output.substr(passengers, 30);
    EXPECT_EQ(r.output.find("Flight: CartReached"), std::string::npos) << "the bar holds the cart";
    // The bar at the bottom right, shaded under the level selection, a quarter of the size.
    const std::vector<uint8_t> bar = ShrunkBox(png, 800, 568, 480, 152, 4);
    ASSERT_FALSE(bar.empty());
    TestSupport::ExpectLikeGoldenImage(
        bar, 120, 38, std::string(SKYHAUL_UI_GOLDEN_DATA) + "navigation_bar.png", {24, 0.01});
    // The level selection's panel in the middle, a quarter of the size.
    const std::vector<uint8_t> levels = ShrunkBox(png, 400, 36, 480, 648, 4);
    ASSERT_FALSE(levels.empty());
    TestSupport::ExpectLikeGoldenImage(
        levels, 120, 162, std::string(SKYHAUL_UI_GOLDEN_DATA) + "level_selection.png", {24, 0.01});
    // The HUD's "Map" button at the right edge, clear of the list, in the shaded still under it.
    EXPECT_TRUE(Near(PixelOf(png, 1162, 440), {169, 116, 44}, 8)) << "the HUD shows under the list";
}

// The level selection's entry of the level to play next opens its level info popup over the list: the
// level's number, its stars to win, its fuel price and the button that starts it.
TEST(Program, TheLevelSelectionsEntryOpensTheLevelInfoPopupOverTheList)
{
    TestSupport::TempDir dir;
    TestSupport::TempDir data;
    const std::string png = dir.Path() + "info.png";
    const Result r = RunProgram("--frames 480 --fixed-step 0.02 --input " SKYHAUL_GAME_TEST_DATA
                                "LevelInfo.input --screenshot " +
                                    png + ReturningPlayerData(data),
                                dir.Path());
    EXPECT_EQ(r.status, 0) << r.output;
    ExpectInOrder(r.output, {"Entered the flight state", "FlightState: SessionStarted"});
    EXPECT_EQ(r.output.find("Gameplay: Start level"), std::string::npos) << "the popup only shows";
    // The popup over the list in the middle, a quarter of the size.
    const std::vector<uint8_t> popup = ShrunkBox(png, 400, 88, 480, 544, 4);
    ASSERT_FALSE(popup.empty());
    TestSupport::ExpectLikeGoldenImage(
        popup, 120, 136, std::string(SKYHAUL_UI_GOLDEN_DATA) + "level_info_over_selection.png", {24, 0.01});
}

// A script that waits for the game's log and units instead of counting frames gets as far: each wait
// for the start screen's closing sees only its own, and the run ends once the popup shows.
TEST(Program, AScriptWaitsForLogLinesAndUnitsInsteadOfCountingFrames)
{
    TestSupport::TempDir dir;
    TestSupport::TempDir data;
    const Result r = RunProgram("--fixed-step 0.02 --input " SKYHAUL_GAME_TEST_DATA "LevelInfoWaits.input" +
                                    ReturningPlayerData(data),
                                dir.Path());
    EXPECT_EQ(r.status, 0) << r.output;
    ExpectInOrder(r.output, {"Entered the map state", "StartScreen: ready for 0.5 s, closes",
                             "Entered the flight state", "StartScreen: ready for 0.5 s, closes"});
    EXPECT_EQ(r.output.find("Input: "), std::string::npos) << r.output;
}

// A wait whose limit runs out, or that the frame count cuts short, fails the run with its line.
TEST(Program, AWaitThatRunsOutOrOutlastsTheFramesFailsTheRunNamingItsLine)
{
    const struct
    {
        const char* script;
        const char* frames;
        const char* line;
    } cases[] = {
        {"# never\n1 down 0 1 1\n2 wait 0.5 unit WinScreen\n1 up 0 1 1\n", "",
         "Input: line 3: waited 0.5 s for unit \"WinScreen\""},
        {"1 wait 60 log no such line\n", " --frames 5",
         "Input: line 1: --frames 5 ended the run while waiting for log \"no such line\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        TestSupport::TempDir dir;
        TestSupport::TempDir data;
        dir.WriteFile("waits.input", c.script);
        const Result r = RunProgram(std::string("--fixed-step 0.02 --input ") + dir.Path() + "waits.input" +
                                        c.frames + ReturningPlayerData(data),
                                    dir.Path());
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find(c.line), std::string::npos) << r.output;
    }
}

// Without a click after the logos, the start decision at the first frame with the player data sends the
// sample's new player, whose fuel pays for level 1, straight into location 1's flight, after its five
// configuration scripts and with the level tables that load once the configuration has arrived; the
// returning player goes to the map.
TEST(Program, TheStartDecisionSendsANewPlayerIntoLocationOnesFlightAndAReturningOneToTheMap)
{
    const struct
    {
        const char* answers;
        std::vector<std::string> lines;
        const char* never;
        int x;
        int y;
        std::vector<int> panel;
    } cases[] = {
        {"Sample.json",
         {"Entered the management state", "Nimbrel_Helper: the player data of the answers file is applied",
          "LocationContext: ran configuration script \"Environments\\Location_01\\Config\\Upgrades.lua\"",
          "LocationContext: ran configuration script \"CommonScripts/Item.lua\"",
          "LocationContext: ran configuration script "
          "\"Environments\\Location_01\\Config\\ItemParameters.lua\"",
          "LocationContext: ran configuration script "
          "\"Environments\\Location_01\\Config\\ApparatusParameters.lua\"",
          "LocationContext: ran configuration script "
          "\"Environments\\Location_01\\Config\\PlaneParameters.lua\"",
          "LocationContext: location 1 has 3 levels", "Start: location 1 level 1", "Entered the flight state",
          "FlightState: SessionStarted"},
         "Entered the map state",
         300,
         250,
         kGalleyWall},
        {"Returning.json",
         {"Entered the management state", "Nimbrel_Helper: the player data of the answers file is applied",
          "Start: location 1 is under way; the map", "Entered the map state"},
         "Entered the flight state",
         200,
         300,
         kMapLocationOne},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers);
        TestSupport::TempDir dir;
        TestSupport::TempDir data;
        const std::string png = dir.Path() + "start.png";
        const Result r = RunProgram("--frames 400 --fixed-step 0.02 --screenshot " + png +
                                        DataWithAnswers(data, c.answers),
                                    dir.Path());
        EXPECT_EQ(r.status, 0) << r.output;
        ExpectInOrder(r.output, c.lines);
        EXPECT_EQ(r.output.find(c.never), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("is missing"), std::string::npos) << r.output;
        // What the player ends on: the galley's wall below the tutorial's hint, where the level's cart
        // waits, or location 1's button on the map.
        EXPECT_TRUE(Near(PixelOf(png, c.x, c.y), c.panel, 4));
    }
}

// The returning player's map, zoomed in by a pinch and dragged: the picture's finer level is drawn, the
// location, rig and coming-soon buttons keep their places on it and the plane markers grow, while the
// fixed buttons, the navigation bar and the HUD stay where they are.
TEST(Program, TheMapFollowsAPinchAndADragWithItsMovingButtons)
{
    TestSupport::TempDir dir;
    TestSupport::TempDir data;
    const std::string png = dir.Path() + "map.png";
    const Result r = RunProgram("--frames 340 --fixed-step 0.02 --input " SKYHAUL_GAME_TEST_DATA
                                "MapPinchPan.input --screenshot " +
                                    png + ReturningPlayerData(data),
                                dir.Path());
    EXPECT_EQ(r.status, 0) << r.output;
    ExpectInOrder(r.output, {"Start: location 1 is under way; the map", "Entered the map state"});
    // Location 1's button has moved right with the land under it.
    EXPECT_FALSE(Near(PixelOf(png, 190, 240), kMapLocationOne, 4));
    EXPECT_TRUE(Near(PixelOf(png, 300, 330), kMapLocationOne, 4));
    const std::vector<uint8_t> small = ShrunkBox(png, 0, 0, 1280, 720, 8);
    ASSERT_FALSE(small.empty());
    TestSupport::ExpectLikeGoldenImage(small, 160, 90,
                                       std::string(SKYHAUL_UI_GOLDEN_DATA) + "map_pinch_pan.png", {24, 0.01});
}

// The sample's new player plays location 1's level 1 from the flight screen's "Level 1" button: its fuel
// is spent, the level starts and the location's controller starts it. "Info" shows location 1's pause
// unit, which pauses the level, and its "Resume" lets it go on; the run ends under the pause unit shown
// again. The level's start reaches the analytics journal.
TEST(Program, TheFlightScreensLevelButtonPlaysLevelOneWhichThePauseUnitPausesAndItsResumeResumes)
{
    TestSupport::TempDir dir;
    TestSupport::TempDir data;
    const std::string png = dir.Path() + "level.png";
    const Result r = RunProgram("--frames 6000 --fixed-step 0.02 --input " SKYHAUL_GAME_TEST_DATA
                                "LevelSession.input --screenshot " +
                                    png + DataWithAnswers(data, "Sample.json"),
                                dir.Path());
    EXPECT_EQ(r.status, 0) << r.output;
    ExpectInOrder(r.output,
                  {"FlightState: SessionStarted", "Gameplay: SetCurrentLevel 1",
                   "GameplayManager: level 1 of location 1 starts for 1 fuel", "Gameplay: Start level 1",
                   "Gameplay: Pause", "Gameplay: Resume", "Gameplay: Pause", "Gameplay: Terminate"});
    ExpectOnLevelStartHeard(r.output);
    EXPECT_EQ(r.output.find("skipped"), std::string::npos) << r.output;
    const std::string journal = TestSupport::ReadFile(dir.Path() + "Harbrook/Skyhaul/firebase-journal.jsonl");
    EXPECT_NE(
        journal.find("\"name\":\"level_start\",\"parameters\":[{\"name\":\"location\",\"value\":\"LOC01\"},"
                     "{\"name\":\"level\",\"value\":1}"),
        std::string::npos)
        << journal;
    // The pause unit's dark blue panel (40, 60, 90 at 245 of 255) over the flight, which the background
    // shadow shows as a blurred and shaded still: the cabin's pale lining (230, 223, 208) through the
    // panel, and the cabin's wall (214, 206, 190) darkened beside it.
    EXPECT_TRUE(Near(PixelOf(png, 460, 250), {45, 65, 93}, 4)) << "the pause unit shows";
    EXPECT_TRUE(Near(PixelOf(png, 1100, 250), {173, 168, 157}, 6)) << "the cabin's wall shaded under it";
}

// Level 1 of location 1 set up from its level file: the level controller's request script is handed
// each request of the time line with its start time and seat, the seat map's six passengers sit down,
// and the level's cart waits in the galley, where the oven, the coffee machine and the postcard stand
// that the flight made from the registered prototype stand on the counter.
TEST(Program, LevelOnesFileSeatsItsPassengersAndHandsOverItsRequestsBesideTheGalleysOven)
{
    TestSupport::TempDir dir;
    TestSupport::TempDir data;
    const std::string png = dir.Path() + "galley.png";
    const Result r = RunProgram("--frames 100 --fixed-step 0.02 --input " SKYHAUL_GAME_TEST_DATA
                                "LevelSetup.input --screenshot " +
                                    png + DataWithAnswers(data, "Sample.json"),
                                dir.Path());
    EXPECT_EQ(r.status, 0) << r.output;
    ExpectInOrder(r.output,
                  {"Gameplay: Init", "Oven: on the counter", "Flight: apparatus Oven",
                   "CoffeeMachine: on the counter", "PostcardStand: on the counter",
                   "Gameplay: SetCurrentLevel 1", "Flight: the cart waits in the galley",
                   "Gameplay: Start level 1",
                   "RequestManager: request 1 at 1s for 20s, row 0 side 0 seat 1 (class 3): Coffee",
                   "RequestManager: request 2 at 2s for 20s, row 0 side 1 seat 1 (class 3): Coffee",
                   "RequestManager: request 6 at 10s for 20s, row 2 side 1 seat 1 (class 3): Postcard",
                   "Gameplay: level 1 seats 6 passengers"});
    ExpectOnLevelStartHeard(r.output);
    EXPECT_EQ(r.output.find("skipped"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Lua error"), std::string::npos) << r.output;
    // The idle oven's dark window and its grey body beside it on the galley's counter, between the
    // flight screen's buttons.
    EXPECT_TRUE(Near(PixelOf(png, 660, 340), {42, 46, 58}, 4)) << "the oven's window";
    EXPECT_TRUE(Near(PixelOf(png, 586, 330), {90, 92, 104}, 4)) << "the oven's body";
}

// Level 1 of location 1, which the new player's flight starts at once, played to its end: the menu HUD
// gives way to the level HUD, the player serves the tutorial's meal, makes three coffees in the galley,
// carries them to the cabin and serves them by touch, a built-in task counts the quick coffees and completes with its notice, the
// other passengers leave unserved, which ends the level, won with one star against the location's
// thresholds; its script task completes on hearing it, and the win screen comes up over the flight
// once the flight's win-screen delay has passed, with the menu HUD back under it. Its "Tasks" button
// opens the task list, where the quick coffees are claimed for their coins.
TEST(Program, LevelOneEndsWonItsTasksCompleteAndTheTaskListClaimsTheQuickCoffees)
{
    TestSupport::TempDir dir;
    TestSupport::TempDir data;
    const std::string png = dir.Path() + "tasks.png";
    const Result r = RunProgram("--frames 6000 --fixed-step 0.02" + LevelPlayInput(dir, {"LevelTasks.input"}) +
                                    " --screenshot " + png + DataWithAnswers(data, "Sample.json"),
                                dir.Path());
    EXPECT_EQ(r.status, 0) << r.output;
    ExpectInOrder(r.output,
                  {"Gameplay: Start level 1", "HudHelper: mode -1 (none) -> 0 (HUD_Menu)",
                   "HudHelper: mode 0 (HUD_Menu) -> 1 (HUD_Game)", "CoffeeMachine: preparing Coffee",
                   "Gameplay: the cart holds Coffee, Coffee, Coffee",
                   "RequestManager: request 1: Coffee served at row 0 side 0 seat 1",
                   "Task 5 of location 1: TASK_COMPLETED",
                   "NotificationManager: queued notification 3 \"Task completed Serve 3 coffees "
                   "within 10 seconds\"",
                   "RequestManager: request 6: the passenger at row 2 side 1 seat 1 leaves unhappy",
                   "Gameplay: level 1 ends with 180 coins, every request done",
                   "Flight: OnLevelFinish 1 won, 1 stars, 180 coins, bonus 20",
                   "FinishLevelTask: task 4 completed", "HudHelper: mode 1 (HUD_Game) -> 0 (HUD_Menu)",
                   "TaskObject: task 5 of location 1 claimed: coins 500 -> 540"});
    EXPECT_EQ(r.output.find("Lua error"), std::string::npos) << r.output;
    // The won level's entry, claimable (green), above the claimed quick coffees (grey).
    EXPECT_TRUE(Near(PixelOf(png, 800, 200), {70, 120, 60}, 6)) << "the claimable entry";
    EXPECT_TRUE(Near(PixelOf(png, 800, 290), {45, 45, 50}, 6)) << "the claimed entry";
}

// Level 1 of location 1 played to its end with one star: the win screen's results sequence, caught
// while the first star's reward box pops over the screen's panel and once it has ended, with the
// star's reward panel, the level's coins and the score the second star needs. One run per shot, so
// that the two long runs can go to different shards.
struct WinScreenShot
{
    // Frames after the win screen shows.
    int frames;
    const char* golden;
};

class ProgramWinScreen : public testing::TestWithParam<WinScreenShot>
{
};

TEST_P(ProgramWinScreen, LevelOnesWinScreenPlaysItsResultsSequence)
{
    const WinScreenShot& shot = GetParam();
    TestSupport::TempDir dir;
    TestSupport::TempDir data;
    const std::string png = dir.Path() + "win.png";
    const std::string lines = std::to_string(shot.frames) + " screenshot " + png + "\n" +
                              std::to_string(shot.frames + 1) + " quit\n";
    const Result r = RunProgram("--frames 6000 --fixed-step 0.02" + LevelPlayInput(dir, {"LevelHud.input"}, lines) +
                                    DataWithAnswers(data, "Sample.json"),
                                dir.Path());
    EXPECT_EQ(r.status, 0) << r.output;
    ExpectInOrder(r.output, {"Flight: OnLevelFinish 1 won, 1 stars, 180 coins, bonus 20"});
    // The panel and the HUD's star counter above it, a quarter of the size, above the notices that
    // slide in at the foot of the screen.
    const std::vector<uint8_t> small = ShrunkBox(png, 320, 0, 640, 592, 4);
    ASSERT_FALSE(small.empty());
    TestSupport::ExpectLikeGoldenImage(small, 160, 148, std::string(SKYHAUL_UI_GOLDEN_DATA) + shot.golden,
                                       {24, 0.01});
}

INSTANTIATE_TEST_SUITE_P(Shots, ProgramWinScreen,
                         testing::Values(WinScreenShot{95, "win_screen_mid.png"},
                                         WinScreenShot{200, "win_screen_end.png"}),
                         [](const testing::TestParamInfo<WinScreenShot>& info) {
                             return info.param.frames == 95 ? "Mid" : "End";
                         });

// The returning player, past location 1's second level, plays level 3 from the map through location 1's
// "Play": after the level's end the win screen's "Next" leads to the galley overlay, whose upgrade
// selectors stand over the galley's counter and oven.
TEST(Program, AfterLevelThreeTheWinScreensNextOpensTheGalleyOverlay)
{
    TestSupport::TempDir dir;
    TestSupport::TempDir data;
    const std::string png = dir.Path() + "galley.png";
    const Result r = RunProgram("--frames 8000 --fixed-step 0.02 --input " SKYHAUL_GAME_TEST_DATA
                                "LevelThreeGalley.input --screenshot " +
                                    png + ReturningPlayerData(data),
                                dir.Path());
    EXPECT_EQ(r.status, 0) << r.output;
    ExpectInOrder(r.output, {"Entered the map state", "Entered the flight state",
                             "GameplayManager: level 3 of location 1 starts for 2 fuel",
                             "Gameplay: level 3 ends with"});
    EXPECT_EQ(r.output.find("WinScreen: no unit"), std::string::npos) << r.output;
    // The green plates of the selectors left and right on the counter and over the oven; the galley's
    // wall and oven without the overlay.
    for (const auto& [x, y] : {std::pair{425, 340}, std::pair{857, 340}, std::pair{640, 370}})
        EXPECT_TRUE(Near(PixelOf(png, x, y), kGalleySelector, 24)) << x << ", " << y;
}

namespace
{
// The script with a line put in after its first line that reads `after`.
std::string WithLineAfter(const std::string& script, const std::string& after, const std::string& line)
{
    const size_t at = script.find("\n" + after + "\n");
    EXPECT_NE(at, std::string::npos) << after;
    if (at == std::string::npos)
        return script;
    const size_t end = at + after.size() + 2;
    return script.substr(0, end) + line + "\n" + script.substr(end);
}

// The passengers' looks are drawn at random: their places in the first row's view of the cabin, as
// boxes (x0, y0, x1, y1) of the 1280 x 720 screen, are painted over before the picture is compared.
const std::vector<std::array<int, 4>> kCabinPassengerBoxes = {
    {488, 356, 568, 456}, {716, 356, 796, 456}, {556, 200, 606, 258},
    {672, 200, 724, 258}, {584, 146, 616, 190}, {664, 146, 696, 190}};

void MaskBoxes(std::vector<uint8_t>& small, int width, int scale, const std::vector<std::array<int, 4>>& boxes)
{
    const int height = static_cast<int>(small.size()) / 4 / width;
    for (const auto& box : boxes)
        for (int y = box[1] / scale; y <= box[3] / scale && y < height; ++y)
            for (int x = box[0] / scale; x <= box[2] / scale && x < width; ++x)
                for (int c = 0; c < 4; ++c)
                    small[(y * width + x) * 4 + c] = c == 3 ? 255 : 0;
}
}

// Level 1 played well by touch: the tutorial's meal, the coffees, then a meal from the oven and a postcard
// from the stand, each carried to its passenger; the last serve ends the level before its time with the
// coins of every item, three stars against the location's thresholds, and a smile for each quick serve. On the
// way the galley, with the oven at its meal and the stand at its postcard, and the first row with its
// two open requests' bubbles, framed by the cabin's windows, floor and aisle, look as they should.
TEST(Program, LevelOnePlayedWellByTouchEndsWithThreeStars)
{
    TestSupport::TempDir dir;
    TestSupport::TempDir data;
    const std::string galley = dir.Path() + "galley.png";
    const std::string cabin = dir.Path() + "cabin.png";
    std::string script = TestSupport::ReadFile(SKYHAUL_GAME_TEST_DATA "LevelPlay.input") +
                         TestSupport::ReadFile(SKYHAUL_GAME_TEST_DATA "LevelPlayRest.input") + "1700 quit\n";
    script = WithLineAfter(script, "787 up 0 1180 252", "880 screenshot " + cabin);
    script = WithLineAfter(script, "1126 up 0 820 290", "1150 screenshot " + galley);
    dir.WriteFile("play.input", script);
    const Result r = RunProgram("--frames 6000 --fixed-step 0.02 --input " + dir.Path() + "play.input" +
                                    DataWithAnswers(data, "Sample.json"),
                                dir.Path());
    EXPECT_EQ(r.status, 0) << r.output;
    ExpectInOrder(r.output, {"Tutorials: tutorial 2 ends",
                             "RequestManager: request 4: Meal served at row 1 side 1 seat 1",
                             "PostcardStand: Postcard ready", "Gameplay: the cart holds Postcard, Meal",
                             "RequestManager: request 6: Postcard served at row 2 side 1 seat 1",
                             "Gameplay: level 1 ends with 300 coins, every request done",
                             "Flight: OnLevelFinish 1 won, 3 stars, 300 coins"});
    EXPECT_EQ(r.output.find("leaves unhappy"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Lua error"), std::string::npos) << r.output;
    // The whole screen, a quarter of the size.
    const std::vector<uint8_t> galleySmall = ShrunkBox(galley, 0, 0, 1280, 720, 4);
    ASSERT_FALSE(galleySmall.empty());
    TestSupport::ExpectLikeGoldenImage(galleySmall, 320, 180,
                                       std::string(SKYHAUL_UI_GOLDEN_DATA) + "level_galley.png", {24, 0.01});
    std::vector<uint8_t> cabinSmall = ShrunkBox(cabin, 0, 0, 1280, 720, 4);
    ASSERT_FALSE(cabinSmall.empty());
    MaskBoxes(cabinSmall, 320, 4, kCabinPassengerBoxes);
    TestSupport::ExpectLikeGoldenImage(cabinSmall, 320, 180,
                                       std::string(SKYHAUL_UI_GOLDEN_DATA) + "level_cabin_bubbles.png",
                                       {24, 0.01});
}

// Level 1's tutorial as the new player meets it: each step shows its hint and pointer until the player
// does it (tap the oven, take the meal onto the cart, move the cart, serve), and a tap on the coffee
// machine during the first step reaches nothing. A player whose done tutorial the game service kept, as
// it keeps the first run's, plays the same touches without it: the coffee machine takes the tap.
TEST(Program, LevelOnesTutorialGuidesANewPlayerOnceAndNotOneWhoHasDoneIt)
{
    // The dark panel behind the step's hint, over the galley's wall.
    constexpr int kPanelX = 300, kPanelY = 160;
    const auto play = [](const TestSupport::TempDir& dir, const std::string& answers) {
        TestSupport::TempDir data;
        const std::string option = DataWithAnswers(data, "Sample.json");
        if (!answers.empty())
            data.WriteFile("services/Sample.json", answers);
        const std::string lines =
            "3 screenshot " + dir.Path() + "step.png\n1 down 0 460 330\n2 up 0 460 330\n410 quit\n";
        return RunProgram("--frames 3000 --fixed-step 0.02" + LevelPlayInput(dir, {}, lines) + option, dir.Path());
    };
    TestSupport::TempDir first;
    const Result r = play(first, "");
    EXPECT_EQ(r.status, 0) << r.output;
    ExpectInOrder(r.output, {"Tutorials: tutorial 2 shows step 1", "Oven: preparing Meal",
                             "Tutorials: tutorial 2 shows step 2", "Gameplay: the cart holds Meal",
                             "Tutorials: tutorial 2 shows step 3", "Flight: CartStopped Cabin 1",
                             "Tutorials: tutorial 2 shows step 4", "Tutorials: tutorial 2 ends",
                             "RequestManager: request 4: Meal served at row 1 side 1 seat 1"});
    EXPECT_EQ(r.output.find("CoffeeMachine: preparing Coffee"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Lua error"), std::string::npos) << r.output;
    const std::string step = first.Path() + "step.png";
    const std::vector<uint8_t> hint = ShrunkBox(step, 240, 140, 800, 320, 4);
    ASSERT_FALSE(hint.empty());
    TestSupport::ExpectLikeGoldenImage(hint, 200, 80, std::string(SKYHAUL_UI_GOLDEN_DATA) + "tutorial_oven_step.png",
                                       {24, 0.01});
    const std::vector<int> panel = PixelOf(step, kPanelX, kPanelY);

    TestSupport::TempDir second;
    const Result again = play(second, SampleAnswersTutorialDone());
    EXPECT_EQ(again.status, 0) << again.output;
    ExpectInOrder(again.output, {"Tutorials: LoadTutorials, the first level's is done", "Gameplay: Start level 1",
                                 "CoffeeMachine: preparing Coffee"});
    EXPECT_EQ(again.output.find("Tutorials: tutorial 2"), std::string::npos) << again.output;
    EXPECT_FALSE(Near(PixelOf(second.Path() + "step.png", kPanelX, kPanelY), panel, 24)) << "no hint";
}

// Level 1 for a player who has done its tutorial: with a coffee on the cart in row 0, a tap on a
// passenger of row 1 sends the cart there.
TEST(Program, LevelOnesTapOnAnotherRowSendsTheCartThere)
{
    TestSupport::TempDir dir;
    TestSupport::TempDir data;
    dir.WriteFile("row.input", TestSupport::ReadFile(SKYHAUL_GAME_TEST_DATA "LevelRowTap.input") +
                                   "290 down 0 580 240\n292 up 0 580 240\n420 quit\n");
    const std::string option = DataWithAnswers(data, "Sample.json");
    data.WriteFile("services/Sample.json", SampleAnswersTutorialDone());
    const Result r = RunProgram("--frames 2000 --fixed-step 0.02 --input " + dir.Path() + "row.input" + option,
                                dir.Path());
    EXPECT_EQ(r.status, 0) << r.output;
    ExpectInOrder(r.output, {"Gameplay: the cart holds Coffee", "Flight: CartStopped Cabin 0",
                             "Gameplay: a tap at -0.17,0.33 sends the cart to row 1",
                             "Flight: CartStopped Cabin 1"});
    EXPECT_EQ(r.output.find("Lua error"), std::string::npos) << r.output;
}

// The returning player's level 3, chosen from the level selection, played badly: one coffee is served,
// every other passenger's patience runs out and they leave unhappy; the level ends lost, its coins short
// of the first star.
TEST(Program, LevelThreePlayedBadlyEndsLostWithItsPassengersGone)
{
    TestSupport::TempDir dir;
    TestSupport::TempDir data;
    const Result r = RunProgram("--frames 8000 --fixed-step 0.02 --input " SKYHAUL_GAME_TEST_DATA
                                "LevelThreeLost.input" +
                                    ReturningPlayerData(data),
                                dir.Path());
    EXPECT_EQ(r.status, 0) << r.output;
    ExpectInOrder(r.output, {"Gameplay: Start level 3", "Gameplay: level 3 seats 24 passengers",
                             "RequestManager: request 1: Coffee served at row 0 side 0 seat 3",
                             "RequestManager: request 2: the passenger at row 1 side 1 seat 2 leaves unhappy",
                             "RequestManager: request 9 opens at row 1 side 1 seat 2: Coffee",
                             "RequestManager: request 9: the passenger at row 1 side 1 seat 2 leaves unhappy",
                             "Gameplay: level 3 ends with 40 coins, every request done",
                             "Flight: OnLevelFinish 3 lost, 0 stars, 40 coins"});
    EXPECT_EQ(r.output.find("Lua error"), std::string::npos) << r.output;
}

// A first run writes the game's save slot in its first frames; a second run over the same folder loads
// it, so it writes no fresh one.
TEST(Program, AFirstRunWritesTheSaveSlotAndASecondRunLoadsIt)
{
    TestSupport::TempDir home;
    const std::string copy = home.Path() + "Harbrook/Skyhaul/" + kSaveSlotFile;
    const std::string args = "--frames 40 --fixed-step 0.02";
    Result r = RunProgram(args, home.Path());
    EXPECT_EQ(r.status, 0) << r.output;
    struct stat first = {};
    ASSERT_EQ(stat(copy.c_str(), &first), 0) << copy << " is missing:\n" << r.output;
    EXPECT_GT(first.st_size, 17272);

    r = RunProgram(args, home.Path());
    EXPECT_EQ(r.status, 0) << r.output;
    struct stat second = {};
    ASSERT_EQ(stat(copy.c_str(), &second), 0);
    EXPECT_EQ(second.st_ino, first.st_ino);
    EXPECT_EQ(second.st_mtim.tv_sec, first.st_mtim.tv_sec);
    EXPECT_EQ(second.st_mtim.tv_nsec, first.st_mtim.tv_nsec);
}

// The save module's retries, which stay silent, are its own tests' matter: this run ends before one.
TEST(Program, ASaveFolderTakenByAFilePlaysWithoutSavingAndSaysSoOnce)
{
    TestSupport::TempDir home;
    const std::string blocked = home.WriteFile("blocked", "");
    const Result r = RunProgram("--frames 40 --fixed-step 0.02", blocked);
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string dialog =
        "Dialog \"Error\": Your progress could not be saved: the save file could not be created.\n";
    const size_t first = r.output.find(dialog);
    EXPECT_NE(first, std::string::npos) << r.output;
    EXPECT_EQ(first, r.output.rfind(dialog)) << r.output;
    EXPECT_TRUE(std::filesystem::is_regular_file(blocked));
}

namespace
{
// Where the sample layout's line of text shows on a screenshot of the debug menu: the count and the
// mean column of its pale gold pixels in the band at the top right of the centre.
struct TextPlace
{
    int pixels = 0;
    double column = 0.0;
};

TextPlace SampleTextOf(const std::string& png)
{
    TestSupport::SPngPicture shot;
    std::string error;
    TextPlace place;
    if (!TestSupport::ReadPng(png, &shot, &error))
        return place;
    const int width = int(shot.width);
    const int height = int(shot.height);
    const unsigned char* pixels = shot.rgba.data();
    long sum = 0;
    for (int y = 0; y < 90 && y < height; ++y)
        for (int x = 560; x < 1005 && x < width; ++x) {
            const unsigned char* p = pixels + (y * width + x) * 4;
            if (p[0] > 150 && p[1] > 120 && p[2] < p[1] && p[0] > p[2] + 60) {
                ++place.pixels;
                sum += x;
            }
        }
    if (place.pixels > 0)
        place.column = static_cast<double>(sum) / place.pixels;
    return place;
}
}

// The debug menu's script sways the sample layout's text: a second apart (half a sway) it stands
// well to the other side of where it stood.
TEST(Program, TheSampleLayoutsScriptMovesItsText)
{
    TestSupport::TempDir dir;
    const std::string script = " " SKYHAUL_TEST_SOURCE_DATA "/../DebugStartup.lua";
    const std::string early = dir.Path() + "early.png";
    const std::string late = dir.Path() + "late.png";
    // The logo takes the first 80 frames of 0.02 s; the sway's turning points are 1 s and 3 s into
    // the menu.
    Result r = RunProgram("--frames 130 --fixed-step 0.02 --screenshot " + early + script);
    ASSERT_EQ(r.status, 0) << r.output;
    r = RunProgram("--frames 230 --fixed-step 0.02 --screenshot " + late + script);
    ASSERT_EQ(r.status, 0) << r.output;
    const TextPlace before = SampleTextOf(early);
    const TextPlace after = SampleTextOf(late);
    ASSERT_GT(before.pixels, 150);
    ASSERT_GT(after.pixels, 150);
    // 0.15 layout units either side: 54 pixels at 360 pixels a unit.
    EXPECT_GT(before.column - after.column, 60.0) << before.column << " then " << after.column;
}

// With SKYHAUL_DEBUG_OVERLAY=1 the debug node prints "FPS: 50  CPU: m.m ms\n" at a fixed step of
// 0.02 s over the studio logo's background: white text whose last (empty) line stands on normalised
// (-1, -0.9), so the rate's digits lie about 280 pixels in from the left and 55 up from the bottom of
// the screenshot.
TEST(Program, TheDebugOverlayShowsTheFrameRateAtTheBottomLeft)
{
    TestSupport::TempDir dir;
    const auto run = [&](const char* name, bool overlay) {
        const std::string png = dir.Path() + name + ".png";
        if (overlay)
            setenv("SKYHAUL_DEBUG_OVERLAY", "1", 1);
        const Result r = RunProgram("--frames 40 --fixed-step 0.02 --screenshot " + png +
                                    " " SKYHAUL_TEST_SOURCE_DATA "/../DebugStartup.lua");
        unsetenv("SKYHAUL_DEBUG_OVERLAY");
        EXPECT_EQ(r.status, 0) << r.output;
        return png;
    };
    // Near-white pixels of the counter's box.
    const int plain = WhitePixels(run("plain", false), 276, 640, 380, 680);
    const int overlay = WhitePixels(run("overlay", true), 276, 640, 380, 680);
    EXPECT_GT(overlay, plain + 40) << plain;
}

// The start screen covers the start: with the sample answers it shows its loading message until the
// first state is built (the other runs show it closing); without a bridge the session is not alive, and
// it shows the error group with its support button and stays.
TEST(Program, TheStartScreenShowsLoadingUntilTheGameIsReadyOrItsErrorWithoutABridge)
{
    const struct
    {
        const char* name;
        const char* answers;
        int frames;
        const char* shows;
    } cases[] = {{"sample answers", "Sample.json", 40, "StartScreen: shows \"Loading\""},
                 {"no bridge", nullptr, 120, "StartScreen: shows \"OtherError\""}};
    // The message row: "Loading..." fits in its middle, the error's longer text reaches its left part.
    constexpr int kRowTop = 455, kRowBottom = 480;
    const std::vector<int> supportButton{232, 150, 40};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TempDir dir;
        TestSupport::TempDir data;
        const std::string dataOption = c.answers ? DataWithAnswers(data, c.answers) : GameData(data);
        if (!c.answers)
            data.WriteFile("Settings.json", "{}");
        const std::string png = dir.Path() + "start.png";
        const Result r = RunProgram("--frames " + std::to_string(c.frames) +
                                        " --fixed-step 0.05 --screenshot " + png + dataOption,
                                    dir.Path());
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find(c.shows), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("DeactivatedUnit"), std::string::npos) << "still shown";
        const bool error = !c.answers;
        EXPECT_GT(WhitePixels(png, 578, kRowTop, 700, kRowBottom), 30) << "the message";
        EXPECT_EQ(WhitePixels(png, 260, kRowTop, 560, kRowBottom) > 30, error) << "the error's long text";
        EXPECT_EQ(Near(PixelOf(png, 590, 540), supportButton, 12), error) << "the support button";
    }
}

// The game's data with settings of the test's own, naming an answers file that the game refuses.
TEST(Program, AnAnswersFileThatIsRefusedLeavesTheGameOffline)
{
    TestSupport::TempDir dir;
    const std::string data = GameData(dir);
    dir.WriteFile("Settings.json", R"({"ServicesAnswersFile": "Bad.json"})");
    dir.WriteFile("services/Bad.json", R"({"session": {"open": true})");
    const Result r = RunProgram("--frames 3 --fixed-step 0.02" + data);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(dir.Path() + "services/Bad.json: not a JSON object; the game starts offline"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("answers read from"), std::string::npos) << r.output;
}

// The sample bench's name entry, its box typed into with the scripted keyboard lines: a slip taken
// back with backspace, then an accented letter and Cyrillic, which the name markup draws with the system
// UI font; the caret stands after the last letter.
TEST(Program, TheNameEntrysBoxShowsTheNameTypedOnTheKeyboard)
{
    TestSupport::TempDir dir;
    TestSupport::TempDir data;
    const std::string png = dir.Path() + "name.png";
    const Result r = RunProgram("--frames 392 --fixed-step 0.02 --input " SKYHAUL_GAME_TEST_DATA
                                "NameEntry.input --screenshot " +
                                    png + ReturningPlayerData(data) + kSampleBenchScript,
                                dir.Path());
    EXPECT_EQ(r.status, 0) << r.output;
    // The box in the middle, half the size.
    const std::vector<uint8_t> box = ShrunkBox(png, 408, 284, 464, 94, 2);
    ASSERT_FALSE(box.empty());
    TestSupport::ExpectLikeGoldenImage(box, 232, 47, std::string(SKYHAUL_UI_GOLDEN_DATA) + "name_entry.png",
                                       {24, 0.01});
}
