// Tests of the Unicode utilities: UTF-8 round trips and the replacement of malformed input, the
// iterator, case mappings and categories against the Unicode Character Database's files, and
// positions in the four units.
#include "Plinth/Unicode/Unicode.h"

#include "UcdFiles.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace U = Plinth::Unicode;

namespace
{
constexpr uint32_t kFFFD = U::kReplacementCharacter;

// The text in a buffer of exactly its bytes and its terminator, so that a read past the terminator
// is caught by the address sanitizer.
struct ExactText
{
    explicit ExactText(const std::string& bytes) : storage(bytes.begin(), bytes.end())
    {
        storage.push_back(0);
    }
    const char* c_str() const { return storage.data(); }
    std::vector<char> storage;
};

// Each decoded code point with the number of bytes it took.
std::vector<std::pair<uint32_t, uint32_t>> Walk(const std::string& bytes)
{
    ExactText text(bytes);
    std::vector<std::pair<uint32_t, uint32_t>> result;
    U::Utf8Iterator iterator(text.c_str());
    while (iterator.Get() != 0) {
        result.emplace_back(iterator.Get(), iterator.GetLength());
        iterator.Advance();
    }
    EXPECT_EQ(iterator.GetPosition(), text.c_str() + bytes.size());
    return result;
}

std::string Encode(uint32_t codePoint)
{
    char bytes[U::kMaxSequenceLength];
    return std::string(bytes, U::EncodeUtf8(bytes, sizeof(bytes), codePoint));
}

// Simple case mappings and general categories of UnicodeData.txt for every code point.
struct UnicodeData
{
    std::vector<uint32_t> upper, lower, title;
    std::vector<std::string> category;
};

const UnicodeData& ReadUnicodeData()
{
    static const UnicodeData data = [] {
        UnicodeData d;
        const size_t count = U::kLastCodePoint + 1;
        d.upper.resize(count);
        d.lower.resize(count);
        d.title.resize(count);
        d.category.assign(count, "Cn");
        for (uint32_t c = 0; c < count; ++c)
            d.upper[c] = d.lower[c] = d.title[c] = c;
        uint32_t rangeStart = 0;
        for (const UcdFiles::Line& line : UcdFiles::Read("UnicodeData.txt")) {
            const uint32_t c = static_cast<uint32_t>(std::stoul(line.fields.at(0), nullptr, 16));
            const std::string& name = line.fields.at(1);
            if (name.find(", First>") != std::string::npos) {
                rangeStart = c;
                continue;
            }
            if (name.find(", Last>") != std::string::npos) {
                for (uint32_t r = rangeStart; r <= c; ++r)
                    d.category[r] = line.fields.at(2);
                continue;
            }
            d.category[c] = line.fields.at(2);
            auto mapping = [&](size_t field, uint32_t fallback) {
                const std::string& text = line.fields.at(field);
                return text.empty() ? fallback : static_cast<uint32_t>(std::stoul(text, nullptr, 16));
            };
            d.upper[c] = mapping(12, c);
            d.lower[c] = mapping(13, c);
            // An empty title mapping is the upper-case mapping.
            d.title[c] = mapping(14, d.upper[c]);
        }
        return d;
    }();
    return data;
}
}

TEST(UnicodeUtf8, EveryScalarValueRoundTrips)
{
    for (uint32_t c = 1; c <= U::kLastCodePoint; ++c) {
        if (c == 0xD800)
            c = 0xE000;
        const std::string bytes = Encode(c);
        ASSERT_EQ(bytes.size(), U::Utf8SequenceLength(c)) << std::hex << c;
        ASSERT_EQ(U::DecodeUtf8(bytes.data(), bytes.size()), c) << std::hex << c;
        U::Utf8Iterator iterator(bytes.c_str());
        ASSERT_EQ(iterator.Get(), c) << std::hex << c;
        ASSERT_EQ(iterator.GetLength(), bytes.size()) << std::hex << c;
    }
}

