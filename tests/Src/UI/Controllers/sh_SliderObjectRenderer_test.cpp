// The clip renderer: the rectangle of areas on and off a 2436 x 1125 screen, where a layout unit is
// 562.5 pixels either way, and the scissor test around what it draws, read back from a GL context.
#include "Src/UI/Controllers/sh_SliderObjectRenderer.h"

#include "Framework/Layout/ovDummyObject.h"
#include "Framework/Layout/ovObjectRendererCollection.h"
#include "Framework/Layout/ovTransform2D.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/ScreenMetrics.h"
#include "support/HeadlessGL.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

namespace SliderObjectRendererTests
{
namespace
{
using Skyhaul::SliderObjectRenderer;

// Turns areas placed in layout units into clip rectangles compared as text, then draws one area to
// read back the scissor state. The pixel results depend on ScreenMetrics, which is shared by the
// whole program, so each test calls Screen first. The area is placed next, UpdateClip takes the
// rectangle from it, and Render then draws under that rectangle.
class SliderObjectRendererTest : public testing::Test
{
protected:
    void TearDown() override
    {
        // The screen metrics are static and outlast a test, so the size and the aspect limits are
        // cleared for whichever test runs next.
        Plinth::ScreenMetrics::SetScreenSize(0, 0);
        Plinth::ScreenMetrics::ResetAspectLimits();
    }
    static void Screen(uint32_t width, uint32_t height)
    {
        Plinth::ScreenMetrics::ResetAspectLimits();
        Plinth::ScreenMetrics::SetScreenSize(width, height);
    }
    // A dummy of the base size, centred at the point under the scale.
    static void Place(Orvane::Layout::IObject& area, const Vector2& at, const Vector2& size,
                      const Vector2& scale)
    {
        area.SetBaseSize(size);
        area.SetOffset(at);
        // The scale multiplies the base size: 1 x 1 under 1.5 and 0.5 gives 1.5 x 0.5 units, or
        // 843.75 x 281.25 pixels, which the clip cuts down to 843x281.
        area.SetScale(scale);
        area.Refresh();
    }
    static std::string Text(const SliderObjectRenderer::ClipRect& clip)
    {
        return std::to_string(clip.x) + "," + std::to_string(clip.y) + " " + std::to_string(clip.width) +
               "x" + std::to_string(clip.height);
    }
};

TEST_F(SliderObjectRendererTest, ClipIsTheAreaInPixelsClampedAtTheLeftAndTopEdges)
{
    Screen(2436, 1125);
    // Half the screen's width in layout units, 2436 / 1125 or about 2.165, so it has to be read
    // after Screen has set the size.
    const float a = Plinth::Render::GetScreenAspect();
    const struct
    {
        const char* name;
        Vector2 at;
        Vector2 size;
        Vector2 scale;
        // Only the left and top edges shorten the clip. At the right edge it starts at 2436 -
        // 281.25, cut to 2154, and keeps its 562 pixels, reaching past the screen; at the left
        // edge half of 1218 pixels is lost and 609 remain. An area wholly past the left or top
        // edge ends at zero extent, not a negative one.
        const char* clip;
    } cases[] = {
        {"covering the screen", {0.0f, 0.0f}, {2.0f * a, 2.0f}, {1.0f, 1.0f}, "0,0 2436x1125"},
        {"the left half", {-a / 2.0f, 0.0f}, {a, 2.0f}, {1.0f, 1.0f}, "0,0 1218x1125"},
        {"scaled in the middle", {0.0f, 0.0f}, {1.0f, 1.0f}, {1.5f, 0.5f}, "796,421 843x281"},
        {"over the left edge", {-a, 0.0f}, {a, 1.0f}, {1.0f, 1.0f}, "0,281 609x562"},
        {"over the top edge", {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}, "936,0 562x281"},
        {"over the right edge", {a, 0.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}, "2154,281 562x562"},
        {"over the bottom edge", {0.0f, -1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}, "936,843 562x562"},
        {"beyond the left edge", {-a - 1.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}, "0,281 0x562"},
        {"above the top edge", {0.0f, 2.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}, "936,0 562x0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Orvane::Layout::CDummyObject area(nullptr);
        Place(area, c.at, c.size, c.scale);
        SliderObjectRenderer renderer;
        renderer.UpdateClip(&area);
        EXPECT_EQ(Text(renderer.GetClipRect()), c.clip);
    }
}

// Stands in for the renderer of dummies: what GL's scissor test was while it drew.
class ScissorRecorder : public Orvane::Layout::IObjectRenderer
{
public:
    using IObjectRenderer::Render;
    // Ignores the object and draws nothing. Entries are appended, so m_Seen also shows how many
    // calls came and in which order.
    void Render(Orvane::Layout::IObject*, uint32_t typeMask) override
    {
        std::array<GLint, 4> box{};
        glGetIntegerv(GL_SCISSOR_BOX, box.data());
        m_Seen += std::string(m_Seen.empty() ? "" : "; ") + (glIsEnabled(GL_SCISSOR_TEST) ? "on " : "off ") +
                  std::to_string(box[0]) + "," + std::to_string(box[1]) + " " + std::to_string(box[2]) + "x" +
                  std::to_string(box[3]) + " mask " + std::to_string(typeMask);
    }
    std::string m_Seen;
};

TEST_F(SliderObjectRendererTest, DrawsUnderTheScissorOfTheClipAndTurnsItOffAfterwards)
{
    // The GL calls below need a context. Declared first, it is destroyed last, after the renderer.
    TestSupport::HeadlessGL gl(64, 32);
    ASSERT_TRUE(gl.IsValid());
    Screen(64, 32);
    Orvane::Layout::CDummyObject area(nullptr);
    // The top-left quarter; GL counts its rows from the bottom.
    Place(area, {-1.0f, 0.5f}, {2.0f, 1.0f}, {1.0f, 1.0f});
    SliderObjectRenderer renderer;
    auto* recorder = new ScissorRecorder;
    // Registered for dummies because the area is one, so rendering the area reaches the recorder.
    renderer.GetRendererCollection().Register(Orvane::Layout::IObject::TypeDummy, recorder);
    renderer.UpdateClip(&area);
    EXPECT_EQ(Text(renderer.GetClipRect()), "0,0 32x16");

    renderer.Render(&area, 5);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    // GL's own state and the state Plinth reports must both say that the test is off.
    EXPECT_FALSE(Plinth::Render::IsScissorEnabled());
    renderer.SetObject(&area);
    renderer.SetTypeMask(Orvane::Layout::IObjectRenderer::kMaskAll);
    renderer.Render();
    renderer.Render(nullptr, 5);
    // A clip at top 0 with height 16 on 32 rows gives GL's y as 32 - 0 - 16 = 16. The call with a
    // null object adds no third entry.
    EXPECT_EQ(recorder->m_Seen, "on 0,16 32x16 mask 5; on 0,16 32x16 mask 63");
    EXPECT_FALSE(Plinth::Render::IsScissorEnabled());
}
}
}
