// Spine animation instances: backward ranges settled by Update, the playing and progress rules,
// skeleton-data queries, skins, event functions in registration order, clones that share their
// prototype's data and die with it, and names that do not exist.
#include "Framework/SpineFixture.h"
#include "Sdk/Spine/SpineAnimation.h"
#include "Sdk/Spine/SpineAnimationState.h"
#include "Sdk/Spine/SpineSkeleton.h"
#include "Sdk/Spine/SpineSkin.h"

#include <string>
#include <vector>

using namespace SpineTest;
using Orvane::FunctionBase;

namespace
{
using SpineInstance = SpineScene;

// Walk turns body evenly from 0 to 90 degrees in 2 s, so this angle divided by 45 is the time in
// seconds at which the skeleton was last posed. The bone is not checked for null, so the animation
// must be built from the hero skeleton.
float BodyRotation(const CSpineAnimation& animation)
{
    return animation.GetSkeleton()->FindBone("body")->rotation;
}

// Records which of its copies ran; counts the copies alive.
class Recorder : public CSpineAnimation::EventFunction
{
public:
    Recorder(std::vector<std::string>* calls, const char* tag) : m_Calls(calls), m_Tag(tag) { ++s_Alive; }
    // Written out because an implicit copy would skip the count while the destructor still lowered
    // it, and s_Alive would drift below the true number.
    Recorder(const Recorder& other)
        : CSpineAnimation::EventFunction(other), m_Calls(other.m_Calls), m_Tag(other.m_Tag)
    {
        ++s_Alive;
    }
    ~Recorder() override { --s_Alive; }
    // Appends the tag, then the event's integer, then the user data, leaving out what is null:
    // "second:5+data" for an event with data, plain "end" for a call without an event. The user
    // data is read as a C string, so registrations must pass one or null.
    void Call(const CSpineAnimation::SEventFunctionParams& params) override
    {
        std::string call = m_Tag;
        if (params.event)
            call += ":" + std::to_string(params.event->intValue);
        if (params.userData)
            call += "+" + std::string(static_cast<const char*>(params.userData));
        m_Calls->push_back(call);
    }
    // Registration keeps copies made through this function, and whoever holds a copy must delete
    // it; the s_Alive checks would show one left behind.
    CSpineAnimation::EventFunction* Clone() const override { return new Recorder(*this); }

