// The pools of open-file handles and records.
#include "Plinth/PxVFS/File.h"

#include "Plinth/Plinth.h"

#include <thread>

namespace Plinth::VirtualFileSystem
{
namespace
{
// Twice as many cells as handles: a push lands on a cell whose last value was taken at least
// kMaxOpenFiles pops before, so it hardly ever finds a pop still leaving that cell.
constexpr uint32_t kQueueCells = 2 * kMaxOpenFiles;
static_assert((kQueueCells & (kQueueCells - 1)) == 0, "the handle queue wraps by masking");
constexpr uint32_t kQueueMask = kQueueCells - 1;

// A bounded queue of handle numbers for any number of producers and consumers. Each cell's sequence
// says whose turn it is: equal to a producer's position when the cell is free for it, one more when
// it holds the value for the consumer at that position. It never holds more than kMaxOpenFiles
// numbers, one per handle, so a push always finds room. A side waits (yielding) only for the other
// side's few instructions between taking a position and filling or freeing its cell.
class HandleQueue
{
public:
    HandleQueue()
    {
        for (uint32_t i = 0; i < kQueueCells; ++i)
            m_Cells[i].m_Sequence.store(i, std::memory_order_relaxed);
    }

    void Push(uint32_t value)
    {
        uint32_t position = m_Back.load(std::memory_order_relaxed);
        for (;;) {
            Cell& cell = m_Cells[position & kQueueMask];
            const uint32_t sequence = cell.m_Sequence.load(std::memory_order_acquire);
            const int32_t turn = static_cast<int32_t>(sequence - position);
            if (turn == 0) {
                if (m_Back.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
                    cell.m_Value = value;
                    cell.m_Sequence.store(position + 1, std::memory_order_release);
                    return;
                }
            } else if (turn < 0) {
                // The pop that last took this cell has not let go of it yet.
                std::this_thread::yield();
            } else {
                position = m_Back.load(std::memory_order_relaxed);
            }
        }
    }

    bool Pop(uint32_t* value)
    {
        uint32_t position = m_Front.load(std::memory_order_relaxed);
        for (;;) {
            Cell& cell = m_Cells[position & kQueueMask];
            const uint32_t sequence = cell.m_Sequence.load(std::memory_order_acquire);
            const int32_t turn = static_cast<int32_t>(sequence - (position + 1));
            if (turn == 0) {
                if (m_Front.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
                    *value = cell.m_Value;
                    cell.m_Sequence.store(position + kQueueCells, std::memory_order_release);
                    return true;
                }
            } else if (turn < 0) {
                // Empty, unless a push has taken this position and not yet filled the cell: then
                // a handle is on its way back.
                if (m_Back.load(std::memory_order_acquire) == position)
                    return false;
                std::this_thread::yield();
            } else {
                position = m_Front.load(std::memory_order_relaxed);
            }
        }
    }

private:
    struct Cell
    {
        std::atomic<uint32_t> m_Sequence{0};
        uint32_t m_Value = 0;
    };
    // Producers and consumers each touch their own end.
    alignas(64) std::atomic<uint32_t> m_Back{0};
    alignas(64) std::atomic<uint32_t> m_Front{0};
    alignas(64) Cell m_Cells[kQueueCells];
};
}

struct CFilePool::Pools
{
    Pools()
    {
        for (uint32_t i = 0; i < kMaxOpenFiles; ++i)
            m_FreeHandles.Push(i);
        for (uint32_t i = kMaxOpenFiles; i-- > 0;)
            PushRecord(&m_Records[i]);
    }

    // The free records' stack top: the record's index + 1 in the low half (0 when empty) and a count
    // of changes in the high half, so that a top that was popped and pushed again in between is not
    // taken for unchanged.
    static uint32_t Index(uint64_t top) { return static_cast<uint32_t>(top); }
    static uint64_t Top(uint64_t previous, uint32_t index) { return ((previous >> 32) + 1) << 32 | index; }

