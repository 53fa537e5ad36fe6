// The whole frame: 2000 rotating 32 x 32 sprites and 20 lines of text at 1280 x 720, turned by a
// script and drawn without a window for 300 frames of a fixed step, against the same scene drawn by
// another 2D engine on the same Mesa in the same run. Prints the mean CPU time per frame (user and
// system time of all threads, the software rasteriser's among them) and the peak resident memory of
// each, and their ratios. Google Benchmark's flags, which bench/run passes to every benchmark, are
// accepted and ignored: one run of 300 frames is the measurement.
#include "frame/FrameScene.h"
#include "frame/Reference.h"

#include <cstdio>

namespace
{
constexpr int kFrames = FrameScene::kReferenceFrames;
constexpr float kStep = 1.0f / 60.0f;

FrameScene::Figures RunEngine()
{
    FrameScene::Figures figures;
    FrameScene::CFrameScene scene(SKYHAUL_FRAME_VFS_DIR, SKYHAUL_FRAME_SCENE_DIR, SKYHAUL_FRAME_SCRIPT);
    if (!scene.GetError().empty()) {
        std::fprintf(stderr, "frame_bench: %s\n", scene.GetError().c_str());
        return figures;
    }
    const double start = FrameScene::CpuSeconds();
    for (int i = 0; i < kFrames; ++i)
        scene.Frame(kStep);
    figures.frames = kFrames;
    figures.msPerFrame = (FrameScene::CpuSeconds() - start) * 1000.0 / kFrames;
    figures.peakKiB = FrameScene::PeakResidentKiB();
    figures.valid = true;
    return figures;
}
}

int main()
{
    const FrameScene::Figures engine = RunEngine();
    if (!engine.valid) {
        std::fprintf(stderr, "frame_bench: the engine's scene did not run\n");
        return 1;
    }
    return FrameScene::PrintAgainstReference("engine", engine, SKYHAUL_FRAME_REFERENCE_DIR) ? 0 : 1;
}
