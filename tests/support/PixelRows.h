// Pixels of decoded RGBA data and of raw RGBA buffers as 0xRRGGBBAA values, row by row from the
// buffer's first row, so that image tests compare whole pictures and print them readably.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Plinth::VideoMemory
{
class CData;
}

namespace TestSupport
{
// The used part of RGBA 8888 data (rows of the allocated width).
std::vector<uint32_t> UsedPixels(const Plinth::VideoMemory::CData& data);
// width x height RGBA 8888 pixels.
std::vector<uint32_t> RgbaPixels(const uint8_t* rgba, uint32_t width, uint32_t height);
// The same rows in the opposite order.
std::vector<uint32_t> FlippedRows(const std::vector<uint32_t>& pixels, uint32_t width);
// The largest difference of one channel between two pictures of the same size; 256 for pictures of
// different sizes.
int LargestChannelDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b);
// width x height RGBA bytes of a picture with a distinct colour and a varied alpha at every pixel.
std::string TestPicture(uint32_t width, uint32_t height);
}
