// Numbers written as whole decimal texts (keys of the game services' objects, cached values, unit
// arguments): the text is the number and nothing else, within the type's range.
#pragma once

#include <charconv>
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
}
