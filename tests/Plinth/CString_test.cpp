// Tests of the engine's heap string: capacity growth, null texts, editing, searching, cutting
// and tokens.
#include "Plinth/CString.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>

namespace
{
// Goes by the stored length, so NUL bytes inside the text are compared too; EXPECT_STREQ would
// stop at the first one.
std::string Bytes(const CString& s)
{
    return std::string(s.CStr(), s.GetLength());
}

// Writes the tokens as "[a]|[b]", so that a table row can hold the whole expected split in one
// literal. A string without tokens gives "", while an empty token would show as "[]".
std::string Tokens(const CString& s)
{
    std::string joined;
    for (uint32_t i = 0; i < s.GetTokenCount(); ++i)
        joined += (i == 0 ? "[" : "|[") + std::string(s.GetToken(i).CStr()) + "]";
    return joined;
}
}

TEST(CString, NewStringCapacityIsLengthRoundedDownTo32PlusOneStep)
{
    // The capacity is length / 32 * 32 + 32, which always leaves a byte for the terminator. 31
    // characters and their NUL fill 32 bytes exactly; 32 characters need a 33rd byte and so get
    // 64; 100 gives 96 + 32 = 128.
    const struct
    {
        size_t length;
        size_t capacity;
    } cases[] = {{0, 32}, {1, 32}, {31, 32}, {32, 64}, {63, 64}, {64, 96}, {100, 128}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string text(c.length, 'x');
        const CString s(text.c_str());
        EXPECT_EQ(s.GetLength(), c.length);
        EXPECT_EQ(s.GetCapacity(), c.capacity);
        EXPECT_EQ(Bytes(s), text);
    }
    const CString empty;
    EXPECT_EQ(empty.GetCapacity(), 32u);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_STREQ(empty.CStr(), "");
    EXPECT_EQ(empty.GetTokenCount(), 0u);
}

TEST(CString, AppendGrowsInSteps)
{
    // With its terminator this text fills the first 32 bytes, so a single further character has to
    // move it to a larger buffer.
    CString s(std::string(31, 'a').c_str());
    EXPECT_EQ(s.GetCapacity(), 32u);
    s.Append("b");
    EXPECT_EQ(s.GetLength(), 32u);
    EXPECT_EQ(s.GetCapacity(), 64u);
    EXPECT_EQ(Bytes(s), std::string(31, 'a') + "b");

    // Growth to a longer text jumps straight to the capacity its length needs.
    s.Append(std::string(70, 'c').c_str());
    EXPECT_EQ(s.GetLength(), 102u);
    EXPECT_EQ(s.GetCapacity(), 128u);

    std::string expected;
    CString built;
    // 600 characters added three at a time cross many 32-byte steps at differing offsets. After
    // each append the capacity must be a multiple of 32 with room for the terminator; ASSERT ends
    // the test at the first append that breaks this.
    for (int i = 0; i < 200; ++i) {
        built += "xyz";
        expected += "xyz";
        ASSERT_GE(built.GetCapacity(), built.GetLength() + 1);
        ASSERT_EQ(built.GetCapacity() % 32, 0u);
    }
    EXPECT_EQ(Bytes(built), expected);
}

TEST(CString, BufferNeverShrinks)
{
    // 80 characters give 64 + 32 = 96 bytes. Every text assigned below would fit in 32, so a
    // buffer sized anew from its text would show up as a smaller capacity.
    CString s(std::string(80, 'z').c_str());
    ASSERT_EQ(s.GetCapacity(), 96u);
    s.DropRight(70);
    EXPECT_EQ(s.GetCapacity(), 96u);
    s = "short";
    EXPECT_EQ(s.GetCapacity(), 96u);
    // The source here is a string with a capacity of its own, 32, which must not replace the
    // larger 96 of the target.
    s = CString("tiny");
    EXPECT_EQ(s.GetCapacity(), 96u);
    EXPECT_STREQ(s.CStr(), "tiny");
    s.Empty();
    EXPECT_EQ(s.GetCapacity(), 96u);
    EXPECT_EQ(s.GetLength(), 0u);
    EXPECT_STREQ(s.CStr(), "");
}

