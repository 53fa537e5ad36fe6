// The OBJ-model render object: finding or making its model resource, its texture, its clone and
// what its bounds tell.
#include "Core/Render/RenderObject/sh_ObjModel.h"

#include "Core/Render/RenderObject/sh_ResourceObj.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"

namespace KettleCore
{
namespace Render
{
namespace
{
Orvane::CResourceManager& RunningResourceManager()
{
    Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    if (!resources)
        PLINTH_FATAL("OBJ model made without a running resource manager");
    return *resources;
}

std::string TextOrEmpty(const char* text)
{
    return text ? text : "";
}
}

ObjModel::ObjModel(const char* modelName, const char* textureName, const char* groupName,
                   const char* ownerKey)
    : ObjModel(RunningResourceManager(), modelName, textureName, groupName, ownerKey)
{}

ObjModel::ObjModel(Orvane::CResourceManager& resources, const char* modelName, const char* textureName,
                   const char* groupName, const char* ownerKey)
    : m_Resources(&resources), m_ModelName(TextOrEmpty(modelName)), m_TextureName(TextOrEmpty(textureName)),
      m_GroupName(TextOrEmpty(groupName)), m_OwnerKey(TextOrEmpty(ownerKey))
{
    const char* name = m_ModelName.c_str();
    m_ModelResource = resources.GetResource(name);
    if (m_ModelResource) {
        m_ModelResource->Request(false, false);
    } else {
        m_ModelResource = new ResourceObj(name, &resources);
        resources.AddResource(name, m_ModelResource);
        resources.AddToGroup(name, m_GroupName.c_str());
        m_ModelResource->Request(false, false);
        // The resource reads nothing itself; the render-data manager reads the model when it builds
        // the geometry.
        m_ModelResource->FinishLoad();
    }
    if (!m_TextureName.empty()) {
        m_TextureResource = resources.GetResource(m_TextureName.c_str());
        // Both names come from data, so a wrong one must not stop the game.
        if (!m_TextureResource)
            Plinth::Log("ObjModel: no texture resource \"%s\" for model \"%s\"; drawn without texture\n",
                        m_TextureName.c_str(), name);
    }
    GetSettings()->typeId = kTypeId;
    RegisterResourceListeners();
}

// Unregistered here, since the base no longer sees the model resource once this part is gone.
ObjModel::~ObjModel()
{
    UnregisterResourceListeners();
    m_ModelResource->Release(false, false);
}

ObjModel* ObjModel::Clone() const
{
    auto* clone = new ObjModel(*m_Resources, m_ModelName.c_str(), m_TextureName.c_str(), m_GroupName.c_str(),
                               m_OwnerKey.c_str());
    clone->m_BoundsMin = m_BoundsMin;
    clone->m_BoundsMax = m_BoundsMax;
    clone->m_AdditiveBlend = m_AdditiveBlend;
    clone->m_TextureResource = m_TextureResource;
    // The render-data manager finds an instance's shared render data through its shader.
    clone->GetSettings()->shaderHelper = GetSettings()->shaderHelper;
    return clone;
}

Vector4 ObjModel::GetPosition() const
{
    return {(m_BoundsMin.x + m_BoundsMax.x) / 2.0f, (m_BoundsMin.y + m_BoundsMax.y) / 2.0f,
            (m_BoundsMin.z + m_BoundsMax.z) / 2.0f, 0.0f};
}

Vector4 ObjModel::GetSize() const
{
    return {m_BoundsMax.x - m_BoundsMin.x, m_BoundsMax.y - m_BoundsMin.y, m_BoundsMax.z - m_BoundsMin.z,
            0.0f};
}
}
}
