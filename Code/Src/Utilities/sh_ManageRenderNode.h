// The scene node that draws the shown UI units over the state's scene and the HUD.
#pragma once

#include "Framework/Core/Render/ovSceneNode.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Orvane::UI
{
class Manager;
}

namespace Skyhaul
{
class ManageRenderNode : public Orvane::ISceneNode
{
public:
    // A step of the frame: the background shadow, or the renderer of that index.
    static constexpr int32_t kShadowStep = -1;

    ManageRenderNode(const char* name, Orvane::UI::Manager* uiManager);

    // The frame's steps for the renderers in drawing order: the shadow at its index (clamped to the
    // renderers, past the last one included, so that a capture begun below is always finished), and
    // every renderer except those below the index while the shadow stands in for them. Without a
    // shadow manager, the renderers alone.
    static std::vector<int32_t> PlanFrame(size_t rendererCount, bool hasShadow, int32_t shadowIndex,
                                          bool shadowReady);

    void Reset() override {}
    void Render() override;

    // Puts the node into the named layer of the current scene group, directly in front of the HUD's
    // effects when the dialog manager has set up its layers, else in front of the debug information;
    // a layer of that name already existing keeps its place. The group does not own the node.
    void AddToScene(const char* layer);

private:
    Orvane::UI::Manager* m_UIManager;
};
}
