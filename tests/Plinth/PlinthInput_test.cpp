// The touch buffer driven frame by frame with a stepped clock: slot assignment, press and release
// edges, velocities, the hold timeout and the conversions into viewport units; the motion readings.
#include "Plinth/PlinthInput.h"
#include "Plinth/ScreenMetrics.h"
#include "Plinth/Timer.h"

#include <gtest/gtest.h>

#include <vector>

namespace Input = Plinth::Input;
namespace SM = Plinth::ScreenMetrics;

namespace
{
// The order of these values matters: Send tells the running phases from the final ones by
// comparing with kEnded.
constexpr int32_t kBegan = 0;
constexpr int32_t kMoved = 1;
constexpr int32_t kStationary = 2;
constexpr int32_t kEnded = 3;
constexpr int32_t kCancelled = 4;
// The clock counts microseconds, so a millisecond is 1000 of its units.
constexpr uint64_t kMs = 1000;

// Time moves only when a test adds to this, which makes every interval between events exact.
uint64_t g_Now = 0;

uint64_t FakeClock()
{
    return g_Now;
}

Input::TouchRecord Record(uint64_t identity, int32_t phase, float x, float y)
{
    return Input::TouchRecord{x, y, phase, 0.0, 1, identity};
}

// The phase of the whole call is never kCancelled: a cancelled touch arrives in an ended batch,
// and only its record says that it was cancelled.
void Send(uint64_t identity, int32_t phase, float x, float y)
{
    const Input::TouchRecord record = Record(identity, phase, x, y);
    Input::OnTouchEvent(phase < kEnded ? phase : kEnded, 1, &record);
}

class TouchBuffer : public testing::Test
{
protected:
    void SetUp() override
    {
        Plinth::Timer::Init();
        g_Now = 1000000000 * kMs;
        Input::SetTouchClock(&FakeClock);
        // The clock is set before this, so the updates in here already run on the test's time.
        Clear();
        // 200 x 100 with no bars: a pixel is easy to read back from normalised units.
        SM::SetScreenSize(200, 100);
    }
    // Touches, clock and screen are held globally, so whatever is left here would be found by the
    // next test.
    void TearDown() override
    {
        Clear();
        Input::SetTouchClock(nullptr);
        SM::ResetAspectLimits();
        SM::SetScreenSize(0, 0);
    }
    // One update is not enough after a reset: the first still reports the releases, and only the
    // second ends them and leaves the slots free.
    static void Clear()
    {
        Input::ResetTouches();
        Input::UpdateTouches();
        Input::UpdateTouches();
    }
    // A step of 0 merges waiting events without moving the clock, for tests that measure time from
    // the event itself.
    static void Frame(uint64_t step = 16 * kMs)
    {
        g_Now += step;
        Input::UpdateTouches();
    }
    // Pixel x of a slot, read back through the normalised position on the 200 x 100 screen.
    static float PixelX(int slot) { return (Input::GetTouchPositionNDC(slot).x + 1.0f) * 100.0f; }
};
}

TEST_F(TouchBuffer, TouchBegunAndEndedBetweenFramesIsPressedThenReleased)
{
    // Both records go out in a call marked as began, so the end can be seen only if each record's
    // own phase is read.
    const Input::TouchRecord both[] = {Record(5, kBegan, 50, 50), Record(5, kEnded, 50, 50)};
    struct Split
    {
        const char* name;
        bool oneBatch;
        int32_t endPhase;
    };
    const Split splits[] = {
        {"one batch", true, kEnded}, {"two batches", false, kEnded}, {"cancelled", false, kCancelled}};
    for (const Split& s : splits) {
        SCOPED_TRACE(s.name);
        if (s.oneBatch) {
            Input::OnTouchEvent(kBegan, 2, both);
        } else {
            Send(5, kBegan, 50, 50);
            g_Now += 2 * kMs;
            Send(5, s.endPhase, 50, 50);
        }
        Frame();
        // The end has already arrived, yet this frame must show the touch as down. If the two
        // cancelled out, a quick tap between frames would be lost to a game that looks once a
        // frame.
        EXPECT_TRUE(Input::IsTouchDown(0));
        EXPECT_TRUE(Input::WasTouchPressed(0));
        EXPECT_FALSE(Input::WasTouchReleased(0));
        EXPECT_EQ(Input::GetTouchVelocityX(0), 0.0f);
        // The end held back from the last frame takes effect now. The release shows for this frame
        // alone, as the next one checks.
        Frame();
        EXPECT_FALSE(Input::IsTouchDown(0));
        EXPECT_FALSE(Input::WasTouchPressed(0));
        EXPECT_TRUE(Input::WasTouchReleased(0));
        Frame();
        EXPECT_FALSE(Input::WasTouchReleased(0));
        EXPECT_FALSE(Input::IsTouchDown(0));
        Clear();
    }
}

