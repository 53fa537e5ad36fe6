// The colour, alpha, gradient, outline, shadow and underline tags: what their data makes of the
// drawing style and the layout settings, and the error each kind of bad data gives.
#include "TextTestAttributes.h"

#include "Plinth/TextView/ColorAttributes.h"
#include "Plinth/TextView/LayoutSettings.h"
#include "Plinth/TextView/TextStyle.h"
#include "Plinth/TextView/TextSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Plinth::Text;

// Feeds data strings straight to an attribute's Create and checks the result from three sides: the
// error text, the change to a default drawing style and the change to default layout settings.
// ErrorOf, Styled and Settled each create their own attribute, so a test can call them in turn on
// the same data. They share the error factory, which SetUp prepares after renewing the text
// system. Nesting is tested by applying two attributes to one object, outer first, and the last
// test goes through the parser to tie tag names to classes.
class ColorAttributes : public testing::Test
{
protected:
    void SetUp() override
    {
        TextSystem::Destroy();
        TextSystem::Create();
        // MakeError makes the attribute that Describe prints as E[message], the form in which the
        // expected errors are written.
        m_Errors.Set(&TextTest::MakeError);
    }
    void TearDown() override { TextSystem::Destroy(); }

    // The error message the data gives, or "" when it makes the attribute.
    template <class A> std::string ErrorOf(const char* data)
    {
        const AttributeRef attribute = A::Create(data, m_Errors);
        // The cast tells success from failure by class: an error attribute is not an A, so it goes
        // on to Describe, whose E[...] text cannot be mistaken for the empty string.
        if (dynamic_cast<const A*>(attribute.Get()) != nullptr)
            return "";
        return TextTest::Describe(attribute);
    }

    // An attribute without a style feature gives back the default style with no failure here, so a
    // test has to compare with values that differ from the default.
    template <class A> TextStyle Styled(const char* data)
    {
        const AttributeRef attribute = A::Create(data, m_Errors);
        TextStyle style;
        if (const auto* feature = GetFeature<StyleSettingsAttribute>(attribute))
            feature->ApplyStyle(style, nullptr, 0);
        return style;
    }

    // Create is not told the font size, so em lengths are worked out on applying: 1.5em at size 10
    // gives 15. The size must be in the settings before that.
    template <class A> LayoutSettings Settled(const char* data, uint32_t fontSize = 10)
    {
        const AttributeRef attribute = A::Create(data, m_Errors);
        LayoutSettings settings;
        settings.fontSize = fontSize;
        if (const auto* feature = GetFeature<LayoutSettingsAttribute>(attribute))
            feature->ApplySettings(settings, nullptr);
        return settings;
    }

    ErrorAttributeFactory m_Errors;
};

void ExpectColour(RGBA actual, RGBA expected)
{
    EXPECT_EQ(actual.r, expected.r);
    EXPECT_EQ(actual.g, expected.g);
    EXPECT_EQ(actual.b, expected.b);
    EXPECT_EQ(actual.a, expected.a);
}

TEST_F(ColorAttributes, ColoursAreHexOrNamedAndPaintTheFill)
{
    // Six digits get alpha 255; eight digits end with the alpha, so #12345678 has alpha 0x78. Hex
    // digits may be in either case.
    const struct
    {
        const char* data;
        RGBA colour;
    } good[] = {
        {"#FF8000", RGBA(255, 128, 0, 255)},
        {"#ff8000ff", RGBA(255, 128, 0, 255)},
        {"#12345678", RGBA(0x12, 0x34, 0x56, 0x78)},
        {"red", RGBA(255, 0, 0, 255)},
        {"rebecca-purple", RGBA(0x66, 0x33, 0x99, 255)},
    };
    for (const auto& c : good) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(ErrorOf<ColorAttribute>(c.data), "");
        const TextStyle style = Styled<ColorAttribute>(c.data);
        // A plain colour has to reach both ends of the fill, or the text would show a gradient.
        ExpectColour(style.fillTop, c.colour);
        ExpectColour(style.fillBottom, c.colour);
        EXPECT_EQ(style.packedFillTop, PackColor(c.colour));
    }
    // Names must match in case and hold no space, so Red and dark gray fail although red works.
    // The message repeats the data unchanged, even its trailing space.
    for (const char* bad : {"#ff800", "#ff8000 ", "", "Red", "dark gray", "#gg0000", "#ff8000f"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(ErrorOf<ColorAttribute>(bad),
                  std::string("E[ColorAttribute: Could not parse color: ") + bad + "]");
    }
}

