// Attachments: corner offsets and UVs of regions, world vertices of meshes and other vertex
// attachments (bound to one bone or weighted over several), and linked meshes.
#include "Sdk/Spine/SpineAttachment.h"

#include "Sdk/Spine/SpineAtlas.h"
#include "Sdk/Spine/SpineMath.h"
#include "Sdk/Spine/SpineSkeleton.h"

namespace Spine
{
namespace
{
// Float offsets in the runtime's world-vertex order: hosts triangulate region quads by corner index.
enum Corner
{
    // Each value is the index of a corner's x, with its y right after it, so the four corners fill
    // eight floats. The UV and offset arrays share this order and must keep doing so, or the image
    // would be turned or mirrored on its quad.
    kBottomRight = 0,
    kBottomLeft = 2,
    kUpperLeft = 4,
    kUpperRight = 6
};

void SetCorner(float* values, Corner corner, float x, float y)
{
    values[corner] = x;
    values[corner + 1] = y;
}
}

Attachment::Attachment(std::string name, AttachmentType type) : m_Name(std::move(name)), m_Type(type) {}
Attachment::~Attachment() = default;

RegionAttachment::RegionAttachment(std::string name) : Attachment(std::move(name), AttachmentType::Region) {}

// Copies the region's numbers, so a later change to the region needs another call. Null only
// clears the pointer; the UVs, sizes and offsets stay as they were. UpdateOffset comes last
// because it reads the sizes copied just before.
void RegionAttachment::SetRegion(AtlasRegion* atlasRegion)
{
    region = atlasRegion;
    if (!atlasRegion)
        return;
    SetUVs(atlasRegion->u, atlasRegion->v, atlasRegion->u2, atlasRegion->v2, atlasRegion->rotate);
    regionOffsetX = static_cast<float>(atlasRegion->offsetX);
    regionOffsetY = static_cast<float>(atlasRegion->offsetY);
    regionWidth = static_cast<float>(atlasRegion->width);
    regionHeight = static_cast<float>(atlasRegion->height);
    regionOriginalWidth = static_cast<float>(atlasRegion->originalWidth);
    regionOriginalHeight = static_cast<float>(atlasRegion->originalHeight);
    UpdateOffset();
}

void RegionAttachment::SetUVs(float u, float v, float u2, float v2, bool rotate)
{
    // A rotated region lies turned a quarter counter-clockwise on the page: its upper-left
    // corner is at the page rectangle's bottom-left.
    if (rotate) {
        SetCorner(uvs, kBottomRight, u2, v);
        SetCorner(uvs, kBottomLeft, u2, v2);
        SetCorner(uvs, kUpperLeft, u, v2);
        SetCorner(uvs, kUpperRight, u, v);
    } else {
        SetCorner(uvs, kBottomRight, u2, v2);
        SetCorner(uvs, kBottomLeft, u, v2);
        SetCorner(uvs, kUpperLeft, u, v);
        SetCorner(uvs, kUpperRight, u2, v);
    }
}

// Caches the four corners in bone space, with scale, rotation and position already applied.
// ComputeWorldVertices reads only this cache, so after a change to size, scale, rotation or
// position this must run again to take effect.
void RegionAttachment::UpdateOffset()
{
    // Without a region (or trimming) the image fills the attachment's size.
    const float originalWidth = regionOriginalWidth > 0 ? regionOriginalWidth : width;
    const float originalHeight = regionOriginalHeight > 0 ? regionOriginalHeight : height;
    const float shownWidth = regionOriginalWidth > 0 ? regionWidth : width;
    const float shownHeight = regionOriginalHeight > 0 ? regionHeight : height;
    // Attachment units per image pixel; a zero original size gives 0 instead of a division by
    // zero.
    const float regionScaleX = originalWidth != 0 ? width / originalWidth * scaleX : 0;
    const float regionScaleY = originalHeight != 0 ? height / originalHeight * scaleY : 0;
    // Trimmed borders are kept as empty space, so the shown part stays where it was in the full
    // image. With width 100, scale 1, original width 50, shown width 40 and offset 5, the factor
    // is 2, left is -50 + 10 = -40 and right is -40 + 80 = 40.
    const float left = -width / 2 * scaleX + regionOffsetX * regionScaleX;
    const float bottom = -height / 2 * scaleY + regionOffsetY * regionScaleY;
    const float right = left + shownWidth * regionScaleX;
    const float top = bottom + shownHeight * regionScaleY;
    const float cosine = CosDeg(rotation), sine = SinDeg(rotation);
    auto place = [&](Corner corner, float localX, float localY) {
        // Rotates around the attachment's own centre first and then moves by x and y, so the
        // position is not turned by the rotation.
        SetCorner(offset, corner, localX * cosine - localY * sine + x, localX * sine + localY * cosine + y);
    };
    place(kBottomRight, right, bottom);
    place(kBottomLeft, left, bottom);
    place(kUpperLeft, left, top);
    place(kUpperRight, right, top);
}

// start and stride count floats. With start 0 and stride 5 the corners go to 0, 5, 10 and 15, two
// floats each, and the floats between are left for other vertex data. The buffer needs start + 3 *
// stride + 2 floats.
void RegionAttachment::ComputeWorldVertices(const Bone& bone, float* worldVertices, int start,
                                            int stride) const
{
    for (int corner = 0; corner < 4; ++corner) {
        const float ox = offset[corner * 2], oy = offset[corner * 2 + 1];
        float* out = worldVertices + start + corner * stride;
        out[0] = ox * bone.a + oy * bone.b + bone.worldX;
        out[1] = ox * bone.c + oy * bone.d + bone.worldY;
    }
}

// start and count are in floats of x, y pairs, as if each vertex had two, even for weighted
// vertices that store more. offset and stride apply to the output only: count 8 with stride 5 and
// offset 0 writes four vertices and stops at 20.
void VertexAttachment::ComputeWorldVertices(const Slot& slot, int start, int count, float* worldVertices,
                                            int offset, int stride) const
{
    const int end = offset + (count >> 1) * stride;
    const std::vector<float>& deform = slot.deform;
    if (bones.empty()) {
        // Without weights, a deform holds complete positions and replaces the vertices. In the
        // weighted branch it holds differences that are added.
        const std::vector<float>& local = deform.empty() ? vertices : deform;
        const Bone& bone = slot.bone;
        for (int v = start, w = offset; w < end; v += 2, w += stride) {
            const float vx = local[static_cast<size_t>(v)], vy = local[static_cast<size_t>(v + 1)];
            worldVertices[w] = vx * bone.a + vy * bone.b + bone.worldX;
            worldVertices[w + 1] = vx * bone.c + vy * bone.d + bone.worldY;
        }
        return;
    }
    // Skip the weighted entries of the vertices before start.
    size_t v = 0, skip = 0;
    for (int i = 0; i < start; i += 2) {
        // bones lists, for each vertex, a count followed by that many bone indices. With start 4
        // and bones 2, 0, 1, 1, 3 and so on, two vertices are passed: v becomes 5 and skip 3.
        const size_t n = static_cast<size_t>(bones[v]);
        v += n + 1;
        skip += n;
    }
    const auto& skeletonBones = slot.bone.skeleton.bones;
    // Each bone of a vertex has three floats in vertices (x, y, weight) but two in the deform, so
    // the two positions advance separately. A skip of 3 starts them at 9 and 6.
    size_t weighted = skip * 3, deformed = skip * 2;
    for (int w = offset; w < end; w += stride) {
        float wx = 0, wy = 0;
        // One past this vertex's last bone index. The loop leaves v there, which is the next
        // vertex's count.
        const size_t n = v + 1 + static_cast<size_t>(bones[v]);
        for (++v; v < n; ++v, weighted += 3, deformed += 2) {
            const Bone& bone = *skeletonBones[static_cast<size_t>(bones[v])];
            float vx = vertices[weighted], vy = vertices[weighted + 1];
            const float weight = vertices[weighted + 2];
            if (!deform.empty()) {
                vx += deform[deformed];
                vy += deform[deformed + 1];
            }
            // The weights are used as stored, without normalising, so they must add up to 1 for
            // each vertex.
            wx += (vx * bone.a + vy * bone.b + bone.worldX) * weight;
            wy += (vx * bone.c + vy * bone.d + bone.worldY) * weight;
        }
        worldVertices[w] = wx;
        worldVertices[w + 1] = wy;
    }
}

MeshAttachment::MeshAttachment(std::string name) : VertexAttachment(std::move(name), AttachmentType::Mesh) {}

void MeshAttachment::SetRegion(AtlasRegion* atlasRegion)
{
    region = atlasRegion;
    if (!atlasRegion)
        return;
    regionU = atlasRegion->u;
    regionV = atlasRegion->v;
    regionU2 = atlasRegion->u2;
    regionV2 = atlasRegion->v2;
    regionRotate = atlasRegion->rotate;
    regionOffsetX = static_cast<float>(atlasRegion->offsetX);
    regionOffsetY = static_cast<float>(atlasRegion->offsetY);
    regionWidth = static_cast<float>(atlasRegion->width);
    regionHeight = static_cast<float>(atlasRegion->height);
    regionOriginalWidth = static_cast<float>(atlasRegion->originalWidth);
    regionOriginalHeight = static_cast<float>(atlasRegion->originalHeight);
    UpdateUVs();
}

// Maps UVs relative to the region, 0 to 1, onto the page. It needs regionUVs to be filled; if they
// change later, it has to run again.
void MeshAttachment::UpdateUVs()
{
    const float width = regionU2 - regionU, height = regionV2 - regionV;
    uvs.resize(regionUVs.size());
    for (size_t i = 0; i + 1 < regionUVs.size(); i += 2) {
        const float s = regionUVs[i], t = regionUVs[i + 1];
        if (regionRotate) {
            // Turned a quarter counter-clockwise: the region's top runs up the page rectangle's
            // left side.
            uvs[i] = regionU + t * width;
            // For u 0.2 to 0.4 and v 0.5 to 0.9, the point s 1, t 0.5 lands at 0.3, 0.5. The
            // region's upper-left, 0, 0, goes to the rectangle's bottom-left, the same as in
            // RegionAttachment::SetUVs.
            uvs[i + 1] = regionV + height - s * height;
        } else {
            uvs[i] = regionU + s * width;
            uvs[i + 1] = regionV + t * height;
        }
    }
}

// Takes the geometry once, so the parent must be filled before this call. The page UVs are not
// taken over: they depend on this mesh's own region and come from UpdateUVs afterwards. Null drops
// the link but keeps the geometry.
void MeshAttachment::SetParentMesh(MeshAttachment* parent)
{
    parentMesh = parent;
    if (!parent)
        return;
    bones = parent->bones;
    vertices = parent->vertices;
    worldVerticesLength = parent->worldVerticesLength;
    regionUVs = parent->regionUVs;
    triangles = parent->triangles;
    hullLength = parent->hullLength;
    edges = parent->edges;
    width = parent->width;
    height = parent->height;
}

// Tells whether a deform made for source fits this mesh. One made for the parent does when
// inheritDeform is set, since the linked mesh has the same vertex layout.
bool MeshAttachment::ApplyDeform(const VertexAttachment* source) const
{
    return source == this || (inheritDeform && source == parentMesh);
}

BoundingBoxAttachment::BoundingBoxAttachment(std::string name)
    : VertexAttachment(std::move(name), AttachmentType::BoundingBox)
{}

PathAttachment::PathAttachment(std::string name) : VertexAttachment(std::move(name), AttachmentType::Path) {}

PointAttachment::PointAttachment(std::string name) : Attachment(std::move(name), AttachmentType::Point) {}

void PointAttachment::ComputeWorldPosition(const Bone& bone, float& worldX, float& worldY) const
{
    bone.LocalToWorld(x, y, worldX, worldY);
}

float PointAttachment::ComputeWorldRotation(const Bone& bone) const
{
    const float cosine = CosDeg(rotation), sine = SinDeg(rotation);
    // Sends the direction of the rotation through the bone's matrix without its position, then
    // measures the resulting angle. Bone scale and shear are thus included, and the result lies
    // between -180 and 180 degrees. With an identity matrix, 90 gives the direction 0, 1 and so 90
    // again.
    const float wx = cosine * bone.a + sine * bone.b;
    const float wy = cosine * bone.c + sine * bone.d;
    return std::atan2(wy, wx) * kRadDeg;
}

ClippingAttachment::ClippingAttachment(std::string name)
    : VertexAttachment(std::move(name), AttachmentType::Clipping)
{}
}
