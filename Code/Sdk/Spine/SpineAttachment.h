// What a slot shows: regions, meshes (weighted or not, possibly linked to a parent mesh), bounding
// boxes, paths, points and clipping polygons. Attachments are shared between skins.
#pragma once

#include "Sdk/Spine/SpineData.h"

#include <memory>
#include <string>
#include <vector>

namespace Spine
{
class AtlasRegion;
class Bone;
class Slot;

enum class AttachmentType { Region, BoundingBox, Mesh, Path, Point, Clipping };

class Attachment
{
public:
    virtual ~Attachment();
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    AttachmentType GetType() const { return m_Type; }
    const std::string& GetName() const { return m_Name; }

protected:
    Attachment(std::string name, AttachmentType type);

private:
    std::string m_Name;
    AttachmentType m_Type;
};

using AttachmentPtr = std::shared_ptr<Attachment>;

class RegionAttachment : public Attachment
{
public:
    // Corner order of offset, uvs and the world vertices, the runtime's: bottom-right, bottom-left,
    // upper-left, upper-right, as x, y pairs; each corner's UV sits at its offset's index.
    static constexpr int kCornerFloats = 8;

    explicit RegionAttachment(std::string name);

    std::string path;
    float x = 0, y = 0, rotation = 0;
    float scaleX = 1, scaleY = 1;
    float width = 0, height = 0;
    Color color;
    // The atlas region, or null when read without an atlas.
    AtlasRegion* region = nullptr;
    float regionOffsetX = 0, regionOffsetY = 0;
    float regionWidth = 0, regionHeight = 0;
    float regionOriginalWidth = 0, regionOriginalHeight = 0;
    float offset[kCornerFloats] = {};
    float uvs[kCornerFloats] = {};

    // Takes the region's UVs, offsets and sizes, then UpdateOffset.
    void SetRegion(AtlasRegion* atlasRegion);
    void SetUVs(float u, float v, float u2, float v2, bool rotate);
    // Corner offsets in bone space from x, y, rotation, scale, size and the region's trimming.
    void UpdateOffset();
    // Four corners into worldVertices[offset], each stride floats apart.
    void ComputeWorldVertices(const Bone& bone, float* worldVertices, int offset, int stride) const;
};

// Vertices bound to one bone (bones empty: x, y pairs in the slot bone's space) or weighted over
// several (bones holds, per vertex, a count followed by that many bone indices; vertices holds
// x, y, weight per bone).
class VertexAttachment : public Attachment
{
public:
    std::vector<int> bones;
    std::vector<float> vertices;
    // Floats of world vertices this attachment yields: 2 per vertex.
    int worldVerticesLength = 0;

    // World vertices start .. start + count (floats, so vertex i is at 2i) into worldVertices,
    // starting at offset, stride floats per vertex; deformed by the slot's deform when it has one.
    void ComputeWorldVertices(const Slot& slot, int start, int count, float* worldVertices, int offset,
                              int stride) const;
    // All of them.
    void ComputeWorldVertices(const Slot& slot, float* worldVertices) const
    {
        ComputeWorldVertices(slot, 0, worldVerticesLength, worldVertices, 0, 2);
    }
    // Whether a deform timeline keyed for source also moves this attachment.
    virtual bool ApplyDeform(const VertexAttachment* source) const { return source == this; }

protected:
    VertexAttachment(std::string name, AttachmentType type) : Attachment(std::move(name), type) {}
};

class MeshAttachment : public VertexAttachment
{
public:
    explicit MeshAttachment(std::string name);

    std::string path;
    // Per vertex u, v within the region (0..1), as in the file; uvs are on the page.
    std::vector<float> regionUVs;
    std::vector<float> uvs;
    std::vector<unsigned short> triangles;
    Color color;
    int hullLength = 0;
    std::vector<unsigned short> edges;
    float width = 0, height = 0;
    AtlasRegion* region = nullptr;
    float regionU = 0, regionV = 0, regionU2 = 0, regionV2 = 0;
    bool regionRotate = false;
    float regionOffsetX = 0, regionOffsetY = 0;
    float regionWidth = 0, regionHeight = 0;
    float regionOriginalWidth = 0, regionOriginalHeight = 0;
    // A linked mesh shares its parent's bones, vertices, UVs, triangles and hull.
    MeshAttachment* parentMesh = nullptr;
    bool inheritDeform = false;

    // Takes the region's UVs and sizes, then UpdateUVs.
    void SetRegion(AtlasRegion* atlasRegion);
    // uvs from regionUVs and the region's place on its page.
    void UpdateUVs();
    void SetParentMesh(MeshAttachment* parent);
    bool ApplyDeform(const VertexAttachment* source) const override;
};

class BoundingBoxAttachment : public VertexAttachment
{
public:
    explicit BoundingBoxAttachment(std::string name);
    Color color{0.38f, 0.94f, 0, 1};
};

class PathAttachment : public VertexAttachment
{
public:
    explicit PathAttachment(std::string name);
    // Length of each curve, cumulative.
    std::vector<float> lengths;
    bool closed = false;
    bool constantSpeed = true;
    Color color{1, 0.5f, 0, 1};
};

class PointAttachment : public Attachment
{
public:
    explicit PointAttachment(std::string name);
    float x = 0, y = 0, rotation = 0;
    Color color{0.38f, 0.94f, 0, 1};

    void ComputeWorldPosition(const Bone& bone, float& worldX, float& worldY) const;
    // Degrees.
    float ComputeWorldRotation(const Bone& bone) const;
};

// Clips the slots from its own up to and including endSlot to its polygon.
class ClippingAttachment : public VertexAttachment
{
public:
    explicit ClippingAttachment(std::string name);
    // Null: clips to the end of the draw order.
    SlotData* endSlot = nullptr;
    Color color{0.2275f, 0.2275f, 0.8078f, 1};
};
}
