// Argument texts of the stand-ins' call records.
#include "Src/StandIn/sh_StandInCall.h"

#include <charconv>

namespace Skyhaul
{
std::string StandInArgument(int value)
{
    return std::to_string(value);
}

std::string StandInArgument(float value)
{
    // Fixed notation at the shortest length that reads back the same value: a frame time of 0.016 reads
    // "0.016", never "1.6e-02" or "0.016000".
    char text[128];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    return std::string(text, end.ptr);
}

std::string StandInArgument(bool value)
{
    return value ? "true" : "false";
}

std::string StandInArgument(const char* value)
{
    return value ? value : "null";
}

std::string StandInArgument(const std::string& value)
{
    return value;
}
}
