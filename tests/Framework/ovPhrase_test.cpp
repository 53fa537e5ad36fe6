// Dictionary phrases: empty against missing texts, the preprocessor before the attribute markup, the
// markup openings in reverse with their closings, refreshing after an attribute change, attributes,
// the current language and the memory estimate.
#include "Framework/Resources/Dictionary/ovPhrase.h"

#include "Framework/Resources/Dictionary/ovTextPreprocessor.h"
#include "Plinth/Language.h"

#include <gtest/gtest.h>

#include <string>

using Orvane::CPhrase;
using Orvane::TextPreprocessor;

namespace
{
std::string Text(const char* text)
{
    return text != nullptr ? text : "(null)";
}

TEST(Phrase, ANullTextLeavesTheLanguageEmptyNotMissing)
{
    CPhrase phrase("HELLO", nullptr, "de");
    EXPECT_EQ(phrase.GetCurrentText(), nullptr);
    phrase.SetText("de", nullptr);
    EXPECT_STREQ(phrase.GetText("de"), "");
    EXPECT_STREQ(phrase.GetCurrentText(), "");
    EXPECT_EQ(phrase.GetText("fr"), nullptr);
    EXPECT_EQ(phrase.GetText(nullptr), nullptr);
    phrase.SetText("de", "Hallo");
    phrase.SetText(nullptr, "ignored");
    EXPECT_STREQ(phrase.GetCurrentText(), "Hallo");
    phrase.SetText("de", nullptr);
    EXPECT_STREQ(phrase.GetText("de"), "");
    phrase.ClearTexts();
    EXPECT_EQ(phrase.GetText("de"), nullptr);
}

TEST(Phrase, MarkupOpeningsGoInFrontInReverseWithOneClosingEach)
{
    const TextPreprocessor preprocessor;
    const struct
    {
        const char* attributes;
        const char* expected;
    } cases[] = {
        {"{a:1},{b:2}", "{b:2}{a:1}T\n{:}{:}"},
        {",{a:1},,{b:2},", "{b:2}{a:1}T\n{:}{:}"},
        {"{a:1}", "{a:1}T\n{:}"},
        {"", "T\n"},
        {",,", "T\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        CPhrase phrase("ID", &preprocessor, "en");
        phrase.SetAttribute("Attributes", c.attributes);
        phrase.SetText("en", "T[new-line]");
        EXPECT_EQ(Text(phrase.GetText("en")), c.expected);
    }
}

TEST(Phrase, RefreshingRebuildsTheProcessedTextFromTheRawOne)
{
    CPhrase phrase("ID", nullptr, "en");
    phrase.SetText("en", "Go");
    phrase.SetText("fr", nullptr);
    phrase.SetAttribute("Attributes", "{b:}");
    EXPECT_STREQ(phrase.GetText("en"), "Go");
    phrase.RefreshText("en");
    phrase.RefreshText("fr");
    phrase.RefreshText("it");
    phrase.RefreshText(nullptr);
    EXPECT_STREQ(phrase.GetText("en"), "{b:}Go{:}");
    EXPECT_STREQ(phrase.GetText("fr"), "");
    EXPECT_EQ(phrase.GetText("it"), nullptr);
}

TEST(Phrase, AttributesAreSetReplacedAndErased)
{
    CPhrase phrase("ID", nullptr, "en");
    phrase.SetAttribute("Kind", "title");
    phrase.SetAttribute("Kind", "button");
    phrase.SetAttribute(nullptr, "x");
    EXPECT_STREQ(phrase.GetAttribute("Kind"), "button");
    EXPECT_EQ(phrase.GetAttribute("kind"), nullptr);
    EXPECT_EQ(phrase.GetAttribute(nullptr), nullptr);
    phrase.SetAttribute("Kind", nullptr);
    EXPECT_EQ(phrase.GetAttribute("Kind"), nullptr);
}

TEST(Phrase, TheLanguageStartsAtTheEnginesLocaleTagUnlessGiven)
{
    Plinth::Language::SetCurrent(Plinth::Language::LANG_JP);
    CPhrase phrase("ID", nullptr);
    EXPECT_STREQ(phrase.GetLanguage(), "ja");
    Plinth::Language::SetCurrent(Plinth::Language::LANG_UK);
    phrase.SetText("ja", "はい");
    EXPECT_STREQ(phrase.GetCurrentText(), "はい");
    phrase.SetLanguage(nullptr);
    EXPECT_STREQ(phrase.GetLanguage(), "ja");
    phrase.SetLanguage("de");
    EXPECT_EQ(phrase.GetCurrentText(), nullptr);
}

TEST(Phrase, TheMemoryEstimateCountsEveryEntry)
{
    CPhrase phrase("OK", nullptr, "en");
    EXPECT_EQ(phrase.GetMemorySize(), 2u + 2u + 128u);
    phrase.SetAttribute("Attributes", "{b:}");
    phrase.SetText("en", "Fine");
    // Attribute 10 + 4; raw 2 + 4; processed 2 + 11; each entry 48 more.
    EXPECT_EQ(phrase.GetMemorySize(), 2u + 2u + 128u + (14u + 48u) + (6u + 48u) + (13u + 48u));
}
}
