// One loaded texture atlas: the Spine atlas and what it carries as its renderer object, the texture
// group its page textures belong to and whether they get mipmaps. Reading decodes the page images
// (any thread); the page textures are made later, on the main thread. Deleting the holder disposes
// of the atlas, which gives every page's texture (or undecoded pixels) back.
#pragma once

#include "Framework/Resources/Spine/ovSpineRuntimeHooks.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Spine
{
class Atlas;
}

namespace Orvane
{
class CTextureAtlasData
{
public:
    CTextureAtlasData(int32_t textureGroup, bool generateMipmaps);
    // Main thread once page textures exist.
    ~CTextureAtlasData();
    CTextureAtlasData(const CTextureAtlasData&) = delete;
    CTextureAtlasData& operator=(const CTextureAtlasData&) = delete;

    // Reads the atlas file through the runtime (its pages are named relative to its folder) and
    // decodes the page images. False, with the runtime's reason in error, when it cannot be read or
    // parsed. Any thread; once.
    bool Read(const char* path, std::string& error);
    // Every page with decoded pixels gets its cached texture. Main thread.
    void CreateTextures();

    // Null until read.
    Spine::Atlas* GetAtlas() const { return m_Atlas.get(); }
    const SAtlasPageSettings& GetSettings() const { return m_Settings; }

private:
    // The atlas's renderer object: its address is handed to the runtime, so the holder never moves.
    SAtlasPageSettings m_Settings;
    std::unique_ptr<Spine::Atlas> m_Atlas;
};
}
