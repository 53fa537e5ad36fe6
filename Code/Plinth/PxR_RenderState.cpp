// The frame bracket, the matrix table with its cached products, and the GL state wrappers.
#include "Plinth/PxR_RenderState.h"

#include "Plinth/Multiview.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/RenderStateLink.h"
#include "Plinth/RenderSurface.h"
#include "Plinth/ScreenMetrics.h"
#include "Plinth/SimpleGeometry.h"
#include "Plinth/Timer.h"

#include <GLES3/gl3.h>

#include <algorithm>

namespace Plinth::Render
{
namespace
{
// Keeps the matrices, flags and clear colour that drawing code shares, and passes state changes on
// to GL. A setter bumps its matrix slot's version, and the product getters compare those versions
// to decide whether to multiply again. BeginFrame obtains the frame from the platform, selects
// view 0, resets the write masks and clears, in that order; EndFrame presents. SetScissor and
// ApplyViewport choose their extent from what is being drawn to, falling back to the fitted screen
// viewport.
struct SMatrixSlot
{
    M4 matrix;
    int32_t version;
};

// The versions of the two inputs a product was last computed from.
struct SProductSource
{
    int32_t first;
    int32_t second;
};

SMatrixSlot g_Matrices[kMatrixSlotCount];
// Slot versions start at 1, so the zeros here match none of them and the first read of each
// product computes it.
SProductSource g_WorldViewFrom = {0, 0};
SProductSource g_ViewProjectionFrom = {0, 0};
SProductSource g_WorldViewProjectionFrom = {0, 0};

uint32_t g_FrameIndex = 0;
bool g_InFrame = false;
bool g_AlphaWriteDisabled = false;
bool g_AlphaTestDisabled = true;
uint8_t g_AlphaTestReference = 0;
bool g_ScissorEnabled = false;
uint32_t g_Scissor[4] = {0, 0, 0, 0};
float g_ClearColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};

// Matrices are usable before Init (identity, version 1), so that nothing reads zeros.
bool ResetMatrices()
{
    for (SMatrixSlot& slot : g_Matrices)
        slot = SMatrixSlot{M4::MakeIdentity(), 1};
    // With the offset in the last four values, clip-space (-1, 1) goes to (0, 0) and (1, -1) goes
    // to (1, 1): x and y are halved and shifted, y is flipped, and depth is dropped.
    g_Matrices[MatrixTextureSpace].matrix =
        M4{{0.5f, 0.0f, 0.0f, 0.0f, 0.0f, -0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.0f, 1.0f}};
    ++g_Matrices[MatrixTextureSpace].version;
    g_WorldViewFrom = {0, 0};
    g_ViewProjectionFrom = {0, 0};
    g_WorldViewProjectionFrom = {0, 0};
    return true;
}
// Initialising this constant is what runs the reset at program start. It stands below the tables
// because dynamic initialisation within one source file follows the order of definition.
[[maybe_unused]] const bool g_MatricesReady = ResetMatrices();

// The version moves even when the new matrix equals the old one, so the products built on this
// slot are multiplied again at their next read.
void SetSlot(MatrixSlot slot, const M4& matrix)
{
    g_Matrices[slot].matrix = matrix;
    ++g_Matrices[slot].version;
}

// Recomputes product = a x b when either input moved since the last computation.
const M4& RefreshProduct(MatrixSlot product, MatrixSlot a, MatrixSlot b, SProductSource& from)
{
    // If world is at version 3, view at 5 and the stored pair is {3, 4}, the product is
    // recomputed, its own version rises by one and the pair becomes {3, 5}; a second read then
    // returns the stored matrix. The result refers to the table entry, so a later refresh changes
    // what the caller sees.
    const int32_t versionA = g_Matrices[a].version;
    const int32_t versionB = g_Matrices[b].version;
    if (from.first != versionA || from.second != versionB) {
        from = {versionA, versionB};
        M4::Multiply(g_Matrices[product].matrix, g_Matrices[a].matrix, g_Matrices[b].matrix);
        ++g_Matrices[product].version;
    }
    return g_Matrices[product].matrix;
}

void ApplyColourMask()
{
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, g_AlphaWriteDisabled ? GL_FALSE : GL_TRUE);
}

// The cut of one axis of a scissor rectangle against an extent.
uint32_t ClampStart(uint32_t start, uint32_t extent)
{
    // Keeping the start at or below extent - 1 stops the callers' unsigned extent - start from
    // wrapping. A start of 900 on an extent of 800 becomes 799, which leaves a cut of at most one
    // pixel rather than an empty one.
    return extent == 0 ? 0 : std::min(start, extent - 1);
}
}

