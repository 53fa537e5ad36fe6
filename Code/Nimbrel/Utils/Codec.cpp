// Both codecs and the scratch buffer they share.
#include "Nimbrel/Utils/Codec.h"

#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Utils/Codec_private.h"
#include "Plinth/JsonInput.h"
#include "Plinth/Plinth.h"

#include <nlohmann/json.hpp>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace Nimbrel
{
namespace Utils
{
namespace
{
constexpr uint64_t kDefaultScratchCapacity = 1049741;

std::unique_ptr<char[]> CopyOut(const std::string& bytes, uint32_t* length)
{
    auto buffer = std::make_unique<char[]>(bytes.size());
    std::memcpy(buffer.get(), bytes.data(), bytes.size());
    *length = static_cast<uint32_t>(bytes.size());
    return buffer;
}

void SetError(std::string* error, const char* text)
{
    if (error != nullptr)
        *error = text;
}
}

ScratchBuffer& ScratchBuffer::Shared()
{
    static ScratchBuffer buffer;
    return buffer;
}

ScratchBuffer::ScratchBuffer() = default;

ScratchBuffer::~ScratchBuffer()
{
    if (m_Deflate)
        deflateEnd(m_Deflate.get());
    if (m_Inflate)
        inflateEnd(m_Inflate.get());
}

void ScratchBuffer::Allocate(uint64_t capacity)
{
    if (m_Data)
        return;
    PLINTH_ASSERT(capacity > 0);
    m_Data = std::make_unique<unsigned char[]>(capacity);
    m_Capacity = capacity;
}

bool ScratchBuffer::Compress(const char* bytes, uint64_t length, uint64_t capacity, std::string& out)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    Allocate(capacity);
    if (length > std::numeric_limits<uInt>::max())
        return false;
    if (!m_Deflate) {
        auto stream = std::make_unique<z_stream>();
        if (deflateInit(stream.get(), Z_DEFAULT_COMPRESSION) != Z_OK)
            return false;
        m_Deflate = std::move(stream);
    } else if (deflateReset(m_Deflate.get()) != Z_OK) {
        return false;
    }
    z_stream& stream = *m_Deflate;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes));
    stream.avail_in = static_cast<uInt>(length);
    stream.next_out = m_Data.get();
    stream.avail_out = static_cast<uInt>(std::min<uint64_t>(m_Capacity, std::numeric_limits<uInt>::max()));
    const int result = deflate(&stream, Z_FINISH);
    m_Length = stream.total_out;
    if (result != Z_STREAM_END)
        return false;
    out.assign(reinterpret_cast<const char*>(m_Data.get()), m_Length);
    return true;
}

int ScratchBuffer::Uncompress(const char* bytes, uint64_t length, uint64_t capacity, std::string& out)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    Allocate(capacity);
    if (length > std::numeric_limits<uInt>::max())
        return Z_DATA_ERROR;
    if (!m_Inflate) {
        auto stream = std::make_unique<z_stream>();
        const int init = inflateInit(stream.get());
        if (init != Z_OK)
            return init;
        m_Inflate = std::move(stream);
    } else {
        const int reset = inflateReset(m_Inflate.get());
        if (reset != Z_OK)
            return reset;
    }
    z_stream& stream = *m_Inflate;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes));
    stream.avail_in = static_cast<uInt>(length);
    stream.next_out = m_Data.get();
    stream.avail_out = static_cast<uInt>(std::min<uint64_t>(m_Capacity, std::numeric_limits<uInt>::max()));
    int result = inflate(&stream, Z_FINISH);
    m_Length = stream.total_out;
    // The statuses of zlib's one-call uncompress, which callers and stored logs know.
    if (result == Z_STREAM_END)
        result = Z_OK;
    else if (result == Z_NEED_DICT)
        result = Z_DATA_ERROR;
    else if (result == Z_BUF_ERROR && stream.avail_out != 0)
        result = Z_DATA_ERROR;
    if (result == Z_OK)
        out.assign(reinterpret_cast<const char*>(m_Data.get()), m_Length);
    return result;
}

uint64_t ScratchBuffer::GetCapacity()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Capacity;
}

Codec::Codec(const Object* owner) : Object(owner) {}

uint64_t Codec::ScratchCapacity() const
{
    const Context::Settings* settings = GetSettings();
    const int32_t size = settings != nullptr ? settings->GetCompressionBufferSize() : 0;
    return size > 0 ? static_cast<uint64_t>(size) : kDefaultScratchCapacity;
}

std::unique_ptr<char[]> Codec::Finish(const std::string& serialised, uint32_t* length,
                                      std::string* error) const
{
    *length = 0;
    const bool compressed = GetSettings() != nullptr && GetSettings()->IsCompressionEnabled();
    if (!compressed) {
        // A body's length travels as 32 bits.
        if (serialised.size() > std::numeric_limits<uint32_t>::max()) {
            SetError(error, kCompressFailed);
            return nullptr;
        }
        return CopyOut(serialised, length);
    }
    std::string packed;
    if (!ScratchBuffer::Shared().Compress(serialised.data(), serialised.size(), ScratchCapacity(), packed)) {
        SetError(error, kCompressFailed);
        return nullptr;
    }
    return CopyOut(packed, length);
}

bool Codec::Prepare(const char* bytes, uint32_t length, int* status, std::string& out) const
{
    const bool compressed = GetSettings() != nullptr && GetSettings()->IsCompressionEnabled();
    if (!compressed) {
        out.assign(bytes != nullptr ? bytes : "", bytes != nullptr ? length : 0);
        return true;
    }
    static const char kEmpty = 0;
    const int result = ScratchBuffer::Shared().Uncompress(
        bytes != nullptr ? bytes : &kEmpty, bytes != nullptr ? length : 0, ScratchCapacity(), out);
    if (status != nullptr)
        *status = result;
    return result == Z_OK;
}

nlohmann::json JsonCodec::Decode(const char* bytes, uint32_t length, int* status) const
{
    std::string text;
    if (!Prepare(bytes, length, status, text))
        return nlohmann::json::object();
    try {
        return Plinth::ParseJson(text, "a server reply");
    } catch (const nlohmann::json::exception&) {
        return nlohmann::json(nlohmann::json::value_t::discarded);
    }
}

std::unique_ptr<char[]> JsonCodec::Encode(const nlohmann::json& value, uint32_t* length,
                                          std::string* error) const
{
    std::string text;
    try {
        text = value.dump();
    } catch (const nlohmann::json::type_error& failure) {
        *length = 0;
        if (error != nullptr)
            *error = failure.what();
        return nullptr;
    }
    return Finish(text, length, error);
}

nlohmann::json MessagePackCodec::Decode(const char* bytes, uint32_t length, int* status) const
{
    std::string raw;
    if (!Prepare(bytes, length, status, raw))
        return nlohmann::json::object();
    const auto* packed = reinterpret_cast<const uint8_t*>(raw.data());
    try {
        return Plinth::ParseMessagePack(packed, packed + raw.size(), "a server reply", false);
    } catch (const nlohmann::json::exception&) {
        return nlohmann::json(nlohmann::json::value_t::discarded);
    }
}

std::unique_ptr<char[]> MessagePackCodec::Encode(const nlohmann::json& value, uint32_t* length,
                                                 std::string* error) const
{
    std::string packed;
    nlohmann::json::to_msgpack(value, nlohmann::detail::output_adapter<char>(packed));
    return Finish(packed, length, error);
}
}
}
