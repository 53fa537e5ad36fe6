// The FreeType font.
#include "Plinth/TextView/FreetypeFont.h"

#include "Plinth/Plinth.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/TextView/TextSystem.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <mutex>

namespace Plinth::Font
{
namespace VFS = Plinth::VirtualFileSystem;

namespace
{
// A colour strike is scaled down to the asked size only when it is more than a third larger.
constexpr float kStrikeScaleLimit = 0.75f;

// Faces of one FreeType library must not be opened or closed on two threads at once, and fonts
// are made on the resource loader's thread while the main thread draws.
std::mutex& FaceLock()
{
    // A local static is built on first use, and the language makes that construction thread-safe,
    // so whichever thread loads the first font may create it.
    static std::mutex lock;
    return lock;
}

// value * num / den toward zero, held in the 32-bit range: a strike drawn far larger than its size
// scales its metrics past it.
int32_t ScaleClamped(int64_t value, int64_t num, int64_t den)
{
    // A face with no size selected has an actual size of 0, which GetMetrics passes as the
    // divisor.
    if (den == 0)
        return 0;
    // Multiplying in floating point avoids 64-bit integer overflow. The clamp must precede the
    // cast, because converting an out-of-range floating value to an integer is undefined.
    const long double scaled = static_cast<long double>(value) * num / den;
    return static_cast<int32_t>(std::clamp<long double>(scaled, std::numeric_limits<int32_t>::min(),
                                                        std::numeric_limits<int32_t>::max()));
}

// 26.6 fixed point to whole pixels, toward zero.
int32_t ToPixels(FT_Pos value)
{
    // A plain shift rounds down, so negatives get 63 added first: -65 becomes -2 >> 6 = -1, where
    // -65 >> 6 would give -2.
    return static_cast<int32_t>(value < 0 ? (value + 63) >> 6 : value >> 6);
}

// FreeType's read callback has two meanings. With a count of 0 it is a seek, and a nonzero result
// reports failure; otherwise the result is the number of bytes read. That is why the failure paths
// return 1 or 0 depending on count.
unsigned long ReadStream(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count)
{
    auto* file = static_cast<VFS::CFile*>(stream->descriptor.pointer);
    if (file == nullptr)
        return count == 0 ? 1 : 0;
    // Sequential reads skip the seek. After a seek the position is asked again, and a mismatch
    // counts as failure.
    if (offset != VFS::Tell(file)) {
        VFS::SeekSet(file, static_cast<int32_t>(offset));
        if (VFS::Tell(file) != offset)
            return count == 0 ? 1 : 0;
    }
    if (count == 0)
        return 0;
    const int32_t read = VFS::Read(file, buffer, static_cast<int32_t>(count), false);
    // An error or end of file becomes 0 bytes; a negative result cast to unsigned would look like
    // a huge read.
    return read > 0 ? static_cast<unsigned long>(read) : 0;
}

// FreeType calls this when the face is done or its opening fails. Clearing the pointer makes a
// later read fail and a second close do nothing.
void CloseStream(FT_Stream stream)
{
    if (auto* file = static_cast<VFS::CFile*>(stream->descriptor.pointer))
        VFS::Close(file);
    stream->descriptor.pointer = nullptr;
}

void SwapRedBlue(uint8_t* pixel)
{
    const uint8_t first = pixel[0];
    pixel[0] = pixel[2];
    pixel[2] = first;
}

// Row `row` of the bitmap, whichever way its pitch runs.
const uint8_t* BitmapRow(const FT_Bitmap& bitmap, uint32_t row)
{
    // With a negative pitch the rows lie bottom first in memory: of 10 rows at pitch -16, row 0
    // starts at byte 9 * 16 = 144.
    const int pitch = bitmap.pitch;
    if (pitch >= 0)
        return bitmap.buffer + size_t(row) * size_t(pitch);
    return bitmap.buffer + size_t(bitmap.rows - 1 - row) * size_t(-pitch);
}

// Fills the size, the colour flag and tightly packed pixels, dropping any row padding; offsets and
// advances are left to the caller. An empty bitmap, such as a space, gives an empty pixel vector.
void ConvertBitmap(const FT_Bitmap& bitmap, GlyphImage& out)
{
    out.width = bitmap.width;
    out.height = bitmap.rows;
    switch (bitmap.pixel_mode) {
    case FT_PIXEL_MODE_BGRA: {
        out.isColour = 1;
        out.pixels.resize(size_t(out.width) * out.height * 4);
        for (uint32_t row = 0; row < out.height; ++row) {
            uint8_t* target = out.pixels.data() + size_t(row) * out.width * 4;
            // The swap to RGBA is done on the copy, since the source row belongs to FreeType's
            // bitmap.
            std::copy_n(BitmapRow(bitmap, row), size_t(out.width) * 4, target);
            for (uint32_t column = 0; column < out.width; ++column)
                SwapRedBlue(target + size_t(column) * 4);
        }
        break;
    }
    case FT_PIXEL_MODE_GRAY:
        out.isColour = 0;
        out.pixels.resize(size_t(out.width) * out.height);
        for (uint32_t row = 0; row < out.height; ++row)
            std::copy_n(BitmapRow(bitmap, row), out.width, out.pixels.data() + size_t(row) * out.width);
        break;
    case FT_PIXEL_MODE_MONO:
        out.isColour = 0;
        out.pixels.resize(size_t(out.width) * out.height);
        for (uint32_t row = 0; row < out.height; ++row) {
            const uint8_t* source = BitmapRow(bitmap, row);
            for (uint32_t column = 0; column < out.width; ++column) {
                // Eight pixels share a byte, leftmost in the highest bit: column 10 is bit 5 of
                // byte 1. Bits widen to 0 or 255 so the result reads as coverage.
                const bool set = (source[column / 8] >> (7 - column % 8)) & 1;
                out.pixels[size_t(row) * out.width + column] = set ? 255 : 0;
            }
        }
        break;
    default:
        PLINTH_FATAL("Pixel mode %d not supported", int(bitmap.pixel_mode));
    }
}

// A colour strike drawn at r times its size, nearest-neighbour.
void ScaleStrike(const FT_BitmapGlyph glyph, float r, GlyphImage& out)
{
    // The source must be a four-byte BGRA bitmap, and out must already hold the unscaled offsets
    // and advances, which are scaled in place. At r = 0.25 a 136 by 128 strike becomes 34 by 32.
    const FT_Bitmap& bitmap = glyph->bitmap;
    out.left = static_cast<int32_t>(float(out.left) * r);
    out.top = static_cast<int32_t>(float(out.top) * r);
    out.advanceX = static_cast<int32_t>(float(out.advanceX) * r);
    out.advanceY = static_cast<int32_t>(float(out.advanceY) * r);
    out.isColour = 1;
    out.width = static_cast<uint32_t>(r * float(bitmap.width));
    out.height = static_cast<uint32_t>(r * float(bitmap.rows));
    out.pixels.resize(size_t(out.width) * out.height * 4);
    // Source pixels per target pixel, taken from the truncated target size so that the last sample
    // stays inside the source. A width of 10 drawn as 3 steps by 3.33 and reads columns 0, 3 and
    // 6. A target size of 0 would divide by zero, hence the test.
    const float stepX = out.width > 0 ? float(bitmap.width) / float(out.width) : 0.0f;
    const float stepY = out.height > 0 ? float(bitmap.rows) / float(out.height) : 0.0f;
    for (uint32_t i = 0; i < out.height; ++i) {
        const uint8_t* source = BitmapRow(bitmap, static_cast<uint32_t>(stepY * float(i)));
        for (uint32_t j = 0; j < out.width; ++j) {
            uint8_t* target = out.pixels.data() + (size_t(i) * out.width + j) * 4;
            std::copy_n(source + size_t(static_cast<uint32_t>(stepX * float(j))) * 4, 4, target);
            SwapRedBlue(target);
        }
    }
}
}

// What the face answered for character codes and for glyph pairs at a size, so that laying the same
// text out again asks FreeType's character map and kerning table only for what it has not seen. Each
// table is direct-mapped: a new answer takes the place of whatever shared its slot.
struct LookupMemo
{
    static constexpr size_t kGlyphSlots = 512;
    static constexpr size_t kKerningSlots = 1024;
    // Marks an unfilled glyph slot. GetGlyphIndex turns this code point away, so a lookup can
    // never match an empty slot by mistake.
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;

