// The render state: matrix products recomputed only when an input moved, the frame bracket over a
// platform that can or cannot draw, the state wrappers' GL effects, scissor clipping and the
// aspect-limit forwarders.
#include "Plinth/PxR_Renderer.h"

#include "Plinth/GeometryForAll.h"
#include "Plinth/Multiview.h"

#include "Plinth/PlinthPlatform.h"
#include "Plinth/ScreenMetrics.h"
#include "Plinth/Timer.h"

#include "DrawingGL.h"
#include "support/HeadlessGL.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace R = Plinth::Render;
namespace GFA = Plinth::GeometryForAll;
using GFA::CShader;
using Plinth::M4;

namespace
{
// Compares element by element, so a failure names every element that differs rather than just the
// first.
void ExpectMatrixEq(const M4& actual, const M4& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(actual.m[i], expected.m[i]) << "element " << i;
}

// Gives M4::Multiply a return value so products can be nested. With row vectors, a is the
// transform applied first.
M4 Product(const M4& a, const M4& b)
{
    M4 out;
    M4::Multiply(out, a, b);
    return out;
}

// Distinct, non-commuting matrices.
const M4 kWorld = M4::MakeScalingTranslation(2, 3, 4, 1, 2, 3);
// A quarter turn about z with the offset (5, 6, 7) in the last row. Like the projection below, it
// gives another product when the factors are swapped, so a wrong order cannot pass.
const M4 kView = M4{{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1}};
const M4 kProjection = M4{{1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 3, 1, 0, 0, -1, 0}};

class RenderMatrices : public testing::Test
{
protected:
    // The matrices and their versions are global and would otherwise carry over from the test
    // before.
    void SetUp() override { R::Init(); }
};

TEST_F(RenderMatrices, InitResetsEverySlotAndSetsTheTextureSpaceMatrix)
{
    // Leaves a moved world matrix and a computed product behind, so that the second Init has
    // something to reset.
    R::SetWorldMatrix(kWorld);
    R::GetWorldViewProjectionMatrix();
    R::Init();
    for (R::MatrixSlot slot : {R::MatrixWorld, R::MatrixView, R::MatrixProjection, R::MatrixWorldView,
                               R::MatrixViewProjection, R::MatrixWorldViewProjection}) {
        SCOPED_TRACE(slot);
        ExpectMatrixEq(R::GetMatrix(slot), M4::MakeIdentity());
        // The product slots start at version 1 as well: reading them through GetMatrix and
        // GetMatrixVersion right after Init counts no computation.
        EXPECT_EQ(R::GetMatrixVersion(slot), 1);
    }
    // One above the other slots, because this matrix is given a value of its own after the reset.
    EXPECT_EQ(R::GetMatrixVersion(R::MatrixTextureSpace), 2);
    EXPECT_EQ(R::GetFrameIndex(), 0u);

    // Clip (-1, 1) is the top-left corner: texture (0, 0); clip (1, -1) gives (1, 1).
    const M4& t = R::GetMatrix(R::MatrixTextureSpace);
    // Multiplies the row vector (x, y, 0, 1) by one column; the third row drops out because z is
    // 0. The checks below amount to u = (x + 1) / 2 and v = (1 - y) / 2, which turns y from up to
    // down.
    const auto apply = [&t](float x, float y, int column) {
        return x * t.At(0, column) + y * t.At(1, column) + t.At(3, column);
    };
    EXPECT_FLOAT_EQ(apply(-1, 1, 0), 0.0f);
    EXPECT_FLOAT_EQ(apply(-1, 1, 1), 0.0f);
    EXPECT_FLOAT_EQ(apply(1, -1, 0), 1.0f);
    EXPECT_FLOAT_EQ(apply(1, -1, 1), 1.0f);
    // The third component must come out as 0 for a point that is not a corner too.
    EXPECT_FLOAT_EQ(apply(0.3f, 0.7f, 2), 0.0f);
}

TEST_F(RenderMatrices, ProductsAreComputedOnFirstReadAndHaveTheRowVectorOrder)
{
    R::SetWorldMatrix(kWorld);
    R::SetViewMatrix(kView);
    R::SetProjectionMatrix(kProjection);
    ExpectMatrixEq(R::GetProjectionMatrix(), kProjection);
    ExpectMatrixEq(R::GetWorldViewMatrix(), Product(kWorld, kView));
    ExpectMatrixEq(R::GetViewProjectionMatrix(), Product(kView, kProjection));
    // The expected value is built from the inputs, not from the other getters, so an error in a
    // cached product cannot hide itself. The entries are small whole numbers, so the grouping of
    // the three factors causes no rounding difference.
    ExpectMatrixEq(R::GetWorldViewProjectionMatrix(), Product(Product(kWorld, kView), kProjection));
}

TEST_F(RenderMatrices, RepeatedReadsComputeOnce)
{
    // View is a factor in each of the three products, so this one call makes them all out of date.
    R::SetViewMatrix(kView);
    // Computes world x view on the way, so after the next line all three products are current and
    // the versions can be noted.
    R::GetWorldViewProjectionMatrix();
    R::GetViewProjectionMatrix();
    const int32_t wv = R::GetMatrixVersion(R::MatrixWorldView);
    const int32_t vp = R::GetMatrixVersion(R::MatrixViewProjection);
    const int32_t wvp = R::GetMatrixVersion(R::MatrixWorldViewProjection);
    for (int i = 0; i < 3; ++i) {
        R::GetWorldViewProjectionMatrix();
        R::GetWorldViewMatrix();
        int32_t version = 0;
        // Returns the matrix and hands out its version in one call, which must not count as a
        // change either.
        R::GetViewProjectionMatrixAndVersion(&version);
        EXPECT_EQ(version, vp);
    }
    EXPECT_EQ(R::GetMatrixVersion(R::MatrixWorldView), wv);
    EXPECT_EQ(R::GetMatrixVersion(R::MatrixViewProjection), vp);
    EXPECT_EQ(R::GetMatrixVersion(R::MatrixWorldViewProjection), wvp);
}

TEST_F(RenderMatrices, ASetterRecomputesExactlyTheProductsThatDependOnIt)
{
    // The two flags say which partial product has the changed matrix as a factor. The full product
    // depends on all three inputs and so needs no flag.
    struct Case
    {
        const char* name;
        std::function<void()> set;
        bool worldView;
        bool viewProjection;
    };
    const Case cases[] = {
        {"world", [] { R::SetWorldMatrix(kWorld); }, true, false},
        {"view", [] { R::SetViewMatrix(kView); }, true, true},
        {"projection", [] { R::SetProjectionMatrix(kProjection); }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from fresh state; a change left pending by the previous setter would
        // add to the counts.
        R::Init();
        // Both reads are needed to bring the three products up to date, since reading the full
        // product leaves view x projection alone.
        R::GetWorldViewProjectionMatrix();
        R::GetViewProjectionMatrix();
        const int32_t wv = R::GetMatrixVersion(R::MatrixWorldView);
        const int32_t vp = R::GetMatrixVersion(R::MatrixViewProjection);
        const int32_t wvp = R::GetMatrixVersion(R::MatrixWorldViewProjection);

        c.set();
        // Nothing is recomputed before a read.
        EXPECT_EQ(R::GetMatrixVersion(R::MatrixWorldView), wv);
        // The full product is world x view times projection, so this read also refreshes world x
        // view if its inputs moved. After a projection change that part is still current and its
        // version stays.
        R::GetWorldViewProjectionMatrix();
        EXPECT_EQ(R::GetMatrixVersion(R::MatrixWorldView), wv + (c.worldView ? 1 : 0));
        EXPECT_EQ(R::GetMatrixVersion(R::MatrixWorldViewProjection), wvp + 1);
        // View x projection follows on its own read only, by exactly one.
        EXPECT_EQ(R::GetMatrixVersion(R::MatrixViewProjection), vp);
        // Read twice to show that the second read finds the product current: after a view change
        // the version is vp + 1, not vp + 2.
        int32_t version = 0;
        R::GetViewProjectionMatrixAndVersion(&version);
        R::GetViewProjectionMatrixAndVersion(&version);
        EXPECT_EQ(version, vp + (c.viewProjection ? 1 : 0));
    }
}

TEST_F(RenderMatrices, SettingAnEqualMatrixStillCountsAsAChange)
{
    R::GetWorldViewMatrix();
    const int32_t wv = R::GetMatrixVersion(R::MatrixWorldView);
    // The world matrix is already the identity after Init. The setter does not compare, so the
    // product is computed again and its version rises although no value changed. A caller that
    // compares versions will therefore see a change here.
    R::SetWorldMatrix(M4::MakeIdentity());
    R::GetWorldViewMatrix();
    EXPECT_EQ(R::GetMatrixVersion(R::MatrixWorldView), wv + 1);
}

// A platform that draws when told to and counts its presents.
class DrawablePlatform : public Plinth::Platform::CNullPlatform
{
public:
    bool BeginFrame() override { return m_CanDraw; }
    void PresentFrame() override { ++m_Presents; }
    // Off at first, so BeginFrame is refused until a test switches it on.
    bool m_CanDraw = false;
    int m_Presents = 0;
};

// The time the external clock reports. It is a global so that the clock function can read it
// without capturing anything; tests move it to choose the frame time.
float g_Clock = 0.0f;

class RenderFrame : public testing::Test
{
protected:
    // Sets up the global state the frame functions depend on: a GL context, the platform, the back
    // buffer size, the clock and then the render state. The back buffer has the 64 x 64 size of
    // the context, so pixel positions agree.
    void SetUp() override
    {
        DrawingGL::Prepare();
        m_GL = std::make_unique<TestSupport::HeadlessGL>(64, 64);
        ASSERT_TRUE(m_GL->IsValid());
        Plinth::Platform::SetPlatform(&m_Platform);
        Plinth::ScreenMetrics::ResetAspectLimits();
        Plinth::Render::SetBackBufferSize(64, 64, 0);
        // Set before ResetFrameTime, so frame time is measured from 10.
        g_Clock = 10.0f;
        Plinth::Timer::SetExternalClock([] { return g_Clock; });
        Plinth::Timer::ResetFrameTime();
        R::Init();
        R::SetClearColor(0, 0, 0, 0);
    }
    void TearDown() override
    {
        Plinth::Timer::SetExternalClock(nullptr);
        // The platform object is a member of this fixture, so the global pointer to it must be
        // dropped before the fixture goes.
        Plinth::Platform::SetPlatform(nullptr);
        Plinth::Render::SetBackBufferSize(0, 0, 0);
        R::SetClearColor(0, 0, 0, 0);
        // The context goes last, after the calls above that may still reach GL.
        m_GL.reset();
    }

    // Asks GL for the red, green, blue and alpha write flags, so tests see what is really in force
    // and not what the wrappers remember.
    static std::array<GLboolean, 4> ColourMask()
    {
        std::array<GLboolean, 4> mask{};
        glGetBooleanv(GL_COLOR_WRITEMASK, mask.data());
        return mask;
    }

    std::unique_ptr<TestSupport::HeadlessGL> m_GL;
    DrawablePlatform m_Platform;
};

using Mask = std::array<GLboolean, 4>;

TEST_F(RenderFrame, BeginFrameWithoutAPlatformThatDrawsChangesNothing)
{
    // The clock has moved by 1, yet the frame time must stay 0: a refused frame leaves the timer
    // alone.
    g_Clock = 11.0f;
    // Trying twice shows that refusals do not add up in the frame index.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(R::BeginFrame());
        EXPECT_EQ(R::GetFrameIndex(), 0u);
        EXPECT_FALSE(R::IsInFrame());
    }
    EXPECT_FLOAT_EQ(Plinth::Timer::GetFrameTime(), 0.0f);
}

TEST_F(RenderFrame, BeginFrameAdvancesTheClockClearsAndResetsTheWriteState)
{
    // A frame that ended with depth and alpha writes off and the alpha test on.
    R::DisableDepthWrite();
    R::DisableAlphaWrite();
    R::EnableAlphaTest();
    R::SetAlphaTestReference(GL_GREATER, 7);
    // Fills the target with opaque red, with alpha writes opened for the moment and closed again
    // afterwards. If BeginFrame cleared before it reopened them, the alpha of 255 would survive.
    glClearColor(1, 0, 0, 1);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);