TEST_F(TouchBuffer, EndedRecordOfAnUnknownTouchNeverCountsAsDown)
{
    Send(9, kEnded, 10, 10);
    // Three frames are watched because a release can be held back by one; looking at the first
    // alone could miss it.
    for (int frame = 0; frame < 3; ++frame) {
        Frame();
        EXPECT_FALSE(Input::IsTouchDown(0));
        EXPECT_FALSE(Input::WasTouchPressed(0));
        EXPECT_FALSE(Input::WasTouchReleased(0));
    }
}

TEST_F(TouchBuffer, NinthNewTouchIsIgnoredWhileEightArePending)
{
    std::vector<Input::TouchRecord> records;
    // Identities 100 to 108 at x = 10 to 90. The slots fill in the order of the records, so slot 3
    // holds identity 103 at x = 40.
    for (uint64_t i = 0; i < 9; ++i)
        records.push_back(Record(100 + i, kBegan, 10.0f + 10.0f * i, 20));
    Input::OnTouchEvent(kBegan, 9, records.data());
    Frame();
    for (int slot = 0; slot < Input::kMaxTouches; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_TRUE(Input::IsTouchDown(slot));
        EXPECT_FLOAT_EQ(PixelX(slot), 10.0f + 10.0f * slot);
    }

    // The eight are pending again after the merge, so the ninth still finds no room.
    Send(108, kMoved, 190, 20);
    Frame();
    for (int slot = 0; slot < Input::kMaxTouches; ++slot)
        EXPECT_NE(PixelX(slot), 190.0f) << slot;

    // Once one touch is released and its slot freed, the ninth gets that slot.
    Send(103, kEnded, 40, 20);
    // The first frame still shows the ended touch as down, and the second carries its release.
    Frame();
    Frame();
    EXPECT_TRUE(Input::WasTouchReleased(3));
    Send(108, kMoved, 190, 20);
    Frame();
    EXPECT_TRUE(Input::IsTouchDown(3));
    // The ninth finger never had its began event accepted. A moved record of an identity not yet
    // known starts a touch just the same, with a press of its own.
    EXPECT_TRUE(Input::WasTouchPressed(3));
    EXPECT_FLOAT_EQ(PixelX(3), 190.0f);
}

TEST_F(TouchBuffer, RecordWithTheFreeSlotIdentityIsDropped)
{
    // This identity marks a slot as free. A touch stored under it would look like an empty slot,
    // so its record must not be taken.
    Send(~0ull, kBegan, 30, 30);
    Send(1, kBegan, 60, 30);
    Frame();
    // The second touch lands in slot 0, which shows that the dropped record used up no place.
    EXPECT_TRUE(Input::IsTouchDown(0));
    EXPECT_FLOAT_EQ(PixelX(0), 60.0f);
    EXPECT_FALSE(Input::IsTouchDown(1));
}

TEST_F(TouchBuffer, TouchKeepsItsSlotAndFreedSlotsAreReused)
{
    Send(1, kBegan, 10, 10);
    Send(2, kBegan, 20, 10);
    Frame();
    Send(1, kEnded, 10, 10);
    // The new touch arrives in the same frame as the end of touch 1, which still holds slot 0 for
    // its release. It therefore goes to slot 2 and not into the gap.
    Send(3, kBegan, 30, 10);
    Frame();
    EXPECT_TRUE(Input::IsTouchDown(0));
    EXPECT_FLOAT_EQ(PixelX(1), 20.0f);
    EXPECT_TRUE(Input::WasTouchPressed(2));
    EXPECT_FLOAT_EQ(PixelX(2), 30.0f);

    Frame();
    EXPECT_TRUE(Input::WasTouchReleased(0));
    Frame();
    // By now the release of touch 1 has been shown and slot 0 is free, so touch 4 gets it while
    // the two others stay where they were.
    Send(4, kBegan, 40, 10);
    Frame();
    EXPECT_TRUE(Input::WasTouchPressed(0));
    EXPECT_FLOAT_EQ(PixelX(0), 40.0f);
    EXPECT_TRUE(Input::IsTouchDown(1));
    EXPECT_FLOAT_EQ(PixelX(1), 20.0f);
    EXPECT_TRUE(Input::IsTouchDown(2));
    EXPECT_FLOAT_EQ(PixelX(2), 30.0f);
}

