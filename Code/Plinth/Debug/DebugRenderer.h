// Immediate-mode debug drawing: a renderer collects primitives while a frame runs, draws those of one
// group on request and is emptied every frame. Main thread only.
#pragma once

#include <cstdint>

namespace Debug
{
class IDebugRenderer
{
public:
    enum EKind : uint32_t
    {
        kKindText = 0,
        kKindLine = 1,
    };
    // The group of an item that was removed; its record may be filled again.
    static constexpr int32_t kFreeGroup = -1;

    IDebugRenderer(uint32_t kind, uint32_t capacity) : m_Kind(kind), m_Capacity(capacity) {}
    virtual ~IDebugRenderer() = default;
    IDebugRenderer(const IDebugRenderer&) = delete;
    IDebugRenderer& operator=(const IDebugRenderer&) = delete;

    // Draws the items of the group among the first GetCount items.
    virtual void Render(int32_t group) = 0;
    virtual void Clear() { m_Count = 0; }
    // Every item of the group becomes free.
    virtual void RemoveGroup(int32_t group) = 0;
    // The flag is the caller's to read: drawing does not look at it.
    virtual void Enable() { m_Enabled = true; }
    virtual void Disable() { m_Enabled = false; }
    virtual void ToggleEnabled() { m_Enabled = !m_Enabled; }

    uint32_t GetKind() const { return m_Kind; }
    bool IsEnabled() const { return m_Enabled; }
    uint32_t GetCapacity() const { return m_Capacity; }
    uint32_t GetCount() const { return m_Count; }

protected:
    // The first free record among the first GetCount items, else the next one; GetCapacity when
    // every record is taken.
    template <typename Items> uint32_t TakeSlot(const Items& items)
    {
        uint32_t slot = m_Count;
        for (uint32_t i = 0; i < m_Count; ++i) {
            if (items[i].group == kFreeGroup) {
                slot = i;
                break;
            }
        }
        if (slot >= m_Capacity)
            return m_Capacity;
        if (slot == m_Count)
            ++m_Count;
        return slot;
    }

    uint32_t m_Kind;
    bool m_Enabled = true;
    uint32_t m_Capacity;
    uint32_t m_Count = 0;
};
}
