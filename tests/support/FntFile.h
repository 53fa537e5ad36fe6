// A writer of bitmap font files (".fnt") for the font tests: the header of each version, the glyph
// entries given (then zeroed entries up to the count) in the version's layout, the sheet size and the
// embedded 4-bit sheet (raw, or as a zlib stream from version 0x202 on). Counts may lie about what follows,
// for the damaged cases.
#pragma once

#include "Plinth/TextView/SpriteFontFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport
{
// The code is written from version 0x200 on; the values, in quarter pixels of the sheet, are each
// cast to the version's field type.
using SFntGlyph = Plinth::Font::SpriteFontFile::SEntry;

struct SFntLayout
{
    uint16_t version = 0x100;
    // Written from version 0x102 on.
    uint16_t lineHeight = 32;
    // The first entries; the rest of the count are zeroed.
    std::vector<SFntGlyph> glyphs;
    // Written from version 0x200 on; older files have 224 entries.
    uint32_t glyphCount = 224;
    // Entries actually written; negative: as many as the version's count says.
    int64_t glyphsWritten = -1;
    // Written from version 0x202 on; bit 0: no embedded sheet.
    uint32_t flags = 0;
    uint16_t sheetWidth = 4;
    uint16_t sheetHeight = 2;
    // The embedded sheet's bytes (two pixels each, low nibble first), written unless flags bit 0.
    std::string alpha;
};

std::string FntFile(const SFntLayout& layout);
}
