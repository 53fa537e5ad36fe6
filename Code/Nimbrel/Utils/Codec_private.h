// The codecs' scratch buffer, open to the tests: its capacity is fixed by the first use.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

struct z_stream_s;

namespace Nimbrel
{
namespace Utils
{
class ScratchBuffer
{
public:
    // The buffer every codec shares.
    static ScratchBuffer& Shared();

    ScratchBuffer();
    ~ScratchBuffer();
    ScratchBuffer(const ScratchBuffer&) = delete;
    ScratchBuffer& operator=(const ScratchBuffer&) = delete;

    // capacity is taken only by the first call of either operation and ignored afterwards.
    // Compress: zlib's compress at the default level; false when zlib fails or the result does not
    // fit. Uncompress: zlib's status; out holds the inflated bytes only on 0.
    bool Compress(const char* bytes, uint64_t length, uint64_t capacity, std::string& out);
    int Uncompress(const char* bytes, uint64_t length, uint64_t capacity, std::string& out);
    // 0 before the first use.
    uint64_t GetCapacity();

private:
    void Allocate(uint64_t capacity);

    std::mutex m_Mutex;
    std::unique_ptr<unsigned char[]> m_Data;
    uint64_t m_Capacity = 0;
    uint64_t m_Length = 0;
    // Made on first use and reset for each body: setting up zlib's state costs more than packing
    // a typical body.
    std::unique_ptr<z_stream_s> m_Deflate;
    std::unique_ptr<z_stream_s> m_Inflate;
};
}
}
