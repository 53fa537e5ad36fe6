// Mounts a PK2 archive whose index is the fuzzer's input, over fixed data files, then opens, reads
// and seeks every file the archive lists. A refused index is a normal outcome; a crash, a hang or a
// read that breaks the file's bounds is a finding.
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
namespace VFS = Plinth::VirtualFileSystem;

// Data files .P00 to .P07: all but the last cover a whole data-file span, as the format has it, as
// sparse files whose first bytes hold a pattern.
constexpr unsigned kDataFiles = 8;
constexpr size_t kPatternBytes = 64 * 1024;
constexpr size_t kMaxReadPerFile = 8 * 1024;
constexpr size_t kMaxFilesRead = 256;

std::string g_Dir;
std::string g_Base;

void RemoveDir()
{
    std::error_code ec;
    std::filesystem::remove_all(g_Dir, ec);
}

bool WriteFile(const std::string& path, const uint8_t* bytes, size_t size, uint64_t length)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool ok = std::fwrite(bytes, 1, size, out) == size;
    std::fclose(out);
    return ok && truncate(path.c_str(), static_cast<off_t>(length)) == 0;
}

void Setup()
{
    char pattern[] = "/tmp/skyhaul-pk2-fuzz-XXXXXX";
    if (!mkdtemp(pattern))
        std::abort();
    g_Dir = pattern;
    g_Base = g_Dir + "/Fuzz";
    std::atexit(RemoveDir);
    static uint8_t bytes[kPatternBytes];
    for (size_t i = 0; i < kPatternBytes; ++i)
        bytes[i] = static_cast<uint8_t>(i * 131 + (i >> 8));
    for (unsigned i = 0; i < kDataFiles; ++i) {
        char suffix[8];
        std::snprintf(suffix, sizeof(suffix), ".P%02u", i);
        const uint64_t length = i + 1 < kDataFiles ? VFS::Volume::CPkf::kDataFileSpan : kPatternBytes;
        if (!WriteFile(g_Base + suffix, bytes, kPatternBytes, length))
            std::abort();
    }
}

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void ReadFile(const char* name)
{
    VFS::CFile* file = VFS::Open(name);
    if (!file)
        return;
    const uint32_t size = VFS::GetSize(file);
    static uint8_t buffer[kMaxReadPerFile];
    uint32_t total = 0;
    while (total < kMaxReadPerFile) {
        const int32_t got = VFS::Read(file, buffer, 97, false);
        Check(got >= 0 && got <= 97);
        if (got == 0)
            break;
        total += static_cast<uint32_t>(got);
        Check(VFS::Tell(file) == total);
    }
    Check(total <= size);
    VFS::SeekEnd(file, -10);
    Check(VFS::Tell(file) == (size < 10 ? 0 : size - 10));
    const int32_t tail = VFS::Read(file, buffer, 64, false);
    Check(tail == static_cast<int32_t>(size < 10 ? size : 10));
    Check(VFS::IsEOF(file));
    const uint32_t back = uint32_t(1) << 31;
    VFS::SeekCur(file, INT32_MIN);
    Check(VFS::Tell(file) == (size > back ? size - back : 0));
    VFS::Close(file);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (Setup(), true);
    (void)ready;
    const std::string index = g_Base + ".PK2";
    if (!WriteFile(index, data, size, size))
        std::abort();

    CVolumePkf_Ios* volume = CVolumePkf_Ios::TryCreate(g_Base.c_str());
    if (!volume)
        return 0;
    VFS::Mount(volume, VFS::kMountFront);
    size_t read = 0;
    for (const CString& name : volume->ListFiles()) {
        if (read++ == kMaxFilesRead)
            break;
        ReadFile(name.CStr());
    }
    for (const char* name : {"README", "Textures/UI/Button.mpt", "scripts\\main.lua", "", "."})
        ReadFile(name);
    VFS::Unmount(volume);
    delete volume;
    return 0;
}
