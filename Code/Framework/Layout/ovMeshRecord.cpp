// Mesh records of sprite and dummy objects.
#include "Framework/Layout/ovMeshRecord.h"

#include "Framework/Layout/ovPropertyConversion.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Plinth/PxVFS/PxVFS.h"

#include <tinyxml2.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace Orvane::Layout::MeshRecord
{
namespace
{
namespace VFS = Plinth::VirtualFileSystem;

constexpr const char* kSeparators = ";";
// Bytes in the file: a pair is two f32, an index one u32.
constexpr uint32_t kPairSize = 8;
constexpr uint32_t kIndexSize = 4;

// The element's Length, checked; the text split into its fields.
template <typename Parse, typename Value>
EList ReadList(const tinyxml2::XMLElement* mesh, const char* name, int64_t maxCount,
               std::vector<Value>& values, Parse parse)
{
    // Cleared before any check, so a Missing or Invalid result leaves the list empty and not with
    // older values.
    values.clear();
    const tinyxml2::XMLElement* element = mesh ? mesh->FirstChildElement(name) : nullptr;
    const char* lengthText = element ? element->Attribute("Length") : nullptr;
    if (!lengthText)
        return EList::Missing;
    // strtoll sets errno on failure but never resets it; a leftover ERANGE would refuse a good
    // length.
    errno = 0;
    char* end = nullptr;
    const long long length = std::strtoll(lengthText, &end, 10);
    // The whole attribute must be a number: no digits at all, or trailing text as in "12x", is
    // refused. The limit is checked before the list is allocated.
    if (end == lengthText || *end != '\0' || errno == ERANGE || length < 0 || length > maxCount) {
        Plinth::Log("Layout: the mesh list \"%s\" gives the length \"%s\"; it is refused\n", name,
                    lengthText);
        return EList::Invalid;
    }
    // Zero-filled to the full length first, so Length 4 with the text "1;2" gives 1, 2, 0, 0.
    values.assign(static_cast<size_t>(length), Value{});
    // A copy, because strtok writes terminators into the text it splits.
    std::string text = element->GetText() ? element->GetText() : "";
    size_t count = 0;
    // strtok treats a run of separators as one, so "1;;2" gives two values. It keeps its place in
    // hidden shared state, so parse must not call strtok itself.
    for (char* field = std::strtok(text.data(), kSeparators); field && count < values.size();
         field = std::strtok(nullptr, kSeparators))
        values[count++] = parse(field);
    return EList::Read;
}

// Fatal unless that many bytes lie between the file's position and its end.
void CheckFits(VFS::CFile* file, uint64_t bytes)
{
    const uint32_t size = VFS::GetSize(file);
    const uint32_t position = VFS::Tell(file);
    // A position at or past the end counts as nothing left; a plain subtraction would wrap to a
    // huge number.
    const uint64_t left = position < size ? size - position : 0;
    if (bytes > left)
        PLINTH_FATAL("Layout: a mesh of %llu bytes cannot fit in the %llu bytes left of the file",
                     static_cast<unsigned long long>(bytes), static_cast<unsigned long long>(left));
}
}

EList ReadFloats(const tinyxml2::XMLElement* mesh, const char* name, int64_t maxCount,
                 std::vector<float>& values)
{
    return ReadList(mesh, name, maxCount, values,
                    [](const char* field) { return static_cast<float>(std::atof(field)); });
}

EList ReadIndices(const tinyxml2::XMLElement* mesh, const char* name, int64_t maxCount,
                  std::vector<int64_t>& values)
{
    // Out-of-range numbers saturate, so they fail the vertex check instead of wrapping into it.
    return ReadList(mesh, name, maxCount, values,
                    [](const char* field) { return static_cast<int64_t>(std::strtoll(field, nullptr, 10)); });
}

bool ReadBinary(VFS::CFile* file, SBinaryMesh& mesh)
{
    const uint32_t vertexCount = ReadUInt(file);
    const uint32_t uvCount = ReadUInt(file);
    const uint32_t indexCount = ReadUInt(file);
    if (vertexCount < 1 || uvCount != vertexCount || indexCount < 1 || indexCount % 3 != 0)
        return false;
    // Checked before the resizes, so a corrupt count cannot cause a huge allocation. Four vertices
    // and six indices need 4 * 2 * 8 + 6 * 4 = 88 bytes. The sum is made in 64 bits because large
    // u32 counts would overflow 32.
    CheckFits(file, uint64_t(vertexCount) * 2 * kPairSize + uint64_t(indexCount) * kIndexSize);
    mesh.positions.resize(vertexCount);
    mesh.uvs.resize(vertexCount);
    mesh.indices.resize(indexCount);
    for (Vector2& position : mesh.positions)
        position = ReadVector2(file);
    for (Vector2& uv : mesh.uvs)
        uv = ReadVector2(file);
    // Widened from u32 without changing the value. The range is not checked here; that is the work
    // of IndicesFit.
    for (int64_t& index : mesh.indices)
        index = ReadUInt(file);
    return true;
}

bool IndicesFit(const char* objectName, const std::vector<int64_t>& indices, size_t vertexCount)
{
    for (size_t i = 0; i < indices.size(); ++i) {
        const int64_t index = indices[i];
        // The negative test comes first, as the cast would turn -1 into a huge number. The last
        // test matters for meshes with more than 65536 vertices: with 70000, index 65536 names a
        // vertex but does not fit 16 bits. An empty list passes.
        if (index < 0 || static_cast<uint64_t>(index) >= vertexCount || index >= kMaxVertices) {
            Plinth::Log(
                "Layout object \"%s\": mesh index %zu names vertex %lld of %zu; the mesh is refused\n",
                objectName ? objectName : "", i, static_cast<long long>(index), vertexCount);
            return false;
        }
    }
    return true;
}
}
