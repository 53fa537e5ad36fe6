// The bitmap font file writer.
#include "support/FntFile.h"

#include "support/ZFile.h"

#include <algorithm>
#include <cstring>

namespace TestSupport
{
namespace
{
// Low byte first; bits above 16 are dropped, so 0x12345 is written as 45 23.
void U16(std::string& out, uint32_t value)
{
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

void U32(std::string& out, uint32_t value)
{
    U16(out, value & 0xFFFF);
    U16(out, value >> 16);
}

// Must agree with what Entry writes, since the zero padding is sized from it: 9 bytes at 0x100, 14
// at 0x101, 4 + 14 = 18 at 0x200, 4 + 28 = 32 at 0x201.
size_t EntrySize(uint16_t version)
{
    const size_t code = version >= 0x200 ? 4 : 0;
    if (version < 0x101)
        return code + 9;
    if (version < 0x201)
        return code + 14;
    return code + 28;
}

void Entry(std::string& out, uint16_t version, const SFntGlyph& g)
{
    if (version >= 0x200)
        U32(out, g.code);
    if (version < 0x101) {
        U16(out, uint32_t(g.x));
        U16(out, uint32_t(g.y));
        for (float value : {g.w, g.h})
            out += char(uint8_t(value));
        for (float value : {g.xOff, g.yOff})
            out += char(int8_t(value));
        out += char(uint8_t(g.advance));
    } else if (version < 0x201) {
        for (float value : {g.x, g.y, g.w, g.h})
            U16(out, uint32_t(value));
        // Through int16_t first, so that a negative offset keeps its two's complement bits: -1 is
        // written as FF FF.
        for (float value : {g.xOff, g.yOff})
            U16(out, uint16_t(int16_t(value)));
        U16(out, uint32_t(g.advance));
    } else {
        for (float value : {g.x, g.y, g.w, g.h, g.xOff, g.yOff, g.advance}) {
            uint32_t bits;
            std::memcpy(&bits, &value, sizeof(bits));
            U32(out, bits);
        }
    }
}
}

std::string FntFile(const SFntLayout& layout)
{
    std::string out = "FNT ";
    U16(out, layout.version);
    if (layout.version > 0x101)
        U16(out, layout.lineHeight);
    if (layout.version > 0x201)
        U32(out, layout.flags);
    uint32_t count = 224;
    if (layout.version >= 0x200) {
        U32(out, layout.glyphCount);
        count = layout.glyphCount;
    }
    const size_t written = layout.glyphsWritten < 0 ? count : size_t(layout.glyphsWritten);
    // The min keeps the subtraction below from wrapping when more glyphs are given than written;
    // the extra ones are dropped. Two glyphs at 0x100 leave 222 entries, 1998 zero bytes.
    const size_t given = std::min(written, layout.glyphs.size());
    for (size_t i = 0; i < given; ++i)
        Entry(out, layout.version, layout.glyphs[i]);
    out.append((written - given) * EntrySize(layout.version), '\0');
    U16(out, layout.sheetWidth);
    U16(out, layout.sheetHeight);
    // Up to 0x201 the flags are not in the file, so bit 0 is ignored there and the sheet goes in
    // raw.
    const bool embedded = layout.version <= 0x201 || (layout.flags & 1) == 0;
    if (embedded)
        out += layout.version > 0x201 ? Deflate(layout.alpha) : layout.alpha;
    return out;
}
}
