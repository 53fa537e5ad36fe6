// Reads the fuzzer's input through a directory volume: the first byte chooses the reader, even for a
// ".gra" graph, odd for an ".agr" A* graph, and the rest is the file. A graph that loads must keep its
// promises: every link joins nodes the graph has, every node lists links it has, each link is listed
// by both its nodes; one that is refused must be empty.
#include "Framework/Resources/Graph/ovGraph.h"
#include "FuzzSupport.h"
#include "Plinth/Log.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
using FuzzSupport::Check;

std::string g_Dir;

void DropLine(const char*, void*) {}

void WriteFile(const std::string& name, const uint8_t* data, size_t size)
{
    FILE* out = std::fopen((g_Dir + name).c_str(), "wb");
    if (!out || std::fwrite(data, 1, size, out) != size)
        std::abort();
    std::fclose(out);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready =
        (g_Dir = FuzzSupport::MountTempDir("graph"), Plinth::SetLogSink(&DropLine, nullptr), true);
    (void)ready;
    if (size == 0)
        return 0;
    const bool aStar = (data[0] & 1) != 0;
    const std::string name = aStar ? "f.agr" : "f.gra";
    WriteFile(name, data + 1, size - 1);
    Orvane::CGraph graph;
    if (!graph.Load(name.c_str())) {
        Check(graph.GetNodeCount() == 0 && graph.GetLinkCount() == 0);
        return 0;
    }
    size_t listed = 0;
    for (size_t i = 0; i < graph.GetNodeCount(); ++i) {
        const Orvane::CGraph::CNode& node = graph.GetNode(i);
        for (uint32_t link : node.GetLinks()) {
            Check(link < graph.GetLinkCount());
            Check(graph.GetLink(link).GetFirst() == i || graph.GetLink(link).GetSecond() == i);
        }
        listed += node.GetLinks().size();
        Vector2 position{};
        node.GetPosition(position);
        Check((node.GetUserData().GetSize() == 0) == (node.GetUserData().GetData() == nullptr));
    }
    for (size_t i = 0; i < graph.GetLinkCount(); ++i) {
        const Orvane::CGraph::CLink& link = graph.GetLink(i);
        Check(link.GetFirst() < graph.GetNodeCount() && link.GetSecond() < graph.GetNodeCount());
        Check(link.GetDirection() >= Orvane::CGraph::DirectionForward &&
              link.GetDirection() <= Orvane::CGraph::DirectionBoth);
    }
    Check(listed == 2 * graph.GetLinkCount());
    graph.GetMemorySize();
    return 0;
}
