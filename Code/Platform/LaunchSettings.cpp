// Command line of the Linux program.
#include "Platform/LaunchSettings.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Platform
{
namespace
{
bool ParseInt(const char* text, int& out)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // Text that is empty or has a tail ("12a") fails. strtol clamps a value that overflows long,
    // and the range check then refuses it; the range also keeps the cast to int exact.
    if (!*text || *end || value < -1000000000L || value > 1000000000L)
        return false;
    out = static_cast<int>(value);
    return true;
}

// "nan" and "inf" read as numbers too; neither is a time step.
bool ParseFloat(const char* text, float& out)
{
    char* end = nullptr;
    // Unlike ParseInt, this writes out even when the text is refused; the caller gives up the
    // whole parse then.
    out = std::strtof(text, &end);
    return *text && !*end && std::isfinite(out);
}

// "WIDTHxHEIGHT", both positive, nothing after.
bool ParseSize(const char* text, int& width, int& height)
{
    const char* x = std::strchr(text, 'x');
    if (!x)
        return false;
    // ParseInt wants the text to end after the number, so the width is copied out: "1280x720"
    // gives "1280" here and "720" after the 'x'.
    const std::string w(text, x);
    int parsedWidth = 0;
    int parsedHeight = 0;
    if (!ParseInt(w.c_str(), parsedWidth) || !ParseInt(x + 1, parsedHeight) || parsedWidth <= 0 ||
        parsedHeight <= 0)
        return false;
    // Written only once both numbers pass, so a refused size leaves the earlier one whole.
    width = parsedWidth;
    height = parsedHeight;
    return true;
}

constexpr int64_t kMaxOSVersion = INT_MAX;

// The version of up to three fields, or -1 when it does not fit in 32 bits.
int64_t ReadOSVersion(const char* text)
{
    // "16.4.1" gives 160000 + 400 + 1 = 160401. A field of 100 or more carries into the one before
    // it: "13.100" gives 140000, the same as "14.0".
    static const int64_t kWeights[3] = {10000, 100, 1};
    int64_t version = 0;
    const char* p = text ? text : "";
    for (int field = 0; field < 3 && *p; ++field) {
        int64_t value = 0;
        for (; *p >= '0' && *p <= '9'; ++p)
            if (value <= kMaxOSVersion)
                value = value * 10 + (*p - '0');
        if (value > kMaxOSVersion)
            return -1;
        version += value * kWeights[field];
        // "214748.36.47" gives 2147483647 and just fits; "214749" gives 2147490000 and does not.
        if (version > kMaxOSVersion)
            return -1;
        // Anything but a dot ends the reading without an error: "17beta" reads as 170000, and null
        // or empty text as 0.
        if (*p != '.')
            break;
        ++p;
    }
    return version;
}

// A scheme (a letter, then letters, digits, '+', '-' or '.') and ':', no control characters; the
// deep-link handler and the log take it as text.
bool CheckOpenUrl(const std::string& url, std::string& problem)
{
    if (url.empty()) {
        // Each problem text completes the warning "a value that ... is dropped", so it starts with
        // a verb.
        problem = "is empty";
        return false;
    }
    if (url.size() > kMaxOpenUrlLength) {
        problem = "is " + std::to_string(url.size()) + " bytes long, more than " +
                  std::to_string(kMaxOpenUrlLength);
        return false;
    }
    // Where char is signed, the bytes of non-ASCII UTF-8 are negative; without the cast they would
    // count as control characters.
    for (const char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            problem = "holds a control character";
            return false;
        }
    auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const size_t colon = url.find(':');
    // Only what stands before the first colon is the scheme: "tel:123" passes, while "1a:x" fails
    // on its first character and "foo/bar:1" on the slash.
    bool hasScheme = colon != std::string::npos && colon > 0 && isLetter(url[0]);
    for (size_t i = 1; hasScheme && i < colon; ++i) {
        const char c = url[i];
        hasScheme = isLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    }
    if (!hasScheme) {
        problem = "has no scheme";
        return false;
    }
    return true;
}

// Dot-separated decimal fields, none empty.
bool IsVersionText(const char* text)
{
    // Tells whether the current field has a digit yet, which refuses "", "17." and "17..0". The
    // number of fields is not limited here; ReadOSVersion reads the first three.
    bool fieldHasDigit = false;
    for (const char* p = text;; ++p) {
        if (*p >= '0' && *p <= '9') {
            fieldHasDigit = true;
        } else if ((*p == '.' || *p == '\0') && fieldHasDigit) {
            if (*p == '\0')
                return true;
            fieldHasDigit = false;
        } else {
            return false;
        }
    }
}
}

