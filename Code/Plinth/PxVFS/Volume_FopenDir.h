// Directory volumes: files of a device directory read through stdio.
#pragma once

#include "Plinth/PxVFS/PxVFS.h"

#include <cstdint>

namespace Plinth::VirtualFileSystem::Volume
{
// A volume over a device directory. The relative path reaches the device file system as the caller
// spelled it (no case change), with its separators turned into the root's. A path that is absolute
// or has a ".." component is refused: paths come from data, and none may leave the root.
class CFopenDir : public CBase
{
public:
    static constexpr size_t kMaxRootLength = 511;
    static constexpr size_t kMaxDevicePathLength = 511;

    CFopenDir();
    ~CFopenDir() override;

    // Sets the root from UTF-8 text (at most kMaxRootLength characters): '\\' become '/', a trailing
    // '/' is added, and when forwardSlash is clear every '/' then becomes '\\'.
    void SetRoot(const char* utf8, bool forwardSlash);
    // The root as 0-terminated 32-bit characters; null before SetRoot.
    const uint32_t* GetRoot() const { return m_Root; }

    // False as well for a path whose device form would exceed kMaxDevicePathLength bytes and for
    // anything but a regular file.
    bool Open(const char* path, FileState& state) override;
    size_t GetOpenStateSize() const override;
    void Close(FileState& state) override;
    // A short read that is not at the end of the file is fatal "ferror() %d\n".
    int32_t Read(FileState& state, void* buffer, int32_t size) override;
    uint32_t GetSize(const FileState& state) const override;
    uint32_t Tell(const FileState& state) const override;
    bool IsEOF(const FileState& state) const override;
    void SeekSet(FileState& state, int32_t offset) override;
    void SeekEnd(FileState& state, int32_t offset) override;
    void SeekCur(FileState& state, int32_t offset) override;
    // Empty.
    std::vector<CString> ListFiles() override;

private:
    uint32_t* m_Root = nullptr;
    bool m_ForwardSlash = true;
};

// Whether a relative path from data stays inside the volume: no leading separator, no drive prefix
// ("C:"), no ".." component ('/' and '\\' both separate).
bool IsSafeRelativePath(const char* path);
}

// The platform's directory volume: "IosDir(<path>)", rooted at the path resolved against the game
// data directory (a path beginning with '/' is taken as is).
class CVolumeDir_Ios : public Plinth::VirtualFileSystem::Volume::CFopenDir
{
public:
    explicit CVolumeDir_Ios(const char* path);
    ~CVolumeDir_Ios() override;

    const char* GetName() const override { return m_Name; }
    // Every entry of the root directory in readdir's order (subdirectories not entered); empty
    // when the directory cannot be opened.
    std::vector<CString> ListFiles() override;

private:
    char* m_Name;
};
