// The spline resource.
#include "Framework/Resources/Spline/ovResourceSpline.h"

#include <utility>

namespace Orvane
{
CResourceSpline::CLoader::CLoader()
{
    SetTypeName(kKindName);
    SetFolder("Splines\\");
    SetExtension(".spl");
}

CResourceBase* CResourceSpline::CLoader::ParseParams(const CString& name, const CString& fileName,
                                                     const tinyxml2::XMLElement*, bool explicitDir)
{
    CParams params;
    params.explicitDir = explicitDir;
    return Create(name, fileName, params);
}

CResourceBase* CResourceSpline::CLoader::Create(const CString&, const CString& fileName,
                                                const CResourceParams& params)
{
    const CParams* own = OwnParams<CParams>(params, fileName);
    if (own == nullptr)
        return nullptr;
    auto* resource = new CResourceSpline(MakeResourcePath(fileName, *own), *own, GetManager());
    resource->SetTypeName(GetTypeName());
    return resource;
}

CResourceSpline::CResourceSpline(const CString& path, const CParams& params, CResourceManager* manager)
    : CResourceBase(path, manager), m_Params(params)
{}

CResourceSpline::~CResourceSpline()
{
    Unload();
}

void CResourceSpline::OnUnload()
{
    m_Set.Clear();
}

bool CResourceSpline::OnLoad()
{
    auto set = std::make_unique<CSplineSet>();
    if (!set->Load(GetPath().CStr())) {
        m_Set.Stage(nullptr);
        return false;
    }
    m_Set.Stage(std::move(set));
    return true;
}

void CResourceSpline::OnLoadFinished()
{
    m_Set.Publish();
}

bool CResourceSpline::IsLoaded() const
{
    return m_Set.Get() != nullptr;
}
}