TEST(CString, NullTextBecomesNullMarker)
{
    // The declared type makes the calls below choose the text overloads; a literal 0 would pick
    // the integer constructor instead.
    const char* missing = nullptr;
    const CString constructed(missing);
    EXPECT_STREQ(constructed.CStr(), "(null)");
    EXPECT_EQ(constructed.GetLength(), 6u);

    CString assigned("before");
    assigned = missing;
    EXPECT_STREQ(assigned.CStr(), "(null)");

    CString appended("x=");
    appended += missing;
    EXPECT_STREQ(appended.CStr(), "x=(null)");

    // Comparisons put the same marker in place of null, so a string whose text is "(null)" equals
    // a null pointer, and the case-blind comparison accepts "(NULL)" as well.
    EXPECT_TRUE(constructed == missing);
    EXPECT_FALSE(CString("name") == missing);
    EXPECT_EQ(CString("(NULL)").CompareNoCase(missing), 0);
}

TEST(CString, IntegerConstructorFormatsDecimal)
{
    const struct
    {
        int value;
        const char* text;
    } cases[] = {{0, "0"}, {7, "7"}, {-42, "-42"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
    // INT_MIN is the delicate row: its magnitude does not fit in an int, so negating the value
    // before writing the digits would overflow. ToInt must bring each value back unchanged.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const CString s(c.value);
        EXPECT_STREQ(s.CStr(), c.text);
        EXPECT_EQ(s.GetLength(), strlen(c.text));
        EXPECT_EQ(s.ToInt(), c.value);
    }
}

TEST(CString, CopyTakesLengthCapacityAndTextButNoTokens)
{
    // 40 characters get 64 bytes, and cutting them to 5 keeps those 64. Splitting "qqqqq" at 'q'
    // leaves only empty pieces, which are not kept, hence no tokens.
    CString original(std::string(40, 'q').c_str());
    original.DropRight(35);
    original.Split('q');
    ASSERT_EQ(original.GetTokenCount(), 0u);
    CString withTokens("a b c");
    withTokens.Split(' ');
    ASSERT_EQ(withTokens.GetTokenCount(), 3u);

    const CString copy(withTokens);
    EXPECT_STREQ(copy.CStr(), "a b c");
    EXPECT_EQ(copy.GetTokenCount(), 0u);

    // Five characters alone would need 32 bytes; 64 shows that the copy takes over the capacity of
    // its source rather than working it out from the length.
    const CString copyOfShrunk(original);
    EXPECT_EQ(copyOfShrunk.GetCapacity(), 64u);
    EXPECT_STREQ(copyOfShrunk.CStr(), "qqqqq");

    // Assignment takes the larger capacity of the source along with its text.
    CString target;
    target = original;
    EXPECT_EQ(target.GetCapacity(), 64u);
    EXPECT_STREQ(target.CStr(), "qqqqq");

    // The target's own tokens stay; the source's are not copied.
    CString assignedOver("x y");
    assignedOver.Split(' ');
    assignedOver = withTokens;
    EXPECT_STREQ(assignedOver.CStr(), "a b c");
    EXPECT_EQ(Tokens(assignedOver), "[x]|[y]");
}

TEST(CString, SelfAssignmentAndAliasedSourcesKeepTheText)
{
    CString s("abcdef");
    CString& alias = s;
    s = alias;
    EXPECT_STREQ(s.CStr(), "abcdef");

    // The source points into the string's own buffer and overlaps the place it is copied to. The
    // buffer must not be released or cut before the text has been read, and the copy must cope
    // with the overlap.
    s = s.CStr() + 2;
    EXPECT_STREQ(s.CStr(), "cdef");

    // Appending a string to itself must read its text before the buffer moves.
    CString grows(std::string(20, 'g').c_str());
    grows.Append(grows);
    EXPECT_EQ(Bytes(grows), std::string(40, 'g'));
    // The source is the last 10 of 40 characters, and the result of 50 still fits in 64 bytes, so
    // nothing moves. The first byte appended lands on the terminator that ended the source, so a
    // plain copy up to the NUL would run on into its own output; the length has to be fixed
    // beforehand.
    grows.Append(grows.CStr() + 30);
    EXPECT_EQ(Bytes(grows), std::string(50, 'g'));
    // From 50 to 100 characters the capacity goes from 64 to 128, so here the source buffer is
    // replaced during the append.
    grows += grows;
    EXPECT_EQ(Bytes(grows), std::string(100, 'g'));

    CString inserted("12345");
    // Making room at position 2 shifts "345", which is also part of the text being inserted. The
    // expected result is "12", the whole old text "12345", then "345"; reading the source after
    // the shift would give something else.
    inserted.Insert(2, inserted);
    EXPECT_STREQ(inserted.CStr(), "1212345345");
}

TEST(CString, FormatCutsAt1023Characters)
{
    EXPECT_STREQ(CString::Format("%s/%s", "Data", "file.txt").CStr(), "Data/file.txt");
    EXPECT_STREQ(CString::Format("LOC%02d_%d", 3, -1).CStr(), "LOC03_-1");

    // 1023 characters are the longest result that comes through whole; the next case goes past
    // that.
    const std::string exact(1023, 'e');
    const CString full = CString::Format("%s", exact.c_str());
    EXPECT_EQ(Bytes(full), exact);

    const std::string longer(5000, 'l');
    // The "<" uses one of the 1023 places, which leaves 1022 for the letters and none for the
    // closing ">". The capacity follows the usual rule: 1023 / 32 * 32 + 32 = 1024.
    const CString cut = CString::Format("<%s>", longer.c_str());
    EXPECT_EQ(cut.GetLength(), 1023u);
    EXPECT_EQ(Bytes(cut), "<" + std::string(1022, 'l'));
    EXPECT_EQ(cut.GetCapacity(), 1024u);

    EXPECT_STREQ(CString::Format("%s", "").CStr(), "");
    const char* noFormat = nullptr;
    // A null format is what this case shows.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
    EXPECT_STREQ(CString::Format(noFormat).CStr(), "(null)");
#pragma GCC diagnostic pop
}

TEST(CString, CombiningOperators)
{
    // The + operator builds a new string, so the left operand must still read "key" afterwards.
    const CString left("key");
    const CString joined = left + "=" + CString("value");
    EXPECT_STREQ(joined.CStr(), "key=value");
    EXPECT_STREQ(left.CStr(), "key");

    // += has to return the string itself: if it returned a copy, the "c" appended through the
    // parentheses would be lost and s would stay "ab".
    CString s("a");
    (s += "b") += CString("c");
    EXPECT_STREQ(s.CStr(), "abc");
    s.Append(CString("d"));
    s.Append("e");
    EXPECT_STREQ(s.CStr(), "abcde");
}

TEST(CString, InsertAtPositionOrAppend)
{
    const struct
    {
        uint32_t position;
        const char* expected;
    } cases[] = {{0, "XYabcd"}, {1, "aXYbcd"}, {3, "abcXYd"}, {4, "abcdXY"}, {100, "abcdXY"}};
    // Position 4 is the end of the text and 100 lies beyond it; both append, so a position too
    // large is no error.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        CString s("abcd");
        s.Insert(c.position, "XY");
        EXPECT_STREQ(s.CStr(), c.expected);
        EXPECT_EQ(s.GetLength(), 6u);
    }
    // The insertion makes 32 characters, which with the terminator no longer fit in 32 bytes. The
    // text has to move to the new buffer and still open at position 5: five w's, the mark, then
    // the other 26.
    CString grows(std::string(31, 'w').c_str());
    grows.Insert(5, "!");
    EXPECT_EQ(grows.GetCapacity(), 64u);
    EXPECT_EQ(Bytes(grows), std::string(5, 'w') + "!" + std::string(26, 'w'));
}

