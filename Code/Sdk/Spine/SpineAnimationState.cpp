// The animation state: per track a current entry, the entries queued after it and the entries it mixes from.
// Notifications are queued while the state changes and handed to the listeners at the end of each public
// call, so a listener may call the state again; what it queues is handed out in the same pass, after what was
// already waiting.
#include "Sdk/Spine/SpineAnimationState.h"

#include "Sdk/Spine/SpineAnimation.h"
#include "Sdk/Spine/SpineData.h"
#include "Sdk/Spine/SpineSkeleton.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_set>

namespace Spine
{
namespace
{
// How an entry applies each of its timelines, worked out whenever the entries change.
enum TimelineMode : int
{
    // Another entry, applied earlier, keys the property: mix over the pose it left.
    kSubsequent = 0,
    // The first entry to key the property: mix over the set-up pose.
    kFirst = 1,
    // Mixing out while the entry mixed to keys the property too: hold at full alpha under it.
    kDip = 2,
    // As kDip, but a later entry that lacks the property is mixing in: fade out with its mix.
    kDipMix = 3
};

// Into [-180, 180).
float WrapDegrees(float degrees)
{
    // Adding a half before the floor rounds to the nearest whole turn, with ties going up: 190
    // becomes 190 - 360 = -170, and 180 becomes -180, while -180 stays as it is.
    return degrees - 360.0f * std::floor(degrees / 360.0f + 0.5f);
}

// Zero has a sign of its own, 0, so a difference of exactly zero compares unequal to both a
// positive and a negative one.
float Sign(float value)
{
    return value > 0 ? 1.0f : value < 0 ? -1.0f : 0.0f;
}

// A linear scan over the entry's timelines, done while the modes are worked out and not on each
// apply.
bool HasTimeline(const TrackEntry& entry, int propertyId)
{
    for (const std::unique_ptr<Timeline>& timeline : entry.animation->GetTimelines()) {
        if (timeline->GetPropertyId() == propertyId)
            return true;
    }
    return false;
}

// The rotation a rotate timeline keys at time, as an absolute local rotation.
float KeyedRotation(const RotateTimeline& timeline, const Bone& bone, float time)
{
    // The frames are one flat array with kEntries floats per key, the time first and the rotation
    // right after it. The caller must have ruled out an empty array and a time before the first
    // key.
    const std::vector<float>& frames = timeline.frames;
    const int entries = RotateTimeline::kEntries;
    const int lastFrame = static_cast<int>(frames.size()) - entries;
    // Holding the last key from its time onwards also bounds the search below: past this test some
    // later key has a time greater than the one asked for, and an array with a single key does not
    // get that far. The result is not wrapped here; the caller wraps the difference it takes from
    // it.
    if (time >= frames[static_cast<std::size_t>(lastFrame)])
        return bone.data.rotation + frames[static_cast<std::size_t>(lastFrame + 1)];
    int next = entries;
    while (frames[static_cast<std::size_t>(next)] <= time)
        next += entries;
    const int previous = next - entries;
    const float previousTime = frames[static_cast<std::size_t>(previous)];
    const float span = frames[static_cast<std::size_t>(next)] - previousTime;
    // The curve is looked up by key number, not by position in the array, hence the division by
    // the stride. Two keys at the same time count as fully passed instead of dividing by zero.
    const float percent =
        timeline.GetCurvePercent(previous / entries, span > 0 ? (time - previousTime) / span : 1);
    const float from = frames[static_cast<std::size_t>(previous + 1)];
    // Between two keys the bone turns the shorter way: from 170 to -170 the raw difference of -340
    // wraps to 20, so halfway the value is 180, which the last line wraps to -180 for a bone whose
    // own rotation is 0.
    const float turn = WrapDegrees(frames[static_cast<std::size_t>(next + 1)] - from);
    return WrapDegrees(from + turn * percent + bone.data.rotation);
}
}

// ---- Mixes

AnimationStateData::AnimationStateData(const SkeletonData& skeletonData) : m_SkeletonData(skeletonData) {}

AnimationStateData::~AnimationStateData() = default;

// Pairs are matched by pointer and have a direction: a mix set from one animation to another says
// nothing about the way back. Setting a pair again replaces its duration, so a pair is stored at
// most once.
void AnimationStateData::SetMix(const Animation* from, const Animation* to, float duration)
{
    for (auto& mix : m_Mixes) {
        if (mix.first.first == from && mix.first.second == to) {
            mix.second = duration;
            return;
        }
    }
    m_Mixes.push_back({{from, to}, duration});
}

// Stores nothing and returns false when either name is not found.
bool AnimationStateData::SetMix(std::string_view fromName, std::string_view toName, float duration)
{
    const Animation* from = m_SkeletonData.FindAnimation(fromName);
    const Animation* to = m_SkeletonData.FindAnimation(toName);
    if (!from || !to)
        return false;
    SetMix(from, to, duration);
    return true;
}

// A pair that was not set falls back to defaultMix as it stands at the time of the call, so
// changing the default affects entries created afterwards.
float AnimationStateData::GetMix(const Animation* from, const Animation* to) const
{
    for (const auto& mix : m_Mixes) {
        if (mix.first.first == from && mix.first.second == to)
            return mix.second;
    }
    return defaultMix;
}

// ---- Entries

float TrackEntry::GetAnimationTime() const
{
    // A looping entry wraps within the range from animationStart to animationEnd. With a range of
    // 1 to 3, a track time of 5 gives fmod(5, 2) + 1 = 2, and -0.5 gives -0.5 + 2 + 1 = 2.5. An
    // empty range is answered first because fmod by zero is not a number.
    if (loop) {
        const float duration = animationEnd - animationStart;
        if (duration == 0)
            return animationStart;
        // Wrapped upward too, so that a negative time scale plays the loop backwards.
        float time = std::fmod(trackTime, duration);
        if (time < 0)
            time += duration;
        return time + animationStart;
    }
    // Without looping the time stops at either end of the range. Playing backwards from track time
    // 0 therefore stays at animationStart.
    return std::max(std::min(trackTime + animationStart, animationEnd), animationStart);
}

// ---- The state

struct AnimationState::Impl
{
    // The entry pointer must stay valid until its notification is handed out, so entries that
    // leave the state are deleted while draining and not where they are unhooked. The event is
    // null for types other than Event.
    struct Notification
    {
        EventType type;
        TrackEntry* entry;
        Event* event;
    };

