// Hand-written skeleton files played through the animation state: every kind of timeline as the
// file keys it.
#include "Sdk/Spine/SpineAnimation.h"
#include "Sdk/Spine/SpineAnimationState.h"
#include "Sdk/Spine/SpineSkeleton.h"
#include "Sdk/Spine/SpineSkeletonJson.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Spine;

// A file that cannot be read is reported with the parser's own message, and the null pointer is
// still returned, because EXPECT does not leave the function.
std::unique_ptr<SkeletonData> Read(const std::string& name)
{
    SkeletonJson json(nullptr);
    auto data = json.ReadSkeletonDataFile((std::string(SKYHAUL_SPINE_TEST_DATA) + name).c_str());
    EXPECT_TRUE(data) << name << ": " << json.GetError();
    return data;
}

// A skeleton of the file playing one animation, posed after seconds.
struct Playing
{
    explicit Playing(const std::string& file) : data(Read(file)) {}

    // Update moves the time on and Apply writes the pose, so the skeleton shows the animation at
    // the given seconds only after both. An unknown animation name fails the assertion, which
    // leaves Play but not the test that called it.
    void Play(const char* animation, bool loop, float seconds)
    {
        ASSERT_NE(state.SetAnimation(0, animation, loop), nullptr) << animation;
        state.Update(seconds);
        state.Apply(skeleton);
    }

    // The order of these members matters: each is built from one above it, and they are destroyed
    // in reverse, so the data outlives everything that refers to it.
    std::unique_ptr<SkeletonData> data;
    Skeleton skeleton{*data};
    AnimationStateData stateData{*data};
    AnimationState state{stateData};
};

// One row plays one animation of a file up to time and compares a single number of the pose. Keys
// interpolate unless stepped: the scale runs from 2 to 6, so half way gives 4, and the curve's
// 0.18447 gives 2 + 4 × 0.18447 = 2.73788. A stepped key keeps its old value until the next frame,
// as the translate still at 10 shows.
struct PoseCase
{
    const char* file;
    const char* animation;
    bool loop;
    // Times beyond the last frame are meant to be used: at 2 seconds an animation that does not
    // loop holds its end value, rotation 120, while the looped one has wrapped round and reads 75.
    float time;
    const char* what;
    // Everything is read as a float so that one table serves all properties. The bend direction,
    // which is 1 or -1, is cast for that reason; it switches at its frame and is not blended.
    std::function<float(const Skeleton&)> value;
    float expected;
};

// The bone is dereferenced unchecked, so the name must exist in the file.
const Bone& B(const Skeleton& s, const char* name)
{
    return *s.FindBone(name);
}

const Slot& S(const Skeleton& s, const char* name)
{
    return *s.FindSlot(name);
}

