// Platform services over the client's platform interface, files through the standard library.
#include "Nimbrel/Utils/Utils.h"

#include "Nimbrel/Commands/BaseCommand.h"
#include "Nimbrel/Commands/Refresh.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Platform/Platform.h"
#include "Nimbrel/Utils/AppCheck_private.h"
#include "Nimbrel/Utils/BackgroundTask.h"
#include "Nimbrel/Utils/BaseConsole.h"
#include "Nimbrel/Utils/UserAuthDelegate.h"
#include "Nimbrel/Utils/UserNotificationDelegate.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "Nimbrel/Utils/WorkQueue.h"
#include "Plinth/MD5.h"
#include "Plinth/Thread.h"

#include <nlohmann/json.hpp>

#include <nettle/sha1.h>

#include <filesystem>
#include <mutex>
#include <sys/statvfs.h>
#include <system_error>

namespace Nimbrel
{
namespace Utils
{
namespace
{
namespace fs = std::filesystem;

constexpr const char* kTeamWarning =
    "Call Nimbrel::Utils::SetTeamIdentifier(..) or set Device identifier to manager settings.";
constexpr size_t kHashChunk = 4096;
// Off the phone the prober's and pings' sites are configuration; these are the defaults a release
// build probes.
const char* const kDefaultPingUrls[] = {"http://www.example.com/", "http://www.example.net/",
                                        "http://www.example.org/"};

constexpr int32_t kProbePort = 443;

std::atomic<Utils*> s_Current{nullptr};

std::vector<Utils::ProbeHost> DefaultProbeHosts()
{
    std::vector<Utils::ProbeHost> hosts;
    for (const std::string url : kDefaultPingUrls) {
        const size_t begin = url.find("://") + 3;
        hosts.emplace_back(url.substr(begin, url.find_first_of(":/", begin) - begin), kProbePort);
    }
    return hosts;
}

struct ProcessTexts
{
    std::mutex mutex;
    std::string teamIdentifier;
    std::string attribution;
};

ProcessTexts& Texts()
{
    static ProcessTexts texts;
    return texts;
}

std::string FileMD5(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return std::string();
    Plinth::MD5 md5;
    md5.Init();
    uint8_t chunk[kHashChunk];
    for (;;) {
        const size_t read = std::fread(chunk, 1, sizeof chunk, file);
        if (read == 0)
            break;
        md5.Update(chunk, static_cast<int32_t>(read));
    }
    std::fclose(file);
    uint8_t digest[Plinth::MD5::kDigestSize];
    md5.Final(digest);
    return LowerHex(digest, sizeof digest);
}

}

Utils::Utils(const Object* owner, Platform::IPlatform& platform)
    : Object(owner), m_Platform(platform),
      m_PingUrls(std::begin(kDefaultPingUrls), std::end(kDefaultPingUrls)), m_ProbeHosts(DefaultProbeHosts()),
      m_WorkQueue(std::make_unique<WorkQueue>(platform))
{
    m_Platform.SetReachabilityCallback([this] { CheckInternetConnection(false); });
    m_Helper = std::make_unique<UtilsHelper>(this);
    s_Current.store(this);
    m_AppCheckLink = std::make_shared<AppCheckLink>();
    m_AppCheckLink->owner = this;
    UserNotificationDelegate& notifications = UserNotificationDelegate::Get();
    m_Platform.SetNotificationDelegate(&notifications);
    m_Platform.AddNotificationCategory(UserNotificationDelegate::kCategory);
    // Answers that came before this client wait for it; the flush is due at the manager's update.
    m_WorkQueue->Post(
        [this] {
            DispatchToMain([] { UserNotificationDelegate::Get().DispatchPendingNotificationsActions(); });
        },
        UserNotificationDelegate::kDispatchDelayMs);
    // The sign-in delegate is the process's, made with its first client.
    UserAuthDelegate::Get();
}

Utils::~Utils()
{
    {
        // An attestation answer still to come finds no object to report to.
        std::lock_guard<std::mutex> lock(m_AppCheckLink->mutex);
        m_AppCheckLink->owner = nullptr;
    }
    // The workers use the network state and the settings; none may outlive them.
    WaitForTransfers();
    // A ping reports through the manager and logs to the platform: none may outlive this object.
    EndPings();
    m_WorkQueue.reset();
    m_Platform.SetReachabilityCallback(nullptr);
    m_Platform.SetNotificationDelegate(nullptr);
    // The sign-ins still waiting end with the current client, which started them.
    if (s_Current.load() == this)
        UserAuthDelegate::Get().dispatcher()->Clear();
    m_Helper.reset();
    Utils* self = this;
    s_Current.compare_exchange_strong(self, nullptr);
}

void Utils::Setup(const Object* source)
{
    Object::Setup(source);
    m_AttachedManager.store(m_Manager);
    if (m_Manager != nullptr && !m_AttributionStarted) {
        m_AttributionStarted = true;
        m_WorkQueue->Post([this] { PollAttributionOnQueue(); });
    }
}

Utils* Utils::GetCurrent()
{
    return s_Current.load();
}

void Utils::SetStoredString(const std::string& key, const std::string& value)
{
    m_Platform.SetStoredString(key, value);
}

void Utils::SetStoredStrings(const std::map<std::string, std::string>& values)
{
    m_Platform.SetStoredStrings(values);
}

std::string Utils::GetStoredString(const std::string& key) const
{
    return m_Platform.GetStoredString(key);
}

void Utils::RemoveStoredString(const std::string& key)
{
    m_Platform.RemoveStoredString(key);
}

void Utils::SetProtectedString(const std::string& key, const std::string& value)
{
    m_Platform.SetProtectedString(key, value);
}

std::string Utils::GetProtectedString(const std::string& key) const
{
    return m_Platform.GetProtectedString(key);
}

void Utils::RemoveProtectedString(const std::string& key)
{
    m_Platform.RemoveProtectedString(key);
}

std::string Utils::GetBundleIdentifier() const
{
    return m_Platform.GetBundleIdentifier();
}

std::string Utils::GetBundleShortVersion() const
{
    return m_Platform.GetGameVersion();
}

int Utils::GetBundleVersion() const
{
    return m_Platform.GetGameBuild();
}

std::string Utils::GetDeviceModel() const
{
    return m_Platform.GetDeviceModel();
}

std::string Utils::GetOSVersion() const
{
    return m_Platform.GetOsVersion();
}

std::string Utils::GetCountryCode() const
{
    return m_Platform.GetDeviceRegion();
}

std::string Utils::GetLanguage() const
{
    return m_Platform.GetDeviceLanguage();
}

bool Utils::IsPhone() const
{
    return m_Platform.IsPhone();
}

std::string Utils::GetVendorId() const
{
    return m_Platform.GetVendorIdentifier();
}

std::string Utils::GetAdvertisingId() const
{
    return m_Platform.GetAdvertisingIdentifier();
}

void Utils::SetTeamIdentifier(const std::string& identifier)
{
    std::lock_guard<std::mutex> lock(Texts().mutex);
    Texts().teamIdentifier = identifier;
}

std::string Utils::GetDeviceId()
{
    std::string team;
    {
        std::lock_guard<std::mutex> lock(Texts().mutex);
        team = Texts().teamIdentifier;
    }
    // The protected store stands for the keychain item "VADI" of the team's access group.
    const std::string item = std::string(kDeviceIdItem) + ":" + team + ".com.harbrook";
    auto warn = [this] {
        if (GetConsole() != nullptr)
            GetConsole()->Log(BaseConsole::Warning, "%s", kTeamWarning);
    };
    if (!team.empty()) {
        std::string kept = m_Platform.GetProtectedString(item);
        if (!kept.empty())
            return kept;
    } else {
        warn();
    }
    const std::string vendor = GetVendorId();
    if (vendor.empty())
        return std::string();
    const std::string id = GetSHA1(vendor.data(), vendor.size());
    if (!team.empty())
        m_Platform.SetProtectedString(item, id);
    else
        warn();
    return id;
}

std::string Utils::GetFolder(int location) const
{
    return location == 1 ? m_Platform.GetCachesFolder() : m_Platform.GetDocumentsFolder();
}

std::string Utils::GetStoragePath() const
{
    const Context::Settings* settings = GetSettings();
    return GetFolder(settings != nullptr ? settings->GetDLCLocation() : 0);
}

void Utils::MoveDLCFolder()
{
    const Context::Settings* settings = GetSettings();
    const int location = settings != nullptr ? settings->GetDLCLocation() : 0;
    const fs::path target = GetFolder(location) + kContentFolder;
    const fs::path old = GetFolder(location == 1 ? 0 : 1) + kContentFolder;
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(old, error)))
        return;
    // Both locations in one folder: there is nothing to move, and deleting would lose the content.
    if (fs::equivalent(old, target, error))
        return;
    fs::create_directories(target, error);
    std::vector<fs::path> entries;
    for (fs::recursive_directory_iterator it(old, error), end; !error && it != end; it.increment(error))
        entries.push_back(it->path());
    for (const fs::path& entry : entries) {
        // A folder moved earlier took this entry along.
        if (!fs::exists(fs::symlink_status(entry, error)))
            continue;
        const fs::path destination = target / entry.lexically_relative(old);
        // rename would replace an existing file; the file already in the storage path wins.
        if (fs::exists(fs::symlink_status(destination, error)))
            continue;
        fs::rename(entry, destination, error);
    }
    fs::remove_all(old, error);
}

