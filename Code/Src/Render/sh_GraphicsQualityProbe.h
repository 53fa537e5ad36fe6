// The graphics-quality probe: on a device that is not one of the old models, it averages the frame rate
// over one stretch of a running level and, below 30 frames per second, turns the blur and the high graphics
// quality off for good. Either way the decision is kept in the settings, so a decided device is not measured
// again. The flight state owns one per flight and starts it. Main thread only.
#pragma once

#include <cstdint>

namespace Skyhaul
{
class PlaneRenderManager;

class GraphicsQualityProbe
{
public:
    // Frames per second; the engine's counter when none is given.
    using FrameRateSource = float (*)();

    static constexpr int32_t kSampleCount = 60;
    static constexpr int32_t kWarmUpFrames = 15;
    static constexpr float kMinimumFrameRate = 30.0f;

    // The render manager is not owned.
    explicit GraphicsQualityProbe(PlaneRenderManager* planeRenderManager,
                                  FrameRateSource frameRate = nullptr);

    void Start();
    bool IsRunning() const { return m_Running; }
    // Once a frame while the flight is built: skips the warm-up frames, then samples, and decides on
    // the last sample; the decision is saved with the next save of the settings.
    void Update();

    // False for a model on the old-device list, whatever its case. The platform is asked once a run.
    static bool IsNewDevice();
    // Lets the next IsNewDevice ask the platform again; for tests.
    static void ForgetDeviceAnswer();

private:
    bool m_Running = false;
    int32_t m_SampleCount = kSampleCount;
    int32_t m_WarmUpFrames = kWarmUpFrames;
    int32_t m_Frame = 0;
    float m_RateSum = 0.0f;
    // The manager whose blur a low decision turns off and releases.
    PlaneRenderManager* m_PlaneRenderManager;
    FrameRateSource m_FrameRate;
};
}
