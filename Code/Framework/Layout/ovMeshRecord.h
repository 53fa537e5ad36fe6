// The triangle meshes that sprite and dummy object records may carry, read from either encoding.
//
// XML: a "Mesh" element with the children "Vertices" (x, y pairs), "UV" (u, v pairs) and "Indices";
// each has the attribute "Length", the number of values, and a text of values separated by ";"
// (empty fields are skipped; at most Length values are taken and missing ones are 0).
// Binary: u32 vertex count V, u32 texture-coordinate count T, u32 index count N; when the counts
// form a mesh, V pairs of f32 (x, y), V pairs of f32 (u, v), then N u32 indices.
//
// What comes from a file is checked before use: a Length that is no number, negative or beyond the
// limits below makes the list invalid, and every index must name one of the mesh's vertices in
// 16 bits. Binary data that cannot fit the rest of the file is fatal, as nothing after it could be
// found.
#pragma once

#include "Plinth/PlinthMath.h"

#include <cstdint>
#include <vector>

namespace tinyxml2
{
class XMLElement;
}

namespace Plinth::VirtualFileSystem
{
class CFile;
}

namespace Orvane::Layout::MeshRecord
{
// Indices are 16 bits wide, so no mesh can use more vertices; far more indices than any sprite or
// hit area has are refused rather than allocated.
constexpr int64_t kMaxVertices = 65536;
constexpr int64_t kMaxIndices = 1 << 20;

enum class EList
{
    // The element or its Length is absent.
    Missing,
    // Length is no number, negative or too large.
    Invalid,
    Read,
};

// The values of child `name` of the mesh element (null reads as missing), at most maxCount of them.
EList ReadFloats(const tinyxml2::XMLElement* mesh, const char* name, int64_t maxCount,
                 std::vector<float>& values);
EList ReadIndices(const tinyxml2::XMLElement* mesh, const char* name, int64_t maxCount,
                  std::vector<int64_t>& values);

struct SBinaryMesh
{
    std::vector<Vector2> positions;
    std::vector<Vector2> uvs;
    std::vector<int64_t> indices;
};
// Reads the three counts and, when they form a mesh (V >= 1, T = V, N >= 1 and a multiple of 3), its
// data; false with nothing more read otherwise.
bool ReadBinary(Plinth::VirtualFileSystem::CFile* file, SBinaryMesh& mesh);

// Whether every index lies below the vertex count (and fits 16 bits); logs the first that does not,
// naming the object.
bool IndicesFit(const char* objectName, const std::vector<int64_t>& indices, size_t vertexCount);
}
