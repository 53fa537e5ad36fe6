// The camera manager.
#include "Core/Camera/sh_CameraManager.h"

#include "Core/Camera/sh_CameraController.h"
#include "Core/Camera/sh_CameraRenderer.h"
#include "Plinth/ViewCamera.h"

namespace KettleCore
{
namespace Camera
{
// Keeps the cameras in a list of slots whose index is the id handed to callers. FindFreeSlot
// reuses or appends a slot and FindSlot turns an id back into one; adding, removing, switching and
// lookup are built on these two. A slot's camera pointer decides whether it is free and whether it
// can be switched to, while its controller pointer decides whether it is updated. The constructor
// claims the default slot before any other, because RemoveCamera falls back to it.
struct CameraManager::Slot
{
    int32_t id = -1;
    // Null marks a free slot.
    CViewCamera* camera = nullptr;
    CameraController* controller = nullptr;
    std::unique_ptr<CameraRenderer> renderer;
};

namespace
{
Plinth::V4 Direction(const Plinth::V4& v)
{
    return Plinth::V4{v.x, v.y, v.z, 0.0f};
}
}

CameraManager::CameraManager()
{
    CViewCamera* camera = CViewCamera::GetCurrent();
    if (camera)
        camera->SetNearFar(kNearPlane, kFarPlane);
    // Bound without a reset: the engine's camera keeps its pose until a switch.
    m_DefaultController = std::make_unique<CameraController>(camera);
    // The list is still empty, so this makes slot 0, and m_DefaultCameraId becomes 0.
    Slot* slot = FindFreeSlot();
    slot->camera = camera;
    slot->controller = m_DefaultController.get();
    slot->renderer->SetCamera(camera);
    m_DefaultCameraId = slot->id;
    if (camera) {
        m_DefaultController->SetInitialPosition(Direction(camera->GetPosition()));
        m_DefaultController->SetInitialLookAtTarget(Direction(camera->GetTarget()));
        m_DefaultController->SetInitialUpDirection(Direction(camera->GetUp()));
        m_DefaultController->SetInitialFov(camera->GetFov());
    }
}

CameraManager::~CameraManager()
{
    m_DefaultController.reset();
    while (!m_Slots.empty())
        m_Slots.pop_back();
}

CameraManager::Slot* CameraManager::FindFreeSlot()
{
    // Only setting a camera claims a slot. With slots 0 to 3 and slot 1 emptied, the next
    // AddCamera returns 1, not 4, so an id kept after RemoveCamera can come to name another
    // camera.
    for (const std::unique_ptr<Slot>& slot : m_Slots)
        if (!slot->camera)
            return slot.get();
    auto slot = std::make_unique<Slot>();
    slot->id = static_cast<int32_t>(m_Slots.size());
    slot->renderer = std::make_unique<CameraRenderer>();
    m_Slots.push_back(std::move(slot));
    return m_Slots.back().get();
}

CameraManager::Slot* CameraManager::FindSlot(int32_t id) const
{
    if (id < 0 || id >= static_cast<int32_t>(m_Slots.size()))
        return nullptr;
    // An emptied slot is returned as well, so a caller that needs a camera must test for one.
    return m_Slots[static_cast<size_t>(id)].get();
}

int32_t CameraManager::AddCamera(CViewCamera* camera, CameraController* controller)
{
    Slot* slot = FindFreeSlot();
    slot->camera = camera;
    slot->controller = controller;
    slot->renderer->SetCamera(camera);
    return slot->id;
}

void CameraManager::RemoveCamera(int32_t id)
{
    // Comes before the slot is emptied, so the switch away happens while the slot still holds its
    // camera.
    if (id == m_CurrentCameraId)
        SwitchToCamera(m_DefaultCameraId);
    Slot* slot = FindSlot(id);
    if (!slot)
        return;
    slot->camera = nullptr;
    slot->renderer->SetCamera(nullptr);
    // UpdateControllers tests only this pointer, so leaving it set would keep the removed
    // controller running.
    slot->controller = nullptr;
}

void CameraManager::SwitchToCamera(int32_t id)
{
    Slot* slot = FindSlot(id);
    if (!slot || !slot->camera)
        return;
    CViewCamera::SetCurrent(slot->camera);
    m_CurrentCameraId = id;
    slot->camera->LookAt(Plinth::V3{0.0f, 0.5f, 1.0f}, Plinth::V3{0.0f, 0.0f, -15.0f},
                         Plinth::V3{0.0f, 0.0f, 1.0f});
}

void CameraManager::Reset()
{
    for (const std::unique_ptr<Slot>& slot : m_Slots)
        if (slot->camera && slot->controller)
            slot->controller->Reset();
    SwitchToCamera(m_CartCameraId);
}

void CameraManager::UpdateControllers(float dt)
{
    // Slots that are not current are updated too, so an added controller must stay alive until its
    // slot is emptied.
    for (const std::unique_ptr<Slot>& slot : m_Slots)
        if (slot->controller)
            slot->controller->Update(dt);
}

CameraController* CameraManager::GetCameraController(int32_t id) const
{
    const Slot* slot = FindSlot(id);
    return slot ? slot->controller : nullptr;
}

CViewCamera* CameraManager::GetDefaultCamera() const
{
    const Slot* slot = FindSlot(m_DefaultCameraId);
    return slot ? slot->camera : nullptr;
}
}
}
