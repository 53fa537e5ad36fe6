// Clips the triangles of the slots under a clipping attachment to its polygon (split into convex
// parts). Buffers are kept between uses.
#pragma once

#include <memory>
#include <vector>

namespace Spine
{
class ClippingAttachment;
class Slot;

class SkeletonClipping
{
public:
    SkeletonClipping();
    ~SkeletonClipping();
    SkeletonClipping(const SkeletonClipping&) = delete;
    SkeletonClipping& operator=(const SkeletonClipping&) = delete;

    // Starts clipping at slot with clip's polygon in world space; nothing while already clipping.
    // Returns the number of convex parts.
    int ClipStart(const Slot& slot, const ClippingAttachment& clip);
    // Ends the clipping when slot is the clip's end slot.
    void ClipEnd(const Slot& slot);
    // Ends any clipping.
    void ClipEnd();
    bool IsClipping() const;

    // Clips the triangles (indices into vertices and uvs, stride floats per vertex); the result
    // replaces what the Get functions hold, with 2 floats per vertex.
    void ClipTriangles(const float* vertices, int verticesLength, const unsigned short* triangles,
                       int trianglesLength, const float* uvs, int stride);
    const std::vector<float>& GetClippedVertices() const { return m_ClippedVertices; }
    const std::vector<unsigned short>& GetClippedTriangles() const { return m_ClippedTriangles; }
    const std::vector<float>& GetClippedUVs() const { return m_ClippedUVs; }

private:
    struct Impl;
    std::vector<float> m_ClippedVertices;
    std::vector<unsigned short> m_ClippedTriangles;
    std::vector<float> m_ClippedUVs;
    std::unique_ptr<Impl> m_Impl;
};
}
