// Checked reads of the service's event entries.
#include "Src/Quests/sh_NimbrelEventValues.h"

#include "Nimbrel/Context/ComplexEvent.h"
#include "Src/Utilities/sh_Decimal.h"
#include "Src/Utilities/sh_Json.h"

#include <nlohmann/json.hpp>

#include <string_view>

namespace Skyhaul::EventValues
{
namespace
{
// A whole number only: unlike a count of the game configuration, an amount with a fraction is refused.
bool WholeNumber(const nlohmann::json& value, int32_t& out)
{
    return !value.is_number_float() && Json::ReadInt32(value, out);
}

std::string Text(const Nimbrel::Context::Event& event, const char* key)
{
    const std::string* text = Json::FindString(event.GetJson(), key);
    return text ? *text : std::string();
}
}

std::string TypeName(const Nimbrel::Context::Event& event)
{
    return Text(event, "typeName");
}

std::string KeyText(const Nimbrel::Context::Event& event)
{
    return Text(event, "key");
}

bool HasTypeName(const Nimbrel::Context::Event& event)
{
    return Json::FindString(event.GetJson(), "typeName") != nullptr;
}

bool ParseDecimal(const std::string& text, int32_t& value)
{
    std::string_view digits = text;
    // The shared reader takes no "+"; a sign after it is none.
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
        if (!digits.empty() && digits.front() == '-')
            return false;
    }
    return ReadWholeDecimal(digits, value);
}

bool Amount(const Nimbrel::Context::ComplexEvent& event, int32_t& amount)
{
    return WholeNumber(event.GetValue(), amount);
}

int32_t LocationKey(const Nimbrel::Context::Event& event)
{
    const nlohmann::json& key = Json::GetOrNull(event.GetJson(), "key");
    int32_t location = 0;
    if (key.is_string())
        return ParseDecimal(key.get<std::string>(), location) ? location : 0;
    return WholeNumber(key, location) ? location : 0;
}
}
