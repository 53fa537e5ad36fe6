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
    // 0xRRGGBBAA, row by row from the top.
    std::vector<uint32_t> pixels;

    uint32_t At(uint32_t x, uint32_t y) const { return pixels.at(size_t(y) * width + x); }
};

// The picture in the file, any channel count expanded to RGBA; false, with the decoder's reason in
// *error, when the file cannot be read or decoded.
bool ReadPng(const std::string& path, SPngPicture* picture, std::string* error);
}
