// The view camera against hand-computed values: orientation from LookAt, the view matrix as the
// inverse of the camera's placement, perspective and orthographic projection of known points,
// rays through the screen's centre and corners in all three coordinate forms, and Apply.
#include "Plinth/ViewCamera.h"

#include "Plinth/GlobalParams.h"
#include "Plinth/RenderStateLink.h"
#include "Plinth/ScreenMetrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using Plinth::M4;
using Plinth::V3;
using Plinth::V4;

namespace
{
constexpr float kPi = 3.14159265358979f;
constexpr float kTolerance = 1e-5f;

V4 Transform(const V4& p, const M4& m)
{
    return V4{p.x * m.m[0] + p.y * m.m[4] + p.z * m.m[8] + p.w * m.m[12],
              p.x * m.m[1] + p.y * m.m[5] + p.z * m.m[9] + p.w * m.m[13],
              p.x * m.m[2] + p.y * m.m[6] + p.z * m.m[10] + p.w * m.m[14],
              p.x * m.m[3] + p.y * m.m[7] + p.z * m.m[11] + p.w * m.m[15]};
}

void ExpectVecNear(const V4& expected, const V4& actual)
{
    EXPECT_NEAR(expected.x, actual.x, kTolerance);
    EXPECT_NEAR(expected.y, actual.y, kTolerance);
    EXPECT_NEAR(expected.z, actual.z, kTolerance);
    EXPECT_NEAR(expected.w, actual.w, kTolerance);
}

void ExpectMatrixNear(const M4& expected, const M4& actual)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(expected.m[i], actual.m[i], kTolerance) << "element " << i;
}

// What the camera handed to the render state.
struct RenderRecord
{
    M4 view{};
    M4 projection{};
    int viewCalls = 0;
    int projectionCalls = 0;
};
RenderRecord g_Render;

void RecordView(const M4& m)
{
    g_Render.view = m;
    ++g_Render.viewCalls;
}

void RecordProjection(const M4& m)
{
    g_Render.projection = m;
    ++g_Render.projectionCalls;
}

class ViewCamera : public testing::Test
{
protected:
    void SetUp() override
    {
        Plinth::ScreenMetrics::ResetAspectLimits();
        // A 2:1 screen, so screen-aspect cameras get left = right = 2 tan(fov / 2).
        Plinth::Render::SetBackBufferSize(1600, 800, 0);
        g_Render = RenderRecord{};
    }

    void TearDown() override
    {
        Plinth::Render::SetBackBufferSize(0, 0, 0);
        Plinth::RenderStateLink::Install({});
        CViewCamera::SetCurrent(nullptr);
    }
};

TEST_F(ViewCamera, NewCameraSitsAtTheOriginLookingAlongPlusY)
{
    CViewCamera camera(0, kPi / 2, 1, 100, 1);
    ExpectVecNear({0, 0, 0, 0}, camera.GetPosition());
    ExpectVecNear({0, 1, 0, 0}, camera.GetDirection());
    ExpectVecNear({0, 0, 1, 0}, camera.GetUp());
    ExpectVecNear({1, 0, 0, 0}, camera.GetRight());
    EXPECT_FALSE(camera.IsOrthographic());
    EXPECT_EQ(0, camera.GetAspectMode());
    EXPECT_EQ(1, camera.GetNear());
    EXPECT_EQ(100, camera.GetFar());
    ExpectMatrixNear({{1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1}}, camera.GetViewMatrix());
}

struct LookAtCase
{
    const char* name;
    V3 position;
    V3 target;
    V4 direction;
    V4 right;
    V4 up;
    V4 worldPoint;
    V4 viewPoint;
};

