// The text helper's string functions over one table of cases: each case runs one call and shows its
// result as text.
#include "Core/Utilities/Text/sh_TextHelper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using KettleCore::Utilities::TextHelper;

namespace
{
// The brackets make empty fields and kept spaces visible: the fields "a" and "" show as "[a][]".
std::string Fields(const std::vector<std::string>& fields)
{
    std::string shown;
    for (const std::string& field : fields)
        shown += "[" + field + "]";
    return shown;
}

// The vector starts with one entry, so each expected text also shows that SplitString appends and
// does not clear. An empty text adds no field at all and leaves "[kept]".
std::string Split(const char* text, bool trim)
{
    std::vector<std::string> out{"kept"};
    TextHelper::SplitString(text, ',', out, trim);
    return Fields(out);
}

// TruncateWithSuffix changes its argument in place, so the text is taken by value and the changed
// copy returned.
std::string Truncated(std::string text, size_t maxCharacters, const char* suffix)
{
    TextHelper::TruncateWithSuffix(text, maxCharacters, suffix);
    return text;
}

std::string Removed(std::string text, const char* pattern)
{
    TextHelper::RemoveAll(text, pattern, strlen(pattern));
    return text;
}

// The end starts at -7, which no search gives, so "missing -7" proves that a failed search leaves
// it alone. In "xxabxab" the first "ab" starts at 2, so its end is 4.
std::string Found(const char* text, const char* pattern)
{
    int end = -7;
    const bool found = TextHelper::FindAfter(text, pattern, &end);
    return std::string(found ? "found " : "missing ") + std::to_string(end);
}

// Takes a plain function pointer. The cases wrap each trim function in a lambda without captures,
// which converts to one.
std::string Trimmed(std::string (*trim)(std::string), const char* text)
{
    return "[" + trim(text) + "]";
}

struct StringCase
{
    const char* name;
    // Kept as a function so that the call runs inside the test loop, under the trace that names
    // its case.
    std::function<std::string()> call;
    std::string expected;
};

// The lengths are one apart on purpose: with the terminator, 63 characters take 64 bytes and 64
// take 65. Both strings must stand before the table, which copies them into its expected texts as
// it is built.
const std::string k63(63, 'x');
const std::string k64(64, 'y');
// Twenty characters in 22 bytes, since two letters take two bytes each. Cut to 15 it keeps 12
// characters and the three dots, so the limit counts characters, not bytes, and includes the
// suffix.
const char* const kTwentyName = "Kapit\xC3\xA4n Ba\xC3\xB1os Longna";

// Some rows pin down less obvious results. Erasing the inner "ab" of "aabb" forms another "ab",
// which must go too. A suffix longer than the limit is dropped, so "abcdef" cut to 2 gives "ab".
// An empty pattern counts 0 and removes nothing, but is found at once with end 0.
const StringCase kStringCases[] = {
    {"FormatString fits the small buffer", [] { return TextHelper::FormatString("%s", k63.c_str()); }, k63},
    {"FormatString takes the second pass", [] { return TextHelper::FormatString("%s", k64.c_str()); }, k64},
    {"FormatString of a long text has no limit",
     [] { return std::to_string(TextHelper::FormatString("%2000d|", 7).size()); }, "2001"},
    {"FormatString of a null format", [] { return TextHelper::FormatString(nullptr); }, ""},
    {"ToUpper keeps non-ASCII bytes",
     [] {
         // The literal is split because a hex escape takes in every hex digit after it: joined,
         // the "e" would become part of the escape.
         return TextHelper::ToUpper("stra\xC3\x9F"
                                    "e 1a");
     },
     "STRA\xC3\x9F"
     "E 1A"},
    {"ToLower", [] { return TextHelper::ToLower("MiXeD \xC3\x84"); }, "mixed \xC3\x84"},
    {"EndsWith", [] { return std::to_string(TextHelper::EndsWith("name.lua", ".lua", 4)); }, "1"},
    {"EndsWith a suffix longer than the text",
     [] { return std::to_string(TextHelper::EndsWith("ua", ".lua", 4)); }, "0"},
    {"CountOccurrences does not overlap",
     [] { return std::to_string(TextHelper::CountOccurrences("aa", "aaaa")); }, "2"},
    {"CountOccurrences of an empty pattern",
     [] { return std::to_string(TextHelper::CountOccurrences("", "abc")); }, "0"},
    {"FindAfter gives the end of the first occurrence", [] { return Found("xxabxab", "ab"); }, "found 4"},
    {"FindAfter of a missing pattern leaves end", [] { return Found("xyz", "ab"); }, "missing -7"},
    {"FindAfter of an empty pattern", [] { return Found("xyz", ""); }, "found 0"},
    {"RemoveAll removes what an erasure forms", [] { return Removed("aabb", "ab"); }, ""},
    {"RemoveAll of an empty pattern", [] { return Removed("aabb", ""); }, "aabb"},
    {"RemoveAllCopy", [] { return TextHelper::RemoveAllCopy("a-b-c", "-", 1); }, "abc"},
    {"SplitString keeps empty fields and appends", [] { return Split("a,,b,", false); }, "[kept][a][][b]"},
    {"SplitString of an empty text", [] { return Split("", false); }, "[kept]"},
    {"SplitString trims each field", [] { return Split(" a ,   ,\tb", true); }, "[kept][a][][b]"},
    {"SplitString without trim keeps spaces", [] { return Split(" a ,b", false); }, "[kept][ a ][b]"},
    {"TrimLeft",
     [] { return Trimmed([](std::string s) { return TextHelper::TrimLeft(s); }, " \t\n\v\f\rx "); }, "[x ]"},
    {"TrimRight", [] { return Trimmed([](std::string s) { return TextHelper::TrimRight(s); }, " x \r\n"); },
     "[ x]"},
    {"Trim of white space only",
     [] { return Trimmed([](std::string s) { return TextHelper::Trim(s); }, " \t "); }, "[]"},
    {"StripTags drops a tag pair",
     [] { return std::string(TextHelper::StripTags("a {b:1}word{:} c").CStr()); }, "a word c"},
    {"StripTags keeps an unclosed brace",
     [] { return std::string(TextHelper::StripTags("x{y}z {open").CStr()); }, "xz {open"},
    {"TruncateWithSuffix of a long name", [] { return Truncated(kTwentyName, 15, "..."); },
     "Kapit\xC3\xA4n Ba\xC3\xB1o..."},
    {"TruncateWithSuffix of a name that fits", [] { return Truncated("Exactly15Chars!", 15, "..."); },
     "Exactly15Chars!"},
    {"TruncateWithSuffix with a suffix longer than the limit", [] { return Truncated("abcdef", 2, "..."); },
     "ab"},
    {"Utf8ToCodePoints stops at an invalid lead byte",
     [] {
         // A byte of 0x80 can only continue a character, never start one, so decoding ends there
         // with "a" and "b". The "cd" after it is not picked up again.
         return std::to_string(TextHelper::Utf8ToCodePoints("ab\x80"
                                                            "cd")
                                   .size());
     },
     "2"},
    {"CodePointsToUtf8 of a vector",
     [] {
         // One code point for each UTF-8 length: one, two, three and four bytes.
         return TextHelper::CodePointsToUtf8({0x41, 0xE4, 0x20AC, 0x1F600});
     },
     "A\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"},
    {"CodePointsToUtf8 of a counted array",
     [] {
         const uint32_t codePoints[] = {0x20AC, 0x62, 0x10348};
         return TextHelper::CodePointsToUtf8(codePoints, 3);
     },
     "\xE2\x82\xAC"
     "b\xF0\x90\x8D\x88"},
};

TEST(TextHelperStrings, EachCaseGivesItsText)
{
    for (const StringCase& c : kStringCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.expected);
    }
}

TEST(TextHelperStrings, CodePointsRoundTripThroughUtf8)
{
    // Nine code points in 16 bytes. The letter "e" is written as an escape so that it is not read
    // into the one before it.
    const std::string text = "Gr\xC3\xBC\xC3\x9F\x65 \xE2\x82\xAC \xF0\x9F\x98\x80";
    const std::vector<uint32_t> codePoints = TextHelper::Utf8ToCodePoints(text);
    EXPECT_EQ(codePoints, (std::vector<uint32_t>{'G', 'r', 0xFC, 0xDF, 'e', ' ', 0x20AC, ' ', 0x1F600}));
    EXPECT_EQ(TextHelper::CodePointsToUtf8(codePoints), text);
    // The overload for a pointer and a count must give the same bytes as the one for a vector.
    EXPECT_EQ(TextHelper::CodePointsToUtf8(codePoints.data(), codePoints.size()), text);
}
}
