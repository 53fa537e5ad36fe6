// The whole-frame figures of a run (mean CPU time per frame of all the process's threads, the software
// rasteriser's among them, and its peak resident memory) and the reference scene drawn by the other 2D
// engine on the same Mesa, whose figures every whole-frame benchmark divides by.
#pragma once

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace FrameScene
{
// The reference scene's frame count, fixed in its script.
constexpr int kReferenceFrames = 300;

struct Figures
{
    bool valid = false;
    int frames = 0;
    double msPerFrame = 0;
    long peakKiB = 0;
};

inline double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

inline long PeakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, 6, "VmHWM:") == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// The one line a run's figures travel in, the reference's format: "<tag> N frames, mean CPU time per frame
// X ms, peak resident memory K KiB".
inline std::string FiguresLine(const char* tag, const Figures& figures)
{
    char line[200];
    std::snprintf(line, sizeof line,
                  "%s %d frames, mean CPU time per frame %.3f ms, peak resident memory %ld KiB", tag,
                  figures.frames, figures.msPerFrame, figures.peakKiB);
    return line;
}

inline bool ParseFiguresLine(const char* tag, const char* line, Figures& figures)
{
    const size_t length = std::strlen(tag);
    if (std::strncmp(line, tag, length) != 0)
        return false;
    figures.valid =
        std::sscanf(line + length, " %d frames, mean CPU time per frame %lf ms, peak resident memory %ld KiB",
                    &figures.frames, &figures.msPerFrame, &figures.peakKiB) == 3 &&
        figures.frames > 0 && figures.peakKiB > 0;
    return true;
}

inline void Print(const char* name, const Figures& figures)
{
    std::printf("%-14s %d frames, mean CPU time per frame %8.3f ms, peak resident memory %8ld KiB\n", name,
                figures.frames, figures.msPerFrame, figures.peakKiB);
}

inline bool HaveReferenceEngine()
{
    return std::system("command -v love >/dev/null 2>&1") == 0;
}

// The reference scene in referenceDir run once; its other output goes to stderr.
inline Figures RunReference(const std::string& referenceDir)
{
    constexpr const char* kTag = "reference:";
    Figures figures;
    const std::string command = "SDL_VIDEODRIVER=offscreen love '" + referenceDir + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return figures;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        if (!ParseFiguresLine(kTag, line, figures)) {
            std::fputs(line, stderr);
            continue;
        }
        if (!figures.valid || figures.frames != kReferenceFrames) {
            figures.valid = false;
            std::fprintf(stderr, "unexpected reference line: %s", line);
        }
    }
    const int status = pclose(pipe);
    if (status != 0)
        std::fprintf(stderr, "the reference engine exited with status %d\n", status);
    return figures;
}

// The measured run against the reference: both runs' figures and their ratios. False when the reference
// gave none; without the reference engine the measured figures alone.
inline bool PrintAgainstReference(const char* name, const Figures& measured, const std::string& referenceDir)
{
    Print((std::string(name) + ":").c_str(), measured);
    if (!HaveReferenceEngine()) {
        std::printf("the reference engine (love) is not installed: the figures alone\n");
        return true;
    }
    const Figures reference = RunReference(referenceDir);
    if (!reference.valid) {
        std::fprintf(stderr, "the reference engine gave no figures\n");
        return false;
    }
    Print("reference:", reference);
    std::printf("%s / reference: CPU time per frame %.2f, peak resident memory %.2f\n", name,
                measured.msPerFrame / reference.msPerFrame,
                double(measured.peakKiB) / double(reference.peakKiB));
    return true;
}
}