TEST(CString, ComparisonsAndNumbers)
{
    EXPECT_TRUE(CString("abc") == "abc");
    EXPECT_FALSE(CString("abc") == "abd");
    // "ab" is a prefix of the string, so equality must also look at where the shorter text ends.
    EXPECT_FALSE(CString("abc") == "ab");

    // The map orders its keys with operator<, which compares by byte value and minds case: 'Z'
    // (0x5A) comes before 'a' (0x61), so "Zebra" goes first.
    std::map<CString, int> sorted = {{CString("pear"), 1}, {CString("apple"), 2}, {CString("Zebra"), 3}};
    std::string order;
    for (const auto& entry : sorted)
        order += std::string(entry.first.CStr()) + ",";
    EXPECT_EQ(order, "Zebra,apple,pear,");
    // std::map treats two keys as equal when neither is less than the other, so operator< must be
    // false for equal texts.
    EXPECT_FALSE(CString("same") < CString("same"));

    EXPECT_EQ(CString("Texture:System").CompareNoCase("TEXTURE:system"), 0);
    // Only the sign of the result is relied on, not its size.
    EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
    EXPECT_GT(CString("abd").CompareNoCase("ABC"), 0);

    // Parsing skips leading blanks, takes the sign and digits and stops at the first other
    // character; a text with no number gives 0.
    EXPECT_EQ(CString("  -17px").ToInt(), -17);
    EXPECT_EQ(CString("word").ToInt(), 0);
    EXPECT_FLOAT_EQ(CString("2.5e1").ToFloat(), 25.0f);
    EXPECT_FLOAT_EQ(CString("-0.125").ToFloat(), -0.125f);
}

