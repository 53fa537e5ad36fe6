// The vector font's data: unpacking and checking the file, lookups behind one-slot caches, and the
// scanline rasteriser over flattened contours.
#include "Plinth/TextView/VectorFontData.h"

#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Plinth/PxVFS/PxVFS.h"

#include <zstd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

// The decompressed body stays one byte array for the object's life. Parse records where each
// section starts and checks the contents once; lookups and the rasteriser then read entries by
// offset and rely on those checks. The bytes are copied into integers and floats without swapping,
// hence the demand on the host's byte order.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the body is read in place as little-endian");

namespace Plinth::Font
{
namespace
{
constexpr char kMagic[4] = {'V', 'E', 'F', 'O'};
// Four magic bytes and a 16-bit version; the zstd frame starts right after them.
constexpr size_t kHeaderSize = 6;
// A 16-bit code, then a 16-bit glyph index.
constexpr size_t kCharEntrySize = 4;
// A 32-bit key holding both glyphs, then a float in em.
constexpr size_t kKerningEntrySize = 8;
// A signed 16-bit x, then an unsigned 16-bit y.
constexpr size_t kPointEntrySize = 4;
constexpr size_t kGlyphRecordSize = 28;
constexpr size_t kBoxSize = 16;
// Points are stored as steps from 0 to 32767 across the glyph's box, so a glyph's step times this
// value is the box's extent in em.
constexpr int32_t kMaxCoordinate = 32767;
constexpr uint32_t kCurveSteps = 8;
// Applies both across and down, giving 16 samples a pixel. The shifts by 2, the masks with 3 and
// the final scaling by 16 in Rasterize all assume 4 and must change with it.
constexpr uint32_t kSubSamples = 4;

enum : uint8_t
{
    kMove = 0,
    kLine = 1,
    kQuadratic = 2,
    kCubic = 3,
};

// Points a command takes.
uint32_t PointsOf(uint8_t command)
{
    // An unknown command takes no points, so Parse lets it through and Rasterize skips it.
    switch (command) {
    case kMove:
    case kLine:
        return 1;
    case kQuadratic:
        return 2;
    case kCubic:
        return 3;
    default:
        return 0;
    }
}

// Points a command adds to the flattened contours.
uint32_t FlatPointsOf(uint8_t command)
{
    // A curve's start is already the last flattened point, so it adds one point per step and no
    // more.
    return command == kQuadratic || command == kCubic ? kCurveSteps : PointsOf(command);
}

// Copying with memcpy allows any alignment. The offset is not checked here: it must come from a
// section that has passed SectionReader.
template <class T> T ReadAt(const std::vector<uint8_t>& body, size_t offset)
{
    T value;
    std::memcpy(&value, body.data() + offset, sizeof(T));
    return value;
}

bool WithinEm(float value)
{
    // NaN and infinities are refused as well.
    return std::isfinite(value) && std::fabs(value) <= VectorFontData::kMaxEm;
}

// Walks the body's sections with every read checked against its size.
class SectionReader
{
public:
    // Keeps a reference to the body and the bare name pointer, so both must outlive the reader.
    SectionReader(const std::vector<uint8_t>& body, const char* name) : m_Body(body), m_Name(name) {}

    uint32_t Count(const char* section)
    {
        Need(4, section);
        const uint32_t count = ReadAt<uint32_t>(m_Body, m_Position);
        m_Position += 4;
        return count;
    }
    // The offset of count entries of entrySize bytes, which are skipped.
    size_t Entries(uint32_t count, size_t entrySize, const char* section)
    {
        // The product is taken in 64 bits so that a huge count cannot wrap to a small size and
        // pass the check. Once it passes, the size_t product below is within the body.
        Need(uint64_t(count) * entrySize, section);
        const size_t start = m_Position;
        m_Position += size_t(count) * entrySize;
        return start;
    }
    size_t Position() const { return m_Position; }
    size_t Remaining() const { return m_Body.size() - m_Position; }

private:
    void Need(uint64_t bytes, const char* section) const
    {
        // The position never exceeds the body's size, because each advance follows a successful
        // check, so this subtraction cannot wrap. Comparing with what remains also avoids an
        // overflowing position + bytes.
        if (bytes > m_Body.size() - m_Position)
            PLINTH_FATAL("\"%s\": Damaged VEFO: the %s do not fit the body", m_Name, section);
    }

