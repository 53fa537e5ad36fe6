// The font, size and spacing attributes and their tag factories.
#include "Plinth/TextView/FontAttributes.h"

#include "Plinth/Plinth.h"
#include "Plinth/TextView/AttributeErrors_private.h"
#include "Plinth/TextView/FontRegistry.h"
#include "Plinth/TextView/LayoutSettings.h"
#include "Plinth/TextView/TextSystem.h"

#include <algorithm>
#include <cstdio>

namespace Plinth::Text
{
namespace
{
// The unit that makes line heights and spacings a factor.
constexpr const char* kFactorUnit = "x";

// The cap comes before the signed cast: a truncated value of 3000000000 would turn negative as an
// int32_t, and gives 2147483647 instead.
int32_t TruncateToNonNegativeInt(float value)
{
    return static_cast<int32_t>(
        std::min<uint32_t>(TruncateToUnsigned(value), static_cast<uint32_t>(INT32_MAX)));
}

// The messages of a length tag: bytes after the length, and a unit not in the table.
struct LengthMessages
{
    // A format with one %s, filled with the whole data string.
    const char* trailing;
    // A format with two %s, filled in this order: the whole data string, then the unit's text. A
    // new tag's messages must keep these argument counts.
    const char* noUnit;
};

// Reads data as one length; on failure the error attribute goes to error.
bool ReadWholeLength(const char* data, const LengthMessages& messages, bool factorAllowed,
                     ErrorAttributeFactory& errors, Length& length, bool& factor, AttributeRef& error)
{
    const LengthReading reading = ReadLength(data);
    // Leftover bytes are refused before the unit is looked at, so data with both faults gets the
    // trailing message.
    if (*reading.stop != '\0') {
        error = FormatError(errors, messages.trailing, data);
        return false;
    }
    length.value = reading.value;
    // The factor unit is tested before the unit table. Where factorAllowed is false, "x" goes to
    // the table like any other unit.
    factor = factorAllowed && reading.unit == kFactorUnit;
    if (factor) {
        // A factor has no unit to convert by, so "1.2x" comes back as value 1.2 with a null unit
        // and factor set; the flag has to travel with the length from here on.
        length.unit = nullptr;
        return true;
    }
    if (!FindLengthUnit(reading.unit, length.unit)) {
        error = FormatError(errors, messages.noUnit, data, reading.unit.c_str());
        return false;
    }
    return true;
}

// For tags without a factor form; A needs a constructor taking a Length. The factor variable only
// fills the parameter: it stays false because factorAllowed is false.
template <class A>
AttributeRef CreateLength(const char* data, const LengthMessages& messages, ErrorAttributeFactory& errors)
{
    Length length;
    bool factor = false;
    AttributeRef error;
    if (!ReadWholeLength(data, messages, false, errors, length, factor, error))
        return error;
    return MakeRef<Attribute, A>(length);
}

// For tags that accept "x" as well; A's constructor takes the Length and the flag that tells how
// to read it.
template <class A>
AttributeRef CreateFactorOrLength(const char* data, const LengthMessages& messages,
                                  ErrorAttributeFactory& errors)
{
    Length length;
    bool factor = false;
    AttributeRef error;
    if (!ReadWholeLength(data, messages, true, errors, length, factor, error))
        return error;
    return MakeRef<Attribute, A>(length, factor);
}
}

FontFaceAttribute::FontFaceAttribute(std::string name) : m_Name(std::move(name))
{
    Identify<FontFaceAttribute, LayoutSettingsAttribute>(this);
}

// Overrides the reporting variant because the lookup can fail here. Since the lookup runs at each
// application, a font registered after the attribute was made is still found. A name whose font
// was removed keeps its index in the registry, so it is applied without a report.
void FontFaceAttribute::ApplySettingsReporting(LayoutSettings& settings, void*, LayoutErrorReporter& reporter,
                                               const AttributeRef&) const
{
    TextSystem* system = TextSystem::Instance();
    PLINTH_ASSERT(system != nullptr);
    const uint32_t index = system->GetFontRegistry()->Find(m_Name);
    if (index != Font::FontRegistry::kNone) {
        settings.fontIndex = index;
        return;
    }
    // A long name is cut to fit the buffer, which snprintf still terminates. The buffer is on the
    // stack, so the message pointer is valid only during the ReportError call.
    char message[kLayoutMessageSize];
    std::snprintf(message, sizeof message, "No font with name '%s'", m_Name.c_str());
    reporter.ReportError(message);
}

// Takes any text as a name and never gives an error attribute itself. The data becomes a
// std::string, so it must not be null.
AttributeRef FontFaceAttribute::Create(const char* data, ErrorAttributeFactory&)
{
    return MakeRef<Attribute, FontFaceAttribute>(data);
}

FontSizeAttribute::FontSizeAttribute(Length size) : m_Size(size)
{
    Identify<FontSizeAttribute, LayoutSettingsAttribute>(this);
}

void FontSizeAttribute::ApplySettings(LayoutSettings& settings, void*) const
{
    // The conversion reads the settings as they stand before this size replaces the old one.
    settings.fontSize = TruncateToUnsigned(m_Size.Convert(settings));
}

AttributeRef FontSizeAttribute::Create(const char* data, ErrorAttributeFactory& errors)
{
    static constexpr LengthMessages kMessages{
        "FontSizeAttribute: Could not parse size: %s. Length expected",
        "FontSizeAttribute: Could not parse size: %s. No unit %s",
    };
    return CreateLength<FontSizeAttribute>(data, kMessages, errors);
}

LineHeightAttribute::LineHeightAttribute(Length height, bool factor) : m_Height(height), m_Factor(factor)
{
    Identify<LineHeightAttribute, LayoutSettingsAttribute>(this);
}

// Value and mode belong together: 1.2 left with the pixel mode would mean 1.2 pixels. Convert is
// called for factors too, where the length's unit is null.
void LineHeightAttribute::ApplySettings(LayoutSettings& settings, void*) const
{
    settings.lineHeight = m_Height.Convert(settings);
    settings.lineHeightMode = m_Factor ? kLengthFactor : kLengthPixels;
}

AttributeRef LineHeightAttribute::Create(const char* data, ErrorAttributeFactory& errors)
{
    static constexpr LengthMessages kMessages{
        "LineHeightAttribute: Could not parse height: %s",
        "LineHeightAttribute: Could not parse height: %s. No unit %s",
    };
    return CreateFactorOrLength<LineHeightAttribute>(data, kMessages, errors);
}

LineSpacingAttribute::LineSpacingAttribute(Length spacing, bool factor) : m_Spacing(spacing), m_Factor(factor)
{
    Identify<LineSpacingAttribute, LayoutSettingsAttribute>(this);
}

// Writes the mode as well as the value, so a "4px" applied after a "1.5x" does not inherit the
// factor reading.
void LineSpacingAttribute::ApplySettings(LayoutSettings& settings, void*) const
{
    settings.lineSpacing = m_Spacing.Convert(settings);
    settings.lineSpacingMode = m_Factor ? kLengthFactor : kLengthPixels;
}

AttributeRef LineSpacingAttribute::Create(const char* data, ErrorAttributeFactory& errors)
{
    static constexpr LengthMessages kMessages{
        "LineSpacingAttribute: Could not parse spacing: %s",
        "LineSpacingAttribute: Could not parse spacing: %s. No unit %s",
    };
    return CreateFactorOrLength<LineSpacingAttribute>(data, kMessages, errors);
}

LetterSpacingAttribute::LetterSpacingAttribute(Length spacing) : m_Spacing(spacing)
{
    Identify<LetterSpacingAttribute, LayoutSettingsAttribute>(this);
}

void LetterSpacingAttribute::ApplySettings(LayoutSettings& settings, void*) const
{
    // The setting is a signed integer, hence the helper that keeps the result within 0 to
    // INT32_MAX.
    settings.letterSpacing = TruncateToNonNegativeInt(m_Spacing.Convert(settings));
}

AttributeRef LetterSpacingAttribute::Create(const char* data, ErrorAttributeFactory& errors)
{
    static constexpr LengthMessages kMessages{
        "LetterSpacingAttribute: Could not parse spacing: %s",
        "LetterSpacingAttribute: Could not parse spacing: %s. No unit %s",
    };
    // Read without the factor form, so an "x" here is looked up as an ordinary unit.
    return CreateLength<LetterSpacingAttribute>(data, kMessages, errors);
}
}
