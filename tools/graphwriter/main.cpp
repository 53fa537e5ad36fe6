// graphwriter: writes a ".gra" navigation graph from its text form (see GraphWriter.h).
//
//   graphwriter <input.txt> <output.gra>
#include "graphwriter/GraphWriter.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

// Exits with 2 for wrong arguments or an input that cannot be opened, and with 1 when parsing or
// writing fails.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: graphwriter <input.txt> <output.gra>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "graphwriter: cannot read %s\n", argv[1]);
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    GraphWriter::GraGraph graph;
    std::string error;
    if (!GraphWriter::ParseText(text.str(), &graph, &error)) {
        std::fprintf(stderr, "graphwriter: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // Parsed graphs keep the default sizes, 8-byte nodes and links without user data, so the size
    // checks in EncodeGra pass.
    const std::string bytes = GraphWriter::EncodeGra(graph);
    // Opened only after parsing, so bad input leaves an existing output file intact.
    std::ofstream out(argv[2], std::ios::binary);
    if (!out || !out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        std::fprintf(stderr, "graphwriter: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
