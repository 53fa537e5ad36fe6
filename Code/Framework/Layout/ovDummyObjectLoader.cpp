// Dummy object loader: the hit mesh of a dummy's record, or its Size rectangle.
#include "Framework/Layout/ovDummyObjectLoader.h"

#include "Framework/Layout/ovLayoutLoadContext.h"
#include "Framework/Layout/ovMeshRecord.h"
#include "Plinth/Log.h"

#include <tinyxml2.h>

#include <vector>

namespace Orvane::Layout
{
namespace
{
using MeshRecord::EList;

// The vertex of every index, in index order.
bool SetExpandedMesh(CDummyObject& dummy, const std::vector<Vector2>& positions,
                     const std::vector<Vector2>& uvs, const std::vector<int64_t>& indices, RGBA colour)
{
    if (!MeshRecord::IndicesFit(dummy.GetName(), indices, positions.size()))
        return false;
    auto* vertices = new sgVertex[indices.size()];
    for (size_t k = 0; k < indices.size(); ++k) {
        const size_t index = static_cast<size_t>(indices[k]);
        vertices[k] = sgVertex(uvs[index], positions[index], colour);
    }
    dummy.SetMesh(vertices, static_cast<uint32_t>(indices.size()));
    return true;
}

std::vector<Vector2> Pairs(const std::vector<float>& values)
{
    std::vector<Vector2> pairs(values.size() / 2);
    for (size_t i = 0; i < pairs.size(); ++i)
        pairs[i] = Vector2{values[2 * i], values[2 * i + 1]};
    return pairs;
}

bool LoadXmlMesh(CDummyObject& dummy, const tinyxml2::XMLElement* mesh)
{
    if (!mesh)
        return false;
    std::vector<float> vertices;
    std::vector<float> uvs;
    std::vector<int64_t> indices;
    if (MeshRecord::ReadFloats(mesh, "Vertices", 2 * MeshRecord::kMaxVertices, vertices) != EList::Read ||
        MeshRecord::ReadFloats(mesh, "UV", 2 * MeshRecord::kMaxVertices, uvs) != EList::Read ||
        MeshRecord::ReadIndices(mesh, "Indices", MeshRecord::kMaxIndices, indices) != EList::Read)
        return false;
    if (vertices.size() % 2 != 0 || uvs.size() != vertices.size() || indices.size() % 3 != 0) {
        Plinth::Log("Layout object \"%s\": a mesh of %zu vertex values, %zu texture coordinates and %zu "
                    "indices is no triangle list; its Size is taken\n",
                    dummy.GetName() ? dummy.GetName() : "", vertices.size(), uvs.size(), indices.size());
        return false;
    }
    return SetExpandedMesh(dummy, Pairs(vertices), Pairs(uvs), indices, RGBA::White);
}

void SetSizeRectangle(CDummyObject& dummy)
{
    if (const auto* size = dummy.FindPropertyOf<Vector2>("Size"))
        dummy.SetRectangle(size->GetEffectiveStored());
}
}

void DummyObjectLoader::LoadTypeProperties(IObject* object, const tinyxml2::XMLElement* element,
                                           const SLayoutLoadContext& context)
{
    auto* dummy = dynamic_cast<CDummyObject*>(object);
    if (!dummy)
        return;
    if (context.version >= kMeshVersion && LoadXmlMesh(*dummy, element->FirstChildElement("Mesh")))
        return;
    SetSizeRectangle(*dummy);
}

void DummyObjectLoader::LoadTypeBinary(IObject* object, Plinth::VirtualFileSystem::CFile* file,
                                       const SLayoutLoadContext& context)
{
    auto* dummy = dynamic_cast<CDummyObject*>(object);
    if (!dummy)
        return;
    if (context.version >= kMeshVersion) {
        MeshRecord::SBinaryMesh mesh;
        if (MeshRecord::ReadBinary(file, mesh)) {
            const auto* colour = dummy->FindPropertyOf<RGBA>("Color");
            if (SetExpandedMesh(*dummy, mesh.positions, mesh.uvs, mesh.indices,
                                colour ? colour->GetEffectiveStored() : RGBA::White))
                return;
        }
    }
    SetSizeRectangle(*dummy);
}
}
