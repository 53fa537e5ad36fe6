// The engine's side of the Spine runtime: files come through the virtual file system (".z" files
// inflated), and every atlas page's image is decoded into pixel data on whatever thread reads the
// atlas, becoming a texture of the video memory later, on the main thread.
#pragma once

#include <cstdint>
#include <string>

namespace Spine
{
class Atlas;
class AtlasPage;
class AtlasRegion;
}

namespace Plinth::VideoMemory
{
class CData;
class CTextureBase;
}

namespace Orvane
{
// What an atlas read for the engine carries as its renderer object: the texture group its pages
// are acquired for and whether their textures get mipmaps.
struct SAtlasPageSettings {
    int32_t textureGroup = 0;
    int32_t generateMipmaps = 0;
};

// The renderer object of each page whose image could be read.
struct SAtlasPageRecord {
    // Null once the texture exists.
    char* path = nullptr;
    // Null once turned into the texture.
    Plinth::VideoMemory::CData* data = nullptr;
    Plinth::VideoMemory::CTextureBase* texture = nullptr;
};

// The three runtime hooks. Installed once by the asset module before any Spine file is read.
bool ReadSpineFile(const char* path, std::string& contents);
void CreateAtlasPageTexture(Spine::AtlasPage& page, const char* path);
void DisposeAtlasPageTexture(Spine::AtlasPage& page);
void InstallSpineRuntimeHooks();

// Main thread: every page with pixel data and no texture gets its texture (the data is handed
// over and the path freed).
void CreateAtlasPageTextures(const Spine::Atlas& atlas);
// The texture of the region's page, or null (no region, no record or no texture yet).
Plinth::VideoMemory::CTextureBase* GetRegionTexture(const Spine::AtlasRegion* region);
}
