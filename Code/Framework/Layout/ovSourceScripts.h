// The script methods the image and text sources share: GetThis, which pushes the handle of the
// source's most derived exposed class, GetBaseObject and GetTypeID. For the sources' _lua files.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaBinding.h"

namespace Orvane::Layout
{
// What GetThis returns to the binding: the source whose virtual GetThis gives the value to push.
template <class Base> struct TThisHandle
{
    Base* source;
};

template <class Base, class C> TThisHandle<Base> ThisOf(C* source)
{
    return TThisHandle<Base>{source};
}

template <class Base, class C> Base* BaseOf(C* source)
{
    return source;
}

template <class Base> int TypeIdOf(Base* source)
{
    return source->GetTypeID();
}
}

namespace Orvane
{
template <class Base> struct LuaResult<Layout::TThisHandle<Base>>
{
    static void Push(lua_State* l, const Layout::TThisHandle<Base>& value)
    {
        const LuaObject handle = value.source->GetThis();
        handle.Push(l);
    }
};
}
