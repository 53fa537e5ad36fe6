/*
 * Serialises a collision tree into a string in one forward pass, with the version deciding which
 * optional sections appear. A count set in the tree replaces only the number written: the loops
 * still run over the real vectors, so a file can claim more or fewer records than follow.
 */
#include "geometrywriter/ColTreeWriter.h"

#include <cstring>
#include <stdexcept>

namespace ColTreeWriter
{
namespace
{
constexpr size_t kNodeReserved = 24;
constexpr size_t kMaxName = 255;

void PutU16(std::string& out, uint16_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

void PutU32(std::string& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

void PutBox(std::string& out, const Box& box)
{
    for (const float* values : {box.min, box.max}) {
        for (int i = 0; i < 3; ++i) {
            uint32_t bits;
            std::memcpy(&bits, &values[i], sizeof bits);
            PutU32(out, bits);
        }
    }
}
}

std::string Encode(const Tree& tree)
{
    std::string out = "BCT ";
    PutU16(out, tree.version);
    // Below version 258 the name and data are left out without an error, and the length check does
    // not run.
    if (tree.version >= kNameVersion) {
        if (tree.name.size() > kMaxName)
            throw std::invalid_argument("a collision tree's name has at most 255 bytes");
        out += static_cast<char>(tree.name.size());
        out += tree.name;
        PutU32(out, tree.dataSize.value_or(static_cast<uint32_t>(tree.data.size())));
        out += tree.data;
    }
    PutU32(out, tree.elementCount.value_or(static_cast<uint32_t>(tree.elements.size())));
    for (const Box& element : tree.elements)
        PutBox(out, element);
    PutU32(out, tree.entryCount.value_or(static_cast<uint32_t>(tree.entries.size())));
    for (uint32_t entry : tree.entries)
        PutU32(out, entry);
    PutU32(out, tree.nodeCount.value_or(static_cast<uint32_t>(tree.nodes.size())));
    for (const Node& node : tree.nodes) {
        PutBox(out, node.box);
        PutU32(out, node.children[0]);
        PutU32(out, node.children[1]);
        PutU32(out, node.firstEntry);
        PutU32(out, node.entryCount);
        out.append(kNodeReserved, '\0');
    }
    if (tree.version >= kFlagsVersion) {
        // The real node count sets the number of bytes: 3 nodes with 1 flag give that flag, 0, 0,
        // and flags past the last node are dropped.
        for (size_t i = 0; i < tree.nodes.size(); ++i)
            out += static_cast<char>(i < tree.flags.size() ? tree.flags[i] : 0);
    }
    return out;
}
}
