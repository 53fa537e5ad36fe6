// The JSON lookup.
#include "Src/Utilities/sh_Json.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace Skyhaul
{
namespace Json
{
const nlohmann::json& GetOrNull(const nlohmann::json& value, const char* key)
{
    // Static, so that the reference handed out stays valid after the call.
    static const nlohmann::json kNull;
    if (!value.is_object() || key == nullptr)
        return kNull;
    // Uses find because operator[] on a const object requires the key to exist, and on a mutable
    // one it would insert it.
    const auto it = value.find(key);
    return it != value.end() ? *it : kNull;
}

const nlohmann::json* FindObject(const nlohmann::json& value, const char* key)
{
    const nlohmann::json& member = GetOrNull(value, key);
    return member.is_object() ? &member : nullptr;
}

const std::string* FindString(const nlohmann::json& value, const char* key)
{
    const nlohmann::json& member = GetOrNull(value, key);
    // Points into the value itself, so it holds only as long as that value lives and the member is
    // not changed.
    return member.is_string() ? &member.get_ref<const std::string&>() : nullptr;
}

namespace
{
// Whole numbers are range-checked exactly, before any conversion to double could round them.
template <typename Int> bool ReadJsonInteger(const nlohmann::json& value, Int& out)
{
    constexpr auto kMin = std::numeric_limits<Int>::min();
    constexpr auto kMax = std::numeric_limits<Int>::max();
    // Tested first because is_number_integer is also true for unsigned numbers, and reading a huge
    // one as int64_t would wrap. For a 32-bit target 3,000,000,000 is above 2,147,483,647 and is
    // refused.
    if (value.is_number_unsigned()) {
        const uint64_t number = value.get<uint64_t>();
        if (number > static_cast<uint64_t>(kMax))
            return false;
        out = static_cast<Int>(number);
        return true;
    }
    // What arrives here is stored as signed, which is how the parser keeps negative whole numbers,
    // so both ends of the range are checked.
    if (value.is_number_integer()) {
        const int64_t number = value.get<int64_t>();
        if (number < static_cast<int64_t>(kMin) || number > static_cast<int64_t>(kMax))
            return false;
        out = static_cast<Int>(number);
        return true;
    }
    if (!value.is_number_float())
        return false;
    // Cut toward zero before the range check, so 2147483647.9 still fits 32 bits as 2147483647,
    // while 2147483648.0 is refused. NaN fails the comparisons below and is refused too.
    const double cut = std::trunc(value.get<double>());
    // -min is 2^31 or 2^63, both exact as doubles, unlike max.
    if (!(cut >= static_cast<double>(kMin) && cut < -static_cast<double>(kMin)))
        return false;
    out = static_cast<Int>(cut);
    return true;
}
}

bool ReadInt32(const nlohmann::json& value, int32_t& out)
{
    return ReadJsonInteger(value, out);
}

bool ReadInt64(const nlohmann::json& value, int64_t& out)
{
    return ReadJsonInteger(value, out);
}
}
}
