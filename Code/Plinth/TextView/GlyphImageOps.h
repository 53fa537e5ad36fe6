// Operations on 8-bit glyph images (isColour 0) that build blurred shadow images before they are
// cached: a three-pass box blur, a trim of a rectangle to its content, and a screen-style merge.
// Images use the glyph convention: the y axis points up from the baseline, top is the first row.
#pragma once

#include "Plinth/TextView/IFont.h"

#include <cstdint>

namespace Plinth::Font
{
struct GlyphRect
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// The image blurred by about radius pixels: three box passes whose half-widths add up to the radius.
// The result is trimmed to its non-zero pixels and keeps the input's advances; bearings follow the
// trimmed area. An image without pixels comes back as it is.
GlyphImage BlurGlyphImage(const GlyphImage& image, uint32_t radius);
// Shrinks rect (inside a buffer of `stride` bytes per row) to the smallest rectangle holding every
// non-zero pixel in it; width and height 0 when it holds none.
void TrimGlyphBounds(const uint8_t* pixels, uint32_t stride, GlyphRect& rect);
// Lays image over accumulated, pixel by pixel 255 - (255 - a)(255 - b) / 255, growing accumulated to
// the union of both boxes. An empty accumulated image becomes a copy of image.
void MergeGlyphImages(GlyphImage& accumulated, const GlyphImage& image);
}