void Utils::CreateDirectory(const std::string& path)
{
    std::error_code error;
    fs::create_directories(path, error);
}

FILE* Utils::OpenFile(const std::string& path, const char* mode)
{
    return std::fopen(path.c_str(), mode);
}

int Utils::RemoveFile(const std::string& path)
{
    return std::remove(path.c_str()) == 0 ? 0 : -1;
}

uint64_t Utils::GetFreeDiskSpace() const
{
    return GetFreeDiskSpace(GetStoragePath());
}

uint64_t Utils::GetFreeDiskSpace(const std::string& path)
{
    struct statvfs info
    {
    };
    if (::statvfs(path.c_str(), &info) != 0)
        return 0;
    return static_cast<uint64_t>(info.f_bavail) * static_cast<uint64_t>(info.f_frsize);
}

std::string Utils::GetFileMD5(const std::string& relativePath) const
{
    return FileMD5(GetStoragePath() + "/" + relativePath);
}

void Utils::GetFileMD5Async(const std::string& relativePath, std::function<void(const std::string&)> callback)
{
    // The path is taken now: the settings belong to the main thread.
    const std::string path = GetStoragePath() + "/" + relativePath;
    m_WorkQueue->Post([this, path, callback = std::move(callback)] {
        const std::string digest = FileMD5(path);
        Dispatch([callback, digest](Object*) { callback(digest); });
    });
}

