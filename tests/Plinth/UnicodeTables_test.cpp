// The generated character tables: they are what their generator makes of the installed database,
// and for every code point they give the property values of the database's files.
#include "Plinth/Unicode/UnicodeTables_private.h"

#include "Plinth/Unicode/Unicode.h"

#include "UcdFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace T = Plinth::Unicode::Tables;

namespace
{
// The classes must split the code points exactly as the file's values do: one class per value and
// one value per class. Checked this way, no list of the value names is restated here.
void CheckSamePartition(const char* what, const std::vector<std::string>& values,
                        uint32_t (*classOf)(uint32_t))
{
    std::map<std::string, uint32_t> classOfValue;
    std::map<uint32_t, std::string> valueOfClass;
    int mismatches = 0;
    for (uint32_t c = 0; c <= T::kLastCodePoint; ++c) {
        const uint32_t ours = classOf(c);
        const auto byValue = classOfValue.emplace(values[c], ours).first;
        const auto byClass = valueOfClass.emplace(ours, values[c]).first;
        if ((byValue->second != ours || byClass->second != values[c]) && ++mismatches <= 10)
            ADD_FAILURE() << what << std::hex << " U+" << c << " is " << values[c] << ", class " << ours
                          << "; class of " << values[c] << " elsewhere " << byValue->second;
    }
    EXPECT_EQ(mismatches, 0) << what;
}

std::vector<std::string> WithDefault(std::vector<std::string> values, const std::string& fallback)
{
    for (std::string& v : values)
        if (v.empty())
            v = fallback;
    return values;
}
}

TEST(UnicodeTables, AreWhatTheGeneratorMakesOfTheInstalledDatabase)
{
    EXPECT_NE(UcdFiles::FirstLine("LineBreak.txt").find(T::kUcdVersion), std::string::npos)
        << "the installed database is not version " << T::kUcdVersion;
    const std::string command =
        std::string("python3 '") + SKYHAUL_UCDGEN + "' --check --ucd '" + SKYHAUL_UCD_DIR + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

TEST(UnicodeTables, ClassesFollowThePropertyFiles)
{
    CheckSamePartition("Grapheme_Cluster_Break",
                       WithDefault(UcdFiles::PropertyValues("auxiliary/GraphemeBreakProperty.txt"), "Other"),
                       [](uint32_t c) { return (T::Properties(c) >> T::kGraphemeShift) & T::kGraphemeMask; });
    CheckSamePartition("Word_Break",
                       WithDefault(UcdFiles::PropertyValues("auxiliary/WordBreakProperty.txt"), "Other"),
                       [](uint32_t c) { return (T::Properties(c) >> T::kWordShift) & T::kWordMask; });

    // The line-breaking rules see AI, SG and XX as AL, CJ as NS, and SA as CM for marks and AL else.
    std::vector<std::string> line = WithDefault(UcdFiles::PropertyValues("LineBreak.txt"), "XX");
    for (uint32_t c = 0; c <= T::kLastCodePoint; ++c) {
        std::string& v = line[c];
        if (v == "AI" || v == "SG" || v == "XX")
            v = "AL";
        else if (v == "CJ")
            v = "NS";
        else if (v == "SA")
            v = Plinth::Unicode::GetCategoryMask(c) &
                        (Plinth::Unicode::kCategoryMn | Plinth::Unicode::kCategoryMc)
                    ? "CM"
                    : "AL";
    }
    CheckSamePartition("Line_Break", line,
                       [](uint32_t c) { return (T::Properties(c) >> T::kLineShift) & T::kLineMask; });

    const std::vector<std::string> emoji = UcdFiles::PropertyValues("emoji/emoji-data.txt");
    const std::vector<std::string> width = UcdFiles::PropertyValues("EastAsianWidth.txt");
    int mismatches = 0;
    for (uint32_t c = 0; c <= T::kLastCodePoint; ++c) {
        // emoji-data.txt lists several properties; a code point's last line is enough to find
        // Extended_Pictographic, which comes last in the file.
        const bool pictographic = emoji[c] == "Extended_Pictographic";
        const bool wide = width[c] == "F" || width[c] == "W" || width[c] == "H";
        const uint32_t p = T::Properties(c);
        if ((((p & T::kPictographicBit) != 0) != pictographic || ((p & T::kWideBit) != 0) != wide) &&
            ++mismatches <= 10)
            ADD_FAILURE() << std::hex << "U+" << c << " pictographic " << pictographic << " wide " << wide;
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(T::Properties(T::kLastCodePoint + 1), T::Properties(0x40000)) << "beyond the last code point";
}