    explicit Impl(AnimationState& owner) : state(owner) {}

    AnimationState& state;
    // What an empty entry plays: nothing, so its timelines-free mix goes to the set-up pose.
    Animation emptyAnimation{"<empty>", {}, 0};
    std::vector<Notification> notifications;
    // Set both while notifications are being handed out and while a public call is still at work;
    // in either case a nested Drain returns at once.
    bool draining = false;
    // Raised when an entry starts or ends and lowered by the next Apply, which works out the
    // timeline modes again before using them.
    bool animationsChanged = false;
    // Events fired by the entry being applied.
    std::vector<Event*> events;
    // The properties claimed so far in one pass over the tracks. The first timeline to insert an
    // id owns that property for the pass.
    std::unordered_set<int> propertyIds;
    // A stack used while the modes are worked out: the entries further along the mix than the one
    // being mixed to, the nearest of them on top.
    std::vector<TrackEntry*> mixingTo;

    // -- Notifications

    void Queue(EventType type, TrackEntry* entry, Event* event = nullptr)
    {
        // Start and End are the types that change which entries are applied. An interrupted entry
        // is followed by a Start, and a disposed one was merely waiting in the queue, so neither
        // needs the modes redone by itself.
        notifications.push_back({type, entry, event});
        if (type == EventType::Start || type == EventType::End)
            animationsChanged = true;
    }

    // The entry's own listener hears of it before the state's. Both run while the entry still
    // exists, even for Dispose.
    void Notify(EventType type, TrackEntry* entry, Event* event)
    {
        if (entry->listener)
            entry->listener(state, type, entry, event);
        if (state.listener)
            state.listener(state, type, entry, event);
    }

    void Drain()
    {
        if (draining)
            return;
        draining = true;
        // By index: listeners may queue more while this runs.
        for (std::size_t i = 0; i < notifications.size(); ++i) {
            // Copied out because a listener that queues more can make the vector reallocate, which
            // would leave a reference dangling.
            const Notification notification = notifications[i];
            switch (notification.type) {
            // An entry that was on a track gets End and then Dispose, and is deleted right after.
            // Whatever else is queued for an entry has to come before its End, and pointers to it
            // held elsewhere are dead from here on.
            case EventType::End:
                Notify(EventType::End, notification.entry, nullptr);
                Notify(EventType::Dispose, notification.entry, nullptr);
                delete notification.entry;
                break;
            // An entry that was removed while still waiting behind another did not start, so it
            // gets no End.
            case EventType::Dispose:
                Notify(EventType::Dispose, notification.entry, nullptr);
                delete notification.entry;
                break;
            default:
                Notify(notification.type, notification.entry, notification.event);
                break;
            }
        }
        // Cleared after the loop and not one by one, so that the index stays valid while listeners
        // append.
        notifications.clear();
        draining = false;
    }

    // Drains once the outermost of nested calls is done.
    struct DrainHold
    {
        // Remembers the flag it found. The outermost hold found false, so its destructor drains;
        // one made inside another call or inside a listener found true, puts true back, and its
        // Drain does nothing.
        explicit DrainHold(Impl& owner) : impl(owner), wasDraining(owner.draining) { owner.draining = true; }
        ~DrainHold()
        {
            impl.draining = wasDraining;
            impl.Drain();
        }
        // A copy would restore the flag and drain a second time when destroyed.
        DrainHold(const DrainHold&) = delete;
        DrainHold& operator=(const DrainHold&) = delete;
        Impl& impl;
        bool wasDraining;
    };

    // -- Tracks and entries

    TrackEntry* ExpandToIndex(int index)
    {
        // Returns the track's current entry, or null for an empty track, growing the list with
        // empty tracks as needed. The index must not be negative; Set and Add check that before
        // they call.
        std::vector<TrackEntry*>& tracks = state.m_Tracks;
        if (index < static_cast<int>(tracks.size()))
            return tracks[static_cast<std::size_t>(index)];
        tracks.resize(static_cast<std::size_t>(index) + 1, nullptr);
        return nullptr;
    }

