// The body codec: a JSON value to the bytes of a request body and the bytes of a reply back. The
// bytes are exactly the serialised value, or exactly its zlib stream while the settings' compression
// option is on; a codec adds no framing. Compression goes through one scratch buffer for the whole
// process, made at the first compressed use with the settings' compression buffer size and never
// resized: a reply that inflates beyond it fails, so no reply can make the client grow its memory.
//
// Thread safety: a codec has no state of its own. The scratch buffer is guarded by one lock held
// across compressing or inflating and copying out, so any thread may encode or decode at any time.
#pragma once

#include "Nimbrel/Object.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace Nimbrel
{
namespace Utils
{
class Codec : public Object
{
public:
    explicit Codec(const Object* owner);

    // "json" or "msgpack"; the settings register the codec under it.
    virtual const char* GetName() const = 0;
    // With compression on, status receives zlib's status and a status other than 0 gives an empty
    // object. With compression off, status is not written. A reply that does not parse gives the
    // discarded value; no exception leaves.
    virtual nlohmann::json Decode(const char* bytes, uint32_t length, int* status) const = 0;
    // The new body and its length; null with error set (when given) on failure: the library's text
    // for a value that cannot be serialised, kCompressFailed when zlib fails or the compressed body
    // does not fit the scratch buffer.
    virtual std::unique_ptr<char[]> Encode(const nlohmann::json& value, uint32_t* length,
                                           std::string* error) const = 0;

    static constexpr const char* kCompressFailed = "Failed to compress request";

protected:
    // The serialised bytes as the body: copied out, or compressed while compression is on.
    std::unique_ptr<char[]> Finish(const std::string& serialised, uint32_t* length, std::string* error) const;
    // Inflates into the scratch buffer and copies the result out while compression is on; otherwise
    // copies the input. False when inflating failed (status set).
    bool Prepare(const char* bytes, uint32_t length, int* status, std::string& out) const;

private:
    uint64_t ScratchCapacity() const;
};

class JsonCodec : public Codec
{
public:
    explicit JsonCodec(const Object* owner) : Codec(owner) {}

    const char* GetName() const override { return "json"; }
    // Strict: one value with nothing but whitespace after it, no comments.
    nlohmann::json Decode(const char* bytes, uint32_t length, int* status) const override;
    // Compact text, UTF-8 unescaped; text that is not UTF-8 fails with the library's type error.
    std::unique_ptr<char[]> Encode(const nlohmann::json& value, uint32_t* length,
                                   std::string* error) const override;
};

class MessagePackCodec : public Codec
{
public:
    explicit MessagePackCodec(const Object* owner) : Codec(owner) {}

    const char* GetName() const override { return "msgpack"; }
    // Not strict: bytes after the first complete value are ignored.
    nlohmann::json Decode(const char* bytes, uint32_t length, int* status) const override;
    std::unique_ptr<char[]> Encode(const nlohmann::json& value, uint32_t* length,
                                   std::string* error) const override;
};
}
}
