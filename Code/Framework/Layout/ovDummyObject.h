// The dummy object (type 0): an invisible placeholder, an anchor for other objects and a hit area
// whose shape is a triangle list (vertices 3i, 3i+1, 3i+2 form triangle i) in the object's local
// units, that is layout units divided by the object's unit factor and world scale. A new dummy is the
// unit square; its loader gives it the file's mesh or a rectangle of its Size. Its method table
// "LuaExposed.Orvane::Layout::CDummyObject" has GetBaseObject only. Main thread.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Layout/ovIObject.h"
#include "Plinth/SimpleGeometry.h"

#include <cstdint>
#include <memory>

namespace Orvane
{
struct LuaClassDef;
}

namespace Orvane::Layout
{
class CDummyObject : public IObject, public LuaExposed<CDummyObject>
{
public:
    explicit CDummyObject(CAppContext* context);
    ~CDummyObject() override;

    // Always true: a dummy needs nothing.
    bool ResourcesAvailable() const override;
    void RequestResources() override;
    void ReleaseResources() override;
    // A copy with the mesh, the properties, conditional sets, shader-helper factory and name,
    // refreshed.
    IObject* Clone() const override;
    void Update(float frameTime) override;
    // The box around the mesh in layout units; bounds are left alone without a vertex.
    void UpdateBounds() override;

    // Takes ownership of the array (new[]) of count vertices; the current one is deleted unless it
    // is the same array.
    void SetMesh(sgVertex* vertices, uint32_t count);
    // A rectangle of that size centred on the origin, as the unit square's six vertices.
    void SetRectangle(const Vector2& size);
    const sgVertex* GetVertices() const { return m_Vertices.get(); }
    uint32_t GetVertexCount() const { return m_VertexCount; }

    // Whether the point (layout units) falls strictly inside one of the mesh's triangles, taken in the
    // object's frame: moved to its world position, turned back by its world angle and divided by its
    // world scale. A mesh without triangles, or a zero world scale, never hits.
    bool HitTest(const Vector2& point) const;

    static const LuaClassDef& GetLuaClassDef();

private:
    uint32_t m_VertexCount = 0;
    std::unique_ptr<sgVertex[]> m_Vertices;
};
}
