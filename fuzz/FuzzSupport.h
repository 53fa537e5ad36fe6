// What the harnesses share: a failed check ends the run as a finding, and a fresh folder under /tmp,
// mounted in front of the file system and removed when the run ends, holds the files they write.
#pragma once

#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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
}
