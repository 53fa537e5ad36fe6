// Directory volumes over stdio streams.
#include "Plinth/PxVFS/Volume_FopenDir.h"

#include "Plinth/Plinth.h"
#include "Plinth/PxVFS/FopenUtils.h"
#include "Plinth/StrUtils.h"

#include <dirent.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Plinth::VirtualFileSystem::Volume
{
namespace
{
// Get and Set copy this struct in and out of the FileState bytes, so a change to a local copy is
// lost unless Set writes it back. The position is a mirror of the stream's own, which lets Tell
// and IsEOF answer without touching stdio.
struct DirState
{
    FILE* m_Stream;
    int64_t m_Position;
    int64_t m_Size;
};

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// The file state counts in 64 bits but the volume interface in 32: a position of -1 from a failed
// ftello reports 0, and a 5 GiB size reports 4294967295.
uint32_t Clamp32(int64_t value)
{
    if (value < 0)
        return 0;
    return value > int64_t(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(value);
}

void Seek(FileState& state, int32_t offset, int whence)
{
    DirState s = state.Get<DirState>();
    // A refused seek keeps the old position. After a successful one ftello supplies the absolute
    // position, since the offset may count from the end or the current place.
    if (fseeko(s.m_Stream, offset, whence) == 0)
        s.m_Position = ftello(s.m_Stream);
    state.Set(s);
}
}

// Refuses null, a leading separator, a drive prefix such as "c:" and any component that is exactly
// "..": "a/../b" fails, while "a/..b" and "a/.../b" pass. An empty path passes too.
bool IsSafeRelativePath(const char* path)
{
    if (!path || IsSeparator(path[0]))
        return false;
    if (std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':')
        return false;
    const char* component = path;
    for (const char* c = path;; ++c) {
        // The terminator closes a component just as a separator does, so a trailing ".." is caught
        // before the function returns true.
        if (*c == 0 || IsSeparator(*c)) {
            if (c - component == 2 && component[0] == '.' && component[1] == '.')
                return false;
            if (*c == 0)
                return true;
            component = c + 1;
        }
    }
}

CFopenDir::CFopenDir() = default;

CFopenDir::~CFopenDir()
{
    std::free(m_Root);
}

void CFopenDir::SetRoot(const char* utf8, bool forwardSlash)
{
    m_ForwardSlash = forwardSlash;
    // One element more than the conversion is given, so that the separator appended below still
    // leaves room for the terminator.
    uint32_t wide[kMaxRootLength + 2];
    StrUtils::Utf8ToWide(utf8 ? utf8 : "", wide, kMaxRootLength + 1);
    size_t length = 0;
    for (; wide[length]; ++length) {
        if (wide[length] == '\\')
            wide[length] = '/';
    }
    // Open joins root and path with nothing between them, so the root must end in a separator.
    // Empty text becomes a lone separator.
    if (length == 0 || wide[length - 1] != '/') {
        wide[length++] = '/';
        wide[length] = 0;
    }
    if (!forwardSlash) {
        for (size_t i = 0; i < length; ++i) {
            if (wide[i] == '/')
                wide[i] = '\\';
        }
    }
    std::free(m_Root);
    m_Root = StrUtils::WStrDup(wide);
}

bool CFopenDir::Open(const char* path, FileState& state)
{
    if (!m_Root || !IsSafeRelativePath(path))
        return false;
    char devicePath[kMaxDevicePathLength + 1];
    StrUtils::WideToUtf8(m_Root, devicePath, sizeof(devicePath));
    const size_t rootLength = std::strlen(devicePath);
    const size_t pathLength = std::strlen(path);
    // A cut path would name another file: refuse it instead.
    if (rootLength + pathLength > kMaxDevicePathLength)
        return false;
    std::memcpy(devicePath + rootLength, path, pathLength + 1);
    // The whole joined path is converted, so names written with either slash reach the file system
    // in the style SetRoot chose.
    const char from = m_ForwardSlash ? '\\' : '/';
    const char to = m_ForwardSlash ? '/' : '\\';
    for (char* c = devicePath; *c; ++c) {
        if (*c == from)
            *c = to;
    }

    int descriptor = -1;
    uint64_t size = 0;
    if (OpenRegularFile(devicePath, &descriptor, &size) != OpenResult::Ok)
        return false;
    FILE* stream = fdopen(descriptor, "rb");
    if (!stream) {
        // fdopen takes over the descriptor only when it succeeds; until then it must be closed
        // here.
        close(descriptor);
        return false;
    }
    // The size is fixed at this moment: GetSize and IsEOF do not notice a file that grows later.
    state.Set(DirState{stream, 0, static_cast<int64_t>(size)});
    return true;
}

size_t CFopenDir::GetOpenStateSize() const
{
    // Must cover everything Open stores, as only this many bytes reach the open file's record.
    return sizeof(DirState);
}

void CFopenDir::Close(FileState& state)
{
    DirState s = state.Get<DirState>();
    if (s.m_Stream)
        std::fclose(s.m_Stream);
    // With the pointer cleared, a second Close on the same state does nothing.
    s.m_Stream = nullptr;
    state.Set(s);
}

int32_t CFopenDir::Read(FileState& state, void* buffer, int32_t size)
{
    if (size <= 0)
        return 0;
    DirState s = state.Get<DirState>();
    const size_t count = std::fread(buffer, 1, static_cast<size_t>(size), s.m_Stream);
    // A short count is accepted only at the end of the file; any other is fatal, so callers never
    // see a partial read caused by an I/O error.
    if (count < static_cast<size_t>(size) && !std::feof(s.m_Stream))
        PLINTH_FATAL("ferror() %d\n", std::ferror(s.m_Stream));
    if (count > 0) {
        s.m_Position += static_cast<int64_t>(count);
        state.Set(s);
    }
    return static_cast<int32_t>(count);
}

uint32_t CFopenDir::GetSize(const FileState& state) const
{
    return Clamp32(state.Get<DirState>().m_Size);
}

uint32_t CFopenDir::Tell(const FileState& state) const
{
    return Clamp32(state.Get<DirState>().m_Position);
}

bool CFopenDir::IsEOF(const FileState& state) const
{
    const DirState s = state.Get<DirState>();
    // True as soon as the last byte is read, whereas feof needs a further read that fails.
    // ReadString depends on this to stop before a mandatory read past the end.
    return s.m_Position >= s.m_Size;
}

void CFopenDir::SeekSet(FileState& state, int32_t offset)
{
    Seek(state, offset, SEEK_SET);
}

void CFopenDir::SeekEnd(FileState& state, int32_t offset)
{
    // The offset is added to the end, so -4 lands four bytes before it.
    Seek(state, offset, SEEK_END);
}

void CFopenDir::SeekCur(FileState& state, int32_t offset)
{
    Seek(state, offset, SEEK_CUR);
}

std::vector<CString> CFopenDir::ListFiles()
{
    return {};
}
}

namespace VFS = Plinth::VirtualFileSystem;

CVolumeDir_Ios::CVolumeDir_Ios(const char* path)
{
    char name[256];
    std::snprintf(name, sizeof(name), "IosDir(%s)", path);
    m_Name = Plinth::StrUtils::StrDup(name);
    char resolved[VFS::kResolvedPathSize];
    VFS::ResolveDataPath(path, resolved);
    SetRoot(resolved, true);
}

CVolumeDir_Ios::~CVolumeDir_Ios()
{
    std::free(m_Name);
}

std::vector<CString> CVolumeDir_Ios::ListFiles()
{
    std::vector<CString> names;
    char root[512];
    Plinth::StrUtils::WideToUtf8(GetRoot(), root, sizeof(root));
    DIR* dir = opendir(root);
    if (!dir)
        return names;
    // One level only, in the order readdir gives: subdirectories are listed by name but not
    // entered, and the "." and ".." entries are not filtered out.
    while (const dirent* entry = readdir(dir))
        names.emplace_back(entry->d_name);
    closedir(dir);
    return names;
}