    // The state owns the entry from here: it is deleted by Drain after its End or Dispose, or by
    // FreeAll. The animation must not be null, as its duration is read.
    TrackEntry* NewEntry(int trackIndex, const Animation* animation, bool loop, const TrackEntry* last)
    {
        auto* entry = new TrackEntry();
        entry->trackIndex = trackIndex;
        entry->animation = animation;
        entry->loop = loop;
        entry->animationEnd = animation->GetDuration();
        // With no end of its own, an entry plays on, looping or holding its last pose, until
        // something replaces or clears it.
        entry->trackEnd = std::numeric_limits<float>::max();
        // The mix is looked up from the entry directly before it. Without one there is nothing to
        // mix from and the duration is 0.
        entry->mixDuration = last ? state.m_Data.GetMix(last->animation, animation) : 0;
        return entry;
    }

    // Drops what waits behind the entry but leaves the entry itself alone. The links between the
    // dropped entries can be followed here because their deletion waits for the drain.
    void DisposeNext(TrackEntry* entry)
    {
        for (TrackEntry* next = entry->next; next; next = next->next)
            Queue(EventType::Dispose, next);
        entry->next = nullptr;
    }

    // Puts an entry on the track and makes the one it replaces the start of its mixing chain, so
    // several quick changes build a list from newest to oldest. With interrupt false the caller
    // has already reported the interruption.
    void SetCurrent(int index, TrackEntry* current, bool interrupt)
    {
        TrackEntry* from = ExpandToIndex(index);
        state.m_Tracks[static_cast<std::size_t>(index)] = current;
        if (from) {
            if (interrupt)
                Queue(EventType::Interrupt, from);
            current->mixingFrom = from;
            current->mixTime = 0;
            // An entry interrupted while still mixing in leaves from the part it had reached.
            if (from->mixingFrom && from->mixDuration > 0)
                current->interruptAlpha *= std::min(1.0f, from->mixTime / from->mixDuration);
            // Mixing out starts its own rotation directions.
            from->timelinesRotation.clear();
        }
        // Queued after Interrupt, so listeners hear that the old entry was cut off before they
        // hear that the new one began.
        Queue(EventType::Start, current);
    }

    // Replaces whatever plays on the track and drops what was queued behind it. Returns null,
    // changing nothing, for a null animation or a negative track.
    TrackEntry* Set(int trackIndex, const Animation* animation, bool loop)
    {
        if (!animation || trackIndex < 0)
            return nullptr;
        bool interrupt = true;
        TrackEntry* current = ExpandToIndex(trackIndex);
        if (current) {
            if (current->nextTrackLast == -1) {
                // Never applied: nothing of it is on the skeleton to mix from.
                state.m_Tracks[static_cast<std::size_t>(trackIndex)] = current->mixingFrom;
                // The unapplied entry is taken out as if it had not been there: the track goes
                // back to the entry it was going to mix from, and that one becomes the predecessor
                // of the new entry, for the mix lookup too. It was already told of its
                // interruption when it was replaced the first time, hence interrupt is cleared.
                Queue(EventType::Interrupt, current);
                Queue(EventType::End, current);
                DisposeNext(current);
                current = current->mixingFrom;
                interrupt = false;
            } else {
                DisposeNext(current);
            }
        }
        TrackEntry* entry = NewEntry(trackIndex, animation, loop, current);
        SetCurrent(trackIndex, entry, interrupt);
        return entry;
    }

    // Puts an entry at the end of the track's queue. The delay is in the track time of the entry
    // before it; a delay of zero or less is turned into one counted from that entry's end.
    TrackEntry* Add(int trackIndex, const Animation* animation, bool loop, float delay,
                    std::optional<float> mixDuration)
    {
        if (!animation || trackIndex < 0)
            return nullptr;
        TrackEntry* last = ExpandToIndex(trackIndex);
        while (last && last->next)
            last = last->next;
        // A mix duration passed in replaces the looked-up one here, before the delay is worked
        // out, because that subtracts it.
        TrackEntry* entry = NewEntry(trackIndex, animation, loop, last);
        if (mixDuration)
            entry->mixDuration = *mixDuration;
        // On an empty track the entry becomes current at once and its delay is a plain countdown,
        // which Update runs down and Apply waits for.
        if (!last) {
            SetCurrent(trackIndex, entry, true);
            entry->delay = std::max(delay, 0.0f);
            return entry;
        }
        last->next = entry;
        if (delay <= 0) {
            // Measured from the start of the previous entry: the end of its current loop, or its end (at once
            // when it is past it), less the mix, but never earlier than now.
            const float duration = last->animationEnd - last->animationStart;
            float ends = 0;
            // For a looping entry 2 seconds long at track time 3, the current loop ends at 2 * (1
            // + 1) = 4. With a mix of 0.5 and a delay of 0 the next entry starts at 3.5. Without
            // looping, at track time 5, the end counts as 5; less the mix that is 4.5, which the
            // limit below raises to 5, so it starts at once.
            if (duration != 0) {
                ends = last->loop ? duration * (1 + std::floor(std::max(last->trackTime, 0.0f) / duration))
                                  : std::max(duration, last->trackTime);
            }
            delay = std::max(delay + ends - entry->mixDuration, std::max(last->trackTime, 0.0f));
        }
        entry->delay = delay;
        return entry;
    }

