// Writes a stand-in's call record "Class::Operation(arg, arg)": numbers in decimal, booleans "true" /
// "false", texts as given (a null text as "null").
#pragma once

#include <string>

namespace Skyhaul
{
std::string StandInArgument(int value);
std::string StandInArgument(float value);
std::string StandInArgument(bool value);
std::string StandInArgument(const char* value);
std::string StandInArgument(const std::string& value);

template <typename... Args> std::string StandInCall(const char* operation, const Args&... args)
{
    std::string call = std::string(operation) + "(";
    [[maybe_unused]] const char* separator = "";
    ((call += separator, call += StandInArgument(args), separator = ", "), ...);
    return call + ")";
}
}
