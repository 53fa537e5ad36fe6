// trackwriter: writes a track pack (".atp") from its text form (see TrackWriter.h).
//
//   trackwriter <input.txt> <output.atp>
#include "trackwriter/TrackWriter.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
int Usage(const std::string& problem)
{
    std::fprintf(stderr, "trackwriter: %s\nusage: trackwriter <input.txt> <output.atp>\n", problem.c_str());
    return 2;
}
}

int main(int argc, char** argv)
{
    if (argc != 3)
        return Usage("an input and an output file are needed");
    const std::string input = argv[1];
    const std::string output = argv[2];
    std::ifstream in(input, std::ios::binary);
    if (!in)
        return Usage("cannot read " + input);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<TrackWriter::Track> tracks;
    std::string error;
    if (!TrackWriter::ParseText(text.str(), &tracks, &error)) {
        std::fprintf(stderr, "trackwriter: %s: %s\n", input.c_str(), error.c_str());
        return 1;
    }
    const std::string bytes = TrackWriter::TrackPack(tracks);
    std::ofstream out(output, std::ios::binary);
    if (!out || !out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        std::fprintf(stderr, "trackwriter: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