    m_Platform.m_CanDraw = true;
    // Half a unit past the 10 set in SetUp, which the frame time below repeats.
    g_Clock = 10.5f;
    ASSERT_TRUE(R::BeginFrame());
    EXPECT_TRUE(R::IsInFrame());
    EXPECT_EQ(R::GetFrameIndex(), 1u);
    EXPECT_FLOAT_EQ(Plinth::Timer::GetFrameTime(), 0.5f);
    // Alpha reads 255 when the target has no alpha channel.
    EXPECT_EQ(m_GL->ReadPixel(5, 5) | 0xFF, TestSupport::Rgba(0, 0, 0, 0) | 0xFF);
    GLint alphaBits = 0;
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    // Alpha can be checked only where the target stores it.
    if (alphaBits > 0) {
        EXPECT_EQ(m_GL->ReadPixel(5, 5) & 0xFF, 0u);
    }
    EXPECT_EQ(ColourMask(), (Mask{GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE}));
    GLboolean depthMask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_EQ(depthMask, GL_TRUE);
    EXPECT_FALSE(R::IsAlphaTestEnabled());
    // The reference reads 0 whenever the alpha test is off, so this follows from the line above.
    EXPECT_EQ(R::GetAlphaTestReference(), 0);
    EXPECT_TRUE(R::IsAlphaWriteEnabled());

