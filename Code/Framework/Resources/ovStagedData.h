// The data of a resource kind that loads in two steps: the load step, on any thread, stages new data;
// the finishing step, on the main thread, publishes it as the current data in one exchange. Users and
// IsLoaded see either the old data or the new, never a half-built one.
#pragma once

#include "Plinth/Thread.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>

namespace Orvane
{
// `Owned` and `StagedOwned` are std::unique_ptr types: what is current, and what the load step builds
// (the same unless publishing turns one into the other). A size in bytes can travel with the data.
template <class Owned, class StagedOwned = Owned> class CStagedData
{
public:
    using Pointer = typename Owned::pointer;

    CStagedData() = default;
    ~CStagedData() { Clear(); }

    CStagedData(const CStagedData&) = delete;
    CStagedData& operator=(const CStagedData&) = delete;

    // Load step, any thread. Keeps `data` (null: nothing) until it is published, freeing what an earlier
    // load staged and nobody published.
    void Stage(StagedOwned data, uint32_t size = 0)
    {
        // Declared before the lock, so the dropped data is freed after the lock is let go.
        StagedOwned dropped;
        CMutexLock lock(m_StagedMutex);
        dropped = std::exchange(m_Staged, std::move(data));
        m_StagedSize = size;
    }

    // Finishing step, main thread. `convert` (StagedOwned -> Owned) makes the staged data current; the
    // old current data is freed. Returns the new current data; null, and nothing changes, when nothing
    // was staged.
    template <class Convert> Pointer Publish(Convert&& convert)
    {
        uint32_t size = 0;
        StagedOwned staged = TakeStaged(&size);
        if (!staged)
            return nullptr;
        Owned data = convert(std::move(staged));
        const Pointer current = data.release();
        m_Size = size;
        Owned old(m_Current.exchange(current));
        return current;
    }
    Pointer Publish()
    {
        return Publish([](StagedOwned staged) { return staged; });
    }

    // Main thread: frees the current data, then any staged data.
    void Clear()
    {
        Owned current(m_Current.exchange(nullptr));
        m_Size = 0;
        TakeStaged(nullptr);
    }

    // The current data; null until published. Safe to test from any thread; read it on the main thread.
    Pointer Get() const { return m_Current.load(); }
    // The size staged with the current data; 0 without current data.
    uint32_t GetSize() const { return m_Current.load() != nullptr ? m_Size : 0; }

private:
    StagedOwned TakeStaged(uint32_t* size)
    {
        CMutexLock lock(m_StagedMutex);
        if (size != nullptr)
            *size = m_StagedSize;
        m_StagedSize = 0;
        return std::move(m_Staged);
    }

    // Atomic because the background loader tests IsLoaded while the main thread publishes or clears.
    std::atomic<Pointer> m_Current{nullptr};
    uint32_t m_Size = 0;
    // The staged data changes hands between the loading thread and the main thread under this lock.
    CMutex m_StagedMutex;
    StagedOwned m_Staged;
    uint32_t m_StagedSize = 0;
};
}
