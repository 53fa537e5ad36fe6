// Text lines on the 4096-unit virtual screen, printed with a print font that the renderer does not
// own, each over a one-unit black shadow.
#pragma once

#include "Plinth/CString.h"
#include "Plinth/Debug/DebugRenderer.h"

#include <vector>

class CFont;

namespace Debug
{
class CDR_Text2D : public IDebugRenderer
{
public:
    static constexpr float kDefaultHeight = 16.0f;
    // Appended lines start at the visible window's top-left corner and step down by this.
    static constexpr float kCursorStart = 1792.0f;
    static constexpr float kLineStep = 20.0f;

    struct SItem
    {
        int32_t group = kFreeGroup;
        CString text;
        float x = 0.0f;
        float y = 0.0f;
        float height = kDefaultHeight;
        // The font's 0..128 levels.
        uint8_t colour[4] = {128, 128, 128, 128};
        uint32_t hAlign = 1;
        uint32_t vAlign = 1;
    };

    CDR_Text2D(CFont* font, uint32_t capacity);
    ~CDR_Text2D() override;

    // A free item among those counted, else the next one below the capacity; null when all are used.
    SItem* AddText(int32_t group, const char* text, float x, float y);
    // A line at the cursor, left and top aligned; the cursor moves one line step down.
    SItem* AppendLine(int32_t group, const char* text);

    // Depth testing is off while the texts print and on again afterwards.
    void Render(int32_t group) override;
    // Also returns the cursor to its start.
    void Clear() override;
    void RemoveGroup(int32_t group) override;

    float GetCursorY() const { return m_CursorY; }

private:
    CFont* m_Font;
    std::vector<SItem> m_Items;
    float m_CursorX = kCursorStart;
    float m_CursorY = kCursorStart;
};
}
