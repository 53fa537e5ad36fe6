// Blobs: zlib and Base64 through one work buffer that every blob shares under one lock.
#include "Nimbrel/Context/Blob.h"

#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/BaseConsole.h"
#include "Nimbrel/Utils/RequestBuilder.h"
#include "Nimbrel/Utils/StateSaver.h"
#include "Nimbrel/Utils/Utils.h"

#include <nlohmann/json.hpp>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>

namespace Nimbrel
{
namespace Context
{
namespace
{
// Upload with the next request, saving the state of the batch.
constexpr int kUploadSaveMode = 1;

struct WorkBuffer
{
    std::mutex mutex;
    std::unique_ptr<unsigned char[]> bytes{new unsigned char[Blob::kWorkBufferSize]};
};

WorkBuffer& Work()
{
    static WorkBuffer buffer;
    return buffer;
}

int DecodeSymbol(unsigned char symbol)
{
    if (symbol >= 'A' && symbol <= 'Z')
        return symbol - 'A';
    if (symbol >= 'a' && symbol <= 'z')
        return symbol - 'a' + 26;
    if (symbol >= '0' && symbol <= '9')
        return symbol - '0' + 52;
    if (symbol == '+')
        return 62;
    if (symbol == '/')
        return 63;
    return -1;
}

// The symbols before the first "=" or foreign character.
size_t DecodableLength(const std::string& text)
{
    size_t length = 0;
    while (length < text.size() && DecodeSymbol(static_cast<unsigned char>(text[length])) >= 0)
        ++length;
    return length;
}

uint64_t DecodedSize(size_t symbols)
{
    return symbols / 4 * 3 + (symbols % 4 == 0 ? 0 : symbols % 4 - 1);
}

// Decodes count symbols into out, which holds DecodedSize(count) bytes.
void DecodeBase64(const char* symbols, size_t count, unsigned char* out)
{
    uint32_t group = 0;
    int bits = 0;
    for (size_t i = 0; i < count; ++i) {
        group = (group << 6) | static_cast<uint32_t>(DecodeSymbol(static_cast<unsigned char>(symbols[i])));
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            *out++ = static_cast<unsigned char>((group >> bits) & 0xff);
        }
    }
}

// Inflates the zlib stream that the first symbols of the text encode into out, decoding the text a
// chunk at a time on the stack. zlib's codes as its uncompress gives them: Z_BUF_ERROR when the
// output does not fit, Z_DATA_ERROR for a damaged or incomplete stream.
int InflateText(const std::string& text, size_t symbols, unsigned char* out, uint64_t capacity,
                uint64_t& produced)
{
    constexpr size_t kChunkSymbols = 4096;
    unsigned char chunk[kChunkSymbols / 4 * 3];
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return Z_MEM_ERROR;
    stream.next_out = out;
    stream.avail_out = static_cast<uInt>(capacity);
    size_t position = 0;
    int result = Z_OK;
    for (;;) {
        if (stream.avail_in == 0) {
            const size_t take = std::min(symbols - position, kChunkSymbols);
            const uint64_t bytes = DecodedSize(take);
            if (bytes == 0) {
                result = stream.avail_out == 0 ? Z_BUF_ERROR : Z_DATA_ERROR;
                break;
            }
            DecodeBase64(text.data() + position, take, chunk);
            position += take;
            stream.next_in = chunk;
            stream.avail_in = static_cast<uInt>(bytes);
        }
        const int status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_STREAM_END) {
            result = Z_OK;
            break;
        }
        if (status == Z_OK)
            continue;
        if (status == Z_BUF_ERROR && stream.avail_in == 0 && stream.avail_out > 0)
            continue;
        if (status == Z_BUF_ERROR)
            result = stream.avail_out == 0 ? Z_BUF_ERROR : Z_DATA_ERROR;
        else
            result = status == Z_NEED_DICT ? Z_DATA_ERROR : status;
        break;
    }
    produced = stream.total_out;
    inflateEnd(&stream);
    return result;
}
}

Blob::Blob(const Object* owner, const std::string& name, bool compresses, bool persists)
    : BaseData(owner, nlohmann::json(), 0), m_Name(name), m_Compresses(compresses), m_Persists(persists)
{}

Blob::~Blob() = default;

std::string Blob::GetStoreKey() const
{
    return kStorePrefix + m_Name;
}

bool Blob::Update(const void* bytes, uint64_t length)
{
    const auto* source = static_cast<const unsigned char*>(bytes);
    std::string text;
    if (m_Compresses) {
        WorkBuffer& work = Work();
        std::lock_guard<std::mutex> lock(work.mutex);
        uLongf produced = kWorkBufferSize;
        const int result = length > std::numeric_limits<uLong>::max()
                               ? Z_BUF_ERROR
                               : compress(work.bytes.get(), &produced, source, static_cast<uLong>(length));
        if (result != Z_OK) {
            if (GetConsole() != nullptr)
                GetConsole()->Log(Utils::BaseConsole::Error, "Blob::Update Failed %s:%d.", m_Name.c_str(),
                                  result);
            return false;
        }
        text = Utils::EncodeBase64(work.bytes.get(), produced);
    } else {
        text = Utils::EncodeBase64(source, length);
    }
    m_DataText = std::move(text);
    if (m_Persists && GetUtils() != nullptr)
        GetUtils()->SetStoredString(GetStoreKey(), m_DataText);
    if (GetSettings() != nullptr && GetSettings()->HasBlob(this) && GetManager() != nullptr) {
        if (Utils::RequestBuilder* builder = GetManager()->GetCurrentRequestBuilder())
            builder->AddBlob(this, kUploadSaveMode);
    }
    return true;
}

bool Blob::Uncompress(const nlohmann::json& value, bool restored)
{
    if (!value.is_string()) {
        Clear();
        m_ReceivedCallbacks.Fire(this, restored);
        return true;
    }
    const std::string& text = value.get_ref<const std::string&>();
    const size_t symbols = DecodableLength(text);
    const uint64_t decodedSize = DecodedSize(symbols);
    std::unique_ptr<unsigned char[]> received;
    uint64_t receivedSize = 0;
    int result = Z_OK;
    if (decodedSize > kWorkBufferSize) {
        result = Z_BUF_ERROR;
    } else if (m_Compresses) {
        WorkBuffer& work = Work();
        std::lock_guard<std::mutex> lock(work.mutex);
        uint64_t produced = 0;
        result = InflateText(text, symbols, work.bytes.get(), kWorkBufferSize, produced);
        if (result == Z_OK) {
            received.reset(new unsigned char[produced]);
            std::memcpy(received.get(), work.bytes.get(), produced);
            receivedSize = produced;
        }
    } else {
        received.reset(new unsigned char[decodedSize]);
        DecodeBase64(text.data(), symbols, received.get());
        receivedSize = decodedSize;
    }
    if (result != Z_OK) {
        if (GetConsole() != nullptr)
            GetConsole()->Log(Utils::BaseConsole::Error, "Blob::Uncompress failed %s:%d.", m_Name.c_str(),
                              result);
        return false;
    }
    Clear();
    m_Received = std::move(received);
    m_ReceivedSize = receivedSize;
    m_ReceivedCallbacks.Fire(this, restored);
    return true;
}

void Blob::Clear()
{
    m_Received.reset();
    m_ReceivedSize = 0;
}
}
}
