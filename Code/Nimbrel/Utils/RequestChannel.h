// One persistent channel of data that goes out with whichever request is sent next: items wait in
// pending, move to sent when a request takes them and stay there until an "ok" reply confirms them.
// Both arrays are kept in the platform's stored strings, so nothing is lost when the process ends.
//
// Threads: every operation holds the channel's own mutex; items are added on the caller's thread,
// taken on the sender's and confirmed on the transport's.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

namespace Nimbrel
{
class Object;
namespace Utils
{
class RequestChannel
{
public:
    // Loads what an earlier run stored. The owner gives the store and must outlive the channel. A byte
    // limit above 0 bounds the key and value bytes of the pending items: past it the oldest are dropped.
    RequestChannel(const Object* owner, const std::string& name, size_t byteLimit = 0);
    ~RequestChannel();
    RequestChannel(const RequestChannel&) = delete;
    RequestChannel& operator=(const RequestChannel&) = delete;

    // A stored text that is empty, not JSON or not an array leaves its array empty (with a line naming
    // the key when it is JSON of another type); the next save overwrites it. Pending items past the byte
    // limit are dropped, oldest first, with one line.
    void Load();
    // Appends {"key", "val"} to pending, drops the oldest past the byte limit (one line the first
    // time) and stores both arrays.
    void Add(const std::string& key, const std::string& value);
    // The batch in flight: the unconfirmed sent items, or else everything pending, which becomes the
    // new sent batch. Stores nothing, so after a restart the same items are taken again.
    nlohmann::json TakeBatch();
    // Forgets the sent batch.
    void Confirm();
    // Forgets both arrays.
    void Clear();

    const std::string& GetName() const { return m_Name; }
    std::string GetPendingKey() const { return m_Name + "::pending"; }
    // Copies, for inspection.
    nlohmann::json GetPending() const;
    nlohmann::json GetSent() const;

private:
    // Called with the mutex held.
    void Save();
    nlohmann::json LoadArray(const std::string& key) const;
    // Drops the oldest pending items until the rest fit the byte limit; true when it dropped any.
    bool Trim();

    std::string m_Name;
    std::unique_ptr<nlohmann::json> m_Pending;
    std::unique_ptr<nlohmann::json> m_Sent;
    mutable std::mutex m_Mutex;
    const Object* m_Owner;
    size_t m_ByteLimit;
    size_t m_PendingBytes = 0;
    bool m_TrimLogged = false;
};
}
}
