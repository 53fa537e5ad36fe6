// A collision tree read from a ".bct" file: a flat array of box nodes, each with a flag byte, the
// elements (boxes) the tree sorts, and the entries that hand a node's elements out by index, plus an
// optional name and data block.
//
// Record layout (little-endian): an element and a node's bounds are a box of six f32, min x, y, z
// then max x, y, z. A node (64 bytes) is its box, two child node indices (kNoChild for none), the
// first of its entries and their count, then 24 bytes kept for the tool that writes the files. An
// entry (4 bytes) is an element index. Children come after their parent in the node array, so the
// tree has no cycles; node 0 is the root.
#pragma once

#include "Plinth/PlinthMath.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CColTree
{
public:
    static constexpr uint32_t kNoChild = 0xFFFFFFFFu;
    static constexpr size_t kElementSize = 24;
    static constexpr size_t kEntrySize = 4;
    static constexpr size_t kNodeSize = 64;
    // Files from this version on carry node flags; from the next on, a name and a data block.
    static constexpr uint16_t kFlagsVersion = 257;
    static constexpr uint16_t kNameVersion = 258;

    struct Box
    {
        Plinth::V3 min;
        Plinth::V3 max;
    };

    struct Node
    {
        Box box;
        uint32_t children[2];
        uint32_t firstEntry;
        uint32_t entryCount;
    };

    // Reads the file. A missing file, a wrong magic and a file shorter than its fixed fields are
    // fatal. Counts that do not fit in the file, entries naming no element, node links that break the
    // order above and trees deeper than the walk stack holds (stackCapacity nodes) leave the tree
    // empty and invalid, with the reason logged.
    CColTree(const char* path, int32_t stackCapacity);
    virtual ~CColTree();

    CColTree(const CColTree&) = delete;
    CColTree& operator=(const CColTree&) = delete;

    bool IsValid() const { return m_Valid; }
    uint16_t GetVersion() const { return m_Version; }
    // Empty when the file has none.
    const std::string& GetName() const { return m_Name; }
    const std::vector<uint8_t>& GetData() const { return m_Data; }

    uint32_t GetNodeCount() const { return static_cast<uint32_t>(m_Nodes.size()); }
    const Node& GetNode(uint32_t index) const;
    // 0 for every node of a file older than kFlagsVersion.
    uint8_t GetNodeFlags(uint32_t index) const;
    uint32_t GetElementCount() const { return static_cast<uint32_t>(m_Elements.size()); }
    const Box& GetElement(uint32_t index) const;
    uint32_t GetEntryCount() const { return static_cast<uint32_t>(m_Entries.size()); }

    // The elements whose boxes overlap `box` (touching counts) and that the entries of nodes whose
    // boxes overlap it hand out, reached from the root through overlapping nodes only: their indices,
    // ascending, each once. Uses the tree's work areas, so one query at a time.
    std::vector<uint32_t> QueryBox(const Box& box);

private:
    class Reader;
    // What follows the magic and the version. False, logged, when a count does not fit in the file.
    bool Read(Reader& reader);
    // False, logged, when an index of the tree leads outside it or the tree is too deep to walk.
    bool Validate(const char* path) const;

    bool m_Valid = false;
    uint16_t m_Version = 0;
    std::string m_Name;
    std::vector<uint8_t> m_Data;
    std::vector<Box> m_Elements;
    std::vector<Node> m_Nodes;
    std::vector<uint8_t> m_NodeFlags;
    std::vector<uint32_t> m_Entries;
    // Per node, the query that last visited it, so a node two parents share is walked once.
    std::vector<uint32_t> m_NodeMarks;
    uint32_t m_WorkCounter = 0;
    int32_t m_StackCapacity;
    std::vector<uint32_t> m_Stack;
};
