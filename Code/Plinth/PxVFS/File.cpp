// The pools of open-file handles and records.
#include "Plinth/PxVFS/File.h"

#include "Plinth/Plinth.h"

#include <cstring>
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

    // The value and the position it was taken from.
    bool Pop(uint32_t* value, uint32_t* taken)
    {
        uint32_t position = m_Front.load(std::memory_order_relaxed);
        for (;;) {
            Cell& cell = m_Cells[position & kQueueMask];
            const uint32_t sequence = cell.m_Sequence.load(std::memory_order_acquire);
            const int32_t turn = static_cast<int32_t>(sequence - (position + 1));
            if (turn == 0) {
                if (m_Front.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
                    *value = cell.m_Value;
                    *taken = position;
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

    // How many values it holds, when nothing is pushed or popped meanwhile.
    uint32_t Count() const
    {
        return m_Back.load(std::memory_order_acquire) - m_Front.load(std::memory_order_acquire);
    }

private:
    // A cell to a cache line: pops and pushes at neighbouring positions run on different threads.
    struct alignas(64) Cell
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
    }

    CFile m_Handles[kMaxOpenFiles];
    COpenFile m_Records[kMaxOpenFiles];
    HandleQueue m_FreeHandles;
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
    uint32_t serial = 0;
    if (!pools.m_FreeHandles.Pop(&handle, &serial))
        PLINTH_FATAL("Too many opened files");
    COpenFile* record = &pools.m_Records[handle];
    record->m_Serial = serial;
    record->m_Volume = volume;
    const size_t stateSize = volume->GetOpenStateSize();
    PLINTH_ASSERT(stateSize <= Volume::FileState::kSize);
    std::memcpy(record->m_State.Data(), state.Data(), stateSize);
    CFile* file = &pools.m_Handles[handle];
    file->m_Serial.store(serial, std::memory_order_relaxed);
    file->m_Record.store(record, std::memory_order_release);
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
    // The volume closes the state in the record, which no open can take before the handle is back.
    record->m_Volume->Close(record->m_State);
    record->m_Volume = nullptr;
    pools.m_FreeHandles.Push(static_cast<uint32_t>(file - pools.m_Handles));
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
    return kMaxOpenFiles - static_cast<int>(GetPools().m_FreeHandles.Count());
}
}
