// The scripts' way from a layout object's base handle to the handle of its own kind, and from a text
// source's handle to its kind's: one stateless helper per application, published to scripts as
// "LayoutHelper". A cast whose object is not of the asked kind gives nil.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"

namespace Orvane
{
struct LuaClassDef;
}

namespace Orvane::Layout
{
class CLayoutHelper : public LuaExposed<CLayoutHelper>
{
public:
    // The name scripts find the helper under in the system table.
    static constexpr const char* kGlobalName = "LayoutHelper";

    static const LuaClassDef& GetLuaClassDef();
};
}
