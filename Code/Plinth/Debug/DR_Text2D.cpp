// Debug text renderer.
#include "Plinth/Debug/DR_Text2D.h"

#include "Plinth/Font.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/SimpleGeometry.h"

namespace Debug
{
namespace
{
// Keeps texts in a fixed pool and prints one group's through a font it shares with others. Adding
// fills a slot and returns it so the caller can adjust size, colour or alignment before Render.
// Render sets the font's state for each item, prints, and flushes once at the end.
constexpr float kShadowAlpha = 128.0f;
constexpr float kShadowOffset = 1.0f;
}

CDR_Text2D::CDR_Text2D(CFont* font, uint32_t capacity)
    : IDebugRenderer(kKindText, capacity), m_Font(font), m_Items(capacity)
{}

CDR_Text2D::~CDR_Text2D() = default;

CDR_Text2D::SItem* CDR_Text2D::AddText(int32_t group, const char* text, float x, float y)
{
    const uint32_t slot = TakeSlot(m_Items);
    if (slot == m_Capacity)
        return nullptr;
    SItem& item = m_Items[slot];
    // A reused slot still holds the previous text's height, colour and alignment, so it goes back
    // to defaults first.
    item = SItem{};
    item.group = group;
    item.text = text ? text : "";
    item.x = x;
    item.y = y;
    return &item;
}

CDR_Text2D::SItem* CDR_Text2D::AppendLine(int32_t group, const char* text)
{
    SItem* item = AddText(group, text, m_CursorX, m_CursorY);
    // When the pool is full the cursor stays put, leaving no gap.
    if (!item)
        return nullptr;
    item->hAlign = CFont::kAlignStart;
    item->vAlign = CFont::kAlignStart;
    m_CursorY += kLineStep;
    return item;
}

void CDR_Text2D::Render(int32_t group)
{
    if (!m_Font)
        return;
    Plinth::Render::DisableDepthTest();
    m_Font->SetShadow(kShadowAlpha, 0.0f, 0.0f, 0.0f, kShadowOffset, kShadowOffset);
    const float lineHeight = m_Font->GetLineHeight();
    m_Font->UpdateScreenScale();
    for (uint32_t i = 0; i < m_Count; ++i) {
        const SItem& item = m_Items[i];
        if (item.group != group)
            continue;
        m_Font->SetAlignment(item.hAlign, item.vAlign);
        // Turns the wanted height into a scale: 16 over a line height of 32 gives 0.5. A zero line
        // height gives 0 instead of a division by zero.
        m_Font->SetGlyphScale(lineHeight != 0.0f ? item.height / lineHeight : 0.0f);
        m_Font->SetColor(item.colour[0], item.colour[1], item.colour[2], item.colour[3]);
        m_Font->SetPosition(item.x, item.y);
        m_Font->Print(item.text.CStr());
    }
    // Prints are placed on the virtual screen.
    sgSetMatrixMode(kSgMatrixScreen);
    m_Font->Flush();
    // The shadow offset returns to zero only after the flush.
    m_Font->SetShadow(kShadowAlpha, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    Plinth::Render::EnableDepthTest();
}

void CDR_Text2D::Clear()
{
    IDebugRenderer::Clear();
    m_CursorX = kCursorStart;
    m_CursorY = kCursorStart;
}

void CDR_Text2D::RemoveGroup(int32_t group)
{
    for (SItem& item : m_Items)
        if (item.group == group)
            item.group = kFreeGroup;
}
}