TEST_F(ViewCamera, LookAtBuildsAnOrthonormalBasisAndTheViewMatrix)
{
    const float h = std::sqrt(0.5f);
    const LookAtCase cases[] = {
        {"along +y",
         {0, 0, 0},
         {0, 10, 0},
         {0, 1, 0, 0},
         {1, 0, 0, 0},
         {0, 0, 1, 0},
         {0, 5, 0, 1},
         {0, 0, 5, 1}},
        {"along +y, point right and above",
         {0, 0, 0},
         {0, 10, 0},
         {0, 1, 0, 0},
         {1, 0, 0, 0},
         {0, 0, 1, 0},
         {1, 0, 2, 1},
         {1, 2, 0, 1}},
        {"moved camera",
         {10, 0, 5},
         {10, 10, 5},
         {0, 1, 0, 0},
         {1, 0, 0, 0},
         {0, 0, 1, 0},
         {10, 10, 5, 1},
         {0, 0, 10, 1}},
        {"along -x",
         {0, 0, 0},
         {-3, 0, 0},
         {-1, 0, 0, 0},
         {0, 1, 0, 0},
         {0, 0, 1, 0},
         {-2, 1, 0, 1},
         {1, 0, 2, 1}},
        {"diagonal",
         {0, 0, 0},
         {1, 1, 0},
         {h, h, 0, 0},
         {h, -h, 0, 0},
         {0, 0, 1, 0},
         {1, -1, 0, 1},
         {2 * h, 0, 0, 1}},
        {"looking down",
         {0, -10, 10},
         {0, 0, 0},
         {0, h, -h, 0},
         {1, 0, 0, 0},
         {0, h, h, 0},
         {0, 0, 0, 1},
         {0, 0, 20 * h, 1}},
    };
    for (const LookAtCase& c : cases) {
        SCOPED_TRACE(c.name);
        CViewCamera camera(CViewCamera::kAspectModeFixed, kPi / 2, 1, 100, 1);
        camera.LookAt(c.position, c.target);
        ExpectVecNear({c.position.x, c.position.y, c.position.z, 0}, camera.GetPosition());
        ExpectVecNear({c.target.x, c.target.y, c.target.z, 0}, camera.GetTarget());
        ExpectVecNear(c.direction, camera.GetDirection());
        ExpectVecNear(c.right, camera.GetRight());
        ExpectVecNear(c.up, camera.GetUp());
        ExpectVecNear(c.viewPoint, Transform(c.worldPoint, camera.GetViewMatrix()));
    }
}

TEST_F(ViewCamera, ViewMatrixIsTheInverseOfTheCameraPlacement)
{
    CViewCamera camera(CViewCamera::kAspectModeFixed, 1.0f, 0.5f, 50, 1.5f);
    camera.LookAt(V3{3, -4, 2}, V3{0, 0, 1});
    const V4& r = camera.GetRight();
    const V4& u = camera.GetUp();
    const V4& d = camera.GetDirection();
    const V4& p = camera.GetPosition();
    const M4 placement{{r.x, r.y, r.z, 0, u.x, u.y, u.z, 0, d.x, d.y, d.z, 0, p.x, p.y, p.z, 1}};
    M4 product;
    M4::Multiply(product, placement, camera.GetViewMatrix());
    ExpectMatrixNear(M4::MakeIdentity(), product);
    M4::Multiply(product, camera.GetViewMatrix(), placement);
    ExpectMatrixNear(M4::MakeIdentity(), product);
}

TEST_F(ViewCamera, LookAtATargetOnThePositionLeavesTheZeroDirection)
{
    CViewCamera camera(0, 1.0f, 1, 10, 1);
    camera.LookAt(V3{2, 2, 2}, V3{2, 2, 2});
    ExpectVecNear({0, 0, 0, 0}, camera.GetDirection());
    ExpectVecNear({0, 0, 0, 0}, camera.GetRight());
    ExpectVecNear({0, 0, 0, 0}, camera.GetUp());
    for (float element : camera.GetViewMatrix().m)
        EXPECT_TRUE(std::isfinite(element));
}

TEST_F(ViewCamera, FixedAspectFrustumAndPerspectiveMatrix)
{
    CViewCamera camera(CViewCamera::kAspectModeFixed, kPi / 2, 1, 101, 2);
    EXPECT_EQ(2, camera.GetAspect());
    // top = bottom = 1, left = right = 2: the corner rays show the extents.
    ExpectVecNear({-2, 1, 1, 0}, camera.GetRayNormalized(-1, -1));
    ExpectVecNear({2, 1, -1, 0}, camera.GetRayNormalized(1, 1));
    const M4 expected{{0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.01f, 1, 0, 0, -1.01f, 0}};
    ExpectMatrixNear(expected, camera.GetProjectionMatrix());
}

