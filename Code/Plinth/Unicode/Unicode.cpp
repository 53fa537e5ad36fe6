// UTF-8 decoding and encoding, character properties, and positions in the four units. The
// segmentation rules are in UnicodeSegmentation.cpp.
#include "Plinth/Unicode/Unicode.h"

#include "Plinth/Plinth.h"
#include "Plinth/Unicode/UnicodeTables_private.h"

#include <algorithm>
#include <cstring>

namespace Plinth::Unicode
{
namespace
{
constexpr uint32_t kFirstSurrogate = 0xD800;
constexpr uint32_t kLastSurrogate = 0xDFFF;

bool IsScalarValue(uint32_t codePoint)
{
    return codePoint <= kLastCodePoint && (codePoint < kFirstSurrogate || codePoint > kLastSurrogate);
}

// The well-formed sequences of the standard's table: the second byte's range depends on the lead
// byte, which is what keeps out overlong forms (E0, F0), surrogates (ED) and values past U+10FFFF
// (F4). C0, C1 and F5-FF lead only overlong or out-of-range forms and start nothing. Bytes are read
// one at a time, so the first byte out of range (the terminator among them) ends the read.
uint32_t DecodeAt(const unsigned char* bytes, uint32_t& length)
{
    const unsigned lead = bytes[0];
    if (lead < 0x80) {
        length = 1;
        return lead;
    }
    unsigned trail = 0;
    uint32_t codePoint = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        trail = 1;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        trail = 2;
        codePoint = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        trail = 3;
        codePoint = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        length = 1;
        return kReplacementCharacter;
    }
    for (unsigned i = 1; i <= trail; ++i) {
        const unsigned byte = bytes[i];
        if (byte < low || byte > high) {
            length = i;
            return kReplacementCharacter;
        }
        codePoint = (codePoint << 6) | (byte & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    length = trail + 1;
    return codePoint;
}

uint32_t MapCase(uint32_t codePoint, int which)
{
    const int32_t* deltas = Tables::CaseDeltas(codePoint);
    if (!deltas)
        return codePoint;
    return static_cast<uint32_t>(static_cast<int64_t>(codePoint) + deltas[which]);
}

void CheckUnit(OffsetType unit)
{
    if (unit < kOffsetBytes || unit > kOffsetWords)
        PLINTH_FATAL("Unknown offset type");
}

// Calls visit with the byte offset of every boundary of the unit, the end of the text last, while
// visit returns true. Bytes are not walked here.
template <typename Visit> void WalkBoundaries(const char* text, OffsetType unit, Visit visit)
{
    Utf8Iterator iterator(text);
    uint32_t state = 0;
    while (iterator.Get() != 0) {
        const size_t offset = static_cast<size_t>(iterator.GetPosition() - text);
        bool boundary = true;
        if (unit == kOffsetGraphemes)
            boundary = GraphemeBreak(state, iterator) != 0;
        else if (unit == kOffsetWords)
            boundary = WordBreak(state, iterator) != 0;
        else
            iterator.Advance();
        if (boundary && !visit(offset))
            return;
    }
    visit(static_cast<size_t>(iterator.GetPosition() - text));
}

// The byte offset of the boundary with the index, clamped to the text.
size_t ByteOffsetOf(const char* text, size_t length, OffsetType unit, ptrdiff_t index)
{
    if (index <= 0)
        return 0;
    if (unit == kOffsetBytes)
        return std::min(static_cast<size_t>(index), length);
    ptrdiff_t count = 0;
    size_t found = length;
    WalkBoundaries(text, unit, [&](size_t offset) {
        if (count++ < index)
            return true;
        found = offset;
        return false;
    });
    return found;
}

// The index of the last boundary of the unit at or before the byte offset.
ptrdiff_t IndexAt(const char* text, size_t length, OffsetType unit, size_t byteOffset)
{
    byteOffset = std::min(byteOffset, length);
    if (unit == kOffsetBytes)
        return static_cast<ptrdiff_t>(byteOffset);
    ptrdiff_t count = 0;
    WalkBoundaries(text, unit, [&](size_t offset) {
        if (offset > byteOffset)
            return false;
        ++count;
        return true;
    });
    return count - 1;
}
}

uint32_t DecodeUtf8(const char* bytes, size_t length)
{
    if (!bytes || length == 0 || length > kMaxSequenceLength)
        return kReplacementCharacter;
    uint32_t decoded = 0;
    const uint32_t codePoint = DecodeAt(reinterpret_cast<const unsigned char*>(bytes), decoded);
    return decoded == length ? codePoint : kReplacementCharacter;
}

size_t Utf8SequenceLength(uint32_t codePoint)
{
    if (!IsScalarValue(codePoint))
        return 3;
    if (codePoint < 0x80)
        return 1;
    if (codePoint < 0x800)
        return 2;
    if (codePoint < 0x10000)
        return 3;
    return 4;
}

size_t EncodeUtf8(char* buffer, size_t room, uint32_t codePoint)
{
    if (!IsScalarValue(codePoint))
        codePoint = kReplacementCharacter;
    const size_t length = Utf8SequenceLength(codePoint);
    if (!buffer || room < length)
        return length;
    static const unsigned char kLeadMarker[] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};
    unsigned char* out = reinterpret_cast<unsigned char*>(buffer);
    for (size_t i = length - 1; i > 0; --i) {
        out[i] = static_cast<unsigned char>(0x80 | (codePoint & 0x3F));
        codePoint >>= 6;
    }
    out[0] = static_cast<unsigned char>(kLeadMarker[length] | codePoint);
    return length;
}

std::u32string Utf8ToUtf32(const char* text)
{
    std::u32string result;
    for (Utf8Iterator iterator(text); iterator.Get() != 0; iterator.Advance())
        result.push_back(static_cast<char32_t>(iterator.Get()));
    return result;
}

size_t CountCodePoints(const char* text)
{
    size_t count = 0;
    for (Utf8Iterator iterator(text); iterator.Get() != 0; iterator.Advance())
        ++count;
    return count;
}

Utf8Iterator::Utf8Iterator(const char* text) : m_Position(text ? text : "") {}

uint32_t Utf8Iterator::Decode()
{
    m_CodePoint = DecodeAt(reinterpret_cast<const unsigned char*>(m_Position), m_Length);
    return m_CodePoint;
}

uint32_t Utf8Iterator::Get()
{
    return m_Length == 0 ? Decode() : m_CodePoint;
}

void Utf8Iterator::Advance()
{
    // The terminator is never stepped over, so the walk cannot leave the text.
    if (Get() != 0)
        m_Position += m_Length;
    m_Length = 0;
}

uint32_t ToUpper(uint32_t codePoint)
{
    return MapCase(codePoint, 0);
}

uint32_t ToLower(uint32_t codePoint)
{
    return MapCase(codePoint, 1);
}

uint32_t ToTitle(uint32_t codePoint)
{
    return MapCase(codePoint, 2);
}

uint32_t GetCategoryMask(uint32_t codePoint)
{
    return 1u << (Tables::Properties(codePoint) & Tables::kCategoryMask);
}

size_t CountGraphemes(const char* text)
{
    size_t count = 0;
    uint32_t state = 0;
    for (Utf8Iterator iterator(text); iterator.Get() != 0;)
        count += static_cast<size_t>(GraphemeBreak(state, iterator));
    return count;
}

size_t CountWords(const char* text)
{
    size_t count = 0;
    uint32_t state = 0;
    for (Utf8Iterator iterator(text); iterator.Get() != 0;)
        count += static_cast<size_t>(WordBreak(state, iterator));
    return count;
}

ptrdiff_t GetLength(const std::string& text, OffsetType unit)
{
    CheckUnit(unit);
    switch (unit) {
    case kOffsetBytes:
        return static_cast<ptrdiff_t>(std::strlen(text.c_str()));
    case kOffsetCodePoints:
        return static_cast<ptrdiff_t>(CountCodePoints(text.c_str()));
    case kOffsetGraphemes:
        return static_cast<ptrdiff_t>(CountGraphemes(text.c_str()));
    case kOffsetWords:
        return static_cast<ptrdiff_t>(CountWords(text.c_str()));
    }
    return 0;
}

ptrdiff_t ConvertOffset(const std::string& text, OffsetType from, OffsetType to, ptrdiff_t position)
{
    CheckUnit(from);
    CheckUnit(to);
    const char* bytes = text.c_str();
    const size_t length = std::strlen(bytes);
    // Within one unit this only clamps: a boundary's byte offset gives its own index back.
    return IndexAt(bytes, length, to, ByteOffsetOf(bytes, length, from, position));
}

ptrdiff_t ReplaceFrom(std::string& text, ptrdiff_t position, const std::string& replacement, OffsetType unit)
{
    CheckUnit(unit);
    if (position < 0)
        position += GetLength(text, unit);
    const size_t length = std::strlen(text.c_str());
    text.erase(ByteOffsetOf(text.c_str(), length, unit, position));
    text += replacement;
    return GetLength(text, unit);
}
}