    // Empties the track without mixing out. The current entry and the ones it mixes from get End,
    // the waiting ones only Dispose. The skeleton is not touched, so the pose last applied stays
    // on it.
    void Clear(int trackIndex)
    {
        std::vector<TrackEntry*>& tracks = state.m_Tracks;
        if (trackIndex < 0 || trackIndex >= static_cast<int>(tracks.size()))
            return;
        TrackEntry* current = tracks[static_cast<std::size_t>(trackIndex)];
        if (!current)
            return;
        Queue(EventType::End, current);
        DisposeNext(current);
        // The links are cut while walking, so an entry handed to a listener no longer points to
        // one that may already be deleted.
        for (TrackEntry* entry = current; entry->mixingFrom;) {
            TrackEntry* from = entry->mixingFrom;
            Queue(EventType::End, from);
            entry->mixingFrom = nullptr;
            entry = from;
        }
        tracks[static_cast<std::size_t>(trackIndex)] = nullptr;
    }

    // -- Update

    // True when every entry current mixes from is done mixing.
    bool UpdateMixingFrom(TrackEntry& to, float delta)
    {
        TrackEntry* from = to.mixingFrom;
        if (!from)
            return true;
        // The older part of the chain goes first: it may unhook entries from it, and the relinking
        // below copies the link it leaves.
        const bool finished = UpdateMixingFrom(*from, delta);
        // The times of the last apply become the start of the span the next one covers. Calling
        // Update twice without an Apply between leaves them as they were, so no events are
        // skipped.
        from->animationLast = from->nextAnimationLast;
        from->trackLast = from->nextTrackLast;
        // A from entry is applied at least once before it goes, and stays until it no longer contributes (a
        // zero-length mix is a single frame).
        if (to.mixTime > 0 && to.mixTime >= to.mixDuration) {
            if (from->totalAlpha == 0 || to.mixDuration == 0) {
                // Takes the finished entry out of the middle of the chain. The interruptAlpha it
                // held for its own predecessor moves along with the link, so that one keeps its
                // weight.
                to.mixingFrom = from->mixingFrom;
                to.interruptAlpha = from->interruptAlpha;
                Queue(EventType::End, from);
            }
            // Reports the state of the older entries, not plain true: while one of them is still
            // mixing, an entry that holds a property at full alpha has to stay under it.
            return finished;
        }
        // An outgoing entry keeps playing while it fades, at its own speed.
        from->trackTime += delta * from->timeScale;
        // Mix time runs on the state's clock only, forward whatever the time scales' signs.
        to.mixTime += std::fabs(delta);
        return false;
    }

    // Advances the times only; nothing reaches the skeleton until Apply. Entries are started and
    // ended here, from the times the last Apply recorded.
    void Update(float delta)
    {
        delta *= state.timeScale;
        std::vector<TrackEntry*>& tracks = state.m_Tracks;
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            TrackEntry* current = tracks[i];
            if (!current)
                continue;
            current->animationLast = current->nextAnimationLast;
            current->trackLast = current->nextTrackLast;
            float currentDelta = delta * current->timeScale;
            if (current->delay > 0) {
                // A delay counts down in seconds whichever way the entry plays.
                current->delay -= std::fabs(currentDelta);
                if (current->delay > 0)
                    continue;
                // The part of the step left after the delay ran out is played at once: a delay of
                // 0.1 and a step of 0.25 leave -0.15 in delay, so the entry advances by 0.15, or
                // by -0.15 when it plays backwards.
                currentDelta = Sign(currentDelta) * -current->delay;
                current->delay = 0;
            }
            TrackEntry* next = current->next;
            if (next) {
                // The next entry takes over once its delay has passed, keeping the time it overran.
                const float nextTime = current->trackLast - next->delay;
                if (nextTime >= 0) {
                    // Apply skips a current entry that still has a delay, so it is cleared before
                    // the entry takes over.
                    next->delay = 0;
                    // The overrun is in the old entry's track time and is turned back into
                    // seconds: 0.5 at a time scale of 2 is 0.25 seconds. With a step of 0.1 the
                    // next entry starts at 0.35 times its own time scale. A time scale of 0 has no
                    // such conversion, so the overrun counts as none.
                    const float overrun = current->timeScale == 0 ? 0 : nextTime / current->timeScale;
                    next->trackTime = (overrun + delta) * next->timeScale;
                    // Both this step and the mix times below are taken here because the continue
                    // skips the code that would otherwise do them.
                    current->trackTime += currentDelta;
                    // Unhooked before the switch: the old entry stays alive in the mixing chain,
                    // and the new one must be reached from the track alone.
                    current->next = nullptr;
                    SetCurrent(static_cast<int>(i), next, true);
                    for (TrackEntry* to = next; to->mixingFrom; to = to->mixingFrom)
                        to->mixTime += std::fabs(delta);
                    continue;
                }
            } else if (current->trackLast >= current->trackEnd && !current->mixingFrom) {
                // The test uses the time of the last apply, not the current one, so the entry has
                // been applied once at or past its end before it is removed.
                tracks[i] = nullptr;
                Queue(EventType::End, current);
                DisposeNext(current);
                continue;
            }
            if (current->mixingFrom && UpdateMixingFrom(*current, delta)) {
                // The whole chain ends together. The link is read again after the update, which
                // may have emptied it; then the loop has nothing to do.
                TrackEntry* from = current->mixingFrom;
                current->mixingFrom = nullptr;
                for (; from; from = from->mixingFrom)
                    Queue(EventType::End, from);
            }
            current->trackTime += currentDelta;
        }
    }

