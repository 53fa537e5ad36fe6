// Inflates zlib streams into the caller's buffer: piece by piece straight from an open file of the
// virtual file system, or in one call of a whole-buffer inflater once the stream is in memory, which
// is how ".z" files (a u32 little-endian uncompressed size, then a zlib stream) and the compressed
// blocks of other formats whose inflated size is known are read. The piecewise reader fetches input
// 256 bytes at a time, so after a Read the file's position may lie beyond the compressed bytes used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Plinth::VirtualFileSystem
{
class CFile;

class CInflateReader
{
public:
    static constexpr int32_t kInputSize = 256;

    // Reads from the file, which the caller opened and closes after the reader is gone.
    explicit CInflateReader(CFile* file);
    // Ends the stream; the file stays open.
    ~CInflateReader();
    CInflateReader(const CInflateReader&) = delete;
    CInflateReader& operator=(const CInflateReader&) = delete;

    // Inflates exactly size bytes into the buffer; size 0 returns true at once. False when the
    // stream ends, turns out corrupt or the file runs out of input before size bytes came out; the
    // buffer's content is then undefined and every later Read fails too.
    [[nodiscard]] bool Read(void* buffer, uint32_t size);
    // True when the stream ends exactly after what was read, its checksum intact.
    [[nodiscard]] bool Finish();

private:
    struct Stream;
    bool Inflate(uint8_t* output, uint32_t size, bool toEnd);

    CFile* m_File;
    std::unique_ptr<Stream> m_Stream;
    bool m_Failed = false;
    bool m_Ended = false;
};

// What came out of a zlib stream inflated from memory.
struct SInflated
{
    // Bytes stored in the output, at most the room it has.
    size_t size = 0;
    // Whether the stream ended right after those bytes, its checksum intact.
    bool ended = false;
};

// Inflates the zlib stream at the start of input into at most capacity bytes of output. An intact
// stream that fits is inflated in one pass by a whole-buffer inflater; any other is inflated again
// with zlib, so that the size says how far good output goes. Input after the stream's end is not
// looked at. The whole-buffer inflater passes over a few breaches of the format that zlib refuses
// (codes the format reserves, surplus code lengths), where the output and its checksum are intact: it
// takes every stream the piecewise reader takes, and a few more. Any thread.
SInflated InflateBuffer(const void* input, size_t inputSize, void* output, size_t capacity);

// Reads the file from its position to its end in one read and inflates the zlib stream there with
// InflateBuffer; the position is then the end of the file. For a stream whose compressed length is
// not stored: it may be followed by other data, which is read too. False, with nothing read, when
// there is no memory for the compressed bytes.
[[nodiscard]] bool InflateRestOfFile(CFile* file, void* output, size_t capacity, SInflated* inflated);

// Reads a whole ".z" file from the file's current position: the size field, then exactly that many
// inflated bytes. Returns a malloc'd buffer of size + 1 bytes ending in a 0 byte (the caller frees
// it) and the size in *sizeOut; null when the size cannot come from what is left of the file (more
// than deflate's 1032:1 limit) or the stream is truncated, corrupt or of another length.
uint8_t* ReadCompressedFile(CFile* file, uint32_t* sizeOut);
}