TEST(CString, SetLengthCutsOrGrowsWithZeroedBytes)
{
    CString s("abcdef");
    // The cut puts a terminator at index 3, over the 'd', and leaves 'e' and 'f' behind it in the
    // buffer. The regrowth below depends on that.
    s.SetLength(3);
    EXPECT_EQ(s.GetLength(), 3u);
    EXPECT_STREQ(s.CStr(), "abc");

    // Growing again within the buffer shows what it held, the earlier terminator included.
    s.SetLength(6);
    EXPECT_EQ(s.GetLength(), 6u);
    EXPECT_EQ(Bytes(s), std::string("abc\0ef", 6));

    // Beyond anything written the bytes are zero, not stale heap memory.
    s.SetLength(50);
    EXPECT_EQ(s.GetLength(), 50u);
    // 50 / 32 * 32 + 32 = 64, so this growth needs a new buffer, and the hidden "ef" must move
    // along with the text.
    EXPECT_EQ(s.GetCapacity(), 64u);
    EXPECT_EQ(Bytes(s), std::string("abc\0ef", 6) + std::string(44, '\0'));
    EXPECT_EQ(s.CStr()[50], '\0');
}

TEST(CString, DropRightStopsAtEmpty)
{
    const struct
    {
        size_t count;
        const char* expected;
    } cases[] = {{0, "abcdef"}, {2, "abcd"}, {6, ""}, {7, ""}, {1000, ""}};
    // In unsigned arithmetic 6 - 7 wraps to a huge length, so a count above the length has to be
    // caught before subtracting.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        CString s("abcdef");
        s.DropRight(c.count);
        EXPECT_STREQ(s.CStr(), c.expected);
        EXPECT_EQ(s.GetLength(), strlen(c.expected));
    }
}

