/*
 * Brings decoded images and raw RGBA buffers to one packed pixel form through a shared helper, so
 * that the two can be compared directly or by their largest channel difference.
 */
#include "support/PixelRows.h"

#include "Plinth/PxVM_Data.h"

#include <algorithm>
#include <cstdlib>

namespace TestSupport
{
namespace
{
// Shifts put red in the top byte on a host of either byte order: 12 34 56 78 gives 0x12345678.
uint32_t Pack(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
}

std::vector<uint32_t> UsedPixels(const Plinth::VideoMemory::CData& data)
{
    std::vector<uint32_t> pixels;
    // Rows lie GetWidth() pixels apart, not GetUsedWidth(): with 8 allocated and 5 used, pixel (2,
    // 1) starts at byte 40.
    for (uint32_t y = 0; y < data.GetUsedHeight(); ++y)
        for (uint32_t x = 0; x < data.GetUsedWidth(); ++x)
            pixels.push_back(Pack(data.GetPixels() + (size_t(y) * data.GetWidth() + x) * 4));
    return pixels;
}

std::vector<uint32_t> RgbaPixels(const uint8_t* rgba, uint32_t width, uint32_t height)
{
    std::vector<uint32_t> pixels;
    for (size_t i = 0; i < size_t(width) * height; ++i)
        pixels.push_back(Pack(rgba + i * 4));
    return pixels;
}

std::vector<uint32_t> FlippedRows(const std::vector<uint32_t>& pixels, uint32_t width)
{
    std::vector<uint32_t> flipped;
    // A width of 0 gives an empty result; without that test the loop would never end.
    for (size_t end = pixels.size(); width > 0 && end >= width; end -= width)
        flipped.insert(flipped.end(), pixels.begin() + long(end - width), pixels.begin() + long(end));
    return flipped;
}

int LargestChannelDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    // Lies above the real maximum of 255, so a size mismatch cannot pass for a channel difference.
    if (a.size() != b.size())
        return 256;
    int largest = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            largest = std::max(largest, std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF)));
    return largest;
}

std::string TestPicture(uint32_t width, uint32_t height)
{
    // Smooth enough for lossy codecs to keep close, distinct enough that a swapped row or channel
    // shows.
    std::string rgba;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            // Red starts at 40 and stays below 200; alpha falls from 255 but stays above 55.
            rgba.push_back(char(40 + x * 160 / width));
            rgba.push_back(char(30 + y * 180 / height));
            rgba.push_back(char(200 - (x + y) * 100 / (width + height)));
            rgba.push_back(char(255 - y * 200 / height));
        }
    return rgba;
}
}
