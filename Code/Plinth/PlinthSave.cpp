// The save service: copy-file encoding, the save and load workers, and the cloud comparison.
#include "Plinth/PlinthSave.h"

#include "Plinth/ByteReader.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/Thread.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kThreadStackSize = 1024;
constexpr int kCopyCount = 2;
constexpr const char* kDefaultCloudKey = "common";
constexpr const char* kTempSuffix = ".tmp";
// A copy that no load can use is kept beside the copies under its name and this suffix, then a number
// from 2 when an earlier one holds the name.
constexpr const char* kMovedAsideSuffix = ".mismatch";
constexpr int kMaxMovedAsideNames = 100;
constexpr uint64_t kMaxImageSize = uint64_t{CPlinthSave::kHeaderSize} + CPlinthSave::kMaxPayloadSize;

struct FreeDeleter
{
    void operator()(void* p) const { std::free(p); }
};
using Bytes = std::unique_ptr<uint8_t, FreeDeleter>;

Bytes AllocateBytes(size_t size)
{
    Bytes bytes(static_cast<uint8_t*>(std::malloc(size ? size : 1)));
    PLINTH_ASSERT(bytes != nullptr);
    return bytes;
}

using Plinth::LoadU32;

void WriteLE32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

// The same operation scrambles and unscrambles; check value 1 is stored in the clear at offset 8.
void Scramble(uint8_t* image, uint32_t payloadLength)
{
    const uint8_t* check1 = image + 8;
    uint8_t* payload = image + CPlinthSave::kHeaderSize;
    for (uint32_t i = 0; i < payloadLength; ++i)
        payload[i] ^= check1[i & 3] ^ CPlinthSave::kSaveScrambleKey[i % CPlinthSave::kScrambleKeySize];
}

// A rename is durable only once the directory holding the file is flushed too.
void SyncDirectoryOf(const char* path)
{
    std::string dir(path);
    const size_t slash = dir.rfind('/');
    dir = slash == std::string::npos ? std::string(".") : dir.substr(0, slash + 1);
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    if (fsync(fd) != 0)
        Plinth::DebugPrintf("%s: Failed to sync directory\n", dir.c_str());
    close(fd);
}

// Formats "<save dir><slot name><copy>.save"; false when the path does not fit, so a cut path
// never names another file.
bool FormatCopyPath(const char* fileName, int copy, char (&path)[CPlinthSave::kMaxPathSize])
{
    const char* dir = Plinth::Platform::GetSavePath();
    const int n = std::snprintf(path, sizeof path, "%s%s%d.save", dir ? dir : "", fileName, copy);
    return n >= 0 && static_cast<size_t>(n) + std::strlen(kTempSuffix) < sizeof path;
}
}

class CPlinthSave::CJob
{
public:
    CSlot* slot = nullptr;
    // kHeaderSize bytes of header followed by the payload.
    Bytes image;
    uint32_t length = 0;
    bool cloud = false;
    bool pending = false;
    void* userData = nullptr;
};

class CPlinthSave::CSlot
{
public:
    std::string fileName;
    std::string cloudKey;
    // The slot's waiting save; guarded by the service lock.
    CJob job;
    // Set by a read that found a copy it could not read and none intact.
    std::atomic<bool> unreadable{false};
};

class CPlinthSave::CSaveTask : public CThread
{
public:
    CSaveTask() : CThread(kThreadStackSize, 0, false) { SetName("CSaveTask"); }
    bool Run() override;
};

class CPlinthSave::CLoadTask : public CThread
{
public:
    CLoadTask() : CThread(kThreadStackSize, 0, false) { SetName("CLoadTask"); }
    bool Run() override;
};

struct CPlinthSave::Service
{
    // The thread objects of workers a fatal error ended, left alive as the process ends.
    static inline CThread* s_Abandoned[2] = {};

    struct Worker
    {
        std::unique_ptr<CThread> thread;
        // Main thread only.
        bool started = false;
        // Service lock. Set when the worker can take no more work: its thread could not be started, or
        // its run was left by a fatal error unwinding the thread.
        bool ended = false;
    };

