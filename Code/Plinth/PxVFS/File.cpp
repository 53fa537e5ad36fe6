// The pools of open-file handles and records.
#include "Plinth/PxVFS/File.h"

#include "Plinth/Plinth.h"

#include <mutex>

namespace Plinth::VirtualFileSystem
{
namespace
{
// Intrusive doubly linked list over the items' m_Prev / m_Next.
template <class T> struct List
{
    T* m_Head = nullptr;
    T* m_Tail = nullptr;
    int m_Count = 0;
};
}

struct CFilePool::Pools
{
    Pools()
    {
        for (CFile& handle : m_Handles)
            PushBack(m_FreeHandles, &handle);
        for (COpenFile& record : m_Records)
            PushBack(m_FreeRecords, &record);
    }

    template <class T> static void PushBack(List<T>& list, T* item)
    {
        item->m_Next = nullptr;
        item->m_Prev = list.m_Tail;
        if (list.m_Tail)
            list.m_Tail->m_Next = item;
        else
            list.m_Head = item;
        list.m_Tail = item;
        ++list.m_Count;
    }

    template <class T> static void PushFront(List<T>& list, T* item)
    {
        item->m_Prev = nullptr;
        item->m_Next = list.m_Head;
        if (list.m_Head)
            list.m_Head->m_Prev = item;
        else
            list.m_Tail = item;
        list.m_Head = item;
        ++list.m_Count;
    }

    template <class T> static void Remove(List<T>& list, T* item)
    {
        if (item->m_Prev)
            item->m_Prev->m_Next = item->m_Next;
        else
            list.m_Head = item->m_Next;
        if (item->m_Next)
            item->m_Next->m_Prev = item->m_Prev;
        else
            list.m_Tail = item->m_Prev;
        item->m_Prev = item->m_Next = nullptr;
        --list.m_Count;
    }

    template <class T> static T* PopFront(List<T>& list)
    {
        T* item = list.m_Head;
        if (item)
            Remove(list, item);
        return item;
    }

    // Caller holds the mutex. Returns both to their pools and hands the volume and a copy of the
    // state out, so that the volume's Close (a system call for a directory volume) runs after the
    // mutex is released; the record may be reused at once, since the copy is what gets closed.
    bool ReleaseLocked(CFile* file, Volume::CBase** volume, Volume::FileState* state)
    {
        COpenFile* record = file->m_Record;
        if (!record || record->m_Serial != file->m_Serial)
            return false;
        *volume = record->m_Volume;
        *state = record->m_State;
        record->m_Volume = nullptr;
        Remove(m_UsedRecords, record);
        PushFront(m_FreeRecords, record);
        file->m_Record = nullptr;
        Remove(m_UsedHandles, file);
        // Back of the list: the handle freed first is reused first, so a handle freed just now
        // stays closed for as long as possible and a stray second Close finds it closed.
        PushBack(m_FreeHandles, file);
        return true;
    }

    CFile m_Handles[kMaxOpenFiles];
    COpenFile m_Records[kMaxOpenFiles];
    List<CFile> m_FreeHandles, m_UsedHandles;
    List<COpenFile> m_FreeRecords, m_UsedRecords;
    uint32_t m_NextSerial = 0;
    // Held only for the list operations and the copy of one state, never across a volume call.
    std::mutex m_Mutex;
};

CFilePool::Pools& CFilePool::GetPools()
{
    static Pools pools;
    return pools;
}

CFile* CFilePool::Acquire(Volume::CBase* volume, const Volume::FileState& state)
{
    Pools& pools = GetPools();
    std::unique_lock<std::mutex> lock(pools.m_Mutex);
    if (!pools.m_FreeHandles.m_Head || !pools.m_FreeRecords.m_Head) {
        lock.unlock();
        PLINTH_FATAL("Too many opened files");
    }
    CFile* file = Pools::PopFront(pools.m_FreeHandles);
    Pools::PushBack(pools.m_UsedHandles, file);
    COpenFile* record = Pools::PopFront(pools.m_FreeRecords);
    Pools::PushBack(pools.m_UsedRecords, record);

    const uint32_t serial = pools.m_NextSerial++;
    record->m_Serial = serial;
    record->m_Volume = volume;
    record->m_State = state;
    file->m_Record = record;
    file->m_Serial = serial;
    return file;
}

bool CFilePool::Release(CFile* file)
{
    if (!file)
        return false;
    Pools& pools = GetPools();
    Volume::CBase* volume = nullptr;
    Volume::FileState state;
    {
        std::lock_guard<std::mutex> lock(pools.m_Mutex);
        if (!pools.ReleaseLocked(file, &volume, &state))
            return false;
    }
    volume->Close(state);
    return true;
}

void CFilePool::ReleaseAll()
{
    Pools& pools = GetPools();
    for (;;) {
        Volume::CBase* volume = nullptr;
        Volume::FileState state;
        {
            std::lock_guard<std::mutex> lock(pools.m_Mutex);
            CFile* file = pools.m_UsedHandles.m_Head;
            if (!file)
                return;
            if (!pools.ReleaseLocked(file, &volume, &state)) {
                // A used handle always owns its record; unlink it anyway so the walk ends.
                Pools::Remove(pools.m_UsedHandles, file);
                Pools::PushBack(pools.m_FreeHandles, file);
                continue;
            }
        }
        volume->Close(state);
    }
}

Volume::CBase* CFilePool::GetVolume(CFile* file)
{
    PLINTH_ASSERT(file && file->m_Record);
    return file->m_Record->m_Volume;
}

Volume::FileState& CFilePool::GetState(CFile* file)
{
    PLINTH_ASSERT(file && file->m_Record);
    return file->m_Record->m_State;
}

int CFilePool::CountOpen()
{
    Pools& pools = GetPools();
    std::lock_guard<std::mutex> lock(pools.m_Mutex);
    return pools.m_UsedHandles.m_Count;
}
}
