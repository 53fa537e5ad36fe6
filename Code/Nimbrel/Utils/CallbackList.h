// The thread-safe list behind every listener list of the client. Entries are held strongly (the list
// keeps the callable alive) or weakly (the caller keeps the token that AddWeak returns), one-shot or
// lasting. Within one Fire every weak entry runs before every strong one, each kind in order of
// addition.
//
// Any thread may add, also from inside a callback of the same list: new entries wait in a pending
// vector under the add lock and take part from the next Fire on. Fire holds the dispatch lock for the
// whole walk, so a second thread firing the same list waits. A callback must not fire the list that
// is calling it.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Nimbrel
{
namespace Utils
{
template <typename... Args> class CallbackList
{
public:
    using Callback = std::function<void(Args...)>;

    CallbackList() = default;
    CallbackList(const CallbackList&) = delete;
    CallbackList& operator=(const CallbackList&) = delete;

    // once: the entry is removed right after its first call; otherwise it stays until Clear.
    void Add(Callback callback, bool once)
    {
        std::lock_guard<std::recursive_mutex> lock(m_AddMutex);
        m_PendingStrong.push_back({std::make_shared<Callback>(std::move(callback)), once});
    }

    // The entry lives as long as the caller keeps the returned token (or a copy of it).
    std::shared_ptr<Callback> AddWeak(Callback callback, bool once)
    {
        auto token = std::make_shared<Callback>(std::move(callback));
        std::lock_guard<std::recursive_mutex> lock(m_AddMutex);
        m_PendingWeak.push_back({token, once});
        return token;
    }

    void Fire(Args... args)
    {
        {
            std::scoped_lock merge(m_AddMutex, m_DispatchMutex);
            Append(m_ActiveStrong, m_PendingStrong);
            Append(m_ActiveWeak, m_PendingWeak);
        }
        std::lock_guard<std::recursive_mutex> lock(m_DispatchMutex);
        for (size_t i = 0; i < m_ActiveWeak.size();) {
            std::shared_ptr<Callback> callback = m_ActiveWeak[i].callback.lock();
            if (!callback || !*callback) {
                m_ActiveWeak.erase(m_ActiveWeak.begin() + i);
                continue;
            }
            (*callback)(args...);
            if (i >= m_ActiveWeak.size())
                break;
            if (m_ActiveWeak[i].once)
                m_ActiveWeak.erase(m_ActiveWeak.begin() + i);
            else
                ++i;
        }
        for (size_t i = 0; i < m_ActiveStrong.size();) {
            // A copy keeps the callable alive even if the callback clears the list.
            std::shared_ptr<Callback> callback = m_ActiveStrong[i].callback;
            if (!callback || !*callback) {
                m_ActiveStrong.erase(m_ActiveStrong.begin() + i);
                continue;
            }
            (*callback)(args...);
            if (i >= m_ActiveStrong.size())
                break;
            if (m_ActiveStrong[i].once)
                m_ActiveStrong.erase(m_ActiveStrong.begin() + i);
            else
                ++i;
        }
    }

    void Clear()
    {
        {
            std::lock_guard<std::recursive_mutex> lock(m_DispatchMutex);
            m_ActiveStrong.clear();
            m_ActiveWeak.clear();
        }
        std::lock_guard<std::recursive_mutex> lock(m_AddMutex);
        m_PendingStrong.clear();
        m_PendingWeak.clear();
    }

private:
    struct StrongEntry
    {
        std::shared_ptr<Callback> callback;
        bool once;
    };
    struct WeakEntry
    {
        std::weak_ptr<Callback> callback;
        bool once;
    };

    template <typename Entry> static void Append(std::vector<Entry>& active, std::vector<Entry>& pending)
    {
        active.insert(active.end(), std::make_move_iterator(pending.begin()),
                      std::make_move_iterator(pending.end()));
        pending.clear();
    }

    std::vector<StrongEntry> m_ActiveStrong;
    std::vector<StrongEntry> m_PendingStrong;
    std::vector<WeakEntry> m_ActiveWeak;
    std::vector<WeakEntry> m_PendingWeak;
    std::recursive_mutex m_DispatchMutex;
    std::recursive_mutex m_AddMutex;
};
}
}
