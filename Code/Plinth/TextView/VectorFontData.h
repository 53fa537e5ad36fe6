// The data of a vector font ("VEFO" files): glyph outlines in 15-bit coordinates inside each glyph's
// box, a character map, kerning pairs and the font box, in one Zstandard-compressed body. The font
// rasterises its glyphs itself, 4 x 4 supersampled, into 8-bit coverage.
//
// File (little-endian): "VEFO", version u16 (258), then one Zstandard frame whose header carries the
// size of the body it holds. Body, every count a u32:
//   1 character map: count, entries {code u16, glyph number u16} sorted by code
//   2 kerning: count, entries {key u32 = left + right x 65536, value f32 in em} sorted by key
//   3 commands: byte count, command bytes (0 move, 1 line, 2 quadratic, 3 cubic, others nothing),
//     zero bytes up to a multiple of 4
//   4 points: count, entries {X i16, Y u16} in 0..32767 inside the glyph's box, Y upwards
//   5 glyphs: count, records {minX, maxY, stepX, stepY, advance f32; commandEnd, pointEnd u32}
//   6 font box: minX, minY, maxX, maxY f32
//
// The files come from outside the program: Load checks every size, count, order and range before
// anything is looked up, so that no lookup or rasterisation leaves the body. A file that fails is
// fatal with its reason.
//
// Main thread only: the lookup caches change during lookups.
#pragma once

#include "Plinth/PlinthMath.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Plinth::Font
{
class VectorFontData;

// One glyph of the data at one scale (pixels per em).
struct VectorGlyph
{
    const VectorFontData* data = nullptr;
    uint32_t glyph = 0;
    float scale = 0.0f;

    // Pen to the left edge of the image, in pixels.
    int32_t GetLeft() const;
    // Baseline up to the image's top row.
    int32_t GetTop() const;
    float GetAdvance() const;
    // The image's size: the box at this scale and one pixel more.
    uint32_t GetWidth() const;
    uint32_t GetHeight() const;
};

class VectorFontData
{
public:
    static constexpr uint16_t kVersion = 0x102;
    // The rasteriser's working storage; a glyph beyond it is drawn empty.
    static constexpr size_t kMaxFlatPoints = 1024;
    static constexpr size_t kMaxContours = 255;
    static constexpr size_t kMaxCrossings = 256;
    // Bodies larger than this are refused before anything is allocated.
    static constexpr uint64_t kMaxBodySize = uint64_t(64) << 20;
    // Glyph boxes, advances and the font box must lie within this many em of the origin.
    static constexpr float kMaxEm = 64.0f;

    struct GlyphRecord
    {
        float minX;
        float maxY;
        float stepX;
        float stepY;
        float advance;
        uint32_t commandEnd;
        uint32_t pointEnd;
    };

    // Reads and unpacks the file through the virtual file system; fatal on any error.
    static std::unique_ptr<VectorFontData> Load(const char* path);
    // The same over a whole file already in memory; name stands for the path in the messages.
    static std::unique_ptr<VectorFontData> FromBytes(const char* name, const void* bytes, size_t size);

    ~VectorFontData();
    VectorFontData(const VectorFontData&) = delete;
    VectorFontData& operator=(const VectorFontData&) = delete;

    // Codes above 0xFFFF are never mapped.
    bool FindGlyph(uint32_t code, VectorGlyph& out, float scale);
    // (minX, minY) and (maxX, maxY) of the font box times the scale.
    std::pair<V2, V2> GetScaledBounds(float scale) const;
    // In pixels; 0 for glyphs of other data or of other scales, and for pairs without kerning.
    float GetKerning(const VectorGlyph& left, const VectorGlyph& right);
    // Coverage of the glyph into height rows of stride bytes (stride >= width).
    void Rasterize(const VectorGlyph& glyph, uint8_t* buffer, uint32_t stride) const;

    GlyphRecord GetGlyphRecord(uint32_t glyph) const;
    uint32_t GetGlyphCount() const { return m_GlyphCount; }
    uint32_t GetCharMapCount() const { return m_CharMapCount; }
    uint32_t GetKerningCount() const { return m_KerningCount; }

private:
    VectorFontData() = default;
    // Fatal with the reason when the body does not hold a whole, consistent font.
    void Parse(const char* name);

    uint16_t CharCode(uint32_t entry) const;
    uint16_t CharGlyph(uint32_t entry) const;
    uint32_t KerningKey(uint32_t entry) const;
    float KerningValue(uint32_t entry) const;
    uint8_t Command(uint32_t index) const { return m_Body[m_Commands + index]; }
    // (X, Y) of one point.
    std::pair<int32_t, int32_t> Point(uint32_t index) const;

    float m_Box[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<uint8_t> m_Body;
    // Offsets of each section's first entry in the body, and the counts.
    size_t m_CharMap = 0;
    uint32_t m_CharMapCount = 0;
    size_t m_Kerning = 0;
    uint32_t m_KerningCount = 0;
    size_t m_Commands = 0;
    uint32_t m_CommandCount = 0;
    size_t m_Points = 0;
    uint32_t m_PointCount = 0;
    size_t m_Glyphs = 0;
    uint32_t m_GlyphCount = 0;
    // Entry last found per low byte of the code, per (right & 15) x 16 + (left & 15); -1 empty.
    int32_t m_CharCache[256];
    int32_t m_KerningCache[256];
};
}
