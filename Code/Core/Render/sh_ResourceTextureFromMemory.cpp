// The resource over a texture already in video memory.
#include "Core/Render/sh_ResourceTextureFromMemory.h"

#include "Plinth/PlinthVideoMemory.h"

namespace KettleCore
{
namespace Render
{
ResourceTextureFromMemory::ResourceTextureFromMemory(Plinth::VideoMemory::CTextureBase* texture,
                                                     Orvane::CResourceManager* manager)
    : CResourceBase(CString(""), manager), m_Texture(texture)
{}

ResourceTextureFromMemory::~ResourceTextureFromMemory()
{
    Unload();
}

void ResourceTextureFromMemory::OnUnload()
{
    // Group 0 means the creator owns the texture, so it outlives this resource's unloads.
    if (m_Group != 0 && m_Texture) {
        Plinth::VideoMemory::ReleaseTexture(static_cast<uint32_t>(m_Group), m_Texture);
        m_Texture = nullptr;
    }
}

bool ResourceTextureFromMemory::OnLoad()
{
    return true;
}

void ResourceTextureFromMemory::OnLoadFinished() {}

bool ResourceTextureFromMemory::IsLoaded() const
{
    return m_Texture != nullptr;
}

Orvane::CResourceParams* ResourceTextureFromMemory::GetParams()
{
    return &m_Params;
}

bool ResourceTextureFromMemory::HasChildren() const
{
    return false;
}
}
}
