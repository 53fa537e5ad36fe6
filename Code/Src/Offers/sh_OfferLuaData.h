// The offer data as an offer script sees it, and script tables back as JSON. Both work in the current
// Lua state. Main thread only.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaObject.h"

#include <nlohmann/json.hpp>

namespace Skyhaul::Offers
{
struct OfferData;

// A new table: "id", "start_time", "end_time" and "forced" of the offer, then every top-level member of
// data under its own name (so data's "id" wins). Objects become tables by the same rule, numbers 32-bit
// integers, booleans and strings stay; arrays, nulls and binary values are left out.
Orvane::LuaObject ToLuaData(const nlohmann::json& data, const OfferData& offer);
// Keys read as strings; numbers become 32-bit JSON integers, tables nested objects; the rest is left out.
// A table met a second time (a cycle or a shared table) is left out. Anything but a table gives an
// empty object.
nlohmann::json FromLuaTable(const Orvane::LuaObject& table);
}
