// Camera sets (".cam"): named cameras, each with its projection and placement values and two key
// lists of an animated path. Little-endian; strings are zero-terminated:
//
//   header string (254 characters kept) | u32 version (101 or 102) | u32 camera count | cameras
//   camera: f32 length | name (49 characters kept) | i32 type (0: with target) | f32 A | f32 B |
//           fov: 101 one f32, the horizontal angle of a 4:3 frame; 102 an ignored f32, then the
//           vertical angle | f32 C | 3 x f32 position | type 0 only: 3 x f32 target |
//           4 x f32 orientation (x, y, z, w) | u32 k1 | k1 keys | u32 k2 | k2 keys
//   key (32 bytes): f32 time | 3 x f32 point | 4 x f32 quaternion
#pragma once

#include "Plinth/PlinthMath.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Orvane
{
// A key as it is kept in memory (48 bytes): the time, a point and a quaternion, each 16-byte aligned.
struct SCameraKey
{
    float time;
    float unused0[3];
    float point[3];
    float unused1;
    float rotation[4];
};
static_assert(sizeof(SCameraKey) == 48, "camera keys are 48 bytes");

class CCameraSpline
{
public:
    static constexpr size_t kNameSize = 50;

    char name[kNameSize] = {};
    int32_t type = 0;
    float valueA = 0.0f;
    float valueB = 0.0f;
    // Vertical, in radians.
    float fov = 0.0f;
    float valueC = 0.0f;
    Plinth::V4 position{0, 0, 0, 0};
    // Zero unless the type is 0.
    Plinth::V4 target{0, 0, 0, 0};
    // From the orientation: (2(xy + zw), w² - x² + y² - z², 2(yz - xw)), w 0.
    Plinth::V4 direction{0, 0, 0, 0};
    std::vector<SCameraKey> firstKeys;
    std::vector<SCameraKey> secondKeys;
    // length / the larger key count; not finite when both lists are empty.
    float timePerKey = 0.0f;
};

class CCameraSplineSet
{
public:
    static constexpr uint32_t kVersion = 102;
    static constexpr uint32_t kOldVersion = 101;

    // Replaces what the set holds with the cameras of the file at path, read through the virtual file
    // system. False, with the set empty and the reason in *error, when the file is missing, has
    // another version ("Incorrect camera animation version, theirs %d - ours %d"), ends early or holds
    // counts that run past its end. Any thread.
    bool Load(const char* path, std::string* error);
    // Deletes every camera.
    void Clear();

    uint32_t GetCount() const { return uint32_t(m_Cameras.size()); }
    const CCameraSpline& GetCamera(uint32_t index) const { return m_Cameras[index]; }
    // The length of the last camera read.
    float GetLastLength() const { return m_LastLength; }

private:
    float m_LastLength = 0.0f;
    std::vector<CCameraSpline> m_Cameras;
};
}