TEST(CString, DeleteRemovesARangeOrCutsAtThePosition)
{
    // A position at or past the end removes nothing, and a count reaching past the end cuts at the
    // position. The row {2, 0xFFFFFFFF} guards the sum: in 32 bits 2 + 0xFFFFFFFF wraps to 1,
    // which would put the end of the range before its start.
    const struct
    {
        uint32_t position;
        uint32_t count;
        const char* expected;
    } cases[] = {
        {1, 2, "adef"},         {1, CString::kToEnd, "a"},
        {0, 0, "abcdef"},       {4, 2, "abcd"},
        {4, 10, "abcd"},        {0, 6, ""},
        {6, 1, "abcdef"},       {50, CString::kToEnd, "abcdef"},
        {2, 0xFFFFFFFFu, "ab"}, {5, 1, "abcde"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.position) + "," + std::to_string(c.count));
        CString s("abcdef");
        s.Delete(c.position, c.count);
        EXPECT_STREQ(s.CStr(), c.expected);
        EXPECT_EQ(s.GetLength(), strlen(c.expected));
    }
}

TEST(CString, ReplaceAndCaseMapping)
{
    CString path("Data\\Textures\\Logo.png");
    path.Replace('\\', '/');
    EXPECT_STREQ(path.CStr(), "Data/Textures/Logo.png");

    // Only the ASCII letters change: 0xE9 and 0xC9, a lower and upper case pair in Latin-1, must
    // stay as they are under both mappings.
    CString mixed("aZ09_\xE9\xC9-mQ");
    // Works on a copy, because the mapping changes the string it is called on and the next line
    // needs the mixed case again.
    EXPECT_STREQ(CString(mixed).MakeUpper().CStr(), "AZ09_\xE9\xC9-MQ");
    EXPECT_STREQ(mixed.MakeLower().CStr(), "az09_\xE9\xC9-mq");

    // Mapping stops at the first NUL inside the text.
    CString withNul("axb");
    // Replacing a character with NUL does not shorten the string: the length stays 3, which is why
    // the 'b' behind it can still be seen.
    withNul.Replace('x', '\0');
    withNul.MakeUpper();
    EXPECT_EQ(Bytes(withNul), std::string("A\0b", 3));
}

TEST(CString, FindCharacterFromStart)
{
    const CString s("a.b.c");
    // The start position is itself searched ('.' from 1 gives 1), and the index returned counts
    // from the beginning of the text, not from the start. A start at or past the length finds
    // nothing and gives -1.
    const struct
    {
        char c;
        uint32_t start;
        int32_t expected;
    } cases[] = {{'.', 0, 1},  {'.', 1, 1},    {'.', 2, 3},  {'.', 4, -1}, {'c', 4, 4},
                 {'c', 5, -1}, {'c', 100, -1}, {'z', 0, -1}, {'a', 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.c) + "@" + std::to_string(c.start));
        EXPECT_EQ(s.Find(c.c, c.start), c.expected);
    }
    EXPECT_EQ(CString().Find('a'), -1);
}

TEST(CString, FindNoCaseFromStart)
{
    const CString s("abcab");
    EXPECT_EQ(s.FindNoCase("CA"), 2);
    EXPECT_EQ(s.FindNoCase("AB"), 0);
    // Starting at 1 skips the match at 0; the answer 3 is still an index into the whole text.
    EXPECT_EQ(s.FindNoCase("AB", 1), 3);
    // Only "b" is left from position 4, so the two-character pattern cannot fit.
    EXPECT_EQ(s.FindNoCase("ab", 4), -1);
    EXPECT_EQ(s.FindNoCase("b", 5), -1);
    EXPECT_EQ(s.FindNoCase("abd"), -1);
    // Ignoring case must not fold the letters of the searched string itself.
    EXPECT_STREQ(s.CStr(), "abcab");
}

TEST(CString, ReverseFindGivesTheLastOccurrence)
{
    // The row "aaaa" / "aa" expects 2, the last place where the pattern fits (4 - 2), so matches
    // that overlap count. The row "abcabc" has a pattern longer than the text, where the same
    // subtraction would go below zero.
    const struct
    {
        const char* text;
        const char* pattern;
        int32_t expected;
        int32_t expectedNoCase;
    } cases[] = {
        {"abcab", "ab", 3, 3},       {"abcab", "AB", -1, 3}, {"abcab", "abcab", 0, 0},
        {"abcab", "abcabc", -1, -1}, {"abcab", "x", -1, -1}, {"aaaa", "aa", 2, 2},
        {"a.b.c", ".", 3, 3},        {"", "a", -1, -1},      {"AbCaB", "cab", -1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.pattern);
        const CString s(c.text);
        EXPECT_EQ(s.ReverseFind(c.pattern), c.expected);
        EXPECT_EQ(s.ReverseFindNoCase(c.pattern), c.expectedNoCase);
        EXPECT_STREQ(s.CStr(), c.text);
    }
}

