// The JSON lookup.
#include "Src/Utilities/sh_Json.h"

#include <nlohmann/json.hpp>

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
}
}