    // Guards everything below up to the file lock, and is the lock of both condition variables.
    std::mutex mutex;
    // Main-thread waits: a step of a worker happened.
    std::condition_variable changed;
    // Worker waits: work was queued, or the service ends.
    std::condition_variable work;
    uint64_t changes = 0;
    // Newest first; changed on the main thread only.
    std::vector<std::unique_ptr<CSlot>> slots;
    CSlot* defaultSlot = nullptr;
    // The save worker alone uses the current job while hasJob is set.
    CJob current;
    bool hasJob = false;
    // The slot whose load was asked for, until its result is reported; the slot the load worker
    // hands to the listener, until its last report has returned.
    CSlot* loadSlot = nullptr;
    CSlot* loading = nullptr;
    uint32_t loadLength = kAnyLength;
    bool quitting = false;
    Worker saver;
    Worker loader;

    // Serialises every copy-file read and write and every use of the cloud store.
    std::mutex fileMutex;
    // Held for each call to the listener, so removing it waits for a call under way.
    std::mutex callbackMutex;
    CCallback* callback = nullptr;
    // Main thread.
    bool initialised = false;
    bool compareDeferred = false;
    std::atomic<bool> conflictPending{false};
    const bool cloud;

    Service() : cloud(Plinth::Platform::CloudSaveEnabled)
    {
        auto slot = std::make_unique<CSlot>();
        slot->cloudKey = kDefaultCloudKey;
        defaultSlot = slot.get();
        slots.push_back(std::move(slot));
        saver.thread = std::make_unique<CSaveTask>();
        loader.thread = std::make_unique<CLoadTask>();
    }

    ~Service()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            quitting = true;
        }
        work.notify_all();
        // The save worker writes what is still queued before it ends.
        for (Worker* w : {&saver, &loader}) {
            // A worker ended by a fatal error may still be unwinding while the main thread runs the
            // fatal path and ends the process, so its flag is read under the lock it is written under.
            bool ended;
            {
                std::lock_guard<std::mutex> lock(mutex);
                ended = w->ended;
            }
            // A thread unwound by a fatal error may never tell its thread object that it finished, so
            // stopping it could wait for ever; the process is ending anyway. The object stays
            // reachable, so the leak check at exit does not depend on whether the thread is gone yet.
            if (w->started && ended)
                s_Abandoned[w == &loader ? 1 : 0] = w->thread.release();
            else
                w->thread.reset();
        }
    }

    void Changed()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++changes;
        }
        changed.notify_all();
    }
    // Caller holds the service lock.
    void MarkEnded(Worker& w)
    {
        w.ended = true;
        ++changes;
        changed.notify_all();
    }
    void NotifySave(int status, CSlot* slot, void* userData)
    {
        {
            std::lock_guard<std::mutex> lock(callbackMutex);
            if (callback)
                callback->OnSaveStatus(status, slot, userData);
        }
        Changed();
    }
    void NotifyLoad(int status, CSlot* slot, const void* data, uint32_t length)
    {
        {
            std::lock_guard<std::mutex> lock(callbackMutex);
            if (callback)
                callback->OnLoadStatus(status, slot, data, length);
        }
        Changed();
    }
    void NotifyConflict(CSlot* slot, const void* local, uint32_t localLength, const void* cloudData,
                        uint32_t cloudLength)
    {
        std::lock_guard<std::mutex> lock(callbackMutex);
        if (callback)
            callback->OnConflict(slot, local, localLength, cloudData, cloudLength);
    }
    bool CloudOn() const { return cloud && Plinth::Platform::CloudSaveEnabled; }

    // Service lock held.
    bool Busy() const { return (hasJob && !saver.ended) || ((loadSlot || loading) && !loader.ended); }
    bool WorkingOn(const CSlot* slot) const
    {
        return (hasJob && current.slot == slot && !saver.ended) ||
               ((loadSlot == slot || loading == slot) && !loader.ended);
    }
    // Drops the slot's waiting save, if any, for the new one; returns the dropped one.
    CJob Park(CSlot* slot, CJob job)
    {
        CJob dropped;
        if (slot->job.pending)
            dropped = std::move(slot->job);
        slot->job = std::move(job);
        return dropped;
    }
    bool TakeNextPendingJob()
    {
        for (const auto& slot : slots)
            if (slot->job.pending) {
                current = std::move(slot->job);
                current.pending = false;
                slot->job = CJob();
                return true;
            }
        return false;
    }

    // Main thread. Workers wait for work until the service ends, so one not running right after its
    // start never started.
    void Start(Worker& w)
    {
        if (w.started)
            return;
        w.started = true;
        w.thread->Start();
        if (!w.thread->IsRunning()) {
            Plinth::Log("Save service: the %s worker did not start\n", w.thread->GetName());
            std::lock_guard<std::mutex> lock(mutex);
            MarkEnded(w);
        }
    }

    // Marks a worker as ended when its run is left other than by returning (a fatal error unwinding
    // the thread), so that no wait for its work lasts for ever.
    class Guard
    {
    public:
        Guard(Service& service, Worker& worker) : m_Service(service), m_Worker(worker) {}
        ~Guard()
        {
            if (m_Returned)
                return;
            std::lock_guard<std::mutex> lock(m_Service.mutex);
            m_Service.MarkEnded(m_Worker);
        }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        void Returned() { m_Returned = true; }

    private:
        Service& m_Service;
        Worker& m_Worker;
        bool m_Returned = false;
    };
};

