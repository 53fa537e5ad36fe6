// Writer of zip archive fixtures over zlib: local headers with stored or raw-deflated data, an
// optional central directory and end record, and knobs for broken archives (header sizes that lie,
// unknown methods, names of any kind, data given as raw bytes). No zip tool is needed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace TestSupport
{
struct ZipEntry
{
    std::string name;
    // The plain bytes; the data written is made from them by the method.
    std::string plain;
    // 0 stored, 8 deflated; any other number writes the plain bytes under that method.
    uint16_t method = 8;
    uint16_t flags = 0;
    std::string extra;
    // When set, the bytes written as the entry's data in place of those made from the plain bytes.
    std::optional<std::string> data;
    // When set, the header's sizes in place of the true ones.
    std::optional<uint32_t> compressedSize;
    std::optional<uint32_t> uncompressedSize;

    static ZipEntry Stored(const std::string& name, const std::string& plain);
    static ZipEntry Deflated(const std::string& name, const std::string& plain);
    // A folder: the name with "/" appended and no data.
    static ZipEntry Folder(const std::string& name);
    // A deflated stream of `zeros` zero bytes whose header claims `headerSize` bytes.
    static ZipEntry Bomb(const std::string& name, uint64_t zeros, uint32_t headerSize);
};

// The archive: each entry's local header and data, then, when asked, the central directory and the
// end record.
std::string WriteZip(const std::vector<ZipEntry>& entries, bool centralDirectory = true);
// A raw deflate stream (no zlib header) of the bytes, and of that many zero bytes.
std::string RawDeflate(const std::string& plain);
std::string RawDeflateZeros(uint64_t count);
}
