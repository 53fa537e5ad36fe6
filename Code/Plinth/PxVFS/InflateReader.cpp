// zlib inflation over virtual-file-system files.
//
// ".z" file layout: offset 0, u32 little-endian uncompressed size; offset 4, a zlib stream (RFC 1950
// header, deflate data, Adler-32 trailer) that inflates to exactly that many bytes.
#include "Plinth/PxVFS/InflateReader.h"

#include "Plinth/PxVFS/PxVFS.h"

#include <libdeflate.h>
#include <zlib.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Plinth::VirtualFileSystem
{
namespace
{
// Deflate cannot expand one input byte into more than this many output bytes.
constexpr uint64_t kMaxInflateRatio = 1032;

voidpf Allocate(voidpf, uInt count, uInt size)
{
    if (size != 0 && count > SIZE_MAX / size)
        return Z_NULL;
    return std::malloc(size_t(count) * size);
}

void Free(voidpf, voidpf address)
{
    std::free(address);
}

struct SFreeDecompressor
{
    void operator()(libdeflate_decompressor* decompressor) const
    {
        libdeflate_free_decompressor(decompressor);
    }
};

// One per thread: making one clears several kilobytes, which every small file would pay again.
libdeflate_decompressor* ThreadDecompressor()
{
    thread_local const std::unique_ptr<libdeflate_decompressor, SFreeDecompressor> decompressor(
        libdeflate_alloc_decompressor());
    return decompressor.get();
}

// zlib over the whole input, fed in pieces its counters can hold.
SInflated InflateWithZlib(const uint8_t* input, size_t inputSize, uint8_t* output, size_t capacity)
{
    SInflated result;
    z_stream z;
    std::memset(&z, 0, sizeof(z));
    z.zalloc = Allocate;
    z.zfree = Free;
    if (inflateInit_(&z, "1.2.5", static_cast<int>(sizeof(z_stream))) != Z_OK)
        return result;
    z.next_in = const_cast<Bytef*>(input);
    z.next_out = output;
    size_t inputLeft = inputSize;
    size_t outputLeft = capacity;
    // Each Z_OK made progress over the finite buffers; anything else ends the stream or stops it.
    for (;;) {
        if (z.avail_in == 0) {
            z.avail_in = static_cast<uInt>(inputLeft < UINT_MAX ? inputLeft : UINT_MAX);
            inputLeft -= z.avail_in;
        }
        if (z.avail_out == 0) {
            z.avail_out = static_cast<uInt>(outputLeft < UINT_MAX ? outputLeft : UINT_MAX);
            outputLeft -= z.avail_out;
        }
        const int status = inflate(&z, Z_NO_FLUSH);
        if (status == Z_OK)
            continue;
        result.ended = status == Z_STREAM_END;
        break;
    }
    result.size = capacity - outputLeft - z.avail_out;
    inflateEnd(&z);
    return result;
}
}

SInflated InflateBuffer(const void* input, size_t inputSize, void* output, size_t capacity)
{
    if (libdeflate_decompressor* decompressor = ThreadDecompressor()) {
        size_t size = 0;
        if (libdeflate_zlib_decompress(decompressor, input, inputSize, output, capacity, &size) ==
            LIBDEFLATE_SUCCESS)
            return SInflated{size, true};
    }
    return InflateWithZlib(static_cast<const uint8_t*>(input), inputSize, static_cast<uint8_t*>(output),
                           capacity);
}

struct CInflateReader::Stream
{
    z_stream m_Z;
    uint8_t m_Input[kInputSize];
    bool m_Initialised = false;
};

CInflateReader::CInflateReader(CFile* file) : m_File(file), m_Stream(new Stream)
{
    z_stream& z = m_Stream->m_Z;
    std::memset(&z, 0, sizeof(z));
    z.zalloc = Allocate;
    z.zfree = Free;
    m_Stream->m_Initialised = inflateInit_(&z, "1.2.5", static_cast<int>(sizeof(z_stream))) == Z_OK;
    m_Failed = !m_Stream->m_Initialised;
}

CInflateReader::~CInflateReader()
{
    if (m_Stream->m_Initialised)
        inflateEnd(&m_Stream->m_Z);
}

bool CInflateReader::Inflate(uint8_t* output, uint32_t size, bool toEnd)
{
    z_stream& z = m_Stream->m_Z;
    z.next_out = output;
    z.avail_out = size;
    // Each pass makes progress, fetches input from the finite file or fails: no hang.
    for (;;) {
        if (m_Ended)
            return toEnd ? z.avail_out > 0 : z.avail_out == 0;
        if (z.avail_out == 0)
            return !toEnd;
        // Inflate before fetching: zlib may still hold output of input it has already taken.
        const int result = inflate(&z, Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            m_Ended = true;
            continue;
        }
        if (result == Z_OK)
            continue;
        if (result != Z_BUF_ERROR || z.avail_in != 0)
            return false;
        const int32_t got = VirtualFileSystem::Read(m_File, m_Stream->m_Input, kInputSize, false);
        if (got <= 0)
            return false;
        z.next_in = m_Stream->m_Input;
        z.avail_in = static_cast<uInt>(got);
    }
}

bool CInflateReader::Read(void* buffer, uint32_t size)
{
    if (size == 0)
        return true;
    if (m_Failed || !Inflate(static_cast<uint8_t*>(buffer), size, false)) {
        m_Failed = true;
        return false;
    }
    return true;
}

bool CInflateReader::Finish()
{
    if (m_Failed)
        return false;
    // Room for one byte: a stream that still has output is longer than what was asked of it.
    uint8_t extra = 0;
    if (!Inflate(&extra, 1, true)) {
        m_Failed = true;
        return false;
    }
    return true;
}

bool InflateRestOfFile(CFile* file, void* output, size_t capacity, SInflated* inflated)
{
    const uint32_t size = GetSize(file);
    const uint32_t position = Tell(file);
    const uint32_t rest = position < size ? size - position : 0;
    std::unique_ptr<uint8_t[]> input(new (std::nothrow) uint8_t[rest ? rest : 1]);
    if (!input)
        return false;
    for (uint32_t done = 0; done < rest;) {
        const uint32_t piece = rest - done < uint32_t(INT32_MAX) ? rest - done : uint32_t(INT32_MAX);
        Read(file, input.get() + done, static_cast<int32_t>(piece), true);
        done += piece;
    }
    *inflated = InflateBuffer(input.get(), rest, output, capacity);
    return true;
}

uint8_t* ReadCompressedFile(CFile* file, uint32_t* sizeOut)
{
    const uint32_t fileSize = GetSize(file);
    const uint32_t position = Tell(file);
    if (fileSize < position || fileSize - position < 4)
        return nullptr;
    uint8_t field[4];
    Read(file, field, 4, true);
    const uint32_t size =
        uint32_t(field[0]) | uint32_t(field[1]) << 8 | uint32_t(field[2]) << 16 | uint32_t(field[3]) << 24;
    // The size comes from the file: bound it by what the rest of the file can inflate to before
    // allocating for it.
    const uint64_t compressed = fileSize - position - 4;
    if (size > compressed * kMaxInflateRatio)
        return nullptr;
    uint8_t* bytes = static_cast<uint8_t*>(std::malloc(size_t(size) + 1));
    if (!bytes)
        return nullptr;
    SInflated inflated;
    if (!InflateRestOfFile(file, bytes, size, &inflated) || !inflated.ended || inflated.size != size) {
        std::free(bytes);
        return nullptr;
    }
    bytes[size] = 0;
    if (sizeOut)
        *sizeOut = size;
    return bytes;
}
}
