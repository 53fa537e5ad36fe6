// The CPU side of a Spine render object's mesh: sizing for every skin, the refusals, and the fill in
// draw order with draw ranges by blend mode.
#include "Core/Render/RenderObject/sh_SpineMesh.h"

#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Plinth/Log.h"
#include "Sdk/Spine/SpineAtlas.h"
#include "Sdk/Spine/SpineAttachment.h"
#include "Sdk/Spine/SpineData.h"
#include "Sdk/Spine/SpineSkeleton.h"
#include "Sdk/Spine/SpineSkin.h"

#include <algorithm>
#include <limits>

namespace KettleCore
{
namespace Render
{
namespace
{
// Slots fainter than this are left out of the mesh altogether.
constexpr float kMinimumAlpha = 0.001f;
constexpr int kInitialPoseSeconds = 10;
// Indices are 16-bit.
constexpr size_t kMaxVertices = size_t(std::numeric_limits<uint16_t>::max()) + 1;
// Corner order of the runtime: bottom-right, bottom-left, upper-left, upper-right.
constexpr uint16_t kQuadIndices[6] = {0, 2, 1, 2, 0, 3};

// Room an attachment needs in the two buffers. All zero means it is not drawn.
struct SAttachmentSize
{
    uint32_t vertices = 0;
    uint32_t indices = 0;
};

// Size and Fill both rely on this function, so the room reserved and the room used follow the same
// rule. A new attachment kind needs a case here and a branch in Fill, which treats whatever is not
// a region as a mesh.
SAttachmentSize SizeOf(const Spine::Attachment& attachment)
{
    switch (attachment.GetType()) {
    case Spine::AttachmentType::Region:
        return {4, 6};
    case Spine::AttachmentType::Mesh: {
        const auto& mesh = static_cast<const Spine::MeshAttachment&>(attachment);
        // A mesh read without its region has no texture coordinates to draw with.
        if (mesh.uvs.size() < size_t(mesh.worldVerticesLength))
            return {};
        // The length counts floats, two per vertex: 24 floats make 12 vertices.
        return {uint32_t(mesh.worldVerticesLength / 2), uint32_t(mesh.triangles.size())};
    }
    default:
        return {};
    }
}

// Null for an attachment without a region or of another kind; Size then leaves it out of the
// one-texture check.
const Spine::AtlasPage* PageOf(const Spine::Attachment& attachment)
{
    const Spine::AtlasRegion* region = nullptr;
    if (attachment.GetType() == Spine::AttachmentType::Region)
        region = static_cast<const Spine::RegionAttachment&>(attachment).region;
    else if (attachment.GetType() == Spine::AttachmentType::Mesh)
        region = static_cast<const Spine::MeshAttachment&>(attachment).region;
    return region ? region->page : nullptr;
}

// Keeps null names out of the log's %s, which needs a real string.
const char* Text(const char* text)
{
    return text ? text : "";
}

// Position and bone transform are stored side by side, not multiplied here. The alpha comes in
// separately because it already includes the object's alpha, so colour.a is not read.
SpineVertex BoneVertex(float x, float y, float u, float v, const Spine::Color& colour, float alpha,
                       const Spine::Bone& bone)
{
    return {x,     y,      u,      v,      colour.r, colour.g,    colour.b,
            alpha, bone.a, bone.b, bone.c, bone.d,   bone.worldX, bone.worldY};
}
}

// Needs skeleton data, which Build checks first. Each slot shows one attachment at a time, so it
// gets the largest need found for it in any skin, not the sum. Vertices and indices are maximised
// apart: a region (4, 6) and a mesh (12, 5) in one slot reserve 12 and 6. A refusal returns before
// the buffers are resized.
bool SpineMesh::Size(const Orvane::CSpineAnimation& animation, const char* name, const char* fullPath)
{
    const Spine::SkeletonData* data = animation.GetSkeletonData();
    std::vector<SAttachmentSize> slotMaxima(data->slots.size());
    const Spine::AtlasPage* page = nullptr;
    for (const auto& skin : data->skins) {
        for (const Spine::Skin::Entry& entry : skin->GetEntries()) {
            if (!entry.attachment || entry.slotIndex < 0 || size_t(entry.slotIndex) >= slotMaxima.size())
                continue;
            const Spine::Attachment& attachment = *entry.attachment;
            if (attachment.GetType() == Spine::AttachmentType::Clipping) {
                Plinth::Log("%s %s %s %s\n", "Not supported", Text(fullPath), attachment.GetName().c_str(),
                            "SP_ATTACHMENT_CLIPPING");
                return false;
            }
            // Pages are compared by address, across all skins, including those that are not being
            // shown.
            if (const Spine::AtlasPage* own = PageOf(attachment)) {
                if (page && own != page) {
                    Plinth::Log("Spine %s can have only 1 texture\n", Text(name));
                    return false;
                }
                page = own;
            }
            SAttachmentSize& maximum = slotMaxima[size_t(entry.slotIndex)];
            const SAttachmentSize size = SizeOf(attachment);
            maximum.vertices = std::max(maximum.vertices, size.vertices);
            maximum.indices = std::max(maximum.indices, size.indices);
        }
    }
    size_t vertexCapacity = 0;
    size_t indexCapacity = 0;
    for (const SAttachmentSize& maximum : slotMaxima) {
        vertexCapacity += maximum.vertices;
        indexCapacity += maximum.indices;
    }
    // Exactly 65536 vertices still pass, as their highest index, 65535, fits in 16 bits.
    if (vertexCapacity > kMaxVertices) {
        Plinth::Log("Spine %s has more than %zu vertices\n", Text(name), kMaxVertices);
        return false;
    }
    // These sizes are the capacity that Fill works within; the vertex and index counts tell how
    // much of it is in use.
    m_Vertices.resize(vertexCapacity);
    m_Indices.resize(indexCapacity);
    return true;
}

// Sizes the buffers, then looks for a first pose that shows something. On refusal the mesh is left
// empty; on success the animation keeps the skin, animation and pose of the last try.
bool SpineMesh::Build(Orvane::CSpineAnimation& animation, const char* name, const char* fullPath)
{
    Clear();
    if (!animation.HasSkeletonData() || !Size(animation, name, fullPath)) {
        Clear();
        return false;
    }
    const int skinCount = animation.GetSkinCount();
    // Tries the animations from last to first and stops at the first one that yields indices. With
    // three animations the order is 2, 1, 0. With none, index starts at -1 and the setup pose is
    // filled once. The last try returns true even if nothing was visible.
    for (int index = animation.GetAnimationCount() - 1;; --index) {
        animation.ClearAnimation();
        if (skinCount > 0)
            animation.SetSkin(animation.GetSkinName(skinCount - 1));
        if (index >= 0)
            animation.SetAnimation(animation.GetAnimationName(index), false, 0);
        animation.SetToSetupPose();
        // Moves the animation on by ten steps of one second before the pose is taken.
        for (int second = 0; second < kInitialPoseSeconds; ++second)
            animation.Update(1.0f);
        animation.SetPosition({0.0f, 0.0f});
        animation.SetScale({1.0f, 1.0f});
        Fill(*animation.GetSkeleton(), 1.0f);
        if (m_IndexCount > 0 || index <= 0)
            return true;
    }
}

// Rewrites the mesh from the current pose without resizing the vertex and index buffers, so Build
// must have sized them. Slots are taken in draw order and packed without gaps; skipped ones take
// no room.
void SpineMesh::Fill(const Spine::Skeleton& skeleton, float objectAlpha)
{
    m_Ranges.clear();
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    for (const Spine::Slot* slot : skeleton.drawOrder) {
        const Spine::Attachment* attachment = slot->GetAttachment();
        if (!attachment)
            continue;
        const float alpha = slot->color.a * objectAlpha;
        if (alpha < kMinimumAlpha)
            continue;
        const SAttachmentSize size = SizeOf(*attachment);
        // An attachment that no longer fits is left out whole, and later, smaller ones may still
        // be added.
        if (size.vertices == 0 || vertexCount + size.vertices > m_Vertices.size() ||
            indexCount + size.indices > m_Indices.size())
            continue;
        const int32_t blendMode = int32_t(slot->data.blendMode);
        // Only neighbouring slots share a range, since merging across others would change the draw
        // order. Three quads with modes 0, 0, 1 give ranges of 12 and 6 indices; modes 0, 1, 0
        // give three ranges of 6. A range's length is known only when the next one starts or the
        // loop ends.
        if (m_Ranges.empty() || m_Ranges.back().blendMode != blendMode) {
            if (!m_Ranges.empty())
                m_Ranges.back().indexCount = indexCount - m_Ranges.back().firstIndex;
            m_Ranges.push_back({indexCount, 0, blendMode});
        }
        SpineVertex* vertices = &m_Vertices[vertexCount];
        uint16_t* indices = &m_Indices[indexCount];
        const Spine::Bone& bone = slot->bone;
        if (attachment->GetType() == Spine::AttachmentType::Region) {
            const auto& region = static_cast<const Spine::RegionAttachment&>(*attachment);
            for (int corner = 0; corner < 4; ++corner)
                vertices[corner] =
                    BoneVertex(region.offset[2 * corner], region.offset[2 * corner + 1],
                               region.uvs[2 * corner], region.uvs[2 * corner + 1], slot->color, alpha, bone);
            // The two triangles share the diagonal between corners 0 and 2. For a quad starting at
            // vertex 8 the indices are 8, 10, 9, 10, 8, 11.
            for (int i = 0; i < 6; ++i)
                indices[i] = uint16_t(vertexCount + kQuadIndices[i]);
        } else {
            const auto& mesh = static_cast<const Spine::MeshAttachment&>(*attachment);
            const bool weighted = !mesh.bones.empty();
            const float* positions = nullptr;
            if (weighted) {
                // The scratch buffer is a member so that its memory is reused from one mesh and
                // one fill to the next.
                m_Scratch.resize(size_t(mesh.worldVerticesLength));
                mesh.ComputeWorldVertices(*slot, m_Scratch.data());
                positions = m_Scratch.data();
            } else {
                // Deformed positions replace the mesh's own entirely; they are not offsets added
                // to them.
                positions = slot->deform.empty() ? mesh.vertices.data() : slot->deform.data();
            }
            for (uint32_t i = 0; i < size.vertices; ++i) {
                SpineVertex& vertex = vertices[i];
                vertex = BoneVertex(positions[2 * i], positions[2 * i + 1], mesh.uvs[2 * i],
                                    mesh.uvs[2 * i + 1], slot->color, alpha, bone);
                // Computing the world vertices has already applied the weighted bones, so the
                // vertex carries an identity transform; the slot's bone would otherwise move it a
                // second time.
                if (weighted) {
                    vertex.boneA = 1.0f;
                    vertex.boneB = 0.0f;
                    vertex.boneC = 0.0f;
                    vertex.boneD = 1.0f;
                    vertex.boneWorldX = 0.0f;
                    vertex.boneWorldY = 0.0f;
                }
            }
            for (uint32_t i = 0; i < size.indices; ++i)
                indices[i] = uint16_t(vertexCount + mesh.triangles[i]);
        }
        vertexCount += size.vertices;
        indexCount += size.indices;
    }
    m_VertexCount = vertexCount;
    m_IndexCount = indexCount;
    // Closes the last range, which no following range has closed.
    if (!m_Ranges.empty())
        m_Ranges.back().indexCount = indexCount - m_Ranges.back().firstIndex;
}

// Build calls this before sizing and again on refusal, so nothing of an earlier mesh remains.
void SpineMesh::Clear()
{
    m_Vertices.clear();
    m_Indices.clear();
    m_Ranges.clear();
    m_VertexCount = 0;
    m_IndexCount = 0;
}
}
}
