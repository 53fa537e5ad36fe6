/*
 * Plays small one-second animations on a shared skeleton and compares both the pose and the exact
 * order of notifications with what is expected. The fixture builds the animations, and its
 * listener turns each notification into a line of text in a log that the tests compare as a whole.
 * Time passes only through Update, while Apply poses the skeleton and counts as the first use of
 * an entry. An entry that was applied is mixed out when replaced; one that never was ends at once,
 * which is why many tests take a step of 0 right after setting an animation.
 */
#include "Sdk/Spine/SpineAnimationState.h"

#include "Sdk/Spine/SpineSkeleton.h"
#include "SpineAnimationFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Spine;
using SpineTest::List;
using SpineTest::TranslateX;
using Log = std::vector<std::string>;

constexpr float kTolerance = 1e-4f;

// Gives lines such as "start ten" or "event beat e0". The names are picked by the value of the
// type, so their order must follow the enumerators of EventType.
std::string Describe(EventType type, const TrackEntry* entry, const Event* event)
{
    static const char* const kNames[] = {"start", "interrupt", "end", "complete", "dispose", "event"};
    std::string text = std::string(kNames[static_cast<int>(type)]) + " " + entry->animation->GetName();
    if (event)
        text += " " + event->data.name;
    return text;
}

// The state's userData is the fixture: its log, and what a test's listener does next.
struct AnimationStateTest : ::testing::Test
{
    AnimationStateTest()
    {
        // Root set-up: x 1, y 2, rotation 10.
        Add("ten", 1, List(TranslateX(0, {{0, 10}})));
        Add("twenty", 1, List(TranslateX(0, {{0, 20}})));
        Add("thirty", 1, List(TranslateX(0, {{0, 30}})));
        // The only key is at half a second, so for the first half the timeline has nothing to
        // apply.
        Add("late", 1, List(TranslateX(0, {{0.5f, 20}})));
        Add("move", 1, List(TranslateX(0, {{0, 0}, {1, 10}})));
        // Keys shear y at 10 over the set-up 5, posing 15. No other animation here touches shear,
        // so it can be mixed with the x animations without sharing a property.
        auto lift = std::make_unique<ShearTimeline>(1);
        lift->SetFrame(0, 0, 0, 10);
        Add("lift", 1, List(std::move(lift)));
        // From 170 to -170 the short way is 20 degrees up through 180, not 340 back down.
        auto spin = std::make_unique<RotateTimeline>(2);
        spin->SetFrame(0, 0, 170);
        spin->SetFrame(1, 0.5f, -170);
        Add("spin", 1, List(std::move(spin)));
        Add("beat", 1, List(Events({0, 0.1f, 0.6f})));
        // x runs from 6 to 11 with the set-up 1 included, with events at 0.3 and 0.7, so both
        // direction and order show when it is played in reverse.
        Add("back", 1, List(TranslateX(0, {{0, 5}, {1, 10}}), Events({0.3f, 0.7f})));
        auto show = std::make_unique<AttachmentTimeline>(1);
        show->SetFrame(0, 0, "b");
        auto order = std::make_unique<DrawOrderTimeline>(1);
        // Draws slot 2, "back", first, then "front" and "middle".
        order->SetFrame(0, 0, {2, 0, 1});
        Add("show", 1, List(std::move(show), std::move(order), Events({0.5f})));
        // Set before any animation is, so that the log holds the very first start as well.
        state.userData = this;
        state.listener = StateListener;
    }

    // lround keeps the names stable where a product is not exact: 0.6f times 10 may miss 6 by a
    // little, and cutting off the fraction could then give the wrong digit.
    std::unique_ptr<EventTimeline> Events(std::vector<float> times)
    {
        auto timeline = std::make_unique<EventTimeline>(static_cast<int>(times.size()));
        for (std::size_t i = 0; i < times.size(); ++i) {
            auto eventData = std::make_unique<EventData>();
            // Named in tenths of a second.
            eventData->name = "e" + std::to_string(std::lround(times[i] * 10));
            timeline->SetFrame(static_cast<int>(i), std::make_unique<Event>(times[i], *eventData));
            // The event data is handed over after the Event has been made from it. Moving the
            // pointer leaves the object where it is, and it then lives as long as the skeleton
            // data.
            data->events.push_back(std::move(eventData));
        }
        return timeline;
    }

