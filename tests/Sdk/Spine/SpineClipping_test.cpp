/*
 * Checks triangle clipping mostly by area, bounds and UVs, so that the exact way a result is cut
 * into triangles seldom matters. The fixture poses one skeleton and keeps one clipper, which holds
 * both the active clip and the last output. A test calls Start with a clip's name, then
 * ClipTriangle, and reads the output through the getters or the helpers built on them. A new
 * ClipTriangle replaces the previous output, while the clip stays active until ClipEnd.
 */
#include "Sdk/Spine/SpineClipping.h"

#include "Sdk/Spine/SpineSkeleton.h"
#include "Sdk/Spine/SpineSkeletonJson.h"
#include "Sdk/Spine/SpineSkin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using namespace Spine;

class SpineClippingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SkeletonJson json(nullptr);
        m_Data = json.ReadSkeletonDataFile(SKYHAUL_SPINE_TEST_DATA "clipping.json");
        ASSERT_TRUE(m_Data) << json.GetError();
        m_Skeleton = std::make_unique<Skeleton>(*m_Data);
        m_Skeleton->UpdateWorldTransform();
    }

    int Start(const char* clipName)
    {
        const Slot& mask = *m_Skeleton->FindSlot("mask");
        // Taken from the default skin under slot index 0, so a test can pick a shape by name. The
        // cast is unchecked: the name must be that of a clipping attachment.
        const auto* clip =
            static_cast<const ClippingAttachment*>(m_Data->defaultSkin->GetAttachment(0, clipName));
        return m_Clipper.ClipStart(mask, *clip);
    }

    // Clips one triangle whose UVs are its positions divided by 40.
    void ClipTriangle(float x0, float y0, float x1, float y1, float x2, float y2)
    {
        const float vertices[] = {x0, y0, x1, y1, x2, y2};
        float uvs[6];
        // UVs are a linear function of position, so a vertex made by cutting an edge must obey the
        // same rule: a cut at x = 10 has to carry u = 0.25.
        for (int i = 0; i < 6; ++i)
            uvs[i] = vertices[i] / 40;
        const unsigned short triangles[] = {0, 1, 2};
        m_Clipper.ClipTriangles(vertices, 6, triangles, 3, uvs, 2);
    }

    float ClippedArea() const
    {
        const auto& v = m_Clipper.GetClippedVertices();
        const auto& t = m_Clipper.GetClippedTriangles();
        float area = 0;
        for (size_t i = 0; i + 2 < t.size(); i += 3) {
            const float ax = v[t[i] * 2u], ay = v[t[i] * 2u + 1];
            const float bx = v[t[i + 1] * 2u], by = v[t[i + 1] * 2u + 1];
            const float cx = v[t[i + 2] * 2u], cy = v[t[i + 2] * 2u + 1];
            // Half the cross product of two edges is the triangle's area, and the absolute value
            // makes winding irrelevant. For (0, 0), (10, 0), (0, 10) it is 100 / 2 = 50.
            // Overlapping triangles would count twice and push the sum too high.
            area += std::fabs((bx - ax) * (cy - ay) - (by - ay) * (cx - ax)) / 2;
        }
        return area;
    }

    void ExpectUVsFollowPositions() const
    {
        const auto& v = m_Clipper.GetClippedVertices();
        const auto& uvs = m_Clipper.GetClippedUVs();
        ASSERT_EQ(v.size(), uvs.size());
        for (size_t i = 0; i < v.size(); ++i)
            EXPECT_NEAR(uvs[i], v[i] / 40, 1e-5f);
    }

    std::unique_ptr<SkeletonData> m_Data;
    std::unique_ptr<Skeleton> m_Skeleton;
    SkeletonClipping m_Clipper;
};

TEST_F(SpineClippingTest, ATriangleClippedByASquareKeepsThePartInside)
{
    ASSERT_EQ(Start("square"), 1);
    EXPECT_TRUE(m_Clipper.IsClipping());
    // Its long side runs through the square's far corner, so the square is what is left.
    ClipTriangle(0, 0, 20, 0, 0, 20);
    EXPECT_NEAR(ClippedArea(), 100, 1e-3f);
    const auto& v = m_Clipper.GetClippedVertices();
    for (size_t i = 0; i < v.size(); ++i) {
        EXPECT_GE(v[i], -1e-4f);
        EXPECT_LE(v[i], 10 + 1e-4f);
    }
    ExpectUVsFollowPositions();

    // Across one edge: a triangle from (5, 5) to (15, 5) to (5, 15) keeps a 5 x 5 square less nothing.
    ClipTriangle(5, 5, 15, 5, 5, 15);
    EXPECT_NEAR(ClippedArea(), 25, 1e-3f);
    ExpectUVsFollowPositions();

    ClipTriangle(20, 20, 30, 20, 20, 30);
    EXPECT_TRUE(m_Clipper.GetClippedTriangles().empty());

    // Wholly inside: the triangle comes back as it was.
    ClipTriangle(1, 1, 5, 1, 1, 5);
    EXPECT_EQ(m_Clipper.GetClippedVertices(), (std::vector<float>{1, 1, 5, 1, 1, 5}));
    EXPECT_EQ(m_Clipper.GetClippedTriangles(), (std::vector<unsigned short>{0, 1, 2}));
}

TEST_F(SpineClippingTest, AConcavePolygonIsSplitIntoConvexParts)
{
    // An L of area 300, with the square from (10, 10) to (20, 20) cut out.
    ASSERT_EQ(Start("ell"), 2);
    ClipTriangle(0, 0, 40, 0, 0, 40);
    EXPECT_NEAR(ClippedArea(), 300, 1e-2f);
    ExpectUVsFollowPositions();

    // This triangle lies in the cut-out corner yet inside the L's convex hull, whose edge there is
    // x + y = 30. Clipping against the hull would keep its whole area of 18; clipping against the
    // two parts keeps nothing.
    ClipTriangle(12, 12, 18, 12, 12, 18);
    EXPECT_TRUE(m_Clipper.GetClippedTriangles().empty());

    // Inside the L, whichever parts it spans, nothing is lost and nothing degenerate is made.
    ClipTriangle(1, 1, 5, 1, 1, 5);
    EXPECT_NEAR(ClippedArea(), 8, 1e-4f);
    const auto& v = m_Clipper.GetClippedVertices();
    const auto& t = m_Clipper.GetClippedTriangles();
    for (size_t i = 0; i + 2 < t.size(); i += 3)
        EXPECT_TRUE(t[i] != t[i + 1] && t[i + 1] != t[i + 2] && t[i] != t[i + 2]);
    for (size_t i = 0; i + 3 < v.size(); i += 2)
        EXPECT_FALSE(v[i] == v[i + 2] && v[i + 1] == v[i + 3]) << "vertex " << i / 2 << " repeats";
}

TEST_F(SpineClippingTest, ClippingEndsAtTheEndSlot)
{
    ASSERT_EQ(Start("square"), 1);
    // Already clipping: a second start changes nothing.
    EXPECT_EQ(Start("ell"), 0);
    // A slot that is not the clip's end slot leaves the clip active; reaching "inside" ends it.
    // The form without a slot, used below, ends it at once.
    m_Clipper.ClipEnd(*m_Skeleton->FindSlot("mask"));
    EXPECT_TRUE(m_Clipper.IsClipping());
    m_Clipper.ClipEnd(*m_Skeleton->FindSlot("inside"));
    EXPECT_FALSE(m_Clipper.IsClipping());
    EXPECT_EQ(Start("ell"), 2);
    m_Clipper.ClipEnd();
    EXPECT_FALSE(m_Clipper.IsClipping());
}
}
