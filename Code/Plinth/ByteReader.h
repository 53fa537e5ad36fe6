// Little-endian numbers out of bytes held in memory, and a read position over such bytes that checks
// every take against what is left. Nothing here logs: a caller that finds too few bytes says so in its
// own words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Plinth
{
// The value stored least significant byte first at bytes; the caller has checked the bytes are there.
inline uint16_t LoadU16(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

inline uint32_t LoadU32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

inline float LoadF32(const uint8_t* bytes)
{
    const uint32_t bits = LoadU32(bytes);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The bytes are not owned and must outlive the reader. A new reader stands at position 0.
class CByteReader
{
public:
    CByteReader() = default;
    CByteReader(const uint8_t* bytes, size_t size) : m_Bytes(bytes), m_Size(size) {}

    size_t GetSize() const { return m_Size; }
    size_t GetLeft() const { return m_Size - m_Position; }

    // The count bytes at the position, which moves past them; null, nothing moved, when fewer are left.
    const uint8_t* Take(uint64_t count)
    {
        if (count > GetLeft())
            return nullptr;
        const uint8_t* at = m_Bytes + m_Position;
        m_Position += size_t(count);
        return at;
    }
    // False, nothing moved, for an offset past the end; the end itself is a position.
    bool Seek(uint64_t offset)
    {
        if (offset > m_Size)
            return false;
        m_Position = size_t(offset);
        return true;
    }
    // False, value and position unchanged, when fewer than four bytes are left.
    bool ReadU32(uint32_t& value)
    {
        const uint8_t* at = Take(4);
        if (at != nullptr)
            value = LoadU32(at);
        return at != nullptr;
    }

private:
    const uint8_t* m_Bytes = nullptr;
    size_t m_Size = 0;
    size_t m_Position = 0;
};
}
