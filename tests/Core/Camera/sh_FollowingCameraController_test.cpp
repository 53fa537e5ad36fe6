// The following camera controller: no move without a target, a rigid follow at the offsets in the
// target's frame, a turning target turning the camera with it, and world offsets taken into the frame
// the target has when they are given.
#include "Core/Camera/sh_FollowingCameraController.h"

#include "Core/Camera/CameraTestSupport.h"
#include "Plinth/ViewCamera.h"

#include <gtest/gtest.h>

namespace FollowingCameraTests
{
namespace
{
using CameraTest::ExpectVector;
using CameraTest::TestTarget;
using KettleCore::Camera::FollowingCameraController;

class FollowingCamera : public ::testing::Test
{
protected:
    FollowingCamera() { m_Camera.LookAt({7, 7, 7}, {0, 0, 0}, {0, 0, 1}); }

    CViewCamera m_Camera{CViewCamera::kAspectModeFixed, 1.0f, 0.1f, 15.0f, 1.5f};
    FollowingCameraController m_Controller{&m_Camera};
    TestTarget m_Target;
};

TEST_F(FollowingCamera, StaysWithoutATargetAndFollowsRigidlyOnceAttached)
{
    m_Controller.Update(0.5f);
    ExpectVector(m_Camera.GetPosition(), {7, 7, 7});
    EXPECT_FLOAT_EQ(m_Camera.GetFov(), 1.0f);

    m_Target.position = {1, 2, 3, 0};
    m_Controller.SetTarget(&m_Target);
    ExpectVector(m_Camera.GetPosition(), {7, 7, 7});
    m_Controller.Update(0.5f);
    ExpectVector(m_Camera.GetPosition(), {1, 4, 0.5f});
    ExpectVector(m_Camera.GetTarget(), {1, 2, 3});
    EXPECT_FLOAT_EQ(m_Camera.GetFov(), 1.015f);

    m_Target.position = {-2, 2, 3, 0};
    m_Controller.SetFov(0.75f);
    m_Controller.Update(0.0f);
    ExpectVector(m_Camera.GetPosition(), {-2, 4, 0.5f});
    ExpectVector(m_Camera.GetTarget(), {-2, 2, 3});
    EXPECT_FLOAT_EQ(m_Camera.GetFov(), 0.75f);

    m_Controller.SetTarget(nullptr);
    m_Target.position = {9, 9, 9, 0};
    m_Controller.Update(0.0f);
    ExpectVector(m_Camera.GetPosition(), {-2, 4, 0.5f});
}

TEST_F(FollowingCamera, ATurningTargetTurnsBothOffsetsInTheSameFrame)
{
    m_Target.position = {1, 0, 1, 0};
    m_Controller.SetPositionOffset({0, 2, -2.5f, 0});
    m_Controller.SetLookAtOffset({0, 0, 1, 0});
    m_Controller.SetTarget(&m_Target);
    m_Controller.Update(0.0f);
    ExpectVector(m_Camera.GetPosition(), {1, 2, -1.5f});
    ExpectVector(m_Camera.GetTarget(), {1, 0, 2});

    m_Target.TurnQuarterAboutY();
    m_Controller.Update(0.0f);
    ExpectVector(m_Camera.GetPosition(), {-1.5f, 2, 1});
    ExpectVector(m_Camera.GetTarget(), {2, 0, 1});
}

TEST_F(FollowingCamera, WorldOffsetsAreTakenIntoTheFrameTheTargetHasWhenTheyAreGiven)
{
    m_Target.position = {1, 1, 1, 0};
    m_Target.TurnQuarterAboutY();
    // Given before the target: kept as they are until the target's frame takes them in.
    m_Controller.SetPositionOffset({1, 2, 3, 0});
    m_Controller.SetTarget(&m_Target);
    // Given with the target attached: taken into its frame at once.
    m_Controller.SetLookAtOffset({0, 0, 4, 0});
    m_Controller.Update(0.0f);
    ExpectVector(m_Camera.GetPosition(), {2, 3, 4});
    ExpectVector(m_Camera.GetTarget(), {1, 1, 5});

    // Turned back, the target carries both offsets with it: in its frame they were (-3, 2, 1) and
    // (-4, 0, 0).
    for (int i = 0; i < 3; ++i)
        m_Target.TurnQuarterAboutY();
    m_Controller.Update(0.0f);
    ExpectVector(m_Camera.GetPosition(), {-2, 3, 2});
    ExpectVector(m_Camera.GetTarget(), {-3, 1, 1});
}
}
}
