// Debug line renderer.
#include "Plinth/Debug/DR_Line.h"

#include "Plinth/PxR_RenderState.h"
#include "Plinth/SimpleGeometry.h"

namespace Debug
{
// Stores line segments in a fixed pool and draws one group's lines in a single batch. AddLine
// fills a slot, and Render copies matching items into a vertex array sized at two per item, so
// even a full pool fits.
CDR_Line::CDR_Line(uint32_t capacity)
    : IDebugRenderer(kKindLine, capacity), m_Items(capacity), m_Vertices(size_t(capacity) * 2)
{}

CDR_Line::~CDR_Line() = default;

bool CDR_Line::AddLine(int32_t group, const Plinth::V3& start, const Plinth::V3& end, RGBA colour)
{
    const uint32_t slot = TakeSlot(m_Items);
    // TakeSlot returns the capacity, one past the last slot, when the pool is full.
    if (slot == m_Capacity)
        return false;
    m_Items[slot] = SItem{group, start, end, colour};
    return true;
}

void CDR_Line::Render(int32_t group)
{
    Plinth::Render::SetWorldMatrix(Plinth::M4::MakeIdentity());
    int n = 0;
    for (uint32_t i = 0; i < m_Count; ++i) {
        const SItem& item = m_Items[i];
        if (item.group != group)
            continue;
        m_Vertices[size_t(n++)] = sgVertex(item.start, item.colour);
        m_Vertices[size_t(n++)] = sgVertex(item.end, item.colour);
    }
    if (n == 0)
        return;
    sgBegin();
    sgSetTexture(nullptr);
    sgSetMatrixMode(kSgMatrixWorldViewProjection);
    sgDraw(kSgLines, m_Vertices.data(), n);
    sgEnd();
}

void CDR_Line::RemoveGroup(int32_t group)
{
    // Freed items stay counted; TakeSlot reuses them before the count grows.
    for (SItem& item : m_Items)
        if (item.group == group)
            item.group = kFreeGroup;
}
}