    // -- Apply

    void AnimationsChanged()
    {
        // Tracks claim properties in index order, the same order in which Apply goes through them,
        // so a lower track is first and higher ones mix over what it left.
        animationsChanged = false;
        propertyIds.clear();
        for (TrackEntry* entry : state.m_Tracks) {
            if (entry)
                SetTimelineModes(*entry, nullptr);
        }
    }

    // The oldest entry a track mixes from claims a property first.
    void SetTimelineModes(TrackEntry& entry, TrackEntry* to)
    {
        // In a chain where C mixes from B and B from A, A is handled with B as its target and C on
        // the stack. The entry mixed to is pushed only when there is one, so the current entry's
        // own from entry sees an empty stack.
        if (entry.mixingFrom) {
            if (to)
                mixingTo.push_back(to);
            SetTimelineModes(*entry.mixingFrom, &entry);
            if (to)
                mixingTo.pop_back();
        }
        const auto& timelines = entry.animation->GetTimelines();
        entry.timelineData.assign(timelines.size(), kSubsequent);
        entry.timelineDipMix.assign(timelines.size(), nullptr);
        for (std::size_t i = 0; i < timelines.size(); ++i) {
            const int id = timelines[i]->GetPropertyId();
            if (!propertyIds.insert(id).second)
                continue;
            // Nothing takes the property over, so it fades back to the set-up pose with the mix.
            if (!to || !HasTimeline(*to, id)) {
                entry.timelineData[i] = kFirst;
                continue;
            }
            // Fading both sides would sag. With a set-up rotation of 0 and both entries keying 40,
            // halfway through the outgoing one would give 20 and the incoming one 30; held at full
            // alpha, the outgoing one gives 40 and the incoming one keeps it there.
            entry.timelineData[i] = kDip;
            for (auto later = mixingTo.rbegin(); later != mixingTo.rend(); ++later) {
                // Entries that key the property carry the hold on. The nearest one that lacks it
                // decides, and the search stops there; if that one has no mix duration there is
                // nothing to fade with and the hold stays.
                if (HasTimeline(**later, id))
                    continue;
                if ((*later)->mixDuration > 0) {
                    entry.timelineData[i] = kDipMix;
                    entry.timelineDipMix[i] = *later;
                }
                break;
            }
        }
    }

    // Two negative scales cancel out and count as forwards.
    bool PlaysBackwards(const TrackEntry& entry) const { return state.timeScale * entry.timeScale < 0; }

    // Pose timelines are applied whichever way time runs; event timelines change no pose here and
    // are kept back entirely when fireEvents is false.
    void ApplyTimeline(const TrackEntry& entry, Timeline& timeline, Skeleton& skeleton, float animationLast,
                       float animationTime, bool fireEvents, float alpha, MixPose pose,
                       MixDirection direction)
    {
        if (timeline.GetType() != TimelineType::Event) {
            timeline.Apply(skeleton, animationLast, animationTime, nullptr, alpha, pose, direction);
            return;
        }
        if (!fireEvents)
            return;
        if (!PlaysBackwards(entry)) {
            timeline.Apply(skeleton, animationLast, animationTime, &events, alpha, pose, direction);
        } else if (animationLast != -1) {
            // Backwards, the events passed lie between now and the last time; swapped, a loop crossed
            // backwards reads as one crossed forwards.
            timeline.Apply(skeleton, animationTime, animationLast, &events, alpha, pose, direction);
        }
    }

