// The text preprocessor: each tag's bytes, arguments up to the next ']' or the end, tags left as they
// are when unknown, misused or given no hexadecimal argument, zero argument bytes, tags made by an
// earlier tag's argument, bytes that are not UTF-8 passing through, and a processed phrase printed by
// the print font with every byte of its colour codes in place.
#include "Framework/Resources/Dictionary/ovTextPreprocessor.h"

#include "Plinth/Font.h"
#include "Plinth/SimpleGeometry.h"
#include "support/FntFile.h"
#include "support/ImageFileVolume.h"

#include <gtest/gtest.h>

#include <string>

using Orvane::TextPreprocessor;

namespace
{
std::string Bytes(const char* text, size_t length)
{
    return std::string(text, length);
}

TEST(TextPreprocessor, TagsBecomeTheirControlBytes)
{
    const TextPreprocessor preprocessor;
    const struct
    {
        std::string text;
        std::string expected;
    } cases[] = {
        {"A[new-line]B", "A\nB"},
        {"[color=123456]x[color-restore]", "\x02\x12\x34\x56x\x03"},
        {"[alpha=80]", "\x0E\x80"},
        {"[icon=5]", "\x04\x05"},
        {"[byte=41]", "A"},
        {"[nbsp][zwsp]", "\xC2\xA0\xE2\x80\x8B"},
        {"[strike-through-on]s[strike-through-off]", "\x06s\x07"},
        {"[visibility-off]h[visibility-on]", "\x08h\x09"},
        {"[underline-on]u[underline-off]", "\x0Bu\x0C"},
        {"[new-line][new-line]", "\n\n"},
        {"[icon=7", "\x04\x07"},
        {"[color=ffA0b1]", "\x02\xFF\xA0\xB1"},
        {"no tags at all", "no tags at all"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(preprocessor.Process(c.text), c.expected);
    }
}

TEST(TextPreprocessor, UnknownMisusedAndBadlyArguedTagsStayAsTheyAre)
{
    const TextPreprocessor preprocessor;
    for (const char* text : {"[unknown]", "[nbsp=1]", "[icon]", "[icon=]", "[icon=zz]", "[color=123456789]",
                             "[alpha=-1]", "[new-line", "[NBSP]"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(preprocessor.Process(text), text);
    }
    EXPECT_EQ(preprocessor.Process("[icon=zz][icon=2]"), "[icon=zz]\x04\x02");
}

TEST(TextPreprocessor, TextCannotHoldAZeroByte)
{
    const TextPreprocessor preprocessor;
    EXPECT_EQ(preprocessor.Process("[color=00FF00]"), "\x02\x01\xFF\x01");
    EXPECT_EQ(preprocessor.Process("[alpha=100]"), "\x0E\x01");
    EXPECT_EQ(preprocessor.Process("a[icon=0]b"), "ab");
    EXPECT_EQ(preprocessor.Process("a[byte=0]b"), "ab");
}

TEST(TextPreprocessor, TagsRunInNameOrderOverTheWholeText)
{
    const TextPreprocessor preprocessor;
    // "byte" comes before "new-line": the tag its argument makes is replaced too.
    EXPECT_EQ(preprocessor.Process("[byte=5B]new-line]"), "\n");
    // "nbsp" comes after "byte": a "byte" made from an earlier "nbsp" is not.
    EXPECT_EQ(preprocessor.Process("[[nbsp]byte=41]"), "[\xC2\xA0"
                                                       "byte=41]");
    // What a replacement inserts is not searched again for its own tag.
    EXPECT_EQ(preprocessor.Process("[byte=5B]byte=41]"), "[byte=41]");
}

TEST(TextPreprocessor, BytesThatAreNotUtf8PassThroughUnchanged)
{
    const TextPreprocessor preprocessor;
    const std::string broken = Bytes("\xC3[new-line]\xE2\x82", 13);
    EXPECT_EQ(preprocessor.Process(broken), Bytes("\xC3\n\xE2\x82", 4));
    EXPECT_EQ(preprocessor.Process(Bytes("[icon=\xFF]", 8)), Bytes("[icon=\xFF]", 8));
}

// A phrase reaches the print font as a C string: a colour code's three level bytes all arrive (zero
// levels as 1 of 128, the least the print font can show), and the text after it is printed whole.
using PreprocessedPrint = TestSupport::ImageFileVolume;

TEST_F(PreprocessedPrint, EveryByteOfAColourCodeReachesThePrintFont)
{
    TestSupport::SFntLayout layout;
    layout.version = 0x202;
    layout.flags = 1;
    layout.glyphs = {TestSupport::SFntGlyph{'A', 0, 0, 16, 32, 0, -32, 20}};
    layout.glyphCount = 1;
    m_Dir.WriteFile("p.fnt", TestSupport::FntFile(layout));
    const TextPreprocessor preprocessor;
    const struct
    {
        const char* phrase;
        RGBA colour;
    } cases[] = {
        {"[color=00FF00]A[color-restore]A", RGBA(1, 255, 1, 255)},
        {"[color=800040]A[color-restore]A", RGBA(255, 1, 127, 255)},
        {"[alpha=00]A[color-restore]A", RGBA(255, 255, 255, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phrase);
        CFont font(1, "p.fnt", false, false);
        const std::string text = preprocessor.Process(c.phrase);
        font.Print(text.c_str());
        const auto& vertices = font.GetQueuedVertices();
        ASSERT_EQ(vertices.size(), 8u);
        EXPECT_EQ(vertices[0].colour.r, c.colour.r);
        EXPECT_EQ(vertices[0].colour.g, c.colour.g);
        EXPECT_EQ(vertices[0].colour.b, c.colour.b);
        EXPECT_EQ(vertices[0].colour.a, c.colour.a);
        // The restore brings back the colour before the code.
        EXPECT_EQ(vertices[4].colour.g, 255);
        EXPECT_EQ(vertices[4].colour.a, 255);
    }
}
}
