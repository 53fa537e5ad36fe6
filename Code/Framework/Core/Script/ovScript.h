// One Lua script's source with the name it was loaded under, and its run in the current script
// environment. A script remembers that it has run, so a script shared by several users runs once unless
// a caller forces it. Also the interface through which the script manager takes the script of a
// script resource.
//
// Sources come from the virtual file system as they stand, from ".z" files (u32 little-endian
// uncompressed size, then a zlib stream of exactly that many bytes), or from a native file. A source is
// either script text or a precompiled chunk. The interpreter does not verify precompiled chunks (a
// damaged one can crash it), so one runs only when it was read from a volume of the program's own
// installed data; every other source (other volumes, native files) runs as text only.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Plinth/CString.h"

#include <cstdint>

namespace Plinth::VirtualFileSystem::Volume
{
class CBase;
}

namespace Orvane
{
class LuaObject;

class CScript
{
public:
    // Empty name and path, no source, not executed.
    CScript() = default;
    virtual ~CScript();
    CScript(const CScript&) = delete;
    CScript& operator=(const CScript&) = delete;

    // Reads the whole file of a virtual-file-system path; on success the path becomes the name and the
    // script is runnable again. False (the script unchanged) when no volume has the file or it cannot be
    // read whole. Any thread; touches no Lua state.
    bool LoadFromFile(const char* path);
    // The same for the path followed by ".z", inflated; the name is the path without ".z". False (the
    // script unchanged) as well for a stream that is corrupt, truncated or of another length.
    bool LoadFromCompressedFile(const char* path);
    // Reads a file of the device's own file system; on success the file path becomes the script's path
    // (the name stays as it was). False (the script unchanged) when the file cannot be read. Such a
    // source is never installed data: it runs as text only.
    bool LoadFromNativeFile(const char* path);

    // The volumes of the program's own installed data, whose files may hold precompiled chunks. The
    // application adds the volumes it mounts from its data folder and removes each before it unmounts
    // it. Any thread.
    static void AddInstalledVolume(const Plinth::VirtualFileSystem::Volume::CBase* volume);
    static void RemoveInstalledVolume(const Plinth::VirtualFileSystem::Volume::CBase* volume);
    static bool IsInstalledVolume(const Plinth::VirtualFileSystem::Volume::CBase* volume);

    // Runs the source in the current Lua state unless it has run before and force is false; 0 when it ran
    // or was skipped. An error goes to the current state's error callback as "message (in chunk)" and the
    // script still counts as executed; so does a precompiled source that is not installed data (refused
    // with LuaState::kPrecompiledRefused). A script without source, or with no current state, is not run:
    // the reason is logged and -1 returned.
    int Execute(bool force);
    // Compiles without running, in the current Lua state: the object references the compiled function,
    // or holds nothing when compiling failed (the error went to the error callback) or there is nothing
    // to compile.
    LuaObject Compile() const;

    const CString& GetName() const { return m_Name; }
    const CString& GetPath() const { return m_Path; }
    // Null without source; otherwise zero-terminated (a precompiled chunk may hold zero bytes).
    const char* GetSource() const { return m_Source; }
    // The source length plus one; 0 without source.
    uint32_t GetSourceSize() const { return m_SourceSize; }
    bool IsExecuted() const { return m_Executed; }
    // Whether the source was read from installed data, so that it may be a precompiled chunk.
    bool IsInstalledData() const { return m_InstalledData; }
    // The name chunks are run and compiled under: the path when set, else the name.
    const char* GetChunkName() const;

private:
    void ReplaceSource(char* source, uint32_t size, bool installedData);
    LuaState::ChunkMode ChunkMode() const;

    CString m_Name;
    CString m_Path;
    char* m_Source = nullptr;
    uint32_t m_SourceSize = 0;
    bool m_Executed = false;
    bool m_InstalledData = false;
};

// A resource that holds a script (the "Script" kind): the script manager finds module scripts and the
// system scripts through it. The resource keeps ownership; null while nothing is loaded.
class IScriptResource
{
public:
    virtual ~IScriptResource() = default;
    virtual CScript* GetScript() = 0;
};
}
