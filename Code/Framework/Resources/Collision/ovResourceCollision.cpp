// The collision resource.
#include "Framework/Resources/Collision/ovResourceCollision.h"

#include <utility>

namespace Orvane
{
// Builds a collision tree in OnLoad and stages it; OnLoadFinished then publishes it, and only from
// there do GetTree and IsLoaded see it.
CResourceCollision::CLoader::CLoader()
{
    SetTypeName(kKindName);
    SetFolder("Collision\\");
    SetExtension(".bct");
}

CResourceCollision::CResourceCollision(const CString& path, const CParams& params, CResourceManager* manager)
    : CResourceBase(path, manager), m_Params(params)
{}

CResourceCollision::~CResourceCollision()
{
    // Called here because virtual calls from the base destructor would no longer reach this
    // class's OnUnload.
    Unload();
}

void CResourceCollision::OnUnload()
{
    m_Tree.Clear();
}

bool CResourceCollision::OnLoad()
{
    auto tree = std::make_unique<CColTree>(GetPath().CStr(), kStackCapacity);
    if (!tree->IsValid()) {
        // Stages null in place of the refused tree, which the local unique_ptr deletes on return.
        m_Tree.Stage(nullptr);
        return false;
    }
    m_Tree.Stage(std::move(tree));
    return true;
}

void CResourceCollision::OnLoadFinished()
{
    m_Tree.Publish();
}

bool CResourceCollision::IsLoaded() const
{
    return m_Tree.Get() != nullptr;
}
}
