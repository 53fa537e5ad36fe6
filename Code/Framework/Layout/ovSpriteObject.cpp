// Sprite object: the image source it owns and the geometry it draws.
#include "Framework/Layout/ovSpriteObject.h"

#include "Framework/Layout/ovImageSource.h"
#include "Framework/Layout/ovPropertyCollection.h"
#include "Plinth/Plinth.h"

#include <cmath>

namespace Orvane::Layout
{
// Keeps one geometry and one local matrix in step with the world transform and the owned image
// source. Refresh, ApplyConditions, a finished load and a newly set source all end in
// UpdateGeometry, which writes the matrix, the texture and the vertex colours anew. The source is
// rebound before that call, so that the geometry picks up the new binding. An unload only clears
// the texture.
CSpriteObject::CSpriteObject(CAppContext* context) : IObject(TypeSprite, context) {}

CSpriteObject::~CSpriteObject()
{
    // The link back is cut first, so the source does not point at a half-destroyed sprite while it
    // is deleted.
    if (m_ImageSource)
        m_ImageSource->SetOwner(nullptr);
    delete m_ImageSource;
}

void CSpriteObject::OnLoadFinished(CResourceBase* resource)
{
    IObject::OnLoadFinished(resource);
    UpdateGeometry();
}

void CSpriteObject::OnUnloadStarted(CResourceBase* resource)
{
    m_Geometry.texture = nullptr;
    IObject::OnUnloadStarted(resource);
}

// The source's own sets are applied after the base refresh has built the geometry, so the geometry
// is built again: a set that names another texture, already loaded, would otherwise show only at
// the next refresh.
void CSpriteObject::ApplyConditions()
{
    IObject::ApplyConditions();
    if (!m_ImageSource)
        return;
    m_ImageSource->GetProperties()->ApplyConditions();
    m_ImageSource->RebindResource();
    UpdateGeometry();
}

bool CSpriteObject::ResourcesAvailable() const
{
    return m_ImageSource && m_ImageSource->ResourcesAvailable();
}

void CSpriteObject::RequestResources()
{
    if (m_ImageSource)
        m_ImageSource->RequestResources();
}

void CSpriteObject::ReleaseResources()
{
    if (m_ImageSource)
        m_ImageSource->ReleaseResources();
}

IObject* CSpriteObject::Clone() const
{
    auto* copy = new CSpriteObject(GetContext());
    copy->CopyBaseFrom(*this);
    // The source is cloned, not shared, because each sprite deletes its own.
    if (m_ImageSource)
        copy->SetImageSource(m_ImageSource->Clone());
    copy->m_LocalMatrix = m_LocalMatrix;
    copy->SetName(GetName());
    // Refresh comes last: it rebinds the cloned source and computes the matrix again from the
    // copied properties.
    copy->Refresh();
    return copy;
}

void CSpriteObject::Update(float) {}

void CSpriteObject::Refresh()
{
    IObject::Refresh();
    if (m_ImageSource)
        m_ImageSource->RebindResource();
    UpdateGeometry();
}

void CSpriteObject::OnEvent(int kind)
{
    IObject::OnEvent(kind);
    if (m_ImageSource)
        m_ImageSource->OnEvent(kind);
}

void CSpriteObject::SetImageSource(ImageSource* source)
{
    // Going on with the same pointer would delete the very source that is then stored.
    if (source == m_ImageSource)
        return;
    if (m_ImageSource) {
        m_ImageSource->SetOwner(nullptr);
        delete m_ImageSource;
    }
    m_ImageSource = source;
    if (m_ImageSource)
        m_ImageSource->SetOwner(this);
    UpdateGeometry();
}

void CSpriteObject::UpdateGeometry()
{
    const Transform2D& world = *GetWorldTransform();
    const Vector2 base = GetBaseSize();
    // A flip is a negative scale: scale 2, base width 50 and flipX give sx = -100.
    const float sx = world.scale.x * base.x * (world.flipX ? -1.0f : 1.0f);
    const float sy = world.scale.y * base.y * (world.flipY ? -1.0f : 1.0f);
    const float c = std::cos(world.angle);
    const float s = std::sin(world.angle);
    m_LocalMatrix = Plinth::M4::MakeIdentity();
    // Each row is the image of one unit axis. At a quarter turn c is 0 and s is 1, so the unit x
    // axis lands on (0, -sx) and the unit y axis on (sy, 0).
    m_LocalMatrix.At(0, 0) = sx * c;
    m_LocalMatrix.At(0, 1) = -sx * s;
    m_LocalMatrix.At(1, 0) = sy * s;
    m_LocalMatrix.At(1, 1) = sy * c;
    m_LocalMatrix.At(3, 0) = world.position.x;
    m_LocalMatrix.At(3, 1) = world.position.y;

    // Cleared first, so that a sprite whose source was taken away does not keep the old texture.
    m_Geometry.texture = nullptr;
    if (m_ImageSource)
        m_ImageSource->ApplyToGeometry(m_Geometry);
    for (sgVertex& vertex : m_Geometry.vertices)
        vertex.colour = world.colour;
}

void CSpriteObject::SetMesh(const sgVertex* vertices, uint32_t vertexCount, const uint16_t* indices,
                            uint32_t indexCount)
{
    for (uint32_t i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount)
            PLINTH_FATAL("Sprite \"%s\": mesh index %u names vertex %u of %u", GetName() ? GetName() : "", i,
                         static_cast<unsigned>(indices[i]), vertexCount);
    }
    m_Geometry.vertices.assign(vertices, vertices + vertexCount);
    m_Geometry.indices.assign(indices, indices + indexCount);
    m_Geometry.uvScale = Vector2{1.0f, 1.0f};
}
}
