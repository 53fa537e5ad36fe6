// Per-frame and timed callbacks in a list that its owner advances once a frame with the frame time.
// A caller builds a hook (callback, interval, repeat count, or a due time on the wall clock), starts
// it to get an id and may remove it by id. Main thread only; only the id counter is atomic.
//
// A hook fires when the time accumulated since its last firing reaches its interval (what lies beyond
// is dropped); a repeat count of 0 or 1 fires once, n fires n times, and an interval of 0 fires on
// every update. Callbacks may start and remove hooks of the list that runs them: a hook started in a
// callback is first advanced by the next update.
#pragma once

#include "Core/Event/sh_EventHandler.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Skyhaul
{
namespace UpdateHooks
{
using Callback = std::function<void()>;
// Whole seconds since 1970.
using WallClock = std::function<int64_t()>;

struct Record
{
    // May be empty: the hook then fires without calling anything.
    Callback callback;
    // Whole seconds since 1970 on the wall clock; 0: none.
    int64_t dueTime = 0;
    float interval = 0.0f;
    // Seconds accumulated since the last firing.
    float elapsed = 0.0f;
    int32_t repeatCount = 0;
    int32_t id = 0;
    bool removed = false;
};

class Hooks;

// Builds one record for its list.
class Hook
{
public:
    static constexpr int32_t kRepeatForever = 2147483647;

    Hook(Hooks* owner, Callback callback);

    Hook& SetRepeatCount(int32_t count);
    Hook& SetRepeatForever();
    Hook& SetInterval(float seconds);
    // The hook fires once the wall clock reaches the time; the interval is computed from it when the
    // hook starts and again whenever the application is activated.
    Hook& SetDueTime(int64_t secondsSince1970);
    // Adds the record to the list; returns its id.
    int32_t Start();

private:
    Hooks* m_Owner;
    Record m_Record;
};

class Hooks
{
public:
    virtual ~Hooks() = default;
    // Returns the id given to the record (from 1 on).
    virtual int32_t AddHook(Record record) = 0;
    virtual void Update(float dt) = 0;
    // Drops every record; from inside a callback, at the end of the running update.
    virtual void Clear() = 0;
    // The record leaves the list at its next update without firing; an unknown id changes nothing.
    virtual void RemoveHook(int32_t id) = 0;

    Hook MakeHook(Callback callback) { return Hook(this, std::move(callback)); }
};

// The seconds of the system clock.
int64_t SystemWallClock();

// A new single-thread list, owned by the caller.
std::unique_ptr<Hooks> Create(WallClock clock = &SystemWallClock);

namespace Details
{
// Registered with the event bus as "UpdateHooks" for "ACTIVATE_APP", which recomputes the interval of
// every hook with a due time. Must not be destroyed from one of its own callbacks.
class SingleThreadHooks final : public Hooks, public EventHandler
{
public:
    explicit SingleThreadHooks(WallClock clock);
    ~SingleThreadHooks() override;

    int32_t AddHook(Record record) override;
    void Update(float dt) override;
    void Clear() override;
    void RemoveHook(int32_t id) override;
    int32_t HandleEvent(const Orvane::CEvent& event) override;

private:
    // Interval = due time - now, 0 when past; elapsed 0.
    void ScheduleFromDueTime(Record& record, int64_t now) const;
    // True when the record is finished and leaves the list.
    static bool Advance(Record& record, float dt);

    WallClock m_Clock;
    std::atomic<int32_t> m_LastId{0};
    std::vector<Record> m_Active;
    // Added while an update runs; appended to the active records at its end.
    std::vector<Record> m_Pending;
    bool m_Updating = false;
    bool m_ClearAtEnd = false;
};
}
}
}
