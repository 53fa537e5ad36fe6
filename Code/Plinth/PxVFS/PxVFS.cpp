// The mounted-volume list, Open / Close over the handle pools and the read operations.
#include "Plinth/PxVFS/PxVFS.h"

#include "Plinth/Plinth.h"
#include "Plinth/PxVFS/File.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"

#include <zstd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <shared_mutex>

namespace Plinth::VirtualFileSystem
{
namespace
{
// A reader-writer lock spread over several reader-writer locks, each on its own cache line: a
// reader takes the shared side of its thread's one, a writer the exclusive side of all of them. So
// opens on a few threads do not pass one lock's line between them, and only mounting, which is
// rare, pays for that.
class CStripedLock
{
public:
    void lock_shared() { m_Stripes[StripeOfThisThread()].m_Mutex.lock_shared(); }
    void unlock_shared() { m_Stripes[StripeOfThisThread()].m_Mutex.unlock_shared(); }
    // Always in the same order, so that two writers cannot each wait for the other.
    void lock()
    {
        for (Stripe& stripe : m_Stripes)
            stripe.m_Mutex.lock();
    }
    void unlock()
    {
        for (Stripe& stripe : m_Stripes)
            stripe.m_Mutex.unlock();
    }

private:
    static constexpr unsigned kStripes = 8;
    struct alignas(64) Stripe
    {
        std::shared_mutex m_Mutex;
    };

    static unsigned StripeOfThisThread()
    {
        static std::atomic<unsigned> next{0};
        thread_local const unsigned stripe = next.fetch_add(1, std::memory_order_relaxed) % kStripes;
        return stripe;
    }

    Stripe m_Stripes[kStripes];
};
}

// The mounted list. Mount and Unmount change it under the writer's side of one lock; Open, Exists
// and IsMounted search it under the reader's side, so that volumes may be mounted and unmounted
// while worker threads open files, and opens on several threads do not wait for each other.
struct VolumeList
{
    static Volume::CBase*& Head()
    {
        static Volume::CBase* head = nullptr;
        return head;
    }
    // Never destroyed: a volume may be destroyed (and unmount itself) by a static destructor.
    static CStripedLock& Mutex()
    {
        static CStripedLock* mutex = new CStripedLock;
        return *mutex;
    }
    static Volume::CBase*& Prev(Volume::CBase* volume) { return volume->m_Prev; }
    static Volume::CBase*& Next(Volume::CBase* volume) { return volume->m_Next; }

