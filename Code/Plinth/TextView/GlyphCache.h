// The shared store of every glyph image that text draws: an 8-bit alpha atlas for coverage glyphs
// and an RGBA atlas for colour glyphs, two named textures ("Font:GlyphCache", "Font:ColorGlyphCache")
// of one size, each packed by its own skyline packer. An image is rendered and uploaded once and then
// found by its key. The cache is only emptied as a whole (Clear, Resize), which bumps its
// generation: layouts that remember an older generation refer to entries that no longer exist and
// must be laid out again. A full atlas makes Add fail; nothing is evicted.
//
// Needs the GL context and video memory; main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace Plinth::VideoMemory
{
class CTextureBase;
}

namespace Plinth::Font
{
struct GlyphImage;
class SkylineBottomLeft;

struct GlyphKey
{
    uint32_t fontIndex = 0;
    uint32_t pixelSize = 0;
    uint32_t glyphIndex = 0;
    // Empty for an unblurred glyph.
    std::set<uint32_t> blurRadii;
    // 0 for the glyph itself, else the stroke width of an outline image.
    uint32_t outlineWidth = 0;

    // By glyph index, pixel size, font index, blur radii (lexicographic), outline width.
    bool operator<(const GlyphKey& other) const;
    bool operator==(const GlyphKey& other) const;
    bool operator!=(const GlyphKey& other) const { return !(*this == other); }
};

struct GlyphCacheEntry
{
    VideoMemory::CTextureBase* atlas = nullptr;
    bool isColour = false;
    // Top-left pixel in the atlas.
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t advance = 0;
    int32_t left = 0;
    int32_t top = 0;
    bool rotated = false;
};

class GlyphCache
{
public:
    // What Find and Add give for an absent key, a present key or a full atlas.
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    static constexpr const char* kAlphaAtlasName = "Font:GlyphCache";
    static constexpr const char* kColourAtlasName = "Font:ColorGlyphCache";

    // Both atlases width x height, zero-filled; margin pixels kept free around every image.
    GlyphCache(uint32_t width, uint32_t height, int32_t margin);
    ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    uint32_t Find(const GlyphKey& key) const;
    // No check: the index comes from Find or Add.
    const GlyphCacheEntry& GetEntry(uint32_t index) const { return m_Entries[index]; }
    // Places, uploads and records the image; kNone, with nothing changed, when the key is present or
    // the image does not fit its atlas. Entry indices are 0, 1, 2 ... in order of addition.
    uint32_t Add(const GlyphKey& key, const GlyphImage& image);
    // Empties the cache and re-creates both atlases at the new size (contents undefined until drawn
    // over); bumps the generation.
    void Resize(uint32_t width, uint32_t height);
    // Empties the cache and zero-fills both atlases; bumps the generation.
    void Clear();
    // 1 after construction; grows by one on every Resize and Clear.
    uint32_t GetGeneration() const { return m_Generation; }

    uint32_t GetEntryCount() const { return static_cast<uint32_t>(m_Entries.size()); }
    uint32_t GetWidth() const;
    uint32_t GetHeight() const;
    VideoMemory::CTextureBase* GetAlphaAtlas() const { return m_AlphaAtlas; }
    VideoMemory::CTextureBase* GetColourAtlas() const { return m_ColourAtlas; }
    // Occupied share of the alpha (false) or colour (true) atlas.
    float GetOccupancy(bool colour) const;

private:
    // The entries of unblurred keys found last, direct-mapped, in front of the index: a text laid
    // out again finds its glyphs without walking the index's keys. Emptied with the cache.
    struct MemoSlot
    {
        uint32_t fontIndex = 0;
        uint32_t pixelSize = 0;
        uint32_t glyphIndex = 0;
        uint32_t outlineWidth = 0;
        uint32_t entry = kNone;
    };
    static constexpr size_t kMemoSlots = 1024;
    static size_t MemoSlotOf(const GlyphKey& key);
    void ForgetMemo();

    uint32_t m_Generation = 1;
    mutable std::vector<MemoSlot> m_Memo;
    VideoMemory::CTextureBase* m_AlphaAtlas = nullptr;
    VideoMemory::CTextureBase* m_ColourAtlas = nullptr;
    std::map<GlyphKey, uint32_t> m_Index;
    std::vector<GlyphCacheEntry> m_Entries;
    std::unique_ptr<SkylineBottomLeft> m_AlphaPacker;
    std::unique_ptr<SkylineBottomLeft> m_ColourPacker;
};
}
