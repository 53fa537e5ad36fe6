// Tests of the C-string and UTF-8 routines: heap copies, decoding limits and stop positions,
// encoding that never overruns its buffer, and the fatal range check.
#include "Plinth/StrUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// VSPrintF takes a va_list, so this turns a variable argument list into one. The result is held in
// a local because va_end has to run after the call and before the return.
int Format(char* buffer, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = Plinth::StrUtils::VSPrintF(buffer, size, format, args);
    va_end(args);
    return result;
}

// Returns all count elements, including those the decoder left alone, so a case can state what was
// written as well as what was not. The stop position comes back through consumed, as an offset
// from the start of the input.
std::vector<uint32_t> Decode(const std::string& bytes, size_t count, size_t* consumed)
{
    // A buffer of exactly the given bytes, so a read past them is caught by the sanitizer.
    std::vector<char> input(bytes.begin(), bytes.end());
    // The fill lies above 0x1FFFFF, the most that a four-byte sequence can carry, so an element
    // left unwritten can't be mistaken for a decoded character.
    std::vector<uint32_t> output(count, 0xDEADBEEFu);
    const char* end = Plinth::StrUtils::Utf8ToWide(input.data(), output.data(), count);
    *consumed = static_cast<size_t>(end - input.data());
    return output;
}
}

TEST(StrUtils, VSPrintFFormatsAndCuts)
{
    char buffer[8];
    EXPECT_EQ(Format(buffer, sizeof(buffer), "%d-%s", 12, "ab"), 5);
    EXPECT_STREQ(buffer, "12-ab");
    // The result is the length the whole text would have had: 10 here, although only seven
    // characters and the terminator fit into 8 bytes. A result equal to or above the size
    // therefore means the text was cut.
    EXPECT_EQ(Format(buffer, sizeof(buffer), "%s", "0123456789"), 10);
    EXPECT_STREQ(buffer, "0123456");
}

TEST(StrUtils, StrDupMakesAnOwnedCopy)
{
    const char original[] = "Font:System.Main";
    char* copy = Plinth::StrUtils::StrDup(original);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    EXPECT_STREQ(copy, original);
    // Writing through the copy and then reading the original shows that the two share no storage.
    copy[0] = 'X';
    EXPECT_STREQ(original, "Font:System.Main");
    // The caller owns the copy and releases it with free, not delete, so it has to come from the
    // malloc family.
    free(copy);

    // An empty string still gets an allocation for its terminator. Only a null input gives a null
    // result, so callers can tell the two apart.
    char* empty = Plinth::StrUtils::StrDup("");
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty, "");
    free(empty);

    EXPECT_EQ(Plinth::StrUtils::StrDup(nullptr), nullptr);
}

TEST(StrUtils, WStrDupCopiesUpToTheTerminator)
{
    // The 'x' behind the zero makes the first zero, not the array size, decide the length: three
    // characters and a terminator are expected. Reading copy[4] would go beyond that, so the
    // checks end at copy[3].
    const uint32_t original[] = {'/', 0x20AC, 0x1F600, 0, 'x'};
    uint32_t* copy = Plinth::StrUtils::WStrDup(original);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy[0], uint32_t('/'));
    EXPECT_EQ(copy[1], 0x20ACu);
    EXPECT_EQ(copy[2], 0x1F600u);
    EXPECT_EQ(copy[3], 0u);
    free(copy);

    const uint32_t empty[] = {0};
    uint32_t* emptyCopy = Plinth::StrUtils::WStrDup(empty);
    ASSERT_NE(emptyCopy, nullptr);
    EXPECT_EQ(emptyCopy[0], 0u);
    free(emptyCopy);

    EXPECT_EQ(Plinth::StrUtils::WStrDup(nullptr), nullptr);
}

TEST(StrUtils, HexDigitValueTakesBothCasesAndNothingBesideThem)
{
    // Each digit range with its neighbours on both sides, and bytes above ASCII.
    const struct
    {
        // Whether char is signed depends on the platform, so bytes above 0x7F may arrive as
        // negative values. 0xB9 and 0xE6 are '9' and 'f' with the top bit set; they must not be
        // taken for those digits.
        char c;
        int value;
    } cases[] = {
        {'0', 0},  {'5', 5},  {'9', 9},  {'a', 10},  {'c', 12}, {'f', 15},        {'A', 10},
        {'C', 12}, {'F', 15}, {'/', -1}, {':', -1},  {'`', -1}, {'g', -1},        {'@', -1},
        {'G', -1}, {'x', -1}, {' ', -1}, {'\0', -1}, {'-', -1}, {char(0xB9), -1}, {char(0xE6), -1},
    };
    for (const auto& c : cases) {
        // The cast keeps the printed code between 0 and 255, and a number stays readable for
        // characters such as the terminator.
        SCOPED_TRACE(std::string("character ") + std::to_string(static_cast<unsigned char>(c.c)));
        EXPECT_EQ(Plinth::StrUtils::HexDigitValue(c.c), c.value);
    }
}

