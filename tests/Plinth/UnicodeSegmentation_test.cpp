// The segmentation machines against the Unicode Character Database's own test files
// (GraphemeBreakTest, WordBreakTest, LineBreakTest), read at test time: every case is walked code
// point by code point, and each result is compared with the file's mark before that code point.
// The files pass whole: no case is skipped. The file's last mark, the break at the end of the text,
// has no call of its own: a call at the end returns 0, and positions count the end as a boundary.
#include "Plinth/Unicode/Unicode.h"

#include "Plinth/Unicode/UnicodeTables_private.h"
#include "UcdFiles.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Plinth::Unicode::Utf8Iterator;

// One line of a break test: the code points and whether the file marks a break before each.
struct BreakCase
{
    int line = 0;
    std::string source;
    std::vector<uint32_t> codePoints;
    std::vector<bool> breakBefore;
};

std::vector<BreakCase> ReadBreakTest(const std::string& name)
{
    std::vector<BreakCase> cases;
    for (const UcdFiles::Line& line : UcdFiles::Read(name)) {
        BreakCase c;
        c.line = line.number;
        c.source = line.fields.at(0) + " #" + line.comment;
        std::stringstream words(line.fields.at(0));
        std::string word;
        bool pendingBreak = false;
        while (words >> word) {
            if (word == "\xC3\xB7") {
                pendingBreak = true;
            } else if (word == "\xC3\x97") {
                pendingBreak = false;
            } else {
                c.codePoints.push_back(static_cast<uint32_t>(std::stoul(word, nullptr, 16)));
                c.breakBefore.push_back(pendingBreak);
            }
        }
        cases.push_back(c);
    }
    EXPECT_GT(cases.size(), 100u) << name;
    return cases;
}

// Runs the machine over the case's text; each call must move the iterator past exactly one code
// point. Returns the results, one per code point.
template <typename Machine> std::vector<int> Walk(const BreakCase& c, Machine machine)
{
    const std::string text = UcdFiles::Utf8(c.codePoints);
    Utf8Iterator iterator(text.c_str());
    uint32_t state = 0;
    std::vector<int> results;
    for (const uint32_t codePoint : c.codePoints) {
        const char* before = iterator.GetPosition();
        EXPECT_EQ(iterator.Get(), codePoint);
        results.push_back(machine(state, iterator));
        EXPECT_EQ(iterator.GetPosition() - before,
                  static_cast<ptrdiff_t>(Plinth::Unicode::Utf8SequenceLength(codePoint)));
    }
    EXPECT_EQ(iterator.Get(), 0u);
    EXPECT_EQ(machine(state, iterator), 0) << "a call at the end of the text";
    return results;
}

std::string Describe(const std::vector<int>& results)
{
    std::string text;
    for (const int r : results)
        text += std::to_string(r) + " ";
    return text;
}

template <typename Machine> void CheckBreakTest(const std::string& name, Machine machine)
{
    ASSERT_NE(UcdFiles::FirstLine(name).find(Plinth::Unicode::Tables::kUcdVersion), std::string::npos)
        << name << " is not of the tables' version " << Plinth::Unicode::Tables::kUcdVersion
        << ": regenerate them with tools/ucdgen/ucdgen.py";
    int failures = 0;
    for (const BreakCase& c : ReadBreakTest(name)) {
        const std::vector<int> results = Walk(c, machine);
        bool same = true;
        for (size_t i = 0; i < results.size(); ++i)
            same = same && ((results[i] != 0) == c.breakBefore[i]);
        if (!same && ++failures <= 20)
            ADD_FAILURE() << name << ":" << c.line << ": " << c.source << "\n  results " << Describe(results);
    }
    EXPECT_EQ(failures, 0) << name;
}
}

TEST(UnicodeSegmentation, GraphemeBreaksMatchTheDatabaseTests)
{
    CheckBreakTest("auxiliary/GraphemeBreakTest.txt", Plinth::Unicode::GraphemeBreak);
}

TEST(UnicodeSegmentation, WordBreaksMatchTheDatabaseTests)
{
    CheckBreakTest("auxiliary/WordBreakTest.txt", Plinth::Unicode::WordBreak);
}

TEST(UnicodeSegmentation, LineBreaksMatchTheDatabaseTests)
{
    CheckBreakTest("auxiliary/LineBreakTest.txt", [](uint32_t& state, Utf8Iterator& iterator) {
        return int(Plinth::Unicode::LineBreak(state, iterator));
    });
}

// The test file marks every break alike; a break is required exactly after a hard line break (the
// classes BK, LF and NL, and CR unless LF follows), and only allowed elsewhere.
TEST(UnicodeSegmentation, LineBreaksAreRequiredOnlyAfterHardBreaks)
{
    const std::vector<std::string> classes = UcdFiles::PropertyValues("LineBreak.txt");
    int required = 0;
    for (const BreakCase& c : ReadBreakTest("auxiliary/LineBreakTest.txt")) {
        const std::vector<int> results = Walk(c, [](uint32_t& state, Utf8Iterator& iterator) {
            return int(Plinth::Unicode::LineBreak(state, iterator));
        });
        for (size_t i = 1; i < results.size(); ++i) {
            const std::string& previous = classes[c.codePoints[i - 1]];
            const bool hard = previous == "BK" || previous == "LF" || previous == "NL" ||
                              (previous == "CR" && classes[c.codePoints[i]] != "LF");
            EXPECT_EQ(results[i] == Plinth::Unicode::kLineBreakRequired, hard)
                << "line " << c.line << " at " << i;
            required += hard;
        }
    }
    EXPECT_GT(required, 100);
}

TEST(UnicodeSegmentation, LineBreakResultsTellAllowedFromRequired)
{
    const std::string text = "a b\r\nc\xE2\x80\xA8"
                             "d";
    const std::vector<int> expected = {0, 0, 1, 0, 0, 2, 0, 2};
    Utf8Iterator iterator(text.c_str());
    uint32_t state = 0;
    std::vector<int> results;
    while (iterator.Get() != 0)
        results.push_back(Plinth::Unicode::LineBreak(state, iterator));
    EXPECT_EQ(results, expected);
}
