// The event module's stand-in.
#include "AdSystem/Events.h"

#include "AdSystem/StandInCalls.h"

#include <charconv>

namespace adsystem
{
namespace
{
// Turns each call on the event module into one line of text for StandInCalls. SendEvent formats
// both of its maps through EventsMapText, which takes the value formatter as an argument: texts
// pass through unchanged, native values go through EventsValueText. The maps iterate in key order,
// so equal parameters give equal text whatever order they were inserted in.
std::string EventsValueText(const NativeValue& value)
{
    if (const int64_t* integer = std::get_if<int64_t>(&value))
        return std::to_string(*integer);
    // Fixed notation at the shortest length that reads back the same value: decimal, never "1e-05".
    char text[512];
    // The buffer holds any double in fixed notation: the largest has 309 digits, and 5e-324 takes
    // 326 characters. to_chars writes no terminator, so end.ptr marks where the text stops.
    const std::to_chars_result end =
        std::to_chars(text, text + sizeof text, std::get<double>(value), std::chars_format::fixed);
    return std::string(text, end.ptr);
}

template <typename Map, typename Format> std::string EventsMapText(const Map& map, Format format)
{
    std::string text = "{";
    for (const auto& [key, value] : map) {
        // Text longer than the opening brace means an entry was already written: a=1 and b=2 give
        // "{a=1, b=2}", an empty map "{}".
        if (text.size() > 1)
            text += ", ";
        text += key + "=" + format(value);
    }
    return text + "}";
}
}

std::unique_ptr<Events> Events::Create(Communicator* communicator, const Parameters& parameters)
{
    StandInCalls::Record(std::string("Events::Create(") + (communicator ? "communicator" : "null") + ", " +
                         FormatParameters(parameters) + ")");
    return std::unique_ptr<Events>(new Events());
}

Events::~Events()
{
    StandInCalls::Record("Events::~Events()");
}

void Events::SetPlayerId(const std::string& playerId)
{
    StandInCalls::Record("Events::SetPlayerId(" + playerId + ")");
}

void Events::SendEvent(int provider, const char* name, const std::map<std::string, std::string>& stringParams,
                       const NativeParameters& nativeParams)
{
    StandInCalls::Record("Events::SendEvent(" + std::to_string(provider) + ", " + (name ? name : "null") +
                         ", " + EventsMapText(stringParams, [](const std::string& value) { return value; }) +
                         ", " + EventsMapText(nativeParams, EventsValueText) + ")");
}
}