TEST(StrUtils, Utf8ToWideDecodesAndStops)
{
    // Has to equal the fill value in Decode, or the tails of the expected vectors would not match.
    const uint32_t kUnwritten = 0xDEADBEEFu;
    const struct
    {
        const char* name;
        // Inputs with a zero byte are built with an explicit length, because the constructor
        // without one stops at the first zero. Where no zero is given, Decode passes none on, and
        // count alone must end the reading.
        std::string bytes;
        // Counts output elements with the terminator included: a count of 3 leaves room for two
        // characters.
        size_t count;
        // Holds exactly count elements, since comparing vectors compares their sizes too. In the
        // unchecked case, C3 29 gives (3 << 6) | 0x29 = 0xE9, although 0x29 is no continuation
        // byte.
        std::vector<uint32_t> expected;
        // Offset of the first byte not decoded: the terminator, the start of a character that no
        // longer fits, or the lead of a sequence that is invalid or cut short. The decoder never
        // stops in the middle of a character.
        size_t consumed;
    } cases[] = {
        {"two-byte and ASCII up to the terminator",
         std::string("\xC3\xA9\x41\x00", 4),
         8,
         {0xE9, 0x41, 0, kUnwritten, kUnwritten, kUnwritten, kUnwritten, kUnwritten},
         3},
        {"no terminator, count ends it", "\x7F\x41", 3, {0x7F, 0x41, 0}, 2},
        {"three and four bytes",
         std::string("\xE2\x82\xAC\xF0\x9F\x98\x80\x00", 8),
         4,
         {0x20AC, 0x1F600, 0, kUnwritten},
         7},
        {"highest four-byte form", std::string("\xF7\xBF\xBF\xBF\x00", 5), 2, {0x1FFFFF, 0}, 4},
        {"count 1 writes only the terminator", "abc", 1, {0}, 0},
        {"count cuts before a multi-byte character", "a\xE2\x82\xAC", 2, {'a', 0}, 1},
        {"continuation byte as lead stops",
         std::string("a\x80z\x00", 4),
         4,
         {'a', 0, kUnwritten, kUnwritten},
         1},
        {"0xF8 lead stops", std::string("ab\xF8\x80\x00", 5), 5, {'a', 'b', 0, kUnwritten, kUnwritten}, 2},
        {"continuation bytes are not checked", std::string("\xC3\x29\x00", 3), 3, {0xE9, 0, kUnwritten}, 2},
        {"sequence cut by the terminator",
         std::string("a\xE2\x82\x00", 4),
         4,
         {'a', 0, kUnwritten, kUnwritten},
         1},
        {"two-byte lead right before the terminator",
         std::string("\xC3\x00", 2),
         3,
         {0, kUnwritten, kUnwritten},
         0},
        {"empty input", std::string("\x00", 1), 2, {0, kUnwritten}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        size_t consumed = 0;
        EXPECT_EQ(Decode(c.bytes, c.count, &consumed), c.expected);
        EXPECT_EQ(consumed, c.consumed);
    }
}

TEST(StrUtils, Utf8ToWideWithCountZeroWritesNothing)
{
    const char input[] = "abc";
    uint32_t sentinel = 7;
    // With no element to write, not even the terminator may be stored, and the returned pointer is
    // the unmoved input.
    EXPECT_EQ(Plinth::StrUtils::Utf8ToWide(input, &sentinel, 0), input);
    EXPECT_EQ(sentinel, 7u);
}

TEST(StrUtils, Utf8ToWideSignedCopyMatches)
{
    const char input[] = "\xC3\xA9\xF0\x9F\x98\x80z";
    // The signed overload gets -1 as its mark for unwritten elements. Three characters and the
    // terminator fill four of the five, so the last must keep it.
    int32_t output[5] = {-1, -1, -1, -1, -1};
    const char* end = Plinth::StrUtils::Utf8ToWide(input, output, 5);
    // The characters take 2 + 4 + 1 = 7 bytes, which puts the end on the terminator.
    EXPECT_EQ(end, input + 7);
    EXPECT_EQ(output[0], 0xE9);
    EXPECT_EQ(output[1], 0x1F600);
    EXPECT_EQ(output[2], 'z');
    EXPECT_EQ(output[3], 0);
    EXPECT_EQ(output[4], -1);
}

TEST(StrUtils, WideToUtf8EncodesWithinTheBuffer)
{
    const struct
    {
        const char* name;
        std::vector<uint32_t> input;
        // Size of the output in bytes, terminator included. The euro sign takes three bytes, so it
        // needs a size of 4; with 3 the result is an empty string.
        size_t size;
        // The whole buffer, with the 0xAA filler behind the terminator, so a write beyond the end
        // of the text shows up as a difference.
        std::string expected;
        // Index of the first input element not encoded. With "ab" stored in 4 bytes, 0xE9 would
        // need 2 + 2 + 1 = 5, so encoding ends at index 2; the 'c' after it is not tried, although
        // it would fit.
        size_t stoppedAt;
    } cases[] = {
        {"euro into 3 bytes gives only the terminator", {0x20AC, 0}, 3, std::string("\0\xAA\xAA", 3), 0},
        {"euro into 4 bytes", {0x20AC, 0}, 4, std::string("\xE2\x82\xAC\x00", 4), 1},
        {"every length",
         {'A', 0xE9, 0x20AC, 0x1F600, 0},
         16,
         std::string("A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\x00\xAA\xAA\xAA\xAA\xAA", 16),
         4},
        {"boundaries",
         {0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0x10000, 0x1FFFFF, 0},
         24,
         std::string(
             "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF7\xBF\xBF\xBF\x00\xAA\xAA"
             "\xAA\xAA",
             24),
         7},
        {"stops before the character that does not fit",
         {'a', 'b', 0xE9, 'c', 0},
         4,
         std::string("ab\0\xAA", 4),
         2},
        {"size 1 holds only the terminator", {'a', 0}, 1, std::string("\0", 1), 0},
        {"empty input", {0}, 3, std::string("\0\xAA\xAA", 3), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string output(c.size, '\xAA');
        const uint32_t* end = Plinth::StrUtils::WideToUtf8(c.input.data(), &output[0], c.size);
        EXPECT_EQ(output, c.expected);
        EXPECT_EQ(static_cast<size_t>(end - c.input.data()), c.stoppedAt);
    }
}

TEST(StrUtils, WideToUtf8RoundTripsThroughUtf8ToWide)
{
    // One character or more of each encoded length, 12 bytes and a terminator in all, so neither
    // buffer below cuts the text.
    const uint32_t text[] = {'S', 'k', 0xE5, 0x3042, 0x1F680, '.', 0};
    char utf8[32];
    Plinth::StrUtils::WideToUtf8(text, utf8, sizeof(utf8));
    uint32_t decoded[16];
    Plinth::StrUtils::Utf8ToWide(utf8, decoded, 16);
    // The element count includes the final zero, so the terminator is compared as well.
    for (size_t i = 0; i < sizeof(text) / sizeof(text[0]); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(decoded[i], text[i]);
    }
}

TEST(StrUtils, WideToUtf8SignedCopyMatches)
{
    const int32_t input[] = {0x20AC, 'x', 0};
    char output[8];
    const int32_t* end = Plinth::StrUtils::WideToUtf8(input, output, sizeof(output));
    EXPECT_EQ(end, input + 2);
    // The hex escape ends before the 'x' because that is no hex digit; a letter from a to f there
    // would be read as part of the escape.
    EXPECT_STREQ(output, "\xE2\x82\xACx");
}

TEST(StrUtils, WideToUtf8WithSizeZeroWritesNothing)
{
    const uint32_t input[] = {'a', 0};
    char sentinel = 'q';
    EXPECT_EQ(Plinth::StrUtils::WideToUtf8(input, &sentinel, 0), input);
    EXPECT_EQ(sentinel, 'q');
}

TEST(StrUtilsDeathTest, WideToUtf8BeyondTheRangeIsFatal)
{
    // 0x200000 is one above the largest value that four bytes can hold. The valid 'a' before it
    // shows that the check also reaches later characters.
    const uint32_t tooHigh[] = {'a', 0x200000, 0};
    char output[16];
    // The statement runs in a child process, so the test itself survives and can go on to the
    // second case.
    EXPECT_DEATH(Plinth::StrUtils::WideToUtf8(tooHigh, output, sizeof(output)), "Unsupported unicode range");
    // A negative value has to fail like one that is too high, not slip through as being below the
    // limit.
    const int32_t negative[] = {-1, 0};
    EXPECT_DEATH(Plinth::StrUtils::WideToUtf8(negative, output, sizeof(output)), "Unsupported unicode range");
}
