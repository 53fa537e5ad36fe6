// ".cam" files, byte for byte:
//   header\0 | u32 version (101, 102) | u32 count | count cameras
//   camera: f32 length | name\0 | i32 type | f32 A | f32 B | f32 fov (102: f32 ignored, f32 fov) |
//           f32 C | 3 x f32 position | (type 0) 3 x f32 target | 4 x f32 orientation |
//           u32 k1 | k1 keys | u32 k2 | k2 keys
//   key:    f32 time | 3 x f32 point | 4 x f32 quaternion
#include "camwriter/CamWriter.h"

#include <cstring>

namespace CamWriter
{
namespace
{
std::string U32(uint32_t value)
{
    return std::string{char(value & 0xFF), char((value >> 8) & 0xFF), char((value >> 16) & 0xFF),
                       char(value >> 24)};
}

std::string F32(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    return U32(bits);
}

std::string Floats(const float* values, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += F32(values[i]);
    return out;
}

std::string Keys(const std::vector<Key>& keys)
{
    std::string out = U32(uint32_t(keys.size()));
    for (const Key& k : keys)
        out += F32(k.time) + Floats(k.point, 3) + Floats(k.rotation, 4);
    return out;
}
}

std::string CameraRecord(const Camera& c, uint32_t version)
{
    std::string out =
        F32(c.length) + c.name + std::string(1, '\0') + U32(uint32_t(c.type)) + F32(c.valueA) + F32(c.valueB);
    if (version == 101)
        out += F32(c.fov);
    else
        out += F32(c.fovIgnored) + F32(c.fov);
    out += F32(c.valueC) + Floats(c.position, 3);
    if (c.type == 0)
        out += Floats(c.target, 3);
    out += Floats(c.rotation, 4) + Keys(c.firstKeys) + Keys(c.secondKeys);
    return out;
}

std::string CamFile(const std::vector<Camera>& cameras, uint32_t version, const std::string& header)
{
    std::string out = header + std::string(1, '\0') + U32(version) + U32(uint32_t(cameras.size()));
    for (const Camera& c : cameras)
        out += CameraRecord(c, version);
    return out;
}
}