    struct Glyph
    {
        uint32_t codePoint = kEmpty;
        int32_t glyph = -1;
    };
    struct Kerning
    {
        // No lookup matches -1, because GetKerning refuses negative glyphs before it reaches the
        // table.
        int32_t left = -1;
        int32_t right = -1;
        uint32_t pixelSize = 0;
        int32_t x = 0;
        int32_t y = 0;
    };

    // Neighbouring code points get separate slots; those 512 apart, such as 65 and 577, evict each
    // other.
    static size_t GlyphSlot(uint32_t codePoint) { return codePoint % kGlyphSlots; }
    static size_t KerningSlot(int32_t left, int32_t right)
    {
        // Different multipliers make a pair and its reverse normally land in different slots. The
        // arithmetic is unsigned so that overflow wraps, and the upper half is used because the
        // low bits of a product depend only on the low bits of its inputs.
        const uint32_t mixed =
            static_cast<uint32_t>(left) * 0x9E3779B1u ^ static_cast<uint32_t>(right) * 0x85EBCA77u;
        return (mixed >> 16) % kKerningSlots;
    }

    // With 8-byte and 20-byte slots the two tables take about 24 KB per font, which is why the
    // memo is allocated lazily.
    Glyph glyphs[kGlyphSlots];
    Kerning kerning[kKerningSlots];
};

// The FreeType handles are raw and this struct does not free them; the destructor of Font does.
struct Font::State
{
    FT_Face face = nullptr;
    // The open face keeps a pointer to this record, so it has to stay at one address until the
    // face is done. Living in the heap-allocated State gives it that.
    FT_StreamRec stream{};
    // The glyph of the last RenderOutlineGlyph call, kept until the next call replaces it or the
    // font is destroyed.
    FT_Glyph outline = nullptr;
    FT_Stroker stroker = nullptr;
    // Made on the first lookup: most fonts that load are never laid out with.
    std::unique_ptr<LookupMemo> memo;

