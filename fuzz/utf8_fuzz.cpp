// Walks the fuzzer's input as UTF-8 text (up to its first 0 byte, in a buffer of its exact size).
// Every step must take 1 to 4 bytes and give a scalar value, U+FFFD standing for each ill-formed
// piece; what comes out must encode back to the input wherever the input was well formed, and to
// text that decodes to the same code points everywhere. The segmentation machines must move the
// iterator one code point per call, and positions must convert back and forth within the text. A
// crash, a read past the text or a wrong answer is a finding.
#include "FuzzSupport.h"
#include "Plinth/Unicode/Unicode.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace U = Plinth::Unicode;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using FuzzSupport::Check;
    std::vector<char> buffer(data, data + size);
    buffer.push_back(0);
    const char* text = buffer.data();
    const size_t length = std::strlen(text);

    std::u32string decoded;
    std::string encoded;
    bool wellFormed = true;
    U::Utf8Iterator iterator(text);
    while (iterator.Get() != 0) {
        const uint32_t codePoint = iterator.Get();
        const uint32_t taken = iterator.GetLength();
        const char* start = iterator.GetPosition();
        Check(taken >= 1 && taken <= U::kMaxSequenceLength);
        Check(codePoint <= U::kLastCodePoint && (codePoint < 0xD800 || codePoint > 0xDFFF));
        char bytes[U::kMaxSequenceLength];
        const size_t written = U::EncodeUtf8(bytes, sizeof(bytes), codePoint);
        Check(written == U::Utf8SequenceLength(codePoint));
        const bool same = written == taken && std::memcmp(bytes, start, taken) == 0;
        // Only U+FFFD may stand for bytes other than its own encoding.
        Check(same || codePoint == U::kReplacementCharacter);
        Check(U::DecodeUtf8(start, taken) == codePoint);
        wellFormed = wellFormed && same;
        decoded.push_back(static_cast<char32_t>(codePoint));
        encoded.append(bytes, written);
        iterator.Advance();
        Check(iterator.GetPosition() == start + taken);
    }
    Check(iterator.GetPosition() == text + length);
    Check(U::Utf8ToUtf32(text) == decoded);
    Check(U::CountCodePoints(text) == decoded.size());
    Check(U::Utf8ToUtf32(encoded.c_str()) == decoded);
    if (wellFormed)
        Check(encoded == std::string(text, length));

    uint32_t graphemeState = 0, wordState = 0, lineState = 0;
    U::Utf8Iterator grapheme(text), word(text), line(text);
    size_t graphemes = 0, words = 0;
    for (size_t i = 0; i < decoded.size(); ++i) {
        const char* before = grapheme.GetPosition();
        const int g = U::GraphemeBreak(graphemeState, grapheme);
        const int w = U::WordBreak(wordState, word);
        const int l = U::LineBreak(lineState, line);
        Check((g == 0 || g == 1) && (w == 0 || w == 1));
        Check(i != 0 || (g == 1 && w == 1 && l == U::kLineBreakNone));
        Check(l >= U::kLineBreakNone && l <= U::kLineBreakRequired);
        Check(grapheme.GetPosition() == word.GetPosition() && word.GetPosition() == line.GetPosition());
        Check(grapheme.GetPosition() > before);
        graphemes += static_cast<size_t>(g);
        words += static_cast<size_t>(w);
    }
    Check(grapheme.Get() == 0);
    Check(U::CountGraphemes(text) == graphemes && U::CountWords(text) == words);

    // Positions, on a bounded prefix so a long input stays quick.
    const std::string prefix(text, std::min<size_t>(length, 32));
    const U::OffsetType units[] = {U::kOffsetBytes, U::kOffsetCodePoints, U::kOffsetGraphemes,
                                   U::kOffsetWords};
    for (const U::OffsetType from : units) {
        const ptrdiff_t end = U::GetLength(prefix, from);
        for (const U::OffsetType to : units) {
            Check(U::ConvertOffset(prefix, from, to, end) == U::GetLength(prefix, to));
            for (ptrdiff_t p = 0; p <= end; ++p) {
                const ptrdiff_t converted = U::ConvertOffset(prefix, from, to, p);
                Check(converted >= 0 && converted <= U::GetLength(prefix, to));
                if (from != U::kOffsetBytes && (to == U::kOffsetBytes || to == U::kOffsetCodePoints))
                    Check(U::ConvertOffset(prefix, to, from, converted) == p);
            }
        }
    }
    std::string cut = prefix;
    const ptrdiff_t newEnd = U::ReplaceFrom(cut, -1, "", U::kOffsetGraphemes);
    Check(newEnd == U::GetLength(prefix, U::kOffsetGraphemes) - (prefix.empty() ? 0 : 1));
    Check(newEnd == U::GetLength(cut, U::kOffsetGraphemes));
    return 0;
}
