// The text toolbox of screens, controls and scripts, as free functions: string formatting, case,
// search, split and trim, tag stripping, UTF-8 conversion and truncation. Byte-oriented functions
// treat the text as bytes; only the UTF-8 functions and TruncateWithSuffix count characters. The
// string functions keep no state and may run on any thread.
#pragma once

#include "Plinth/CString.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace KettleCore
{
namespace Utilities
{
class TextHelper
{
public:
    // A null format gives "". No length limit.
    static std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

    // ASCII letters only; other bytes are kept.
    static std::string ToLower(const char* text);
    static std::string ToUpper(const char* text);

    // The last length bytes of text equal suffix.
    static bool EndsWith(const std::string& text, const char* suffix, size_t length);
    // Non-overlapping, from the start; an empty pattern counts 0.
    static uint32_t CountOccurrences(const std::string& pattern, const std::string& text);
    // When found and end is given, *end is the position just behind the first occurrence. An empty
    // pattern is found at 0.
    static bool FindAfter(const std::string& text, const std::string& pattern, int* end);
    // Erases the first occurrence until none is left, so occurrences an erasure forms go as well.
    static void RemoveAll(std::string& text, const char* pattern, size_t length);
    static std::string RemoveAllCopy(const char* text, const char* pattern, size_t length);
    // Appends the fields to out as lines are read: empty fields between delimiters are kept, nothing
    // follows a trailing delimiter, and an empty text gives no field.
    static void SplitString(const std::string& text, char delimiter, std::vector<std::string>& out,
                            bool trim);
    // White space of the C locale.
    static std::string& TrimLeft(std::string& text);
    static std::string& TrimRight(std::string& text);
    static std::string& Trim(std::string& text);
    // Drops every "{...}" tag of attributed text; an unclosed "{" and what follows it are kept.
    static CString StripTags(const CString& text);

    // Stops at an invalid lead byte and at the first 0 code point.
    static std::vector<uint32_t> Utf8ToCodePoints(const std::string& text);
    static std::string CodePointsToUtf8(const std::vector<uint32_t>& codePoints);
    static std::string CodePointsToUtf8(const uint32_t* codePoints, size_t count);
    // Longer texts are cut to maxCharacters characters, the last of which become the suffix when it
    // fits.
    static void TruncateWithSuffix(std::string& text, size_t maxCharacters, const char* suffix);
};
}
}
