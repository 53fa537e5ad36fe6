// The download registry: the server contexts per address, the pending listeners and the calls that
// fill them.
#include "Src/Content/sh_DlcDownloadListener.h"

#include "Nimbrel/Context/DLC.h"
#include "Nimbrel/Context/DLCFile.h"
#include "Nimbrel/Context/Server.h"
#include "Nimbrel/Manager.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/sh_ServerManager.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Skyhaul::DLC
{
namespace
{
// Entries point at their server context, and entries stay for the run: so do the contexts.
std::unordered_map<std::string, std::unique_ptr<Nimbrel::Context::Server>>& DlcDownloadServers()
{
    static auto* servers = new std::unordered_map<std::string, std::unique_ptr<Nimbrel::Context::Server>>();
    return *servers;
}

std::vector<std::unique_ptr<DlcDownloadListener>>& DlcDownloadPending()
{
    static auto* pending = new std::vector<std::unique_ptr<DlcDownloadListener>>();
    return *pending;
}

Nimbrel::Context::Server* DlcDownloadServerFor(const std::string& address)
{
    std::unique_ptr<Nimbrel::Context::Server>& server = DlcDownloadServers()[address];
    if (!server) {
        server = std::make_unique<Nimbrel::Context::Server>(address);
        server->SetSecure(true);
    }
    return server.get();
}

// The texts come from the server's offer data and become local paths and entry folders: each must
// stay inside the content folder, and the name must end in a file there.
bool DlcDownloadIsSafe(const std::string& serverPath, const std::string& tag, const std::string& fileName)
{
    using Nimbrel::Context::DLC;
    if (!DLC::IsSafeName(fileName) || !DLC::IsSafeName(serverPath) || !DLC::IsSafeName(tag))
        return false;
    const std::string local = DLC::GetLocalPath(fileName);
    const std::string last = local.substr(local.rfind('/') + 1);
    return !last.empty() && last != ".";
}

Nimbrel::Context::DLC* DlcDownloadContent()
{
    Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    Nimbrel::Manager* client = bridge ? bridge->GetManager() : nullptr;
    return client ? client->GetDLC() : nullptr;
}

// A new listener in the pending list; it leaves the list when its task has run.
DlcDownloadListener* DlcDownloadAddListener(DownloadCallback callback)
{
    DlcDownloadPending().push_back(std::make_unique<DlcDownloadListener>(std::move(callback)));
    return DlcDownloadPending().back().get();
}
}

DlcDownloadListener::DlcDownloadListener(DownloadCallback callback) : m_Callback(std::move(callback)) {}

DlcDownloadListener::~DlcDownloadListener() = default;

// The error is not passed on: the caller only learns that there is no file.
void DlcDownloadListener::OnFail(Nimbrel::Context::DLCFile*, Error)
{
    Done(nullptr);
}

void DlcDownloadListener::OnFinish(Nimbrel::Context::DLCFile* file)
{
    Done(file);
}

void DlcDownloadListener::Done(Nimbrel::Context::DLCFile* file)
{
    m_File = file;
    ServerManager* server = ServerManager::GetInstance();
    if (!server) {
        Plinth::Log("DownloadFile: no server manager to call back for %s\n",
                    file ? file->GetName().c_str() : "a failed download");
        return;
    }
    server->QueueMainThreadTask([this] {
        m_Callback(m_File);
        std::vector<std::unique_ptr<DlcDownloadListener>>& pending = DlcDownloadPending();
        const auto it = std::find_if(
            pending.begin(), pending.end(),
            [this](const std::unique_ptr<DlcDownloadListener>& listener) { return listener.get() == this; });
        PLINTH_ASSERT(it != pending.end());
        pending.erase(it);
    });
}

void DownloadFile(const std::string& serverAddress, const std::string& serverPath, const std::string& tag,
                  const std::string& fileName, DownloadCallback callback)
{
    PLINTH_ASSERT(callback);
    if (!DlcDownloadIsSafe(serverPath, tag, fileName)) {
        Plinth::Log("DownloadFile: refused the unsafe name '%s' (path '%s', tag '%s')\n", fileName.c_str(),
                    serverPath.c_str(), tag.c_str());
        DlcDownloadAddListener(std::move(callback))->Done(nullptr);
        return;
    }
    Nimbrel::Context::DLC* content = DlcDownloadContent();
    if (!content) {
        Plinth::Log("DownloadFile: no game-services client for %s\n", fileName.c_str());
        DlcDownloadAddListener(std::move(callback))->Done(nullptr);
        return;
    }
    Nimbrel::Context::Server* server = DlcDownloadServerFor(serverAddress);

    Nimbrel::Context::DLCFile* entry = content->FindFile(fileName.c_str());
    // A downloading entry is left in place: a second transfer would write into the same file. Its
    // download then answers that it is already downloading.
    if (!entry || (entry->GetHash() != tag && !entry->IsDownloading())) {
        entry = new Nimbrel::Context::DLCFile(content, fileName, serverPath + "/" + tag);
        // The client's check of the unpacked file then verifies the package against the tag.
        entry->SetHash(tag);
        entry->SetServer(server);
        content->AddFile(entry);
    }

    DlcDownloadListener* listener = DlcDownloadAddListener(std::move(callback));
    const int32_t result = entry->Download(listener, false);
    if (result != Nimbrel::Context::DLC::OK) {
        // No transfer holds the listener, so nothing else would ever call it.
        Plinth::Log("DownloadFile: %s did not start (%d)\n", fileName.c_str(), result);
        listener->Done(nullptr);
    }
}

Nimbrel::Context::Server* FindServerContext(const std::string& serverAddress)
{
    const auto it = DlcDownloadServers().find(serverAddress);
    return it != DlcDownloadServers().end() ? it->second.get() : nullptr;
}

size_t GetServerContextCount()
{
    return DlcDownloadServers().size();
}

size_t GetPendingListenerCount()
{
    return DlcDownloadPending().size();
}
}
