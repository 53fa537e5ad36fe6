// The downloadable-content context, one per client manager: the current content list (its id, its
// download servers and one entry per file), a stored copy of it under the game version, the checks
// of local files against the list's MD5, and the downloads of list entries with their server
// rotation, coalesced progress, unpacking and verification.
//
// Every local path comes from a name the server chose; names and folders are checked once, when a
// list is read: one that could leave the content folder drops its entry, and a download of such an
// entry added by the game is refused.
//
// Threads: everything runs on the main thread except SetProgress, OnFail and OnFinish, which the
// downloaders call from their own threads; those touch only the progress table, under its lock, and
// hand the rest to the manager's next update.
#pragma once

#include "Nimbrel/Object.h"
#include "Nimbrel/Utils/DownloadListener.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Nimbrel
{
namespace Utils
{
class ZipArchive;
}
namespace Context
{
class DLCFile;

class DLC : public Object, public Utils::DownloadListenerI
{
public:
    enum Result : int32_t
    {
        OK = 0,
        FileNotFound = 1,
        AlreadyDownloading = 2,
        EndOfServers = 3,
        ServersNotExist = 4,
        NotEnoughSpace = 5,
        None = 6,
        Unknown = 7,
    };
    using CheckCallback = std::function<void(DLCFile*, bool)>;

    static constexpr const char* kStoreKey = "Nimbrel::DLC::DLC::";
    // Retries of one server while the client is paused, before the next server is tried, and the
    // wait before the first of them; each later wait doubles.
    static constexpr int kPausedRetries = 3;
    static constexpr uint64_t kPausedRetryDelayMs = 1000;
    // What a package whose entry lists no unpacked size may unpack to: far above any location's
    // content, far below what fills a device.
    static constexpr uint64_t kDefaultUnpackedLimit = uint64_t(512) << 20;

    explicit DLC(const Object* owner);
    ~DLC() override;

    // The start listener of the manager: the stored list, then this context's Update among the
    // update listeners.
    void Start();

    // Replaces the list with one that has a text "cid", an array of texts "href" and an object
    // "files"; any other value is refused with a log line and changes nothing. Entries whose name or
    // folder could leave the content folder are dropped with a log line. The accepted list is
    // stored, and the game's listener hears of it at the next update.
    bool ParseDLC(const nlohmann::json& list, bool fromStore);
    DLCFile* FindFile(const char* name) const;
    // Takes the entry, replacing (and deleting) one of the same name.
    void AddFile(DLCFile* file);
    // Whether the file of the entry is present and matches the list's MD5: true for an entry without
    // a hash, false for a package (".zip") without one.
    bool Check(const char* name);
    // The same with the MD5 on the utilities' work queue; the callback runs on the main thread, at
    // once without an MD5 to compute, and gets null when the entry is gone by then.
    void CheckAsync(const char* name, CheckCallback callback);
    // The storage path followed by "DLC/".
    std::string GetDLCPath() const;
    // The list id. A copy: the request builder reads it wherever the batch is built.
    std::string GetCid() const;
    const std::vector<std::string>& GetServers() const { return m_Servers; }
    const std::map<std::string, std::unique_ptr<DLCFile>>& GetFiles() const { return m_Files; }

    // Starts the download of a list entry. OK once a transfer has started; every later outcome
    // reaches the listener (which may be null, and must outlive the download), except that of an
    // unpacked file whose entry a new list dropped before its check: that download ends untold.
    Result Download(Utils::DownloadListener* listener, const char* name, bool force);
    // The downloaders' progress, from any thread; reaches the listener at most once per update.
    void SetProgress(int id, uint64_t done, uint64_t total);
    void Update(float dt);

    void OnFail(int id, Utils::DownloadListener::Error error) override;
    void OnProgress(int, uint64_t, uint64_t) override {}
    void OnFinish(int id) override;

    // The local path of an entry's checked file: "DLC/" + name, separators normalised, ".zip" cut.
    static std::string GetLocalPath(const std::string& name);
    // Whether a name or folder from the server stays inside the content folder as a local path.
    static bool IsSafeName(const std::string& name);

private:
    struct DownloadInfo;
    struct Progress
    {
        uint64_t done = 0;
        uint64_t total = 0;
        bool changed = false;
    };

    Result StartDownload(const DLCFile& entry, Utils::DownloadListener* listener, int index, bool portable,
                         int pausedRetries = 0);
    void OnTransferFailed(int id, Utils::DownloadListener::Error error);
    void OnTransferFinished(int id);
    void OnUnpacked(const std::shared_ptr<DownloadInfo>& info, int32_t result);
    // Removes what the download wrote, then tries the next server; the listener hears the reason
    // when none is left.
    void OnVerificationFailed(const std::shared_ptr<DownloadInfo>& info, const std::string& reason);
    void RemoveDownloaded(const std::string& name);
    void RetryPaused(const std::shared_ptr<DownloadInfo>& info, Utils::DownloadListener::Error error);
    void ClearDownloading(const std::string& name);
    void EraseProgress(int id);

    std::map<std::string, std::unique_ptr<DLCFile>> m_Files;
    std::vector<std::string> m_Servers;
    mutable std::mutex m_CidMutex;
    std::string m_Cid;
    std::map<int, std::shared_ptr<DownloadInfo>> m_Downloads;
    std::mutex m_ProgressMutex;
    std::map<int, Progress> m_Progress;
    std::mutex m_StartMutex;
    std::unique_ptr<Utils::ZipArchive> m_ZipArchive;
    // Queued callbacks hold it weakly: none runs once this context is gone.
    std::shared_ptr<DLC*> m_Life;
};
}
}
