// The Spine renderer: batched meshes with draw ranges by blend mode, and slot-by-slot drawing of
// layout Spine objects.
#include "Core/Render/Renderer/sh_SpineRenderer.h"

#include "Core/Render/RenderObject/sh_SpineRenderObject.h"
#include "Core/Render/Renderer/sh_RendererRules.h"
#include "Core/Render/Shader/sh_ShaderHelperBasic.h"
#include "Core/Render/sh_RenderBatch.h"
#include "Core/Render/sh_RenderBatchBuilding.h"
#include "Core/Render/sh_RenderData.h"
#include "Core/Render/sh_RenderInstance.h"
#include "Framework/Core/Render/Shader/ovShader.h"
#include "Framework/Core/Render/Shader/ovShaderInterface.h"
#include "Framework/Layout/ovShaderHelper.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/Resources/Spine/ovSpineRuntimeHooks.h"
#include "Plinth/Log.h"
#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/PxR_RenderState.h"
#include "Sdk/Spine/SpineAttachment.h"
#include "Sdk/Spine/SpineData.h"
#include "Sdk/Spine/SpineSkeleton.h"
#include "Sdk/Spine/SpineSkin.h"

#include <algorithm>

namespace KettleCore
{
namespace Render
{
namespace
{
namespace GFA = Plinth::GeometryForAll;
using Texture = const Plinth::VideoMemory::CTextureBase*;

// Corners bottom-right, bottom-left, upper-left, upper-right.
constexpr int kRegionCorners[6] = {0, 2, 1, 2, 0, 3};

// The attachment's type tag is tested before each static cast. Attachments that are neither region
// nor mesh have no region and give null, like a slot with no attachment.
const Spine::AtlasRegion* RegionOf(const Spine::Attachment* attachment)
{
    if (!attachment)
        return nullptr;
    if (attachment->GetType() == Spine::AttachmentType::Region)
        return static_cast<const Spine::RegionAttachment*>(attachment)->region;
    if (attachment->GetType() == Spine::AttachmentType::Mesh)
        return static_cast<const Spine::MeshAttachment*>(attachment)->region;
    return nullptr;
}

// Walks the draw order and takes the first slot that yields a texture, so slots that are empty or
// hold no image are passed over. Null means that no slot has one.
Texture FirstTexture(const Orvane::CSpineAnimation& animation)
{
    for (const Spine::Slot* slot : animation.GetSkeleton()->drawOrder)
        if (Texture texture = Orvane::GetRegionTexture(RegionOf(slot->GetAttachment())))
            return texture;
    return nullptr;
}

// The state is set for each range, normal ones included, because the range before may have left
// additive blending on.
void SetRangeBlend(SpineRenderObject& object, int32_t blendMode)
{
    if (blendMode == kSpineBlendAdditive) {
        Plinth::RenderState::SetBlendAdditive();
        return;
    }
    // TakeBlendReport is asked only for multiply and screen, as the test stops early for other
    // modes.
    if ((blendMode == kSpineBlendMultiply || blendMode == kSpineBlendScreen) && object.TakeBlendReport())
        Plinth::Log("Spine %s: multiply and screen slots are drawn with normal blending\n",
                    object.GetName() ? object.GetName() : "");
    Plinth::RenderState::SetBlendAlpha();
}

uint8_t Channel(float value)
{
    // Clamping comes first because converting an out-of-range float to uint8_t is undefined. The
    // result is truncated, not rounded: 0.5 gives 127.5 and so 127, while 1.2 gives 255.
    return uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f);
}
}

// One shader set-up serves the whole batch. The first object supplies helper, texture, projection
// and world matrix; after that the instances differ only in their mesh and shader values. The
// objects of a batch must therefore agree on the shared part.
void SpineRenderer::RenderBatch(class RenderBatch& batch)
{
    const std::vector<RenderInstance*>& visible = batch.GetVisibleInstances();
    auto* first = dynamic_cast<SpineRenderObject*>(batch.GetFirstObject());
    if (visible.empty() || !first || !first->IsVisible() || !first->GetAnimation())
        return;
    const RenderData* firstData = first->GetRenderData();
    if (!firstData || !firstData->GetDrawObject())
        return;
    Texture texture = FirstTexture(*first->GetAnimation());
    ShaderHelperBasic* helper = firstData->GetShaderHelper();
    if (!texture || !helper || !helper->GetShader() || !helper->GetShader()->GetProgram())
        return;

    // Transform, world matrix and texture go into the helper before ApplyParameters and Apply; a
    // value set after them would come too late for this set-up.
    helper->SetTransform(GetProjectionMatrix(*first, true));
    Plinth::Render::DisableCulling();
    helper->SetWorldMatrix(first->GetWorldMatrix());
    helper->SetTexture(texture);
    helper->ApplyParameters();
    helper->Apply();
    GFA::CShader* program = helper->GetShader()->GetProgram();
    for (RenderInstance* instance : visible) {
        auto* object = dynamic_cast<SpineRenderObject*>(instance->GetOwner());
        const RenderData* data = object ? object->GetRenderData() : nullptr;
        // An owner that is no Spine object, or has no draw object yet, is skipped without ending
        // the batch.
        if (!data || !data->GetDrawObject())
            continue;
        const SpineMesh& mesh = object->GetMesh();
        if (mesh.GetVertexCount() == 0 || mesh.GetIndexCount() == 0)
            continue;
        // The draw ranges below index into these buffers, so both uploads must come before the
        // first Draw of this object.
        GFA::CShader::UpdateVertexBuffer(data->GetVertexBuffer(), sizeof(SpineVertex), mesh.GetVertexCount(),
                                         mesh.GetVertices().data());
        GFA::CShader::UpdateIndexBuffer(data->GetIndexBuffer(), sizeof(uint16_t), mesh.GetIndexCount(),
                                        mesh.GetIndices().data());
        // Per-instance values are applied inside the loop, after the common set-up and before this
        // object's draws, so that they replace those of the instance before.
        helper->ApplyValues(*instance->GetShaderValues());
        helper->ApplyInstance();
        // One mesh takes several draws because blending can change only between draws. A range
        // with firstIndex 6 and indexCount 12 draws four triangles, starting at the third of the
        // mesh.
        for (const SpineDrawRange& range : mesh.GetDrawRanges()) {
            SetRangeBlend(*object, range.blendMode);
            GFA::CShader::Draw(program, GFA::PrimitiveTriangles, data->GetDrawObject(), range.firstIndex,
                               range.indexCount);
        }
    }
    GFA::CShader::End(program);
    // The last range may have been additive, so alpha blending is restored here, along with the
    // culling that was switched off above.
    Plinth::RenderState::SetBlendAlpha();
    Plinth::Render::EnableCulling();
}

// Sizes both buffers for the largest mesh in any skin of the skeleton, so changing skins on the
// same animation needs no new sizing. Meshes with 30 and 96 triangle indices give 96 vertices.
// Vertices are counted by triangle index because DrawSlot writes them out unindexed.
void SpineRenderer::PrepareScratch(const Orvane::CSpineAnimation& animation)
{
    // The starting sizes fit one region quad of two triangles, and are all that is used when there
    // is no skeleton data or no mesh.
    size_t triangleIndices = 6;
    size_t worldFloats = Spine::RegionAttachment::kCornerFloats;
    if (const Spine::SkeletonData* data = animation.GetSkeletonData()) {
        for (const auto& skin : data->skins) {
            for (const Spine::Skin::Entry& entry : skin->GetEntries()) {
                if (!entry.attachment || entry.attachment->GetType() != Spine::AttachmentType::Mesh)
                    continue;
                const auto& mesh = static_cast<const Spine::MeshAttachment&>(*entry.attachment);
                triangleIndices = std::max(triangleIndices, mesh.triangles.size());
                worldFloats = std::max(worldFloats, size_t(mesh.worldVerticesLength));
            }
        }
    }
    m_Vertices.assign(triangleIndices, ImmediateVertex{});
    m_WorldVertices.assign(worldFloats, 0.0f);
    // DrawSlot reaches the animation through this pointer, so it has to be set before any slot is
    // drawn.
    m_CurrentAnimation = &animation;
}

// Draws a layout Spine object slot by slot from memory, without a batch mesh. Members hold the
// helper, colour and scratch buffers for DrawSlot, so they must be filled before the loop over the
// slots. An object whose layout object is no Spine animation draws nothing.
void SpineRenderer::RenderObject(IRenderObject* object, uint32_t)
{
    auto* layout =
        object ? dynamic_cast<Orvane::Layout::CSpineAnimObject*>(object->GetLayoutObject()) : nullptr;
    Orvane::CSpineAnimation* animation = layout ? layout->GetAnimation() : nullptr;
    if (!animation || !animation->GetSkeleton())
        return;
    Plinth::Render::SetWorldMatrix(Plinth::M4::MakeIdentity());
    if (animation != m_CurrentAnimation)
        PrepareScratch(*animation);
    const RGBA colour = object->GetColor();
    // Scaled from 0..255 to 0..1 so that DrawSlot can multiply it by the slot's float colour.
    m_SkeletonColour[0] = colour.r / 255.0f;
    m_SkeletonColour[1] = colour.g / 255.0f;
    m_SkeletonColour[2] = colour.b / 255.0f;
    m_SkeletonColour[3] = colour.a / 255.0f;
    m_Helper = layout->GetShaderHelper();
    if (!m_Helper || !m_Helper->GetShader())
        return;
    m_Helper->ApplyParameters();

    Plinth::Render::DisableCulling();
    // An object without a render instance has no stored matrix to use, so one is built for this
    // draw.
    const Plinth::M4 instance =
        object->GetRenderInstance() ? *object->GetRenderMatrix() : BuildInstanceMatrix(object);
    Plinth::M4 transform;
    // With row vectors the left matrix acts first: the instance matrix places the object, then the
    // projection is applied. The false leaves out the anchor offset.
    Plinth::M4::Multiply(transform, instance, GetProjectionMatrix(*object, false));
    // Set before the loop because DrawSlot hands the animation's matrix to the shader for each
    // slot.
    animation->SetViewMatrix(transform);
    // Slots are drawn in the skeleton's draw order, so later ones blend over earlier ones.
    for (Spine::Slot* slot : animation->GetSkeleton()->drawOrder)
        DrawSlot(*slot);
    Plinth::Render::EnableCulling();
}

void SpineRenderer::DrawSlot(Spine::Slot& slot)
{
    const Spine::Attachment* attachment = slot.GetAttachment();
    const Orvane::CSpineAnimation* animation = m_CurrentAnimation;
    if (!attachment || !animation || !m_Helper || !m_Helper->GetShader())
        return;
    switch (slot.data.blendMode) {
    case Spine::BlendMode::Additive:
        Plinth::RenderState::SetBlendAdditive();
        break;
    case Spine::BlendMode::Normal:
        Plinth::RenderState::SetBlendAlpha();
        break;
    default:
        break;
    }
    // The object's colour tints the slot's: full red (1.0) with a slot red of 0.5 gives 127. The
    // four values are the same for all vertices of the slot.
    const uint8_t r = Channel(m_SkeletonColour[0] * slot.color.r);
    const uint8_t g = Channel(m_SkeletonColour[1] * slot.color.g);
    const uint8_t b = Channel(m_SkeletonColour[2] * slot.color.b);
    const uint8_t a = Channel(m_SkeletonColour[3] * slot.color.a);
    const Spine::Skeleton& skeleton = *animation->GetSkeleton();
    const Vector2& scale = animation->GetScale();
    // Scales about the skeleton's position, not the origin: with skeleton.x = 100 and scale.x = 2,
    // an x of 110 becomes 120, and x = 100 stays where it is.
    const auto place = [&](float x, float y, float u, float v) {
        return ImmediateVertex{skeleton.x + (x - skeleton.x) * scale.x,
                               skeleton.y + (y - skeleton.y) * scale.y,
                               0.0f,
                               r,
                               g,
                               b,
                               a,
                               u,
                               v};
    };

    Texture texture = Orvane::GetRegionTexture(RegionOf(attachment));
    uint32_t count = 0;
    if (attachment->GetType() == Spine::AttachmentType::Mesh) {
        const auto& mesh = static_cast<const Spine::MeshAttachment&>(*attachment);
        // These tests keep the writes below inside the scratch buffers and the uv reads inside the
        // mesh. A mesh of four vertices has a worldVerticesLength of 8 and needs at least 8 uv
        // floats.
        if (!texture || mesh.triangles.size() > m_Vertices.size() ||
            size_t(mesh.worldVerticesLength) > m_WorldVertices.size() ||
            mesh.uvs.size() < size_t(mesh.worldVerticesLength))
            return;
        mesh.ComputeWorldVertices(slot, m_WorldVertices.data());
        // Textures padded to a power of two use only part of their allocation.
        const float uRatio = float(texture->GetUsedWidth()) / float(texture->GetWidth());
        // With 96 of 128 rows used the ratio is 0.75, so a mesh v of 1 reaches the end of the used
        // part and not the padding.
        const float vRatio = float(texture->GetUsedHeight()) / float(texture->GetHeight());
        for (unsigned short index : mesh.triangles) {
            // Positions and uvs are stored as pairs of floats, so index 5 reads elements 10 and
            // 11. A vertex shared by several triangles is written once for each use.
            const size_t at = size_t(index) * 2;
            // v is flipped after the scaling: with a ratio of 0.75, v = 0 becomes 1 and v = 1
            // becomes 0.25.
            m_Vertices[count++] = place(m_WorldVertices[at], m_WorldVertices[at + 1], mesh.uvs[at] * uRatio,
                                        1.0f - mesh.uvs[at + 1] * vRatio);
        }
    } else if (attachment->GetType() == Spine::AttachmentType::Region) {
        if (!texture)
            return;
        const auto& region = static_cast<const Spine::RegionAttachment&>(*attachment);
        // Offset 0 and stride 2 pack the corners as x, y pairs from the start of the buffer, which
        // is why corner n is read at 2n and 2n + 1.
        region.ComputeWorldVertices(slot.bone, m_WorldVertices.data(), 0, 2);
        for (int corner : kRegionCorners)
            m_Vertices[count++] = place(m_WorldVertices[2 * corner], m_WorldVertices[2 * corner + 1],
                                        region.uvs[2 * corner], 1.0f - region.uvs[2 * corner + 1]);
    } else {
        // Other attachment types have nothing to draw, but the switch above may already have set
        // additive blending, so it is undone before leaving.
        Plinth::RenderState::SetBlendAlpha();
        return;
    }
    // Must come before DrawVertices, which applies the interface and then draws.
    Orvane::SetMatrixAndTexture(m_Helper->GetShader()->GetShaderInterface(), animation->GetMatrix(), texture);
    DrawVertices(m_Vertices.data(), count, kImmediateVertexStride, m_Helper->GetShader());
    // Leaves alpha blending for the next slot and for whatever is drawn after the object.
    Plinth::RenderState::SetBlendAlpha();
}
}
}
