// Runs an offer's downloaded script: compiled as text only (a precompiled chunk is refused by the
// engine for anything but the game's installed data) in an environment without the file, process,
// module and loader libraries; every other global reads through. Main thread only.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaObject.h"

#include <cstdint>

namespace Orvane
{
class CScript;
}

namespace Skyhaul::Offers
{
// The names an offer script cannot reach.
constexpr const char* kBlockedGlobals[] = {"io",   "os",       "package", "debug",
                                           "load", "loadfile", "dofile",  "require"};

// The chunk's one result (the offer's module), invalid when the script is missing, does not compile,
// fails or returns nothing.
Orvane::LuaObject RunOfferScript(Orvane::CScript* script);
// A Lua integer in the current state.
Orvane::LuaObject LuaInteger(int32_t value);
}
