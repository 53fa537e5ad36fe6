// A pointer cursor: the position of the primary touch steadied for layout space (2 units high,
// origin at the centre, y upwards, x scaled by the viewport's aspect). The input system keeps one
// per controller and updates it once per frame; game screens read the position of controller 0's.
// Main thread only.
#pragma once

#include "Plinth/PlinthMath.h"

#include <cstdint>

namespace Orvane
{
// What a cursor may drive, such as a layout control; the input system keeps one bit of its flags.
class ICursorAttachment
{
public:
    virtual ~ICursorAttachment() = default;
    virtual uint32_t GetFlags() const = 0;
    virtual void SetFlags(uint32_t flags) = 0;
};

class CPointerCursor
{
public:
    enum ESwitch : uint32_t
    {
        SWITCH_SMOOTHING = 1u << 0,
        SWITCH_DEAD_ZONE = 1u << 1,
        SWITCH_FOLLOWING = 1u << 2,
    };
    static constexpr float kSmoothingFactor = 0.5f;
    // 3 units of the 4096-unit virtual screen, whose visible 512 units span 2 layout units.
    static constexpr float kDeadZone = 3.0f * 2.0f / 512.0f;

    // Every cursor follows touch slot 0, whatever its controller.
    explicit CPointerCursor(int controller);

    // Positions back to (0, 0); the switches stay.
    void Reset();
    // Smoothing works per update, not per second: the frame time does not enter the tracking.
    void Update(float dt);
    // Later updates leave every position as it is.
    void StopFollowing();

    // Not owned; null detaches.
    void Attach(ICursorAttachment* object) { m_Attached = object; }
    ICursorAttachment* GetAttached() const { return m_Attached; }

    const Plinth::V2& GetPosition() const { return m_Position; }

private:
    uint32_t m_Switches = SWITCH_SMOOTHING | SWITCH_DEAD_ZONE | SWITCH_FOLLOWING;
    Plinth::V2 m_Position = {0.0f, 0.0f};
    // Normalised device units, y downwards, as last read.
    Plinth::V2 m_Touch = {0.0f, 0.0f};
    Plinth::V2 m_PreviousPosition = {0.0f, 0.0f};
    float m_SmoothingFactor = kSmoothingFactor;
    float m_DeadZone = kDeadZone;
    ICursorAttachment* m_Attached = nullptr;
};
}
