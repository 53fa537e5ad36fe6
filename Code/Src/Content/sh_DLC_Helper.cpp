// The content helper's configuration cycle, its listener operations and its error reports.
#include "Src/Content/sh_DLC_Helper.h"

#include "Nimbrel/Context/DLC.h"
#include "Nimbrel/Context/DLCFile.h"
#include "Nimbrel/Context/Server.h"
#include "Nimbrel/Utils/Backoff.h"
#include "Nimbrel/Utils/Utils.h"
#include "Plinth/CString.h"
#include "Plinth/JsonInput.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "Src/Achievements/sh_AchievementManager.h"
#include "Src/Analytics/sh_CrashReport.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Social/sh_FriendsManager.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/Utilities/sh_Json.h"
#include "Src/sh_GameData.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>

namespace Skyhaul
{
namespace
{
DLC_Helper* g_DLC_Helper = nullptr;

// Popups of the dialog manager's table that a failed package download shows.
constexpr int kPopupDlcFailedSize = 2;
constexpr int kPopupDownloadFailed = 3;
constexpr int kPopupNetworkError = 7;
constexpr int kPopupRequestNotResponding = 11;

// The content list's result codes by name; null for a code without one.
const char* ContentResultName(int32_t result)
{
    static constexpr const char* kNames[] = {"OK",           "FileNotFound",    "AlreadyDownloading",
                                             "EndOfServers", "ServersNotExist", "NotEnoughSpace",
                                             "None",         "Unknown"};
    return result >= 0 && result < static_cast<int32_t>(std::size(kNames)) ? kNames[result] : nullptr;
}

// A start value that is not a number in the 32-bit range counts as absent.
int32_t ReadStartValue(const nlohmann::json& values, const char* name)
{
    int32_t value = 0;
    Json::ReadInt32(Json::GetOrNull(values, name), value);
    return value;
}

// Why a download failed, for the log line: the content context's refusal, else the transfer's error.
std::string FailureReason(const Nimbrel::Context::DLCFile& file,
                          Nimbrel::Utils::DownloadListener::Error error)
{
    if (!file.GetFailureReason().empty())
        return file.GetFailureReason();
    static constexpr const char* kErrors[] = {"it cannot be stored on the device",
                                              "there is no connection",
                                              "the request timed out",
                                              "the connection failed",
                                              "the host is not found",
                                              "the transfer failed"};
    const int index = static_cast<int>(error);
    return index >= 0 && index < static_cast<int>(std::size(kErrors)) ? kErrors[index] : "an unknown error";
}

void ShowDownloadPopup(int id)
{
    if (DialogManager* dialogs = DialogManager::GetInstance())
        dialogs->ShowPopup(id);
}
}

DLC_Helper::DLC_Helper(Nimbrel::Context::DLC* owner)
    : m_Owner(owner), m_Life(std::make_shared<DLC_Helper*>(this))
{
    if (!m_Owner)
        PLINTH_FATAL("%s", "The content helper needs the game-services client's content context");
}

DLC_Helper::~DLC_Helper()
{
    *m_Life = nullptr;
    if (g_DLC_Helper == this)
        g_DLC_Helper = nullptr;
    for (MountedPackage& entry : m_Mounted) {
        if (Plinth::VirtualFileSystem::IsMounted(entry.volume.get()))
            Plinth::VirtualFileSystem::Unmount(entry.volume.get());
    }
}

DLC_Helper* DLC_Helper::GetInstance()
{
    return g_DLC_Helper;
}

void DLC_Helper::SetInstance(DLC_Helper* instance)
{
    g_DLC_Helper = instance;
}

bool DLC_Helper::IsConnected() const
{
    const Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    return bridge && bridge->IsInternetConnected() && bridge->IsSessionAlive();
}

void DLC_Helper::Update(float dt)
{
    m_RetryWait = std::max(0.0f, m_RetryWait - dt);
    if (!m_Loaded && m_RetryRequested && m_RetryWait <= 0.0f && IsConnected()) {
        CheckDownloadParseGameConfig();
        m_RetryRequested = false;
    }
    if (m_RetryTimerRunning)
        m_RetryTime += dt;
    if (!m_RetryList.empty())
        RetryFailedDownloads(dt);
    ApplyPendingProgress();
    DeleteRetiredVolumes();
}

void DLC_Helper::CheckDownloadParseGameConfig()
{
    // Readers without a document call this every frame: a check under way answers them too, and
    // after a failure the next check waits for the back-off.
    if (m_Checking)
        return;
    if (m_RetryWait > 0.0f) {
        m_RetryRequested = true;
        return;
    }
    StartGameConfigCheck();
}

void DLC_Helper::StartGameConfigCheck()
{
    m_Loaded = false;
    m_Checking = true;
    const Nimbrel::Context::DLCFile* entry = m_Owner->FindFile(kGameConfigEntry);
    const std::string hash = entry ? entry->GetHash() : std::string();
    std::weak_ptr<DLC_Helper*> life = m_Life;
    m_Owner->CheckAsync(kGameConfigEntry, [life, hash](Nimbrel::Context::DLCFile* file, bool ok) {
        const std::shared_ptr<DLC_Helper*> helper = life.lock();
        if (!helper || !*helper)
            return;
        // A list that came during the check names another file: check that one.
        if (file && file->GetHash() != hash)
            (*helper)->StartGameConfigCheck();
        else
            (*helper)->OnGameConfigChecked(file, ok);
    });
}

void DLC_Helper::OnGameConfigChecked(Nimbrel::Context::DLCFile* file, bool ok)
{
    if (file && ok) {
        if (!InstallLocalGameConfig())
            return;
        ReloadConfigReaders();
        ApplyStartValues();
        ParseLocationPackages();
        VerifyAllLocations();
        return;
    }
    // A download that cannot start (no such entry in this list) leaves nothing to wait for: the
    // next content list checks again.
    const Nimbrel::Context::DLC::Result result = m_Owner->Download(this, kGameConfigEntry, false);
    if (result != Nimbrel::Context::DLC::OK && result != Nimbrel::Context::DLC::AlreadyDownloading) {
        m_Checking = false;
        const char* name = ContentResultName(result);
        Plinth::Log("DLC_Helper: the game configuration cannot be downloaded (%s)\n",
                    name ? name : "Unknown");
    }
}

bool DLC_Helper::InstallLocalGameConfig()
{
    m_Loaded = true;
    m_Checking = false;
    m_RetryTimerRunning = false;
    if (ParseGameConfig()) {
        m_ConfigFailures = 0;
        m_RetryWait = 0.0f;
        return true;
    }
    Nimbrel::Utils::Utils::RemoveFile(m_Owner->GetDLCPath() + kGameConfigFile);
    if (!GameData::GetGameConfig().is_null()) {
        // The last good document stays in use; the next content list may bring a better one.
        m_Loaded = true;
        m_RetryTimerRunning = false;
        m_RetryRequested = false;
        return false;
    }
    BackOffGameConfig();
    return false;
}

void DLC_Helper::BackOffGameConfig()
{
    ++m_ConfigFailures;
    m_RetryWait = Nimbrel::Utils::Backoff::Seconds(m_ConfigFailures);
}

bool DLC_Helper::ParseGameConfig()
{
    try {
        const std::string path = m_Owner->GetDLCPath() + kGameConfigFile;
        std::ifstream file(path, std::ios::binary);
        if (!file)
            throw std::runtime_error("cannot open " + path);
        nlohmann::json document = Plinth::ParseJson(file, "the game configuration", true);
        // An installed null would count as no document, and ask for the same file again at once.
        if (!document.is_object())
            throw std::runtime_error("the document is not a JSON object but " +
                                     std::string(document.type_name()));
        GameData::SetGameConfig(document);
        return true;
    } catch (const std::exception& error) {
        OnGameConfigParseFailed(error.what());
    } catch (...) {
        // A "GameConfigLoaded" handler runs inside the install and may throw anything.
        OnGameConfigParseFailed("an exception that is not a standard one");
    }
    return false;
}

void DLC_Helper::OnGameConfigParseFailed(const char* reason)
{
    m_Loaded = false;
    m_Checking = false;
    m_RetryTimerRunning = true;
    m_RetryRequested = true;
    Plinth::Log("DLC_Helper: the game configuration is not installed: %s\n", reason);
    CrashReport::RecordError("Game_config_json_exception", reason);
}

void DLC_Helper::ReloadConfigReaders()
{
    if (AchievementManager* achievements = AchievementManager::GetInstance())
        achievements->LoadConfig();
    if (FriendsManager* friends = FriendsManager::GetInstance())
        friends->LoadConfig();
}

void DLC_Helper::ApplyStartValues()
{
    const nlohmann::json& config = GameData::GetGameConfig();
    if (config.is_null()) {
        if (DLC_Helper* helper = GetInstance())
            helper->CheckDownloadParseGameConfig();
        return;
    }
    const nlohmann::json& values = Json::GetOrNull(config, "startvalues");
    if (!values.is_object())
        Plinth::Log(
            "DLC_Helper: the game configuration has no \"startvalues\" object; the start values are 0\n");
    GameData::SetStartValues(ReadStartValue(values, "coins"), ReadStartValue(values, "gems"),
                             ReadStartValue(values, "fuel"), ReadStartValue(values, "smiles"));
}

void DLC_Helper::OnProgress(Nimbrel::Context::DLCFile* file, uint64_t done, uint64_t)
{
    const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    m_PendingProgress[file->GetName()] = static_cast<int64_t>(done < limit ? done : limit);
}

void DLC_Helper::ApplyPendingProgress()
{
    for (const auto& [name, received] : m_PendingProgress) {
        if (PackageRecord* record = FindRecord(name))
            record->received = received;
    }
    m_PendingProgress.clear();
}

void DLC_Helper::OnFinish(Nimbrel::Context::DLCFile* file)
{
    const std::string& name = file->GetName();
    if (name == kGameConfigEntry) {
        if (!InstallLocalGameConfig())
            return;
        ParseLocationPackages();
        VerifyAllLocations();
        ReloadConfigReaders();
        ApplyStartValues();
        return;
    }
    PackageRecord* record = FindRecord(name);
    if (!record)
        return;
    record->state = Ready;
    record->received = 0;
    record->failures = 0;
    record->retryWait = 0.0f;
    const int32_t location = GetPackageLocation(name);
    const auto mounted = FindMounted(LocalPath(CString::Format("DLC_LOC%02d", location).CStr()));
    if (mounted != m_Mounted.end())
        mounted->replaced = true;
    EventHelper::SendEvent("DOWNLOAD_FINISHED", "loc", location);
}

void DLC_Helper::OnFail(Nimbrel::Context::DLCFile* file, Error error)
{
    if (file->GetName() == kGameConfigEntry)
        OnGameConfigFailed(*file, error);
    else
        OnPackageFailed(*file, error);
}

void DLC_Helper::OnGameConfigFailed(const Nimbrel::Context::DLCFile& file, Error error)
{
    m_Loaded = false;
    m_Checking = false;
    m_RetryTimerRunning = true;
    m_RetryRequested = true;
    BackOffGameConfig();
    Plinth::Log("DLC_Helper: %s failed: %s; next attempt in %.0f s\n", file.GetName().c_str(),
                FailureReason(file, error).c_str(), static_cast<double>(m_RetryWait));
    if (m_RetryTime < kRetryLimit)
        return;
    m_RetryTimerRunning = false;
    m_RetryRequested = false;
    ReportError(file, error);
}

void DLC_Helper::OnPackageFailed(const Nimbrel::Context::DLCFile& file, Error error)
{
    float wait = 0.0f;
    if (PackageRecord* record = FindRecord(file.GetName())) {
        record->state = Failed;
        record->received = 0;
        record->retryWait = wait = Nimbrel::Utils::Backoff::Seconds(++record->failures);
        m_RetryList.push_back(file.GetName());
    }
    Plinth::Log("DLC_Helper: %s failed: %s; next attempt in %.0f s\n", file.GetName().c_str(),
                FailureReason(file, error).c_str(), static_cast<double>(wait));
    switch (error) {
    case FileError:
        ShowDownloadPopup(kPopupDlcFailedSize);
        break;
    case NoConnection: {
        const Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
        if (bridge && bridge->IsInternetConnected())
            ShowDownloadPopup(kPopupNetworkError);
        break;
    }
    case TimedOut:
    case HostNotFound:
        ShowDownloadPopup(kPopupRequestNotResponding);
        ReportError(file, error);
        break;
    case ConnectionFailed:
        break;
    case Other:
        ShowDownloadPopup(kPopupDownloadFailed);
        ReportError(file, error);
        break;
    default:
        ReportError(file, error);
        break;
    }
}

void DLC_Helper::ReportError(const Nimbrel::Context::DLCFile& file, Error error)
{
    CrashReport::SetCustomValue("state", file.IsDownloading() ? 1 : 0);
    if (!file.GetHash().empty())
        CrashReport::SetCustomValue("hash", file.GetHash().c_str());
    if (const Nimbrel::Context::Server* server = file.GetServer()) {
        if (!server->GetPath().empty())
            CrashReport::SetCustomValue("serverpath", server->GetPath().c_str());
        if (!server->GetHost().empty())
            CrashReport::SetCustomValue("serveraddress", server->GetHost().c_str());
    }
    if (const char* result = ContentResultName(file.GetStatus()))
        CrashReport::SetCustomValue("failureResult", result);
    CrashReport::RecordError(CString::Format("DLC_Error_%d", static_cast<int>(error)).CStr(),
                             file.GetName().c_str());
    const Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    const std::string platform = bridge ? bridge->GetPlatformName() : "null";
    EventHelper::SendExternalEvent("ERROR", "dlc", "", platform.c_str(), "LOG", static_cast<int32_t>(error));
}
}
