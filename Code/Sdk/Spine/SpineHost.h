// What the host supplies: reading a whole file and making and disposing of atlas page textures.
// Set once at start-up, before the first atlas or skeleton is read; readers on other threads only
// read the hooks.
#pragma once

#include <string>

namespace Spine
{
class AtlasPage;

struct HostHooks {
    // Reads the whole file into contents; false when it cannot be read. The default reads the
    // host file system directly.
    bool (*readFile)(const char* path, std::string& contents) = nullptr;
    // Called for every page while an atlas is read, with the page image's path (the atlas's folder
    // followed by the page name). May set the page's rendererObject, width and height; may run on
    // a loader thread.
    void (*createPageTexture)(AtlasPage& page, const char* path) = nullptr;
    // Called for every page when its atlas is destroyed.
    void (*disposePageTexture)(AtlasPage& page) = nullptr;
};

// Hooks left null fall back to the defaults (plain file reading, no textures).
void SetHostHooks(const HostHooks& hooks);
const HostHooks& GetHostHooks();

// Through the hooks: false when the file cannot be read.
bool ReadFile(const char* path, std::string& contents);
}
