// The native text renderer and the Linux rasteriser over the system font on Mesa: one rasterising per
// change of text and one per draw of an empty text, the layout text renderer drawing what has no
// texture, transparent white outside the glyphs, "HAlign", and the stored-object calls refused.
#include "Core/Utilities/Rendering/sh_NativeTextRenderer.h"

#include "Core/Render/Platform/sh_NativeTextRasterizer.h"
#include "Framework/Layout/TextObjectFixture.h"
#include "Framework/Layout/ovPlainText.h"
#include "Framework/Layout/ovShaderHelper.h"
#include "Framework/Layout/ovTextBlock.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/SimpleShaderFixture.h"
#include "Plinth/PlinthVideoMemory.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Named, so that the helpers meet no others of the unity batch.
namespace NativeTextRendererTests
{
namespace
{
using KettleCore::Render::Platform::CNativeTextRasterizer;
using KettleCore::Utils::Renderer::NativeTextRenderer;
using Orvane::Layout::CPlainText;
using Orvane::Layout::CTextObject;
using Orvane::Layout::EFontAlignment;

// Does the real rasterising and counts the calls, so a test sees both the resulting texture and
// how often the renderer asked for it.
class CountingRasterizer : public CNativeTextRasterizer
{
public:
    bool Rasterize(const char* text, RGBA colour) override
    {
        // Counted before the work, so an attempt that yields no pixels counts too. The case of a
        // rasteriser without pixels relies on this.
        ++rasterized;
        return CNativeTextRasterizer::Rasterize(text, colour);
    }

    int rasterized = 0;
};

// Columns of the bitmap that hold any ink.
struct SInk
{
    // Both ends are inclusive, and -1 means that no column holds ink.
    int left = -1;
    int right = -1;
};

// Expects rows without padding, four bytes a pixel with alpha last. Ink is any alpha above 0, so
// the colour of the text does not matter.
SInk InkOf(const uint8_t* pixels, uint32_t width, uint32_t height)
{
    SInk ink;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            if (pixels[(size_t(y) * width + x) * 4 + 3] != 0) {
                // Rows are scanned one after another and a lower row may begin further left, so
                // the first hit is not yet the left edge.
                if (ink.left < 0 || int(x) < ink.left)
                    ink.left = int(x);
                ink.right = std::max(ink.right, int(x));
            }
    return ink;
}

class NativeText : public TextObjectTest::TextScreen<64, 32>
{
protected:
    // Runs after tests that never installed a rasteriser as well. The objects keep a pointer to
    // the renderer from SetCustomRenderer, so they are cleared before it is.
    void TearDown() override
    {
        m_Renderer->DestroyRasterizer(true);
        m_Objects.clear();
        // Its texture goes before video memory does.
        m_Renderer.reset();
        TextScreen::TearDown();
    }

    // A refreshed text object two by one layout units, with the rasteriser installed when asked.
    CTextObject& Make(const char* text, const char* name, int hAlign = 0)
    {
        auto object = std::make_unique<CTextObject>(m_Context.get());
        object->SetFont(m_Font);
        object->SetTextSource(new CPlainText(text));
        if (name)
            object->SetName(name);
        // Writes the stored byte directly, which lets a test set a value outside the enumeration,
        // such as 7.
        object->FindPropertyOf<Orvane::Layout::Detail::PropertyStorageOf<EFontAlignment>::Type>("HAlign")
            ->SetEffectiveStored(static_cast<uint8_t>(hAlign));
        object->SetSize(Vector2{2.0f, 1.0f});
        object->Refresh();
        m_Objects.push_back(std::move(object));
        // The vector holds pointers, so this reference stays valid when later objects make the
        // vector grow.
        return *m_Objects.back();
    }
    // Init reads the object, so the object must already have its size. The returned reference is
    // good until DestroyRasterizer is called.
    CountingRasterizer& Install(CTextObject& object)
    {
        auto* rasterizer = new CountingRasterizer();
        m_Renderer->SetRasterizer(rasterizer);
        m_Renderer->GetRasterizer()->Init(&object);
        object.SetCustomRenderer(m_Renderer.get());
        return *rasterizer;
    }

