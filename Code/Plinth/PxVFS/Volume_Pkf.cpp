// PK2 index parsing, checking and lookup.
//
// Index file layout (little-endian; offsets from the start of the index):
//   version 256:        u16 version, u16 tree offset; extension list at 4; one data file
//   version 257:        u16 version, u8 data-file count, u16 tree offset (unaligned); extensions at 5
//   version 258 and up: u16 version, u16 tree offset, u32 extra, u8 data-file count; extensions at 9
// Extension list: NUL-terminated upper-case strings sorted ascending (bytes compared as signed),
// ended by an empty string. Extension k (1-based) names the k-th; n + 1 stands for "no extension".
// Name tree at the tree offset: a list of entries ended by a 0 byte. Entry:
//   skip   varint (7-bit groups, most significant first, bit 7 on all but the last; <= 32 bits):
//          bytes from the fragment's first byte to the next entry of the same list
//   fragment, NUL-terminated
//   either a child list (first byte never 0) or a 0 byte and the leaf payload:
//     version 256: u32 offset, u32 size; 257-258: u32 offset low, u32 offset high, u32 size;
//     259 and up: varint offset (<= 64 bits), varint size (<= 32 bits)
// A file's key is its fragments joined: the path upper-cased with '\\' separators, its extension
// (from the last '.') replaced by the extension's index byte. Offsets address a data space over the
// data files: with several, bits 30 and up pick the data file and bits 0-29 the position in it.
#include "Plinth/PxVFS/Volume_Pkf.h"

#include "Plinth/ByteReader.h"
#include "Plinth/Log.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"

#include <cstdlib>
#include <cstring>

namespace Plinth::VirtualFileSystem::Volume
{
namespace
{
constexpr unsigned kMaxExtensions = 254;
constexpr size_t kMaxExtensionLength = 255;

struct KeyTable
{
    KeyTable()
    {
        for (int i = 0; i < 256; ++i)
            m_Map[i] = static_cast<uint8_t>(i);
        for (int c = 'a'; c <= 'z'; ++c)
            m_Map[c] = static_cast<uint8_t>(c - 'a' + 'A');
        m_Map[static_cast<uint8_t>('/')] = '\\';
    }
    uint8_t m_Map[256];
};

const KeyTable g_KeyTable;

// A varint of at most maxBits bits at pos, which moves past it. False when it runs past the end,
// has more groups than maxBits needs, or overflows.
bool ReadVarint(const uint8_t* bytes, size_t size, size_t& pos, unsigned maxBits, uint64_t& value)
{
    const unsigned maxGroups = (maxBits + 6) / 7;
    value = 0;
    for (unsigned group = 0; group < maxGroups; ++group) {
        if (pos >= size)
            return false;
        const uint8_t b = bytes[pos++];
        if (value >> (maxBits - 7))
            return false;
        value = value << 7 | (b & 0x7F);
        if (!(b & 0x80))
            return true;
    }
    return false;
}

// The leaf payload at pos for the index version; pos moves past it.
bool ReadPayload(const uint8_t* bytes, size_t size, unsigned version, size_t& pos, uint64_t& offset,
                 uint32_t& fileSize)
{
    if (version == 256) {
        if (size - pos < 8)
            return false;
        offset = LoadU32(bytes + pos);
        fileSize = LoadU32(bytes + pos + 4);
        pos += 8;
        return true;
    }
    if (version <= 258) {
        if (size - pos < 12)
            return false;
        offset = uint64_t(LoadU32(bytes + pos)) | uint64_t(LoadU32(bytes + pos + 4)) << 32;
        fileSize = LoadU32(bytes + pos + 8);
        pos += 12;
        return true;
    }
    uint64_t sizeValue = 0;
    if (!ReadVarint(bytes, size, pos, 64, offset) || !ReadVarint(bytes, size, pos, 32, sizeValue))
        return false;
    fileSize = static_cast<uint32_t>(sizeValue);
    return true;
}

// strcmp over signed bytes between a text of `length` bytes and a NUL-terminated one.
int CompareSigned(const uint8_t* text, size_t length, const uint8_t* terminated)
{
    for (size_t i = 0;; ++i) {
        const int a = i < length ? static_cast<int8_t>(text[i]) : 0;
        const int b = static_cast<int8_t>(terminated[i]);
        if (a != b)
            return a < b ? -1 : 1;
        if (a == 0)
            return 0;
    }
}

uint64_t Clamp(uint64_t base, int32_t offset, uint64_t start, uint64_t end)
{
    if (offset < 0) {
        const uint64_t back = uint64_t(-int64_t(offset));
        return base - start >= back ? base - back : start;
    }
    const uint64_t forward = uint64_t(offset);
    return end - base >= forward ? base + forward : end;
}
}

// Depth-first walk over the tree that follows the skip counts exactly as a lookup does, so that
// what it checked is all a lookup can reach.
struct CPkf::Walker
{
    struct Leaf
    {
        const uint8_t* m_Key;
        size_t m_KeyLength;
        size_t m_EntryPosition;
        uint64_t m_Offset;
        uint32_t m_Size;
    };

