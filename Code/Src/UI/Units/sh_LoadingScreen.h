// The scene node the dialog manager creates for the loading screen: a render node of its own type, so
// that the scene's loading-screen node can be told from the others. It draws its renderers in order as
// every render node does. Main thread only.
#pragma once

#include "Framework/Core/Render/ovSceneNode.h"

namespace Skyhaul
{
class LoadingScreen : public Orvane::CRenderNode
{
public:
    explicit LoadingScreen(const char* name);
    ~LoadingScreen() override;
};
}
