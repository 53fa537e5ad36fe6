// The free camera controller: moves by the mapped move actions, drag turns that start without a jump,
// the pitch kept short of vertical while yaw and movement still apply, and forward and backward bound
// to drags of the primary touch.
#include "Core/Camera/sh_FreeCameraController.h"

#include "Core/Camera/CameraTestSupport.h"
#include "Core/Camera/MoveInput.h"
#include "Framework/Core/Input/ovInputBindingSet.h"
#include "Framework/InputTouchFixture.h"
#include "Plinth/ViewCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace FreeCameraTests
{
namespace
{
using namespace CameraTest;
using KettleCore::Camera::FreeCameraController;

constexpr float kPi = 3.14159265f;
// At dt 0.1, a pointer travel of 1/60 turns by a quarter turn (the rate is about 300 pi).
constexpr float kDt = 0.1f;
constexpr float kQuarter = 1.0f / 60.0f;

class FreeCamera : public ::testing::Test
{
protected:
    // At the origin looking down -z, right along +x.
    FreeCamera() { m_Camera.LookAt({0, 0, 0}, {0, 0, -1}, {0, 1, 0}); }

    void Frame(float dt)
    {
        m_Controller.CheckInput(m_Input);
        m_Controller.Update(dt);
    }

    CViewCamera m_Camera{CViewCamera::kAspectModeFixed, 1.0f, 0.1f, 15.0f, 1.5f};
    FreeCameraController m_Controller{&m_Camera};
    Orvane::CMappedInput m_Input;
};

TEST_F(FreeCamera, MovesFourUnitsASecondAlongEachMappedAction)
{
    const struct
    {
        std::vector<int32_t> buttons;
        Vec position;
    } cases[] = {
        {{kForward}, {0, 0, -1}},
        {{kBackward}, {0, 0, 1}},
        {{kForward, kBackward}, {0, 0, 0}},
        {{kStrafeLeft}, {-1, 0, 0}},
        {{kStrafeRight}, {1, 0, 0}},
        {{kUp}, {0, 1, 0}},
        {{kDown}, {0, -1, 0}},
        {{kForward, kStrafeRight, kUp}, {1, 1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "buttons " << c.buttons.size() << ", first " << c.buttons[0]);
        m_Camera.LookAt({0, 0, 0}, {0, 0, -1}, {0, 1, 0});
        m_Input.Clear();
        for (int32_t button : c.buttons)
            m_Input.AddButton(button);
        Frame(0.25f);
        ExpectVector(m_Camera.GetPosition(), c.position);
        ExpectVector(m_Camera.GetDirection(), {0, 0, -1});
    }
    // The axes are read again every frame: without input the camera stays.
    m_Input.Clear();
    Frame(0.25f);
    ExpectVector(m_Camera.GetPosition(), {1, 1, -1});
}

TEST_F(FreeCamera, DragTurnsWithoutAJumpAndThePitchStopsShortOfVertical)
{
    const float c8 = std::cos(kPi / 8.0f);
    const float s8 = std::sin(kPi / 8.0f);

    Drag(m_Input, 0.5f, 0.5f, true);
    Frame(kDt);
    ExpectVector(m_Camera.GetDirection(), {0, 0, -1});

    Drag(m_Input, 0.5f + kQuarter, 0.5f);
    Frame(kDt);
    ExpectVector(m_Camera.GetDirection(), {-1, 0, 0}, 1e-4f);

    // Released: the pointer is where it was, so nothing turns.
    m_Input.Clear();
    Frame(kDt);
    ExpectVector(m_Camera.GetDirection(), {-1, 0, 0}, 1e-4f);

    // An eighth of a quarter down.
    Drag(m_Input, 0.5f + kQuarter, 0.5f + kQuarter / 4.0f);
    Frame(kDt);
    ExpectVector(m_Camera.GetDirection(), {-c8, -s8, 0}, 1e-4f);

    // Three more eighths would look straight down: the pitch stays, the yaw and the move apply.
    Drag(m_Input, 0.5f + 2.0f * kQuarter, 0.5f + kQuarter, false, {kForward});
    Frame(kDt);
    ExpectVector(m_Camera.GetDirection(), {0, -s8, c8}, 1e-4f);
    ExpectVector(m_Camera.GetPosition(), {-0.4f * c8, -0.4f * s8, 0}, 1e-4f);
}

class FreeCameraTouch : public InputTest::TouchFixture
{
protected:
    void Frame(float dt)
    {
        m_Input.Clear();
        m_Bindings.Evaluate(m_Input);
        m_Controller.CheckInput(m_Input);
        m_Controller.Update(dt);
    }

    CViewCamera m_Camera{CViewCamera::kAspectModeFixed, 1.0f, 0.1f, 15.0f, 1.5f};
    FreeCameraController m_Controller{&m_Camera};
    Orvane::CInputBindingSet m_Bindings;
    Orvane::CMappedInput m_Input;
};

TEST_F(FreeCameraTouch, ADownwardDragFliesForwardAndAnUpwardOneBack)
{
    m_Camera.LookAt({0, 0, 0}, {0, 0, -1}, {0, 1, 0});
    FreeCameraController::RegisterInput(nullptr);
    FreeCameraController::RegisterInput(&m_Bindings);
    const struct
    {
        int32_t phase;
        float pixelY;
        float z;
    } frames[] = {
        {InputTest::kBegan, 50, 0},       {InputTest::kMoved, 60, -1}, {InputTest::kMoved, 70, -2},
        {InputTest::kStationary, 70, -2}, {InputTest::kMoved, 40, -1}, {InputTest::kStationary, 40, -1},
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(testing::Message() << "phase " << f.phase << " at " << f.pixelY);
        Touch(1, f.phase, 100, f.pixelY);
        MergeTouches();
        Frame(0.25f);
        ExpectVector(m_Camera.GetPosition(), {0, 0, f.z});
    }
}
}
}