CPlinthSave::Service& CPlinthSave::GetService()
{
    // Made on first use, so a platform may switch the cloud flag on before then.
    static Service service;
    return service;
}

void CPlinthSave::InitOnce()
{
    Service& s = GetService();
    if (s.initialised)
        return;
    s.initialised = true;
    if (s.compareDeferred)
        CompareWithCloud();
}

CPlinthSave::CSlot* CPlinthSave::CreateSlot(const char* name)
{
    PLINTH_ASSERT(name != nullptr);
    Service& s = GetService();
    CompareWithCloud();
    auto owned = std::make_unique<CSlot>();
    owned->fileName = name;
    owned->cloudKey = name;
    CSlot* slot = owned.get();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.slots.insert(s.slots.begin(), std::move(owned));
    }
    if (*name == '\0')
        s.defaultSlot = slot;
    return slot;
}

void CPlinthSave::DestroySlot(CSlot* slot)
{
    if (!slot)
        return;
    Service& s = GetService();
    std::unique_ptr<CSlot> owned;
    {
        std::unique_lock<std::mutex> lock(s.mutex);
        // The workers hand the slot to the listener, so it must outlive their work on it. Unlinking
        // under the same lock keeps the save worker from taking its waiting save afterwards.
        s.changed.wait(lock, [&] { return !s.WorkingOn(slot); });
        auto it = std::find_if(s.slots.begin(), s.slots.end(),
                               [slot](const std::unique_ptr<CSlot>& p) { return p.get() == slot; });
        PLINTH_ASSERT(it != s.slots.end());
        owned = std::move(*it);
        s.slots.erase(it);
        if (s.defaultSlot == slot)
            s.defaultSlot = nullptr;
    }
}

CPlinthSave::CSlot* CPlinthSave::GetDefaultSlot()
{
    return GetService().defaultSlot;
}

const char* CPlinthSave::GetSlotName(const CSlot* slot)
{
    return slot->fileName.c_str();
}

void CPlinthSave::SetCallback(CCallback* callback)
{
    Service& s = GetService();
    {
        std::lock_guard<std::mutex> lock(s.callbackMutex);
        s.callback = callback;
    }
    if (callback && s.CloudOn()) {
        Plinth::Platform::CloudStoreSynchronize();
        CompareWithCloud();
    }
}

