// The OBJ reader over tinyobjloader: the text is parsed from memory with triangulation and no
// material reader, then the first shape's corners become 28-byte vertices, each distinct one stored
// once.
#include "Core/Render/sh_ObjModelReader.h"

#include "Plinth/PxVFS/PxVFS.h"

#include <tiny_obj_loader.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <sstream>
#include <string_view>
#include <unordered_map>

namespace KettleCore
{
namespace Render
{
namespace
{
struct VertexBytes
{
    ObjVertex vertex;
    bool operator==(const VertexBytes& other) const
    {
        return std::memcmp(&vertex, &other.vertex, sizeof(ObjVertex)) == 0;
    }
};

struct VertexBytesHash
{
    size_t operator()(const VertexBytes& key) const
    {
        return std::hash<std::string_view>()(
            std::string_view(reinterpret_cast<const char*>(&key.vertex), sizeof(ObjVertex)));
    }
};

void Widen(Vector4& low, Vector4& high, const ObjVertex& vertex)
{
    low.x = std::min(low.x, vertex.x);
    low.y = std::min(low.y, vertex.y);
    low.z = std::min(low.z, vertex.z);
    high.x = std::max(high.x, vertex.x);
    high.y = std::max(high.y, vertex.y);
    high.z = std::max(high.z, vertex.z);
}
}

bool ReadObjModel(const char* text, size_t size, ObjModelGeometry& geometry, std::string& error)
{
    std::istringstream stream(std::string(text, size));
    tinyobj::attrib_t attributes;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warning, parseError;
    const bool parsed =
        tinyobj::LoadObj(&attributes, &shapes, &materials, &warning, &parseError, &stream, nullptr, true);
    if (!parseError.empty() || !parsed) {
        error = parseError.empty() ? "the model does not parse" : parseError;
        return false;
    }
    geometry = ObjModelGeometry();
    if (shapes.empty())
        return true;

    std::unordered_map<VertexBytes, uint16_t, VertexBytesHash> numbers;
    for (const tinyobj::index_t& corner : shapes.front().mesh.indices) {
        // tinyobjloader checks indices against what it read only for negative (relative) ones.
        if (corner.vertex_index < 0 || size_t(corner.vertex_index) * 3 + 2 >= attributes.vertices.size() ||
            (corner.texcoord_index >= 0 &&
             size_t(corner.texcoord_index) * 2 + 1 >= attributes.texcoords.size())) {
            error = "a face names a vertex or texture coordinate that the model lacks";
            return false;
        }
        VertexBytes key{};
        ObjVertex& vertex = key.vertex;
        const float* position = &attributes.vertices[size_t(corner.vertex_index) * 3];
        vertex.x = position[0];
        vertex.y = position[1];
        vertex.z = position[2];
        vertex.w = 1.0f;
        std::memset(vertex.colour, 255, sizeof(vertex.colour));
        if (corner.texcoord_index >= 0) {
            vertex.u = attributes.texcoords[size_t(corner.texcoord_index) * 2];
            vertex.v = attributes.texcoords[size_t(corner.texcoord_index) * 2 + 1];
        }
        auto found = numbers.find(key);
        if (found == numbers.end()) {
            if (geometry.vertices.size() == ObjModelGeometry::kMaxVertices) {
                error = "more than 65536 distinct vertices";
                return false;
            }
            found = numbers.emplace(key, uint16_t(geometry.vertices.size())).first;
            geometry.vertices.push_back(vertex);
            Widen(geometry.boundsMin, geometry.boundsMax, vertex);
        }
        geometry.indices.push_back(found->second);
    }
    return true;
}

bool LoadObjModel(const char* path, ObjModelGeometry& geometry, std::string& error)
{
    namespace VFS = Plinth::VirtualFileSystem;
    VFS::CFile* file = VFS::Open(path);
    if (!file) {
        error = "no such file";
        return false;
    }
    std::string text(VFS::GetSize(file), '\0');
    const int32_t read = VFS::Read(file, text.data(), int32_t(text.size()), false);
    VFS::Close(file);
    if (read != int32_t(text.size())) {
        error = "the file could not be read whole";
        return false;
    }
    return ReadObjModel(text.data(), text.size(), geometry, error);
}
}
}