struct ProjectionCase
{
    const char* name;
    V4 world;
    V4 ndc; // clip / w
    float w;
};

TEST_F(ViewCamera, PerspectiveProjectsKnownPoints)
{
    CViewCamera camera(CViewCamera::kAspectModeFixed, kPi / 2, 1, 101, 2);
    M4 viewProjection;
    M4::Multiply(viewProjection, camera.GetViewMatrix(), camera.GetProjectionMatrix());
    const ProjectionCase cases[] = {
        {"near plane centre", {0, 1, 0, 1}, {0, 0, 0, 1}, 1},
        {"far plane centre", {0, 101, 0, 1}, {0, 0, 1, 1}, 101},
        {"near top-right corner", {2, 1, 1, 1}, {1, 1, 0, 1}, 1},
        {"bottom-left edge at 10", {-20, 10, -10, 1}, {-1, -1, 0.909f, 1}, 10},
        {"half way in depth", {0, 51, 0, 1}, {0, 0, 50.5f / 51, 1}, 51},
        {"a quarter to the right at 4", {2, 4, 0, 1}, {0.25f, 0, 3.03f / 4, 1}, 4},
    };
    for (const ProjectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const V4 clip = Transform(c.world, viewProjection);
        EXPECT_NEAR(c.w, clip.w, kTolerance);
        ExpectVecNear(c.ndc, V4{clip.x / clip.w, clip.y / clip.w, clip.z / clip.w, 1});
    }
}

TEST_F(ViewCamera, OrthographicProjectsKnownPoints)
{
    CViewCamera camera(CViewCamera::kAspectModeFixed, kPi / 2, 1, 11, 2);
    camera.SetOrthographic(20, 10);
    EXPECT_TRUE(camera.IsOrthographic());
    const M4 expected{{0.1f, 0, 0, 0, 0, 0.2f, 0, 0, 0, 0, -0.1f, 0, 0, 0, 1.1f, 1}};
    ExpectMatrixNear(expected, camera.GetProjectionMatrix());

    M4 viewProjection;
    M4::Multiply(viewProjection, camera.GetViewMatrix(), camera.GetProjectionMatrix());
    const ProjectionCase cases[] = {
        {"near plane centre has depth 1", {0, 1, 0, 1}, {0, 0, 1, 1}, 1},
        {"far plane centre has depth 0", {0, 11, 0, 1}, {0, 0, 0, 1}, 1},
        {"top-right corner at any depth", {10, 6, 5, 1}, {1, 1, 0.5f, 1}, 1},
        {"bottom-left corner", {-10, 3.5f, -5, 1}, {-1, -1, 0.75f, 1}, 1},
    };
    for (const ProjectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const V4 clip = Transform(c.world, viewProjection);
        EXPECT_NEAR(c.w, clip.w, kTolerance);
        ExpectVecNear(c.ndc, clip);
    }

    camera.SetFov(kPi / 2);
    EXPECT_FALSE(camera.IsOrthographic());
    EXPECT_NEAR(1, camera.GetProjectionMatrix().At(2, 3), kTolerance);
    EXPECT_NEAR(0.5f, camera.GetProjectionMatrix().At(0, 0), kTolerance);
}

TEST_F(ViewCamera, GetFovReturnsWhatSetFovWasGiven)
{
    CViewCamera camera(0, 1.0f, 1, 10, 1);
    for (float fov : {0.1f, 0.7853982f, kPi / 2, 2.5f, 3.0f}) {
        SCOPED_TRACE(fov);
        camera.SetFov(fov);
        EXPECT_NEAR(fov, camera.GetFov(), 1e-6f);
    }
}

