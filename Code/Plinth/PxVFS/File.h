// Open-file handles and their records, drawn from two fixed pools of kMaxOpenFiles entries that
// are never grown. A handle keeps the serial it was opened with, so a second Close of the same
// handle finds no matching record and does nothing.
#pragma once

#include "Plinth/PxVFS/PxVFS.h"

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
    COpenFile* m_Prev = nullptr;
    COpenFile* m_Next = nullptr;
};

// What callers hold; they never look inside.
class CFile
{
public:
    // The serial this handle was opened with.
    uint32_t GetSerial() const { return m_Serial; }
    bool IsOpen() const { return m_Record != nullptr; }

private:
    friend class CFilePool;
    COpenFile* m_Record = nullptr;
    uint32_t m_Serial = 0;
    CFile* m_Prev = nullptr;
    CFile* m_Next = nullptr;
};

// The pools, the serial counter and the mutex that guards them. Handles are taken from the front of
// the free list and returned to its back; records are taken from and returned to its front.
class CFilePool
{
public:
    // Takes a handle and a record for a file the volume has opened into state. Fatal "Too many
    // opened files" when either pool is empty (the mutex is released first).
    static CFile* Acquire(Volume::CBase* volume, const Volume::FileState& state);
    // Returns both to their pools and lets the volume close the file (after the mutex is released);
    // false, doing nothing, when the handle is closed or its record belongs to another open.
    static bool Release(CFile* file);
    // Releases every open handle.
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