    // Shared by all the tests in the process, so the absolute counts expected below hold only if
    // earlier tests have destroyed their recorders.
    static inline int s_Alive = 0;

private:
    // Not owned, and shared by all copies. The vector has to outlive the animations that hold
    // them, so tests declare it before the recorders.
    std::vector<std::string>* m_Calls;
    const char* m_Tag;
};

TEST_F(SpineInstance, ABackwardRangeRunsDownToItsLowerEndAndIsSettledThere)
{
    auto animation = MakeHero();
    Spine::TrackEntry* entry = animation->SetAnimationFromTo("walk", false, 0, 0.75f, 0.25f);
    ASSERT_NE(entry, nullptr);
    // From 0.75 down to 0.25 of 2 s means from 1.5 s to 0.5 s. The track starts a thousandth below
    // the upper end, and userValue carries the lower end at which Update stops.
    EXPECT_FLOAT_EQ(entry->trackTime, 1.499f);
    EXPECT_FLOAT_EQ(entry->animationEnd, 1.5f);
    EXPECT_FLOAT_EQ(entry->userValue, 0.5f);
    animation->SetTrackTimeScale(0, -1.0f);

    animation->Update(0.5f);
    ASSERT_NE(animation->GetAnimationState()->GetCurrent(0), nullptr);
    // 1.499 - 0.5 leaves 0.999 s, about 44.96 degrees, still above the lower end, so the entry
    // stays.
    EXPECT_NEAR(BodyRotation(*animation), 0.999f * 45.0f, 0.01f);
    // The next step passes 0.5 s: posed at 0.5 s and cleared in the same update.
    animation->Update(0.6f);
    EXPECT_EQ(animation->GetAnimationState()->GetCurrent(0), nullptr);
    // The step itself lands on 0.399 s, which would pose body at about 18 degrees; 22.5 shows that
    // the pose was taken at the limit.
    EXPECT_NEAR(BodyRotation(*animation), 22.5f, 0.01f);
}

TEST_F(SpineInstance, AForwardRangePlaysBetweenItsEnds)
{
    auto animation = MakeHero();
    Spine::TrackEntry* entry = animation->SetAnimationFromTo("walk", false, 0, 0.25f, 0.75f);
    ASSERT_NE(entry, nullptr);
    // A forward range is kept in animationStart and animationEnd, while track time counts from the
    // start of the range. animationLast begins at the start as well, so that events before 0.5 s
    // are not taken as just passed.
    EXPECT_FLOAT_EQ(entry->animationStart, 0.5f);
    EXPECT_FLOAT_EQ(entry->animationEnd, 1.5f);
    EXPECT_FLOAT_EQ(entry->animationLast, 0.5f);
    EXPECT_FLOAT_EQ(entry->trackLast, -1.0f);
    animation->Update(0.25f);
    // 0.25 s into the range is 0.5 + 0.25 = 0.75 s of the animation, or 33.75 degrees.
    EXPECT_NEAR(BodyRotation(*animation), 0.75f * 45.0f, 0.01f);
}

TEST_F(SpineInstance, BackwardTracksWithoutRangeSettleAtZeroOneTrackPerUpdate)
{
    auto animation = MakeHero();
    animation->SetAnimation("walk", false, 0);
    animation->SetAnimation("idle", false, 1);
    animation->Update(0.5f);
    animation->SetTrackTimeScale(0, -1.0f);
    animation->SetTrackTimeScale(1, -1.0f);

    // Both tracks go from 0.5 to -0.1 s in this step, yet one update settles a single track, the
    // lowest first. Track 1 waits for the next update, however short that is. Code that expects
    // several backward tracks to end together must allow for this.
    animation->Update(0.6f);
    EXPECT_EQ(animation->GetAnimationState()->GetCurrent(0), nullptr);
    EXPECT_NE(animation->GetAnimationState()->GetCurrent(1), nullptr);
    EXPECT_NEAR(BodyRotation(*animation), 0.0f, 0.01f);
    animation->Update(0.01f);
    EXPECT_EQ(animation->GetAnimationState()->GetCurrent(1), nullptr);
}

TEST_F(SpineInstance, PlayingAndProgressRules)
{
    auto animation = MakeHero();
    // An empty track and a negative index must both answer without an entry: no progress, index
    // -1, null name.
    EXPECT_FALSE(animation->IsPlaying(0));
    EXPECT_FALSE(animation->IsPlaying(-1));
    EXPECT_EQ(animation->GetAnimationProgress(0), 0.0f);
    EXPECT_EQ(animation->GetAnimationCycleProgress(0), 0.0f);
    EXPECT_EQ(animation->GetCurrentAnimationIndex(0), -1);
    EXPECT_EQ(animation->GetCurrentAnimationName(0), nullptr);

    animation->SetAnimation("walk", false, 0);
    EXPECT_TRUE(animation->IsPlaying(0));
    // Before the first update the last animation time is -1: -0.5 of the cycle wraps to 0.5.
    EXPECT_FLOAT_EQ(animation->GetAnimationCycleProgress(0), 0.5f);
    animation->Update(0.5f);
    animation->Update(0.5f);
    // The two measures differ on purpose. Progress uses the current time, 1.0 / 2.0 = 0.5; cycle
    // progress uses the last animation time, which is one update behind, 0.5 / 2.0 = 0.25.
    EXPECT_FLOAT_EQ(animation->GetAnimationProgress(0), 0.5f);
    EXPECT_FLOAT_EQ(animation->GetAnimationCycleProgress(0), 0.25f);
    EXPECT_FLOAT_EQ(animation->GetAnimationTime(0), 1.0f);
    EXPECT_EQ(animation->GetCurrentAnimationIndex(0), 0);
    EXPECT_STREQ(animation->GetCurrentAnimationName(0), "walk");

    animation->Update(1.5f);
    animation->Update(0.1f);
    // The track is now at 2.6 s of a 2 s animation; progress is held at 1 instead of going to 1.3.
    EXPECT_FLOAT_EQ(animation->GetAnimationProgress(0), 1.0f);
    EXPECT_FALSE(animation->IsPlaying(0));
    // The loop flag alone makes a finished track count as playing again; its time is not reset.
    animation->SetLooped(true, 0);
    EXPECT_TRUE(animation->IsLooped(0));
    EXPECT_TRUE(animation->IsPlaying(0));

    // A queued entry keeps a finished track playing.
    animation->SetLooped(false, 0);
    // The 5 s delay keeps idle waiting behind walk, so the result comes from the queue and not
    // from a new current entry.
    animation->AddAnimation("idle", false, 0, 5.0f);
    EXPECT_TRUE(animation->IsPlaying(0));
}

TEST_F(SpineInstance, TrackSettersGuardTheirTrack)
{
    auto animation = MakeHero();
    // With nothing playing there is no entry to change, and the setters must not create one.
    animation->SetTrackTimeScale(0, 2.0f);
    animation->SetTrackTime(3, 1.0f);
    animation->SetLooped(true, -1);
    EXPECT_FALSE(animation->IsLooped(0));

    animation->SetAnimation("walk", false, 0);
    animation->SetTrackTime(0, 1.25f);
    const Spine::TrackEntry* entry = animation->GetAnimationState()->GetCurrent(0);
    // The two last-time fields move together with the track time, so the jump is not left as a gap
    // for the next update.
    EXPECT_FLOAT_EQ(entry->trackTime, 1.25f);
    EXPECT_FLOAT_EQ(entry->trackLast, 1.25f);
    EXPECT_FLOAT_EQ(entry->nextTrackLast, 1.25f);
    // The start is a fraction of the duration, limited to 1: 1.5 gives 2.0 s, while 0.25 gives 0.5
    // s.
    EXPECT_FLOAT_EQ(animation->SetAnimationFrom("walk", false, 0, 1.5f)->trackTime, 2.0f);
    EXPECT_FLOAT_EQ(animation->SetAnimationFrom("walk", false, 0, 0.25f)->trackTime, 0.5f);
}

TEST_F(SpineInstance, SkeletonDataQueries)
{
    auto animation = MakeHero();
    EXPECT_EQ(animation->GetAnimationCount(), 2);
    EXPECT_STREQ(animation->GetAnimationName(1), "idle");
    EXPECT_EQ(animation->GetAnimationName(2), nullptr);
    EXPECT_EQ(animation->GetAnimationName(-1), nullptr);
    EXPECT_EQ(animation->GetAnimationIndex("idle"), 1);
    // Unknown animations answer 0, the same as the first animation, unlike slots, which answer -1.
    // Callers have to ask DoesAnimationExist first.
    EXPECT_EQ(animation->GetAnimationIndex("nope"), 0);
    EXPECT_FLOAT_EQ(animation->GetAnimationDuration("walk"), 2.0f);
    EXPECT_TRUE(animation->DoesAnimationExist("idle"));
    // Animation names are case-sensitive, whereas event registrations match in any case.
    EXPECT_FALSE(animation->DoesAnimationExist("Idle"));
    EXPECT_TRUE(animation->DoesSlotExist("hand"));
    EXPECT_EQ(animation->FindSlotIndex("hand"), 1);
    EXPECT_EQ(animation->FindSlotIndex("foot"), -1);
    EXPECT_EQ(animation->GetSkinCount(), 2);
    EXPECT_EQ(animation->GetSkinName(2), nullptr);
    EXPECT_EQ(animation->GetSkinName(-1), nullptr);
    // Until a skin is set the name is null, even though the data has a default skin.
    EXPECT_EQ(animation->GetSkinNameCurrent(), nullptr);
    animation->SetSkin("blue");
    EXPECT_STREQ(animation->GetSkinNameCurrent(), "blue");
}

TEST_F(SpineInstance, UnknownNamesAreRefusedWithAMessage)
{
    auto animation = MakeHero();
    // A skin and a playing animation are set before the refused calls, so that the checks at the
    // end can tell "unchanged" from "cleared".
    animation->SetSkin("blue");
    animation->SetAnimation("walk", true, 0);
    CaptureLog();
    EXPECT_EQ(animation->SetAnimation("run", true, 0), nullptr);
    EXPECT_EQ(animation->AddAnimation("run", true, 0, 0.0f), nullptr);
    EXPECT_EQ(animation->GetAnimationDuration("run"), 0.0f);
    animation->ApplyAnimationAtProgress("run", 0.5f);
    animation->SetBlendDurationBetweenAnims("walk", "run", 0.2f);
    animation->SetSkin("green");
    animation->SetCustomSkin("mine");
    // The arguments are source skin and whether it is custom, target skin and whether it is
    // custom, slot, new name, and the attachment's name in the source. Both skins exist here, so
    // the slot is what gets refused.
    animation->AddAttachment("blue", false, "default", false, "foot", "x", "red");
    const std::string log = TakeLog();
    EXPECT_NE(log.find("Spine: no animation named run"), std::string::npos);
    EXPECT_NE(log.find("Spine: no skin named green"), std::string::npos);
    EXPECT_NE(log.find("Spine: no custom skin named mine"), std::string::npos);
    EXPECT_NE(log.find("Spine: no slot named foot"), std::string::npos);
    // Nothing changed.
    EXPECT_STREQ(animation->GetCurrentAnimationName(0), "walk");
    EXPECT_STREQ(animation->GetSkinNameCurrent(), "blue");
}

TEST_F(SpineInstance, CustomSkinsCopyWhatTheSkeletonResolves)
{
    auto animation = MakeHero();
    animation->CloneSkin("blue", "mine");
    Spine::Skin* mine = animation->FindCustomSkin("mine");
    ASSERT_NE(mine, nullptr);
    const Spine::Skin* blue = animation->FindSkin("blue");
    // The copy holds the same attachment pointers as the source; the attachments themselves are
    // not duplicated.
    EXPECT_EQ(mine->GetAttachment(0, "red"), blue->GetAttachment(0, "red"));
    // A second copy under the same name makes nothing.
    EXPECT_EQ(animation->CopySkin(animation->FindSkin("default"), "mine"), nullptr);
    // The refused copy must leave the existing skin in place, since the animation may be wearing
    // it.
    EXPECT_EQ(animation->FindCustomSkin("mine"), mine);

    animation->CloneCustomSkin("mine", "theirs");
    // Takes patch from the default skin and files it in theirs as spare, still the same attachment
    // object. Slot 1 in the lookup is the hand.
    animation->AddAttachment("default", false, "theirs", true, "hand", "spare", "patch");
    EXPECT_EQ(animation->FindCustomSkin("theirs")->GetAttachment(1, "spare"),
              animation->FindSkin("default")->GetAttachment(1, "patch"));
    animation->RemoveAttachment("theirs", true, "torso", "red");
    EXPECT_EQ(animation->FindCustomSkin("theirs")->GetAttachment(0, "red"), nullptr);

    animation->SetCustomSkin("mine");
    EXPECT_STREQ(animation->GetSkinNameCurrent(), "mine");
    EXPECT_TRUE(animation->RemoveCustomSkin("theirs"));
    EXPECT_FALSE(animation->RemoveCustomSkin("theirs"));
    // Removing the skin in use would leave the skeleton pointing at freed memory, so it aborts
    // instead. The death test runs the call in a child process, so mine is still in place here.
    EXPECT_DEATH(animation->RemoveCustomSkin("mine"), "Removing skin mine that is animation current skin");
}

TEST_F(SpineInstance, TheEarliestRegistrationOfANameReceivesItsEvents)
{
    auto animation = MakeHero();
    std::vector<std::string> calls;
    const Recorder first(&calls, "first");
    const Recorder second(&calls, "second");
    animation->AddEventFunction("hit", &first, nullptr);
    // The cast is needed because user data is passed as a non-const pointer; Recorder only reads
    // it.
    animation->AddEventFunction("HIT", &second, const_cast<char*>("data"));
    animation->SetAnimation("walk", true, 0);
    animation->Update(0);
    animation->Update(1.5f);
    // Names match in any case, so both registrations fit the event, but the search stops at the
    // earliest.
    EXPECT_EQ(calls, (std::vector<std::string>{"first:5"}));

    // Steps shorter than the cycle, so that each loop passes the event once.
    animation->UnregisterEventFunction("HIT");
    // Unregistering "HIT" also goes by the earliest match, so it removes the function registered
    // as "hit" and leaves second. Track time then goes 2.5, 3.5 and passes the event at 3.0 s.
    animation->Update(1.0f);
    animation->Update(1.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"first:5", "second:5+data"}));
    animation->UnregisterEventFunction("hit");
    animation->Update(1.0f);
    // The track reaches 5.5 s and passes the event at 5.0 s, but no registration is left to
    // receive it.
    animation->Update(1.0f);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(SpineInstance, StartEndAndCompleteFunctionsReplaceTheirSlot)
{
    auto animation = MakeHero();
    std::vector<std::string> calls;
    const Recorder start1(&calls, "start1");
    const Recorder start2(&calls, "start2");
    const Recorder complete(&calls, "complete");
    const Recorder end(&calls, "end");
    animation->SetStartFunction(&start1, nullptr);
    animation->SetStartFunction(&start2, nullptr);
    animation->SetCompleteFunction(&complete, nullptr);
    animation->SetEndFunction(&end, nullptr);
    animation->SetAnimation("idle", false, 0);
    animation->Update(0);
    animation->Update(1.5f);
    animation->ClearAnimationTrack(0);
    // start1 is missing because the second call replaced it. Clearing the track is what brings the
    // end call. The tags stand alone because these calls carry neither an event nor user data.
    EXPECT_EQ(calls, (std::vector<std::string>{"start2", "complete", "end"}));

    animation->UnregisterStartEventFunction();
    animation->SetAnimation("idle", false, 0);
    animation->Update(0);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(SpineInstance, ClonesShareTheDataAndDieWithTheirPrototype)
{
    std::vector<std::string> calls;
    {
        // The recorders live in this inner block and before the prototype, so two of them are
        // still counted after the prototype has gone and none after the block.
        const Recorder a(&calls, "a");
        const Recorder b(&calls, "b");
        auto prototype = MakeHero();
        prototype->AddEventFunction("hit", &a, nullptr);
        prototype->AddEventFunction("Hit", &b, nullptr);
        prototype->SetReferenceSize(1000, 2000);
        prototype->SetScale(Vector2{3.0f, 3.0f});
        CSpineAnimation* first = prototype->Clone();
        CSpineAnimation* second = prototype->Clone();
        ASSERT_NE(first, nullptr);
        // New clones go to the front of the list.
        EXPECT_EQ(prototype->GetClones(), (std::list<CSpineAnimation*>{second, first}));
        EXPECT_EQ(first->GetPrototype(), prototype.get());
        EXPECT_EQ(first->GetSkeletonData(), prototype->GetSkeletonData());
        EXPECT_NE(first->GetSkeleton(), prototype->GetSkeleton());
        // Skeleton data and state data are shared, while each of these instances poses its own
        // skeleton.
        EXPECT_EQ(&first->GetAnimationState()->GetData(), &prototype->GetAnimationState()->GetData());
        EXPECT_EQ(first->GetReferenceHeight(), 2000);
        // The reference size and the matrix carry over to a clone, but the instance scale of 3
        // does not.
        EXPECT_EQ(first->GetScale().x, 1.0f);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(first->GetMatrix().m[i], prototype->GetMatrix().m[i]);

        // Mixing belongs to the shared data.
        first->SetBlendDurationBetweenAnims("walk", "idle", 0.25f);
        // The mix was set through the clone and is read through the prototype, so changing it on
        // one instance changes it for all that share the data.
        const auto* walk = prototype->FindAnimation("walk");
        const auto* idle = prototype->FindAnimation("idle");
        EXPECT_FLOAT_EQ(prototype->GetAnimationState()->GetData().GetMix(walk, idle), 0.25f);

        // Copies of the functions, in registration order: the earliest still wins.
        first->SetAnimation("walk", false, 0);
        first->Update(0);
        first->Update(1.5f);
        EXPECT_EQ(calls, (std::vector<std::string>{"a:5"}));
        // Two originals, plus two copies in each of the prototype and its two clones: 2 + 3 * 2 =
        // 8.
        EXPECT_EQ(Recorder::s_Alive, 8);

        // A clone deleted first leaves the list.
        delete second;
        // The clone must take itself off the list, or the prototype would delete it a second time
        // later.
        EXPECT_EQ(prototype->GetClones(), (std::list<CSpineAnimation*>{first}));
        EXPECT_EQ(Recorder::s_Alive, 6);
        // The result can be dropped because the prototype's list keeps the new clone and deletes
        // it.
        prototype->Clone();
        EXPECT_EQ(Recorder::s_Alive, 8);
        prototype.reset();
        // The prototype took its two clones and every copy with it.
        EXPECT_EQ(Recorder::s_Alive, 2);
    }
    EXPECT_EQ(Recorder::s_Alive, 0);
}

TEST_F(SpineInstance, MemorySizeCountsPagesBuffersAndScratch)
{
    auto plain = Make("Plain", FlatSkeleton({{"a", "red", "normal"}}));
    // Two 4 x 4 pages and the 4000-byte scratch.
    EXPECT_EQ(plain->GetMemorySize(), 2u * 64u + 4000u);
    auto mipmapped = Make("Mipmapped", FlatSkeleton({{"a", "red", "normal"}}), true);
    // Mipmaps add a third of the page, rounded down: 64 / 3 = 21, giving 2 * 85 + 4000 = 4170.
    EXPECT_EQ(mipmapped->GetMemorySize(), 2u * (64u + 21u) + 4000u);
}

TEST_F(SpineInstance, MissingOrMalformedFilesLeaveNoSkeletonData)
{
    m_Dir.WriteFile("Spine/Bad.json", "{\"bones\": [");
    m_Dir.WriteFile("Spine/Bad.atlas", TwoPageAtlas());
    m_Dir.WriteFile("Spine/Good.json", kHeroJson);
    m_Dir.WriteFile("Spine/Broken.atlas", "page1.bmp\nsize: nonsense\n");
    struct Case
    {
        const char* skeleton;
        const char* atlas;
        const char* message;
    };
    // The first two cases pair a bad or absent skeleton with a good atlas, the last two a good
    // skeleton with a bad or absent atlas, so the message has to name the right file.
    const Case cases[] = {
        {"Spine/Bad.json", "Spine/Bad.atlas", "Spine: cannot read the skeleton Spine/Bad.json"},
        {"Spine/Gone.json", "Spine/Bad.atlas", "Spine: cannot read the skeleton Spine/Gone.json"},
        {"Spine/Good.json", "Spine/Gone.atlas", "Spine: cannot read the atlas Spine/Gone.atlas"},
        {"Spine/Good.json", "Spine/Broken.atlas", "Spine: cannot read the atlas Spine/Broken.atlas"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skeleton);
        // Capturing starts before the constructor, because loading happens there and reports its
        // failure there.
        CaptureLog();
        CSpineAnimation animation(c.skeleton, c.atlas, static_cast<int32_t>(m_Group), false, true,
                                  &m_Shader->Manager());
        EXPECT_NE(TakeLog().find(c.message), std::string::npos);
        EXPECT_FALSE(animation.HasSkeletonData());
        // An instance without data stays usable as an object: cloning gives null, updating and
        // rendering do nothing, and queries answer empty.
        EXPECT_EQ(animation.Clone(), nullptr);
        animation.Update(0.1f);
        animation.Render();
        EXPECT_EQ(animation.GetAnimationCount(), 0);
        EXPECT_EQ(animation.SetAnimation("walk", true, 0), nullptr);
    }
    EXPECT_TRUE(Draws().empty());
}
}
