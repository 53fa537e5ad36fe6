// Reads HTTP/1.1 requests off a connection's bytes: request line, headers and a body of
// Content-Length bytes. Private to the peer.
#pragma once

#include "services-peer/Backend.h"

#include <cstddef>
#include <string>

namespace ServicesPeer
{
constexpr std::size_t kMaxHeaderBytes = 64 * 1024;
constexpr std::size_t kMaxBodyBytes = 16 * 1024 * 1024;

struct HttpRequest
{
    std::string method;
    std::string path;  // target without the query
    std::string query; // after "?", without it
    Headers headers;
    std::string body;
    std::size_t headerBytes = 0; // request line and headers, with the blank line
};

enum class ParseResult
{
    Incomplete, // more bytes needed
    Complete,   // *request filled; its bytes are at the front of the input
    Bad,        // answer `status` and close
};

struct ParseOutcome
{
    ParseResult result = ParseResult::Incomplete;
    int status = 0;
    std::size_t consumed = 0;     // Complete: bytes of the whole request
    bool expectsContinue = false; // Incomplete: the client waits for "100 Continue" before its body
};

ParseOutcome ParseHttpRequest(const std::string& input, HttpRequest* request);

// The value of the first header of that name, compared without regard to case; empty when none.
std::string FindHeader(const Headers& headers, const std::string& name);
bool EqualsIgnoreCase(const std::string& a, const std::string& b);
bool ContainsTokenIgnoreCase(const std::string& value, const std::string& token);
const char* ReasonPhrase(int status);
}
