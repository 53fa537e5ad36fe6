// The sprite-font writer: renders the glyphs of a set of code points from an outline font at one
// pixel size with FreeType, packs them in rows onto a sheet (a power of two high, one clear pixel
// between glyphs) and writes a version 0x202 sprite-font file: header, one entry per glyph the font
// has (code, then x, y, w, h, xOff, yOff, advance as floats in quarter pixels of the sheet; yOff runs
// down from the baseline to the glyph's top), the sheet size and the sheet as 4-bit alpha, two pixels
// a byte, low nibble first, in one zlib stream.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace SpriteFont
{
struct SOptions
{
    std::string fontPath;
    uint32_t pixelSize = 16;
    uint32_t sheetWidth = 256;
    std::vector<uint32_t> codePoints;
};

struct SResult
{
    std::string file;
    uint32_t glyphCount = 0;
    uint32_t sheetWidth = 0;
    uint32_t sheetHeight = 0;
};

// Code points of the system font: ASCII, Latin-1, Greek and Cyrillic letters and common punctuation.
std::vector<uint32_t> SystemCodePoints();

// False with a message when the font cannot be read or the glyphs do not fit a sheet of 8192 rows.
bool Write(const SOptions& options, SResult* result, std::string* error);
}
