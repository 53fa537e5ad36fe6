// The virtual screen's conversions over the cached aspect, on a design-wide and a narrower screen,
// and their agreement with the shared virtual-screen matrix.
#include "Core/Utilities/Rendering/sh_VirtualScreen.h"

#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/ScreenMetrics.h"

#include <gtest/gtest.h>

using KettleCore::Utilities::VirtualScreen;
using Plinth::V2;

namespace
{
class VirtualScreenTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        Plinth::ScreenMetrics::SetScreenSize(0, 0);
        VirtualScreen::UpdateAspect();
        KettleCore::Render::MatrixUpdater::SetDirty(true);
    }
};

TEST_F(VirtualScreenTest, ConvertsLayoutUnitsToTheVirtualScreenAndBack)
{
    const struct
    {
        uint32_t width;
        uint32_t height;
    } screens[] = {{1600, 900}, {1200, 900}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.width);
        Plinth::ScreenMetrics::SetScreenSize(screen.width, screen.height);
        const float aspect = VirtualScreen::UpdateAspect();
        EXPECT_EQ(aspect, Plinth::Render::GetScreenAspect());
        EXPECT_EQ(VirtualScreen::GetAspect(), aspect);

        const struct
        {
            V2 layout;
            V2 virtualPoint;
        } points[] = {
            {{0.0f, 0.0f}, {2048.0f, 2048.0f}},
            {{aspect, 1.0f}, {2304.0f, 1792.0f}},
            {{-aspect, -1.0f}, {1792.0f, 2304.0f}},
            {{0.5f * aspect, -0.25f}, {2176.0f, 2112.0f}},
        };
        for (const auto& p : points) {
            const V2 v = VirtualScreen::ToVirtual(p.layout);
            EXPECT_NEAR(v.x, p.virtualPoint.x, 1e-3f);
            EXPECT_NEAR(v.y, p.virtualPoint.y, 1e-3f);
            EXPECT_EQ(VirtualScreen::XToVirtual(p.layout.x), v.x);
            EXPECT_EQ(VirtualScreen::YToVirtual(p.layout.y), v.y);
            // Offsets from the centre come back as layout lengths, y pointing the other way.
            const V2 back = VirtualScreen::VectorFromVirtual({v.x - 2048.0f, v.y - 2048.0f});
            EXPECT_NEAR(back.x, p.layout.x, 1e-5f);
            EXPECT_NEAR(back.y, -p.layout.y, 1e-5f);
        }

        EXPECT_NEAR(VirtualScreen::YLengthToXLength(256.0f), 256.0f / aspect, 1e-3f);
        EXPECT_NEAR(VirtualScreen::XLengthToVirtual(aspect), 256.0f, 1e-3f);
        EXPECT_NEAR(VirtualScreen::XLengthFromVirtual(256.0f), aspect, 1e-6f);
        EXPECT_EQ(VirtualScreen::LengthToVirtual(0.25f), 64.0f);
        EXPECT_EQ(VirtualScreen::LengthFromVirtual(64.0f), 0.25f);
    }
}

TEST_F(VirtualScreenTest, UsesTheCachedAspectUntilItIsUpdated)
{
    Plinth::ScreenMetrics::SetScreenSize(1600, 900);
    const float wide = VirtualScreen::UpdateAspect();
    Plinth::ScreenMetrics::SetScreenSize(1200, 900);
    EXPECT_EQ(VirtualScreen::GetAspect(), wide);
    EXPECT_NEAR(VirtualScreen::XToVirtual(wide), 2304.0f, 1e-3f);

    VirtualScreen::SetAspect(2.0f);
    EXPECT_EQ(VirtualScreen::XToVirtual(2.0f), 2304.0f);
    EXPECT_EQ(VirtualScreen::XLengthFromVirtual(128.0f), 1.0f);
}

// Older drawing code places with one, renderers with the other: a point must land in the same spot.
TEST_F(VirtualScreenTest, AgreesWithTheSharedVirtualScreenMatrix)
{
    using KettleCore::Render::MatrixUpdater;
    Plinth::ScreenMetrics::SetScreenSize(1950, 900);
    VirtualScreen::UpdateAspect();
    MatrixUpdater::SetDirty(true);
    MatrixUpdater::RecomputeMatrices();
    // The virtual-aspect product over the aspect matrix gives back V's own mapping.
    const Plinth::M4& virtualAspect = *MatrixUpdater::GetVirtualAspectMatrix();
    const float aspect = VirtualScreen::GetAspect();
    for (const V2 layout : {V2{0.3f, -0.6f}, V2{-1.9f, 0.95f}}) {
        const V2 v = VirtualScreen::ToVirtual(layout);
        const float clipX = v.x * virtualAspect.m[0] + v.y * virtualAspect.m[4] + virtualAspect.m[12];
        const float clipY = v.x * virtualAspect.m[1] + v.y * virtualAspect.m[5] + virtualAspect.m[13];
        EXPECT_NEAR(clipX, layout.x / aspect, 1e-5f);
        EXPECT_NEAR(clipY, layout.y, 1e-5f);
    }
}
}
