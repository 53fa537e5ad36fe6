// Indexed triangles from client memory.
#include "Framework/Core/Render/Shader/ovDrawIndexedTriangles.h"

#include "Framework/Core/Render/Shader/ovShader.h"
#include "Framework/Core/Render/Shader/ovShaderInterface.h"
#include "Framework/Resources/Shader/ovResourceShader.h"
#include "Plinth/GeometryForAll.h"
#include "Plinth/Plinth.h"
#include "Plinth/Plinth_OpenGL_Program.h"

namespace KettleCore::Render
{
namespace
{
DrawIndexedTrianglesObserver g_Observer = nullptr;
}

void SetDrawIndexedTrianglesObserver(DrawIndexedTrianglesObserver observer)
{
    g_Observer = observer;
}

void DrawIndexedTriangles(const void* vertices, uint32_t vertexCount, uint32_t stride,
                          const uint16_t* indices, uint32_t indexCount, Orvane::CShader* shader)
{
    if (shader == nullptr || shader->GetProgram() == nullptr || indexCount == 0)
        return;
    Orvane::IShaderInterface* shaderInterface = shader->GetShaderInterface();
    const Plinth::OpenGL::CVertexLayout* layout = shaderInterface->GetVertexDecl();
    if (layout == nullptr)
        return;
    if (layout->GetStride() != stride)
        PLINTH_FATAL("Vertex stride %u does not match the shader's layout (%u)", stride, layout->GetStride());
    namespace GFA = Plinth::GeometryForAll;
    shaderInterface->Apply(shader);
    if (g_Observer != nullptr)
        g_Observer(vertices, vertexCount, stride, indices, indexCount);
    GFA::CShader::DrawElementsFromMemory(shader->GetProgram(), GFA::PrimitiveTriangles, layout, vertices,
                                         indices, indexCount);
    GFA::CShader::End(shader->GetProgram());
}

void DrawIndexedTriangles(const void* vertices, uint32_t vertexCount, uint32_t stride,
                          const uint16_t* indices, uint32_t indexCount, Orvane::CResourceShader* shader)
{
    if (shader != nullptr)
        DrawIndexedTriangles(vertices, vertexCount, stride, indices, indexCount, shader->GetShader());
}
}
