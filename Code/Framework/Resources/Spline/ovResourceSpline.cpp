// The spline resource.
#include "Framework/Resources/Spline/ovResourceSpline.h"

#include <utility>

namespace Orvane
{
// Loads a spline file in two steps: OnLoad parses it into a private set and stages it, and
// OnLoadFinished publishes that set, which is when IsLoaded turns true.
CResourceSpline::CLoader::CLoader()
{
    SetTypeName(kKindName);
    SetFolder("Splines\\");
    SetExtension(".spl");
}

CResourceSpline::CResourceSpline(const CString& path, const CParams& params, CResourceManager* manager)
    : CResourceBase(path, manager), m_Params(params)
{}

CResourceSpline::~CResourceSpline()
{
    // Called here because a base destructor can no longer dispatch to this class's OnUnload.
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
