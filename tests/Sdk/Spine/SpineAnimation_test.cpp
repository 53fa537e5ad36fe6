/*
 * Applies keyed animation timelines to a small skeleton and compares the resulting pose with
 * numbers worked out by hand. A test keys a timeline, calls Apply with a time, a strength, a
 * starting pose and a mix direction, then reads the changed bone, slot or constraint back; curve
 * percentages are read straight from the timeline. Plain numeric properties share one table of
 * cases run through one table of steps, while properties with rules of their own have separate
 * tests. Apply changes the skeleton in place, so a result can depend on the pose the previous call
 * left, and the tests either reset that pose or build on it.
 */
#include "Sdk/Spine/SpineAnimation.h"

#include "Sdk/Spine/SpineSkeleton.h"
#include "SpineAnimationFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Spine;

// Slack for float rounding in the interpolated values; the numbers told apart in these tests
// differ by far more than this.
constexpr float kTolerance = 1e-4f;

// gtest constructs a new fixture for each test, so poses, and even edits to the skeleton data such
// as those in the deform test, do not carry over to the next one.
struct TimelineTest : ::testing::Test
{
    // Must stay above skeleton: members are initialised in declaration order, and the skeleton is
    // built from *data. Destruction runs the other way round, so the skeleton goes before its
    // data.
    std::unique_ptr<SkeletonData> data = SpineTest::MakeSkeletonData();
    Skeleton skeleton{*data};
};

// Every timeline of one number per property, keyed at 1 s and 3 s: the pose before the first
// frame, on, between (linear) and after the frames, over the set-up pose or the current one.
struct ScalarCase
{
    const char* what;
    // Builds the timeline from the two keyed values, which are in the timeline's own units and not
    // necessarily what the property ends up holding.
    std::function<std::unique_ptr<Timeline>(float first, float second)> make;
    // Returns a reference because the test both writes the held value through it and reads the
    // result. The lambdas need their explicit float& return type: without it they would return a
    // copy, which cannot bind to float&.
    std::function<float&(Skeleton&)> property;
    // The property's value in the set-up pose; it has to match what the fixture's skeleton data
    // holds.
    float setup;
    // Keyed values, at 1 s and 3 s. Rotation, translation and shear are added to the set-up value,
    // scale multiplies it, and colours and constraint values replace it.
    float first, second;
    // Posed at 1 s, 2 s and from 3 s on.
    float atFirst, between, atLast;
};

// Keeps the concrete type so that the caller can use its SetFrame; std::function converts the
// pointer to the base type when the lambda returns.
template <typename T> std::unique_ptr<T> Two(int frames = 2)
{
    return std::make_unique<T>(frames);
}

