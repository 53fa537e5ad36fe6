// The input system: a table of input slots per controller sampled once per frame through callbacks,
// the binding sets that turn slot states and other conditions into actions, and the listeners that
// receive each frame's mapped input. One pointer cursor per controller follows the primary touch.
// Main thread only; every callback runs synchronously inside Update or Flush.
#pragma once

#include "Framework/Core/Script/Lua/ovFunction.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvane
{
class CInputBindingSet;
class CMappedInput;
class CPointerCursor;

class CInputSystem
{
public:
    static constexpr int kControllerCount = 4;
    static constexpr int kSlotCount = 256;

    using StateCallback = FunctionBase<bool>;
    using ValueCallback = FunctionBase<float>;
    using Listener = FunctionBase<void, CMappedInput&>;

    struct Slot
    {
        bool previousPressed = false;
        bool currentPressed = false;
        float value = 0.0f;
        // Seconds the slot has been pressed without a break; 0 while released.
        float heldTime = 0.0f;
        // A slot without a state callback is not sampled.
        std::unique_ptr<StateCallback> stateCallback;
        std::unique_ptr<ValueCallback> valueCallback;
    };

    // When the controller's state was last taken afresh: Flush clears the flag and stamps both
    // times with the seconds since the timer started, as the destructor does.
    struct ControllerTiming
    {
        bool flag = false;
        float times[2] = {0.0f, 0.0f};
    };

    // The bit of an attached object's flags that a pending flag value is handed into.
    static constexpr uint32_t kAttachedFlagBit = 1u << 1;

    CInputSystem();
    ~CInputSystem();
    CInputSystem(const CInputSystem&) = delete;
    CInputSystem& operator=(const CInputSystem&) = delete;

    // Controller and slot numbers outside 0..3 and 0..255 are fatal in every slot operation.
    // Stores clones of the callbacks (null for none), replacing the slot's previous ones.
    void BindSlot(int controller, int slot, const StateCallback* state, const ValueCallback* value);
    // Pressed states, value, held time and both callbacks back to nothing.
    void ResetSlot(int controller, int slot);
    // Pumps the platform once, then takes every slot's present state as both its previous and its
    // current one, so nothing reads as just pressed or released; resets the timings and the
    // cursors. A pending flag stays: it is a value still to be handed over, not a press.
    void Flush();
    // Samples the slots, updates the cursors and hands each pending flag to its cursor's attached
    // object, builds the frame's mapped input from the binding sets in creation order and hands it
    // to each listener in registration order.
    void Update(float dt);

    // The value goes into kAttachedFlagBit of the object attached to the controller's cursor at
    // the next Update, once; the last value set before it wins. Without an attached object then,
    // the value is dropped.
    void SetPendingFlag(int controller, bool value);
    const ControllerTiming& GetTiming(int controller) const;

    CPointerCursor* GetController(int index) const;
    const Slot& GetSlot(int controller, int slot) const;
    // Pressed in this frame and not in the previous one.
    bool WasPressed(int controller, int slot) const;
    // Some sampled slot of the controller was just pressed.
    bool AnyPressed(int controller) const;

    // The system owns the set; it is evaluated every frame until deleted.
    CInputBindingSet* NewBindingSet();
    // Deletes the set; the others keep their order. A set the system does not own is ignored.
    void DeleteBindingSet(CInputBindingSet* set);

    // Stores a clone of the listener. Ids start at 1 and the lowest free id is reused first.
    // A listener must not remove listeners from inside its call.
    uint32_t AddListener(const Listener& listener);
    // Deletes every listener with the id and frees the id.
    void RemoveListener(uint32_t id);

private:
    struct ListenerEntry
    {
        std::unique_ptr<Listener> callable;
        uint32_t id;
    };

    Slot& SlotAt(int controller, int slot);

    struct PendingFlag
    {
        bool value = false;
        bool pending = false;
    };

    Slot m_Slots[kControllerCount][kSlotCount];
    ControllerTiming m_Timings[kControllerCount];
    std::vector<std::unique_ptr<CInputBindingSet>> m_BindingSets;
    std::vector<ListenerEntry> m_Listeners;
    // Cell k belongs to id k + 1.
    std::vector<uint32_t> m_ListenerIdCells;
    std::unique_ptr<CPointerCursor> m_Controllers[kControllerCount];
    PendingFlag m_PendingFlags[kControllerCount];
};
}
