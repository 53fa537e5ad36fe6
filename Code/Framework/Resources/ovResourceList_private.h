// Small helpers over the plain lists of resource pointers that the manager and the background
// loader keep.
#pragma once

#include <algorithm>
#include <vector>

namespace Orvane
{
class CResourceBase;

namespace ResourceLists
{
inline bool Contains(const std::vector<CResourceBase*>& list, const CResourceBase* resource)
{
    return std::find(list.begin(), list.end(), resource) != list.end();
}

inline void EraseFirst(std::vector<CResourceBase*>& list, const CResourceBase* resource)
{
    auto it = std::find(list.begin(), list.end(), resource);
    if (it != list.end())
        list.erase(it);
}

inline void EraseAll(std::vector<CResourceBase*>& list, const CResourceBase* resource)
{
    list.erase(std::remove(list.begin(), list.end(), resource), list.end());
}
}
}