    // Closes the bracket and presents once; the count of 1 also shows that BeginFrame itself
    // presented nothing.
    R::EndFrame();
    EXPECT_FALSE(R::IsInFrame());
    EXPECT_EQ(m_Platform.m_Presents, 1);
    // A second frame can begin after the first has ended, and the index goes on from 1 to 2.
    ASSERT_TRUE(R::BeginFrame());
    EXPECT_EQ(R::GetFrameIndex(), 2u);
    R::EndFrame();
}

TEST_F(RenderFrame, BeginFrameSetsTheFittedViewport)
{
    // 64 x 64 limited to 2:1 leaves a 64 x 32 band, 16 rows from the top and the bottom.
    R::SetAspectRatioMin(2.0f);
    m_Platform.m_CanDraw = true;
    ASSERT_TRUE(R::BeginFrame());
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    // GL counts rows from the bottom. The band is centred, so 16 is right from either edge.
    EXPECT_EQ(viewport[1], 16);
    EXPECT_EQ(viewport[2], 64);
    EXPECT_EQ(viewport[3], 32);
    R::EndFrame();
    // The limits are global and outlast the frame.
    R::ClearAspectRatioLimits();
}

// Views live for the rest of the process, so this runs in a child process of its own.
TEST_F(RenderFrame, BeginFrameMakesView0CurrentAndTakesTheViewportFromIt)
{
    // In this style the child starts the test program afresh and runs this test from its
    // beginning, instead of going on from a fork of the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Runs in the child alone. It reports through the exit code: 0 for the expected view and
    // viewport, 1 for a wrong one, 2 if no frame began.
    const auto body = [this] {
        R::SetAspectRatioMax(0.5f);
        // The view refers to the shared size by the name "Window", so both calls must use the same
        // name. They are queued requests; the view is looked up after BeginFrame.
        Plinth::Multiview::QueueAddSharedSize(__FILE__, __LINE__, "Window", 64, 64);
        Plinth::Multiview::QueueAddView(__FILE__, __LINE__, "Display", "Window");
        m_Platform.m_CanDraw = true;
        if (!R::BeginFrame())
            std::_Exit(2);
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        // Written to standard error because EXPECT_EXIT matches its pattern there; on a mismatch
        // the numbers also show what was set.
        std::fprintf(stderr, "viewport %d %d %d %d\n", viewport[0], viewport[1], viewport[2], viewport[3]);
        const bool current = Plinth::Multiview::GetCurrentView() == Plinth::Multiview::FindView("Display");
        // 64 x 64 limited to 1:2 leaves a 32 x 64 band 16 columns from the left.
        std::_Exit(current && viewport[0] == 16 && viewport[1] == 0 && viewport[2] == 32 && viewport[3] == 64
                       ? 0
                       : 1);
    };
    EXPECT_EXIT(body(), testing::ExitedWithCode(0), "viewport 16 0 32 64");
}

