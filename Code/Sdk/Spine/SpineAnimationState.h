// Plays animations on tracks over a skeleton: queued entries with delays, mixing from one entry to
// the next, time scales (negative ones play backwards), and notifications to listeners.
#pragma once

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace Spine
{
class Animation;
class AnimationState;
class Event;
class Skeleton;
class SkeletonData;
class TrackEntry;

enum class EventType { Start, Interrupt, End, Complete, Dispose, Event };

// event is set for EventType::Event only. An entry is still readable during its Dispose
// notification and freed right after it.
using AnimationStateListener = void (*)(AnimationState& state, EventType type, TrackEntry* entry, Event* event);

// Mix durations between pairs of animations.
class AnimationStateData
{
public:
    explicit AnimationStateData(const SkeletonData& skeletonData);
    ~AnimationStateData();
    AnimationStateData(const AnimationStateData&) = delete;
    AnimationStateData& operator=(const AnimationStateData&) = delete;

    const SkeletonData& GetSkeletonData() const { return m_SkeletonData; }
    // For pairs without a mix of their own.
    float defaultMix = 0;

    void SetMix(const Animation* from, const Animation* to, float duration);
    // False, changing nothing, when either name is not an animation of the data.
    bool SetMix(std::string_view fromName, std::string_view toName, float duration);
    float GetMix(const Animation* from, const Animation* to) const;

private:
    const SkeletonData& m_SkeletonData;
    std::vector<std::pair<std::pair<const Animation*, const Animation*>, float>> m_Mixes;
};

class TrackEntry
{
public:
    const Animation* animation = nullptr;
    // The entry queued after this one.
    TrackEntry* next = nullptr;
    // The entry this one mixes from, while mixing.
    TrackEntry* mixingFrom = nullptr;
    int trackIndex = 0;
    bool loop = false;
    float eventThreshold = 0, attachmentThreshold = 0, drawOrderThreshold = 0;
    // The part of the animation that plays (seconds of animation time).
    float animationStart = 0, animationEnd = 0;
    // Animation time last applied; -1 before the first apply.
    float animationLast = -1, nextAnimationLast = -1;
    // Seconds before a queued entry starts.
    float delay = 0;
    // Seconds this entry has played (time scale applied).
    float trackTime = 0;
    float trackLast = -1, nextTrackLast = -1;
    // Track time at which the entry is ended.
    float trackEnd = 0;
    float timeScale = 1;
    float alpha = 1;
    float mixTime = 0, mixDuration = 0;
    float interruptAlpha = 1, totalAlpha = 0;
    // Free for the host; a new entry starts with 0 and null.
    float userValue = 0;
    void* userData = nullptr;
    // Called before the state's listener for this entry's notifications.
    AnimationStateListener listener = nullptr;

    // The animation time for the track time: wrapped between start and end when looping, else
    // clamped to the end.
    float GetAnimationTime() const;
    bool IsComplete() const { return trackTime >= animationEnd - animationStart; }
    // Makes rotations mixed from here on take the shortest way again.
    void ResetRotationDirections() { timelinesRotation.clear(); }

    // The state's bookkeeping for mixing.
    std::vector<int> timelineData;
    std::vector<TrackEntry*> timelineDipMix;
    std::vector<float> timelinesRotation;
};

class AnimationState
{
public:
    explicit AnimationState(AnimationStateData& data);
    // Frees every entry without notifications.
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    AnimationStateData& GetData() const { return m_Data; }
    float timeScale = 1;
    void* userData = nullptr;
    AnimationStateListener listener = nullptr;

    // Advances every track by delta (times the state's and each entry's time scale), starts
    // queued entries whose delay has passed and ends finished mixes.
    void Update(float delta);
    // Poses the skeleton from every track; false when no track had anything to apply.
    bool Apply(Skeleton& skeleton);

    void ClearTracks();
    void ClearTrack(int trackIndex);
    // Null, changing nothing, when the data has no animation of that name.
    TrackEntry* SetAnimation(int trackIndex, std::string_view animationName, bool loop);
    TrackEntry* SetAnimation(int trackIndex, const Animation* animation, bool loop);
    // Queued after the track's last entry; a delay of 0 or less starts it when the previous entry
    // completes (less the mix duration), or at once on an empty track.
    TrackEntry* AddAnimation(int trackIndex, std::string_view animationName, bool loop, float delay);
    TrackEntry* AddAnimation(int trackIndex, const Animation* animation, bool loop, float delay);
    // Mixes out to the set-up pose over mixDuration.
    TrackEntry* SetEmptyAnimation(int trackIndex, float mixDuration);
    TrackEntry* AddEmptyAnimation(int trackIndex, float mixDuration, float delay);
    void SetEmptyAnimations(float mixDuration);
    // Null for an empty or unknown track.
    TrackEntry* GetCurrent(int trackIndex) const;
    int GetTrackCount() const { return static_cast<int>(m_Tracks.size()); }

private:
    struct Impl;
    AnimationStateData& m_Data;
    std::vector<TrackEntry*> m_Tracks;
    std::unique_ptr<Impl> m_Impl;
};
}