// The numbers after the two lambdas are setup, first, second, atFirst, between and atLast. For
// rotate, set-up 10 with keys 20 and 40 gives 30, then 10 + 30 = 40 half way, then 50.
const ScalarCase kScalarCases[] = {
    {"rotate",
     [](float a, float b) {
         auto t = Two<RotateTimeline>();
         t->SetFrame(0, 1, a);
         t->SetFrame(1, 3, b);
         return t;
     },
     [](Skeleton& s) -> float& { return s.bones[0]->rotation; }, 10, 20, 40, 30, 40, 50},
    {"translate y",
     [](float a, float b) {
         auto t = Two<TranslateTimeline>();
         t->SetFrame(0, 1, 0, a);
         t->SetFrame(1, 3, 0, b);
         return t;
     },
     [](Skeleton& s) -> float& { return s.bones[0]->y; }, 2, 10, 20, 12, 17, 22},
    {"scale x multiplies the set-up scale",
     [](float a, float b) {
         // The set-up scale is 2, so keys 2 and 4 pose 4 and 8, and the interpolated key 3 at 2 s
         // poses 6.
         auto t = Two<ScaleTimeline>();
         t->SetFrame(0, 1, a, 1);
         t->SetFrame(1, 3, b, 1);
         return t;
     },
     [](Skeleton& s) -> float& { return s.bones[0]->scaleX; }, 2, 2, 4, 4, 6, 8},
    {"shear y",
     [](float a, float b) {
         auto t = Two<ShearTimeline>();
         t->SetFrame(0, 1, 0, a);
         t->SetFrame(1, 3, 0, b);
         return t;
     },
     [](Skeleton& s) -> float& { return s.bones[0]->shearY; }, 5, 10, 20, 15, 20, 25},
    {"colour green",
     [](float a, float b) {
         // Colour keys are absolute: half way between 0.2 and 0.6 is 0.4, with nothing of the
         // set-up 0.5 in it. All channels get the same number, though green alone is checked.
         auto t = Two<ColorTimeline>();
         t->SetFrame(0, 1, a, a, a, a);
         t->SetFrame(1, 3, b, b, b, b);
         return t;
     },
     [](Skeleton& s) -> float& { return s.slots[0]->color.g; }, 0.5f, 0.2f, 0.6f, 0.2f, 0.4f, 0.6f},
    {"two-colour dark blue",
     [](float a, float b) {
         auto t = Two<TwoColorTimeline>();
         t->SetFrame(0, 1, a, a, a, a, a, a, a);
         t->SetFrame(1, 3, b, b, b, b, b, b, b);
         return t;
     },
     [](Skeleton& s) -> float& { return s.slots[0]->darkColor.b; }, 0.25f, 0.2f, 0.6f, 0.2f, 0.4f, 0.6f},
    {"ik mix",
     [](float a, float b) {
         auto t = Two<IkConstraintTimeline>();
         t->SetFrame(0, 1, a, 1);
         t->SetFrame(1, 3, b, 1);
         return t;
     },
     [](Skeleton& s) -> float& { return s.ikConstraints[0]->mix; }, 0.5f, 0.2f, 0.6f, 0.2f, 0.4f, 0.6f},
    {"transform shear mix",
     [](float a, float b) {
         auto t = Two<TransformConstraintTimeline>();
         t->SetFrame(0, 1, a, a, a, a);
         t->SetFrame(1, 3, b, b, b, b);
         return t;
     },
     [](Skeleton& s) -> float& { return s.transformConstraints[0]->shearMix; }, 0.5f, 0.2f, 0.6f, 0.2f, 0.4f,
     0.6f},
    {"path position",
     [](float a, float b) {
         auto t = Two<PathConstraintPositionTimeline>();
         t->SetFrame(0, 1, a);
         t->SetFrame(1, 3, b);
         return t;
     },
     [](Skeleton& s) -> float& { return s.pathConstraints[0]->position; }, 0.5f, 0.2f, 0.6f, 0.2f, 0.4f,
     0.6f},
    {"path spacing",
     [](float a, float b) {
         auto t = Two<PathConstraintSpacingTimeline>();
         t->SetFrame(0, 1, a);
         t->SetFrame(1, 3, b);
         return t;
     },
     [](Skeleton& s) -> float& { return s.pathConstraints[0]->spacing; }, 0.5f, 0.2f, 0.6f, 0.2f, 0.4f, 0.6f},
    {"path translate mix",
     [](float a, float b) {
         auto t = Two<PathConstraintMixTimeline>();
         t->SetFrame(0, 1, a, a);
         t->SetFrame(1, 3, b, b);
         return t;
     },
     [](Skeleton& s) -> float& { return s.pathConstraints[0]->translateMix; }, 0.5f, 0.2f, 0.6f, 0.2f, 0.4f,
     0.6f},
};

// Crosses every case with every step. A new numeric timeline needs just a row in the table above,
// provided it is linear between its frames and mixes like the rest.
TEST_F(TimelineTest, EveryNumericTimelinePosesBeforeOnBetweenAndAfterItsFrames)
{
    // What the property holds before each apply: another animation's pose.
    constexpr float kHeld = 0.9f;
    // One Apply call and a formula for its outcome, written in terms of the case so that it fits
    // properties with different ranges.
    struct Step
    {
        const char* what;
        float time, alpha;
        MixPose pose;
        std::function<float(const ScalarCase&)> expected;
    };
    // Before the first frame the starting pose decides: Setup gives the set-up value, Current
    // moves toward it by alpha, and CurrentLayered leaves the property alone. For rotate, half
    // toward set-up is 0.9 + (10 - 0.9) / 2 = 5.45. From the first frame on, Setup mixes from the
    // set-up value, 10 + (40 - 10) / 2 = 25 at 2 s, and Current from the held one, 20.45.
    const Step steps[] = {
        {"before, over set-up", 0.5f, 1, MixPose::Setup, [](const ScalarCase& c) { return c.setup; }},
        {"before, half toward set-up", 0.5f, 0.5f, MixPose::Current,
         [](const ScalarCase& c) { return kHeld + (c.setup - kHeld) / 2; }},
        {"before, on a layer", 0.5f, 0.5f, MixPose::CurrentLayered, [](const ScalarCase&) { return kHeld; }},
        {"on the first frame", 1, 1, MixPose::Setup, [](const ScalarCase& c) { return c.atFirst; }},
        {"between", 2, 1, MixPose::Current, [](const ScalarCase& c) { return c.between; }},
        {"between, half over set-up", 2, 0.5f, MixPose::Setup,
         [](const ScalarCase& c) { return c.setup + (c.between - c.setup) / 2; }},
        {"between, half over current", 2, 0.5f, MixPose::Current,
         [](const ScalarCase& c) { return kHeld + (c.between - kHeld) / 2; }},
        {"after the last frame", 7, 1, MixPose::Setup, [](const ScalarCase& c) { return c.atLast; }},
    };
    for (const ScalarCase& c : kScalarCases) {
        std::unique_ptr<Timeline> timeline = c.make(c.first, c.second);
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(c.what) + ": " + step.what);
            // Written again before each step, since the previous Apply left its own result there
            // and the Current steps mix from whatever the property holds.
            c.property(skeleton) = kHeld;
            timeline->Apply(skeleton, -1, step.time, nullptr, step.alpha, step.pose, MixDirection::In);
            EXPECT_NEAR(c.property(skeleton), step.expected(c), kTolerance);
        }
    }
}

