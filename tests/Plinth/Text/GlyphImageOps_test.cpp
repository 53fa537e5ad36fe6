// Shadow images: the box blur's passes by radius, trimming to content and the screen-style merge.
#include "Plinth/TextView/GlyphImageOps.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Plinth::Font::BlurGlyphImage;
using Plinth::Font::GlyphImage;
using Plinth::Font::GlyphRect;
using Plinth::Font::MergeGlyphImages;
using Plinth::Font::TrimGlyphBounds;

GlyphImage Image(int32_t left, int32_t top, uint32_t width, uint32_t height, std::vector<uint8_t> pixels)
{
    GlyphImage image;
    image.left = left;
    image.top = top;
    image.advanceX = 9;
    image.width = width;
    image.height = height;
    image.pixels = std::move(pixels);
    return image;
}

uint8_t At(const GlyphImage& image, uint32_t x, uint32_t y)
{
    return image.pixels[size_t(y) * image.width + x];
}

TEST(GlyphImageOps, TrimShrinksToTheNonZeroPixels)
{
    // 5 x 4 buffer; non-zero pixels at (1, 1) and (3, 2).
    const std::vector<uint8_t> pixels = {0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0};
    GlyphRect rect{0, 0, 5, 4};
    TrimGlyphBounds(pixels.data(), 5, rect);
    EXPECT_EQ(rect.x, 1);
    EXPECT_EQ(rect.y, 1);
    EXPECT_EQ(rect.width, 3);
    EXPECT_EQ(rect.height, 2);

    // Only what lies inside the rectangle counts.
    GlyphRect corner{0, 2, 2, 2};
    TrimGlyphBounds(pixels.data(), 5, corner);
    EXPECT_EQ(corner.width, 0);
    EXPECT_EQ(corner.height, 0);
}

// Radius 0 runs no pass and trims; a 3 x 3 image with one pixel in the middle keeps that pixel.
TEST(GlyphImageOps, BlurByZeroOnlyTrims)
{
    const GlyphImage image = Image(2, 10, 3, 3, {0, 0, 0, 0, 200, 0, 0, 0, 0});
    const GlyphImage blurred = BlurGlyphImage(image, 0);
    EXPECT_EQ(blurred.width, 1u);
    EXPECT_EQ(blurred.height, 1u);
    EXPECT_EQ(blurred.left, 3);
    EXPECT_EQ(blurred.top, 9);
    EXPECT_EQ(blurred.advanceX, 9);
    EXPECT_EQ(blurred.pixels, std::vector<uint8_t>{200});
}

// Radius 1 runs one pass of half-width 1 (3 taps each way): a lone 255 spreads to 3 x 3 of
// ((255 + 1) / 3 + 1) / 3 = 28. Radius 2 runs two such passes: 5 x 5 with 28 in the middle, 9 at the
// edges' middles and 3 in the corners. Bearings follow the grown area.
TEST(GlyphImageOps, BlurPassesFollowTheRadius)
{
    const GlyphImage dot = Image(4, 6, 1, 1, {255});

    const GlyphImage one = BlurGlyphImage(dot, 1);
    ASSERT_EQ(one.width, 3u);
    ASSERT_EQ(one.height, 3u);
    EXPECT_EQ(one.left, 3);
    EXPECT_EQ(one.top, 7);
    EXPECT_EQ(one.pixels, std::vector<uint8_t>(9, 28));

    const GlyphImage two = BlurGlyphImage(dot, 2);
    ASSERT_EQ(two.width, 5u);
    ASSERT_EQ(two.height, 5u);
    EXPECT_EQ(two.left, 2);
    EXPECT_EQ(two.top, 8);
    EXPECT_EQ(At(two, 2, 2), 28);
    EXPECT_EQ(At(two, 0, 2), 9);
    EXPECT_EQ(At(two, 2, 4), 9);
    EXPECT_EQ(At(two, 0, 0), 3);
    EXPECT_EQ(At(two, 4, 4), 3);
    EXPECT_EQ(two.advanceX, 9);
    EXPECT_EQ(two.isColour, 0u);
}

TEST(GlyphImageOps, BlurOfNothingIsNothing)
{
    const GlyphImage empty = Image(1, 2, 0, 0, {});
    EXPECT_EQ(BlurGlyphImage(empty, 4).width, 0u);
    const GlyphImage blank = Image(1, 2, 2, 2, {0, 0, 0, 0});
    const GlyphImage blurred = BlurGlyphImage(blank, 4);
    EXPECT_EQ(blurred.width, 2u);
    EXPECT_EQ(blurred.left, 1);
}

TEST(GlyphImageOps, MergeLaysImagesOverEachOther)
{
    const struct
    {
        uint8_t a;
        uint8_t b;
        uint8_t merged;
    } cases[] = {{255, 0, 255}, {0, 255, 255}, {255, 37, 255}, {128, 128, 192}, {0, 0, 0}, {0, 90, 90}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.a) << " over " << int(c.b));
        GlyphImage accumulated = Image(0, 1, 1, 1, {c.a});
        MergeGlyphImages(accumulated, Image(0, 1, 1, 1, {c.b}));
        EXPECT_EQ(accumulated.pixels, std::vector<uint8_t>{c.merged});
    }
}

// A 2 x 2 at (0, top 2) and a 2 x 2 at (1, top 3) make a 3 x 3 at (0, top 3); the first keeps its
// advance.
TEST(GlyphImageOps, MergeGrowsToTheUnionOfBoth)
{
    GlyphImage accumulated = Image(0, 2, 2, 2, {10, 20, 30, 40});
    GlyphImage other = Image(1, 3, 2, 2, {100, 100, 100, 100});
    other.advanceX = 1;
    MergeGlyphImages(accumulated, other);
    EXPECT_EQ(accumulated.left, 0);
    EXPECT_EQ(accumulated.top, 3);
    EXPECT_EQ(accumulated.width, 3u);
    EXPECT_EQ(accumulated.height, 3u);
    EXPECT_EQ(accumulated.advanceX, 9);
    const std::vector<uint8_t> expected = {0, 100, 100, 10, 255 - (235 * 155 + 127) / 255, 100, 30, 40, 0};
    EXPECT_EQ(accumulated.pixels, expected);

    GlyphImage empty = Image(0, 0, 0, 0, {});
    MergeGlyphImages(empty, other);
    EXPECT_EQ(empty.left, 1);
    EXPECT_EQ(empty.width, 2u);
    EXPECT_EQ(empty.advanceX, 1);
    EXPECT_EQ(empty.pixels, other.pixels);
}
}
