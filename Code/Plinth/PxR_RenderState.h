// The engine's global render state over OpenGL ES: the world, view and projection matrices with
// cached products that carry version counters, and thin wrappers for depth, culling, blending,
// colour-mask, alpha-test, scissor and viewport state. Everything that draws goes through these
// rather than calling the GL state functions itself. Each wrapper issues its one GL call every
// time; only the alpha write mask and the alpha test are held here. Main thread only.
#pragma once

#include "Plinth/PlinthMath.h"

#include <cstdint>

namespace Plinth::Render
{
// Slots of the matrix table. Every slot starts as the identity with version 1; a setter copies the
// matrix and bumps the version; the products are recomputed on read, only when an input's version
// moved since they were last computed.
enum MatrixSlot : uint32_t
{
    MatrixWorld = 64,
    MatrixView = 66,
    MatrixProjection = 67,
    MatrixWorldView = 68,            // world x view
    MatrixViewProjection = 69,       // view x projection
    MatrixTextureSpace = 70,         // clip space to texture space, constant
    MatrixWorldViewProjection = 136, // world x view x projection
};
constexpr uint32_t kMatrixSlotCount = 137;

// Resets the matrix table (all identity, version 1; the texture-space matrix at version 2), the
// product bookkeeping, the flags and the frame index, and installs the render-state entry points
// of RenderStateLink.h. Run once at engine start, after the built-in named parameters.
void Init();
// The render state lives until the process ends: nothing to undo.
void Shutdown();

// The base frame rate that frame limits are computed from.
constexpr float kRefreshRate = 50.0f;

// True when a frame can be drawn now: the platform has made the GL context current, the queued
// multiview commands have run, the frame clock has advanced, view 0 is current, the viewport is
// set, the back buffer is cleared (colour 0, 0, 0, 0 and depth 1), the alpha test is off and
// alpha, colour and depth writes are on. False (the frame index unchanged) when the platform
// cannot draw; skip drawing then.
bool BeginFrame();
// One glClear of the buffers asked for, with the clear colour of SetClearColor (0, 0, 0, 0 until
// set). The colour mask is (colour, colour, colour, alpha) for the clear and is restored to
// (on, on, on, alpha-write state) afterwards.
void Clear(bool colour, bool alpha, bool depth, bool stencil);
// Presents the frame and leaves the in-frame state.
void EndFrame();
void SetClearColor(float r, float g, float b, float a);
// The colour the next Clear uses: r, g, b, a.
const float* GetClearColor();
float GetRefreshRate();
bool IsInFrame();
// Bumped by every BeginFrame that can draw; its lowest bit picks the bank of double-buffered
// surfaces.
uint32_t GetFrameIndex();

void SetWorldMatrix(const M4& matrix);
void SetViewMatrix(const M4& matrix);
void SetProjectionMatrix(const M4& matrix);
const M4& GetProjectionMatrix();
const M4& GetWorldViewMatrix();
const M4& GetViewProjectionMatrix();
// Also writes the version of the view x projection slot, which moves exactly when it was
// recomputed.
const M4& GetViewProjectionMatrixAndVersion(int32_t* version);
const M4& GetWorldViewProjectionMatrix();
// Any slot as stored: products are not refreshed here.
const M4& GetMatrix(MatrixSlot slot);
int32_t GetMatrixVersion(MatrixSlot slot);

void EnableDepthTest();
void DisableDepthTest();
// A GL compare function (GL_LEQUAL...).
void SetDepthFunc(uint32_t func);
void EnableDepthWrite();
void DisableDepthWrite();
void EnableCulling();
void DisableCulling();
// GL_BACK when back is set, else GL_FRONT.
void SetCullFace(bool back);
void EnableBlending();
void DisableBlending();
void SetBlendAlpha();
void SetBlendAdditive();
// Colour mask (on, on, on, on) / (on, on, on, off); red, green and blue are always written.
void EnableAlphaWrite();
void DisableAlphaWrite();
bool IsAlphaWriteEnabled();
// The alpha test is a flag that shaders read; no GL call.
void EnableAlphaTest();
void DisableAlphaTest();
bool IsAlphaTestEnabled();
// Stores the reference; the compare function is ignored.
void SetAlphaTestReference(uint32_t compareFunc, uint8_t reference);
// The reference, or 0 while the alpha test is off.
uint8_t GetAlphaTestReference();

// Rectangle with a top-left origin on the current target, clamped to it, then enabled.
void SetScissor(uint32_t x, uint32_t y, uint32_t width, uint32_t height);
void DisableScissor();
bool IsScissorEnabled();
// Sets the GL viewport for the current view: its rectangle on its shared size; without a view,
// the screen's fitted viewport.
void ApplyViewport();

// Fitted viewport width / height (1 while there is no screen yet).
float GetScreenAspect();
// 0: the render module's default camera uses aspect mode 1.
int GetCameraModeFlag();
// Forward to the screen metrics' aspect-ratio limits.
void SetAspectRatioMin(float value);
void SetAspectRatioMax(float value);
// Limits back to 1e-6 and 1e6.
void ClearAspectRatioLimits();
}

namespace Plinth::RenderState
{
void SetBlending(bool enabled);
void SetBlendAlpha();
void SetBlendAdditive();
// Leave the blend function unchanged.
void SetBlendMultiply();
void SetBlendScreen();
}
