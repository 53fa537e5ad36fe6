// Writer of navigation graphs, ".gra" ("Graph   ") and ".agr" ("A* graph", versions 1 and 2), for
// the tests' fixtures, the fuzz seeds and the data tree, and the reader of the graphs' text form. It
// uses only the standard library. The byte layouts are those the engine's graph reader documents.
//
// Text form (".gra" only), one entry a line, ";" starting a comment line:
//   node X Y                 a node whose user data is its position, two floats
//   link A B [DIRECTION]     a link between the nodes A and B (0-based, in node order); DIRECTION is
//                            forward (the default), backward or both
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GraphWriter
{
constexpr uint32_t kGraHeaderSize = 64;
constexpr uint32_t kAgrHeaderSize = 36;
constexpr uint32_t kAgrNodeDataSize = 20;
constexpr uint32_t kAgrLinkDataSize = 12;
constexpr uint8_t kForward = 0xAB;
constexpr uint8_t kBackward = 0xBA;
constexpr uint8_t kBoth = 0x00;

// A node's user data of `size` bytes (at least 8) starting with its position.
std::string Position(float x, float y, size_t size = 8);

struct GraLink
{
    uint32_t first = 0;
    uint32_t second = 0;
    uint8_t direction = kForward;
    // linkDataSize bytes.
    std::string userData;
};

struct GraGraph
{
    // Zero bytes written before each node's user data.
    uint32_t skip = 0;
    uint32_t nodeDataSize = 8;
    uint32_t linkDataSize = 0;
    // nodeDataSize bytes each.
    std::vector<std::string> nodes;
    std::vector<GraLink> links;
};

// The header as given: the fields may lie about the tables.
std::string GraHeader(uint32_t nodeCount, uint32_t linkCount, uint32_t skip, uint32_t nodeDataSize,
                      uint32_t linkDataSize, uint32_t nodeTable, uint32_t linkTable);
// Header, node table, link table. Throws std::invalid_argument when a user-data block has the wrong
// size.
std::string EncodeGra(const GraGraph& graph);

struct AgrLink
{
    // Version 2: both nodes. Version 1: `second` is the other node, `first` is ignored (the node
    // that lists the link).
    uint32_t first = 0;
    uint32_t second = 0;
    // 12 bytes; shorter is padded with zeros.
    std::string userData;
};

struct AgrNode
{
    // 20 bytes; shorter is padded with zeros.
    std::string userData;
    // Version 1 only: the node's links.
    std::vector<AgrLink> links;
};

struct AgrGraph
{
    uint32_t version = 2;
    std::string block1;
    std::string block2;
    std::vector<AgrNode> nodes;
    // Version 2 only.
    std::vector<AgrLink> links;
};

std::string AgrHeader(uint32_t dataOffset, uint32_t version, uint32_t nodeCount, uint32_t linkCount);
// Header, then the data right after it in the layout of the graph's version.
std::string EncodeAgr(const AgrGraph& graph);

// The text form; false with a message in *error for a line it cannot read or a link naming a node
// that is not there.
bool ParseText(const std::string& text, GraGraph* graph, std::string* error);
}
