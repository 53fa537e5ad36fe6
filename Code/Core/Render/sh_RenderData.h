// Render data: the GPU geometry that every instance of a render batch shares, made and cached by
// the render-data manager. The record owns its vertex, index and extra vertex buffers and frees
// them through the GPU back end; the draw object belongs to the shader of the record's helper, and
// the manager destroys it there. Main thread only.
#pragma once

#include "Plinth/GeometryForAll.h"

#include <cstdint>
#include <unordered_map>

namespace Orvane
{
class CResourceBase;
}

namespace Plinth::VideoMemory
{
class CTextureBase;
}

namespace KettleCore
{
namespace Render
{
class ShaderHelperBasic;

class RenderData
{
public:
    using DrawObject = Plinth::GeometryForAll::CShader::CRenderData;
    using VertexBuffer = Plinth::GeometryForAll::CShader::SVertexBuffer;
    using IndexBuffer = Plinth::GeometryForAll::CShader::SIndexBuffer;
    using Texture = const Plinth::VideoMemory::CTextureBase*;

    // Bits of the flip flags: the geometry was built mirrored in x, in y.
    static constexpr int32_t kFlipX = 1;
    static constexpr int32_t kFlipY = 2;

    // Every field null or 0, no extra buffers.
    RenderData();
    // Releases the buffers; the draw object is left alone.
    virtual ~RenderData();
    RenderData(const RenderData&) = delete;
    RenderData& operator=(const RenderData&) = delete;

    // None of the five is owned.
    void Init(DrawObject* drawObject, int32_t indexCount, ShaderHelperBasic* shaderHelper, Texture texture,
              int32_t flipFlags);

    // Owned from here on.
    void SetVertexBuffer(VertexBuffer* buffer) { m_VertexBuffer = buffer; }
    void SetIndexBuffer(IndexBuffer* buffer) { m_IndexBuffer = buffer; }
    void SetIndexCount(int32_t count) { m_IndexCount = count; }
    // Not owned.
    void SetCacheKey(Orvane::CResourceBase* resource) { m_CacheKey = resource; }

    // Owned from here on; an id already present keeps its buffer, and the new one stays the
    // caller's.
    void AddExtraVertexBuffer(uint32_t id, VertexBuffer* buffer);
    // Null for an id without buffer.
    VertexBuffer* GetExtraVertexBuffer(uint32_t id) const;

    // Destroys the vertex, index and extra buffers through the GPU back end and forgets them.
    void ReleaseBuffers();
    // Index count 0, no draw object, no texture.
    void Clear();

    int32_t GetFlipFlags() const { return m_FlipFlags; }
    DrawObject* GetDrawObject() const { return m_DrawObject; }
    Texture GetTexture() const { return m_Texture; }
    Orvane::CResourceBase* GetCacheKey() const { return m_CacheKey; }
    ShaderHelperBasic* GetShaderHelper() const { return m_ShaderHelper; }
    int32_t GetIndexCount() const { return m_IndexCount; }
    VertexBuffer* GetVertexBuffer() const { return m_VertexBuffer; }
    IndexBuffer* GetIndexBuffer() const { return m_IndexBuffer; }
    const std::unordered_map<uint32_t, VertexBuffer*>& GetExtraVertexBuffers() const
    {
        return m_ExtraVertexBuffers;
    }

private:
    int32_t m_FlipFlags = 0;
    DrawObject* m_DrawObject = nullptr;
    Texture m_Texture = nullptr;
    Orvane::CResourceBase* m_CacheKey = nullptr;
    ShaderHelperBasic* m_ShaderHelper = nullptr;
    int32_t m_IndexCount = 0;
    VertexBuffer* m_VertexBuffer = nullptr;
    IndexBuffer* m_IndexBuffer = nullptr;
    std::unordered_map<uint32_t, VertexBuffer*> m_ExtraVertexBuffers;
};
}
}
