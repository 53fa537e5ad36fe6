// Plain stdio helpers of the volumes: resolving a volume's path against the game data directory,
// opening a device file and reading one whole.
#pragma once

#include <cstddef>
#include <cstdint>

class CString;

namespace Plinth::VirtualFileSystem
{
// Size of a resolved volume path buffer; at most kResolvedPathSize - 1 bytes survive.
constexpr size_t kResolvedPathSize = 256;

// A path that begins with '/' is taken as is, any other is appended to the game data path; every
// '\\' becomes '/'. The result is cut to kResolvedPathSize - 1 bytes.
void ResolveDataPath(const char* path, char (&resolved)[kResolvedPathSize]);

enum class OpenResult
{
    Ok,
    Missing,
    NotRegular,
};

// Opens a device file read-only: its descriptor (which the caller closes) and size on success. A FIFO
// or a device would block the open or never end a read: it is not waited for and, like a
// directory, refused as NotRegular.
OpenResult OpenRegularFile(const char* devicePath, int* descriptor, uint64_t* size);

// Reads a device file whole into a malloc'd buffer the caller frees (one byte more than the file
// holds is allocated, so an empty file gives a valid pointer). Fatal "File %s not found" when it
// cannot be opened, "File %s is not a regular file" for anything but a regular file, "Failed to read
// \"%s\"" when it cannot be read whole.
void* ReadWholeFile(const char* devicePath, size_t* sizeOut = nullptr);
// The same for files from outside the game: null, with the reason in *error, for a missing,
// irregular or unreadable file or one larger than maxSize bytes.
void* TryReadWholeFile(const char* devicePath, size_t maxSize, size_t* sizeOut, CString* error);
}