// Checks the mapping from the linear fraction between two frames to the eased fraction, without
// posing anything. Four frames have three gaps, so the curves are numbered 0 to 2.
TEST_F(TimelineTest, CurvesEaseBetweenFrames)
{
    RotateTimeline timeline(4);
    // Control points on the diagonal make a cubic that is a straight line, so 0.37 has to come
    // back as 0.37.
    timeline.SetCurve(0, 1.0f / 3, 1.0f / 3, 2.0f / 3, 2.0f / 3);
    timeline.SetStepped(1);
    // Eases in: the samples of the cubic at t = 0.1 and 0.9 are (0.271, 0.028) and (0.999, 0.972).
    timeline.SetCurve(2, 1, 0, 1, 1);
    // The curve is made of straight pieces between samples, which the odd inputs probe: 0.1355 is
    // half way from (0, 0) to (0.271, 0.028) and gives 0.014, and 0.9995 is half way from (0.999,
    // 0.972) to (1, 1) and gives 0.986. A stepped gap stays at 0 even at 0.99, and inputs of -1
    // and 2 are held to 0 and 1.
    struct Case
    {
        int frame;
        float percent, expected;
    } const cases[] = {
        {0, 0.37f, 0.37f},    {1, 0.99f, 0}, {2, 0.1355f, 0.014f}, {2, 0.271f, 0.028f},
        {2, 0.9995f, 0.986f}, {2, 1, 1},     {2, -1, 0},           {2, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frame << " at " << c.percent);
        EXPECT_NEAR(timeline.GetCurvePercent(c.frame, c.percent), c.expected, kTolerance);
    }
    // Setting a gap back to linear has to replace the cubic already stored for it; the same input
    // gave 0.014 above.
    timeline.SetLinear(2);
    EXPECT_FLOAT_EQ(timeline.GetCurvePercent(2, 0.1355f), 0.1355f);
}

// Follows the curves through to a posed bone. The root's set-up x is 1, hence the 1 + in the
// expected values.
TEST_F(TimelineTest, SteppedAndBezierFramesShapeTheMotion)
{
    TranslateTimeline timeline(3);
    timeline.SetFrame(0, 0, 0, 0);
    timeline.SetFrame(1, 1, 10, 0);
    timeline.SetFrame(2, 2, 20, 0);
    timeline.SetStepped(0);
    // The same easing as in the curve test, now on the gap from 1 s to 2 s: at 1.271 s the
    // fraction 0.271 eases to 0.028, so x is 10 + 10 * 0.028 = 10.28 above set-up.
    timeline.SetCurve(1, 1, 0, 1, 1);
    Bone& root = *skeleton.bones[0];
    timeline.Apply(skeleton, -1, 0.99f, nullptr, 1, MixPose::Setup, MixDirection::In);
    EXPECT_NEAR(root.x, 1 + 0, kTolerance);
    timeline.Apply(skeleton, -1, 1.271f, nullptr, 1, MixPose::Setup, MixDirection::In);
    EXPECT_NEAR(root.x, 1 + 10.28f, kTolerance);
}

