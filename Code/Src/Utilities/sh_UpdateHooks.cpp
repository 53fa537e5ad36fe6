// The single-thread hook list. One update walks the active records once, firing and compacting them in
// place; records added meanwhile wait in a second list so that the walk never sees the vector grow.
#include "Src/Utilities/sh_UpdateHooks.h"

#include "Plinth/Plinth.h"

#include <chrono>

namespace Skyhaul
{
namespace UpdateHooks
{
Hook::Hook(Hooks* owner, Callback callback) : m_Owner(owner)
{
    m_Record.callback = std::move(callback);
}

Hook& Hook::SetRepeatCount(int32_t count)
{
    m_Record.repeatCount = count;
    return *this;
}

Hook& Hook::SetRepeatForever()
{
    m_Record.repeatCount = kRepeatForever;
    return *this;
}

Hook& Hook::SetInterval(float seconds)
{
    m_Record.interval = seconds;
    return *this;
}

Hook& Hook::SetDueTime(int64_t secondsSince1970)
{
    m_Record.dueTime = secondsSince1970;
    return *this;
}

int32_t Hook::Start()
{
    return m_Owner->AddHook(m_Record);
}

int64_t SystemWallClock()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::unique_ptr<Hooks> Create(WallClock clock)
{
    return std::make_unique<Details::SingleThreadHooks>(std::move(clock));
}

namespace Details
{
SingleThreadHooks::SingleThreadHooks(WallClock clock) : EventHandler("UpdateHooks"), m_Clock(std::move(clock))
{
    RegisterAsEventHandler();
    SubscribeToEvent("ACTIVATE_APP");
}

SingleThreadHooks::~SingleThreadHooks()
{
    UnregisterAsEventHandler();
}

void SingleThreadHooks::ScheduleFromDueTime(Record& record, int64_t now) const
{
    record.interval = record.dueTime > now ? static_cast<float>(record.dueTime - now) : 0.0f;
    record.elapsed = 0.0f;
}

int32_t SingleThreadHooks::AddHook(Record record)
{
    record.id = ++m_LastId;
    if (record.dueTime != 0)
        ScheduleFromDueTime(record, m_Clock());
    const int32_t id = record.id;
    (m_Updating ? m_Pending : m_Active).push_back(std::move(record));
    return id;
}

bool SingleThreadHooks::Advance(Record& record, float dt)
{
    if (record.removed)
        return true;
    record.elapsed += dt;
    if (record.elapsed < record.interval)
        return false;
    if (record.callback)
        record.callback();
    record.elapsed = 0.0f;
    if (record.repeatCount < 2)
        return true;
    --record.repeatCount;
    return false;
}

void SingleThreadHooks::Update(float dt)
{
    if (m_Active.empty())
        return;
    PLINTH_ASSERT(!m_Updating);
    m_Updating = true;
    // The size is fixed during the walk: callbacks add to the pending list and only mark removals.
    size_t kept = 0;
    for (size_t i = 0; i < m_Active.size(); ++i) {
        if (Advance(m_Active[i], dt))
            continue;
        if (kept != i)
            m_Active[kept] = std::move(m_Active[i]);
        ++kept;
    }
    m_Active.erase(m_Active.begin() + static_cast<std::ptrdiff_t>(kept), m_Active.end());
    if (m_ClearAtEnd) {
        m_Active.clear();
        m_ClearAtEnd = false;
    }
    for (Record& record : m_Pending)
        m_Active.push_back(std::move(record));
    m_Pending.clear();
    m_Updating = false;
}

void SingleThreadHooks::Clear()
{
    m_Pending.clear();
    if (!m_Updating) {
        m_Active.clear();
        return;
    }
    // The running walk still holds the active records: the ones it has yet to reach must not fire, and
    // all of them go once it ends. Hooks started after this call survive.
    for (Record& record : m_Active)
        record.removed = true;
    m_ClearAtEnd = true;
}

void SingleThreadHooks::RemoveHook(int32_t id)
{
    for (std::vector<Record>* list : {&m_Active, &m_Pending})
        for (Record& record : *list)
            if (record.id == id) {
                record.removed = true;
                return;
            }
}

int32_t SingleThreadHooks::HandleEvent(const Orvane::CEvent&)
{
    const int64_t now = m_Clock();
    for (std::vector<Record>* list : {&m_Active, &m_Pending})
        for (Record& record : *list)
            if (record.dueTime != 0)
                ScheduleFromDueTime(record, now);
    return 1;
}
}
}
}
