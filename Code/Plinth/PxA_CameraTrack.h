// Camera tracks: a track pack (".atp", see PxA_Track.h) whose tracks animate a view camera, and the
// small players that keep a playback position in it and pose a camera at that time.
//
// Tracks by name: "fov" (float, vertical field of view in radians; its span is the pack's
// duration), "focus_distance" (float, optional, unused), "target_distance" (float, from the position
// to the point looked at), "clip_distance" (float, far plane), "pos" (vector) and "rot" (quaternion).
// Tracks of other names are passed over. Main-thread objects.
#pragma once

#include "Plinth/PxA_Track.h"

#include <cstdint>
#include <string>

class CViewCamera;

namespace Plinth::Animation
{
class CCameraTrack
{
public:
    enum ESlot : uint32_t
    {
        SlotFov,
        SlotFocusDistance,
        SlotTargetDistance,
        SlotClipDistance,
        SlotPosition,
        SlotRotation,
        SlotCount
    };

    class CPlayer
    {
    public:
        explicit CPlayer(const CCameraTrack* pack) : m_Pack(pack) {}

        // Clamped to [0, the pack's duration].
        void SetTime(float time);
        float GetTime() const { return m_Time; }
        // Field of view, far plane (the near plane kept) and a look-at from the position along the
        // rotation's negative z axis by the target distance, with the rotation's y axis as up.
        void Apply(CViewCamera& camera);

    private:
        const CCameraTrack* m_Pack;
        float m_Time = 0.0f;
        uint32_t m_Hints[SlotCount] = {};
    };

    // Reads the pack at path (a missing file is fatal "Failed to open \"%s\""). Null, logged with the
    // reason, when it is not a pack of version 0x0100, a track of it cannot be built, it lacks one of
    // "fov", "target_distance", "clip_distance", "pos" and "rot", or one of the six names holds a
    // track of another type. The caller owns the pack and gives it back through Destroy.
    static CCameraTrack* Load(const char* path);
    // Load without the log: the reason goes to *error.
    static CCameraTrack* Load(const char* path, std::string* error);
    // Null is allowed.
    static void Destroy(CCameraTrack* pack);
    // The "fov" track's last key time - first key time.
    static float GetDuration(const CCameraTrack* pack);
    static CPlayer* CreatePlayer(const CCameraTrack* pack);
    // Null is allowed.
    static void DestroyPlayer(CPlayer* player);

    // Null for the optional "focus_distance" when the pack has none.
    const CTrackBase* GetTrack(ESlot slot) const { return m_Tracks[slot]; }

private:
    CCameraTrack() = default;
    ~CCameraTrack();
    CCameraTrack(const CCameraTrack&) = delete;
    CCameraTrack& operator=(const CCameraTrack&) = delete;

    template <class T> const CTrack<T>& Track(ESlot slot) const
    {
        return *static_cast<const CTrack<T>*>(m_Tracks[slot]);
    }

    CTrackBase* m_Tracks[SlotCount] = {};
};
}
