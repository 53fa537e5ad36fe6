// Command line of the Linux program.
#include "Platform/LaunchSettings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Platform
{
namespace
{
bool ParseInt(const char* text, int& out)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!*text || *end || value < -1000000000L || value > 1000000000L)
        return false;
    out = static_cast<int>(value);
    return true;
}

bool ParseFloat(const char* text, float& out)
{
    char* end = nullptr;
    out = std::strtof(text, &end);
    return *text && !*end;
}
}

int ParseOSVersion(const char* text)
{
    static const int kWeights[3] = {10000, 100, 1};
    int version = 0;
    const char* p = text ? text : "";
    for (int field = 0; field < 3 && *p; ++field) {
        int value = 0;
        while (*p >= '0' && *p <= '9')
            value = value * 10 + (*p++ - '0');
        version += value * kWeights[field];
        if (*p != '.')
            break;
        ++p;
    }
    return version;
}

bool ParseLaunchSettings(int argc, char** argv, LaunchSettings& settings, std::vector<char*>& gameArgs,
                         std::string& error)
{
    gameArgs.clear();
    if (argc > 0)
        gameArgs.push_back(argv[0]);
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        auto value = [&](const char*& out) {
            if (i + 1 >= argc) {
                error = std::string("missing value after ") + arg;
                return false;
            }
            out = argv[++i];
            return true;
        };
        const char* v = nullptr;
        if (std::strcmp(arg, "--headless") == 0) {
            settings.headless = true;
        } else if (std::strcmp(arg, "--frames") == 0) {
            if (!value(v) || !ParseInt(v, settings.frames) || settings.frames < 0) {
                error = "--frames takes a whole number of frames";
                return false;
            }
        } else if (std::strcmp(arg, "--screenshot") == 0) {
            if (!value(v))
                return false;
            settings.screenshot = v;
        } else if (std::strcmp(arg, "--fixed-step") == 0) {
            if (!value(v) || !ParseFloat(v, settings.fixedStep) || settings.fixedStep <= 0.0f) {
                error = "--fixed-step takes a positive number of seconds";
                return false;
            }
        } else if (std::strcmp(arg, "--input") == 0) {
            if (!value(v))
                return false;
            settings.inputScript = v;
        } else if (std::strcmp(arg, "--data") == 0) {
            if (!value(v))
                return false;
            settings.dataDir = v;
        } else if (std::strcmp(arg, "--os-version") == 0) {
            if (!value(v))
                return false;
            settings.osVersion = v;
        } else if (std::strcmp(arg, "--dialog-answer") == 0) {
            if (!value(v) || !ParseInt(v, settings.dialogAnswer)) {
                error = "--dialog-answer takes a button index";
                return false;
            }
        } else if (std::strcmp(arg, "--open-url") == 0) {
            if (!value(v))
                return false;
            settings.openUrls.emplace_back(v);
        } else if (std::strcmp(arg, "--size") == 0) {
            if (!value(v) || std::sscanf(v, "%dx%d", &settings.width, &settings.height) != 2 ||
                settings.width <= 0 || settings.height <= 0) {
                error = "--size takes WIDTHxHEIGHT";
                return false;
            }
        } else {
            gameArgs.push_back(argv[i]);
        }
    }
    gameArgs.push_back(nullptr);
    return true;
}
}
