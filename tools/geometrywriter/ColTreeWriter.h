// Writer of collision-tree files (".bct"), little-endian: the magic "BCT ", the u16 version, from
// version 258 on a u8 name length, the name, a u32 data size and the data, then the u32 element count
// and the elements (boxes of six f32: min x, y, z, max x, y, z), the u32 entry count and the entries
// (u32 element indices), the u32 node count and the nodes (64 bytes: the box, two u32 child indices,
// the u32 first entry and entry count, 24 zero bytes), and from version 257 on one flag byte per node.
// The counts can be made to lie, so that a test can write a damaged file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ColTreeWriter
{
constexpr uint32_t kNoChild = 0xFFFFFFFFu;
constexpr uint16_t kFlagsVersion = 257;
constexpr uint16_t kNameVersion = 258;

struct Box
{
    float min[3];
    float max[3];
};

struct Node
{
    Box box;
    uint32_t children[2] = {kNoChild, kNoChild};
    uint32_t firstEntry = 0;
    uint32_t entryCount = 0;
};

struct Tree
{
    uint16_t version = kNameVersion;
    std::string name;
    std::string data;
    std::vector<Box> elements;
    std::vector<uint32_t> entries;
    std::vector<Node> nodes;
    // One per node; missing ones are written as 0.
    std::vector<uint8_t> flags;
    // Counts written in place of the true ones.
    std::optional<uint32_t> elementCount;
    std::optional<uint32_t> entryCount;
    std::optional<uint32_t> nodeCount;
    std::optional<uint32_t> dataSize;
};

// Names longer than 255 bytes throw std::invalid_argument.
std::string Encode(const Tree& tree);
}
