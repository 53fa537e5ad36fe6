// The cart marker's geometry: a flat 0.2 x 0.4 rectangle 0.1 above the cart, centred on it, and a
// 0.2 x 0.1 upright one at its front edge, each as two triangles in its own half-transparent colour.
#include "Src/Flight/sh_CartRenderer.h"

#include <gtest/gtest.h>

namespace CartRendererTests
{
namespace
{
using Skyhaul::CartRenderer;

struct Corner
{
    float x;
    float y;
    float z;
};

void ExpectTriangles(const sgVertex (&vertices)[6], const Corner (&corners)[6], RGBA colour)
{
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(vertices[i].x, corners[i].x, 1e-6f);
        EXPECT_NEAR(vertices[i].y, corners[i].y, 1e-6f);
        EXPECT_NEAR(vertices[i].z, corners[i].z, 1e-6f);
        EXPECT_EQ(vertices[i].colour, colour);
        EXPECT_EQ(vertices[i].u, 0.0f);
        EXPECT_EQ(vertices[i].v, 0.0f);
    }
}

TEST(CartRenderer, TheMarkerOfACartAtZeroZeroFiveLiesOverItAndAtItsFront)
{
    const CartRenderer::Marker marker = CartRenderer::BuildMarker(Plinth::V3{0.0f, 0.0f, 5.0f});
    // P1 P2 P3 and P3 P4 P1, then Q1 Q2 Q3 and Q3 Q4 Q1.
    const Corner flat[6] = {{0.1f, 0.1f, 4.8f},  {-0.1f, 0.1f, 4.8f}, {-0.1f, 0.1f, 5.2f},
                            {-0.1f, 0.1f, 5.2f}, {0.1f, 0.1f, 5.2f},  {0.1f, 0.1f, 4.8f}};
    const Corner upright[6] = {{0.1f, 0.1f, 5.2f},  {-0.1f, 0.1f, 5.2f}, {-0.1f, 0.0f, 5.2f},
                               {-0.1f, 0.0f, 5.2f}, {0.1f, 0.0f, 5.2f},  {0.1f, 0.1f, 5.2f}};
    {
        SCOPED_TRACE("flat");
        ExpectTriangles(marker.flat, flat, RGBA(0x00, 0x80, 0x00, 0x80));
    }
    {
        SCOPED_TRACE("upright");
        ExpectTriangles(marker.upright, upright, RGBA(0x00, 0x00, 0x80, 0x80));
    }
}
}
}
