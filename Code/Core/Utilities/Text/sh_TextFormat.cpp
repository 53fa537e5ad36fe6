// Checked formatting: each conversion is printed on its own with its one value, so printf never sees
// a conversion without its argument.
#include "Core/Utilities/Text/sh_TextFormat.h"

#include <cstdio>
#include <cstring>

namespace KettleCore
{
namespace Utilities
{
namespace
{
// One conversion of a format: its bytes [start, end) and the kind of value it takes.
struct TextFormatConversion
{
    // Byte offsets into the format, with end one past the conversion letter: in "Hi %5d!" start is
    // 3 and end is 6. The literal text lies between one conversion's end and the next one's start.
    size_t start;
    size_t end;
    TextValue::Kind kind;
};

// The letter must not be the terminator: strchr finds '\0' at the end of its list and would report
// an int. The caller checks for the end of the format first. On false, kind is left unset.
bool TextFormatKindOf(char conversion, TextValue::Kind& kind)
{
    if (strchr("diuoxXc", conversion)) {
        kind = TextValue::Int;
        return true;
    }
    if (strchr("fFeEgGaA", conversion)) {
        kind = TextValue::Real;
        return true;
    }
    if (conversion == 's') {
        kind = TextValue::String;
        return true;
    }
    return false;
}

// The conversions in order; "%%" is not one. False for a conversion this formatting does not fill.
bool TextFormatConversions(const char* format, std::vector<TextFormatConversion>& conversions)
{
    const size_t length = strlen(format);
    for (size_t at = 0; at < length; ++at) {
        if (format[at] != '%')
            continue;
        const size_t start = at++;
        // The second '%' is stepped over by the loop's own ++at, so it cannot start a conversion.
        if (at < length && format[at] == '%')
            continue;
        while (at < length && strchr("-+ #0", format[at]))
            ++at;
        while (at < length && format[at] >= '0' && format[at] <= '9')
            ++at;
        if (at < length && format[at] == '.') {
            ++at;
            while (at < length && format[at] >= '0' && format[at] <= '9')
                ++at;
        }
        TextValue::Kind kind;
        // Whatever follows flags, width and precision has to be a known letter. "%ld" stops here
        // at 'l', "%*d" at '*', and "50%" runs out of text; each refuses the whole format.
        if (at >= length || format[at] == '\0' || !TextFormatKindOf(format[at], kind))
            return false;
        conversions.push_back({start, at + 1, kind});
    }
    return true;
}

// Since these bytes never pass through printf, "%%" has to be turned into "%" here: "100%% of "
// gives "100% of ".
void TextFormatAppendLiteral(std::string& out, const char* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        out += bytes[i];
        if (bytes[i] == '%' && i + 1 < count && bytes[i + 1] == '%')
            ++i;
    }
}
}

bool TextFormat::ParseConversions(const char* format, std::vector<TextValue::Kind>& kinds)
{
    std::vector<TextFormatConversion> conversions;
    if (!format || !TextFormatConversions(format, conversions))
        return false;
    // Cleared only once the format has been accepted, so a refused one leaves the caller's list as
    // it was.
    kinds.clear();
    for (const TextFormatConversion& conversion : conversions)
        kinds.push_back(conversion.kind);
    return true;
}

bool TextFormat::Format(const char* format, const TextValue* values, size_t count, std::string& out)
{
    std::vector<TextFormatConversion> conversions;
    if (!format || !TextFormatConversions(format, conversions) || conversions.size() != count)
        return false;
    for (size_t i = 0; i < count; ++i)
        if (conversions[i].kind != values[i].kind)
            return false;

    // Built apart from out, which is assigned last, so the format or a string value may point into
    // out itself.
    std::string result;
    size_t at = 0;
    char piece[kMaxLength + 1];
    // Each round adds the literal before a conversion, then the printed value. "%d of %d" with 3
    // and 10 grows as "3", "3 of ", "3 of 10".
    for (size_t i = 0; i < count; ++i) {
        TextFormatAppendLiteral(result, format + at, conversions[i].start - at);
        const std::string conversion(format + conversions[i].start,
                                     conversions[i].end - conversions[i].start);
        const TextValue& value = values[i];
        int written = 0;
        if (value.kind == TextValue::Int)
            written = snprintf(piece, sizeof piece, conversion.c_str(), value.intValue);
        else if (value.kind == TextValue::Real)
            written = snprintf(piece, sizeof piece, conversion.c_str(), value.realValue);
        else
            written = snprintf(piece, sizeof piece, conversion.c_str(),
                               value.stringValue ? value.stringValue : "(null)");
        // snprintf returns the length it wanted, not what it stored: "%2000d" returns 2000 while
        // piece holds 1023 characters. Hence the length is measured in piece, and a negative
        // result adds nothing.
        if (written > 0)
            result.append(piece, strnlen(piece, sizeof piece));
        at = conversions[i].end;
        if (result.size() >= kMaxLength)
            break;
    }
    if (result.size() < kMaxLength)
        TextFormatAppendLiteral(result, format + at, strlen(format + at));
    // The last value or the tail can run past the limit, as sizes are tested only between pieces.
    if (result.size() > kMaxLength)
        result.resize(kMaxLength);
    out = std::move(result);
    return true;
}
}
}
