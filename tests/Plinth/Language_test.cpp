// Tests of the language table and of the mapping of locale tags onto language indexes.
#include "Plinth/Language.h"

#include "Plinth/PlinthPlatform.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace Language = Plinth::Language;

namespace
{
// Answers the preferred-language query with a fixed tag, so detection can be tested without
// depending on the machine's own locale.
class TagPlatform : public Plinth::Platform::CNullPlatform
{
public:
    explicit TagPlatform(const char* tag) : m_Tag(tag) {}
    const char* GetPreferredLanguage() override { return m_Tag; }

private:
    // Borrowed, not copied, so the string must outlive the platform. Null is handed on as it is,
    // which the table's null row needs.
    const char* m_Tag;
};

// Installs a platform whose preferred language is the given tag for the scope's lifetime.
class ScopedTag
{
public:
    explicit ScopedTag(const char* tag) : m_Platform(tag) { Plinth::Platform::SetPlatform(&m_Platform); }
    // Installs null rather than the platform that was there before, so scopes must not nest: once
    // an inner one ends, the outer tag is no longer installed.
    ~ScopedTag() { Plinth::Platform::SetPlatform(nullptr); }

private:
    TagPlatform m_Platform;
};

// One locale tag with the results expected from both lookups: detected and unsupported belong to
// DetectSystemLanguage, fromTag to FromLocaleTag.
struct TagCase
{
    const char* tag;
    int32_t detected;
    // Tells a real match from the fallback, since both can give LANG_UK: "en-GB" expects false,
    // "fi" expects true.
    bool unsupported;
    // Kept apart from detected because the two mappings disagree on "zh-hans": detection gives
    // LANG_ZH_HANS, FromLocaleTag gives LANG_ZH_HANT.
    int32_t fromTag;
};

// The rows pin exact matches against prefix matches. "fr-CA" gives LANG_CA, but "fr-CA-x" falls
// back to plain French; "pt-PT" gives LANG_PT, while "pt" goes to Brazil. Case matters too: "FR"
// and "ZH-HANS-CN" count as unsupported.
const TagCase kTagCases[] = {
    {"en-US", Language::LANG_UK, false, Language::LANG_UK},
    {"en-AU", Language::LANG_UK, false, Language::LANG_UK},
    {"en-GB", Language::LANG_UK, false, Language::LANG_UK},
    {"en", Language::LANG_UK, false, Language::LANG_UK},
    {"fr-CH", Language::LANG_FR, false, Language::LANG_FR},
    {"fr", Language::LANG_FR, false, Language::LANG_FR},
    {"fr-CA", Language::LANG_CA, false, Language::LANG_CA},
    {"fr-US", Language::LANG_CA, false, Language::LANG_CA},
    {"fr-CA-x", Language::LANG_FR, false, Language::LANG_FR},
    {"es-AR", Language::LANG_ES, false, Language::LANG_ES},
    {"es", Language::LANG_ES, false, Language::LANG_ES},
    {"es-419", Language::LANG_LA, false, Language::LANG_LA},
    {"es-MX", Language::LANG_LA, false, Language::LANG_LA},
    {"es-US", Language::LANG_LA, false, Language::LANG_LA},
    {"de-AT", Language::LANG_DE, false, Language::LANG_DE},
    {"it", Language::LANG_IT, false, Language::LANG_IT},
    {"nl-BE", Language::LANG_NL, false, Language::LANG_NL},
    {"ru", Language::LANG_RU, false, Language::LANG_RU},
    {"ja-JP", Language::LANG_JP, false, Language::LANG_JP},
    {"pl", Language::LANG_PL, false, Language::LANG_PL},
    {"cs-CZ", Language::LANG_CZ, false, Language::LANG_CZ},
    {"sv", Language::LANG_SE, false, Language::LANG_SE},
    {"tr", Language::LANG_TR, false, Language::LANG_TR},
    {"pt-PT", Language::LANG_PT, false, Language::LANG_PT},
    {"pt", Language::LANG_BR, false, Language::LANG_BR},
    {"pt-BR", Language::LANG_BR, false, Language::LANG_BR},
    {"ms-MY", Language::LANG_MS, false, Language::LANG_MS},
    {"zh-Hans-CN", Language::LANG_ZH_HANS, false, Language::LANG_ZH_HANS},
    {"zh-Hans", Language::LANG_ZH_HANS, false, Language::LANG_ZH_HANS},
    {"zh-hans", Language::LANG_ZH_HANS, false, Language::LANG_ZH_HANT},
    {"ZH-HANS-CN", Language::LANG_UK, true, Language::LANG_UK},
    {"zh-Han", Language::LANG_ZH_HANT, false, Language::LANG_ZH_HANT},
    {"zh-HK", Language::LANG_ZH_HANT, false, Language::LANG_ZH_HANT},
    {"zh-Hant-TW", Language::LANG_ZH_HANT, false, Language::LANG_ZH_HANT},
    {"id", Language::LANG_ID, false, Language::LANG_ID},
    {"ko-KR", Language::LANG_KO, false, Language::LANG_KO},
    {"lt", Language::LANG_LT, false, Language::LANG_LT},
    {"fi", Language::LANG_UK, true, Language::LANG_UK},
    {"FR", Language::LANG_UK, true, Language::LANG_UK},
    {"f", Language::LANG_UK, true, Language::LANG_UK},
    {"", Language::LANG_UK, true, Language::LANG_UK},
    {nullptr, Language::LANG_UK, true, Language::LANG_UK},
};
}