    void Add(std::string name, float duration, std::vector<std::unique_ptr<Timeline>> timelines)
    {
        data->animations.push_back(SpineTest::MakeAnimation(std::move(name), duration, std::move(timelines)));
    }

    // Static because the state takes a function without an object; the fixture comes back through
    // userData. The line is logged before onNotification runs, so whatever a test does in response
    // appears after its cause.
    static void StateListener(AnimationState& state, EventType type, TrackEntry* entry, Event* event)
    {
        auto& self = *static_cast<AnimationStateTest*>(state.userData);
        self.log.push_back(Describe(type, entry, event));
        if (self.onNotification)
            self.onNotification(type, entry);
    }

    // Updates, then poses the skeleton from the set-up pose.
    void Step(float delta)
    {
        state.Update(delta);
        Pose();
    }

    // The set-up pose comes first because Apply writes only what the tracks key; otherwise a
    // property that is no longer keyed would keep its last value. Apply also fires events, so a
    // call without any time passing can add to the log.
    void Pose()
    {
        skeleton.SetToSetupPose();
        state.Apply(skeleton);
    }

    Bone& Root() { return *skeleton.bones[0]; }

    // Declared in order of dependence: skeleton and stateData refer to data, and state refers to
    // stateData.
    std::unique_ptr<SkeletonData> data = SpineTest::MakeSkeletonData();
    Skeleton skeleton{*data};
    AnimationStateData stateData{*data};
    AnimationState state{stateData};
    Log log;
    // Empty unless a test sets it. It runs inside the notification, so it may call back into the
    // state while others are still waiting.
    std::function<void(EventType, TrackEntry*)> onNotification;
};

