// Length units of text markup: pixels, the font size in force and the current viewport.
#include "Plinth/TextView/LengthUnits.h"

#include "Plinth/ScreenMetrics.h"
#include "Plinth/TextView/LayoutSettings.h"
#include "Plinth/TextView/TextSystem.h"

#include <gtest/gtest.h>

namespace
{
using Plinth::Text::LayoutSettings;
using Plinth::Text::LengthUnit;
using Plinth::Text::LengthUnits;
using Plinth::Text::TextSystem;

// Gives each test a new text system and a screen of 1024 by 768. The screen metrics are static and
// shared by the whole process, so the old size is saved and put back.
class TextLengthUnits : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Width = Plinth::ScreenMetrics::GetScreenWidth();
        m_Height = Plinth::ScreenMetrics::GetScreenHeight();
        // A limit left over from elsewhere would narrow the viewport and change what "vw" yields.
        Plinth::ScreenMetrics::ResetAspectLimits();
        Plinth::ScreenMetrics::SetScreenSize(1024, 768);
        // Drops an instance that may remain from an earlier test, so that Create starts afresh.
        TextSystem::Destroy();
        TextSystem::Create();
    }
    void TearDown() override
    {
        TextSystem::Destroy();
        Plinth::ScreenMetrics::SetScreenSize(m_Width, m_Height);
    }

    // A failed lookup is recorded but does not stop the test, and null is returned. Callers
    // therefore assert on the pointer before using it.
    static const LengthUnit* Unit(const char* suffix)
    {
        const LengthUnit* unit = nullptr;
        EXPECT_TRUE(TextSystem::Instance()->GetLengthUnits()->Find(suffix, unit)) << suffix;
        return unit;
    }

    uint32_t m_Width = 0;
    uint32_t m_Height = 0;
};

TEST_F(TextLengthUnits, EachUnitConvertsToPixels)
{
    LayoutSettings settings;
    settings.fontSize = 20;
    // At font size 20, 2em is 40. The viewport units are hundredths: 10vw is 1024 * 10 / 100 =
    // 102.4 and 5vh is 768 * 5 / 100 = 38.4. Negative lengths pass through.
    const struct
    {
        const char* suffix;
        float value;
        float pixels;
    } cases[] = {{"px", 12.0f, 12.0f}, {"em", 2.0f, 40.0f}, {"vw", 10.0f, 102.4f},
                 {"vh", 5.0f, 38.4f},  {"em", 0.5f, 10.0f}, {"px", -3.0f, -3.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << c.suffix);
        const LengthUnit* unit = Unit(c.suffix);
        ASSERT_NE(unit, nullptr);
        EXPECT_FLOAT_EQ(unit->Convert(settings, c.value), c.pixels);
    }
}

// "em" follows the settings it is applied to and the viewport units the screen of the moment.
TEST_F(TextLengthUnits, RelativeUnitsReadTheirReferenceAtEveryConversion)
{
    LayoutSettings small;
    small.fontSize = 12;
    LayoutSettings large;
    large.fontSize = 30;
    const LengthUnit* em = Unit("em");
    ASSERT_NE(em, nullptr);
    EXPECT_FLOAT_EQ(em->Convert(small, 2.0f), 24.0f);
    EXPECT_FLOAT_EQ(em->Convert(large, 2.0f), 60.0f);

    const LengthUnit* vw = Unit("vw");
    ASSERT_NE(vw, nullptr);
    // The unit was fetched before the size changes, so a value cached at lookup would be noticed.
    Plinth::ScreenMetrics::SetScreenSize(500, 300);
    EXPECT_FLOAT_EQ(vw->Convert(small, 10.0f), 50.0f);
    // Bars of a screen wider than the aspect limit are not part of the viewport.
    Plinth::ScreenMetrics::SetMaxAspect(1.0f);
    // With an aspect limit of 1, a screen of 500 by 300 has a viewport 300 wide, and a tenth of
    // that is 30.
    EXPECT_FLOAT_EQ(vw->Convert(small, 10.0f), 30.0f);
    // TearDown restores the size alone, so the limit is lifted here.
    Plinth::ScreenMetrics::ResetAspectLimits();
}

TEST_F(TextLengthUnits, OnlyTheFourSuffixesAreKnown)
{
    LengthUnits* units = TextSystem::Instance()->GetLengthUnits();
    EXPECT_EQ(TextSystem::Instance()->GetLengthUnits(), units);
    // Suffixes match exactly: neither other case nor a trailing space is accepted.
    for (const char* suffix : {"pt", "PX", "Em", "", "%", "px "}) {
        SCOPED_TRACE(suffix);
        const LengthUnit* unit = nullptr;
        EXPECT_FALSE(units->Find(suffix, unit));
        EXPECT_EQ(unit, nullptr);
    }
}
}
