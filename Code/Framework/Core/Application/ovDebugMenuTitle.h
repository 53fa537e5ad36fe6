// The developer menu's title: one line of text markup laid out with the system volume's main font at
// the top left of the screen and drawn as glyph quads over the menu. It is laid out again when the
// screen's height or the glyph cache changes. Without GL, the font or a glyph cache it draws nothing.
// Main thread only.
#pragma once

#include "Plinth/TextView/AttributedText.h"
#include "Plinth/TextView/LayoutResult.h"

#include <cstdint>

namespace Plinth::Text
{
struct GlyphGeometry;
}

namespace Orvane
{
class CDebugMenuTitle
{
public:
    // The font the title is laid out in, as the font registry knows it.
    static constexpr const char* kFontName = "Font:System.Fonts.Main-Regular";
    // Size and margin for a screen 512 pixels high, scaled with the real one.
    static constexpr uint32_t kFontSize = 28;
    static constexpr uint32_t kMargin = 10;

    explicit CDebugMenuTitle(const char* markup);
    ~CDebugMenuTitle();
    CDebugMenuTitle(const CDebugMenuTitle&) = delete;
    CDebugMenuTitle& operator=(const CDebugMenuTitle&) = delete;

    void Render();

private:
    bool LayOut(uint32_t fontIndex, uint32_t screenWidth, uint32_t screenHeight);
    void ReleaseGeometry();

    Plinth::Text::AttributedText m_Text;
    Plinth::Text::LayoutResult m_Layout;
    Plinth::Text::GlyphGeometry* m_Geometry = nullptr;
    uint32_t m_ScreenHeight = 0;
};
}
