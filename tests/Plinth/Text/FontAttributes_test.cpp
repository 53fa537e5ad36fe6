// The font, size and spacing tags: what their data makes of the layout settings, the error each kind
// of bad data gives, and a font name looked up when the layout applies it.
#include "TextTestAttributes.h"

#include "Plinth/TextView/FontAttributes.h"
#include "Plinth/TextView/FontRegistry.h"
#include "Plinth/TextView/LayoutSettings.h"
#include "Plinth/TextView/TextSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Plinth::Text;

// Applies font, size and spacing attributes to layout settings and compares the settings or the
// error text. Apply creates the attribute through a factory pointer; one without a layout feature
// is taken as an error and described, and otherwise its changes are returned after a check that
// nothing was reported. Errors thus come at two times: a bad length when the attribute is created,
// an unknown font name when it is applied. The second kind lands in this class's list, which the
// font name test reads directly.
class RecordingReporter final : public LayoutErrorReporter
{
public:
    bool ReportError(const char* message) override
    {
        // The list holds copies, so a message stays readable after the caller's buffer is gone.
        reported.push_back(message);
        return true;
    }
    std::vector<std::string> reported;
};

class FontAttributes : public testing::Test
{
protected:
    void SetUp() override
    {
        TextSystem::Destroy();
        TextSystem::Create();
        m_Errors.Set(&TextTest::MakeError);
    }
    void TearDown() override { TextSystem::Destroy(); }

    // The settings the tag's data makes of settings with font size 10, or its error as "E[...]".
    struct Outcome
    {
        std::string error;
        LayoutSettings settings;
    };
    Outcome Apply(AttributeFactory factory, const char* data)
    {
        Outcome outcome;
        // Gives em lengths their base before anything is applied: 1.5em becomes 15.
        outcome.settings.fontSize = 10;
        const AttributeRef attribute = factory(data, m_Errors);
        const auto* feature = GetFeature<LayoutSettingsAttribute>(attribute);
        if (feature == nullptr) {
            outcome.error = TextTest::Describe(attribute);
            return outcome;
        }
        RecordingReporter reporter;
        feature->ApplySettingsReporting(outcome.settings, nullptr, reporter, attribute);
        // A bad length is refused on creation, so one that got this far has nothing left to
        // report.
        EXPECT_TRUE(reporter.reported.empty());
        return outcome;
    }

    ErrorAttributeFactory m_Errors;
};

