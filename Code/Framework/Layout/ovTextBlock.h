// A text block: one laid-out piece of attributed text, as text objects, render objects and the game's
// text boxes draw it. Setters only record what changed, by four counters (change, text, layout,
// geometry); once a frame the owner asks the block to bring itself up to date:
//
//     if (block.NeedsUpdate()) block.UpdateLayout();
//     if (!block.HasGeometry() || block.NeedsGeometry()) { block.ReleaseGeometry(); block.BuildGeometry(); }
//     if (block.HasGeometry()) block.Draw(transform, tint);
//
// so that an unchanged text costs one draw of prepared geometry. A layout that took glyph images is
// redone when the glyph cache is emptied (its generation moves); one of sprites only is not. A glyph
// cache too full for the text keeps the previous layout and tries again on the next update.
//
// Pixels, x right, y down; the block's rectangle is the first container of its layout. The caret is a
// solid bar before a cluster (after the last one until placed otherwise). Needs the text system for
// layout and its GL context for geometry. Main thread only.
#pragma once

#include "Plinth/PlinthMath.h"
#include "Plinth/TextView/AttributedText.h"
#include "Plinth/TextView/LayoutResult.h"
#include "Plinth/TextView/LayoutSettings.h"
#include "Plinth/TextView/TextContainer.h"
#include "Plinth/TextView/TextStyle.h"

#include <cstdint>
#include <vector>

namespace Plinth::Text
{
struct GlyphGeometry;
}

namespace Orvane
{
class CTextBlock
{
public:
    struct SBounds
    {
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
    };
    struct SCounters
    {
        uint32_t change = 0;
        uint32_t text = 0;
        uint32_t layout = 0;
        uint32_t geometry = 0;
    };
    // Caret positions and the text case before they are set.
    static constexpr uint32_t kNoPosition = 0xFFFFFFFFu;
    static constexpr int32_t kNoCase = -1;

    // Centred, wrapping, in font 0 at size 0, with an empty rectangle at (0, 0).
    CTextBlock();
    // Hands the geometry back to the glyph drawer.
    ~CTextBlock();
    CTextBlock(const CTextBlock&) = delete;
    CTextBlock& operator=(const CTextBlock&) = delete;

    // Null is the empty text. With markup the text is parsed (errors show in the text) and its
    // transforms resolved now, all but the deferred ones; without, it is taken as it stands. The caret
    // goes back to the end at the next layout.
    void SetText(const char* text, bool markup);
    // A case value of Plinth::Text::CaseAttribute, applied to the whole text when it is built.
    void SetTextCase(int32_t textCase);
    void ClearTextCase();
    // Position truncated toward zero; size truncated, negative giving 0.
    void SetBounds(const SBounds& bounds);
    // Copies every field, the shadows too.
    void SetLayoutSettings(const Plinth::Text::LayoutSettings& settings);
    void SetFontIndex(uint32_t fontIndex);
    void SetFontSize(uint32_t pixels);
    void SetHorizontalAlignment(int32_t alignment);
    void SetVerticalAlignment(int32_t alignment);
    void SetWrap(bool wrap);
    // Handed to attributes and transforms (the font resources' attribute context); not owned.
    void SetAttributeContext(void* context);
    // Both fill colours of the base style; only the geometry is rebuilt.
    void SetColor(RGBA colour);
    void SetCaretVisible(bool visible) { m_CaretVisible = visible; }
    void SetCaretWidth(uint32_t width) { m_CaretWidth = width; }
    void SetCaretColor(RGBA colour) { m_CaretColour = colour; }

    SBounds GetBounds() const;
    const Plinth::Text::LayoutSettings& GetLayoutSettings() const { return m_Settings; }
    bool HasGeometry() const { return m_Geometry != nullptr; }
    // The layout took glyph images from a glyph cache that has been emptied since.
    bool IsGlyphCacheStale() const;
    bool NeedsUpdate() const;
    bool NeedsGeometry() const { return m_Counters.geometry != m_Counters.layout; }

    // Builds the text when it changed and lays it out; the caret is placed afterwards.
    Plinth::Text::LayoutStatus UpdateLayout();
    void UpdateCaret();
    // Geometry of the current layout; release the old one first.
    void BuildGeometry();
    void ReleaseGeometry();
    // The caret (when visible) and the geometry through the transform, tinted by the colour.
    void Draw(const Plinth::M4& transform, RGBA colour);
    // The bounds of the text laid out in a column of that width without a bottom, at the block's
    // position; {0, 0, -1, -1} when the glyph cache is too full. The block does not change.
    Plinth::Text::LayoutRect Measure(uint32_t width) const;
    Plinth::Text::LayoutRect MeasureAtOwnWidth() const { return Measure(m_Width); }

    const Plinth::Text::AttributedText& GetText() const { return m_Source; }
    // What the last layout was made from.
    const Plinth::Text::AttributedText& GetBuiltText() const { return m_Built; }
    const Plinth::Text::LayoutResult& GetLayoutResult() const { return m_Layout; }
    int32_t GetTextCase() const { return m_TextCase; }
    const Plinth::Text::TextStyle& GetBaseStyle() const { return m_BaseStyle; }
    void* GetAttributeContext() const { return m_AttributeContext; }
    const Plinth::Text::LayoutRect& GetCaretRect() const { return m_CaretRect; }
    uint32_t GetCaretPosition() const { return m_CaretStart; }
    bool IsCaretVisible() const { return m_CaretVisible; }
    const SCounters& GetCounters() const { return m_Counters; }
    // The glyph cache's generation the layout used; -1 when it holds no glyph image.
    int32_t GetGlyphCacheGeneration() const { return m_Generation; }

private:
    struct SContainer
    {
        Plinth::Text::IContainer* container;
        int32_t offsetX;
        int32_t offsetY;
    };

    // The source text with the case applied and every transform resolved.
    Plinth::Text::AttributedText BuildText() const;
    void Changed() { ++m_Counters.change; }
    void ChangedLayout()
    {
        ++m_Counters.change;
        ++m_Counters.text;
    }

    Plinth::Text::AttributedText m_Source;
    Plinth::Text::AttributedText m_Built;
    Plinth::Text::LayoutResult m_Layout;
    Plinth::Text::GlyphGeometry* m_Geometry = nullptr;
    Plinth::Text::LayoutSettings m_Settings;
    Plinth::Text::TextStyle m_BaseStyle;
    uint32_t m_Width = 0;
    uint32_t m_Height = 0;
    Plinth::Text::RectContainer m_Rect{0, 0};
    int32_t m_X = 0;
    int32_t m_Y = 0;
    std::vector<SContainer> m_Containers;
    Plinth::Text::LayoutRect m_CaretRect;
    int32_t m_TextCase = kNoCase;
    uint32_t m_CaretStart = kNoPosition;
    uint32_t m_CaretEnd = kNoPosition;
    uint32_t m_CaretWidth = 1;
    RGBA m_CaretColour{0, 0, 0, 255};
    bool m_CaretVisible = false;
    SCounters m_Counters;
    int32_t m_Generation = -1;
    void* m_AttributeContext = nullptr;
};
}
