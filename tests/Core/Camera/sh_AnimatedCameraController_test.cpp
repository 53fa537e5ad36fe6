// The animated camera controller over the build's track fixtures (tests/data/core/tracks): poses at
// given times worked out from the track, the time kept within the track, the initial pose taken from
// the track's start only with a camera, and a pack that is no camera track refused; and the game
// volume's sample flight track looking at the origin all the way.
#include "Core/Camera/sh_AnimatedCameraController.h"

#include "Core/Camera/CameraTestSupport.h"
#include "Framework/LuaScriptFixture.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "Plinth/ViewCamera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace AnimatedCameraTests
{
namespace
{
using CameraTest::ExpectVector;
using CameraTest::Vec;
using KettleCore::Camera::AnimatedCameraController;

constexpr float kHalf = 0.70710678f;

class AnimatedCamera : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Plinth::VirtualFileSystem::Mount(&m_Tracks, Plinth::VirtualFileSystem::kMountFront);
    }
    void TearDown() override { Plinth::VirtualFileSystem::Unmount(&m_Tracks); }

    CViewCamera m_Camera{CViewCamera::kAspectModeFixed, 1.0f, 0.25f, 50.0f, 1.5f};

private:
    CVolumeDir_Ios m_Tracks{SKYHAUL_CORE_TRACKS_DIR};
};

// Sweep.atp over 2 s: position (0, 0, 5) to (4, 0, 5), a quarter turn about y from looking down -z to
// looking down -x at distance 4, fov 0.5 to 1, far plane 10 to 20.
TEST_F(AnimatedCamera, PosesTheCameraAlongTheTrackWithinItsLength)
{
    AnimatedCameraController controller(&m_Camera, "Sweep.atp");
    EXPECT_FLOAT_EQ(controller.GetTrackLength(), 2.0f);
    ExpectVector(controller.GetInitialPosition(), {0, 0, 5});
    ExpectVector(controller.GetInitialLookAtTarget(), {0, 0, 1});
    ExpectVector(controller.GetInitialUpDirection(), {0, 1, 0});
    EXPECT_FLOAT_EQ(controller.GetInitialFov(), 0.5f);
    // The flight cameras' planes replace the track's far plane until the next update.
    EXPECT_FLOAT_EQ(m_Camera.GetNear(), 0.1f);
    EXPECT_FLOAT_EQ(m_Camera.GetFar(), 15.0f);

    const float d = 4.0f * kHalf;
    const struct
    {
        float dt;
        float time;
        bool finished;
        Vec position, target;
        float fov, far;
    } steps[] = {
        {0.5f, 0.5f, false, {1, 0, 5}, {}, 0.625f, 12.5f},
        {0.5f, 1.0f, false, {2, 0, 5}, {2 - d, 0, 5 - d}, 0.75f, 15.0f},
        {0.75f, 1.75f, false, {3.5f, 0, 5}, {}, 0.9375f, 18.75f},
        {0.75f, 2.0f, true, {4, 0, 5}, {0, 0, 5}, 1.0f, 20.0f},
        {3.0f, 2.0f, true, {4, 0, 5}, {0, 0, 5}, 1.0f, 20.0f},
        {-0.5f, 1.5f, false, {3, 0, 5}, {}, 0.875f, 17.5f},
        {-9.0f, 0.0f, false, {0, 0, 5}, {0, 0, 1}, 0.5f, 10.0f},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << "by " << s.dt << " to " << s.time);
        controller.Update(s.dt);
        EXPECT_FLOAT_EQ(controller.GetTime(), s.time);
        EXPECT_EQ(controller.IsFinished(), s.finished);
        ExpectVector(m_Camera.GetPosition(), s.position);
        ExpectVector(controller.GetPositionOffset(), {s.position.x, s.position.y, s.position.z - 5});
        // Only at the keys and half way between them is the turn's angle known by hand.
        if (s.time == 0.0f || s.time == 1.0f || s.time == 2.0f) {
            ExpectVector(m_Camera.GetTarget(), s.target);
            ExpectVector(controller.GetLookAtOffset(), {s.target.x, s.target.y, s.target.z - 1});
        }
        EXPECT_NEAR(m_Camera.GetFov(), s.fov, 1e-5f);
        EXPECT_NEAR(controller.GetFovOffset(), s.fov - 0.5f, 1e-5f);
        EXPECT_NEAR(m_Camera.GetFar(), s.far, 1e-4f);
        EXPECT_FLOAT_EQ(m_Camera.GetNear(), 0.1f);
    }

    controller.Update(1.0f);
    controller.Reset();
    EXPECT_FLOAT_EQ(controller.GetTime(), 0.0f);
    ExpectVector(m_Camera.GetTarget(), {0, 0, 1});

    controller.ClearAnimation();
    m_Camera.LookAt({9, 9, 9}, {0, 0, 0});
    controller.Update(0.5f);
    controller.Reset();
    ExpectVector(m_Camera.GetPosition(), {9, 9, 9});
    EXPECT_FLOAT_EQ(controller.GetTrackLength(), 0.0f);
}

