// Offer amounts from the services and from scripts are brought into the 32-bit range by clamping, so a
// huge or fractional value never wraps. Not-a-number reads 0.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>

namespace Skyhaul::Offers
{
int32_t ClampToInt32(double number);
int32_t ClampToInt32(int64_t number);
// A JSON number of any kind; 0 for any other value.
int32_t ClampToInt32(const nlohmann::json& number);
}
