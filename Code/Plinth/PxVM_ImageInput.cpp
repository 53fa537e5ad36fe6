// Checked reading of image files from outside.
#include "Plinth/PxVM_ImageInput.h"

#include "Plinth/PxVFS/PxVFS.h"

#include <cstdarg>
#include <cstdio>

namespace Plinth::VideoMemory
{
namespace VFS = Plinth::VirtualFileSystem;

bool CImageStatus::Fail(EImageFailure failure, const char* format, ...)
{
    if (m_Failure != EImageFailure::None)
        return false;
    m_Failure = failure;
    va_list args;
    va_start(args, format);
    std::vsnprintf(m_Message, sizeof(m_Message), format, args);
    va_end(args);
    return false;
}

uint32_t CImageReader::Remaining() const
{
    const uint32_t size = VFS::GetSize(m_File);
    const uint32_t position = VFS::Tell(m_File);
    return position < size ? size - position : 0;
}

bool CImageReader::ReadBytes(void* buffer, uint32_t size, const char* field)
{
    if (!m_Status->IsOk())
        return false;
    if (size > Remaining() || size > INT32_MAX)
        return m_Status->Fail(EImageFailure::Damaged, "truncated in the %s", field);
    if (size == 0)
        return true;
    const int32_t got = VFS::Read(m_File, buffer, static_cast<int32_t>(size), false);
    if (got != static_cast<int32_t>(size))
        return m_Status->Fail(EImageFailure::Damaged, "truncated in the %s", field);
    return true;
}

bool CImageReader::ReadU8(uint8_t* value, const char* field)
{
    return ReadBytes(value, 1, field);
}

bool CImageReader::ReadU16(uint16_t* value, const char* field)
{
    uint8_t b[2];
    if (!ReadBytes(b, sizeof(b), field))
        return false;
    *value = static_cast<uint16_t>(b[0] | b[1] << 8);
    return true;
}

bool CImageReader::ReadU32(uint32_t* value, const char* field)
{
    uint8_t b[4];
    if (!ReadBytes(b, sizeof(b), field))
        return false;
    *value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

bool CImageReader::Seek(uint32_t offset, const char* what)
{
    if (!m_Status->IsOk())
        return false;
    if (offset >= VFS::GetSize(m_File) || offset > INT32_MAX)
        return m_Status->Fail(EImageFailure::Damaged, "%s offset %u lies outside the file", what, offset);
    VFS::SeekSet(m_File, static_cast<int32_t>(offset));
    return true;
}

bool CheckImageSize(uint32_t width, uint32_t height, const char* what, CImageStatus* status)
{
    if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide)
        return status->Fail(EImageFailure::Damaged, "%s size %u x %u", what, width, height);
    return true;
}

bool CheckExpandable(uint64_t size, uint32_t remaining, uint64_t ratio, const char* what,
                     CImageStatus* status)
{
    if (size > uint64_t(remaining) * ratio)
        return status->Fail(EImageFailure::Damaged, "%s of %llu bytes cannot come from the %u bytes left",
                            what, static_cast<unsigned long long>(size), remaining);
    return true;
}
}
