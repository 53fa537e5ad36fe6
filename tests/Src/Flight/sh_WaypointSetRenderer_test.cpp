// The waypoint debug view on Mesa: seen from above through a projection that maps world x and z onto the
// target, each waypoint is a 0.05 square in the x-z plane reaching 0.026 ahead of it and 0.024 behind,
// orange for the galley and green for the rest, drawn whatever culling was set and leaving culling on.
#include "Src/Flight/sh_WaypointSetRenderer.h"

#include "Plinth/PxR_RenderState.h"
#include "Plinth/ScreenMetrics.h"
#include "Plinth/SimpleGeometry.h"
#include "Src/Flight/sh_WaypointSet.h"

#include "Plinth/DrawingGL.h"
#include "support/HeadlessGL.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace WaypointSetRendererTests
{
namespace
{
namespace R = Plinth::Render;
using Skyhaul::WaypointSet;
using Skyhaul::WaypointSetRenderer;
using TestSupport::Rgba;

constexpr int kSize = 128;
constexpr uint32_t kBlack = Rgba(0, 0, 0, 0);
constexpr uint32_t kOrange = Rgba(255, 123, 72, 0);
constexpr uint32_t kGreen = Rgba(128, 255, 72, 0);

class WaypointSetRendererGL : public testing::Test
{
protected:
    void SetUp() override
    {
        DrawingGL::Prepare();
        m_GL = std::make_unique<TestSupport::HeadlessGL>(kSize, kSize);
        ASSERT_TRUE(m_GL->IsValid());
        glViewport(0, 0, kSize, kSize);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        R::Init();
        Plinth::Render::SetBackBufferSize(kSize, kSize, 0);
        sgInit();
        // Looking down the y axis: clip x = 10 world x, clip y = 10 world z, so 0.001 is 0.64 pixels.
        R::SetProjectionMatrix(Plinth::M4{{10, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 1}});
        R::DisableBlending();
    }

    void TearDown() override
    {
        sgExit();
        glCullFace(GL_BACK);
        glDisable(GL_CULL_FACE);
        Plinth::Render::SetBackBufferSize(0, 0, 0);
        m_GL.reset();
    }

    // Colours without alpha, rows from the bottom.
    std::vector<uint32_t> ReadAll() const
    {
        std::vector<uint8_t> bytes(static_cast<size_t>(kSize) * kSize * 4);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        std::vector<uint32_t> pixels(static_cast<size_t>(kSize) * kSize);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = Rgba(bytes[i * 4], bytes[i * 4 + 1], bytes[i * 4 + 2], 0);
        return pixels;
    }

    std::unique_ptr<TestSupport::HeadlessGL> m_GL;
};

struct Square
{
    const char* what;
    uint32_t colour;
    // Columns and rows from the bottom, ends excluded.
    int x0, x1, y0, y1;
};

TEST_F(WaypointSetRendererGL, DrawsOneSquarePerWaypointColouredByKind)
{
    WaypointSet set;
    set.AddBack(Skyhaul::CreateCabinWaypoint(Vector3{0.05f, 0.3f, 0.0f, 0.0f}, 0, 1.0f));
    set.AddBack(Skyhaul::CreatePantryWaypoint(Vector3{0.0f, -0.2f, 0.06f, 0.0f}, "Pantry"));
    set.AddFront(Skyhaul::CreateKitchenWaypoint(Vector3{-0.05f, 0.0f, 0.0f, 0.0f}));
    // Pixel centres inside x +- 0.025 and z - 0.024 .. z + 0.026.
    const Square squares[] = {
        {"kitchen", kOrange, 16, 48, 49, 81},
        {"cabin row", kGreen, 80, 112, 49, 81},
        {"pantry", kGreen, 48, 80, 87, 119},
    };
    // Culling every face: the squares show only when the renderer turns culling off.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT_AND_BACK);

    WaypointSetRenderer renderer(&set);
    renderer.Render();

    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    const std::vector<uint32_t> pixels = ReadAll();
    int wrong[3] = {0, 0, 0};
    int wrongOutside = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const uint32_t pixel = pixels[static_cast<size_t>(y) * kSize + x];
            bool inside = false;
            for (int i = 0; i < 3; ++i) {
                const Square& s = squares[i];
                if (x >= s.x0 && x < s.x1 && y >= s.y0 && y < s.y1) {
                    inside = true;
                    wrong[i] += pixel != s.colour;
                }
            }
            if (!inside)
                wrongOutside += pixel != kBlack;
        }
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(wrong[i], 0) << squares[i].what;
    EXPECT_EQ(wrongOutside, 0);
}

TEST_F(WaypointSetRendererGL, AnEmptySetDrawsNothingButLeavesCullingOn)
{
    WaypointSet empty;
    const struct
    {
        const char* what;
        WaypointSet* set;
        bool cullingAfter;
    } cases[] = {
        {"an empty set", &empty, true},
        {"no set", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        glDisable(GL_CULL_FACE);
        WaypointSetRenderer renderer(c.set);
        renderer.Render();
        EXPECT_EQ(glIsEnabled(GL_CULL_FACE) == GL_TRUE, c.cullingAfter);
        int drawn = 0;
        for (uint32_t pixel : ReadAll())
            drawn += pixel != kBlack;
        EXPECT_EQ(drawn, 0);
    }
}
}
}
