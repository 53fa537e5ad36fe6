// Render data records and the release of their buffers.
#include "Core/Render/sh_RenderData.h"

namespace KettleCore
{
namespace Render
{
namespace GFA = Plinth::GeometryForAll;

RenderData::RenderData()
{
    m_ExtraVertexBuffers.max_load_factor(1.0f);
}

RenderData::~RenderData()
{
    ReleaseBuffers();
}

void RenderData::Init(DrawObject* drawObject, int32_t indexCount, ShaderHelperBasic* shaderHelper,
                      Texture texture, int32_t flipFlags)
{
    m_DrawObject = drawObject;
    m_IndexCount = indexCount;
    m_ShaderHelper = shaderHelper;
    m_Texture = texture;
    m_FlipFlags = flipFlags;
}

void RenderData::AddExtraVertexBuffer(uint32_t id, VertexBuffer* buffer)
{
    m_ExtraVertexBuffers.emplace(id, buffer);
}

RenderData::VertexBuffer* RenderData::GetExtraVertexBuffer(uint32_t id) const
{
    const auto found = m_ExtraVertexBuffers.find(id);
    return found == m_ExtraVertexBuffers.end() ? nullptr : found->second;
}

// The draw object stays: it belongs to the helper's shader program, which the render-data manager
// reaches and this record does not.
void RenderData::ReleaseBuffers()
{
    GFA::CShader::DestroyVertexBuffer(m_VertexBuffer);
    m_VertexBuffer = nullptr;
    GFA::CShader::DestroyIndexBuffer(m_IndexBuffer);
    m_IndexBuffer = nullptr;
    for (const auto& extra : m_ExtraVertexBuffers)
        GFA::CShader::DestroyVertexBuffer(extra.second);
    m_ExtraVertexBuffers.clear();
}

void RenderData::Clear()
{
    m_IndexCount = 0;
    m_DrawObject = nullptr;
    m_Texture = nullptr;
}
}
}