void CPlinthSave::Save(CSlot* slot, const void* data, uint32_t length, void* userData)
{
    PLINTH_ASSERT(slot != nullptr);
    if (length > kMaxPayloadSize)
        PLINTH_FATAL("Save of %u bytes is larger than the limit of %u bytes", length, kMaxPayloadSize);
    InitOnce();
    Service& s = GetService();
    if (slot->unreadable) {
        Plinth::DebugPrintf("%s: Copies could not be read, not replacing them\n", slot->fileName.c_str());
        s.NotifySave(SAVE_REFUSED, slot, userData);
        return;
    }

    CJob job;
    job.slot = slot;
    job.image = AllocateBytes(size_t{length} + kHeaderSize);
    if (length)
        std::memcpy(job.image.get() + kHeaderSize, data, length);
    job.length = length;
    job.cloud = s.cloud;
    job.userData = userData;

    CJob dropped;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.hasJob) {
            job.pending = true;
            dropped = s.Park(slot, std::move(job));
        } else {
            s.current = std::move(job);
            s.hasJob = true;
        }
    }
    if (dropped.slot)
        s.NotifySave(SAVE_DROPPED, slot, dropped.userData);
    s.work.notify_all();
    s.Start(s.saver);
}

bool CPlinthSave::CSaveTask::Run()
{
    Service& s = GetService();
    Service::Guard guard(s, s.saver);
    std::unique_lock<std::mutex> lock(s.mutex);
    s.work.wait(lock, [&] { return s.hasJob || s.quitting; });
    // Everything queued is written, also when the service is ending.
    while (s.hasJob) {
        lock.unlock();
        CJob& job = s.current;
        s.NotifySave(SAVE_STARTED, job.slot, job.userData);
        Encode(job.image.get(), job.length);
        const size_t size = size_t{job.length} + kHeaderSize;

        int result;
        {
            std::lock_guard<std::mutex> files(s.fileMutex);
            // Each copy is written whatever became of the other, so a copy that keeps failing does not
            // keep new progress from the other one; the first failure is the one reported.
            Plinth::DebugPrintf("Save 1st copy\n");
            const int first = WriteCopy(job.slot, 0, job.image.get(), size);
            Plinth::DebugPrintf("Save 2nd copy\n");
            const int second = WriteCopy(job.slot, 1, job.image.get(), size);
            result = first != SAVE_WRITTEN ? first : second;
            // A pending conflict keeps the cloud image as it is until its handler has taken it.
            if (result == SAVE_WRITTEN && job.cloud && s.CloudOn() && !s.conflictPending)
                Plinth::Platform::CloudStoreSetData(job.slot->cloudKey.c_str(), job.image.release(),
                                                    static_cast<unsigned>(size));
        }
        s.NotifySave(result, job.slot, job.userData);

        lock.lock();
        s.current = CJob();
        if (!s.TakeNextPendingJob())
            s.hasJob = false;
        ++s.changes;
        s.changed.notify_all();
    }
    const bool more = !s.quitting;
    lock.unlock();
    guard.Returned();
    return more;
}

bool CPlinthSave::Load(CSlot* slot, uint32_t wantedLength)
{
    PLINTH_ASSERT(slot != nullptr);
    InitOnce();
    Service& s = GetService();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.loadSlot)
            return false;
        s.loadSlot = slot;
        s.loadLength = wantedLength;
    }
    s.work.notify_all();
    s.Start(s.loader);
    return true;
}

bool CPlinthSave::CLoadTask::Run()
{
    Service& s = GetService();
    Service::Guard guard(s, s.loader);
    CSlot* slot;
    uint32_t wanted;
    {
        std::unique_lock<std::mutex> lock(s.mutex);
        s.work.wait(lock, [&] { return s.loadSlot || s.quitting; });
        if (!s.loadSlot) {
            lock.unlock();
            guard.Returned();
            return false;
        }
        slot = s.loadSlot;
        wanted = s.loadLength;
        s.loading = slot;
    }
    s.NotifyLoad(LOAD_STARTED, slot, nullptr, 0);
    uint8_t* image = nullptr;
    uint32_t length = 0;
    const int result = ReadSlot(slot, &image, &length, wanted);
    {
        // Whoever acts on the result may ask for the next load at once.
        std::lock_guard<std::mutex> lock(s.mutex);
        s.loadSlot = nullptr;
    }
    if (result == LOAD_OK)
        s.NotifyLoad(result, slot, image + kHeaderSize, length);
    else
        s.NotifyLoad(result, slot, nullptr, 0);
    std::free(image);

    bool more;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.loading = nullptr;
        ++s.changes;
        more = !s.quitting;
    }
    s.changed.notify_all();
    guard.Returned();
    return more;
}

