// The camera resource.
#include "Framework/Resources/Camera/ovResourceCamera.h"

#include "Plinth/Log.h"

#include <string>
#include <utility>

namespace Orvane
{
// Loads a camera set in two steps: OnLoad reads it into a local set and stages it, and
// OnLoadFinished publishes it. IsLoaded sees only the published set, so it stays false between the
// two for a first load.
CResourceCamera::CLoader::CLoader()
{
    SetTypeName(kKindName);
    SetFolder("Cameras\\");
    SetExtension(".cam");
}

CResourceCamera::CResourceCamera(const CString& path, const CParams& params, CResourceManager* manager)
    : CResourceBase(path, manager), m_Params(params)
{}

CResourceCamera::~CResourceCamera()
{
    // Must run here: in the base destructor, virtual calls no longer reach this class's OnUnload.
    Unload();
}

void CResourceCamera::OnUnload()
{
    m_Set.Clear();
}

bool CResourceCamera::OnLoad()
{
    auto set = std::make_unique<CCameraSplineSet>();
    std::string error;
    if (!set->Load(GetPath().CStr(), &error)) {
        Plinth::Log("Camera: %s\n", error.c_str());
        m_Set.Stage(nullptr);
        return false;
    }
    m_Set.Stage(std::move(set));
    return true;
}

void CResourceCamera::OnLoadFinished()
{
    m_Set.Publish();
}

bool CResourceCamera::IsLoaded() const
{
    return m_Set.Get() != nullptr;
}
}
