// The navigation graph and its two file readers. A file is read whole and parsed from memory, so
// every table, block and count is checked against what the file holds before it is used.
#include "Framework/Resources/Graph/ovGraph.h"

#include "Plinth/ByteReader.h"
#include "Plinth/Log.h"
#include "Plinth/PxVFS/PxVFS.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <strings.h>
#include <utility>

namespace Orvane
{
namespace
{
namespace VFS = Plinth::VirtualFileSystem;
using Plinth::LoadF32;
using Plinth::LoadU32;

// Both magics are exactly 8 characters, the three spaces after "Graph" included; the comparison
// leaves out the terminating zero.
constexpr size_t kMagicSize = 8;
constexpr char kGraphMagic[] = "Graph   ";
constexpr char kAStarMagic[] = "A* graph";
constexpr uint32_t kGraphHeaderSize = 64;
constexpr uint32_t kAStarHeaderSize = 36;
constexpr uint32_t kGraphLinkFields = 12;
constexpr uint8_t kForwardByte = 0xAB;
constexpr uint8_t kBackwardByte = 0xBA;
constexpr uint32_t kAStarNodeDataSize = 20;
constexpr uint32_t kAStarLinkDataSize = 12;
// Per node and per link, besides its user data.
constexpr size_t kNodeMemory = 40;
constexpr size_t kNodeLinkMemory = 24;
constexpr size_t kLinkMemory = 40;

// Ignores case, so ".GRA" counts as ".gra". The length test comes first because a text shorter
// than the suffix would put the start of the comparison before the text.
bool EndsWith(const std::string& text, const char* suffix)
{
    const size_t length = std::strlen(suffix);
    return text.size() >= length && strcasecmp(text.c_str() + text.size() - length, suffix) == 0;
}
}

// The bytes of one file and a read position; every take is checked against what is left.
class CGraph::CReader : public Plinth::CByteReader
{
public:
    explicit CReader(const char* path) : m_Path(path ? path : "(null)") {}
    // The read position runs over the bytes the reader holds.
    CReader(const CReader&) = delete;
    CReader& operator=(const CReader&) = delete;

    // False, logged, when the file is missing or too large to read at once.
    bool Open()
    {
        VFS::CFile* file = VFS::Open(m_Path.c_str());
        if (!file) {
            Plinth::Log("Graph: No such file: %s", m_Path.c_str());
            return false;
        }
        const uint32_t size = VFS::GetSize(file);
        // VFS::Read takes its size as an int32_t, so 2147483647 bytes is the most one call can be
        // asked for.
        const bool fits = size <= uint32_t(std::numeric_limits<int32_t>::max());
        if (fits) {
            m_Bytes.resize(size);
            if (size > 0)
                VFS::Read(file, m_Bytes.data(), static_cast<int32_t>(size), true);
        }
        VFS::Close(file);
        // Checked after the close, so that the file is closed on this path too.
        if (!fits)
            return Fail("%u bytes are more than one read takes", size);
        // The base reader was built before there were any bytes. It is set up again over m_Bytes,
        // which must not be resized afterwards, since the base and the pointers from Take lead
        // into it.
        CByteReader::operator=(CByteReader(m_Bytes.data(), m_Bytes.size()));
        return true;
    }

    // A u32 length, then that many bytes.
    bool ReadBlock(CUserData& block)
    {
        // On a false return the block keeps what it held; the caller logs which part was cut
        // short.
        uint32_t length = 0;
        if (!ReadU32(length))
            return false;
        const uint8_t* bytes = Take(length);
        if (!bytes)
            return false;
        block = CUserData(bytes, length);
        return true;
    }
    // A count no larger than the file: nodes and links without bytes of their own cannot make a
    // small file allocate without bound.
    bool CountFits(uint32_t count) const { return count <= GetSize(); }