TEST_F(ViewCamera, AspectTakesEffectAtTheNextSetFov)
{
    CViewCamera camera(0, kPi / 2, 1, 100, 1);
    EXPECT_EQ(2, camera.GetAspect());
    ExpectVecNear({-2, 1, 1, 0}, camera.GetRayNormalized(-1, -1));

    camera.SetAspectMode(CViewCamera::kAspectModeFixed, 1);
    EXPECT_EQ(CViewCamera::kAspectModeFixed, camera.GetAspectMode());
    EXPECT_EQ(1, camera.GetAspect());
    ExpectVecNear({-2, 1, 1, 0}, camera.GetRayNormalized(-1, -1));
    EXPECT_NEAR(0.5f, camera.GetProjectionMatrix().At(0, 0), kTolerance);

    camera.SetFov(kPi / 2);
    ExpectVecNear({-1, 1, 1, 0}, camera.GetRayNormalized(-1, -1));
    EXPECT_NEAR(1, camera.GetProjectionMatrix().At(0, 0), kTolerance);

    // Following the screen: the aspect is read when the field of view is set.
    camera.SetAspectMode(1, 1);
    Plinth::Render::SetBackBufferSize(900, 300, 0);
    EXPECT_EQ(3, camera.GetAspect());
    ExpectVecNear({1, 1, -1, 0}, camera.GetRayNormalized(1, 1));
    camera.SetFov(kPi / 2);
    ExpectVecNear({3, 1, -1, 0}, camera.GetRayNormalized(1, 1));
}

TEST_F(ViewCamera, NearFarRebuildTheProjection)
{
    CViewCamera camera(CViewCamera::kAspectModeFixed, kPi / 2, 1, 101, 2);
    EXPECT_NEAR(1.01f, camera.GetProjectionMatrix().At(2, 2), kTolerance);
    camera.SetNearFar(2, 6);
    EXPECT_EQ(2, camera.GetNear());
    EXPECT_EQ(6, camera.GetFar());
    EXPECT_NEAR(1.5f, camera.GetProjectionMatrix().At(2, 2), kTolerance);
    EXPECT_NEAR(-3, camera.GetProjectionMatrix().At(3, 2), kTolerance);
}

struct RayCase
{
    const char* name;
    float x;
    float y;
    V4 ray;
};

// The camera of these cases: fov pi / 2 with aspect 2, looking along +y: corner rays (+-2, 1, +-1).
const RayCase kNormalisedRays[] = {
    {"centre", 0, 0, {0, 1, 0, 0}},
    {"top-left", -1, -1, {-2, 1, 1, 0}},
    {"top-right", 1, -1, {2, 1, 1, 0}},
    {"bottom-left", -1, 1, {-2, 1, -1, 0}},
    {"bottom-right", 1, 1, {2, 1, -1, 0}},
    {"top edge centre", 0, -1, {0, 1, 1, 0}},
    {"clamped beyond the corners", -5, 7, {-2, 1, -1, 0}},
    {"inside", 0.5f, -0.5f, {1, 1, 0.5f, 0}},
};

TEST_F(ViewCamera, GetRayNormalizedInterpolatesTheCornerRays)
{
    CViewCamera camera(CViewCamera::kAspectModeFixed, kPi / 2, 1, 100, 2);
    for (const RayCase& c : kNormalisedRays) {
        SCOPED_TRACE(c.name);
        ExpectVecNear(c.ray, camera.GetRayNormalized(c.x, c.y));
    }
}

TEST_F(ViewCamera, GetRayVirtualMapsTheVisibleWindow)
{
    const RayCase cases[] = {
        {"centre", 2048, 2048, {0, 1, 0, 0}},
        {"centre column at the top", 2048, 1792, {0, 1, 1, 0}},
        {"top-left", 1792, 1792, {-2, 1, 1, 0}},
        {"bottom-right", 2304, 2304, {2, 1, -1, 0}},
        {"outside the window", 1000, 3000, {-2, 1, -1, 0}},
        {"three quarters across", 2240, 2048, {1.5f, 1, 0, 0}},
    };
    CViewCamera camera(CViewCamera::kAspectModeFixed, kPi / 2, 1, 100, 2);
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectVecNear(c.ray, camera.GetRayVirtual(c.x, c.y));
    }
}