// Angles are equal modulo 360, so both the step between frames and the mix with the current pose
// have to choose the shorter turn.
TEST_F(TimelineTest, RotationTurnsTheShortWayBetweenFrames)
{
    RotateTimeline timeline(2);
    timeline.SetFrame(0, 0, 170);
    timeline.SetFrame(1, 1, -150);
    Bone& root = *skeleton.bones[0];
    // 170 to 210 (-150) through 180, not back through 0; set-up 10 on top: 190, that is -170.
    timeline.Apply(skeleton, -1, 0.25f, nullptr, 1, MixPose::Setup, MixDirection::In);
    EXPECT_NEAR(root.rotation, -170, kTolerance);
    // A known start for the Current mix below, which would otherwise begin at the -170 just posed.
    root.rotation = 0;
    timeline.Apply(skeleton, -1, 0.25f, nullptr, 0.5f, MixPose::Current, MixDirection::In);
    // From 0 toward 190 the short way is down through -170: half of it is -85.
    EXPECT_NEAR(root.rotation, -85, kTolerance);
}

// Plain interpolation from 2 to -2 would give 0 at half strength and collapse the bone. Size and
// sign are handled apart instead: the sizes are both 2, so the size stays 2 and just the sign is
// chosen.
TEST_F(TimelineTest, ScaleMixesItsSizeWithoutPassingThroughZero)
{
    ScaleTimeline timeline(1);
    timeline.SetFrame(0, 0, -1, 1);
    Bone& root = *skeleton.bones[0];
    // Keyed -2 (set-up 2 flipped): mixing in takes the keyed sign, mixing out keeps the set-up one.
    timeline.Apply(skeleton, -1, 0, nullptr, 0.5f, MixPose::Setup, MixDirection::In);
    EXPECT_NEAR(root.scaleX, -2, kTolerance);
    timeline.Apply(skeleton, -1, 0, nullptr, 0.5f, MixPose::Setup, MixDirection::Out);
    EXPECT_NEAR(root.scaleX, 2, kTolerance);
    // At full strength the keyed value is taken as it is, sign included, even when mixing out.
    timeline.Apply(skeleton, -1, 0, nullptr, 1, MixPose::Setup, MixDirection::Out);
    EXPECT_NEAR(root.scaleX, -2, kTolerance);
}

