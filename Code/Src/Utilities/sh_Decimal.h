// Numbers written as whole decimal texts (keys of the game services' objects, cached values, unit
// arguments): the text is the number and nothing else, within the type's range.
#pragma once

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace Skyhaul
{
// False, with the number untouched, for an empty text, a sign other than "-", spaces, anything after the
// digits or a value out of range.
template <typename Number> bool ReadWholeDecimal(std::string_view text, Number& number)
{
    Number value{};
    const char* end = text.data() + text.size();
    const std::from_chars_result read = std::from_chars(text.data(), end, value);
    if (read.ec != std::errc() || read.ptr != end)
        return false;
    number = value;
    return true;
}

// The integer a text begins with, as atoi reads it (white space, one sign, digits) but without its
// overflow: clamped to the 32-bit range; 0 when the text begins with none.
inline int32_t ReadLeadingInt32(const std::string& text)
{
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    const int64_t limit = negative ? -int64_t(INT32_MIN) : int64_t(INT32_MAX);
    int64_t magnitude = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at)
        magnitude = std::min(limit, magnitude * 10 + (text[at] - '0'));
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}
}
