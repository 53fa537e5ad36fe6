// The sprite renderer.
#include "Core/Render/Renderer/sh_SpriteRenderer.h"

#include "Core/Render/Renderer/sh_DrawHelpers.h"
#include "Core/Render/Renderer/sh_ObjectQuad_private.h"
#include "Core/Render/Renderer/sh_RendererRules.h"
#include "Core/Render/Shader/sh_ShaderHelperBasic.h"
#include "Core/Render/sh_RenderBatch.h"
#include "Core/Render/sh_RenderBatchBuilding.h"
#include "Core/Render/sh_RenderData.h"
#include "Core/Render/sh_RenderInstance.h"
#include "Framework/Core/Render/Shader/ovShader.h"
#include "Framework/Layout/ovSpriteObject.h"
#include "Plinth/PxR_RenderState.h"

namespace KettleCore
{
namespace Render
{
namespace
{
namespace GFA = Plinth::GeometryForAll;
using Orvane::Layout::CSpriteObject;

// The cast gives null for a missing layout object as well as for one of another type, so callers
// need only one check.
const CSpriteObject* LayoutSpriteOf(const IRenderObject& object)
{
    return dynamic_cast<const CSpriteObject*>(object.GetLayoutObject());
}

// The texture is borrowed from the layout sprite's geometry; null means there is no sprite or no
// texture, and RenderBatch then draws nothing.
const Plinth::VideoMemory::CTextureBase* TextureOf(const IRenderObject& object)
{
    const CSpriteObject* sprite = LayoutSpriteOf(object);
    return sprite ? sprite->GetGeometry().texture : nullptr;
}

// The camera matrix is world x view x projection, and other drawing may have left a world matrix
// behind.
Plinth::M4 SpriteProjection(const IRenderObject& object, bool anchorTranslation)
{
    if (object.IsInCameraSpace())
        Plinth::Render::SetWorldMatrix(Plinth::M4::MakeIdentity());
    return GetProjectionMatrix(object, anchorTranslation);
}
}

// Texture, projection, blend and world matrix are taken from the first object alone and set once,
// so the objects of one batch must agree on them. Only the shader values and the render matrix
// change from instance to instance.
void SpriteRenderer::RenderBatch(class RenderBatch& batch)
{
    IRenderObject* first = batch.GetFirstObject();
    const RenderData* data = batch.GetRenderData();
    if (!first || !data)
        return;
    ShaderHelperBasic* helper = data->GetShaderHelper();
    const auto* texture = TextureOf(*first);
    if (!texture || !helper || !helper->GetShader() || !helper->GetShader()->GetProgram())
        return;

    // The setters only store their arguments in the helper. ApplyParameters then passes them to
    // the shader interface and Apply uploads them, so a value set after those two calls would miss
    // this batch.
    helper->SetTransform(SpriteProjection(*first, true));
    BeginObjectBlend(*first);
    helper->SetWorldMatrix(first->GetWorldMatrix());
    helper->SetTexture(texture);
    helper->ApplyParameters();
    helper->Apply();
    GFA::CShader* program = helper->GetShader()->GetProgram();
    for (RenderInstance* instance : batch.GetVisibleInstances()) {
        helper->ApplyValues(*instance->GetShaderValues());
        helper->ApplyInstance();
        // The draw object is shared by the instances, and their values are uploaded just before
        // the draw that uses them. Without a draw object the values still go up but nothing is
        // drawn.
        if (data->GetDrawObject())
            GFA::CShader::Draw(program, GFA::PrimitiveTriangles, data->GetDrawObject(), 0,
                               static_cast<uint32_t>(data->GetIndexCount()));
    }
    GFA::CShader::End(program);
    EndObjectBlend(*first);
}

// Positions are worked out on the CPU here, so the six vertices carry final corners and colour,
// and no per-instance shader values are applied.
void SpriteRenderer::RenderObject(IRenderObject* object, uint32_t)
{
    if (!object)
        return;
    const CSpriteObject* sprite = LayoutSpriteOf(*object);
    if (!sprite || !sprite->GetGeometry().texture)
        return;
    Orvane::Layout::ShaderHelper* helper = sprite->GetShaderHelper();
    // The corner table below reads prepared vertices 0 to 3, so a shorter list must be turned away
    // first.
    const std::vector<sgVertex>& prepared = sprite->GetGeometry().vertices;
    if (!helper || prepared.size() < Orvane::Layout::SpriteGeometry::kQuadVertexCount)
        return;

    // An object outside a batch may have no render instance; its matrix is then built on the spot.
    const Plinth::M4 instanceMatrix =
        object->GetRenderInstance() ? *object->GetRenderMatrix() : BuildInstanceMatrix(object);
    Plinth::V3 corners[4];
    Detail::TransformQuadCorners(*object, instanceMatrix, corners);
    // The sprite's prepared quad runs top-left, bottom-left, bottom-right, top-right.
    const int preparedOfCorner[4] = {0, 3, 2, 1};
    // One colour serves all six vertices, so the quad is tinted evenly.
    const RGBA colour = object->GetColor();
    ImmediateVertex vertices[6];
    for (int i = 0; i < 6; ++i) {
        // Six vertices share four corners. Corner 1 takes prepared vertex 3, the top-right one,
        // and corner 3 takes prepared vertex 1, the bottom-left one; using the corner number
        // directly would mirror the texture across a diagonal.
        const int corner = Detail::kQuadTriangleCorners[i];
        const sgVertex& uv = prepared[static_cast<size_t>(preparedOfCorner[corner])];
        vertices[i] = ImmediateVertex{corners[corner].x,
                                      corners[corner].y,
                                      corners[corner].z,
                                      colour.r,
                                      colour.g,
                                      colour.b,
                                      colour.a,
                                      uv.u,
                                      uv.v};
    }

    helper->SetTransform(SpriteProjection(*object, false));
    helper->SetTexture(sprite->GetGeometry().texture);
    helper->ApplyParameters();
    BeginObjectBlend(*object);
    DrawVertices(vertices, 6, kImmediateVertexStride, helper->GetShader());
    EndObjectBlend(*object);
}
}
}