std::string Utils::GetSHA1(const void* bytes, size_t length)
{
    sha1_ctx context;
    sha1_init(&context);
    sha1_update(&context, length, static_cast<const uint8_t*>(bytes));
    uint8_t digest[SHA1_DIGEST_SIZE];
    sha1_digest(&context, sizeof digest, digest);
    return LowerHex(digest, sizeof digest);
}

void Utils::PostWork(std::function<void()> job, uint64_t delayMs)
{
    m_WorkQueue->Post(std::move(job), delayMs);
}

bool Utils::DispatchToMain(std::function<void()> job)
{
    Manager* manager = m_AttachedManager.load();
    if (manager == nullptr)
        return false;
    manager->Dispatch([job = std::move(job)](Object*) { job(); });
    return true;
}

void Utils::RegisterForRemoteNotifications()
{
    if (Utils* client = GetCurrent())
        UserNotificationDelegate::Get().RegisterForRemoteNotifications(client->m_Platform);
}

uint64_t Utils::GetUptime() const
{
    return m_Platform.GetUptimeMs();
}

void Utils::PrintLog(const std::string& line)
{
    m_Platform.PrintLog(line);
}

void Utils::OpenUrl(const std::string& url)
{
    if (!m_Platform.OpenUrl(url))
        m_Platform.PrintLog("Could not open " + url);
}

nlohmann::json Utils::ToJson() const
{
    nlohmann::json report = nlohmann::json::object();
    report["inet"] = static_cast<int32_t>(m_Helper->GetState());
    report["clock"] = m_Helper->CheckDeviceClock();
    report["stoff"] = m_Helper->GetServerTimeOffset();
    report["free"] = GetFreeDiskSpace();
    report["xfers"] = GetRunningTransferCount();
    nlohmann::json pings = nlohmann::json::array();
    for (const auto& [host, ms] : m_Helper->GetPingResults())
        pings.push_back({host, ms});
    report["pings"] = std::move(pings);
    return report;
}

