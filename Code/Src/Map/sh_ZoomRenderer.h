// The map zoom renderer, created and published by the game context and deleted by its teardown. It
// is the scene node of the map, in its own layer below the UI: while a dialog wants the still behind
// it, the frame's map goes into the background shadow's capture, and once the copy exists the map is
// not drawn at all. It does not draw the map itself yet. Main thread only.
#pragma once

#include "Src/Utilities/sh_ShadowCaptureNode.h"

namespace Skyhaul
{
class ZoomRenderer : public ShadowCaptureNode
{
public:
    static constexpr const char* kNodeName = "ZoomRenderer";

    ZoomRenderer();
    // Leaves the scene and clears the published instance when it is this one.
    ~ZoomRenderer() override;

    // The published renderer, or null.
    static ZoomRenderer* GetInstance();
    static void SetInstance(ZoomRenderer* renderer);

    // Puts the node into the named layer of the current scene group, directly behind the default
    // layer, so that the HUD and the units draw over it; the group does not own it.
    void AddToScene(const char* layer);
};
}
