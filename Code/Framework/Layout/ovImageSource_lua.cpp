// The script side of the image sources: the base table with the kind id and GetThis, which reaches
// the handle of the most derived exposed class, and the two kinds' tables with GetBaseObject.
#include "Framework/Layout/ovImageFromAtlas.h"
#include "Framework/Layout/ovImageFromTexture.h"
#include "Framework/Layout/ovSourceScripts.h"

namespace Orvane::Layout
{
const LuaClassDef& ImageSource::GetLuaClassDef()
{
    static const LuaClassDef def = LuaClassBuilder<ImageSource>("Orvane::Layout::ImageSource")
                                       .Function("GetTypeID", &TypeIdOf<ImageSource>)
                                       .Function("GetThis", &ThisOf<ImageSource, ImageSource>)
                                       .Build();
    return def;
}

const LuaClassDef& ImageFromAtlas::GetLuaClassDef()
{
    static const LuaClassDef def = LuaClassBuilder<ImageFromAtlas>("Orvane::Layout::ImageFromAtlas")
                                       .Function("GetBaseObject", &BaseOf<ImageSource, ImageFromAtlas>)
                                       .Function("GetThis", &ThisOf<ImageSource, ImageFromAtlas>)
                                       .Build();
    return def;
}

const LuaClassDef& ImageFromTexture::GetLuaClassDef()
{
    static const LuaClassDef def = LuaClassBuilder<ImageFromTexture>("Orvane::Layout::ImageFromTexture")
                                       .Function("GetBaseObject", &BaseOf<ImageSource, ImageFromTexture>)
                                       .Function("GetThis", &ThisOf<ImageSource, ImageFromTexture>)
                                       .Build();
    return def;
}
}
