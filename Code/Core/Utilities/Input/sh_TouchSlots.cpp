// The touch-slot table over the engine's touch buffer.
#include "Core/Utilities/Input/sh_TouchSlots.h"

#include "Plinth/PlinthInput.h"

#include <cmath>

namespace KettleCore
{
namespace Utilities
{
namespace
{
// Shorter moves are jitter: a slot that moves less has no velocity.
constexpr float kStillDistance = 0.001f;

Vector2 ToVector(const Plinth::Input::TouchVector& v)
{
    return Vector2{v.x, v.y};
}
}

TouchSlots* TouchSlots::GetInstance()
{
    static TouchSlots table;
    return &table;
}

void TouchSlots::Update()
{
    m_Active.clear();
    for (int i = 0; i < kSlotCount; ++i) {
        TouchSlot& slot = m_Slots[i];
        if (Plinth::Input::IsTouchDown(i)) {
            m_Active.push_back(&slot);
            const Vector2 p = ToVector(Plinth::Input::GetTouchPosition(i));
            if (slot.down) {
                slot.delta = Vector2{p.x - slot.current.x, p.y - slot.current.y};
                slot.current = p;
                slot.pressed = false;
                slot.released = false;
                const bool moved = std::hypot(slot.delta.x, slot.delta.y) > kStillDistance;
                slot.velocity = moved ? ToVector(Plinth::Input::GetTouchVelocity(i)) : Vector2{0.0f, 0.0f};
            } else {
                slot.down = true;
                slot.pressed = true;
                slot.released = false;
                slot.start = p;
                slot.current = p;
                slot.index = i;
                slot.delta = Vector2{0.0f, 0.0f};
                slot.velocity = Vector2{0.0f, 0.0f};
            }
        } else if (Plinth::Input::WasTouchReleased(i)) {
            m_Active.push_back(&slot);
            slot.down = false;
            slot.pressed = false;
            slot.released = true;
        } else {
            slot.down = false;
            slot.pressed = false;
            slot.released = false;
        }
    }
}
}
}
