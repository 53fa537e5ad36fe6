// Memory inflation: input reaches zlib through a memory read stream, a piece at a time, whenever
// zlib has used up what it was given.
#include "Framework/Resources/Texture/ovMemoryInflate.h"

#include "Framework/Core/ovMemoryReadStream.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace Orvane
{
namespace
{
voidpf Allocate(voidpf, uInt items, uInt size)
{
    if (size != 0 && items > SIZE_MAX / size)
        return Z_NULL;
    return std::malloc(size_t(items) * size);
}

void Free(voidpf, voidpf address)
{
    std::free(address);
}

// zlib with the stream's allocators, ended on every way out.
class CInflater
{
public:
    CInflater()
    {
        std::memset(&m_Z, 0, sizeof(m_Z));
        m_Z.zalloc = Allocate;
        m_Z.zfree = Free;
        m_Ready = inflateInit_(&m_Z, "1.2.5", static_cast<int>(sizeof(z_stream))) == Z_OK;
    }
    ~CInflater()
    {
        if (m_Ready)
            inflateEnd(&m_Z);
    }
    CInflater(const CInflater&) = delete;
    CInflater& operator=(const CInflater&) = delete;

    bool IsReady() const { return m_Ready; }
    z_stream& Get() { return m_Z; }

private:
    z_stream m_Z;
    bool m_Ready = false;
};
}

bool InflateMemory(const uint8_t* input, size_t inputSize, uint8_t* output, uint32_t count)
{
    if (count == 0)
        return true;
    CInflater inflater;
    if (!inflater.IsReady())
        return false;
    z_stream& z = inflater.Get();
    CMemoryReadStream stream(input, inputSize);
    uint8_t piece[CMemoryReadStream::kPieceSize];
    z.next_out = output;
    z.avail_out = count;
    // Every pass makes output, takes a new piece of the finite input or fails: no pass can repeat
    // itself forever.
    while (z.avail_out > 0) {
        if (z.avail_in == 0) {
            const size_t got = stream.Read(piece, sizeof(piece));
            if (got == 0)
                return false;
            z.next_in = piece;
            z.avail_in = static_cast<uInt>(got);
        }
        const int result = inflate(&z, Z_NO_FLUSH);
        if (result == Z_STREAM_END)
            return z.avail_out == 0;
        if (result != Z_OK && !(result == Z_BUF_ERROR && z.avail_in == 0))
            return false;
    }
    return true;
}
}
