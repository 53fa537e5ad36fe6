// The in-memory read stream.
#include "Framework/Core/ovMemoryReadStream.h"

#include <cstring>

// Serves bytes from a caller's buffer in order; a null buffer counts as empty whatever size is
// given, so Read then copies nothing.
CMemoryReadStream::CMemoryReadStream(const void* buffer, size_t size)
    : m_Buffer(static_cast<const uint8_t*>(buffer)), m_Size(buffer ? size : 0)
{}

size_t CMemoryReadStream::Read(void* destination, size_t size)
{
    const size_t count = size < GetRemaining() ? size : GetRemaining();
    if (count > 0)
        std::memcpy(destination, m_Buffer + m_Position, count);
    m_Position += count;
    return count;
}
