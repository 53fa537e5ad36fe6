// The device font on Linux: fontconfig chooses the face, FreeType draws it. Images are premultiplied
// RGBA as the platform's bitmap contexts give them: colour strikes as they are (FreeType's BGRA is
// premultiplied already), coverage glyphs as black with their coverage as alpha.
#include "Plinth/TextView/CoreTextFont.h"

#include "Plinth/Log.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <mutex>

namespace Plinth::Font
{
namespace
{
constexpr uint32_t kMaxCodePoint = 0x10FFFF;
constexpr uint32_t kFirstSupplementary = 0x10000;
// FreeType gives sizes, advances and bearings in 26.6 fixed point, 64 units to the pixel: 640 is
// 10 pixels.
constexpr float kFixedOne = 64.0f;

// fontconfig's configuration is process-wide and fonts are made on any thread.
std::mutex& MatchLock()
{
    // A local static is initialised once, on first use, even when several threads arrive together.
    static std::mutex lock;
    return lock;
}

// The file and face index fontconfig matches to the name; false when nothing matches.
bool MatchFont(const std::string& name, std::string& file, int& index)
{
    std::lock_guard<std::mutex> lock(MatchLock());
    // Repeated calls are cheap: once the configuration is loaded, FcInit does nothing.
    if (!FcInit())
        return false;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
    if (pattern == nullptr)
        return false;
    // Both substitutions have to run before the match; they add the configured aliases and the
    // defaults that FcFontMatch relies on.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // This is a closest match, not an exact one, so an unknown family name usually still yields
    // some installed face.
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr)
        return false;
    // The string belongs to match, so it must be copied into file before match is destroyed.
    FcChar8* path = nullptr;
    const bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr;
    if (found) {
        file = reinterpret_cast<const char*>(path);
        // A collection file holds several faces; without an index the first one is used.
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch)
            index = 0;
    }
    FcPatternDestroy(match);
    return found;
}

// The inverse of ToUtf16: 0xD83D, 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A count that is
// neither 1 nor 2 gives 0.
uint32_t FromUtf16(const uint16_t* units, int count)
{
    if (count == 2)
        return kFirstSupplementary + ((uint32_t(units[0]) - 0xD800) << 10) + (uint32_t(units[1]) - 0xDC00);
    return count == 1 ? units[0] : 0;
}

// Row 0 is the top row. A negative pitch means the rows are stored bottom up: with 3 rows and
// pitch -8, row 0 starts at byte 16.
const uint8_t* BitmapRow(const FT_Bitmap& bitmap, uint32_t row)
{
    if (bitmap.pitch >= 0)
        return bitmap.buffer + size_t(row) * size_t(bitmap.pitch);
    return bitmap.buffer + size_t(bitmap.rows - 1 - row) * size_t(-bitmap.pitch);
}

// The bitmap as premultiplied RGBA rows.
std::vector<uint8_t> ToRgba(const FT_Bitmap& bitmap)
{
    // The zero fill matters: coverage glyphs write only alpha and stay black, and pixel modes not
    // handled below stay transparent.
    std::vector<uint8_t> rgba(size_t(bitmap.width) * bitmap.rows * 4, 0);
    for (uint32_t row = 0; row < bitmap.rows; ++row) {
        const uint8_t* source = BitmapRow(bitmap, row);
        uint8_t* target = rgba.data() + size_t(row) * bitmap.width * 4;
        for (uint32_t column = 0; column < bitmap.width; ++column) {
            uint8_t* pixel = target + size_t(column) * 4;
            switch (bitmap.pixel_mode) {
            case FT_PIXEL_MODE_BGRA:
                pixel[0] = source[column * 4 + 2];
                pixel[1] = source[column * 4 + 1];
                pixel[2] = source[column * 4 + 0];
                pixel[3] = source[column * 4 + 3];
                break;
            case FT_PIXEL_MODE_GRAY:
                pixel[3] = source[column];
                break;
            case FT_PIXEL_MODE_MONO:
                // Eight pixels to a byte, the leftmost in the highest bit: column 10 is bit 5 of
                // byte 1.
                pixel[3] = ((source[column / 8] >> (7 - column % 8)) & 1) ? 255 : 0;
                break;
            default:
                break;
            }
        }
    }
    return rgba;
}

