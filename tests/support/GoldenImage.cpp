/*
 * Compares pixels with a PNG or, in update mode, overwrites that PNG without comparing. A failed
 * ASSERT returns from the comparison only, so the calling test runs on after it.
 */
#include "support/GoldenImage.h"

#include "support/PngFile.h"

#include <gtest/gtest.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include <cstdlib>

namespace TestSupport
{
bool IsUpdatingGoldenImages()
{
    const char* value = std::getenv("SKYHAUL_UPDATE_GOLDEN");
    // Only the first character counts: "10" turns it on as well, "true" does not.
    return value && *value == '1';
}

void ExpectLikeGoldenImage(const std::vector<uint8_t>& rgba, int width, int height, const std::string& path,
                           const SGoldenTolerance& tolerance)
{
    ASSERT_EQ(rgba.size(), size_t(width) * size_t(height) * 4);
    if (IsUpdatingGoldenImages()) {
        EXPECT_NE(stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4), 0) << path;
        return;
    }
    SPngPicture golden;
    std::string error;
    ASSERT_TRUE(ReadPng(path, &golden, &error)) << error;
    ASSERT_EQ(golden.width, uint32_t(width)) << path;
    ASSERT_EQ(golden.height, uint32_t(height)) << path;
    size_t mismatched = 0;
    // Colour only: what blending leaves in the frame's alpha differs between drivers.
    for (size_t i = 0; i < rgba.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(rgba[i + c]) - int(golden.rgba[i + c])) > tolerance.channel) {
                // Leaving the channel loop here counts a pixel once, however many of its channels
                // are off.
                ++mismatched;
                break;
            }
    // A 64 x 64 picture at a share of 0.01 allows 40.96, so 40 mismatches pass and 41 fail.
    EXPECT_LE(double(mismatched), tolerance.mismatchShare * double(rgba.size() / 4))
        << mismatched << " pixels differ from " << path;
}
}
