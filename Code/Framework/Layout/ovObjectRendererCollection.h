// The object renderers of one layout renderer, by object type id: ids 0 to 16 in an array, larger
// ids in a map. The collection owns its renderers, so each layout renderer may keep per-renderer
// state. Registered at construction: the dummy (0), sprite (1), animated sprite (2), scene (3),
// graph (5), effect (6), mask (8) and Spine (9) renderers, the debug renderer (three instances, for
// the types 7, 10 and 11), the container renderer (15), which is given this collection and which the
// scene renderer draws embedded layouts with, and the user object renderer (16).
#pragma once

#include <cstdint>
#include <map>

namespace Orvane::Layout
{
class IObjectRenderer;

class CObjectRendererCollection
{
public:
    static constexpr int32_t kArraySize = 17;

    CObjectRendererCollection();
    // Deletes every renderer once.
    ~CObjectRendererCollection();
    CObjectRendererCollection(const CObjectRendererCollection&) = delete;
    CObjectRendererCollection& operator=(const CObjectRendererCollection&) = delete;

    // Takes ownership; the renderer that held the id before is deleted, unless it is the new one
    // or is still registered under another id.
    void Register(int32_t typeId, IObjectRenderer* renderer);
    // Null when none is registered for the id.
    IObjectRenderer* Find(int32_t typeId) const;

private:
    bool IsRegisteredElsewhere(const IObjectRenderer* renderer, int32_t typeId) const;

    IObjectRenderer* m_ByType[kArraySize] = {};
    std::map<int32_t, IObjectRenderer*> m_Renderers;
};
}