// Box filter over premultiplied pixels: each target pixel averages the source pixels under it.
std::vector<uint8_t> Resample(const std::vector<uint8_t>& source, uint32_t width, uint32_t height,
                              uint32_t targetWidth, uint32_t targetHeight)
{
    std::vector<uint8_t> target(size_t(targetWidth) * targetHeight * 4, 0);
    // The half-open range of source pixels under target pixel i. Going from 5 to 2 gives 0..2 and
    // 2..5; going from 2 to 4 repeats each source pixel, as the range is kept at least one wide.
    // The products are 64-bit so they cannot overflow.
    auto span = [](uint32_t i, uint32_t from, uint32_t to) {
        const uint32_t first = uint32_t(uint64_t(i) * from / to);
        const uint32_t last = std::max(first + 1, uint32_t((uint64_t(i) + 1) * from / to));
        return std::make_pair(first, std::min(last, from));
    };
    for (uint32_t y = 0; y < targetHeight; ++y) {
        const auto [y0, y1] = span(y, height, targetHeight);
        for (uint32_t x = 0; x < targetWidth; ++x) {
            const auto [x0, x1] = span(x, width, targetWidth);
            uint32_t sum[4] = {0, 0, 0, 0};
            for (uint32_t sy = y0; sy < y1; ++sy) {
                for (uint32_t sx = x0; sx < x1; ++sx) {
                    for (int c = 0; c < 4; ++c)
                        sum[c] += source[(size_t(sy) * width + sx) * 4 + size_t(c)];
                }
            }
            // Not zero for a non-empty source, because each range holds at least one pixel. Adding
            // half of it rounds to nearest: a sum of 7 over 4 pixels gives 2.
            const uint32_t count = (y1 - y0) * (x1 - x0);
            for (int c = 0; c < 4; ++c)
                target[(size_t(y) * targetWidth + x) * 4 + size_t(c)] = uint8_t((sum[c] + count / 2) / count);
        }
    }
    return target;
}
}

struct CoreTextFont::State
{
    FT_Library library = nullptr;
    // Null when the constructor failed; the methods that use the face test for it.
    FT_Face face = nullptr;
    // Image and metric scale of a bitmap strike drawn at another size; 1 for outlines.
    float strikeScale = 1.0f;
};

// Failure does not throw: it is logged and leaves the face null, and the object then answers as a
// font without glyphs.
CoreTextFont::CoreTextFont(const char* name, int32_t option)
    : m_State(std::make_unique<State>()), m_Name(name ? name : ""), m_Option(option)
{
    SetTypeId(TypeIdOf<CoreTextFont>());
    RegisterFeature<IBasicFont>(this);
    int index = 0;
    if (FT_Init_FreeType(&m_State->library) != 0) {
        m_State->library = nullptr;
        Plinth::Log("System font \"%s\": no font library", m_Name.c_str());
        return;
    }
    // Font resources join their folder to the name; installed fonts are known by the name alone.
    const size_t separator = m_Name.find_last_of("\\/");
    // "fonts/DejaVu Sans" becomes "DejaVu Sans"; m_Name keeps the full text for GetPath.
    const std::string family = separator == std::string::npos ? m_Name : m_Name.substr(separator + 1);
    if (!MatchFont(family, m_File, index) ||
        FT_New_Face(m_State->library, m_File.c_str(), index, &m_State->face) != 0) {
        m_State->face = nullptr;
        Plinth::Log("System font \"%s\": no installed face matches", m_Name.c_str());
        // MatchFont may have filled this before FreeType refused the file, and GetFile promises an
        // empty string without a face.
        m_File.clear();
        return;
    }
    // A face may have no Unicode map, which is why GetCharacterCodes looks at the encoding again.
    FT_Select_Charmap(m_State->face, FT_ENCODING_UNICODE);
}

CoreTextFont::~CoreTextFont()
{
    // The face goes first, since it belongs to the library and closing the library would free it
    // as well.
    if (m_State->face != nullptr)
        FT_Done_Face(m_State->face);
    if (m_State->library != nullptr)
        FT_Done_FreeType(m_State->library);
}

bool CoreTextFont::HasFace() const
{
    return m_State->face != nullptr;
}

