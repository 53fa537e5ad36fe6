// MD5 digest (RFC 1321) of data blocks. The digest names identical data, for example as the key of a
// cache of shared data; it is no protection against anyone.
#pragma once

#include <cstdint>

namespace Plinth
{
class MD5
{
public:
    static constexpr int kDigestSize = 16;
    static constexpr int kBlockSize = 64;

    // Leaves the context uninitialised: call Init before anything else.
    MD5() = default;

    // Zero count and the initial state of RFC 1321.
    void Init();
    // Adds the bytes; a length of 0 or less adds nothing.
    void Update(const void* bytes, int32_t length);
    // Appends the padding and the 64-bit little-endian bit count and writes the four state words
    // little-endian into digest. The context is not cleared: a second Final pads once more.
    void Final(uint8_t digest[kDigestSize]);
    // The RFC 1321 block function on one 64-byte block; the block may be unaligned.
    void Transform(const uint8_t block[kBlockSize]);

private:
    // Number of bits added, low word then high word.
    uint32_t m_Count[2];
    uint32_t m_State[4];
    uint8_t m_Buffer[kBlockSize];
};
}
