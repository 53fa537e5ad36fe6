// Plain stdio helpers of the volumes.
#include "Plinth/PxVFS/FopenUtils.h"

#include "Plinth/CString.h"
#include "Plinth/Plinth.h"
#include "Plinth/PlinthPlatform.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Plinth::VirtualFileSystem
{
namespace
{
enum class ReadResult
{
    Ok,
    Missing,
    Unreadable,
    TooLarge,
};

ReadResult ReadAll(const char* devicePath, size_t maxSize, void** bytesOut, size_t* sizeOut)
{
    *bytesOut = nullptr;
    *sizeOut = 0;
    FILE* stream = std::fopen(devicePath, "rb");
    if (!stream)
        return ReadResult::Missing;
    struct stat info;
    // A directory opens under stdio on this platform but cannot be read.
    if (fstat(fileno(stream), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fclose(stream);
        return ReadResult::Missing;
    }
    if (fseeko(stream, 0, SEEK_END) != 0) {
        std::fclose(stream);
        return ReadResult::Unreadable;
    }
    const off_t end = ftello(stream);
    if (end < 0 || fseeko(stream, 0, SEEK_SET) != 0) {
        std::fclose(stream);
        return ReadResult::Unreadable;
    }
    if (static_cast<unsigned long long>(end) > maxSize) {
        std::fclose(stream);
        return ReadResult::TooLarge;
    }
    const size_t size = static_cast<size_t>(end);
    void* bytes = std::malloc(size + 1);
    if (!bytes) {
        std::fclose(stream);
        return ReadResult::TooLarge;
    }
    const size_t got = std::fread(bytes, 1, size, stream);
    std::fclose(stream);
    if (got != size) {
        std::free(bytes);
        return ReadResult::Unreadable;
    }
    static_cast<char*>(bytes)[size] = 0;
    *bytesOut = bytes;
    *sizeOut = size;
    return ReadResult::Ok;
}
}

void ResolveDataPath(const char* path, char (&resolved)[kResolvedPathSize])
{
    if (path[0] == '/')
        std::snprintf(resolved, sizeof(resolved), "%s", path);
    else
        std::snprintf(resolved, sizeof(resolved), "%s%s", Platform::GetResourcePath(), path);
    for (char* c = resolved; *c; ++c) {
        if (*c == '\\')
            *c = '/';
    }
}

void* ReadWholeFile(const char* devicePath, size_t* sizeOut)
{
    void* bytes = nullptr;
    size_t size = 0;
    switch (ReadAll(devicePath, SIZE_MAX - 1, &bytes, &size)) {
    case ReadResult::Ok:
        break;
    case ReadResult::Missing:
        PLINTH_FATAL("File %s not found", devicePath);
    case ReadResult::Unreadable:
    case ReadResult::TooLarge:
        PLINTH_FATAL("Failed to read \"%s\"", devicePath);
    }
    if (sizeOut)
        *sizeOut = size;
    return bytes;
}

void* TryReadWholeFile(const char* devicePath, size_t maxSize, size_t* sizeOut, CString* error)
{
    void* bytes = nullptr;
    size_t size = 0;
    const ReadResult result = ReadAll(devicePath, maxSize, &bytes, &size);
    if (result != ReadResult::Ok && error) {
        if (result == ReadResult::Missing)
            *error = CString::Format("File %s not found", devicePath);
        else if (result == ReadResult::TooLarge)
            *error = CString::Format("File %s is larger than %zu bytes", devicePath, maxSize);
        else
            *error = CString::Format("Failed to read \"%s\"", devicePath);
    }
    if (sizeOut)
        *sizeOut = size;
    return bytes;
}
}
