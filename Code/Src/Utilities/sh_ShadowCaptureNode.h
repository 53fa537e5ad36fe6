// Where a state's scene begins in the draw order: while a dialog wants the still behind it and the
// copy does not exist yet, everything the frame draws from here on goes into the background shadow's
// capture, which the UI render node finishes under that dialog. Draws nothing itself. Main thread only.
#pragma once

#include "Framework/Core/Render/ovSceneNode.h"

namespace Skyhaul
{
class ShadowCaptureNode : public Orvane::ISceneNode
{
public:
    explicit ShadowCaptureNode(const char* name) : Orvane::ISceneNode(name) {}

    void Reset() override {}
    // Begins the game context's background shadow's capture while it is requested and not ready.
    void Render() override;
};
}
