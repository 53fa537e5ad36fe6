// Parsing JSON and MessagePack that come from outside the program: server replies, downloaded and
// stored files, answers files. The parser itself keeps its nesting on the heap, but copying,
// comparing and dumping a value recurse once per level, so a document nested a few hundred thousand
// deep would end the program on its stack wherever it is next walked. Such a document is refused
// here, as malformed text is, before anyone walks it.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <iosfwd>
#include <string>

namespace Plinth
{
// Far deeper than any document the game, its data and the game services use.
constexpr int kMaxJsonDepth = 256;

// As nlohmann::json::parse (strict: trailing text is an error), but arrays and objects nested deeper
// than kMaxJsonDepth fail like malformed text: without exceptions, a discarded value and one log line
// naming what (for example "the game configuration"); with them, a nlohmann::json::parse_error whose
// message says the same.
nlohmann::json ParseJson(const char* begin, const char* end, const char* what, bool allowExceptions = false,
                         bool ignoreComments = false);
nlohmann::json ParseJson(const std::string& text, const char* what, bool allowExceptions = false,
                         bool ignoreComments = false);
nlohmann::json ParseJson(std::istream& in, const char* what, bool allowExceptions = false,
                         bool ignoreComments = false);
// As nlohmann::json::from_msgpack, with the same bound and failures.
nlohmann::json ParseMessagePack(const uint8_t* begin, const uint8_t* end, const char* what,
                                bool strict = true, bool allowExceptions = false);
}
