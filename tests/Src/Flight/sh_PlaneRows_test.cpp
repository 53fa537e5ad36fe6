// The plane's rows as the plane render manager sees them: the row nodes its row count makes, the
// section its front-row count and the cart's row give, and the level reset that shows every row again.
#include "Core/Camera/sh_CameraManager.h"
#include "Core/Render/RenderObject/sh_ObjModel.h"
#include "Core/Render/sh_RenderDataNode.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Framework/SceneFixture.h"
#include "Plinth/ViewCamera.h"
#include "Src/Flight/Aircraft/sh_Plane.h"
#include "Src/Flight/sh_Cart.h"
#include "Src/Render/sh_PlaneRenderManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace PlaneRowsTests
{
namespace
{
using KettleCore::Render::ObjModel;
using Skyhaul::Plane;
using Skyhaul::PlaneRenderManager;

constexpr int32_t kRows = 4;
constexpr int32_t kFrontRows = 2;

// Four rows along the aisle, two in front of the pantry and two behind it, rows at z 9 down to 6.
class PlaneRowsTest : public SceneTest::GLSuite
{
protected:
    void SetUp() override
    {
        GLSuite::SetUp();
        CViewCamera::SetCurrent(&m_Camera);
        // Its default camera is the current one.
        m_Cameras = std::make_unique<KettleCore::Camera::CameraManager>();
        m_Cameras->SwitchToDefaultCamera();
        m_Manager.Setup();
        m_Manager.SetCameraManager(m_Cameras.get());
        m_Plane.SetRenderManager(&m_Manager);
        m_Manager.SetCart(m_Plane.GetCart());
        m_Plane.SetDefaultRowClass(1);
        m_Plane.SetRowCount(kRows);
        m_Plane.SetFrontRowCount(kFrontRows);
        m_Plane.AddWaypoint_Kitchen(Vector3{0.0f, 0.0f, 10.0f, 0.0f});
        for (int32_t row = 0; row < kRows; ++row) {
            if (row == kFrontRows)
                m_Plane.AddWaypoint_Pantry(Vector3{0.0f, 0.0f, 7.5f, 0.0f}, "Pantry");
            const float z = 9.0f - static_cast<float>(row);
            m_Plane.AddWaypoint_Cabin(Vector3{0.0f, 0.0f, z, 0.0f}, row, z);
        }
        m_Plane.GetCart()->SetupWaypoints(m_Plane.GetWaypoints());
    }

    void TearDown() override
    {
        m_Cameras.reset();
        CViewCamera::SetCurrent(nullptr);
    }

    // The camera's near plane at viewZ, the cart in the row, and the plane's frame.
    void Frame(int32_t row, float viewZ)
    {
        const Plinth::V3 position{0.0f, -5.0f, viewZ + m_Camera.GetNear()};
        m_Camera.LookAt(position, Plinth::V3{0.0f, 0.0f, position.z});
        m_Plane.GetCart()->MoveToWaypoint(m_Plane.FindWaypointByRowNr(row), true);
        m_Plane.Update(0.0f);
    }

    // '1' per row whose two nodes are drawn, '0' per row whose nodes are not; '?' when they differ.
    std::string RowNodes() const
    {
        std::string out;
        for (int32_t row = 0; row < kRows; ++row) {
            const bool front = (m_Manager.GetFrontToBackNode(row)->GetFlags() & 1u) != 0;
            const bool back = (m_Manager.GetBackToFrontNode(row)->GetFlags() & 1u) != 0;
            out += front != back ? '?' : (front ? '1' : '0');
        }
        return out;
    }

    CViewCamera m_Camera{0, 1.0f, 0.1f, 100.0f, 1.0f};
    std::unique_ptr<KettleCore::Camera::CameraManager> m_Cameras;
    PlaneRenderManager m_Manager;
    Plane m_Plane{1};
};

TEST_F(PlaneRowsTest, TheRowCountMakesTheRowNodesAndAPlaneWithoutAManagerKeepsItsRowsAlone)
{
    for (int32_t row = 0; row < kRows; ++row) {
        ASSERT_NE(m_Manager.GetFrontToBackNode(row), nullptr) << row;
        EXPECT_EQ(std::string(m_Manager.GetBackToFrontNode(row)->GetName().CStr()),
                  "BackToFrontNode_" + std::to_string(row));
    }
    EXPECT_EQ(m_Manager.GetFrontToBackNode(kRows), nullptr);

    Plane alone(1);
    alone.SetDefaultRowClass(1);
    alone.SetRowCount(3);
    alone.SetFrontRowCount(1);
    alone.ResetForLevel();
    alone.Update(0.0f);
    EXPECT_EQ(alone.GetRowCount(), 3);
    EXPECT_EQ(m_Manager.GetFrontToBackNode(kRows), nullptr) << "no other plane's rows reach the manager";
}

// The plane's frame lets the manager pick the cart's section and its rows; the level reset shows every
// row with its models again and returns the manager to the front section.
TEST_F(PlaneRowsTest, TheFramePicksTheCartsSectionAndTheLevelResetShowsEveryRowAgain)
{
    Orvane::CResourceManager resources;
    ObjModel model(resources, "Model:Seat", "", "", "");
    m_Manager.AttachModelToRow(&model, 2);

    // Row 3 at the near plane: the back section's rows in front of it are drawn, row 2's model hidden.
    Frame(3, 6.0f);
    EXPECT_TRUE(m_Manager.IsInBackSection());
    EXPECT_EQ(RowNodes(), "0001");
    EXPECT_FALSE(model.IsVisible());

    m_Plane.ResetForLevel();
    EXPECT_EQ(RowNodes(), "1111");
    EXPECT_TRUE(model.IsVisible());
    EXPECT_FALSE(m_Manager.IsInBackSection());

    // The front section once the cart is back in a front row.
    Frame(1, 8.0f);
    EXPECT_FALSE(m_Manager.IsInBackSection());
    EXPECT_EQ(RowNodes(), "0100");
}
}
}
