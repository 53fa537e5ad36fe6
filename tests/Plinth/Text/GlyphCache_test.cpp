// The glyph cache on Mesa: images placed by the skyline packer in their atlas, keys found again
// frame after frame, a full atlas refusing the image and changing nothing, and Clear and Resize
// emptying the cache under a new generation.
#include "Plinth/TextView/GlyphCache.h"

#include "Plinth/TextView/FreetypeFont.h"
#include "TextGL.h"

#include <set>
#include <string>
#include <vector>

namespace
{
namespace VM = Plinth::VideoMemory;
using Plinth::Font::GlyphCache;
using Plinth::Font::GlyphCacheEntry;
using Plinth::Font::GlyphImage;
using Plinth::Font::GlyphKey;
using Plinth::Text::TextSystem;

// Names a glyph of font 0 at 16 pixels and leaves the other key fields at their defaults. Two keys
// from here differ only by glyph index, so a test can change one more field and know that this
// field alone tells the keys apart.
GlyphKey Key(uint32_t glyph)
{
    GlyphKey key;
    key.fontIndex = 0;
    key.pixelSize = 16;
    key.glyphIndex = glyph;
    return key;
}

// Makes a fully covered image whose bearings and advance follow from its size, so an entry's
// fields can be checked: 8 x 8 gives left 1, top 8 and advance 10. A size of 0 x 0 gives no pixels
// but still an advance of 2.
GlyphImage Solid(uint32_t width, uint32_t height, bool colour = false)
{
    GlyphImage image;
    image.left = 1;
    image.top = int32_t(height);
    image.advanceX = int32_t(width) + 2;
    image.isColour = colour ? 1 : 0;
    image.width = width;
    image.height = height;
    // Colour images hold four bytes per pixel, coverage images one.
    image.pixels.assign(size_t(width) * height * (colour ? 4 : 1), 255);
    return image;
}

class GlyphCacheGL : public TextTest::TextGL
{
};

TEST_F(GlyphCacheGL, ImagesGoToTheirAtlasOncePerKey)
{
    // The last argument is the margin around each image: with 1 the first image lands at (1, 1),
    // not in the corner.
    GlyphCache cache(512, 512, 1);
    EXPECT_EQ(cache.GetGeneration(), 1u);
    ASSERT_NE(cache.GetAlphaAtlas(), nullptr);
    EXPECT_EQ(cache.GetAlphaAtlas()->GetWidth(), 512u);
    EXPECT_NE(cache.GetAlphaAtlas()->GetFlags() & VM::kTextureAlphaOnly, 0u);
    EXPECT_EQ(cache.GetColourAtlas()->GetFlags() & VM::kTextureAlphaOnly, 0u);
    EXPECT_TRUE(CachedAs(GlyphCache::kAlphaAtlasName, cache.GetAlphaAtlas()));
    EXPECT_TRUE(CachedAs(GlyphCache::kColourAtlasName, cache.GetColourAtlas()));

    EXPECT_EQ(cache.Find(Key(7)), GlyphCache::kNone);
    // Entry indices are handed out in the order of adding, from 0.
    EXPECT_EQ(cache.Add(Key(7), Solid(8, 8)), 0u);
    const GlyphCacheEntry& entry = cache.GetEntry(0);
    EXPECT_EQ(entry.atlas, cache.GetAlphaAtlas());
    EXPECT_FALSE(entry.isColour);
    EXPECT_EQ(entry.x, 1u);
    EXPECT_EQ(entry.y, 1u);
    EXPECT_EQ(entry.width, 8u);
    EXPECT_EQ(entry.height, 8u);
    EXPECT_EQ(entry.advance, 10);
    EXPECT_EQ(entry.left, 1);
    EXPECT_EQ(entry.top, 8);
    EXPECT_EQ(cache.Find(Key(7)), 0u);
    // A key that is already cached is refused even with a different image, so the first entry
    // stays and the count remains 1.
    EXPECT_EQ(cache.Add(Key(7), Solid(4, 4)), GlyphCache::kNone);
    EXPECT_EQ(cache.GetEntryCount(), 1u);

    // The colour atlas has a packer of its own.
    EXPECT_EQ(cache.Add(Key(8), Solid(8, 8, true)), 1u);
    EXPECT_EQ(cache.GetEntry(1).atlas, cache.GetColourAtlas());
    EXPECT_TRUE(cache.GetEntry(1).isColour);
    EXPECT_EQ(cache.GetEntry(1).x, 1u);
    EXPECT_EQ(cache.Add(Key(9), Solid(8, 8)), 2u);
    // The first image takes 8 + 2 * 1 = 10 columns with its margins, so the next one starts at 10
    // + 1 = 11. The colour image added in between did not move it.
    EXPECT_EQ(cache.GetEntry(2).x, 11u);

    // A space has no image and takes no room.
    EXPECT_EQ(cache.Add(Key(10), Solid(0, 0)), 3u);
    EXPECT_EQ(cache.GetEntry(3).x, 0u);
    EXPECT_EQ(cache.Add(Key(11), Solid(8, 8)), 4u);
    // One step of 10 after 11: the empty image used an entry index but no columns.
    EXPECT_EQ(cache.GetEntry(4).x, 21u);
}

// A 16 x 16 atlas takes four 6 x 6 images with their margins; the fifth does not fit and changes
// nothing until the cache is cleared.
TEST_F(GlyphCacheGL, AFullAtlasRefusesImagesUntilCleared)
{
    GlyphCache cache(16, 16, 1);
    // Each 6 x 6 image takes 8 x 8 with its margins, so a row of 16 holds two, at x 1 and 9, and a
    // second row starts at y 9.
    const uint32_t positions[][2] = {{1, 1}, {9, 1}, {1, 9}, {9, 9}};
    for (uint32_t i = 0; i < 4; ++i) {
        ASSERT_EQ(cache.Add(Key(i), Solid(6, 6)), i);
        EXPECT_EQ(cache.GetEntry(i).x, positions[i][0]);
        EXPECT_EQ(cache.GetEntry(i).y, positions[i][1]);
    }
    const float occupancy = cache.GetOccupancy(false);
    EXPECT_EQ(cache.Add(Key(4), Solid(6, 6)), GlyphCache::kNone);
    // Four blocks of 8 x 8 cover all 256 pixels, so not even one pixel with its margins finds
    // room.
    EXPECT_EQ(cache.Add(Key(4), Solid(1, 1)), GlyphCache::kNone);
    // A refused key must not stay in the index; otherwise the colour image below could not be
    // added under the same key.
    EXPECT_EQ(cache.Find(Key(4)), GlyphCache::kNone);
    EXPECT_EQ(cache.GetEntryCount(), 4u);
    EXPECT_EQ(cache.GetOccupancy(false), occupancy);
    EXPECT_EQ(cache.GetGeneration(), 1u);
    // The colour atlas still has room.
    EXPECT_EQ(cache.Add(Key(4), Solid(6, 6, true)), 4u);

    cache.Clear();
    EXPECT_EQ(cache.GetGeneration(), 2u);
    EXPECT_EQ(cache.GetEntryCount(), 0u);
    // Runs to 5 so that key 4, which lives in the colour atlas, is checked as well.
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(cache.Find(Key(i)), GlyphCache::kNone);
    EXPECT_EQ(cache.GetOccupancy(false), 0.0f);
    EXPECT_EQ(cache.Add(Key(5), Solid(6, 6)), 0u);
    EXPECT_EQ(cache.GetEntry(0).x, 1u);
    EXPECT_EQ(cache.GetEntry(0).y, 1u);
}

TEST_F(GlyphCacheGL, ResizeGrowsBothAtlasesUnderANewGeneration)
{
    GlyphCache cache(16, 16, 1);
    cache.Add(Key(0), Solid(6, 6));
    cache.Resize(64, 32);
    EXPECT_EQ(cache.GetGeneration(), 2u);
    EXPECT_EQ(cache.GetEntryCount(), 0u);
    EXPECT_EQ(cache.Find(Key(0)), GlyphCache::kNone);
    EXPECT_EQ(cache.GetWidth(), 64u);
    EXPECT_EQ(cache.GetHeight(), 32u);
    for (const VM::CTextureBase* atlas : {cache.GetAlphaAtlas(), cache.GetColourAtlas()}) {
        EXPECT_EQ(atlas->GetWidth(), 64u);
        EXPECT_EQ(atlas->GetHeight(), 32u);
    }
    // With margins this needs 42 x 22, which fits 64 x 32 but not the old 16 x 16, so the packer
    // must have taken the new size too.
    EXPECT_EQ(cache.Add(Key(1), Solid(40, 20)), 0u);
    cache.Clear();
    EXPECT_EQ(cache.GetGeneration(), 3u);
}

// Keys found before a Clear or Resize are not found after it, and many keys (more than the cache
// remembers in front of its index) each find their own entry, again and again.
TEST_F(GlyphCacheGL, KeysFoundBeforeTheCacheWasEmptiedAreNotFoundAfterIt)
{
    GlyphCache cache(64, 64, 1);
    for (const bool resize : {false, true}) {
        SCOPED_TRACE(resize ? "Resize" : "Clear");
        const uint32_t first = cache.Add(Key(3), Solid(4, 4));
        ASSERT_NE(first, GlyphCache::kNone);
        // Looking the key up before emptying gives the cache a recent answer that it must then
        // forget.
        EXPECT_EQ(cache.Find(Key(3)), first);
        GlyphKey outline = Key(3);
        outline.outlineWidth = 2;
        EXPECT_EQ(cache.Find(outline), GlyphCache::kNone);
        // Resizing to the same dimensions has to empty the cache just as Clear does.
        if (resize)
            cache.Resize(64, 64);
        else
            cache.Clear();
        EXPECT_EQ(cache.Find(Key(3)), GlyphCache::kNone);
        // Key 9 goes first so that key 3 moves from index 0 to 1. A remembered answer from before
        // the emptying would still say 0.
        EXPECT_EQ(cache.Add(Key(9), Solid(4, 4)), 0u);
        EXPECT_EQ(cache.Add(Key(3), Solid(4, 4)), 1u);
        EXPECT_EQ(cache.Find(Key(3)), 1u);
        // Leaves the cache empty for the next round, which adds the same keys again.
        cache.Clear();
    }

    GlyphCache large(2048, 2048, 0);
    std::vector<GlyphKey> keys;
    for (uint32_t glyph = 0; glyph < 1500; ++glyph) {
        keys.push_back(Key(glyph));
        GlyphKey other = Key(glyph);
        other.fontIndex = 1;
        // Widths cycle through 0, 1 and 2. At 0 this key differs from the plain one by its font
        // index alone.
        other.outlineWidth = glyph % 3;
        keys.push_back(other);
        GlyphKey blurred = Key(glyph);
        blurred.blurRadii = {2};
        keys.push_back(blurred);
    }
    // 1500 glyphs with three keys each make 4500 entries, and each index equals the key's place in
    // the list.
    for (size_t i = 0; i < keys.size(); ++i)
        ASSERT_EQ(large.Add(keys[i], Solid(1, 1)), uint32_t(i));
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < keys.size(); ++i)
            ASSERT_EQ(large.Find(keys[i]), uint32_t(i)) << i;
    }
}

