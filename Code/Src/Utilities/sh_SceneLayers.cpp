// Scene layers of game nodes.
#include "Src/Utilities/sh_SceneLayers.h"

#include "Framework/Core/Render/ovSceneManager.h"
#include "Framework/Core/ovEngineModules.h"

namespace Skyhaul
{
namespace
{
// Null when there is no render module, so both functions below must check the result.
Orvane::CSceneManager* CurrentScene()
{
    Orvane::CRenderModule* render = Orvane::CRenderModule::GetInstance();
    return render ? render->GetSceneManager() : nullptr;
}
}

// False means no scene was found and nothing changed; SampleRenderScene keeps this result, so its
// next AddToScene tries again.
bool AddNodeInOwnLayer(Orvane::ISceneNode* node, const char* layer, const char* reference, bool after)
{
    Orvane::CSceneManager* scene = CurrentScene();
    if (!scene)
        return false;
    if (!reference)
        reference = scene->GetDefaultLayerName().CStr();
    if (after)
        scene->InsertLayerAfter(layer, reference);
    else
        scene->InsertLayerBefore(layer, reference);
    scene->AddNode(layer, node, false);
    return true;
}

// Takes the scene current at this call, not one remembered from the adding; without a scene it
// does nothing.
void RemoveNodeFromScene(Orvane::ISceneNode* node)
{
    if (Orvane::CSceneManager* scene = CurrentScene())
        scene->RemoveNode(node);
}
}
