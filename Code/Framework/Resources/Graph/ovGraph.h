// A navigation graph: nodes joined by links, each node and link carrying an opaque block of user data
// that its users interpret (a node's block starts with its position, x and y as floats, when it is at
// least 8 bytes long). Two file formats, all integers unsigned 32-bit little-endian:
//
// ".gra", magic "Graph   " (the word and three spaces), a 64-byte header:
//    8 not used, 12 node count, 16 link count, 20 bytes skipped before each node's user data,
//   24 not used, 28 node user-data size, 32 link user-data size, 36 node table offset,
//   40 link table offset, 44..63 not used.
//   Node table: per node the skipped bytes, then its user data. Link table: per link the first and
//   the second node's index, a direction byte (0xAB forward, 0xBA backward, any other both ways),
//   three bytes not used, then its user data.
//
// ".agr", magic "A* graph", a 36-byte header: 8 not used, 12 data offset, 16 version (1 or 2),
//   20 node count, 24 link count (version 2), 28..35 not used. At the data offset a header block is a
//   u32 length and that many bytes.
//   Version 2: header block 1, node count x 20 bytes of node user data, header block 2, then per link
//   the two node indices and 12 bytes of user data.
//   Version 1: header block 1, header block 2, then per node its 20 bytes of user data, a u32 count
//   of its links and per link the other node's index and 12 bytes of user data; the link runs from
//   the node to the other one. Links may name nodes further on.
//   Links of both versions run forward. Other versions give an empty graph.
//
// Node indices are 0-based positions in the node list. Loaded once, then only read.
#pragma once

#include "Plinth/PlinthMath.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Orvane
{
class CGraph
{
public:
    enum EDirection : int32_t
    {
        DirectionForward = 0,
        DirectionBackward = 1,
        DirectionBoth = 2,
    };

    // A block of bytes; a block of size 0 holds no memory.
    class CUserData
    {
    public:
        CUserData() = default;
        CUserData(const uint8_t* bytes, uint32_t size);
        uint32_t GetSize() const { return m_Size; }
        // Null for an empty block.
        const uint8_t* GetData() const { return m_Data.get(); }

    private:
        uint32_t m_Size = 0;
        std::unique_ptr<uint8_t[]> m_Data;
    };

    class CNode
    {
    public:
        // The links that touch the node, by index; a link from the node to itself is listed twice.
        const std::vector<uint32_t>& GetLinks() const { return m_Links; }
        const CUserData& GetUserData() const { return m_UserData; }
        // The first two floats of the user data; false when it is shorter than 8 bytes.
        bool GetPosition(Vector2& position) const;

    private:
        friend class CGraph;
        std::vector<uint32_t> m_Links;
        CUserData m_UserData;
    };

    class CLink
    {
    public:
        uint32_t GetFirst() const { return m_First; }
        uint32_t GetSecond() const { return m_Second; }
        EDirection GetDirection() const { return m_Direction; }
        const CUserData& GetUserData() const { return m_UserData; }

    private:
        friend class CGraph;
        uint32_t m_First = 0;
        uint32_t m_Second = 0;
        EDirection m_Direction = DirectionForward;
        CUserData m_UserData;
    };

    CGraph() = default;
    virtual ~CGraph();
    CGraph(const CGraph&) = delete;
    CGraph& operator=(const CGraph&) = delete;

    // A path ending in ".gra" (any case) reads that file when it exists, else the file of the same
    // name ending in "agr"; one ending in ".agr" reads that file. False, with the graph empty and
    // the reason logged, for another extension and where the reads below fail.
    bool Load(const char* path);
    // Each replaces the graph. A file of another format's magic or (".agr") of another version gives
    // an empty graph and true. False, with the graph empty and the reason logged, when the file is
    // missing, shorter than its header, has tables or blocks that run past its end, counts larger
    // than its size in bytes, or a link naming a node it does not have.
    bool LoadGraphFile(const char* path);
    bool LoadAStarFile(const char* path);
    void Clear();

    size_t GetNodeCount() const { return m_Nodes.size(); }
    size_t GetLinkCount() const { return m_Links.size(); }
    const CNode& GetNode(size_t index) const { return m_Nodes[index]; }
    const CLink& GetLink(size_t index) const { return m_Links[index]; }
    // The ".agr" header blocks; empty for ".gra".
    const CUserData& GetHeaderBlock1() const { return m_HeaderBlock1; }
    const CUserData& GetHeaderBlock2() const { return m_HeaderBlock2; }
    // Per node 40 + 24 x its links + its user-data size, per link 40 + its user-data size.
    size_t GetMemorySize() const;

private:
    class CReader;

    bool ReadGraph(CReader& reader);
    bool ReadAStar(CReader& reader);
    // False, logged, when a node index is out of range.
    bool AddLink(CReader& reader, uint32_t first, uint32_t second, EDirection direction,
                 const uint8_t* userData, uint32_t userDataSize);

    CUserData m_HeaderBlock1;
    CUserData m_HeaderBlock2;
    std::vector<CNode> m_Nodes;
    std::vector<CLink> m_Links;
};
}