TEST_F(FontAttributes, SizeAndLetterSpacingAreLengthsWithTheFractionDropped)
{
    // The same rows serve both tags. Digits may be missing on either side of the point (.5em and
    // 5. both give 5), an empty string is 0, and 20.9 drops to 20.
    const struct
    {
        const char* data;
        uint32_t size;
    } good[] = {
        {"24", 24}, {"20.9", 20}, {"", 0}, {"1.5em", 15}, {".5em", 5}, {"5.", 5}, {"12px", 12},
    };
    for (const auto& c : good) {
        SCOPED_TRACE(c.data);
        const Outcome size = Apply(&FontSizeAttribute::Create, c.data);
        EXPECT_EQ(size.error, "");
        EXPECT_EQ(size.settings.fontSize, c.size);
        const Outcome spacing = Apply(&LetterSpacingAttribute::Create, c.data);
        EXPECT_EQ(spacing.error, "");
        EXPECT_EQ(spacing.settings.letterSpacing, static_cast<int32_t>(c.size));
        // Nothing else moves.
        EXPECT_EQ(spacing.settings.fontSize, 10u);
        EXPECT_EQ(size.settings.letterSpacing, 0);
    }

    // Lower-case letters straight after a number count as a unit and are named when unknown, as in
    // 12pt. Capitals, a space or a minus sign make the whole length malformed, and there the size
    // tag adds Length expected while the spacing tag adds nothing.
    const struct
    {
        const char* data;
        const char* size;
        const char* spacing;
    } bad[] = {
        {"12 px", "FontSizeAttribute: Could not parse size: 12 px. Length expected",
         "LetterSpacingAttribute: Could not parse spacing: 12 px"},
        {"12PX", "FontSizeAttribute: Could not parse size: 12PX. Length expected",
         "LetterSpacingAttribute: Could not parse spacing: 12PX"},
        {"-3", "FontSizeAttribute: Could not parse size: -3. Length expected",
         "LetterSpacingAttribute: Could not parse spacing: -3"},
        {"12pt", "FontSizeAttribute: Could not parse size: 12pt. No unit pt",
         "LetterSpacingAttribute: Could not parse spacing: 12pt. No unit pt"},
        {"2x", "FontSizeAttribute: Could not parse size: 2x. No unit x",
         "LetterSpacingAttribute: Could not parse spacing: 2x. No unit x"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(Apply(&FontSizeAttribute::Create, c.data).error, std::string("E[") + c.size + "]");
        EXPECT_EQ(Apply(&LetterSpacingAttribute::Create, c.data).error, std::string("E[") + c.spacing + "]");
    }
}

TEST_F(FontAttributes, LineHeightAndSpacingAreFactorsWithXElsePixels)
{
    // A final x makes the number a factor; the other rows come out as pixels, so 2em is 2 times
    // 10, or 20. Fractions are kept: 2.5 stays 2.5. The -1 beside 10vh marks a row where the mode
    // is checked but the value is not.
    const struct
    {
        const char* data;
        int32_t mode;
        float value;
    } good[] = {
        {"1.2x", kLengthFactor, 1.2f}, {"30", kLengthPixels, 30.0f}, {"2em", kLengthPixels, 20.0f},
        {"2.5", kLengthPixels, 2.5f},  {"x", kLengthFactor, 0.0f},   {"10vh", kLengthPixels, -1.0f},
    };
    for (const auto& c : good) {
        SCOPED_TRACE(c.data);
        const Outcome height = Apply(&LineHeightAttribute::Create, c.data);
        ASSERT_EQ(height.error, "");
        EXPECT_EQ(height.settings.lineHeightMode, c.mode);
        const Outcome spacing = Apply(&LineSpacingAttribute::Create, c.data);
        ASSERT_EQ(spacing.error, "");
        EXPECT_EQ(spacing.settings.lineSpacingMode, c.mode);
        // Each tag must leave the other's mode unset, or a line height would also change the
        // spacing.
        EXPECT_EQ(spacing.settings.lineHeightMode, kLengthNone);
        EXPECT_EQ(height.settings.lineSpacingMode, kLengthNone);
        if (c.value >= 0.0f) {
            EXPECT_FLOAT_EQ(height.settings.lineHeight, c.value);
            EXPECT_FLOAT_EQ(spacing.settings.lineSpacing, c.value);
        }
    }

    // A single x directly after the number is a factor; xx is looked up as a unit and not found,
    // and a space or a capital X makes the data malformed.
    const struct
    {
        const char* data;
        const char* height;
        const char* spacing;
    } bad[] = {
        {"2xx", "LineHeightAttribute: Could not parse height: 2xx. No unit xx",
         "LineSpacingAttribute: Could not parse spacing: 2xx. No unit xx"},
        {"1.2 x", "LineHeightAttribute: Could not parse height: 1.2 x",
         "LineSpacingAttribute: Could not parse spacing: 1.2 x"},
        {"1.2X", "LineHeightAttribute: Could not parse height: 1.2X",
         "LineSpacingAttribute: Could not parse spacing: 1.2X"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(Apply(&LineHeightAttribute::Create, c.data).error, std::string("E[") + c.height + "]");
        EXPECT_EQ(Apply(&LineSpacingAttribute::Create, c.data).error, std::string("E[") + c.spacing + "]");
    }
}

TEST_F(FontAttributes, AFontNameIsLookedUpWhenTheLayoutAppliesIt)
{
    // Made before the font is registered, this still works because the attribute keeps the name
    // and does not look it up yet.
    const AttributeRef early = FontFaceAttribute::Create("Sans-Bold", m_Errors);
    Plinth::Font::FontRegistry* fonts = TextSystem::Instance()->GetFontRegistry();
    fonts->Add("Sans-Regular", nullptr);
    const uint32_t bold = fonts->Add("Sans-Bold", nullptr);

    LayoutSettings settings;
    RecordingReporter reporter;
    GetFeature<LayoutSettingsAttribute>(early)->ApplySettingsReporting(settings, nullptr, reporter, early);
    EXPECT_EQ(settings.fontIndex, bold);
    EXPECT_TRUE(reporter.reported.empty());

    // Clears the index found above, so that the 0 checked below shows the failed lookup left the
    // setting alone.
    settings.fontIndex = 0;
    // Names are matched with their case, so sans-bold does not find Sans-Bold.
    const AttributeRef missing = FontFaceAttribute::Create("sans-bold", m_Errors);
    GetFeature<LayoutSettingsAttribute>(missing)->ApplySettingsReporting(settings, nullptr, reporter,
                                                                         missing);
    EXPECT_EQ(settings.fontIndex, 0u);
    EXPECT_EQ(reporter.reported, std::vector<std::string>{"No font with name 'sans-bold'"});

    // The message is cut to its buffer rather than overrunning it.
    reporter.reported.clear();
    const AttributeRef longName = FontFaceAttribute::Create(std::string(300, 'n').c_str(), m_Errors);
    GetFeature<LayoutSettingsAttribute>(longName)->ApplySettingsReporting(settings, nullptr, reporter,
                                                                          longName);
    ASSERT_EQ(reporter.reported.size(), 1u);
    // The text before the name takes 19 characters, so 108 of the 300 letters fit and the closing
    // quote is lost; with the final null the message fills 128 bytes.
    EXPECT_EQ(reporter.reported[0].size(), 127u);
}

TEST_F(FontAttributes, TheBuiltinTagsMakeTheseAttributes)
{
    AttributedTextParser parser;
    parser.RegisterBuiltinTags();
    const AttributedText text = parser.Parse(
        "{font:Sans}a{:}{size:2}b{:}{line-height:2x}c{:}{line-spacing:1}d{:}{letter-spacing:1}e{:}",
        m_Errors);
    EXPECT_EQ(text.GetText(), "abcde");
    // Each of the five tags leaves an opening and a closing mark, so the attributes are read at
    // even indexes.
    ASSERT_EQ(text.GetMarks().size(), 10u);
    EXPECT_NE(dynamic_cast<const FontFaceAttribute*>(text.GetMarks()[0].attribute.Get()), nullptr);
    EXPECT_NE(dynamic_cast<const FontSizeAttribute*>(text.GetMarks()[2].attribute.Get()), nullptr);
    EXPECT_NE(dynamic_cast<const LineHeightAttribute*>(text.GetMarks()[4].attribute.Get()), nullptr);
    EXPECT_NE(dynamic_cast<const LineSpacingAttribute*>(text.GetMarks()[6].attribute.Get()), nullptr);
    EXPECT_NE(dynamic_cast<const LetterSpacingAttribute*>(text.GetMarks()[8].attribute.Get()), nullptr);

    // With the backslash as escape character a colon can be part of a font name.
    parser.SetEscapeCharacter('\\');
    // The parser gets a\:b, takes the escaped colon as part of the data and drops the backslash.
    const AttributedText escaped = parser.Parse("{font:a\\:b}x{:}", m_Errors);
    const auto* font = dynamic_cast<const FontFaceAttribute*>(escaped.GetMarks().at(0).attribute.Get());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetName(), "a:b");
}
}
