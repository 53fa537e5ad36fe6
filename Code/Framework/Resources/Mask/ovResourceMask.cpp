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

CResourceMask::CResourceMask(const CString& path, const CParams& params, CResourceManager* manager)
    : CResourceBase(path, manager), m_Params(params)
{}

CResourceMask::~CResourceMask()
{
    // Set before Unload, so that a listener hearing of that unload can already tell it is the
    // final one. The unload has to start in this destructor: once the base destructor runs, a
    // virtual call no longer reaches this class's OnUnload.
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
        // A failed read stages null, so no mask is left pending from it.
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
