// The GL side of the render benchmarks: a square GL ES context on SDL's offscreen driver (Mesa) with
// the platform, the render state and simple geometry started over it, and a temporary folder of the
// benchmark's files mounted at the front of the file system. Declare it first in a benchmark's stage,
// so that it goes after everything that draws or reads through it. RunOnStage is such a benchmark's
// main.
#pragma once

#include "Plinth/Multiview_private.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Plinth/ScreenMetrics.h"
#include "Plinth/SimpleGeometry.h"
#include "Plinth/Thread.h"
#include "support/HeadlessGL.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace Bench
{
class GLStage
{
public:
    GLStage() = default;
    GLStage(const GLStage&) = delete;
    GLStage& operator=(const GLStage&) = delete;

    // False, with the reason, without a GL context or a temporary folder; the folder's name starts
    // with the benchmark's.
    bool Start(int screen, const char* name, std::string& error)
    {
        m_Platform.screen = screen;
        m_GL = std::make_unique<TestSupport::HeadlessGL>(screen, screen);
        if (!m_GL->IsValid()) {
            error = std::string("no GL context: ") + SDL_GetError();
            return false;
        }
        SDL_GL_SetSwapInterval(0);
        Plinth::SetMainThread();
        Plinth::Multiview::Detail::Reset();
        Plinth::ScreenMetrics::ResetAspectLimits();
        glViewport(0, 0, screen, screen);
        Plinth::Render::SetBackBufferSize(screen, screen, 0);
        Plinth::Platform::SetPlatform(&m_Platform);
        Plinth::Render::Init();
        sgInit();
        m_Group = Plinth::VideoMemory::AllocGroup();

        std::string pattern = std::string("/tmp/") + name + ".XXXXXX";
        if (!mkdtemp(pattern.data())) {
            error = "no temporary directory";
            return false;
        }
        m_Folder = pattern;
        return true;
    }

    // Once the benchmark's files are in the folder.
    void MountFolder()
    {
        m_Volume = std::make_unique<CVolumeDir_Ios>(m_Folder.c_str());
        Plinth::VirtualFileSystem::Mount(m_Volume.get(), Plinth::VirtualFileSystem::kMountFront);
    }

    ~GLStage()
    {
        if (m_Volume)
            Plinth::VirtualFileSystem::Unmount(m_Volume.get());
        if (m_GL && m_GL->IsValid()) {
            Plinth::VideoMemory::ReleaseGroup(m_Group);
            sgExit();
            Plinth::VideoMemory::Shutdown();
            Plinth::Multiview::Detail::Reset();
            Plinth::Platform::SetPlatform(nullptr);
            Plinth::Render::SetBackBufferSize(0, 0, 0);
        }
        m_GL.reset();
        if (!m_Folder.empty())
            std::filesystem::remove_all(m_Folder);
    }

    const std::filesystem::path& GetFolder() const { return m_Folder; }
    uint32_t GetGroup() const { return m_Group; }

    static std::string ReadFile(const std::filesystem::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    static void WriteFile(const std::filesystem::path& path, const std::string& bytes)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

private:
    class Platform : public Plinth::Platform::CNullPlatform
    {
    public:
        bool BeginFrame() override { return true; }
        bool HasGLContext() const override { return true; }
        int GetScreenWidth() const override { return screen; }
        int GetScreenHeight() const override { return screen; }
        int screen = 0;
    };

    std::unique_ptr<TestSupport::HeadlessGL> m_GL;
    Platform m_Platform;
    uint32_t m_Group = 0;
    std::filesystem::path m_Folder;
    std::unique_ptr<CVolumeDir_Ios> m_Volume;
};

// Starts the stage on SDL's offscreen driver (a failure is printed and ends the run with status 1),
// then run(stage) registers, runs and reports the benchmarks while global points at the stage.
template <class Stage, class Run>
int RunOnStage(int argc, char** argv, const char* name, Stage*& global, Run run)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    Stage stage;
    std::string error;
    if (!stage.Start(error)) {
        std::fprintf(stderr, "%s: %s\n", name, error.c_str());
        return 1;
    }
    global = &stage;
    run(stage);
    global = nullptr;
    benchmark::Shutdown();
    return 0;
}
}
