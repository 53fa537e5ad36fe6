// The shared design-space values and matrices, their recompute on viewport and orientation changes,
// and the effect, notch and remap helpers that share their source.
#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"

#include "Framework/Core/Application/ovApplication.h"
#include "Framework/Core/Particles/ovEffectEmitter.h"
#include "Plinth/Plinth.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/ScreenMetrics.h"
#include "Plinth/ViewCamera.h"

#include <algorithm>
#include <cmath>

namespace KettleCore
{
namespace Render
{
namespace
{
using Plinth::M4;

// The design's aspect in single precision.
constexpr float kDesignAspect = 1.7777778f;
// Returned for handled and ignored events alike, so this handler does not end a dispatch.
constexpr int32_t kContinueDispatch = 3;

// RecomputeMatrices writes the values here except the identity and the two alternate matrices,
// which it leaves as they are.
struct SharedMatrices
{
    float worldOffset = 0.0f;
    Plinth::V2 worldScale = {1.0f, 1.0f};
    // Starts true, so the first RecomputeMatrices call does its work without waiting for an event.
    bool dirty = true;
    M4 identity = M4::MakeIdentity();
    M4 world = M4::MakeIdentity();
    M4 worldScaleMatrix = M4::MakeIdentity();
    M4 aspect = M4::MakeIdentity();
    M4 virtualWorld = M4::MakeIdentity();
    M4 virtualWorldScale = M4::MakeIdentity();
    M4 virtualAspect = M4::MakeIdentity();
    M4 alternateWorld = M4::MakeIdentity();
    M4 alternateVirtualWorld = M4::MakeIdentity();
};

SharedMatrices& Shared()
{
    // Built on first use, so a caller that runs during static initialisation finds it ready. The
    // getters hand out pointers and references into this one object: they stay valid, but what
    // they point at changes in place with the next recompute.
    static SharedMatrices shared;
    return shared;
}

// The application's dispatcher; null before the application exists and while it is torn down.
Orvane::CEventDispatcher* AppDispatcher()
{
    Orvane::CApplication* application = Orvane::CApplication::GetInstance();
    return application ? application->GetDispatcher() : nullptr;
}

// The viewport event that RecomputeMatrices sends is not in this test, so sending it does not lead
// back into HandleEvent's recompute.
bool IsScreenChange(uint32_t type)
{
    return type == Orvane::EventOrientationChanged || type == Orvane::EventFullscreenChanged;
}
}

MatrixUpdater::~MatrixUpdater()
{
    // A handler that was never registered, or has already left, has no id and nothing to remove.
    if (HasId())
        Unregister();
}

// Without an application (tools, tests of the game alone) there are no viewport events to follow.
void MatrixUpdater::Register()
{
    if (Orvane::CEventDispatcher* dispatcher = AppDispatcher())
        dispatcher->AddHandler(this, true);
}

void MatrixUpdater::Unregister()
{
    // With the dispatcher gone there is no handler list to leave, so only the id is reset.
    if (Orvane::CEventDispatcher* dispatcher = AppDispatcher())
        dispatcher->RemoveHandler(this);
    else
        SetId(kNoId);
}

bool MatrixUpdater::AcceptsEvent(uint32_t type)
{
    return IsScreenChange(type);
}

int32_t MatrixUpdater::HandleEvent(const Orvane::CEvent& event)
{
    if (IsScreenChange(event.GetType())) {
        SharedMatrices& shared = Shared();
        shared.dirty = true;
        RecomputeMatrices();
        // The screen may settle on its new size only after the event; the next frame's call
        // catches that.
        shared.dirty = true;
    }
    return kContinueDispatch;
}

void MatrixUpdater::RecomputeMatrices()
{
    SharedMatrices& shared = Shared();
    if (!shared.dirty)
        return;

    const float a = Plinth::Render::GetScreenAspect();
    // The factor a * 9 / 16 is the share of the screen height that the design fills at full width.
    // At 4:3 it is 0.75, so the offset is -0.25; from 16:9 upwards the minimum holds it at 0.
    shared.worldOffset = std::min(a * 9.0f * 0.0625f, 1.0f) - 1.0f;

    const float designRatio = kDesignAspect / a;
    float sx;
    float sy;
    // A screen wider than 16:9 keeps the full height and gets side margins: at aspect 2, sx is 0.5
    // and the design's half width of 1.7778 ends at 0.889. Otherwise the full width is used and
    // the height shrinks: at 4:3, sy is 0.75, and with the offset of -0.25 the design runs from -1
    // to 0.5, resting on the bottom edge.
    if (designRatio < 1.0f) {
        sx = 1.0f / a;
        sy = 1.0f;
    } else {
        sx = 0.5625f;
        sy = 1.0f / designRatio;
    }
    shared.worldScale = {sx, sy};

    shared.world = M4::MakeTranslation(0.0f, shared.worldOffset, 0.0f);
    // Only the diagonal is overwritten, so the translation set above stays in clip units and is
    // not scaled by sy.
    shared.world.m[0] = sx;
    shared.world.m[5] = sy;
    shared.world.m[10] = 0.0f;
    // This matrix and the aspect matrix start as identity and have only diagonal entries
    // rewritten, so they need no reset before a recompute.
    shared.worldScaleMatrix.m[0] = sx;
    shared.worldScaleMatrix.m[5] = sy;
    shared.worldScaleMatrix.m[10] = 0.0f;
    shared.aspect.m[0] = 1.0f / a;
    shared.aspect.m[10] = 0.0f;

    // Maps virtual-screen units to layout units: x = 2048 and y = 2048 become 0, 256 units to the
    // right become the aspect, and 256 units up become 1, because y is flipped.
    M4 toLayout = M4::MakeIdentity();
    const float virtualX = a * 2.0f / 512.0f;
    toLayout.m[0] = virtualX;
    toLayout.m[5] = -1.0f / 256.0f;
    toLayout.m[12] = virtualX * -2048.0f;
    toLayout.m[13] = 8.0f;
    // The left factor applies first: virtual units become layout units, and then the right-hand
    // matrix takes those to the screen. Swapping the factors would give a different transform.
    M4::Multiply(shared.virtualWorld, toLayout, shared.world);
    M4::Multiply(shared.virtualWorldScale, toLayout, shared.worldScaleMatrix);
    M4::Multiply(shared.virtualAspect, toLayout, shared.aspect);

    // Sent after every matrix is stored, so a listener that reads them gets the new values.
    if (Orvane::CEventDispatcher* dispatcher = AppDispatcher())
        dispatcher->SendEvent(Orvane::CEvent(Orvane::EventViewportChanged));
    shared.dirty = false;
}

bool MatrixUpdater::IsDirty()
{
    return Shared().dirty;
}

void MatrixUpdater::SetDirty(bool dirty)
{
    Shared().dirty = dirty;
}

const Plinth::M4* MatrixUpdater::ApplyCameraMatrices()
{
    // The camera comes first because the shift below is multiplied onto whatever projection is
    // current. Without a current camera, repeated calls add the shift again.
    if (CViewCamera* camera = CViewCamera::GetCurrent())
        camera->Apply();
    M4 projection;
    // The translation follows the projection, so it moves the finished picture by the same amount
    // at every depth. The offset is the one from the last recompute; this method does not refresh
    // it.
    M4::Multiply(projection, Plinth::Render::GetProjectionMatrix(),
                 M4::MakeTranslation(0.0f, Shared().worldOffset, 0.0f));
    Plinth::Render::SetProjectionMatrix(projection);
    return &Plinth::Render::GetWorldViewProjectionMatrix();
}

float MatrixUpdater::GetWorldOffset()
{
    return Shared().worldOffset;
}

const Plinth::V2& MatrixUpdater::GetWorldScale()
{
    return Shared().worldScale;
}

const Plinth::M4* MatrixUpdater::GetIdentityMatrix()
{
    return &Shared().identity;
}

const Plinth::M4* MatrixUpdater::GetWorldMatrix()
{
    return &Shared().world;
}

const Plinth::M4* MatrixUpdater::GetWorldScaleMatrix()
{
    return &Shared().worldScaleMatrix;
}

const Plinth::M4* MatrixUpdater::GetAspectMatrix()
{
    return &Shared().aspect;
}

const Plinth::M4* MatrixUpdater::GetVirtualWorldMatrix()
{
    return &Shared().virtualWorld;
}

const Plinth::M4* MatrixUpdater::GetVirtualWorldScaleMatrix()
{
    return &Shared().virtualWorldScale;
}

const Plinth::M4* MatrixUpdater::GetVirtualAspectMatrix()
{
    return &Shared().virtualAspect;
}

Plinth::M4* MatrixUpdater::GetAlternateWorldMatrix()
{
    return &Shared().alternateWorld;
}

Plinth::M4* MatrixUpdater::GetAlternateVirtualWorldMatrix()
{
    return &Shared().alternateVirtualWorld;
}
}

namespace Utilities
{
namespace
{
constexpr float kEffectStep = 0.1f;

NotchSource& InstalledNotchSource()
{
    static NotchSource source;
    return source;
}

Plinth::V2 NotchDistance(bool (*onThisSide)())
{
    const NotchSource& source = InstalledNotchSource();
    // The side test runs before the inset is asked for, and a missing function ends the check
    // early.
    if (!onThisSide || !onThisSide() || !source.insetPixels)
        return {0.0f, 0.0f};
    const uint32_t width = Plinth::ScreenMetrics::GetViewport().width;
    const float aspect = Plinth::Render::GetScreenAspect();
    // The screen is 2 * aspect layout units wide, so this is units per pixel times the inset. With
    // aspect 2, width 2000 and an inset of 100 the result is 0.2. It carries no sign for the side.
    return {aspect * 2.0f / static_cast<float>(width) * static_cast<float>(source.insetPixels()), 0.0f};
}
}

void SetNotchSource(const NotchSource* source)
{
    InstalledNotchSource() = source ? *source : NotchSource{};
}

Orvane::CEffectEmitter* SetEffectProgress(Orvane::CEffectEmitter* emitter, float fraction)
{
    // An effect already running is rewound, so that the steps below count from its beginning.
    if (emitter->IsActive())
        emitter->SetProgress(0.0f);
    emitter->Start();
    // Fixed steps, so that the effect develops as it would over frames rather than in one jump.
    float t = emitter->GetDuration() * fraction;
    while (t >= kEffectStep) {
        emitter->Update(kEffectStep);
        t -= kEffectStep;
    }
    // The remainder, less than one step, lands the effect on the exact time: 0.25 seconds runs as
    // 0.1, 0.1 and 0.05.
    emitter->Update(t);
    emitter->Pause();
    return emitter;
}

Plinth::V2 GetLeftNotchDistance()
{
    return NotchDistance(InstalledNotchSource().notchLeft);
}

Plinth::V2 GetRightNotchDistance()
{
    return NotchDistance(InstalledNotchSource().notchRight);
}

float Remap(float value, float inMin, float inMax, float outMin, float outMax)
{
    // Remap(5, 0, 10, 100, 200) gives 150, and a value of 15 gives 250. inMin and inMax must
    // differ, since their difference is the divisor.
    return std::fma((value - inMin) / (inMax - inMin), outMax - outMin, outMin);
}
}
}
