// HTTP/1.1 request parsing for the peer: what a libcurl client sends, nothing more. Chunked bodies
// are refused with 501; oversized headers and bodies with 431 and 413.
#include "services-peer/HttpParser.h"

#include <algorithm>
#include <cctype>

namespace ServicesPeer
{
namespace
{
std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

char Lower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

ParseOutcome Bad(int status)
{
    ParseOutcome outcome;
    outcome.result = ParseResult::Bad;
    outcome.status = status;
    return outcome;
}
}

bool EqualsIgnoreCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

bool ContainsTokenIgnoreCase(const std::string& value, const std::string& token)
{
    std::size_t start = 0;
    while (start <= value.size()) {
        const std::size_t comma = value.find(',', start);
        if (EqualsIgnoreCase(Trim(value.substr(start, comma - start)), token))
            return true;
        if (comma == std::string::npos)
            return false;
        start = comma + 1;
    }
    return false;
}

std::string FindHeader(const Headers& headers, const std::string& name)
{
    for (const auto& [key, value] : headers) {
        if (EqualsIgnoreCase(key, name))
            return value;
    }
    return {};
}

const char* ReasonPhrase(int status)
{
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 206:
        return "Partial Content";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 413:
        return "Payload Too Large";
    case 416:
        return "Range Not Satisfiable";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    case 522:
        return "Connection Timed Out";
    default:
        return "Status";
    }
}

ParseOutcome ParseHttpRequest(const std::string& input, HttpRequest* request)
{
    const std::size_t end = input.find("\r\n\r\n");
    if (end == std::string::npos)
        return input.size() > kMaxHeaderBytes ? Bad(431) : ParseOutcome();
    if (end > kMaxHeaderBytes)
        return Bad(431);
    *request = HttpRequest();
    request->headerBytes = end + 4;
    const std::size_t lineEnd = input.find("\r\n");
    const std::string line = input.substr(0, lineEnd);
    const std::size_t firstSpace = line.find(' ');
    const std::size_t secondSpace =
        firstSpace == std::string::npos ? std::string::npos : line.find(' ', firstSpace + 1);
    if (secondSpace == std::string::npos || line.compare(secondSpace + 1, 7, "HTTP/1.") != 0)
        return Bad(400);
    request->method = line.substr(0, firstSpace);
    const std::string target = line.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    if (target.empty() || target[0] != '/')
        return Bad(400);
    const std::size_t question = target.find('?');
    request->path = target.substr(0, question);
    if (question != std::string::npos)
        request->query = target.substr(question + 1);

    std::size_t position = lineEnd + 2;
    while (position < end) {
        const std::size_t next = input.find("\r\n", position);
        const std::string header = input.substr(position, next - position);
        position = next + 2;
        const std::size_t colon = header.find(':');
        if (colon == std::string::npos || colon == 0)
            return Bad(400);
        request->headers.emplace_back(header.substr(0, colon), Trim(header.substr(colon + 1)));
    }
    if (!FindHeader(request->headers, "Transfer-Encoding").empty())
        return Bad(501);
    std::size_t length = 0;
    const std::string lengthText = FindHeader(request->headers, "Content-Length");
    if (!lengthText.empty()) {
        if (lengthText.size() > 9 ||
            !std::all_of(lengthText.begin(), lengthText.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return Bad(400);
        length = std::stoul(lengthText);
        if (length > kMaxBodyBytes)
            return Bad(413);
    }
    if (input.size() - request->headerBytes < length) {
        ParseOutcome outcome;
        outcome.expectsContinue = EqualsIgnoreCase(FindHeader(request->headers, "Expect"), "100-continue");
        return outcome;
    }
    request->body = input.substr(request->headerBytes, length);
    ParseOutcome outcome;
    outcome.result = ParseResult::Complete;
    outcome.consumed = request->headerBytes + length;
    return outcome;
}
}
