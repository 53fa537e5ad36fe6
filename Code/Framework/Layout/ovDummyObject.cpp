// Dummy object: its mesh, bounds and hit test.
#include "Framework/Layout/ovDummyObject.h"

#include "Framework/UI/ovHitQuad.h"

#include <algorithm>

namespace Orvane::Layout
{
namespace
{
constexpr uint32_t kRectangleVertexCount = 6;
constexpr float kBoundsStart = 1e6f;

sgVertex* Rectangle(const Vector2& size)
{
    const float x = size.x * 0.5f;
    const float y = size.y * 0.5f;
    return new sgVertex[kRectangleVertexCount]{
        sgVertex(Plinth::V2{0.0f, 1.0f}, Plinth::V2{-x, y}, RGBA::White),
        sgVertex(Plinth::V2{0.0f, 0.0f}, Plinth::V2{-x, -y}, RGBA::White),
        sgVertex(Plinth::V2{1.0f, 0.0f}, Plinth::V2{x, -y}, RGBA::White),
        sgVertex(Plinth::V2{1.0f, 0.0f}, Plinth::V2{x, -y}, RGBA::White),
        sgVertex(Plinth::V2{1.0f, 1.0f}, Plinth::V2{x, y}, RGBA::White),
        sgVertex(Plinth::V2{0.0f, 1.0f}, Plinth::V2{-x, y}, RGBA::White),
    };
}
}

CDummyObject::CDummyObject(CAppContext* context) : IObject(TypeDummy, context)
{
    SetRectangle(Vector2{1.0f, 1.0f});
}

CDummyObject::~CDummyObject() = default;

bool CDummyObject::ResourcesAvailable() const
{
    return true;
}

void CDummyObject::RequestResources() {}

void CDummyObject::ReleaseResources() {}

IObject* CDummyObject::Clone() const
{
    auto* copy = new CDummyObject(GetContext());
    auto* vertices = new sgVertex[m_VertexCount];
    std::copy(m_Vertices.get(), m_Vertices.get() + m_VertexCount, vertices);
    copy->SetMesh(vertices, m_VertexCount);
    copy->CopyBaseFrom(*this);
    copy->SetName(GetName());
    copy->Refresh();
    return copy;
}

void CDummyObject::Update(float) {}

void CDummyObject::UpdateBounds()
{
    if (m_VertexCount == 0)
        return;
    Vector2 min{kBoundsStart, kBoundsStart};
    Vector2 max{-kBoundsStart, -kBoundsStart};
    for (uint32_t i = 0; i < m_VertexCount; ++i) {
        min.x = std::min(min.x, m_Vertices[i].x);
        min.y = std::min(min.y, m_Vertices[i].y);
        max.x = std::max(max.x, m_Vertices[i].x);
        max.y = std::max(max.y, m_Vertices[i].y);
    }
    SetBounds(ToLayoutUnits(Vector2{max.x - min.x, max.y - min.y}),
              ToLayoutUnits(Vector2{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}));
}

void CDummyObject::SetMesh(sgVertex* vertices, uint32_t count)
{
    if (vertices != m_Vertices.get())
        m_Vertices.reset(vertices);
    m_VertexCount = count;
}

void CDummyObject::SetRectangle(const Vector2& size)
{
    SetMesh(Rectangle(size), kRectangleVertexCount);
}

bool CDummyObject::HitTest(const Vector2& point) const
{
    const Transform2D& world = *GetWorldTransform();
    if (world.scale.x == 0.0f || world.scale.y == 0.0f)
        return false;
    const Vector2 at = FromLayoutUnits(point);
    const Vector2 origin = FromLayoutUnits(world.position);
    const Vector2 turned = Transform2D::Rotate(Vector2{at.x - origin.x, at.y - origin.y}, -world.angle);
    const Vector2 local{turned.x / world.scale.x, turned.y / world.scale.y};
    for (uint32_t i = 0; i + 2 < m_VertexCount; i += 3) {
        const sgVertex* v = &m_Vertices[i];
        if (PointInTriangle(local, Vector2{v[0].x, v[0].y}, Vector2{v[1].x, v[1].y}, Vector2{v[2].x, v[2].y}))
            return true;
    }
    return false;
}
}
