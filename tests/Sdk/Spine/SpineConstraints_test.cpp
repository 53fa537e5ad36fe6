#include "Sdk/Spine/SpineSkeleton.h"
#include "Sdk/Spine/SpineSkeletonJson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using namespace Spine;

class SpineConstraintsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SkeletonJson json(nullptr);
        m_Data = json.ReadSkeletonDataFile(SKYHAUL_SPINE_TEST_DATA "constraints.json");
        ASSERT_TRUE(m_Data) << json.GetError();
        m_Skeleton = std::make_unique<Skeleton>(*m_Data);
    }

    const Bone& Posed(const char* name)
    {
        m_Skeleton->UpdateWorldTransform();
        return *m_Skeleton->FindBone(name);
    }

    static void ExpectAt(const Bone& bone, float x, float y, float rotation)
    {
        EXPECT_NEAR(bone.worldX, x, 1e-3f);
        EXPECT_NEAR(bone.worldY, y, 1e-3f);
        EXPECT_NEAR(bone.GetWorldRotationX(), rotation, 1e-2f);
    }

    std::unique_ptr<SkeletonData> m_Data;
    std::unique_ptr<Skeleton> m_Skeleton;
};

TEST_F(SpineConstraintsTest, TwoBoneIkReachesTheTargetOnTheBendSide)
{
    // Two bones of length 10 reaching (10, 10) meet at a right angle.
    struct Case
    {
        int bend;
        float upperRotation, lowerX, lowerY, lowerRotation;
    };
    const Case cases[] = {{-1, 90, 0, 10, 0}, {1, 0, 10, 0, 90}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.bend);
        m_Skeleton->FindIkConstraint("arm")->bendDirection = test.bend;
        ExpectAt(Posed("upper"), 0, 0, test.upperRotation);
        const Bone& lower = Posed("lower");
        ExpectAt(lower, test.lowerX, test.lowerY, test.lowerRotation);
        float tipX, tipY;
        lower.LocalToWorld(10, 0, tipX, tipY);
        EXPECT_NEAR(tipX, 10, 1e-3f);
        EXPECT_NEAR(tipY, 10, 1e-3f);
        // The local pose is left alone.
        EXPECT_FLOAT_EQ(lower.rotation, 0);
    }

    // Out of reach the bones point straight at the target; with no mix they keep their pose.
    m_Skeleton->FindBone("target")->x = 40;
    m_Skeleton->FindBone("target")->y = 0;
    ExpectAt(Posed("lower"), 10, 0, 0);
    m_Skeleton->FindBone("target")->y = 40;
    ExpectAt(Posed("lower"), 10 * std::cos(std::atan2(40.f, 40.f)), 10 * std::sin(std::atan2(40.f, 40.f)),
             45);
    m_Skeleton->FindIkConstraint("arm")->mix = 0;
    ExpectAt(Posed("upper"), 0, 0, 0);
    ExpectAt(Posed("lower"), 10, 0, 0);
}

TEST_F(SpineConstraintsTest, TwoBoneIkUnderANonUniformScaleStillReaches)
{
    m_Skeleton->FindBone("upper")->scaleY = 2;
    for (float ty : {10.f, 5.f, -8.f}) {
        SCOPED_TRACE(ty);
        m_Skeleton->FindBone("target")->y = ty;
        const Bone& lower = Posed("lower");
        float tipX, tipY;
        lower.LocalToWorld(10, 0, tipX, tipY);
        EXPECT_NEAR(tipX, 10, 1e-2f);
        EXPECT_NEAR(tipY, ty, 1e-2f);
    }
}

TEST_F(SpineConstraintsTest, OneBoneIkTurnsTowardTheTargetByItsMix)
{
    // From (-5, 0) toward (10, 10), half way.
    const float full = std::atan2(10.f, 15.f) * 180 / 3.14159265f;
    ExpectAt(Posed("pointer"), -5, 0, full / 2);
    m_Skeleton->FindIkConstraint("aim")->mix = 1;
    ExpectAt(Posed("pointer"), -5, 0, full);
    // Under a flipped skeleton the aim is mirrored.
    m_Skeleton->flipX = true;
    ExpectAt(Posed("pointer"), 5, 0, 180 - full);
}

TEST_F(SpineConstraintsTest, TransformConstraintFollowsTheTargetInWorldSpace)
{
    const Bone& follower = Posed("follower");
    const float c40 = std::cos(40 * 3.14159265f / 180), s40 = std::sin(40 * 3.14159265f / 180);
    // The target's point (1, 2), its rotation plus 5, half way to its scale plus 0.5.
    ExpectAt(follower, 20 + 3 * c40 - 2 * s40, -4 + 3 * s40 + 2 * c40, 45);
    EXPECT_NEAR(follower.GetWorldScaleX(), 2.75f, 1e-4f);
    EXPECT_NEAR(follower.GetWorldScaleY(), 1, 1e-4f);
    EXPECT_NEAR(follower.GetWorldRotationY(), 135, 1e-2f);
    EXPECT_FALSE(follower.appliedValid);
}

TEST_F(SpineConstraintsTest, TransformConstraintInLocalAndRelativeModes)
{
    auto& data = *m_Data->transformConstraints[0];
    data.local = true;
    m_Skeleton->UpdateCache();
    // Local: the follower's local values move to the guide's plus the offsets.
    const Bone& local = Posed("follower");
    EXPECT_NEAR(local.ax, 21, 1e-4f);
    EXPECT_NEAR(local.ay, -2, 1e-4f);
    EXPECT_NEAR(local.arotation, 45, 1e-4f);
    EXPECT_NEAR(local.ascaleX, 2 + (3 - 2 + 0.5f) * 0.5f, 1e-4f);

    data.relative = true;
    const Bone& relative = Posed("follower");
    EXPECT_NEAR(relative.ax, 3 + 21, 1e-4f);
    EXPECT_NEAR(relative.arotation, 10 + 45, 1e-4f);
    EXPECT_NEAR(relative.ascaleX, 2 * ((3 - 1 + 0.5f) * 0.5f + 1), 1e-4f);
}

TEST_F(SpineConstraintsTest, PathConstraintsPlaceBonesAlongThePath)
{
    // The track runs straight up from (0, 0) to (0, 30).
    ExpectAt(Posed("bead"), 0, 15, 90);
    ExpectAt(Posed("chain1"), 0, 0, 90);
    ExpectAt(Posed("chain2"), 0, 10, 90);

    auto& rail = *m_Skeleton->FindPathConstraint("rail");
    // Past the end the path runs on in a straight line.
    rail.position = 40;
    ExpectAt(Posed("bead"), 0, 40, 90);
    rail.position = -5;
    ExpectAt(Posed("bead"), 0, -5, 90);
    rail.translateMix = 0.5f;
    rail.position = 10;
    ExpectAt(Posed("bead"), 0, 5, 90);

    // An order far past the number of constraints still runs, after the others.
    m_Data->pathConstraints[0]->order = 50;
    m_Skeleton->UpdateCache();
    ExpectAt(Posed("bead"), 0, 5, 90);
}
}
