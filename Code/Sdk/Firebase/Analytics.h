// The cloud kit's analytics: events with text and 64-bit integer parameters, user properties and the
// instance id. Nothing is sent anywhere; the calls go to the kit's journal (Firebase.h).
#pragma once

#include "Sdk/Firebase/Firebase.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace firebase
{
namespace analytics
{
// A name with a text or an integer value. The texts are referenced, not copied: they must outlive
// the call that logs the parameter.
struct Parameter
{
    enum class Kind
    {
        Text,
        Integer,
    };

    Parameter() = default;
    Parameter(const char* name, const char* text) : name(name), kind(Kind::Text), text(text) {}
    Parameter(const char* name, int64_t integer) : name(name), kind(Kind::Integer), integer(integer) {}
    // So that a literal 0 is an integer, not a null text.
    Parameter(const char* name, int integer) : Parameter(name, static_cast<int64_t>(integer)) {}

    const char* name = nullptr;
    Kind kind = Kind::Text;
    const char* text = nullptr;
    int64_t integer = 0;
};

void Initialize(const App& app);
// Journal: {"call": "Analytics.LogEvent", "name": name, "parameters": [{"name": n, "value": v}, ...]},
// the value a JSON text or integer; a null text is null.
void LogEvent(const char* name);
void LogEvent(const char* name, const Parameter* parameters, size_t count);
// A null value clears the property.
void SetUserProperty(const char* name, const char* value);
// A null id clears it.
void SetUserId(const char* id);
// Completes on the kit's thread with the answers' reply and id.
Future<std::string> GetInstanceId();
void Terminate();
}
}
