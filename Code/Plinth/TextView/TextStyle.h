// How the glyphs of a range of text are drawn: fill and outline colours at the top and bottom of a
// line (equal without a gradient), one colour per shadow, and an opacity. The style attributes change
// a copy of it for the text they cover; the geometry builder keeps them on a stack.
//
// Packed colours hold R in bits 0-7, G 8-15, B 16-23 and A' = (alpha x A + 127) / 255 in bits 24-31.
// Whoever changes a colour or the alpha calls PackFill or PackOutline.
#pragma once

#include "Plinth/PlinthMath.h"

#include <cstdint>
#include <vector>

namespace Plinth::Text
{
struct TextStyle
{
    RGBA fillTop{255, 255, 255, 255};
    RGBA fillBottom{255, 255, 255, 255};
    RGBA outlineTop{0, 0, 0, 255};
    RGBA outlineBottom{0, 0, 0, 255};
    // One per shadow of the layout settings, in shadow order; R in the low byte, A in the high one.
    std::vector<uint32_t> shadowColors;
    uint32_t packedFillTop = 0xFFFFFFFFu;
    uint32_t packedFillBottom = 0xFFFFFFFFu;
    uint32_t packedOutlineTop = 0xFF000000u;
    uint32_t packedOutlineBottom = 0xFF000000u;
    uint8_t alpha = 255;

    void PackFill();
    void PackOutline();

    // R in the low byte, A' from the colour's alpha scaled by `alpha`.
    static uint32_t Pack(RGBA colour, uint8_t alpha);
};
}
