// Reads OBJ models into the 28-byte textured vertices of sprites and models: position with w 1,
// opaque white, texture coordinates; only the first shape, triangulated, identical vertices stored
// once and 16-bit indices. Models arrive in downloaded packages, so a file that does not parse or
// has more distinct vertices than 16-bit indices reach is refused with a message, never fatal.
#pragma once

#include "Plinth/PlinthMath.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace KettleCore
{
namespace Render
{
struct ObjVertex
{
    float x, y, z, w;
    uint8_t colour[4];
    float u, v;
};
static_assert(sizeof(ObjVertex) == 28, "the textured vertex configuration reads 28 bytes");

struct ObjModelGeometry
{
    static constexpr size_t kMaxVertices = 65536;

    std::vector<ObjVertex> vertices;
    std::vector<uint16_t> indices;
    // Start at (100, 100, 100, 0) and (-100, -100, -100, 0) and widen per vertex.
    Vector4 boundsMin{100.0f, 100.0f, 100.0f, 0.0f};
    Vector4 boundsMax{-100.0f, -100.0f, -100.0f, 0.0f};
};

// False with the reason in error; geometry is then unspecified.
bool ReadObjModel(const char* text, size_t size, ObjModelGeometry& geometry, std::string& error);
// Reads the file through the virtual file system; false with the reason in error.
bool LoadObjModel(const char* path, ObjModelGeometry& geometry, std::string& error);
}
}