TEST_F(AnimationStateTest, MixingPosesBlendOverTheMixDuration)
{
    struct Case
    {
        const char* what;
        // To the same property, x goes from 11 towards 21, and a quarter of the way is 11 + 0.25 ×
        // 10 = 13.5. To another, x falls to 1 + 0.75 × 10 = 8.5 while shear y rises to 5 + 0.25 ×
        // 10 = 7.5.
        const char* to;
        // x and shear y after 0, 0.25, 0.5 and 1 s of a 1 s mix from "ten" (x 1 + 10).
        float x[4], shearY[4];
    } const cases[] = {
        // The outgoing pose holds under the incoming one, which mixes over it.
        {"to the same property", "twenty", {11, 13.5f, 16, 21}, {5, 5, 5, 5}},
        // Each fades against the set-up pose.
        {"to another property", "lift", {11, 8.5f, 6, 1}, {5, 7.5f, 10, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(stateData.SetMix("ten", c.to, 1));
        state.SetAnimation(0, "ten", false);
        // Applies "ten" once, without which there would be nothing to mix from.
        Step(0);
        log.clear();
        TrackEntry* to = state.SetAnimation(0, c.to, false);
        EXPECT_EQ(log, (Log{"interrupt ten", "start " + std::string(c.to)}));
        // These are deltas, not times; added up they reach 0, 0.25, 0.5 and 1.
        const float steps[] = {0, 0.25f, 0.25f, 0.5f};
        for (int i = 0; i < 4; ++i) {
            Step(steps[i]);
            EXPECT_NEAR(Root().x, c.x[i], kTolerance) << "step " << i;
            EXPECT_NEAR(Root().shearY, c.shearY[i], kTolerance) << "step " << i;
        }
        // At exactly one second the mix is complete but the old entry is still attached. It is let
        // go, and its end reported, in the step after.
        ASSERT_NE(to->mixingFrom, nullptr);
        log.clear();
        Step(0.25f);
        EXPECT_EQ(to->mixingFrom, nullptr);
        EXPECT_EQ(log, (Log{"end ten", "dispose ten"}));
        // Empties the track so that the next row's "ten" does not start by mixing from this row's
        // animation.
        state.ClearTracks();
    }
}

TEST_F(AnimationStateTest, MixedRotationKeepsTurningTheWayItStarted)
{
    stateData.SetMix("lift", "spin", 1);
    state.SetAnimation(0, "lift", false);
    Step(0);
    state.SetAnimation(0, "spin", false);
    // The target goes from 180 past the far side to 200 (set-up 10 plus -170 .. 170): the mix
    // keeps turning up from 10 instead of flipping to the way down.
    const float expected[] = {10, 55, 105, 152.5f, -160};
    for (float rotation : expected) {
        // Posed before the update, so the first value belongs to time 0.
        Pose();
        EXPECT_NEAR(Root().rotation, rotation, kTolerance);
        state.Update(0.25f);
    }
}

TEST_F(AnimationStateTest, AnInterruptedMixKeepsThePoseItHadReached)
{
    stateData.defaultMix = 1;
    state.SetAnimation(0, "ten", false);
    Step(0);
    state.SetAnimation(0, "twenty", false);
    Step(0);
    Step(0.5f);
    // Half way from 11 to 21.
    EXPECT_NEAR(Root().x, 16, kTolerance);
    TrackEntry* thirty = state.SetAnimation(0, "thirty", false);
    // The new entry remembers how far the interrupted mix had come. Without that, x would jump as
    // soon as "thirty" took over.
    EXPECT_FLOAT_EQ(thirty->interruptAlpha, 0.5f);
    Pose();
    EXPECT_NEAR(Root().x, 16, kTolerance);
    // "ten" holds at 11, "twenty" mixes over it at a quarter, "thirty" over that at half.
    Step(0.5f);
    // In numbers: 11 + 0.25 × 10 = 13.5, and half way from there to 31 is 22.25.
    EXPECT_NEAR(Root().x, 22.25f, kTolerance);
    Step(0.5f);
    EXPECT_NEAR(Root().x, 31, kTolerance);
}

TEST_F(AnimationStateTest, QueuedEntriesStartAfterTheirDelay)
{
    struct Case
    {
        const char* what;
        bool loop;
        // A delay of 0 or less counts from the end of the previous entry, less the mix: 1 - 0.25 =
        // 0.75. A positive one is taken as it is. For a looping entry that has played 1.5 seconds,
        // the end is that of the loop under way, 2. The result is never before what has already
        // been played.
        float played, mix, delay;
        float expectedDelay;
    } const cases[] = {
        {"at the previous end", false, 0, 0, 0, 1},
        {"at the previous end less the mix", false, 0, 0.25f, 0, 0.75f},
        {"earlier by a negative delay", false, 0, 0, -0.5f, 0.5f},
        {"after a positive delay, whatever the mix", false, 0, 0.25f, 0.375f, 0.375f},
        {"at the end of the current loop", true, 1.5f, 0, 0, 2},
        {"at once after a previous entry past its end", false, 1.5f, 0, 0, 1.5f},
        {"at once when the mix is longer than the previous entry", false, 0.5f, 2, 0, 0.5f},
    };
    // An eighth has an exact binary form, so the repeated additions reach values such as 1.5
    // without rounding, and the loop below takes exactly 12 steps to get there.
    constexpr float kStep = 0.125f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stateData.SetMix("ten", "twenty", c.mix);
        TrackEntry* ten = state.SetAnimation(0, "ten", c.loop);
        Step(0);
        for (float t = 0; t < c.played; t += kStep)
            Step(kStep);
        TrackEntry* twenty = state.AddAnimation(0, "twenty", false, c.delay);
        EXPECT_FLOAT_EQ(twenty->delay, c.expectedDelay);
        EXPECT_EQ(ten->next, twenty);
        // The limit of 100 steps makes a change that never comes fail the check below instead of
        // hanging the test.
        for (int i = 0; i < 100 && state.GetCurrent(0) != twenty; ++i)
            Step(kStep);
        ASSERT_EQ(state.GetCurrent(0), twenty);
        // Started on time: what "ten" played past the delay belongs to "twenty", and the change
        // comes within an update of it.
        EXPECT_FLOAT_EQ(twenty->trackTime, ten->trackTime - c.expectedDelay);
        EXPECT_LE(ten->trackTime - c.expectedDelay, 2 * kStep);
        // The previous entry is still linked at the step of the change, even in the rows without a
        // mix.
        EXPECT_EQ(twenty->mixingFrom, ten);
        state.ClearTracks();
    }
}

TEST_F(AnimationStateTest, AnEmptyAnimationMixesToTheSetUpPoseAndEndsTheTrack)
{
    state.SetAnimation(0, "ten", false);
    Step(0);
    log.clear();
    TrackEntry* empty = state.SetEmptyAnimation(0, 0.5f);
    EXPECT_FLOAT_EQ(empty->mixDuration, 0.5f);
    // Mixing to an empty animation fades x to its set-up value: half of the 0.5 second mix gives 1
    // + 0.5 × 10 = 6, then 1.
    const float expected[] = {11, 6, 1, 1};
    for (float x : expected) {
        Pose();
        EXPECT_NEAR(Root().x, x, kTolerance);
        state.Update(0.25f);
    }
    EXPECT_EQ(state.GetCurrent(0), nullptr);
    // With no entry left on any track there is nothing to apply, which Apply reports as false.
    EXPECT_FALSE(state.Apply(skeleton));
    EXPECT_EQ(log, (Log{"interrupt ten", "start <empty>", "complete <empty>", "end ten", "dispose ten",
                        "end <empty>", "dispose <empty>"}));

    // Queued with its mix: it starts that much before the previous entry ends.
    state.SetAnimation(0, "ten", false);
    // The previous entry ends at 1, and the mix of 0.25 is taken off.
    EXPECT_FLOAT_EQ(state.AddEmptyAnimation(0, 0.25f, 0)->delay, 0.75f);
    state.SetAnimation(1, "lift", false);
    // Replaces what plays on both tracks at once, and each gets the same mix.
    state.SetEmptyAnimations(0.5f);
    for (int track = 0; track < 2; ++track) {
        ASSERT_NE(state.GetCurrent(track), nullptr);
        EXPECT_EQ(state.GetCurrent(track)->animation->GetName(), "<empty>");
        EXPECT_FLOAT_EQ(state.GetCurrent(track)->mixDuration, 0.5f);
    }
}

TEST_F(AnimationStateTest, EventsFireInOrderAcrossLoopsToTheEntryListenerFirst)
{
    TrackEntry* beat = state.SetAnimation(0, "beat", true);
    // The entry's listener is a function without captures too, so it reaches the log through the
    // state's userData. The prefix "entry" tells its lines from those of the state's own listener.
    beat->listener = [](AnimationState& state, EventType type, TrackEntry* entry, Event* event) {
        static_cast<AnimationStateTest*>(state.userData)
            ->log.push_back("entry " + Describe(type, entry, event));
    };
    // Fires e0, which is keyed at time 0; the steps after it reach 1.25, a quarter into the second
    // loop.
    Pose();
    for (int i = 0; i < 5; ++i)
        Step(0.25f);
    // Set before the entry had a listener: the start went to the state only.
    EXPECT_EQ(log, (Log{"start beat", "entry event beat e0", "event beat e0", "entry event beat e1",
                        "event beat e1", "entry event beat e6", "event beat e6", "entry complete beat",
                        "complete beat", "entry event beat e0", "event beat e0", "entry event beat e1",
                        "event beat e1"}));
}

TEST_F(AnimationStateTest, AListenerMayChangeTheStateWhileNotificationsAreHandedOut)
{
    state.SetAnimation(0, "beat", true);
    Pose();
    // A change made inside a listener does not overtake notifications already waiting. The
    // completion asks for "ten", yet the e0 of the new loop is still handed out before "interrupt
    // beat".
    onNotification = [this](EventType type, TrackEntry* entry) {
        if (type == EventType::Complete)
            state.SetAnimation(0, "ten", false);
        // "ten" was never applied: replacing it ends it at once.
        if (type == EventType::Start && entry->animation->GetName() == "ten")
            state.SetAnimation(0, "twenty", false);
    };
    for (int i = 0; i < 4; ++i)
        Step(0.25f);
    onNotification = nullptr;
    EXPECT_EQ(log, (Log{"start beat", "event beat e0", "event beat e1", "event beat e6", "complete beat",
                        "event beat e0", "interrupt beat", "start ten", "interrupt ten", "end ten",
                        "dispose ten", "start twenty"}));
    ASSERT_NE(state.GetCurrent(0), nullptr);
    EXPECT_EQ(state.GetCurrent(0)->animation->GetName(), "twenty");
    // "ten" was dropped without being applied, so "twenty" mixes from "beat", the last entry that
    // had posed anything.
    EXPECT_EQ(state.GetCurrent(0)->mixingFrom->animation->GetName(), "beat");

    log.clear();
    // Clears all tracks from within a dispose. What was already waiting, "dispose thirty" and
    // "start ten", is still delivered, then the clearing's own lines follow. The later disposes
    // clear again, but find the tracks empty and add nothing.
    onNotification = [this](EventType type, TrackEntry*) {
        if (type == EventType::Dispose)
            state.ClearTracks();
    };
    state.AddAnimation(0, "thirty", false, 0);
    state.SetAnimation(0, "ten", false);
    EXPECT_EQ(log, (Log{"interrupt twenty", "end twenty", "dispose twenty", "dispose thirty", "start ten",
                        "end ten", "dispose ten", "end beat", "dispose beat"}));
    EXPECT_EQ(state.GetCurrent(0), nullptr);
}

TEST_F(AnimationStateTest, ClearingEndsEveryPlayingEntryAndDisposesTheQueuedOnes)
{
    stateData.defaultMix = 1;
    state.SetAnimation(0, "ten", false);
    Step(0);
    state.SetAnimation(0, "twenty", false);
    state.AddAnimation(0, "thirty", false, 0);
    state.SetAnimation(1, "lift", false);
    Step(0.25f);
    log.clear();
    state.ClearTrack(0);
    // First the current entry, then the queued one, then the one being mixed out. "thirty" never
    // started, so it is disposed of without an end. Track 1 is not touched.
    EXPECT_EQ(log, (Log{"end twenty", "dispose twenty", "dispose thirty", "end ten", "dispose ten"}));
    log.clear();
    state.ClearTracks();
    EXPECT_EQ(log, (Log{"end lift", "dispose lift"}));
    EXPECT_EQ(state.GetTrackCount(), 0);
}

TEST_F(AnimationStateTest, ANegativeTimeScalePlaysBackwards)
{
    // Looping: back from the end, events as they are passed, complete once a whole loop is played.
    TrackEntry* back = state.SetAnimation(0, "back", true);
    back->timeScale = -1;
    Pose();
    // Time runs back from 1: at 0.75 x is 6 + 0.75 × 5 = 9.75. The fourth step reaches 0 and 6,
    // and the fifth has wrapped round to 0.75 again.
    const float x[] = {9.75f, 8.5f, 7.25f, 6, 9.75f, 8.5f};
    for (float expected : x) {
        Step(0.25f);
        EXPECT_NEAR(Root().x, expected, kTolerance);
    }
    EXPECT_EQ(log, (Log{"start back", "event back e7", "event back e3", "complete back", "event back e7"}));

    // Not looping: it stops at the start, completing once, keyed rather than in the set-up pose.
    state.ClearTracks();
    log.clear();
    back = state.SetAnimation(0, "back", false);
    // Starts at the end by hand. The two scales multiply, -2 × 0.5 = -1, so each step of 0.5 goes
    // back by as much.
    back->trackTime = 1;
    back->timeScale = -2;
    state.timeScale = 0.5f;
    Pose();
    // The third step has gone past the start: x holds at the first key, 6, not at the set-up 1.
    for (float expected : {8.5f, 6.0f, 6.0f}) {
        Step(0.5f);
        EXPECT_NEAR(Root().x, expected, kTolerance);
    }
    EXPECT_EQ(log, (Log{"start back", "event back e7", "event back e3", "complete back"}));

    // Two negative scales play forwards.
    state.timeScale = -1;
    back->timeScale = -1;
    // The track time kept falling to -0.5 in the steps above, so one second forwards lands on 0.5,
    // where x is 8.5.
    Step(1);
    EXPECT_NEAR(Root().x, 8.5f, kTolerance);
}

TEST_F(AnimationStateTest, ThresholdsKeepAttachmentsDrawOrderAndEventsOfTheEntryMixingOut)
{
    struct Case
    {
        // Each is the share of the mix up to which the outgoing entry still has its say. With 0.5,
        // "b" and the changed order show at 0.25 but are gone at 0.75. The event keyed at 0.5 is
        // passed in the second step, with the mix at 0.75, and fires under a threshold of 0.8 but
        // not under 0.
        float attachment, drawOrder, event;
        // At 0.25 and 0.75 into the mix.
        const char* shown[2];
        const char* firstSlot[2];
        bool fired;
    } const cases[] = {
        {0, 0, 0, {"a", "a"}, {"front", "front"}, false},
        {0.5f, 0.5f, 0.8f, {"b", "a"}, {"back", "front"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "thresholds " << c.attachment << ", " << c.event);
        stateData.SetMix("show", "lift", 1);
        TrackEntry* show = state.SetAnimation(0, "show", true);
        show->attachmentThreshold = c.attachment;
        show->drawOrderThreshold = c.drawOrder;
        show->eventThreshold = c.event;
        Step(0);
        ASSERT_EQ(skeleton.slots[0]->GetAttachment()->GetName(), "b");
        state.SetAnimation(0, "lift", false);
        // Cleared after the change so that the interrupt and start do not count. The mix is not
        // finished within the two steps, so no end appears either.
        log.clear();
        for (int i = 0; i < 2; ++i) {
            Step(i == 0 ? 0.25f : 0.5f);
            EXPECT_EQ(skeleton.slots[0]->GetAttachment()->GetName(), c.shown[i]);
            EXPECT_EQ(skeleton.drawOrder[0]->data.name, c.firstSlot[i]);
        }
        EXPECT_EQ(log, c.fired ? Log{"event show e5"} : Log{});
        state.ClearTracks();
    }
}

TEST_F(AnimationStateTest, ALayerMixesOverLowerTracksAndLeavesThemAloneBeforeItsFrames)
{
    state.SetAnimation(0, "ten", true);
    // At half a second "late" aims at 21 with alpha 0.5 over the 11 below it: 11 + 0.5 × 10 = 16.
    // Before its key it must leave the lower track's 11 alone and not pull x towards the set-up
    // pose.
    state.SetAnimation(1, "late", true)->alpha = 0.5f;
    Step(0);
    EXPECT_NEAR(Root().x, 11, kTolerance);
    Step(0.5f);
    EXPECT_NEAR(Root().x, 16, kTolerance);
}

TEST_F(AnimationStateTest, AnEntryPastItsTrackEndPutsTheSetUpPoseBackAndEnds)
{
    // The limit lies in the middle of the animation: at 0.25 x is 1 + 2.5 = 3.5, while at 0.5 the
    // set-up value 1 shows instead of the keyed 6. The track itself is only emptied by the update
    // after that.
    state.SetAnimation(0, "move", false)->trackEnd = 0.5f;
    Step(0.25f);
    EXPECT_NEAR(Root().x, 3.5f, kTolerance);
    Step(0.25f);
    EXPECT_NEAR(Root().x, 1, kTolerance);
    log.clear();
    Step(0.25f);
    EXPECT_EQ(log, (Log{"end move", "dispose move"}));
    EXPECT_EQ(state.GetCurrent(0), nullptr);
}

TEST_F(AnimationStateTest, UnknownAnimationsAndTracksChangeNothing)
{
    // A failed call returns null or false and must leave no trace: no notification and no new
    // track, not even after asking for track 3.
    EXPECT_EQ(state.SetAnimation(0, "missing", false), nullptr);
    EXPECT_EQ(state.AddAnimation(0, "missing", false, 0), nullptr);
    EXPECT_EQ(state.SetAnimation(-1, "ten", false), nullptr);
    EXPECT_FALSE(stateData.SetMix("ten", "missing", 1));
    EXPECT_EQ(state.GetCurrent(3), nullptr);
    EXPECT_EQ(state.GetTrackCount(), 0);
    EXPECT_TRUE(log.empty());
}
}
