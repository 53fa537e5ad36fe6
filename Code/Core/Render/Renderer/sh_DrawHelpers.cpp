// The renderers' draw helpers. The indexed one is the engine's own routine, which the engine's
// Spine drawing shares, so that both draw (and are observed) the same way.
#include "Core/Render/Renderer/sh_DrawHelpers.h"

#include "Framework/Core/Render/Shader/ovDrawIndexedTriangles.h"
#include "Framework/Core/Render/Shader/ovShader.h"
#include "Framework/Core/Render/Shader/ovShaderInterface.h"
#include "Plinth/Plinth.h"
#include "Plinth/Plinth_OpenGL_Program.h"

namespace KettleCore
{
namespace Render
{
namespace GFA = Plinth::GeometryForAll;

// Callers set matrix and texture on the shader's interface before this call, as
// SpineRenderer::DrawSlot does, because Apply runs in here ahead of the draw.
void DrawVertices(const void* vertices, uint32_t count, uint32_t stride, Orvane::CShader* shader)
{
    if (shader == nullptr || shader->GetProgram() == nullptr || count == 0)
        return;
    Orvane::IShaderInterface* shaderInterface = shader->GetShaderInterface();
    const Plinth::OpenGL::CVertexLayout* layout = shaderInterface->GetVertexDecl();
    if (layout == nullptr)
        return;
    // The layout decides how the memory is read. With a 24-byte layout and a 20-byte stride,
    // vertex 1 would be read 4 bytes too far on and each later one further off.
    if (layout->GetStride() != stride)
        PLINTH_FATAL("Vertex stride %u does not match the shader's layout (%u)", stride, layout->GetStride());
    shaderInterface->Apply(shader);
    GFA::CShader::DrawArraysFromMemory(shader->GetProgram(), GFA::PrimitiveTriangles, layout, vertices,
                                       count);
    GFA::CShader::End(shader->GetProgram());
}

// The stride is not a parameter: vertices must have the 24-byte ImmediateVertex format. Indices
// are 16-bit, so one call can address at most 65536 vertices.
void DrawIndexedVertices(const void* vertices, uint32_t vertexCount, const uint16_t* indices,
                         uint32_t indexCount, Orvane::CShader* shader)
{
    DrawIndexedTriangles(vertices, vertexCount, kImmediateVertexStride, indices, indexCount, shader);
}

void DrawRenderData(GFA::CShader::CRenderData* drawObject, uint32_t first, uint32_t count,
                    Orvane::CShader* shader)
{
    // The vertex format belongs to the draw object, so there is no stride to compare here as there
    // is in DrawVertices.
    if (drawObject == nullptr || shader == nullptr || shader->GetProgram() == nullptr)
        return;
    shader->GetShaderInterface()->Apply(shader);
    GFA::CShader::Draw(shader->GetProgram(), GFA::PrimitiveTriangles, drawObject, first, count);
    GFA::CShader::End(shader->GetProgram());
}
}
}
