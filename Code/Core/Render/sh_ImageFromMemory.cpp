// The image source of a texture made in memory.
#include "Core/Render/sh_ImageFromMemory.h"

#include "Core/Render/sh_ResourceTextureFromMemory.h"
#include "Framework/Layout/ovSpriteGeometry.h"
#include "Plinth/PlinthVideoMemory.h"

namespace KettleCore
{
namespace Render
{
ImageFromMemory::ImageFromMemory(ResourceTextureFromMemory* resource)
    : ImageSource(TypeMemory), m_Resource(resource), m_Texture(resource ? resource->GetTexture() : nullptr)
{}

void ImageFromMemory::ApplyToGeometry(Orvane::Layout::SpriteGeometry& geometry)
{
    geometry.texture = m_Texture;
    if (!m_Texture)
        return;
    const Plinth::VideoMemory::UVScale scale = Plinth::VideoMemory::GetUVScale(m_Texture);
    const Vector2 old = geometry.uvScale;
    geometry.uvScale = Vector2{scale.u, scale.v};
    if (m_Texture->GetUsedWidth() == m_Texture->GetWidth() &&
        m_Texture->GetUsedHeight() == m_Texture->GetHeight())
        return;
    // The sprite reapplies its source each time its transform changes without resetting the
    // coordinates, so scale by the change since the last application rather than by the full ratio.
    const float ratioU = old.x != 0.0f ? scale.u / old.x : scale.u;
    const float ratioV = old.y != 0.0f ? scale.v / old.y : scale.v;
    for (sgVertex& vertex : geometry.vertices) {
        vertex.u *= ratioU;
        vertex.v *= ratioV;
    }
}

Orvane::Layout::ImageSource* ImageFromMemory::Clone() const
{
    return new ImageFromMemory(m_Resource);
}

bool ImageFromMemory::ResourcesAvailable() const
{
    return true;
}

void ImageFromMemory::RequestResources() {}
void ImageFromMemory::ReleaseResources() {}
void ImageFromMemory::RebindResource() {}

void ImageFromMemory::OnLoadStarted(Orvane::CResourceBase*) {}
void ImageFromMemory::OnLoadFinished(Orvane::CResourceBase*) {}
void ImageFromMemory::OnUnloadStarted(Orvane::CResourceBase*) {}
void ImageFromMemory::OnUnloadFinished(Orvane::CResourceBase*) {}
}
}
