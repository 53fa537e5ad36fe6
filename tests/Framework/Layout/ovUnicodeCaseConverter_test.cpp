// The Unicode case converter: a table of code points through both directions (Latin, Greek,
// Cyrillic, Armenian, Georgian, fullwidth and circled letters, and ones the tables leave alone), the
// tables' sizes and order as written, and whole texts changed in place.
#include "Framework/Layout/ovUnicodeCaseConverter.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Orvane::UnicodeCaseConverter;

TEST(UnicodeCaseConverter, EachCodePointTurnsIntoItsOtherCaseOrStays)
{
    const UnicodeCaseConverter& converter = UnicodeCaseConverter::Instance();
    const struct
    {
        uint32_t code;
        uint32_t upper;
        uint32_t lower;
    } cases[] = {
        {'a', 'A', 'a'},
        {'Z', 'Z', 'z'},
        {0x00FF, 0x0178, 0x00FF},
        {0x0178, 0x0178, 0x00FF},
        // Dotless i goes up to I; dotted capital I comes down to i.
        {0x0131, 'I', 0x0131},
        {0x0130, 0x0130, 'i'},
        // Sharp s and the micro sign have no single capital here.
        {0x00DF, 0x00DF, 0x00DF},
        {0x00B5, 0x00B5, 0x00B5},
        {0x00D7, 0x00D7, 0x00D7},
        {0x0101, 0x0100, 0x0101},
        {0x01C5, 0x01C5, 0x01C6},
        // Greek: alpha, final sigma (no context), tonos forms, omega.
        {0x03B1, 0x0391, 0x03B1},
        {0x03C2, 0x03C2, 0x03C2},
        {0x03AC, 0x0386, 0x03AC},
        {0x038C, 0x038C, 0x03CC},
        {0x03A9, 0x03A9, 0x03C9},
        // Cyrillic: a, yo, ZHE, ghe with upturn.
        {0x0430, 0x0410, 0x0430},
        {0x0451, 0x0401, 0x0451},
        {0x0416, 0x0416, 0x0436},
        {0x0491, 0x0490, 0x0491},
        {0x0561, 0x0531, 0x0561},
        {0x10D0, 0x10A0, 0x10D0},
        {0x10A0, 0x10A0, 0x10D0},
        {0x1F51, 0x1F59, 0x1F51},
        {0x1F52, 0x1F52, 0x1F52},
        {0xFF21, 0xFF21, 0xFF41},
        {0xFF41, 0xFF21, 0xFF41},
        {0x24D0, 0x24B6, 0x24D0},
        {'1', '1', '1'},
        {0x4E00, 0x4E00, 0x4E00},
        // Nothing above the first plane changes, not even letters with cases.
        {0x10428, 0x10428, 0x10428},
        {0x10400, 0x10400, 0x10400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.code);
        EXPECT_EQ(converter.ToUpper(c.code), c.upper);
        EXPECT_EQ(converter.ToLower(c.code), c.lower);
    }
}

TEST(UnicodeCaseConverter, TheTablesHoldTheirPairsOnceInAscendingOrder)
{
    const UnicodeCaseConverter& converter = UnicodeCaseConverter::Instance();
    EXPECT_EQ(converter.GetUpperTable().size(), 666u);
    EXPECT_EQ(converter.GetLowerTable().size(), 669u);
    for (const auto* table : {&converter.GetUpperTable(), &converter.GetLowerTable()}) {
        for (size_t i = 1; i < table->size(); ++i)
            EXPECT_LT((*table)[i - 1].first, (*table)[i].first) << i;
    }
}

TEST(UnicodeCaseConverter, TextsChangeInPlace)
{
    const UnicodeCaseConverter& converter = UnicodeCaseConverter::Instance();
    std::u32string text = U"\u00e4bc \u0436\u0451\u03c9 x1\U00010428";
    converter.ToUpper(text);
    EXPECT_EQ(text, U"\u00c4BC \u0416\u0401\u03a9 X1\U00010428");
    converter.ToLower(text);
    EXPECT_EQ(text, U"\u00e4bc \u0436\u0451\u03c9 x1\U00010428");
}
}