TEST_F(ViewCamera, GetRayTakesScreenUnitsWithPlusOneAtTheTop)
{
    // Screen units on the 2:1 screen: x in [-2, 2], y in [-1, 1].
    const RayCase cases[] = {
        {"centre", 0, 0, {0, 1, 0, 0}},         {"top-left", -2, 1, {-2, 1, 1, 0}},
        {"top-right", 2, 1, {2, 1, 1, 0}},      {"bottom-left", -2, -1, {-2, 1, -1, 0}},
        {"bottom-right", 2, -1, {2, 1, -1, 0}}, {"inside", 1, 0.5f, {1, 1, 0.5f, 0}},
    };
    CViewCamera camera(0, kPi / 2, 1, 100, 1);
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectVecNear(c.ray, camera.GetRay(c.x, c.y));
    }
}

TEST_F(ViewCamera, RaysFollowTheCameraOrientation)
{
    CViewCamera camera(CViewCamera::kAspectModeFixed, kPi / 2, 1, 100, 1);
    camera.LookAt(V3{0, 0, 0}, V3{-4, 0, 0});
    // dir (-1, 0, 0), right (0, 1, 0), up (0, 0, 1); top-right = dir + up + right.
    ExpectVecNear({-1, 0, 0, 0}, camera.GetRayNormalized(0, 0));
    ExpectVecNear({-1, 1, 1, 0}, camera.GetRayNormalized(1, -1));
    ExpectVecNear({-1, -1, -1, 0}, camera.GetRayNormalized(-1, 1));
}

TEST_F(ViewCamera, ApplyHandsBothMatricesOnAndPublishesThePosition)
{
    Plinth::RenderStateLink::Functions link;
    link.setViewMatrix = &RecordView;
    link.setProjectionMatrix = &RecordProjection;
    Plinth::RenderStateLink::Install(link);
    Plinth::GlobalParams::RegisterBuiltins();

    CViewCamera camera(CViewCamera::kAspectModeFixed, kPi / 2, 1, 101, 2);
    camera.LookAt(V3{1, 2, 3}, V3{1, 12, 3});
    camera.Apply();
    EXPECT_EQ(1, g_Render.viewCalls);
    EXPECT_EQ(1, g_Render.projectionCalls);
    ExpectMatrixNear(camera.GetViewMatrix(), g_Render.view);
    ExpectMatrixNear(camera.GetProjectionMatrix(), g_Render.projection);

    Plinth::CNamedParamV3* pos = Plinth::GlobalParams::FindV3("Plinth_CameraPos");
    ASSERT_NE(nullptr, pos);
    EXPECT_EQ(1, pos->GetVersion());
    EXPECT_EQ(1, pos->GetValue().x);
    EXPECT_EQ(2, pos->GetValue().y);
    EXPECT_EQ(3, pos->GetValue().z);

    camera.ApplyToRenderer();
    EXPECT_EQ(2, g_Render.viewCalls);
    EXPECT_EQ(1, pos->GetVersion());
    camera.Apply();
    EXPECT_EQ(2, pos->GetVersion());

    // After the built-ins are registered again the camera finds the new parameter.
    Plinth::GlobalParams::Shutdown();
    Plinth::GlobalParams::RegisterBuiltins();
    camera.Apply();
    EXPECT_EQ(1, Plinth::GlobalParams::FindV3("Plinth_CameraPos")->GetVersion());
    Plinth::GlobalParams::Shutdown();

    camera.Apply();
    EXPECT_EQ(5, g_Render.viewCalls);
}

TEST_F(ViewCamera, DestroyingTheCurrentCameraClearsIt)
{
    auto first = std::make_unique<CViewCamera>(0, 1.0f, 1, 10, 1);
    CViewCamera second(0, 1.0f, 1, 10, 1);
    EXPECT_EQ(nullptr, CViewCamera::GetCurrent());
    CViewCamera::SetCurrent(first.get());
    EXPECT_EQ(first.get(), CViewCamera::GetCurrent());
    {
        CViewCamera other(0, 1.0f, 1, 10, 1);
    }
    EXPECT_EQ(first.get(), CViewCamera::GetCurrent());
    first.reset();
    EXPECT_EQ(nullptr, CViewCamera::GetCurrent());
    CViewCamera::SetCurrent(&second);
    EXPECT_EQ(&second, CViewCamera::GetCurrent());
}
}
