/*
 * Brings doubles, 64-bit integers and JSON numbers into the 32-bit range, with the JSON form
 * choosing the right conversion by the kind of number stored.
 */
#include "Src/Offers/sh_OfferNumbers.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace Skyhaul::Offers
{
namespace
{
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
}

int32_t ClampToInt32(double number)
{
    // Not-a-number fails both range tests below and would reach the cast, which is undefined for
    // it.
    if (std::isnan(number))
        return 0;
    if (number <= static_cast<double>(kMin))
        return kMin;
    if (number >= static_cast<double>(kMax))
        return kMax;
    // Drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<int32_t>(number);
}

int32_t ClampToInt32(int64_t number)
{
    return number < kMin ? kMin : number > kMax ? kMax : static_cast<int32_t>(number);
}

int32_t ClampToInt32(const nlohmann::json& number)
{
    // Unsigned goes first, as is_number_integer() accepts it too and a huge value would turn
    // negative as int64_t.
    if (number.is_number_unsigned()) {
        const uint64_t value = number.get<uint64_t>();
        return value > static_cast<uint64_t>(kMax) ? kMax : static_cast<int32_t>(value);
    }
    if (number.is_number_integer())
        return ClampToInt32(number.get<int64_t>());
    if (number.is_number_float())
        return ClampToInt32(number.get<double>());
    return 0;
}
}
