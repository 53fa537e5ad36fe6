// Write sinks and reply-header parsing.
#include "Nimbrel/Utils/ReplyHeaders.h"

namespace Nimbrel
{
namespace Utils
{
namespace
{
bool IsLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

bool IsTrimmed(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\r';
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

void SplitLine(const std::string& line, std::string& name, std::string& value)
{
    const size_t colon = line.find(':');
    if (colon == std::string::npos) {
        name = line;
        value.clear();
    } else {
        name = line.substr(0, colon);
        value = line.substr(colon + 1);
    }
    TrimWhitespace(name);
    TrimWhitespace(value);
}

// The value of the first line whose name matches.
template <typename Matches> bool FindLine(const std::string& headers, Matches matches, std::string& value)
{
    size_t position = 0;
    std::string name;
    std::string lineValue;
    for (;;) {
        const std::string line = NextHeaderLine(headers, position);
        if (line.empty())
            return false;
        SplitLine(line, name, lineValue);
        if (matches(name)) {
            value = lineValue;
            return true;
        }
    }
}

// The library calls these from C: nothing may leave them as an exception, and a short count makes it
// fail the transfer instead.
template <typename Buffer> size_t Append(const char* data, size_t size, size_t count, Buffer* buffer)
{
    size_t bytes = 0;
    if (buffer == nullptr || __builtin_mul_overflow(size, count, &bytes))
        return 0;
    try {
        buffer->insert(buffer->end(), data, data + bytes);
    } catch (...) {
        return 0;
    }
    return bytes;
}

template <typename Bounded>
size_t AppendWithin(const char* data, size_t size, size_t count, const Bounded& sink)
{
    size_t bytes = 0;
    if (__builtin_mul_overflow(size, count, &bytes) || sink.buffer->size() > sink.limit ||
        bytes > sink.limit - sink.buffer->size())
        return 0;
    return Append(data, size, count, sink.buffer);
}
}

size_t AppendBytesWithin(char* data, size_t size, size_t count, void* sink)
{
    return AppendWithin(data, size, count, *static_cast<const BoundedBytes*>(sink));
}

size_t AppendTextWithin(char* data, size_t size, size_t count, void* sink)
{
    return AppendWithin(data, size, count, *static_cast<const BoundedText*>(sink));
}

std::string NextHeaderLine(const std::string& text, size_t& position)
{
    while (position < text.size() && IsLineBreak(text[position]))
        ++position;
    if (position >= text.size()) {
        position = text.size();
        return std::string();
    }
    const size_t start = position;
    while (position < text.size() && !IsLineBreak(text[position]))
        ++position;
    std::string line = text.substr(start, position - start);
    if (position < text.size())
        ++position;
    return line;
}

void TrimWhitespace(std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsTrimmed(text[begin]))
        ++begin;
    while (end > begin && IsTrimmed(text[end - 1]))
        --end;
    text = text.substr(begin, end - begin);
}

bool EqualsIgnoreCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

bool FindContentHash(const std::string& headers, std::string& value)
{
    return FindLine(
        headers,
        [](const std::string& name) {
            return EqualsIgnoreCase(name, "content-hash") || EqualsIgnoreCase(name, "ch");
        },
        value);
}

std::string GetHeaderValue(const std::string& headers, const std::string& name)
{
    std::string value;
    FindLine(
        headers, [&name](const std::string& lineName) { return EqualsIgnoreCase(lineName, name); }, value);
    return value;
}
}
}
