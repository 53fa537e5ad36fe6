// spritefont: writes a sprite-font file of an outline font (see SpriteFontWriter.h).
//
//   spritefont [--size PIXELS] [--sheet-width PIXELS] <font.ttf> <output.fnt>
//     --size         pixel size the glyphs are rendered at (default 16)
//     --sheet-width  width of the glyph sheet (default 256)
#include "spritefont/SpriteFontWriter.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace
{
int Usage(const std::string& problem)
{
    std::fprintf(
        stderr,
        "spritefont: %s\nusage: spritefont [--size PIXELS] [--sheet-width PIXELS] <font.ttf> <output.fnt>\n",
        problem.c_str());
    return 2;
}

bool ParseSize(const char* text, uint32_t* value)
{
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (*end != '\0' || parsed < 1 || parsed > 4096)
        return false;
    *value = uint32_t(parsed);
    return true;
}
}

int main(int argc, char** argv)
{
    SpriteFont::SOptions options;
    options.codePoints = SpriteFont::SystemCodePoints();
    std::string output;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--size" && i + 1 < argc) {
            if (!ParseSize(argv[++i], &options.pixelSize))
                return Usage("--size takes 1 to 4096");
        } else if (arg == "--sheet-width" && i + 1 < argc) {
            if (!ParseSize(argv[++i], &options.sheetWidth))
                return Usage("--sheet-width takes 1 to 4096");
        } else if (options.fontPath.empty()) {
            options.fontPath = arg;
        } else if (output.empty()) {
            output = arg;
        } else {
            return Usage("unexpected argument " + arg);
        }
    }
    if (output.empty())
        return Usage("a font and an output file are needed");
    SpriteFont::SResult result;
    std::string error;
    if (!SpriteFont::Write(options, &result, &error)) {
        std::fprintf(stderr, "spritefont: %s\n", error.c_str());
        return 1;
    }
    std::ofstream out(output, std::ios::binary);
    if (!out.write(result.file.data(), std::streamsize(result.file.size()))) {
        std::fprintf(stderr, "spritefont: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
