// The shared values and matrices that place the game's 16:9 design on the real screen, kept for the
// whole program and recomputed when the viewport or the orientation changes; and the small helpers
// that go with them. Main thread only.
#pragma once

#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Plinth/PlinthMath.h"

namespace Orvane
{
class CEffectEmitter;
}

namespace KettleCore
{
namespace Render
{
class MatrixUpdater : public Orvane::IEventHandler
{
public:
    MatrixUpdater() = default;
    ~MatrixUpdater() override;

    // Adds itself to the application's event dispatcher with a new handler id; Unregister removes it.
    void Register();
    void Unregister();

    // Orientation and fullscreen changes.
    bool AcceptsEvent(uint32_t type) override;
    // Recomputes at once and marks the matrices dirty again, so that the next frame recomputes once
    // more; returns 3 so that the dispatch goes on.
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    // Nothing unless dirty.
    static void RecomputeMatrices();
    static bool IsDirty();
    static void SetDirty(bool dirty);
    // Applies the current camera, shifts the renderer's projection by the world offset and returns
    // the renderer's world x view x projection.
    static const Plinth::M4* ApplyCameraMatrices();

    // Clip units of vertical shift of the design space, never above 0.
    static float GetWorldOffset();
    // Clip units per layout unit on each axis.
    static const Plinth::V2& GetWorldScale();

    static const Plinth::M4* GetIdentityMatrix();
    static const Plinth::M4* GetWorldMatrix();
    static const Plinth::M4* GetWorldScaleMatrix();
    static const Plinth::M4* GetAspectMatrix();
    static const Plinth::M4* GetVirtualWorldMatrix();
    static const Plinth::M4* GetVirtualWorldScaleMatrix();
    static const Plinth::M4* GetVirtualAspectMatrix();
    // Written only by the flight scene's plane render manager.
    static Plinth::M4* GetAlternateWorldMatrix();
    static Plinth::M4* GetAlternateVirtualWorldMatrix();
};
}

namespace Utilities
{
// The device's safe area as the game's platform glue knows it; the game installs it at start-up.
// A missing function counts as no inset and no notch.
struct NotchSource
{
    // The safe-area inset in whole pixels, 0 when there is no notch worth avoiding.
    int (*insetPixels)() = nullptr;
    // Whether the interface is turned so that the notch is on that side.
    bool (*notchLeft)() = nullptr;
    bool (*notchRight)() = nullptr;
};
// Copied; null removes it, and both notch distances are then (0, 0).
void SetNotchSource(const NotchSource* source);

// Shows an effect as it looks after that fraction of its duration, paused; returns the emitter.
Orvane::CEffectEmitter* SetEffectProgress(Orvane::CEffectEmitter* emitter, float fraction);
// (d, 0) in layout units when the notch is on that side, else (0, 0).
Plinth::V2 GetLeftNotchDistance();
Plinth::V2 GetRightNotchDistance();
// Linear, unclamped, as one fused multiply-add.
float Remap(float value, float inMin, float inMax, float outMin, float outMax);
}
}
