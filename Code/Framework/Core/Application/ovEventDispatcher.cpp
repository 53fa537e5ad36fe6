// The engine event dispatcher. Slots are walked by index and the count re-read on every step, so
// a handler may add, remove and send while a dispatch runs: removal during a dispatch only empties
// the slot, and the holes are closed once the outermost dispatch has returned.
#include "Framework/Core/Application/ovEventDispatcher.h"

#include <algorithm>
#include <cstring>

namespace Orvane
{
namespace
{
// Keeps the list of handlers that events are delivered to and translates engine event types to
// names and back. SendEvent offers an event to the handlers in slot order, filtered by Reaches,
// until one consumes it. The depth counter it keeps tells RemoveHandler whether slots may be
// moved, and its type stack answers IsDispatching. The name table is indexed by type, so its order
// must follow EEngineEvent.
const char* const kEngineEventNames[kEngineEventCount] = {
    "EventReset",
    "EventAppStateLoaded",
    "EventCamControllerChanged",
    "EventViewportChanged",
    "EventLanguageChanged",
    "EventOrientationChanged",
    "EventFullscreenChanged",
    "EventSystemCursorChanged",
    "EventSoundStatusChanged",
};

bool Reaches(const CEvent& event, IEventHandler& handler)
{
    const uint32_t type = event.GetType();
    // A target id takes precedence: the group mask is then ignored.
    if (event.m_TargetId != 0)
        return handler.GetId() == event.m_TargetId && handler.AcceptsEvent(type);
    // AcceptsEvent is asked before the group test, so every handler it is offered to sees the type.
    if (event.m_GroupMask != 0)
        return handler.AcceptsEvent(type) && handler.InGroup(event.m_GroupMask);
    return handler.AcceptsEvent(type);
}
}

const char* GetEngineEventName(uint32_t type)
{
    return type < kEngineEventCount ? kEngineEventNames[type] : nullptr;
}

int32_t FindEngineEvent(const char* name)
{
    if (!name)
        return -1;
    for (uint32_t type = 0; type < kEngineEventCount; ++type)
        if (std::strcmp(kEngineEventNames[type], name) == 0)
            return static_cast<int32_t>(type);
    return -1;
}

CEventDispatcher::CEventDispatcher() = default;

void CEventDispatcher::FreeHandlers()
{
    // Swapping with an empty vector also gives up the capacity, which clear() would keep.
    std::vector<IEventHandler*>().swap(m_Handlers);
}

void CEventDispatcher::Reset()
{
    CMutexLock lock(m_Mutex);
    m_NextId = 0;
    FreeHandlers();
}

void CEventDispatcher::Clear()
{
    CMutexLock lock(m_Mutex);
    FreeHandlers();
}

void CEventDispatcher::AddHandler(IEventHandler* handler, bool giveNewId)
{
    if (!handler)
        return;
    CMutexLock lock(m_Mutex);
    if (giveNewId)
        handler->SetId(static_cast<int32_t>(m_NextId++));
    if (!handler->HasId())
        return;
    for (IEventHandler* registered : m_Handlers)
        if (registered && (registered == handler || registered->GetId() == handler->GetId()))
            return;
    if (m_Handlers.size() == m_Handlers.capacity())
        m_Handlers.reserve(m_Handlers.capacity() + kGrowthStep);
    m_Handlers.push_back(handler);
}

void CEventDispatcher::RemoveHandler(IEventHandler* handler)
{
    if (!handler)
        return;
    CMutexLock lock(m_Mutex);
    const auto slot = std::find(m_Handlers.begin(), m_Handlers.end(), handler);
    if (slot != m_Handlers.end()) {
        // With no dispatch running, the last handler fills the gap, so the order can change:
        // removing A from A, B, C leaves C, B.
        if (m_DispatchDepth < 1) {
            *slot = m_Handlers.back();
            m_Handlers.pop_back();
        } else {
            *slot = nullptr;
        }
    }
    handler->SetId(IEventHandler::kNoId);
}

void CEventDispatcher::SendEvent(const CEvent& event)
{
    ++m_DispatchDepth;
    m_DispatchStack.push_back(event.GetType());

    // Starts as any value other than kEventConsumed, so that the loop is entered.
    int32_t result = 1;
    for (size_t i = 0; i < m_Handlers.size() && result != kEventConsumed; ++i) {
        IEventHandler* handler = m_Handlers[i];
        if (handler && Reaches(event, *handler))
            result = handler->HandleEvent(event);
    }

    m_DispatchStack.pop_back();
    --m_DispatchDepth;
    if (m_DispatchDepth == 0 && !m_Handlers.empty())
        Compact();
}

void CEventDispatcher::Compact()
{
    CMutexLock lock(m_Mutex);
    for (size_t i = 0; i < m_Handlers.size(); ++i) {
        // Repeats because the entry moved in from the end may be empty too: A, null, B, null
        // becomes A, null, B and then A, B. The size test ends the loop when the empty slot is
        // itself the last.
        while (i < m_Handlers.size() && !m_Handlers[i]) {
            m_Handlers[i] = m_Handlers.back();
            m_Handlers.pop_back();
        }
    }
}

bool CEventDispatcher::IsDispatching(uint32_t type) const
{
    return std::find(m_DispatchStack.begin(), m_DispatchStack.end(), type) != m_DispatchStack.end();
}
}