TEST(CString, MidTakesWhatRemains)
{
    // The start is checked before the count is used: 0xFFFFFFFF + 2 wraps to 1 in 32 bits and
    // would look like a valid end. A start at the length or beyond gives an empty string, and a
    // count that is too large takes what remains.
    const struct
    {
        uint32_t start;
        uint32_t count;
        const char* expected;
    } cases[] = {{3, CString::kToEnd, "def"},
                 {7, CString::kToEnd, ""},
                 {6, 1, ""},
                 {4, 10, "ef"},
                 {0, 0, ""},
                 {0, 6, "abcdef"},
                 {1, 3, "bcd"},
                 {0, CString::kToEnd, "abcdef"},
                 {0xFFFFFFFFu, 2, ""}};
    const CString s("abcdef");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "," + std::to_string(c.count));
        const CString part = s.Mid(c.start, c.count);
        EXPECT_STREQ(part.CStr(), c.expected);
        EXPECT_EQ(part.GetLength(), strlen(c.expected));
    }
    // Without a count, the cut runs to the end of the text.
    EXPECT_STREQ(s.Mid(2).CStr(), "cdef");
}

TEST(CString, AfterBeforeAndBeforeLast)
{
    enum Op
    {
        kAfter,
        kBefore,
        kBeforeLast
    };
    // After and Before cut at the first match, BeforeLast at the last. The include flag keeps the
    // matched part in the result, spelled as in the text: ".png" found in "File.PNG" gives
    // "File.PNG". A pattern that is not found gives an empty string even with include set, the
    // same result as "end=" cut after its "=".
    const struct
    {
        Op op;
        const char* text;
        const char* pattern;
        bool include;
        bool ignoreCase;
        const char* expected;
    } cases[] = {
        {kAfter, "key=value", "=", false, false, "value"},
        {kAfter, "key=value", "=", true, false, "=value"},
        {kAfter, "a.b.c", ".", false, false, "b.c"},
        {kAfter, "key=value", ":", false, false, ""},
        {kAfter, "", "", true, false, ""},
        {kAfter, "Texture:Name", "TEXTURE:", false, true, "Name"},
        {kAfter, "Texture:Name", "TEXTURE:", true, true, "Texture:Name"},
        {kAfter, "Texture:Name", "TEXTURE:", false, false, ""},
        {kAfter, "end=", "=", false, false, ""},
        {kBefore, "key=value", "=", false, false, "key"},
        {kBefore, "key=value", "=", true, false, "key="},
        {kBefore, "a.b.c", ".", false, false, "a"},
        {kBefore, "key=value", ":", true, false, ""},
        {kBefore, "File.PNG", ".png", true, true, "File.PNG"},
        {kBefore, "File.PNG", ".png", false, false, ""},
        {kBeforeLast, "a.b.c", ".", false, false, "a.b"},
        {kBeforeLast, "a.b.c", ".", true, false, "a.b."},
        {kBeforeLast, "Data\\Fonts\\Main.fnt", "\\", true, false, "Data\\Fonts\\"},
        {kBeforeLast, "a.b.c", "/", false, false, ""},
        {kBeforeLast, "xAbyaBz", "ab", false, true, "xAby"},
        {kBeforeLast, "xAbyaBz", "ab", false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.op) + ": " + c.text + " / " + c.pattern + (c.include ? " +incl" : "") +
                     (c.ignoreCase ? " nocase" : ""));
        const CString s(c.text);
        CString result;
        if (c.op == kAfter)
            result = s.After(c.pattern, c.include, c.ignoreCase);
        else if (c.op == kBefore)
            result = s.Before(c.pattern, c.include, c.ignoreCase);
        else
            result = s.BeforeLast(c.pattern, c.include, c.ignoreCase);
        EXPECT_STREQ(result.CStr(), c.expected);
        EXPECT_STREQ(s.CStr(), c.text);
    }
}

