// The graph writer.
#include "graphwriter/GraphWriter.h"

#include <cstring>
#include <sstream>
#include <stdexcept>

namespace GraphWriter
{
namespace
{
void PutU32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

void PutF32(std::string& out, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(out, bits);
}

// Cuts as well as fills: at size 4, "ab" gains two zero bytes and "abcdef" becomes "abcd".
// Overlong user data is therefore shortened here, whereas EncodeGra throws on a wrong size.
std::string Padded(const std::string& bytes, size_t size)
{
    std::string out = bytes.substr(0, size);
    out.resize(size, '\0');
    return out;
}

// An empty block is still written, as a size of 0.
void PutBlock(std::string& out, const std::string& block)
{
    PutU32(out, static_cast<uint32_t>(block.size()));
    out += block;
}
}

std::string Position(float x, float y, size_t size)
{
    std::string out;
    PutF32(out, x);
    PutF32(out, y);
    // The lower limit of 8 keeps the resize from cutting off the two floats; a size of 20 leaves
    // 12 zero bytes after them.
    out.resize(size < 8 ? 8 : size, '\0');
    return out;
}

std::string GraHeader(uint32_t nodeCount, uint32_t linkCount, uint32_t skip, uint32_t nodeDataSize,
                      uint32_t linkDataSize, uint32_t nodeTable, uint32_t linkTable)
{
    std::string out = "Graph   ";
    PutU32(out, 1);
    PutU32(out, nodeCount);
    PutU32(out, linkCount);
    PutU32(out, skip);
    PutU32(out, 0);
    PutU32(out, nodeDataSize);
    PutU32(out, linkDataSize);
    PutU32(out, nodeTable);
    PutU32(out, linkTable);
    // The tag and nine fields take 8 + 36 = 44 bytes, so 20 zero bytes follow.
    out.resize(kGraHeaderSize, '\0');
    return out;
}

std::string EncodeGra(const GraGraph& graph)
{
    std::string nodes;
    for (const std::string& node : graph.nodes) {
        // The records carry no length of their own, so one of another size would shift all those
        // after it.
        if (node.size() != graph.nodeDataSize)
            throw std::invalid_argument("a node's user data is not nodeDataSize bytes");
        nodes += std::string(graph.skip, '\0') + node;
    }
    std::string links;
    for (const GraLink& link : graph.links) {
        if (link.userData.size() != graph.linkDataSize)
            throw std::invalid_argument("a link's user data is not linkDataSize bytes");
        PutU32(links, link.first);
        PutU32(links, link.second);
        links.push_back(static_cast<char>(link.direction));
        // Fills the direction up to 4 bytes, which makes a link 12 + linkDataSize bytes long.
        links.append(3, '\0');
        links += link.userData;
    }
    const uint32_t nodeTable = kGraHeaderSize;
    // Both tables are built before the header because this offset needs the finished node table: 3
    // nodes of 8 bytes with no skip put the links at 64 + 24 = 88.
    const uint32_t linkTable = nodeTable + static_cast<uint32_t>(nodes.size());
    return GraHeader(static_cast<uint32_t>(graph.nodes.size()), static_cast<uint32_t>(graph.links.size()),
                     graph.skip, graph.nodeDataSize, graph.linkDataSize, nodeTable, linkTable) +
           nodes + links;
}

std::string AgrHeader(uint32_t dataOffset, uint32_t version, uint32_t nodeCount, uint32_t linkCount)
{
    std::string out = "A* graph";
    PutU32(out, 0);
    PutU32(out, dataOffset);
    PutU32(out, version);
    PutU32(out, nodeCount);
    PutU32(out, linkCount);
    // The tag and five fields take 8 + 20 = 28 bytes, so 8 zero bytes follow.
    out.resize(kAgrHeaderSize, '\0');
    return out;
}

std::string EncodeAgr(const AgrGraph& graph)
{
    std::string data;
    PutBlock(data, graph.block1);
    // Version 1 has both blocks first and each node's links right after that node. Any other
    // version takes the second layout, with block2 between the nodes and one common list of links.
    if (graph.version == 1) {
        PutBlock(data, graph.block2);
        for (const AgrNode& node : graph.nodes) {
            data += Padded(node.userData, kAgrNodeDataSize);
            PutU32(data, static_cast<uint32_t>(node.links.size()));
            for (const AgrLink& link : node.links) {
                PutU32(data, link.second);
                data += Padded(link.userData, kAgrLinkDataSize);
            }
        }
    } else {
        for (const AgrNode& node : graph.nodes)
            data += Padded(node.userData, kAgrNodeDataSize);
        PutBlock(data, graph.block2);
        for (const AgrLink& link : graph.links) {
            PutU32(data, link.first);
            PutU32(data, link.second);
            data += Padded(link.userData, kAgrLinkDataSize);
        }
    }
    return AgrHeader(kAgrHeaderSize, graph.version, static_cast<uint32_t>(graph.nodes.size()),
                     static_cast<uint32_t>(graph.links.size())) +
           data;
}

bool ParseText(const std::string& text, GraGraph* graph, std::string* error)
{
    // Filled apart from the caller's graph, which is replaced only once all checks have passed; a
    // failed parse leaves it as it was.
    GraGraph parsed;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    // Captures by reference, so the message names the line being read at the time of the call.
    const auto fail = [&](const std::string& what) {
        *error = "line " + std::to_string(lineNumber) + ": " + what;
        return false;
    };
    while (std::getline(lines, line)) {
        ++lineNumber;
        std::istringstream words(line);
        std::string word;
        // Blank and comment lines are skipped but still counted. Only the first character of the
        // first word decides, so ";node" is a comment too.
        if (!(words >> word) || word[0] == ';')
            continue;
        if (word == "node") {
            float x = 0;
            float y = 0;
            if (!(words >> x >> y))
                return fail("a node takes X and Y");
            parsed.nodes.push_back(Position(x, y, parsed.nodeDataSize));
        } else if (word == "link") {
            GraLink link;
            std::string direction = "forward";
            if (!(words >> link.first >> link.second))
                return fail("a link takes the indices of two nodes");
            // At the end of the line this read fails without touching the string, so "forward"
            // stays.
            words >> direction;
            if (direction == "forward")
                link.direction = kForward;
            else if (direction == "backward")
                link.direction = kBackward;
            else if (direction == "both")
                link.direction = kBoth;
            else
                return fail("unknown direction " + direction);
            parsed.links.push_back(link);
        } else {
            return fail("unknown entry " + word);
        }
        // Catches extra words and also the tail of a badly formed number: "node 1 2abc" reads 2
        // and leaves "abc". If the direction read already failed, this one fails as well and the
        // line is accepted.
        std::string rest;
        if (words >> rest)
            return fail("unexpected " + rest);
    }
    // Checked after the last line, so a link may stand above the nodes it names. No single line is
    // being read by then, so the message gives the indices instead of a line number.
    for (const GraLink& link : parsed.links) {
        if (link.first >= parsed.nodes.size() || link.second >= parsed.nodes.size()) {
            *error = "a link joins the nodes " + std::to_string(link.first) + " and " +
                     std::to_string(link.second) + " of " + std::to_string(parsed.nodes.size());
            return false;
        }
    }
    *graph = std::move(parsed);
    return true;
}
}
