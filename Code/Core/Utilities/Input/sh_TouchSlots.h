// The program's table of touch slots: the engine's touch slots 0..5 seen frame by frame, each with
// where it went down, where it is, how far it moved since the last frame and its velocity (layout
// units, y up), its down, pressed and released flags; and the slots that are down or were released
// this frame. Dragging and pinching read it. One table, made on first use and kept until exit;
// Update runs once per frame, after the engine has merged its touches. Main thread only.
#pragma once

#include "Plinth/PlinthMath.h"

#include <array>
#include <cstdint>
#include <vector>

namespace KettleCore
{
namespace Utilities
{
struct TouchSlot
{
    Vector2 start{0.0f, 0.0f};
    Vector2 current{0.0f, 0.0f};
    Vector2 delta{0.0f, 0.0f};
    Vector2 velocity{0.0f, 0.0f};
    bool down = false;
    // Went down, or up, this frame.
    bool pressed = false;
    bool released = false;
    // The slot's number, once it has been used.
    int32_t index = 0;
};

class TouchSlots
{
public:
    static constexpr int kSlotCount = 6;

    static TouchSlots* GetInstance();

    // A released slot keeps its last start, current and delta.
    void Update();

    const std::array<TouchSlot, kSlotCount>& GetSlots() const { return m_Slots; }
    // In slot order; valid until the next Update.
    const std::vector<TouchSlot*>& GetActive() const { return m_Active; }

private:
    TouchSlots() = default;

    std::array<TouchSlot, kSlotCount> m_Slots{};
    std::vector<TouchSlot*> m_Active;
};
}
}