TEST(CString, SplitMakesNonEmptyTokens)
{
    const struct
    {
        const char* text;
        char separator;
        // When set, a separator between quotes does not cut, and the quotes stay in the token:
        // "x,'y,z'" gives two tokens instead of three.
        bool respectQuotes;
        const char* expected;
    } cases[] = {
        {"a,,b,", ',', false, "[a]|[b]"},
        {",,lead,trail,,", ',', false, "[lead]|[trail]"},
        {"x,'y,z'", ',', true, "[x]|['y,z']"},
        {"x,'y,z'", ',', false, "[x]|['y]|[z']"},
        {"say \"hello there\" now", ' ', true, "[say]|[\"hello there\"]|[now]"},
        // Either quote kind opens or closes: quotes are not paired by kind.
        {"a,\"b,'c\",d", ',', true, "[a]|[\"b,'c\",d]"},
        {"one", ',', false, "[one]"},
        {"", ',', false, ""},
        {",,,", ',', true, ""},
        {"a b", '\0', false, "[a b]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CString s(c.text);
        // The tokens hold text of their own; the string that was split must read the same
        // afterwards, which is checked below.
        s.Split(c.separator, c.respectQuotes);
        EXPECT_EQ(Tokens(s), c.expected);
        EXPECT_STREQ(s.CStr(), c.text);
    }
}

TEST(CString, SplitKeepsBytesThatLookLikeItsQuoteMarker)
{
    // 0x81 is a UTF-8 continuation byte ("\xC3\x81" is a capital A with acute); it must survive
    // a quote-respecting split both in the tokens and in the string itself.
    CString s("\xC3\x81,'\xC3\x81,b'");
    s.Split(',', true);
    EXPECT_EQ(Tokens(s), "[\xC3\x81]|['\xC3\x81,b']");
    EXPECT_STREQ(s.CStr(), "\xC3\x81,'\xC3\x81,b'");
}

TEST(CString, SplitReplacesThePreviousTokens)
{
    CString s("a b c");
    s.Split(' ');
    ASSERT_EQ(s.GetTokenCount(), 3u);
    // GetToken on a non-const string returns a reference to the stored token, so this edit is
    // still there at the next call.
    s.GetToken(1) += "!";
    EXPECT_STREQ(s.GetToken(1).CStr(), "b!");

    // A new text leaves the old tokens in place; until the next Split they describe the text
    // before it.
    s = "p;q";
    EXPECT_EQ(s.GetTokenCount(), 3u);
    s.Split(';');
    EXPECT_EQ(Tokens(s), "[p]|[q]");
    // No 'x' occurs in the text, so the whole of it becomes the single token and the two from the
    // split at ';' are gone.
    s.Split('x');
    EXPECT_EQ(Tokens(s), "[p;q]");
    // Emptying the text alone does not touch the tokens; it is the Split of an empty text that
    // brings the count down to 0.
    s.Empty();
    s.Split(';');
    EXPECT_EQ(s.GetTokenCount(), 0u);
}

TEST(CStringDeathTest, GetTokenBeyondTheCountIsFatal)
{
    // Two tokens make 2 the first index out of range. EXPECT_DEATH runs the call in a child
    // process and matches its error output, so the test itself carries on.
    CString s("a,b");
    s.Split(',');
    EXPECT_DEATH(s.GetToken(2), "Assertion failed: index < m_TokenCount");
    // A string that was never split has a token count of 0, so even index 0 is fatal.
    const CString never;
    EXPECT_DEATH(never.GetToken(0), "Assertion failed: index < m_TokenCount");
}