int ParseOSVersion(const char* text)
{
    const int64_t version = ReadOSVersion(text);
    // A version too large to hold thus compares as newer than the others.
    return version < 0 ? INT_MAX : static_cast<int>(version);
}

// Settings are written as the options are read, so after a false return they may be partly changed
// and gameArgs lacks its closing null. A repeated option replaces its earlier value, except that
// --open-url adds to the list. gameArgs holds argv's own pointers, so argv must outlive it.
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
            // Steps over the value so the loop does not read it as an option. Whatever comes next
            // is taken, so "--dialog-answer -1" works.
            out = argv[++i];
            return true;
        };
        const char* v = nullptr;
        if (std::strcmp(arg, "--headless") == 0) {
            settings.headless = true;
        } else if (std::strcmp(arg, "--frames") == 0) {
            // 0 is allowed, but a negative count is not: the default of -1 stands for a run
            // without a frame limit.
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
                error = "--fixed-step takes a positive, finite number of seconds";
                return false;
            }
        } else if (std::strcmp(arg, "--paced") == 0 || std::strcmp(arg, "--unpaced") == 0) {
            const LaunchSettings::Pacing pacing = std::strcmp(arg, "--paced") == 0
                                                      ? LaunchSettings::Pacing::Paced
                                                      : LaunchSettings::Pacing::Unpaced;
            // The same option twice is fine; only the opposite one is refused, in either order.
            if (settings.pacing != LaunchSettings::Pacing::Default && settings.pacing != pacing) {
                error = "--paced and --unpaced exclude each other";
                return false;
            }
            settings.pacing = pacing;
        } else if (std::strcmp(arg, "--input") == 0) {
            if (!value(v))
                return false;
            settings.inputScript = v;
        } else if (std::strcmp(arg, "--data") == 0) {
            if (!value(v))
                return false;
            settings.dataDir = v;
        } else if (std::strcmp(arg, "--os-version") == 0) {
            // The form is checked first because ReadOSVersion accepts a bad tail; its -1 then
            // catches a version that is too large, which ParseOSVersion would hide as INT_MAX.
            if (!value(v) || !IsVersionText(v) || ReadOSVersion(v) < 0) {
                error = "--os-version takes decimal fields such as 17.0.0, whose version fits in 32 bits";
                return false;
            }
            settings.osVersion = v;
        } else if (std::strcmp(arg, "--dialog-answer") == 0) {
            if (!value(v) || !ParseInt(v, settings.dialogAnswer)) {
                error = "--dialog-answer takes a button index";
                return false;
            }
        } else if (std::strcmp(arg, "--open-url") == 0) {
            if (!value(v))
                return false;
            std::string problem;
            if (CheckOpenUrl(v, problem))
                settings.openUrls.emplace_back(v);
            else
                settings.warnings.push_back("--open-url: a value that " + problem + " is dropped");
        } else if (std::strcmp(arg, "--size") == 0) {
            if (!value(v) || !ParseSize(v, settings.width, settings.height)) {
                error = "--size takes WIDTHxHEIGHT";
                return false;
            }
        } else if (std::strncmp(arg, "--", 2) == 0) {
            // A mistyped option would otherwise become the start-up script's path.
            error = std::string("unknown option ") + arg;
            return false;
        } else {
            // Arguments with a single dash come here too and are left to the game.
            gameArgs.push_back(argv[i]);
        }
    }
    // Checked after the loop because --fixed-step may come after --paced.
    if (settings.pacing == LaunchSettings::Pacing::Paced && settings.fixedStep <= 0.0f) {
        error = "--paced needs --fixed-step, the step the frames keep to";
        return false;
    }
    // Ends the list with a null as argv does, so its size is one more than the number of
    // arguments.
    gameArgs.push_back(nullptr);
    return true;
}

bool PlaysOnline(const BundleSettings& bundle)
{
    return !bundle.servicesMainHost.empty() && bundle.servicesAnswersFile.empty();
}

bool ShouldPace(const LaunchSettings& settings)
{
    // Without a fixed step there is nothing to keep pace with, and --unpaced wins even online.
    if (settings.fixedStep <= 0.0f || settings.pacing == LaunchSettings::Pacing::Unpaced)
        return false;
    // What is left is Paced or Default, and Default follows the bundle, so settings.bundle must be
    // filled in before this is asked.
    return settings.pacing == LaunchSettings::Pacing::Paced || PlaysOnline(settings.bundle);
}
}