TEST_F(RenderFrame, ClearTouchesOnlyTheBuffersAskedForAndRestoresTheMask)
{
    // Separates what Clear is asked to touch from the alpha write state around it. With colour
    // cleared but alpha left out, blue goes in and the old alpha of 255 stays, giving (0, 0, 255,
    // 255).
    struct Case
    {
        const char* name;
        bool colour, alpha, depth;
        bool alphaWrite;
        uint32_t pixel; // after clearing a red (255, 0, 0, 255) target to (0, 0, 255, 0)
    };
    const Case cases[] = {
        {"depth only", false, false, true, true, TestSupport::Rgba(255, 0, 0, 255)},
        {"depth only, alpha write off", false, false, true, false, TestSupport::Rgba(255, 0, 0, 255)},
        {"colour and alpha", true, true, false, true, TestSupport::Rgba(0, 0, 255, 0)},
        {"colour without alpha", true, false, false, false, TestSupport::Rgba(0, 0, 255, 255)},
    };
    GLint alphaBits = 0;
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // glClear obeys the colour mask, and the case before may have left alpha closed; without
        // this the red fill would miss the alpha channel.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // Set after the fill, so both the wrapper's state and GL's mask are what the case asks for
        // when Clear runs.
        if (c.alphaWrite)
            R::EnableAlphaWrite();
        else
            R::DisableAlphaWrite();
        R::SetClearColor(0, 0, 1, 0);
        R::Clear(c.colour, c.alpha, c.depth, false);
        const uint32_t pixel = m_GL->ReadPixel(3, 3);
        if (alphaBits > 0) {
            EXPECT_EQ(pixel, c.pixel);
        } else {
            // Without an alpha channel the case is still checked for its colour.
            EXPECT_EQ(pixel | 0xFF, c.pixel | 0xFF);
        }
        // Clear may change the mask for its own work, but has to leave it matching the alpha write
        // state it found.
        EXPECT_EQ(ColourMask(), (Mask{GL_TRUE, GL_TRUE, GL_TRUE, static_cast<GLboolean>(c.alphaWrite)}));
    }
}