// Set-up pose of "arm": x 10, rotation 30, scale x 2. The scale eases with the curve (0.25, 0, 0.75, 1),
// which at a quarter of the way has gone 0.18447 of it.
const PoseCase kPoseCases[] = {
    {"timelines-bone.json", "pose", false, 0.25f, "rotate", [](auto& s) { return B(s, "arm").rotation; },
     52.5f},
    {"timelines-bone.json", "pose", false, 0.25f, "stepped translate", [](auto& s) { return B(s, "arm").x; },
     10},
    {"timelines-bone.json", "pose", false, 0.25f, "Bezier scale", [](auto& s) { return B(s, "arm").scaleX; },
     2.73788f},
    {"timelines-bone.json", "pose", false, 0.25f, "shear before its first frame",
     [](auto& s) { return B(s, "arm").shearX; }, 0},
    {"timelines-bone.json", "pose", false, 0.5f, "Bezier scale half way",
     [](auto& s) { return B(s, "arm").scaleX; }, 4},
    {"timelines-bone.json", "pose", false, 1, "shear between", [](auto& s) { return B(s, "arm").shearY; }, 5},
    {"timelines-bone.json", "pose", false, 2, "rotate after the end",
     [](auto& s) { return B(s, "arm").rotation; }, 120},
    {"timelines-bone.json", "pose", false, 2, "translate after the end",
     [](auto& s) { return B(s, "arm").y; }, 20},
    {"timelines-bone.json", "pose", false, 2, "scale after the end",
     [](auto& s) { return B(s, "arm").scaleX; }, 6},
    {"timelines-bone.json", "pose", true, 2, "rotate, looped", [](auto& s) { return B(s, "arm").rotation; },
     75},

    {"timelines-slot.json", "tint", false, 0.25f, "colour red", [](auto& s) { return S(s, "body").color.r; },
     0.75f},
    {"timelines-slot.json", "tint", false, 0.25f, "colour alpha",
     [](auto& s) { return S(s, "body").color.a; }, 0.62647f},
    {"timelines-slot.json", "tint", false, 0.75f, "stepped two-colour light",
     [](auto& s) { return S(s, "glow").color.g; }, 1},
    {"timelines-slot.json", "tint", false, 0.75f, "stepped two-colour dark",
     [](auto& s) { return S(s, "glow").darkColor.r; }, 0},
    {"timelines-slot.json", "tint", false, 1, "two-colour light at the end",
     [](auto& s) { return S(s, "glow").color.g; }, 0},
    {"timelines-slot.json", "tint", false, 1, "two-colour dark at the end",
     [](auto& s) { return S(s, "glow").darkColor.r; }, 1},

    {"constraint-timelines.json", "blend", false, 0.5f, "ik mix",
     [](auto& s) { return s.FindIkConstraint("reach")->mix; }, 0.5f},
    {"constraint-timelines.json", "blend", false, 0.5f, "ik bend holds the previous frame's",
     [](auto& s) { return float(s.FindIkConstraint("reach")->bendDirection); }, 1},
    {"constraint-timelines.json", "blend", false, 1, "ik bend at the end",
     [](auto& s) { return float(s.FindIkConstraint("reach")->bendDirection); }, -1},
    {"constraint-timelines.json", "blend", false, 0.5f, "transform translate mix",
     [](auto& s) { return s.FindTransformConstraint("follow")->translateMix; }, 0.75f},
    {"constraint-timelines.json", "blend", false, 0.5f, "transform scale mix",
     [](auto& s) { return s.FindTransformConstraint("follow")->scaleMix; }, 0.5f},
    {"constraint-timelines.json", "blend", false, 0.5f, "path position",
     [](auto& s) { return s.FindPathConstraint("ride")->position; }, 5},
    {"constraint-timelines.json", "blend", false, 0.5f, "path spacing",
     [](auto& s) { return s.FindPathConstraint("ride")->spacing; }, 2},
    {"constraint-timelines.json", "blend", false, 0.5f, "path rotate mix",
     [](auto& s) { return s.FindPathConstraint("ride")->rotateMix; }, 0.5f},
    {"constraint-timelines.json", "blend", false, 0.5f, "path translate mix",
     [](auto& s) { return s.FindPathConstraint("ride")->translateMix; }, 0.75f},
};

TEST(SpineAnimationFiles, EveryTimelineKindPosesAsTheFileKeysIt)
{
    for (const PoseCase& c : kPoseCases) {
        SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.time) + ": " + c.what);
        // A fresh skeleton and state for each row, so no pose or running mix carries over from the
        // row before.
        Playing playing(c.file);
        ASSERT_TRUE(playing.data);
        playing.Play(c.animation, c.loop, c.time);
        EXPECT_NEAR(c.value(playing.skeleton), c.expected, 1e-4f);
    }
}

