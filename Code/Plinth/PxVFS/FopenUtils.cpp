// Plain stdio helpers of the volumes.
#include "Plinth/PxVFS/FopenUtils.h"

#include "Plinth/CString.h"
#include "Plinth/Plinth.h"
#include "Plinth/PlinthPlatform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Plinth::VirtualFileSystem
{
namespace
{
// Shared by both readers, so that one can turn a failure into a fatal error and the other into a
// message.
enum class ReadResult
{
    Ok,
    Missing,
    NotRegular,
    Unreadable,
    TooLarge,
};

// The outputs stay null and 0 unless the result is Ok, and every failure path closes the file and
// frees the buffer.
ReadResult ReadAll(const char* devicePath, size_t maxSize, void** bytesOut, size_t* sizeOut)
{
    *bytesOut = nullptr;
    *sizeOut = 0;
    int descriptor = -1;
    uint64_t fileSize = 0;
    switch (OpenRegularFile(devicePath, &descriptor, &fileSize)) {
    case OpenResult::Ok:
        break;
    case OpenResult::Missing:
        return ReadResult::Missing;
    case OpenResult::NotRegular:
        return ReadResult::NotRegular;
    }
    // Checked before allocating, so an oversized file costs no memory. A file of exactly maxSize
    // bytes is accepted.
    if (fileSize > maxSize) {
        close(descriptor);
        return ReadResult::TooLarge;
    }
    // On success the stream takes over the descriptor and fclose closes both; on failure the
    // descriptor is still ours to close.
    FILE* stream = fdopen(descriptor, "rb");
    if (!stream) {
        close(descriptor);
        return ReadResult::Unreadable;
    }
    const size_t size = static_cast<size_t>(fileSize);
    // The extra byte holds a terminating zero, so text can be used as a C string; it is not
    // counted in the size.
    void* bytes = std::malloc(size + 1);
    if (!bytes) {
        std::fclose(stream);
        return ReadResult::TooLarge;
    }
    // A file that shrank after its size was taken gives a short read and counts as unreadable.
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

OpenResult OpenRegularFile(const char* devicePath, int* descriptor, uint64_t* size)
{
    *descriptor = -1;
    *size = 0;
    // Without O_NONBLOCK the open of a FIFO waits for a writer.
    const int opened = open(devicePath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // Every failed open lands here, including one refused for lack of permission.
    if (opened < 0)
        return OpenResult::Missing;
    struct stat info;
    // The check is made on the open descriptor, not the path, so it concerns the very file that
    // will be read.
    if (fstat(opened, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(opened);
        return OpenResult::NotRegular;
    }
    // Reads of a regular file never wait; the flag goes so that nothing downstream sees it.
    fcntl(opened, F_SETFL, fcntl(opened, F_GETFL) & ~O_NONBLOCK);
    *descriptor = opened;
    *size = static_cast<uint64_t>(info.st_size);
    return OpenResult::Ok;
}

void ResolveDataPath(const char* path, char (&resolved)[kResolvedPathSize])
{
    // With a resource path of "data/", "a\b.txt" becomes "data/a/b.txt", while "/a/b.txt" stays as
    // it is. snprintf cuts an overlong result and still terminates it.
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
    // The limit is one below SIZE_MAX so that adding the extra byte cannot wrap to 0.
    switch (ReadAll(devicePath, SIZE_MAX - 1, &bytes, &size)) {
    case ReadResult::Ok:
        break;
    case ReadResult::Missing:
        // The cases have no break and count on PLINTH_FATAL not returning.
        PLINTH_FATAL("File %s not found", devicePath);
    case ReadResult::NotRegular:
        PLINTH_FATAL("File %s is not a regular file", devicePath);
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
    // A null error pointer is allowed; the null result alone then tells of the failure.
    if (result != ReadResult::Ok && error) {
        if (result == ReadResult::Missing)
            *error = CString::Format("File %s not found", devicePath);
        else if (result == ReadResult::NotRegular)
            *error = CString::Format("File %s is not a regular file", devicePath);
        else if (result == ReadResult::TooLarge)
            *error = CString::Format("File %s is larger than %zu bytes", devicePath, maxSize);
        else
            *error = CString::Format("Failed to read \"%s\"", devicePath);
    }
    // Written on failure too, as 0.
    if (sizeOut)
        *sizeOut = size;
    return bytes;
}
}