bool CPlinthSave::IsConflictPending()
{
    return GetService().conflictPending;
}

void CPlinthSave::ClearConflict()
{
    GetService().conflictPending = false;
}

uint64_t CPlinthSave::GetChangeCount()
{
    Service& s = GetService();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.changes;
}

bool CPlinthSave::WaitForChange(uint64_t seen, float timeLimit)
{
    Service& s = GetService();
    std::unique_lock<std::mutex> lock(s.mutex);
    const auto moved = [&] { return s.changes != seen; };
    if (timeLimit < 0.0f) {
        s.changed.wait(lock, moved);
        return true;
    }
    return s.changed.wait_for(lock, std::chrono::duration<float>(timeLimit), moved);
}

bool CPlinthSave::IsBusy()
{
    Service& s = GetService();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.Busy();
}

void CPlinthSave::CompareWithCloud()
{
    Service& s = GetService();
    if (!s.initialised) {
        s.compareDeferred = true;
        return;
    }
    s.compareDeferred = false;
    if (!s.CloudOn())
        return;
    for (const auto& owned : s.slots) {
        CSlot* slot = owned.get();
        void* cloudImage = nullptr;
        unsigned cloudSize = 0;
        bool inCloud;
        {
            std::lock_guard<std::mutex> lock(s.fileMutex);
            inCloud = Plinth::Platform::CloudStoreGetData(slot->cloudKey.c_str(), &cloudImage, &cloudSize);
        }
        if (!inCloud)
            break;
        Bytes cloudOwned(static_cast<uint8_t*>(cloudImage));
        uint8_t* cloudData = nullptr;
        uint32_t cloudLength = 0;
        if (!Decode(cloudOwned.get(), cloudSize, &cloudData, &cloudLength)) {
            cloudData = nullptr;
            cloudLength = 0;
        }

        uint8_t* localImage = nullptr;
        uint32_t localLength = 0;
        const int local = ReadSlot(slot, &localImage, &localLength);
        Bytes localOwned(localImage);
        if (local == LOAD_CORRUPT || local == LOAD_NO_FILE) {
            s.conflictPending = true;
            s.NotifyConflict(slot, nullptr, 0, cloudData, cloudLength);
        } else if (local == LOAD_OK) {
            const uint8_t* localData = localImage + kHeaderSize;
            const bool same = cloudData && localLength == cloudLength &&
                              (localLength == 0 || std::memcmp(localData, cloudData, localLength) == 0);
            if (!same) {
                s.conflictPending = true;
                s.NotifyConflict(slot, localData, localLength, cloudData, cloudLength);
            }
        } else if (local == LOAD_READ_FAILED) {
            // Unknown local data is no ground for a conflict; the slot's saves are refused meanwhile.
            Plinth::DebugPrintf("%s: Not compared with the cloud, copies unreadable\n",
                                slot->fileName.c_str());
        } else {
            PLINTH_FATAL("Shouldn't be");
        }
    }
}

uint32_t CPlinthSave::Hash(const void* bytes, size_t n)
{
    const auto* p = static_cast<const uint8_t*>(bytes);
    uint32_t a = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint64_t t = uint64_t{a} * 32 + p[i] + 1;
        a = static_cast<uint32_t>(t) ^ static_cast<uint32_t>(t >> 32);
    }
    uint32_t w = 0;
    const size_t words = n / 4;
    for (size_t i = 0; i < words; ++i)
        w ^= LoadU32(p + 4 * i);
    for (size_t i = words * 4; i < n; ++i)
        w ^= p[i];
    const uint32_t v = w ^ a ^ static_cast<uint32_t>(n);
    const uint32_t c0 = v & 0xFF, c1 = (v >> 8) & 0xFF, c2 = (v >> 16) & 0xFF, c3 = v >> 24;
    return (c1 ^ c2 ^ c3) | (c0 ^ c2 ^ c3) << 8 | (c0 ^ c1 ^ c3) << 16 | (c0 ^ c1 ^ c2) << 24;
}

