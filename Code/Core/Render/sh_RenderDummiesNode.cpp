// The render-dummies debug node.
#include "Core/Render/sh_RenderDummiesNode.h"

#include "Core/Render/sh_RenderBatchBuilding.h"
#include "Framework/Core/Render/ovSceneMaterial.h"

#include <algorithm>

namespace KettleCore
{
namespace Render
{
// Forwards the node's draw to a list of borrowed renderers, gated by a global switch.
RenderDummiesNode::RenderDummiesNode(const char* name) : ISceneNode(name)
{
    SetMaterial(new Orvane::C2DMaterial(kMaterialName));
}

void RenderDummiesNode::Render()
{
    // Read on every draw, so toggling the switch needs no change to the list.
    if (!GetDrawDummies())
        return;
    for (Orvane::IRenderer* renderer : m_Renderers)
        renderer->Render();
}

void RenderDummiesNode::AddRenderer(Orvane::IRenderer* renderer)
{
    m_Renderers.push_back(renderer);
}

void RenderDummiesNode::RemoveRenderer(Orvane::IRenderer* renderer)
{
    // Keeps the order of the rest; a renderer added twice loses both entries.
    m_Renderers.erase(std::remove(m_Renderers.begin(), m_Renderers.end(), renderer), m_Renderers.end());
}
}
}