    // Called from const lookups, which may fill the memo because constness does not reach through
    // m_State. There is no lock here, so lookups must stay on one thread.
    LookupMemo& Memo()
    {
        if (!memo)
            memo = std::make_unique<LookupMemo>();
        return *memo;
    }
};

Font::Font(const char* path, uint32_t flags)
    : m_Path(path ? path : ""), m_Flags(flags), m_State(std::make_unique<State>()),
      m_AllowAutoHint((flags & kAllowAutoHint) != 0)
{
    SetTypeId(TypeIdOf<Font>());
    RegisterFeature<IBasicFont>(this);

    Text::TextSystem* system = Text::TextSystem::Instance();
    FT_Library library = system != nullptr ? system->GetFreeTypeLibrary() : nullptr;
    // Without a text system or its library the file is not opened at all, since no stream would
    // take charge of closing it. The face then stays null, which is fatal unless kOptional is set.
    VFS::CFile* file = library != nullptr ? VFS::Open(m_Path.c_str()) : nullptr;
    {
        std::lock_guard<std::mutex> lock(FaceLock());
        if (file != nullptr) {
            FT_StreamRec& stream = m_State->stream;
            stream.size = VFS::GetSize(file);
            stream.pos = 0;
            // From here the stream owns the file, and CloseStream closes it.
            stream.descriptor.pointer = file;
            stream.read = ReadStream;
            stream.close = CloseStream;
            FT_Open_Args args{};
            args.flags = FT_OPEN_STREAM;
            args.stream = &stream;
            // A failed open closes the stream itself.
            if (FT_Open_Face(library, &args, 0, &m_State->face) != 0)
                m_State->face = nullptr;
        }
        if (library != nullptr)
            FT_Stroker_New(library, &m_State->stroker);
    }
    if (m_State->face == nullptr && (flags & kOptional) == 0)
        PLINTH_FATAL("Failed to load font %s!", m_Path.c_str());
}

Font::~Font()
{
    // These calls work on objects of the shared library, so the text system's FreeType library
    // must still exist when a font is destroyed.
    std::lock_guard<std::mutex> lock(FaceLock());
    if (m_State->stroker != nullptr)
        FT_Stroker_Done(m_State->stroker);
    if (m_State->outline != nullptr)
        FT_Done_Glyph(m_State->outline);
    // Closes the stream through CloseStream, so it must run while m_State is alive; members are
    // destroyed only after this body.
    if (m_State->face != nullptr)
        FT_Done_Face(m_State->face);
}

bool Font::HasFace() const
{
    return m_State->face != nullptr;
}

bool Font::IsScalable() const
{
    return m_State->face != nullptr && FT_IS_SCALABLE(m_State->face);
}

int Font::SetPixelSize(uint32_t pixelSize)
{
    // Recorded even when there is no face or the selection fails, because scaling and the kerning
    // key use the requested size.
    m_RequestedSize = pixelSize;
    FT_Face face = m_State->face;
    if (face == nullptr) {
        m_ActualSize = 0;
        return 0;
    }
    const FT_Error error =
        FT_IS_SCALABLE(face) ? FT_Set_Pixel_Sizes(face, 0, pixelSize) : FT_Select_Size(face, 0);
    // Read back from the face, since a strike keeps its own size: asking 32 of a 128-pixel strike
    // leaves requested 32 and actual 128. The return value is FreeType's error code, 0 for success
    // and also for a font without a face.
    m_ActualSize = face->size != nullptr ? face->size->metrics.y_ppem : 0;
    return error;
}

float Font::GetGlyphScale() const
{
    // A strike face answers 1 even when the sizes differ; RenderGlyph does any reduction of a
    // strike itself.
    if (!IsScalable() || m_ActualSize == 0)
        return 1.0f;
    return static_cast<float>(m_RequestedSize) / static_cast<float>(m_ActualSize);
}

int32_t Font::GetGlyphIndex(uint32_t codePoint) const
{
    if (m_State->face == nullptr || codePoint == LookupMemo::kEmpty)
        return -1;
    LookupMemo::Glyph& slot = m_State->Memo().glyphs[LookupMemo::GlyphSlot(codePoint)];
    // Glyph indices here are FreeType's less one, so its 0 for a missing character becomes -1 and
    // its 37 becomes 36. The methods that take an index add the one back. Missing characters are
    // remembered too.
    if (slot.codePoint != codePoint)
        slot = {codePoint, static_cast<int32_t>(FT_Get_Char_Index(m_State->face, codePoint)) - 1};
    return slot.glyph;
}

bool Font::RenderGlyph(int32_t glyphIndex, GlyphImage& out)
{
    FT_Face face = m_State->face;
    if (face == nullptr || glyphIndex < 0)
        return false;
    FT_Int32 loadFlags = FT_LOAD_RENDER | FT_LOAD_COLOR;
    if (!m_AllowAutoHint)
        loadFlags |= FT_LOAD_NO_AUTOHINT;
    if (FT_Load_Glyph(face, static_cast<FT_UInt>(glyphIndex) + 1, loadFlags) != 0)
        return false;
    // FT_Get_Glyph makes a copy the caller owns, so every exit below has to release it. Nothing is
    // written to out until the copy is known to be a bitmap.
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(face->glyph, &glyph) != 0)
        return false;
    // With the destroy argument 1, a successful conversion frees the outline and puts the bitmap
    // in its place; on failure the outline is still ours to free.
    if (glyph->format == FT_GLYPH_FORMAT_OUTLINE &&
        FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
        FT_Done_Glyph(glyph);
        return false;
    }
    if (glyph->format != FT_GLYPH_FORMAT_BITMAP) {
        FT_Done_Glyph(glyph);
        return false;
    }
    const auto bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
    // Taken from the glyph slot, whose advances are 26.6 as ToPixels expects; those in the
    // FT_Glyph copy are 16.16.
    out.advanceX = ToPixels(face->glyph->advance.x);
    out.advanceY = ToPixels(face->glyph->advance.y);
    out.left = bitmapGlyph->left;
    out.top = bitmapGlyph->top;
    // For a 128-pixel strike, asking 100 gives 0.78 and the strike is used unscaled; asking 64
    // gives 0.5 and it is reduced.
    const float r = m_ActualSize != 0 ? float(m_RequestedSize) / float(m_ActualSize) : 1.0f;
    if (FT_IS_SCALABLE(face) || r >= kStrikeScaleLimit ||
        bitmapGlyph->bitmap.pixel_mode != FT_PIXEL_MODE_BGRA)
        ConvertBitmap(bitmapGlyph->bitmap, out);
    else
        ScaleStrike(bitmapGlyph, r, out);
    FT_Done_Glyph(glyph);
    return true;
}

