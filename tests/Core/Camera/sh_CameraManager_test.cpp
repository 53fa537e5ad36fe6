// The camera manager's slots over real view cameras: ids handed out and reused, switches that must be
// ignored, removal of the current camera, and the reset with and without a cart camera.
#include "Core/Camera/sh_CameraManager.h"

#include "Core/Camera/sh_CameraController.h"
#include "Plinth/ViewCamera.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace CameraManagerTests
{
namespace
{
using KettleCore::Camera::CameraController;
using KettleCore::Camera::CameraManager;

// The near plane 1 and far plane 100 differ on purpose from the 0.1 and 15 expected after the
// manager takes a camera, so a camera it left untouched would fail that check.
std::unique_ptr<CViewCamera> NewCamera()
{
    return std::make_unique<CViewCamera>(CViewCamera::kAspectModeFixed, 0.9f, 1.0f, 100.0f, 1.5f);
}

void ExpectAt(const CViewCamera& camera, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(camera.GetPosition().x, x);
    EXPECT_FLOAT_EQ(camera.GetPosition().y, y);
    EXPECT_FLOAT_EQ(camera.GetPosition().z, z);
}

// Writes its name into a shared journal on every update and reset.
class JournalController : public CameraController
{
public:
    // The journal is borrowed, so it has to outlive the controller. The controllers share one
    // journal, which makes the order of calls across them visible.
    JournalController(CViewCamera* camera, std::string name, std::vector<std::string>* journal)
        : CameraController(camera), m_Name(std::move(name)), m_Journal(journal)
    {}
    // std::to_string prints a float with six decimals, so an update with 0.25 is written as "c2
    // update 0.250000".
    void Update(float dt) override { m_Journal->push_back(m_Name + " update " + std::to_string(dt)); }
    void Reset() override
    {
        CameraController::Reset();
        m_Journal->push_back(m_Name + " reset");
    }

private:
    std::string m_Name;
    std::vector<std::string>* m_Journal;
};

// The fixture owns the cameras and controllers while the manager gets raw pointers. Controllers
// are declared after the cameras they point at, so they are destroyed first.
class CameraManagerSlots : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Engine = NewCamera();
        m_Engine->LookAt(Plinth::V3{1.0f, 2.0f, 3.0f}, Plinth::V3{0.0f, 0.0f, 0.0f},
                         Plinth::V3{0.0f, 0.0f, 1.0f});
        // The engine camera has to be posed and current before the manager is built: the
        // constructor takes the current camera as slot 0, and its pose at that moment is what a
        // reset brings back.
        CViewCamera::SetCurrent(m_Engine.get());
        m_Manager = std::make_unique<CameraManager>();
        for (int i = 0; i < 2; ++i) {
            m_Cameras.push_back(NewCamera());
            m_Controllers.push_back(std::make_unique<JournalController>(
                m_Cameras.back().get(), "c" + std::to_string(i + 1), &m_Journal));
        }
    }
    void TearDown() override
    {
        // The manager goes while its cameras and controllers still exist. The static current
        // pointer is cleared next, before m_Engine is destroyed with the fixture.
        m_Manager.reset();
        CViewCamera::SetCurrent(nullptr);
    }

    // The index counts from 0 but slot 0 is the engine camera, so in a fresh manager Add(0)
    // returns 1 and Add(1) returns 2.
    int32_t Add(size_t index)
    {
        return m_Manager->AddCamera(m_Cameras[index].get(), m_Controllers[index].get());
    }

    std::unique_ptr<CViewCamera> m_Engine;
    std::unique_ptr<CameraManager> m_Manager;
    std::vector<std::unique_ptr<CViewCamera>> m_Cameras;
    std::vector<std::unique_ptr<JournalController>> m_Controllers;
    std::vector<std::string> m_Journal;
};

TEST_F(CameraManagerSlots, TakesTheEngineCameraAsDefaultSlotWithTheSharedPlanes)
{
    EXPECT_EQ(m_Manager->GetDefaultCameraID(), 0);
    EXPECT_EQ(m_Manager->GetDefaultCamera(), m_Engine.get());
    EXPECT_FLOAT_EQ(m_Engine->GetNear(), 0.1f);
    EXPECT_FLOAT_EQ(m_Engine->GetFar(), 15.0f);
    // Nothing switches yet: the engine camera keeps its pose.
    EXPECT_EQ(m_Manager->GetCurrentCameraID(), -1);
    ExpectAt(*m_Engine, 1.0f, 2.0f, 3.0f);
}

