// PNG files read back into pixels, for tests that look at what a written picture shows rather than
// only at its signature.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport
{
struct SPngPicture
{
    uint32_t width = 0;
    uint32_t height = 0;
    // R, G, B, A bytes per pixel, row by row from the top.
    std::vector<uint8_t> rgba;

    // The pixel as 0xRRGGBBAA.
    uint32_t At(uint32_t x, uint32_t y) const
    {
        const uint8_t* p = &rgba.at((size_t(y) * width + x) * 4);
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    }
};

// The picture in the file, any channel count expanded to RGBA; false, with the decoder's reason in
// *error, when the file cannot be read or decoded.
bool ReadPng(const std::string& path, SPngPicture* picture, std::string* error);
}