// Returns a FreeType error code, 0 for success. Without a face, or for size 0, it also returns 0,
// with the sizes recorded all the same.
int CoreTextFont::SetPixelSize(uint32_t pixelSize)
{
    m_RequestedSize = pixelSize;
    m_ActualSize = pixelSize;
    FT_Face face = m_State->face;
    // Reset before anything can return, so the scale of an earlier strike does not linger.
    m_State->strikeScale = 1.0f;
    if (face == nullptr || pixelSize == 0)
        return 0;
    // Width 0 tells FreeType to use the height for both.
    if (FT_IS_SCALABLE(face))
        return FT_Set_Pixel_Sizes(face, 0, pixelSize);
    if (face->num_fixed_sizes <= 0)
        return FT_Err_Invalid_Pixel_Size;
    // The smallest strike at least as large as asked, else the largest: scaling down keeps detail.
    const FT_Pos asked = FT_Pos(pixelSize) * 64;
    int best = -1;
    int largest = 0;
    // With strikes of 32, 64 and 128 pixels, asking for 48 picks 64 and asking for 200 picks 128.
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
        const FT_Pos size = face->available_sizes[i].y_ppem;
        if (size >= asked && (best < 0 || size < face->available_sizes[best].y_ppem))
            best = i;
        if (size > face->available_sizes[largest].y_ppem)
            largest = i;
    }
    if (best < 0)
        best = largest;
    const FT_Error error = FT_Select_Size(face, best);
    // Asking for 48 from the 64 strike gives 0.75. If the selection failed, the scale stays 1.
    if (error == 0 && face->size->metrics.y_ppem > 0)
        m_State->strikeScale = float(pixelSize) / float(face->size->metrics.y_ppem);
    return error;
}

// SetPixelSize sets both sizes alike, so this is 1; the resizing of strikes is in strikeScale and
// already applied to the images.
float CoreTextFont::GetGlyphScale() const
{
    if (m_ActualSize == 0)
        return 1.0f;
    return float(m_RequestedSize) / float(m_ActualSize);
}

int CoreTextFont::ToUtf16(uint32_t codePoint, uint16_t units[2])
{
    if (codePoint < kFirstSupplementary) {
        units[0] = uint16_t(codePoint);
        return 1;
    }
    if (codePoint > kMaxCodePoint)
        return 0;
    // 0x1F600 becomes 0xD83D, 0xDE00. The low unit needs no subtraction, as the low ten bits of
    // 0x10000 are zero.
    units[0] = uint16_t(0xD800 | ((codePoint - kFirstSupplementary) >> 10));
    units[1] = uint16_t(0xDC00 | (codePoint & 0x3FF));
    return 2;
}

int32_t CoreTextFont::GetGlyphIndex(uint32_t codePoint) const
{
    uint16_t units[2];
    const int count = ToUtf16(codePoint, units);
    if (m_State->face == nullptr || count == 0)
        return -1;
    // FreeType answers 0 for an unmapped character, so that becomes -1, the same as having no
    // face. RenderGlyph adds the 1 back.
    return int32_t(FT_Get_Char_Index(m_State->face, FromUtf16(units, count))) - 1;
}

bool CoreTextFont::RenderGlyph(int32_t glyphIndex, GlyphImage& out)
{
    // Cleared first, so that a glyph that fails to load leaves an empty image and zero advance.
    out = GlyphImage{};
    out.isColour = 1;
    FT_Face face = m_State->face;
    const FT_UInt glyph = FT_UInt(uint16_t(glyphIndex + 1));
    if (face == nullptr ||
        FT_Load_Glyph(face, glyph, FT_LOAD_COLOR | FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0)
        return true;
    const FT_GlyphSlot slot = face->glyph;
    const float r = m_State->strikeScale;
    // The advance is scaled with the image and then truncated: 640 units at scale 0.75 are 7.5
    // pixels, stored as 7.
    out.advanceX = int32_t(float(slot->advance.x) / kFixedOne * r);
    out.advanceY = int32_t(float(slot->advance.y) / kFixedOne * r);
    out.left = int32_t(float(slot->bitmap_left) * r);
    out.top = int32_t(float(slot->bitmap_top) * r);
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.width == 0 || bitmap.rows == 0)
        return true;
    std::vector<uint8_t> rgba = ToRgba(bitmap);
    // An exact comparison works, because the scale is set to 1.0f for outlines and is a quotient
    // of equal numbers for a strike of the asked size.
    if (r == 1.0f) {
        out.width = bitmap.width;
        out.height = bitmap.rows;
        out.pixels = std::move(rgba);
        return true;
    }
    // Rounded up, and at least 1, so that a small glyph does not vanish: 10 pixels at 0.75 become
    // 8.
    out.width = std::max(1u, uint32_t(std::ceil(float(bitmap.width) * r)));
    out.height = std::max(1u, uint32_t(std::ceil(float(bitmap.rows) * r)));
    out.pixels = Resample(rgba, bitmap.width, bitmap.rows, out.width, out.height);
    return true;
}

