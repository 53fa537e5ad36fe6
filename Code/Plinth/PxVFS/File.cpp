// The pools of open-file handles and records.
#include "Plinth/PxVFS/File.h"

#include "Plinth/Plinth.h"
#include "Plinth/Thread.h"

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

    // Caller holds the mutex.
    bool ReleaseLocked(CFile* file)
    {
        COpenFile* record = file->m_Record;
        if (!record || record->m_Serial != file->m_Serial)
            return false;
        record->m_Volume->Close(record->m_State);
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
    CMutex m_Mutex;
};

CFilePool::Pools& CFilePool::GetPools()
{
    static Pools pools;
    return pools;
}

CFile* CFilePool::Acquire(Volume::CBase* volume, const Volume::FileState& state)
{
    Pools& pools = GetPools();
    pools.m_Mutex.Lock();
    if (!pools.m_FreeHandles.m_Head || !pools.m_FreeRecords.m_Head) {
        pools.m_Mutex.Unlock();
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
    pools.m_Mutex.Unlock();
    return file;
}

bool CFilePool::Release(CFile* file)
{
    if (!file)
        return false;
    Pools& pools = GetPools();
    CMutexLock lock(pools.m_Mutex);
    return pools.ReleaseLocked(file);
}

void CFilePool::ReleaseAll()
{
    Pools& pools = GetPools();
    CMutexLock lock(pools.m_Mutex);
    while (CFile* file = pools.m_UsedHandles.m_Head) {
        if (!pools.ReleaseLocked(file)) {
            // A used handle always owns its record; unlink it anyway so the walk ends.
            Pools::Remove(pools.m_UsedHandles, file);
            Pools::PushBack(pools.m_FreeHandles, file);
        }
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
    CMutexLock lock(pools.m_Mutex);
    return pools.m_UsedHandles.m_Count;
}
}
