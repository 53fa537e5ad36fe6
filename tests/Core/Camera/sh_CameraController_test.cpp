// The base camera controller: the initial pose applied on attach and on Reset only, the screen height
// from the camera's rays, and the method table driven from Lua.
#include "Core/Camera/sh_AnimatedCameraController.h"
#include "Core/Camera/sh_CameraController.h"
#include "Core/Camera/sh_FollowingCameraController.h"
#include "Core/Camera/sh_FreeCameraController.h"

#include "Framework/LuaScriptFixture.h"
#include "Plinth/ViewCamera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace CameraControllerTests
{
namespace
{
using KettleCore::Camera::CameraController;

// Compares x, y and z; w is ignored, so positions and directions can both be passed.
void ExpectVector(const Plinth::V4& actual, float x, float y, float z)
{
    EXPECT_NEAR(actual.x, x, 1e-5f);
    EXPECT_NEAR(actual.y, y, 1e-5f);
    EXPECT_NEAR(actual.z, z, 1e-5f);
}

// Starts from a camera with a pose of its own, (7, 7, 7), so that a controller moving it at the
// wrong moment shows.
TEST(CameraController, AppliesTheInitialPoseOnAttachAndResetOnly)
{
    CViewCamera camera(CViewCamera::kAspectModeFixed, 1.0f, 0.1f, 15.0f, 1.5f);
    camera.LookAt({7, 7, 7}, {0, 0, 0}, {0, 0, 1});
    // Passing the camera to the constructor leaves its pose alone, unlike SetViewCamera below,
    // which applies the initial pose at once.
    CameraController bound(&camera);
    ExpectVector(camera.GetPosition(), 7, 7, 7);

    CameraController controller;
    // The pose is stored before a camera is there; attaching then has to carry all of it over.
    controller.SetInitialPosition({0, 0, 5, 0});
    controller.SetInitialLookAtTarget({0, 1, 0, 0});
    controller.SetInitialUpDirection({0, 0, 1, 0});
    controller.SetInitialFov(0.5f);
    controller.SetViewCamera(&camera);
    ExpectVector(camera.GetPosition(), 0, 0, 5);
    ExpectVector(camera.GetTarget(), 0, 1, 0);
    EXPECT_FLOAT_EQ(camera.GetFov(), 0.5f);

    // With a camera attached the setters still only store: it stays at (0, 0, 5) until Reset moves
    // it to (2, 0, 0).
    controller.SetInitialPosition({2, 0, 0, 0});
    controller.SetInitialFov(0.25f);
    ExpectVector(camera.GetPosition(), 0, 0, 5);
    controller.Reset();
    ExpectVector(camera.GetPosition(), 2, 0, 0);
    EXPECT_FLOAT_EQ(camera.GetFov(), 0.25f);
}

TEST(CameraController, ScreenHeightIsTheWorldHeightSeenAtADepthFromTheInitialPosition)
{
    CViewCamera camera(CViewCamera::kAspectModeFixed, 1.0f, 0.1f, 15.0f, 1.5f);
    CameraController controller;
    controller.SetInitialPosition({0, 0, 5, 0});
    controller.SetInitialFov(0.6f);
    controller.SetViewCamera(&camera);
    // Looking down -z: the top and bottom rays are (0, +-tan(0.3), -1).
    const float halfTan = std::tan(0.3f);
    // The point lies 5 in front of the camera at z = 5, and half the fov of 0.6 is 0.3, so the
    // height is 2 * 5 * tan(0.3), about 3.09.
    EXPECT_NEAR(controller.GetScreenHeight({0, 0, 0, 0}), 10.0f * halfTan, 1e-5f);
    // Only depth counts: z = 2 is 3 away along the view, giving 6 * tan(0.3), while x = 4 and y =
    // 9 change nothing.
    EXPECT_NEAR(controller.GetScreenHeight({4, 9, 2, 0}), 6.0f * halfTan, 1e-5f);
}

class CameraControllerScript : public LuaScriptFixture
{
protected:
    CameraControllerScript() : LuaScriptFixture("CameraController") {}

    // Deletes the controller before the base fixture is torn down; left to the member's
    // destructor, it would go only afterwards.
    void TearDown() override
    {
        m_Controller.reset();
        LuaScriptFixture::TearDown();
    }

    CViewCamera m_Camera{CViewCamera::kAspectModeFixed, 1.0f, 0.1f, 15.0f, 1.5f};
    std::unique_ptr<CameraController> m_Controller = std::make_unique<CameraController>();
};

TEST_F(CameraControllerScript, SetsThePoseThatResetAppliesAndReadsItBack)
{
    // Attached while the controller still has its default pose, which puts the camera at (1, 0,
    // 2), the position checked after the script.
    m_Controller->SetViewCamera(&m_Camera);
    // The unique_ptr keeps ownership; Lua gets a plain pointer, so scripts may use c only while
    // the test holds the controller.
    SetGlobal("c", m_Controller.get());
    // Vectors come back as tables with x, y and z; p.w == nil checks that the fourth component is
    // not handed out. The fov is compared with a tolerance because 0.6 is not exact as a float.
    Run(R"(
        c:SetInitialPosition({x = 0, y = 0, z = 5})
        c:SetInitialLookAtTarget({x = 0, y = 2, z = 5})
        c:SetInitialUpDirection({x = 0, y = 0, z = 1})
        c:SetInitialFov(0.6)
        local p = c:GetInitialPosition()
        assert(p.x == 0 and p.y == 0 and p.z == 5 and p.w == nil)
        local t = c:GetInitialLookAtTarget()
        assert(t.x == 0 and t.y == 2 and t.z == 5)
        local u = c:GetInitialUpDirection()
        assert(u.x == 0 and u.y == 0 and u.z == 1)
        assert(math.abs(c:GetInitialFov() - 0.6) < 1e-6)
    )");
    ExpectVector(m_Camera.GetPosition(), 1, 0, 2);
    m_Controller->Reset();
    ExpectVector(m_Camera.GetPosition(), 0, 0, 5);
    // From (0, 0, 5) to the target (0, 2, 5) is (0, 2, 0), which normalises to (0, 1, 0).
    ExpectVector(m_Camera.GetDirection(), 0, 1, 0);
    EXPECT_NEAR(m_Camera.GetFov(), 0.6f, 1e-6f);

    // The camera now looks down -z, so the up direction has to change too: the earlier (0, 0, 1)
    // would be parallel to the view.
    Run(R"(
        c:SetInitialLookAtTarget({x = 0, y = 0, z = 0})
        c:SetInitialUpDirection({x = 0, y = 1, z = 0})
    )");
    m_Controller->Reset();
    // From z = 5 to z = 1 the depth is 4, so the height is 2 * 4 * tan(0.3).
    Run(R"(
        local h = c:GetScreenHeight({x = 0, y = 0, z = 1})
        assert(math.abs(h - 8 * math.tan(0.3)) < 1e-5, h)
    )");
}
TEST_F(CameraControllerScript, APartialVectorReadsItsMissingOrNonNumericFieldsAsZero)
{
    SetGlobal("c", m_Controller.get());
    // A string that reads as a number counts as one, so '2' gives 2, while 'left' and absent
    // fields give 0.
    Run(R"(
        c:SetInitialPosition({y = 4})
        c:SetInitialLookAtTarget({x = 'left', y = '2', z = 3})
        local p = c:GetInitialPosition()
        assert(p.x == 0 and p.y == 4 and p.z == 0)
        local t = c:GetInitialLookAtTarget()
        assert(t.x == 0 and t.y == 2 and t.z == 3)
    )");
    // The leniency is for fields only; an argument that is no table at all is an error.
    EXPECT_EQ(Fail("c:SetInitialUpDirection(1)"),
              "Lua parameter mismatch: parameter number 1, expected of type \"const Vector3\"");
}

TEST_F(CameraControllerScript, EachKindHandsOutItselfAsTheBaseController)
{
    KettleCore::Camera::FollowingCameraController following;
    KettleCore::Camera::FreeCameraController free;
    KettleCore::Camera::AnimatedCameraController animated;
    SetGlobal("following", &following);
    SetGlobal("free", &free);
    SetGlobal("animated", &animated);
    // The derived tables lack the base methods, so a script must go through GetBaseController. The
    // index gives each controller its own fov, 0.25, 0.5 and 0.75, so a handle leading to the
    // wrong object would show.
    Run(R"(
        for i, c in ipairs({following, free, animated}) do
            assert(c.SetInitialFov == nil)
            c:GetBaseController():SetInitialFov(0.25 * i)
        end
    )");
    EXPECT_FLOAT_EQ(following.GetInitialFov(), 0.25f);
    EXPECT_FLOAT_EQ(free.GetInitialFov(), 0.5f);
    EXPECT_FLOAT_EQ(animated.GetInitialFov(), 0.75f);
}
}
}
