// The text helper's string functions.
#include "Core/Utilities/Text/sh_TextHelper.h"

#include "Plinth/StrUtils.h"
#include "Plinth/Unicode/Unicode.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace KettleCore
{
namespace Utilities
{
std::string TextHelper::FormatString(const char* format, ...)
{
    if (!format)
        return std::string();
    // Most texts fit the small buffer, so they are formatted once.
    char small[64];
    va_list args;
    va_start(args, format);
    const int length = vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (length < 0)
        return std::string();
    if (size_t(length) < sizeof small)
        return std::string(small, size_t(length));
    std::string result(size_t(length), '\0');
    va_start(args, format);
    vsnprintf(&result[0], result.size() + 1, format, args);
    va_end(args);
    return result;
}

std::string TextHelper::ToLower(const char* text)
{
    std::string result(text ? text : "");
    for (char& c : result)
        c = char(tolower(static_cast<unsigned char>(c)));
    return result;
}

std::string TextHelper::ToUpper(const char* text)
{
    std::string result(text ? text : "");
    for (char& c : result)
        c = char(toupper(static_cast<unsigned char>(c)));
    return result;
}

bool TextHelper::EndsWith(const std::string& text, const char* suffix, size_t length)
{
    return text.size() >= length && text.compare(text.size() - length, length, suffix, length) == 0;
}

uint32_t TextHelper::CountOccurrences(const std::string& pattern, const std::string& text)
{
    if (pattern.empty())
        return 0;
    uint32_t count = 0;
    for (size_t at = text.find(pattern); at != std::string::npos;
         at = text.find(pattern, at + pattern.size()))
        ++count;
    return count;
}

bool TextHelper::FindAfter(const std::string& text, const std::string& pattern, int* end)
{
    const size_t at = text.find(pattern);
    if (at == std::string::npos)
        return false;
    if (end)
        *end = int(at + pattern.size());
    return true;
}

void TextHelper::RemoveAll(std::string& text, const char* pattern, size_t length)
{
    if (length == 0)
        return;
    for (size_t at = text.find(pattern, 0, length); at != std::string::npos;
         at = text.find(pattern, 0, length))
        text.erase(at, length);
}

std::string TextHelper::RemoveAllCopy(const char* text, const char* pattern, size_t length)
{
    std::string copy(text ? text : "");
    RemoveAll(copy, pattern, length);
    return copy;
}

void TextHelper::SplitString(const std::string& text, char delimiter, std::vector<std::string>& out,
                             bool trim)
{
    size_t start = 0;
    while (start < text.size()) {
        const size_t at = text.find(delimiter, start);
        std::string field = text.substr(start, at == std::string::npos ? std::string::npos : at - start);
        if (trim)
            Trim(field);
        out.push_back(std::move(field));
        if (at == std::string::npos)
            break;
        start = at + 1;
    }
}

std::string& TextHelper::TrimLeft(std::string& text)
{
    size_t first = 0;
    while (first < text.size() && isspace(static_cast<unsigned char>(text[first])))
        ++first;
    text.erase(0, first);
    return text;
}

std::string& TextHelper::TrimRight(std::string& text)
{
    size_t end = text.size();
    while (end > 0 && isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    text.erase(end);
    return text;
}

std::string& TextHelper::Trim(std::string& text)
{
    return TrimRight(TrimLeft(text));
}

CString TextHelper::StripTags(const CString& text)
{
    const std::string source(text.CStr(), text.GetLength());
    std::string result;
    size_t at = 0;
    while (at < source.size()) {
        const size_t open = source.find('{', at);
        if (open == std::string::npos) {
            result.append(source, at, std::string::npos);
            break;
        }
        const size_t close = source.find('}', open);
        if (close == std::string::npos) {
            result.append(source, at, std::string::npos);
            break;
        }
        result.append(source, at, open - at);
        at = close + 1;
    }
    return CString(result.c_str());
}

std::vector<uint32_t> TextHelper::Utf8ToCodePoints(const std::string& text)
{
    std::vector<uint32_t> codePoints(text.size() + 1, 0);
    Plinth::StrUtils::Utf8ToWide(text.c_str(), codePoints.data(), codePoints.size());
    for (size_t i = 0; i < codePoints.size(); ++i)
        if (codePoints[i] == 0) {
            codePoints.resize(i);
            break;
        }
    return codePoints;
}

std::string TextHelper::CodePointsToUtf8(const std::vector<uint32_t>& codePoints)
{
    std::vector<uint32_t> terminated(codePoints);
    terminated.push_back(0);
    std::vector<char> buffer(4 * codePoints.size() + 1, '\0');
    Plinth::StrUtils::WideToUtf8(terminated.data(), buffer.data(), buffer.size());
    return std::string(buffer.data());
}

std::string TextHelper::CodePointsToUtf8(const uint32_t* codePoints, size_t count)
{
    size_t total = 0;
    for (size_t i = 0; i < count; ++i)
        total += Plinth::Unicode::Utf8SequenceLength(codePoints[i]);
    std::string result(total, '\0');
    size_t at = 0;
    for (size_t i = 0; i < count; ++i)
        at += Plinth::Unicode::EncodeUtf8(&result[at], total - at, codePoints[i]);
    return result;
}

void TextHelper::TruncateWithSuffix(std::string& text, size_t maxCharacters, const char* suffix)
{
    std::vector<uint32_t> characters = Utf8ToCodePoints(text);
    const std::vector<uint32_t> suffixCharacters = Utf8ToCodePoints(suffix ? suffix : "");
    if (maxCharacters >= characters.size())
        return;
    characters.resize(maxCharacters);
    const size_t k = suffixCharacters.size();
    if (k >= 1 && k <= maxCharacters)
        std::copy(suffixCharacters.begin(), suffixCharacters.end(), characters.end() - long(k));
    text = CodePointsToUtf8(characters);
}
}
}
