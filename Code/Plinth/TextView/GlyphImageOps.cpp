// Blur, trim and merge of 8-bit glyph images.
#include "Plinth/TextView/GlyphImageOps.h"

#include <algorithm>
#include <vector>

namespace Plinth::Font
{
namespace
{
// Softens glyph coverage and lays one glyph image over another, each result keeping its place
// relative to the pen. BlurGlyphImage copies the image into the middle of a larger plane, then
// runs BoxPass back and forth between two such planes, a row pass and a column pass each round.
// One rectangle travels through the passes: BoxPass grows it by the half-width, and
// TrimGlyphBounds shrinks it to the pixels that are left. MergeGlyphImages works by itself on two
// finished images, growing the lower one when the other reaches outside it.
constexpr int kPasses = 3;

bool IsEmpty(const GlyphImage& image)
{
    return image.width == 0 || image.height == 0;
}

// The right and bottom edges are exclusive, so a rectangle of width or height 0 contains no pixel.
bool Inside(const GlyphRect& rect, int32_t x, int32_t y)
{
    return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
}

// One box pass along rows (dx 1) or columns (dy 1): every pixel of the grown rectangle in `to`
// becomes the rounded mean of the 2k + 1 pixels of `from` centred on it, pixels outside `from`'s
// rectangle counting as 0.
void BoxPass(const std::vector<uint8_t>& from, std::vector<uint8_t>& to, int32_t stride, GlyphRect& rect,
             int32_t k, bool horizontal)
{
    // The rectangle as it was before growing tells which pixels of `from` are valid. The planes
    // are never cleared between passes, so anything outside it may be left over from an earlier
    // pass and must not be read.
    const GlyphRect source = rect;
    if (horizontal) {
        rect.x -= k;
        rect.width += 2 * k;
    } else {
        rect.y -= k;
        rect.height += 2 * k;
    }
    const int32_t taps = 2 * k + 1;
    for (int32_t y = rect.y; y < rect.y + rect.height; ++y) {
        for (int32_t x = rect.x; x < rect.x + rect.width; ++x) {
            int32_t sum = 0;
            for (int32_t d = -k; d <= k; ++d) {
                const int32_t sx = horizontal ? x + d : x;
                const int32_t sy = horizontal ? y : y + d;
                if (Inside(source, sx, sy))
                    sum += from[size_t(sy) * size_t(stride) + size_t(sx)];
            }
            // Adding k, half of the taps, rounds to the nearest value. With k = 1 a lone 255 gives
            // (255 + 1) / 3 = 85 in three pixels, while a lone 1 gives 2 / 3 = 0 and vanishes.
            to[size_t(y) * size_t(stride) + size_t(x)] = static_cast<uint8_t>((sum + k) / taps);
        }
    }
    // Rounding can leave zero pixels at the rim, so the rectangle shrinks to what is left,
    // possibly to nothing; the callers test the width for that.
    TrimGlyphBounds(to.data(), static_cast<uint32_t>(stride), rect);
}
}

void TrimGlyphBounds(const uint8_t* pixels, uint32_t stride, GlyphRect& rect)
{
    // The bounds start inside out, so the first non-zero pixel sets all four, and right stays
    // below left when there is none. In that case x and y keep their old values.
    int32_t left = rect.x + rect.width;
    int32_t right = rect.x - 1;
    int32_t top = rect.y + rect.height;
    int32_t bottom = rect.y - 1;
    for (int32_t y = rect.y; y < rect.y + rect.height; ++y) {
        const uint8_t* row = pixels + size_t(y) * stride;
        for (int32_t x = rect.x; x < rect.x + rect.width; ++x) {
            if (row[x] == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < left) {
        rect.width = 0;
        rect.height = 0;
        return;
    }
    rect = GlyphRect{left, top, right - left + 1, bottom - top + 1};
}

GlyphImage BlurGlyphImage(const GlyphImage& image, uint32_t radius)
{
    if (IsEmpty(image))
        return image;
    const int32_t r = static_cast<int32_t>(radius);
    const int32_t width = static_cast<int32_t>(image.width);
    const int32_t height = static_cast<int32_t>(image.height);
    // The three passes grow the rectangle by r on each side in all, so planes with an r border
    // hold every pixel the blur reaches.
    const int32_t stride = width + 2 * r;
    std::vector<uint8_t> a(size_t(stride) * size_t(height + 2 * r), 0);
    std::vector<uint8_t> b(a.size(), 0);
    for (int32_t y = 0; y < height; ++y)
        std::copy_n(image.pixels.begin() + ptrdiff_t(y) * width, width,
                    a.begin() + ptrdiff_t(y + r) * stride + r);
    // The image's first pixel lies at (r, r) of the plane; the bearings below are measured against
    // that point.
    GlyphRect rect{r, r, width, height};
    TrimGlyphBounds(a.data(), static_cast<uint32_t>(stride), rect);
    if (rect.width == 0)
        return image;

    for (int32_t pass = 0; pass < kPasses; ++pass) {
        // The half-widths r / 3, (r + 1) / 3 and (r + 2) / 3, rounded down, add up to r: radius 4
        // gives 1, 1 and 2. A pass whose half-width would be 0 changes nothing and is skipped, so
        // radius 1 blurs only in the last round.
        const int32_t f = r + pass;
        if (f >= -2 && f <= 2)
            continue;
        const int32_t k = f / 3;
        BoxPass(a, b, stride, rect, k, true);
        if (rect.width == 0)
            break;
        // The column pass writes back into a, so each full round ends with the picture there and
        // the copy below can read a. A break after the row pass leaves an empty rectangle, from
        // which nothing is copied.
        BoxPass(b, a, stride, rect, k, false);
        if (rect.width == 0)
            break;
    }

    GlyphImage result;
    result.isColour = 0;
    result.advanceX = image.advanceX;
    result.advanceY = image.advanceY;
    result.left = image.left + (rect.x - r);
    // Plane rows count downwards but top counts upwards, so a rectangle that starts above row r
    // raises top. Radius 3 with nothing trimmed gives rect.y = 0 and a top 3 higher.
    result.top = image.top + (r - rect.y);
    result.width = static_cast<uint32_t>(rect.width);
    result.height = static_cast<uint32_t>(rect.height);
    result.pixels.resize(size_t(rect.width) * size_t(rect.height));
    for (int32_t y = 0; y < rect.height; ++y)
        std::copy_n(a.begin() + ptrdiff_t(rect.y + y) * stride + rect.x, rect.width,
                    result.pixels.begin() + ptrdiff_t(y) * rect.width);
    return result;
}

void MergeGlyphImages(GlyphImage& accumulated, const GlyphImage& image)
{
    if (IsEmpty(accumulated)) {
        accumulated = image;
        return;
    }
    GlyphImage& a = accumulated;
    const int32_t aWidth = static_cast<int32_t>(a.width);
    const int32_t aHeight = static_cast<int32_t>(a.height);
    const int32_t bWidth = static_cast<int32_t>(image.width);
    const int32_t bHeight = static_cast<int32_t>(image.height);
    const int32_t left = std::min(a.left, image.left);
    // Right is exclusive: boxes with left 0, width 4 and left -2, width 3 join to -2 up to 4,
    // which is 6 wide. Bottom lies below top, as y points up.
    const int32_t right = std::max(a.left + aWidth, image.left + bWidth);
    const int32_t top = std::max(a.top, image.top);
    const int32_t bottom = std::min(a.top - aHeight, image.top - bHeight);
    const int32_t unionWidth = right - left;
    const int32_t unionHeight = top - bottom;
    // The union is never smaller than the accumulated box. If it is no larger, the boxes are equal
    // and the image can be merged in place.
    if (unionWidth > aWidth || unionHeight > aHeight) {
        std::vector<uint8_t> grown(size_t(unionWidth) * size_t(unionHeight), 0);
        const int32_t dx = a.left - left;
        const int32_t dy = top - a.top;
        for (int32_t y = 0; y < aHeight; ++y)
            std::copy_n(a.pixels.begin() + ptrdiff_t(y) * aWidth, aWidth,
                        grown.begin() + ptrdiff_t(y + dy) * unionWidth + dx);
        a.pixels.swap(grown);
        a.left = left;
        a.top = top;
        a.width = static_cast<uint32_t>(unionWidth);
        a.height = static_cast<uint32_t>(unionHeight);
    }
    const int32_t stride = static_cast<int32_t>(a.width);
    const int32_t dx = image.left - a.left;
    const int32_t dy = a.top - image.top;
    for (int32_t y = 0; y < bHeight; ++y) {
        for (int32_t x = 0; x < bWidth; ++x) {
            const uint32_t b = image.pixels[size_t(y) * size_t(bWidth) + size_t(x)];
            uint8_t& under = a.pixels[size_t(y + dy) * size_t(stride) + size_t(x + dx)];
            // The 127 rounds to nearest. Two values of 128 give 255 - (127 * 127 + 127) / 255 =
            // 192, and a b of 0 leaves the pixel as it was.
            under = static_cast<uint8_t>(255 - ((255 - b) * (255u - under) + 127) / 255);
        }
    }
}
}
