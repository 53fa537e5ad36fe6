// The flight state's sample scene.
#include "Src/Flight/sh_FlightSampleScene.h"

#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Core/Render/RenderObject/sh_ObjModel.h"
#include "Core/Render/sh_RenderBatchBuilding.h"
#include "Core/Render/sh_RenderDataNode.h"
#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Framework/Core/Render/ovSceneManager.h"
#include "Framework/Core/Render/ovSceneMaterial.h"
#include "Framework/Core/ovEngineModules.h"
#include "Src/Utilities/sh_SceneLayers.h"

#include <string>

namespace Skyhaul
{
namespace
{
using KettleCore::Render::RenderObjectSettings;

// Shows four crates, one at the origin and one 1.2 units along each axis, through a single render
// node. The constructor builds the crates, their container and the node's render instances;
// AddToLayer and RemoveFromScene then attach and detach that node, with m_InScene keeping it from
// being added twice.
constexpr Vector4 kCratePositions[] = {
    {0.0f, 0.0f, 0.0f, 0.0f}, {1.2f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.2f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.2f, 0.0f}};
}

FlightSampleScene::FlightSampleScene(Orvane::CResourceManager& resources)
    : m_Root(std::make_unique<KettleCore::Render::ContainerRenderObject>())
{
    const Plinth::M4* identity = KettleCore::Render::MatrixUpdater::GetIdentityMatrix();
    for (const Vector4& position : kCratePositions) {
        auto crate = std::make_unique<KettleCore::Render::ObjModel>(resources, kModelName, kModelTexture,
                                                                    kResourceGroup, "");
        RenderObjectSettings* settings = crate->GetSettings();
        settings->inCameraSpace = true;
        settings->renderFlags |= RenderObjectSettings::DesignSpace;
        settings->worldMatrix = identity;
        crate->SetPosition3D(position);
        // The names run from Crate0 to Crate3, since the size is read before the crate is stored.
        // The container gets a plain pointer; m_Crates keeps the ownership.
        m_Root->AddObject(("Crate" + std::to_string(m_Crates.size())).c_str(), crate.get(), false);
        m_Crates.push_back(std::move(crate));
    }
    m_Root->ApplyProperties();
    m_Node = std::make_unique<KettleCore::Render::RenderDataNode>(kNodeName);
    // Crates hide one another from most viewpoints, which needs the depth test.
    m_Node->SetMaterial(new Orvane::CDefaultMaterial(kMaterialName));
    KettleCore::Render::BuildRenderInstances(m_Root.get(), m_Node.get());
    // Render objects start hidden, and a container passes a show on to its children only when forced.
    m_Root->SetVisible(true, true);
}

FlightSampleScene::~FlightSampleScene()
{
    // The node leaves the scene before it is destroyed, and the container goes before the crates
    // it points to.
    RemoveFromScene();
    m_Node.reset();
    m_Root.reset();
    m_Crates.clear();
}

void FlightSampleScene::Update(float dt)
{
    m_Root->Update(dt);
}

void FlightSampleScene::AddToLayer(const char* layer)
{
    if (m_InScene)
        return;
    Orvane::CRenderModule* render = Orvane::CRenderModule::GetInstance();
    if (Orvane::CSceneManager* scene = render ? render->GetSceneManager() : nullptr) {
        scene->AddNode(layer, m_Node.get(), false);
        // Set only when a scene took the node, so a call made without one can be repeated later.
        m_InScene = true;
    }
}

void FlightSampleScene::RemoveFromScene()
{
    if (!m_InScene)
        return;
    m_InScene = false;
    RemoveNodeFromScene(m_Node.get());
}
}
