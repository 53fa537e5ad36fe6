// The collision tree: its file reader, the checks that make every index of a loaded tree safe to
// follow, and the box query.
#include "Plinth/ColTree.h"

#include "Plinth/ByteReader.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Plinth/PxVFS/PxVFS.h"

#include <algorithm>
#include <cstring>

namespace
{
namespace VFS = Plinth::VirtualFileSystem;
using Plinth::LoadF32;
using Plinth::LoadU16;
using Plinth::LoadU32;

// Loads a collision tree from a file and answers box queries on it. The constructor checks the
// magic, reads the version, then runs Read, which copies the file's arrays into memory through
// Reader, and Validate, which checks their indices and the tree's depth. Only when both succeed
// are the visit marks and the walk stack sized; otherwise the arrays are emptied, so a query finds
// nothing. QueryBox relies on those checks: it follows entries and child links without testing
// them again, and writes to the shared marks, counter and stack as it walks.
constexpr char kMagic[] = "BCT ";
constexpr size_t kMagicSize = 4;
constexpr size_t kNodeChildrenOffset = 24;
constexpr size_t kNodeEntriesOffset = 32;
// The file system reads at most INT32_MAX bytes at a time.
constexpr size_t kMaxRead = size_t(1) << 30;

// Closes the file also when a fatal error unwinds through the reader.
struct FileCloser
{
    VFS::CFile* file;
    ~FileCloser() { VFS::Close(file); }
};

// Needs 24 readable bytes at `bytes`; the callers get them from record blocks that Records has
// sized.
CColTree::Box LoadBox(const uint8_t* bytes)
{
    return CColTree::Box{{LoadF32(bytes), LoadF32(bytes + 4), LoadF32(bytes + 8)},
                         {LoadF32(bytes + 12), LoadF32(bytes + 16), LoadF32(bytes + 20)}};
}

// Boxes overlap when their intervals meet on all three axes. With <=, the spans 0 to 1 and 1 to 2
// meet at 1. A NaN coordinate makes its comparison false, so such a box overlaps nothing.
bool Overlap(const CColTree::Box& a, const CColTree::Box& b)
{
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}
}

// Reads the fields in order; a short read of a fixed field is the file system's fatal error.
class CColTree::Reader
{
public:
    Reader(VFS::CFile* file, const char* path) : m_File(file), m_Path(path), m_Size(VFS::GetSize(file)) {}

    // Splits large requests so that each part fits the int32_t size passed to Read: 2.5 GiB goes
    // as 1, 1 and 0.5 GiB. A size of 0 reads nothing, so an empty vector's null data pointer is
    // harmless.
    void Bytes(void* out, size_t size)
    {
        auto* bytes = static_cast<uint8_t*>(out);
        while (size > 0) {
            const size_t part = std::min(size, kMaxRead);
            VFS::Read(m_File, bytes, static_cast<int32_t>(part), true);
            bytes += part;
            size -= part;
        }
    }
    uint8_t U8()
    {
        uint8_t value = 0;
        Bytes(&value, 1);
        return value;
    }
    uint16_t U16()
    {
        uint8_t bytes[2] = {};
        Bytes(bytes, 2);
        return LoadU16(bytes);
    }
    uint32_t U32()
    {
        uint8_t bytes[4] = {};
        Bytes(bytes, 4);
        return LoadU32(bytes);
    }
    // Reads count records of readSize bytes (itemSize when 0), after checking that count items of
    // itemSize bytes (a record and what belongs to it elsewhere in the file) lie before the end.
    bool Records(const char* what, uint32_t count, size_t itemSize, std::vector<uint8_t>& out,
                 size_t readSize = 0)
    {
        // The min keeps the unsigned subtraction from wrapping to a huge remainder if the position
        // is past the size.
        const uint32_t left = m_Size - std::min(m_Size, VFS::Tell(m_File));
        // The product is taken in 64 bits: 0x04000000 records of 64 bytes make 2^32, which would
        // be 0 in 32 bits and pass. Testing before the resize also keeps a bad count from causing
        // a huge allocation.
        if (uint64_t(count) * itemSize > left) {
            Plinth::Log("Collision tree \"%s\": %u %s of %zu bytes do not fit in the %u bytes left", m_Path,
                        count, what, itemSize, left);
            return false;
        }
        out.resize(size_t(count) * (readSize != 0 ? readSize : itemSize));
        Bytes(out.data(), out.size());
        return true;
    }

private:
    VFS::CFile* m_File;
    const char* m_Path;
    uint32_t m_Size;
};

