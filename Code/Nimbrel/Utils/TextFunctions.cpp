// The client's byte-string functions.
#include "Nimbrel/Utils/TextFunctions.h"

#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Plinth/StrUtils.h"

#include <cctype>

namespace Nimbrel
{
namespace Utils
{
std::vector<std::string> Split(const std::string& text, const std::string& separator)
{
    std::vector<std::string> pieces;
    if (separator.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    size_t start = 0;
    for (size_t found = text.find(separator); found != std::string::npos;
         found = text.find(separator, start)) {
        pieces.push_back(text.substr(start, found - start));
        start = found + separator.size();
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    if (from.empty())
        return;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
}

bool IsContainedPath(const std::string& path)
{
    return !path.empty() && path.find('\0') == std::string::npos &&
           Plinth::VirtualFileSystem::Volume::IsSafeRelativePath(path.c_str());
}

void NormalizePath(std::string& path)
{
    for (char& c : path) {
        if (c == '\\')
            c = '/';
    }
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        if (c != '/' || out.empty() || out.back() != '/')
            out += c;
    }
    path.swap(out);
}

std::string PercentEncode(const std::string& text, bool (*keep)(unsigned char))
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (keep(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string UrlEncode(const std::string& text)
{
    return PercentEncode(text, [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

std::string UrlScheme(const std::string& url)
{
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return std::string();
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return std::string();
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return scheme;
}

std::string UrlDecode(const std::string& text, bool& error)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        const int high = i + 1 < text.size() ? Plinth::StrUtils::HexDigitValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? Plinth::StrUtils::HexDigitValue(text[i + 2]) : -1;
        if (high < 0 || low < 0) {
            error = true;
            return std::string();
        }
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

std::string LowerHex(const void* bytes, size_t length)
{
    static const char kDigits[] = "0123456789abcdef";
    const auto* data = static_cast<const unsigned char*>(bytes);
    std::string text;
    text.reserve(length * 2);
    for (size_t i = 0; i < length; ++i) {
        text += kDigits[data[i] >> 4];
        text += kDigits[data[i] & 15];
    }
    return text;
}

std::string OneLineLogText(std::string text)
{
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    }
    return text;
}
}
}
