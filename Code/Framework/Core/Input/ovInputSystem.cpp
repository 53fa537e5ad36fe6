// Slot sampling, binding evaluation and mapped-input dispatch.
#include "Framework/Core/Input/ovInputSystem.h"

#include "Framework/Core/Input/ovInputBindingSet.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Core/Input/ovPointerCursor.h"
#include "Plinth/Plinth.h"
#include "Plinth/Timer.h"

#include <algorithm>

namespace Orvane
{
namespace
{
constexpr uint32_t kIdCellInUse = 0;
constexpr uint32_t kIdCellFree = 1;

void CheckController(int controller)
{
    if (controller < 0 || controller >= CInputSystem::kControllerCount)
        PLINTH_FATAL("Input controller %d out of range", controller);
}

void Stamp(CInputSystem::ControllerTiming& timing)
{
    const float now = Plinth::Timer::GetSeconds();
    timing.times[0] = now;
    timing.times[1] = now;
}

void CheckSlot(int controller, int slot)
{
    CheckController(controller);
    if (slot < 0 || slot >= CInputSystem::kSlotCount)
        PLINTH_FATAL("Input slot %d of controller %d out of range", slot, controller);
}
}

CInputSystem::CInputSystem()
{
    for (int c = 0; c < kControllerCount; ++c)
        m_Controllers[c] = std::make_unique<CPointerCursor>(c);
}

CInputSystem::~CInputSystem()
{
    // A cursor must neither follow the touch nor reach its attached object while it goes away.
    for (auto& cursor : m_Controllers) {
        cursor->Attach(nullptr);
        cursor->StopFollowing();
        cursor->Update(0.0f);
        cursor.reset();
    }
    for (ControllerTiming& timing : m_Timings)
        Stamp(timing);
}

CInputSystem::Slot& CInputSystem::SlotAt(int controller, int slot)
{
    CheckSlot(controller, slot);
    return m_Slots[controller][slot];
}

const CInputSystem::Slot& CInputSystem::GetSlot(int controller, int slot) const
{
    CheckSlot(controller, slot);
    return m_Slots[controller][slot];
}

void CInputSystem::BindSlot(int controller, int slot, const StateCallback* state, const ValueCallback* value)
{
    Slot& s = SlotAt(controller, slot);
    s.stateCallback.reset(state ? state->Clone() : nullptr);
    s.valueCallback.reset(value ? value->Clone() : nullptr);
}

void CInputSystem::ResetSlot(int controller, int slot)
{
    Slot& s = SlotAt(controller, slot);
    s.previousPressed = false;
    s.currentPressed = false;
    s.value = 0.0f;
    s.heldTime = 0.0f;
    s.stateCallback.reset();
    s.valueCallback.reset();
}

void CInputSystem::Flush()
{
    Plinth::Update();
    for (auto& controller : m_Slots) {
        for (Slot& s : controller) {
            const bool pressed = s.stateCallback ? s.stateCallback->Call() : false;
            s.previousPressed = pressed;
            s.currentPressed = pressed;
            s.value = 0.0f;
            s.heldTime = 0.0f;
        }
    }
    for (ControllerTiming& timing : m_Timings) {
        timing.flag = false;
        Stamp(timing);
    }
    for (auto& cursor : m_Controllers)
        cursor->Reset();
}

void CInputSystem::Update(float dt)
{
    for (auto& controller : m_Slots) {
        for (Slot& s : controller) {
            if (s.stateCallback) {
                s.previousPressed = s.currentPressed;
                s.currentPressed = s.stateCallback->Call();
                s.heldTime = s.currentPressed ? s.heldTime + dt : 0.0f;
            }
            if (s.valueCallback)
                s.value = s.valueCallback->Call();
        }
    }
    for (int c = 0; c < kControllerCount; ++c) {
        CPointerCursor& cursor = *m_Controllers[c];
        cursor.Update(dt);
        PendingFlag& flag = m_PendingFlags[c];
        if (!flag.pending)
            continue;
        flag.pending = false;
        if (ICursorAttachment* attached = cursor.GetAttached()) {
            const uint32_t others = attached->GetFlags() & ~kAttachedFlagBit;
            attached->SetFlags(flag.value ? others | kAttachedFlagBit : others);
        }
    }

    CMappedInput input;
    for (const auto& set : m_BindingSets)
        set->Evaluate(input);
    for (size_t i = 0; i < m_Listeners.size(); ++i)
        m_Listeners[i].callable->Call(input);
}

void CInputSystem::SetPendingFlag(int controller, bool value)
{
    CheckController(controller);
    m_PendingFlags[controller] = PendingFlag{value, true};
}

const CInputSystem::ControllerTiming& CInputSystem::GetTiming(int controller) const
{
    CheckController(controller);
    return m_Timings[controller];
}

CPointerCursor* CInputSystem::GetController(int index) const
{
    CheckController(index);
    return m_Controllers[index].get();
}

bool CInputSystem::WasPressed(int controller, int slot) const
{
    const Slot& s = GetSlot(controller, slot);
    return s.currentPressed && !s.previousPressed;
}

bool CInputSystem::AnyPressed(int controller) const
{
    CheckController(controller);
    for (const Slot& s : m_Slots[controller])
        if (s.stateCallback && s.currentPressed && !s.previousPressed)
            return true;
    return false;
}

CInputBindingSet* CInputSystem::NewBindingSet()
{
    m_BindingSets.push_back(std::make_unique<CInputBindingSet>());
    return m_BindingSets.back().get();
}

void CInputSystem::DeleteBindingSet(CInputBindingSet* set)
{
    m_BindingSets.erase(
        std::remove_if(m_BindingSets.begin(), m_BindingSets.end(),
                       [set](const std::unique_ptr<CInputBindingSet>& s) { return s.get() == set; }),
        m_BindingSets.end());
}

uint32_t CInputSystem::AddListener(const Listener& listener)
{
    uint32_t id = 0;
    for (size_t cell = 0; cell < m_ListenerIdCells.size(); ++cell) {
        if (m_ListenerIdCells[cell] == kIdCellFree) {
            m_ListenerIdCells[cell] = kIdCellInUse;
            id = static_cast<uint32_t>(cell + 1);
            break;
        }
    }
    if (id == 0) {
        m_ListenerIdCells.push_back(kIdCellInUse);
        id = static_cast<uint32_t>(m_ListenerIdCells.size());
    }
    m_Listeners.push_back({std::unique_ptr<Listener>(listener.Clone()), id});
    return id;
}

void CInputSystem::RemoveListener(uint32_t id)
{
    m_Listeners.erase(std::remove_if(m_Listeners.begin(), m_Listeners.end(),
                                     [id](const ListenerEntry& entry) { return entry.id == id; }),
                      m_Listeners.end());
    if (id >= 1 && id <= m_ListenerIdCells.size())
        m_ListenerIdCells[id - 1] = kIdCellFree;
}
}
