// The GPU mesh of one Spine render object as it is built on the CPU: every visible attachment of a
// pose in one vertex and index array, in draw order, split into draw ranges by blend mode. Vertices
// carry their bone's transform so that the vertex shader places them. The arrays are sized once,
// for the largest pose any skin allows, and refilled for every pose.
//
// Main thread.
#pragma once

#include <cstdint>
#include <vector>

namespace Spine
{
class Skeleton;
}

namespace Orvane
{
class CSpineAnimation;
}

namespace KettleCore
{
namespace Render
{
// The Spine vertex configuration: 56 bytes. The shader places a vertex at
// (a·x + b·y + worldX, c·x + d·y + worldY).
struct SpineVertex
{
    float x, y;
    float u, v;
    float r, g, b, a;
    float boneA, boneB, boneC, boneD;
    float boneWorldX, boneWorldY;
};
static_assert(sizeof(SpineVertex) == 56, "the Spine vertex configuration");

// Blend modes as the Spine runtime numbers them.
enum SpineBlendMode : int32_t
{
    kSpineBlendNormal = 0,
    kSpineBlendAdditive = 1,
    kSpineBlendMultiply = 2,
    kSpineBlendScreen = 3,
};

struct SpineDrawRange
{
    uint32_t firstIndex;
    uint32_t indexCount;
    int32_t blendMode;
};

class SpineMesh
{
public:
    // The initial build over the animation, which it poses: the last skin, the last animation played
    // for ten seconds, falling back to earlier animations while the pose writes no index. False,
    // with the arrays empty and the reason logged, for content this mesh cannot draw: attachments on
    // more than one atlas page ("Spine <name> can have only 1 texture") or a clipping attachment
    // (with the object's full path). Both are looked for in every skin, since a skin may change at
    // run time.
    bool Build(Orvane::CSpineAnimation& animation, const char* name, const char* fullPath);

    // Refills the arrays from the skeleton's current world transforms. Slots whose alpha times
    // objectAlpha (0..1) is below 0.001 are skipped. Attachments beyond the capacities of Build are
    // skipped rather than overrun the arrays.
    void Fill(const Spine::Skeleton& skeleton, float objectAlpha);
    void Clear();

    const std::vector<SpineVertex>& GetVertices() const { return m_Vertices; }
    const std::vector<uint16_t>& GetIndices() const { return m_Indices; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint32_t GetIndexCount() const { return m_IndexCount; }
    uint32_t GetVertexCapacity() const { return uint32_t(m_Vertices.size()); }
    uint32_t GetIndexCapacity() const { return uint32_t(m_Indices.size()); }
    // Grows with the pose: one range per change of blend mode.
    const std::vector<SpineDrawRange>& GetDrawRanges() const { return m_Ranges; }

private:
    // Sizes the arrays for the skeleton data; false when its content is refused.
    bool Size(const Orvane::CSpineAnimation& animation, const char* name, const char* fullPath);

    std::vector<SpineVertex> m_Vertices;
    std::vector<uint16_t> m_Indices;
    uint32_t m_VertexCount = 0;
    uint32_t m_IndexCount = 0;
    std::vector<SpineDrawRange> m_Ranges;
    std::vector<float> m_Scratch;
};
}
}
