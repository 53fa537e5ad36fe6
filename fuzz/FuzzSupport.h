// What the harnesses share: a failed check ends the run as a finding, and a fresh folder under /tmp,
// mounted in front of the file system and removed when the run ends, holds the files they write.
#pragma once

#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"

#include <nlohmann/json.hpp>

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace FuzzSupport
{
inline void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// The folder's path ends with "/". Call once.
inline std::string MountTempDir(const char* name)
{
    static std::string dir;
    std::string pattern = std::string("/tmp/skyhaul-") + name + "-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data()))
        std::abort();
    dir = pattern + "/";
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    });
    Plinth::VirtualFileSystem::Mount(new CVolumeDir_Ios(dir.c_str()), Plinth::VirtualFileSystem::kMountFront);
    return dir;
}

// The first lines of the text, at most count of them; the last may be empty. Harnesses that fill
// several stored values from one input split it so.
inline std::vector<std::string> Lines(const std::string& text, size_t count)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (lines.size() < count && start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The input after its first byte, which the harness reads as flags, parsed as JSON; false for an empty
// input or for a text that is not JSON.
inline bool ParseAfterFlags(const uint8_t* data, size_t size, nlohmann::json& value)
{
    if (size == 0)
        return false;
    value = nlohmann::json::parse(data + 1, data + size, nullptr, false);
    return !value.is_discarded();
}
}
