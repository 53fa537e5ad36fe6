// The case tables, written as runs: a run maps every code point from first to last (or every second
// one) to itself plus a delta.
#include "Framework/Layout/ovUnicodeCaseConverter.h"

#include <algorithm>

namespace Orvane
{
namespace
{
// Converts code points between upper and lower case through two sorted lookup tables. The mappings
// are written compactly as runs; constructing the converter expands each run into (from, to) pairs
// and sorts them, and a lookup is then a binary search that returns its input when no pair
// matches. The string versions apply that lookup to one element after another. Instance hands out
// the shared converter, and a static initialiser in this file calls it so that the tables are
// ready before main.
struct SRun
{
    // Itself part of the run, and the code point from which a step of 2 counts.
    uint32_t first;
    // Inclusive. With a step of 2 it must lie an even distance from first, or it gets no entry.
    uint32_t last;
    // Added to the code point and may be negative: 0x0061 with -32 gives 0x0041.
    int32_t delta;
    // 1 for every code point of the run, 2 for every second one.
    uint32_t step;
};

// Lower to upper. Where capitals and small letters alternate, a step of 2 picks out the small
// ones: the run from 0x0101 to 0x012F maps 0x0101 to 0x0100 and 0x0103 to 0x0102, and leaves
// 0x0102 without an entry. Gaps are deliberate limits of a run: 0x00F7, the division sign, lies
// between two runs and so stays unchanged, as does the final sigma 0x03C2.
constexpr SRun kUpperRuns[] = {
    {0x0061, 0x007A, -32, 1},  {0x00E0, 0x00F6, -32, 1},  {0x00F8, 0x00FE, -32, 1},
    {0x00FF, 0x00FF, 121, 1},  {0x0101, 0x012F, -1, 2},   {0x0131, 0x0131, -232, 1},
    {0x0133, 0x0137, -1, 2},   {0x013A, 0x0148, -1, 2},   {0x014B, 0x0177, -1, 2},
    {0x017A, 0x017E, -1, 2},   {0x0183, 0x0185, -1, 2},   {0x0188, 0x0188, -1, 1},
    {0x018C, 0x018C, -1, 1},   {0x0192, 0x0192, -1, 1},   {0x0199, 0x0199, -1, 1},
    {0x01A1, 0x01A5, -1, 2},   {0x01A8, 0x01A8, -1, 1},   {0x01AD, 0x01AD, -1, 1},
    {0x01B0, 0x01B0, -1, 1},   {0x01B4, 0x01B6, -1, 2},   {0x01B9, 0x01B9, -1, 1},
    {0x01BD, 0x01BD, -1, 1},   {0x01C6, 0x01C6, -2, 1},   {0x01C9, 0x01C9, -2, 1},
    {0x01CC, 0x01CC, -2, 1},   {0x01CE, 0x01DC, -1, 2},   {0x01DF, 0x01EF, -1, 2},
    {0x01F3, 0x01F3, -2, 1},   {0x01F5, 0x01F5, -1, 1},   {0x01FB, 0x0217, -1, 2},
    {0x0253, 0x0253, -210, 1}, {0x0254, 0x0254, -206, 1}, {0x0257, 0x0257, -205, 1},
    {0x0258, 0x0259, -202, 1}, {0x025B, 0x025B, -203, 1}, {0x0260, 0x0260, -205, 1},
    {0x0263, 0x0263, -207, 1}, {0x0268, 0x0268, -209, 1}, {0x0269, 0x0269, -211, 1},
    {0x026F, 0x026F, -211, 1}, {0x0272, 0x0272, -213, 1}, {0x0275, 0x0275, -214, 1},
    {0x0283, 0x0283, -218, 1}, {0x0288, 0x0288, -218, 1}, {0x028A, 0x028B, -217, 1},
    {0x0292, 0x0292, -219, 1}, {0x03AC, 0x03AC, -38, 1},  {0x03AD, 0x03AF, -37, 1},
    {0x03B1, 0x03C1, -32, 1},  {0x03C3, 0x03CB, -32, 1},  {0x03CC, 0x03CC, -64, 1},
    {0x03CD, 0x03CE, -63, 1},  {0x03E3, 0x03EF, -1, 2},   {0x0430, 0x044F, -32, 1},
    {0x0451, 0x045C, -80, 1},  {0x045E, 0x045F, -80, 1},  {0x0461, 0x0481, -1, 2},
    {0x0491, 0x04BF, -1, 2},   {0x04C2, 0x04C4, -1, 2},   {0x04C8, 0x04C8, -1, 1},
    {0x04CC, 0x04CC, -1, 1},   {0x04D1, 0x04EB, -1, 2},   {0x04EF, 0x04F5, -1, 2},
    {0x04F9, 0x04F9, -1, 1},   {0x0561, 0x0586, -48, 1},  {0x10D0, 0x10F5, -48, 1},
    {0x1E01, 0x1E95, -1, 2},   {0x1EA1, 0x1EF9, -1, 2},   {0x1F00, 0x1F07, 8, 1},
    {0x1F10, 0x1F15, 8, 1},    {0x1F20, 0x1F27, 8, 1},    {0x1F30, 0x1F37, 8, 1},
    {0x1F40, 0x1F45, 8, 1},    {0x1F51, 0x1F57, 8, 2},    {0x1F60, 0x1F67, 8, 1},
    {0x1F80, 0x1F87, 8, 1},    {0x1F90, 0x1F97, 8, 1},    {0x1FA0, 0x1FA7, 8, 1},
    {0x1FB0, 0x1FB1, 8, 1},    {0x1FD0, 0x1FD1, 8, 1},    {0x1FE0, 0x1FE1, 8, 1},
    {0x24D0, 0x24E9, -26, 1},  {0xFF41, 0xFF5A, -32, 1},
};

// Upper to lower, but not an exact mirror of the upper table, so a round trip can change a letter.
// 0x0130 becomes 0x0069, which goes back up to 0x0049; 0x01C5 becomes 0x01C6, which goes up to
// 0x01C4. Change the two tables separately and check both directions.
constexpr SRun kLowerRuns[] = {
    {0x0041, 0x005A, 32, 1},   {0x00C0, 0x00D6, 32, 1},  {0x00D8, 0x00DE, 32, 1},  {0x0100, 0x012E, 1, 2},
    {0x0130, 0x0130, -199, 1}, {0x0132, 0x0136, 1, 2},   {0x0139, 0x0147, 1, 2},   {0x014A, 0x0176, 1, 2},
    {0x0178, 0x0178, -121, 1}, {0x0179, 0x017D, 1, 2},   {0x0181, 0x0181, 210, 1}, {0x0182, 0x0184, 1, 2},
    {0x0186, 0x0186, 206, 1},  {0x0187, 0x0187, 1, 1},   {0x018A, 0x018A, 205, 1}, {0x018B, 0x018B, 1, 1},
    {0x018E, 0x018F, 202, 1},  {0x0190, 0x0190, 203, 1}, {0x0191, 0x0191, 1, 1},   {0x0193, 0x0193, 205, 1},
    {0x0194, 0x0194, 207, 1},  {0x0196, 0x0196, 211, 1}, {0x0197, 0x0197, 209, 1}, {0x0198, 0x0198, 1, 1},
    {0x019C, 0x019C, 211, 1},  {0x019D, 0x019D, 213, 1}, {0x019F, 0x019F, 214, 1}, {0x01A0, 0x01A4, 1, 2},
    {0x01A7, 0x01A7, 1, 1},    {0x01A9, 0x01A9, 218, 1}, {0x01AC, 0x01AC, 1, 1},   {0x01AE, 0x01AE, 218, 1},
    {0x01AF, 0x01AF, 1, 1},    {0x01B1, 0x01B2, 217, 1}, {0x01B3, 0x01B5, 1, 2},   {0x01B7, 0x01B7, 219, 1},
    {0x01B8, 0x01B8, 1, 1},    {0x01BC, 0x01BC, 1, 1},   {0x01C4, 0x01C4, 2, 1},   {0x01C5, 0x01C5, 1, 1},
    {0x01C7, 0x01C7, 2, 1},    {0x01C8, 0x01C8, 1, 1},   {0x01CA, 0x01CA, 2, 1},   {0x01CB, 0x01DB, 1, 2},
    {0x01DE, 0x01EE, 1, 2},    {0x01F1, 0x01F1, 2, 1},   {0x01F4, 0x01F4, 1, 1},   {0x01FA, 0x0216, 1, 2},
    {0x0386, 0x0386, 38, 1},   {0x0388, 0x038A, 37, 1},  {0x038C, 0x038C, 64, 1},  {0x038E, 0x038F, 63, 1},
    {0x0391, 0x03A1, 32, 1},   {0x03A3, 0x03AB, 32, 1},  {0x03E2, 0x03EE, 1, 2},   {0x0401, 0x040C, 80, 1},
    {0x040E, 0x040F, 80, 1},   {0x0410, 0x042F, 32, 1},  {0x0460, 0x0480, 1, 2},   {0x0490, 0x04BE, 1, 2},
    {0x04C1, 0x04C3, 1, 2},    {0x04C7, 0x04C7, 1, 1},   {0x04CB, 0x04CB, 1, 1},   {0x04D0, 0x04EA, 1, 2},
    {0x04EE, 0x04F4, 1, 2},    {0x04F8, 0x04F8, 1, 1},   {0x0531, 0x0556, 48, 1},  {0x10A0, 0x10C5, 48, 1},
    {0x1E00, 0x1E94, 1, 2},    {0x1EA0, 0x1EF8, 1, 2},   {0x1F08, 0x1F0F, -8, 1},  {0x1F18, 0x1F1D, -8, 1},
    {0x1F28, 0x1F2F, -8, 1},   {0x1F38, 0x1F3F, -8, 1},  {0x1F48, 0x1F4D, -8, 1},  {0x1F59, 0x1F5F, -8, 2},
    {0x1F68, 0x1F6F, -8, 1},   {0x1F88, 0x1F8F, -8, 1},  {0x1F98, 0x1F9F, -8, 1},  {0x1FA8, 0x1FAF, -8, 1},
    {0x1FB8, 0x1FB9, -8, 1},   {0x1FD8, 0x1FD9, -8, 1},  {0x1FE8, 0x1FE9, -8, 1},  {0x24B6, 0x24CF, 26, 1},
    {0xFF21, 0xFF3A, 32, 1},
};

// Writes out one pair for each code point of each run. The template parameter takes the array's
// length, so runs can be added without keeping a count.
template <size_t N> std::vector<std::pair<uint32_t, uint32_t>> Expand(const SRun (&runs)[N])
{
    std::vector<std::pair<uint32_t, uint32_t>> table;
    for (const SRun& run : runs) {
        // The bounds lie far below the 32-bit limit, so adding the step cannot wrap around and
        // keep the loop going.
        for (uint32_t c = run.first; c <= run.last; c += run.step)
            table.emplace_back(c, uint32_t(int32_t(c) + run.delta));
    }
    // The runs are written in ascending order; sorting keeps lookups right should one be moved.
    std::sort(table.begin(), table.end());
    return table;
}

// Requires a table sorted by its first members. The search stops at the first entry not below the
// code point, which may be a larger one, hence the equality test: 0x0102 in the upper table lands
// on the entry for 0x0103 and is returned unchanged. A code point beyond the last entry reaches
// the end and is returned unchanged too.
uint32_t Find(const std::vector<std::pair<uint32_t, uint32_t>>& table, uint32_t codePoint)
{
    const auto it = std::lower_bound(table.begin(), table.end(), codePoint,
                                     [](const auto& pair, uint32_t value) { return pair.first < value; });
    return it != table.end() && it->first == codePoint ? it->second : codePoint;
}

// Built before main (static initialisation runs Instance once) and never destroyed, so that callers
// from other static constructors or destructors still find it.
const bool g_Built = (UnicodeCaseConverter::Instance(), true);
}

// Expands and sorts both tables, so a separately built converter repeats that work and memory;
// Instance avoids it.
UnicodeCaseConverter::UnicodeCaseConverter() : m_Upper(Expand(kUpperRuns)), m_Lower(Expand(kLowerRuns)) {}

UnicodeCaseConverter::~UnicodeCaseConverter() = default;

uint32_t UnicodeCaseConverter::ToUpper(uint32_t codePoint) const
{
    return Find(m_Upper, codePoint);
}

uint32_t UnicodeCaseConverter::ToLower(uint32_t codePoint) const
{
    return Find(m_Lower, codePoint);
}

// Each element is replaced by exactly one other, so the string's length never changes.
void UnicodeCaseConverter::ToUpper(std::u32string& text) const
{
    for (char32_t& c : text)
        c = ToUpper(uint32_t(c));
}

void UnicodeCaseConverter::ToLower(std::u32string& text) const
{
    for (char32_t& c : text)
        c = ToLower(uint32_t(c));
}

const UnicodeCaseConverter& UnicodeCaseConverter::Instance()
{
    // The language runs this initialisation once even if several threads arrive together. The run
    // tables are constexpr and therefore ready even when a static constructor elsewhere makes the
    // first call.
    static const UnicodeCaseConverter* instance = new UnicodeCaseConverter();
    (void)g_Built;
    return *instance;
}
}