    std::unique_ptr<NativeTextRenderer> m_Renderer = std::make_unique<NativeTextRenderer>();
    std::vector<std::unique_ptr<CTextObject>> m_Objects;
};

TEST_F(NativeText, ATextIsRasterisedOncePerChangeAndAnEmptyOneOnEveryDraw)
{
    // The name matters: an object without one gets no texture, as a later test shows, and
    // GetTexture would be null here.
    CTextObject& object = Make("Anna", "Friend");
    CountingRasterizer& rasterizer = Install(object);
    m_Renderer->Render(&object, 0u);
    // The second draw finds the text unchanged and uses the texture it has.
    m_Renderer->Render(&object, 0u);
    EXPECT_EQ(rasterizer.rasterized, 1);
    const Plinth::VideoMemory::CTextureBase* texture = m_Renderer->GetTexture();
    ASSERT_NE(texture, nullptr);
    // 64 texels for a layout unit, while the same object covers 16 screen pixels for one; the text
    // is drawn scaled down by four.
    EXPECT_EQ(texture->GetUsedWidth(), 128u) << "two layout units on a 64-point screen";
    EXPECT_EQ(texture->GetUsedHeight(), 64u);

    // The same length, other bytes.
    static_cast<CPlainText*>(object.GetTextSource())->SetText("Anne");
    // A check by length would miss this change. The first draw rasterises "Anne" and the second
    // reuses it, making two in all.
    m_Renderer->Render(&object, 0u);
    m_Renderer->Render(&object, 0u);
    EXPECT_EQ(rasterizer.rasterized, 2);
    EXPECT_EQ(m_Renderer->GetLastText(), "Anne");

    static_cast<CPlainText*>(object.GetTextSource())->SetText("");
    // An empty text does not count as already drawn, so these three draws add three to the two
    // before.
    for (int draw = 0; draw < 3; ++draw)
        m_Renderer->Render(&object, 0u);
    EXPECT_EQ(rasterizer.rasterized, 5);
}

TEST_F(NativeText, TheTextureIsDrawnOnTheObjectsQuad)
{
    ShaderTest::SimpleShader simple;
    Orvane::Layout::ShaderHelperFactory factory;
    CTextObject& object = Make("WWWW", "Quad");
    // The helper and the shader are set before the size and Refresh, so the refreshed object
    // already has what it draws with.
    object.SetShaderHelperFactory(&factory);
    object.SetShader(simple.Resource());
    ASSERT_NE(object.GetShaderHelper(), nullptr);
    object.FindPropertyOf<RGBA>("Color")->SetEffectiveStored(RGBA(255, 0, 0, 255));
    object.SetSize(Vector2{2.0f, 1.0f});
    object.Refresh();
    Install(object);
    ClearScreen();
    // The bitmap's background is white with alpha 0. This blend leaves the cleared screen under
    // it, where drawing without blending would put a white box.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    m_Renderer->Render(&object, 0u);
    ASSERT_NE(m_Renderer->GetTexture(), nullptr);
    // Refresh leaves the layout invalid, and the fallback renderer would make it valid by laying
    // the block out. That it is still invalid shows which of the two drew.
    EXPECT_FALSE(object.IsLayoutValid()) << "the layout text renderer did not draw";
    // Two by one layout units in the middle of a 64 x 32 screen of aspect 2: columns 16..47, rows 8..23.
    const std::vector<uint8_t> pixels = Screen();
    int redInside = 0;
    int litOutside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* p = &pixels[(size_t(y) * kWidth + x) * 4];
            // The quad is 32 x 16 pixels, with (64 - 32) / 2 = 16 columns and (32 - 16) / 2 = 8
            // rows left on either side. Being centred, it gives the same answer whichever row the
            // read-back starts with.
            const bool inside = x >= 16 && x < 48 && y >= 8 && y < 24;
            if (inside)
                redInside += p[0] > 128 && p[1] < 64 && p[2] < 64 ? 1 : 0;
            else
                litOutside += p[0] > 8 || p[1] > 8 || p[2] > 8 ? 1 : 0;
        }
    // A loose lower bound, since the number of glyph pixels depends on the system font.
    EXPECT_GT(redInside, 40) << "the glyphs";
    EXPECT_EQ(litOutside, 0) << "the transparent background and nothing beyond the quad";
}

TEST_F(NativeText, WithoutATextureTheLayoutTextRendererDraws)
{
    const struct
    {
        const char* name;
        bool initialised;
        // Counted over both draws of a case. 1 means that the renderer remembers the text although
        // it has no texture; 2 means that it forgot it and tried again.
        int rasterizedAfterTwoDraws;
    } cases[] = {
        // Pixels but nowhere to keep them: the text stays and is not rasterised again.
        {"object without a name", true, 1},
        // No pixels: the last text is cleared and the next draw tries again.
        {"rasteriser without pixels", false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A text of its own, since the renderer keeps the last one.
        CTextObject& object = Make(c.name, c.initialised ? nullptr : "Named");
        // Install is not used, because it would call Init, which one of the cases has to leave
        // out.
        auto* rasterizer = new CountingRasterizer();
        m_Renderer->SetRasterizer(rasterizer);
        if (c.initialised)
            rasterizer->Init(&object);
        // Called directly on the renderer; the object has no custom renderer set, and the fallback
        // still has to draw it.
        m_Renderer->Render(&object, 0u);
        EXPECT_EQ(m_Renderer->GetTexture(), nullptr);
        EXPECT_TRUE(object.IsLayoutValid()) << "the layout text renderer laid the block out";
        EXPECT_TRUE(object.GetTextBlock()->HasGeometry());
        m_Renderer->Render(&object, 0u);
        EXPECT_EQ(rasterizer->rasterized, c.rasterizedAfterTwoDraws);
        // The count is read before this, since the rasteriser is not to be used once destroyed.
        // The next case installs a new one.
        m_Renderer->DestroyRasterizer(c.initialised);
    }
}

TEST_F(NativeText, OutsideTheGlyphsTheBitmapIsTransparentWhiteAndInsideThePremultipliedColour)
{
    // Gives the rasteriser its size and settings through Init and nothing more; the text to draw
    // is passed to Rasterize itself.
    CTextObject& object = Make("", nullptr);
    CNativeTextRasterizer rasterizer;
    rasterizer.Init(&object);
    ASSERT_TRUE(rasterizer.Rasterize("Hi", RGBA(255, 0, 0, 255)));
    uint32_t width = 0;
    uint32_t height = 0;
    const uint8_t* pixels = rasterizer.GetPixels(width, height);
    ASSERT_NE(pixels, nullptr);
    int opaque = 0;
    for (size_t i = 0; i < size_t(width) * height * 4; i += 4) {
        const uint8_t* p = pixels + i;
        if (p[3] == 0) {
            // The bitwise and of the three is 255 only when all of them are 255, so one comparison
            // covers the white.
            ASSERT_EQ(p[0] & p[1] & p[2], 255) << "pixel " << i / 4;
        } else if (p[3] == 255) {
            // Full alpha leaves the premultiplied colour equal to the plain one, 255 and 0. Pixels
            // at the glyphs' soft edges have an alpha in between and are left out of both checks.
            ++opaque;
            ASSERT_EQ(p[0], 255) << "pixel " << i / 4;
            ASSERT_EQ(p[1], 0) << "pixel " << i / 4;
        }
    }
    EXPECT_GT(opaque, 50) << "the glyphs are drawn";
    // Byte 3 is the alpha of the first pixel.
    EXPECT_EQ(pixels[3], 0) << "a corner holds no glyph";

    // Drawn again with nothing: every pixel goes back to the background.
    rasterizer.Rasterize("", RGBA(255, 0, 0, 255));
    // Reads through the pointer taken before the second call: the bitmap is cleared and drawn
    // again in place, not replaced.
    EXPECT_EQ(InkOf(pixels, width, height).left, -1);
    rasterizer.Release();
    // Release gives up the bitmap, so the earlier pointer must not be read from here on.
    EXPECT_EQ(rasterizer.GetPixels(width, height), nullptr);
}

TEST_F(NativeText, HAlignPlacesTheLines)
{
    const struct
    {
        // The property's value. 7 is no known alignment and has to fall back to natural instead of
        // being passed on.
        int hAlign;
        int32_t label;
    } cases[] = {
        {0, CNativeTextRasterizer::kAlignNatural},
        {1, CNativeTextRasterizer::kAlignCentre},
        {2, CNativeTextRasterizer::kAlignRight},
        {7, CNativeTextRasterizer::kAlignNatural},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hAlign);
        CTextObject& object = Make("", nullptr, c.hAlign);
        CNativeTextRasterizer rasterizer;
        rasterizer.Init(&object);
        EXPECT_EQ(rasterizer.GetLabelAlignment(), c.label);
        // Black text will do, because ink is judged by alpha.
        rasterizer.Rasterize("ab", RGBA(0, 0, 0, 255));
        uint32_t width = 0;
        uint32_t height = 0;
        const SInk ink = InkOf(rasterizer.GetPixels(width, height), width, height);
        // Without ink both ends would be -1, and the limits for natural alignment would then hold
        // by accident.
        ASSERT_GE(ink.left, 0);
        const int w = int(width);
        // The limits leave room for the font's own widths. In a bitmap 128 wide, centred ink has
        // its middle at 58 to 70, right-aligned ink starts after column 42 and ends after 118, and
        // natural ink starts before 10 and ends before 85.
        switch (c.label) {
        case CNativeTextRasterizer::kAlignCentre:
            EXPECT_NEAR((ink.left + ink.right) / 2, w / 2, 6);
            break;
        case CNativeTextRasterizer::kAlignRight:
            EXPECT_GT(ink.right, w - 10);
            EXPECT_GT(ink.left, w / 3);
            break;
        default:
            EXPECT_LT(ink.left, 10);
            EXPECT_LT(ink.right, w * 2 / 3);
            break;
        }
        rasterizer.Release();
    }
}

TEST_F(NativeText, ALongTextTakesTwoLinesAtMost)
{
    CTextObject& object = Make("", nullptr);
    // Room for four lines.
    object.SetSize(Vector2{2.0f, 5.0f});
    object.Refresh();
    CNativeTextRasterizer rasterizer;
    rasterizer.Init(&object);
    uint32_t width = 0;
    uint32_t height = 0;
    // Rows holding ink, counted as runs.
    const auto lines = [&](const char* text) {
        rasterizer.Rasterize(text, RGBA(0, 0, 0, 255));
        const uint8_t* pixels = rasterizer.GetPixels(width, height);
        int runs = 0;
        bool inRun = false;
        for (uint32_t y = 0; y < height; ++y) {
            bool inked = false;
            // Stops at the first strong pixel of a row. Faint edge pixels up to 128 do not count,
            // as they could join two lines into one band.
            for (uint32_t x = 0; x < width && !inked; ++x)
                inked = pixels[(size_t(y) * width + x) * 4 + 3] > 128;
            runs += inked && !inRun ? 1 : 0;
            inRun = inked;
        }
        return runs;
    };
    // Neither letter has a detached part. The dot of an "i" would be a band of its own and be
    // counted as a line.
    EXPECT_EQ(lines("ab"), 1);
    // Nine words are too wide for one line, and the height has room for more than two, so the
    // limit comes from the rasteriser and not from the box.
    EXPECT_EQ(lines("ab ab ab ab ab ab ab ab ab"), 2);
    rasterizer.Release();
}
}

TEST(NativeTextRendererDeathTest, TheStoredObjectCallsAreRefused)
{
    NativeTextRenderer renderer;
    // EXPECT_DEATH runs the call in a child process, so the renderer here is unharmed and serves
    // the next two checks.
    EXPECT_DEATH(renderer.Render(), "not allowed");
    EXPECT_DEATH(renderer.SetObject(nullptr), "not allowed");
    EXPECT_DEATH(renderer.SetTypeMask(1u), "not allowed");
}
}
