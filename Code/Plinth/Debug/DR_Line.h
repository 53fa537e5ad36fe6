// Coloured 3D line segments drawn with simple geometry under world x view x projection.
#pragma once

#include "Plinth/Debug/DebugRenderer.h"
#include "Plinth/PlinthMath.h"

#include <vector>

struct sgVertex;

namespace Debug
{
class CDR_Line : public IDebugRenderer
{
public:
    struct SItem
    {
        int32_t group = kFreeGroup;
        Plinth::V3 start;
        Plinth::V3 end;
        RGBA colour{};
    };

    explicit CDR_Line(uint32_t capacity);
    ~CDR_Line() override;

    // Takes the first free item among those counted, else the next one below the capacity. False
    // when every item is in use: the line is dropped.
    bool AddLine(int32_t group, const Plinth::V3& start, const Plinth::V3& end, RGBA colour);

    // The world matrix becomes the identity; no draw is made when the group has no line.
    void Render(int32_t group) override;
    void RemoveGroup(int32_t group) override;

    const std::vector<SItem>& GetItems() const { return m_Items; }

private:
    std::vector<SItem> m_Items;
    std::vector<sgVertex> m_Vertices;
};
}
