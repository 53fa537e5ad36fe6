/*
 * Serialises splines into a string, low byte first. Encode passes the true counts to Header and
 * SplineRecord, which write the counts they are given without comparing them with the data.
 * Records follow each other without padding or an index, so a reader finds the next spline only
 * through the point count.
 */
#include "geometrywriter/SplineWriter.h"

#include <cstring>

namespace SplineWriter
{
namespace
{
void PutU32(std::string& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

void PutF32(std::string& out, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(out, bits);
}

// What readers skip after a point's coordinates.
constexpr uint32_t kPointFiller = 0x3F800000u;
}

std::string Header(uint32_t count, uint32_t version, const std::string& text)
{
    std::string out = text;
    out += '\0';
    PutU32(out, version);
    PutU32(out, count);
    return out;
}

std::string SplineRecord(int32_t closed, uint32_t pointCount, const std::vector<Point>& points)
{
    std::string out;
    PutU32(out, static_cast<uint32_t>(closed));
    PutU32(out, pointCount);
    for (const Point& point : points) {
        PutF32(out, point.x);
        PutF32(out, point.y);
        PutF32(out, point.z);
        // Brings the point to kPointSize: 3 x 4 coordinate bytes plus these 4 make 16.
        PutU32(out, kPointFiller);
    }
    return out;
}

std::string Encode(const std::vector<Spline>& splines, uint32_t version)
{
    std::string out = Header(static_cast<uint32_t>(splines.size()), version);
    for (const Spline& spline : splines)
        out +=
            SplineRecord(spline.closed ? 1 : 0, static_cast<uint32_t>(spline.points.size()), spline.points);
    return out;
}
}
