// Open-file handles and their records, drawn from two fixed pools of kMaxOpenFiles entries that
// are never grown. A handle keeps the serial it was opened with, so a second Close of the same
// handle finds no matching record and does nothing.
#pragma once

#include "Plinth/PxVFS/PxVFS.h"

#include <atomic>
#include <cstdint>

namespace Plinth::VirtualFileSystem
{
// The volume and state of one open file. Free while its volume is null. Each sits on cache lines
// of its own, as does each handle, so that threads reading different files do not share lines.
class alignas(64) COpenFile
{
private:
    friend class CFilePool;
    uint32_t m_Serial = 0;
    Volume::CBase* m_Volume = nullptr;
    Volume::FileState m_State;
};

// What callers hold; they never look inside.
class alignas(64) CFile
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

// The pools and the serial counter, without a lock. The free handles are a bounded queue of atomics
// (taken from the front, returned to the back, so the handle freed first is reused first), and the
// position a handle is taken from is its serial: positions count the opens from 0. Each handle has
// a record of its own, so the records need no list of their own. Opens and closes on several
// threads thus share two counters and never wait for each other.
class CFilePool
{
public:
    // Takes a handle and its record for a file the volume has opened into state, of which the
    // record gets the volume's GetOpenStateSize bytes. Fatal "Too many opened files" when every
    // handle is in use.
    static CFile* Acquire(Volume::CBase* volume, const Volume::FileState& state);
    // Lets the volume close the file and returns the handle to the pool; false, doing nothing, when
    // the handle is closed or its record belongs to another open.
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