    template <class OnLeaf>
    bool WalkList(size_t pos, size_t keyLength, unsigned depth, size_t* listEnd, OnLeaf& onLeaf)
    {
        const uint8_t* bytes = m_Pkf.m_Index;
        const size_t size = m_Pkf.m_IndexSize;
        for (;;) {
            if (pos >= size)
                return Fail("list at %zu is not terminated", pos);
            if (bytes[pos] == 0) {
                *listEnd = pos + 1;
                return true;
            }
            const size_t entry = pos;
            uint64_t skip = 0;
            if (!ReadVarint(bytes, size, pos, 32, skip))
                return Fail("skip count at %zu is damaged", entry);
            const size_t fragment = pos;
            const void* nul = std::memchr(bytes + fragment, 0, size - fragment);
            if (!nul)
                return Fail("name at %zu is not terminated", fragment);
            const size_t fragmentLength = static_cast<const uint8_t*>(nul) - (bytes + fragment);
            if (keyLength + fragmentLength > kMaxNameLength)
                return Fail("name at %zu is longer than %zu bytes", fragment, kMaxNameLength);
            std::memcpy(m_Key + keyLength, bytes + fragment, fragmentLength);
            const size_t childKeyLength = keyLength + fragmentLength;
            size_t p = fragment + fragmentLength + 1;
            if (p >= size)
                return Fail("entry at %zu is truncated", entry);
            size_t entryEnd = 0;
            if (bytes[p] == 0) {
                ++p;
                Leaf leaf{m_Key, childKeyLength, entry, 0, 0};
                if (!ReadPayload(bytes, size, m_Pkf.m_Version, p, leaf.m_Offset, leaf.m_Size))
                    return Fail("payload of the file entry at %zu is damaged", entry);
                if (!onLeaf(leaf))
                    return false;
                entryEnd = p;
            } else {
                if (depth + 1 > kMaxTreeDepth)
                    return Fail("tree at %zu is nested deeper than %u levels", p, kMaxTreeDepth);
                if (!WalkList(p, childKeyLength, depth + 1, &entryEnd, onLeaf))
                    return false;
            }
            // Skips only go forward past the whole entry, so the walk ends and entries never share bytes.
            if (skip > size - fragment || fragment + skip < entryEnd)
                return Fail("skip count at %zu does not fit its entry", entry);
            pos = fragment + static_cast<size_t>(skip);
        }
    }

    template <class... Args> bool Fail(const char* format, Args... args)
    {
        if (m_Error)
            *m_Error = CString::Format(format, args...);
        return false;
    }

