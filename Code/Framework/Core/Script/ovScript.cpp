// Script objects: reading a source from the virtual file system, a ".z" file or a native file, and
// running or compiling it in the current Lua state.
//
// ".z" layout: u32 little-endian uncompressed size, then a zlib stream that inflates to exactly that
// many bytes.
#include "Framework/Core/Script/ovScript.h"

#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Plinth/Log.h"
#include "Plinth/PxVFS/InflateReader.h"
#include "Plinth/PxVFS/PxVFS.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <vector>

namespace Orvane
{
namespace
{
namespace VFS = Plinth::VirtualFileSystem;

// Reads of the file system take a signed 32-bit count, and the size field of a source counts the
// terminator too.
constexpr uint32_t kMaxSourceLength = static_cast<uint32_t>(std::numeric_limits<int32_t>::max()) - 1;

// Loads may run on the background loader thread while the main thread mounts.
std::mutex g_InstalledMutex;
std::vector<const VFS::Volume::CBase*> g_InstalledVolumes;

// A malloc'd copy of the whole open file with a terminating zero; null (logged) when it cannot be read.
char* ReadWholeFile(VFS::CFile* file, const char* path, uint32_t* lengthOut)
{
    const uint32_t length = VFS::GetSize(file);
    if (length > kMaxSourceLength) {
        Plinth::Log("Script: \"%s\" is too large (%u bytes)\n", path, length);
        return nullptr;
    }
    char* source = static_cast<char*>(std::malloc(length + 1));
    if (!source) {
        Plinth::Log("Script: no memory for \"%s\" (%u bytes)\n", path, length);
        return nullptr;
    }
    // A short read (a file changed under us, a damaged archive entry) fails the load rather than the
    // program: script files are data.
    if (VFS::Read(file, source, static_cast<int32_t>(length), false) != static_cast<int32_t>(length)) {
        Plinth::Log("Script: \"%s\" could not be read whole\n", path);
        std::free(source);
        return nullptr;
    }
    source[length] = '\0';
    *lengthOut = length;
    return source;
}
}

CScript::~CScript()
{
    std::free(m_Source);
}

void CScript::ReplaceSource(char* source, uint32_t size, bool installedData)
{
    std::free(m_Source);
    m_Source = source;
    m_SourceSize = size;
    m_Executed = false;
    m_InstalledData = installedData;
}

void CScript::AddInstalledVolume(const VFS::Volume::CBase* volume)
{
    const std::lock_guard<std::mutex> lock(g_InstalledMutex);
    if (volume &&
        std::find(g_InstalledVolumes.begin(), g_InstalledVolumes.end(), volume) == g_InstalledVolumes.end())
        g_InstalledVolumes.push_back(volume);
}

void CScript::RemoveInstalledVolume(const VFS::Volume::CBase* volume)
{
    const std::lock_guard<std::mutex> lock(g_InstalledMutex);
    g_InstalledVolumes.erase(std::remove(g_InstalledVolumes.begin(), g_InstalledVolumes.end(), volume),
                             g_InstalledVolumes.end());
}

bool CScript::IsInstalledVolume(const VFS::Volume::CBase* volume)
{
    const std::lock_guard<std::mutex> lock(g_InstalledMutex);
    return volume && std::find(g_InstalledVolumes.begin(), g_InstalledVolumes.end(), volume) !=
                         g_InstalledVolumes.end();
}

LuaState::ChunkMode CScript::ChunkMode() const
{
    return m_InstalledData ? LuaState::ChunkMode::TextOrPrecompiled : LuaState::ChunkMode::Text;
}

const char* CScript::GetChunkName() const
{
    return m_Path.IsEmpty() ? m_Name.CStr() : m_Path.CStr();
}

bool CScript::LoadFromFile(const char* path)
{
    VFS::CFile* file = VFS::Open(path);
    if (!file)
        return false;
    const bool installed = IsInstalledVolume(VFS::GetVolume(file));
    uint32_t length = 0;
    char* source = ReadWholeFile(file, path, &length);
    VFS::Close(file);
    if (!source)
        return false;
    ReplaceSource(source, length + 1, installed);
    m_Name = path;
    return true;
}

bool CScript::LoadFromCompressedFile(const char* path)
{
    const CString compressedPath = CString(path) + ".z";
    VFS::CFile* file = VFS::Open(compressedPath.CStr());
    if (!file)
        return false;
    const bool installed = IsInstalledVolume(VFS::GetVolume(file));
    uint32_t length = 0;
    uint8_t* data = VFS::ReadCompressedFile(file, &length);
    VFS::Close(file);
    if (!data) {
        Plinth::Log("Script: \"%s\" is not a valid compressed file\n", compressedPath.CStr());
        return false;
    }
    if (length > kMaxSourceLength) {
        Plinth::Log("Script: \"%s\" is too large (%u bytes)\n", compressedPath.CStr(), length);
        std::free(data);
        return false;
    }
    ReplaceSource(reinterpret_cast<char*>(data), length + 1, installed);
    m_Name = path;
    return true;
}

bool CScript::LoadFromNativeFile(const char* path)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    char* source = nullptr;
    long length = -1;
    // A directory opens for reading too, with a meaningless size.
    struct stat info = {};
    if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode) && std::fseek(file, 0, SEEK_END) == 0)
        length = std::ftell(file);
    if (length < 0 || static_cast<unsigned long>(length) > kMaxSourceLength ||
        std::fseek(file, 0, SEEK_SET) != 0) {
        Plinth::Log("Script: \"%s\" is not a regular file of known size\n", path);
    } else {
        source = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
        if (source &&
            std::fread(source, 1, static_cast<size_t>(length), file) != static_cast<size_t>(length)) {
            Plinth::Log("Script: \"%s\" could not be read whole\n", path);
            std::free(source);
            source = nullptr;
        }
    }
    std::fclose(file);
    if (!source)
        return false;
    source[length] = '\0';
    ReplaceSource(source, static_cast<uint32_t>(length) + 1, false);
    m_Path = path;
    return true;
}

int CScript::Execute(bool force)
{
    if (m_Executed && !force)
        return 0;
    LuaState* state = LuaState::GetCurrent();
    if (!state || !m_Source) {
        Plinth::Log("Script: \"%s\" cannot run: %s\n", GetChunkName(),
                    m_Source ? "no script environment" : "no source loaded");
        return -1;
    }
    // Marked before running: a script that requires itself (directly or through others) then does not
    // run again inside its own run, and nothing of this object is touched after the run, which may have
    // deleted it.
    m_Executed = true;
    const CString chunkName = GetChunkName();
    return state->RunString(m_Source, chunkName.CStr(), 0, m_SourceSize - 1, ChunkMode());
}

LuaObject CScript::Compile() const
{
    LuaState* state = LuaState::GetCurrent();
    if (!state || !m_Source) {
        Plinth::Log("Script: \"%s\" cannot be compiled: %s\n", GetChunkName(),
                    m_Source ? "no script environment" : "no source loaded");
        return LuaObject();
    }
    if (state->Compile(m_Source, GetChunkName(), m_SourceSize - 1, ChunkMode()) != 0)
        return LuaObject();
    return LuaObject(state, -1, true);
}
}