    // Returns false in every case, so a reader can log and give up in one statement. The format
    // argument is number 2 in the attribute because the object itself counts as number 1. A reason
    // longer than 511 characters is cut off.
    bool Fail(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        char reason[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(reason, sizeof reason, format, args);
        va_end(args);
        Plinth::Log("Graph \"%s\": %s", m_Path.c_str(), reason);
        return false;
    }

    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
    std::vector<uint8_t> m_Bytes;
};

// Copies the bytes, so the graph does not depend on the reader's buffer, which is gone once the
// load returns. With size 0 the pointer is not looked at and may be null.
CGraph::CUserData::CUserData(const uint8_t* bytes, uint32_t size) : m_Size(size)
{
    if (size == 0)
        return;
    m_Data = std::make_unique<uint8_t[]>(size);
    std::memcpy(m_Data.get(), bytes, size);
}

bool CGraph::CNode::GetPosition(Vector2& position) const
{
    // The position is the first 8 bytes of the user data, two floats. The 20 bytes of an A* node
    // have room for it; in a ".gra" file the size comes from the header and may be smaller, and
    // the argument is then left as it was.
    if (m_UserData.GetSize() < 2 * sizeof(float))
        return false;
    position = Vector2{LoadF32(m_UserData.GetData()), LoadF32(m_UserData.GetData() + 4)};
    return true;
}

CGraph::~CGraph() = default;

// Each load starts with this and runs it again when parsing fails, so a failed load leaves an
// empty graph and not the previous one.
void CGraph::Clear()
{
    m_HeaderBlock1 = CUserData();
    m_HeaderBlock2 = CUserData();
    m_Nodes.clear();
    m_Links.clear();
}

bool CGraph::Load(const char* path)
{
    Clear();
    const std::string name = path ? path : "";
    if (EndsWith(name, ".gra")) {
        // A ".gra" file that exists is the one taken, even if it then fails to parse; the ".agr"
        // file is tried only when it is absent.
        if (VFS::Exists(name.c_str()))
            return LoadGraphFile(name.c_str());
        // Cutting 3 characters keeps the dot: "maps/a.gra" becomes "maps/a." and then
        // "maps/a.agr". The temporary string lives until the call has returned.
        return LoadAStarFile((name.substr(0, name.size() - 3) + "agr").c_str());
    }
    if (EndsWith(name, ".agr"))
        return LoadAStarFile(name.c_str());
    Plinth::Log("Graph \"%s\": neither a \".gra\" nor an \".agr\" file; nothing loaded", name.c_str());
    return false;
}

bool CGraph::LoadGraphFile(const char* path)
{
    Clear();
    CReader reader(path);
    if (!reader.Open())
        return false;
    // Nodes and links are stored while parsing, so a failure at a late record leaves the earlier
    // ones behind; the Clear removes them.
    if (!ReadGraph(reader)) {
        Clear();
        return false;
    }
    return true;
}

bool CGraph::LoadAStarFile(const char* path)
{
    Clear();
    CReader reader(path);
    if (!reader.Open())
        return false;
    if (!ReadAStar(reader)) {
        Clear();
        return false;
    }
    return true;
}

// Links name their nodes by index, so m_Nodes must already have its full size when the first link
// is added. The check comes before any change to the graph.
bool CGraph::AddLink(CReader& reader, uint32_t first, uint32_t second, EDirection direction,
                     const uint8_t* userData, uint32_t userDataSize)
{
    if (first >= m_Nodes.size() || second >= m_Nodes.size())
        return reader.Fail("link %zu joins the nodes %u and %u of %zu", m_Links.size(), first, second,
                           m_Nodes.size());
    // The new link's place in m_Links, taken before it is appended: with 5 links present, the next
    // gets index 5.
    const uint32_t index = static_cast<uint32_t>(m_Links.size());
    CLink& link = m_Links.emplace_back();
    link.m_First = first;
    link.m_Second = second;
    link.m_Direction = direction;
    link.m_UserData = CUserData(userData, userDataSize);
    // Both ends list the link whatever its direction, so whoever walks a node's links has to look
    // at the direction as well. A link from a node to itself appears twice in that node's list.
    m_Nodes[first].m_Links.push_back(index);
    m_Nodes[second].m_Links.push_back(index);
    return true;
}

bool CGraph::ReadGraph(CReader& reader)
{
    const uint8_t* magic = reader.Take(kMagicSize);
    if (!magic)
        return reader.Fail("%zu bytes, shorter than its magic", reader.GetSize());
    // Another magic is not treated as a failure: the graph stays empty, nothing is logged and the
    // load returns true.
    if (std::memcmp(magic, kGraphMagic, kMagicSize) != 0)
        return true;
    // The magic is part of the header and the field offsets below count from the start of the
    // file, so the header is taken from position 0.
    reader.Seek(0);
    const uint8_t* header = reader.Take(kGraphHeaderSize);
    if (!header)
        return reader.Fail("%zu bytes, shorter than its %u-byte header", reader.GetSize(), kGraphHeaderSize);
    const uint32_t nodeCount = LoadU32(header + 12);
    const uint32_t linkCount = LoadU32(header + 16);
    const uint32_t skip = LoadU32(header + 20);
    const uint32_t nodeDataSize = LoadU32(header + 28);
    const uint32_t linkDataSize = LoadU32(header + 32);
    const uint32_t nodeTable = LoadU32(header + 36);
    const uint32_t linkTable = LoadU32(header + 40);
    // Has to come before the table check: it keeps both counts below 2^31, and with records
    // shorter than 2^33 bytes the 64-bit sums there cannot wrap.
    if (!reader.CountFits(nodeCount) || !reader.CountFits(linkCount))
        return reader.Fail("%u nodes and %u links are more than its %zu bytes hold", nodeCount, linkCount,
                           reader.GetSize());
    const uint64_t nodeRecord = uint64_t(skip) + nodeDataSize;
    const uint64_t linkRecord = uint64_t(kGraphLinkFields) + linkDataSize;
    // The loops below do not test what Take returns; they rely on this check. With a skip of 4, 20
    // bytes of node data and 100 nodes, the node table needs 24 x 100 = 2400 bytes from its
    // offset.
    if (uint64_t(nodeTable) + nodeRecord * nodeCount > reader.GetSize() ||
        uint64_t(linkTable) + linkRecord * linkCount > reader.GetSize())
        return reader.Fail("its node table (%u x %llu bytes at %u) or link table (%u x %llu bytes at %u) "
                           "runs past its end (%zu bytes)",
                           nodeCount, static_cast<unsigned long long>(nodeRecord), nodeTable, linkCount,
                           static_cast<unsigned long long>(linkRecord), linkTable, reader.GetSize());

    m_Nodes.resize(nodeCount);
    reader.Seek(nodeTable);
    for (CNode& node : m_Nodes) {
        // Passes over the bytes in front of each node's user data; they are not kept.
        reader.Take(skip);
        node.m_UserData = CUserData(reader.Take(nodeDataSize), nodeDataSize);
    }
    reader.Seek(linkTable);
    m_Links.reserve(linkCount);
    for (uint32_t i = 0; i < linkCount; ++i) {
        const uint8_t* fields = reader.Take(kGraphLinkFields);
        const uint8_t byte = fields[8];
        // A byte that is neither of the two marks makes a link that runs both ways.
        const EDirection direction = byte == kForwardByte    ? DirectionForward
                                     : byte == kBackwardByte ? DirectionBackward
                                                             : DirectionBoth;
        // The fields pointer stays good while Take moves on, since it leads into the reader's
        // buffer, so the order in which the arguments are evaluated does not matter.
        if (!AddLink(reader, LoadU32(fields), LoadU32(fields + 4), direction, reader.Take(linkDataSize),
                     linkDataSize))
            return false;
    }
    return true;
}

bool CGraph::ReadAStar(CReader& reader)
{
    const uint8_t* magic = reader.Take(kMagicSize);
    if (!magic)
        return reader.Fail("%zu bytes, shorter than its magic", reader.GetSize());
    if (std::memcmp(magic, kAStarMagic, kMagicSize) != 0)
        return true;
    reader.Seek(0);
    const uint8_t* header = reader.Take(kAStarHeaderSize);
    if (!header)
        return reader.Fail("%zu bytes, shorter than its %u-byte header", reader.GetSize(), kAStarHeaderSize);
    const uint32_t dataOffset = LoadU32(header + 12);
    const uint32_t version = LoadU32(header + 16);
    const uint32_t nodeCount = LoadU32(header + 20);
    const uint32_t linkCount = LoadU32(header + 24);
    // As with a foreign magic, another version leaves an empty graph and returns true.
    if (version != 1 && version != 2)
        return true;
    if (!reader.Seek(dataOffset))
        return reader.Fail("its data offset %u lies past its end (%zu bytes)", dataOffset, reader.GetSize());
    const auto shortData = [&reader](const char* what) { return reader.Fail("it ends inside %s", what); };
    // Version 1 sizes m_Nodes before it has read any node, so the count has to be bounded by the
    // file size first.
    if (!reader.CountFits(nodeCount))
        return reader.Fail("%u nodes are more than its %zu bytes hold", nodeCount, reader.GetSize());

    if (!reader.ReadBlock(m_HeaderBlock1))
        return shortData("header block 1");
    // Version 2 keeps its tables apart: block 1, the data of all nodes, block 2, then all links.
    // Version 1 has both blocks first and each node's links right behind that node.
    if (version == 2) {
        const uint8_t* nodes = reader.Take(uint64_t(nodeCount) * kAStarNodeDataSize);
        if (!nodes)
            return shortData("the node data");
        m_Nodes.resize(nodeCount);
        for (uint32_t i = 0; i < nodeCount; ++i)
            m_Nodes[i].m_UserData = CUserData(nodes + size_t(i) * kAStarNodeDataSize, kAStarNodeDataSize);
        if (!reader.ReadBlock(m_HeaderBlock2))
            return shortData("header block 2");
        const uint64_t linkRecord = 8 + kAStarLinkDataSize;
        // Checked once for all links, so Take in the loop cannot come back null and the reserve
        // stays within what the file holds. A record is 8 + 12 = 20 bytes, so 3 links need 60.
        if (linkRecord * linkCount > reader.GetLeft())
            return shortData("the links");
        m_Links.reserve(linkCount);
        for (uint32_t i = 0; i < linkCount; ++i) {
            const uint8_t* fields = reader.Take(linkRecord);
            if (!AddLink(reader, LoadU32(fields), LoadU32(fields + 4), DirectionForward, fields + 8,
                         kAStarLinkDataSize))
                return false;
        }
        return true;
    }

    if (!reader.ReadBlock(m_HeaderBlock2))
        return shortData("header block 2");
    // All nodes exist before the first link is read, because a node's links may lead to nodes
    // further on in the file.
    m_Nodes.resize(nodeCount);
    for (uint32_t i = 0; i < nodeCount; ++i) {
        const uint8_t* data = reader.Take(kAStarNodeDataSize);
        // Each node brings its own link count here; the count in the header is not consulted for
        // this version.
        uint32_t links = 0;
        if (!data || !reader.ReadU32(links))
            return shortData("a node's record");
        m_Nodes[i].m_UserData = CUserData(data, kAStarNodeDataSize);
        // The record holds only the far node, since the near one is the node being read: 4 + 12 =
        // 16 bytes, so 5 links need 80.
        const uint64_t linkRecord = 4 + kAStarLinkDataSize;
        if (linkRecord * links > reader.GetLeft())
            return shortData("a node's links");
        for (uint32_t k = 0; k < links; ++k) {
            const uint8_t* fields = reader.Take(linkRecord);
            if (!AddLink(reader, i, LoadU32(fields), DirectionForward, fields + 4, kAStarLinkDataSize))
                return false;
        }
    }
    return true;
}

// Works with fixed sizes per node and link, not sizeof. Each link is listed by both its ends and
// so adds 40 + 2 x 24 = 88 bytes and its user data. Two A* nodes joined by one link give 2 x (40 +
// 24 + 20) + 40 + 12 = 220.
size_t CGraph::GetMemorySize() const
{
    size_t total = 0;
    for (const CNode& node : m_Nodes)
        total += kNodeMemory + kNodeLinkMemory * node.GetLinks().size() + node.GetUserData().GetSize();
    for (const CLink& link : m_Links)
        total += kLinkMemory + link.GetUserData().GetSize();
    return total;
}
}
