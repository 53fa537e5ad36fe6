// The virtual file system: every data file of the engine is read through it. Volumes (directories,
// PK2 archives) are kept in one list searched front first, so the volume mounted last in front hides
// files of the same path in the volumes behind it. Open files come from a fixed pool of 512 handles.
#pragma once

#include "Plinth/CString.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace Plinth::VirtualFileSystem
{
class CFile;
struct VolumeList;

namespace Volume
{
// A volume's state for one open file, held by the open-file record. Only the volume that filled it
// reads it, as a trivially copyable struct of at most kSize bytes.
class FileState
{
public:
    static constexpr size_t kSize = 256;

    template <class T> T Get() const
    {
        static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= kSize, "state does not fit");
        T value;
        std::memcpy(&value, m_Bytes, sizeof(T));
        return value;
    }
    template <class T> void Set(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= kSize, "state does not fit");
        std::memcpy(m_Bytes, &value, sizeof(T));
    }
    // The raw bytes, for a volume that keeps more than one struct in the state.
    unsigned char* Data() { return m_Bytes; }
    const unsigned char* Data() const { return m_Bytes; }

private:
    alignas(8) unsigned char m_Bytes[kSize] = {};
};

// A mountable volume. Open, the reads and the queries may run on several threads at once for
// different file states; Open must not change the volume.
class CBase
{
public:
    CBase() = default;
    // A volume destroyed while mounted is unmounted first.
    virtual ~CBase();
    CBase(const CBase&) = delete;
    CBase& operator=(const CBase&) = delete;

    // Display name, used in messages.
    virtual const char* GetName() const = 0;
    // Looks the relative path up; on success fills the state and returns true.
    virtual bool Open(const char* path, FileState& state) = 0;
    // How many leading bytes of the state Open fills: only those are copied into the open file's
    // record, so that an open writes no more of it than it must.
    virtual size_t GetOpenStateSize() const { return FileState::kSize; }
    virtual void Close(FileState& state) = 0;
    // Reads up to size bytes at the file's position and advances it; returns the count read
    // (0 for a size of 0 or less, or at the end of the file).
    virtual int32_t Read(FileState& state, void* buffer, int32_t size) = 0;
    virtual uint32_t GetSize(const FileState& state) const = 0;
    virtual uint32_t Tell(const FileState& state) const = 0;
    virtual bool IsEOF(const FileState& state) const = 0;
    // Offsets from the start, the end and the current position.
    virtual void SeekSet(FileState& state, int32_t offset) = 0;
    virtual void SeekEnd(FileState& state, int32_t offset) = 0;
    virtual void SeekCur(FileState& state, int32_t offset) = 0;
    // The names the volume holds.
    virtual std::vector<CString> ListFiles() = 0;

    CBase* GetPrev() const { return m_Prev; }
    CBase* GetNext() const { return m_Next; }

private:
    friend struct Plinth::VirtualFileSystem::VolumeList;
    CBase* m_Prev = nullptr;
    CBase* m_Next = nullptr;
};
}

constexpr int kMaxOpenFiles = 512;

// Mount positions.
constexpr int kMountFront = 0;
constexpr int kMountBack = 1;

// Called at the start of every Open and after every Close that closed a file, so that long
// synchronous loads keep the loading screen animated. The application layer installs it; null
// (the default) calls nothing. It may be called on any thread that opens files.
using KeepAliveHook = void (*)();
void SetKeepAliveHook(KeepAliveHook hook);

// Creates the system volume, a PK2 archive over archivePath, and mounts it in front. Once, on the
// main thread, before any other mount. A missing or damaged archive is fatal.
void Init(const char* archivePath);
// Closes every open file, unmounts every volume front first and destroys the system volume.
void Exit();

// kMountFront: searched first; kMountBack: searched last; any other position does nothing, and so
// does mounting a volume that is already mounted. Any thread: Mount, Unmount and IsMounted are
// synchronised with the volume search of Open and Exists, which a mount waits for. A volume must
// outlive the files opened from it, also after it is unmounted.
void Mount(Volume::CBase* volume, int position);
// Fatal "This volume is not in the list of mounted volumes" when the volume is not mounted.
void Unmount(Volume::CBase* volume);
bool IsMounted(const Volume::CBase* volume);
// The front of the mounted list; walk it with GetNext, while nothing mounts or unmounts.
Volume::CBase* GetFirstVolume();

// Opens the path from the first mounted volume that has it; null when none has it. Any thread; opens
// on several threads run at once. Fatal "Too many opened files" when kMaxOpenFiles files are open.
CFile* Open(const char* path);
// Open, fatal "Failed to open \"%s\"" when no volume has the path.
CFile* OpenOrDie(const char* path);
// Returns the handle to the pool. A handle already closed (and not yet reused) is ignored.
void Close(CFile* file);
// Whether some mounted volume has the path; takes no handle.
bool Exists(const char* path);
// The volume an open file was opened from.
Volume::CBase* GetVolume(CFile* file);

// Reads up to size bytes; with mustReadAll, any other count is fatal "End of file on \"%s://\"".
// One handle is used by one thread at a time.
int32_t Read(CFile* file, void* buffer, int32_t size, bool mustReadAll);
// Reads a 0-terminated string: at most size - 1 bytes are stored and the buffer is always
// terminated (nothing is stored when size is 0 or less); the rest of a longer string, up to and
// including its 0 byte, is consumed. A string that runs to the end of the file ends there.
void ReadString(CFile* file, char* buffer, int32_t size);
// Reads a u32 little-endian length, that many compressed bytes and decompresses them with
// Zstandard into exactly outputSize bytes. False (the output then holds no promise) when the length
// exceeds what is left of the file or the block does not decompress to exactly outputSize bytes.
[[nodiscard]] bool ReadZstdBlock(CFile* file, void* output, size_t outputSize);
uint32_t GetSize(CFile* file);
uint32_t Tell(CFile* file);
bool IsEOF(CFile* file);
void SeekSet(CFile* file, int32_t offset);
void SeekEnd(CFile* file, int32_t offset);
void SeekCur(CFile* file, int32_t offset);

// A directory prefix that turns asset names into file paths (audio, video memory).
class CDataDirectory
{
public:
    static constexpr size_t kPathSize = 256;

    // Copies the text (at most kPathSize - 2 bytes); a text that is not empty gets a trailing '\\'
    // unless it has one.
    void SetPath(const char* text);
    const char* GetPath() const { return m_Path; }
    // "%s%s" of the path and the name.
    void MakePath(char* buffer, size_t size, const char* name) const;
    // "ID$" and the name: the cache key of a texture made from a file; the path is not part of it.
    void MakeIdName(char* buffer, size_t size, const char* name) const;

private:
    char m_Path[kPathSize] = {};
};
}
