// One loaded particle-effect file: the kit's file handle, one prototype emitter per emitter name
// with the further instances handed out while it is in use, the file's textures, and the settings
// of its companion XML (the effect's path with the extension "xml", ".z" appended when zipped):
//
//   <Effect>                                 (any root element name)
//     <TextureType>Bmp</TextureType>         Mpt (default), Bmp, Dctz, WebP, Jpt or Jpg
//     <ReferenceWidth>1600</ReferenceWidth>  the authoring space, taken only with the height
//     <ReferenceHeight>960</ReferenceHeight>
//     <VertexBufferSize>1024</VertexBufferSize>
//   </Effect>
//
// Texture i of the kit file is read from the effect's directory + its folder (+ "/") + its file
// name with the extension of the texture type. Main thread; emitters handed out must be given back
// before the file is deleted.
#pragma once

#include "Framework/Core/ovNameTable.h"
#include "Plinth/PlinthMath.h"
#include "Sdk/Particles/Particles.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Plinth::VideoMemory
{
class CData;
class CTextureBase;
}

namespace Orvane
{
class CEffectEmitter;
class CResourceManager;
}

namespace Orvane::MagicParticles
{
class EffectFile
{
public:
    static constexpr int32_t kDefaultReferenceWidth = 1600;
    static constexpr int32_t kDefaultReferenceHeight = 960;
    static constexpr int32_t kDefaultVertexBufferSize = 1024;

    // Opens the bytes in the kit (they are copied); a refused file has no emitters and no textures
    // and logs the kit's reason. The manager (may be null) gives the emitters their shader.
    EffectFile(const char* path, const char* directory, const uint8_t* bytes, size_t size,
               uint32_t textureGroup, bool generateMipmap, bool zipped, bool createTextures,
               CResourceManager* manager);
    // Deletes instances and prototypes, releases the textures and closes the kit file.
    ~EffectFile();
    EffectFile(const EffectFile&) = delete;
    EffectFile& operator=(const EffectFile&) = delete;

    bool IsOpen() const { return m_Handle != 0; }
    Ptk::HFile GetHandle() const { return m_Handle; }
    // GPU textures of every texture that has none yet. Needs the GL context.
    void CreateTextures();

    // Null for a name the file does not have; the prototype when it is free (it is then in use);
    // otherwise a new copy. Names ignore ASCII case.
    CEffectEmitter* AcquireInstance(const char* name);
    // A copy is deleted; the prototype becomes free again. Null and foreign emitters are ignored.
    void ReleaseInstance(CEffectEmitter* emitter);
    size_t GetEmitterCount() const { return m_Records.size(); }

    int32_t GetTextureCount() const { return int32_t(m_Textures.size()); }
    int32_t GetTextureBase() const { return m_TextureBase; }
    void SetTextureBase(int32_t base) { m_TextureBase = base; }
    // The GPU texture for a kit texture number: number - base, clamped to the file's textures. Null
    // without textures or before CreateTextures.
    const Plinth::VideoMemory::CTextureBase* GetTexture(int32_t kitNumber) const;
    // The path texture i was read from.
    const std::string& GetTexturePath(int32_t index) const { return m_Textures[size_t(index)].path; }
    // Width x height x 4 per texture, a third more with mipmaps.
    size_t GetMemorySize() const;

    int32_t GetReferenceWidth() const { return m_ReferenceWidth; }
    int32_t GetReferenceHeight() const { return m_ReferenceHeight; }
    int32_t GetVertexBufferSize() const { return m_VertexBufferSize; }
    // Scaling (2 / reference height, -2 / reference height, 1): authoring pixels to layout units.
    const Plinth::M4& GetEffectMatrix() const { return m_EffectMatrix; }
    // A layout point in authoring pixels, y down: (x, -y) x reference height / 2.
    Vector2 ToEffectSpace(const Vector2& point) const;
    CResourceManager* GetResourceManager() const { return m_Manager; }

private:
    struct Record
    {
        CEffectEmitter* prototype = nullptr;
        bool inUse = false;
        std::vector<CEffectEmitter*> instances;
    };
    struct Texture
    {
        Plinth::VideoMemory::CData* data = nullptr;
        Plinth::VideoMemory::CTextureBase* texture = nullptr;
        std::string path;
        uint32_t width = 0;
        uint32_t height = 0;
    };

    void ReadCompanion(const std::string& path, bool zipped);
    void WalkFolder(int depth);
    void LoadTextures(const std::string& directory);
    Record* FindRecord(const char* name);

    Ptk::HFile m_Handle = 0;
    uint32_t m_TextureGroup;
    bool m_GenerateMipmap;
    std::string m_TextureExtension = "mpt";
    int32_t m_ReferenceWidth = kDefaultReferenceWidth;
    int32_t m_ReferenceHeight = kDefaultReferenceHeight;
    int32_t m_VertexBufferSize = kDefaultVertexBufferSize;
    Plinth::M4 m_EffectMatrix;
    CNameTable<Record*> m_Names;
    std::vector<std::unique_ptr<Record>> m_Records;
    std::vector<Texture> m_Textures;
    int32_t m_TextureBase = 0;
    CResourceManager* m_Manager;
};
}
