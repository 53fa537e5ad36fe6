// maskwriter: writes a ".msk" mask from its text form (see MaskWriter.h).
//
//   maskwriter [--bits 1|8] [--threshold N] <input.txt> <output.msk>
//     --bits       cells of 1 or 8 bits (default 8)
//     --threshold  the value a hit reaches, 0 to 255 (default 1)
#include "maskwriter/MaskWriter.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
// The exit code is 2 for bad arguments and for an input that cannot be opened. Text that does not
// parse and output that cannot be written give 1.
int Usage(const std::string& problem)
{
    std::fprintf(stderr,
                 "maskwriter: %s\nusage: maskwriter [--bits 1|8] [--threshold N] <input.txt> <output.msk>\n",
                 problem.c_str());
    return 2;
}
}

int main(int argc, char** argv)
{
    bool oneBit = false;
    long threshold = 1;
    std::string input;
    std::string output;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--bits" && i + 1 < argc) {
            const std::string bits = argv[++i];
            if (bits != "1" && bits != "8")
                return Usage("--bits takes 1 or 8");
            oneBit = bits == "1";
        } else if (arg == "--threshold" && i + 1 < argc) {
            // strtol stops at the first character that is no digit, so "12x" is refused because
            // end does not reach the terminator. A number too large for long comes back as the
            // largest long and fails the range test.
            char* end = nullptr;
            threshold = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || threshold < 0 || threshold > 255)
                return Usage("--threshold takes 0 to 255");
        } else if (input.empty()) {
            input = arg;
        } else if (output.empty()) {
            output = arg;
        } else {
            return Usage("unexpected argument " + arg);
        }
    }
    if (output.empty())
        return Usage("an input and an output file are needed");
    // Binary mode hands the line ends over unchanged; ParseText strips a CR itself.
    std::ifstream in(input, std::ios::binary);
    if (!in)
        return Usage("cannot read " + input);
    std::stringstream text;
    text << in.rdbuf();
    MaskWriter::Mask mask;
    std::string error;
    // The threshold was checked to lie within 0 to 255, so the cast loses nothing. Parsing comes
    // before the output is opened, which keeps an existing output file intact when the text is
    // bad.
    if (!MaskWriter::ParseText(text.str(), oneBit, static_cast<uint8_t>(threshold), &mask, &error)) {
        std::fprintf(stderr, "maskwriter: %s: %s\n", input.c_str(), error.c_str());
        return 1;
    }
    const std::string bytes = MaskWriter::Encode(mask);
    std::ofstream out(output, std::ios::binary);
    if (!out || !out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        std::fprintf(stderr, "maskwriter: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
