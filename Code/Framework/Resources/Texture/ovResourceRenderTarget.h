// The "RenderTarget" resource kind: an off-screen render target of a given size, held in the
// video-memory cache under the resources' texture group and known there by the resource's path.
#pragma once

#include "Framework/Resources/ovResourceBase.h"
#include "Framework/Resources/ovResourceKindLoader.h"
#include "Plinth/CString.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Plinth::VideoMemory
{
class CTextureBase;
}

namespace Orvane
{
class CResourceRenderTarget : public CResourceBase
{
public:
    static constexpr const char* kKindName = "RenderTarget";

    class CParams : public CResourceParams
    {
    public:
        // Attributes "Width" and "Height", decimal.
        int32_t width = 8;
        int32_t height = 8;
    };

    // Kind "RenderTarget", no folder, extension ".bmp".
    class CLoader : public CResourceKindLoader<CResourceRenderTarget, CParams>
    {
    public:
        explicit CLoader(uint32_t textureGroup);
        uint32_t GetTextureGroup() const { return m_TextureGroup; }

    private:
        void ReadAttributes(const tinyxml2::XMLElement* element, CParams& params) const override;
        // Null, logged, when a size is outside 1..CResourceTexture::kMaxSizeInMemory.
        CResourceRenderTarget* NewResource(const CString& name, const CString& fileName,
                                           const CParams& params) override;

        uint32_t m_TextureGroup;
    };

    CResourceRenderTarget(const CString& path, const CParams& params, uint32_t textureGroup,
                          CResourceManager* manager);
    ~CResourceRenderTarget() override;

    void OnUnload() override;
    // Nothing to read.
    bool OnLoad() override;
    // Acquires the render target (no depth, no stencil). Main thread.
    void OnLoadFinished() override;
    bool IsLoaded() const override;
    CResourceParams* GetParams() override { return &m_Params; }
    bool HasChildren() const override { return false; }
    // Allocated width x height x 4; 0 unloaded.
    size_t GetMemorySize() const override;

    Plinth::VideoMemory::CTextureBase* GetTexture() const { return m_Texture.load(); }
    uint32_t GetWidth() const { return m_Width; }
    uint32_t GetHeight() const { return m_Height; }

private:
    CParams m_Params;
    std::atomic<Plinth::VideoMemory::CTextureBase*> m_Texture{nullptr};
    uint32_t m_Width;
    uint32_t m_Height;
    uint32_t m_TextureGroup;
};
}
