// The script side of the image sources: the base table with the kind id and GetThis, which reaches
// the handle of the most derived exposed class, and the two kinds' tables with GetBaseObject.
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Layout/ovImageFromAtlas.h"
#include "Framework/Layout/ovImageFromTexture.h"

namespace Orvane::Layout
{
namespace
{
// What GetThis returns to the binding: the source whose virtual GetThis gives the value to push.
struct SThisHandle
{
    ImageSource* source;
};
}
}

namespace Orvane
{
template <> struct LuaResult<Layout::SThisHandle>
{
    static void Push(lua_State* l, const Layout::SThisHandle& value)
    {
        const LuaObject handle = value.source->GetThis();
        handle.Push(l);
    }
};
}

namespace Orvane::Layout
{
namespace
{
int TypeIdOf(ImageSource* source)
{
    return source->GetTypeID();
}

template <class C> SThisHandle ThisOf(C* source)
{
    return SThisHandle{source};
}

template <class C> ImageSource* BaseOf(C* source)
{
    return source;
}
}

const LuaClassDef& ImageSource::GetLuaClassDef()
{
    static const LuaClassDef def = LuaClassBuilder<ImageSource>("Orvane::Layout::ImageSource")
                                       .Function("GetTypeID", &TypeIdOf)
                                       .Function("GetThis", &ThisOf<ImageSource>)
                                       .Build();
    return def;
}

const LuaClassDef& ImageFromAtlas::GetLuaClassDef()
{
    static const LuaClassDef def = LuaClassBuilder<ImageFromAtlas>("Orvane::Layout::ImageFromAtlas")
                                       .Function("GetBaseObject", &BaseOf<ImageFromAtlas>)
                                       .Function("GetThis", &ThisOf<ImageFromAtlas>)
                                       .Build();
    return def;
}

const LuaClassDef& ImageFromTexture::GetLuaClassDef()
{
    static const LuaClassDef def = LuaClassBuilder<ImageFromTexture>("Orvane::Layout::ImageFromTexture")
                                       .Function("GetBaseObject", &BaseOf<ImageFromTexture>)
                                       .Function("GetThis", &ThisOf<ImageFromTexture>)
                                       .Build();
    return def;
}
}
