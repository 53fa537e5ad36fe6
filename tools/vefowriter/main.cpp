// vefoconv: makes a VEFO vector font from an outline font.
//
//   vefoconv [--codes RANGES] <input font> <output.vefo>
//     --codes  character codes to take, as "0x20-0x7E,0xA0-0xFF" (default: every 16-bit code)
#include "vefowriter/VefoConvert.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace
{
// Reads the command line, converts the font, reports the codes left out and writes the encoded
// bytes. A wrong command line goes through Usage and exits with 2, while a failed conversion or
// write exits with 1.
int Usage(const std::string& problem)
{
    std::fprintf(stderr, "vefoconv: %s\nusage: vefoconv [--codes RANGES] <input font> <output.vefo>\n",
                 problem.c_str());
    return 2;
}
}

int main(int argc, char** argv)
{
    VefoWriter::CodeRanges ranges;
    std::string input;
    std::string output;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--codes" && i + 1 < argc) {
            // ParseRanges clears the list first, so a repeated --codes replaces the earlier one.
            if (!VefoWriter::ParseRanges(argv[++i], &ranges))
                return Usage("--codes takes ranges such as 0x20-0x7E,0xA0-0xFF");
        } else if (input.empty()) {
            input = arg;
        } else if (output.empty()) {
            output = arg;
        } else {
            return Usage("unexpected argument " + arg);
        }
    }
    // The output is filled only after the input, so this one test covers both.
    if (output.empty())
        return Usage("an input and an output file are needed");
    VefoWriter::ConvertResult result;
    std::string error;
    if (!VefoWriter::ConvertFont(input, ranges, &result, &error)) {
        std::fprintf(stderr, "vefoconv: %s\n", error.c_str());
        return 1;
    }
    // Notes are warnings: the font is still written without those codes.
    for (const std::string& note : result.notes)
        std::fprintf(stderr, "vefoconv: %s: %s\n", input.c_str(), note.c_str());
    // Encoding comes before the file is opened, so an exception from the compressor leaves an
    // existing output untouched.
    const std::string bytes = VefoWriter::Encode(result.font);
    // Binary mode keeps newline bytes in the compressed data from being translated on Windows.
    std::ofstream out(output, std::ios::binary);
    if (!out || !out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        std::fprintf(stderr, "vefoconv: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
