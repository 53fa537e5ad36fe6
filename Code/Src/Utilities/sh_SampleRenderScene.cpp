// The management state's sample of render objects.
#include "Src/Utilities/sh_SampleRenderScene.h"

#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Core/Render/RenderObject/sh_ObjModel.h"
#include "Core/Render/sh_RenderBatchBuilding.h"
#include "Core/Render/sh_RenderDataNode.h"
#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Framework/Core/Application/ovLayoutAnimationInl.h"
#include "Framework/Core/Render/ovSceneMaterial.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Log.h"
#include "Src/Utilities/sh_SceneLayers.h"

namespace Skyhaul
{
namespace
{
using KettleCore::Render::ContainerRenderObject;
using KettleCore::Render::RenderObjectSettings;

// In front of the engine's default camera (at the origin, looking along +y, z up), low at the right,
// turned so that two of its sides show.
constexpr Vector4 kModelPosition{5.1f, 8.0f, -2.9f, 0.0f};
constexpr float kModelAngle = -0.35f;
}

std::unique_ptr<SampleRenderScene> SampleRenderScene::Create(Orvane::CResourceManager& resources,
                                                             const char* modelGroup)
{
    auto* resource = resources.GetResource<Orvane::CResourceLayout2D>(kLayoutName);
    Orvane::Layout::CLayout2D* layout = resource ? resource->GetLayout() : nullptr;
    if (!layout) {
        Plinth::Log("SampleRenderScene: layout \"%s\" not loaded\n", kLayoutName);
        return nullptr;
    }
    std::unique_ptr<SampleRenderScene> scene(new SampleRenderScene());
    const Plinth::M4* identity = KettleCore::Render::MatrixUpdater::GetIdentityMatrix();
    scene->m_Root = std::make_unique<ContainerRenderObject>();
    scene->m_LayoutObjects = std::make_unique<ContainerRenderObject>(
        layout, Orvane::Layout::Transform2D(), Vector3{0.0f, 0.0f, 0.0f, 0.0f}, identity, 0u, false);
    scene->m_Root->AddObject("Layout", scene->m_LayoutObjects.get(), false);

    scene->m_Model =
        std::make_unique<KettleCore::Render::ObjModel>(resources, kModelName, kModelTexture, modelGroup, "");
    RenderObjectSettings* settings = scene->m_Model->GetSettings();
    settings->inCameraSpace = true;
    settings->renderFlags |= RenderObjectSettings::DesignSpace;
    settings->worldMatrix = identity;
    scene->m_Model->SetAngle(kModelAngle, false);
    scene->m_Model->SetPosition3D(kModelPosition);
    scene->m_Root->AddObject("Model", scene->m_Model.get(), false);

    scene->m_Root->ApplyProperties();
    scene->m_Node = std::make_unique<KettleCore::Render::RenderDataNode>(kNodeName);
    // Flat sprites in draw order, without depth; the model renderer culls the model's back faces
    // itself, which is enough for a convex model.
    scene->m_Node->SetMaterial(new Orvane::C2DMaterial(kMaterialName));
    KettleCore::Render::BuildRenderInstances(scene->m_Root.get(), scene->m_Node.get());
    // Render objects start hidden, and a container passes a show on to its children only when forced.
    scene->m_Root->SetVisible(true, true);
    return scene;
}

SampleRenderScene::~SampleRenderScene()
{
    m_Script.reset();
    RemoveFromScene();
    m_Node.reset();
    m_Root.reset();
    m_Model.reset();
    m_LayoutObjects.reset();
}

bool SampleRenderScene::LoadScript()
{
    if (!m_Script)
        m_Script = std::make_unique<Orvane::CLayoutAnimation>();
    return m_Script->Load(kScriptName);
}

void SampleRenderScene::Update(float dt)
{
    if (m_Script)
        m_Script->UpdateWith(m_LayoutObjects.get(), dt);
    m_Root->Update(dt);
}

void SampleRenderScene::AddToScene(const char* beforeLayer)
{
    if (!m_InScene)
        m_InScene = AddNodeInOwnLayer(m_Node.get(), kLayerName, beforeLayer, false);
}

void SampleRenderScene::RemoveFromScene()
{
    if (!m_InScene)
        return;
    m_InScene = false;
    RemoveNodeFromScene(m_Node.get());
}
}