TEST_F(TouchBuffer, ResetReleasesCurrentTouchesOverTwoFrames)
{
    Send(1, kBegan, 10, 10);
    Frame();
    Input::ResetTouches();
    // No end event was sent. A reset shows the release in the very next frame, whereas an ended
    // touch stays down for one frame more.
    Frame();
    EXPECT_FALSE(Input::IsTouchDown(0));
    EXPECT_TRUE(Input::WasTouchReleased(0));
    Frame();
    EXPECT_FALSE(Input::WasTouchReleased(0));

    // Its slot is free again: a new touch lands there.
    Send(2, kBegan, 50, 10);
    Frame();
    EXPECT_TRUE(Input::WasTouchPressed(0));
    EXPECT_FLOAT_EQ(PixelX(0), 50.0f);
}

TEST_F(TouchBuffer, VelocityNeedsMoreThanFiveMillisecondsBetweenEvents)
{
    struct Move
    {
        // The time since the event before, not since the last frame.
        uint64_t delay;
        int32_t phase;
        float x;
        float y;
    };
    struct VelocityCase
    {
        const char* name;
        std::vector<Move> moves;
        float velocityX;
        float velocityY;
    };
    // Velocity is the distance over the time between two events, in pixels per second: 20 pixels
    // in 10 ms make 2000. In the second row y falls from 100 to 94 in 6 ms, which is -1000, so the
    // raw value keeps the screen's direction with y growing downwards.
    const VelocityCase cases[] = {
        {"10 ms", {{10 * kMs, kMoved, 120, 100}}, 2000.0f, 0.0f},
        {"6 ms", {{6 * kMs, kMoved, 112, 94}}, 2000.0f, -1000.0f},
        {"exactly 5 ms keeps zero", {{5 * kMs, kMoved, 120, 100}}, 0.0f, 0.0f},
        {"second move 3 ms later keeps the first",
         {{10 * kMs, kMoved, 120, 100}, {3 * kMs, kMoved, 150, 130}},
         2000.0f,
         0.0f},
        {"later move replaces it",
         {{10 * kMs, kMoved, 120, 100}, {20 * kMs, kMoved, 130, 110}},
         500.0f,
         500.0f},
        {"stationary event stops it",
         {{10 * kMs, kMoved, 120, 100}, {20 * kMs, kStationary, 120, 100}},
         0.0f,
         0.0f},
    };
    for (const VelocityCase& c : cases) {
        SCOPED_TRACE(c.name);
        Send(7, kBegan, 100, 100);
        // The clock stands still here, so the delay of the first move counts from the began event.
        Frame(0);
        EXPECT_EQ(Input::GetTouchVelocityX(0), 0.0f);
        for (const Move& move : c.moves) {
            g_Now += move.delay;
            Send(7, move.phase, move.x, move.y);
        }
        // The 16 ms added here must not change the result, since the speed comes from the times of
        // the events and not from the length of the frame.
        Frame();
        EXPECT_NEAR(Input::GetTouchVelocityX(0), c.velocityX, 0.05f);
        EXPECT_NEAR(Input::GetTouchVelocityY(0), c.velocityY, 0.05f);
        // The end event leaves the velocity alone; it reads zero once the touch is up.
        Send(7, kEnded, 0, 0);
        // The end comes at 0, 0, far from the last position and 16 ms after the last event, so it
        // would show up as a high speed if it were measured.
        Frame();
        EXPECT_NEAR(Input::GetTouchVelocityX(0), c.velocityX, 0.05f);
        Frame();
        EXPECT_EQ(Input::GetTouchVelocityX(0), 0.0f);
        EXPECT_EQ(Input::GetTouchVelocityY(0), 0.0f);
        Clear();
    }
}

