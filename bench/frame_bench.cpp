// The whole frame: 2000 rotating 32 x 32 sprites and 20 lines of text at 1280 x 720, turned by a
// script and drawn without a window for 300 frames of a fixed step, against the same scene drawn by
// another 2D engine on the same Mesa in the same run. Prints the mean CPU time per frame (user and
// system time of all threads, the software rasteriser's among them) and the peak resident memory of
// each, and their ratios. Google Benchmark's flags, which bench/run passes to every benchmark, are
// accepted and ignored: one run of 300 frames is the measurement.
#include "frame/FrameScene.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace
{
constexpr int kFrames = 300;
constexpr float kStep = 1.0f / 60.0f;
constexpr const char* kReferenceTag = "reference:";

struct Figures
{
    bool valid = false;
    double msPerFrame = 0;
    long peakKiB = 0;
};

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

long PeakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, 6, "VmHWM:") == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

Figures RunEngine()
{
    Figures figures;
    FrameScene::CFrameScene scene(SKYHAUL_FRAME_VFS_DIR, SKYHAUL_FRAME_SCENE_DIR, SKYHAUL_FRAME_SCRIPT);
    if (!scene.GetError().empty()) {
        std::fprintf(stderr, "frame_bench: %s\n", scene.GetError().c_str());
        return figures;
    }
    const double start = CpuSeconds();
    for (int i = 0; i < kFrames; ++i)
        scene.Frame(kStep);
    figures.msPerFrame = (CpuSeconds() - start) * 1000.0 / kFrames;
    figures.peakKiB = PeakResidentKiB();
    figures.valid = true;
    return figures;
}

bool HaveReferenceEngine()
{
    return std::system("command -v love >/dev/null 2>&1") == 0;
}

// The reference's figures from its one line: "reference: N frames, mean CPU time per frame X ms, peak
// resident memory K KiB".
Figures RunReference()
{
    Figures figures;
    const std::string command =
        std::string("SDL_VIDEODRIVER=offscreen love '") + SKYHAUL_FRAME_REFERENCE_DIR + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return figures;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        if (std::strncmp(line, kReferenceTag, std::strlen(kReferenceTag)) != 0) {
            std::fputs(line, stderr);
            continue;
        }
        int frames = 0;
        if (std::sscanf(line,
                        "reference: %d frames, mean CPU time per frame %lf ms, peak resident memory %ld KiB",
                        &frames, &figures.msPerFrame, &figures.peakKiB) == 3 &&
            frames == kFrames && figures.peakKiB > 0)
            figures.valid = true;
        else
            std::fprintf(stderr, "frame_bench: unexpected reference line: %s", line);
    }
    const int status = pclose(pipe);
    if (status != 0)
        std::fprintf(stderr, "frame_bench: the reference engine exited with status %d\n", status);
    return figures;
}

void Print(const char* name, const Figures& figures)
{
    std::printf("%-10s %d frames, mean CPU time per frame %8.3f ms, peak resident memory %8ld KiB\n", name,
                kFrames, figures.msPerFrame, figures.peakKiB);
}
}

int main()
{
    const Figures engine = RunEngine();
    if (!engine.valid) {
        std::fprintf(stderr, "frame_bench: the engine's scene did not run\n");
        return 1;
    }
    Print("engine:", engine);
    if (!HaveReferenceEngine()) {
        std::printf("the reference engine (love) is not installed: the engine's figures alone\n");
        return 0;
    }
    const Figures reference = RunReference();
    if (!reference.valid) {
        std::fprintf(stderr, "frame_bench: the reference engine gave no figures\n");
        return 1;
    }
    Print("reference:", reference);
    std::printf("engine / reference: CPU time per frame %.2f, peak resident memory %.2f\n",
                engine.msPerFrame / reference.msPerFrame, double(engine.peakKiB) / double(reference.peakKiB));
    return 0;
}
