// The level timer over a layout of its text part and a backdrop, reading a play context of its own.
#include "Src/UI/Controllers/sh_Timer.h"

#include "Framework/Layout/LayoutFileFixture.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovTextObject.h"
#include "Src/Flight/sh_PlayContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace TimerTests
{
namespace
{
using Skyhaul::Timer;

// The layout is built from markup instead of the game's skin, so the tests depend on the two named
// objects and nothing else. The text starts as "-", a value the timer does not produce in these
// tests, which makes an untouched text easy to tell from a written one.
class TimerTest : public LayoutTest::LayoutFiles
{
protected:
    void SetUp() override
    {
        LayoutFiles::SetUp();
        LoadLayout("Layout2D:Timer", "Timer",
                   LayoutTest::LayoutXml("1.8",
                                         "<Object Type=\"Text\" Name=\"Clock\"><Properties><UI_ControlPart "
                                         "Type=\"string\">Text</UI_ControlPart></Properties><TextSource "
                                         "Type=\"Plain\"><Properties><Text Type=\"string\">-</Text>"
                                         "</Properties></TextSource></Object>"
                                         "<Object Type=\"Dummy\" Name=\"Backdrop\"><Properties/></Object>"));
        // The clone belongs to the fixture and outlives SetUp, because the timer is handed a bare
        // pointer to it.
        m_Layout.reset(
            manager.GetResource<Orvane::CResourceLayout2D>("Layout2D:Timer")->GetLayout()->Clone());
        m_Timer.Init(m_Layout.get(), nullptr, nullptr);
    }
    void TearDown() override
    {
        // Members are destroyed after TearDown has returned, so without this reset the clone would
        // outlast the base class teardown.
        m_Layout.reset();
        LayoutFiles::TearDown();
    }

    std::string Shown() const
    {
        // The cast is unchecked and relies on "Clock" being declared as a Text object in SetUp.
        const auto* clock =
            static_cast<Orvane::Layout::CTextObject*>(LayoutTest::ChildNamed(m_Layout.get(), "Clock"));
        // A null text gets a word of its own, since building a std::string from null is undefined.
        return clock->GetText() ? clock->GetText() : "(none)";
    }

    std::unique_ptr<Orvane::Layout::CLayout2D> m_Layout;
    Timer m_Timer;
    Skyhaul::PlayContext m_Play;
};

TEST_F(TimerTest, ShowsTheWholeSecondsLeft)
{
    struct Case
    {
        float duration;
        float elapsed;
        const char* shown;
    };
    // Time left is rounded up to whole seconds: 3725.2 becomes 3726, which is 1 h, 2 min and 6 s,
    // and the last 0.2 s still reads as one second. 60 less 75 is negative and shows as zero.
    // 360000 s is 100 hours, so the hours may grow past two digits.
    const Case cases[] = {
        {3725.2f, 0.0f, "01:02:06"},
        {3725.2f, 3725.0f, "00:00:01"},
        {60.0f, 75.0f, "00:00:00"},
        {360000.0f, 0.0f, "100:00:00"},
    };
    // The context is set once and changed afterwards, so each Update has to read the duration and
    // the elapsed time anew.
    m_Timer.SetPlayContext(&m_Play);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        m_Play.SetLevelDuration(c.duration);
        m_Play.SetTimeElapsed(c.elapsed);
        m_Timer.Update(0.016f);
        EXPECT_EQ(Shown(), c.shown);
    }
}

TEST_F(TimerTest, WritesNothingWhileHiddenOrWithoutAPlayContext)
{
    // The duration is there from the start, so the first "-" comes from the missing context and
    // the second from being hidden. Only the last update has both and writes 90 s as a minute and
    // a half.
    m_Play.SetLevelDuration(90.0f);
    m_Timer.Update(0.016f);
    EXPECT_EQ(Shown(), "-");
    m_Timer.SetPlayContext(&m_Play);
    m_Timer.SetVisible(false);
    m_Timer.Update(0.016f);
    EXPECT_EQ(Shown(), "-");
    m_Timer.SetVisible(true);
    m_Timer.Update(0.016f);
    EXPECT_EQ(Shown(), "00:01:30");
}

TEST_F(TimerTest, KeepsTheTextPartAndTheBackdropAlwaysOn)
{
    // The lists are compared as a whole, so the order counts and no further object may be in it.
    EXPECT_EQ(m_Timer.GetAlwaysOnObjects(),
              (Orvane::UI::ObjectList{LayoutTest::ChildNamed(m_Layout.get(), "Clock"),
                                      LayoutTest::ChildNamed(m_Layout.get(), "Backdrop")}));
}
}
}
