// The scene node that draws the shown UI units over the state's scene, the start screen on top.
#pragma once

#include "Framework/Core/Render/ovSceneNode.h"

namespace Orvane::UI
{
class Manager;
}

namespace Skyhaul
{
class ManageRenderNode : public Orvane::ISceneNode
{
public:
    ManageRenderNode(const char* name, Orvane::UI::Manager* uiManager);

    void Reset() override {}
    void Render() override;

    // Puts the node into the named layer of the current scene group, in front of the debug
    // information; the group does not own it.
    void AddToScene(const char* layer);

private:
    Orvane::UI::Manager* m_UIManager;
};
}
