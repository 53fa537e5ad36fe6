// Writer of "VEFO" vector font files (little-endian): "VEFO", version u16, then one Zstandard frame
// holding the body: character map, kerning pairs, outline commands, points, glyph records and the
// font box (the layout is told in Code/Plinth/TextView/VectorFontData.h). The writer writes what it
// is given in the order given, so that fixtures can also be damaged; Sort puts a font in the order
// readers need. It uses only the standard library and Zstandard.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace VefoWriter
{
constexpr uint16_t kVersion = 0x102;
constexpr int32_t kMaxCoordinate = 32767;

enum Command : uint8_t
{
    kMove = 0,
    kLine = 1,
    kQuadratic = 2,
    kCubic = 3,
};

struct Point
{
    int16_t x = 0;
    uint16_t y = 0;
};

struct Glyph
{
    float minX = 0.0f;
    float maxY = 0.0f;
    float stepX = 0.0f;
    float stepY = 0.0f;
    float advance = 0.0f;
    std::vector<uint8_t> commands;
    std::vector<Point> points;
};

struct CharEntry
{
    uint16_t code = 0;
    uint16_t glyph = 0;
};

struct KerningPair
{
    uint16_t left = 0;
    uint16_t right = 0;
    float value = 0.0f;
};

struct Font
{
    std::vector<CharEntry> charMap;
    std::vector<KerningPair> kerning;
    std::vector<Glyph> glyphs;
    // minX, minY, maxX, maxY in em.
    float box[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// An outline point in em, y upwards.
struct EmPoint
{
    float x = 0.0f;
    float y = 0.0f;
};

// One outline command with its points in em (1, 2 or 3 of them by kind).
struct OutlineStep
{
    Command command = kMove;
    std::vector<EmPoint> points;
};

// A glyph whose box is the bounds of every point given, with the points placed in it.
Glyph GlyphFromOutline(const std::vector<OutlineStep>& outline, float advance);

// The character map by code and the kerning pairs by key (left + right x 65536).
void Sort(Font& font);
// The decompressed body.
std::string Body(const Font& font);
// A whole file around a body.
std::string Wrap(const std::string& body, uint16_t version = kVersion);
std::string Encode(const Font& font);
}
