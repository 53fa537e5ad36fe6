// Packing of text style colours.
#include "Plinth/TextView/TextStyle.h"

namespace Plinth::Text
{
uint32_t TextStyle::Pack(RGBA colour, uint8_t alpha)
{
    // Adding 127 before the division rounds to the nearest value: two alphas of 128 give (16384 +
    // 127) / 255 = 64, and two of 255 give exactly 255.
    const uint32_t a = (uint32_t(alpha) * colour.a + 127) / 255;
    return uint32_t(colour.r) | uint32_t(colour.g) << 8 | uint32_t(colour.b) << 16 | a << 24;
}

void TextStyle::PackFill()
{
    packedFillTop = Pack(fillTop, alpha);
    packedFillBottom = Pack(fillBottom, alpha);
}

void TextStyle::PackOutline()
{
    packedOutlineTop = Pack(outlineTop, alpha);
    packedOutlineBottom = Pack(outlineBottom, alpha);
}
}
