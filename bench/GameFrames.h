// The game's whole frame as the program runs it: headless on Mesa at 1280 x 720, from the build's packed
// volumes, through the game's own states, with the answers file of a player and a script of touches, at
// a fixed step of 0.02 s. The benchmark runs itself again with kChildOption for each scene, so that the
// program's platform, its exit and its peak memory are the child's own. The child counts the platform's
// event pumps (one a frame): once the scene's log line has shown and its warm-up frames have run, it
// takes the CPU time of all the process's threads over the scene's frames and the peak resident memory,
// writes them to the result file and ends the run.
#pragma once

#include "frame/Reference.h"

#include "Platform/AppDelegate.h"
#include "Plinth/Log.h"
#include "Plinth/PlinthPlatform.h"
#include "Src/Utilities/sh_WorkerPool.h"
#include "Src/sh_RunGame.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Bench::GameFrames
{
constexpr const char* kChildOption = "--game-frames";
constexpr const char* kResultTag = "game:";
constexpr const char* kFixedStep = "0.02";

struct Scene
{
    // The benchmark's name for it, given to the child.
    const char* name;
    // The answers file of data/services the game's stand-in for the services reads.
    const char* answers;
    // Input scripts of tests/data/game, played one after the other, then lines of the scene's own.
    std::vector<const char*> inputs;
    const char* lines;
    // The log line after which the warm-up frames count.
    const char* marker;
    int warmUpFrames;
    int frames;
    // The run's bound in frames, should the scene never get there.
    int frameBound;
    // Run on the main thread at every event pump before the program's own: the game's settings the
    // scene fixes. Null for none.
    void (*settings)() = nullptr;
    // Whether the game is in the scene's state when the figures are taken; null for always.
    bool (*holds)() = nullptr;
    // The figures' name in the print; null for the name and " frame".
    const char* title = nullptr;
};

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The platform the program installed, passed through, with its pumps counted and the measurement taken
// between two of them, so that it holds whole frames.
class MeasuringPlatform : public Plinth::Platform::IPlatform
{
public:
    MeasuringPlatform(Plinth::Platform::IPlatform& real, const Scene& scene, std::string resultPath)
        : m_Real(real), m_Scene(scene), m_ResultPath(std::move(resultPath))
    {}

    bool PumpEvents() override
    {
        if (m_Done)
            return false;
        if (m_Scene.settings)
            m_Scene.settings();
        const long pumps = ++m_Pumps;
        const long marked = m_MarkedAt.load();
        if (marked >= 0 && pumps == marked + m_Scene.warmUpFrames)
            m_StartCpu = FrameScene::CpuSeconds();
        if (marked >= 0 && pumps == marked + m_Scene.warmUpFrames + m_Scene.frames) {
            m_Done = true;
            if (m_Scene.holds && !m_Scene.holds()) {
                std::fprintf(stderr, "game frames: the game left the %s scene's state\n", m_Scene.name);
                return false;
            }
            FrameScene::Figures figures;
            figures.frames = m_Scene.frames;
            figures.msPerFrame = (FrameScene::CpuSeconds() - m_StartCpu) * 1000.0 / m_Scene.frames;
            figures.peakKiB = FrameScene::PeakResidentKiB();
            // The application's teardown ends the process itself.
            std::ofstream(m_ResultPath) << FrameScene::FiguresLine(kResultTag, figures) << "\n";
            return false;
        }
        return m_Real.PumpEvents();
    }

    // Any thread may log; the marker is taken at the pump it came in.
    void SeeLine(const char* line)
    {
        long unmarked = -1;
        if (std::strstr(line, m_Scene.marker))
            m_MarkedAt.compare_exchange_strong(unmarked, m_Pumps.load());
    }

    void ShowFatalError(const char* file, int line, const char* message) override
    {
        m_Real.ShowFatalError(file, line, message);
    }
    bool BeginFrame() override { return m_Real.BeginFrame(); }
    void PresentFrame() override { m_Real.PresentFrame(); }
    void AcquireGLContext() override { m_Real.AcquireGLContext(); }
    void ReleaseGLContext() override { m_Real.ReleaseGLContext(); }
    bool HasGLContext() const override { return m_Real.HasGLContext(); }
    int GetScreenWidth() const override { return m_Real.GetScreenWidth(); }
    int GetScreenHeight() const override { return m_Real.GetScreenHeight(); }
    const char* GetResourcePath() override { return m_Real.GetResourcePath(); }
    const char* GetSavePath() override { return m_Real.GetSavePath(); }
    const char* GetPreferredLanguage() override { return m_Real.GetPreferredLanguage(); }
    void ShowKeyboard() override { m_Real.ShowKeyboard(); }
    void HideKeyboard() override { m_Real.HideKeyboard(); }
    bool IsKeyboardVisible() override { return m_Real.IsKeyboardVisible(); }
    const char* GetKeyboardText() override { return m_Real.GetKeyboardText(); }
    void SetKeyboardText(const char* utf8) override { m_Real.SetKeyboardText(utf8); }
    void SetKeyboardTextCallback(Plinth::Platform::KeyboardTextCallback callback) override
    {
        m_Real.SetKeyboardTextCallback(callback);
    }
    void SetKeyboardVisibilityCallback(Plinth::Platform::KeyboardVisibilityCallback callback) override
    {
        m_Real.SetKeyboardVisibilityCallback(callback);
    }
    void CloudStoreSetData(const char* key, void* bytes, unsigned length) override
    {
        m_Real.CloudStoreSetData(key, bytes, length);
    }
    bool CloudStoreGetData(const char* key, void** bytes, unsigned* length) override
    {
        return m_Real.CloudStoreGetData(key, bytes, length);
    }
    void CloudStoreSynchronize() override { m_Real.CloudStoreSynchronize(); }
    int ShowMessageDialog(const char* title, const char* message, const char** buttons,
                          unsigned count) override
    {
        return m_Real.ShowMessageDialog(title, message, buttons, count);
    }
    void ShowActivityIndicator(int style, float x, float y) override
    {
        m_Real.ShowActivityIndicator(style, x, y);
    }
    void HideActivityIndicator() override { m_Real.HideActivityIndicator(); }
    void OpenLink(const char* url) override { m_Real.OpenLink(url); }
    void SetKeepSplash(bool keep) override { m_Real.SetKeepSplash(keep); }
    void SetSplashFadeDuration(float seconds) override { m_Real.SetSplashFadeDuration(seconds); }
    void SetTrackingRunLoop(bool on) override { m_Real.SetTrackingRunLoop(on); }
    const uint8_t* GetSplashPixels(uint32_t* width, uint32_t* height) const override
    {
        return m_Real.GetSplashPixels(width, height);
    }

private:
    Plinth::Platform::IPlatform& m_Real;
    const Scene& m_Scene;
    std::atomic<long> m_Pumps{0};
    std::atomic<long> m_MarkedAt{-1};
    double m_StartCpu = 0;
    std::string m_ResultPath;
    bool m_Done = false;
};

namespace Detail
{
inline const Scene* g_Scene = nullptr;
inline std::string g_ResultPath;
inline MeasuringPlatform* g_Measuring = nullptr;
inline Plinth::LogSink g_PreviousSink = nullptr;
inline void* g_PreviousUser = nullptr;

inline void SeeLine(const char* line, void*)
{
    if (g_Measuring)
        g_Measuring->SeeLine(line);
    if (g_PreviousSink)
        g_PreviousSink(line, g_PreviousUser);
}

// The program's start-up routine with the measuring platform in front of the program's. The game's
// teardown ends the process: a run that ends before the frames were measured leaves no result.
inline int MeasuredGame(int argc, char** argv)
{
    // Left to the process's end, which log lines of the teardown still pass.
    g_Measuring = new MeasuringPlatform(Plinth::Platform::Get(), *g_Scene, g_ResultPath);
    Plinth::Platform::SetPlatform(g_Measuring);
    Plinth::SetLogSink(&SeeLine, nullptr, &g_PreviousSink, &g_PreviousUser);
    return Skyhaul::RunGame(argc, argv);
}
}

// The child's side: argv is <self> kChildOption <scene> <folder>; the folder is the run's own, for the
// data, the saves and the result. Returns the process's status (the program's exit ends it first).
inline int RunChild(const Scene& scene, const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directory_symlink(SKYHAUL_BENCH_VFS_DIR, folder + "VFS", error);
    if (error) {
        std::fprintf(stderr, "game frames: no link to the packed volumes: %s\n", error.message().c_str());
        return 1;
    }
    fs::create_directories(folder + "services");
    fs::create_directories(folder + "home");
    std::ofstream(folder + "Settings.json") << "{\"ServicesAnswersFile\": \"" << scene.answers << "\"}\n";
    for (const std::string& file : {std::string(scene.answers), std::string("GameConfig.json")})
        std::ofstream(folder + "services/" + file) << ReadFile(SKYHAUL_BENCH_SERVICES_DIR "/" + file);
    std::string script;
    for (const char* input : scene.inputs)
        script += ReadFile(std::string(SKYHAUL_BENCH_INPUT_DIR "/") + input);
    script += scene.lines;
    std::ofstream(folder + "play.input") << script;
    setenv("XDG_DATA_HOME", (folder + "home").c_str(), 1);

    Detail::g_Scene = &scene;
    Detail::g_ResultPath = folder + "result.txt";
    const std::string bound = std::to_string(scene.frameBound);
    const std::string data = folder;
    const std::string input = folder + "play.input";
    std::vector<std::string> args = {"skyhaul", "--headless", "--fixed-step", kFixedStep, "--frames",
                                     bound,     "--data",     data,           "--input",  input};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    // The program's worker pool, made before the game starts as the program makes it.
    Skyhaul::WorkerPool pool(std::thread::hardware_concurrency());
    return Platform::Main(int(args.size()), argv.data(), &Detail::MeasuredGame);
}

// The parent's side: runs this executable as the child for the scene and reads its figures; on failure
// prints the child's log.
inline FrameScene::Figures Measure(const Scene& scene)
{
    FrameScene::Figures figures;
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string pattern = (std::filesystem::temp_directory_path() / "game_frames_XXXXXX").string();
    if (length <= 0 || !mkdtemp(pattern.data()))
        return figures;
    self[length] = '\0';
    const std::string folder = pattern + "/";
    const std::string log = folder + "log.txt";
    const std::string command = std::string("'") + self + "' " + kChildOption + " " + scene.name + " '" +
                                folder + "' > '" + log + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream result(folder + "result.txt");
    std::string line;
    if (status != 0 || !std::getline(result, line) ||
        !FrameScene::ParseFiguresLine(kResultTag, line.c_str(), figures) || !figures.valid) {
        figures.valid = false;
        std::fprintf(stderr, "game frames: the %s scene's run failed (status %d):\n%s\n", scene.name, status,
                     ReadFile(log).c_str());
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return figures;
}

// A benchmark's main: the child's run when argv asks for it; otherwise the benchmark's own figures
// (run), then each scene measured and printed against the reference scene.
inline int Main(int argc, char** argv, std::initializer_list<const Scene*> scenes, int (*run)(int, char**))
{
    if (argc >= 4 && std::strcmp(argv[1], kChildOption) == 0) {
        for (const Scene* scene : scenes)
            if (std::strcmp(argv[2], scene->name) == 0)
                return RunChild(*scene, argv[3]);
        std::fprintf(stderr, "game frames: no scene %s\n", argv[2]);
        return 1;
    }
    const int status = run(argc, argv);
    if (status != 0)
        return status;
    for (const Scene* scene : scenes) {
        const FrameScene::Figures figures = Measure(*scene);
        const std::string title = scene->title ? scene->title : std::string(scene->name) + " frame";
        if (!figures.valid ||
            !FrameScene::PrintAgainstReference(title.c_str(), figures, SKYHAUL_FRAME_REFERENCE_DIR))
            return 1;
    }
    return 0;
}
}
