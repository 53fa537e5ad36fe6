// Where a state's scene begins in the draw order: while a dialog wants the still behind it and the
// copy does not exist yet, everything the frame draws from here on goes into the background shadow's
// capture, which the UI render node finishes under that dialog. Draws nothing itself. Main thread only.
#pragma once

#include "Framework/Core/Render/ovSceneNode.h"

namespace KettleCore::Utilities
{
class BackgroundShadowManager;
}

namespace Skyhaul
{
// For the scene drawers: while the shadow is requested and its copy does not exist yet, begins its
// capture. False when the copy exists, so that the scene below it need not be drawn; true otherwise,
// and without a shadow.
bool BeginShadowCaptureIfRequested(KettleCore::Utilities::BackgroundShadowManager* shadow);

class ShadowCaptureNode : public Orvane::ISceneNode
{
public:
    explicit ShadowCaptureNode(const char* name) : Orvane::ISceneNode(name) {}

    void Reset() override {}
    // Begins the game context's background shadow's capture while it is requested and not ready.
    void Render() override;
};
}