void CPlinthSave::Encode(uint8_t* image, uint32_t payloadLength)
{
    WriteLE32(image, payloadLength);
    WriteLE32(image + 8, Hash(image + kHeaderSize, payloadLength));
    Scramble(image, payloadLength);
    WriteLE32(image + 4, Hash(image + 8, size_t{payloadLength} + 4));
}

bool CPlinthSave::Decode(uint8_t* image, size_t size, uint8_t** payload, uint32_t* payloadLength)
{
    if (size < kHeaderSize) {
        Plinth::DebugPrintf("Too short\n");
        return false;
    }
    const uint32_t length = LoadU32(image);
    if (uint64_t{size} - kHeaderSize != length) {
        Plinth::DebugPrintf("Length doesn't match header\n");
        return false;
    }
    if (Hash(image + 8, size - 8) != LoadU32(image + 4)) {
        Plinth::DebugPrintf("Hash2 doesn't match header\n");
        return false;
    }
    Scramble(image, length);
    if (Hash(image + kHeaderSize, length) != LoadU32(image + 8)) {
        Plinth::DebugPrintf("Hash1 doesn't match header\n");
        return false;
    }
    *payload = image + kHeaderSize;
    *payloadLength = length;
    return true;
}

int CPlinthSave::WriteCopy(CSlot* slot, int copy, const void* image, size_t size)
{
    const char* name = slot->fileName.c_str();
    char path[kMaxPathSize];
    if (!FormatCopyPath(name, copy, path)) {
        Plinth::DebugPrintf("%s%d: Failed to create file\n", name, copy);
        return SAVE_CREATE_FAILED;
    }
    const std::string temp = std::string(path) + kTempSuffix;
    FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) {
        Plinth::DebugPrintf("%s%d: Failed to create file\n", name, copy);
        return SAVE_CREATE_FAILED;
    }
    const size_t written = std::fwrite(image, 1, size, file);
    // The data must be on disk before the rename makes it the copy.
    bool ok = written == size && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
        Plinth::DebugPrintf("%s%d: Failed to write file (%d of %d written)\n", name, copy,
                            static_cast<int>(written), static_cast<int>(size));
        std::remove(temp.c_str());
        return SAVE_WRITE_FAILED;
    }
    if (std::rename(temp.c_str(), path) != 0) {
        Plinth::DebugPrintf("%s%d: Failed to replace file\n", name, copy);
        std::remove(temp.c_str());
        return SAVE_WRITE_FAILED;
    }
    SyncDirectoryOf(path);
    return SAVE_WRITTEN;
}

