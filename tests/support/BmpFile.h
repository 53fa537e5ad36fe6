// A writer of BMP fixtures field by field, so that tests can state every header value, the palette
// bytes and the pixel rows exactly as the file holds them, damaged values included.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace TestSupport
{
struct SBmpFields
{
    int32_t width = 1;
    int32_t height = 1;
    uint16_t bitsPerPixel = 24;
    uint32_t coloursUsed = 0;
    // Size field of the information header; the header takes that many bytes (zeros beyond the 40
    // that hold the fields), but never fewer than 40.
    uint32_t infoSize = 40;
    // Entries B, G, R, reserved, as written after the information header.
    std::string palette;
    // The pixel data, row filler included.
    std::string rows;
    // Offset of the pixel data; negative: right after the palette.
    int64_t pixelOffset = -1;
};

std::string BmpFile(const SBmpFields& fields);
// One palette entry or one pixel of bytes in file order.
std::string Bytes(std::initializer_list<int> values);
}
