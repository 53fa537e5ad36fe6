// What the method tables of the render-object classes share: the argument kinds that scripts may pass
// anything for (methods taking a single string or integer do not check it) and the resource methods,
// which give the defaults on an object without layout object instead of stopping the game. Include it
// from binding sources only: it brings in the Lua headers.
#pragma once

#include "Core/Render/RenderObject/sh_IRenderObject.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"

#include <cstdint>

namespace KettleCore
{
namespace Render
{
namespace LuaArgument
{
// Null unless the value is a string or a number (which reads as its text).
struct AnyText
{
    const char* text;
};

// Absent unless the value is a number with an integer value that an int32_t holds.
struct AnyInteger
{
    bool present;
    int32_t value;
};
}

// A class's own handle handing out the handle of its base object.
namespace LuaBase
{
template <typename T> IRenderObject* GetBaseObject(T* object)
{
    return object;
}
}

namespace LuaResources
{
inline bool ResourcesAvailable(IRenderObject* object)
{
    return object->GetLayoutObject() && object->ResourcesAvailable();
}

inline void RequestResources(IRenderObject* object)
{
    if (object->GetLayoutObject())
        object->RequestResources();
}

inline void ReleaseResources(IRenderObject* object)
{
    if (object->GetLayoutObject())
        object->ReleaseResources();
}
}
}
}

namespace Orvane
{
template <> struct LuaParameter<KettleCore::Render::LuaArgument::AnyText>
{
    using Value = KettleCore::Render::LuaArgument::AnyText;
    static bool Check(lua_State*, int) { return true; }
    static Value Get(lua_State* l, int index)
    {
        return Value{lua_isstring(l, index) ? lua_tolstring(l, index, nullptr) : nullptr};
    }
    static bool TryGet(lua_State* l, int index, Value& out)
    {
        out = Get(l, index);
        return true;
    }
    static const char* TypeName() { return "const char*"; }
};

template <> struct LuaParameter<KettleCore::Render::LuaArgument::AnyInteger>
{
    using Value = KettleCore::Render::LuaArgument::AnyInteger;
    static bool Check(lua_State*, int) { return true; }
    static Value Get(lua_State* l, int index)
    {
        int isInteger = 0;
        const lua_Integer value = lua_tointegerx(l, index, &isInteger);
        const bool fits = value >= INT32_MIN && value <= INT32_MAX;
        return Value{isInteger != 0 && fits, fits ? static_cast<int32_t>(value) : 0};
    }
    static bool TryGet(lua_State* l, int index, Value& out)
    {
        out = Get(l, index);
        return true;
    }
    static const char* TypeName() { return "int"; }
};
}
