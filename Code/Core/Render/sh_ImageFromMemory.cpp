// The image source of a texture made in memory.
#include "Core/Render/sh_ImageFromMemory.h"

#include "Core/Render/sh_ResourceTextureFromMemory.h"
#include "Framework/Layout/ovSpriteGeometry.h"

namespace KettleCore
{
namespace Render
{
ImageFromMemory::ImageFromMemory(ResourceTextureFromMemory* resource)
    : ImageSource(TypeMemory), m_Resource(resource), m_Texture(resource ? resource->GetTexture() : nullptr)
{}

// Rescaling from the stored scale, as the texture source does, keeps a padded quad right however often
// the sprite reapplies the source.
void ImageFromMemory::ApplyToGeometry(Orvane::Layout::SpriteGeometry& geometry)
{
    Orvane::Layout::ApplyTexture(geometry, m_Texture);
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
