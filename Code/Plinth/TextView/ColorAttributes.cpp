// The colour, alpha, gradient, outline, shadow and underline attributes and their tag factories.
#include "Plinth/TextView/ColorAttributes.h"

#include "Plinth/Plinth.h"
#include "Plinth/StrUtils.h"
#include "Plinth/TextView/AttributeErrors_private.h"
#include "Plinth/TextView/LayoutSettings.h"
#include "Plinth/TextView/NamedColors.h"
#include "Plinth/TextView/TextStyle.h"
#include "Plinth/TextView/TextSystem.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace Plinth::Text
{
namespace
{
// The longest colour argument of an outline and of a shadow.
constexpr size_t kOutlineColorLimit = 64;
// Both limits are exclusive, since the checks use >=: an outline colour may have at most 63
// characters and a shadow colour at most 62.
constexpr size_t kShadowColorLimit = 63;
// The longest first argument of a gradient, plus one.
constexpr size_t kGradientArgumentLimit = 63;
// The scan for spaces ends at the third one, so whatever follows it, further spaces included, is
// taken as the colour.
constexpr int kMaxShadowSpaces = 3;
constexpr int kMaxAlpha = 255;

// Reads a length from begin that must end exactly at end; its unit must be known.
enum class LengthResult
{
    Read,
    // The length ended before or beyond the argument's end; reading.stop points at the character
    // where the reader gave up.
    Stopped,
    // The number is already stored in length.value, but the unit was not found; reading.unit keeps
    // its name for the message.
    NoUnit,
};
LengthResult ReadLengthUpTo(const char* begin, const char* end, Length& length, LengthReading& reading)
{
    // The reader stops at the first byte that is no part of a length, which the argument's end is.
    reading = ReadLength(begin);
    if (reading.stop != end)
        return LengthResult::Stopped;
    length.value = reading.value;
    return FindLengthUnit(reading.unit, length.unit) ? LengthResult::Read : LengthResult::NoUnit;
}

// Clamps before the cast so that a huge width cannot turn negative: 2.9 gives 2, and a truncated
// 3000000000 gives 2147483647. Shadow blur radii go through here too.
int32_t ToOutlineWidth(float width)
{
    return static_cast<int32_t>(
        std::min<uint32_t>(TruncateToUnsigned(width), static_cast<uint32_t>(INT32_MAX)));
}

// The messages of a two-colour tag.
struct GradientMessages
{
    const char* noSpace;
    const char* tooLong;
    const char* badColour;
    // Whether a bad first colour shows the whole data rather than the first argument.
    bool firstShowsData;
};

// Splits the data at its first space and parses both halves. On false, error holds the attribute
// to return, and top may already have been written; on true, error is left alone.
bool ParseGradient(const char* data, const GradientMessages& messages, ErrorAttributeFactory& errors,
                   RGBA& top, RGBA& bottom, AttributeRef& error)
{
    const char* space = std::strchr(data, ' ');
    if (space == nullptr) {
        error = errors.Create(messages.noSpace);
        return false;
    }
    const size_t firstLength = static_cast<size_t>(space - data);
    // 62 characters pass and 63 do not. Only the first colour is limited; the second runs to the
    // end of the data.
    if (firstLength >= kGradientArgumentLimit) {
        error = errors.Create(messages.tooLong);
        return false;
    }
    if (!ParseColor(data, firstLength, top)) {
        // For "foo blue" with an unknown foo, the message shows "foo" or, with firstShowsData,
        // "foo blue".
        const std::string shown =
            messages.firstShowsData ? std::string(data) : std::string(data, firstLength);
        error = FormatError(errors, messages.badColour, shown.c_str());
        return false;
    }
    const char* second = space + 1;
    // Later spaces stay in this text, so "red  blue" with two spaces looks up " blue". Nothing
    // after the space gives length 0, which ParseColor refuses.
    if (!ParseColor(second, std::strlen(second), bottom)) {
        error = FormatError(errors, messages.badColour, second);
        return false;
    }
    return true;
}
}

// Works from the length and not from a terminator, because callers pass pieces out of the middle
// of the tag's data.
bool ParseColor(const char* text, size_t length, RGBA& colour)
{
    // Must come before the look at text[0], which need not belong to an empty argument.
    if (length == 0)
        return false;
    if (text[0] == '#') {
        // The "#" counts too: 7 is six digits, 9 is eight.
        if (length != 7 && length != 9)
            return false;
        // Alpha starts at 255, so a colour of six digits is opaque.
        uint8_t channels[4] = {0, 0, 0, 255};
        // Each round reads one pair of digits. "#ff8000" has (7 - 1) / 2 = 3 pairs and gives 255,
        // 128, 0, with alpha left at 255.
        for (size_t i = 0; i < (length - 1) / 2; ++i) {
            const int high = StrUtils::HexDigitValue(text[1 + 2 * i]);
            const int low = StrUtils::HexDigitValue(text[2 + 2 * i]);
            if (high < 0 || low < 0)
                return false;
            channels[i] = static_cast<uint8_t>(high * 16 + low);
        }
        colour = RGBA(channels[0], channels[1], channels[2], channels[3]);
        return true;
    }
    // Only names need the text system; hex colours parse without an instance.
    TextSystem* system = TextSystem::Instance();
    PLINTH_ASSERT(system != nullptr);
    return system->GetNamedColors()->Find(std::string(text, length), colour);
}

// RGBA(255, 128, 0, 255) packs to 0xFF0080FF. The widening to 32 bits comes before the shifts, so
// alpha does not reach a sign bit.
uint32_t PackColor(RGBA colour)
{
    return uint32_t{colour.r} | uint32_t{colour.g} << 8 | uint32_t{colour.b} << 16 | uint32_t{colour.a} << 24;
}

ColorAttribute::ColorAttribute(RGBA colour) : m_Colour(colour)
{
    Identify<ColorAttribute, StyleSettingsAttribute>(this);
}

// The same colour at both ends makes a flat fill and replaces a gradient set earlier. Packing
// comes after both fields are set.
void ColorAttribute::ApplyStyle(TextStyle& style, void*, uint32_t) const
{
    style.fillTop = m_Colour;
    style.fillBottom = m_Colour;
    style.PackFill();
}

AttributeRef ColorAttribute::Create(const char* data, ErrorAttributeFactory& errors)
{
    RGBA colour;
    if (!ParseColor(data, std::strlen(data), colour))
        return FormatError(errors, "ColorAttribute: Could not parse color: %s", data);
    return MakeRef<Attribute, ColorAttribute>(colour);
}

AlphaAttribute::AlphaAttribute(uint8_t alpha) : m_Alpha(alpha)
{
    Identify<AlphaAttribute, StyleSettingsAttribute>(this);
}

// Fill and outline are both repacked after the change; the shadow colours are not touched here.
void AlphaAttribute::ApplyStyle(TextStyle& style, void*, uint32_t) const
{
    style.alpha = m_Alpha;
    style.PackFill();
    style.PackOutline();
}

// Accepts an optional sign and decimal digits up to the end of the data. Without digits the value
// stays 0.
AttributeRef AlphaAttribute::Create(const char* data, ErrorAttributeFactory& errors)
{
    const char* p = data;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    int32_t value = 0;
    // Saturates at 256, which is enough to fail the range check below and keeps long input from
    // overflowing: "99999" runs 9, 99, 256, 256, 256.
    for (; *p >= '0' && *p <= '9'; ++p)
        value = std::min(value * 10 + (*p - '0'), kMaxAlpha + 1);
    if (negative)
        value = -value;
    // A leftover character, as in "12x", fails here, as does "-5"; "-0" is 0 and passes.
    if (*p != '\0' || value < 0 || value > kMaxAlpha)
        return FormatError(errors, "AlphaAttribute: Could not parse alpha: %s", data);
    return MakeRef<Attribute, AlphaAttribute>(static_cast<uint8_t>(value));
}

GradientAttribute::GradientAttribute(RGBA top, RGBA bottom) : m_Top(top), m_Bottom(bottom)
{
    Identify<GradientAttribute, StyleSettingsAttribute>(this);
}

void GradientAttribute::ApplyStyle(TextStyle& style, void*, uint32_t) const
{
    style.fillTop = m_Top;
    style.fillBottom = m_Bottom;
    style.PackFill();
}

AttributeRef GradientAttribute::Create(const char* data, ErrorAttributeFactory& errors)
{
    // The message speaks of a comma; the arguments are separated by a space.
    static constexpr GradientMessages kMessages{
        "GradientAttribute: Expected two arguments separated by a comma.",
        "GradientAttribute: Argument too long.",
        "GradientAttribute: Could not parse color: %s",
        false,
    };
    RGBA top;
    RGBA bottom;
    AttributeRef error;
    if (!ParseGradient(data, kMessages, errors, top, bottom, error))
        return error;
    return MakeRef<Attribute, GradientAttribute>(top, bottom);
}

OutlineColorAttribute::OutlineColorAttribute(RGBA colour, Length width) : m_Colour(colour), m_Width(width)
{
    Identify<OutlineColorAttribute, LayoutSettingsAttribute, StyleSettingsAttribute>(this);
}

// The width is converted here and not in Create, because Convert needs the layout settings the
// attribute is applied to.
void OutlineColorAttribute::ApplySettings(LayoutSettings& settings, void*) const
{
    settings.outlineWidth = ToOutlineWidth(m_Width.Convert(settings));
}

void OutlineColorAttribute::ApplyStyle(TextStyle& style, void*, uint32_t) const
{
    style.outlineTop = m_Colour;
    style.outlineBottom = m_Colour;
    style.PackOutline();
}

// The width is checked before the colour, so data with both wrong reports the width. The first
// space ends the colour, so a name containing a space cannot be used here.
AttributeRef OutlineColorAttribute::Create(const char* data, ErrorAttributeFactory& errors)
{
    const char* space = std::strchr(data, ' ');
    const size_t colourLength = space != nullptr ? static_cast<size_t>(space - data) : std::strlen(data);
    if (colourLength >= kOutlineColorLimit)
        return errors.Create("OutlineColorAttribute: Argument too long.");
    // Stands when the data has no space; the null unit means plain pixels.
    Length width{1.0f, nullptr};
    if (space != nullptr) {
        LengthReading reading;
        // The end is the terminator, so in "black 2px" the length must use up "2px" completely.
        switch (ReadLengthUpTo(space + 1, space + 1 + std::strlen(space + 1), width, reading)) {
        case LengthResult::Stopped:
            return FormatError(errors, "OutlineColorAttribute: Could not parse width: %s", data);
        case LengthResult::NoUnit:
            return FormatError(errors, "OutlineColorAttribute: Could not parse width: %s. No unit %s", data,
                               reading.unit.c_str());
        case LengthResult::Read:
            break;
        }
    }
    RGBA colour;
    if (!ParseColor(data, colourLength, colour))
        return FormatError(errors, "OutlineColorAttribute: Could not parse color: %s", data);
    return MakeRef<Attribute, OutlineColorAttribute>(colour, width);
}

OutlineGradientAttribute::OutlineGradientAttribute(RGBA top, RGBA bottom) : m_Top(top), m_Bottom(bottom)
{
    Identify<OutlineGradientAttribute, LayoutSettingsAttribute, StyleSettingsAttribute>(this);
}

// This tag has no width argument; the outline is one pixel whatever was set before.
void OutlineGradientAttribute::ApplySettings(LayoutSettings& settings, void*) const
{
    settings.outlineWidth = 1;
}

void OutlineGradientAttribute::ApplyStyle(TextStyle& style, void*, uint32_t) const
{
    style.outlineTop = m_Top;
    style.outlineBottom = m_Bottom;
    style.PackOutline();
}

AttributeRef OutlineGradientAttribute::Create(const char* data, ErrorAttributeFactory& errors)
{
    static constexpr GradientMessages kMessages{
        "OutlineGradientAttribute: Expected two arguments separated by a comma.",
        "OutlineGradientAttribute: Argument too long.",
        "OutlineGradientAttribute: Could not parse color: %s",
        true,
    };
    RGBA top;
    RGBA bottom;
    AttributeRef error;
    if (!ParseGradient(data, kMessages, errors, top, bottom, error))
        return error;
    return MakeRef<Attribute, OutlineGradientAttribute>(top, bottom);
}

ShadowAttribute::ShadowAttribute(std::vector<Group> groups) : m_Groups(std::move(groups))
{
    Identify<ShadowAttribute, LayoutSettingsAttribute, StyleSettingsAttribute>(this);
}

// Adds one entry per group in m_Groups order. ApplyStyle adds its colours in the same order, so
// entry i here belongs to shadowColors[i]; change both together.
void ShadowAttribute::ApplySettings(LayoutSettings& settings, void*) const
{
    settings.shadows.clear();
    for (const Group& group : m_Groups) {
        ShadowSettings shadow;
        shadow.offsetX = TruncateToInt(group.x.Convert(settings));
        shadow.offsetY = TruncateToInt(group.y.Convert(settings));
        // The radii of a group share one entry, and so one offset and one colour.
        for (const Length& radius : group.radii)
            shadow.blurRadii.push_back(ToOutlineWidth(radius.Convert(settings)));
        settings.shadows.push_back(std::move(shadow));
    }
}

void ShadowAttribute::ApplyStyle(TextStyle& style, void*, uint32_t) const
{
    style.shadowColors.clear();
    // One colour per group, not per radius, to stay in step with the entries made by
    // ApplySettings.
    for (const Group& group : m_Groups)
        style.shadowColors.push_back(PackColor(group.colour));
}

// Walks the shadows between commas and returns at the first one that fails, so no partly parsed
// attribute is made.
AttributeRef ShadowAttribute::Create(const char* data, ErrorAttributeFactory& errors)
{
    std::vector<Group> groups;
    const char* const dataEnd = data + std::strlen(data);
    for (const char* shadow = data;;) {
        // Without a further comma this gives dataEnd, which also ends the loop below. After a
        // trailing comma an empty shadow is still read and fails for lack of spaces.
        const char* end = std::find(shadow, dataEnd, ',');
        const char* spaces[kMaxShadowSpaces];
        int count = 0;
        for (const char* p = shadow; p < end && count < kMaxShadowSpaces; ++p) {
            if (*p == ' ')
                spaces[count++] = p;
        }
        if (count < 2)
            return errors.Create("ShadowAttribute: Expected 3 or 4 space separated arguments.");

        const char* const names[] = {"x offset", "y offset", "radius"};
        // Argument i runs from starts[i] to spaces[i]. "1 1 3 red" has spaces at 1, 3 and 5, so
        // its lengths are at 0, 2 and 4 and its colour starts at 6. spaces[1] may be read only
        // because count is at least 2 here.
        const char* const starts[] = {shadow, spaces[0] + 1, spaces[1] + 1};
        Length lengths[3] = {};
        for (int i = 0; i < count; ++i) {
            LengthReading reading;
            switch (ReadLengthUpTo(starts[i], spaces[i], lengths[i], reading)) {
            case LengthResult::Stopped:
                return FormatError(errors, "ShadowAttribute: Unexpected symbol (%c)", *reading.stop);
            case LengthResult::NoUnit:
                return FormatError(errors, "ShadowAttribute: Could not parse %s. No unit %s", names[i],
                                   reading.unit.c_str());
            case LengthResult::Read:
                break;
            }
        }
        // The last space counted separates the colour, whether or not a radius was given.
        const char* colourBegin = spaces[count - 1] + 1;
        const size_t colourLength = static_cast<size_t>(end - colourBegin);
        if (colourLength >= kShadowColorLimit)
            return errors.Create("ShadowAttribute: Color data too long");
        RGBA colour;
        if (!ParseColor(colourBegin, colourLength, colour)) {
            // Copied because the colour is followed by a comma, not a terminator, when more
            // shadows come.
            const std::string text(colourBegin, colourLength);
            return FormatError(errors, "ShadowAttribute: Could not parse color: %s", text.c_str());
        }
        // Without a radius a default length is stored, so each group has at least one radius.
        const Length radius = count == 3 ? lengths[2] : Length{};
        Group* last = groups.empty() ? nullptr : &groups.back();
        // Only neighbours merge: "2 2 black,2 2 3 black" becomes one group with two radii, but a
        // different shadow between them keeps them apart. Comparing the packed values covers all
        // four channels.
        if (last != nullptr && PackColor(last->colour) == PackColor(colour) && last->x == lengths[0] &&
            last->y == lengths[1])
            last->radii.push_back(radius);
        else
            groups.push_back(Group{lengths[0], lengths[1], {radius}, colour});
        if (end == dataEnd)
            break;
        shadow = end + 1;
    }
    // The shadow written last is drawn first.
    std::reverse(groups.begin(), groups.end());
    // Only the groups were reversed; radii inside a group keep their written order. The reversal
    // has to wait for the loop's end, because merging looks at the last group.
    return MakeRef<Attribute, ShadowAttribute>(std::move(groups));
}

UnderlineAttribute::UnderlineAttribute()
{
    Identify<UnderlineAttribute, LayoutSettingsAttribute, StyleSettingsAttribute>(this);
}

// Only ever switches the underline on, so nested underline tags change nothing further.
void UnderlineAttribute::ApplySettings(LayoutSettings& settings, void*) const
{
    settings.underline = true;
}

void UnderlineAttribute::ApplyStyle(TextStyle&, void*, uint32_t) const {}

// Cannot fail, so this tag never gives the error attribute.
AttributeRef UnderlineAttribute::Create(const char*, ErrorAttributeFactory&)
{
    return MakeRef<Attribute, UnderlineAttribute>();
}
}