// Walks the whole table and checks that index to code to index is a round trip. Two languages
// sharing a code would fail it, because FromCode can return only one of them.
TEST(Language, EachLanguageHasItsOwnCodeAndTagAndTheyLeadBackToIt)
{
    std::set<std::string> tags;
    for (int32_t index = 0; index < Language::kLanguageCount; ++index) {
        SCOPED_TRACE(index);
        const char* code = Language::GetCode(index);
        const char* tag = Language::GetLocaleTag(index);
        // Asserted rather than expected, because the lines below build strings from both pointers.
        ASSERT_NE(code, nullptr);
        ASSERT_NE(tag, nullptr);
        // The insert reports false when the tag is already in the set, so a tag used by two
        // languages fails here.
        EXPECT_TRUE(tags.insert(tag).second) << tag;
        EXPECT_EQ(Language::FromCode(code), index);
        EXPECT_STREQ(Language::LocaleTagFromCode(code), tag);
        // A generic code names a language whose own generic code it is.
        const char* generic = Language::GetCode(index, true);
        ASSERT_NE(generic, nullptr);
        // Generic codes must be stable under a second lookup: "la" reduces to "es", and the
        // language found for "es" must again reduce to "es".
        EXPECT_STREQ(Language::GetCode(Language::FromCode(generic), true), generic);
        // Plain "pt" is taken for Brazil, and no tag gives US English.
        if (index != Language::LANG_US && index != Language::LANG_PT)
            EXPECT_EQ(Language::FromLocaleTag(tag), index) << tag;
    }
}