TEST_F(TouchBuffer, StillFingerWithoutEventsIsReleasedAfterTheHoldTimeout)
{
    struct HoldCase
    {
        const char* name;
        uint64_t eventInterval; // 0: no event after the first
        bool releasedBySixSeconds;
    };
    const HoldCase cases[] = {
        {"no events", 0, true},
        {"a stationary event every second", 1000 * kMs, false},
    };
    for (const HoldCase& c : cases) {
        SCOPED_TRACE(c.name);
        Send(3, kBegan, 80, 40);
        const uint64_t start = g_Now;
        uint64_t lastEvent = start;
        int releases = 0;
        // Turns false for good if a single frame up to the timeout finds the touch up, so a short
        // drop that recovers is caught as well.
        bool downAtTimeout = true;
        // Six seconds in steps of 16 ms are 375 frames, enough to pass the timeout in the case
        // without events.
        while (g_Now - start < 6000 * kMs) {
            // Checked once a frame, so the events come every 1008 ms, the first multiple of 16
            // that reaches a second.
            if (c.eventInterval && g_Now - lastEvent >= c.eventInterval) {
                Send(3, kStationary, 80, 40);
                lastEvent = g_Now;
            }
            Frame();
            // Frames past the timeout are not judged here, which leaves open in which of them the
            // release comes.
            if (g_Now - start <= Input::kHoldTimeoutMs * kMs)
                downAtTimeout = downAtTimeout && Input::IsTouchDown(0);
            // Counts the frames that show a release: more than one would mean that it lasted too
            // long or came twice.
            releases += Input::WasTouchReleased(0) ? 1 : 0;
        }
        EXPECT_TRUE(downAtTimeout);
        EXPECT_EQ(releases, c.releasedBySixSeconds ? 1 : 0);
        EXPECT_EQ(Input::IsTouchDown(0), !c.releasedBySixSeconds);
        Clear();
    }
}

TEST_F(TouchBuffer, PositionsAreRelativeToTheFittedViewport)
{
    struct PositionCase
    {
        const char* name;
        uint32_t width;
        uint32_t height;
        float minAspect;
        float maxAspect;
        float x;
        float y;
        // In these units half the viewport's height is 1 and y grows upwards. The normalised pair
        // below runs from -1 to 1 on both axes with y growing downwards, so the two y values of a
        // row have opposite signs.
        float touchX;
        float touchY;
        float ndcX;
        float ndcY;
    };
    constexpr float kWide = 1920.0f / 1080.0f;
    // At most 2.1666667 times the height of 1000 gives a viewport 2167 pixels wide. The left bar
    // takes 416 of the other 833, so the viewport runs from 416 to 2583 with its middle at 1499.5.
    constexpr float kBarredWide = 2167.0f / 1000.0f;
    // A width of 1000 at an aspect of at least 1.3333334 leaves 750 pixels of height. The bars are
    // 125 each, and the viewport runs from 125 to 875.
    constexpr float kBarredSquare = 1000.0f / 750.0f;
    const PositionCase cases[] = {
        {"16:9 top left", 1920, 1080, SM::kNoMinAspect, SM::kNoMaxAspect, 0, 0, -kWide, 1, -1, -1},
        {"16:9 centre", 1920, 1080, SM::kNoMinAspect, SM::kNoMaxAspect, 960, 540, 0, 0, 0, 0},
        {"16:9 bottom right", 1920, 1080, SM::kNoMinAspect, SM::kNoMaxAspect, 1920, 1080, kWide, -1, 1, 1},
        {"side bars, left edge", 3000, 1000, 1.3333334f, 2.1666667f, 416, 0, -kBarredWide, 1, -1, -1},
        {"side bars, centre", 3000, 1000, 1.3333334f, 2.1666667f, 1499.5f, 500, 0, 0, 0, 0},
        {"side bars, right edge", 3000, 1000, 1.3333334f, 2.1666667f, 2583, 1000, kBarredWide, -1, 1, 1},
        {"top and bottom bars, top left", 1000, 1000, 1.3333334f, SM::kNoMaxAspect, 0, 125, -kBarredSquare, 1,
         -1, -1},
        {"top and bottom bars, bottom right", 1000, 1000, 1.3333334f, SM::kNoMaxAspect, 1000, 875,
         kBarredSquare, -1, 1, 1},
    };
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(c.name);
        SM::SetMinAspect(c.minAspect);
        SM::SetMaxAspect(c.maxAspect);
        SM::SetScreenSize(c.width, c.height);
        Send(1, kBegan, c.x, c.y);
        Frame();
        EXPECT_NEAR(Input::GetTouchX(0), c.touchX, 1e-4f);
        const Input::TouchVector position = Input::GetTouchPosition(0);
        EXPECT_NEAR(position.x, c.touchX, 1e-4f);
        EXPECT_NEAR(position.y, c.touchY, 1e-4f);
        const Input::TouchVector ndc = Input::GetTouchPositionNDC(0);
        EXPECT_NEAR(ndc.x, c.ndcX, 1e-4f);
        EXPECT_NEAR(ndc.y, c.ndcY, 1e-4f);
        Clear();
        // The limits outlast the case, and the scale of the next one must not depend on them.
        SM::ResetAspectLimits();
    }
}

