// A platform double for tests of the main loop: it ends the run after a number of pumps,
// reports whether frames can be drawn, and drives the frame clock with a fixed step.
#pragma once

#include "Plinth/PlinthPlatform.h"

#include <functional>
#include <string>

namespace TestSupport
{
class ScriptedPlatform : public Plinth::Platform::CNullPlatform
{
public:
    // framesToRun pumps return true, later ones false. Each pump advances the clock by step seconds.
    ScriptedPlatform(int framesToRun, float step, bool canDraw);
    ~ScriptedPlatform() override;

    bool PumpEvents() override;
    bool BeginFrame() override { return m_CanDraw; }
    // The build tree, whose VFS/ holds the packed system volume.
    const char* GetResourcePath() override { return SKYHAUL_TEST_RESOURCE_DIR; }
    // Ends with "/" like the platform's; empty (the working directory) until set.
    const char* GetSavePath() override { return m_SavePath.c_str(); }
    void SetSavePath(const std::string& path) { m_SavePath = path; }
    void SetCanDraw(bool canDraw) { m_CanDraw = canDraw; }
    void SetStep(float step) { m_Step = step; }
    int GetPumpCount() const { return m_Pumps; }
    // Ends the run at the first pump that finds done true, before the frames run out.
    void EndWhen(std::function<bool()> done) { m_EndWhen = std::move(done); }

private:
    static float Now();

    int m_FramesLeft;
    float m_Step;
    bool m_CanDraw;
    int m_Pumps = 0;
    std::string m_SavePath;
    std::function<bool()> m_EndWhen;
};
}
