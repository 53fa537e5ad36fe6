// One persistent channel of data that goes out with whichever request is sent next: items wait in
// pending, move to sent when a request takes them and stay there until an "ok" reply confirms them.
// Both arrays are kept in the platform's stored strings, so nothing is lost when the process ends.
//
// Threads: every operation holds the channel's own mutex; items are added on the caller's thread,
// taken on the sender's and confirmed on the transport's.
#pragma once

#include <nlohmann/json_fwd.hpp>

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
    // Loads what an earlier run stored. The owner gives the store and must outlive the channel.
    RequestChannel(const Object* owner, const std::string& name);
    ~RequestChannel();
    RequestChannel(const RequestChannel&) = delete;
    RequestChannel& operator=(const RequestChannel&) = delete;

    // A stored text that is empty, not JSON or not an array leaves its array empty; the next save
    // overwrites it.
    void Load();
    // Appends {"key", "val"} to pending and stores both arrays.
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

    std::string m_Name;
    std::unique_ptr<nlohmann::json> m_Pending;
    std::unique_ptr<nlohmann::json> m_Sent;
    mutable std::mutex m_Mutex;
    const Object* m_Owner;
};
}
}
