// The engine's 23 languages: the current language index, the short codes of data files, the
// locale tags, and the mapping of the device's preferred-language tag onto an index.
#pragma once

#include <cstdint>

namespace Plinth::Language
{
enum ELanguage : int32_t
{
    LANG_US = 0,
    LANG_UK = 1,
    LANG_DE = 2,
    LANG_FR = 3,
    LANG_CA = 4,
    LANG_ES = 5,
    LANG_LA = 6,
    LANG_IT = 7,
    LANG_NL = 8,
    LANG_RU = 9,
    LANG_JP = 10,
    LANG_PL = 11,
    LANG_CZ = 12,
    LANG_SE = 13,
    LANG_TR = 14,
    LANG_PT = 15,
    LANG_BR = 16,
    LANG_MS = 17,
    LANG_ZH_HANS = 18,
    LANG_ZH_HANT = 19,
    LANG_ID = 20,
    LANG_KO = 21,
    LANG_LT = 22,
};
constexpr int32_t kLanguageCount = 23;

// LANG_UK until the engine start-up picks the device's language. Any thread may read it.
void SetCurrent(int32_t index);
int32_t GetCurrent();

// One bit per language index; every bit is set, as every language is supported.
uint32_t GetSupportedMask();

// The short code ("us", "uk", "de"...); with generic, regional variants fold onto their base
// ("us" and "uk" give "en", "ca" "fr", "la" "es", "br" "pt"). Null for an index outside 0..22.
const char* GetCode(int32_t index, bool generic = false);
// "en" gives LANG_UK; otherwise the index whose code is equal (case-sensitive). Any other text,
// null included, is the fatal error "Unknown language".
int32_t FromCode(const char* code);
// The locale tag ("en-US", "es-419"...); null for an index outside 0..22.
const char* GetLocaleTag(int32_t index);
// Null for null, otherwise the locale tag of FromCode (so an unknown code is fatal).
const char* LocaleTagFromCode(const char* code);

// Maps the platform's preferred-language tag. "zh-Hans" is recognised regardless of case here.
// A tag no rule matches (null or empty included) gives LANG_UK and sets *unsupported, which is
// cleared first otherwise. unsupported may be null.
int32_t DetectSystemLanguage(bool* unsupported = nullptr);
// The same mapping for a given tag, with "zh-Hans" compared case-sensitively. Never LANG_US.
int32_t FromLocaleTag(const char* tag);
}
