// The content helper's location package lists, their checks and downloads, and the packages it
// mounts in front of the file system.
#include "Src/Content/sh_DLC_Helper.h"

#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Nimbrel/Context/DLC.h"
#include "Nimbrel/Context/DLCFile.h"
#include "Nimbrel/Utils/Backoff.h"
#include "Plinth/CString.h"
#include "Plinth/Log.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "Src/sh_GameData.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <string>

namespace Skyhaul
{
namespace
{
// The location's list of entry names under "DLC"."location", or null when the document has none.
const nlohmann::json* ListedPackages(const nlohmann::json& config, int32_t location)
{
    // Each level must be an object before the next lookup, so a document of the wrong shape gives
    // null just like a missing key. The result points into the document and may be of any type;
    // the caller still has to check that it is a list.
    if (!config.is_object())
        return nullptr;
    const auto dlc = config.find("DLC");
    if (dlc == config.end() || !dlc->is_object())
        return nullptr;
    const auto locations = dlc->find("location");
    if (locations == dlc->end() || !locations->is_object())
        return nullptr;
    // The key is the plain number: location 7 is looked up as "7", although its archive is named
    // "DLC_LOC07".
    const auto list = locations->find(std::to_string(location));
    return list == locations->end() ? nullptr : &*list;
}

// One entry that is not a string spoils the whole list, because reading it as a string later would
// throw. An empty list passes and gives a location with no records.
bool IsListOfNames(const nlohmann::json& list)
{
    if (!list.is_array())
        return false;
    for (const nlohmann::json& name : list) {
        if (!name.is_string())
            return false;
    }
    return true;
}

CString LocationPackageName(int32_t location)
{
    // Pads to two digits: 7 gives "DLC_LOC07", 12 gives "DLC_LOC12".
    return CString::Format("DLC_LOC%02d", location);
}

// True means refused, so callers leave at once; operation only names the caller in the log line.
bool IsRefusedPackageName(const std::string& name, const char* operation)
{
    if (Nimbrel::Context::DLC::IsSafeName(name))
        return false;
    Plinth::Log("DLC_Helper: %s refuses the package name \"%s\", which leaves the content folder\n",
                operation, name.c_str());
    return true;
}
}

void DLC_Helper::ParseLocationPackages()
{
    const nlohmann::json& config = GameData::GetGameConfig();
    for (int32_t location = 1; location <= kLastPackageLocation; ++location) {
        const nlohmann::json* list = ListedPackages(config, location);
        if (!list)
            continue;
        if (!IsListOfNames(*list)) {
            Plinth::Log(
                "DLC_Helper: \"DLC\".\"location\".\"%d\" is not a list of entry names; the location has "
                "no packages\n",
                location);
            m_Packages.erase(location);
            continue;
        }
        // The records are rebuilt from nothing: state, progress and retry counts start over, and
        // record pointers handed out earlier for this location no longer hold.
        std::vector<PackageRecord>& records = m_Packages[location];
        records.clear();
        for (const nlohmann::json& name : *list)
            records.push_back({name.get<std::string>(), 0, 0, Unchecked});
    }
}

void DLC_Helper::VerifyAllLocations()
{
    for (const auto& entry : m_Packages)
        IsLocationReady(entry.first, true);
}

// A location without a list is not ready, whereas a listed one that is not downloadable, or whose
// list is empty, has nothing to wait for and is ready. The loop does not stop at the first file
// that is not ready, so that every record gets its state and size refreshed.
bool DLC_Helper::IsLocationReady(int32_t location, bool verifyHashes)
{
    const auto list = m_Packages.find(location);
    if (list == m_Packages.end())
        return false;
    if (!GameData::IsLocationDownloadable(location) || list->second.empty())
        return true;
    bool ready = true;
    for (PackageRecord& record : list->second) {
        // A running download keeps its state: checking the unfinished file would turn it to
        // Missing and hide the transfer from the progress figures.
        if (record.state == Downloading) {
            ready = false;
            continue;
        }
        const Nimbrel::Context::DLCFile* entry = m_Owner->FindFile(record.name.c_str());
        if (!entry) {
            record.state = Missing;
            ready = false;
            continue;
        }
        record.size = entry->GetSize();
        // Without hashing, the answer rests on the states recorded earlier: only Failed, Missing
        // and Downloading hold the location back, and an Unchecked record does not.
        if (!verifyHashes) {
            if (record.state == Failed || record.state == Missing)
                ready = false;
        } else if (m_Owner->Check(record.name.c_str())) {
            record.state = Ready;
        } else {
            record.state = Missing;
            ready = false;
        }
    }
    return ready;
}

bool DLC_Helper::IsLocationDownloading(int32_t location) const
{
    const std::vector<PackageRecord>* records = GetLocationPackages(location);
    if (!records)
        return false;
    for (const PackageRecord& record : *records) {
        if (record.state == Downloading)
            return true;
    }
    return false;
}

// Only files being downloaded right now count, weighted by size: 30 of 100 bytes and 50 of 300
// give 80 of 400, so 20. A file that finishes leaves both sums, so the figure may jump between
// calls. With no transfer, or no known size, the result is 0.
int32_t DLC_Helper::GetDownloadPercent(int32_t location) const
{
    const std::vector<PackageRecord>* records = GetLocationPackages(location);
    if (!records)
        return 0;
    float received = 0.0f;
    float size = 0.0f;
    for (const PackageRecord& record : *records) {
        if (record.state != Downloading)
            continue;
        received += static_cast<float>(record.received);
        size += static_cast<float>(record.size);
    }
    return size > 0.0f ? static_cast<int32_t>(received * 100.0f / size) : 0;
}

void DLC_Helper::DownloadLocation(int32_t location, bool force)
{
    const auto list = m_Packages.find(location);
    if (list == m_Packages.end())
        return;
    for (PackageRecord& record : list->second) {
        // force also fetches files already marked Ready.
        if (record.state == Ready && !force)
            continue;
        const Nimbrel::Context::DLC::Result result = m_Owner->Download(this, record.name.c_str(), false);
        // A transfer that is already running counts as started; otherwise asking twice would mark
        // a live download as Failed.
        const bool started =
            result == Nimbrel::Context::DLC::OK || result == Nimbrel::Context::DLC::AlreadyDownloading;
        record.state = started ? Downloading : Failed;
    }
}

void DLC_Helper::RetryFailedDownloads(float dt)
{
    const bool connected = IsConnected();
    for (auto name = m_RetryList.begin(); name != m_RetryList.end();) {
        PackageRecord* record = FindRecord(*name);
        // The name is gone from the lists, for instance after a new configuration was parsed, so
        // there is nothing left to retry.
        if (!record) {
            name = m_RetryList.erase(name);
            continue;
        }
        if (record->state != Failed) {
            ++name;
            continue;
        }
        // The wait also runs down while offline, so a retry that is due starts in the first update
        // after the connection returns. With 0.5 seconds left and a dt of 0.2, 0.3 remain; it
        // stops at 0.
        record->retryWait = std::max(0.0f, record->retryWait - dt);
        if (!connected || record->retryWait > 0.0f) {
            ++name;
            continue;
        }
        const Nimbrel::Context::DLC::Result result = m_Owner->Download(this, name->c_str(), false);
        if (result == Nimbrel::Context::DLC::OK || result == Nimbrel::Context::DLC::AlreadyDownloading) {
            record->state = Downloading;
            // The name is used for the download before it is erased, and erase gives the next
            // entry, so this branch must not advance the iterator.
            name = m_RetryList.erase(name);
        } else {
            // A download that cannot start (no room, no server) waits like one that failed.
            record->retryWait = Nimbrel::Utils::Backoff::Seconds(++record->failures);
            ++name;
        }
    }
}

// Locations that are not downloadable can be used without a package and answer true before the
// number is checked. For the others, the result tells whether the package is mounted at the end,
// whichever path led there.
bool DLC_Helper::MountLocation(int32_t location)
{
    if (!GameData::IsLocationDownloadable(location))
        return true;
    if (location < 1)
        return false;
    const std::string name = LocationPackageName(location).CStr();
    // Files the background loader opened from a mounted volume are still being read: a package
    // that no download has replaced stays as it is.
    const auto mounted = FindMounted(LocalPath(name));
    if (mounted != m_Mounted.end() && Plinth::VirtualFileSystem::IsMounted(mounted->volume.get()) &&
        !mounted->replaced)
        return true;
    // The old volume must go before the new one is mounted, or both would be listed under the same
    // path. Retiring erases the entry, so the iterator must not be used after this.
    if (mounted != m_Mounted.end())
        Retire(mounted);
    // Both halves of the archive have to be there; with only one, the location stays unmounted and
    // the result is false.
    if (HasLocalFile(name + ".P00") && HasLocalFile(name + ".PK2"))
        MountPackage(name);
    return IsPackageMounted(name);
}

// Returns -1 for a name in no list. A name listed under several locations gives the lowest one, as
// the map is ordered by number.
int32_t DLC_Helper::GetPackageLocation(const std::string& name) const
{
    for (const auto& [location, records] : m_Packages) {
        for (const PackageRecord& record : records) {
            if (record.name == name)
                return location;
        }
    }
    return -1;
}

// The pointer goes into the location's vector and holds only until that list is parsed again.
const DLC_Helper::PackageRecord* DLC_Helper::FindPackage(const std::string& name) const
{
    for (const auto& entry : m_Packages) {
        for (const PackageRecord& record : entry.second) {
            if (record.name == name)
                return &record;
        }
    }
    return nullptr;
}

DLC_Helper::PackageRecord* DLC_Helper::FindRecord(const std::string& name)
{
    return const_cast<PackageRecord*>(FindPackage(name));
}

const std::vector<DLC_Helper::PackageRecord>* DLC_Helper::GetLocationPackages(int32_t location) const
{
    const auto list = m_Packages.find(location);
    return list == m_Packages.end() ? nullptr : &list->second;
}

std::string DLC_Helper::LocalPath(const std::string& name) const
{
    // Nothing is put between folder and name, so the content path has to end with its separator.
    // The name is not checked here; callers that open files do that first.
    return m_Owner->GetDLCPath() + name;
}

bool DLC_Helper::HasLocalFile(const std::string& name) const
{
    if (IsRefusedPackageName(name, "HasLocalFile"))
        return false;
    // Opening for reading is the whole test: an empty or damaged file counts as present, and
    // hashes are left to IsLocationReady.
    std::FILE* file = std::fopen(LocalPath(name).c_str(), "rb");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

bool DLC_Helper::MountPackage(const std::string& name)
{
    if (IsRefusedPackageName(name, "MountPackage"))
        return false;
    const std::string path = LocalPath(name);
    // A refusal is logged by the volume itself, with its reason.
    std::unique_ptr<CVolumePkf_Ios> volume(CVolumePkf_Ios::TryCreate(path.c_str()));
    if (!volume)
        return false;
    // The file system gets a plain pointer while m_Mounted keeps ownership, so the volume has to
    // be unmounted before it is deleted. Inserting at the front keeps this list in the same order
    // as the file system, newest first.
    Plinth::VirtualFileSystem::Mount(volume.get(), Plinth::VirtualFileSystem::kMountFront);
    m_Mounted.insert(m_Mounted.begin(), MountedPackage{path, std::move(volume), false});
    return true;
}

bool DLC_Helper::IsPackageMounted(const std::string& name) const
{
    if (IsRefusedPackageName(name, "IsPackageMounted"))
        return false;
    const auto entry = FindMounted(LocalPath(name));
    // An entry in the list is not enough; the file system is asked too, since a volume may have
    // been unmounted there directly.
    return entry != m_Mounted.end() && Plinth::VirtualFileSystem::IsMounted(entry->volume.get());
}

// The volume is only retired here and is deleted by a later DeleteRetiredVolumes. A name that is
// not mounted is ignored.
void DLC_Helper::UnmountPackage(const std::string& name)
{
    const auto entry = FindMounted(LocalPath(name));
    if (entry != m_Mounted.end())
        Retire(entry);
}

// The helper keeps ownership, and the pointer must not be kept beyond the package's unmounting.
CVolumePkf_Ios* DLC_Helper::GetPackageVolume(const std::string& name) const
{
    const auto entry = FindMounted(LocalPath(name));
    return entry == m_Mounted.end() ? nullptr : entry->volume.get();
}

// Compares full local paths exactly, so callers pass the name through LocalPath first.
std::vector<DLC_Helper::MountedPackage>::iterator DLC_Helper::FindMounted(const std::string& path)
{
    for (auto entry = m_Mounted.begin(); entry != m_Mounted.end(); ++entry) {
        if (entry->path == path)
            return entry;
    }
    return m_Mounted.end();
}

std::vector<DLC_Helper::MountedPackage>::const_iterator DLC_Helper::FindMounted(const std::string& path) const
{
    return const_cast<DLC_Helper*>(this)->FindMounted(path);
}

// The file system needs a volume to outlive the files opened from it, also once unmounted.
void DLC_Helper::Retire(std::vector<MountedPackage>::iterator entry)
{
    if (Plinth::VirtualFileSystem::IsMounted(entry->volume.get()))
        Plinth::VirtualFileSystem::Unmount(entry->volume.get());
    // The volume is moved out before the entry is erased; erasing first would delete it while
    // files opened from it may still be in use.
    m_RetiredVolumes.push_back(std::move(entry->volume));
    m_Mounted.erase(entry);
}

void DLC_Helper::DeleteRetiredVolumes()
{
    if (m_RetiredVolumes.empty())
        return;
    const Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    // While the loader is busy, all retired volumes wait together. Without a resource manager
    // there is no loading to wait for, and they are deleted at once.
    if (resources && !resources->IsLoadingComplete())
        return;
    m_RetiredVolumes.clear();
}
}
