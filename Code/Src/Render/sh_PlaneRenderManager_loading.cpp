// The plane render manager's loading: containers queued for the loader's thread and handed over in
// the update, and the animated objects of the containers.
#include "Src/Render/sh_PlaneRenderManager.h"

#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Core/Utilities/Rendering/sh_ContainerRenderObjectLoader.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Log.h"

namespace Skyhaul
{
namespace
{
using KettleCore::Render::ContainerRenderObject;
using KettleCore::Render::IRenderObject;
using Orvane::Layout::IObject;

bool IsLayoutLoaded(const char* resource)
{
    const Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    const auto* found = resources ? resources->GetResource<Orvane::CResourceLayout2D>(resource) : nullptr;
    return found && found->IsLoaded();
}
}

void PlaneRenderManager::CreateContainerRenderObject_Queue(const char* resource, const char* name, bool flag,
                                                           float x, float y, float z, int32_t matrixIndex)
{
    if (!IsLayoutLoaded(resource)) {
        Plinth::Log("PlaneRenderManager: CreateContainerRenderObject_Queue: layout \"%s\" is not loaded; "
                    "skipped\n",
                    resource);
        return;
    }
    const Plinth::M4* parent = static_cast<uint32_t>(matrixIndex) < kPartMatrixCount
                                   ? GetPartMatrix(matrixIndex)
                                   : &m_IdentityMatrix;
    m_ContainerLoader->AddRequest(resource, name, flag, parent, x, y, z);
}

void PlaneRenderManager::TakeLoadedContainers()
{
    if (!m_ContainerLoader->IsIdle())
        return;
    // Scripts may still hold the earlier containers, and later copies need their prototypes.
    m_ReplacedContainers.insert(m_ReplacedContainers.end(), m_Containers.begin(), m_Containers.end());
    KettleCore::Utilities::ContainerRenderObjectLoader::NameMap names;
    m_ContainerLoader->TakeResults(names, m_Containers);
    m_ContainersByName.clear();
    m_ContainersByName.insert(names.begin(), names.end());
    for (const ContainerRenderObject* container : m_Containers)
        CollectAnimatedObjects(*container);
    m_ContainerLoader->Reset();
    m_ContainerLoader->Stop();
    m_LoadingState = kLoaded;
}

void PlaneRenderManager::CollectAnimatedObjects(const ContainerRenderObject& container)
{
    for (IRenderObject* child : container.GetChildren()) {
        const int32_t type = child->GetTypeID();
        if (type == IObject::TypeScene || type == IObject::TypeContainer) {
            if (const auto* nested = dynamic_cast<const ContainerRenderObject*>(child))
                CollectAnimatedObjects(*nested);
        } else if (type == IObject::TypeEffect || type == IObject::TypeSpineAnim) {
            m_AnimatedObjects.push_back(child);
        }
    }
}

void PlaneRenderManager::UpdateAnimatedObjects(float dt)
{
    for (IRenderObject* object : m_AnimatedObjects)
        object->Update(dt);
}
}
