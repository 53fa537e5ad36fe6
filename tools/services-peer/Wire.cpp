// Content hashes over nettle, zlib streams, Base64 and the JSON and MessagePack body codecs.
#include "services-peer/Wire.h"

#include <nettle/md5.h>
#include <nettle/sha1.h>
#include <zlib.h>

#include <cstdint>
#include <new>
#include <vector>

namespace ServicesPeer
{
namespace
{
std::string Hex(const std::uint8_t* bytes, std::size_t count)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0x0f]);
    }
    return text;
}

int Base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
}

std::string ContentHash(const std::string& key, const std::string& bytes)
{
    sha1_ctx context;
    sha1_init(&context);
    sha1_update(&context, key.size(), reinterpret_cast<const std::uint8_t*>(key.data()));
    sha1_update(&context, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
    std::uint8_t digest[SHA1_DIGEST_SIZE];
    sha1_digest(&context, sizeof digest, digest);
    return Hex(digest, sizeof digest);
}

std::string Md5Hex(const std::string& bytes)
{
    md5_ctx context;
    md5_init(&context);
    md5_update(&context, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
    std::uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&context, sizeof digest, digest);
    return Hex(digest, sizeof digest);
}

bool DecodeBase64(const std::string& text, std::string* bytes)
{
    if (text.size() % 4 != 0)
        return false;
    bytes->clear();
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int values[4];
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + k];
            if (c == '=' && last && k >= 2) {
                values[k] = 0;
                ++padding;
                continue;
            }
            if (padding > 0)
                return false;
            values[k] = Base64Value(c);
            if (values[k] < 0)
                return false;
        }
        const std::uint32_t group = (std::uint32_t(values[0]) << 18) | (std::uint32_t(values[1]) << 12) |
                                    (std::uint32_t(values[2]) << 6) | std::uint32_t(values[3]);
        bytes->push_back(static_cast<char>(group >> 16));
        if (padding < 2)
            bytes->push_back(static_cast<char>((group >> 8) & 0xff));
        if (padding < 1)
            bytes->push_back(static_cast<char>(group & 0xff));
    }
    return true;
}

std::string Deflate(const std::string& bytes)
{
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    const int status =
        compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                 static_cast<uLong>(bytes.size()));
    // compressBound makes room for any input, so only memory exhaustion fails here.
    if (status != Z_OK)
        throw std::bad_alloc();
    out.resize(size);
    return out;
}

bool Inflate(const std::string& bytes, std::string* out)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    out->clear();
    std::vector<char> chunk(64 * 1024);
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
        stream.avail_out = static_cast<uInt>(chunk.size());
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        out->append(chunk.data(), chunk.size() - stream.avail_out);
        if (out->size() > kMaxInflatedSize) {
            status = Z_BUF_ERROR;
            break;
        }
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
            status = Z_DATA_ERROR;
            break;
        }
    }
    const bool whole = status == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    return whole;
}

std::string EncodeBody(const nlohmann::json& value, int options)
{
    std::string bytes;
    if (options & kOptionMessagePack) {
        const std::vector<std::uint8_t> packed = nlohmann::json::to_msgpack(value);
        bytes.assign(packed.begin(), packed.end());
    } else {
        bytes = Dump(value);
    }
    return (options & kOptionCompressed) ? Deflate(bytes) : bytes;
}

DecodeFailure DecodeBody(const std::string& bytes, int options, nlohmann::json* value)
{
    std::string plain;
    if (options & kOptionCompressed) {
        if (!Inflate(bytes, &plain))
            return DecodeFailure::NotInflatable;
    } else {
        plain = bytes;
    }
    if (options & kOptionMessagePack)
        *value = nlohmann::json::from_msgpack(plain, true, false);
    else
        *value = nlohmann::json::parse(plain, nullptr, false);
    return value->is_discarded() ? DecodeFailure::NotDecodable : DecodeFailure::None;
}

std::string Dump(const nlohmann::json& value)
{
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
}
