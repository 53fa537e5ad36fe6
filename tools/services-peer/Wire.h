// The byte-level pieces of the services protocol that the peer needs on its side: content hashes,
// Base64, zlib streams and the two body codecs. Private to the peer.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>

namespace ServicesPeer
{
// Option bits of "CO" and of the WebSocket request frame.
constexpr int kOptionCompressed = 1 << 0;
constexpr int kOptionMessagePack = 1 << 2;

// Nothing the client sends or the peer inflates may grow past this: a bound, not a protocol limit.
constexpr std::size_t kMaxInflatedSize = 16u * 1024u * 1024u;

// 40 lower-case hex digits of SHA-1 over key followed by bytes.
std::string ContentHash(const std::string& key, const std::string& bytes);
// 32 lower-case hex digits of MD5 of the bytes.
std::string Md5Hex(const std::string& bytes);

// Strict Base64 (standard alphabet, "=" padding): false for any other text.
bool DecodeBase64(const std::string& text, std::string* bytes);

// zlib stream (RFC 1950) at the default level, as the client's compress makes and reads.
std::string Deflate(const std::string& bytes);
// False when the bytes are not one whole zlib stream or inflate past kMaxInflatedSize.
bool Inflate(const std::string& bytes, std::string* out);

// A body as the option bits say: zlib stream of MessagePack or of compact JSON text.
std::string EncodeBody(const nlohmann::json& value, int options);

enum class DecodeFailure
{
    None,
    NotInflatable,
    NotDecodable,
};
// The client's codecs read strictly here: JSON must be one value with nothing after it, MessagePack
// one value with no trailing bytes.
DecodeFailure DecodeBody(const std::string& bytes, int options, nlohmann::json* value);

// Compact JSON text; bytes that are not UTF-8 are replaced rather than thrown about.
std::string Dump(const nlohmann::json& value);
}
