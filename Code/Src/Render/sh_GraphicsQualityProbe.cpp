// The graphics-quality probe.
#include "Src/Render/sh_GraphicsQualityProbe.h"

#include "Framework/Core/Debug/ovDebugModule.h"
#include "Framework/Core/Debug/ovFpsCounter.h"
#include "Plinth/Log.h"
#include "Src/Platform/sh_PlatformUtils.h"
#include "Src/Render/sh_PlaneRenderManager.h"
#include "Src/Saves/sh_SavesHelper.h"

namespace Skyhaul
{
namespace
{
// IsNewDevice compares whole strings, so a prefix such as "iPhone5" would match no variant, and a
// model missing here counts as new.
constexpr const char* kOldDevices[] = {
    "iPhone1,1", "iPhone1,2", "iPhone2,1", "iPhone3,1", "iPhone3,2", "iPhone3,3", "iPhone4,1", "iPhone5,1",
    "iPhone5,2", "iPhone5,3", "iPhone5,4", "iPhone6,1", "iPhone6,2", "iPhone7,1", "iPhone7,2", "iPod1,1",
    "iPod2,1",   "iPod3,1",   "iPod4,1",   "iPod5,1",   "iPod7,1",   "iPad1,1",   "iPad1,2",   "iPad2,1",
    "iPad2,2",   "iPad2,3",   "iPad2,4",   "iPad2,5",   "iPad2,6",   "iPad2,7",   "iPad3,1",   "iPad3,2",
    "iPad3,3",   "iPad3,4",   "iPad3,5",   "iPad3,6",   "iPad4,1",   "iPad4,2",   "iPad4,4",   "iPad4,5",
    "iPad4,6",   "iPad4,7",   "iPad4,8",   "iPad4,9",   "iPad5,1",   "iPad5,2",   "iPad5,3",   "iPad5,4",
    "iPad6,3",   "iPad6,4",   "iPad6,7",   "iPad6,8",   "iPad6,11",  "iPad6,12"};
// Adding or losing an entry stops the build until the count is changed as well.
static_assert(sizeof(kOldDevices) / sizeof(kOldDevices[0]) == 54);

// The unknown state tells "not asked yet" from a real answer.
enum class DeviceAnswer
{
    kUnknown,
    kNew,
    kOld,
};
// One answer for the whole program, so the probes of later flights do not ask the platform again.
DeviceAnswer g_DeviceAnswer = DeviceAnswer::kUnknown;

// The counter's mean over its last interval; before the debug module exists, a rate that decides nothing.
float EngineFrameRate()
{
    const Orvane::CDebugModule* debug = Orvane::CDebugModule::GetInstance();
    const Orvane::FpsCounter* counter = debug ? debug->GetFpsCounter() : nullptr;
    return counter ? counter->GetFps() : Orvane::FpsCounter::kInitialFps;
}
}

GraphicsQualityProbe::GraphicsQualityProbe(PlaneRenderManager* planeRenderManager, FrameRateSource frameRate)
    : m_PlaneRenderManager(planeRenderManager), m_FrameRate(frameRate ? frameRate : &EngineFrameRate)
{}

void GraphicsQualityProbe::Start()
{
    m_Running = true;
    m_Frame = 0;
    Plinth::Log("GraphicsQualityProbe: started\n");
}

void GraphicsQualityProbe::Update()
{
    if (!m_Running)
        return;
    // The count is taken before the increment: with 15 warm-up frames, frames 0 to 14 are skipped
    // and frame 15 gives the first sample.
    const int32_t frame = m_Frame++;
    if (frame < m_WarmUpFrames)
        return;
    m_RateSum += m_FrameRate();
    // With 15 warm-up frames and 60 samples this passes at frame 74, since 74 - 15 + 1 = 60, so
    // the 75th update decides.
    if (frame - m_WarmUpFrames + 1 != m_SampleCount)
        return;
    m_Running = false;
    m_RateSum /= static_cast<float>(m_SampleCount);
    // Exactly 30 is high. The negated comparison also makes a rate that is not a number high, so
    // quality is lowered only on a rate proven to be below the limit.
    const bool high = !(m_RateSum < kMinimumFrameRate);
    if (!high) {
        if (m_PlaneRenderManager)
            m_PlaneRenderManager->SetBlurEnabled(false, true);
        SavesHelper::SetHighQualityAllowed(false);
    }
    // Set for both outcomes, as a high result also ends the measuring for this device.
    SavesHelper::SetQualityProbeDone(true);
    if (SavesHelper* settings = SavesHelper::GetInstance())
        settings->SetDirty(true);
    // The sum was divided above, so it holds the mean here.
    Plinth::Log("GraphicsQualityProbe: %.2f frames per second after %d updates; %s quality\n", m_RateSum,
                m_Frame, high ? "high" : "low");
}

bool GraphicsQualityProbe::IsNewDevice()
{
    if (g_DeviceAnswer == DeviceAnswer::kUnknown) {
        const CString model = GetDeviceModel();
        g_DeviceAnswer = DeviceAnswer::kNew;
        // The answer starts as new and one match turns it to old.
        for (const char* old : kOldDevices)
            if (model.CompareNoCase(old) == 0)
                g_DeviceAnswer = DeviceAnswer::kOld;
    }
    return g_DeviceAnswer == DeviceAnswer::kNew;
}

void GraphicsQualityProbe::ForgetDeviceAnswer()
{
    g_DeviceAnswer = DeviceAnswer::kUnknown;
}
}
