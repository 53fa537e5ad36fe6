// The developer menu's title line.
#include "Framework/Core/Application/ovDebugMenuTitle.h"

#include "Plinth/PlinthMath.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/ScreenMetrics.h"
#include "Plinth/TextView/AttributedTextParser.h"
#include "Plinth/TextView/FontRegistry.h"
#include "Plinth/TextView/GeometryBuilder.h"
#include "Plinth/TextView/GlyphCache.h"
#include "Plinth/TextView/GlyphDrawer.h"
#include "Plinth/TextView/LayoutBuilder.h"
#include "Plinth/TextView/TextStyle.h"
#include "Plinth/TextView/TextSystem.h"

namespace Orvane
{
namespace
{
// Turns a line of markup into glyph quads and keeps them, so that most of the work is not repeated
// every frame. The constructor parses the markup; Render checks that the font, glyph cache and
// viewport are usable, has LayOut rebuild missing or outdated quads, and draws them.
constexpr uint32_t kReferenceHeight = 512;

uint32_t Scaled(uint32_t size, uint32_t screenHeight)
{
    // Multiplying first keeps the fraction until the end: size 28 at height 1080 gives 30240 / 512
    // = 59, while dividing first would give 56.
    return size * screenHeight / kReferenceHeight;
}
}

CDebugMenuTitle::CDebugMenuTitle(const char* markup)
{
    // The markup is parsed only here, so a title constructed without a text system keeps its
    // default text.
    if (Plinth::Text::TextSystem* system = Plinth::Text::TextSystem::Instance())
        m_Text = system->GetAttributedTextParser()->Parse(markup, *system->GetErrorAttributeFactory());
}

CDebugMenuTitle::~CDebugMenuTitle()
{
    ReleaseGeometry();
}

void CDebugMenuTitle::ReleaseGeometry()
{
    Plinth::Text::TextSystem* system = Plinth::Text::TextSystem::Instance();
    // The quads go back to the glyph drawer they came from; without a text system only the pointer
    // is dropped.
    if (m_Geometry != nullptr && system != nullptr)
        system->GetGlyphDrawer()->FreeGeometry(m_Geometry);
    m_Geometry = nullptr;
}

bool CDebugMenuTitle::LayOut(uint32_t fontIndex, uint32_t screenWidth, uint32_t screenHeight)
{
    Plinth::Text::TextSystem* system = Plinth::Text::TextSystem::Instance();
    Plinth::Text::LayoutSettings settings;
    settings.fontIndex = fontIndex;
    settings.fontSize = Scaled(kFontSize, screenHeight);
    const int32_t margin = static_cast<int32_t>(Scaled(kMargin, screenHeight));
    Plinth::Text::RectContainer screen(screenWidth - 2 * static_cast<uint32_t>(margin), screenHeight);
    Plinth::Text::LayoutBuilder builder(settings);
    builder.AddContainer(&screen, margin, margin);
    // A full glyph cache is emptied by the game at its own moments; the next frame tries again.
    if (builder.Run(m_Text, nullptr) == Plinth::Text::LayoutStatus::CacheFull)
        return false;
    m_Layout = builder.Finish();
    // The old quads are given up only after the new layout has succeeded. When the cache is full,
    // the old generation and height stay in place, so Render still finds the title outdated.
    ReleaseGeometry();
    Plinth::Text::GeometryBuilder geometry(*system->GetGlyphDrawer(), Plinth::Text::TextStyle());
    geometry.AddLayout(m_Layout, nullptr);
    m_Geometry = geometry.TakeGeometry();
    m_ScreenHeight = screenHeight;
    return true;
}

void CDebugMenuTitle::Render()
{
    Plinth::Text::TextSystem* system = Plinth::Text::TextSystem::Instance();
    if (system == nullptr || system->PeekGlyphCache() == nullptr)
        return;
    const uint32_t fontIndex = system->GetFontRegistry()->Find(kFontName);
    if (fontIndex == Plinth::Font::FontRegistry::kNone ||
        system->GetFontRegistry()->Get(fontIndex) == nullptr)
        return;
    const Plinth::ScreenMetrics::Viewport viewport = Plinth::ScreenMetrics::GetViewport();
    // Keeps the unsigned width in LayOut from wrapping below zero: at height 512 the margins take
    // 20 pixels, so a width of 20 or less draws nothing.
    if (viewport.width <= 2 * Scaled(kMargin, viewport.height) || viewport.height == 0)
        return;
    // A layout with generation -1 never counts as stale; others must match the cache's current
    // generation.
    const bool stale = m_Layout.generation != -1 &&
                       m_Layout.generation != static_cast<int32_t>(system->GetGlyphCache()->GetGeneration());
    if ((m_Geometry == nullptr || stale || viewport.height != m_ScreenHeight) &&
        !LayOut(fontIndex, viewport.width, viewport.height))
        return;
    // Layout pixels, y down from the viewport's top left, to clip space.
    const Plinth::M4 transform = Plinth::M4::MakeScalingTranslation(
        2.0f / static_cast<float>(viewport.width), -2.0f / static_cast<float>(viewport.height), 1.0f, -1.0f,
        1.0f, 0.0f);
    Plinth::Render::DisableDepthTest();
    system->GetGlyphDrawer()->DrawGeometry(*m_Geometry, transform, RGBA::White);
}
}
