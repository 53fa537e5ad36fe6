// The plane render manager's blur of the middle layers: the cabin is drawn into a target with a depth
// texture, blurred horizontally into "RenderTargetBlur" and vertically back onto the screen, both
// passes full-screen sprites drawn through "RenderTargetMerge".
#include "Src/Render/sh_PlaneRenderManager.h"

#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Core/Render/sh_ImageFromMemory.h"
#include "Core/Render/sh_RenderBatch.h"
#include "Core/Render/sh_RenderBatchBuilding.h"
#include "Core/Render/sh_RenderDataNode.h"
#include "Core/Render/sh_RenderInstance.h"
#include "Core/Render/sh_ResourceTextureFromMemory.h"
#include "Core/Render/sh_ShaderValues.h"
#include "Core/Render/sh_TextureDepth.h"
#include "Core/Utilities/Rendering/sh_BackgroundShadowManager.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Layout/ovProperty.h"
#include "Framework/Layout/ovPropertyCollection.h"
#include "Framework/Layout/ovSpriteObject.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/CString.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/ScreenMetrics.h"

namespace Skyhaul
{
namespace
{
namespace VM = Plinth::VideoMemory;
using KettleCore::Render::ImageFromMemory;

// Creates the targets, the depth texture and the two sprite passes as one set, and releases them
// as one set, with m_BlurTargetsCreated telling whether the set exists. In a blurred frame
// BeginBlurCapture sends the cabin's drawing to the depth-texture target, and DrawBlur then draws
// the merge layer twice, once for each pass. Which sprite a draw uses is decided by the visibility
// of the two objects, and that takes effect through RebuildBlurDrawList. IsBlurDrawn combines the
// frame's wish, the existence of the set and the state of the shadow capture into one answer.
constexpr const char* kRenderTargetBlurName = "RenderTargetBlur";
constexpr const char* kTextureDepthName = "TextureDepth";

// Where nothing of the cabin is drawn the blur leaves this sky colour, fully transparent. The clear
// colour is the whole program's, so the others' clears keep theirs.
void ClearToSky(bool depth)
{
    // The four components are copied before the new colour is set, because the returned pointer
    // may refer to the very values that SetClearColor replaces.
    const float* current = Plinth::Render::GetClearColor();
    const float previous[4] = {current[0], current[1], current[2], current[3]};
    Plinth::Render::SetClearColor(112.0f / 255.0f, 198.0f / 255.0f, 234.0f / 255.0f, 0.0f);
    // Only the third argument varies: BeginBlurCapture passes true for the target that has a depth
    // texture, BlurHorizontal passes false.
    Plinth::Render::Clear(true, true, depth, false);
    Plinth::Render::SetClearColor(previous[0], previous[1], previous[2], previous[3]);
}

void Show(Orvane::Layout::CSpriteObject* sprite, ImageFromMemory* image, VM::CTextureBase* texture)
{
    // The texture is swapped first, so that the geometry update already sees the new one.
    image->SetTexture(texture);
    sprite->UpdateGeometry();
}
}

void PlaneRenderManager::SetBlurEnabled(bool enabled, bool apply)
{
    // The wish is recorded even when apply is false; the targets then stay as they are until a
    // later call creates or releases them.
    SetBlurWanted(enabled);
    if (!apply)
        return;
    if (enabled)
        CreateBlurTargets();
    else
        ReleaseBlurTargets();
}

void PlaneRenderManager::CreateBlurTargets()
{
    // A repeated call does nothing. The passes are built into m_Nodes[kRenderTargetMerge], so the
    // layers must exist first; with no nodes the call returns without a trace and has to be made
    // again later.
    if (m_BlurTargetsCreated || m_Nodes.empty())
        return;
    Orvane::CAssetModule* assets = Orvane::CAssetModule::GetInstance();
    Orvane::CResourceManager* resources = assets ? assets->GetResourceManager() : nullptr;
    // A non-null resource manager implies a non-null asset module, so the second test may use
    // assets. A negative group counts as none, and the cast to unsigned further down relies on
    // that.
    if (!resources || assets->GetTextureGroup() < 0) {
        Plinth::Log("PlaneRenderManager: no running asset module; the blur is not drawn\n");
        return;
    }
    // Set only after the checks have passed, so a call that failed on them can be repeated.
    m_BlurTargetsCreated = true;
    const int32_t group = assets->GetTextureGroup();
    const uint32_t width = Plinth::ScreenMetrics::GetScreenWidth();
    const uint32_t height = Plinth::ScreenMetrics::GetScreenHeight();
    m_RenderTargetBlur = VM::AcquireRenderTarget(static_cast<uint32_t>(group), kRenderTargetBlurName, width,
                                                 height, false, false);
    // The sprites' images take a resource rather than a bare target, so the target is wrapped in
    // one that both passes share.
    m_RenderTargetBlurResource =
        new KettleCore::Render::ResourceTextureFromMemory(m_RenderTargetBlur, resources);
    // Unloading the resource gives the target back to the group.
    m_RenderTargetBlurResource->SetGroup(group);
    resources->AddResource(kRenderTargetBlurName, m_RenderTargetBlurResource);
    m_RenderTargetBlurResource->Request(false, false);
    // The size is read once, for both targets and the sprites alike. A changed screen size is
    // picked up only after the set has been released and created again.
    m_TextureDepth = new KettleCore::Render::TextureDepth(kTextureDepthName, width, height);

    CreateBlurPass(m_BlurHorizontal, "RTBlur.RTBlur_H", "RTMObject");
    CreateBlurPass(m_BlurVertical, "RTBlur.RTBlur_V", "RTMObjectBlur_V");
    m_BlurHorizontal.object->SetVisible(true, false);
    m_BlurVertical.object->SetVisible(false, false);
    // Both shaders read the captured depth, and the texture is bound once here rather than in
    // every frame. The cast also proves that each pass got the kind of instance the blur needs;
    // without it the program stops.
    for (const BlurPass* pass : {&m_BlurHorizontal, &m_BlurVertical}) {
        KettleCore::Render::RenderInstance* instance = pass->object->GetRenderInstance();
        auto* values =
            instance
                ? dynamic_cast<KettleCore::Render::ShaderValuesRenderTarget*>(instance->GetShaderValues())
                : nullptr;
        if (!values)
            PLINTH_FATAL("PlaneRenderManager: a blur pass has no render-target instance");
        values->SetDepthTexture(m_TextureDepth->GetDepthTexture());
    }
    RebuildBlurDrawList();
}

void PlaneRenderManager::CreateBlurPass(BlurPass& pass, const char* shader, const char* name)
{
    using namespace KettleCore::Render;
    // Both images start on the blur target; Show swaps in the texture that a pass really reads.
    pass.image = new ImageFromMemory(m_RenderTargetBlurResource);
    pass.sprite = new Orvane::Layout::CSpriteObject(nullptr);
    pass.sprite->FindPropertyOf<bool>("UsePixelSize")->SetEffectiveStored(true);
    // With UsePixelSize on, the sprite covers the screen exactly, which is also the size of the
    // targets.
    pass.sprite->FindPropertyOf<Vector2>("PixelSize")
        ->SetEffectiveStored(Vector2{static_cast<float>(Plinth::ScreenMetrics::GetScreenWidth()),
                                     static_cast<float>(Plinth::ScreenMetrics::GetScreenHeight())});
    pass.sprite->SetImageSource(pass.image);
    // The target's rows run from the bottom.
    pass.sprite->SetUVTopLeft(Vector2{0.0f, 1.0f});
    pass.sprite->SetUVTopRight(Vector2{1.0f, 1.0f});
    pass.sprite->SetUVBottomRight(Vector2{1.0f, 0.0f});
    pass.sprite->SetUVBottomLeft(Vector2{0.0f, 0.0f});
    // The shader's name has to be on the sprite before the render instances are built from it
    // further down.
    if (!pass.sprite->HasProperty("CustomShader"))
        pass.sprite->GetProperties()->Add(new Orvane::Layout::CStringProperty("CustomShader", shader));
    pass.sprite->Refresh();

    pass.object = new IRenderObject(pass.sprite, IRenderObject::Transform2D(),
                                    Vector3{0.0f, 0.0f, 0.0f, 0.0f}, &m_IdentityMatrix, 0u, false);
    pass.object->SetRenderInstanceType(1);
    pass.container = new ContainerRenderObject();
    pass.container->AddObject(name, pass.object, false);
    // The instances go into the merge layer, the one that DrawBlur draws for both passes.
    BuildRenderInstances(pass.container, m_Nodes[kRenderTargetMerge]);
    pass.container->ApplyProperties();
}

void PlaneRenderManager::ReleaseBlurTargets()
{
    // Past this test every pointer below has been set by CreateBlurTargets, so none is checked
    // again.
    if (!m_BlurTargetsCreated)
        return;
    m_BlurTargetsCreated = false;
    delete m_TextureDepth;
    m_TextureDepth = nullptr;
    // Answers the Request made at creation; the Unload after it hands the target itself back.
    m_RenderTargetBlurResource->Release(false, false);
    m_RenderTargetBlurResource->Unload();
    DestroyBlurPass(m_BlurHorizontal);
    DestroyBlurPass(m_BlurVertical);
    // The resource is deleted only after both passes, because their images were made from it.
    if (Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager())
        resources->DeleteResource(m_RenderTargetBlurResource);
    m_RenderTargetBlurResource = nullptr;
    m_RenderTargetBlur = nullptr;
}

// The pass's batch stays in "RenderTargetMerge", emptied and disabled: the layer has no way to drop
// a batch, and its instances must go before their object.
void PlaneRenderManager::DestroyBlurPass(BlurPass& pass)
{
    if (KettleCore::Render::RenderBatch* batch = pass.object->GetRenderBatch())
        batch->Reset();
    delete pass.object;
    delete pass.container;
    // The sprite owns the image.
    delete pass.sprite;
    // Clears all the pointers, so that CreateBlurPass can fill the same pass again.
    pass = BlurPass{};
}

bool PlaneRenderManager::IsBlurDrawn() const
{
    // The shadow's capture takes the plane unblurred.
    const bool shadowRequested = m_BackgroundShadowManager && m_BackgroundShadowManager->IsShadowRequested();
    return m_BlurThisFrame && m_BlurTargetsCreated && !shadowRequested;
}

void PlaneRenderManager::RebuildBlurDrawList()
{
    KettleCore::Render::RenderDataNode* merge = m_Nodes[kRenderTargetMerge];
    if (merge->GetBatchCount() > 0)
        merge->GetBatch(0)->RebuildVisibleInstances();
}

void PlaneRenderManager::BeginBlurCapture()
{
    // Whatever is drawn from here on lands in the capture, until BlurHorizontal sets the next
    // target.
    VM::SetRenderTarget(m_TextureDepth);
    ClearToSky(true);
}

void PlaneRenderManager::BlurHorizontal()
{
    // The target is set before the clear, which acts on the current one.
    VM::SetRenderTarget(m_RenderTargetBlur);
    ClearToSky(false);
    m_BlurHorizontal.object->SetVisible(true, false);
    m_BlurVertical.object->SetVisible(false, false);
    // The visibility flags alone do not change what the batch draws; its list has to be rebuilt
    // after them and before DrawLayer.
    RebuildBlurDrawList();
    Show(m_BlurHorizontal.sprite, m_BlurHorizontal.image, m_TextureDepth);
}

void PlaneRenderManager::BlurVertical()
{
    // Puts the first pass's image back on the blur target, so that between frames neither image
    // refers to m_TextureDepth, which ReleaseBlurTargets deletes before it destroys the passes.
    Show(m_BlurHorizontal.sprite, m_BlurHorizontal.image, m_RenderTargetBlur);
    m_BlurHorizontal.object->SetVisible(false, false);
    m_BlurVertical.object->SetVisible(true, false);
    Show(m_BlurVertical.sprite, m_BlurVertical.image, m_RenderTargetBlur);
    RebuildBlurDrawList();
}

void PlaneRenderManager::DrawBlur()
{
    // The order matters: the first DrawLayer fills m_RenderTargetBlur from the capture, the second
    // reads it. BlurVertical sets no target and clears nothing, so the back buffer must be set
    // before the second draw, and what is already on it stays underneath.
    BlurHorizontal();
    DrawLayer(kRenderTargetMerge);
    VM::SetBackBufferTarget();
    BlurVertical();
    DrawLayer(kRenderTargetMerge);
}
}