TEST_F(CameraManagerSlots, EmptiedSlotsAreReusedLowestFirst)
{
    EXPECT_EQ(Add(0), 1);
    EXPECT_EQ(Add(1), 2);
    m_Manager->RemoveCamera(1);
    EXPECT_EQ(m_Manager->GetCameraController(1), nullptr);
    EXPECT_EQ(m_Manager->GetCameraController(2), m_Controllers[1].get());
    // The second camera still sits in slot 2, so this also shows that one camera may fill two
    // slots. The slots are now 0 to 2, which makes -1 and 3 the nearest ids outside them.
    EXPECT_EQ(Add(1), 1);
    EXPECT_EQ(m_Manager->GetCameraController(1), m_Controllers[1].get());
    EXPECT_EQ(m_Manager->GetCameraController(-1), nullptr);
    EXPECT_EQ(m_Manager->GetCameraController(3), nullptr);
}

TEST_F(CameraManagerSlots, SwitchMakesTheCameraCurrentAtTheNeutralPose)
{
    Add(0);
    m_Manager->SwitchToCamera(1);
    EXPECT_EQ(m_Manager->GetCurrentCameraID(), 1);
    EXPECT_EQ(CViewCamera::GetCurrent(), m_Cameras[0].get());
    ExpectAt(*m_Cameras[0], 0.0f, 0.5f, 1.0f);
    EXPECT_FLOAT_EQ(m_Cameras[0]->GetTarget().z, -15.0f);
}

TEST_F(CameraManagerSlots, InvalidSwitchesChangeNothing)
{
    Add(0);
    Add(1);
    m_Manager->RemoveCamera(2);
    m_Manager->SwitchToCamera(1);
    // Moved off the neutral pose, so a switch that was refused but still posed the camera again
    // would show.
    m_Cameras[0]->LookAt(Plinth::V3{4.0f, 4.0f, 4.0f}, Plinth::V3{0.0f, 0.0f, 0.0f});
    // One id below the range, the emptied slot 2, the first id past the end and one far past it.
    for (const int32_t id : {-1, 2, 3, 99}) {
        SCOPED_TRACE(id);
        m_Manager->SwitchToCamera(id);
        EXPECT_EQ(m_Manager->GetCurrentCameraID(), 1);
        EXPECT_EQ(CViewCamera::GetCurrent(), m_Cameras[0].get());
        ExpectAt(*m_Cameras[0], 4.0f, 4.0f, 4.0f);
    }
}

TEST_F(CameraManagerSlots, RemovingTheCurrentCameraSwitchesToTheDefaultFirst)
{
    Add(0);
    m_Manager->SwitchToCamera(1);
    m_Manager->RemoveCamera(1);
    EXPECT_EQ(m_Manager->GetCurrentCameraID(), 0);
    EXPECT_EQ(CViewCamera::GetCurrent(), m_Engine.get());
    // The engine camera started at (1, 2, 3), so the neutral pose here proves a full switch and
    // not just a changed id.
    ExpectAt(*m_Engine, 0.0f, 0.5f, 1.0f);
    EXPECT_EQ(m_Manager->GetCameraController(1), nullptr);
}

TEST_F(CameraManagerSlots, ResetResetsEveryControllerThenSwitchesToTheCartCameraIfSet)
{
    struct Case
    {
        int32_t cartId;
        int32_t currentAfter;
    };
    for (const Case& c : {Case{-1, 1}, Case{2, 2}}) {
        SCOPED_TRACE(c.cartId);
        // The previous round left another camera current, and a new manager would take that one as
        // its default slot.
        CViewCamera::SetCurrent(m_Engine.get());
        m_Manager = std::make_unique<CameraManager>();
        m_Journal.clear();
        Add(0);
        Add(1);
        m_Manager->SwitchToCamera(1);
        m_Manager->SetCartCameraID(c.cartId);
        // Displaced so that the default controller's reset has something to undo. That controller
        // writes no journal entry, hence two entries for three slots.
        m_Engine->LookAt(Plinth::V3{7.0f, 7.0f, 7.0f}, Plinth::V3{0.0f, 0.0f, 0.0f});
        m_Manager->Reset();
        EXPECT_EQ(m_Journal, (std::vector<std::string>{"c1 reset", "c2 reset"}));
        EXPECT_EQ(m_Manager->GetCurrentCameraID(), c.currentAfter);
        // The default controller puts the engine camera back where the manager found it.
        ExpectAt(*m_Engine, 1.0f, 2.0f, 3.0f);
    }
}

TEST_F(CameraManagerSlots, UpdateReachesTheControllersInSlotOrderSkippingEmptiedSlots)
{
    Add(0);
    Add(1);
    m_Manager->RemoveCamera(1);
    m_Manager->UpdateControllers(0.25f);
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"c2 update 0.250000"}));
}
}
}
