// The graphics-quality probe over the game's settings record: the warm-up frames left out of the
// average, the decision on the 75th update whatever the rates, the threshold of 30 frames per second,
// and the device answer from the platform glue, compared without case and kept for the run.
#include "Src/Render/sh_GraphicsQualityProbe.h"

#include "Src/Platform/sh_PlatformUtils.h"
#include "Src/Saves/SaveSlotFixture.h"
#include "Src/Saves/sh_SavesHelper.h"

#include <gtest/gtest.h>

#include <vector>

namespace GraphicsQualityProbeTests
{
namespace
{
using Skyhaul::GraphicsQualityProbe;
using Skyhaul::SavesHelper;

constexpr int kDecidingUpdate = 75;

// The rates the probe reads, one a sample in turn; the warm-up frames read none.
std::vector<float> g_Rates;
size_t g_Reads = 0;

float NextRate()
{
    return g_Rates[g_Reads++ % g_Rates.size()];
}

class QualityProbe : public TestSupport::SaveSlotFixture
{
protected:
    void SetUp() override
    {
        SaveSlotFixture::SetUp();
        m_Settings.Init();
        SavesHelper::SetHighQualityAllowed(true);
        SavesHelper::SetQualityProbeDone(false);
        m_Settings.SetDirty(false);
        g_Reads = 0;
    }

    void TearDown() override
    {
        Skyhaul::SetDeviceModel(nullptr);
        GraphicsQualityProbe::ForgetDeviceAnswer();
        SaveSlotFixture::TearDown();
    }

    SavesHelper m_Settings;
};

TEST_F(QualityProbe, DecidesOnTheSeventyFifthUpdateWhateverTheFrameRates)
{
    const struct
    {
        const char* name;
        std::vector<float> rates;
    } cases[] = {{"fast", {120.0f}}, {"slow", {4.0f}}, {"uneven", {1.0f, 90.0f, 33.0f}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SavesHelper::SetQualityProbeDone(false);
        g_Rates = c.rates;
        g_Reads = 0;
        GraphicsQualityProbe probe(nullptr, &NextRate);
        probe.Update();
        EXPECT_EQ(g_Reads, 0u) << "nothing before the start";
        probe.Start();
        for (int update = 1; update < kDecidingUpdate; ++update)
            probe.Update();
        EXPECT_TRUE(probe.IsRunning());
        EXPECT_FALSE(SavesHelper::IsQualityProbeDone());
        EXPECT_EQ(g_Reads, 59u) << "the first 15 updates are not sampled";
        probe.Update();
        EXPECT_FALSE(probe.IsRunning());
        EXPECT_TRUE(SavesHelper::IsQualityProbeDone());
        EXPECT_TRUE(m_Settings.IsDirty());
        probe.Update();
        EXPECT_EQ(g_Reads, 60u) << "a decided probe samples no more";
    }
}

// The average of the 60 samples against 30: exactly 30 keeps the high quality, and each case records
// the decision.
TEST_F(QualityProbe, AnAverageBelowThirtyAloneTurnsTheHighQualityOff)
{
    const struct
    {
        const char* name;
        std::vector<float> rates;
        bool high;
    } cases[] = {{"exactly 30", {20.0f, 40.0f}, true},
                 {"just below", {29.5f}, false},
                 {"one slow stretch", {60.0f, 10.0f, 10.0f, 10.0f}, false},
                 {"fast", {58.0f}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SavesHelper::SetHighQualityAllowed(true);
        SavesHelper::SetQualityProbeDone(false);
        g_Rates = c.rates;
        g_Reads = 0;
        GraphicsQualityProbe probe(nullptr, &NextRate);
        probe.Start();
        for (int update = 0; update < kDecidingUpdate; ++update)
            probe.Update();
        EXPECT_EQ(SavesHelper::IsHighQualityAllowed(), c.high);
        EXPECT_TRUE(SavesHelper::IsQualityProbeDone());
    }
}

// The glue's model against the list whatever its case; the first answer holds for the run.
TEST_F(QualityProbe, TheDeviceAnswerComesFromTheModelOnceARun)
{
    const struct
    {
        const char* model;
        bool isNew;
    } cases[] = {{"iPhone7,2", false}, {"IPAD6,12", false}, {"ipod1,1", false},
                 {"iPhone8,1", true},  {"iPad6,1", true},   {"iPhone7,2 ", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        GraphicsQualityProbe::ForgetDeviceAnswer();
        Skyhaul::SetDeviceModel(c.model);
        EXPECT_EQ(GraphicsQualityProbe::IsNewDevice(), c.isNew);
        Skyhaul::SetDeviceModel(c.isNew ? "iPad1,1" : "iPhone8,1");
        EXPECT_EQ(GraphicsQualityProbe::IsNewDevice(), c.isNew) << "kept from the first question";
    }
    GraphicsQualityProbe::ForgetDeviceAnswer();
    Skyhaul::SetDeviceModel(nullptr);
    EXPECT_TRUE(GraphicsQualityProbe::IsNewDevice()) << "the machine's own name is on no list";
}
}
}