    // Mixes from the shortest way on the first frame of a mix and then keeps turning the same way, so a
    // target rotation that crosses the far side does not flip the mix around.
    void ApplyRotateTimeline(RotateTimeline& timeline, Skeleton& skeleton, float time, float alpha,
                             MixPose pose, std::vector<float>& rotations, std::size_t i, bool firstFrame)
    {
        // Each rotate timeline has two floats in rotations: at i the total turn of the mix, which
        // may exceed half a turn, and at i + 1 the wrapped difference of the last frame.
        if (firstFrame)
            rotations[i] = 0;
        // At full alpha the direction makes no difference to the result, so the key is applied
        // directly and the remembered turn is not updated.
        if (alpha == 1) {
            timeline.Apply(skeleton, 0, time, nullptr, 1, pose, MixDirection::In);
            return;
        }
        if (timeline.frames.empty())
            return;
        Bone& bone = *skeleton.bones[static_cast<std::size_t>(timeline.boneIndex)];
        // Before the first key the timeline has no value yet: the set-up rotation is restored when
        // this entry owns the property, and otherwise the pose stays as earlier entries left it.
        if (time < timeline.frames[0]) {
            if (pose == MixPose::Setup)
                bone.rotation = bone.data.rotation;
            return;
        }
        const float target = KeyedRotation(timeline, bone, time);
        const float from = pose == MixPose::Setup ? bone.data.rotation : bone.rotation;
        float diff = target - from;
        float total;
        if (diff == 0) {
            // With no difference left the earlier total is kept, so a mix that has come round by a
            // whole turn does not unwind.
            total = rotations[i];
        } else {
            diff = WrapDegrees(diff);
            float lastTotal = firstFrame ? 0 : rotations[i];
            const float lastDiff = firstFrame ? diff : rotations[i + 1];
            const bool positive = diff > 0;
            // The turn goes on in the direction of the remembered total. If the last total was 170
            // and the raw difference grows to 190, it wraps to -170; the sign changed, but 170 is
            // over 90, so the direction stays positive and the code below arrives at -170 + 360 =
            // 190. Half of that is 95, close to the 85 of before, where -85 would flip the bone.
            bool direction = lastTotal >= 0;
            // Crossing 0 (not 180) changes the way to turn; after a whole turn it is one more loop.
            if (Sign(lastDiff) != Sign(diff) && std::fabs(lastDiff) <= 90) {
                if (std::fabs(lastTotal) > 180)
                    lastTotal += 360 * Sign(lastTotal);
                direction = positive;
            }
            // Adds the wrapped difference to the whole turns already made. Crossing from a
            // difference of -10 to 10 with a total of 350 first raises that to 710, and 10 + 710 -
            // 350 gives 370.
            total = diff + lastTotal - std::fmod(lastTotal, 360.0f);
            if (direction != positive)
                total += 360 * Sign(lastTotal);
            rotations[i] = total;
        }
        rotations[i + 1] = diff;
        bone.rotation = WrapDegrees(from + total * alpha);
    }

    // Returns how far the mix into to has come (0..1).
    float ApplyMixingFrom(TrackEntry& to, Skeleton& skeleton, MixPose currentPose)
    {
        // The oldest entry is applied first, the order the timeline modes were worked out for. How
        // far the older mix has come does not matter here, so the inner result is dropped.
        TrackEntry& from = *to.mixingFrom;
        if (from.mixingFrom)
            ApplyMixingFrom(from, skeleton, currentPose);

        float mix;
        if (to.mixDuration == 0) {
            // A single frame that undoes what from set.
            mix = 1;
            currentPose = MixPose::Setup;
        } else {
            mix = std::min(1.0f, to.mixTime / to.mixDuration);
        }
        // The comparisons are strict, so with a threshold of 0 the outgoing entry fires no events
        // and holds no attachments or draw order, even at the very start of the mix.
        const bool fireEvents = mix < from.eventThreshold;
        const bool attachments = mix < from.attachmentThreshold;
        const bool drawOrder = mix < from.drawOrderThreshold;
        const float animationLast = from.animationLast, animationTime = from.GetAnimationTime();
        const auto& timelines = from.animation->GetTimelines();
        // The list is emptied when an entry starts mixing out, which makes this true for the first
        // apply after that and sets the directions afresh.
        const bool firstFrame = from.timelinesRotation.empty();
        if (firstFrame)
            from.timelinesRotation.assign(timelines.size() * 2, 0);

        // With an alpha of 1, an interruptAlpha of 0.25 and the mix half done, held timelines get
        // 0.25 and fading ones 0.125. An entry cut off a quarter of the way in thus leaves from a
        // quarter and not from full strength.
        const float alphaDip = from.alpha * to.interruptAlpha, alphaMix = alphaDip * (1 - mix);
        // Summed up over the timelines applied below. UpdateMixingFrom reads it to see whether the
        // entry still adds anything; an entry without timelines stays at 0.
        from.totalAlpha = 0;
        for (std::size_t i = 0; i < timelines.size(); ++i) {
            Timeline& timeline = *timelines[i];
            MixPose pose = MixPose::Setup;
            float alpha = alphaMix;
            switch (from.timelineData[i]) {
            case kSubsequent:
                pose = currentPose;
                break;
            case kFirst:
                break;
            case kDip:
                alpha = alphaDip;
                break;
            default: {
                const TrackEntry& dipMix = *from.timelineDipMix[i];
                // The fade follows the mix of the later entry that lacks the property, not the mix
                // directly above this entry. The mode is given only where that entry's mix
                // duration was above zero.
                alpha = alphaDip * std::max(0.0f, 1 - dipMix.mixTime / dipMix.mixDuration);
                break;
            }
            }
            // Attachments and draw order cannot be mixed: below the threshold the outgoing keys hold; above
            // it the first entry keying them puts the set-up back.
            MixDirection direction = MixDirection::Out;
            const TimelineType type = timeline.GetType();
            if (type == TimelineType::Attachment || type == TimelineType::DrawOrder) {
                if (type == TimelineType::Attachment ? attachments : drawOrder)
                    direction = MixDirection::In;
                else if (pose != MixPose::Setup)
                    continue;
            }
            from.totalAlpha += alpha;
            if (type == TimelineType::Rotate) {
                ApplyRotateTimeline(static_cast<RotateTimeline&>(timeline), skeleton, animationTime, alpha,
                                    pose, from.timelinesRotation, i * 2, firstFrame);
            } else {
                ApplyTimeline(from, timeline, skeleton, animationLast, animationTime, fireEvents, alpha, pose,
                              direction);
            }
        }
        if (to.mixDuration > 0)
            QueueEvents(from, animationTime);
        // The list is shared by all entries, so it is emptied even when nothing was queued from
        // it; what is left would be credited to the next entry.
        events.clear();
        from.nextAnimationLast = animationTime;
        from.nextTrackLast = from.trackTime;
        return mix;
    }