    // The listed name of a key: its last byte turned back into "." and the extension.
    bool MakeName(const Leaf& leaf, char* name, size_t nameSize) const
    {
        if (leaf.m_KeyLength == 0)
            return false;
        const unsigned extension = leaf.m_Key[leaf.m_KeyLength - 1];
        if (extension == 0 || extension > m_Pkf.m_ExtensionCount + 1)
            return false;
        const size_t stem = leaf.m_KeyLength - 1;
        std::memcpy(name, leaf.m_Key, stem);
        size_t length = stem;
        if (extension <= m_Pkf.m_ExtensionCount) {
            const char* text = m_Pkf.ExtensionText(extension);
            const size_t textLength = std::strlen(text);
            if (length + 1 + textLength + 1 > nameSize)
                return false;
            name[length++] = '.';
            std::memcpy(name + length, text, textLength);
            length += textLength;
        }
        name[length] = 0;
        return true;
    }

    const CPkf& m_Pkf;
    CString* m_Error;
    uint8_t m_Key[kMaxNameLength];
};

CPkf::CPkf() = default;

CPkf::~CPkf()
{
    std::free(m_Index);
}

const char* CPkf::ExtensionText(unsigned extension) const
{
    const char* text = reinterpret_cast<const char*>(m_Index + m_Extensions);
    for (unsigned k = 1; k < extension; ++k)
        text += std::strlen(text) + 1;
    return text;
}

bool CPkf::LoadIndex(void* bytes, size_t size, CString* error)
{
    std::free(m_Index);
    m_Index = static_cast<uint8_t*>(bytes);
    m_IndexSize = size;
    m_Loaded = false;
    auto fail = [error](const CString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!bytes || size < 2)
        return fail("header is truncated");
    if (size > kMaxIndexSize)
        return fail(CString::Format("index is larger than %zu bytes", kMaxIndexSize));
    const uint8_t* b = m_Index;
    m_Version = static_cast<uint16_t>(LoadU16(b));
    m_HeaderExtra = UINT32_MAX;
    if (m_Version < 256)
        return fail(CString::Format("version %u is not supported", unsigned(m_Version)));
    if (m_Version == 256) {
        if (size < 4)
            return fail("header is truncated");
        m_Tree = LoadU16(b + 2);
        m_DataFileCount = 1;
        m_Extensions = 4;
    } else if (m_Version == 257) {
        if (size < 5)
            return fail("header is truncated");
        m_DataFileCount = b[2];
        m_Tree = LoadU16(b + 3);
        m_Extensions = 5;
    } else {
        if (size < 9)
            return fail("header is truncated");
        m_Tree = LoadU16(b + 2);
        m_HeaderExtra = LoadU32(b + 4);
        m_DataFileCount = b[8];
        m_Extensions = 9;
    }
    if (m_DataFileCount == 0 || m_DataFileCount > kMaxDataFiles)
        return fail(CString::Format("data-file count %u is outside 1..%u", m_DataFileCount, kMaxDataFiles));

    size_t pos = m_Extensions;
    m_ExtensionCount = 0;
    for (;;) {
        if (pos >= size)
            return fail("extension list is not terminated");
        const void* nul = std::memchr(b + pos, 0, size - pos);
        if (!nul)
            return fail("extension list is not terminated");
        const size_t length = static_cast<const uint8_t*>(nul) - (b + pos);
        if (length == 0)
            break;
        if (++m_ExtensionCount > kMaxExtensions)
            return fail(CString::Format("more than %u extensions", kMaxExtensions));
        if (length > kMaxExtensionLength)
            return fail(CString::Format("extension %u is longer than %zu bytes", m_ExtensionCount,
                                        kMaxExtensionLength));
        // An extension is pasted after a '.' in listed names: it must not add path components.
        if (std::memchr(b + pos, '/', length) || std::memchr(b + pos, '\\', length))
            return fail(CString::Format("extension %u contains a separator", m_ExtensionCount));
        pos += length + 1;
    }
    const size_t extensionsEnd = pos + 1;
    if (m_Tree < extensionsEnd || m_Tree >= size)
        return fail(CString::Format("tree offset %zu is outside %zu..%zu", m_Tree, extensionsEnd, size - 1));
    m_Loaded = true;
    return true;
}

bool CPkf::ValidateIndex(CString* error) const
{
    if (!m_Loaded)
        return false;
    Walker walker{*this, error, {}};
    auto check = [&](const Walker::Leaf& leaf) {
        char name[kMaxNameLength + kMaxExtensionLength + 2];
        if (!walker.MakeName(leaf, name, sizeof(name))) {
            const unsigned extension = leaf.m_KeyLength ? leaf.m_Key[leaf.m_KeyLength - 1] : 0;
            return walker.Fail("file entry at %zu has extension index %u of %u", leaf.m_EntryPosition,
                               extension, m_ExtensionCount + 1);
        }
        if (name[0] == 0 || !IsSafeRelativePath(name))
            return walker.Fail("file entry at %zu has the unsafe name \"%s\"", leaf.m_EntryPosition, name);
        return true;
    };
    size_t end = 0;
    return walker.WalkList(m_Tree, 0, 0, &end, check);
}

void CPkf::SetDataFileSizes(const uint64_t* sizes)
{
    for (unsigned i = 0; i < m_DataFileCount; ++i)
        m_DataFileSizes[i] = sizes[i];
}

bool CPkf::RangeFits(uint64_t offset, uint32_t size) const
{
    if (m_DataFileCount == 1)
        return offset <= m_DataFileSizes[0] && size <= m_DataFileSizes[0] - offset;
    uint64_t dataFile = offset >> 30;
    uint64_t within = offset & (kDataFileSpan - 1);
    uint64_t remaining = size;
    while (remaining > 0) {
        const uint64_t piece = remaining < kDataFileSpan - within ? remaining : kDataFileSpan - within;
        if (dataFile >= m_DataFileCount || within + piece > m_DataFileSizes[dataFile])
            return false;
        remaining -= piece;
        ++dataFile;
        within = 0;
    }
    return true;
}

bool CPkf::Find(const char* path, uint64_t* offset, uint32_t* size) const
{
    if (!m_Loaded || !path)
        return false;
    uint8_t key[kMaxLookupLength + 1];
    size_t keyLength = 0;
    for (; path[keyLength]; ++keyLength) {
        // A longer path is not cut: its first kMaxLookupLength bytes may well name another file.
        if (keyLength == kMaxLookupLength)
            return false;
        key[keyLength] = g_KeyTable.m_Map[static_cast<uint8_t>(path[keyLength])];
    }
    const uint8_t* dot = nullptr;
    for (size_t i = keyLength; i-- > 0;) {
        if (key[i] == '.') {
            dot = key + i;
            break;
        }
    }
    if (dot) {
        const uint8_t* wanted = dot + 1;
        const size_t wantedLength = key + keyLength - wanted;
        const uint8_t* entry = m_Index + m_Extensions;
        unsigned found = 0;
        for (unsigned k = 1; k <= m_ExtensionCount; ++k) {
            const int order = CompareSigned(wanted, wantedLength, entry);
            if (order == 0) {
                found = k;
                break;
            }
            if (order < 0)
                return false;
            entry += std::strlen(reinterpret_cast<const char*>(entry)) + 1;
        }
        if (!found)
            return false;
        keyLength = dot - key;
        key[keyLength++] = static_cast<uint8_t>(found);
    } else {
        key[keyLength++] = static_cast<uint8_t>(m_ExtensionCount + 1);
    }

    // The tree was checked whole when it was loaded; the bounds are kept here all the same, so
    // that a lookup never depends on that for its safety.
    const uint8_t* bytes = m_Index;
    const size_t indexSize = m_IndexSize;
    size_t pos = m_Tree;
    size_t matched = 0;
    for (;;) {
        if (pos >= indexSize || bytes[pos] == 0)
            return false;
        uint64_t skip = 0;
        if (!ReadVarint(bytes, indexSize, pos, 32, skip))
            return false;
        const size_t fragment = pos;
        size_t i = 0;
        bool same = true;
        for (; fragment + i < indexSize && bytes[fragment + i]; ++i) {
            if (matched + i >= keyLength || bytes[fragment + i] != key[matched + i]) {
                same = false;
                break;
            }
        }
        if (!same) {
            if (skip == 0 || skip > indexSize - fragment)
                return false;
            pos = fragment + static_cast<size_t>(skip);
            continue;
        }
        size_t p = fragment + i + 1;
        if (p >= indexSize)
            return false;
        matched += i;
        if (bytes[p] != 0) {
            pos = p;
            continue;
        }
        if (matched != keyLength)
            return false;
        ++p;
        uint64_t foundOffset = 0;
        uint32_t foundSize = 0;
        if (!ReadPayload(bytes, indexSize, m_Version, p, foundOffset, foundSize))
            return false;
        // With one data file an offset is a position in it, of which only the low 32 bits count:
        // other packers leave the high bits of the 64-bit field undefined.
        if (m_DataFileCount == 1)
            foundOffset &= UINT32_MAX;
        *offset = foundOffset;
        *size = foundSize;
        return true;
    }
}

bool CPkf::Open(const char* path, FileState& state)
{
    uint64_t offset = 0;
    uint32_t size = 0;
    if (!Find(path, &offset, &size))
        return false;
    // Only the index's structure is checked at mount, so that one bad entry of an archive from
    // outside does not cost every other file of it.
    if (!RangeFits(offset, size)) {
        Plinth::Log("%s: not opened: %s lies outside the data files", GetName(), path);
        return false;
    }
    state.Set(PkfState{offset, offset, offset + size});
    return true;
}

void CPkf::Close(FileState&) {}

uint32_t CPkf::GetSize(const FileState& state) const
{
    const PkfState s = state.Get<PkfState>();
    return static_cast<uint32_t>(s.m_End - s.m_Start);
}

uint32_t CPkf::Tell(const FileState& state) const
{
    const PkfState s = state.Get<PkfState>();
    return static_cast<uint32_t>(s.m_Position - s.m_Start);
}

bool CPkf::IsEOF(const FileState& state) const
{
    const PkfState s = state.Get<PkfState>();
    return s.m_Position >= s.m_End;
}

void CPkf::SeekSet(FileState& state, int32_t offset)
{
    PkfState s = state.Get<PkfState>();
    s.m_Position = Clamp(s.m_Start, offset, s.m_Start, s.m_End);
    state.Set(s);
}

void CPkf::SeekEnd(FileState& state, int32_t offset)
{
    PkfState s = state.Get<PkfState>();
    s.m_Position = Clamp(s.m_End, offset, s.m_Start, s.m_End);
    state.Set(s);
}

void CPkf::SeekCur(FileState& state, int32_t offset)
{
    PkfState s = state.Get<PkfState>();
    s.m_Position = Clamp(s.m_Position, offset, s.m_Start, s.m_End);
    state.Set(s);
}

std::vector<CString> CPkf::ListFiles()
{
    std::vector<CString> names;
    if (!m_Loaded)
        return names;
    Walker walker{*this, nullptr, {}};
    auto collect = [&](const Walker::Leaf& leaf) {
        char name[kMaxNameLength + kMaxExtensionLength + 2];
        if (walker.MakeName(leaf, name, sizeof(name)))
            names.emplace_back(name);
        return true;
    };
    size_t end = 0;
    walker.WalkList(m_Tree, 0, 0, &end, collect);
    return names;
}

int CPkf::SplitRange(uint64_t position, uint32_t count, Piece (&pieces)[kMaxChunks]) const
{
    if (count == 0)
        return 0;
    if (m_DataFileCount == 1) {
        pieces[0] = Piece{0, position, count};
        return 1;
    }
    int n = 0;
    unsigned dataFile = static_cast<unsigned>(position >> 30);
    uint64_t within = position & (kDataFileSpan - 1);
    uint64_t remaining = count;
    while (remaining > 0) {
        if (n == kMaxChunks)
            return -1;
        const uint64_t piece = remaining < kDataFileSpan - within ? remaining : kDataFileSpan - within;
        pieces[n++] = Piece{dataFile, within, static_cast<uint32_t>(piece)};
        remaining -= piece;
        ++dataFile;
        within = 0;
    }
    return n;
}
}
