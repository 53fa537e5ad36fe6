// Camera tracks: loading a pack into its six slots and posing a camera.
#include "Plinth/PxA_CameraTrack.h"

#include "Plinth/Log.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/ViewCamera.h"

#include <cstdio>
#include <cstring>

namespace Plinth::Animation
{
namespace
{
// What a slot accepts: the track's name, its value type and whether loading fails without it.
struct SSlotInfo
{
    const char* name;
    uint8_t type;
    bool required;
};

// The order must match ESlot, since the index found here is used directly as the slot in m_Tracks.
// A type changed here must also change in the Track<T> calls of Apply.
constexpr SSlotInfo kSlots[CCameraTrack::SlotCount] = {
    {"fov", kTrackTypeFloat, true},
    {"focus_distance", kTrackTypeFloat, false},
    {"target_distance", kTrackTypeFloat, true},
    {"clip_distance", kTrackTypeFloat, true},
    {"pos", kTrackTypeVector, true},
    {"rot", kTrackTypeQuaternion, true},
};

int FindSlot(const char* name)
{
    for (int i = 0; i < int(CCameraTrack::SlotCount); ++i)
        if (std::strcmp(kSlots[i].name, name) == 0)
            return i;
    // Load takes -1 as a track to pass over, not as an error.
    return -1;
}
}

CCameraTrack* CCameraTrack::Load(const char* path)
{
    std::string error;
    CCameraTrack* pack = Load(path, &error);
    if (pack == nullptr)
        Log("Animation: camera track not loaded: %s\n", error.c_str());
    return pack;
}

// Gathers the tracks in any order, then checks for missing ones.
CCameraTrack* CCameraTrack::Load(const char* path, std::string* error)
{
    // An empty *error means "carry on" for both loops and the final test, so text left from an
    // earlier call would make this load fail.
    error->clear();
    VirtualFileSystem::CFile* file = VirtualFileSystem::OpenOrDie(path);
    uint16_t count = 0;
    std::string reason;
    if (!ReadTrackPackHeader(file, &count, &reason)) {
        VirtualFileSystem::Close(file);
        *error = std::string(path) + ": " + reason;
        return nullptr;
    }
    auto* pack = new CCameraTrack();
    for (uint32_t i = 0; i < count && error->empty(); ++i) {
        char name[kTrackNameSize];
        uint8_t type = 0;
        CTrackBase* track = ReadTrack(file, &type, name, &reason);
        if (track == nullptr) {
            char text[64];
            std::snprintf(text, sizeof text, "failed to load track %u of ", i);
            *error = text + std::string(path) + ": " + reason;
            break;
        }
        const int slot = FindSlot(name);
        // This check is what lets Track<T> cast a slot's track without looking at its type.
        if (slot >= 0 && type != kSlots[slot].type) {
            char text[64];
            std::snprintf(text, sizeof text, "\" is of type %u, not %u", unsigned(type),
                          unsigned(kSlots[slot].type));
            *error = std::string(path) + ": track \"" + name + text;
        }
        // A second track of a name already filled is passed over like an unknown one.
        if (slot >= 0 && error->empty() && pack->m_Tracks[slot] == nullptr)
            pack->m_Tracks[slot] = track;
        else
            delete track;
    }
    VirtualFileSystem::Close(file);
    // Can only run after the whole pack was read, because a required track may come last.
    for (int slot = 0; slot < int(SlotCount) && error->empty(); ++slot)
        if (kSlots[slot].required && pack->m_Tracks[slot] == nullptr)
            *error = std::string(path) + ": no \"" + kSlots[slot].name + "\" track";
    if (!error->empty()) {
        // Also deletes the tracks already placed in slots.
        Destroy(pack);
        return nullptr;
    }
    return pack;
}

// Optional slots may be null, which delete accepts.
CCameraTrack::~CCameraTrack()
{
    for (CTrackBase* track : m_Tracks)
        delete track;
}

void CCameraTrack::Destroy(CCameraTrack* pack)
{
    delete pack;
}

// "fov" is required, so its slot is filled in every pack that Load returns.
float CCameraTrack::GetDuration(const CCameraTrack* pack)
{
    return pack->m_Tracks[SlotFov]->GetDuration();
}

// The player keeps only a pointer, so the pack must outlive it; the caller ends the player through
// DestroyPlayer.
CCameraTrack::CPlayer* CCameraTrack::CreatePlayer(const CCameraTrack* pack)
{
    return new CPlayer(pack);
}

void CCameraTrack::DestroyPlayer(CPlayer* player)
{
    delete player;
}

// The duration is asked for at each call. Setting the time does not move a camera; that takes a
// call of Apply.
void CCameraTrack::CPlayer::SetTime(float time)
{
    const float duration = GetDuration(m_Pack);
    if (time <= 0.0f)
        m_Time = 0.0f;
    else if (time >= duration)
        m_Time = duration;
    else
        m_Time = time;
}

// Reads the five required tracks at the stored time, each with its own hint, and leaves the
// optional one out, so no slot used here can be null.
void CCameraTrack::CPlayer::Apply(CViewCamera& camera)
{
    const float t = m_Time;
    const float fov = m_Pack->Track<float>(SlotFov).Evaluate(t, &m_Hints[SlotFov]);
    const float farPlane = m_Pack->Track<float>(SlotClipDistance).Evaluate(t, &m_Hints[SlotClipDistance]);
    const float d = m_Pack->Track<float>(SlotTargetDistance).Evaluate(t, &m_Hints[SlotTargetDistance]);
    const V3X p = m_Pack->Track<V3X>(SlotPosition).Evaluate(t, &m_Hints[SlotPosition]);
    const Qt q = m_Pack->Track<Qt>(SlotRotation).Evaluate(t, &m_Hints[SlotRotation]);
    camera.SetNearFar(camera.GetNear(), farPlane);
    camera.SetFov(fov);
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    // The z and y axes turned by the rotation, written out as matrix columns; they have unit
    // length only if the quaternion has. For (0, 0, 0, 1) they are (0, 0, 1) and (0, 1, 0).
    const V3 zAxis{2.0f * (x * z + y * w), 2.0f * (y * z - x * w), 1.0f - 2.0f * x * x - 2.0f * y * y};
    const V3 up{2.0f * (x * y - z * w), 1.0f - 2.0f * x * x - 2.0f * z * z, 2.0f * (y * z + x * w)};
    const V3 position{p.x, p.y, p.z};
    // The camera looks against its z axis, hence the minus: with no rotation, position (1, 2, 3)
    // and d = 5 the target is (1, 2, -2).
    const V3 target{p.x - d * zAxis.x, p.y - d * zAxis.y, p.z - d * zAxis.z};
    camera.LookAt(position, target, up);
}
}
