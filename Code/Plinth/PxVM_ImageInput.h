// Reading image files that come from outside: a status that says why a decode gave no picture, and
// a reader of little-endian fields that checks every read against what is left of the file instead of
// taking the file system's fatal short read. The decoders fill the status and never stop the program;
// their loaders decide which failures are fatal.
#pragma once

#include <cstdint>

namespace Plinth::VirtualFileSystem
{
class CFile;
}

namespace Plinth::VideoMemory
{
// Longest side of an image read from a file; also bounds the products of the sides.
constexpr uint32_t kMaxImageSide = 16384;
// Deflate cannot expand one input byte into more than this many output bytes.
constexpr uint64_t kMaxInflateRatio = 1032;
// Nor can Zstandard: an RLE block of 128 KiB takes a 3-byte header and one byte.
constexpr uint64_t kMaxZstdRatio = 32768;

enum class EImageFailure : uint8_t
{
    None,
    // The file does not start with the format's magic.
    WrongMagic,
    UnsupportedVersion,
    // A container lists no version the reader knows.
    NoSupportedFormat,
    // Truncated, inconsistent or corrupt data.
    Damaged,
    // The picture is sound but its buffers cannot be allocated.
    NoMemory,
};

class CImageStatus
{
public:
    static constexpr int kMessageSize = 160;

    bool IsOk() const { return m_Failure == EImageFailure::None; }
    EImageFailure GetFailure() const { return m_Failure; }
    // What was wrong; empty while ok.
    const char* GetMessage() const { return m_Message; }
    // Keeps the first failure; always false, so that callers can return it.
    bool Fail(EImageFailure failure, const char* format, ...) __attribute__((format(printf, 3, 4)));

private:
    EImageFailure m_Failure = EImageFailure::None;
    char m_Message[kMessageSize] = "";
};

// Fields of an open file, from its current position. A read past the end fails the status as damaged
// ("truncated ...") and reads nothing; after a failure every read fails.
class CImageReader
{
public:
    CImageReader(VirtualFileSystem::CFile* file, CImageStatus* status) : m_File(file), m_Status(status) {}

    bool ReadU8(uint8_t* value, const char* field);
    bool ReadU16(uint16_t* value, const char* field);
    bool ReadU32(uint32_t* value, const char* field);
    bool ReadBytes(void* buffer, uint32_t size, const char* field);
    // Bytes from the position to the end of the file.
    uint32_t Remaining() const;
    // Fails as damaged unless the position lies inside the file.
    bool Seek(uint32_t offset, const char* what);

    VirtualFileSystem::CFile* GetFile() const { return m_File; }
    CImageStatus* GetStatus() const { return m_Status; }

private:
    VirtualFileSystem::CFile* m_File;
    CImageStatus* m_Status;
};

// Checks sides against 1..kMaxImageSide; fails the status as damaged ("<what> size W x H").
bool CheckImageSize(uint32_t width, uint32_t height, const char* what, CImageStatus* status);
// Checks that a compressed block of the rest of the file can hold size bytes at the given ratio before
// they are allocated; fails the status as damaged otherwise.
bool CheckExpandable(uint64_t size, uint32_t remaining, uint64_t ratio, const char* what,
                     CImageStatus* status);
}
