// A named block of bytes kept in step with the server, in two forms: the data text that travels and
// is stored (Base64 of the bytes, zlib-compressed first when the blob compresses) and the received
// bytes last taken from the server or the store.
//
// Update turns new bytes into the data text, stores it when the blob persists and, when the settings
// hold the blob, queues it for upload with the current batch. Uncompress decodes a server or stored
// value into the received data and calls the received list.
//
// Threads: every Update and Uncompress, on any blob, holds one process-wide lock while it uses the
// shared work buffer (1,049,741 bytes, allocated once); data that does not fit it fails. The events
// blob is updated on the sender's thread, the others on the main thread. The lists lock themselves.
#pragma once

#include "Nimbrel/Context/BaseData.h"
#include "Nimbrel/Utils/CallbackList.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace Nimbrel
{
namespace Context
{
class Blob : public BaseData
{
public:
    using Callbacks = Utils::CallbackList<Blob*, bool>;

    Blob(const Object* owner, const std::string& name, bool compresses, bool persists);
    ~Blob() override;

    // False, with a log line and nothing changed, when compression fails or does not fit the buffer.
    bool Update(const void* bytes, uint64_t length);
    // A JSON string is decoded (and inflated when the blob compresses) into the received data; any
    // other value clears it. False, with a log line, the data and the lists untouched, when inflating
    // fails or the result does not fit the buffer.
    bool Uncompress(const nlohmann::json& value, bool restored);
    // Frees the received data.
    void Clear() override;

    const std::string& GetName() const { return m_Name; }
    const std::string& GetDataText() const { return m_DataText; }
    // Null when nothing was received.
    const unsigned char* GetReceivedData() const { return m_Received.get(); }
    uint64_t GetReceivedSize() const { return m_ReceivedSize; }
    bool IsCompressing() const { return m_Compresses; }
    bool IsPersistent() const { return m_Persists; }
    // The store key of a persisting blob's data text.
    std::string GetStoreKey() const;

    Callbacks& GetReceivedCallbacks() { return m_ReceivedCallbacks; }
    Callbacks& GetNotUpdatedCallbacks() { return m_NotUpdatedCallbacks; }
    Callbacks& GetUpdatedCallbacks() { return m_UpdatedCallbacks; }

    static constexpr uint64_t kWorkBufferSize = 1049741;
    static constexpr const char* kStorePrefix = "Nimbrel::BLOB~";

private:
    Callbacks m_ReceivedCallbacks;
    Callbacks m_NotUpdatedCallbacks;
    Callbacks m_UpdatedCallbacks;
    std::string m_Name;
    std::string m_DataText;
    std::unique_ptr<unsigned char[]> m_Received;
    uint64_t m_ReceivedSize = 0;
    bool m_Compresses;
    bool m_Persists;
};
}
}
