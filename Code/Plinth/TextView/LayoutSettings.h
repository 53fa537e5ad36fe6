// The layout settings of a text: the font and size, the alignment, line height and spacing, letter
// spacing, outline width, shadows, wrapping and underlining. A text's owner holds one record; the
// layout keeps a stack of copies that layout-settings attributes change for the text they enclose.
#pragma once

#include <cstdint>
#include <vector>

namespace Plinth::Text
{
struct ShadowSettings
{
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    // The shadow's image is the glyph blurred at every radius (pixels) of the set, merged.
    std::vector<int32_t> blurRadii;
};

enum HorizontalAlignment : int32_t
{
    kAlignStart = 0,
    kAlignCentre = 1,
    kAlignEnd = 2,
    kAlignJustify = 3,
};

enum VerticalAlignment : int32_t
{
    kAlignTop = 0,
    kAlignMiddle = 1,
    kAlignBottom = 2,
};

// Modes of lineSpacing and lineHeight.
enum LengthMode : int32_t
{
    kLengthNone = 0,
    kLengthFactor = 1,
    kLengthPixels = 2,
};

struct LayoutSettings
{
    // Index in the font registry.
    uint32_t fontIndex = 0;
    // Pixel size passed to the font.
    uint32_t fontSize = 0;
    // Fixed advance cell; -1 for proportional text.
    int32_t cellWidth = -1;
    int32_t horizontalAlignment = kAlignStart;
    int32_t verticalAlignment = kAlignTop;
    // kLengthNone, kLengthFactor of the line's height, or kLengthPixels.
    int32_t lineSpacingMode = kLengthNone;
    float lineSpacing = 0.0f;
    // kLengthNone (natural), kLengthFactor of the natural height, or kLengthPixels.
    int32_t lineHeightMode = kLengthNone;
    float lineHeight = 0.0f;
    // Pixels added after every cluster.
    int32_t letterSpacing = 0;
    // Outline stroke width in pixels; 0 makes no outline glyphs.
    int32_t outlineWidth = 0;
    // Drawn behind the glyphs, in this order.
    std::vector<ShadowSettings> shadows;
    // A word longer than the line may be broken between clusters.
    bool wrap = false;
    bool underline = false;
};
}