TEST_F(ColorAttributes, OutlinesTakeAColourAndAWidth)
{
    // A colour alone means width 1. Widths are whole pixels with the fraction dropped (2.9 gives
    // 2), and one too large for int32_t stops at INT32_MAX instead of wrapping.
    EXPECT_EQ(Settled<OutlineColorAttribute>("black").outlineWidth, 1);
    EXPECT_EQ(Settled<OutlineColorAttribute>("black 2px").outlineWidth, 2);
    EXPECT_EQ(Settled<OutlineColorAttribute>("black 2.9").outlineWidth, 2);
    EXPECT_EQ(Settled<OutlineColorAttribute>("black 1.5em", 10).outlineWidth, 15);
    EXPECT_EQ(Settled<OutlineColorAttribute>("black 99999999999").outlineWidth, INT32_MAX);
    const TextStyle style = Styled<OutlineColorAttribute>("#00ff00 3");
    ExpectColour(style.outlineTop, RGBA(0, 255, 0, 255));
    ExpectColour(style.outlineBottom, RGBA(0, 255, 0, 255));
    EXPECT_EQ(style.packedOutlineTop, PackColor(RGBA(0, 255, 0, 255)));
    ExpectColour(style.fillTop, TextStyle().fillTop);

    // The length limit counts the colour part alone: 64 letters are refused with or without a
    // width, while the 63 tried at the end reach the colour lookup.
    const std::string longColour(64, 'a');
    // The first space ends the colour and the rest is the width, so black 2 px has the malformed
    // width 2 px. A number with an unknown unit gets that unit named as well, after the whole
    // data.
    const struct
    {
        std::string data;
        std::string message;
    } bad[] = {
        {"black 2 px", "OutlineColorAttribute: Could not parse width: black 2 px"},
        {"black 2pt", "OutlineColorAttribute: Could not parse width: black 2pt. No unit pt"},
        {"black -2", "OutlineColorAttribute: Could not parse width: black -2"},
        {"nope", "OutlineColorAttribute: Could not parse color: nope"},
        {"nope 2", "OutlineColorAttribute: Could not parse color: nope 2"},
        {longColour, "OutlineColorAttribute: Argument too long."},
        {longColour + " 2", "OutlineColorAttribute: Argument too long."},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(ErrorOf<OutlineColorAttribute>(c.data.c_str()), "E[" + c.message + "]");
    }
    EXPECT_EQ(ErrorOf<OutlineColorAttribute>(std::string(63, 'a').c_str()),
              "E[OutlineColorAttribute: Could not parse color: " + std::string(63, 'a') + "]");
}

