// A GL context with video memory and the text system over the machine's fonts, for the tests of the
// glyph cache and the glyph drawer: a 64 x 64 black screen, a transform from pixels (y down) to it,
// whole-screen read-back and golden pictures in tests/data/text compared with a stated tolerance.
// SKYHAUL_WRITE_GOLDEN=1 in the environment writes the pictures instead of comparing.
#pragma once

#include "../VideoMemoryFixture.h"
#include "SystemFonts.h"

#include "Plinth/PlinthMath.h"
#include "support/PixelRows.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace TextTest
{
namespace VM = Plinth::VideoMemory;

// Largest difference of a channel from the golden picture: Mesa's rasterisers may round edge
// coverage and blending by a step or two.
constexpr int kGoldenTolerance = 8;

class TextGL : public VideoMemoryTest::VideoMemoryGL
{
protected:
    void SetUp() override
    {
        VideoMemoryGL::SetUp();
        m_Fonts = std::make_unique<SystemFonts>();
        ClearScreen();
    }
    void TearDown() override
    {
        m_Fonts.reset();
        VideoMemoryGL::TearDown();
    }

    static void ClearScreen()
    {
        glViewport(0, 0, kScreen, kScreen);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // Pixels (x right, y down, origin top-left) to clip space.
    static Plinth::M4 ScreenTransform()
    {
        const float scale = 2.0f / float(kScreen);
        return Plinth::M4::MakeScalingTranslation(scale, -scale, 1.0f, -1.0f, 1.0f, 0.0f);
    }

    // 0xRRGGBBAA of the pixel at (x, y), y counted from the top.
    uint32_t ScreenPixel(int x, int y) const { return Pixel(x, kScreen - 1 - y); }

    // The whole screen, top row first.
    static std::vector<uint32_t> Screen()
    {
        std::vector<uint8_t> rgba(size_t(kScreen) * kScreen * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kScreen, kScreen, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return TestSupport::FlippedRows(TestSupport::RgbaPixels(rgba.data(), kScreen, kScreen), kScreen);
    }

    // Compares the screen with tests/data/text/<name>, or writes it there when asked to.
    static void ExpectGolden(const char* name)
    {
        const std::string path = std::string(SKYHAUL_TEXT_GOLDEN_DIR) + name;
        std::vector<uint8_t> rgba(size_t(kScreen) * kScreen * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kScreen, kScreen, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        const char* write = std::getenv("SKYHAUL_WRITE_GOLDEN");
        if (write != nullptr && std::string(write) == "1") {
            // GL rows run bottom-up; PNG rows top-down.
            stbi_flip_vertically_on_write(1);
            ASSERT_NE(stbi_write_png(path.c_str(), kScreen, kScreen, 4, rgba.data(), kScreen * 4), 0) << path;
            stbi_flip_vertically_on_write(0);
            std::printf("wrote %s\n", path.c_str());
            return;
        }
        int width = 0;
        int height = 0;
        int channels = 0;
        unsigned char* golden = stbi_load(path.c_str(), &width, &height, &channels, 4);
        ASSERT_NE(golden, nullptr) << "no golden picture " << path;
        const std::vector<uint32_t> expected =
            TestSupport::RgbaPixels(golden, uint32_t(width), uint32_t(height));
        stbi_image_free(golden);
        EXPECT_LE(TestSupport::LargestChannelDifference(Screen(), expected), kGoldenTolerance) << path;
    }

    std::unique_ptr<SystemFonts> m_Fonts;
};
}