TEST(SpineAnimationFiles, AttachmentAndDrawOrderFramesHoldUntilTheNext)
{
    struct Case
    {
        const char* file;
        const char* animation;
        float time;
        // For the draw order this is the slot names from first drawn to last, each followed by a
        // space, hence the space at the end.
        std::string expected;
    } const cases[] = {
        {"timelines-slot.json", "tint", 0.25f, "b"},     {"timelines-slot.json", "tint", 0.75f, "(none)"},
        {"draw-order.json", "shuffle", 0.25f, "a b c "}, {"draw-order.json", "shuffle", 0.75f, "c a b "},
        {"draw-order.json", "shuffle", 1, "a b c "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.time));
        Playing playing(c.file);
        ASSERT_TRUE(playing.data);
        playing.Play(c.animation, false, c.time);
        std::string shown;
        // The file decides what is compared: the order of the slots for this one, the attachment
        // of "body" for the other.
        if (std::string(c.file) == "draw-order.json") {
            for (const Slot* slot : playing.skeleton.drawOrder)
                shown += slot->data.name + " ";
        } else {
            // A slot may show nothing, in which case the pointer is null and must not be asked for
            // its name.
            const Attachment* attachment = playing.skeleton.FindSlot("body")->GetAttachment();
            shown = attachment ? attachment->GetName() : "(none)";
        }
        EXPECT_EQ(shown, c.expected);
    }
}

// The set-up vertices are 0, 0, 10, 0, 0, 10, and only the second one moves. It is offset by 2, 2
// at half a second and by 4, 4 at one second, which gives 12, 2 and then 14, 4.
TEST(SpineAnimationFiles, DeformKeysOffsetsFromTheSetUpVerticesAndMixesOutToThem)
{
    Playing playing("deform.json");
    ASSERT_TRUE(playing.data);
    playing.Play("wave", false, 0.5f);
    // A reference to the skeleton's own slot, so it shows the new vertices after each Apply.
    const Slot& slot = *playing.skeleton.FindSlot("skin");
    EXPECT_EQ(slot.deform, (std::vector<float>{0, 0, 12, 2, 0, 10}));
    playing.state.Update(0.5f);
    playing.state.Apply(playing.skeleton);
    EXPECT_EQ(slot.deform, (std::vector<float>{0, 0, 14, 4, 0, 10}));

    // The mix has to be known before "rest" is set, since the change of animation is what uses it.
    playing.stateData.SetMix("wave", "rest", 1);
    playing.state.SetAnimation(0, "rest", false);
    // Half of the one-second mix: "wave" holds at 14, 4 and is half way back to the set-up 10, 0,
    // which makes 12, 2.
    playing.state.Update(0.5f);
    playing.state.Apply(playing.skeleton);
    EXPECT_EQ(slot.deform, (std::vector<float>{0, 0, 12, 2, 0, 10}));
}

// The listener below is a plain function with no object of its own, so it collects here. The list
// outlives a test and has to be cleared before use.
std::vector<std::string> g_Fired;

// Records completions and keyed events in the order they arrive. Starts, ends and the other
// notifications carry no event and leave no trace.
void RecordEvent(AnimationState&, EventType type, TrackEntry*, Event* event)
{
    if (type == EventType::Complete)
        g_Fired.push_back("complete");
    if (event) {
        // std::to_string writes six decimals, as in "0.500000", and three characters keep "0.5".
        // That suits values from 0 up to, but not including, 10. An event without a string leaves
        // a space at the end of its text.
        g_Fired.push_back(event->data.name + " " + std::to_string(event->intValue) + " " +
                          std::to_string(event->floatValue).substr(0, 3) + " " + event->stringValue);
    }
}

TEST(SpineAnimationFiles, EventsFireWithTheirKeyedValuesOncePerLoop)
{
    Playing playing("events.json");
    ASSERT_TRUE(playing.data);
    g_Fired.clear();
    // Set before Play, which already applies the state once at time 0, so nothing fired by that
    // first Apply is missed.
    playing.state.listener = RecordEvent;
    playing.Play("walk", true, 0);
    // Five steps reach 1.25 seconds: one full loop with its three events and its completion, then
    // the first two events again. The second "step 2" is not due yet.
    for (int i = 0; i < 5; ++i) {
        playing.state.Update(0.25f);
        playing.state.Apply(playing.skeleton);
    }
    EXPECT_EQ(g_Fired, (std::vector<std::string>{"land 0 0.5 ", "step 1 0.0 left", "step 2 0.0 right",
                                                 "complete", "land 0 0.5 ", "step 1 0.0 left"}));
}
}
