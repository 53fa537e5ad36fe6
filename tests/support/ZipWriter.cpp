/*
 * Builds zip archives in memory, including ones whose headers contradict their data. WriteZip goes
 * over the entries once, appending local headers and data and recording each header's offset and
 * shared fields, then replays those records as the central directory and closes with the end
 * record. Both raw deflate functions run through DeflatePieces and differ only in where their
 * pieces come from.
 */
#include "support/ZipWriter.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>

namespace TestSupport
{
namespace
{
constexpr size_t kChunk = 16384;

void PutU16(std::string& out, uint32_t value)
{
    out.push_back(static_cast<char>(value & 0xff));
    out.push_back(static_cast<char>((value >> 8) & 0xff));
}

void PutU32(std::string& out, uint32_t value)
{
    PutU16(out, value & 0xffff);
    PutU16(out, value >> 16);
}

// Feeds `next(buffer)` pieces through raw deflate until it gives an empty piece.
template <typename Next> std::string DeflatePieces(Next next)
{
    // The zeroed allocator fields make zlib use its default allocator.
    z_stream stream{};
    // Negative window bits leave out the zlib header and checksum, which is the form a zip entry
    // holds.
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out;
    std::string piece;
    std::vector<unsigned char> buffer(kChunk);
    int flush = Z_NO_FLUSH;
    do {
        // next_in points into piece, so piece must stay unchanged until the inner loop has
        // consumed it.
        piece = next();
        flush = piece.empty() ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = reinterpret_cast<Bytef*>(piece.data());
        stream.avail_in = static_cast<uInt>(piece.size());
        // A completely filled buffer may mean that more output is pending, so deflate is called
        // again until it leaves some room.
        do {
            stream.next_out = buffer.data();
            stream.avail_out = static_cast<uInt>(buffer.size());
            deflate(&stream, flush);
            out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&stream);
    return out;
}

struct Written
{
    uint32_t offset;
    std::string header; // from the version needed to the extra length: shared by both headers
};
}

ZipEntry ZipEntry::Stored(const std::string& name, const std::string& plain)
{
    ZipEntry entry;
    entry.name = name;
    entry.plain = plain;
    entry.method = 0;
    return entry;
}

ZipEntry ZipEntry::Deflated(const std::string& name, const std::string& plain)
{
    ZipEntry entry = Stored(name, plain);
    entry.method = 8;
    return entry;
}

ZipEntry ZipEntry::Folder(const std::string& name)
{
    return Stored(name + "/", "");
}

ZipEntry ZipEntry::Bomb(const std::string& name, uint64_t zeros, uint32_t headerSize)
{
    ZipEntry entry = Deflated(name, "");
    // plain stays empty, so the CRC field is that of no bytes, 0, whatever the stream inflates to.
    entry.data = RawDeflateZeros(zeros);
    entry.uncompressedSize = headerSize;
    return entry;
}

std::string RawDeflate(const std::string& plain)
{
    size_t at = 0;
    return DeflatePieces([&] {
        // 40000 bytes give pieces of 16384, 16384 and 7232; the next call takes min(16384, 0) and
        // returns the empty piece that ends the stream.
        const size_t size = std::min(kChunk, plain.size() - at);
        std::string piece = plain.substr(at, size);
        at += size;
        return piece;
    });
}

std::string RawDeflateZeros(uint64_t count)
{
    return DeflatePieces([&] {
        // The minimum is taken in 64 bits, so a large count is not cut to size_t before the
        // comparison.
        const size_t size = static_cast<size_t>(std::min<uint64_t>(kChunk, count));
        count -= size;
        return std::string(size, '\0');
    });
}

std::string WriteZip(const std::vector<ZipEntry>& entries, bool centralDirectory)
{
    std::string out;
    std::vector<Written> written;
    for (const ZipEntry& entry : entries) {
        // Data that is set wins even when it is an empty string.
        const std::string data = entry.data          ? *entry.data
                                 : entry.method == 8 ? RawDeflate(entry.plain)
                                                     : entry.plain;
        // The CRC covers the plain bytes, also when the data was given separately.
        const uint32_t crc = static_cast<uint32_t>(crc32(
            0, reinterpret_cast<const Bytef*>(entry.plain.data()), static_cast<uInt>(entry.plain.size())));
        std::string header;
        PutU16(header, 20);
        PutU16(header, entry.flags);
        PutU16(header, entry.method);
        PutU16(header, 0);    // time
        // The year since 1980 is 0, the month sits from bit 5 and the day in the low bits: 0 + 32
        // + 1.
        PutU16(header, 0x21); // 1980-01-01
        PutU32(header, crc);
        PutU32(header, entry.compressedSize.value_or(static_cast<uint32_t>(data.size())));
        PutU32(header, entry.uncompressedSize.value_or(static_cast<uint32_t>(entry.plain.size())));
        PutU16(header, static_cast<uint32_t>(entry.name.size()));
        PutU16(header, static_cast<uint32_t>(entry.extra.size()));
        // Recorded before the signature is appended, while the size of out is still this local
        // header's offset.
        written.push_back({static_cast<uint32_t>(out.size()), header});
        PutU32(out, 0x04034b50);
        out += header + entry.name + entry.extra + data;
    }
    if (!centralDirectory)
        return out;
    const uint32_t directoryStart = static_cast<uint32_t>(out.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        PutU32(out, 0x02014b50);
        PutU16(out, 20); // made by
        out += written[i].header;
        PutU16(out, 0); // comment length
        PutU16(out, 0); // disk
        PutU16(out, 0); // internal attributes
        PutU32(out, 0); // external attributes
        PutU32(out, written[i].offset);
        out += entries[i].name + entries[i].extra;
    }
    // Measured before the end record's signature goes in, so it covers the directory alone.
    const uint32_t directorySize = static_cast<uint32_t>(out.size()) - directoryStart;
    PutU32(out, 0x06054b50);
    // The number of this disk, then of the disk where the directory starts.
    PutU16(out, 0);
    PutU16(out, 0);
    // The same count twice: the entries on this disk and in the whole archive, each cut to 16
    // bits.
    PutU16(out, static_cast<uint32_t>(entries.size()));
    PutU16(out, static_cast<uint32_t>(entries.size()));
    PutU32(out, directorySize);
    PutU32(out, directoryStart);
    PutU16(out, 0);
    return out;
}
}