    // Events of the entry fired this apply, and its completion between those before and after the loop
    // boundary it crossed.
    void QueueEvents(TrackEntry& entry, float animationTime)
    {
        const float start = entry.animationStart, end = entry.animationEnd;
        const float duration = end - start;
        std::size_t i = 0;
        bool complete;
        if (!PlaysBackwards(entry)) {
            // Forwards, for a 2-second loop starting at 0 that goes from 1.9 to 2.1, an event at
            // 1.95 is at or past 1.9 and goes out first. One at 0.05 stops the loop, Complete is
            // queued since 1.9 > 0.1, and the event at 0.05 follows it.
            const float trackLastWrapped = duration > 0 ? std::fmod(entry.trackLast, duration) : 0;
            for (; i < events.size() && events[i]->time >= trackLastWrapped; ++i) {
                if (events[i]->time <= end)
                    Queue(EventType::Event, &entry, events[i]);
            }
            // Without looping, completion needs the last time to lie before the end, so an entry
            // holding its last pose completes once and not on each apply.
            complete = entry.loop ? duration > 0 && trackLastWrapped > std::fmod(entry.trackTime, duration)
                                  : animationTime >= end && entry.animationLast < end;
        } else {
            // The swapped apply collects the events in forward order; reversed, they are in the
            // order they were passed. Going back from 0.1 to 1.9 in a 2-second loop, the event at
            // 0.05 comes before Complete and the one at 1.95 after it.
            std::reverse(events.begin(), events.end());
            for (; i < events.size() && events[i]->time <= entry.animationLast; ++i) {
                if (events[i]->time >= start)
                    Queue(EventType::Event, &entry, events[i]);
            }
            // Before the first apply there is no earlier time to compare with, so a backwards
            // entry cannot complete on it.
            const bool applied = entry.animationLast != -1;
            // A loop played backwards from 0 completes at -duration, as one played forwards does at duration.
            complete = entry.loop
                           ? applied && duration > 0 &&
                                 std::ceil(entry.trackTime / duration) < std::ceil(entry.trackLast / duration)
                           : applied && animationTime <= start && entry.animationLast > start;
        }
        if (complete)
            Queue(EventType::Complete, &entry);
        for (; i < events.size(); ++i) {
            if (events[i]->time >= start && events[i]->time <= end)
                Queue(EventType::Event, &entry, events[i]);
        }
    }

    bool Apply(Skeleton& skeleton)
    {
        // Has to come before the loop: the modes are indexed by timeline, and an entry started
        // since the last apply has none yet.
        if (animationsChanged)
            AnimationsChanged();
        bool applied = false;
        const std::vector<TrackEntry*>& tracks = state.m_Tracks;
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            TrackEntry* current = tracks[i];
            if (!current || current->delay > 0)
                continue;
            applied = true;
            const MixPose currentPose = i == 0 ? MixPose::Current : MixPose::CurrentLayered;

            // The entry's own alpha, scaled by how far its mix has come. Older entries are applied
            // inside that call, before this one, so that it mixes over their pose.
            float mix = current->alpha;
            if (current->mixingFrom)
                mix *= ApplyMixingFrom(*current, skeleton, currentPose);
            else if (current->trackTime >= current->trackEnd && !current->next)
                mix = 0; // The last apply before the entry ends puts the set-up pose back.

            const float animationLast = current->animationLast, animationTime = current->GetAnimationTime();
            const auto& timelines = current->animation->GetTimelines();
            // At full strength nothing below shows through, so the modes and remembered turns are
            // not needed and each timeline is applied over the set-up pose.
            if (mix == 1) {
                for (const std::unique_ptr<Timeline>& timeline : timelines) {
                    ApplyTimeline(*current, *timeline, skeleton, animationLast, animationTime, true, 1,
                                  MixPose::Setup, MixDirection::In);
                }
            } else {
                const bool firstFrame = current->timelinesRotation.empty();
                if (firstFrame)
                    current->timelinesRotation.assign(timelines.size() * 2, 0);
                for (std::size_t ii = 0; ii < timelines.size(); ++ii) {
                    Timeline& timeline = *timelines[ii];
                    // The comparison relies on the order of the enum: all modes from kFirst on
                    // start from the set-up pose.
                    const MixPose pose = current->timelineData[ii] >= kFirst ? MixPose::Setup : currentPose;
                    if (timeline.GetType() == TimelineType::Rotate) {
                        ApplyRotateTimeline(static_cast<RotateTimeline&>(timeline), skeleton, animationTime,
                                            mix, pose, current->timelinesRotation, ii * 2, firstFrame);
                    } else {
                        ApplyTimeline(*current, timeline, skeleton, animationLast, animationTime, true, mix,
                                      pose, MixDirection::In);
                    }
                }
            }
            // This only queues. Listeners run after the whole Apply, so they cannot change the
            // tracks while this loop walks them.
            QueueEvents(*current, animationTime);
            events.clear();
            // Recorded here and made the last times by the next Update, so applying again without
            // an Update starts from the same last times.
            current->nextAnimationLast = animationTime;
            current->nextTrackLast = current->trackTime;
        }
        return applied;
    }

    // Deletes without notifying anyone. Going along next from the current entry is enough, as an
    // entry loses its next when it starts mixing out; the mixing chain is freed separately. Links
    // are read before the entry holding them is deleted.
    void FreeAll()
    {
        for (TrackEntry* current : state.m_Tracks) {
            if (!current)
                continue;
            for (TrackEntry* next = current->next; next;) {
                TrackEntry* after = next->next;
                delete next;
                next = after;
            }
            for (TrackEntry* entry = current; entry;) {
                TrackEntry* from = entry->mixingFrom;
                delete entry;
                entry = from;
            }
        }
        state.m_Tracks.clear();
    }
};

