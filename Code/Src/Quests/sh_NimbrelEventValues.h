// The service's event entries as the event manager reads them: every read checks the kind and range of
// the outside value and answers "none" instead of throwing.
#pragma once

#include <cstdint>
#include <string>

namespace Nimbrel::Context
{
class ComplexEvent;
class Event;
}

namespace Skyhaul::EventValues
{
// The entry's "typeName" when it is a text; empty otherwise.
std::string TypeName(const Nimbrel::Context::Event& event);
// The entry's "key" when it is a text; empty otherwise.
std::string KeyText(const Nimbrel::Context::Event& event);
// Whether the entry has a text "typeName", empty or not.
bool HasTypeName(const Nimbrel::Context::Event& event);
// A whole decimal number (an optional sign, then digits only) of int range.
bool ParseDecimal(const std::string& text, int32_t& value);
// The event's "value" when it is a whole number of int range.
bool Amount(const Nimbrel::Context::ComplexEvent& event, int32_t& amount);
// The location a "key" names: a whole number of int range or the value of a decimal text; 0 otherwise.
int32_t LocationKey(const Nimbrel::Context::Event& event);
}
