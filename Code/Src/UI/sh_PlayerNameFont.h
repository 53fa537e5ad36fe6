// Player names in any script: the fallback table of system fonts built at game start, and the markup
// that draws each character of a name with the font that covers it. The system font folders and file
// names come from the program's settings file (Platform::BundleSettings). Main thread only.
#pragma once

#include "Framework/Resources/ovResourceReference.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Orvane
{
class CResourceFont;
namespace Layout
{
class CTextObject;
}
}

namespace Skyhaul
{
// What a player name shows: markup text plus the fallback fonts it needs kept loaded.
struct PlayerNameText
{
    std::string text;                             // UTF-8 markup
    std::vector<Orvane::ResourceReference> fonts; // one per fallback font tag inserted
};

// Vertical metrics of a font face at one pixel size.
struct FallbackFontMetrics
{
    int32_t ascender = 0;
    int32_t descender = 0;
    int32_t top = 0;
    int32_t bottom = 0;
    int32_t lineHeight = 0;

    int32_t GetExtent() const { return top - bottom > lineHeight ? top - bottom : lineHeight; }
};

// Builds the process-wide fallback table (sh_FontFallbackTable.h) from the system font folders.
void BuildFontFallbackTable();
// The file name of the platform's system UI font (a setting).
std::string GetSystemFontFileName();
// The ascending code points the font's first face maps to a glyph; empty for formats other than
// FreeType and platform fonts, and for a font without a face.
std::vector<uint32_t> GetFontCoverage(const Orvane::CResourceFont* font);
// False for formats other than FreeType and platform fonts and for a font without a face.
bool GetFontMetrics(const Orvane::CResourceFont* font, uint32_t pixelSize, FallbackFontMetrics& out);

// Code points 32 and up, except the emoji skin-tone modifiers and variation selector 16.
bool IsNameCharacterAllowed(uint32_t codePoint);
// Per user-perceived character: kept whole when all its code points are allowed, else cut to its
// first code point, or dropped when that one is the disallowed one.
std::u32string StripDisallowedCharacters(const std::string& utf8Name);
// The name as markup: each run of characters the fallback table covers inside its font's tags, "?"
// for a character no font covers, and every "{" written as a literal brace.
PlayerNameText MakePlayerNameText(const std::string& utf8Name);
// Writes the name's markup into the text object as its whole text, however long: a cut could end the
// markup inside a tag. Null does nothing.
void ShowPlayerNameText(Orvane::Layout::CTextObject* object, const PlayerNameText& name);

// Undoes the request, unloads the font (its listeners hear it) and deletes it through the running
// resource manager, which then holds nothing under its name. Null does nothing; without a resource
// manager the font is released and unloaded but stays registered.
void DestroyFontResource(Orvane::CResourceFont* font);
}
