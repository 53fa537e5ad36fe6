// Open-file handles and their records, drawn from two fixed pools of kMaxOpenFiles entries that
// are never grown. A handle keeps the serial it was opened with, so a second Close of the same
// handle finds no matching record and does nothing.
#pragma once

#include "Plinth/PxVFS/PxVFS.h"

#include <atomic>
#include <cstdint>

namespace Plinth::VirtualFileSystem
{
// The volume and state of one open file. Free while its volume is null.
class COpenFile
{
private:
    friend class CFilePool;
    uint32_t m_Serial = 0;
    Volume::CBase* m_Volume = nullptr;
    Volume::FileState m_State;
    // The next record of the free stack, as an index + 1 (0 ends it).
    std::atomic<uint32_t> m_NextFree{0};
};

// What callers hold; they never look inside.
class CFile
{
public:
    // The serial this handle was opened with.
    uint32_t GetSerial() const { return m_Serial.load(std::memory_order_relaxed); }
    bool IsOpen() const { return m_Record.load(std::memory_order_acquire) != nullptr; }

private:
    friend class CFilePool;
    std::atomic<COpenFile*> m_Record{nullptr};
    std::atomic<uint32_t> m_Serial{0};
};

// The pools and the serial counter, without a lock: the free handles are a bounded queue (taken from
// the front, returned to the back, so the handle freed first is reused first) and the free records a
// stack (taken from and returned to the top), both of atomics, so that opens and closes on several
// threads never wait for each other.
class CFilePool
{
public:
    // Takes a handle and a record for a file the volume has opened into state. Fatal "Too many
    // opened files" when either pool is empty.
    static CFile* Acquire(Volume::CBase* volume, const Volume::FileState& state);
    // Returns both to their pools and lets the volume close the file; false, doing nothing, when the
    // handle is closed or its record belongs to another open.
    static bool Release(CFile* file);
    // Releases every open handle. Only while no other thread opens or closes files.
    static void ReleaseAll();
    // The open record of a handle; fatal when the handle is closed.
    static Volume::CBase* GetVolume(CFile* file);
    static Volume::FileState& GetState(CFile* file);
    static int CountOpen();

private:
    struct Pools;
    static Pools& GetPools();
};
}