    const std::vector<uint8_t>& m_Body;
    const char* m_Name;
    size_t m_Position = 0;
};

struct FlatPoint
{
    float x;
    float y;
};

FlatPoint Quadratic(const FlatPoint& p0, const FlatPoint& p1, const FlatPoint& p2, float t)
{
    const float u = 1.0f - t;
    return {u * u * p0.x + 2.0f * t * u * p1.x + t * t * p2.x,
            u * u * p0.y + 2.0f * t * u * p1.y + t * t * p2.y};
}

FlatPoint Cubic(const FlatPoint& p0, const FlatPoint& p1, const FlatPoint& p2, const FlatPoint& p3, float t)
{
    const float u = 1.0f - t;
    const float a = u * u * u;
    const float b = 3.0f * t * u * u;
    const float c = 3.0f * t * t * u;
    const float d = t * t * t;
    return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}
}

int32_t VectorGlyph::GetLeft() const
{
    // Rounds outwards to a whole pixel; Rasterize puts the lost fraction back as a shift inside
    // the bitmap.
    return static_cast<int32_t>(std::floor(data->GetGlyphRecord(glyph).minX * scale));
}

int32_t VectorGlyph::GetTop() const
{
    return static_cast<int32_t>(std::ceil(data->GetGlyphRecord(glyph).maxY * scale));
}

float VectorGlyph::GetAdvance() const
{
    return data->GetGlyphRecord(glyph).advance * scale;
}

uint32_t VectorGlyph::GetWidth() const
{
    // The extra pixel makes room for the fractional shift that Rasterize applies, which is below
    // 1. An extent of 10.2 pixels gives ceil(11.2) = 12, enough for a shift of 0.9 that ends the
    // shape at 11.1. A glyph with no extent still gets a width of 1.
    const float extent = data->GetGlyphRecord(glyph).stepX * float(kMaxCoordinate);
    return static_cast<uint32_t>(std::ceil(std::fma(extent, scale, 1.0f)));
}

uint32_t VectorGlyph::GetHeight() const
{
    // The same extra pixel as in GetWidth, here for the downward shift.
    const float extent = data->GetGlyphRecord(glyph).stepY * float(kMaxCoordinate);
    return static_cast<uint32_t>(std::ceil(std::fma(extent, scale, 1.0f)));
}

std::unique_ptr<VectorFontData> VectorFontData::Load(const char* path)
{
    namespace VFS = Plinth::VirtualFileSystem;
    VFS::CFile* file = VFS::OpenOrDie(path);
    std::vector<uint8_t> bytes(VFS::GetSize(file));
    const int32_t read =
        bytes.empty() ? 0 : VFS::Read(file, bytes.data(), static_cast<int32_t>(bytes.size()), false);
    VFS::Close(file);
    // A failed read becomes an empty buffer and a short one is cut to what arrived, so FromBytes
    // reports the damage instead of decoding zero bytes that were never read.
    bytes.resize(read > 0 ? size_t(read) : 0);
    return FromBytes(path, bytes.data(), bytes.size());
}

std::unique_ptr<VectorFontData> VectorFontData::FromBytes(const char* name, const void* bytes, size_t size)
{
    const auto* file = static_cast<const uint8_t*>(bytes);
    // The size is tested first so that the comparison never reads past a short buffer.
    if (size < sizeof(kMagic) || std::memcmp(file, kMagic, sizeof(kMagic)) != 0)
        PLINTH_FATAL("\"%s\": Not a VEFO", name);
    if (size < kHeaderSize)
        PLINTH_FATAL("\"%s\": Damaged VEFO: the header is cut short", name);
    uint16_t version = 0;
    std::memcpy(&version, file + 4, sizeof(version));
    if (version != kVersion)
        PLINTH_FATAL("\"%s\": Unsupported version 0x%X", name, unsigned(version));

    const uint8_t* frame = file + kHeaderSize;
    const size_t frameSize = size - kHeaderSize;
    const unsigned long long bodySize = ZSTD_getFrameContentSize(frame, frameSize);
    if (bodySize == ZSTD_CONTENTSIZE_ERROR) {
        // Decompressing names what is wrong with the frame.
        PLINTH_FATAL("Error decompressing %s\n",
                     ZSTD_getErrorName(ZSTD_decompress(nullptr, 0, frame, frameSize)));
    }
    if (bodySize == ZSTD_CONTENTSIZE_UNKNOWN)
        PLINTH_FATAL("\"%s\": Damaged VEFO: the frame does not carry its size", name);
    // The size is the frame's own claim, so it is limited before the body is allocated from it.
    if (bodySize > kMaxBodySize)
        PLINTH_FATAL("\"%s\": Damaged VEFO: a body of %llu bytes is beyond %llu", name, bodySize,
                     static_cast<unsigned long long>(kMaxBodySize));

    std::unique_ptr<VectorFontData> data(new VectorFontData());
    data->m_Body.resize(size_t(bodySize));
    const size_t done = ZSTD_decompress(data->m_Body.data(), data->m_Body.size(), frame, frameSize);
    if (ZSTD_isError(done))
        PLINTH_FATAL("Error decompressing %s\n", ZSTD_getErrorName(done));
    if (done != bodySize)
        PLINTH_FATAL("\"%s\": Damaged VEFO: the frame holds %zu bytes, not %llu", name, done, bodySize);
    data->Parse(name);
    return data;
}

VectorFontData::~VectorFontData() = default;

void VectorFontData::Parse(const char* name)
{
    // The calls below follow the order of the sections in the body and each moves the reader on,
    // so they cannot be rearranged.
    SectionReader reader(m_Body, name);
    m_CharMapCount = reader.Count("character map");
    m_CharMap = reader.Entries(m_CharMapCount, kCharEntrySize, "character map");
    m_KerningCount = reader.Count("kerning pairs");
    m_Kerning = reader.Entries(m_KerningCount, kKerningEntrySize, "kerning pairs");
    m_CommandCount = reader.Count("commands");
    m_Commands = reader.Entries(m_CommandCount, 1, "commands");
    // Skips the padding that brings the commands to a multiple of four bytes: 5 commands are
    // followed by 3 bytes, 8 by none.
    reader.Entries((4 - m_CommandCount % 4) % 4, 1, "commands");
    m_PointCount = reader.Count("points");
    m_Points = reader.Entries(m_PointCount, kPointEntrySize, "points");
    m_GlyphCount = reader.Count("glyphs");
    m_Glyphs = reader.Entries(m_GlyphCount, kGlyphRecordSize, "glyphs");
    const size_t box = reader.Entries(1, kBoxSize, "font box");
    if (reader.Remaining() != 0)
        PLINTH_FATAL("\"%s\": Damaged VEFO: %zu bytes follow the font box", name, reader.Remaining());
    std::memcpy(m_Box, m_Body.data() + box, kBoxSize);
    for (float value : m_Box) {
        if (!WithinEm(value))
            PLINTH_FATAL("\"%s\": Damaged VEFO: the font box lies beyond %g em", name, double(kMaxEm));
    }

    // Binary searches need strictly ascending keys; every code must name a glyph.
    for (uint32_t i = 0; i < m_CharMapCount; ++i) {
        if (i > 0 && CharCode(i) <= CharCode(i - 1))
            PLINTH_FATAL("\"%s\": Damaged VEFO: the character map is not sorted at entry %u", name, i);
        // Lets FindGlyph hand out the stored index without checking it again.
        if (CharGlyph(i) >= m_GlyphCount)
            PLINTH_FATAL("\"%s\": Damaged VEFO: code 0x%X names glyph %u of %u", name, unsigned(CharCode(i)),
                         unsigned(CharGlyph(i)), m_GlyphCount);
    }
    for (uint32_t i = 0; i < m_KerningCount; ++i) {
        if (i > 0 && KerningKey(i) <= KerningKey(i - 1))
            PLINTH_FATAL("\"%s\": Damaged VEFO: the kerning pairs are not sorted at entry %u", name, i);
        if (!WithinEm(KerningValue(i)))
            PLINTH_FATAL("\"%s\": Damaged VEFO: kerning pair %u lies beyond %g em", name, i, double(kMaxEm));
    }
    for (uint32_t i = 0; i < m_PointCount; ++i) {
        const auto [x, y] = Point(i);
        // Two tests cover both ends: x is read as signed, so a value above 32767 appears negative,
        // while y is unsigned and can only be too large.
        if (x < 0 || y > kMaxCoordinate)
            PLINTH_FATAL("\"%s\": Damaged VEFO: point %u lies outside its box", name, i);
    }
    // Each glyph's commands must find their points inside its own range.
    uint32_t commandStart = 0;
    // Records store only the ends of their ranges; each start is the previous glyph's end, which
    // is why the ends may not decrease.
    uint32_t pointStart = 0;
    for (uint32_t g = 0; g < m_GlyphCount; ++g) {
        const GlyphRecord r = GetGlyphRecord(g);
        // The steps are tested as !(step >= 0) rather than step < 0 so that NaN fails too.
        if (!WithinEm(r.minX) || !WithinEm(r.maxY) || !WithinEm(r.advance) || !(r.stepX >= 0.0f) ||
            !(r.stepY >= 0.0f) || !WithinEm(r.stepX * float(kMaxCoordinate)) ||
            !WithinEm(r.stepY * float(kMaxCoordinate)))
            PLINTH_FATAL("\"%s\": Damaged VEFO: glyph %u has a box beyond %g em", name, g, double(kMaxEm));
        if (r.commandEnd < commandStart || r.commandEnd > m_CommandCount || r.pointEnd < pointStart ||
            r.pointEnd > m_PointCount)
            PLINTH_FATAL("\"%s\": Damaged VEFO: glyph %u's commands or points lie outside their sections",
                         name, g);
        // Summing the points each command takes lets Rasterize read them without a bounds check.
        // Fewer than the glyph's range holds is accepted, as the next glyph starts from the
        // recorded end.
        uint64_t needed = 0;
        for (uint32_t c = commandStart; c < r.commandEnd; ++c)
            needed += PointsOf(Command(c));
        if (needed > r.pointEnd - pointStart)
            PLINTH_FATAL("\"%s\": Damaged VEFO: glyph %u's commands take %llu of its %u points", name, g,
                         static_cast<unsigned long long>(needed), r.pointEnd - pointStart);
        commandStart = r.commandEnd;
        pointStart = r.pointEnd;
    }
    // The caches hold entry indices, not codes or glyphs; -1 marks a slot not yet filled.
    std::fill(std::begin(m_CharCache), std::end(m_CharCache), -1);
    std::fill(std::begin(m_KerningCache), std::end(m_KerningCache), -1);
}

uint16_t VectorFontData::CharCode(uint32_t entry) const
{
    return ReadAt<uint16_t>(m_Body, m_CharMap + size_t(entry) * kCharEntrySize);
}

uint16_t VectorFontData::CharGlyph(uint32_t entry) const
{
    return ReadAt<uint16_t>(m_Body, m_CharMap + size_t(entry) * kCharEntrySize + 2);
}

uint32_t VectorFontData::KerningKey(uint32_t entry) const
{
    return ReadAt<uint32_t>(m_Body, m_Kerning + size_t(entry) * kKerningEntrySize);
}

float VectorFontData::KerningValue(uint32_t entry) const
{
    return ReadAt<float>(m_Body, m_Kerning + size_t(entry) * kKerningEntrySize + 4);
}

std::pair<int32_t, int32_t> VectorFontData::Point(uint32_t index) const
{
    const size_t offset = m_Points + size_t(index) * kPointEntrySize;
    return {ReadAt<int16_t>(m_Body, offset), ReadAt<uint16_t>(m_Body, offset + 2)};
}

VectorFontData::GlyphRecord VectorFontData::GetGlyphRecord(uint32_t glyph) const
{
    PLINTH_ASSERT(glyph < m_GlyphCount);
    GlyphRecord record;
    // The record is copied whole, so its fields must keep the file's order and size.
    static_assert(sizeof(GlyphRecord) == kGlyphRecordSize, "the record is read in place");
    std::memcpy(&record, m_Body.data() + m_Glyphs + size_t(glyph) * kGlyphRecordSize, kGlyphRecordSize);
    return record;
}

bool VectorFontData::FindGlyph(uint32_t code, VectorGlyph& out, float scale)
{
    // The map's keys are 16 bits wide, so no larger code can be present.
    if (code > 0xFFFF || m_CharMapCount == 0)
        return false;
    // The low byte picks the slot, so 0x41 and 0x141 share one; the cached entry's code is
    // therefore compared before use. A failed search leaves the slot as it was, so missing codes
    // are searched for each time.
    int32_t& slot = m_CharCache[code & 0xFF];
    if (slot < 0 || CharCode(uint32_t(slot)) != code) {
        uint32_t low = 0;
        uint32_t high = m_CharMapCount;
        while (low < high) {
            const uint32_t middle = low + (high - low) / 2;
            if (CharCode(middle) < code)
                low = middle + 1;
            else
                high = middle;
        }
        // The search ends at the first entry not below the code, which may be one past the last,
        // so the count is tested before the entry is read.
        if (low == m_CharMapCount || CharCode(low) != code)
            return false;
        slot = static_cast<int32_t>(low);
    }
    out.data = this;
    out.glyph = CharGlyph(uint32_t(slot));
    out.scale = scale;
    return true;
}

std::pair<V2, V2> VectorFontData::GetScaledBounds(float scale) const
{
    return {V2{m_Box[0] * scale, m_Box[1] * scale}, V2{m_Box[2] * scale, m_Box[3] * scale}};
}

float VectorFontData::GetKerning(const VectorGlyph& left, const VectorGlyph& right)
{
    // Pairs from different fonts, or whose scales differ by 0.0001 or more, get no kerning.
    if (left.data != this || right.data != this || std::fabs(left.scale - right.scale) >= 0.0001f ||
        m_KerningCount == 0)
        return 0.0f;
    // The right glyph is the high half, so pairs are sorted by right glyph first. Left 5 and right
    // 2 give key 131077 and cache slot 2 x 16 + 5 = 37.
    const uint32_t key = left.glyph + right.glyph * 65536u;
    int32_t& slot = m_KerningCache[(right.glyph & 15) * 16 + (left.glyph & 15)];
    if (slot < 0 || KerningKey(uint32_t(slot)) != key) {
        uint32_t low = 0;
        uint32_t high = m_KerningCount;
        while (low < high) {
            const uint32_t middle = low + (high - low) / 2;
            if (KerningKey(middle) < key)
                low = middle + 1;
            else
                high = middle;
        }
        if (low == m_KerningCount || KerningKey(low) != key)
            return 0.0f;
        slot = static_cast<int32_t>(low);
    }
    return KerningValue(uint32_t(slot)) * left.scale;
}

// Turns the glyph's outline into 8-bit coverage. Curves become straight edges, each pixel row is
// crossed by four sub-scanlines, and the spans between crossings are counted in quarter pixels.
// The buffer needs GetHeight rows of stride bytes; bytes beyond GetWidth in a row are left alone.
void VectorFontData::Rasterize(const VectorGlyph& glyph, uint8_t* buffer, uint32_t stride) const
{
    const GlyphRecord r = GetGlyphRecord(glyph.glyph);
    const float s = glyph.scale;
    const uint32_t width = glyph.GetWidth();
    const uint32_t height = glyph.GetHeight();
    PLINTH_ASSERT(stride >= width);
    for (uint32_t row = 0; row < height; ++row)
        std::memset(buffer + size_t(row) * stride, 0, width);

    const float kx = s * r.stepX;
    const float ky = s * r.stepY;
    // What GetLeft and GetTop rounded away. A left edge at -1.3 gives left -2 and a shift of 0.7;
    // a top at 7.3 gives top 8 and a shift of 0.7 downwards.
    const float fx = s * r.minX - std::floor(s * r.minX);
    const float fy = std::ceil(s * r.maxY) - s * r.maxY;

    // Flatten into contours; a glyph beyond the working storage is left empty.
    FlatPoint points[kMaxFlatPoints];
    uint32_t contourEnds[kMaxContours];
    uint32_t pointCount = 0;
    uint32_t contourCount = 0;
    const uint32_t commandStart = glyph.glyph == 0 ? 0 : GetGlyphRecord(glyph.glyph - 1).commandEnd;
    uint32_t nextPoint = glyph.glyph == 0 ? 0 : GetGlyphRecord(glyph.glyph - 1).pointEnd;
    // Takes the next stored point in pixels. Stored y runs up and bitmap rows run down, so 32767
    // lands at the top, on fy. Each call advances, so curve points are taken in separate
    // statements to keep their order.
    auto take = [&]() {
        const auto [x, y] = Point(nextPoint++);
        return FlatPoint{float(x) * kx + fx, float(kMaxCoordinate - y) * ky + fy};
    };
    for (uint32_t c = commandStart; c < r.commandEnd; ++c) {
        const uint8_t command = Command(c);
        // Skipped before anything else, so an unknown command cannot open a contour.
        if (PointsOf(command) == 0)
            continue;
        // A glyph whose first command is not a move still gets a contour, so the index
        // contourCount - 1 below is valid.
        const bool opens = command == kMove || contourCount == 0;
        // Checked before any point is stored, counting a curve as its eight flattened points. The
        // buffer was cleared above, so returning here leaves the glyph blank.
        if (pointCount + FlatPointsOf(command) > kMaxFlatPoints || (opens && contourCount == kMaxContours)) {
            Plinth::Log("Vector font: glyph %u is beyond the rasteriser's storage and is drawn empty",
                        glyph.glyph);
            return;
        }
        if (opens)
            ++contourCount;
        const FlatPoint current = pointCount > 0 ? points[pointCount - 1] : FlatPoint{0.0f, 0.0f};
        switch (command) {
        case kMove:
        case kLine:
            points[pointCount++] = take();
            break;
        case kQuadratic: {
            const FlatPoint p1 = take();
            const FlatPoint p2 = take();
            // Starts at 1 because the curve's start is already stored; step 8 gives t = 1, the end
            // point itself.
            for (uint32_t i = 1; i <= kCurveSteps; ++i)
                points[pointCount++] = Quadratic(current, p1, p2, float(i) / float(kCurveSteps));
            break;
        }
        case kCubic: {
            const FlatPoint p1 = take();
            const FlatPoint p2 = take();
            const FlatPoint p3 = take();
            for (uint32_t i = 1; i <= kCurveSteps; ++i)
                points[pointCount++] = Cubic(current, p1, p2, p3, float(i) / float(kCurveSteps));
            break;
        }
        default:
            break;
        }
        // An exclusive end, updated after each command, so the last contour needs no closing step.
        contourEnds[contourCount - 1] = pointCount;
    }

    const float maxQuarter = float(width) * float(kSubSamples);
    uint32_t crossings[kMaxCrossings];
    for (uint32_t k = 0; k < height * kSubSamples; ++k) {
        // Samples lie on the top edge of each quarter row: k = 5 gives y = 1.25 and adds to row 1.
        const float y = float(k) / float(kSubSamples);
        uint32_t crossingCount = 0;
        bool overflow = false;
        uint32_t contourStart = 0;
        for (uint32_t contour = 0; contour < contourCount && !overflow; ++contour) {
            // Only consecutive points form edges. None is added from the last back to the first,
            // so a contour is closed only if its last point repeats its first.
            for (uint32_t i = contourStart; i + 1 < contourEnds[contour]; ++i) {
                const FlatPoint& a = points[i];
                const FlatPoint& b = points[i + 1];
                // An edge includes its upper end and excludes its lower one, so a vertex shared by
                // two edges running the same way counts once and the pairing below holds. Skipping
                // level edges also avoids dividing by zero.
                if (a.y == b.y || y < std::min(a.y, b.y) || y >= std::max(a.y, b.y))
                    continue;
                if (crossingCount == kMaxCrossings) {
                    overflow = true;
                    break;
                }
                // The crossing's x in quarter pixels, with 0.5 to round to nearest. For an edge
                // from (2, 0) to (4, 4) at y = 1 this is 2 + 8 + 0.5 = 10.5, cut to 10, which is
                // pixel 2.5.
                const float x = (y - a.y) * (b.x - a.x) * float(kSubSamples) / (b.y - a.y) +
                                a.x * float(kSubSamples) + 0.5f;
                const uint32_t c = static_cast<uint32_t>(std::clamp(x, 0.0f, maxQuarter));
                uint32_t at = crossingCount++;
                // Insertion keeps the crossings in ascending order as edges arrive, as the pairing
                // below needs.
                while (at > 0 && crossings[at - 1] > c) {
                    crossings[at] = crossings[at - 1];
                    --at;
                }
                crossings[at] = c;
            }
            contourStart = contourEnds[contour];
        }
        // More crossings than the storage holds: the sub-scanline stays empty rather than half-filled.
        if (overflow)
            continue;
        uint8_t* row = buffer + size_t(k / kSubSamples) * stride;
        auto add = [&](uint32_t pixel, uint32_t amount) {
            // A crossing clamped to the right border has pixel index width, which lies outside the
            // row.
            if (pixel < width)
                row[pixel] = static_cast<uint8_t>(row[pixel] + amount);
        };
        // Sorted crossings are taken in pairs, the inside running from the first to the second
        // whatever the edges' direction; overlapping contours therefore cut holes. An unpaired
        // last crossing is ignored.
        for (uint32_t i = 0; i + 1 < crossingCount; i += 2) {
            const uint32_t p0 = crossings[i] >> 2;
            const uint32_t f0 = crossings[i] & 3;
            const uint32_t p1 = crossings[i + 1] >> 2;
            const uint32_t f1 = crossings[i + 1] & 3;
            // Both ends in one pixel: crossings 9 and 11 are quarters 1 and 3 of pixel 2, which
            // gains 2.
            if (p0 == p1) {
                add(p0, f1 - f0);
                continue;
            }
            // Quarters f0 to 3 are inside, so 4 - f0: a span starting on a pixel's left edge fills it whole.
            add(p0, kSubSamples - f0);
            // Crossings 6 and 13 give 2 quarters to pixel 1, 4 to pixel 2 and 1 to pixel 3,
            // together 13 - 6 = 7.
            for (uint32_t p = p0 + 1; p < p1 && p < width; ++p)
                add(p, kSubSamples);
            add(p1, f1);
        }
    }
    for (uint32_t row = 0; row < height; ++row) {
        uint8_t* line = buffer + size_t(row) * stride;
        // Full coverage is 4 sub-scanlines of 4 quarters. 16 x 16 would be 256 and wrap to 0 in a
        // byte, so it becomes 255; half coverage, 8, becomes 128.
        for (uint32_t column = 0; column < width; ++column)
            line[column] = line[column] >= 16 ? 255 : static_cast<uint8_t>(line[column] * 16);
    }
}
}
