// Keeps the commands that the client queued but the server has not confirmed across the end of the
// process: the state document (Base64 of compact JSON) under "Nimbrel::STATE", or in chunks of the
// settings' state chunk size under "Nimbrel::STATE::0", "::1" and on, with the blobs waiting to be
// uploaded and the session's identity. Restore reads them back one document at a time, each queued
// after the previous one has finished.
//
// Document: {"cmd": wire names joined by ":" (restorable ones with "sc#"), "pid": player id,
// "ccd": one payload per name, "blobs": {name: data text} (the first chunk only),
// "sess": {"sid", "t" ms, "p" pauses} or null, "ri": the request index it goes out with}. A request
// that went out (the one in flight, or one waiting for a retry) is a document of its own, stored
// before the others with the session and index of its last send: its resend after a restart is then
// the server's repeat of it, never of another request. The documents of commands that never went
// out take the indices after every one the session has used, one each, so that a restart sends
// them the same way however often it is killed, and none is taken for a repeat; while an open is
// on its way they go without a session, as the open's own id and index are not known yet.
//
// Every save replaces what is stored in one write of the platform's stored strings, stale chunks
// emptied in the same write, so that a kill leaves the old state or the new one whole.
//
// Stored documents are outside input: text that is not Base64 or not JSON, or a document whose
// members have the wrong types or whose "cmd" names and "ccd" elements differ in number, restores
// nothing and is overwritten by the next save.
//
// Threads: every operation runs under the saver's mutex. The sender saves on the thread that changes
// the builders (the main thread, or the background loop while paused); the host's snapshot copies
// its requests and the session figures together under its own lock.
#pragma once

#include "Nimbrel/Object.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace Nimbrel
{
namespace Commands
{
class BaseCommand;
}
namespace Utils
{
class RequestBuilder;
class RequestBuildersHolder;
struct SavedRequest;

class StateSaver : public Object
{
public:
    // What the saver needs of its request sender and the session. The sender implements it.
    class Host
    {
    public:
        struct SessionFigures
        {
            std::string sid;
            uint64_t playTimeMs = 0;
            int32_t pauses = 0;
            // The index the next request of the session goes out with.
            uint64_t index = 0;
            // An open is on its way: the index restarted, and the id is the last session's.
            bool opening = false;
        };
        struct Snapshot
        {
            // Every request the sender holds that the server has not confirmed: the one in flight
            // first, then the queue in order, then given-up commands waiting for the next session.
            std::vector<SavedRequest> requests;
            SessionFigures figures;
        };
        virtual ~Host() = default;
        // The requests and the figures, copied together under the sender's own lock: a reply that
        // lands between two reads takes its request out of the list after the index was read, and
        // the commands never sent would be stored under the index the answered request used.
        virtual Snapshot TakeSnapshot() = 0;
        // Appends a restored request to the sender's queue, which takes ownership.
        virtual void Enqueue(RequestBuilder* builder) = 0;
        // The session's player id ("" when it has none; never the stored one) and state.
        virtual std::string GetPlayerId() = 0;
        virtual bool IsRestoring() = 0;
    };

    // Both must outlive the saver. The excluded commands are taken from the owner's manager.
    StateSaver(const Object* owner, RequestBuildersHolder& holder, Host& host);
    ~StateSaver() override;

    // Nothing while the session restores; mode 0 saves now, mode 1 at the next OnUpdate.
    void RequestSave(int mode);
    void OnUpdate();
    void Save();
    // Erases what is stored and, unless drop restorable is set, writes back the restorable commands
    // of the last state; the state becomes an empty object.
    void Clear() override;

    // Queues the stored documents one at a time; done runs when nothing more is stored (at once when
    // nothing is). Every later document is loaded by the restore continuation.
    void Restore(std::function<void()> done);
    // Queues the document stored under the key; false when there is none that can be read.
    bool LoadState(const std::string& key);
    void EraseStoredState();
    void SetDropRestorable(bool drop);
    std::function<void()> GetRestoreContinuation();
    // Asked when a restored request fails while the session restores, with the builder, the code and
    // the domain: 1 queues the request again, 0 moves on to the next stored document, anything else
    // gives it up.
    using RestoreFailureHandler = std::function<int(RequestBuilder*, int32_t, const std::string&)>;
    RestoreFailureHandler GetRestoreFailureHandler();
    void SetRestoreFailureHandler(RestoreFailureHandler handler);

    static constexpr const char* kStateKey = "Nimbrel::STATE";
    static constexpr const char* kRestorablePrefix = "sc#";
    static std::string ChunkKey(int index);

private:
    struct Collected;
    void ClearLocked();
    void EraseLocked();
    bool LoadLocked(const std::string& key);
    void AppendCommands(Collected& collected, const SavedRequest& request, bool restorableOnly) const;
    // The documents of a merged state: the state itself when it fits one chunk, else its chunks.
    std::vector<nlohmann::json> SplitState(const nlohmann::json& state) const;
    // Stores the documents in one write; false (nothing written) when the chunk size is below 1.
    bool WriteDocuments(const std::vector<nlohmann::json>& documents);
    int32_t ChunkSize() const;

    RequestBuildersHolder& m_Holder;
    Host& m_Host;
    std::unique_ptr<nlohmann::json> m_State;
    std::set<const Commands::BaseCommand*> m_Excluded;
    std::function<void()> m_RestoreContinuation;
    RestoreFailureHandler m_RestoreFailureHandler;
    std::mutex m_Mutex;
    bool m_DropRestorable = false;
    bool m_SavePending = false;
};

// Standard Base64 with "=" padding; decoding takes the part before the first "=" or character
// outside the alphabet, and gives false when that part is not whole Base64.
std::string EncodeBase64(const void* bytes, size_t length);
std::string EncodeBase64(const std::string& bytes);
bool DecodeBase64(const std::string& text, std::string& bytes);
}
}
