// The game's side of the game services' downloadable content, owned by the server manager, which
// makes it only when there is a game-services client. It keeps the game configuration current
// (checked against the content list, downloaded when missing, parsed, installed, retried for a
// while with the client's back-off) and each downloadable location's package files: their states
// and progress, downloads (failed ones retried with the same back-off),
// checks against the list's hashes, and the package mounted in front of the file system. Main
// thread only: the content context calls the listener operations and the check callback there.
#pragma once

#include "Nimbrel/Utils/DownloadListener.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CVolumePkf_Ios;

namespace Nimbrel::Context
{
class DLC;
class DLCFile;
}

namespace Skyhaul
{
class DLC_Helper : public Nimbrel::Utils::DownloadListener
{
public:
    enum PackageState : int32_t
    {
        Unchecked = 0,
        Ready = 2,
        Missing = 3,
        Downloading = 4,
        Failed = 5,
    };

    // One package file of a location, named by its content-list entry.
    struct PackageRecord
    {
        std::string name;
        int64_t received = 0;
        int64_t size = 0;
        PackageState state = Unchecked;
        // Failed downloads in a row, and the seconds left before the next automatic attempt.
        int32_t failures = 0;
        float retryWait = 0.0f;
    };

    static constexpr const char* kGameConfigFile = "game-config.json";
    static constexpr const char* kGameConfigEntry = "game-config.json.zip";
    // Accumulated retry time after which a failed configuration download stops the retries.
    static constexpr float kRetryLimit = 20.0f;
    static constexpr int32_t kLastPackageLocation = 99;

    // On the client's content context, which must outlive the helper's use of it; it must not be null.
    explicit DLC_Helper(Nimbrel::Context::DLC* owner);
    ~DLC_Helper() override;
    DLC_Helper(const DLC_Helper&) = delete;
    DLC_Helper& operator=(const DLC_Helper&) = delete;

    // The helper the server manager made, null when there is none; not owned.
    static DLC_Helper* GetInstance();
    static void SetInstance(DLC_Helper* instance);
    Nimbrel::Context::DLC* GetOwner() const { return m_Owner; }

    // Once per frame: a requested configuration retry, the retry clock, the failed package downloads
    // while connected, the staged progress, and the unmounted volumes the loader is done with.
    void Update(float dt);

    // Game configuration.
    void CheckDownloadParseGameConfig();
    void OnGameConfigChecked(Nimbrel::Context::DLCFile* file, bool ok);
    bool IsGameConfigLoaded() const { return m_Loaded; }
    bool IsGameConfigChecking() const { return m_Checking; }
    bool IsGameConfigRetryPending() const { return m_RetryTimerRunning; }
    bool IsGameConfigRetryRequested() const { return m_RetryRequested; }
    float GetRetryTime() const { return m_RetryTime; }
    // Seconds left before the configuration may be checked again after a failure.
    float GetRetryWait() const { return m_RetryWait; }
    // Installs the local "game-config.json"; false, with the error recorded and a retry requested,
    // when it cannot be read, parsed or installed.
    bool ParseGameConfig();
    // The installed document's "startvalues" to the player data; without a document, a new check.
    static void ApplyStartValues();

    // Location packages.
    void ParseLocationPackages();
    void VerifyAllLocations();
    // verifyHashes hashes every listed local copy: not for per-frame code.
    bool IsLocationReady(int32_t location, bool verifyHashes = false);
    bool IsLocationDownloading(int32_t location) const;
    int32_t GetDownloadPercent(int32_t location) const;
    void DownloadLocation(int32_t location, bool force);
    // Whether the location's content can be used now: mounts "DLC_LOC%02d" when both its files are
    // present, keeping a mounted package that no finished download has replaced.
    bool MountLocation(int32_t location);
    int32_t GetPackageLocation(const std::string& name) const;
    const PackageRecord* FindPackage(const std::string& name) const;
    // The location's records, null for a location without a list.
    const std::vector<PackageRecord>* GetLocationPackages(int32_t location) const;

    // Packages by name, relative to the local content folder; a name that could leave it is refused.
    bool HasLocalFile(const std::string& name) const;
    // False when the name is refused or the archive cannot be mounted (the reason is logged).
    bool MountPackage(const std::string& name);
    bool IsPackageMounted(const std::string& name) const;
    void UnmountPackage(const std::string& name);
    CVolumePkf_Ios* GetPackageVolume(const std::string& name) const;
    // Unmounted volumes waiting for the background loader to finish before they are deleted.
    size_t GetRetiredVolumeCount() const { return m_RetiredVolumes.size(); }

    void OnFail(Nimbrel::Context::DLCFile* file, Error error) override;
    void OnProgress(Nimbrel::Context::DLCFile* file, uint64_t done, uint64_t total) override;
    void OnFinish(Nimbrel::Context::DLCFile* file) override;

    // Crash-reporter keys and a non-fatal error for the file, and the "ERROR"/"dlc" telemetry line.
    static void ReportError(const Nimbrel::Context::DLCFile& file, Error error);

private:
    struct MountedPackage
    {
        std::string path;
        std::unique_ptr<CVolumePkf_Ios> volume;
        // One of the package's files finished a download after the volume was mounted.
        bool replaced = false;
    };

    // The entry's local copy is there: loaded, unless it cannot be installed; a copy that cannot is
    // removed, so that it is read once per download, and an installed document stays in use.
    bool InstallLocalGameConfig();
    void StartGameConfigCheck();
    // Counts a failure of the configuration and starts the client's back-off before the next check.
    void BackOffGameConfig();
    void OnGameConfigParseFailed(const char* reason);
    void ReloadConfigReaders();
    void OnGameConfigFailed(const Nimbrel::Context::DLCFile& file, Error error);
    void OnPackageFailed(const Nimbrel::Context::DLCFile& file, Error error);
    void RetryFailedDownloads(float dt);
    void ApplyPendingProgress();
    void DeleteRetiredVolumes();
    PackageRecord* FindRecord(const std::string& name);
    std::vector<MountedPackage>::iterator FindMounted(const std::string& path);
    std::vector<MountedPackage>::const_iterator FindMounted(const std::string& path) const;
    void Retire(std::vector<MountedPackage>::iterator entry);
    std::string LocalPath(const std::string& name) const;
    bool IsConnected() const;

    Nimbrel::Context::DLC* m_Owner;
    std::vector<MountedPackage> m_Mounted;
    std::vector<std::unique_ptr<CVolumePkf_Ios>> m_RetiredVolumes;
    std::map<std::string, int64_t> m_PendingProgress;
    std::map<int32_t, std::vector<PackageRecord>> m_Packages;
    std::vector<std::string> m_RetryList;
    bool m_Loaded = false;
    bool m_Checking = false;
    bool m_RetryTimerRunning = false;
    bool m_RetryRequested = false;
    float m_RetryTime = 0.0f;
    int32_t m_ConfigFailures = 0;
    float m_RetryWait = 0.0f;
    // The check callback runs on the content context's dispatcher: it holds this weakly.
    std::shared_ptr<DLC_Helper*> m_Life;
};
}
