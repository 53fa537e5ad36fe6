// Reads of server entries that fail with the JSON library's exceptions instead of undefined casts.
#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace Nimbrel
{
namespace Context
{
// A number or boolean as a signed 32-bit integer, a float truncated. type_error for any other kind,
// out_of_range for a value beyond 32 bits.
inline int32_t ReadInt32(const nlohmann::json& value)
{
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    if (value.is_number_unsigned()) {
        if (value.get<uint64_t>() <= static_cast<uint64_t>(kMax))
            return static_cast<int32_t>(value.get<uint64_t>());
    } else if (value.is_number_integer()) {
        const int64_t number = value.get<int64_t>();
        if (number >= kMin && number <= kMax)
            return static_cast<int32_t>(number);
    } else if (value.is_number_float()) {
        const double number = std::trunc(value.get<double>());
        if (std::isfinite(number) && number >= static_cast<double>(kMin) &&
            number <= static_cast<double>(kMax))
            return static_cast<int32_t>(number);
    } else {
        throw nlohmann::json::type_error::create(
            302, std::string("type must be number, but is ") + value.type_name(), &value);
    }
    throw nlohmann::json::out_of_range::create(406, "number out of the 32-bit range", &value);
}

// Integers as the JSON library converts them (a negative one wraps); a float truncated, refused
// beyond the unsigned range, where the conversion has no defined result.
inline uint64_t ReadUnsigned64(const nlohmann::json& value)
{
    if (!value.is_number_float())
        return value.get<uint64_t>();
    const double number = std::trunc(value.get<double>());
    if (!(number >= 0.0 && number < 18446744073709551616.0))
        throw nlohmann::json::out_of_range::create(406, "number out of the unsigned 64-bit range", &value);
    return static_cast<uint64_t>(number);
}
}
}
