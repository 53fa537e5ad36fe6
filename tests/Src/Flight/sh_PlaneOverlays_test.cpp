// The plane part overlays: the screen projection, the layouts' rotation by the camera's up vector, the
// kitchen shown only near its stop, the scale cap, the references taken again after a projection
// change, and parts that name nothing or whose references coincide.
#include "Core/Render/sh_RenderDataNode.h"
#include "Framework/SceneFixture.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/ViewCamera.h"
#include "Src/Flight/Aircraft/sh_Plane.h"
#include "Src/Flight/sh_Cart.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Flight/sh_WaypointSet.h"
#include "Src/Render/sh_PlaneRenderManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace PlaneOverlaysTests
{
namespace
{
using Skyhaul::Plane;
using Skyhaul::PlanePartProjection;
using Skyhaul::PlaneRenderManager;

constexpr float kPi = 3.14159265358979f;

TEST(PlaneOverlays, PointsAreDividedByWAndWidenedUnlessWIsNearZero)
{
    // W 2 gives x 3 / 2 * 1.7777778 = 2.667 and y 5 / 2 = 2.5. A negative W divides the same way,
    // so -0.5 gives -10.667 and -10. For 0 and for 0.00009 of either sign the undivided 3 and 5
    // come back, x without the widening too, so the cut goes by the size of W and not by its sign.
    const struct
    {
        float w;
        float x;
        float y;
    } cases[] = {
        {2.0f, 3.0f / 2.0f * 1.7777778f, 5.0f / 2.0f},
        {-0.5f, 3.0f / -0.5f * 1.7777778f, 5.0f / -0.5f},
        {0.0f, 3.0f, 5.0f},
        {0.00009f, 3.0f, 5.0f},
        {-0.00009f, 3.0f, 5.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "w " << c.w);
        // X = x + 2, Y = y + 4 and W = z * w for the point (1, 1, 1).
        Plinth::M4 m = Plinth::M4::MakeIdentity();
        m.At(3, 0) = 2.0f;
        m.At(3, 1) = 4.0f;
        // The identity's 1 would be added to W here and keep the near-zero cases away from zero.
        m.At(3, 3) = 0.0f;
        m.At(2, 2) = 0.0f;
        m.At(2, 3) = c.w;
        // The point's fourth component is 0, yet the expected 3 and 5 contain the translations 2
        // and 4, so the projection has to take the point as a position with w 1.
        const Plinth::V2 p = Skyhaul::ProjectToScreen(m, Plinth::V4{1.0f, 1.0f, 1.0f, 0.0f});
        EXPECT_FLOAT_EQ(p.x, c.x);
        EXPECT_FLOAT_EQ(p.y, c.y);
    }
}

TEST(PlaneOverlays, RotationFollowsTheCamerasUpVector)
{
    // The angle is measured from +y and takes the sign of up.x. Straight down could be pi or -pi,
    // which turn the layout alike; the table pins -pi.
    const struct
    {
        const char* name;
        Plinth::V4 up;
        float rotation;
    } cases[] = {
        {"+y", {0.0f, 1.0f, 0.0f, 0.0f}, 0.0f},
        {"+x", {1.0f, 0.0f, 0.0f, 0.0f}, kPi / 2.0f},
        {"-x", {-1.0f, 0.0f, 0.0f, 0.0f}, -kPi / 2.0f},
        {"-y", {0.0f, -1.0f, 0.0f, 0.0f}, -kPi},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Plane::GetOverlayRotation(c.up), c.rotation, 1e-5f);
    }
}

bool SameMatrix(const Plinth::M4& a, const Plinth::M4& b)
{
    // Bytes instead of a tolerance: the callers want to know that a matrix was left alone or came
    // from the very same multiplication. 0 and -0 count as different here.
    return std::memcmp(a.m, b.m, sizeof a.m) == 0;
}

// The kitchen stop at z 0, rows 0 and 1 at z -1.5 and -1.7, the pantry at z -9; the camera looks down
// z, up along +y, from above the cart.
class PlaneOverlaysTest : public SceneTest::GLSuite
{
protected:
    void SetUp() override
    {
        GLSuite::SetUp();
        // The state is static and decides how the cabin layout is scaled, so both SetUp and
        // TearDown put it back to 0, which is outside a level.
        Skyhaul::GameplayManager::SetState(0);
        CViewCamera::SetCurrent(&m_Camera);
        Plinth::Render::SetWorldMatrix(Plinth::M4::MakeIdentity());
        LookFrom(5.0f);
        m_Manager = std::make_unique<PlaneRenderManager>();
        m_Manager->Setup();
        m_Plane = std::make_unique<Plane>(1);
        // The plane is handed a plain pointer, so the manager has to outlive it; TearDown resets
        // the plane first.
        m_Plane->SetRenderManager(m_Manager.get());
        m_Plane->AddWaypoint_Kitchen(Vector3{0.0f, 0.0f, 0.0f, 0.0f});
        // The two rows lie on either side of the distance at which the kitchen disappears: 1.5
        // from its stop still shows it, 1.7 no longer does.
        m_Plane->AddWaypoint_Cabin(Vector3{0.0f, 0.0f, -1.5f, 0.0f}, 0, 0.0f);
        m_Plane->AddWaypoint_Cabin(Vector3{0.0f, 0.0f, -1.7f, 0.0f}, 1, 0.0f);
        m_Plane->AddWaypoint_Pantry(Vector3{0.0f, 0.0f, -9.0f, 0.0f}, "Pantry");
        m_Plane->GetCart()->SetupWaypoints(m_Plane->GetWaypoints());
        // Both names are looked up during the call and an unknown one drops the part, so the
        // waypoints and the manager's nodes have to exist by now.
        m_Plane->AddPlanePartPosition(Plane::kKitchenPart, "Kitchen", "KitchenPlane");
        m_Plane->AddPlanePartPosition(Plane::kPantryPart, "Pantry", "PantryCurtain");
    }

    void TearDown() override
    {
        m_Plane.reset();
        m_Manager.reset();
        // The static current camera points at a member of this fixture and would dangle once the
        // test object is gone.
        CViewCamera::SetCurrent(nullptr);
        Skyhaul::GameplayManager::SetState(0);
    }

    void LookFrom(float z)
    {
        m_Camera.LookAt(Plinth::V3{0.0f, 0.0f, z}, Plinth::V3{0.0f, 0.0f, z - 1.0f},
                        Plinth::V3{0.0f, 1.0f, 0.0f});
        // Every camera change in these tests is followed by this call before the next
        // UpdateOverlays.
        m_Camera.ApplyToRenderer();
    }

    void MoveCartTo(int32_t rowNr)
    {
        // With true the cart stands at the stop at once, so a test can read its position without
        // running frames.
        m_Plane->GetCart()->MoveToWaypoint(m_Plane->FindWaypointByRowNr(rowNr), true);
    }

    bool Shown(const char* node) const { return (m_Manager->FindPartNode(node)->GetFlags() & 1u) != 0; }

    static const Plinth::M4& Kitchen()
    {
        // This is the live matrix, so a test that compares it across an update has to copy it
        // first, as the two named "before" do.
        return *PlaneRenderManager::GetPartMatrix(PlaneRenderManager::kKitchenMatrix);
    }

    CViewCamera m_Camera{CViewCamera::kAspectModeFixed, 1.0f, 0.01f, 100.0f, 1.0f};
    std::unique_ptr<PlaneRenderManager> m_Manager;
    std::unique_ptr<Plane> m_Plane;
};

TEST_F(PlaneOverlaysTest, TheKitchenIsShownNearItsStopAndHiddenFurtherAway)
{
    m_Plane->UpdateOverlays();
    const PlanePartProjection* kitchen = m_Plane->GetPartProjection(Plane::kKitchenPart);
    ASSERT_NE(kitchen, nullptr);
    ASSERT_NEAR(std::fabs(m_Plane->GetCart()->GetPosition()->z - kitchen->partDepth), 1.5f, 1e-5f);
    EXPECT_TRUE(Shown("KitchenPlane"));
    EXPECT_FALSE(Shown("PantryCurtain"));

    const Plinth::M4 before = Kitchen();
    MoveCartTo(1);
    ASSERT_NEAR(std::fabs(m_Plane->GetCart()->GetPosition()->z - kitchen->partDepth), 1.7f, 1e-5f);
    // A camera that moved would give the kitchen another transform, were it shown.
    LookFrom(4.0f);
    m_Plane->UpdateOverlays();
    EXPECT_FALSE(Shown("KitchenPlane"));
    // Hiding only changes the node's flag; the matrix keeps the transform of the last update that
    // showed the kitchen.
    EXPECT_TRUE(SameMatrix(Kitchen(), before));
}

TEST_F(PlaneOverlaysTest, TheScaleNeverUsesMoreThanThreeOfCurrentDistance)
{
    // This update, seen from z 5, fixes the references that later ones are measured against. The
    // points lie at z 3.2, so the move to 3.25 cuts their depth from 1.8 to 0.05 and their
    // distance on screen grows 36 times. Without the cap the scale would be 36 as well.
    m_Plane->UpdateOverlays();
    // The reference points are now 0.05 in front of the camera.
    LookFrom(3.25f);
    m_Plane->UpdateOverlays();
    const PlanePartProjection& r = *m_Plane->GetPartProjection(Plane::kKitchenPart);
    const float dNow = std::hypot(r.currentA.x - r.currentB.x, r.currentA.y - r.currentB.y);
    const float dRef = std::hypot(r.referenceA.x - r.referenceB.x, r.referenceA.y - r.referenceB.y);
    // Below 3 the cap would not act and the next check would expect the wrong numerator.
    ASSERT_GT(dNow, 3.0f);
    EXPECT_FLOAT_EQ(r.scale, 3.0f / dRef);
    // With the camera's up along +y the rotation is 0, so this diagonal element is the plain
    // scale.
    EXPECT_FLOAT_EQ(Kitchen().At(1, 1), r.scale);
    // Outside a level the cabin layout takes the kitchen's scale.
    EXPECT_FLOAT_EQ(m_Manager->GetPlaneTransform()->At(1, 1), r.scale);
}

TEST_F(PlaneOverlaysTest, AfterAProjectionChangeRecordsAreRefreshedWhenNextShown)
{
    m_Plane->UpdateOverlays();
    const Plinth::V2 oldReference = m_Plane->GetPartProjection(Plane::kKitchenPart)->referenceA;
    // Invalidating only marks the records dirty. The new references are worked out in the next
    // UpdateOverlays, by which time the changed projection has been applied.
    m_Plane->InvalidateProjections();
    m_Camera.SetFov(0.5f);
    m_Camera.ApplyToRenderer();
    m_Plane->UpdateOverlays();

    const PlanePartProjection& kitchen = *m_Plane->GetPartProjection(Plane::kKitchenPart);
    EXPECT_FALSE(kitchen.dirty);
    EXPECT_FALSE(m_Plane->GetPlaneProjection().dirty);
    Plinth::M4 expected;
    // A refreshed reference combines the view stored at the capture with the new projection, and
    // pointA is then projected through that product. The references therefore stay comparable with
    // current points under the same projection.
    Plinth::M4::Multiply(expected, kitchen.captureWorldView, m_Camera.GetProjectionMatrix());
    EXPECT_TRUE(SameMatrix(kitchen.referenceMatrix, expected));
    const Plinth::V2 reference = Skyhaul::ProjectToScreen(expected, kitchen.pointA);
    EXPECT_FLOAT_EQ(kitchen.referenceA.x, reference.x);
    EXPECT_FLOAT_EQ(kitchen.referenceA.y, reference.y);
    EXPECT_NE(kitchen.referenceB.y, oldReference.y);
    // The hidden pantry waits until it is shown.
    EXPECT_TRUE(m_Plane->GetPartProjection(Plane::kPantryPart)->dirty);
    // At the pantry's own stop the distance is 0, so the part is shown and its postponed refresh
    // takes place.
    m_Plane->GetCart()->MoveToWaypoint(m_Plane->GetPantryWaypoint("Pantry"), true);
    m_Plane->UpdateOverlays();
    EXPECT_TRUE(Shown("PantryCurtain"));
    EXPECT_FALSE(m_Plane->GetPartProjection(Plane::kPantryPart)->dirty);
}

TEST_F(PlaneOverlaysTest, PartsNamingNoStopOrNodeAreSkippedAndTheFirstRegistrationWins)
{
    TestSupport::LogCapture log;
    // Type 5 has a good node but no stop, and type 6 below a good stop but no node, so each lookup
    // is seen to fail by itself.
    m_Plane->AddPlanePartPosition(5, "NoSuchStop", "KitchenPlane");
    EXPECT_TRUE(log.Contains("part type 5: waypoint \"NoSuchStop\" not found; skipped"));
    m_Plane->AddPlanePartPosition(6, "Kitchen", "NoSuchNode");
    EXPECT_TRUE(log.Contains("part type 6: node \"NoSuchNode\" not found; skipped"));
    // Stop and node both exist here, so the call is ignored only because the type is already
    // registered. Had it won, partDepth would be -9 instead of 0.
    m_Plane->AddPlanePartPosition(Plane::kKitchenPart, "Pantry", "PantryCurtain");
    m_Plane->UpdateOverlays();
    EXPECT_EQ(m_Plane->GetPartProjection(5), nullptr);
    EXPECT_EQ(m_Plane->GetPartProjection(6), nullptr);
    const float kitchenZ = m_Plane->GetKitchenWaypoint()->GetPosition().z;
    EXPECT_FLOAT_EQ(m_Plane->GetPartProjection(Plane::kKitchenPart)->partDepth, kitchenZ);
}

TEST_F(PlaneOverlaysTest, CoincidingReferencesKeepTheLastTransform)
{
    // Looking along the second point's offset, both points fall on one screen point.
    m_Camera.SetOrthographic(4.0f, 4.0f);
    m_Camera.LookAt(Plinth::V3{0.0f, 0.0f, 5.0f}, Plinth::V3{0.0f, 1.0f, 5.0f}, Plinth::V3{0.0f, 0.0f, 1.0f});
    m_Camera.ApplyToRenderer();
    // An offset and a scale of 2 make a transform that a reset or a recomputed one would hardly
    // match by chance.
    m_Manager->SetKitchenTransform(Vector3{0.3f, 0.2f, 0.0f, 0.0f}, 2.0f, 0.0f);
    const Plinth::M4 before = Kitchen();
    m_Plane->UpdateOverlays();
    const PlanePartProjection& r = *m_Plane->GetPartProjection(Plane::kKitchenPart);
    ASSERT_FLOAT_EQ(r.referenceA.x, r.referenceB.x);
    ASSERT_FLOAT_EQ(r.referenceA.y, r.referenceB.y);
    EXPECT_TRUE(Shown("KitchenPlane"));
    EXPECT_TRUE(SameMatrix(Kitchen(), before));
}
TEST_F(PlaneOverlaysTest, TheCabinLayoutFollowsTheGameplayState)
{
    using Skyhaul::GameplayManager;
    // The references are taken from the straight view first; the shifted camera below then has
    // something to differ from.
    m_Plane->UpdateOverlays();
    // Off to the side and nearer, so the kitchen's scale and the cart's drift are not trivial.
    m_Camera.LookAt(Plinth::V3{0.4f, -0.3f, 4.0f}, Plinth::V3{0.4f, -0.3f, 3.0f},
                    Plinth::V3{0.0f, 1.0f, 0.0f});
    m_Camera.ApplyToRenderer();
    const struct
    {
        const char* name;
        uint32_t state;
        bool navigation;
        bool unitScale;
    } cases[] = {
        {"no level", 0, false, false},
        {"level running", GameplayManager::kLevelRunning, false, true},
        {"level paused", GameplayManager::kLevelRunning | GameplayManager::kPaused, false, true},
        {"navigation", GameplayManager::kNavigation, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameplayManager::SetState(c.state);
        m_Plane->UpdateOverlays();
        const float kitchenScale = m_Plane->GetPartProjection(Plane::kKitchenPart)->scale;
        // At a scale of exactly 1 the unit scale of a running level and the kitchen's scale could
        // not be told apart.
        ASSERT_NE(kitchenScale, 1.0f);
        const Plinth::M4& cabin = *m_Manager->GetPlaneTransform();
        if (!c.navigation) {
            EXPECT_FLOAT_EQ(cabin.At(1, 1), c.unitScale ? 1.0f : kitchenScale);
            EXPECT_FLOAT_EQ(cabin.At(3, 0), 0.0f);
            EXPECT_FLOAT_EQ(cabin.At(3, 1), 0.0f);
            continue;
        }
        const PlanePartProjection& p = m_Plane->GetPlaneProjection();
        // The expected values follow whatever progress the cart reports. At progress 0.4 and scale
        // 2, for example, y would get another 0.4 * -0.15 * 2 = -0.12 on top of the drift, while
        // above 0.7 the cabin is scaled to 0.
        const float g = m_Plane->GetCart()->GetKitchenCabinTranstionProgress();
        ASSERT_NE(p.currentA.x, p.referenceA.x);
        EXPECT_FLOAT_EQ(cabin.At(1, 1), g > 0.7f ? 0.0f : kitchenScale);
        EXPECT_FLOAT_EQ(cabin.At(3, 0), p.currentA.x - p.referenceA.x);
        EXPECT_FLOAT_EQ(cabin.At(3, 1), p.currentA.y - p.referenceA.y + g * -0.15f * kitchenScale);
    }
}
}
}
