// Checked formatting over a table of formats and values: which pairs are filled and which are refused
// with the output left alone.
#include "Core/Utilities/Text/sh_TextFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using KettleCore::Utilities::TextFormat;
using KettleCore::Utilities::TextValue;

// Every row makes one call. A refusal has to show in two ways: the call returns false, and the
// output string still holds what it held before.
TEST(TextFormat, ConversionsMustMatchTheValuesInNumberAndKind)
{
    struct Case
    {
        const char* format;
        std::vector<TextValue> values;
        // "<refused>" when the values are not put in.
        const char* expected;
    };
    // "%%" uses up no value, while every other conversion needs one of its own kind: 5 does not
    // fit "%f" and "5" does not fit "%d". A value left over is refused just like a missing one.
    // "50%s%n" stays refused even when its "%s" has a value.
    const Case cases[] = {
        {"Level %d", {TextValue::Of(5)}, "Level 5"},
        {"%05.1f%% of %s", {TextValue::Of(2.5), TextValue::Of("Ann")}, "002.5% of Ann"},
        {"%u:%02u", {TextValue::Of(3u), TextValue::Of(7u)}, "3:07"},
        {"100%% sure", {}, "100% sure"},
        {"%-4s|%x|%c", {TextValue::Of("ab"), TextValue::Of(255), TextValue::Of(65)}, "ab  |ff|A"},
        {"%s", {TextValue::Of(static_cast<const char*>(nullptr))}, "(null)"},
        {"50%s%n", {}, "<refused>"},
        {"50%s%n", {TextValue::Of("x")}, "<refused>"},
        {"%d", {TextValue::Of("5")}, "<refused>"},
        {"%s", {TextValue::Of(5)}, "<refused>"},
        {"%f", {TextValue::Of(5)}, "<refused>"},
        {"%d %d", {TextValue::Of(5)}, "<refused>"},
        {"%d", {TextValue::Of(5), TextValue::Of(6)}, "<refused>"},
        {"%ld", {TextValue::Of(5)}, "<refused>"},
        {"%*d", {TextValue::Of(5)}, "<refused>"},
        {"%p", {TextValue::Of(5)}, "<refused>"},
        {"ends in %", {}, "<refused>"},
        {nullptr, {}, "<refused>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format ? c.format : "(null format)");
        // The marker is put in first, so a refused row passes only if the call never wrote to the
        // string.
        std::string out = "<refused>";
        const bool filled = TextFormat::Format(c.format, c.values, out);
        EXPECT_EQ(filled, std::string(c.expected) != "<refused>");
        EXPECT_EQ(out, c.expected);
    }
}

TEST(TextFormat, ResultsAreCutAtTheLongestText)
{
    std::string out;
    // The width alone asks for 2000 characters. Cutting is not a refusal: the call still returns
    // true.
    ASSERT_TRUE(TextFormat::Format("%2000d and more", std::vector<TextValue>{TextValue::Of(1)}, out));
    EXPECT_EQ(out.size(), TextFormat::kMaxLength);
    // 1022 letters and the bar make 1023 characters, which must come through whole.
    ASSERT_TRUE(TextFormat::Format(
        "%s|", std::vector<TextValue>{TextValue::Of(std::string(1022, 'a').c_str())}, out));
    EXPECT_EQ(out, std::string(1022, 'a') + "|");
}
}
