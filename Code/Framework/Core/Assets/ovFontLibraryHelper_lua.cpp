// The script side of the font library helper: the method table of "FontLibrary".
#include "Framework/Core/Assets/ovFontLibraryHelper.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"

namespace Orvane
{
namespace
{
// Scripts get no answer; a texture that is not there leaves the sprite table as it was.
void SetSpriteFromScript(FontLibraryHelper* helper, const char* name, const char* textureResource)
{
    helper->SetSprite(name, textureResource);
}
}

const LuaClassDef& FontLibraryHelper::GetLuaClassDef()
{
    static const LuaClassDef def = LuaClassBuilder<FontLibraryHelper>("Orvane::FontLibraryHelper")
                                       .Method("SetReplacement", &FontLibraryHelper::SetReplacement)
                                       .SelfFunction("SetSprite", &SetSpriteFromScript)
                                       .Build();
    return def;
}
}
