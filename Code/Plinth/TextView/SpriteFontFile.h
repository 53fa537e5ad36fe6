// The font file of sprite fonts and of the bitmap print font, and the glyph sheet beside it.
//
// Font file (little-endian; v = version):
//   magic 4 (ignored), v u16, line height u16 (v > 0x101), flags u32 (v > 0x201; bit 0: no embedded
//   image), glyph count u32 (v >= 0x200, else 224), the glyph entries (code u32 when v >= 0x200, then
//   x, y, w, h, xOff, yOff, advance: u16 u16 u8 u8 s8 s8 u8 below 0x101, u16 x 4 and s16 x 2 and u16
//   below 0x201, seven floats from 0x201), sheet width and height u16, and unless flags bit 0, the
//   embedded sheet: width x height / 2 bytes of 4-bit alpha, low nibble first, zlib-compressed when
//   v > 0x201. Files before 0x200 have no codes: entry i is i + 32 for i < 96, then the Windows-1252
//   character of byte i + 32 (its five undefined bytes stand for the code points of their value).
//   Sheet rectangles, offsets (y up from the pen), advances and the line height are in quarter pixels
//   of the sheet; files up to 0x101 get the line height of their glyphs' extent.
// The sheet is, in this order: "<path>.BMP" (a 32-bit BMP of the sheet's size), image data under
// "<path>" with any registered image extension, the embedded alpha as white pixels.
//
// Every failure is fatal (the engine's fatal path): a missing font file ("Font file %s not found"), a
// file that ends early, a value that is not a finite number or lies beyond kMaxValue, a sheet larger
// than kMaxSheetSize a side, and a BMP that is not one ("%s Not a BMP"), of another size ("BMP %s
// width doesn't match font %d!=%d", "... height ...") or not of 32 bits ("%s is %d bits: Only 32-bit
// RGBA bitmaps are accepted"). Reading touches no GL, so it may run on any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Plinth::VideoMemory
{
class CData;
}

namespace Plinth::Font
{
struct SpriteFontFile
{
    // Largest glyph sheet side, in pixels.
    static constexpr uint32_t kMaxSheetSize = 8192;
    // Largest magnitude of a glyph value, in quarter pixels.
    static constexpr float kMaxValue = 4.0f * 65536.0f;

    struct SEntry
    {
        uint32_t code = 0;
        float x = 0.0f;
        float y = 0.0f;
        float w = 0.0f;
        float h = 0.0f;
        float xOff = 0.0f;
        float yOff = 0.0f;
        float advance = 0.0f;
    };

    uint32_t version = 0;
    float lineHeight = 0.0f;
    std::vector<SEntry> entries;
    uint32_t sheetWidth = 0;
    uint32_t sheetHeight = 0;
    // The embedded sheet's bytes; empty when the file has none.
    std::vector<uint8_t> alpha;

    // Reads the file (fatal on any failure, see above).
    void Read(const char* path);
    // The sheet's RGBA pixels from the first source that has it, or null when none does.
    std::unique_ptr<VideoMemory::CData> LoadSheet(const char* path, bool mipmaps) const;
};

// The code point of old files' entry i (0..223).
uint32_t OldEntryCode(uint32_t index);
}
