// The print font's printing, over a small font of known glyphs: where quads go for each alignment,
// line breaks and wrapping (words, break classes, the word joiner, justification and its limit, hard
// breaks never justified), monospace cells, the control codes' colours (zero levels included), alpha,
// hiding, shadows and gradients, culling, boxes for characters without a glyph, measuring, and the
// fatal and logged limits. A golden picture draws the system volume's font on Mesa.
#include "Plinth/Font.h"

#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "Plinth/SimpleGeometry.h"
#include "Text/TextGL.h"
#include "support/FntFile.h"
#include "support/ImageFileVolume.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using TestSupport::SFntGlyph;
using TestSupport::SFntLayout;

// Quarter pixels; at the default glyph scale of 0.25 a unit of the print is one sheet pixel:
// 'A' is 4 x 8 and advances 5, the space advances 4, 'i' has a left bearing of 1, '(' breaks no line
// after it and '.' none before it. The line is 8 high.
SFntLayout TestFont()
{
    SFntLayout layout;
    layout.version = 0x202;
    layout.lineHeight = 32;
    layout.flags = 1;
    layout.sheetWidth = 64;
    layout.sheetHeight = 16;
    layout.glyphs = {
        SFntGlyph{' ', 0, 0, 0, 0, 0, 0, 16},     SFntGlyph{'A', 0, 0, 16, 32, 0, -32, 20},
        SFntGlyph{'i', 16, 0, 8, 24, 4, -24, 12}, SFntGlyph{'(', 24, 0, 8, 32, 0, -32, 8},
        SFntGlyph{'.', 32, 0, 4, 4, 0, -4, 8},
    };
    layout.glyphCount = uint32_t(layout.glyphs.size());
    return layout;
}

constexpr float kPen = 2000.0f;

class PrintFont : public TestSupport::ImageFileVolume
{
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        ImageFileVolume::SetUp();
        m_Dir.WriteFile("p.fnt", TestSupport::FntFile(TestFont()));
        Remake();
    }

    // A fresh font with nothing queued and every setting at its default (drawing needs GL).
    void Remake()
    {
        font = std::make_unique<CFont>(1, "p.fnt", false, false);
        font->SetPosition(kPen, kPen);
    }

    // Left and top of the n-th queued glyph quad.
    float Left(size_t n) const { return font->GetQueuedVertices().at(n * 4).x; }
    float Top(size_t n) const { return font->GetQueuedVertices().at(n * 4).y; }
    size_t Quads() const { return font->GetQueuedVertices().size() / 4; }
    RGBA TopColour(size_t n) const { return font->GetQueuedVertices().at(n * 4).colour; }
    RGBA BottomColour(size_t n) const { return font->GetQueuedVertices().at(n * 4 + 2).colour; }

    std::unique_ptr<CFont> font;
};

TEST_F(PrintFont, AlignmentsPlaceTheInkOfALineAroundThePen)
{
    const struct
    {
        const char* text;
        uint32_t hAlign;
        uint32_t vAlign;
        bool baseline;
        float left;
        float top;
    } cases[] = {
        {"A", CFont::kAlignStart, CFont::kAlignStart, false, kPen, kPen},
        // The left bearing of the first glyph does not count.
        {"i", CFont::kAlignStart, CFont::kAlignStart, false, kPen, kPen + 2},
        // Ink 4 wide: its advance of 5 less the gap of 1 on its right.
        {"A", CFont::kAlignCentre, CFont::kAlignStart, false, kPen - 2, kPen},
        {" A ", CFont::kAlignCentre, CFont::kAlignStart, false, kPen - 2, kPen},
        {"A", CFont::kAlignEnd, CFont::kAlignStart, false, kPen - 4, kPen},
        {"A", CFont::kAlignStart, CFont::kAlignCentre, false, kPen, kPen - 4},
        {"A", CFont::kAlignStart, CFont::kAlignEnd, false, kPen, kPen - 8},
        // The pen is the baseline: the glyph stands on it.
        {"A", CFont::kAlignStart, CFont::kAlignStart, true, kPen, kPen - 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" " << c.hAlign << ' ' << c.vAlign);
        font->SetAlignment(c.hAlign, c.vAlign);
        font->SetBaselineShift(c.baseline);
        font->Print(c.text);
        ASSERT_EQ(Quads(), 1u);
        EXPECT_FLOAT_EQ(Left(0), c.left);
        EXPECT_FLOAT_EQ(Top(0), c.top);
        Remake();
    }
}

