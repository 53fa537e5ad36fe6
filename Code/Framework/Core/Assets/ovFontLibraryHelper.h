// The text system as scripts see it, under the global "FontLibrary" ("Orvane::FontLibraryHelper"):
// named replacement texts for {use:name:} and named sprites for {sprite:name:}. The application makes
// one over the text system when it registers its script globals and deletes it with itself. A name
// keeps its first text or sprite. Main thread only.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"

namespace Plinth::Text
{
class TextSystem;
}

namespace Orvane
{
class FontLibraryHelper : public LuaExposed<FontLibraryHelper>
{
public:
    // The text system must outlive the helper.
    explicit FontLibraryHelper(Plinth::Text::TextSystem* system);
    static const LuaClassDef& GetLuaClassDef();

    // Stores the text as it stands: markup in it is not parsed, its braces show as written, so a name
    // a player typed can never open a tag.
    void SetReplacement(const char* name, const char* text);
    // A sprite of the whole texture of the texture resource, one unit high; false (changing nothing)
    // when there is no resource manager, no loaded texture resource of that name or the name exists.
    bool SetSprite(const char* name, const char* textureResource);

private:
    Plinth::Text::TextSystem* m_System;
};
}
