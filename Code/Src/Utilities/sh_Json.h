// Reading members of JSON values from outside without ever inserting one.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

namespace Skyhaul
{
namespace Json
{
// The member when value is an object that has key; otherwise one shared, immutable null value. value
// is never changed.
const nlohmann::json& GetOrNull(const nlohmann::json& value, const char* key);
// The member when value is an object that has key and the member is an object too; otherwise null.
const nlohmann::json* FindObject(const nlohmann::json& value, const char* key);
// The member's text when value is an object that has key and the member is a string; otherwise null.
const std::string* FindString(const nlohmann::json& value, const char* key);
// A number of any JSON kind in the 32-bit range, its fraction dropped, into out; false (out unchanged)
// for any other value, which a reader then treats as absent.
bool ReadInt32(const nlohmann::json& value, int32_t& out);
bool ReadInt64(const nlohmann::json& value, int64_t& out);
}
}
