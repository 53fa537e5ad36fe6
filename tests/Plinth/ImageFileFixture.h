// Image files written into a temporary directory volume and loaded through the registered data
// loaders, with helpers that read the decoded pixels back and compare them with a picture.
#pragma once

#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Plinth/PxVM_Data.h"
#include "mptenc/MptEncoder.h"
#include "support/ImageFileVolume.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>

namespace ImageFileTest
{
namespace VM = Plinth::VideoMemory;
namespace VFS = Plinth::VirtualFileSystem;

using Pixel = std::array<int, 4>;

inline Pixel At(const VM::CData& data, uint32_t x, uint32_t y)
{
    const uint8_t* p = data.GetPixels() + (size_t(y) * data.GetWidth() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

inline Pixel At(const MptEnc::Picture& picture, uint32_t x, uint32_t y)
{
    const uint8_t* p = picture.At(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// Every pixel of the picture, at its place in the data's rows.
inline bool SamePixels(const VM::CData& data, const MptEnc::Picture& picture)
{
    for (uint32_t y = 0; y < picture.height; ++y)
        for (uint32_t x = 0; x < picture.width; ++x)
            if (At(data, x, y) != At(picture, x, y))
                return false;
    return true;
}

// Peak signal-to-noise ratio in dB of one channel over the picture's area, 99 for equal pictures.
// Colours count only where the picture is not fully transparent.
inline double Psnr(const VM::CData& data, const MptEnc::Picture& picture, int channel)
{
    double squares = 0;
    size_t count = 0;
    for (uint32_t y = 0; y < picture.height; ++y) {
        for (uint32_t x = 0; x < picture.width; ++x) {
            if (channel < 3 && At(picture, x, y)[3] == 0)
                continue;
            const double d = At(data, x, y)[channel] - At(picture, x, y)[channel];
            squares += d * d;
            ++count;
        }
    }
    if (squares == 0)
        return 99;
    return 10 * std::log10(255.0 * 255.0 * double(count) / squares);
}

class ImageFiles : public TestSupport::ImageFileVolume
{
protected:
    void SetUp() override
    {
        // The pixel-data policy at its start-up values: padding to powers of two, no 16-bit forms.
        VM::SetNonPowerOfTwoAllowed(false);
        VM::SetTextureCompression(0, 512, 512);
        ImageFileVolume::SetUp();
    }
};
}