TEST_F(PrintFont, LinesBreakAtBreaksAndWrapAtTheOpportunitiesTheirGlyphsAllow)
{
    const struct
    {
        const char* text;
        float wrap;
        bool wordsOnly;
        // Where the last glyph's quad lies.
        float left;
        float top;
    } cases[] = {
        {"A\nA", CFont::kNoWrapWidth, true, kPen, kPen + 8},
        // A CR LF pair is one break, two breaks are two.
        {"A\r\nA", CFont::kNoWrapWidth, true, kPen, kPen + 8},
        {"A\n\nA", CFont::kNoWrapWidth, true, kPen, kPen + 16},
        // Wrapped after each space; the spaces after a break are dropped.
        {"A A  A", 12, true, kPen, kPen + 16},
        // One word longer than the box stays one line.
        {"AAAAAAAAAA", 12, true, kPen + 45, kPen},
        // Between glyphs when not only between words.
        {"AAAAA", 12, false, kPen, kPen + 16},
        // '(' keeps the next glyph with it: the line ends before it.
        {"A(A", 11, false, kPen + 2, kPen + 8},
        // '.' stays with the glyph before it (and sits 7 below its line's top).
        {"AA.", 11, false, kPen + 5, kPen + 15},
        // The word joiner forbids the break before the third glyph: the line ends before the second.
        {"AA\xE2\x81\xA0"
         "A",
         11, false, kPen + 5, kPen + 8},
        // The zero-width space allows one, even between words only.
        {"AA\xE2\x80\x8B"
         "A",
         11, true, kPen, kPen + 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        font->SetWordWrap(CFont::kWrapNone, c.wrap);
        font->SetWordsOnly(c.wordsOnly);
        font->Print(c.text);
        ASSERT_GT(Quads(), 0u);
        EXPECT_FLOAT_EQ(Left(Quads() - 1), c.left);
        EXPECT_FLOAT_EQ(Top(Quads() - 1), c.top);
        Remake();
    }
}

TEST_F(PrintFont, JustifiedLinesWidenTheirSpacesUpToTwoAndAHalfTimesButNotBeforeAHardBreak)
{
    const struct
    {
        uint32_t mode;
        float wrap;
        const char* text;
        // Left of the first glyph of the second word.
        float second;
    } cases[] = {
        // Six glyphs (30) and one space: the space grows to fill 70, its limit of 10.
        {CFont::kWrapJustify, 70, "AAAAAA AAAAAA AAAAAA", kPen + 40},
        {CFont::kWrapJustify, 80, "AAAAAA AAAAAA AAAAAA", kPen + 40},
        {CFont::kWrapJustify, 66, "AAAAAA AAAAAA AAAAAA", kPen + 36},
        {CFont::kWrapJustify, 70, "AAAAAA AAAAAA\nAAAAAA", kPen + 34},
        {CFont::kWrapNone, 70, "AAAAAA AAAAAA AAAAAA", kPen + 34},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << ' ' << c.wrap << ' ' << c.text);
        font->SetWordWrap(c.mode, c.wrap);
        font->Print(c.text);
        ASSERT_EQ(Quads(), 18u);
        EXPECT_FLOAT_EQ(Left(6), c.second);
        EXPECT_FLOAT_EQ(Top(6), kPen);
        EXPECT_FLOAT_EQ(Top(12), kPen + 8);
        Remake();
    }
}

