// The settings of one run of the program on Linux: what the phone takes from its bundle and
// system, and the options for running without a person (headless, frame count, screenshot,
// fixed time step, scripted input). Platform options are taken off the command line before
// the game sees it.
#pragma once

#include "Platform/BundleSettings.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Platform
{
struct LaunchSettings
{
    bool headless = false;
    int frames = -1;
    std::string screenshot;
    float fixedStep = 0.0f;
    // Whether the frames keep to the wall clock at the fixed step: by default only online (--paced and
    // --unpaced decide otherwise).
    enum class Pacing
    {
        Default,
        Paced,
        Unpaced,
    };
    Pacing pacing = Pacing::Default;
    std::string inputScript;
    std::string dataDir;
    // The phone OS version the program's branches follow; the kernel's version means nothing to them.
    std::string osVersion = "17.0.0";
    int dialogAnswer = 0;
    std::vector<std::string> openUrls;
    int width = 1280;
    int height = 720;
    // From the program's settings file, or the phone's defaults.
    BundleSettings bundle;
    // The bundle's answers file inside the data folder; empty when it names none.
    std::string servicesAnswersPath;
    // One message for each outside value that was dropped or replaced by its default; the launch
    // logs them.
    std::vector<std::string> warnings;
};

// Open-URL requests longer than this are dropped.
constexpr size_t kMaxOpenUrlLength = 2048;

// Takes the platform options off argv; the rest (program name first) goes to gameArgs.
// Returns false with a message for a malformed or unknown option ("--" and a name); other
// arguments are the game's. An --open-url value that is not a URL (empty, over-long, holding a
// control character or without a scheme) is dropped with a message in settings.warnings.
bool ParseLaunchSettings(int argc, char** argv, LaunchSettings& settings, std::vector<char*>& gameArgs,
                         std::string& error);

// Whether the game plays against a game-services server: one is named and no answers file stands in.
bool PlaysOnline(const BundleSettings& bundle);
// Whether each frame starts no sooner than the fixed step after the last one: online, so that the
// game's timers and the server's real-time waits agree; offline the frames run as fast as they can.
bool ShouldPace(const LaunchSettings& settings);

// "16.4.1" -> 160401: up to three dot-separated decimal fields weighted 10000, 100 and 1.
// A version beyond 32 bits reads as INT_MAX; the command line refuses one.
int ParseOSVersion(const char* text);
}
