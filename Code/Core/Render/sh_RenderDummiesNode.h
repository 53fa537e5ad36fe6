// A scene node for debug views that belong with the render dummies: it draws its renderers, in the order
// they were added, only while the render-dummies switch (SetDrawDummies) is on. Blended, without depth
// test, so that the views show over the scene; meant for the scene's debug-info layer. Main thread only.
#pragma once

#include "Framework/Core/Render/ovSceneNode.h"

#include <vector>

namespace KettleCore
{
namespace Render
{
class RenderDummiesNode : public Orvane::ISceneNode
{
public:
    static constexpr const char* kMaterialName = "RenderDummiesMaterial";

    explicit RenderDummiesNode(const char* name);

    void Reset() override {}
    void Render() override;

    // Not owned: a renderer must be removed, or the node destroyed, before the renderer goes. Removing
    // one that was not added does nothing.
    void AddRenderer(Orvane::IRenderer* renderer);
    void RemoveRenderer(Orvane::IRenderer* renderer);

private:
    std::vector<Orvane::IRenderer*> m_Renderers;
};
}
}
