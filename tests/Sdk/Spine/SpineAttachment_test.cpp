#include "Sdk/Spine/SpineAttachment.h"

#include "Sdk/Spine/SpineAtlas.h"
#include "Sdk/Spine/SpineSkeleton.h"
#include "Sdk/Spine/SpineSkeletonJson.h"
#include "Sdk/Spine/SpineSkin.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace Spine;

// A mesh over two bones (left at (-10, 0), right at (10, 0) turned 90 degrees) and a mesh bound
// to the left bone alone.
class SpineVertexAttachmentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SkeletonJson json(nullptr);
        m_Data = json.ReadSkeletonDataFile(SKYHAUL_SPINE_TEST_DATA "weighted-mesh.json");
        ASSERT_TRUE(m_Data) << json.GetError();
        m_Skeleton = std::make_unique<Skeleton>(*m_Data);
        m_Skeleton->UpdateWorldTransform();
    }

    std::unique_ptr<SkeletonData> m_Data;
    std::unique_ptr<Skeleton> m_Skeleton;
};

TEST_F(SpineVertexAttachmentTest, WeightedVerticesBlendTheirBonesAndTakeDeformOffsets)
{
    Slot& slot = *m_Skeleton->FindSlot("cloth");
    const auto& mesh = static_cast<const MeshAttachment&>(*slot.GetAttachment());
    EXPECT_EQ(mesh.bones, (std::vector<int>{1, 1, 1, 2, 2, 1, 2}));
    float world[6];
    mesh.ComputeWorldVertices(slot, world);
    EXPECT_EQ(std::vector<float>(world, world + 6), (std::vector<float>{-10, 0, 10, 2, 0, 4}));

    // The last vertex's entry on the right bone moves by (0, 2) in that bone's space.
    slot.deform = {0, 0, 0, 0, 0, 0, 0, 2};
    mesh.ComputeWorldVertices(slot, world);
    EXPECT_NEAR(world[4], -1, 1e-5f);
    EXPECT_NEAR(world[5], 4, 1e-5f);

    // Part of the vertices, spread out with a stride.
    float strided[8] = {};
    mesh.ComputeWorldVertices(slot, 2, 4, strided, 1, 4);
    EXPECT_FLOAT_EQ(strided[1], 10);
    EXPECT_FLOAT_EQ(strided[2], 2);
    EXPECT_NEAR(strided[5], -1, 1e-5f);
    EXPECT_FLOAT_EQ(strided[0], 0);

    // Moving a bone moves its vertices.
    m_Skeleton->FindBone("left")->y = 3;
    m_Skeleton->UpdateWorldTransform();
    mesh.ComputeWorldVertices(slot, world);
    EXPECT_FLOAT_EQ(world[1], 3);
}

TEST_F(SpineVertexAttachmentTest, UnweightedVerticesFollowTheSlotBoneAndDeformReplacesThem)
{
    Slot& slot = *m_Skeleton->FindSlot("patch");
    const auto& mesh = static_cast<const MeshAttachment&>(*slot.GetAttachment());
    EXPECT_TRUE(mesh.bones.empty());
    float world[8];
    mesh.ComputeWorldVertices(slot, world);
    EXPECT_EQ(std::vector<float>(world, world + 8), (std::vector<float>{-10, 0, -6, 0, -6, 4, -10, 4}));
    slot.deform = {1, 1, 4, 0, 4, 4, 0, 4};
    mesh.ComputeWorldVertices(slot, world);
    EXPECT_FLOAT_EQ(world[0], -9);
    EXPECT_FLOAT_EQ(world[1], 1);
    // Without an atlas the UVs are the file's.
    EXPECT_EQ(mesh.uvs, mesh.regionUVs);
}

// A 4 x 2 region stored turned on its page (u 0.25..0.75, v 0.5..1), placed 1 right of the bone
// "right" (at (10, 0), turned 90 degrees), so world = (10 - local y, local x). Its corners come in the
// runtime's order, each with its own page UV: the image's top runs up the page rectangle's left side.
TEST(SpineRegionAttachment, TurnedRegionCornersComeInRuntimeOrderWithTheirOwnUVs)
{
    SkeletonJson json(nullptr);
    auto data = json.ReadSkeletonDataFile(SKYHAUL_SPINE_TEST_DATA "weighted-mesh.json");
    ASSERT_TRUE(data) << json.GetError();
    Skeleton skeleton(*data);
    skeleton.UpdateWorldTransform();
    AtlasRegion atlasRegion;
    atlasRegion.u = 0.25f;
    atlasRegion.v = 0.5f;
    atlasRegion.u2 = 0.75f;
    atlasRegion.v2 = 1;
    atlasRegion.width = atlasRegion.originalWidth = 4;
    atlasRegion.height = atlasRegion.originalHeight = 2;
    atlasRegion.rotate = true;
    RegionAttachment region("r");
    region.x = 1;
    region.width = 4;
    region.height = 2;
    region.SetRegion(&atlasRegion);
    float world[8];
    region.ComputeWorldVertices(*skeleton.FindBone("right"), world, 0, 2);

    const struct
    {
        const char* corner;
        float x, y, u, v;
    } corners[] = {
        {"bottom-right", 11, 3, 0.75f, 0.5f},
        {"bottom-left", 11, -1, 0.75f, 1},
        {"upper-left", 9, -1, 0.25f, 1},
        {"upper-right", 9, 3, 0.25f, 0.5f},
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(corners[i].corner);
        EXPECT_NEAR(world[2 * i], corners[i].x, 1e-5f);
        EXPECT_NEAR(world[2 * i + 1], corners[i].y, 1e-5f);
        EXPECT_FLOAT_EQ(region.uvs[2 * i], corners[i].u);
        EXPECT_FLOAT_EQ(region.uvs[2 * i + 1], corners[i].v);
    }
}
}