    // The callers below hold Mutex().
    static bool Contains(const Volume::CBase* volume)
    {
        return volume && (volume->m_Prev || volume->m_Next || Head() == volume);
    }
    static void Link(Volume::CBase* volume, int position)
    {
        Volume::CBase*& head = Head();
        if (position == kMountFront) {
            Prev(volume) = nullptr;
            Next(volume) = head;
            if (head)
                Prev(head) = volume;
            head = volume;
        } else if (position == kMountBack) {
            Volume::CBase* tail = head;
            while (tail && tail->m_Next)
                tail = tail->m_Next;
            Prev(volume) = tail;
            Next(volume) = nullptr;
            if (tail)
                Next(tail) = volume;
            else
                head = volume;
        }
    }
    static void Unlink(Volume::CBase* volume)
    {
        Volume::CBase* prev = volume->m_Prev;
        Volume::CBase* next = volume->m_Next;
        if (prev)
            Next(prev) = next;
        else
            Head() = next;
        if (next)
            Prev(next) = prev;
        Prev(volume) = nullptr;
        Next(volume) = nullptr;
    }
};

namespace
{
using ReadLock = std::shared_lock<CStripedLock>;
using WriteLock = std::unique_lock<CStripedLock>;

std::atomic<KeepAliveHook> g_KeepAlive{nullptr};
CVolumePkf_Ios* g_SystemVolume = nullptr;

void KeepAlive()
{
    if (KeepAliveHook hook = g_KeepAlive.load(std::memory_order_acquire))
        hook();
}
}

Volume::CBase::~CBase()
{
    WriteLock lock(VolumeList::Mutex());
    if (VolumeList::Contains(this))
        VolumeList::Unlink(this);
}

void SetKeepAliveHook(KeepAliveHook hook)
{
    g_KeepAlive.store(hook, std::memory_order_release);
}

void Init(const char* archivePath)
{
    PLINTH_ASSERT(!g_SystemVolume);
    g_SystemVolume = new CVolumePkf_Ios(archivePath);
    Mount(g_SystemVolume, kMountFront);
}

void Exit()
{
    CFilePool::ReleaseAll();
    {
        WriteLock lock(VolumeList::Mutex());
        while (Volume::CBase* volume = VolumeList::Head())
            VolumeList::Unlink(volume);
    }
    delete g_SystemVolume;
    g_SystemVolume = nullptr;
}

void Mount(Volume::CBase* volume, int position)
{
    WriteLock lock(VolumeList::Mutex());
    if (volume && !VolumeList::Contains(volume))
        VolumeList::Link(volume, position);
}

void Unmount(Volume::CBase* volume)
{
    WriteLock lock(VolumeList::Mutex());
    if (!VolumeList::Contains(volume)) {
        lock.unlock();
        PLINTH_FATAL("This volume is not in the list of mounted volumes");
    }
    VolumeList::Unlink(volume);
}

bool IsMounted(const Volume::CBase* volume)
{
    ReadLock lock(VolumeList::Mutex());
    return VolumeList::Contains(volume);
}

Volume::CBase* GetFirstVolume()
{
    ReadLock lock(VolumeList::Mutex());
    return VolumeList::Head();
}

CFile* Open(const char* path)
{
    KeepAlive();
    Volume::FileState state;
    // The handle is taken before the lock is released, so that an Unmount that follows finds the
    // file open and a volume is never torn out from under an open in progress.
    ReadLock lock(VolumeList::Mutex());
    for (Volume::CBase* volume = VolumeList::Head(); volume; volume = volume->GetNext()) {
        if (volume->Open(path, state))
            return CFilePool::Acquire(volume, state);
    }
    return nullptr;
}

CFile* OpenOrDie(const char* path)
{
    CFile* file = Open(path);
    if (!file)
        PLINTH_FATAL("Failed to open \"%s\"", path);
    return file;
}

void Close(CFile* file)
{
    if (CFilePool::Release(file))
        KeepAlive();
}

Volume::CBase* GetVolume(CFile* file)
{
    return CFilePool::GetVolume(file);
}

bool Exists(const char* path)
{
    Volume::FileState state;
    ReadLock lock(VolumeList::Mutex());
    for (Volume::CBase* volume = VolumeList::Head(); volume; volume = volume->GetNext()) {
        if (volume->Open(path, state)) {
            volume->Close(state);
            return true;
        }
    }
    return false;
}

int32_t Read(CFile* file, void* buffer, int32_t size, bool mustReadAll)
{
    Volume::CBase* volume = CFilePool::GetVolume(file);
    const int32_t count = volume->Read(CFilePool::GetState(file), buffer, size);
    if (mustReadAll && static_cast<uint32_t>(count) != static_cast<uint32_t>(size))
        PLINTH_FATAL("End of file on \"%s://\"", volume->GetName());
    return count;
}

void ReadString(CFile* file, char* buffer, int32_t size)
{
    int32_t stored = 0;
    if (!IsEOF(file)) {
        for (;;) {
            char c = 0;
            Read(file, &c, 1, true);
            if (c == 0)
                break;
            if (size - stored > 1)
                buffer[stored++] = c;
            if (IsEOF(file))
                break;
        }
    }
    if (size > 0)
        buffer[stored] = 0;
}

bool ReadZstdBlock(CFile* file, void* output, size_t outputSize)
{
    uint8_t lengthBytes[4];
    Read(file, lengthBytes, 4, true);
    const uint32_t length = uint32_t(lengthBytes[0]) | uint32_t(lengthBytes[1]) << 8 |
                            uint32_t(lengthBytes[2]) << 16 | uint32_t(lengthBytes[3]) << 24;
    // The length comes from the file: check it before allocating for it.
    const uint32_t size = GetSize(file);
    const uint32_t position = Tell(file);
    const uint32_t left = position < size ? size - position : 0;
    if (length > left || length > INT32_MAX)
        return false;
    std::unique_ptr<uint8_t[]> compressed(new uint8_t[length ? length : 1]);
    Read(file, compressed.get(), static_cast<int32_t>(length), true);
    const size_t result = ZSTD_decompress(output, outputSize, compressed.get(), length);
    return !ZSTD_isError(result) && result == outputSize;
}

uint32_t GetSize(CFile* file)
{
    return CFilePool::GetVolume(file)->GetSize(CFilePool::GetState(file));
}

uint32_t Tell(CFile* file)
{
    return CFilePool::GetVolume(file)->Tell(CFilePool::GetState(file));
}

bool IsEOF(CFile* file)
{
    return CFilePool::GetVolume(file)->IsEOF(CFilePool::GetState(file));
}

void SeekSet(CFile* file, int32_t offset)
{
    CFilePool::GetVolume(file)->SeekSet(CFilePool::GetState(file), offset);
}

void SeekEnd(CFile* file, int32_t offset)
{
    CFilePool::GetVolume(file)->SeekEnd(CFilePool::GetState(file), offset);
}

void SeekCur(CFile* file, int32_t offset)
{
    CFilePool::GetVolume(file)->SeekCur(CFilePool::GetState(file), offset);
}

void CDataDirectory::SetPath(const char* text)
{
    std::snprintf(m_Path, kPathSize - 1, "%s", text ? text : "");
    const size_t length = std::strlen(m_Path);
    if (length > 0 && m_Path[length - 1] != '\\') {
        m_Path[length] = '\\';
        m_Path[length + 1] = 0;
    }
}

void CDataDirectory::MakePath(char* buffer, size_t size, const char* name) const
{
    std::snprintf(buffer, size, "%s%s", m_Path, name);
}

void CDataDirectory::MakeIdName(char* buffer, size_t size, const char* name) const
{
    std::snprintf(buffer, size, "ID$%s", name);
}
}