// Strokes the glyph's contour and renders the result. The stroker works in 26.6 units, so a width
// of 2 gives 2 * 32 = 64, a radius of one pixel.
bool Font::RenderOutlineGlyph(int32_t glyphIndex, GlyphImage& out, int32_t outlineWidth)
{
    FT_Face face = m_State->face;
    if (face == nullptr || m_State->stroker == nullptr || glyphIndex < 0)
        return false;
    // Loaded without rendering, because the stroker needs the contour; a glyph that is only a
    // bitmap fails at FT_Glyph_Stroke and gives false.
    if (FT_Load_Glyph(face, static_cast<FT_UInt>(glyphIndex) + 1, FT_LOAD_DEFAULT) != 0)
        return false;
    // The previous glyph goes first, as FT_Get_Glyph overwrites the pointer without freeing it.
    if (m_State->outline != nullptr) {
        FT_Done_Glyph(m_State->outline);
        m_State->outline = nullptr;
    }
    if (FT_Get_Glyph(face->glyph, &m_State->outline) != 0) {
        m_State->outline = nullptr;
        return false;
    }
    // The radius is half the width, in 26.6 units.
    FT_Stroker_Set(m_State->stroker, FT_Fixed(outlineWidth) * 32, FT_STROKER_LINECAP_ROUND,
                   FT_STROKER_LINEJOIN_BEVEL, 0);
    // The order matters: stroke the outline, then rasterise it. Each step replaces the held glyph
    // on success, and after a failure State still owns one that is freed later.
    if (FT_Glyph_Stroke(&m_State->outline, m_State->stroker, 1) != 0 ||
        FT_Glyph_To_Bitmap(&m_State->outline, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0 ||
        m_State->outline->format != FT_GLYPH_FORMAT_BITMAP)
        return false;
    const auto bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(m_State->outline);
    // The image carries no pen movement; advances have to come from RenderGlyph.
    out.advanceX = 0;
    out.advanceY = 0;
    out.left = bitmapGlyph->left;
    out.top = bitmapGlyph->top;
    ConvertBitmap(bitmapGlyph->bitmap, out);
    return true;
}

void Font::GetMetrics(FontMetrics& out)
{
    out = FontMetrics{};
    FT_Face face = m_State->face;
    if (face == nullptr || face->size == nullptr)
        return;
    const int64_t s = m_RequestedSize;
    const int64_t p = m_ActualSize;
    // Brings strike metrics to the requested size: an ascender of 6400 units at 128 pixels, asked
    // at 32, becomes 1600, or 25 pixels.
    const auto scaled = [s, p](FT_Pos value) { return ScaleClamped(value, s, p); };
    const FT_Size_Metrics& size = face->size->metrics;
    out.ascender = ToPixels(scaled(size.ascender));
    out.descender = ToPixels(scaled(size.descender));
    out.lineHeight = ToPixels(scaled(size.height));

    // A capital X, or else a zero, stands for the height of capitals. Index 0 means the character
    // is missing.
    FT_UInt glyph = FT_Get_Char_Index(face, 'X');
    if (glyph == 0)
        glyph = FT_Get_Char_Index(face, '0');
    if (glyph != 0 && face->units_per_EM != 0 && p != 0 && FT_Load_Glyph(face, glyph, FT_LOAD_RENDER) == 0) {
        const FT_GlyphSlot slot = face->glyph;
        // Bitmap measures are whole pixels already, so they are scaled but not passed through
        // ToPixels.
        out.capTop = scaled(slot->bitmap_top);
        // Scaling by 1/1 only clamps the 64-bit difference. A top of 18 with 18 rows puts the
        // bottom on the baseline, 0.
        out.capBottom = ScaleClamped(int64_t{out.capTop} - scaled(slot->bitmap.rows), 1, 1);
        // Underline values are in font units: -150 at 20 pixels with 1000 units per em gives -3.
        out.underlinePosition = ScaleClamped(face->underline_position, p, face->units_per_EM);
        out.underlineThickness = ScaleClamped(face->underline_thickness, p, face->units_per_EM);
        // Zero and negative thicknesses also become 1, so an underline never vanishes.
        if (out.underlineThickness < 2)
            out.underlineThickness = 1;
    } else {
        // Without a usable sample glyph the capitals are taken to fill the whole
        // ascender-to-descender span.
        out.capTop = out.ascender;
        out.capBottom = out.descender;
    }
}

std::pair<int32_t, int32_t> Font::GetKerning(int32_t leftGlyph, int32_t rightGlyph) const
{
    FT_Face face = m_State->face;
    if (face == nullptr || leftGlyph < 0 || rightGlyph < 0)
        return {0, 0};
    // Tested before the memo is touched, so a face without kerning data does not allocate it for
    // this.
    if (!FT_HAS_KERNING(face))
        return {0, 0};
    // The answer is scaled to the face's size, so the size is part of the key.
    LookupMemo::Kerning& slot = m_State->Memo().kerning[LookupMemo::KerningSlot(leftGlyph, rightGlyph)];
    // Other pairs can share the slot, so the whole key is compared. A failed query is stored as
    // zero kerning and not repeated while the slot lasts.
    if (slot.left != leftGlyph || slot.right != rightGlyph || slot.pixelSize != m_RequestedSize) {
        FT_Vector kerning{};
        if (FT_Get_Kerning(face, static_cast<FT_UInt>(leftGlyph) + 1, static_cast<FT_UInt>(rightGlyph) + 1,
                           FT_KERNING_DEFAULT, &kerning) != 0)
            kerning = FT_Vector{};
        // Division truncates toward zero, so -100 units give -1 pixel; a shift would give -2.
        slot = {leftGlyph, rightGlyph, m_RequestedSize, static_cast<int32_t>(kerning.x / 64),
                static_cast<int32_t>(kerning.y / 64)};
    }
    return {slot.x, slot.y};
}

std::vector<uint32_t> Font::GetCharacterCodes() const
{
    std::vector<uint32_t> codes;
    FT_Face face = m_State->face;
    if (face == nullptr)
        return codes;
    FT_UInt glyph = 0;
    // The end is signalled by a glyph index of 0, not by the code, as 0 may itself be a mapped
    // code.
    for (FT_ULong code = FT_Get_First_Char(face, &glyph); glyph != 0;
         code = FT_Get_Next_Char(face, code, &glyph))
        codes.push_back(static_cast<uint32_t>(code));
    return codes;
}

bool Font::HasNoColrV1Table() const
{
    FT_Face face = m_State->face;
    if (face == nullptr)
        return false;
    FT_Byte version[2] = {0, 0};
    // Limits the load to the table's first two bytes, its big-endian version number: 0, 0 gives
    // true and 0, 1 gives false.
    FT_ULong length = sizeof(version);
    if (FT_Load_Sfnt_Table(face, TTAG_COLR, 0, version, &length) != 0)
        return true;
    return version[0] == 0 && version[1] == 0;
}

bool Font::HasColrTable() const
{
    FT_Face face = m_State->face;
    FT_ULong length = 0;
    // With a null buffer and a length of 0, FreeType only reports the table's size, so length must
    // start at 0. The face test comes first to keep a null face out of the call.
    return face != nullptr && FT_Load_Sfnt_Table(face, TTAG_COLR, 0, nullptr, &length) == 0 && length > 0;
}
}
