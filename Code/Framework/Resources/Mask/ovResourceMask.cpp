// The mask resource.
#include "Framework/Resources/Mask/ovResourceMask.h"

#include <utility>

namespace Orvane
{
CResourceMask::CLoader::CLoader()
{
    SetTypeName(kKindName);
    SetFolder("Masks\\");
    SetExtension(".msk");
}

CResourceBase* CResourceMask::CLoader::ParseParams(const CString& name, const CString& fileName,
                                                   const tinyxml2::XMLElement*, bool explicitDir)
{
    CParams params;
    params.explicitDir = explicitDir;
    return Create(name, fileName, params);
}

CResourceBase* CResourceMask::CLoader::Create(const CString&, const CString& fileName,
                                              const CResourceParams& params)
{
    const CParams* own = OwnParams<CParams>(params, fileName);
    if (own == nullptr)
        return nullptr;
    auto* resource = new CResourceMask(MakeResourcePath(fileName, *own), *own, GetManager());
    resource->SetTypeName(GetTypeName());
    return resource;
}

CResourceMask::CResourceMask(const CString& path, const CParams& params, CResourceManager* manager)
    : CResourceBase(path, manager), m_Params(params)
{}

CResourceMask::~CResourceMask()
{
    m_Destroying = true;
    Unload();
}

void CResourceMask::OnUnload()
{
    m_Mask.Clear();
}

bool CResourceMask::OnLoad()
{
    auto mask = std::make_unique<CTextureMask>();
    if (!mask->Load(GetPath().CStr())) {
        m_Mask.Stage(nullptr);
        return false;
    }
    m_Mask.Stage(std::move(mask));
    return true;
}

void CResourceMask::OnLoadFinished()
{
    m_Mask.Publish();
}

size_t CResourceMask::GetMemorySize() const
{
    const CTextureMask* mask = m_Mask.Get();
    return mask ? size_t(mask->GetDataSize()) : 0;
}
}