// A text drawn frame after frame renders each of its glyphs once: the second frame finds every key
// where the first put it.
TEST_F(GlyphCacheGL, GlyphsAreRenderedOnceAndFoundAgainInLaterFrames)
{
    GlyphCache cache(128, 128, 1);
    Plinth::Font::Font font(TextTest::DejaVuSans().c_str(), Plinth::Font::Font::kOptional);
    ASSERT_TRUE(font.HasFace());
    // Must match the pixel size that Key writes, or the keys would describe other images than the
    // ones rendered.
    font.SetPixelSize(16);
    const std::string text = "Hello, glyph cache!";
    const std::set<char> distinct(text.begin(), text.end());
    std::vector<uint32_t> firstFrame;
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        int rendered = 0;
        std::vector<uint32_t> entries;
        for (const char c : text) {
            // The uint8_t cast keeps a negative char from becoming a huge character code. A
            // missing glyph's -1 survives the casts there and back, and RenderGlyph then refuses
            // it.
            const GlyphKey key = Key(uint32_t(font.GetGlyphIndex(uint8_t(c))));
            uint32_t entry = cache.Find(key);
            if (entry == GlyphCache::kNone) {
                GlyphImage image;
                ASSERT_TRUE(font.RenderGlyph(int32_t(key.glyphIndex), image));
                entry = cache.Add(key, image);
                ASSERT_NE(entry, GlyphCache::kNone);
                ++rendered;
            }
            entries.push_back(entry);
        }
        if (frame == 0) {
            // The text has 19 characters but 13 distinct ones, so repeated letters are already
            // found within the first frame.
            EXPECT_EQ(rendered, int(distinct.size()));
            firstFrame = entries;
        } else {
            EXPECT_EQ(rendered, 0);
            EXPECT_EQ(entries, firstFrame);
        }
        EXPECT_EQ(cache.GetEntryCount(), distinct.size());
    }
    // The space's entry has no image, only its advance.
    const GlyphCacheEntry& space = cache.GetEntry(firstFrame[6]);
    // Position 6 of the text is the space after "Hello,".
    EXPECT_EQ(space.width, 0u);
    EXPECT_GT(space.advance, 0);
}