TEST_F(RenderFrame, ClearOfDepthResetsTheDepthBuffer)
{
    // The position keeps z at 0, which the default depth range maps to (0 + 1) / 2 = 0.5.
    const char* const vertexSource = "#version 300 es\nlayout(location = 0) in vec2 a_Position;\n"
                                     "void main() { gl_Position = vec4(a_Position, 0.0, 1.0); }";
    const char* const fragmentSource = "#version 300 es\nprecision mediump float;\nout vec4 o_Colour;\n"
                                       "void main() { o_Colour = vec4(0.0, 1.0, 0.0, 1.0); }";
    CShader* shader = CShader::Create(vertexSource, fragmentSource);
    // One vertex is 8 bytes, two floats, and the layout has room for the single element added
    // next.
    Plinth::OpenGL::CVertexLayout* layout = CShader::CreateVertexDeclEmpty(shader, 8, 1);
    Plinth::OpenGL::CVertexLayout::AddElement(layout, &shader->GetProgram(), "a_Position", 0, 2, GL_FLOAT,
                                              false, 0, 0);
    // Strip order: bottom left, bottom right, top left, top right. The two triangles cover the
    // whole target, including the pixel read below.
    const float quad[8] = {-1, -1, 1, -1, -1, 1, 1, 1};

    // The quad lies at depth 0.5: a GL_LESS test passes it only where the depth buffer holds 1.
    struct Case
    {
        const char* name;
        bool clearDepth;
        uint32_t pixel;
    };
    const Case cases[] = {{"cleared", true, TestSupport::Rgba(0, 255, 0)}, {"not cleared", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing depth has no effect while depth writes are off, so they are opened first.
        glDepthMask(GL_TRUE);
        // Fills the depth buffer with 0. The quad at 0.5 then fails GL_LESS, and the black
        // background stays unless Clear resets the depth.
        glClearDepthf(0.0f);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Back to 1 before R::Clear, so that a depth clear there writes the far value the quad can
        // pass.
        glClearDepthf(1.0f);
        R::Clear(false, false, c.clearDepth, false);
        R::EnableDepthTest();
        R::SetDepthFunc(GL_LESS);
        CShader::Begin(shader);
        CShader::DrawArraysFromMemory(shader, GFA::PrimitiveTriangleStrip, layout, quad, 4);
        CShader::End(shader);
        // Switched off again so the test does not carry over into later drawing.
        R::DisableDepthTest();
        EXPECT_EQ(m_GL->ReadPixel(20, 20) | 0xFF, c.pixel | 0xFF);
    }
    CShader::Destroy(shader);
}

TEST_F(RenderFrame, StateWrappersIssueTheirGLCall)
{
    // These helpers query GL itself, so a wrapper that merely remembered its setting would fail.
    const auto enabled = [](GLenum cap) { return glIsEnabled(cap) == GL_TRUE; };
    const auto integer = [](GLenum name) {
        GLint value = 0;
        glGetIntegerv(name, &value);
        return value;
    };
    const auto boolean = [](GLenum name) {
        GLboolean value = GL_FALSE;
        glGetBooleanv(name, &value);
        return value == GL_TRUE;
    };

    // Settings with two states are checked in both, so a wrapper that does nothing cannot pass
    // because GL already had the expected value.
    R::EnableDepthTest();
    EXPECT_TRUE(enabled(GL_DEPTH_TEST));
    R::DisableDepthTest();
    EXPECT_FALSE(enabled(GL_DEPTH_TEST));
    R::SetDepthFunc(GL_GEQUAL);
    EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_GEQUAL);
    R::DisableDepthWrite();
    EXPECT_FALSE(boolean(GL_DEPTH_WRITEMASK));
    R::EnableDepthWrite();
    EXPECT_TRUE(boolean(GL_DEPTH_WRITEMASK));
    R::EnableCulling();
    EXPECT_TRUE(enabled(GL_CULL_FACE));
    R::DisableCulling();
    EXPECT_FALSE(enabled(GL_CULL_FACE));
    // False culls front faces and true culls back faces, as the two checks show.
    R::SetCullFace(false);
    EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_FRONT);
    R::SetCullFace(true);
    EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_BACK);

    Plinth::RenderState::SetBlending(true);
    EXPECT_TRUE(enabled(GL_BLEND));
    Plinth::RenderState::SetBlending(false);
    EXPECT_FALSE(enabled(GL_BLEND));
    // The same switch through the Render functions: both sets of wrappers act on the one GL state.
    R::EnableBlending();
    EXPECT_TRUE(enabled(GL_BLEND));
    R::DisableBlending();
    EXPECT_FALSE(enabled(GL_BLEND));

    // Source alpha over one: light is added to what is there, scaled by the source's alpha.
    Plinth::RenderState::SetBlendAdditive();
    EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(integer(GL_BLEND_DST_RGB), GL_ONE);
    // Multiply and screen leave the function as it was.
    Plinth::RenderState::SetBlendMultiply();
    Plinth::RenderState::SetBlendScreen();
    EXPECT_EQ(integer(GL_BLEND_DST_RGB), GL_ONE);
    Plinth::RenderState::SetBlendAlpha();
    EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(integer(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
    // Follows an alpha blend setting, so the destination factor has to change from one minus
    // source alpha to one and back.
    R::SetBlendAdditive();
    EXPECT_EQ(integer(GL_BLEND_DST_RGB), GL_ONE);
    R::SetBlendAlpha();
    EXPECT_EQ(integer(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);

    R::DisableAlphaWrite();
    EXPECT_EQ(ColourMask(), (Mask{GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE}));
    R::EnableAlphaWrite();
    EXPECT_EQ(ColourMask(), (Mask{GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE}));
    // GL keeps an error until it is read, so this single check covers the calls above, such as a
    // wrapper passing an invalid enum.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderFrame, AlphaTestReferenceReadsZeroWhileTheTestIsOff)
{
    // Set while the test is off: the value is stored but reads as 0 until the test is enabled.
    R::SetAlphaTestReference(GL_GREATER, 128);
    EXPECT_FALSE(R::IsAlphaTestEnabled());
    EXPECT_EQ(R::GetAlphaTestReference(), 0);
    R::EnableAlphaTest();
    EXPECT_TRUE(R::IsAlphaTestEnabled());
    EXPECT_EQ(R::GetAlphaTestReference(), 128);
    R::DisableAlphaTest();
    EXPECT_EQ(R::GetAlphaTestReference(), 0);
    // Switching the test off hides the reference without discarding it, so 128 is back with no new
    // call to set it.
    R::EnableAlphaTest();
    EXPECT_EQ(R::GetAlphaTestReference(), 128);
}

TEST_F(RenderFrame, ScissorIsClippedToTheScreenViewportAndFlippedToGLRows)
{
    // 320 x 560 limited to 320 / 480 leaves a 320 x 480 viewport 40 rows from the top.
    Plinth::Render::SetBackBufferSize(320, 560, 0);
    R::SetAspectRatioMin(320.0f / 480.0f);
    // (560 - 480) / 2 = 40. The expected boxes are meaningless without this offset, so the test
    // stops here if it differs.
    ASSERT_EQ(Plinth::ScreenMetrics::GetViewportY(), 40u);
    // x and y count from the top left of the viewport, while the box is in GL's form with rows
    // from the bottom of the back buffer: its y is 560 - 40 - y - height. For the first case that
    // is 520 - 0 - 50 = 470.
    struct Case
    {
        uint32_t x, y, width, height;
        GLint box[4];
    };
    // An origin outside the viewport is pulled to its last column or row, which leaves a box 1
    // wide or high: x 500 becomes 319. A size is cut to what remains, so y 460 with height 100
    // keeps 20 rows, at 520 - 460 - 20 = 40.
    const Case cases[] = {
        {0, 0, 100, 50, {0, 470, 100, 50}},    {500, 0, 100, 50, {319, 470, 1, 50}}, // x beyond the width
        {10, 460, 30, 100, {10, 40, 30, 20}}, // taller than what is left below
        {0, 900, 20, 20, {0, 40, 20, 1}},     // y beyond the height
        {0, 0, 1000, 1000, {0, 40, 320, 480}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.width << "x" << c.height);
        R::SetScissor(c.x, c.y, c.width, c.height);
        GLint box[4] = {};
        glGetIntegerv(GL_SCISSOR_BOX, box);
        EXPECT_EQ(box[0], c.box[0]);
        EXPECT_EQ(box[1], c.box[1]);
        EXPECT_EQ(box[2], c.box[2]);
        EXPECT_EQ(box[3], c.box[3]);
        // SetScissor switches the scissor test on itself; no separate enable call is needed.
        EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
        EXPECT_TRUE(R::IsScissorEnabled());
    }
    R::DisableScissor();
    // Checked in GL as well as in the wrapper's own flag, which could drift apart.
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_FALSE(R::IsScissorEnabled());
    R::ClearAspectRatioLimits();
}

TEST_F(RenderFrame, AspectOperationsForwardToTheScreenMetrics)
{
    // A buffer of 1000 x 500 has an aspect of 2, above the limit of 1.5 set next, so the limited
    // aspect differs from the plain one.
    Plinth::Render::SetBackBufferSize(1000, 500, 0);
    EXPECT_FLOAT_EQ(R::GetScreenAspect(), 2.0f);
    R::SetAspectRatioMax(1.5f);
    EXPECT_FLOAT_EQ(Plinth::ScreenMetrics::GetMaxAspect(), 1.5f);
    EXPECT_FLOAT_EQ(R::GetScreenAspect(), 1.5f);
    // Stays below the maximum of 1.5, so the two limits still leave a valid range.
    R::SetAspectRatioMin(1.25f);
    EXPECT_FLOAT_EQ(Plinth::ScreenMetrics::GetMinAspect(), 1.25f);
    R::ClearAspectRatioLimits();
    // Cleared limits are not 0 and infinity but bounds so wide that a real screen falls between
    // them; the aspect is back at 2.
    EXPECT_FLOAT_EQ(Plinth::ScreenMetrics::GetMinAspect(), 1e-6f);
    EXPECT_FLOAT_EQ(Plinth::ScreenMetrics::GetMaxAspect(), 1e6f);
    EXPECT_FLOAT_EQ(R::GetScreenAspect(), 2.0f);
    EXPECT_EQ(R::GetCameraModeFlag(), 0);
    EXPECT_FLOAT_EQ(R::GetRefreshRate(), 50.0f);
}
}
