// Reading members of JSON values from outside without ever inserting one.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace Skyhaul
{
namespace Json
{
// The member when value is an object that has key; otherwise one shared, immutable null value. value
// is never changed.
const nlohmann::json& GetOrNull(const nlohmann::json& value, const char* key);
}
}