// A negative capacity becomes 0, which admits only a tree without nodes, since one node already
// has height 1.
CColTree::CColTree(const char* path, int32_t stackCapacity) : m_StackCapacity(std::max(stackCapacity, 0))
{
    FileCloser closer{VFS::OpenOrDie(path)};
    Reader reader(closer.file, path);

    // The extra zero byte ends the string for the error message; the comparison covers just the
    // four bytes read.
    char magic[kMagicSize + 1] = {};
    reader.Bytes(magic, kMagicSize);
    if (std::memcmp(magic, kMagic, kMagicSize) != 0)
        PLINTH_FATAL("Not a BCT file: %s", magic);
    m_Version = reader.U16();

    // Validate runs only after a complete Read, because it indexes the arrays by their final
    // sizes.
    m_Valid = Read(reader) && Validate(path);
    if (!m_Valid) {
        m_Name.clear();
        m_Data.clear();
        m_Elements.clear();
        m_Entries.clear();
        m_Nodes.clear();
        m_NodeFlags.clear();
        return;
    }
    // Marks start at 0 while the first query counts up to 1, so no node looks visited beforehand.
    m_NodeMarks.assign(m_Nodes.size(), 0);
    m_Stack.assign(size_t(m_StackCapacity), 0);
}

CColTree::~CColTree() = default;

bool CColTree::Read(Reader& reader)
{
    std::vector<uint8_t> raw;
    // Version 256 has neither name nor flags, 257 has flags only, and 258 has both.
    if (m_Version >= kNameVersion) {
        const uint8_t nameLength = reader.U8();
        if (!reader.Records("name bytes", nameLength, 1, raw))
            return false;
        m_Name.assign(raw.begin(), raw.end());
        const uint32_t dataSize = reader.U32();
        if (!reader.Records("data bytes", dataSize, 1, m_Data))
            return false;
    }

    const uint32_t elementCount = reader.U32();
    if (!reader.Records("elements", elementCount, kElementSize, raw))
        return false;
    m_Elements.resize(elementCount);
    for (uint32_t i = 0; i < elementCount; ++i)
        m_Elements[i] = LoadBox(&raw[i * kElementSize]);

    const uint32_t entryCount = reader.U32();
    if (!reader.Records("entries", entryCount, kEntrySize, raw))
        return false;
    m_Entries.resize(entryCount);
    for (uint32_t i = 0; i < entryCount; ++i)
        m_Entries[i] = LoadU32(&raw[i * kEntrySize]);

    const uint32_t nodeCount = reader.U32();
    // The flag bytes follow the whole block of node records. Ten flagged nodes therefore need 650
    // bytes left, of which Records reads 640; the last 10 are read below, already known to fit.
    const bool hasFlags = m_Version >= kFlagsVersion;
    // Each node with its flag byte.
    if (!reader.Records("nodes", nodeCount, hasFlags ? kNodeSize + 1 : kNodeSize, raw, kNodeSize))
        return false;
    m_Nodes.resize(nodeCount);
    for (uint32_t i = 0; i < nodeCount; ++i) {
        const uint8_t* record = &raw[i * kNodeSize];
        m_Nodes[i] = Node{LoadBox(record),
                          {LoadU32(record + kNodeChildrenOffset), LoadU32(record + kNodeChildrenOffset + 4)},
                          LoadU32(record + kNodeEntriesOffset),
                          LoadU32(record + kNodeEntriesOffset + 4)};
    }
    m_NodeFlags.assign(nodeCount, 0);
    if (hasFlags)
        reader.Bytes(m_NodeFlags.data(), nodeCount);
    return true;
}

