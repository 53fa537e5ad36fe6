// The dummy renderer.
#include "Core/Render/Renderer/sh_DummyRenderer.h"

#include "Core/Render/Renderer/sh_ObjectQuad_private.h"
#include "Core/Render/Renderer/sh_RendererRules.h"
#include "Plinth/SimpleGeometry.h"

namespace KettleCore
{
namespace Render
{
void DummyRenderer::RenderBatch(class RenderBatch& batch)
{
    RenderVisibleOwners(batch);
}

// A dummy keeps its own render matrix in place of an instance's.
void DummyRenderer::RenderObject(IRenderObject* object, uint32_t)
{
    if (!object)
        return;
    Plinth::V3 corners[4];
    // The corners come back as upper-left, upper-right, lower-right, lower-left before any
    // rotation; the uvs below follow the same order, which puts v = 1 on the upper edge.
    Detail::TransformQuadCorners(*object, *object->GetRenderMatrix(), corners);
    const Plinth::V2 uvs[4] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    const RGBA colour = object->GetColor();

    sgBegin();
    sgVertex vertices[6];
    for (int i = 0; i < 6; ++i) {
        const int corner = Detail::kQuadTriangleCorners[i];
        // Four corners become six vertices: i = 2 and i = 3 both take corner 2, i = 0 and i = 5
        // both take corner 0, so the triangles share that diagonal.
        vertices[i] = sgVertex(uvs[corner], corners[corner], colour);
    }
    // The corners already include the instance and world matrices, so only the projection is left
    // to apply.
    sgSetMatrix(GetProjectionMatrix(*object, true));
    sgSetMatrixMode(kSgMatrixCustom);
    sgSetTexture(nullptr);
    sgSetTextureWrap(0, 0);
    sgSetTextureFilter(1);
    BeginObjectBlend(*object);
    sgDraw(kSgTriangles, vertices, 6);
    EndObjectBlend(*object);
    sgEnd();
}
}
}
