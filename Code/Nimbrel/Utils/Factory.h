// The keyed store of one kind of server record: owns one object per id, builds them from JSON
// entries through its creators (the newest asked first) and tells three lists about each change.
// Listeners get the object and the restored flag (false for reply entries, true for entries the
// module kept itself); the factory keeps ownership, and the object may go with the next reply.
//
// Threads: no lock of its own; every operation runs on the thread that processes replies. The lists
// lock themselves.
#pragma once

#include "Nimbrel/Utils/CallbackList.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <functional>
#include <map>
#include <string>

namespace Nimbrel
{
namespace Utils
{
template <typename T> class Factory
{
public:
    using Creator = std::function<T*(const nlohmann::json&)>;
    using Callbacks = CallbackList<T*, bool>;

    Factory() = default;
    Factory(const Factory&) = delete;
    Factory& operator=(const Factory&) = delete;
    // Deletes the objects without telling the removed list.
    virtual ~Factory()
    {
        for (auto& item : items)
            delete item.second;
        items.clear();
    }

    // A creator returns a new object for an entry of its kind, null for any other entry. It may throw
    // the JSON library's exceptions for an entry that lacks what it needs.
    void AddCreator(Creator creator) { creators.push_front(std::move(creator)); }

    // Stores the first creator's object under the id, replacing an older one (deleted before the
    // updated list hears of the new one). False, with nothing changed, when no creator takes the
    // entry.
    bool Create(const std::string& id, const nlohmann::json& entry, bool restored)
    {
        T* object = nullptr;
        for (const Creator& creator : creators) {
            object = creator(entry);
            if (object != nullptr)
                break;
        }
        if (object == nullptr)
            return false;
        auto it = items.find(id);
        if (it == items.end()) {
            items.emplace(id, object);
            created.Fire(object, restored);
        } else {
            delete it->second;
            it->second = object;
            updated.Fire(object, restored);
        }
        return true;
    }

    // Every object, in id order, goes after the removed list heard of it.
    void Clear()
    {
        for (auto it = items.begin(); it != items.end();) {
            removed.Fire(it->second, false);
            delete it->second;
            it = items.erase(it);
        }
    }

    // Every object whose id is not among the kept ones, in id order, as Clear does.
    void RemoveMissing(const std::deque<std::string>& kept)
    {
        for (auto it = items.begin(); it != items.end();) {
            bool keep = false;
            for (const std::string& id : kept)
                keep = keep || id == it->first;
            if (keep) {
                ++it;
                continue;
            }
            removed.Fire(it->second, false);
            delete it->second;
            it = items.erase(it);
        }
    }

    // Null when no object is stored under the id.
    T* Find(const std::string& id) const
    {
        auto it = items.find(id);
        return it != items.end() ? it->second : nullptr;
    }

    Callbacks& GetAddedCallbacks() { return created; }
    Callbacks& GetUpdatedCallbacks() { return updated; }
    Callbacks& GetRemovedCallbacks() { return removed; }

    Callbacks created;
    Callbacks updated;
    Callbacks removed;
    // Read directly by the game: lookup by id, walk in id order.
    std::map<std::string, T*> items;
    std::deque<Creator> creators;
};
}
}
