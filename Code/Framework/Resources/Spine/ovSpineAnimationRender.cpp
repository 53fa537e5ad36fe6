// Spine animation instances: placement, drawing in batches by blend mode and texture, slot geometry
// and bounds.
#include "Framework/Core/Render/Shader/ovDrawIndexedTriangles.h"
#include "Framework/Core/Render/Shader/ovShader.h"
#include "Framework/Core/Render/Shader/ovShaderInterface.h"
#include "Framework/Resources/Shader/ovResourceShader.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Plinth/Log.h"
#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/PxR_RenderState.h"
#include "Sdk/Spine/SpineAnimation.h"
#include "Sdk/Spine/SpineAnimationState.h"
#include "Sdk/Spine/SpineAtlas.h"
#include "Sdk/Spine/SpineAttachment.h"
#include "Sdk/Spine/SpineClipping.h"
#include "Sdk/Spine/SpineData.h"
#include "Sdk/Spine/SpineSkeleton.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Orvane
{
namespace
{
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.295776f;
constexpr float kPi = 3.1415927f;
constexpr float kBoundsStep = 0.01f;
// At 0.01 s a step this stops GetBounds after 360 s of Update time, so an animation that never
// reports its end cannot hold the loop forever.
constexpr int kBoundsMaxSteps = 36000;
// Corners bottom-right, bottom-left, upper-left, upper-right: the quad splits along bottom-left to
// upper-right, both triangles turning clockwise with y up.
constexpr uint16_t kQuadIndices[6] = {1, 2, 3, 3, 0, 1};
// 16-bit indices reach this many vertices per draw.
constexpr size_t kMaxBatchVertices = size_t(std::numeric_limits<uint16_t>::max()) + 1;

// Takes the int form in which Render tracks the current batch. Normal and any value without its
// own case fall through to alpha blending.
void SetBlendState(int blendMode)
{
    switch (static_cast<Spine::BlendMode>(blendMode)) {
    case Spine::BlendMode::Additive:
        Plinth::RenderState::SetBlendAdditive();
        break;
    case Spine::BlendMode::Multiply:
        Plinth::RenderState::SetBlendMultiply();
        break;
    case Spine::BlendMode::Screen:
        Plinth::RenderState::SetBlendScreen();
        break;
    default:
        Plinth::RenderState::SetBlendAlpha();
        break;
    }
}
}

// Layout units become skeleton units with the reference height held at the time of this call: at
// the default height of 960 a unit is 480, so (0.5, -1) places the skeleton at (240, -480). The
// world transforms are recomputed at once, so drawing or slot queries before the next Update
// already use the new place.
void CSpineAnimation::SetPosition(const Vector2& position)
{
    if (!m_Skeleton)
        return;
    const float unit = static_cast<float>(m_ReferenceHeight) * 0.5f;
    m_Skeleton->x = position.x * unit;
    m_Skeleton->y = position.y * unit;
    m_Skeleton->UpdateWorldTransform();
}

// The sign is turned as well as the unit: a quarter turn of +1.5708 radians is stored as -90
// degrees. This writes the root bone's local rotation and, unlike SetPosition, recomputes no world
// transform, so the turn shows once the transforms are next updated.
void CSpineAnimation::SetRotation(float radians)
{
    if (Spine::Bone* root = m_Skeleton ? m_Skeleton->GetRootBone() : nullptr)
        root->rotation = radians * -kRadiansToDegrees;
}

// Stores the flags without recomputing the bones. GetSlotGeometry also reads flipX, to correct the
// angle it reports.
void CSpineAnimation::SetFlip(bool flipX, bool flipY)
{
    if (m_Skeleton) {
        m_Skeleton->flipX = flipX;
        m_Skeleton->flipY = flipY;
    }
}

// Turns 0..255 channels into the 0..1 floats that Render multiplies with the slot's and the
// attachment's colours; 255 becomes 1 and leaves those unchanged.
void CSpineAnimation::SetColor(const RGBA& colour)
{
    if (m_Skeleton)
        m_Skeleton->color.Set(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, colour.a / 255.0f);
}

void CSpineAnimation::SetViewMatrix(const Plinth::M4& view)
{
    m_View = view;
    // Rebuilt here because each flush hands m_Combined, not m_View, to the shader; assigning
    // m_View alone would not move the drawing.
    Plinth::M4::MultiplyReverse(m_Combined, m_View, m_ScaleMatrix);
}

// The result is x, y pairs at the start of m_WorldVertices. Each call overwrites the last slot's,
// so a caller must use them up before it asks for the next slot.
int CSpineAnimation::ComputeWorldVertices(Spine::Slot& slot)
{
    Spine::Attachment* attachment = slot.GetAttachment();
    if (!attachment)
        return 0;
    if (attachment->GetType() == Spine::AttachmentType::Region) {
        // Written from offset 0 with a stride of 2 floats. No size check is needed for four
        // corners, as the scratch starts at 1000 floats and is only enlarged here.
        static_cast<Spine::RegionAttachment*>(attachment)
            ->ComputeWorldVertices(slot.bone, m_WorldVertices.data(), 0, 2);
        return Spine::RegionAttachment::kCornerFloats;
    }
    if (attachment->GetType() == Spine::AttachmentType::Mesh) {
        auto* mesh = static_cast<Spine::MeshAttachment*>(attachment);
        // A negative length is raised to 0 first; cast directly to size_t it would become an
        // enormous resize.
        const size_t length = static_cast<size_t>(std::max(mesh->worldVerticesLength, 0));
        // Grown rather than overrun: attachments of any size fit.
        if (m_WorldVertices.size() < length)
            m_WorldVertices.resize(length);
        mesh->ComputeWorldVertices(slot, m_WorldVertices.data());
        return static_cast<int>(length);
    }
    return 0;
}

void CSpineAnimation::ApplyShaderValues(const Plinth::VideoMemory::CTextureBase* texture)
{
    CShader* shader = m_ShaderResource ? m_ShaderResource->GetShader() : nullptr;
    if (!shader)
        return;
    SetMatrixAndTexture(shader->GetShaderInterface(), m_Combined, texture);
}

// Draws what has been gathered and empties the buffers. Blend state and shader values are set
// before the draw that uses them, and also when there is nothing to draw. Indices are gathered
// only after Render has found a shader, which is why the draw call uses m_ShaderResource without
// testing it again.
void CSpineAnimation::FlushBatch(int blendMode, const Plinth::VideoMemory::CTextureBase* texture)
{
    SetBlendState(blendMode);
    ApplyShaderValues(texture);
    if (!m_Indices.empty())
        KettleCore::Render::DrawIndexedTriangles(
            m_Vertices.data(), static_cast<uint32_t>(m_Vertices.size()), kVertexStride, m_Indices.data(),
            static_cast<uint32_t>(m_Indices.size()), m_ShaderResource->GetShader());
    // Clearing a vector keeps its capacity, so later batches and frames reuse the memory.
    m_Vertices.clear();
    m_Indices.clear();
}

// Walks the slots in draw order and appends each one's triangles to a shared batch. The batch is
// flushed when blend mode or texture changes, when 16-bit indices would run out, and once after
// the last slot. Slots are never regrouped by texture, since that would change which one covers
// another.
void CSpineAnimation::Render()
{
    if (!m_Skeleton)
        return;
    if (!m_ShaderResource || !m_ShaderResource->GetShader()) {
        // The flag keeps the message from repeating each frame. The shader test itself runs on
        // every call, so drawing begins as soon as the resource has one.
        if (!m_ReportedNoShader)
            Plinth::Log("Spine: %s is not loaded; nothing is drawn\n", kShaderName);
        m_ReportedNoShader = true;
        return;
    }
    // A flip or a negative scale mirrors the triangles and reverses their winding; with culling
    // on, mirrored skeletons could vanish.
    Plinth::Render::DisableCulling();
    m_Vertices.clear();
    m_Indices.clear();
    ApplyShaderValues(nullptr);

    int currentBlend = static_cast<int>(Spine::BlendMode::Normal);
    const Plinth::VideoMemory::CTextureBase* currentTexture = nullptr;
    const Spine::Color& skeletonColour = m_Skeleton->color;
    for (Spine::Slot* slot : m_Skeleton->drawOrder) {
        Spine::Attachment* attachment = slot->GetAttachment();
        if (!attachment)
            continue;
        const float* uvs = nullptr;
        const uint16_t* triangles = nullptr;
        int triangleCount = 0;
        const Spine::Color* attachmentColour = nullptr;
        const Spine::AtlasRegion* region = nullptr;
        switch (attachment->GetType()) {
        case Spine::AttachmentType::Clipping:
            // Draws nothing itself: it opens a clip that applies to the slots after it in draw
            // order.
            m_Clipper->ClipStart(*slot, *static_cast<Spine::ClippingAttachment*>(attachment));
            continue;
        case Spine::AttachmentType::Region: {
            auto* regionAttachment = static_cast<Spine::RegionAttachment*>(attachment);
            region = regionAttachment->region;
            uvs = regionAttachment->uvs;
            triangles = kQuadIndices;
            triangleCount = 6;
            attachmentColour = &regionAttachment->color;
            break;
        }
        case Spine::AttachmentType::Mesh: {
            auto* mesh = static_cast<Spine::MeshAttachment*>(attachment);
            region = mesh->region;
            uvs = mesh->uvs.data();
            triangles = mesh->triangles.data();
            triangleCount = static_cast<int>(mesh->triangles.size());
            attachmentColour = &mesh->color;
            break;
        }
        default:
            continue;
        }
        // Slots whose page texture does not exist, for instance before CreateTextures has run, are
        // skipped before any vertex work.
        const Plinth::VideoMemory::CTextureBase* texture = GetRegionTexture(region);
        if (!texture)
            continue;
        const int worldFloats = ComputeWorldVertices(*slot);
        const float* world = m_WorldVertices.data();
        int vertexCount = worldFloats / 2;

        // The colour constructor clamps each channel to 0..1.
        const RGBA colour(Vector4{skeletonColour.r * slot->color.r * attachmentColour->r,
                                  skeletonColour.g * slot->color.g * attachmentColour->g,
                                  skeletonColour.b * slot->color.b * attachmentColour->b,
                                  skeletonColour.a * slot->color.a * attachmentColour->a});

        const int blend = static_cast<int>(slot->data.blendMode);
        // The batch gathered so far must go out under its old state before the new one is
        // recorded. currentTexture starts null, so the first drawable slot comes through here with
        // an empty batch; its own texture is then passed in place of null, and no triangles are
        // drawn.
        if (blend != currentBlend || texture != currentTexture) {
            FlushBatch(currentBlend, currentTexture ? currentTexture : texture);
            currentBlend = blend;
            currentTexture = texture;
        }
        // After clipping, the pointers and counts are switched to the clipper's arrays, so the
        // code below serves both cases. A fully clipped slot yields zero counts and adds nothing.
        if (m_Clipper->IsClipping()) {
            m_Clipper->ClipTriangles(world, vertexCount * 2, triangles, triangleCount, uvs, 2);
            world = m_Clipper->GetClippedVertices().data();
            uvs = m_Clipper->GetClippedUVs().data();
            triangles = m_Clipper->GetClippedTriangles().data();
            triangleCount = static_cast<int>(m_Clipper->GetClippedTriangles().size());
            vertexCount = static_cast<int>(m_Clipper->GetClippedVertices().size() / 2);
        }
        // Tested after clipping, which changes the vertex count. With 65532 vertices held, a quad
        // still fits, its last index being 65535; with 65534 held, the batch is flushed first and
        // the quad starts a new one under the same blend mode and texture.
        if (m_Vertices.size() + static_cast<size_t>(vertexCount) > kMaxBatchVertices)
            FlushBatch(currentBlend, currentTexture);

        const Plinth::VideoMemory::UVScale uvScale = Plinth::VideoMemory::GetUVScale(texture);
        const float px = m_Skeleton->x;
        const float py = m_Skeleton->y;
        // Must be read before the vertices are added, as it is the offset of this slot's indices.
        const size_t first = m_Vertices.size();
        for (int j = 0; j < vertexCount; ++j) {
            SVertex vertex;
            // Scales about the skeleton's position, so the figure grows in place: with px 100 and
            // scale 2, a vertex at 110 moves to 120.
            vertex.x = px + (world[2 * j] - px) * m_Scale.x;
            vertex.y = py + (world[2 * j + 1] - py) * m_Scale.y;
            vertex.z = 0.0f;
            vertex.r = colour.r;
            vertex.g = colour.g;
            vertex.b = colour.b;
            vertex.a = colour.a;
            vertex.u = uvs[2 * j] * uvScale.u;
            // The flip comes before the scale. With a scale of 0.5, v 0.25 gives 0.375; scaling
            // first would give 0.875, outside the used part.
            vertex.v = (1.0f - uvs[2 * j + 1]) * uvScale.v;
            m_Vertices.push_back(vertex);
        }
        // Attachment indices count from 0 within the slot. With 8 vertices already in the batch,
        // the quad's 1, 2, 3, 3, 0, 1 become 9, 10, 11, 11, 8, 9.
        for (int i = 0; i < triangleCount; ++i)
            m_Indices.push_back(static_cast<uint16_t>(first + triangles[i]));
        // Comes after the copying because world, uvs and triangles may point into the clipper's
        // arrays. It also means that the slot which ends a clip is itself still clipped.
        m_Clipper->ClipEnd(*slot);
    }
    FlushBatch(currentBlend, currentTexture);
    // Closes a clip that ran to the last slot, so it cannot carry over into the next Render.
    m_Clipper->ClipEnd();
    Plinth::RenderState::SetBlendAlpha();
}

// Works in skeleton units and converts at the end. A null return leaves the outputs untouched.
// Size stays zero unless the slot shows a region attachment, whose own offset, rotation and scale
// are then added to the bone's.
Spine::Bone* CSpineAnimation::GetSlotGeometry(Spine::Slot* slot, Vector2& position, Vector2& scale,
                                              float& angle, uint32_t& colour, Vector2& size) const
{
    if (!slot || !m_Skeleton)
        return nullptr;
    Spine::Bone& bone = slot->bone;
    angle = bone.GetWorldRotationX() * kDegreesToRadians;
    if (m_Skeleton->flipX)
        angle -= kPi;
    scale = Vector2{bone.GetWorldScaleX() * m_Scale.x, bone.GetWorldScaleY() * m_Scale.y};
    const Spine::Bone* root = m_Skeleton->GetRootBone();
    position = Vector2{root->worldX + (bone.worldX - root->worldX) * m_Scale.x,
                       root->worldY + (bone.worldY - root->worldY) * m_Scale.y};
    // The inverse of SetPosition's factor: at the default height, 480 skeleton units are 1 layout
    // unit.
    const float unit = 2.0f / static_cast<float>(m_ReferenceHeight);
    size = Vector2{0.0f, 0.0f};
    const Spine::Attachment* attachment = slot->GetAttachment();
    if (attachment && attachment->GetType() == Spine::AttachmentType::Region) {
        const auto* region = static_cast<const Spine::RegionAttachment*>(attachment);
        // Copies of the bone's scale, since scale is overwritten below while the offset and size
        // need the old values.
        const float sx = scale.x;
        const float sy = scale.y;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        // The region's offset is scaled, then turned by the bone's angle: with unit scale and a
        // quarter turn, an offset of (10, 0) moves the position by (0, 10).
        position.x += region->x * sx * c - region->y * sy * s;
        position.y += region->x * sx * s + region->y * sy * c;
        // The width goes with the y scale and the height with the x scale.
        size =
            Vector2{region->width * region->scaleX * sy * unit, region->height * region->scaleY * sx * unit};
        const float r = region->rotation * kDegreesToRadians;
        angle += r;
        // The scale pair is turned like a vector by the region's rotation: (2, 1) with 90 degrees
        // becomes (-1, 2).
        scale = Vector2{sx * std::cos(r) - sy * std::sin(r), sx * std::sin(r) + sy * std::cos(r)};
    }
    position.x *= unit;
    position.y *= unit;
    const Spine::Color& skeletonColour = m_Skeleton->color;
    // Truncates rather than rounds, so 0.5 gives 127, and the mask keeps a channel out of its
    // neighbours' bits. Red 1, green 0.5, blue 0 and alpha 1 pack to 0xFF007FFF. The attachment's
    // colour is not included.
    const auto channel = [](float value) { return static_cast<uint32_t>(value * 255.0f) & 0xFFu; };
    colour = channel(skeletonColour.r * slot->color.r) | channel(skeletonColour.g * slot->color.g) << 8 |
             channel(skeletonColour.b * slot->color.b) << 16 |
             channel(skeletonColour.a * slot->color.a) << 24;
    return &bone;
}

bool CSpineAnimation::GetBounds(Vector2& minimum, Vector2& maximum)
{
    // Minimum above maximum marks the box as empty. If no vertex is found, the caller gets it back
    // still inverted.
    m_Bounds[0] = 1.0f;
    m_Bounds[1] = 1.0f;
    m_Bounds[2] = -1.0f;
    m_Bounds[3] = -1.0f;
    bool capped = false;
    if (IsPlaying(0)) {
        AccumulatePoseBounds();
    } else if (m_State) {
        // Old tracks are cleared so that the loop watches just the entry added here, which is not
        // looped and so can end. Since Update runs the sampling, registered event functions may be
        // called during it.
        ClearAnimation();
        if (const Spine::Animation* first = GetAnimation(0))
            m_State->AddAnimation(0, first, false, 0.0f);
        for (int step = 0; step < kBoundsMaxSteps && IsPlaying(0); ++step) {
            Update(kBoundsStep);
            AccumulatePoseBounds();
        }
        capped = IsPlaying(0);
    }
    const float unit = 2.0f / static_cast<float>(m_ReferenceHeight);
    minimum = Vector2{m_Bounds[0] * unit, m_Bounds[1] * unit};
    maximum = Vector2{m_Bounds[2] * unit, m_Bounds[3] * unit};
    return capped;
}

// Measures vertices relative to the skeleton's position, turned by the root bone's rotation and
// without m_Scale. Textures and clipping play no part, so regions and meshes that Render would
// skip or cut still count. m_Bounds holds minimum x, y, then maximum x, y, and is not reset here.
void CSpineAnimation::AccumulatePoseBounds()
{
    if (!m_Skeleton)
        return;
    const Spine::Bone* root = m_Skeleton->GetRootBone();
    const Plinth::M2 r = Plinth::M2::Rotation((root ? root->rotation : 0.0f) / kRadiansToDegrees);
    for (Spine::Slot* slot : m_Skeleton->drawOrder) {
        const int floats = ComputeWorldVertices(*slot);
        for (int i = 0; i + 1 < floats; i += 2) {
            const float dx = m_WorldVertices[static_cast<size_t>(i)] - m_Skeleton->x;
            const float dy = m_WorldVertices[static_cast<size_t>(i) + 1] - m_Skeleton->y;
            const float qx = r.m00 * dx + r.m01 * dy;
            const float qy = r.m10 * dx + r.m11 * dy;
            // The first vertex replaces the inverted start box. Without this, the start values of
            // 1 and -1 would stay in the result: a lone vertex at (50, 80) would give a minimum of
            // 1 instead of 50. Afterwards minimum never exceeds maximum, so the test stays false.
            if (m_Bounds[2] < m_Bounds[0] || m_Bounds[1] > m_Bounds[3]) {
                m_Bounds[0] = m_Bounds[2] = qx;
                m_Bounds[1] = m_Bounds[3] = qy;
            }
            m_Bounds[0] = std::min(m_Bounds[0], qx);
            m_Bounds[1] = std::min(m_Bounds[1], qy);
            m_Bounds[2] = std::max(m_Bounds[2], qx);
            m_Bounds[3] = std::max(m_Bounds[3], qy);
        }
    }
}
}