void Init()
{
    // Video memory makes GL objects, so it starts only where a GL context exists.
    if (Platform::Get().HasGLContext())
        VideoMemory::Init();
    ResetMatrices();
    // Code that goes through RenderStateLink works on this same matrix table by way of these
    // function pointers.
    RenderStateLink::Functions link;
    link.setViewMatrix = SetViewMatrix;
    link.setProjectionMatrix = SetProjectionMatrix;
    link.getViewProjectionMatrixAndVersion = GetViewProjectionMatrixAndVersion;
    RenderStateLink::Install(link);
    // These assignments reset the records only and make no GL call; the clear colour keeps its
    // value.
    g_FrameIndex = 0;
    g_InFrame = false;
    g_AlphaWriteDisabled = false;
    g_AlphaTestDisabled = true;
    g_AlphaTestReference = 0;
    g_ScissorEnabled = false;
    std::fill(g_Scissor, g_Scissor + 4, 0u);
}

void Shutdown() {}

bool BeginFrame()
{
    // The new index is already in place while the platform call runs, and is taken back if no
    // frame can be drawn.
    ++g_FrameIndex;
    g_InFrame = Platform::BeginFrame();
    if (!g_InFrame) {
        --g_FrameIndex;
        return false;
    }
    // Queued commands run before view 0 is fetched, so the frame works with the views as the
    // commands left them. The view must be current before ApplyViewport below, which reads it.
    Multiview::ProcessCommands();
    if (Timer::IsUpdatedAtFrameStart())
        Timer::UpdateFrameTime();
    Multiview::SetCurrentView(Multiview::GetView(0));
    // Without video memory (no GL at start-up) the screen is the only target.
    FrameBufferObject* backBuffer = GetBackBuffer();
    if (backBuffer)
        VideoMemory::SetBackBufferTarget();
    else
        ApplyViewport();

    // The write masks are reset before the clear, not after: a frame that ended with depth or
    // alpha writes off would otherwise start on an uncleared depth buffer.
    g_AlphaTestDisabled = true;
    g_AlphaWriteDisabled = false;
    // Written straight to GL, and equal to what ApplyColourMask would send now that alpha writes
    // are flagged as on.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    // The clear at frame start uses this fixed colour; the one from SetClearColor applies to
    // Clear.
    static const float kBlack[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (backBuffer) {
        ColourClears colours;
        colours.clear[0] = true;
        colours.colour[0] = kBlack;
        ClearRenderTarget(backBuffer, true, 1.0f, colours);
    } else {
        glClearColor(kBlack[0], kBlack[1], kBlack[2], kBlack[3]);
        glClearDepthf(1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    return true;
}

void Clear(bool colour, bool alpha, bool depth, bool stencil)
{
    GLbitfield mask = 0;
    if (colour || alpha) {
        // glClear obeys the colour mask, which is how one colour-buffer bit serves both requests:
        // Clear(false, true, false, false) changes alpha and leaves red, green and blue alone.
        glColorMask(colour, colour, colour, alpha);
        glClearColor(g_ClearColor[0], g_ClearColor[1], g_ClearColor[2], g_ClearColor[3]);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    // glClear also obeys the depth write mask and the scissor, and neither is changed here. After
    // DisableDepthWrite a depth clear has no effect, and an enabled scissor limits the clear to
    // its rectangle.
    if (depth)
        mask |= GL_DEPTH_BUFFER_BIT;
    if (stencil)
        mask |= GL_STENCIL_BUFFER_BIT;
    glClear(mask);
    ApplyColourMask();
}

void EndFrame()
{
    // Other drawing code of the next frame starts from no program in use.
    sgFlush();
    Platform::PresentFrame();
    // Dropped before the pending textures are processed, so IsInFrame already answers false during
    // that work.
    g_InFrame = false;
    VideoMemory::ProcessPendingTextures();
}

void SetClearColor(float r, float g, float b, float a)
{
    g_ClearColor[0] = r;
    g_ClearColor[1] = g;
    g_ClearColor[2] = b;
    g_ClearColor[3] = a;
}

// Points at the live values: a later SetClearColor shows through a pointer obtained earlier.
const float* GetClearColor()
{
    return g_ClearColor;
}

float GetRefreshRate()
{
    return kRefreshRate;
}

bool IsInFrame()
{
    return g_InFrame;
}

uint32_t GetFrameIndex()
{
    return g_FrameIndex;
}

void SetWorldMatrix(const M4& matrix)
{
    SetSlot(MatrixWorld, matrix);
}

void SetViewMatrix(const M4& matrix)
{
    SetSlot(MatrixView, matrix);
}

void SetProjectionMatrix(const M4& matrix)
{
    SetSlot(MatrixProjection, matrix);
}

const M4& GetProjectionMatrix()
{
    return g_Matrices[MatrixProjection].matrix;
}

const M4& GetWorldViewMatrix()
{
    return RefreshProduct(MatrixWorldView, MatrixWorld, MatrixView, g_WorldViewFrom);
}

const M4& GetViewProjectionMatrix()
{
    return RefreshProduct(MatrixViewProjection, MatrixView, MatrixProjection, g_ViewProjectionFrom);
}

const M4& GetViewProjectionMatrixAndVersion(int32_t* version)
{
    // The refresh comes first because it may bump the version that is read next.
    const M4& matrix = GetViewProjectionMatrix();
    *version = g_Matrices[MatrixViewProjection].version;
    return matrix;
}

const M4& GetWorldViewProjectionMatrix()
{
    // The world x view slot is itself an input here, and its version moves only when it is
    // refreshed. Without this call a new world or view matrix would go unnoticed and the old
    // triple product would be returned.
    GetWorldViewMatrix();
    return RefreshProduct(MatrixWorldViewProjection, MatrixWorldView, MatrixProjection,
                          g_WorldViewProjectionFrom);
}

const M4& GetMatrix(MatrixSlot slot)
{
    return g_Matrices[slot].matrix;
}

// A product's version lags behind its inputs: SetViewMatrix moves the view slot's version at once,
// but that of MatrixViewProjection moves at the next read through its getter.
int32_t GetMatrixVersion(MatrixSlot slot)
{
    return g_Matrices[slot].version;
}

void EnableDepthTest()
{
    glEnable(GL_DEPTH_TEST);
}

void DisableDepthTest()
{
    glDisable(GL_DEPTH_TEST);
}

void SetDepthFunc(uint32_t func)
{
    glDepthFunc(func);
}

void EnableDepthWrite()
{
    glDepthMask(GL_TRUE);
}

void DisableDepthWrite()
{
    glDepthMask(GL_FALSE);
}

void EnableCulling()
{
    glEnable(GL_CULL_FACE);
}

void DisableCulling()
{
    glDisable(GL_CULL_FACE);
}

void SetCullFace(bool back)
{
    // The face named here is the one dropped, and it matters only while culling is enabled.
    glCullFace(back ? GL_BACK : GL_FRONT);
}

void EnableBlending()
{
    glEnable(GL_BLEND);
}

void DisableBlending()
{
    glDisable(GL_BLEND);
}

void SetBlendAlpha()
{
    // A source alpha of 0.25 gives a quarter of the new colour plus three quarters of what is
    // there.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void SetBlendAdditive()
{
    // The destination keeps its full weight, so overlapping draws add up.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}

void EnableAlphaWrite()
{
    // GL sets all four channels in one call, so the alpha choice is remembered here for
    // ApplyColourMask and for the restore at the end of Clear.
    g_AlphaWriteDisabled = false;
    ApplyColourMask();
}

void DisableAlphaWrite()
{
    g_AlphaWriteDisabled = true;
    ApplyColourMask();
}

bool IsAlphaWriteEnabled()
{
    return !g_AlphaWriteDisabled;
}

void EnableAlphaTest()
{
    g_AlphaTestDisabled = false;
}

void DisableAlphaTest()
{
    g_AlphaTestDisabled = true;
}

bool IsAlphaTestEnabled()
{
    return !g_AlphaTestDisabled;
}

void SetAlphaTestReference(uint32_t /*compareFunc*/, uint8_t reference)
{
    g_AlphaTestReference = reference;
}

uint8_t GetAlphaTestReference()
{
    // The stored reference survives switching the test off: after setting 128 this gives 0 while
    // disabled and 128 once enabled again.
    return g_AlphaTestDisabled ? 0 : g_AlphaTestReference;
}

void SetScissor(uint32_t x, uint32_t y, uint32_t width, uint32_t height)
{
    g_ScissorEnabled = true;
    g_Scissor[0] = x;
    g_Scissor[1] = y;
    g_Scissor[2] = width;
    g_Scissor[3] = height;

    if (const VideoMemory::CTextureBase* target = VideoMemory::GetRenderTarget()) {
        const uint32_t targetWidth = target->GetWidth();
        const uint32_t targetHeight = target->GetHeight();
        const uint32_t left = ClampStart(x, targetWidth);
        const uint32_t top = ClampStart(y, targetHeight);
        // The height is clipped before the flip to GL's bottom-up rows. A 200 x 200 rectangle at
        // (700, 500) on an 800 x 600 target is cut to 100 x 100, and its GL row is 600 - 500 - 100
        // = 0.
        const uint32_t clippedHeight = std::min(height, targetHeight - top);
        const uint32_t clippedWidth = std::min(width, targetWidth - left);
        glScissor(static_cast<GLint>(left), static_cast<GLint>(targetHeight - top - clippedHeight),
                  static_cast<GLsizei>(clippedWidth), static_cast<GLsizei>(clippedHeight));
        glEnable(GL_SCISSOR_TEST);
        return;
    }
    // With no render target the rectangle is relative to the fitted viewport, so the viewport's
    // offset is added after clipping. The same rectangle on an 800 x 600 viewport at (0, 60) lands
    // at GL position (700, 60).
    const ScreenMetrics::Viewport viewport = ScreenMetrics::GetViewport();
    const uint32_t targetWidth = viewport.width;
    const uint32_t targetHeight = viewport.height;
    const uint32_t left = ClampStart(x, targetWidth);
    const uint32_t top = ClampStart(y, targetHeight);
    const uint32_t clippedHeight = std::min(height, targetHeight - top);
    const uint32_t clippedWidth = std::min(width, targetWidth - left);
    // GL counts rows from the bottom; the viewport's offset from the top equals the one from the
    // bottom, since the viewport is centred.
    glScissor(static_cast<GLint>(left + viewport.x),
              static_cast<GLint>(targetHeight + viewport.y - top - clippedHeight),
              static_cast<GLsizei>(clippedWidth), static_cast<GLsizei>(clippedHeight));
    glEnable(GL_SCISSOR_TEST);
}

void DisableScissor()
{
    g_ScissorEnabled = false;
    glDisable(GL_SCISSOR_TEST);
}

bool IsScissorEnabled()
{
    return g_ScissorEnabled;
}

void ApplyViewport()
{
    const Multiview::CView* view = Multiview::GetCurrentView();
    const FrameBufferObject* target = GetRenderTargetObject();
    const RenderSurface* surface = target ? target->m_Colour[0] : nullptr;
    // A colour surface without the shared-size flag sets the viewport from its own image. If it
    // has no image for this view and frame, the choice falls through to the view and then to the
    // screen.
    if (surface && !(RenderSurface::GetFlags(surface) & kSurfaceSharedSize)) {
        const VideoMemory::CTextureBase* image = RenderSurface::GetTexture(surface, view, g_FrameIndex & 1);
        if (image) {
            glViewport(0, 0, static_cast<GLsizei>(image->GetWidth()),
                       static_cast<GLsizei>(image->GetHeight()));
            return;
        }
    }
    if (view && view->GetSharedSize()) {
        // The rectangle holds fractions of the shared size, and its edges and extents must not be
        // negative because they pass through uint32_t. Fractions of a pixel are cut off: left 0.5
        // and right 1 on a width of 801 give x 400 and width 400.
        const Multiview::ViewRect rect = Multiview::GetViewRect(view);
        const auto width = static_cast<float>(view->GetSharedSize()->GetWidth());
        const auto height = static_cast<float>(view->GetSharedSize()->GetHeight());
        glViewport(static_cast<GLint>(static_cast<uint32_t>(rect.left * width)),
                   static_cast<GLint>(static_cast<uint32_t>(rect.bottom * height)),
                   static_cast<GLsizei>(static_cast<uint32_t>((rect.right - rect.left) * width)),
                   static_cast<GLsizei>(static_cast<uint32_t>((rect.top - rect.bottom) * height)));
        return;
    }
    // Without views the screen's fitted viewport is the whole target.
    const ScreenMetrics::Viewport viewport = ScreenMetrics::GetViewport();
    glViewport(static_cast<GLint>(viewport.x), static_cast<GLint>(viewport.y),
               static_cast<GLsizei>(viewport.width), static_cast<GLsizei>(viewport.height));
}

float GetScreenAspect()
{
    return ScreenMetrics::GetAspect();
}

int GetCameraModeFlag()
{
    return 0;
}

void SetAspectRatioMin(float value)
{
    ScreenMetrics::SetMinAspect(value);
}

void SetAspectRatioMax(float value)
{
    ScreenMetrics::SetMaxAspect(value);
}

void ClearAspectRatioLimits()
{
    ScreenMetrics::ResetAspectLimits();
}
}

namespace Plinth::RenderState
{
void SetBlending(bool enabled)
{
    if (enabled)
        Render::EnableBlending();
    else
        Render::DisableBlending();
}

void SetBlendAlpha()
{
    Render::SetBlendAlpha();
}

void SetBlendAdditive()
{
    Render::SetBlendAdditive();
}

void SetBlendMultiply() {}

void SetBlendScreen() {}
}
