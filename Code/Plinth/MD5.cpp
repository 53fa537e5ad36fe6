// MD5 digest after RFC 1321: 64-byte blocks, four rounds of sixteen steps, words little-endian.
#include "Plinth/MD5.h"

#include <cstring>

namespace Plinth
{
namespace
{
// Computes a digest incrementally: Init sets the state, Update takes any number of pieces, and
// Final pads and writes the result. Input collects in m_Buffer until a block is full, and
// Transform then mixes that block into m_State. m_Count holds the message length in bits as two
// 32-bit halves and also tells how full the buffer is. Final changes both, so Init must run again
// before another message.
constexpr uint32_t kInitialState[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};

// The sine table of RFC 1321: floor(abs(sin(i + 1)) * 2^32).
constexpr uint32_t kSine[64] = {
    0xd76aa478u, 0xe8c7b756u, 0x242070dbu, 0xc1bdceeeu, 0xf57c0fafu, 0x4787c62au, 0xa8304613u, 0xfd469501u,
    0x698098d8u, 0x8b44f7afu, 0xffff5bb1u, 0x895cd7beu, 0x6b901122u, 0xfd987193u, 0xa679438eu, 0x49b40821u,
    0xf61e2562u, 0xc040b340u, 0x265e5a51u, 0xe9b6c7aau, 0xd62f105du, 0x02441453u, 0xd8a1e681u, 0xe7d3fbc8u,
    0x21e1cde6u, 0xc33707d6u, 0xf4d50d87u, 0x455a14edu, 0xa9e3e905u, 0xfcefa3f8u, 0x676f02d9u, 0x8d2a4c8au,
    0xfffa3942u, 0x8771f681u, 0x6d9d6122u, 0xfde5380cu, 0xa4beea44u, 0x4bdecfa9u, 0xf6bb4b60u, 0xbebfbc70u,
    0x289b7ec6u, 0xeaa127fau, 0xd4ef3085u, 0x04881d05u, 0xd9d4d039u, 0xe6db99e5u, 0x1fa27cf8u, 0xc4ac5665u,
    0xf4292244u, 0x432aff97u, 0xab9423a7u, 0xfc93a039u, 0x655b59c3u, 0x8f0ccc92u, 0xffeff47du, 0x85845dd1u,
    0x6fa87e4fu, 0xfe2ce6e0u, 0xa3014314u, 0x4e0811a1u, 0xf7537e82u, 0xbd3af235u, 0x2ad7d2bbu, 0xeb86d391u,
};

// The row is the round and the column is the step modulo 4.
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

uint32_t RotateLeft(uint32_t x, int n)
{
    // Each n from kShift lies between 4 and 23, so neither shift reaches 32, which would be
    // undefined.
    return (x << n) | (x >> (32 - n));
}

void PutU32(uint8_t* out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}
}

void MD5::Init()
{
    m_Count[0] = m_Count[1] = 0;
    std::memcpy(m_State, kInitialState, sizeof m_State);
    std::memset(m_Buffer, 0, sizeof m_Buffer);
}

void MD5::Update(const void* bytes, int32_t length)
{
    if (length <= 0)
        return;
    const uint8_t* input = static_cast<const uint8_t*>(bytes);
    const uint32_t size = static_cast<uint32_t>(length);
    // The bit count gives the fill level: after 70 bytes it is 560, 560 >> 3 is 70, and 70 & 63
    // leaves 6 bytes waiting.
    const uint32_t used = (m_Count[0] >> 3) & (kBlockSize - 1);

    // The shift drops the top three bits of size, which size >> 29 adds to the high half below. A
    // sum smaller than what was added means the low half wrapped, so one is carried.
    const uint32_t lowBits = size << 3;
    m_Count[0] += lowBits;
    if (m_Count[0] < lowBits)
        ++m_Count[1];
    m_Count[1] += size >> 29;

    uint32_t done = 0;
    const uint32_t room = kBlockSize - used;
    // With 60 bytes waiting and 70 arriving, room is 4: those complete the buffer, the next 64 are
    // transformed straight from the input, and the last 2 start the buffer again.
    if (size >= room) {
        std::memcpy(m_Buffer + used, input, room);
        Transform(m_Buffer);
        for (done = room; done + kBlockSize <= size; done += kBlockSize)
            Transform(input + done);
        std::memcpy(m_Buffer, input + done, size - done);
    } else {
        std::memcpy(m_Buffer + used, input, size);
    }
}

void MD5::Final(uint8_t digest[kDigestSize])
{
    uint8_t bits[8];
    // The length is saved before padding, because Update counts the padding bytes too.
    PutU32(bits, m_Count[0]);
    PutU32(bits + 4, m_Count[1]);

    // Pad with 0x80 and zeros up to 56 bytes past a block boundary, leaving room for the bit count.
    static const uint8_t kPadding[kBlockSize] = {0x80};
    const uint32_t used = (m_Count[0] >> 3) & (kBlockSize - 1);
    // At least one byte is always added. With 3 bytes waiting, 53 are added to reach 56; with 56
    // waiting there is no room for the length, so 64 are added, the most kPadding can supply.
    const uint32_t padLength = used < 56 ? 56 - used : 120 - used;
    Update(kPadding, static_cast<int32_t>(padLength));
    // These 8 bytes complete the last block and make Update transform it, so m_State is final only
    // after this call.
    Update(bits, 8);

    for (int i = 0; i < 4; ++i)
        PutU32(digest + 4 * i, m_State[i]);
}

void MD5::Transform(const uint8_t block[kBlockSize])
{
    uint32_t x[16];
    // Byte-wise assembly reads unaligned input safely and gives little-endian words on any host.
    for (int i = 0; i < 16; ++i)
        x[i] = uint32_t(block[4 * i]) | uint32_t(block[4 * i + 1]) << 8 | uint32_t(block[4 * i + 2]) << 16 |
               uint32_t(block[4 * i + 3]) << 24;

    uint32_t a = m_State[0], b = m_State[1], c = m_State[2], d = m_State[3];
    for (int step = 0; step < 64; ++step) {
        const int round = step / 16;
        uint32_t f;
        int word;
        switch (round) {
        case 0:
            f = (b & c) | (~b & d);
            word = step;
            break;
        case 1:
            f = (b & d) | (c & ~d);
            // Each round reads all sixteen words in its own order; this one starts with 1, 6, 11.
            word = (5 * step + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            word = (3 * step + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            word = (7 * step) % 16;
            break;
        }
        // Computed before the variables shift along, since it needs the old a and b. The unsigned
        // sums wrap modulo 2^32, as the algorithm requires.
        const uint32_t next = b + RotateLeft(a + f + kSine[step] + x[word], kShift[round][step % 4]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // Adding to the earlier state, not replacing it, chains each block to those before it.
    m_State[0] += a;
    m_State[1] += b;
    m_State[2] += c;
    m_State[3] += d;
}
}
