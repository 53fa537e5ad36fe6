// Player-name font fallback table.
#include "Src/UI/sh_PlayerNameFontFallback.h"

#include "Src/UI/sh_PlayerNameFont.h"

#include <vector>

namespace Skyhaul
{
namespace
{
bool g_PlayerNameFallbackBuilt = false;
std::vector<Orvane::CResourceFont*> g_PlayerNameFallbackFonts;
}

// TODO: create the fallback fonts here once player names get their fallback markup; nothing reads the
// table before then.
void PlayerNameFontFallback::Build()
{
    if (g_PlayerNameFallbackBuilt)
        return;
    g_PlayerNameFallbackBuilt = true;
}

void PlayerNameFontFallback::Clear()
{
    for (Orvane::CResourceFont* font : g_PlayerNameFallbackFonts)
        DestroyFontResource(font);
    g_PlayerNameFallbackFonts.clear();
    g_PlayerNameFallbackBuilt = false;
}
}