// Attachments cannot be blended, so the alpha of 0.5 used here has no effect on which one is
// shown; time, pose and direction decide.
TEST_F(TimelineTest, AttachmentFramesHoldUntilTheNextAndMixingOutShowsTheSetUpOne)
{
    AttachmentTimeline timeline(2);
    timeline.slotIndex = 0;
    timeline.SetFrame(0, 1, "b");
    timeline.SetFrame(1, 2, "");
    Slot& slot = *skeleton.slots[0];
    // Turns a slot without an attachment into a printable name, so that one comparison covers both
    // outcomes.
    const auto shown = [&] { return slot.GetAttachment() ? slot.GetAttachment()->GetName() : "(none)"; };
    struct Case
    {
        // What another animation showed.
        const char* before;
        float time;
        MixPose pose;
        MixDirection direction;
        const char* expected;
    } const cases[] = {
        {"b", 0.5f, MixPose::Setup, MixDirection::In, "a"},
        {"b", 0.5f, MixPose::Current, MixDirection::In, "b"},
        {"a", 1.5f, MixPose::Setup, MixDirection::In, "b"},
        {"b", 2.5f, MixPose::Current, MixDirection::In, "(none)"},
        {"b", 1.5f, MixPose::Setup, MixDirection::Out, "a"},
        {"a", 1.5f, MixPose::Current, MixDirection::Out, "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.time);
        // Puts the other animation's attachment in place first. The Current case before the first
        // frame passes by leaving it there, while Setup goes back to "a".
        slot.SetAttachment(skeleton.GetAttachment(0, c.before));
        timeline.Apply(skeleton, -1, c.time, nullptr, 0.5f, c.pose, c.direction);
        EXPECT_EQ(shown(), c.expected);
    }
}

// Like attachments, the order is switched as a whole. Mixing out over Setup restores the set-up
// order, while mixing out over Current still applies the keyed one.
TEST_F(TimelineTest, DrawOrderFramesReorderSlotsAndAnEmptyFrameRestoresTheSetUpOrder)
{
    DrawOrderTimeline timeline(2);
    // Entry i names the slot drawn at position i: 2, 0, 1 puts the third slot, "back", first, then
    // "front" and "middle".
    timeline.SetFrame(0, 1, {2, 0, 1});
    timeline.SetFrame(1, 2, {});
    const auto order = [&] {
        std::string names;
        for (const Slot* slot : skeleton.drawOrder)
            names += slot->data.name + " ";
        return names;
    };
    // The trailing space matches what the lambda above appends after each name. The cases hold
    // references to these strings, so they have to be declared first.
    const std::string setup = "front middle back ", keyed = "back front middle ";
    struct Case
    {
        float time;
        MixPose pose;
        MixDirection direction;
        const std::string& expected;
    } const cases[] = {
        {0.5f, MixPose::Setup, MixDirection::In, setup},   {0.5f, MixPose::Current, MixDirection::In, keyed},
        {1.5f, MixPose::Current, MixDirection::In, keyed}, {2.5f, MixPose::Current, MixDirection::In, setup},
        {1.5f, MixPose::Setup, MixDirection::Out, setup},  {1.5f, MixPose::Current, MixDirection::Out, keyed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.time);
        // Starts each case from the keyed order, so that keeping the current order and restoring
        // the set-up one give different results.
        timeline.Apply(skeleton, -1, 1, nullptr, 1, MixPose::Setup, MixDirection::In);
        timeline.Apply(skeleton, -1, c.time, nullptr, 1, c.pose, c.direction);
        EXPECT_EQ(order(), c.expected);
    }
}

// The calls form a chain in which several steps mix from the deform the one before left, so they
// cannot be reordered or removed singly.
TEST_F(TimelineTest, DeformMovesThePositionsOfAnUnweightedMeshAndTheOffsetsOfAWeightedOne)
{
    Slot& slot = *skeleton.slots[1];
    // A borrowed pointer, as the skin keeps the attachment. The cast is unchecked and relies on
    // the fixture storing a mesh under this name.
    auto* mesh = static_cast<MeshAttachment*>(data->defaultSkin->GetAttachment(1, "mesh"));
    DeformTimeline timeline(2);
    timeline.slotIndex = 1;
    timeline.attachment = mesh;
    timeline.SetFrame(0, 1, {2, 2, 12, 2});
    timeline.SetFrame(1, 3, {4, 4, 14, 4});

    // Not shown: left alone.
    timeline.Apply(skeleton, -1, 2, nullptr, 1, MixPose::Setup, MixDirection::In);
    EXPECT_TRUE(slot.deform.empty());

    // A deform applies while the slot shows the timeline's mesh. At 2 s, half way between the
    // frames, the positions are 3, 3, 13, 3.
    slot.SetAttachment(skeleton.GetAttachment(1, "mesh"));
    timeline.Apply(skeleton, -1, 2, nullptr, 1, MixPose::Setup, MixDirection::In);
    EXPECT_EQ(slot.deform, (std::vector<float>{3, 3, 13, 3}));
    // Half way from the set-up positions (0, 0, 10, 0).
    timeline.Apply(skeleton, -1, 7, nullptr, 0.5f, MixPose::Setup, MixDirection::In);
    EXPECT_EQ(slot.deform, (std::vector<float>{2, 2, 12, 2}));
    // Half way from what is there back to the set-up positions.
    timeline.Apply(skeleton, -1, 0, nullptr, 0.5f, MixPose::Current, MixDirection::In);
    EXPECT_EQ(slot.deform, (std::vector<float>{1, 1, 11, 1}));
    // Full strength back to set-up empties the deform instead of storing the set-up positions, so
    // an empty one means that the mesh is undeformed.
    timeline.Apply(skeleton, -1, 0, nullptr, 1, MixPose::Setup, MixDirection::In);
    EXPECT_TRUE(slot.deform.empty());
    // Nothing deformed yet is the set-up pose, mixed over like any other.
    timeline.Apply(skeleton, -1, 2, nullptr, 0.5f, MixPose::CurrentLayered, MixDirection::In);
    EXPECT_EQ(slot.deform, (std::vector<float>{1.5f, 1.5f, 11.5f, 1.5f}));
    slot.deform.clear();

    // Weighted: the frames are offsets, mixed from no offset.
    mesh->bones = {1, 0, 1, 0};
    // Two vertices, each bound to one bone: bones holds a bone count and an index per vertex,
    // vertices holds x, y and weight.
    mesh->vertices = {0, 0, 1, 10, 0, 1};
    timeline.Apply(skeleton, -1, 2, nullptr, 1, MixPose::Setup, MixDirection::In);
    // Setup ignores the full offsets just stored and halves the keyed ones: 13 becomes 6.5, where
    // the unweighted mesh mixed from its position 10 and got 11.5.
    timeline.Apply(skeleton, -1, 2, nullptr, 0.5f, MixPose::Setup, MixDirection::In);
    EXPECT_EQ(slot.deform, (std::vector<float>{1.5f, 1.5f, 6.5f, 1.5f}));
    // Before the first frame, Current at half strength fades the existing offsets toward none, so
    // 6.5 becomes 3.25.
    timeline.Apply(skeleton, -1, 0, nullptr, 0.5f, MixPose::Current, MixDirection::In);
    EXPECT_EQ(slot.deform, (std::vector<float>{0.75f, 0.75f, 3.25f, 0.75f}));
}

// The excluded start and included end let successive calls cover a span without firing an event
// twice or missing one.
TEST_F(TimelineTest, EventsFireAfterTheLastTimeUpToAndIncludingTheTime)
{
    EventData eventData;
    EventTimeline timeline(4);
    const float times[] = {0, 1, 1, 2};
    for (int i = 0; i < 4; ++i) {
        // The number is stored before the event is moved into the timeline, because the local
        // pointer must not be used after that.
        auto event = std::make_unique<Event>(times[i], eventData);
        event->intValue = i;
        timeline.SetFrame(i, std::move(event));
    }
    // Two events share time 1 and fire together in frame order. A last time later than the time
    // means that playback looped: 1.5 to 0.5 fires the rest of the old pass, event 3 at 2 s, then
    // event 0 of the new one.
    struct Case
    {
        float lastTime, time;
        std::vector<int> expected;
    } const cases[] = {
        {-1, 0, {0}}, {0, 1, {1, 2}},       {1, 1.5f, {}},  {0.5f, 3, {1, 2, 3}},
        {2, 3, {}},   {1.5f, 0.5f, {3, 0}}, {1, 0, {3, 0}}, {-1, -0.5f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lastTime << " to " << c.time);
        // Collects borrowed pointers; the timeline keeps the events, so it has to outlive this
        // list.
        std::vector<Event*> fired;
        timeline.Apply(skeleton, c.lastTime, c.time, &fired, 1, MixPose::Setup, MixDirection::In);
        std::vector<int> values;
        for (const Event* event : fired)
            values.push_back(event->intValue);
        EXPECT_EQ(values, c.expected);
    }
}

// A bend direction has no half way, so it switches outright despite the 0.5 alpha. Mixing out
// gives the set-up direction 1 over Setup and leaves the current one over Current.
TEST_F(TimelineTest, IkBendDirectionIsKeyedOnlyWhenMixingIn)
{
    IkConstraintTimeline timeline(1);
    timeline.SetFrame(0, 0, 1, -1);
    IkConstraint& ik = *skeleton.ikConstraints[0];
    struct Case
    {
        MixPose pose;
        MixDirection direction;
        int expected;
    } const cases[] = {
        {MixPose::Setup, MixDirection::In, -1},
        {MixPose::Setup, MixDirection::Out, 1},
        {MixPose::Current, MixDirection::In, -1},
        {MixPose::Current, MixDirection::Out, 7},
    };
    for (const Case& c : cases) {
        // A value that neither the key (-1) nor the set-up pose (1) uses, so a direction left
        // untouched shows up as 7.
        ik.bendDirection = 7;
        timeline.Apply(skeleton, -1, 0.5f, nullptr, 0.5f, c.pose, c.direction);
        EXPECT_EQ(ik.bendDirection, c.expected);
    }
}

TEST_F(TimelineTest, AnAnimationWrapsItsTimeWhenLooping)
{
    std::unique_ptr<Animation> animation =
        SpineTest::MakeAnimation("walk", 2, SpineTest::List(SpineTest::TranslateX(0, {{0, 0}, {2, 20}})));
    Bone& root = *skeleton.bones[0];
    // The animation lasts 2 s, so looping turns 5 s into 1 s, half way to 20. Without looping, the
    // time lies past the last frame, whose value 20 holds.
    animation->Apply(skeleton, -1, 5, true, nullptr, 1, MixPose::Setup, MixDirection::In);
    EXPECT_NEAR(root.x, 1 + 10, kTolerance);
    animation->Apply(skeleton, -1, 5, false, nullptr, 1, MixPose::Setup, MixDirection::In);
    EXPECT_NEAR(root.x, 1 + 20, kTolerance);
}
}