TEST_F(PrintFont, MonospaceCentresEachGlyphInItsCell)
{
    font->SetMonospace(true, 40);
    font->Print("iA");
    ASSERT_EQ(Quads(), 2u);
    EXPECT_FLOAT_EQ(Left(0), kPen + 4.5f);
    EXPECT_FLOAT_EQ(Left(1), kPen + 12.5f);
}

TEST_F(PrintFont, ColourCodesSetKeepAndRestoreTheColourWithEveryLevelByte)
{
    const struct
    {
        std::string text;
        RGBA last;
    } cases[] = {
        {"A", RGBA(255, 127, 0, 255)},
        {std::string("\x02\x40\x00\x80"
                     "A",
                     5),
         RGBA(127, 0, 255, 255)},
        {std::string("\x02\x00\x00\x00"
                     "A",
                     5),
         RGBA(0, 0, 0, 255)},
        {std::string("\x02\x00\x00\x00"
                     "A\x03"
                     "A",
                     7),
         RGBA(255, 127, 0, 255)},
        {"\x0E\x40"
         "A",
         RGBA(255, 127, 0, 127)},
        {std::string("\x0E\x00"
                     "A",
                     3),
         RGBA(255, 127, 0, 0)},
        // A code cut short ends the text.
        {"A\x02\x40", RGBA(255, 127, 0, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        font->SetColor(128, 64, 0, 128);
        font->Print(c.text.data(), c.text.size());
        ASSERT_GT(Quads(), 0u);
        const RGBA colour = TopColour(Quads() - 1);
        EXPECT_EQ(colour.r, c.last.r);
        EXPECT_EQ(colour.g, c.last.g);
        EXPECT_EQ(colour.b, c.last.b);
        EXPECT_EQ(colour.a, c.last.a);
        Remake();
    }
    font->SetColor(300, 129, 128, 500);
    font->Print("A");
    EXPECT_EQ(TopColour(0).r, 255);
    EXPECT_EQ(TopColour(0).a, 255);
}

TEST_F(PrintFont, GradientsShadowsHidingAndCulling)
{
    font->SetColors(128, 128, 128, 128, 0, 0, 0, 128);
    font->Print("Ai");
    // 'A' spans the font's whole height, 'i' starts a quarter down.
    EXPECT_EQ(TopColour(0).r, 255);
    EXPECT_EQ(BottomColour(0).r, 0);
    EXPECT_EQ(TopColour(1).r, 191);
    Remake();

    font->SetColor(128, 128, 128, 64);
    font->SetShadow(128, 0, 0, 0, 2, 3);
    font->Print("A");
    ASSERT_EQ(Quads(), 2u);
    EXPECT_FLOAT_EQ(Left(0), kPen + 2);
    EXPECT_FLOAT_EQ(Top(0), kPen + 3);
    EXPECT_EQ(TopColour(0).r, 0);
    EXPECT_EQ(TopColour(0).a, 127);
    EXPECT_EQ(TopColour(1).r, 255);
    Remake();

    font->Print("\x08"
                "A\x09"
                "A");
    ASSERT_EQ(Quads(), 1u);
    EXPECT_FLOAT_EQ(Left(0), kPen + 5);
    Remake();

    font->SetPosition(2400, kPen);
    font->Print("A");
    EXPECT_EQ(Quads(), 0u);
    font->SetCulling(false);
    font->Print("A");
    EXPECT_EQ(Quads(), 1u);
}

TEST_F(PrintFont, CharactersWithoutAGlyphTakeASpacesWidthAndTheBoundsCoverThem)
{
    for (const char* text : {"ZA",
                             "\xC3\xA9"
                             "A",
                             "\xFF"
                             "A",
                             "\x1F"
                             "A"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        font->Print(text);
        ASSERT_EQ(Quads(), 1u);
        EXPECT_FLOAT_EQ(Left(0), kPen + 4);
        EXPECT_FLOAT_EQ(font->GetBounds().minX, kPen);
        EXPECT_FLOAT_EQ(font->GetBounds().maxX, kPen + 8);
        Remake();
    }
    font->Print("");
    EXPECT_FLOAT_EQ(font->GetBounds().minY, kPen);
    EXPECT_FLOAT_EQ(font->GetBounds().maxY, kPen);
}

TEST_F(PrintFont, MeasureGivesTheWidestLineAndTheLinesHeightWithoutQueuing)
{
    const struct
    {
        const char* text;
        uint32_t hAlign;
        float width;
        float height;
    } cases[] = {
        {"AA", CFont::kAlignStart, 10, 8},  {"A\nAAA", CFont::kAlignStart, 15, 16},
        {" A ", CFont::kAlignCentre, 5, 8}, {" A ", CFont::kAlignStart, 13, 8},
        {"", CFont::kAlignStart, 0, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        font->SetAlignment(c.hAlign, CFont::kAlignStart);
        float width = -1;
        float height = -1;
        font->Measure(c.text, 0, &width, &height);
        EXPECT_FLOAT_EQ(width, c.width);
        EXPECT_FLOAT_EQ(height, c.height);
        EXPECT_EQ(Quads(), 0u);
    }
}

TEST_F(PrintFont, APrintOfTooManyLinesKeepsTheFirstAndSaysSo)
{
    TestSupport::LogCapture log;
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "A\n";
    font->Print(text.c_str());
    EXPECT_EQ(Quads(), CFont::kMaxLines);
    EXPECT_TRUE(log.Contains("Maximum of 256 lines per printf reached")) << log.Text();
}

using PrintFontDeathTest = PrintFont;

TEST_F(PrintFontDeathTest, MoreGlyphsThanAFrameHoldsAreFatal)
{
    const std::string text(CFont::kMaxTokens, 'A');
    EXPECT_DEATH(
        {
            font->SetCulling(false);
            for (int i = 0; i < 5; ++i)
                font->Print(text.c_str());
        },
        "Too many chars");
}

class PrintFontGL : public TextTest::TextGL
{
protected:
    void SetUp() override
    {
        TextGL::SetUp();
        Plinth::VirtualFileSystem::Mount(&m_System, Plinth::VirtualFileSystem::kMountFront);
    }
    void TearDown() override
    {
        Plinth::VirtualFileSystem::Unmount(&m_System);
        TextGL::TearDown();
    }

    CVolumePkf_Ios m_System{SKYHAUL_TEST_RESOURCE_DIR "VFS/SystemData"};
};

// The system volume's DejaVu Sans Mono, one sheet pixel a screen pixel (the visible 512 units of the
// virtual screen over 64 pixels): a gradient line with a shadow, and an underlined red line below.
TEST_F(PrintFontGL, TheSystemFontPrintsColouredShadowedAndUnderlinedLines)
{
    CFont font(m_Group, "System\\Fonts\\DejaVuSansMono.fnt", false, true);
    ASSERT_NE(font.GetTexture(), nullptr);
    font.SetGlyphScale(2.0f);
    font.SetScale(1.0f);
    font.SetPosition(1792 + 16, 1792 + 24);
    font.SetColors(128, 128, 128, 128, 128, 128, 0, 128);
    font.SetShadow(128, 0, 0, 128, 8, 8);
    font.Print("Ag\xCE\xA9");
    font.SetShadow(128, 0, 0, 0, 0, 0);
    font.SetPosition(1792 + 16, 1792 + 200);
    const std::string red("\x0B\x02\x80\x00\x00"
                          "R\x03"
                          "b\x0C",
                          9);
    font.Print(red.data(), red.size());
    font.Flush();
    ExpectGolden("print_font_system.png");
}
}
