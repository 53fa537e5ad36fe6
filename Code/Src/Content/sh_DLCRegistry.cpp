// The content registry's stand-in.
#include "Src/Content/sh_DLCRegistry.h"

#include "Nimbrel/Context/DLCFile.h"
#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/sh_ServerManager.h"

#include <deque>
#include <memory>
#include <utility>

namespace Skyhaul
{
namespace
{
std::deque<DLCRegistry::Completion>& PendingDownloads()
{
    static std::deque<DLCRegistry::Completion> pending;
    return pending;
}
}

void DLCRegistry::Download(const std::string& packageName, const std::string& contentVersion,
                           const std::string& path, const std::string& hash, Completion completion)
{
    StandInLog::Record(StandInCall("DLCRegistry::Download", packageName, contentVersion, path, hash));
    PendingDownloads().push_back(std::move(completion));
}

size_t DLCRegistry::GetPendingCount()
{
    return PendingDownloads().size();
}

// The file is copied, since the task runs after the caller's file may be gone.
bool DLCRegistry::DeliverNext(const Nimbrel::Context::DLCFile* file)
{
    if (PendingDownloads().empty())
        return false;
    Completion completion = std::move(PendingDownloads().front());
    PendingDownloads().pop_front();
    ServerManager* server = ServerManager::GetInstance();
    if (!server)
        return true;
    std::shared_ptr<const Nimbrel::Context::DLCFile> copy;
    if (file)
        copy = std::make_shared<const Nimbrel::Context::DLCFile>(*file);
    server->QueueMainThreadTask([completion = std::move(completion), copy]() { completion(copy.get()); });
    return true;
}

void DLCRegistry::Reset()
{
    PendingDownloads().clear();
}
}
