// The view camera. Matrices and frustum rays are rebuilt lazily behind their dirty flags; the
// frustum rays exist for perspective cameras only and keep their last value while orthographic.
#include "Plinth/ViewCamera.h"

#include "Plinth/GlobalParams.h"
#include "Plinth/RenderStateLink.h"
#include "Plinth/ScreenMetrics.h"

#include <cmath>

using Plinth::M4;
using Plinth::V3;
using Plinth::V4;

namespace
{
// Below this length a direction is left unnormalised rather than divided by (almost) zero.
constexpr float kMinNormaliseLength = 0.0001f;

// The visible part of the 4096-unit virtual screen.
constexpr float kVirtualMin = 1792.0f;
constexpr float kVirtualMax = 2304.0f;
constexpr float kVirtualCentre = 2048.0f;
// Must stay in step with the limits above, since 2048 - 256 = 1792 and 2048 + 256 = 2304. GetRay
// builds coordinates from the centre and this half extent, while VirtualToNormalised reads them
// back through the limits.
constexpr float kVirtualHalfExtent = 256.0f;

// Not owned: SetCurrent only stores the pointer, and the camera's destructor clears it.
CViewCamera* g_Current = nullptr;

V4 Add(const V4& a, const V4& b)
{
    return V4{a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

V4 Sub(const V4& a, const V4& b)
{
    return V4{a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}

V4 Scale(const V4& v, float s)
{
    return V4{v.x * s, v.y * s, v.z * s, v.w * s};
}

float Dot3(const V4& a, const V4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

V4 Cross3(const V4& a, const V4& b)
{
    return V4{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

// A vector at or below the threshold comes back as it is, so callers cannot rely on unit length.
// The length ignores w, which is passed through unscaled.
V4 NormalisedIfLong(const V4& v)
{
    const float length = std::sqrt(Dot3(v, v));
    if (length > kMinNormaliseLength)
        return V4{v.x / length, v.y / length, v.z / length, v.w};
    return v;
}

float Clamp(float value, float low, float high)
{
    return value < low ? low : (value > high ? high : value);
}

float ScreenAspect()
{
    return Plinth::ScreenMetrics::GetAspect();
}

// Virtual-screen coordinate to [-1, 1] across the visible window.
float VirtualToNormalised(float c)
{
    // Coordinates outside the window stick to its edges. Inside, 2048 gives 0 and 2176 gives 384 *
    // 2 / 512 - 1 = 0.5.
    if (c <= kVirtualMin)
        return -1.0f;
    if (c >= kVirtualMax)
        return 1.0f;
    return (c - kVirtualMin) * 2.0f / (kVirtualMax - kVirtualMin) - 1.0f;
}

Plinth::CNamedParamV3* CameraPosParam()
{
    // Looked up once per registration of the built-ins: the pointer dies with the global list.
    static Plinth::CNamedParamV3* s_Param = nullptr;
    static uint32_t s_Generation = 0;
    const uint32_t generation = Plinth::GlobalParams::GetGeneration();
    // Whatever the search returns is kept, null included, until the generation changes. While the
    // generation is still 0 it matches the initial value, so null is returned without a search.
    if (s_Generation != generation) {
        s_Generation = generation;
        s_Param = Plinth::GlobalParams::FindV3("Plinth_CameraPos");
    }
    return s_Param;
}
}

CViewCamera::CViewCamera(int32_t aspectMode, float fov, float nearDistance, float farDistance,
                         float fixedAspect)
    : m_AspectMode(aspectMode), m_Near(nearDistance), m_Far(farDistance), m_FixedAspect(fixedAspect)
{
    // Runs after the initialisers because SetFov reads the aspect mode and fixed aspect through
    // GetAspect.
    SetFov(fov);
}

CViewCamera::~CViewCamera()
{
    // Keeps GetCurrent from handing out a destroyed camera; another current camera is left in
    // place.
    if (g_Current == this)
        g_Current = nullptr;
}

void CViewCamera::SetCurrent(CViewCamera* camera)
{
    g_Current = camera;
}

CViewCamera* CViewCamera::GetCurrent()
{
    return g_Current;
}

// Takes the full vertical angle in radians and switches the camera back to perspective. Extents
// are half sizes at distance 1: an angle of pi/2 gives t = 1, and with an aspect of 2 the left and
// right extents are 2.
void CViewCamera::SetFov(float fov)
{
    m_Orthographic = 0;
    const float t = std::tan(fov * 0.5f);
    m_ExtentTop = t;
    m_ExtentBottom = t;
    const float aspect = GetAspect();
    m_ExtentLeft = t * aspect;
    m_ExtentRight = t * aspect;
    m_ProjectionDirty = 1;
    m_FrustumDirty = 1;
}

// Inverts SetFov from the top extent. SetOrthographic leaves the extents alone, so an orthographic
// camera still reports its last perspective angle.
float CViewCamera::GetFov() const
{
    return 2.0f * std::atan(m_ExtentTop);
}

void CViewCamera::SetAspectMode(int32_t mode, float fixedAspect)
{
    m_AspectMode = mode;
    m_FixedAspect = fixedAspect;
    m_ProjectionDirty = 1;
    m_FrustumDirty = 1;
}

float CViewCamera::GetAspect() const
{
    // Every mode except the fixed one follows the screen, asked anew on each call.
    return m_AspectMode == kAspectModeFixed ? m_FixedAspect : ScreenAspect();
}

// The two distances must differ, as both kinds of projection divide by their difference.
void CViewCamera::SetNearFar(float nearDistance, float farDistance)
{
    m_Near = nearDistance;
    m_Far = farDistance;
    m_ProjectionDirty = 1;
    m_FrustumDirty = 1;
}

// Width and height are full sizes in view units and must not be 0, since RebuildProjection divides
// by them.
void CViewCamera::SetOrthographic(float width, float height)
{
    m_Orthographic = 1;
    m_OrthoWidth = width;
    m_OrthoHeight = height;
    m_ProjectionDirty = 1;
}

// The up vector need not be perpendicular to the view direction, but must not be parallel to it,
// or the cross product leaves no right axis. Looking along +Y with +Z up gives right = (1, 0, 0)
// and up = (0, 0, 1).
void CViewCamera::LookAt(const V3& position, const V3& target, const V3& up)
{
    m_Position = V4{position.x, position.y, position.z, 0.0f};
    m_Target = V4{target.x, target.y, target.z, 0.0f};
    const V4 direction = NormalisedIfLong(Sub(m_Target, m_Position));
    const V4 right = NormalisedIfLong(Cross3(direction, V4{up.x, up.y, up.z, 0.0f}));
    m_Direction = direction;
    // With right and direction perpendicular and of unit length, this product already has unit
    // length.
    m_Up = Cross3(right, direction);
    m_Right = right;
    m_ViewDirty = 1;
    m_FrustumDirty = 1;
}

void CViewCamera::LookAt(const V3& position, const V3& target)
{
    LookAt(position, target, V3{0.0f, 0.0f, 1.0f});
}

// The reference is to the camera's own matrix, whose contents change when a later call rebuilds
// it.
const M4& CViewCamera::GetViewMatrix()
{
    if (m_ViewDirty)
        RebuildView();
    return m_View;
}

const M4& CViewCamera::GetProjectionMatrix()
{
    if (m_ProjectionDirty)
        RebuildProjection();
    return m_Projection;
}

void CViewCamera::RebuildView()
{
    // The axes form the columns and the last row moves the camera position to the origin, so a
    // point is multiplied as a row vector and its view z grows along the direction.
    m_View = M4{{m_Right.x, m_Up.x, m_Direction.x, 0.0f, //
                 m_Right.y, m_Up.y, m_Direction.y, 0.0f, //
                 m_Right.z, m_Up.z, m_Direction.z, 0.0f, //
                 -Dot3(m_Position, m_Right), -Dot3(m_Position, m_Up), -Dot3(m_Position, m_Direction), 1.0f}};
    m_ViewDirty = 0;
}

void CViewCamera::RebuildProjection()
{
    M4 p{};
    if (m_Orthographic) {
        p.At(0, 0) = 2.0f / m_OrthoWidth;
        p.At(1, 1) = 2.0f / m_OrthoHeight;
        p.At(2, 2) = 1.0f / (m_Near - m_Far);
        p.At(3, 2) = m_Far / (m_Far - m_Near);
        p.At(3, 3) = 1.0f;
    } else {
        const float width = m_ExtentLeft + m_ExtentRight;
        const float height = m_ExtentTop + m_ExtentBottom;
        p.At(0, 0) = 2.0f / width;
        p.At(1, 1) = 2.0f / height;
        p.At(2, 0) = (m_ExtentLeft - m_ExtentRight) / width;
        p.At(2, 1) = (m_ExtentTop - m_ExtentBottom) / height;
        // Together with the two entries below, this maps depth to 0 at near and 1 at far after the
        // divide by w, which is the view z. With near 1 and far 2, z = 2 gives (2 * 2 - 2) / 2 =
        // 1.
        p.At(2, 2) = m_Far / (m_Far - m_Near);
        p.At(2, 3) = 1.0f;
        p.At(3, 2) = -m_Near * m_Far / (m_Far - m_Near);
    }
    m_Projection = p;
    m_ProjectionDirty = 0;
}

void CViewCamera::RebuildFrustum()
{
    // Returns with the dirty flag still set, so the rays are rebuilt on the first request after a
    // return to perspective.
    if (m_Orthographic)
        return;
    const V4 up = Scale(m_Up, m_ExtentTop);
    const V4 down = Scale(m_Up, m_ExtentBottom);
    const V4 left = Scale(m_Right, m_ExtentLeft);
    const V4 right = Scale(m_Right, m_ExtentRight);
    // Extents are positive on all four sides, hence the subtraction for left and down. With a unit
    // direction, a corner ray times a view depth is the offset from the camera to the frustum
    // corner at that depth.
    m_RayTopLeft = Sub(Add(m_Direction, up), left);
    m_RayTopRight = Add(Add(m_Direction, up), right);
    m_RayBottomLeft = Sub(Sub(m_Direction, down), left);
    m_RayBottomRight = Add(Sub(m_Direction, down), right);
    m_FrustumDirty = 0;
}

void CViewCamera::ApplyToRenderer()
{
    const Plinth::RenderStateLink::Functions& render = Plinth::RenderStateLink::Get();
    const M4 view = GetViewMatrix();
    const M4 projection = GetProjectionMatrix();
    // Either callback may be null and is then skipped; the matrices have been brought up to date
    // regardless.
    if (render.setViewMatrix)
        render.setViewMatrix(view);
    if (render.setProjectionMatrix)
        render.setProjectionMatrix(projection);
}

void CViewCamera::Apply()
{
    ApplyToRenderer();
    if (Plinth::CNamedParamV3* param = CameraPosParam()) {
        // The parameter holds three floats; w stays with the camera.
        param->SetValue(V3{m_Position.x, m_Position.y, m_Position.z});
    }
}

// Here y = -1 is the top edge and y = 1 the bottom; values outside the range are clamped to the
// edge. The result is not scaled to unit length: its part along the view direction stays that of
// m_Direction.
V4 CViewCamera::GetRayNormalized(float x, float y)
{
    if (m_FrustumDirty)
        RebuildFrustum();
    const float u = Clamp(x, -1.0f, 1.0f) * 0.5f + 0.5f;
    const float v = Clamp(y, -1.0f, 1.0f) * 0.5f + 0.5f;
    // Blends along the top and bottom edges by u first, then between those two points by v.
    const V4 top = Add(m_RayTopLeft, Scale(Sub(m_RayTopRight, m_RayTopLeft), u));
    const V4 bottom = Add(m_RayBottomLeft, Scale(Sub(m_RayBottomRight, m_RayBottomLeft), u));
    return Add(top, Scale(Sub(bottom, top), v));
}

V4 CViewCamera::GetRayVirtual(float x, float y)
{
    return GetRayNormalized(VirtualToNormalised(x), VirtualToNormalised(y));
}

V4 CViewCamera::GetRay(float x, float y)
{
    // Here x runs from -aspect to aspect and y from -1 to 1 upwards. With a screen aspect of 2, x
    // = 2 gives 2304, the right edge, and y = 1 gives 1792, the top.
    const float virtualX = x * kVirtualHalfExtent / ScreenAspect() + kVirtualCentre;
    const float virtualY = kVirtualCentre - kVirtualHalfExtent * y;
    return GetRayVirtual(virtualX, virtualY);
}
