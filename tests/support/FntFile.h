// A writer of bitmap font files (".fnt") for the font tests: the header of each version, zeroed glyph
// entries of the version's size, the sheet size and the embedded 4-bit sheet (raw, or as a zlib stream
// from version 0x202 on). Counts may lie about what follows, for the damaged cases.
#pragma once

#include <cstdint>
#include <string>

namespace TestSupport
{
struct SFntLayout
{
    uint16_t version = 0x100;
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