    void PushRecord(COpenFile* record)
    {
        const uint32_t index = static_cast<uint32_t>(record - m_Records) + 1;
        uint64_t top = m_FreeRecords.load(std::memory_order_relaxed);
        do {
            record->m_NextFree.store(Index(top), std::memory_order_relaxed);
        } while (!m_FreeRecords.compare_exchange_weak(top, Top(top, index), std::memory_order_release,
                                                      std::memory_order_relaxed));
    }

    COpenFile* PopRecord()
    {
        uint64_t top = m_FreeRecords.load(std::memory_order_acquire);
        for (;;) {
            const uint32_t index = Index(top);
            if (index == 0)
                return nullptr;
            const uint32_t next = m_Records[index - 1].m_NextFree.load(std::memory_order_relaxed);
            if (m_FreeRecords.compare_exchange_weak(top, Top(top, next), std::memory_order_acquire,
                                                    std::memory_order_acquire))
                return &m_Records[index - 1];
        }
    }

    CFile m_Handles[kMaxOpenFiles];
    COpenFile m_Records[kMaxOpenFiles];
    HandleQueue m_FreeHandles;
    alignas(64) std::atomic<uint64_t> m_FreeRecords{0};
    alignas(64) std::atomic<uint32_t> m_NextSerial{0};
    alignas(64) std::atomic<int> m_Open{0};
};

CFilePool::Pools& CFilePool::GetPools()
{
    static Pools pools;
    return pools;
}

CFile* CFilePool::Acquire(Volume::CBase* volume, const Volume::FileState& state)
{
    Pools& pools = GetPools();
    uint32_t handle = 0;
    if (!pools.m_FreeHandles.Pop(&handle))
        PLINTH_FATAL("Too many opened files");
    // Records go back before their handles, so a handle taken always finds a record.
    COpenFile* record = pools.PopRecord();
    if (!record)
        PLINTH_FATAL("Too many opened files");
    const uint32_t serial = pools.m_NextSerial.fetch_add(1, std::memory_order_relaxed);
    record->m_Serial = serial;
    record->m_Volume = volume;
    record->m_State = state;
    CFile* file = &pools.m_Handles[handle];
    file->m_Serial.store(serial, std::memory_order_relaxed);
    file->m_Record.store(record, std::memory_order_release);
    pools.m_Open.fetch_add(1, std::memory_order_relaxed);
    return file;
}

bool CFilePool::Release(CFile* file)
{
    if (!file)
        return false;
    COpenFile* record = file->m_Record.load(std::memory_order_acquire);
    if (!record || record->m_Serial != file->m_Serial.load(std::memory_order_relaxed))
        return false;
    // Whoever clears the handle's record closes the file; a Close racing it on the same handle
    // does nothing.
    if (!file->m_Record.compare_exchange_strong(record, nullptr, std::memory_order_acq_rel))
        return false;
    Pools& pools = GetPools();
    Volume::CBase* volume = record->m_Volume;
    // The volume closes a copy, so the record can go back to the pool before that system call.
    Volume::FileState state = record->m_State;
    record->m_Volume = nullptr;
    pools.PushRecord(record);
    pools.m_FreeHandles.Push(static_cast<uint32_t>(file - pools.m_Handles));
    pools.m_Open.fetch_sub(1, std::memory_order_relaxed);
    volume->Close(state);
    return true;
}

void CFilePool::ReleaseAll()
{
    Pools& pools = GetPools();
    for (CFile& file : pools.m_Handles)
        Release(&file);
}

Volume::CBase* CFilePool::GetVolume(CFile* file)
{
    PLINTH_ASSERT(file);
    COpenFile* record = file->m_Record.load(std::memory_order_relaxed);
    PLINTH_ASSERT(record);
    return record->m_Volume;
}

Volume::FileState& CFilePool::GetState(CFile* file)
{
    PLINTH_ASSERT(file);
    COpenFile* record = file->m_Record.load(std::memory_order_relaxed);
    PLINTH_ASSERT(record);
    return record->m_State;
}

int CFilePool::CountOpen()
{
    return GetPools().m_Open.load(std::memory_order_relaxed);
}
}
