// The converter from an outline font (anything FreeType reads with outlines) to a VEFO font: the
// glyphs of the chosen character codes (16-bit codes only) with their unhinted outlines in em, the
// face's kerning pairs between them and its bounding box. Glyphs beyond what the engine's rasteriser
// holds (1024 flattened points, 255 contours) are left out with a note.
#pragma once

#include "vefowriter/VefoWriter.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace VefoWriter
{
// Inclusive ranges of character codes.
using CodeRanges = std::vector<std::pair<uint32_t, uint32_t>>;

struct ConvertResult
{
    Font font;
    // One line per code left out and why.
    std::vector<std::string> notes;
};

// False with the reason in *error when the file does not open as a scalable face. Empty ranges take
// every 16-bit code of the face's Unicode map.
bool ConvertFont(const std::string& path, const CodeRanges& ranges, ConvertResult* result,
                 std::string* error);
// "0x20-0x7E,0xA0-0xFF,0x20AC": false for text that is not such a list.
bool ParseRanges(const std::string& text, CodeRanges* ranges);
}
