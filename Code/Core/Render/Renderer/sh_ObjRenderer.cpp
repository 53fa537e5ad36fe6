// The instanced model draw.
#include "Core/Render/Renderer/sh_ObjRenderer.h"

#include "Core/Render/RenderObject/sh_IObjModel.h"
#include "Core/Render/Shader/sh_ShaderHelperBasic.h"
#include "Core/Render/sh_RenderBatch.h"
#include "Core/Render/sh_RenderData.h"
#include "Core/Render/sh_RenderInstance.h"
#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Framework/Core/Render/Shader/ovShader.h"
#include "Plinth/GeometryForAll.h"
#include "Plinth/PxR_RenderState.h"

#include <vector>

namespace KettleCore
{
namespace Render
{
namespace
{
// Index of the render data's extra vertex buffer that receives one matrix per instance.
constexpr uint32_t kInstanceMatrixStream = 1;
}

void ObjRenderer::RenderBatch(class RenderBatch& batch)
{
    using GFAShader = Plinth::GeometryForAll::CShader;
    // Each lookup passes a null on to the next, so the single test below covers the whole chain
    // and nothing is changed in the render state before it has passed.
    RenderData* data = batch.GetRenderData();
    ShaderHelperBasic* helper = data ? data->GetShaderHelper() : nullptr;
    Orvane::CShader* shader = helper ? helper->GetShader() : nullptr;
    GFAShader* program = shader ? shader->GetProgram() : nullptr;
    GFAShader::SVertexBuffer* matrixBuffer =
        data ? data->GetExtraVertexBuffer(kInstanceMatrixStream) : nullptr;
    const std::vector<RenderInstance*>& visible = batch.GetVisibleInstances();
    if (!program || !matrixBuffer || !data->GetDrawObject() || visible.empty())
        return;

    // The first object decides the blending for the whole batch, since there is only one draw
    // call. The cast is unchecked: a batch given to this renderer must hold IObjModel objects.
    const auto* first = static_cast<const IObjModel*>(batch.GetFirstObject());
    const bool additive = first && first->GetAdditiveBlend();
    if (additive)
        Plinth::RenderState::SetBlendAdditive();
    // Texture and transform are set on the helper before ApplyParameters and Apply, which come
    // before the draw.
    helper->SetTexture(data->GetTexture());
    helper->SetTransform(*MatrixUpdater::ApplyCameraMatrices());
    helper->ApplyParameters();
    helper->Apply();
    Plinth::Render::EnableCulling();

    // Matrices are gathered in the order of the visible instances; three visible instances give
    // three matrices and an instance count of 3. The upload has to precede the draw that reads
    // them.
    m_Matrices.clear();
    for (const RenderInstance* instance : visible)
        m_Matrices.push_back(*instance->GetMatrix());
    GFAShader::UpdateVertexBuffer(matrixBuffer, sizeof(Plinth::M4), uint32_t(m_Matrices.size()),
                                  m_Matrices.data());
    GFAShader::DrawInstanced(program, Plinth::GeometryForAll::PrimitiveTriangles, data->GetDrawObject(), 0,
                             uint32_t(data->GetIndexCount()), uint32_t(m_Matrices.size()));

    // Alpha blending is put back even if it was never changed, because BeginObjectBlend leaves the
    // state alone for objects that are not additive and so relies on finding it.
    Plinth::RenderState::SetBlendAlpha();
    Plinth::Render::DisableCulling();
    GFAShader::End(program);
}

void ObjRenderer::RenderObject(IRenderObject*, uint32_t) {}
}
}