// Codes of data files that differ from the language's locale tag, and the regional variants that fold
// onto their base.
TEST(Language, CodesGiveTheirLanguagesTagAndGenericCode)
{
    const struct
    {
        const char* code;
        const char* tag;
        // Not simply the front part of the tag: Japanese has the tag "ja" but the generic code
        // "jp", and Czech has "cs" but "cz".
        const char* generic;
    } cases[] = {
        {"us", "en-US", "en"}, {"uk", "en-GB", "en"}, {"la", "es-419", "es"}, {"br", "pt-BR", "pt"},
        {"jp", "ja", "jp"},    {"cz", "cs", "cz"},    {"de", "de", "de"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const int32_t index = Language::FromCode(c.code);
        EXPECT_STREQ(Language::GetLocaleTag(index), c.tag);
        EXPECT_STREQ(Language::GetCode(index, true), c.generic);
    }
}

TEST(Language, IndexesOutsideTheTableHaveNoCodeOrTag)
{
    // The 23 has to stay at or above kLanguageCount. Adding a language at that index gives it a
    // code and a tag, and this list must then change.
    for (int32_t index : {-1, 23, 1000}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(Language::GetCode(index), nullptr);
        EXPECT_EQ(Language::GetCode(index, true), nullptr);
        EXPECT_EQ(Language::GetLocaleTag(index), nullptr);
    }
}

// "en" is the generic code of both "us" and "uk", so the lookup has to settle on one of them.
TEST(Language, EnCodeMeansBritishEnglish)
{
    EXPECT_EQ(Language::FromCode("en"), Language::LANG_UK);
    EXPECT_EQ(Language::FromCode("us"), Language::LANG_US);
    EXPECT_STREQ(Language::LocaleTagFromCode("en"), "en-GB");
    // Null passes through as null here, whereas FromCode treats it as fatal.
    EXPECT_EQ(Language::LocaleTagFromCode(nullptr), nullptr);
}

// GoogleTest runs suites whose names end in DeathTest before the others, so the suffix matters.
TEST(LanguageDeathTest, UnknownCodeIsFatal)
{
    // Codes are case-sensitive and distinct from locale tags, hence "EN" and "en-GB". The cast
    // gives all list elements one type; a bare nullptr would stop the list's type from being
    // deduced.
    for (const char* code : {"xx", "EN", "en-GB", "", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(code ? code : "(null)");
        // The call dies in a child process, so the loop goes on to the next code. The pattern
        // leaves the number in parentheses open, so edits to the source don't break it.
        EXPECT_DEATH(Language::FromCode(code), "Plinth/Language\\([0-9]+\\): Unknown language");
    }
    EXPECT_DEATH(Language::LocaleTagFromCode("zz"), "Unknown language");
}

TEST(Language, EveryLanguageIsSupported)
{
    // One bit per language index, so a 32-bit mask has room for 32 languages; shifting 1u by 32 or
    // more would be undefined.
    const uint32_t mask = Language::GetSupportedMask();
    for (int32_t index = 0; index < Language::kLanguageCount; ++index)
        EXPECT_NE(mask & (1u << index), 0u) << index;
}

TEST(Language, CurrentStartsAsBritishEnglishAndFollowsSetCurrent)
{
    // The current language is shared by the whole process, so this holds only if tests run earlier
    // leave it at British English.
    EXPECT_EQ(Language::GetCurrent(), Language::LANG_UK);
    Language::SetCurrent(Language::LANG_KO);
    EXPECT_EQ(Language::GetCurrent(), Language::LANG_KO);
    // Puts the starting value back for later tests. The checks above are EXPECT, not ASSERT, so a
    // failure still reaches this line.
    Language::SetCurrent(Language::LANG_UK);
}

TEST(Language, FromLocaleTagMapsEachRule)
{
    for (const TagCase& test : kTagCases) {
        SCOPED_TRACE(test.tag ? test.tag : "(null)");
        EXPECT_EQ(Language::FromLocaleTag(test.tag), test.fromTag);
    }
}

TEST(Language, DetectSystemLanguageMapsThePlatformTagAndFlagsUnsupportedOnes)
{
    for (const TagCase& test : kTagCases) {
        SCOPED_TRACE(test.tag ? test.tag : "(null)");
        // Lives for one row only: its destructor uninstalls the platform before the next row
        // installs another.
        ScopedTag tag(test.tag);
        // The flag is cleared first, so a stale true must not survive a supported tag.
        bool unsupported = !test.unsupported;
        EXPECT_EQ(Language::DetectSystemLanguage(&unsupported), test.detected);
        EXPECT_EQ(unsupported, test.unsupported);
        // The flag pointer may be omitted, and the detected language must not depend on it.
        EXPECT_EQ(Language::DetectSystemLanguage(), test.detected);
    }
}