TEST(UnicodeUtf8, SequencesAtTheLengthBoundaries)
{
    const struct
    {
        uint32_t codePoint;
        std::string bytes;
    } cases[] = {
        {0x01, "\x01"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0xE9, "\xC3\xA9"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x20AC, "\xE2\x82\xAC"},
        {0xD7FF, "\xED\x9F\xBF"},
        {0xE000, "\xEE\x80\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10348, "\xF0\x90\x8D\x88"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePoint);
        EXPECT_EQ(Encode(c.codePoint), c.bytes);
        EXPECT_EQ(U::Utf8SequenceLength(c.codePoint), c.bytes.size());
        EXPECT_EQ(U::DecodeUtf8(c.bytes.data(), c.bytes.size()), c.codePoint);
        EXPECT_EQ(U::Utf8ToUtf32(c.bytes.c_str()), std::u32string(1, static_cast<char32_t>(c.codePoint)));
    }
}

// Each ill-formed sequence becomes one U+FFFD per longest well-formed beginning (at least one byte),
// and decoding goes on with the byte after it.
TEST(UnicodeUtf8, MalformedInputIsReplacedPieceByPiece)
{
    using Steps = std::vector<std::pair<uint32_t, uint32_t>>;
    const struct
    {
        const char* what;
        std::string bytes;
        Steps steps;
    } cases[] = {
        {"lone continuation bytes", "\x80\xBF", {{kFFFD, 1}, {kFFFD, 1}}},
        {"bytes that start nothing",
         "\xF8\xFE\xFF"
         "a",
         {{kFFFD, 1}, {kFFFD, 1}, {kFFFD, 1}, {'a', 1}}},
        {"overlong NUL", "\xC0\x80", {{kFFFD, 1}, {kFFFD, 1}}},
        {"overlong two-byte form", "\xC1\xBF", {{kFFFD, 1}, {kFFFD, 1}}},
        {"overlong three-byte form", "\xE0\x9F\xBF", {{kFFFD, 1}, {kFFFD, 1}, {kFFFD, 1}}},
        {"overlong four-byte form", "\xF0\x8F\xBF\xBF", {{kFFFD, 1}, {kFFFD, 1}, {kFFFD, 1}, {kFFFD, 1}}},
        {"surrogate", "\xED\xA0\x80", {{kFFFD, 1}, {kFFFD, 1}, {kFFFD, 1}}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {{kFFFD, 1}, {kFFFD, 1}, {kFFFD, 1}, {kFFFD, 1}}},
        {"lead byte of a value above U+10FFFF",
         "\xF5\x80\x80\x80",
         {{kFFFD, 1}, {kFFFD, 1}, {kFFFD, 1}, {kFFFD, 1}}},
        {"five-byte form",
         "\xF8\x88\x80\x80\x80",
         {{kFFFD, 1}, {kFFFD, 1}, {kFFFD, 1}, {kFFFD, 1}, {kFFFD, 1}}},
        {"sequence cut by an ASCII byte",
         "\xE2\x82"
         "A",
         {{kFFFD, 2}, {'A', 1}}},
        {"sequence cut by a lead byte", "\xF0\x9F\x98\xE2\x82\xAC", {{kFFFD, 3}, {0x20AC, 3}}},
        {"two-byte sequence cut by the end", "x\xC3", {{'x', 1}, {kFFFD, 1}}},
        {"three-byte sequence cut by the end", "\xE2\x82", {{kFFFD, 2}}},
        {"four-byte sequence cut by the end", "\xF0\x9F\x98", {{kFFFD, 3}}},
        {"the replacement character itself", "\xEF\xBF\xBD", {{kFFFD, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Walk(c.bytes), c.steps);
        std::u32string expected;
        for (const auto& step : c.steps)
            expected.push_back(static_cast<char32_t>(step.first));
        EXPECT_EQ(U::Utf8ToUtf32(ExactText(c.bytes).c_str()), expected);
        EXPECT_EQ(U::CountCodePoints(ExactText(c.bytes).c_str()), c.steps.size());
    }
}

TEST(UnicodeUtf8, DecodeTakesExactlyOneWellFormedSequenceOfTheLength)
{
    const struct
    {
        std::string bytes;
        size_t length;
        uint32_t expected;
    } cases[] = {
        {"\xE2\x82\xAC", 3, 0x20AC},
        {"\xE2\x82\xAC", 2, kFFFD}, // shorter than its sequence
        {"A", 2, kFFFD},            // longer: the byte after is not read
        {"A", 0, kFFFD},
        {"\xF0\x90\x8D\x88", 5, kFFFD},
        {"\xC0\x80", 2, kFFFD},
        {"\xED\xBF\xBF", 3, kFFFD},
        {"\x80", 1, kFFFD},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(U::DecodeUtf8(ExactText(c.bytes).c_str(), c.length), c.expected);
    }
    EXPECT_EQ(U::DecodeUtf8(nullptr, 1), kFFFD);
}

TEST(UnicodeUtf8, EncodeWritesOnlyWhatFitsAndReplacesWhatIsNoScalarValue)
{
    char buffer[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(U::EncodeUtf8(buffer, 1, 0xE9), 2u);
    EXPECT_EQ(std::string(buffer, 4), "####");
    EXPECT_EQ(U::EncodeUtf8(nullptr, 0, 0x10348), 4u);
    EXPECT_EQ(U::EncodeUtf8(buffer, 3, 0x10348), 4u);
    EXPECT_EQ(std::string(buffer, 4), "####");
    EXPECT_EQ(U::EncodeUtf8(buffer, 2, 0xE9), 2u);
    EXPECT_EQ(std::string(buffer, 4), "\xC3\xA9##");

    for (const uint32_t bad :
         {0xD800u, 0xDBFFu, 0xDC00u, 0xDFFFu, 0x110000u, 0x1FFFFFu, 0x200000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(U::Utf8SequenceLength(bad), 3u);
        EXPECT_EQ(Encode(bad), "\xEF\xBF\xBD");
    }
}

TEST(UnicodeUtf8, NullAndEmptyTextsAreEmpty)
{
    EXPECT_EQ(U::Utf8ToUtf32(nullptr), U"");
    EXPECT_EQ(U::CountCodePoints(nullptr), 0u);
    EXPECT_EQ(U::CountGraphemes(nullptr), 0u);
    EXPECT_EQ(U::CountWords(""), 0u);
    U::Utf8Iterator iterator(nullptr);
    EXPECT_EQ(iterator.Get(), 0u);
}

TEST(UnicodeUtf8Iterator, DecodesOnDemandAndStaysAtTheEnd)
{
    const ExactText text("\xE2\x82\xAC"
                         "a");
    U::Utf8Iterator iterator(text.c_str());
    EXPECT_EQ(iterator.GetLength(), 0u);
    EXPECT_EQ(iterator.Get(), 0x20ACu);
    EXPECT_EQ(iterator.GetLength(), 3u);
    iterator.Advance();
    EXPECT_EQ(iterator.GetLength(), 0u);
    EXPECT_EQ(iterator.GetPosition(), text.c_str() + 3);
    EXPECT_EQ(iterator.Decode(), uint32_t{'a'});
    iterator.Advance();
    EXPECT_EQ(iterator.Get(), 0u);
    iterator.Advance();
    iterator.Advance();
    EXPECT_EQ(iterator.GetPosition(), text.c_str() + 4);
}

TEST(UnicodeCase, SimpleMappingsMatchUnicodeData)
{
    EXPECT_EQ(U::ToUpper(0x0131), 0x0049u);
    EXPECT_EQ(U::ToLower(0x0130), 0x0069u);
    EXPECT_EQ(U::ToTitle(0x01C6), 0x01C5u);
    EXPECT_EQ(U::ToUpper(0x01C6), 0x01C4u);
    EXPECT_EQ(U::ToUpper(0x00DF), 0x00DFu);

    const UnicodeData& data = ReadUnicodeData();
    int mismatches = 0;
    for (uint32_t c = 0; c <= U::kLastCodePoint; ++c) {
        const bool same = U::ToUpper(c) == data.upper[c] && U::ToLower(c) == data.lower[c] &&
                          U::ToTitle(c) == data.title[c];
        if (!same && ++mismatches <= 10)
            ADD_FAILURE() << std::hex << "U+" << c << ": " << U::ToUpper(c) << " " << U::ToLower(c) << " "
                          << U::ToTitle(c);
    }
    EXPECT_EQ(mismatches, 0);
    for (const uint32_t beyond : {0x110000u, 0xFFFFFFFFu}) {
        EXPECT_EQ(U::ToUpper(beyond), beyond);
        EXPECT_EQ(U::ToLower(beyond), beyond);
        EXPECT_EQ(U::ToTitle(beyond), beyond);
    }
}

// The mappings are one code point to one, without context or language: what SpecialCasing.txt
// adds on top of UnicodeData.txt is left out, and its unconditional one-to-one entries agree.
TEST(UnicodeCase, SpecialCasingIsLeftOut)
{
    // Where the full mapping differs, and why.
    const struct
    {
        uint32_t codePoint;
        uint32_t upper, lower, title;
        const char* fullMapping;
        const char* reason;
    } differences[] = {
        {0x00DF, 0x00DF, 0x00DF, 0x00DF, "upper SS, title Ss", "one code point maps to one"},
        {0xFB01, 0xFB01, 0xFB01, 0xFB01, "upper FI, title Fi", "one code point maps to one"},
        {0x0149, 0x0149, 0x0149, 0x0149, "upper U+02BC N", "one code point maps to one"},
        {0x0130, 0x0130, 0x0069, 0x0130, "lower i U+0307", "one code point maps to one"},
        {0x03A3, 0x03A3, 0x03C3, 0x03A3, "lower U+03C2 at the end of a word", "no context"},
        {0x0049, 0x0049, 0x0069, 0x0049, "Turkish and Azeri lower U+0131", "no language"},
        {0x0069, 0x0049, 0x0069, 0x0049, "Turkish and Azeri upper U+0130", "no language"},
    };
    for (const auto& d : differences) {
        SCOPED_TRACE(std::string(d.fullMapping) + ": " + d.reason);
        EXPECT_EQ(U::ToUpper(d.codePoint), d.upper);
        EXPECT_EQ(U::ToLower(d.codePoint), d.lower);
        EXPECT_EQ(U::ToTitle(d.codePoint), d.title);
    }

    const UnicodeData& data = ReadUnicodeData();
    std::map<std::string, int> counts;
    for (const UcdFiles::Line& line : UcdFiles::Read("SpecialCasing.txt")) {
        const uint32_t c = static_cast<uint32_t>(std::stoul(line.fields.at(0), nullptr, 16));
        const bool conditional = line.fields.size() > 4 && !line.fields[4].empty();
        const struct
        {
            uint32_t ours, simple;
            std::string full;
        } mappings[] = {{U::ToLower(c), data.lower[c], line.fields.at(1)},
                        {U::ToTitle(c), data.title[c], line.fields.at(2)},
                        {U::ToUpper(c), data.upper[c], line.fields.at(3)}};
        for (const auto& m : mappings) {
            const std::vector<uint32_t> full = UcdFiles::CodePoints(m.full);
            SCOPED_TRACE("SpecialCasing.txt:" + std::to_string(line.number));
            if (!conditional && full.size() == 1) {
                EXPECT_EQ(m.ours, full[0]);
                ++counts["one-to-one, agrees"];
            } else {
                EXPECT_EQ(m.ours, m.simple);
                ++counts[conditional ? "conditional, left out" : "one-to-many, left out"];
            }
        }
    }
    EXPECT_GT(counts["one-to-one, agrees"], 0);
    EXPECT_GT(counts["conditional, left out"], 0);
    EXPECT_GT(counts["one-to-many, left out"], 0);
}

TEST(UnicodeCategory, MasksMatchUnicodeData)
{
    EXPECT_EQ(U::GetCategoryMask(0x0020), 0x400000u);
    EXPECT_EQ(U::GetCategoryMask(0x0041), 1u);
    EXPECT_EQ(U::GetCategoryMask(0x110000), 0x20000000u);
    EXPECT_EQ(U::GetCategoryMask(0xFFFFFFFF), uint32_t{U::kCategoryCn});
    const uint32_t kControlOrFormat = U::kCategoryCc | U::kCategoryCf | U::kCategoryCs;
    EXPECT_EQ(kControlOrFormat, 0xE000000u);
    for (const uint32_t c : {0x0009u, 0x200Bu, 0x200Du, 0xFEFFu, 0xD800u})
        EXPECT_NE(U::GetCategoryMask(c) & kControlOrFormat, 0u) << std::hex << c;

    static const char* const kOrder[] = {"Lu", "Ll", "Lt", "Lm", "Lo", "Mn", "Mc", "Me", "Nd", "Nl",
                                         "No", "Pc", "Pd", "Ps", "Pe", "Pi", "Pf", "Po", "Sm", "Sc",
                                         "Sk", "So", "Zs", "Zl", "Zp", "Cc", "Cf", "Cs", "Co", "Cn"};
    std::map<std::string, uint32_t> bit;
    for (uint32_t i = 0; i < 30; ++i)
        bit[kOrder[i]] = 1u << i;
    const UnicodeData& data = ReadUnicodeData();
    int mismatches = 0;
    for (uint32_t c = 0; c <= U::kLastCodePoint; ++c) {
        if (U::GetCategoryMask(c) != bit.at(data.category[c]) && ++mismatches <= 10)
            ADD_FAILURE() << std::hex << "U+" << c << " is " << data.category[c] << ", mask "
                          << U::GetCategoryMask(c);
    }
    EXPECT_EQ(mismatches, 0);
}

namespace
{
// "e" U+0301 "x": three code points, two clusters, one word.
const std::string kAccented = "e\xCC\x81x";
// "Hi, wörld!": words "Hi" "," " " "wörld" "!" starting at bytes 0 2 3 4 10; 11 bytes.
const std::string kSentence = "Hi, w\xC3\xB6rld!";
// A family emoji (four people joined by ZWJ), a flag and a malformed byte.
const std::string kMixed =
    "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7\xE2\x80\x8D"
    "\xF0\x9F\x91\xA6 \xF0\x9F\x87\xAB\xF0\x9F\x87\xB7\xFFok";
}

TEST(UnicodeUnits, LengthsInEachUnit)
{
    const struct
    {
        std::string text;
        ptrdiff_t bytes, codePoints, graphemes, words;
    } cases[] = {
        {"", 0, 0, 0, 0},       {kAccented, 4, 3, 2, 1}, {kSentence, 11, 10, 10, 5},
        {kMixed, 37, 13, 6, 5}, {"a\r\nb", 4, 4, 3, 3},  {std::string("ab\0cd", 5), 2, 2, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(U::GetLength(c.text, U::kOffsetBytes), c.bytes);
        EXPECT_EQ(U::GetLength(c.text, U::kOffsetCodePoints), c.codePoints);
        EXPECT_EQ(U::GetLength(c.text, U::kOffsetGraphemes), c.graphemes);
        EXPECT_EQ(U::GetLength(c.text, U::kOffsetWords), c.words);
    }
}

TEST(UnicodeUnits, ConvertOffsetFindsTheContainingPiece)
{
    const struct
    {
        const std::string& text;
        U::OffsetType from, to;
        ptrdiff_t position, expected;
    } cases[] = {
        {kAccented, U::kOffsetGraphemes, U::kOffsetBytes, 1, 3},
        {kAccented, U::kOffsetBytes, U::kOffsetGraphemes, 2, 0},
        {kAccented, U::kOffsetBytes, U::kOffsetCodePoints, 2, 1},
        {kAccented, U::kOffsetCodePoints, U::kOffsetGraphemes, 1, 0},
        {kAccented, U::kOffsetGraphemes, U::kOffsetCodePoints, 1, 2},
        {kSentence, U::kOffsetBytes, U::kOffsetCodePoints, 6, 5},
        {kSentence, U::kOffsetCodePoints, U::kOffsetBytes, 6, 7},
        {kSentence, U::kOffsetBytes, U::kOffsetWords, 5, 3},
        {kSentence, U::kOffsetWords, U::kOffsetBytes, 3, 4},
        {kSentence, U::kOffsetWords, U::kOffsetBytes, 4, 10},
        {kSentence, U::kOffsetWords, U::kOffsetCodePoints, 4, 9},
        {kSentence, U::kOffsetGraphemes, U::kOffsetWords, 7, 3},
        {kSentence, U::kOffsetWords, U::kOffsetGraphemes, 4, 9},
        {kMixed, U::kOffsetGraphemes, U::kOffsetBytes, 2, 26},
        {kMixed, U::kOffsetCodePoints, U::kOffsetGraphemes, 5, 0},
        // The end is the end in every unit; outside the text is clamped to it.
        {kSentence, U::kOffsetBytes, U::kOffsetWords, 11, 5},
        {kSentence, U::kOffsetWords, U::kOffsetBytes, 5, 11},
        {kSentence, U::kOffsetWords, U::kOffsetBytes, 9, 11},
        {kSentence, U::kOffsetBytes, U::kOffsetCodePoints, 400, 10},
        {kSentence, U::kOffsetGraphemes, U::kOffsetGraphemes, 12, 10},
        {kSentence, U::kOffsetCodePoints, U::kOffsetWords, -3, 0},
        {kSentence, U::kOffsetBytes, U::kOffsetBytes, 4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " " << c.from << "->" << c.to << " " << c.position);
        EXPECT_EQ(U::ConvertOffset(c.text, c.from, c.to, c.position), c.expected);
    }
}

// Every boundary of a unit converts to another unit and back to itself, and conversions keep order.
TEST(UnicodeUnits, BoundariesRoundTripThroughEveryUnit)
{
    const U::OffsetType units[] = {U::kOffsetBytes, U::kOffsetCodePoints, U::kOffsetGraphemes,
                                   U::kOffsetWords};
    for (const std::string& text : {kAccented, kSentence, kMixed, std::string("\xE2\x82 \xF0")}) {
        for (const U::OffsetType from : units) {
            const ptrdiff_t length = U::GetLength(text, from);
            for (const U::OffsetType to : units) {
                ptrdiff_t last = 0;
                for (ptrdiff_t p = 0; p <= length; ++p) {
                    SCOPED_TRACE(testing::Message() << text << " " << from << "->" << to << " " << p);
                    const ptrdiff_t converted = U::ConvertOffset(text, from, to, p);
                    EXPECT_GE(converted, last);
                    last = converted;
                    // Back to the start only where every boundary of the source is one of the target.
                    if (from == to ||
                        (from != U::kOffsetBytes && (to == U::kOffsetBytes || to == U::kOffsetCodePoints))) {
                        EXPECT_EQ(U::ConvertOffset(text, to, from, converted), p);
                    }
                }
                EXPECT_EQ(U::ConvertOffset(text, from, to, length), U::GetLength(text, to));
            }
        }
    }
}

TEST(UnicodeUnits, ReplaceFromCutsAtThePositionInTheUnit)
{
    const struct
    {
        std::string text;
        ptrdiff_t position;
        std::string replacement;
        U::OffsetType unit;
        std::string expected;
        ptrdiff_t end;
    } cases[] = {
        {kAccented, -1, "", U::kOffsetGraphemes, "e\xCC\x81", 1},
        {"ab\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", -1, "", U::kOffsetGraphemes, "ab", 2},
        {"h\xC3\xA9llo", 1, "YZ", U::kOffsetCodePoints, "hYZ", 3},
        {"h\xC3\xA9llo", -2, "", U::kOffsetCodePoints, "h\xC3\xA9l", 3},
        {kSentence, 2, " there", U::kOffsetWords, "Hi, there", 4},
        {"abc", 10, "d", U::kOffsetBytes, "abcd", 4},
        {"abc", -10, "xy", U::kOffsetGraphemes, "xy", 2},
        {"", -1, "", U::kOffsetGraphemes, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " " << c.position << " " << c.unit);
        std::string text = c.text;
        EXPECT_EQ(U::ReplaceFrom(text, c.position, c.replacement, c.unit), c.end);
        EXPECT_EQ(text, c.expected);
    }
}

TEST(UnicodeUnitsDeathTest, AnUnknownUnitIsFatal)
{
    std::string text = "abc";
    const U::OffsetType bad = static_cast<U::OffsetType>(4);
    const U::OffsetType negative = static_cast<U::OffsetType>(-1);
    EXPECT_DEATH(U::GetLength(text, bad), "Plinth/Unicode/Unicode\\([0-9]+\\): Unknown offset type");
    EXPECT_DEATH(U::ConvertOffset(text, negative, U::kOffsetBytes, 0), "Unknown offset type");
    EXPECT_DEATH(U::ConvertOffset(text, U::kOffsetBytes, bad, 0), "Unknown offset type");
    EXPECT_DEATH(U::ConvertOffset(text, bad, bad, 0), "Unknown offset type");
    EXPECT_DEATH(U::ReplaceFrom(text, -1, "", bad), "Unknown offset type");
}
