// The content context: the list and its stored copy, the MD5 checks, and the downloads with their
// server rotation, progress, unpacking and verification.
#include "Nimbrel/Context/DLC.h"

#include "Nimbrel/Context/DLCFile.h"
#include "Nimbrel/Context/Server.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/ManagerListener.h"
#include "Nimbrel/Utils/BaseConsole.h"
#include "Nimbrel/Utils/TextFunctions.h"
#include "Nimbrel/Utils/Utils.h"
#include "Nimbrel/Utils/ZipArchive.h"
#include "Plinth/JsonInput.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Nimbrel
{
namespace Context
{
namespace
{
constexpr const char* kContentFolder = "DLC/";
constexpr const char* kPackageSuffix = ".zip";

// Where a name of the list lives below the storage folder: "DLC/" + name, normalised.
std::string ContentPath(const std::string& name)
{
    std::string path = kContentFolder + name;
    Utils::NormalizePath(path);
    return path;
}

// Whether the entry's name and server folder both stay inside the content folder, and the name's
// checked file is a file there: a trailing separator, or a package named only ".zip", would make it
// a folder.
bool HasSafePaths(const DLCFile& entry)
{
    if (!DLC::IsSafeName(entry.GetName()) || (!entry.GetPath().empty() && !DLC::IsSafeName(entry.GetPath())))
        return false;
    const std::string local = DLC::GetLocalPath(entry.GetName());
    const std::string last = local.substr(local.rfind('/') + 1);
    return !last.empty() && last != ".";
}

bool IsPackage(const std::string& name)
{
    const size_t length = std::char_traits<char>::length(kPackageSuffix);
    return name.size() >= length && name.compare(name.size() - length, length, kPackageSuffix) == 0;
}

// Why an unpack result refuses the download, for the game's log.
const char* UnpackFailure(int32_t result)
{
    switch (result) {
    case Utils::ZipArchive::CannotOpen:
        return "the archive cannot be opened";
    case Utils::ZipArchive::CannotRemove:
        return "the archive cannot be removed";
    case Utils::ZipArchive::CopyFailed:
        return "an entry is damaged or unpacks past its listed size";
    case Utils::ZipArchive::NothingExtracted:
        return "the archive holds no file";
    case Utils::ZipArchive::ReadFailed:
        return "the archive is cut short";
    case Utils::ZipArchive::CannotCreate:
        return "an unpacked file cannot be created";
    case Utils::ZipArchive::WriteFailed:
        return "the unpacked files do not fit on the disk";
    default:
        return "the archive cannot be unpacked";
    }
}

bool IsTextArray(const nlohmann::json& value)
{
    return value.is_array() && std::all_of(value.begin(), value.end(),
                                           [](const nlohmann::json& item) { return item.is_string(); });
}
}

// One transfer of a list entry: a copy of the entry taken when it started, the game's listener, the
// index of the server it came from and the paused retries it has had.
struct DLC::DownloadInfo
{
    virtual ~DownloadInfo() = default;

    // The listener hears of the newest report only, and of none once this record is gone: the
    // dispatch queue holds the call weakly, this record its token.
    void UpdateProgress(Object* owner, int, uint64_t done, uint64_t total)
    {
        if (listener == nullptr || owner->GetManager() == nullptr)
            return;
        Utils::DownloadListener* target = listener;
        DLCFile* file = entry.get();
        progressToken = owner->GetManager()->GetDispatchQueue().AddWeak(
            [target, file, done, total](Object*) { target->OnProgress(file, done, total); }, true);
    }

    std::unique_ptr<DLCFile> entry;
    Utils::DownloadListener* listener = nullptr;
    int serverIndex = 0;
    int pausedRetries = 0;
    std::shared_ptr<std::function<void(Object*)>> progressToken;
};

DLC::DLC(const Object* owner) : Object(owner), m_Life(std::make_shared<DLC*>(this))
{
    m_ZipArchive = std::make_unique<Utils::ZipArchive>();
}

DLC::~DLC()
{
    m_Life.reset();
    m_Downloads.clear();
    // The archiver waits for its jobs' threads.
    m_ZipArchive.reset();
    m_Files.clear();
}

void DLC::Start()
{
    const std::string key =
        kStoreKey + (GetSettings() != nullptr ? GetSettings()->GetGameVersion() : std::string());
    const std::string stored = GetUtils() != nullptr ? GetUtils()->GetStoredString(key) : std::string();
    if (!stored.empty()) {
        const nlohmann::json list = Plinth::ParseJson(stored, "the stored content list");
        if (!list.is_discarded() && !list.is_null())
            ParseDLC(list, true);
    }
    if (GetManager() != nullptr)
        GetManager()->GetUpdateListeners().Add([this](float dt) { Update(dt); }, false);
}

bool DLC::ParseDLC(const nlohmann::json& list, bool fromStore)
{
    // The whole list is looked at before the old one goes: a list of the wrong shape changes nothing.
    if (!list.is_object() || !list.contains("cid") || !list.contains("files") || !list.contains("href") ||
        !list["cid"].is_string() || !IsTextArray(list["href"]) || !list["files"].is_object()) {
        if (GetConsole() != nullptr)
            GetConsole()->Log(Utils::BaseConsole::Warning,
                              "DLC::ParseDLC Failed('<red>json parse error</>')");
        return false;
    }
    m_Files.clear();
    m_Servers.clear();
    {
        std::lock_guard<std::mutex> lock(m_CidMutex);
        m_Cid = list["cid"].get<std::string>();
    }
    for (const nlohmann::json& server : list["href"])
        m_Servers.push_back(server.get<std::string>());
    for (const auto& [name, value] : list["files"].items()) {
        auto entry = std::make_unique<DLCFile>(this, name, value);
        if (!HasSafePaths(*entry)) {
            if (GetConsole() != nullptr)
                GetConsole()->Log(Utils::BaseConsole::Warning,
                                  "DLC::ParseDLC('<red>%s</>', '<red>Unsafe file path dropped</>')",
                                  name.c_str());
            continue;
        }
        m_Files[name] = std::move(entry);
    }
    if (GetUtils() != nullptr && GetSettings() != nullptr)
        GetUtils()->SetStoredString(kStoreKey + GetSettings()->GetGameVersion(), list.dump());
    for (const auto& [id, info] : m_Downloads) {
        if (DLCFile* entry = FindFile(info->entry->GetName().c_str()))
            entry->SetDownloading(true);
    }
    if (GetListener() != nullptr && GetManager() != nullptr) {
        std::weak_ptr<DLC*> life = m_Life;
        Dispatch([life, fromStore](Object* client) {
            if (std::shared_ptr<DLC*> self = life.lock()) {
                if (client->GetListener() != nullptr)
                    client->GetListener()->OnDLCParsed(*self, fromStore);
            }
        });
    }
    return true;
}

DLCFile* DLC::FindFile(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    const auto it = m_Files.find(name);
    return it != m_Files.end() ? it->second.get() : nullptr;
}

void DLC::AddFile(DLCFile* file)
{
    if (file == nullptr)
        return;
    const std::string name = file->GetName();
    m_Files[name].reset(file);
}

std::string DLC::GetLocalPath(const std::string& name)
{
    std::string path = ContentPath(name);
    if (IsPackage(path))
        path.resize(path.size() - std::char_traits<char>::length(kPackageSuffix));
    return path;
}

bool DLC::IsSafeName(const std::string& name)
{
    if (!Utils::IsContainedPath(name))
        return false;
    // A name of nothing but "." parts would be the content folder itself.
    std::string normalised = name;
    Utils::NormalizePath(normalised);
    for (const std::string& segment : Utils::Split(normalised, "/")) {
        if (!segment.empty() && segment != ".")
            return true;
    }
    return false;
}

bool DLC::Check(const char* name)
{
    DLCFile* entry = FindFile(name);
    if (entry == nullptr) {
        if (GetConsole() != nullptr)
            GetConsole()->Log(Utils::BaseConsole::Warning,
                              "DLC::Check('<green>%s</>', '<red>File not found</>')",
                              name != nullptr ? name : "");
        return false;
    }
    // A package carries scripts: without a hash it is never taken as intact.
    if (entry->GetHash().empty())
        return !IsPackage(entry->GetName());
    return GetUtils()->GetFileMD5(GetLocalPath(entry->GetName())) == entry->GetHash();
}

void DLC::CheckAsync(const char* name, CheckCallback callback)
{
    DLCFile* entry = FindFile(name);
    if (entry == nullptr) {
        if (GetConsole() != nullptr)
            GetConsole()->Log(Utils::BaseConsole::Warning,
                              "DLC::CheckAsync('<green>%s</>', '<red>File not found</>')",
                              name != nullptr ? name : "");
        callback(nullptr, false);
        return;
    }
    if (entry->GetHash().empty()) {
        callback(entry, !IsPackage(entry->GetName()));
        return;
    }
    const std::string fileName = entry->GetName();
    const std::string hash = entry->GetHash();
    std::weak_ptr<DLC*> life = m_Life;
    GetUtils()->GetFileMD5Async(
        GetLocalPath(fileName), [life, fileName, hash, callback](const std::string& md5) {
            std::shared_ptr<DLC*> self = life.lock();
            if (!self)
                return;
            DLCFile* found = (*self)->FindFile(fileName.c_str());
            if (found == nullptr) {
                if ((*self)->GetConsole() != nullptr)
                    (*self)->GetConsole()->Log(
                        Utils::BaseConsole::Warning,
                        "DLC::CheckAsync('<green>%s</>', '<red>File not found after check async</>')",
                        fileName.c_str());
                callback(nullptr, false);
                return;
            }
            callback(found, md5 == hash);
        });
}

std::string DLC::GetDLCPath() const
{
    return (GetUtils() != nullptr ? GetUtils()->GetStoragePath() : std::string()) + kContentFolder;
}

std::string DLC::GetCid() const
{
    std::lock_guard<std::mutex> lock(m_CidMutex);
    return m_Cid;
}

DLC::Result DLC::Download(Utils::DownloadListener* listener, const char* name, bool force)
{
    const char* shown = name != nullptr ? name : "";
    DLCFile* entry = FindFile(name);
    const auto refuse = [this, shown](Result result, const char* text) {
        if (GetConsole() != nullptr)
            GetConsole()->Log(Utils::BaseConsole::Warning,
                              "DLC::Download('<red>failed</>', '%s', '<red>%s</>')", shown, text);
        return result;
    };
    if (entry == nullptr)
        return refuse(FileNotFound, "DLC::Result::FileNotFound");
    // Entries the game adds are checked here, list entries when the list was read.
    if (!HasSafePaths(*entry))
        return refuse(Unknown, "Unsafe file path");
    if (entry->IsDownloading())
        return refuse(AlreadyDownloading, "DLC::Result::AlreadyDownloading");
    if (!force && !entry->HasEnoughSpace())
        return refuse(NotEnoughSpace, "DLC::Result::NotEnoughSpace");
    entry->SetDownloading(true);
    const Result result = StartDownload(*entry, listener, 0, force);
    if (result != OK)
        entry->SetDownloading(false);
    return result;
}

DLC::Result DLC::StartDownload(const DLCFile& entry, Utils::DownloadListener* listener, int index,
                               bool portable, int pausedRetries)
{
    const bool cdn = entry.UsesContentServers();
    if (cdn && index >= static_cast<int>(m_Servers.size())) {
        const bool none = m_Servers.empty();
        if (GetConsole() != nullptr)
            GetConsole()->Log(
                Utils::BaseConsole::Warning, "DLC::Download('<red>failed</>', '<red>%s</>', '<red>%s</>')",
                entry.GetName().c_str(), none ? "DLC::Result::ServersNotExist" : "DLC::Result::EndOfServers");
        return none ? ServersNotExist : EndOfServers;
    }
    const Server* server = entry.GetServer() != nullptr
                               ? entry.GetServer()
                               : (GetSession() != nullptr ? GetSession()->GetServer() : nullptr);
    if (!cdn && server == nullptr)
        return EndOfServers;
    // No port is added: a content server names its own in the host text.
    const std::string host = cdn ? m_Servers[static_cast<size_t>(index)] : server->GetHost();
    const std::string scheme = server != nullptr && server->IsSecure() ? "https" : "http";
    std::string url = host;
    if (url.compare(0, scheme.size(), scheme) != 0)
        url = scheme + "://" + host;
    if (url.empty() || url.back() != '/')
        url += '/';
    if (server != nullptr && !server->GetPath().empty())
        url += server->GetPath() + "/";
    url += entry.GetPath() + "/" + entry.GetName();
    const std::string target = "/" + std::string(kContentFolder) + entry.GetName();
    const uint64_t size = entry.GetSize() > 0 ? static_cast<uint64_t>(entry.GetSize()) : 0;

    int id = -1;
    {
        std::lock_guard<std::mutex> lock(m_StartMutex);
        id = portable ? GetUtils()->DownloadFileCurl(this, url, target, size)
                      : GetUtils()->DownloadFile(this, url, target, size);
    }
    if (id < 0)
        return cdn ? StartDownload(entry, listener, index + 1, false) : EndOfServers;
    auto info = std::make_shared<DownloadInfo>();
    info->entry = std::make_unique<DLCFile>(entry);
    info->listener = listener;
    info->serverIndex = index;
    info->pausedRetries = pausedRetries;
    m_Downloads[id] = std::move(info);
    return OK;
}

void DLC::SetProgress(int id, uint64_t done, uint64_t total)
{
    std::lock_guard<std::mutex> lock(m_ProgressMutex);
    Progress& progress = m_Progress[id];
    if (progress.done != done) {
        progress.done = done;
        progress.total = total;
        progress.changed = true;
    }
}

void DLC::Update(float)
{
    std::lock_guard<std::mutex> lock(m_ProgressMutex);
    for (auto& [id, progress] : m_Progress) {
        if (!progress.changed)
            continue;
        const auto download = m_Downloads.find(id);
        if (download == m_Downloads.end())
            continue;
        download->second->UpdateProgress(this, id, progress.done, progress.total);
        progress.changed = false;
    }
}

void DLC::EraseProgress(int id)
{
    std::lock_guard<std::mutex> lock(m_ProgressMutex);
    m_Progress.erase(id);
}

void DLC::OnFail(int id, Utils::DownloadListener::Error error)
{
    if (GetManager() == nullptr || !GetManager()->IsStarted())
        return;
    std::weak_ptr<DLC*> life = m_Life;
    Dispatch([life, id, error](Object*) {
        if (std::shared_ptr<DLC*> self = life.lock())
            (*self)->OnTransferFailed(id, error);
    });
    EraseProgress(id);
}

void DLC::OnFinish(int id)
{
    if (GetManager() == nullptr || !GetManager()->IsStarted())
        return;
    std::weak_ptr<DLC*> life = m_Life;
    Dispatch([life, id](Object*) {
        if (std::shared_ptr<DLC*> self = life.lock())
            (*self)->OnTransferFinished(id);
    });
    EraseProgress(id);
}

void DLC::ClearDownloading(const std::string& name)
{
    if (DLCFile* entry = FindFile(name.c_str()))
        entry->SetDownloading(false);
}

void DLC::OnTransferFailed(int id, Utils::DownloadListener::Error error)
{
    const auto it = m_Downloads.find(id);
    if (it == m_Downloads.end())
        return;
    std::shared_ptr<DownloadInfo> info = it->second;
    m_Downloads.erase(it);
    const DLCFile& copy = *info->entry;
    const bool paused = GetManager() != nullptr && GetManager()->IsPaused();
    // While paused the same server is tried again a few times, later each time, before the client
    // moves on as it does in the foreground.
    if (paused && error != Utils::DownloadListener::Other && info->pausedRetries < kPausedRetries) {
        RetryPaused(info, error);
        return;
    }
    Result result = EndOfServers;
    if (copy.UsesContentServers() && copy.GetServer() == nullptr)
        result = StartDownload(copy, info->listener, info->serverIndex + 1, false);
    if (result == OK)
        return;
    ClearDownloading(copy.GetName());
    if (GetUtils() != nullptr)
        GetUtils()->CheckInternetConnection(false);
    if (info->listener != nullptr) {
        info->entry->SetStatus(result);
        info->listener->OnFail(info->entry.get(), error);
    }
}

void DLC::RetryPaused(const std::shared_ptr<DownloadInfo>& info, Utils::DownloadListener::Error error)
{
    const uint64_t delay = kPausedRetryDelayMs << info->pausedRetries;
    std::weak_ptr<DLC*> life = m_Life;
    Manager* manager = GetManager();
    GetUtils()->PostWork(
        [manager, life, info, error] {
            manager->Dispatch([life, info, error](Object*) {
                std::shared_ptr<DLC*> self = life.lock();
                if (!self)
                    return;
                DLC& dlc = **self;
                const DLCFile& copy = *info->entry;
                const Result result = dlc.StartDownload(copy, info->listener, info->serverIndex, false,
                                                        info->pausedRetries + 1);
                if (result == OK)
                    return;
                dlc.ClearDownloading(copy.GetName());
                if (info->listener != nullptr) {
                    info->entry->SetStatus(result);
                    info->listener->OnFail(info->entry.get(), error);
                }
            });
        },
        delay);
}

void DLC::OnTransferFinished(int id)
{
    const auto it = m_Downloads.find(id);
    if (it == m_Downloads.end())
        return;
    std::shared_ptr<DownloadInfo> info = it->second;
    m_Downloads.erase(it);
    // No progress reaches the listener after the transfer has ended.
    info->progressToken.reset();
    const DLCFile& copy = *info->entry;
    // More bytes than the list gives are not the listed file, however they unpack.
    if (copy.GetSize() > 0 && GetUtils() != nullptr) {
        std::error_code error;
        const uintmax_t received =
            std::filesystem::file_size(GetUtils()->GetStoragePath() + ContentPath(copy.GetName()), error);
        if (!error && received > static_cast<uintmax_t>(copy.GetSize())) {
            OnVerificationFailed(info, "its " + std::to_string(received) + " bytes pass the listed " +
                                           std::to_string(copy.GetSize()));
            return;
        }
    }
    const uint64_t limit =
        copy.GetUnpackedSize() > 0 ? static_cast<uint64_t>(copy.GetUnpackedSize()) : kDefaultUnpackedLimit;
    std::weak_ptr<DLC*> life = m_Life;
    Utils::AddZipArchiverRequest(
        *m_ZipArchive, this, ContentPath(copy.GetName()), kContentFolder, true,
        [life, info](Utils::ZipArchive::Result result) {
            if (std::shared_ptr<DLC*> self = life.lock())
                (*self)->OnUnpacked(info, static_cast<int32_t>(result));
        },
        limit);
}

void DLC::OnUnpacked(const std::shared_ptr<DownloadInfo>& info, int32_t result)
{
    const std::string name = info->entry->GetName();
    if (result == 0) {
        std::weak_ptr<DLC*> life = m_Life;
        CheckAsync(name.c_str(), [life, info](DLCFile* entry, bool intact) {
            std::shared_ptr<DLC*> self = life.lock();
            if (!self)
                return;
            if (entry == nullptr || !intact) {
                (*self)->OnVerificationFailed(info, "its hash does not match the list");
                return;
            }
            entry->SetDownloading(false);
            if (info->listener != nullptr)
                info->listener->OnFinish(entry);
        });
        return;
    }
    if (result == Utils::ZipArchive::WriteFailed) {
        // The archive goes too: it takes the room the device lacks.
        RemoveDownloaded(name);
        DLCFile* entry = FindFile(name.c_str());
        if (entry != nullptr)
            entry->SetDownloading(false);
        if (info->listener != nullptr) {
            DLCFile* told = entry != nullptr ? entry : info->entry.get();
            told->SetStatus(NotEnoughSpace);
            told->SetFailureReason(UnpackFailure(result));
            info->listener->OnFail(told, Utils::DownloadListener::FileError);
        }
        return;
    }
    OnVerificationFailed(info, UnpackFailure(result));
}

void DLC::RemoveDownloaded(const std::string& name)
{
    if (GetUtils() == nullptr)
        return;
    const std::string storage = GetUtils()->GetStoragePath();
    Utils::Utils::RemoveFile(storage + ContentPath(name));
    Utils::Utils::RemoveFile(storage + GetLocalPath(name));
}

void DLC::OnVerificationFailed(const std::shared_ptr<DownloadInfo>& info, const std::string& reason)
{
    const std::string name = info->entry->GetName();
    RemoveDownloaded(name);
    DLCFile* entry = FindFile(name.c_str());
    // A new list dropped the entry, and the game's concern with the file went with it.
    if (entry == nullptr)
        return;
    Result result = EndOfServers;
    if (entry->UsesContentServers() && entry->GetServer() == nullptr)
        result = StartDownload(*entry, info->listener, info->serverIndex + 1, false);
    if (result == OK)
        return;
    entry->SetDownloading(false);
    if (info->listener != nullptr) {
        entry->SetStatus(Unknown);
        entry->SetFailureReason(reason);
        info->listener->OnFail(entry, Utils::DownloadListener::Other);
    }
}
}
}
