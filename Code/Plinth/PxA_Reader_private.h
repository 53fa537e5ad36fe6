// Checked little-endian reads of the animation files: every read is measured against what is left
// of the file, so a short or lying file turns into a refusal instead of a fatal end-of-file or a
// read past the data. Once a read fails, every later one fails too.
#pragma once

#include "Plinth/PxVFS/PxVFS.h"

#include <cstdint>
#include <cstring>

namespace Plinth::Animation
{
class CCheckedReader
{
public:
    explicit CCheckedReader(VirtualFileSystem::CFile* file) : m_File(file) {}

    VirtualFileSystem::CFile* GetFile() const { return m_File; }
    bool Failed() const { return m_Failed; }
    bool AtEnd() const { return VirtualFileSystem::IsEOF(m_File) || Remaining() == 0; }
    uint32_t Remaining() const
    {
        const uint32_t size = VirtualFileSystem::GetSize(m_File);
        const uint32_t at = VirtualFileSystem::Tell(m_File);
        return at < size ? size - at : 0;
    }
    // True when count records of recordSize bytes fit in what is left.
    bool Fits(uint64_t count, uint64_t recordSize) const { return count * recordSize <= Remaining(); }

    bool Bytes(void* out, uint32_t size)
    {
        if (m_Failed || size > Remaining() || size > uint32_t(INT32_MAX)) {
            m_Failed = true;
            return false;
        }
        if (size != 0 && VirtualFileSystem::Read(m_File, out, int32_t(size), false) != int32_t(size))
            m_Failed = true;
        return !m_Failed;
    }
    bool Skip(uint32_t size)
    {
        if (m_Failed || size > Remaining() || size > uint32_t(INT32_MAX)) {
            m_Failed = true;
            return false;
        }
        VirtualFileSystem::SeekCur(m_File, int32_t(size));
        return true;
    }
    bool U8(uint8_t* out) { return Bytes(out, 1); }
    bool U16(uint16_t* out)
    {
        uint8_t b[2] = {};
        const bool ok = Bytes(b, 2);
        *out = uint16_t(b[0] | b[1] << 8);
        return ok;
    }
    bool U32(uint32_t* out)
    {
        uint8_t b[4] = {};
        const bool ok = Bytes(b, 4);
        *out = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        return ok;
    }
    bool F32(float* out)
    {
        uint32_t bits = 0;
        const bool ok = U32(&bits);
        std::memcpy(out, &bits, 4);
        return ok;
    }
    // A zero-terminated string; the first size - 1 characters are kept, the rest up to the zero (or
    // the end of the file) is consumed. Fails when the file ends before any byte of it.
    bool String(char* buffer, int32_t size)
    {
        if (m_Failed || AtEnd()) {
            m_Failed = true;
            if (size > 0)
                buffer[0] = 0;
            return false;
        }
        VirtualFileSystem::ReadString(m_File, buffer, size);
        return true;
    }

private:
    VirtualFileSystem::CFile* m_File;
    bool m_Failed = false;
};
}
