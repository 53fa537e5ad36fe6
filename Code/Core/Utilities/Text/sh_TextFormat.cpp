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
struct TextFormatSpec
{
    size_t start;
    size_t end;
    TextValue::Kind kind;
};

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
bool TextFormatSpecs(const char* format, std::vector<TextFormatSpec>& specs)
{
    const size_t length = strlen(format);
    for (size_t at = 0; at < length; ++at) {
        if (format[at] != '%')
            continue;
        const size_t start = at++;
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
        if (at >= length || format[at] == '\0' || !TextFormatKindOf(format[at], kind))
            return false;
        specs.push_back({start, at + 1, kind});
    }
    return true;
}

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
    std::vector<TextFormatSpec> specs;
    if (!format || !TextFormatSpecs(format, specs))
        return false;
    kinds.clear();
    for (const TextFormatSpec& spec : specs)
        kinds.push_back(spec.kind);
    return true;
}

bool TextFormat::Format(const char* format, const TextValue* values, size_t count, std::string& out)
{
    std::vector<TextFormatSpec> specs;
    if (!format || !TextFormatSpecs(format, specs) || specs.size() != count)
        return false;
    for (size_t i = 0; i < count; ++i)
        if (specs[i].kind != values[i].kind)
            return false;

    std::string result;
    size_t at = 0;
    char piece[kMaxLength + 1];
    for (size_t i = 0; i < count; ++i) {
        TextFormatAppendLiteral(result, format + at, specs[i].start - at);
        const std::string spec(format + specs[i].start, specs[i].end - specs[i].start);
        const TextValue& value = values[i];
        int written = 0;
        if (value.kind == TextValue::Int)
            written = snprintf(piece, sizeof piece, spec.c_str(), value.intValue);
        else if (value.kind == TextValue::Real)
            written = snprintf(piece, sizeof piece, spec.c_str(), value.realValue);
        else
            written =
                snprintf(piece, sizeof piece, spec.c_str(), value.stringValue ? value.stringValue : "(null)");
        if (written > 0)
            result.append(piece, strnlen(piece, sizeof piece));
        at = specs[i].end;
        if (result.size() >= kMaxLength)
            break;
    }
    if (result.size() < kMaxLength)
        TextFormatAppendLiteral(result, format + at, strlen(format + at));
    if (result.size() > kMaxLength)
        result.resize(kMaxLength);
    out = std::move(result);
    return true;
}
}
}