namespace
{
enum class CopyState
{
    Missing,
    Unreadable,
    Corrupt,
    Intact,
};

struct CopyImage
{
    // Decoded once the copy is intact.
    Bytes buffer;
    size_t size = 0;
    uint32_t length = 0;
    CopyState state = CopyState::Missing;
    std::string path;
    timespec modified{};
};

bool WrittenAfter(const CopyImage& a, const CopyImage& b)
{
    return a.modified.tv_sec != b.modified.tv_sec ? a.modified.tv_sec > b.modified.tv_sec
                                                  : a.modified.tv_nsec > b.modified.tv_nsec;
}

// Reads run under the file lock, when no save is under way: a temporary copy is what a killed one left.
void RemoveStaleTemp(const char* fileName, int copy, const char* path)
{
    const std::string temp = std::string(path) + kTempSuffix;
    if (unlink(temp.c_str()) == 0)
        Plinth::Log("Save %s%d: removed %s left by a save that did not finish\n", fileName, copy,
                    temp.c_str());
    else if (errno != ENOENT && errno != ENOTDIR)
        Plinth::Log("Save %s%d: cannot remove %s: %s\n", fileName, copy, temp.c_str(), std::strerror(errno));
}

// Only a file that is not there counts as missing: one that exists but cannot be read is a failure,
// so that the caller never takes it for a first start and replaces it.
void ReadCopyFile(const char* fileName, int copy, CopyImage& out)
{
    char path[CPlinthSave::kMaxPathSize];
    // A path too long for the buffer names no file that could exist.
    const bool named = FormatCopyPath(fileName, copy, path);
    if (named) {
        out.path = path;
        RemoveStaleTemp(fileName, copy, path);
    }
    const int fd = named ? open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK) : -1;
    if (fd < 0) {
        if (!named || errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG) {
            Plinth::DebugPrintf("%s%d:Failed to open file\n", fileName, copy);
            out.state = CopyState::Missing;
        } else {
            Plinth::Log("Save %s%d: cannot open the copy: %s\n", fileName, copy, std::strerror(errno));
            out.state = CopyState::Unreadable;
        }
        return;
    }
    struct stat info
    {
    };
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        Plinth::Log("Save %s%d: the copy is not a readable file\n", fileName, copy);
        out.state = CopyState::Unreadable;
    } else if (info.st_size == 0) {
        Plinth::DebugPrintf("%s%d:Zero length file\n", fileName, copy);
        out.state = CopyState::Corrupt;
    } else if (static_cast<uint64_t>(info.st_size) > kMaxImageSize) {
        Plinth::Log("Save %s%d: the copy's %lld bytes exceed the limit, not read\n", fileName, copy,
                    static_cast<long long>(info.st_size));
        out.state = CopyState::Corrupt;
    } else {
        out.size = static_cast<size_t>(info.st_size);
        out.modified = info.st_mtim;
        // Rounded up to whole words, as the word pass of the hash reads them.
        const size_t capacity = (out.size + 3) & ~size_t{3};
        out.buffer.reset(static_cast<uint8_t*>(std::calloc(capacity, 1)));
        size_t got = 0;
        bool ioError = !out.buffer;
        while (!ioError && got < out.size) {
            const ssize_t n = read(fd, out.buffer.get() + got, out.size - got);
            if (n > 0)
                got += static_cast<size_t>(n);
            else if (n == 0)
                break;
            else if (errno != EINTR)
                ioError = true;
        }
        if (ioError) {
            Plinth::Log("Save %s%d: cannot read the copy: %s\n", fileName, copy,
                        out.buffer ? std::strerror(errno) : "out of memory");
            out.state = CopyState::Unreadable;
        } else if (got != out.size) {
            Plinth::DebugPrintf("%s%d:Failed to read file (%d of %d read)\n", fileName, copy,
                                static_cast<int>(got), static_cast<int>(out.size));
            out.state = CopyState::Corrupt;
        } else {
            out.state = CopyState::Intact;
        }
        if (out.state != CopyState::Intact)
            out.buffer.reset();
    }
    close(fd);
    if (out.state != CopyState::Intact)
        Plinth::DebugPrintf("%s%d load failed: %d\n", fileName, copy, static_cast<int>(out.state));
}

const char* CopyProblem(CopyState state)
{
    switch (state) {
    case CopyState::Missing:
        return "missing";
    case CopyState::Unreadable:
        return "unreadable";
    case CopyState::Corrupt:
        return "damaged";
    case CopyState::Intact:
        break;
    }
    return "of another length";
}

// Renames the copy, unchanged, to a name no earlier moved-aside copy holds. False (errno set) when it
// stays where it is.
bool MoveAside(const std::string& path, std::string& aside)
{
    for (int n = 1; n <= kMaxMovedAsideNames; ++n) {
        aside = path + kMovedAsideSuffix + (n > 1 ? std::to_string(n) : std::string());
        struct stat info
        {
        };
        if (lstat(aside.c_str(), &info) == 0)
            continue;
        if (errno != ENOENT || std::rename(path.c_str(), aside.c_str()) != 0)
            return false;
        SyncDirectoryOf(path.c_str());
        return true;
    }
    errno = EEXIST;
    return false;
}