void Utils::CanOpenUrlAsync(const std::string& url, std::function<void(bool)> callback)
{
    Dispatch([this, url, callback = std::move(callback)](Object*) { callback(m_Platform.CanOpenUrl(url)); });
}

bool Utils::ExecuteBackgroundTask(BackgroundTask* task)
{
    const uint64_t handle = m_Platform.BeginBackgroundTask();
    task->SetTaskHandle(handle);
    std::shared_ptr<BackgroundTask::Life> life = task->GetLife();
    if (handle != Platform::IPlatform::kInvalidTask) {
        m_WorkQueue->Post(
            [this, task, handle, life] {
                std::lock_guard<std::mutex> lock(life->mutex);
                if (life->alive && task->ClearTaskHandle(handle))
                    m_Platform.EndBackgroundTask(handle);
            },
            m_Platform.GetBackgroundTaskExpiryMs());
    }
    const int64_t delay = task->GetDelay();
    m_WorkQueue->Post(
        [this, task, life] {
            // A task destroyed before its delay ran out runs nothing; one destroyed while it runs
            // waits for it.
            std::lock_guard<std::mutex> lock(life->mutex);
            if (life->alive)
                RunBackgroundTask(task);
        },
        delay > 0 ? static_cast<uint64_t>(delay) : 0);
    return true;
}

void Utils::RunBackgroundTask(BackgroundTask* task)
{
    const uint64_t handle = task->GetTaskHandle();
    if (handle == Platform::IPlatform::kInvalidTask)
        return;
    BackgroudTaskListener* listener = task->GetTaskListener();
    if (listener == nullptr) {
        if (task->ClearTaskHandle(handle))
            m_Platform.EndBackgroundTask(handle);
        return;
    }
    m_BackgroundWorkRunning.store(true, std::memory_order_release);
    listener->OnExecute([this, task, handle] {
        m_BackgroundWorkRunning.store(false, std::memory_order_release);
        Plinth::WakeWaiters();
        if (task->ClearTaskHandle(handle))
            m_Platform.EndBackgroundTask(handle);
    });
}

bool Utils::EndBackgroundTask(BackgroundTask* task, bool wait)
{
    const uint64_t handle = task->GetTaskHandle();
    if (handle == Platform::IPlatform::kInvalidTask)
        return true;
    if (task->ClearTaskHandle(handle))
        m_Platform.EndBackgroundTask(handle);
    if (wait)
        Plinth::WaitUntil([this] { return !m_BackgroundWorkRunning.load(std::memory_order_acquire); });
    return true;
}

bool Utils::PollAttribution()
{
    // There is no attribution client off the phone: the attribution is known to be absent.
    return true;
}

std::string Utils::GetAttribution()
{
    std::lock_guard<std::mutex> lock(Texts().mutex);
    return Texts().attribution;
}

void Utils::PollAttributionOnQueue()
{
    if (!PollAttribution()) {
        m_WorkQueue->Post([this] { PollAttributionOnQueue(); }, kAttributionPollMs);
        return;
    }
    Manager* manager = m_AttachedManager.load();
    if (manager == nullptr)
        return;
    manager->Dispatch([](Object* client) {
        auto* refresh = client->GetManager()->GetCommand<Commands::Refresh>();
        if (refresh != nullptr)
            refresh->Send(false);
        if (client->GetSession() != nullptr)
            client->GetSession()->Send(kRefreshSendDelayMs);
    });
}

bool Utils::InitiateOnDeviceConversionMeasurement(const std::string& email)
{
    return m_Platform.StartConversionMeasurement(email);
}

void Utils::CheckInternetConnection(bool force)
{
    const Context::Settings* settings = GetSettings();
    if (force || settings == nullptr || !settings->IsCheckInternetConnection())
        UpdateReachabilityFromFlags();
    else
        m_Helper->CheckInternetConnection();
}

void Utils::UpdateReachabilityFromFlags()
{
    if ((m_Platform.GetReachabilityFlags() & Platform::IPlatform::kReachable) != 0)
        m_Helper->SetConnected();
    else
        m_Helper->SetDisconnected();
}
}
}
