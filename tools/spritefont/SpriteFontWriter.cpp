// The sprite-font writer.
#include "spritefont/SpriteFontWriter.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace SpriteFont
{
namespace
{
constexpr uint16_t kVersion = 0x202;
constexpr uint32_t kQuarter = 4;
constexpr uint32_t kMaxSheetHeight = 8192;
constexpr uint32_t kPadding = 1;

struct SGlyph
{
    uint32_t code;
    uint32_t width;
    uint32_t height;
    int32_t left;
    int32_t top;
    // 26.6 fixed point.
    int32_t advance;
    std::vector<uint8_t> coverage;
    uint32_t x = 0;
    uint32_t y = 0;
};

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

void F32(std::string& out, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    U32(out, bits);
}

// Closes the library however rendering ends.
struct Library
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Library()
    {
        if (face != nullptr)
            FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }
};
}

std::vector<uint32_t> SystemCodePoints()
{
    std::vector<uint32_t> codes;
    const auto range = [&](uint32_t first, uint32_t last) {
        for (uint32_t c = first; c <= last; ++c)
            codes.push_back(c);
    };
    range(0x20, 0x7E);
    range(0xA0, 0xFF);
    range(0x0391, 0x03C9);
    range(0x0400, 0x045F);
    for (uint32_t c :
         {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x20ACu, 0x2122u})
        codes.push_back(c);
    return codes;
}

bool Write(const SOptions& options, SResult* result, std::string* error)
{
    Library ft;
    if (FT_Init_FreeType(&ft.library) != 0) {
        *error = "FreeType does not start";
        return false;
    }
    if (FT_New_Face(ft.library, options.fontPath.c_str(), 0, &ft.face) != 0) {
        *error = "cannot read the font " + options.fontPath;
        return false;
    }
    if (FT_Set_Pixel_Sizes(ft.face, 0, options.pixelSize) != 0) {
        *error = "the font has no size " + std::to_string(options.pixelSize);
        return false;
    }
    std::vector<uint32_t> codes = options.codePoints;
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());

    std::vector<SGlyph> glyphs;
    for (uint32_t code : codes) {
        const FT_UInt index = FT_Get_Char_Index(ft.face, code);
        if (index == 0)
            continue;
        if (FT_Load_Glyph(ft.face, index, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot slot = ft.face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        SGlyph g{
            code, bitmap.width, bitmap.rows, slot->bitmap_left, slot->bitmap_top, int32_t(slot->advance.x),
            {}};
        g.coverage.resize(size_t(g.width) * g.height);
        for (uint32_t row = 0; row < g.height; ++row)
            std::memcpy(g.coverage.data() + size_t(row) * g.width,
                        bitmap.buffer + ptrdiff_t(row) * bitmap.pitch, g.width);
        glyphs.push_back(std::move(g));
    }

    // Rows of glyphs from the left, each row as high as its highest glyph.
    uint32_t x = kPadding;
    uint32_t y = kPadding;
    uint32_t rowHeight = 0;
    for (SGlyph& g : glyphs) {
        if (g.width + 2 * kPadding > options.sheetWidth) {
            *error = "a glyph is wider than the sheet";
            return false;
        }
        if (x + g.width + kPadding > options.sheetWidth) {
            x = kPadding;
            y += rowHeight + kPadding;
            rowHeight = 0;
        }
        g.x = x;
        g.y = y;
        x += g.width + kPadding;
        rowHeight = std::max(rowHeight, g.height);
    }
    uint32_t height = 1;
    while (height < y + rowHeight + kPadding)
        height *= 2;
    if (height > kMaxSheetHeight) {
        *error = "the glyphs do not fit the sheet";
        return false;
    }
    const uint32_t width = options.sheetWidth;
    std::vector<uint8_t> alpha((size_t(width) * height + 1) / 2, 0);
    for (const SGlyph& g : glyphs) {
        for (uint32_t row = 0; row < g.height; ++row) {
            for (uint32_t column = 0; column < g.width; ++column) {
                const size_t pixel = size_t(g.y + row) * width + g.x + column;
                const uint8_t nibble = uint8_t(g.coverage[size_t(row) * g.width + column] >> 4);
                alpha[pixel / 2] |= uint8_t(pixel % 2 == 0 ? nibble : nibble << 4);
            }
        }
    }

    const FT_Size_Metrics& metrics = ft.face->size->metrics;
    const uint32_t lineHeight = uint32_t((metrics.ascender - metrics.descender) * kQuarter / 64);
    std::string out = "FNT ";
    U16(out, kVersion);
    U16(out, lineHeight);
    U32(out, 0);
    U32(out, uint32_t(glyphs.size()));
    for (const SGlyph& g : glyphs) {
        U32(out, g.code);
        F32(out, float(g.x * kQuarter));
        F32(out, float(g.y * kQuarter));
        F32(out, float(g.width * kQuarter));
        F32(out, float(g.height * kQuarter));
        F32(out, float(g.left * int32_t(kQuarter)));
        F32(out, float(-g.top * int32_t(kQuarter)));
        F32(out, float(g.advance) * float(kQuarter) / 64.0f);
    }
    U16(out, width);
    U16(out, height);
    uLongf packedSize = compressBound(uLong(alpha.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, alpha.data(), uLong(alpha.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        *error = "the sheet does not compress";
        return false;
    }
    packed.resize(packedSize);
    out += packed;
    result->file = std::move(out);
    result->glyphCount = uint32_t(glyphs.size());
    result->sheetWidth = width;
    result->sheetHeight = height;
    return true;
}
}
