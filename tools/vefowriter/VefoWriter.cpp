// The VEFO writer: body sections in their order, then the header and one Zstandard frame.
#include "vefowriter/VefoWriter.h"

#include <zstd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace VefoWriter
{
namespace
{
// Packs em outlines into small integer coordinates and lays a Font out as bytes. GlyphFromOutline
// fits a box around a glyph and stores each point as a step count within it; Body writes the
// sections one after another, and Wrap compresses them behind a plain six-byte header. All numbers
// pass through Put, which appends a value's bytes in the host's order, so the little-endian format
// relies on a little-endian host. Body does not sort, so Sort has to run first when the order
// matters.
template <class T> void Put(std::string& out, T value)
{
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

// The right glyph is the high half, so sorting by key groups pairs by right glyph, then left: left
// 1 and right 2 give 131073.
uint32_t Key(const KerningPair& pair)
{
    return uint32_t(pair.left) + uint32_t(pair.right) * 65536u;
}

// A coordinate of the box's extent in 0..32767; a box without extent places everything at 0.
int32_t Quantise(float value, float origin, float step)
{
    if (step <= 0.0f)
        return 0;
    const long q = std::lround((value - origin) / step);
    // Rounding in the division can carry a point on the far edge past 32767, so the result is
    // clamped to fit an int16_t.
    return int32_t(std::clamp<long>(q, 0, kMaxCoordinate));
}
}

Glyph GlyphFromOutline(const std::vector<OutlineStep>& outline, float advance)
{
    Glyph glyph;
    glyph.advance = advance;
    // The first point sets the box by itself; starting from the zeros would stretch the box to the
    // origin for a glyph that lies away from it. Control points count too, so the box can exceed
    // the drawn curve.
    bool any = false;
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
    for (const OutlineStep& step : outline) {
        for (const EmPoint& p : step.points) {
            minX = any ? std::min(minX, p.x) : p.x;
            maxX = any ? std::max(maxX, p.x) : p.x;
            minY = any ? std::min(minY, p.y) : p.y;
            maxY = any ? std::max(maxY, p.y) : p.y;
            any = true;
        }
    }
    glyph.minX = minX;
    glyph.maxY = maxY;
    // The box's extent is cut into 32767 steps, so every glyph has its own precision on each axis.
    // A glyph without points gets steps of 0.
    glyph.stepX = (maxX - minX) / float(kMaxCoordinate);
    glyph.stepY = (maxY - minY) / float(kMaxCoordinate);
    for (const OutlineStep& step : outline) {
        glyph.commands.push_back(step.command);
        for (const EmPoint& p : step.points) {
            Point point;
            point.x = int16_t(Quantise(p.x, minX, glyph.stepX));
            // Y counts upwards from the box's bottom edge.
            point.y = uint16_t(kMaxCoordinate - Quantise(maxY - p.y, 0.0f, glyph.stepY));
            glyph.points.push_back(point);
        }
    }
    return glyph;
}

void Sort(Font& font)
{
    std::sort(font.charMap.begin(), font.charMap.end(),
              [](const CharEntry& a, const CharEntry& b) { return a.code < b.code; });
    std::sort(font.kerning.begin(), font.kerning.end(),
              [](const KerningPair& a, const KerningPair& b) { return Key(a) < Key(b); });
}

std::string Body(const Font& font)
{
    std::string out;
    Put<uint32_t>(out, uint32_t(font.charMap.size()));
    for (const CharEntry& entry : font.charMap) {
        Put<uint16_t>(out, entry.code);
        Put<uint16_t>(out, entry.glyph);
    }
    Put<uint32_t>(out, uint32_t(font.kerning.size()));
    for (const KerningPair& pair : font.kerning) {
        Put<uint32_t>(out, Key(pair));
        Put<float>(out, pair.value);
    }
    std::string commands;
    for (const Glyph& glyph : font.glyphs)
        commands.append(glyph.commands.begin(), glyph.commands.end());
    Put<uint32_t>(out, uint32_t(commands.size()));
    out += commands;
    // Zeros bring the next section to a multiple of 4, and the count written before excludes them:
    // 5 commands get 3 zeros, 8 get none.
    out.append((4 - commands.size() % 4) % 4, '\0');
    size_t pointCount = 0;
    for (const Glyph& glyph : font.glyphs)
        pointCount += glyph.points.size();
    Put<uint32_t>(out, uint32_t(pointCount));
    for (const Glyph& glyph : font.glyphs) {
        for (const Point& p : glyph.points) {
            Put<int16_t>(out, p.x);
            Put<uint16_t>(out, p.y);
        }
    }
    Put<uint32_t>(out, uint32_t(font.glyphs.size()));
    // Records store running ends, not starts: glyphs of 4 and 6 commands store 4 and 10, and each
    // begins where the one before ended. The glyph order must therefore match the command and
    // point sections above.
    uint32_t commandEnd = 0;
    uint32_t pointEnd = 0;
    for (const Glyph& glyph : font.glyphs) {
        commandEnd += uint32_t(glyph.commands.size());
        pointEnd += uint32_t(glyph.points.size());
        Put<float>(out, glyph.minX);
        Put<float>(out, glyph.maxY);
        Put<float>(out, glyph.stepX);
        Put<float>(out, glyph.stepY);
        Put<float>(out, glyph.advance);
        Put<uint32_t>(out, commandEnd);
        Put<uint32_t>(out, pointEnd);
    }
    for (float value : font.box)
        Put<float>(out, value);
    return out;
}

std::string Wrap(const std::string& body, uint16_t version)
{
    std::string out("VEFO");
    Put<uint16_t>(out, version);
    // ZSTD_compressBound gives the worst case, so the frame always fits; the unused tail is cut
    // off once the real size is known.
    std::string frame(ZSTD_compressBound(body.size()), '\0');
    const size_t size = ZSTD_compress(frame.data(), frame.size(), body.data(), body.size(), 19);
    if (ZSTD_isError(size))
        throw std::runtime_error(ZSTD_getErrorName(size));
    frame.resize(size);
    return out + frame;
}

std::string Encode(const Font& font)
{
    return Wrap(Body(font));
}
}