AnimationState::AnimationState(AnimationStateData& data) : m_Data(data), m_Impl(std::make_unique<Impl>(*this))
{}

// Defined here, where Impl is a complete type, as the unique_ptr needs for deleting it.
AnimationState::~AnimationState()
{
    m_Impl->FreeAll();
}

void AnimationState::Update(float delta)
{
    Impl::DrainHold hold(*m_Impl);
    m_Impl->Update(delta);
}

bool AnimationState::Apply(Skeleton& skeleton)
{
    // The result is worked out before the hold is destroyed, so listeners run with the skeleton
    // fully posed.
    Impl::DrainHold hold(*m_Impl);
    return m_Impl->Apply(skeleton);
}

void AnimationState::ClearTracks()
{
    Impl::DrainHold hold(*m_Impl);
    for (int i = 0; i < GetTrackCount(); ++i)
        m_Impl->Clear(i);
    // The list is emptied before the hold drains, so an animation set by a listener lands in the
    // new list and is not wiped.
    m_Tracks.clear();
}

void AnimationState::ClearTrack(int trackIndex)
{
    Impl::DrainHold hold(*m_Impl);
    m_Impl->Clear(trackIndex);
}

// An unknown name returns null and leaves the track as it was.
TrackEntry* AnimationState::SetAnimation(int trackIndex, std::string_view animationName, bool loop)
{
    const Animation* animation = m_Data.GetSkeletonData().FindAnimation(animationName);
    return animation ? SetAnimation(trackIndex, animation, loop) : nullptr;
}

TrackEntry* AnimationState::SetAnimation(int trackIndex, const Animation* animation, bool loop)
{
    Impl::DrainHold hold(*m_Impl);
    return m_Impl->Set(trackIndex, animation, loop);
}

// The queue is left unchanged when the name is not found.
TrackEntry* AnimationState::AddAnimation(int trackIndex, std::string_view animationName, bool loop,
                                         float delay)
{
    const Animation* animation = m_Data.GetSkeletonData().FindAnimation(animationName);
    return animation ? AddAnimation(trackIndex, animation, loop, delay) : nullptr;
}

TrackEntry* AnimationState::AddAnimation(int trackIndex, const Animation* animation, bool loop, float delay)
{
    Impl::DrainHold hold(*m_Impl);
    return m_Impl->Add(trackIndex, animation, loop, delay, std::nullopt);
}

// Fades the track out. The entry ends at the track time at which its mix is done, so the track
// becomes empty by itself afterwards.
TrackEntry* AnimationState::SetEmptyAnimation(int trackIndex, float mixDuration)
{
    // Set does not drain by itself, and this hold delays the listeners until the mix duration and
    // end below are in place.
    Impl::DrainHold hold(*m_Impl);
    TrackEntry* entry = m_Impl->Set(trackIndex, &m_Impl->emptyAnimation, false);
    if (entry) {
        entry->mixDuration = mixDuration;
        entry->trackEnd = mixDuration;
    }
    return entry;
}

TrackEntry* AnimationState::AddEmptyAnimation(int trackIndex, float mixDuration, float delay)
{
    Impl::DrainHold hold(*m_Impl);
    // The mix duration goes in with the call because a delay of zero or less is worked out from
    // it.
    TrackEntry* entry = m_Impl->Add(trackIndex, &m_Impl->emptyAnimation, false, delay, mixDuration);
    if (entry)
        entry->trackEnd = mixDuration;
    return entry;
}

void AnimationState::SetEmptyAnimations(float mixDuration)
{
    Impl::DrainHold hold(*m_Impl);
    // Goes over a copy because the calls write to the list. The entries in the copy stay alive as
    // the outer hold puts off deletion until the loop is done.
    for (TrackEntry* current : std::vector<TrackEntry*>(m_Tracks)) {
        if (current)
            SetEmptyAnimation(current->trackIndex, mixDuration);
    }
}

// Null stands both for a track outside the list and for an empty one. A current entry may still be
// waiting out its delay.
TrackEntry* AnimationState::GetCurrent(int trackIndex) const
{
    if (trackIndex < 0 || trackIndex >= GetTrackCount())
        return nullptr;
    return m_Tracks[static_cast<std::size_t>(trackIndex)];
}
}
