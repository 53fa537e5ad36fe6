// The OBJ model's resource: loaded from its finishing step to its unload, with nothing held.
#include "Core/Render/RenderObject/sh_ResourceObj.h"

namespace KettleCore
{
namespace Render
{
ResourceObj::ResourceObj(const char* modelName, Orvane::CResourceManager* manager)
    : CResourceBase(modelName, manager)
{}

ResourceObj::~ResourceObj()
{
    Unload();
}

void ResourceObj::OnUnload()
{
    m_Loaded = false;
}

bool ResourceObj::OnLoad()
{
    return true;
}

void ResourceObj::OnLoadFinished()
{
    m_Loaded = true;
}

bool ResourceObj::IsLoaded() const
{
    return m_Loaded;
}

Orvane::CResourceParams* ResourceObj::GetParams()
{
    return &m_Params;
}

bool ResourceObj::HasChildren() const
{
    return false;
}
}
}