void CoreTextFont::GetMetrics(FontMetrics& out)
{
    FT_Face face = m_State->face;
    if (face == nullptr || face->size == nullptr || m_RequestedSize == 0) {
        out = FontMetrics{};
        return;
    }
    const float r = GetGlyphScale();
    const float strike = m_State->strikeScale;
    // y_scale turns font units into 26.6 pixels through FT_MulFix, hence the division by 64
    // afterwards.
    const FT_Size_Metrics& size = face->size->metrics;
    // Outline faces measure unrounded, as the platform does; strikes have only their size's figures.
    auto pixels = [&](FT_Short units) { return float(FT_MulFix(units, size.y_scale)) / kFixedOne; };
    const bool outline = FT_IS_SCALABLE(face);
    const float ascent = outline ? pixels(face->ascender) : float(size.ascender) / kFixedOne * strike;
    // FreeType counts the descender as negative below the baseline; the sign is turned here.
    const float descent = outline ? -pixels(face->descender) : -float(size.descender) / kFixedOne * strike;
    float xHeight = 0.0f;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // The x-height field exists from table version 2 on, and FreeType marks an absent table with
    // version 0xFFFF.
    if (outline && os2 != nullptr && os2->version >= 2 && os2->version != 0xFFFF && os2->sxHeight > 0) {
        xHeight = pixels(os2->sxHeight);
    } else {
        // Faces whose tables do not state it: the height of 'x' above the baseline, as measured.
        const FT_UInt x = FT_Get_Char_Index(face, 'x');
        // Loaded without rendering, as only the metrics are needed. An outline face can come here
        // too; its strike scale is 1.
        if (x != 0 && FT_Load_Glyph(face, x, FT_LOAD_COLOR | FT_LOAD_NO_HINTING) == 0)
            xHeight = float(face->glyph->metrics.horiBearingY) / kFixedOne * strike;
    }
    out.ascender = int32_t(ascent * r);
    out.descender = int32_t(descent * r);
    out.lineHeight = int32_t(xHeight * r);
    // Unlike the descent, the position keeps the face's sign.
    const float underline = outline ? pixels(face->underline_position) : 0.0f;
    const float thickness = outline ? pixels(face->underline_thickness) : 0.0f;
    out.underlinePosition = int32_t(underline);
    out.underlineThickness = int32_t(thickness + 0.5f);
    // Keeps the line at least one pixel thick, also for strikes, whose thickness is 0 here.
    if (out.underlineThickness < 2)
        out.underlineThickness = 1;

    // Fonts with digits but no letters are measured by their zero.
    FT_UInt cap = FT_Get_Char_Index(face, 'X');
    if (cap == 0)
        cap = FT_Get_Char_Index(face, '0');
    if (cap != 0 && FT_Load_Glyph(face, cap, FT_LOAD_COLOR | FT_LOAD_NO_HINTING) == 0) {
        const FT_Glyph_Metrics& m = face->glyph->metrics;
        const float maxY = float(m.horiBearingY) / kFixedOne * strike;
        // The glyph's lower edge: bearing 640 and height 640 give 0, a letter standing on the
        // baseline. Ceil and floor then widen the span outwards to whole pixels.
        const float minY = float(m.horiBearingY - m.height) / kFixedOne * strike;
        out.capTop = int32_t(std::ceil(maxY * r));
        out.capBottom = int32_t(std::floor(minY * r));
    } else {
        out.capTop = out.ascender;
        out.capBottom = out.descender;
    }
}

std::vector<uint32_t> CoreTextFont::GetCharacterCodes() const
{
    std::vector<uint32_t> codes;
    FT_Face face = m_State->face;
    if (face == nullptr || face->charmap == nullptr || face->charmap->encoding != FT_ENCODING_UNICODE)
        return codes;
    FT_UInt index = 0;
    // FreeType ends the walk by setting index to 0, so the index is tested and not the code.
    for (FT_ULong code = FT_Get_First_Char(face, &index); index != 0;
         code = FT_Get_Next_Char(face, code, &index)) {
        if (code <= kMaxCodePoint)
            codes.push_back(uint32_t(code));
    }
    // Sorting has to come first, since unique drops only neighbouring duplicates.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}
}
