// The JSON lookup.
#include "Src/Utilities/sh_Json.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace Skyhaul
{
namespace Json
{
const nlohmann::json& GetOrNull(const nlohmann::json& value, const char* key)
{
    static const nlohmann::json kNull;
    if (!value.is_object() || key == nullptr)
        return kNull;
    const auto it = value.find(key);
    return it != value.end() ? *it : kNull;
}

const nlohmann::json* FindObject(const nlohmann::json& value, const char* key)
{
    const nlohmann::json& member = GetOrNull(value, key);
    return member.is_object() ? &member : nullptr;
}

bool ReadInt32(const nlohmann::json& value, int32_t& out)
{
    if (!value.is_number())
        return false;
    const double number = value.get<double>();
    if (!(number >= std::numeric_limits<int32_t>::min() && number <= std::numeric_limits<int32_t>::max()))
        return false;
    out = static_cast<int32_t>(number);
    return true;
}
}
}
