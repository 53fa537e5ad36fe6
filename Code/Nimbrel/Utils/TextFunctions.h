// Small functions of the client on byte strings (UTF-8 is treated byte by byte): splitting stored
// lists, replacing substrings, normalising relative paths and percent-encoding values.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Nimbrel
{
namespace Utils
{
// The pieces between separators, left to right; the piece after the last separator is always there,
// so "" gives one empty piece. The separator must not be empty.
std::vector<std::string> Split(const std::string& text, const std::string& separator);
// Replaces every occurrence left to right; inserted text is never searched again. from must not be
// empty.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to);
// Backslashes become slashes and every run of slashes one slash.
void NormalizePath(std::string& path);
// Whether a relative path that outside data names stays inside the folder it is joined to: not
// empty, no NUL, no leading separator, no drive letter and no ".." part ("\" separates as "/" does).
bool IsContainedPath(const std::string& path);
// ASCII letters and digits unchanged; every other byte as "%" and two upper-case hexadecimal digits.
std::string UrlEncode(const std::string& text);
// The bytes that keep accepts unchanged; every other byte as "%" and two upper-case hexadecimal digits.
std::string PercentEncode(const std::string& text, bool (*keep)(unsigned char));
// The scheme before the first ":" in lower case when it is a well-formed one (a letter, then letters,
// digits, "+", "-" or "."); "" otherwise.
std::string UrlScheme(const std::string& url);
// "%" and two hexadecimal digits (either case) become the byte; everything else, "+" included, is
// copied. A "%" without two digits after it sets error and gives "". error must be false on entry.
std::string UrlDecode(const std::string& text, bool& error);
// Two lower-case hexadecimal digits per byte: the form of the client's digests.
std::string LowerHex(const void* bytes, size_t length);
// An outside text for one log line: every control byte becomes a space.
std::string OneLineLogText(std::string text);
}
}
