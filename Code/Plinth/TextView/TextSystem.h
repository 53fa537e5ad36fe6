// The one process-wide holder of what every text on screen shares: the FreeType library, the markup
// parser, the named colours, the font registry, the glyph cache, the glyph layout and lookup caches,
// the replacement cache, the sprite table, the glyph drawer, the error-attribute factory and the length
// units. The asset module creates it at start-up and destroys it at shutdown, after every font resource is
// gone; everything else reaches it through Instance. Destroying it empties the feature registry as well.
//
// Each member is null until made: a Get operation makes it on first use, a Peek operation only
// looks. The glyph cache and the glyph drawer make GL objects, so they are made with the GL context
// current. Main thread only.
#pragma once

#include <memory>

struct FT_LibraryRec_;

namespace Plinth::Font
{
class FontRegistry;
class GlyphCache;
}

namespace Plinth::Text
{
class AttributedTextParser;
class ErrorAttributeFactory;
class GlyphDrawer;
class GlyphLayoutCache;
class GlyphLookupCache;
class LengthUnits;
class NamedColors;
class ReplacementCache;
class SpriteTable;

class TextSystem
{
public:
    // Atlas size and packing margin of the glyph cache made on first use.
    static constexpr unsigned kDefaultGlyphCacheSize = 512;
    static constexpr int kDefaultGlyphCacheMargin = 1;

    // Makes the instance unless one exists and starts its FreeType library; returns FreeType's error
    // code (0 when the instance already existed). After a failure the library is null and every
    // FreeType font opens without a face.
    static int Create();
    // Deletes the instance, when there is one, and clears the feature registry.
    static void Destroy();
    // Null before Create and after Destroy.
    static TextSystem* Instance();

    FT_LibraryRec_* GetFreeTypeLibrary() const { return m_FreeType; }

    // With the built-in tags registered.
    AttributedTextParser* GetAttributedTextParser();
    AttributedTextParser* PeekAttributedTextParser() const { return m_Parser.get(); }
    // Filled with the 148 colour names.
    NamedColors* GetNamedColors();
    Font::FontRegistry* GetFontRegistry();
    Font::FontRegistry* PeekFontRegistry() const { return m_FontRegistry.get(); }
    // A cache of kDefaultGlyphCacheSize square with kDefaultGlyphCacheMargin unless one was set.
    Font::GlyphCache* GetGlyphCache();
    Font::GlyphCache* PeekGlyphCache() const { return m_GlyphCache.get(); }
    // Installs a cache made by the caller, which the text system owns from then on; only before any
    // cache exists (fatal otherwise).
    void SetGlyphCache(Font::GlyphCache* cache);
    GlyphLayoutCache* GetGlyphLayoutCache();
    // The named texts of {use:name:}; empty until entries are added.
    ReplacementCache* GetReplacementCache();
    SpriteTable* GetSpriteTable();
    SpriteTable* PeekSpriteTable() const { return m_SpriteTable.get(); }
    GlyphLookupCache* GetGlyphLookupCache();
    GlyphDrawer* GetGlyphDrawer();
    // Without a function until one is set.
    ErrorAttributeFactory* GetErrorAttributeFactory();
    // Filled with "px", "em", "vw" and "vh".
    LengthUnits* GetLengthUnits();

    ~TextSystem();
    TextSystem(const TextSystem&) = delete;
    TextSystem& operator=(const TextSystem&) = delete;

private:
    TextSystem();

    FT_LibraryRec_* m_FreeType = nullptr;
    std::unique_ptr<AttributedTextParser> m_Parser;
    std::unique_ptr<NamedColors> m_NamedColors;
    std::unique_ptr<Font::FontRegistry> m_FontRegistry;
    std::unique_ptr<Font::GlyphCache> m_GlyphCache;
    std::unique_ptr<GlyphLayoutCache> m_GlyphLayoutCache;
    std::unique_ptr<ReplacementCache> m_ReplacementCache;
    std::unique_ptr<SpriteTable> m_SpriteTable;
    std::unique_ptr<GlyphLookupCache> m_GlyphLookupCache;
    std::unique_ptr<GlyphDrawer> m_GlyphDrawer;
    std::unique_ptr<ErrorAttributeFactory> m_ErrorAttributeFactory;
    std::unique_ptr<LengthUnits> m_LengthUnits;
};
}
