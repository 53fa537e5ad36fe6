// A camera played along a camera track. SetupAnimation loads the track (owned until ClearAnimation or
// destruction) and, with a camera attached, makes the track's first pose the initial pose, so that the
// offsets below say how far the track has moved the camera from where it started. Main thread only.
#pragma once

#include "Core/Camera/sh_CameraController.h"
#include "Plinth/CString.h"
#include "Plinth/PxA_CameraTrack.h"

namespace KettleCore
{
namespace Camera
{
class AnimatedCameraController : public CameraController, public Orvane::LuaExposed<AnimatedCameraController>
{
public:
    AnimatedCameraController() = default;
    // Attaches the camera and sets the track up.
    AnimatedCameraController(CViewCamera* camera, const char* trackName);
    ~AnimatedCameraController() override;
    AnimatedCameraController(const AnimatedCameraController&) = delete;
    AnimatedCameraController& operator=(const AnimatedCameraController&) = delete;

    static const Orvane::LuaClassDef& GetLuaClassDef();

    // Advances the playback time, kept within the track, and poses the camera there.
    void Update(float dt) override;
    // Back to the track's start.
    void Reset() override;

    // The track is read from the resource manager's root path followed by the name. A file that is
    // missing or is no camera track is fatal.
    void SetupAnimation(const char* name);
    void ClearAnimation();

    // The camera's pose less the initial pose; zero without a camera.
    Plinth::V4 GetPositionOffset() const;
    Plinth::V4 GetLookAtOffset() const;
    float GetFovOffset() const;

    // 0 without a track.
    float GetTrackLength() const;
    // 0 without a track.
    float GetTime() const;
    bool IsFinished() const { return GetTime() >= m_AnimationLength; }

private:
    float m_AnimationLength = 1.2f;
    CString m_AnimationName;
    Plinth::Animation::CCameraTrack* m_Track = nullptr;
    Plinth::Animation::CCameraTrack::CPlayer* m_TrackPlayer = nullptr;
};
}
}
