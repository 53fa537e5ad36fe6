// Text block: the counters that decide what is redone, and the layout, caret and geometry work.
#include "Framework/Layout/ovTextBlock.h"

#include "Plinth/Plinth.h"
#include "Plinth/TextView/AttributedTextParser.h"
#include "Plinth/TextView/CaseAttribute.h"
#include "Plinth/TextView/GeometryBuilder.h"
#include "Plinth/TextView/GlyphCache.h"
#include "Plinth/TextView/GlyphDrawer.h"
#include "Plinth/TextView/LayoutBuilder.h"
#include "Plinth/TextView/TextSystem.h"

#include <cmath>

namespace Orvane
{
namespace
{
using Plinth::Text::AttributedText;
using Plinth::Text::LayoutStatus;
using Plinth::Text::TextSystem;

// Turns a source text into a transformed text, then a layout, then glyph geometry, and draws the
// last. The counters tell which stage is behind: the text and layout numbers are compared with the
// change number, and the geometry takes over the layout's number when it is built. UpdateLayout
// has to run before BuildGeometry, and that before Draw, as each uses what the one before it
// stored. A layout also remembers its glyph cache generation and goes stale when the cache moves
// on.
Plinth::Text::TextSystem& System()
{
    TextSystem* system = TextSystem::Instance();
    PLINTH_ASSERT(system != nullptr);
    return *system;
}

uint32_t ToSize(float value)
{
    // Beyond the range (or NaN) counts as nothing rather than wrapping around.
    if (!(value > 0.0f))
        return 0;
    // As a float this literal is 2 to the power 32, so each value that gets past the test fits the
    // cast. 12.9 gives 12, and 5e9 gives the largest size.
    if (value >= 4294967295.0f)
        return 0xFFFFFFFFu;
    return static_cast<uint32_t>(value);
}

int32_t ToPosition(float value)
{
    // Unlike ToSize this does not clamp: a value outside the range, or NaN, gives 0. -3.7 gives
    // -3.
    if (!(value > -2147483648.0f && value < 2147483647.0f))
        return 0;
    return static_cast<int32_t>(std::trunc(value));
}

uint8_t Scaled(uint8_t channel, uint8_t factor)
{
    // Adding 127 rounds to the nearest value: 200 by 200 gives 40127 / 255 = 157, where plain
    // division would give 156. A factor of 255 leaves the channel as it is.
    return static_cast<uint8_t>((uint32_t(channel) * factor + 127u) / 255u);
}

// The builder over the block's containers, run over the text; the result only when it is usable.
LayoutStatus RunLayout(const AttributedText& text, const Plinth::Text::LayoutSettings& settings,
                       Plinth::Text::IContainer& first, int32_t x, int32_t y, void* context,
                       Plinth::Text::LayoutResult& result)
{
    Plinth::Text::LayoutBuilder builder(settings);
    builder.AddContainer(&first, x, y);
    const LayoutStatus status = builder.Run(text, context);
    // With a full cache the caller's result stays untouched.
    if (status != LayoutStatus::CacheFull)
        result = builder.Finish();
    return status;
}
}

CTextBlock::CTextBlock()
{
    m_Settings.horizontalAlignment = Plinth::Text::kAlignCentre;
    m_Settings.verticalAlignment = Plinth::Text::kAlignMiddle;
    m_Settings.wrap = true;
    // The list holds the address of the block's own rectangle, and SetBounds knows the default
    // container by that address.
    m_Containers.push_back(SContainer{&m_Rect, 0, 0});
}

CTextBlock::~CTextBlock()
{
    ReleaseGeometry();
}

void CTextBlock::SetText(const char* text, bool markup)
{
    if (!text)
        text = "";
    TextSystem* system = TextSystem::Instance();
    // Without a text system the markup is not parsed and its characters stay in the text as
    // written.
    if (markup && system) {
        Plinth::Text::ErrorAttributeFactory& errors = *system->GetErrorAttributeFactory();
        m_Source = system->GetAttributedTextParser()->Parse(text, errors);
        if (m_Source.HasTransformAttributes())
            m_Source = m_Source.ApplyTransformations(true, m_AttributeContext, nullptr, errors);
    } else {
        m_Source = AttributedText(text, {});
    }
    // Forgets the caret, so that the next usable layout puts it behind the new text.
    m_CaretStart = kNoPosition;
    m_CaretEnd = kNoPosition;
    Changed();
}

void CTextBlock::SetTextCase(int32_t textCase)
{
    m_TextCase = textCase;
    Changed();
}

void CTextBlock::ClearTextCase()
{
    m_TextCase = kNoCase;
    Changed();
}

void CTextBlock::SetBounds(const SBounds& bounds)
{
    m_X = ToPosition(bounds.x);
    m_Y = ToPosition(bounds.y);
    m_Width = ToSize(bounds.width);
    m_Height = ToSize(bounds.height);
    // Assigned in place, so the pointer in the container list stays valid and sees the new size.
    // The offsets are changed only if the first container is this rectangle; others keep theirs.
    m_Rect = Plinth::Text::RectContainer(m_Width, m_Height);
    if (!m_Containers.empty() && m_Containers.front().container == &m_Rect) {
        m_Containers.front().offsetX = m_X;
        m_Containers.front().offsetY = m_Y;
    }
    ChangedLayout();
}

CTextBlock::SBounds CTextBlock::GetBounds() const
{
    return SBounds{static_cast<float>(m_X), static_cast<float>(m_Y), static_cast<float>(m_Width),
                   static_cast<float>(m_Height)};
}

void CTextBlock::SetLayoutSettings(const Plinth::Text::LayoutSettings& settings)
{
    m_Settings = settings;
    ChangedLayout();
}

void CTextBlock::SetFontIndex(uint32_t fontIndex)
{
    m_Settings.fontIndex = fontIndex;
    ChangedLayout();
}

void CTextBlock::SetFontSize(uint32_t pixels)
{
    m_Settings.fontSize = pixels;
    ChangedLayout();
}

void CTextBlock::SetHorizontalAlignment(int32_t alignment)
{
    m_Settings.horizontalAlignment = alignment;
    ChangedLayout();
}

void CTextBlock::SetVerticalAlignment(int32_t alignment)
{
    m_Settings.verticalAlignment = alignment;
    ChangedLayout();
}

void CTextBlock::SetWrap(bool wrap)
{
    m_Settings.wrap = wrap;
    ChangedLayout();
}

void CTextBlock::SetAttributeContext(void* context)
{
    m_AttributeContext = context;
    ChangedLayout();
}

void CTextBlock::SetColor(RGBA colour)
{
    m_BaseStyle.fillTop = colour;
    m_BaseStyle.fillBottom = colour;
    m_BaseStyle.PackFill();
    ChangedLayout();
    // A colour moves no glyph. This step takes the layout number past the one BuildGeometry last
    // recorded, which marks the existing geometry as old.
    ++m_Counters.layout;
}

bool CTextBlock::IsGlyphCacheStale() const
{
    // -1 ties the block to no cache generation, so nothing can have gone stale.
    if (m_Generation == -1)
        return false;
    const TextSystem* system = TextSystem::Instance();
    const Plinth::Font::GlyphCache* cache = system ? system->PeekGlyphCache() : nullptr;
    // A cache made anew after the layout's holds none of its images either.
    return !cache || m_Generation != static_cast<int32_t>(cache->GetGeneration());
}

bool CTextBlock::NeedsUpdate() const
{
    // The second test catches a block that nobody changed but whose glyph images are gone.
    return m_Counters.layout != m_Counters.change || IsGlyphCacheStale();
}

AttributedText CTextBlock::BuildText() const
{
    Plinth::Text::ErrorAttributeFactory& errors = *System().GetErrorAttributeFactory();
    if (m_TextCase == kNoCase) {
        if (!m_Source.HasTransformAttributes())
            return m_Source;
        return m_Source.ApplyTransformations(false, m_AttributeContext, nullptr, errors);
    }
    // The case is applied to a copy, so m_Source keeps its spelling and ClearTextCase can bring it
    // back.
    AttributedText cased = m_Source;
    cased.Wrap(Plinth::Text::AttributeRef(new Plinth::Text::CaseAttribute(m_TextCase)));
    return cased.ApplyTransformations(false, m_AttributeContext, nullptr, errors);
}

LayoutStatus CTextBlock::UpdateLayout()
{
    TextSystem& system = System();
    if (IsGlyphCacheStale()) {
        // Both numbers rise together, so a text that was level stays level and is not rebuilt,
        // while the layout falls behind. With all at 5, change and text become 6 and layout stays
        // 5.
        ++m_Counters.change;
        ++m_Counters.text;
    }
    if (m_Counters.text != m_Counters.change) {
        m_Built = BuildText();
        m_Counters.text = m_Counters.change;
    }
    Plinth::Text::LayoutBuilder builder(m_Settings);
    for (const SContainer& entry : m_Containers)
        builder.AddContainer(entry.container, entry.offsetX, entry.offsetY);
    // Noted before the run, because a full cache skips the assignment from the finished layout
    // below.
    m_Generation = static_cast<int32_t>(system.GetGlyphCache()->GetGeneration());
    const LayoutStatus status = builder.Run(m_Built, m_AttributeContext);
    // After CacheFull the former layout and its number are kept, so a pending change still shows
    // in NeedsUpdate.
    if (status != LayoutStatus::CacheFull) {
        m_Layout = builder.Finish();
        m_Generation = m_Layout.generation;
        if (m_CaretStart == kNoPosition) {
            // The cluster count is the position after the last one: five clusters put the caret at
            // 5.
            m_CaretStart = static_cast<uint32_t>(m_Layout.clusters.size());
            m_CaretEnd = m_CaretStart;
        }
        m_Counters.layout = m_Counters.text;
    }
    UpdateCaret();
    return status;
}

void CTextBlock::UpdateCaret()
{
    // Only a collapsed range has a caret; a hidden one keeps its old rectangle.
    if (m_CaretStart == m_CaretEnd && m_CaretVisible && m_CaretStart != kNoPosition)
        m_CaretRect = m_Layout.GetCaretRect(m_CaretStart);
}

void CTextBlock::BuildGeometry()
{
    TextSystem& system = System();
    Plinth::Text::GeometryBuilder builder(*system.GetGlyphDrawer(), m_BaseStyle);
    builder.AddLayout(m_Layout, m_AttributeContext);
    // A geometry not handed back first would be lost.
    ReleaseGeometry();
    m_Geometry = builder.TakeGeometry();
    m_Counters.geometry = m_Counters.layout;
}

void CTextBlock::ReleaseGeometry()
{
    if (!m_Geometry)
        return;
    // Instance is asked directly, not through System(), which asserts: the destructor may run when
    // the text system is gone, and then the pointer is just dropped.
    if (TextSystem* system = TextSystem::Instance())
        system->GetGlyphDrawer()->FreeGeometry(m_Geometry);
    m_Geometry = nullptr;
}

void CTextBlock::Draw(const Plinth::M4& transform, RGBA colour)
{
    Plinth::Text::GlyphDrawer* drawer = System().GetGlyphDrawer();
    if (m_CaretVisible) {
        const RGBA caret{Scaled(m_CaretColour.r, colour.r), Scaled(m_CaretColour.g, colour.g),
                         Scaled(m_CaretColour.b, colour.b), Scaled(m_CaretColour.a, colour.a)};
        // The caret is centred on its position: x 100 and width 3 cover 99 to 102. The half width
        // is made signed first, so x 0 gives -1 and no wrap-around.
        const Plinth::Text::QuadRect rect{
            static_cast<float>(m_CaretRect.x - static_cast<int32_t>(m_CaretWidth / 2)),
            static_cast<float>(m_CaretRect.y), static_cast<float>(m_CaretWidth),
            static_cast<float>(m_CaretRect.height)};
        // Drawn before the glyphs, so the text lies over the caret.
        drawer->DrawRect(caret, rect, transform);
    }
    if (m_Geometry)
        drawer->DrawGeometry(*m_Geometry, transform, colour);
}

Plinth::Text::LayoutRect CTextBlock::Measure(uint32_t width) const
{
    Plinth::Text::UnlimitedHeightContainer column(width);
    Plinth::Text::LayoutResult result;
    AttributedText fresh;
    const AttributedText* text = &m_Built;
    // Being const, this may not bring m_Built up to date, so a lagging text is built into a local
    // one and the counters stay as they are.
    if (m_Counters.text != m_Counters.change) {
        fresh = BuildText();
        text = &fresh;
    }
    // The -1 values tell a full cache from a measured rectangle.
    if (RunLayout(*text, m_Settings, column, m_X, m_Y, m_AttributeContext, result) == LayoutStatus::CacheFull)
        return Plinth::Text::LayoutRect{0, 0, -1, -1};
    return result.bounds;
}
}
