// Engine events: the event record, the handler interface and the application's one dispatcher.
// Dispatch is synchronous and in registration order; a handler may register, unregister and send
// further events while a dispatch is running.
#pragma once

#include "Plinth/Thread.h"

#include <cstdint>
#include <vector>

namespace Orvane
{
// Engine event types; game events take ids from kEngineEventCount on.
enum EEngineEvent : uint32_t
{
    EventReset = 0,
    EventAppStateLoaded = 1,
    EventCamControllerChanged = 2,
    EventViewportChanged = 3,
    EventLanguageChanged = 4,
    EventOrientationChanged = 5,
    EventFullscreenChanged = 6,
    EventSystemCursorChanged = 7,
    EventSoundStatusChanged = 8,
};
constexpr uint32_t kEngineEventCount = 9;

// The name scripts and the game's event bus know an engine event by ("EventReset"...); null for
// a type that is not an engine event.
const char* GetEngineEventName(uint32_t type);
// The engine event of that name (exact, case-sensitive); -1 when there is none.
int32_t FindEngineEvent(const char* name);

class CEvent
{
public:
    struct STarget
    {
        int32_t id;
        uint32_t mask;
    };

    CEvent() = default;
    // Engine events go to everybody (target 0, mask 0) without payload.
    explicit CEvent(uint32_t type, int32_t targetId = 0, uint32_t groupMask = 0, void* payload = nullptr)
        : m_TargetId(targetId), m_GroupMask(groupMask), m_Type(type), m_Payload(payload)
    {}
    virtual ~CEvent() = default;

    uint32_t GetType() const { return m_Type; }
    STarget GetTarget() const { return {m_TargetId, m_GroupMask}; }
    void* GetPayload() const { return m_Payload; }

    // 0: not addressed to one handler; otherwise only the handler with this id gets the event.
    int32_t m_TargetId = 0;
    // 0: no group restriction; otherwise only handlers sharing a bit with it.
    uint32_t m_GroupMask = 0;
    // Every sender sets -1; the dispatcher never reads it.
    int32_t m_Reserved = -1;
    uint32_t m_Type = 0;
    // Opaque to the dispatcher; null for engine events.
    void* m_Payload = nullptr;
};

// HandleEvent's result that ends the dispatch; any other value lets it continue.
constexpr int32_t kEventConsumed = 0;

class IEventHandler
{
public:
    static constexpr int32_t kNoId = -1;

    virtual ~IEventHandler() = default;
    // Returns kEventConsumed to stop the dispatch.
    virtual int32_t HandleEvent(const CEvent& event) = 0;
    // Asked before HandleEvent; false skips this handler.
    virtual bool AcceptsEvent(uint32_t type) = 0;

    int32_t GetId() const { return m_HandlerId; }
    void SetId(int32_t id) { m_HandlerId = id; }
    bool HasId() const { return m_HandlerId != kNoId; }
    bool InGroup(uint32_t mask) const { return (m_GroupMask & mask) != 0; }
    uint32_t GetGroupMask() const { return m_GroupMask; }

protected:
    // kNoId while not registered.
    int32_t m_HandlerId = kNoId;
    // Member of every group unless a subclass narrows it.
    uint32_t m_GroupMask = 0xFFFFFFFFu;
};

// Handlers are not owned; each must unregister before it is destroyed. AddHandler and
// RemoveHandler take the dispatcher's mutex; SendEvent does not and runs on the calling thread
// (the main thread), so registration from other threads must not overlap a dispatch.
class CEventDispatcher
{
public:
    static constexpr uint32_t kGrowthStep = 4;

    CEventDispatcher();
    ~CEventDispatcher() = default;
    CEventDispatcher(const CEventDispatcher&) = delete;
    CEventDispatcher& operator=(const CEventDispatcher&) = delete;

    // Ids start again from 0 and every registration is dropped.
    void Reset();
    // Drops every registration; ids keep counting. Registered handlers keep their ids.
    void Clear();

    // With giveNewId the handler first takes the next id (even if it is then not added). It is
    // added only when it has an id, is not registered yet and no registered handler has its id;
    // otherwise nothing happens.
    void AddHandler(IEventHandler* handler, bool giveNewId);
    // Unregisters the handler and resets its id to -1 (also when it was not registered). During
    // a dispatch its slot is emptied and the array compacted after the outermost dispatch.
    void RemoveHandler(IEventHandler* handler);
    // Handlers added during the dispatch behind the current position are reached by it.
    void SendEvent(const CEvent& event);
    // True while an event of this type is being dispatched at any nesting level.
    bool IsDispatching(uint32_t type) const;

    // Used slots, empty ones of a running dispatch included.
    size_t GetCount() const { return m_Handlers.size(); }
    size_t GetCapacity() const { return m_Handlers.capacity(); }
    IEventHandler* GetHandler(size_t slot) const
    {
        return slot < m_Handlers.size() ? m_Handlers[slot] : nullptr;
    }

private:
    void Compact();
    void FreeHandlers();

    std::vector<IEventHandler*> m_Handlers;
    uint32_t m_NextId = 0;
    int32_t m_DispatchDepth = 0;
    CMutex m_Mutex;
    // One type per running dispatch, innermost last.
    std::vector<uint32_t> m_DispatchStack;
};
}