bool CColTree::Validate(const char* path) const
{
    const uint32_t elementCount = GetElementCount();
    for (uint32_t i = 0; i < GetEntryCount(); ++i) {
        if (m_Entries[i] >= elementCount) {
            Plinth::Log("Collision tree \"%s\": entry %u names element %u of %u", path, i, m_Entries[i],
                        elementCount);
            return false;
        }
    }
    const uint32_t nodeCount = GetNodeCount();
    // Heights in nodes, filled from the back: children come later, so theirs are known.
    std::vector<uint32_t> heights(nodeCount, 1);
    // Running backwards matters: a parent's height is built from child heights that must already
    // be final. A chain 0, 1, 2 gets height 1 for node 2, then 2, then 3 for the root.
    for (uint32_t i = nodeCount; i-- > 0;) {
        const Node& node = m_Nodes[i];
        // Summed in 64 bits, so a first entry of 0xFFFFFFFF with a count of 2 cannot wrap to 1. An
        // end equal to the entry count is allowed.
        const uint64_t entryEnd = uint64_t(node.firstEntry) + node.entryCount;
        if (entryEnd > GetEntryCount()) {
            Plinth::Log("Collision tree \"%s\": node %u hands out entries %u to %llu of %u", path, i,
                        node.firstEntry, static_cast<unsigned long long>(entryEnd), GetEntryCount());
            return false;
        }
        for (uint32_t child : node.children) {
            if (child == kNoChild)
                continue;
            // Refusing links to the node itself or an earlier one rules out cycles and guarantees
            // that heights[child] is finished.
            if (child <= i || child >= nodeCount) {
                Plinth::Log("Collision tree \"%s\": node %u links node %u of %u", path, i, child, nodeCount);
                return false;
            }
            heights[i] = std::max(heights[i], heights[child] + 1);
        }
    }
    // A walk of a tree of height h holds at most h nodes at once.
    if (nodeCount > 0 && heights[0] > uint32_t(m_StackCapacity)) {
        Plinth::Log("Collision tree \"%s\": %u levels deep, deeper than the walk's %d", path, heights[0],
                    m_StackCapacity);
        return false;
    }
    return true;
}

const CColTree::Node& CColTree::GetNode(uint32_t index) const
{
    PLINTH_ASSERT(index < GetNodeCount());
    return m_Nodes[index];
}

uint8_t CColTree::GetNodeFlags(uint32_t index) const
{
    PLINTH_ASSERT(index < GetNodeCount());
    return m_NodeFlags[index];
}

const CColTree::Box& CColTree::GetElement(uint32_t index) const
{
    PLINTH_ASSERT(index < GetElementCount());
    return m_Elements[index];
}

std::vector<uint32_t> CColTree::QueryBox(const Box& box)
{
    std::vector<uint32_t> hits;
    if (m_Nodes.empty())
        return hits;
    // A new counter value makes all old marks stale without clearing them. When it wraps to 0 the
    // marks are wiped, as values left by early queries would otherwise match again.
    if (++m_WorkCounter == 0) {
        std::fill(m_NodeMarks.begin(), m_NodeMarks.end(), 0);
        m_WorkCounter = 1;
    }
    size_t depth = 0;
    m_Stack[depth++] = 0;
    while (depth > 0) {
        const uint32_t index = m_Stack[--depth];
        // Nodes are marked when popped, not when pushed, so a shared node can be on the stack
        // twice; the second pop ends here.
        if (m_NodeMarks[index] == m_WorkCounter)
            continue;
        m_NodeMarks[index] = m_WorkCounter;
        const Node& node = m_Nodes[index];
        // A miss skips the node's entries and its whole subtree, even elements whose own boxes
        // would overlap.
        if (!Overlap(node.box, box))
            continue;
        for (uint32_t i = 0; i < node.entryCount; ++i) {
            const uint32_t element = m_Entries[node.firstEntry + i];
            if (Overlap(m_Elements[element], box))
                hits.push_back(element);
        }
        for (uint32_t child : node.children) {
            if (child == kNoChild)
                continue;
            // Each level pops one node and pushes at most two, a net gain of one: at height 3 the
            // depth peaks at 3. Validate has compared that height with the capacity.
            PLINTH_ASSERT(depth < m_Stack.size());
            m_Stack[depth++] = child;
        }
    }
    // Several entries may name one element, and unique drops only adjacent repeats, hence the
    // sort: 7, 2, 7 becomes 2, 7, 7 and then 2, 7.
    std::sort(hits.begin(), hits.end());
    hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
    return hits;
}
