// The index side of PK2 archive volumes: the index file held in memory, path lookup over its name
// tree, file ranges in the data space, seeks and listing. Reading the data files is the subclass's.
// The index comes from outside the game (downloaded packages), so it is checked whole when it is
// loaded, and every lookup stays within its bytes. The byte layout is described in Volume_Pkf.cpp.
#pragma once

#include "Plinth/PxVFS/PxVFS.h"

#include <cstddef>
#include <cstdint>

namespace Plinth::VirtualFileSystem::Volume
{
class CPkf : public CBase
{
public:
    // Bytes of the data space each data file covers when an archive has several.
    static constexpr uint64_t kDataFileSpan = uint64_t(1) << 30;
    // Data files are named .P00 to .P99.
    static constexpr unsigned kMaxDataFiles = 100;
    // Most pieces one read may be split into across data files.
    static constexpr int kMaxChunks = 10;
    // Limits on what an index may hold before it is called damaged.
    static constexpr size_t kMaxIndexSize = size_t(256) << 20;
    static constexpr size_t kMaxNameLength = 1024;
    static constexpr unsigned kMaxTreeDepth = 1024;
    // Longest path a lookup takes; a longer one is not found.
    static constexpr size_t kMaxLookupLength = 255;

    ~CPkf() override;

    // Case-insensitive, either separator; a path whose extension is not in the archive's extension
    // list is not found. A file whose range does not lie inside the data files is not opened (the
    // reason is logged).
    bool Open(const char* path, FileState& state) override;
    void Close(FileState& state) override;
    uint32_t GetSize(const FileState& state) const override;
    uint32_t Tell(const FileState& state) const override;
    bool IsEOF(const FileState& state) const override;
    // Positions are kept within the file.
    void SeekSet(FileState& state, int32_t offset) override;
    void SeekEnd(FileState& state, int32_t offset) override;
    void SeekCur(FileState& state, int32_t offset) override;
    // Every stored name, depth first in stored order: upper case, '\\' separators, and the
    // extension after a '.' (a name stored without extension has no '.').
    std::vector<CString> ListFiles() override;

    // The range [offset, offset + size) of a path in the data space, whether or not the data files
    // hold it; false when not in the archive. With one data file the offset is below 2^32.
    bool Find(const char* path, uint64_t* offset, uint32_t* size) const;

    uint16_t GetVersion() const { return m_Version; }
    // The u32 at offset 4 of version 258 and later headers; all bits set for older versions.
    uint32_t GetHeaderExtra() const { return m_HeaderExtra; }
    unsigned GetDataFileCount() const { return m_DataFileCount; }
    // Until the derived volume opens its archive there is neither the index file's image nor the
    // index parsed from it.
    bool HasIndexImage() const { return m_Index != nullptr; }
    bool HasArchiveIndex() const { return m_Loaded; }

protected:
    // A file's place in the data space: start, current position and end.
    struct PkfState
    {
        uint64_t m_Start;
        uint64_t m_Position;
        uint64_t m_End;
    };
    // One contiguous stretch of a read inside one data file.
    struct Piece
    {
        unsigned m_DataFile;
        uint64_t m_Offset;
        uint32_t m_Size;
    };

    CPkf();

    // Takes the malloc'd index bytes (freed with the volume in any case) and parses the header and
    // the extension list. False with the reason in *error for an index that cannot be used.
    bool LoadIndex(void* bytes, size_t size, CString* error);
    // Walks the whole tree once: every entry must lie inside the index, every name must be safe and
    // have a known extension. False with the reason in *error otherwise. Ranges are checked by Open.
    bool ValidateIndex(CString* error) const;
    // The sizes of the data files (GetDataFileCount of them), against which Open checks ranges.
    void SetDataFileSizes(const uint64_t* sizes);
    uint64_t GetDataFileSize(unsigned dataFile) const { return m_DataFileSizes[dataFile]; }
    // Splits count bytes at position into pieces per data file; -1 when more than kMaxChunks
    // pieces would be needed.
    int SplitRange(uint64_t position, uint32_t count, Piece (&pieces)[kMaxChunks]) const;

private:
    struct Walker;
    // Extension k (1-based, at most the extension count) as a NUL-terminated text.
    const char* ExtensionText(unsigned extension) const;
    bool RangeFits(uint64_t offset, uint32_t size) const;

    uint8_t* m_Index = nullptr;
    size_t m_IndexSize = 0;
    uint16_t m_Version = 0;
    uint32_t m_HeaderExtra = UINT32_MAX;
    size_t m_Extensions = 0;
    unsigned m_ExtensionCount = 0;
    size_t m_Tree = 0;
    unsigned m_DataFileCount = 1;
    uint64_t m_DataFileSizes[kMaxDataFiles] = {};
    bool m_Loaded = false;
};
}
