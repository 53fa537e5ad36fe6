// The glyph cache.
#include "Plinth/TextView/GlyphCache.h"

#include "Plinth/Plinth.h"
#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/PxVM_Data.h"
#include "Plinth/PxVM_Texture.h"
#include "Plinth/TextView/IFont.h"
#include "Plinth/TextView/SkylineBottomLeft.h"

#include <tuple>

namespace Plinth::Font
{
namespace
{
// The atlases belong to the engine's own texture group.
constexpr uint32_t kAtlasGroup = 0;

// The atlases are held as base pointers, but uploading, resizing and clearing are done through
// CTexture.
VideoMemory::CTexture* Editable(VideoMemory::CTextureBase* atlas)
{
    auto* texture = dynamic_cast<VideoMemory::CTexture*>(atlas);
    PLINTH_ASSERT(texture != nullptr);
    return texture;
}
}

// Must look at the same fields as operator==. A field missing here would make two different images
// share one entry. The integers come first, so the sets are compared only between keys that agree
// on glyph, size and font.
bool GlyphKey::operator<(const GlyphKey& other) const
{
    return std::tie(glyphIndex, pixelSize, fontIndex, blurRadii, outlineWidth) <
           std::tie(other.glyphIndex, other.pixelSize, other.fontIndex, other.blurRadii, other.outlineWidth);
}

bool GlyphKey::operator==(const GlyphKey& other) const
{
    return std::tie(glyphIndex, pixelSize, fontIndex, blurRadii, outlineWidth) ==
           std::tie(other.glyphIndex, other.pixelSize, other.fontIndex, other.blurRadii, other.outlineWidth);
}

GlyphCache::GlyphCache(uint32_t width, uint32_t height, int32_t margin)
    : m_AlphaPacker(std::make_unique<SkylineBottomLeft>(width, height, margin)),
      m_ColourPacker(std::make_unique<SkylineBottomLeft>(width, height, margin))
{
    // Gives the memo its full size. Find indexes it without a check, so this has to happen before
    // the first lookup.
    ForgetMemo();
    m_AlphaAtlas = VideoMemory::AcquireTexture(kAtlasGroup, kAlphaAtlasName,
                                               new VideoMemory::CDataAlpha(width, height), true);
    m_ColourAtlas = VideoMemory::AcquireTexture(kAtlasGroup, kColourAtlasName,
                                                new VideoMemory::CDataRGBAMut(width, height), true);
}

GlyphCache::~GlyphCache()
{
    VideoMemory::ReleaseTexture(kAtlasGroup, m_AlphaAtlas);
    VideoMemory::ReleaseTexture(kAtlasGroup, m_ColourAtlas);
}

// Only called for keys without blur, so the radii are left out. The slot comes from the upper half
// of the product mix, where all lower bits of the inputs have had an effect.
size_t GlyphCache::MemoSlotOf(const GlyphKey& key)
{
    const uint32_t mixed = key.glyphIndex * 0x9E3779B1u ^ key.fontIndex * 0x85EBCA77u ^
                           key.pixelSize * 0xC2B2AE35u ^ key.outlineWidth * 0x27D4EB2Fu;
    return (mixed >> 16) % kMemoSlots;
}

void GlyphCache::ForgetMemo()
{
    m_Memo.assign(kMemoSlots, MemoSlot{});
}

// Looks in the memo first and walks the map only on a miss. Although const, it writes to the memo,
// so even concurrent lookups would need a lock.
uint32_t GlyphCache::Find(const GlyphKey& key) const
{
    MemoSlot* slot = nullptr;
    if (key.blurRadii.empty()) {
        slot = &m_Memo[MemoSlotOf(key)];
        // Different keys can share a slot, so all four fields are compared and not just the slot
        // number.
        if (slot->entry != kNone && slot->glyphIndex == key.glyphIndex && slot->fontIndex == key.fontIndex &&
            slot->pixelSize == key.pixelSize && slot->outlineWidth == key.outlineWidth)
            return slot->entry;
    }
    const auto it = m_Index.find(key);
    // A miss is not remembered, which is why Add can leave the memo alone: no slot can claim that
    // a key is absent.
    if (it == m_Index.end())
        return kNone;
    if (slot != nullptr)
        *slot = MemoSlot{key.fontIndex, key.pixelSize, key.glyphIndex, key.outlineWidth, it->second};
    return it->second;
}

uint32_t GlyphCache::Add(const GlyphKey& key, const GlyphImage& image)
{
    const bool colour = image.isColour != 0;
    SkylineBottomLeft& packer = colour ? *m_ColourPacker : *m_AlphaPacker;
    VideoMemory::CTextureBase* atlas = colour ? m_ColourAtlas : m_AlphaAtlas;
    // Checked before the packer is asked, so a repeated key takes no room in the atlas.
    if (m_Index.find(key) != m_Index.end())
        return kNone;
    const BinPlacement placement = packer.Insert(BinSize{image.width, image.height});
    if (!placement.placed)
        return kNone;

    // The index is the entry's position in the vector, so it must be taken before the push below.
    const uint32_t index = static_cast<uint32_t>(m_Entries.size());
    m_Index.emplace(key, index);
    GlyphCacheEntry entry;
    entry.atlas = atlas;
    entry.isColour = colour;
    entry.x = static_cast<uint32_t>(placement.x);
    entry.y = static_cast<uint32_t>(placement.y);
    entry.width = image.width;
    entry.height = image.height;
    entry.advance = image.advanceX;
    entry.left = image.left;
    entry.top = image.top;
    entry.rotated = placement.rotated;
    m_Entries.push_back(entry);

    // An image without pixels, such as a space, still gets an entry for its advance, but there is
    // nothing to upload.
    if (image.width != 0 && image.height != 0) {
        // Widened to size_t before multiplying, so the product is not cut to 32 bits. Colour
        // images have four bytes per pixel, coverage images one.
        const size_t bytes = size_t(image.width) * image.height * (colour ? 4 : 1);
        PLINTH_ASSERT(image.pixels.size() >= bytes);
        Editable(atlas)->UpdateRegion(entry.x, entry.y, image.width, image.height, image.pixels.data());
    }
    return index;
}

// The memo, the index and the entries must go together, since the first two hold positions in the
// third. Packers and atlases get the same size, or placements would fall outside the texture.
void GlyphCache::Resize(uint32_t width, uint32_t height)
{
    ForgetMemo();
    m_Index.clear();
    m_Entries.clear();
    m_AlphaPacker->Reset(width, height);
    m_ColourPacker->Reset(width, height);
    Editable(m_AlphaAtlas)->Resize(width, height);
    Editable(m_ColourAtlas)->Resize(width, height);
    ++m_Generation;
}

void GlyphCache::Clear()
{
    ForgetMemo();
    m_Index.clear();
    m_Entries.clear();
    m_AlphaPacker->Clear();
    m_ColourPacker->Clear();
    Editable(m_AlphaAtlas)->ClearImage();
    Editable(m_ColourAtlas)->ClearImage();
    // Indices start again at 0 after this, so an old index may name a different glyph; only the
    // generation tells a layout that its indices are stale.
    ++m_Generation;
}

uint32_t GlyphCache::GetWidth() const
{
    // Both packers are created and reset with the same size, so one answers for both.
    return m_AlphaPacker->GetWidth();
}

uint32_t GlyphCache::GetHeight() const
{
    return m_AlphaPacker->GetHeight();
}

float GlyphCache::GetOccupancy(bool colour) const
{
    return (colour ? m_ColourPacker : m_AlphaPacker)->GetOccupancy();
}
}