TEST_F(TouchBuffer, ScaledVelocityUsesHalfTheViewportHeightAsTheUnit)
{
    struct ScaledCase
    {
        const char* name;
        uint32_t width;
        uint32_t height;
        float maxAspect;
        // Half the height of the viewport in pixels; the side bars change its width but not this
        // unit.
        float unitPixels;
    };
    const ScaledCase cases[] = {
        {"no bars", 200, 100, SM::kNoMaxAspect, 50.0f},
        {"side bars", 3000, 1000, 2.1666667f, 500.0f},
    };
    for (const ScaledCase& c : cases) {
        SCOPED_TRACE(c.name);
        SM::SetMaxAspect(c.maxAspect);
        SM::SetScreenSize(c.width, c.height);
        Send(2, kBegan, 100, 50);
        Frame(0);
        g_Now += 10 * kMs;
        Send(2, kMoved, 120, 60); // 2000 px/s right, 1000 px/s down
        Frame();
        // The same 2000 pixels a second are 40 units on the small screen and 4 on the large one.
        EXPECT_NEAR(Input::GetTouchVelocityXScaled(0), 2000.0f / c.unitPixels, 1e-3f);
        const Input::TouchVector velocity = Input::GetTouchVelocity(0);
        EXPECT_NEAR(velocity.x, 2000.0f / c.unitPixels, 1e-3f);
        // The scaled velocity has y upwards like the scaled position, so a finger moving down
        // gives a negative value although the raw one is positive.
        EXPECT_NEAR(velocity.y, -1000.0f / c.unitPixels, 1e-3f);
        Clear();
        SM::ResetAspectLimits();
    }
}

TEST_F(TouchBuffer, SlotsOutsideTheRangeAndAnEmptyViewportReadAsZero)
{
    // Away from the centre on both axes, so the position of the real touch is not zero by itself.
    Send(1, kBegan, 150, 75);
    Frame();
    // The nearest values on either side of the valid range, which ends at kMaxTouches - 1.
    for (const int slot : {-1, Input::kMaxTouches}) {
        SCOPED_TRACE(slot);
        EXPECT_FALSE(Input::IsTouchDown(slot));
        EXPECT_FALSE(Input::WasTouchPressed(slot));
        EXPECT_FALSE(Input::WasTouchReleased(slot));
        EXPECT_EQ(Input::GetTouchVelocityX(slot), 0.0f);
        EXPECT_EQ(Input::GetTouchX(slot), 0.0f);
        EXPECT_EQ(Input::GetTouchPositionNDC(slot).y, 0.0f);
    }
    // Slot 0 does hold a position, so the zeros above come from the slot numbers and not from a
    // missing touch.
    EXPECT_NE(Input::GetTouchX(0), 0.0f);
    // With no area there is no size to divide by, so positions read as zero. The touch itself
    // stays down, since its state does not depend on the viewport.
    SM::SetScreenSize(0, 0);
    EXPECT_TRUE(Input::IsTouchDown(0));
    EXPECT_EQ(Input::GetTouchX(0), 0.0f);
    EXPECT_EQ(Input::GetTouchPosition(0).y, 0.0f);
    EXPECT_EQ(Input::GetTouchPositionNDC(0).x, 0.0f);
}

TEST(Motion, ReadingsStayZeroWithoutSensors)
{
    // Polling before Start must be harmless, and so must the second Stop below: neither may rely
    // on the other calls having been made in pairs.
    Plinth::Motion::Poll();
    Plinth::Motion::Start();
    for (int frame = 0; frame < 3; ++frame)
        Plinth::Motion::Poll();
    Plinth::Motion::Stop();
    Plinth::Motion::Stop();
    for (const Plinth::Motion::Reading r :
         {Plinth::Motion::GetAcceleration(), Plinth::Motion::GetRotationRate(),
          Plinth::Motion::GetMagneticField()}) {
        EXPECT_EQ(r.x, 0.0f);
        EXPECT_EQ(r.y, 0.0f);
        EXPECT_EQ(r.z, 0.0f);
    }
}
