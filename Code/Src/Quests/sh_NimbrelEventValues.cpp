// Checked reads of the service's event entries.
#include "Src/Quests/sh_NimbrelEventValues.h"

#include "Nimbrel/Context/ComplexEvent.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <limits>

namespace Skyhaul::EventValues
{
namespace
{
const nlohmann::json* Member(const Nimbrel::Context::Event& event, const char* key)
{
    const nlohmann::json& entry = event.GetJson();
    if (!entry.is_object())
        return nullptr;
    const auto found = entry.find(key);
    return found != entry.end() ? &*found : nullptr;
}

std::string Text(const Nimbrel::Context::Event& event, const char* key)
{
    const nlohmann::json* value = Member(event, key);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

bool WholeNumber(const nlohmann::json& value, int32_t& out)
{
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    if (value.is_number_unsigned()) {
        if (value.get<uint64_t>() > static_cast<uint64_t>(kMax))
            return false;
        out = static_cast<int32_t>(value.get<uint64_t>());
        return true;
    }
    if (!value.is_number_integer())
        return false;
    const int64_t number = value.get<int64_t>();
    if (number < kMin || number > kMax)
        return false;
    out = static_cast<int32_t>(number);
    return true;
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
    const nlohmann::json* value = Member(event, "typeName");
    return value && value->is_string();
}

bool ParseDecimal(const std::string& text, int32_t& value)
{
    size_t at = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
    if (at == text.size())
        return false;
    int64_t number = 0;
    for (; at < text.size(); ++at) {
        if (!std::isdigit(static_cast<unsigned char>(text[at])))
            return false;
        number = number * 10 + (text[at] - '0');
        if (number > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1)
            return false;
    }
    if (text[0] == '-')
        number = -number;
    if (number > std::numeric_limits<int32_t>::max() || number < std::numeric_limits<int32_t>::min())
        return false;
    value = static_cast<int32_t>(number);
    return true;
}

bool Amount(const Nimbrel::Context::ComplexEvent& event, int32_t& amount)
{
    return WholeNumber(event.GetValue(), amount);
}

int32_t LocationKey(const Nimbrel::Context::Event& event)
{
    const nlohmann::json* key = Member(event, "key");
    int32_t location = 0;
    if (!key)
        return 0;
    if (key->is_string())
        return ParseDecimal(key->get<std::string>(), location) ? location : 0;
    return WholeNumber(*key, location) ? location : 0;
}
}
