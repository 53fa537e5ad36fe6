// The animated camera controller.
#include "Core/Camera/sh_AnimatedCameraController.h"

#include "Core/Camera/sh_CameraMath_private.h"
#include "Core/Camera/sh_CameraPlanes.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Plinth.h"
#include "Plinth/ViewCamera.h"

#include <algorithm>
#include <string>

namespace KettleCore
{
namespace Camera
{
using Plinth::Animation::CCameraTrack;

// Plays a camera track onto the attached view camera. SetupAnimation loads the track, creates its
// player and stores the first pose; Update moves the player's time and applies the pose found
// there; the offsets subtract the stored pose from the camera's current one. The camera has to be
// attached before SetupAnimation, which otherwise stops after creating the player and leaves the
// initial pose as it was.
AnimatedCameraController::AnimatedCameraController(CViewCamera* camera, const char* trackName)
{
    // This runs Reset, which returns at once because there is no player yet.
    SetViewCamera(camera);
    SetupAnimation(trackName);
}

AnimatedCameraController::~AnimatedCameraController()
{
    ClearAnimation();
}

void AnimatedCameraController::SetupAnimation(const char* name)
{
    ClearAnimation();
    m_AnimationName = name;
    std::string path = name;
    // Without a resource manager the name alone serves as the path.
    if (Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager())
        path = std::string(resources->GetRootPath().CStr()) + name;
    m_Track = CCameraTrack::Load(path.c_str());
    if (!m_Track)
        PLINTH_FATAL("Failed to load camera track \"%s\"", path.c_str());
    m_AnimationLength = CCameraTrack::GetDuration(m_Track);
    m_TrackPlayer = CCameraTrack::CreatePlayer(m_Track);
    if (!m_ViewCamera)
        return;
    m_TrackPlayer->Apply(*m_ViewCamera);
    Update(0.0f);
    // Read back after the player has posed the camera, so the offsets start at zero.
    m_InitialPosition = m_ViewCamera->GetPosition();
    m_InitialLookAtTarget = m_ViewCamera->GetTarget();
    m_InitialUpDirection = m_ViewCamera->GetUp();
    m_InitialFov = m_ViewCamera->GetFov();
    m_ViewCamera->SetNearFar(kNearPlane, kFarPlane);
}

void AnimatedCameraController::ClearAnimation()
{
    // The player goes before the track it was created from. The nulled pointers turn Update and
    // Reset into no-ops until the next SetupAnimation.
    CCameraTrack::DestroyPlayer(m_TrackPlayer);
    m_TrackPlayer = nullptr;
    CCameraTrack::Destroy(m_Track);
    m_Track = nullptr;
}

void AnimatedCameraController::Update(float dt)
{
    if (!m_ViewCamera || !m_TrackPlayer)
        return;
    // Clamped at both ends: on a track of length 2, a dt of 0.5 at time 1.9 stops at 2.0, and a
    // negative dt cannot go below 0.
    m_TrackPlayer->SetTime(std::clamp(m_TrackPlayer->GetTime() + dt, 0.0f, GetTrackLength()));
    m_TrackPlayer->Apply(*m_ViewCamera);
}

void AnimatedCameraController::Reset()
{
    if (!m_TrackPlayer)
        return;
    // Unlike the base class, this takes the pose from the track at time 0, not from the initial
    // pose fields.
    m_TrackPlayer->SetTime(0.0f);
    if (m_ViewCamera)
        m_TrackPlayer->Apply(*m_ViewCamera);
}

Plinth::V4 AnimatedCameraController::GetPositionOffset() const
{
    if (!m_ViewCamera)
        return {0, 0, 0, 0};
    return CameraMath::Sub(m_ViewCamera->GetPosition(), m_InitialPosition);
}

Plinth::V4 AnimatedCameraController::GetLookAtOffset() const
{
    if (!m_ViewCamera)
        return {0, 0, 0, 0};
    return CameraMath::Sub(m_ViewCamera->GetTarget(), m_InitialLookAtTarget);
}

float AnimatedCameraController::GetFovOffset() const
{
    return m_ViewCamera ? m_ViewCamera->GetFov() - m_InitialFov : 0.0f;
}

float AnimatedCameraController::GetTrackLength() const
{
    // Asks the track itself, so it is 0 after ClearAnimation, whereas m_AnimationLength, which
    // IsFinished compares with, keeps its last value.
    return m_Track ? CCameraTrack::GetDuration(m_Track) : 0.0f;
}

float AnimatedCameraController::GetTime() const
{
    return m_TrackPlayer ? m_TrackPlayer->GetTime() : 0.0f;
}
}
}
