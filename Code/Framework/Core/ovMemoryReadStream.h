// A read stream over bytes held in memory, which it does not own: each Read copies the next bytes
// and moves on, so a consumer that pulls its input in pieces (a zlib stream) can be fed from memory.
#pragma once

#include <cstddef>
#include <cstdint>

class CMemoryReadStream
{
public:
    // The largest piece its consumers ask for at once.
    static constexpr size_t kPieceSize = 256;

    // The bytes must outlive the stream.
    CMemoryReadStream(const void* buffer, size_t size);

    // Copies the next min(size, bytes left) bytes into destination; 0 at the end.
    size_t Read(void* destination, size_t size);
    size_t GetRemaining() const { return m_Size - m_Position; }

private:
    const uint8_t* m_Buffer;
    size_t m_Size;
    size_t m_Position = 0;
};
