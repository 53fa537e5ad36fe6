// Language table and tag mapping. The mapping's order matters: regional exceptions ("fr-CA",
// "es-419", "pt-PT") are tested before the two-letter prefixes that would otherwise take them.
#include "Plinth/Language.h"

#include "Plinth/Plinth.h"
#include "Plinth/PlinthPlatform.h"

#include <atomic>
#include <cstring>
#include <strings.h>

namespace Plinth::Language
{
namespace
{
// Translates between language indexes, data-file codes and locale tags. Lookups by index read one
// row of a constant table after a range check, and FromCode searches the same table by text. Tags
// from the device or a caller go through the ordered rules of MapTag, whose -1 the two public
// callers turn into LANG_UK. The only state that changes is the atomic current index, which none
// of the lookups read.
struct SLanguage
{
    const char* code;
    const char* localeTag;
    const char* genericCode;
};

// The row position is the ELanguage value, so rows must stay in enum order. A row left out would
// still compile and leave null pointers at the end, which FromCode would hand to strcmp.
constexpr SLanguage kLanguages[kLanguageCount] = {
    {"us", "en-US", "en"},
    {"uk", "en-GB", "en"},
    {"de", "de", "de"},
    {"fr", "fr", "fr"},
    {"ca", "fr-CA", "fr"},
    {"es", "es", "es"},
    {"la", "es-419", "es"},
    {"it", "it", "it"},
    {"nl", "nl", "nl"},
    {"ru", "ru", "ru"},
    {"jp", "ja", "jp"},
    {"pl", "pl", "pl"},
    {"cz", "cs", "cz"},
    {"se", "sv", "se"},
    {"tr", "tr", "tr"},
    {"pt", "pt", "pt"},
    {"br", "pt-BR", "pt"},
    {"ms", "ms", "ms"},
    {"zh-Hans", "zh-Hans", "zh-Hans"},
    {"zh-Hant", "zh-Hant", "zh-Hant"},
    {"id", "id", "id"},
    {"ko", "ko", "ko"},
    {"lt", "lt", "lt"},
};

struct SPrefixRule
{
    const char* prefix;
    int32_t index;
};

// Tested in this order, after the French and Spanish exceptions.
constexpr SPrefixRule kPlainPrefixes[] = {
    {"de", LANG_DE}, {"it", LANG_IT}, {"nl", LANG_NL}, {"ru", LANG_RU}, {"ja", LANG_JP},
    {"pl", LANG_PL}, {"cs", LANG_CZ}, {"sv", LANG_SE}, {"tr", LANG_TR},
};
constexpr SPrefixRule kLatePrefixes[] = {{"id", LANG_ID}, {"ko", LANG_KO}, {"lt", LANG_LT}};

std::atomic<int32_t> g_Current{LANG_UK};

bool IsValid(int32_t index)
{
    return index >= 0 && index < kLanguageCount;
}

bool Is(const char* tag, const char* exact)
{
    return std::strcmp(tag, exact) == 0;
}

// The first two characters; a shorter tag never matches.
bool HasPrefix(const char* tag, const char* prefix)
{
    return std::strncmp(tag, prefix, 2) == 0;
}

// Returns -1 when no rule matches.
int32_t MapTag(const char* tag, bool hansIgnoresCase)
{
    if (!tag)
        return -1;
    // Whole tags are compared, so "fr-CA" gives LANG_CA, while "fr-BE" falls through to the prefix
    // test and gives LANG_FR.
    if (Is(tag, "fr-CA") || Is(tag, "fr-US"))
        return LANG_CA;
    if (HasPrefix(tag, "fr"))
        return LANG_FR;
    if (Is(tag, "es-MX") || Is(tag, "es-US") || Is(tag, "es-419"))
        return LANG_LA;
    if (HasPrefix(tag, "es"))
        return LANG_ES;
    for (const SPrefixRule& rule : kPlainPrefixes)
        if (HasPrefix(tag, rule.prefix))
            return rule.index;
    if (HasPrefix(tag, "en"))
        return LANG_UK;
    // Only this exact tag gives LANG_PT; a bare "pt" goes on to the next rule and gives LANG_BR.
    if (Is(tag, "pt-PT"))
        return LANG_PT;
    if (HasPrefix(tag, "pt"))
        return LANG_BR;
    if (HasPrefix(tag, "ms"))
        return LANG_MS;
    if (HasPrefix(tag, "zh")) {
        // Comparing seven characters lets "zh-Hans-CN" match too. "zh-hans" matches only when
        // hansIgnoresCase is set; any other tag starting with "zh", the bare one included, gives
        // LANG_ZH_HANT.
        const bool hans =
            hansIgnoresCase ? strncasecmp(tag, "zh-Hans", 7) == 0 : std::strncmp(tag, "zh-Hans", 7) == 0;
        return hans ? LANG_ZH_HANS : LANG_ZH_HANT;
    }
    for (const SPrefixRule& rule : kLatePrefixes)
        if (HasPrefix(tag, rule.prefix))
            return rule.index;
    return -1;
}
}

void SetCurrent(int32_t index)
{
    // The index is stored unchecked; with one out of range, GetCode and GetLocaleTag return null
    // for the current language.
    g_Current = index;
}

int32_t GetCurrent()
{
    return g_Current;
}

uint32_t GetSupportedMask()
{
    // Bits 23 to 31 are set as well but stand for no language, so loops must be bounded by
    // kLanguageCount and not by the mask.
    return 0xFFFFFFFFu;
}

const char* GetCode(int32_t index, bool generic)
{
    if (!IsValid(index))
        return nullptr;
    return generic ? kLanguages[index].genericCode : kLanguages[index].code;
}

int32_t FromCode(const char* code)
{
    if (code) {
        // "en" appears in the table only as a generic code, so the search below would miss it.
        // Folding is therefore one-way: LANG_US gives "en", which comes back as LANG_UK.
        if (Is(code, "en"))
            return LANG_UK;
        for (int32_t index = 0; index < kLanguageCount; ++index)
            if (Is(code, kLanguages[index].code))
                return index;
    }
    // No return follows, so the function relies on the fatal error not coming back.
    PLINTH_FATAL("Unknown language");
}

const char* GetLocaleTag(int32_t index)
{
    return IsValid(index) ? kLanguages[index].localeTag : nullptr;
}

const char* LocaleTagFromCode(const char* code)
{
    return code ? GetLocaleTag(FromCode(code)) : nullptr;
}

int32_t DetectSystemLanguage(bool* unsupported)
{
    if (unsupported)
        *unsupported = false;
    const int32_t index = MapTag(Platform::GetPreferredLanguage(), true);
    if (index >= 0)
        return index;
    if (unsupported)
        *unsupported = true;
    return LANG_UK;
}

int32_t FromLocaleTag(const char* tag)
{
    const int32_t index = MapTag(tag, false);
    return index >= 0 ? index : LANG_UK;
}
}
