// The text system's instance and its members.
#include "Plinth/TextView/TextSystem.h"

#include "Plinth/Feature.h"
#include "Plinth/Plinth.h"
#include "Plinth/TextView/AttributedText.h"
#include "Plinth/TextView/AttributedTextParser.h"
#include "Plinth/TextView/FontRegistry.h"
#include "Plinth/TextView/GlyphCache.h"
#include "Plinth/TextView/GlyphDrawer.h"
#include "Plinth/TextView/GlyphLayoutCache.h"
#include "Plinth/TextView/GlyphLookupCache.h"
#include "Plinth/TextView/LengthUnits.h"
#include "Plinth/TextView/NamedColors.h"
#include "Plinth/TextView/ReplacementCache.h"
#include "Plinth/TextView/SpriteTable.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace Plinth::Text
{
namespace
{
// Owns the system: set only by Create and cleared only by Destroy, with no locking around either.
TextSystem* g_Instance = nullptr;
}

TextSystem::TextSystem() = default;

// The resets are explicit because implicit destruction would run after this body, so after
// FT_Done_FreeType, and in reverse order of declaration. Members that were never made are null,
// and resetting them does nothing. Instance still returns this object meanwhile, so code run from
// a member's destructor should use the Peek operations: a Get on a member already reset would make
// it anew.
TextSystem::~TextSystem()
{
    // Members go in the order they were made, the FreeType library after every font.
    m_Parser.reset();
    m_NamedColors.reset();
    m_FontRegistry.reset();
    m_GlyphCache.reset();
    m_GlyphLayoutCache.reset();
    m_ReplacementCache.reset();
    m_SpriteTable.reset();
    m_GlyphLookupCache.reset();
    m_GlyphDrawer.reset();
    m_ErrorAttributeFactory.reset();
    m_LengthUnits.reset();
    // Null when FT_Init_FreeType failed in Create, and then there is no library to release.
    if (m_FreeType != nullptr)
        FT_Done_FreeType(m_FreeType);
}

int TextSystem::Create()
{
    if (g_Instance != nullptr)
        return 0;
    auto* system = new TextSystem();
    FT_Library library = nullptr;
    const FT_Error error = FT_Init_FreeType(&library);
    // The instance is published even after a failure, so the members that need no FreeType library
    // still work; callers learn of the failure from the returned code.
    system->m_FreeType = error == 0 ? library : nullptr;
    g_Instance = system;
    return error;
}

void TextSystem::Destroy()
{
    if (g_Instance == nullptr)
        return;
    delete g_Instance;
    // Cleared only after the delete, so destructors run by it can still reach the system.
    g_Instance = nullptr;
    Feature::ClearRegistry();
}

TextSystem* TextSystem::Instance()
{
    return g_Instance;
}

AttributedTextParser* TextSystem::GetAttributedTextParser()
{
    // The pointer is set before the tags are registered, so a nested call during registration
    // would get this same parser instead of starting a second one. The tags are registered once
    // per parser.
    if (!m_Parser) {
        m_Parser = std::make_unique<AttributedTextParser>();
        m_Parser->RegisterBuiltinTags();
    }
    return m_Parser.get();
}

NamedColors* TextSystem::GetNamedColors()
{
    if (!m_NamedColors) {
        m_NamedColors = std::make_unique<NamedColors>();
        m_NamedColors->Fill();
    }
    return m_NamedColors.get();
}

Font::FontRegistry* TextSystem::GetFontRegistry()
{
    if (!m_FontRegistry)
        m_FontRegistry = std::make_unique<Font::FontRegistry>();
    return m_FontRegistry.get();
}

Font::GlyphCache* TextSystem::GetGlyphCache()
{
    if (!m_GlyphCache)
        m_GlyphCache = std::make_unique<Font::GlyphCache>(kDefaultGlyphCacheSize, kDefaultGlyphCacheSize,
                                                          kDefaultGlyphCacheMargin);
    return m_GlyphCache.get();
}

void TextSystem::SetGlyphCache(Font::GlyphCache* cache)
{
    // GetGlyphCache hands out raw pointers, so replacing an existing cache would leave them
    // dangling. A custom cache therefore has to be installed before the first GetGlyphCache call,
    // which would make the default one.
    PLINTH_ASSERT(!m_GlyphCache);
    m_GlyphCache.reset(cache);
}

GlyphLayoutCache* TextSystem::GetGlyphLayoutCache()
{
    if (!m_GlyphLayoutCache)
        m_GlyphLayoutCache = std::make_unique<GlyphLayoutCache>();
    return m_GlyphLayoutCache.get();
}

ReplacementCache* TextSystem::GetReplacementCache()
{
    if (!m_ReplacementCache)
        m_ReplacementCache = std::make_unique<ReplacementCache>();
    return m_ReplacementCache.get();
}

SpriteTable* TextSystem::GetSpriteTable()
{
    if (!m_SpriteTable)
        m_SpriteTable = std::make_unique<SpriteTable>();
    return m_SpriteTable.get();
}

GlyphLookupCache* TextSystem::GetGlyphLookupCache()
{
    if (!m_GlyphLookupCache)
        m_GlyphLookupCache = std::make_unique<GlyphLookupCache>();
    return m_GlyphLookupCache.get();
}

GlyphDrawer* TextSystem::GetGlyphDrawer()
{
    if (!m_GlyphDrawer)
        m_GlyphDrawer = std::make_unique<GlyphDrawer>();
    return m_GlyphDrawer.get();
}

ErrorAttributeFactory* TextSystem::GetErrorAttributeFactory()
{
    if (!m_ErrorAttributeFactory)
        m_ErrorAttributeFactory = std::make_unique<ErrorAttributeFactory>();
    return m_ErrorAttributeFactory.get();
}

LengthUnits* TextSystem::GetLengthUnits()
{
    // Made and filled once; later calls return the same table without filling it again.
    if (!m_LengthUnits) {
        m_LengthUnits = std::make_unique<LengthUnits>();
        m_LengthUnits->Fill();
    }
    return m_LengthUnits.get();
}
}
