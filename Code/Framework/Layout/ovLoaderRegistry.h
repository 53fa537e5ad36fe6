// The list shared by the property and object loader collections: owned loaders under a type id and a
// name, in registration order; the first match wins both lookups, names compared ignoring case.
#pragma once

#include "Plinth/CString.h"

#include <strings.h>

#include <cstdint>
#include <list>
#include <memory>

namespace Orvane::Layout
{
template <typename Loader> class TLoaderRegistry
{
public:
    // Takes ownership; null is ignored.
    void Add(Loader* loader, int32_t type, const char* name)
    {
        if (loader)
            m_Entries.push_back(SEntry{std::unique_ptr<Loader>(loader), type, CString(name ? name : "")});
    }
    Loader* FindByType(int32_t type) const
    {
        for (const SEntry& entry : m_Entries) {
            if (entry.type == type)
                return entry.loader.get();
        }
        return nullptr;
    }
    // Null for a null name.
    Loader* FindByName(const char* name) const
    {
        if (!name)
            return nullptr;
        for (const SEntry& entry : m_Entries) {
            if (strcasecmp(entry.name.CStr(), name) == 0)
                return entry.loader.get();
        }
        return nullptr;
    }
    template <typename Visit> void ForEach(Visit visit) const
    {
        for (const SEntry& entry : m_Entries)
            visit(*entry.loader);
    }

private:
    struct SEntry
    {
        std::unique_ptr<Loader> loader;
        int32_t type;
        CString name;
    };

    std::list<SEntry> m_Entries;
};
}
