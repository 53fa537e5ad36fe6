// The base camera controller: drives one view camera (not owned) from an initial pose that scripts may
// set and that Reset applies. Derived controllers move the camera every frame by their own rule; the
// camera manager updates and resets them. Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Plinth/PlinthMath.h"

class CViewCamera;

namespace Orvane
{
class CMappedInput;
}

namespace KettleCore
{
namespace Camera
{
class CameraController : public Skyhaul::EventHandler, public Orvane::LuaExposed<CameraController>
{
public:
    CameraController();
    // Binds the camera without moving it.
    explicit CameraController(CViewCamera* camera);
    ~CameraController() override;

    static const Orvane::LuaClassDef& GetLuaClassDef();

    // Nothing here: only controllers moved by input read it, and only when their owner passes it.
    virtual void CheckInput(Orvane::CMappedInput& input);
    virtual void Update(float dt);
    // Puts an attached camera at the initial pose and fov.
    virtual void Reset();

    // Stores the camera (not owned) and resets.
    void SetViewCamera(CViewCamera* camera);
    CViewCamera* GetViewCamera() const { return m_ViewCamera; }

    // The setters only store; Reset applies them.
    void SetInitialPosition(const Plinth::V4& position) { m_InitialPosition = position; }
    const Plinth::V4& GetInitialPosition() const { return m_InitialPosition; }
    void SetInitialLookAtTarget(const Plinth::V4& target) { m_InitialLookAtTarget = target; }
    const Plinth::V4& GetInitialLookAtTarget() const { return m_InitialLookAtTarget; }
    void SetInitialUpDirection(const Plinth::V4& up) { m_InitialUpDirection = up; }
    const Plinth::V4& GetInitialUpDirection() const { return m_InitialUpDirection; }
    void SetInitialFov(float fov) { m_InitialFov = fov; }
    float GetInitialFov() const { return m_InitialFov; }

    // The world height seen at p's height, measured from the initial position, across the screen's
    // vertical extent. Needs a camera.
    float GetScreenHeight(const Plinth::V4& p) const;

protected:
    Plinth::V4 m_InitialPosition{1.0f, 0.0f, 2.0f, 0.0f};
    Plinth::V4 m_InitialLookAtTarget{0.0f, 0.0f, 0.0f, 0.0f};
    Plinth::V4 m_InitialUpDirection{0.0f, 1.0f, 0.0f, 0.0f};
    float m_InitialFov = 0.7853982f;
    CViewCamera* m_ViewCamera = nullptr;
};
}
}
