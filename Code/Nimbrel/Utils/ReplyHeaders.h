// The transfer library's write sinks and the small parser of reply header text that the services
// transport and the CDN fetches share. Header text is what the library delivers: a status line and
// header lines, each ending in CR LF. A line's name is the text before its first ":", its value the
// text after it, both trimmed; a line without ":" is all name.
//
// Threads: plain functions over their arguments; any thread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Nimbrel
{
namespace Utils
{
// A buffer with the most bytes it may hold, for the write callbacks below.
struct BoundedBytes
{
    std::vector<char>* buffer;
    size_t limit;
};
struct BoundedText
{
    std::string* buffer;
    size_t limit;
};
// Write callbacks with the library's signature: append size×count bytes to the std::vector<char>
// (AppendBytesWithin) or std::string (AppendTextWithin) of the BoundedBytes or BoundedText that sink
// points to, and return that count. A write that would take the buffer past its limit appends
// nothing and returns 0, which makes the library fail the transfer (23), so an oversized reply is
// never handed on as an answer.
size_t AppendBytesWithin(char* data, size_t size, size_t count, void* sink);
size_t AppendTextWithin(char* data, size_t size, size_t count, void* sink);

// The next non-empty line from position; lines end at CR or at LF. The position moves past the line
// break, or to the end after the last line. "" once the text is used up.
std::string NextHeaderLine(const std::string& text, size_t& position);
// Removes space, tab, LF, vertical tab and CR at both ends; form feed stays.
void TrimWhitespace(std::string& text);
// ASCII letters compare without regard to case.
bool EqualsIgnoreCase(const std::string& a, const std::string& b);
// The value of the first line named "content-hash" or "ch" (any case); value is left alone when
// there is none.
bool FindContentHash(const std::string& headers, std::string& value);
// The value of the first line of that name (any case); "" when there is none.
std::string GetHeaderValue(const std::string& headers, const std::string& name);
}
}