// No intact copy has the wanted length, so none can be loaded, and the save of fresh defaults that
// follows would replace them: every copy there is goes aside untouched. One that cannot be moved
// counts as unreadable, which keeps saves from replacing it.
void MoveCopiesAside(const char* fileName, CopyImage (&copies)[kCopyCount], uint32_t wantedLength)
{
    for (int c = 0; c < kCopyCount; ++c) {
        CopyImage& copy = copies[c];
        if (copy.state != CopyState::Intact && copy.state != CopyState::Corrupt)
            continue;
        std::string aside;
        if (!MoveAside(copy.path, aside)) {
            Plinth::Log("Save %s%d: no copy has the slot's %u bytes, and this one cannot be moved aside to "
                        "%s: %s; saves of the slot are refused\n",
                        fileName, c, wantedLength, aside.c_str(), std::strerror(errno));
            copy.state = CopyState::Unreadable;
        } else if (copy.state == CopyState::Intact) {
            Plinth::Log("Save %s%d: its %u bytes are not the slot's %u; moved aside to %s\n", fileName, c,
                        copy.length, wantedLength, aside.c_str());
            copy.state = CopyState::Corrupt;
        } else {
            Plinth::Log("Save %s%d: damaged, and no copy has the slot's %u bytes; moved aside to %s\n",
                        fileName, c, wantedLength, aside.c_str());
        }
        copy.buffer.reset();
    }
}
}

int CPlinthSave::ReadSlot(CSlot* slot, uint8_t** image, uint32_t* payloadLength, uint32_t wantedLength)
{
    *image = nullptr;
    *payloadLength = 0;
    Service& s = GetService();
    std::lock_guard<std::mutex> lock(s.fileMutex);
    const char* name = slot->fileName.c_str();

    CopyImage copies[kCopyCount];
    for (int c = 0; c < kCopyCount; ++c) {
        CopyImage& copy = copies[c];
        ReadCopyFile(name, c, copy);
        if (copy.state != CopyState::Intact)
            continue;
        uint8_t* payload = nullptr;
        if (!Decode(copy.buffer.get(), copy.size, &payload, &copy.length)) {
            Plinth::DebugPrintf("%s%d corruption detected\n", name, c);
            copy.state = CopyState::Corrupt;
            copy.buffer.reset();
        }
    }
    const auto intact = [&](int c) { return copies[c].state == CopyState::Intact; };
    const auto fits = [&](int c) {
        return intact(c) && (wantedLength == kAnyLength || copies[c].length == wantedLength);
    };

    // A save writes both copies, but one that failed keeps what it held, so of two that fit the one
    // written last has the newest progress. Equal times come from one save cut between its copies,
    // where copy 0, written first, is the newer.
    int reference = fits(0) ? 0 : fits(1) ? 1 : -1;
    if (fits(0) && fits(1) && WrittenAfter(copies[1], copies[0]))
        reference = 1;
    if (reference < 0) {
        if (intact(0) || intact(1))
            MoveCopiesAside(name, copies, wantedLength);
        const auto any = [&](CopyState state) {
            return copies[0].state == state || copies[1].state == state;
        };
        const int result = any(CopyState::Unreadable) ? LOAD_READ_FAILED
                           : any(CopyState::Corrupt)  ? LOAD_CORRUPT
                                                      : LOAD_NO_FILE;
        slot->unreadable = result == LOAD_READ_FAILED;
        return result;
    }
    slot->unreadable = false;

    const int other = 1 - reference;
    // The reference fits, so a copy of another length is never the source of a repair.
    if (!fits(other)) {
        // The decoded image scrambled again is the reference's file as it was read.
        const CopyImage& ref = copies[reference];
        Bytes raw = AllocateBytes(ref.size);
        std::memcpy(raw.get(), ref.buffer.get(), ref.size);
        Scramble(raw.get(), ref.length);
        const int result = WriteCopy(slot, other, raw.get(), ref.size);
        const char* what = CopyProblem(copies[other].state);
        if (result == SAVE_WRITTEN)
            Plinth::Log("Save %s%d: the copy was %s; restored from copy %d\n", name, other, what, reference);
        else
            Plinth::Log("Save %s%d: the copy was %s; restoring it from copy %d failed: %d\n", name, other,
                        what, reference, result);
    }
    *image = copies[reference].buffer.release();
    *payloadLength = copies[reference].length;
    return LOAD_OK;
}
