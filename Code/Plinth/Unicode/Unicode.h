// The engine's Unicode knowledge for UTF-8 text: decoding and encoding, iteration, simple case
// mapping, general-category masks, grapheme-cluster, word and line-break segmentation, and positions
// in four units. Every call is safe on any thread; the tables are read-only.
//
// A text ends at its first 0 byte. Decoding accepts well-formed UTF-8 only: a byte that cannot start
// a sequence, an overlong form, a surrogate, a value above U+10FFFF or a sequence cut short gives
// U+FFFD for its longest well-formed beginning (at least one byte), so every walk makes progress and
// no read goes past the first byte that breaks a sequence, the 0 byte included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Plinth::Unicode
{
constexpr uint32_t kReplacementCharacter = 0xFFFD;
constexpr uint32_t kLastCodePoint = 0x10FFFF;
// The longest UTF-8 sequence.
constexpr size_t kMaxSequenceLength = 4;

enum OffsetType : int
{
    kOffsetBytes = 0,
    kOffsetCodePoints = 1,
    kOffsetGraphemes = 2,
    kOffsetWords = 3,
};

// General-category bits of GetCategoryMask.
enum CategoryBit : uint32_t
{
    kCategoryLu = 1u << 0,
    kCategoryLl = 1u << 1,
    kCategoryLt = 1u << 2,
    kCategoryLm = 1u << 3,
    kCategoryLo = 1u << 4,
    kCategoryMn = 1u << 5,
    kCategoryMc = 1u << 6,
    kCategoryMe = 1u << 7,
    kCategoryNd = 1u << 8,
    kCategoryNl = 1u << 9,
    kCategoryNo = 1u << 10,
    kCategoryPc = 1u << 11,
    kCategoryPd = 1u << 12,
    kCategoryPs = 1u << 13,
    kCategoryPe = 1u << 14,
    kCategoryPi = 1u << 15,
    kCategoryPf = 1u << 16,
    kCategoryPo = 1u << 17,
    kCategorySm = 1u << 18,
    kCategorySc = 1u << 19,
    kCategorySk = 1u << 20,
    kCategorySo = 1u << 21,
    kCategoryZs = 1u << 22,
    kCategoryZl = 1u << 23,
    kCategoryZp = 1u << 24,
    kCategoryCc = 1u << 25,
    kCategoryCf = 1u << 26,
    kCategoryCs = 1u << 27,
    kCategoryCo = 1u << 28,
    kCategoryCn = 1u << 29,
};

// Results of LineBreak.
enum LineBreakResult : int
{
    kLineBreakNone = 0,
    kLineBreakAllowed = 1,
    kLineBreakRequired = 2,
};

// The code point of exactly length bytes (1..4) forming one well-formed sequence; U+FFFD for any
// other length or bytes. Reads no further than the first byte that breaks the sequence.
uint32_t DecodeUtf8(const char* bytes, size_t length);
// Bytes EncodeUtf8 writes for the code point: 1 to 4, and 3 (the size of U+FFFD) for a surrogate or
// a value above U+10FFFF.
size_t Utf8SequenceLength(uint32_t codePoint);
// Writes the code point's sequence only when it fits in room bytes (buffer may be null when room is
// 0); always returns the length it needs. A surrogate or a value above U+10FFFF is written as U+FFFD.
size_t EncodeUtf8(char* buffer, size_t room, uint32_t codePoint);
// Decodes up to the terminating 0 byte; a null text gives an empty string.
std::u32string Utf8ToUtf32(const char* text);
// Code points before the terminating 0 byte; 0 for a null text.
size_t CountCodePoints(const char* text);

// Walks a 0-terminated text. The text must outlive the iterator.
class Utf8Iterator
{
public:
    // A null text is walked as an empty one.
    explicit Utf8Iterator(const char* text);

    // Decodes the sequence at the position and returns its code point: 0 at the end of the text.
    uint32_t Decode();
    // The current code point, decoding first when needed.
    uint32_t Get();
    // Moves past the current sequence and clears the decoded state; at the end of the text it stays.
    void Advance();

    const char* GetPosition() const { return m_Position; }
    // Bytes of the current sequence, 0 while not decoded.
    uint32_t GetLength() const { return m_Length; }

private:
    const char* m_Position;
    uint32_t m_CodePoint = 0;
    uint32_t m_Length = 0;
};

// Simple (one-to-one) case mappings; a code point without one is returned unchanged.
uint32_t ToUpper(uint32_t codePoint);
uint32_t ToLower(uint32_t codePoint);
uint32_t ToTitle(uint32_t codePoint);
// One CategoryBit for the code point's general category; kCategoryCn above U+10FFFF.
uint32_t GetCategoryMask(uint32_t codePoint);

// Segmentation. Each call takes the iterator's current code point, moves the iterator past it and
// updates state, which starts at 0 for a text and is carried from one call to the next while the
// text is walked; where the rules need the following text, it is read without moving the iterator.
// At the end of the text a call returns 0 and changes nothing.
//
// 1 when an extended grapheme cluster starts at the code point, else 0.
int GraphemeBreak(uint32_t& state, Utf8Iterator& iterator);
// 1 when a word-boundary segment starts at the code point, else 0.
int WordBreak(uint32_t& state, Utf8Iterator& iterator);
// The line-break opportunity before the code point (never one before the first).
LineBreakResult LineBreak(uint32_t& state, Utf8Iterator& iterator);

size_t CountGraphemes(const char* text);
size_t CountWords(const char* text);

// Positions. A position in grapheme or word units is the index of a segment start, and the end of
// the text counts as the start after the last segment, so that converting the end gives the end in
// every unit. A position before the start gives the start, one past the end gives the end. A unit
// other than the four is the fatal error "Unknown offset type".
ptrdiff_t GetLength(const std::string& text, OffsetType unit);
// The position of the same place in the other unit. A position inside a code point, cluster or word
// gives the one that contains it.
ptrdiff_t ConvertOffset(const std::string& text, OffsetType from, OffsetType to, ptrdiff_t position);
// Replaces the text from the position (negative: counted back from the end) to its end by the
// replacement; returns the new end in the unit.
ptrdiff_t ReplaceFrom(std::string& text, ptrdiff_t position, const std::string& replacement, OffsetType unit);
}