TEST_F(ColorAttributes, ShadowsGroupByOffsetAndColourAndComeLastWrittenFirst)
{
    const uint32_t black = PackColor(RGBA(0, 0, 0, 255));
    const uint32_t red = PackColor(RGBA(255, 0, 0, 255));
    // Each row gives the groups as x, y and blur radii, then one colour per group. Three arguments
    // mean radius 0. Two black shadows at 2 2 share a group with their radii in written order, {1,
    // 3}, while the groups come out in reverse. Offsets 2 2 and 3 2 stay apart although both are
    // black. With the space after the comma the arguments read as empty, 1, 1, red: x 0, y 1,
    // radius 1.
    const struct
    {
        const char* data;
        std::vector<ShadowSettings> shadows;
        std::vector<uint32_t> colours;
    } cases[] = {
        {"2 2 black", {{2, 2, {0}}}, {black}},
        {"2 2 1 black,2 2 3 black", {{2, 2, {1, 3}}}, {black}},
        {"2 2 black,1 1 red", {{1, 1, {0}}, {2, 2, {0}}}, {red, black}},
        // The space after the comma starts an empty first argument.
        {"2 2 black, 1 1 red", {{0, 1, {1}}, {2, 2, {0}}}, {red, black}},
        {"1em 0.5em 2 black", {{10, 5, {2}}}, {black}},
        {"2 2 1 black,3 2 1 black", {{3, 2, {1}}, {2, 2, {1}}}, {black, black}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        const LayoutSettings settings = Settled<ShadowAttribute>(c.data);
        ASSERT_EQ(settings.shadows.size(), c.shadows.size());
        for (size_t i = 0; i < c.shadows.size(); ++i) {
            EXPECT_EQ(settings.shadows[i].offsetX, c.shadows[i].offsetX);
            EXPECT_EQ(settings.shadows[i].offsetY, c.shadows[i].offsetY);
            EXPECT_EQ(settings.shadows[i].blurRadii, c.shadows[i].blurRadii);
        }
        // Offsets and radii live in the layout settings, the colours in the style. The two lists
        // belong together by index, so they must be in the same order.
        EXPECT_EQ(Styled<ShadowAttribute>(c.data).shadowColors, c.colours);
    }

    // 63 letters are already too long here, though an outline colour of that length is still
    // looked up.
    const std::string longColour(63, 'a');
    // One bad shadow fails the whole tag: a comma at the end starts an empty second shadow with
    // too few arguments. What follows the third length is all colour, so 2 2 1 dark red looks up
    // dark red.
    const struct
    {
        std::string data;
        std::string message;
    } bad[] = {
        {"2 2", "ShadowAttribute: Expected 3 or 4 space separated arguments."},
        {"2 2 black,", "ShadowAttribute: Expected 3 or 4 space separated arguments."},
        {"2a 2 black", "ShadowAttribute: Could not parse x offset. No unit a"},
        {"2 2b black", "ShadowAttribute: Could not parse y offset. No unit b"},
        {"2 2 3c black", "ShadowAttribute: Could not parse radius. No unit c"},
        {"2.5.1 2 black", "ShadowAttribute: Unexpected symbol (.)"},
        {"2 -2 black", "ShadowAttribute: Unexpected symbol (-)"},
        {"2 2 nocolour", "ShadowAttribute: Could not parse color: nocolour"},
        {"2 2 1 dark red", "ShadowAttribute: Could not parse color: dark red"},
        {"2 2 " + longColour, "ShadowAttribute: Color data too long"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(ErrorOf<ShadowAttribute>(c.data.c_str()), "E[" + c.message + "]");
    }
}

TEST_F(ColorAttributes, AnInnerShadowReplacesTheOuterOne)
{
    const AttributeRef outer = ShadowAttribute::Create("2 2 black,4 4 red", m_Errors);
    const AttributeRef inner = ShadowAttribute::Create("1 1 red", m_Errors);
    LayoutSettings settings;
    GetFeature<LayoutSettingsAttribute>(outer)->ApplySettings(settings, nullptr);
    // Both outer shadows have to be there first, so that the count of one below proves
    // replacement.
    ASSERT_EQ(settings.shadows.size(), 2u);
    GetFeature<LayoutSettingsAttribute>(inner)->ApplySettings(settings, nullptr);
    ASSERT_EQ(settings.shadows.size(), 1u);
    EXPECT_EQ(settings.shadows[0].offsetX, 1);
}

TEST_F(ColorAttributes, AlphaReplacesTheOuterOneAndRepacksBothColours)
{
    // One sign is allowed and missing digits count as 0, so an empty string and + both give 0. -0
    // passes because its value is in range.
    const struct
    {
        const char* data;
        uint8_t alpha;
    } good[] = {{"128", 128}, {"+128", 128}, {"-0", 0}, {"", 0}, {"+", 0}, {"255", 255}, {"007", 7}};
    for (const auto& c : good) {
        SCOPED_TRACE(c.data);
        ASSERT_EQ(ErrorOf<AlphaAttribute>(c.data), "");
        const TextStyle style = Styled<AlphaAttribute>(c.data);
        EXPECT_EQ(style.alpha, c.alpha);
        // Both colours have to be packed again with the new alpha, or the packed values would
        // still hold the old one.
        EXPECT_EQ(style.packedFillTop, TextStyle::Pack(style.fillTop, c.alpha));
        EXPECT_EQ(style.packedOutlineBottom, TextStyle::Pack(style.outlineBottom, c.alpha));
    }
    // 256 and -1 lie just outside the range. Spaces are not skipped, and a number that is too
    // large is refused, not clamped as an outline width is.
    for (const char* bad : {"256", "-1", " 5", "5 ", "1a", "++1", "99999999999"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(ErrorOf<AlphaAttribute>(bad),
                  std::string("E[AlphaAttribute: Could not parse alpha: ") + bad + "]");
    }

    // {a:0} inside {a:255}: the inner text is fully transparent.
    TextStyle style;
    GetFeature<StyleSettingsAttribute>(AlphaAttribute::Create("255", m_Errors))
        ->ApplyStyle(style, nullptr, 0);
    GetFeature<StyleSettingsAttribute>(AlphaAttribute::Create("0", m_Errors))->ApplyStyle(style, nullptr, 0);
    // The packed colour keeps its alpha in the top byte, so the shift leaves just that.
    EXPECT_EQ(style.packedFillTop >> 24, 0u);
    EXPECT_EQ(style.packedOutlineTop >> 24, 0u);
}

TEST_F(ColorAttributes, GradientsPaintTheTopAndTheBottomApart)
{
    const TextStyle fill = Styled<GradientAttribute>("red blue");
    ExpectColour(fill.fillTop, RGBA(255, 0, 0, 255));
    ExpectColour(fill.fillBottom, RGBA(0, 0, 255, 255));
    EXPECT_EQ(fill.packedFillBottom, PackColor(RGBA(0, 0, 255, 255)));
    // A fill gradient asks for no outline, whereas the outline gradient below sets width 1 by
    // itself.
    EXPECT_EQ(Settled<GradientAttribute>("red blue").outlineWidth, 0);

    const TextStyle outline = Styled<OutlineGradientAttribute>("red #0000ff80");
    ExpectColour(outline.outlineTop, RGBA(255, 0, 0, 255));
    ExpectColour(outline.outlineBottom, RGBA(0, 0, 255, 128));
    ExpectColour(outline.fillTop, TextStyle().fillTop);
    EXPECT_EQ(Settled<OutlineGradientAttribute>("red blue").outlineWidth, 1);

    const std::string longFirst(63, 'a');
    // The first space parts the two colours, so red blue green has blue green as its second, and a
    // space at the end leaves an empty second colour, which is refused.
    const struct
    {
        std::string data;
        std::string gradient;
        std::string outline;
    } bad[] = {
        {"red,blue", "GradientAttribute: Expected two arguments separated by a comma.",
         "OutlineGradientAttribute: Expected two arguments separated by a comma."},
        {"red blue green", "GradientAttribute: Could not parse color: blue green",
         "OutlineGradientAttribute: Could not parse color: blue green"},
        // A bad first colour: the outline's message shows the whole data.
        {"nope blue", "GradientAttribute: Could not parse color: nope",
         "OutlineGradientAttribute: Could not parse color: nope blue"},
        {"red ",
         "GradientAttribute: Could not parse color: ", "OutlineGradientAttribute: Could not parse color: "},
        {longFirst + " blue", "GradientAttribute: Argument too long.",
         "OutlineGradientAttribute: Argument too long."},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(ErrorOf<GradientAttribute>(c.data.c_str()), "E[" + c.gradient + "]");
        EXPECT_EQ(ErrorOf<OutlineGradientAttribute>(c.data.c_str()), "E[" + c.outline + "]");
    }
    EXPECT_EQ(ErrorOf<GradientAttribute>((std::string(62, 'a') + " blue").c_str()),
              "E[GradientAttribute: Could not parse color: " + std::string(62, 'a') + "]");
}

TEST_F(ColorAttributes, UnderlineIgnoresItsDataAndLeavesTheColours)
{
    for (const char* data : {"", "anything"}) {
        SCOPED_TRACE(data);
        EXPECT_TRUE(Settled<UnderlineAttribute>(data).underline);
        const TextStyle style = Styled<UnderlineAttribute>(data);
        EXPECT_EQ(style.packedFillTop, TextStyle().packedFillTop);
        EXPECT_EQ(style.packedOutlineTop, TextStyle().packedOutlineTop);
    }
    // Another tag leaves the underline off, so the true above came from the tag and not from a
    // default.
    EXPECT_FALSE(Settled<ColorAttribute>("red").underline);
}

TEST_F(ColorAttributes, TheBuiltinTagsMakeTheseAttributes)
{
    AttributedTextParser parser;
    parser.RegisterBuiltinTags();
    const AttributedText text = parser.Parse(
        "{c:red}a{:}{color:blue}b{:}{outline:black}c{:}{shadow:1 1 red}d{:}{c:nope}e{:}", m_Errors);
    EXPECT_EQ(text.GetText(), "abcde");
    // Five tags leave an opening and a closing mark each, so the opening ones are at the even
    // indexes.
    ASSERT_EQ(text.GetMarks().size(), 10u);
    EXPECT_NE(dynamic_cast<const ColorAttribute*>(text.GetMarks()[0].attribute.Get()), nullptr);
    EXPECT_NE(dynamic_cast<const ColorAttribute*>(text.GetMarks()[2].attribute.Get()), nullptr);
    EXPECT_NE(dynamic_cast<const OutlineColorAttribute*>(text.GetMarks()[4].attribute.Get()), nullptr);
    EXPECT_NE(dynamic_cast<const ShadowAttribute*>(text.GetMarks()[6].attribute.Get()), nullptr);
    // A tag with bad data still gets its mark, with the error as its attribute, and its text stays
    // in the result.
    EXPECT_EQ(TextTest::Describe(text.GetMarks()[8].attribute),
              "E[ColorAttribute: Could not parse color: nope]");

    const AttributedText more =
        parser.Parse("{a:1}a{:}{alpha:2}b{:}{gradient:red blue}c{:}{outline-gradient:red blue}d{:}"
                     "{u:}e{:}{underline:x}f{:}",
                     m_Errors);
    ASSERT_EQ(more.GetMarks().size(), 12u);
    EXPECT_NE(dynamic_cast<const AlphaAttribute*>(more.GetMarks()[0].attribute.Get()), nullptr);
    EXPECT_NE(dynamic_cast<const AlphaAttribute*>(more.GetMarks()[2].attribute.Get()), nullptr);
    EXPECT_NE(dynamic_cast<const GradientAttribute*>(more.GetMarks()[4].attribute.Get()), nullptr);
    EXPECT_NE(dynamic_cast<const OutlineGradientAttribute*>(more.GetMarks()[6].attribute.Get()), nullptr);
    EXPECT_NE(dynamic_cast<const UnderlineAttribute*>(more.GetMarks()[8].attribute.Get()), nullptr);
    EXPECT_NE(dynamic_cast<const UnderlineAttribute*>(more.GetMarks()[10].attribute.Get()), nullptr);
}
}