TEST_F(GlyphCacheGL, TheTextSystemMakesOneCacheOrKeepsTheOneItIsGiven)
{
    TextSystem* system = TextSystem::Instance();
    ASSERT_NE(system, nullptr);
    // Peeking does not create the cache; the first GetGlyphCache call does.
    EXPECT_EQ(system->PeekGlyphCache(), nullptr);
    GlyphCache* cache = system->GetGlyphCache();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->GetWidth(), 512u);
    EXPECT_EQ(cache->GetHeight(), 512u);
    EXPECT_EQ(cache->Add(Key(0), Solid(2, 2)), 0u);
    EXPECT_EQ(cache->GetEntry(0).x, 1u);
    EXPECT_EQ(system->GetGlyphCache(), cache);
    // A cache can only be set while the system has none. The death test runs in a child process,
    // so the cache here is unaffected.
    EXPECT_DEATH(system->SetGlyphCache(nullptr), "Assertion failed: !m_GlyphCache");

    // Destroying the text system releases the atlases.
    const uint32_t cached = VM::GetCachedTextureCount();
    TextSystem::Destroy();
    EXPECT_EQ(VM::GetCachedTextureCount(), cached - 2);

    // A new system has no cache yet, which SetGlyphCache requires.
    TextSystem::Create();
    auto* own = new GlyphCache(32, 32, 0);
    TextSystem::Instance()->SetGlyphCache(own);
    EXPECT_EQ(TextSystem::Instance()->GetGlyphCache(), own);
    EXPECT_EQ(own->Add(Key(0), Solid(2, 2)), 0u);
    // Position 0 comes from the given cache's margin of 0; the system's own cache placed its first
    // image at 1.
    EXPECT_EQ(own->GetEntry(0).x, 0u);
}
}
