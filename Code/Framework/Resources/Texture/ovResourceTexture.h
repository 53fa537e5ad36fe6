// The "Texture" resource kind: an image file, an image its user writes into memory, or a render
// target, held in the video-memory cache under the texture group the asset module allocates for
// resources. The image is decoded in OnLoad (possibly on the background loader's thread) and the GPU
// texture is made in OnLoadFinished on the main thread.
#pragma once

#include "Framework/Resources/ovResourceBase.h"
#include "Framework/Resources/ovResourceKindLoader.h"
#include "Plinth/CString.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Plinth::VideoMemory
{
class CData;
class CTextureBase;
}

namespace Orvane
{
class CResourceTexture : public CResourceBase
{
public:
    static constexpr const char* kKindName = "Texture";
    // Largest WidthInMemory and HeightInMemory accepted for in-memory images and render targets.
    static constexpr int32_t kMaxSizeInMemory = 16384;
    static bool IsValidSizeInMemory(int32_t size) { return size > 0 && size <= kMaxSizeInMemory; }

    // Attribute Format; each value picks the file's extension.
    enum EFormat : int32_t
    {
        FormatMpt = 0,
        FormatBmp = 1,
        FormatJpt = 2,
        FormatJpg = 3,
        FormatWebP = 4,
        FormatDctz = 5,
    };

    class CParams : public CResourceParams
    {
    public:
        // Decompress: any value but "False". Stored only.
        bool decompress = true;
        // KeepJpgData="True". Stored only.
        bool keepJpgData = false;
        // Reference: present at all, whatever its value. The texture is cached under the file's
        // name, shared with the video memory's own LoadTexture users.
        bool reference = false;
        bool renderTarget = false;
        bool generateMipmaps = false;
        // "Mpt", "Bmp", "Jpt", "Jpg", "WebP", "Dctz" exactly; other values keep the default.
        int32_t format = FormatMpt;
        bool fromMemory = false;
        // Decimal; the size of render targets and in-memory images.
        int32_t widthInMemory = 8;
        int32_t heightInMemory = 8;
    };

    // Kind "Texture", folder "Textures\\", no extension of its own (the Format gives it).
    class CLoader : public CResourceKindLoader<CResourceTexture, CParams>
    {
    public:
        explicit CLoader(uint32_t textureGroup);
        uint32_t GetTextureGroup() const { return m_TextureGroup; }

    private:
        void ReadAttributes(const tinyxml2::XMLElement* element, CParams& params) const override;
        // Null, logged, when a render target or in-memory image has a size outside 1..kMaxSizeInMemory.
        CResourceTexture* NewResource(const CString& name, const CString& fileName,
                                      const CParams& params) override;

        uint32_t m_TextureGroup;
    };

    // directory: for reference textures the directory the path is relative to, else empty.
    CResourceTexture(const CString& path, const CString& directory, const CParams& params,
                     uint32_t textureGroup, CResourceManager* manager);
    ~CResourceTexture() override;

    // Releases the texture from the group, and deletes data of a load that never finished.
    void OnUnload() override;
    // Decodes the image (the video memory's loader for the path's extension) or copies the memory
    // pixels; render targets need nothing. Sets the video-memory texture root around the decode.
    // False, logged, when no image data came back.
    bool OnLoad() override;
    // Acquires the texture for the group, handing the decoded data to the cache. Main thread.
    void OnLoadFinished() override;
    bool IsLoaded() const override;
    CResourceParams* GetParams() override { return &m_Params; }
    bool HasChildren() const override { return false; }
    // Allocated width x height x 4, plus a third for mipmaps when GenerateMipmap is set; 0 unloaded.
    size_t GetMemorySize() const override;

    // Null until loaded. Main thread.
    Plinth::VideoMemory::CTextureBase* GetTexture() const { return m_Texture.load(); }
    // In-memory images only (else null): width x height x 4 bytes of RGBA, first row v = 0, that the
    // user writes before the load.
    uint8_t* GetMemoryPixels() const { return m_MemoryPixels; }
    // The size of the next load of a render target or in-memory image. An in-memory image of another
    // size gets a new, zero-filled pixel array.
    void SetSizeInMemory(uint32_t width, uint32_t height);
    uint32_t GetWidthInMemory() const { return m_WidthInMemory; }
    uint32_t GetHeightInMemory() const { return m_HeightInMemory; }
    const CString& GetDirectory() const { return m_Directory; }
    uint32_t GetTextureGroup() const { return m_TextureGroup; }
    // True from the start of the destructor, while listeners hear the final unload.
    bool IsBeingDestroyed() const { return m_Destroying; }

private:
    void AllocateMemoryPixels();

    CParams m_Params;
    Plinth::VideoMemory::CData* m_PendingData = nullptr;
    // Read by the background loader's IsLoaded test while the main thread finishes or unloads.
    std::atomic<Plinth::VideoMemory::CTextureBase*> m_Texture{nullptr};
    CString m_Directory;
    bool m_Reference;
    bool m_RenderTarget;
    bool m_FromMemory;
    uint8_t* m_MemoryPixels = nullptr;
    uint32_t m_WidthInMemory;
    uint32_t m_HeightInMemory;
    uint32_t m_TextureGroup;
    bool m_Destroying = false;
};
}
