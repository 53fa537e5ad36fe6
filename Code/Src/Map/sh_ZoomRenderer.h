// The map zoom renderer, created and published by the game context and deleted by its teardown. It
// does not capture or draw the map yet. Main thread only.
#pragma once

namespace Skyhaul
{
class ZoomRenderer
{
public:
    ZoomRenderer() = default;
    // Clears the published instance when it is this one.
    ~ZoomRenderer();
    ZoomRenderer(const ZoomRenderer&) = delete;
    ZoomRenderer& operator=(const ZoomRenderer&) = delete;

    // The published renderer, or null.
    static ZoomRenderer* GetInstance();
    static void SetInstance(ZoomRenderer* renderer);
};
}
