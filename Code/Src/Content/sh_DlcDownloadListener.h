// Single named files fetched from a server that the caller names, through the game-services
// client's content downloader: each call adds (or reuses) a content-list entry of its own, and the
// callback gets the finished entry, or null, on the main thread through the server manager's task
// queue. The server manager fetches offer content packages this way.
//
// Threads: main thread only; the listener's task runs at the server manager's update.
#pragma once

#include "Nimbrel/Utils/DownloadListener.h"

#include <cstddef>
#include <functional>
#include <string>

namespace Nimbrel::Context
{
class DLCFile;
class Server;
}

namespace Skyhaul::DLC
{
// The finished entry; null when the download failed or could not start.
using DownloadCallback = std::function<void(Nimbrel::Context::DLCFile* file)>;

// Hears of one download, and hands its end to the main-thread queue; owned by the pending list.
class DlcDownloadListener : public Nimbrel::Utils::DownloadListener
{
public:
    explicit DlcDownloadListener(DownloadCallback callback);
    ~DlcDownloadListener() override;
    DlcDownloadListener(const DlcDownloadListener&) = delete;
    DlcDownloadListener& operator=(const DlcDownloadListener&) = delete;

    void OnFail(Nimbrel::Context::DLCFile* file, Error error) override;
    void OnProgress(Nimbrel::Context::DLCFile*, uint64_t, uint64_t) override {}
    void OnFinish(Nimbrel::Context::DLCFile* file) override;

    // Keeps the file and queues the task that calls back with it and then drops this listener.
    void Done(Nimbrel::Context::DLCFile* file);
    Nimbrel::Context::DLCFile* GetFile() const { return m_File; }

private:
    DownloadCallback m_Callback;
    Nimbrel::Context::DLCFile* m_File = nullptr;
};

// Downloads fileName from serverAddress, at serverPath + "/" + tag there, checked against tag as its
// MD5. An entry of that name whose hash is tag is downloaded unchanged; otherwise a new entry
// replaces it. Names that could leave the content folder, a missing client and a download that
// cannot start each call back with null. callback must not be empty.
void DownloadFile(const std::string& serverAddress, const std::string& serverPath, const std::string& tag,
                  const std::string& fileName, DownloadCallback callback);

// The server contexts made so far, one per address, kept for the whole run; null for an address not
// used yet.
Nimbrel::Context::Server* FindServerContext(const std::string& serverAddress);
size_t GetServerContextCount();
// Listeners whose callback has not run yet.
size_t GetPendingListenerCount();
}
