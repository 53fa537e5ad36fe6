// Writer of ".cam" camera sets (versions 101 and 102), little-endian, as bytes in a string. See
// CamWriter.cpp for the layout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace CamWriter
{
struct Key
{
    float time = 0.0f;
    float point[3] = {};
    float rotation[4] = {0, 0, 0, 1};
};

struct Camera
{
    float length = 0.0f;
    std::string name;
    // 0: the camera has a target point in the file.
    int32_t type = 0;
    float valueA = 0.0f;
    float valueB = 0.0f;
    // Version 101: the horizontal angle. Version 102: the vertical one, after fovIgnored.
    float fov = 0.0f;
    float fovIgnored = 0.0f;
    float valueC = 0.0f;
    float position[3] = {};
    float target[3] = {};
    float rotation[4] = {0, 0, 0, 1};
    std::vector<Key> firstKeys;
    std::vector<Key> secondKeys;
};

std::string CameraRecord(const Camera& camera, uint32_t version);
std::string CamFile(const std::vector<Camera>& cameras, uint32_t version = 102,
                    const std::string& header = "Camera set");
}