TEST_F(AnimatedCamera, WithoutACameraTheTrackLoadsButTheInitialPoseStays)
{
    AnimatedCameraController controller;
    EXPECT_FALSE(controller.IsFinished());
    controller.SetupAnimation("Sweep.atp");
    EXPECT_FLOAT_EQ(controller.GetTrackLength(), 2.0f);
    ExpectVector(controller.GetInitialPosition(), {1, 0, 2});
    EXPECT_FLOAT_EQ(controller.GetInitialFov(), 0.7853982f);
    controller.Update(5.0f);
    EXPECT_FLOAT_EQ(controller.GetTime(), 0.0f) << "nothing plays without a camera";
    EXPECT_FALSE(controller.IsFinished());

    // Attached later, it shows the track's start on reset.
    controller.SetViewCamera(&m_Camera);
    ExpectVector(m_Camera.GetPosition(), {0, 0, 5});
    controller.Update(5.0f);
    EXPECT_TRUE(controller.IsFinished());
}

TEST_F(AnimatedCamera, APackThatIsNoCameraTrackIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    AnimatedCameraController controller;
    EXPECT_DEATH(controller.SetupAnimation("NoRotation.atp"),
                 "Failed to load camera track \"NoRotation.atp\"");
    EXPECT_DEATH(controller.SetupAnimation("Missing.atp"), "Failed to open \"Missing.atp\"");
}
class AnimatedCameraScript : public LuaScriptsOn<AnimatedCamera>
{
protected:
    AnimatedCameraScript() : LuaScriptsOn("AnimatedCamera") {}
};

TEST_F(AnimatedCameraScript, SetsUpAndClearsTheTrack)
{
    AnimatedCameraController controller;
    controller.SetViewCamera(&m_Camera);
    SetGlobal("a", &controller);
    Run(R"(
        a:SetupAnimation('Sweep.atp')
        assert(a:GetAnimationLength() == 2)
    )");
    ExpectVector(controller.GetInitialLookAtTarget(), {0, 0, 1});
    Run(R"(
        a:ClearAnimation()
        assert(a:GetAnimationLength() == 0)
    )");
}
TEST(FlightCameraTrack, TheSampleSwingsRoundTheOriginLookingAtItWithZUp)
{
    CVolumePkf_Ios game(SKYHAUL_TEST_RESOURCE_DIR "VFS/Data-iOS");
    Plinth::VirtualFileSystem::Mount(&game, Plinth::VirtualFileSystem::kMountFront);
    CViewCamera camera(CViewCamera::kAspectModeFixed, 1.0f, 0.1f, 15.0f, 1.5f);
    AnimatedCameraController controller(&camera, "Cameras/FlightCamera.atp");
    EXPECT_FLOAT_EQ(controller.GetTrackLength(), 4.0f);
    const Vec positions[] = {{4, 0, 2}, {2.828427f, 2.828427f, 2}, {0, 4, 2}};
    for (const Vec& position : positions) {
        SCOPED_TRACE(controller.GetTime());
        ExpectVector(camera.GetPosition(), position, 1e-4f);
        ExpectVector(camera.GetTarget(), {0, 0, 0}, 1e-4f);
        // Looking down at the origin from height 2 at distance 4, z up.
        EXPECT_NEAR(camera.GetUp().z, 0.8944272f, 1e-4f);
        controller.Update(2.0f);
    }
    EXPECT_TRUE(controller.IsFinished());
    Plinth::VirtualFileSystem::Unmount(&game);
}
}
}
