// Writer of spline files (".spl"), little-endian: a 0-terminated header string, the u32 version and
// the u32 spline count, then per spline an i32 closed flag, the u32 point count and the points, each
// f32 x, y, z and 4 bytes that readers skip. The pieces are there on their own too, so that a test
// can write a file whose counts lie.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace SplineWriter
{
constexpr uint32_t kVersion = 102;
constexpr size_t kPointSize = 16;

struct Point
{
    float x;
    float y;
    float z;
};

struct Spline
{
    bool closed = false;
    std::vector<Point> points;
};

// The header string with its 0 byte, the version and the count.
std::string Header(uint32_t count, uint32_t version = kVersion, const std::string& text = "Splines");
// One spline's fields; pointCount is written as given, whatever the number of points that follow.
std::string SplineRecord(int32_t closed, uint32_t pointCount, const std::vector<Point>& points);
// A whole file.
std::string Encode(const std::vector<Spline>& splines, uint32_t version = kVersion);
}
