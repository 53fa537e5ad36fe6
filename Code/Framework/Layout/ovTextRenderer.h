// Draws text objects. Text-system fonts go through the object's text block, laid out again only
// when the object's settings, its text or the glyph cache changed, and drawn through the pixel
// projection (screen pixels, y down, to layout space), the object's draw matrix and the aspect
// scale; LegacyFnt fonts are printed through the bitmap print font. Nothing is drawn, and nothing
// reported, without a font, a source text or a block. Main thread (render pass).
#pragma once

#include "Framework/Layout/ovObjectRenderer.h"
#include "Plinth/PlinthMath.h"

#include <string>

namespace Orvane::Layout
{
class CTextObject;
enum class TextRenderCase : unsigned char;

class CTextRenderer : public IObjectRenderer
{
public:
    using IObjectRenderer::Render;
    void Render(IObject* object, uint32_t typeMask) override;

    // Set: destination alpha is not written while a text is drawn.
    void SetKeepDestinationAlpha(bool keep) { m_KeepDestinationAlpha = keep; }
    bool GetKeepDestinationAlpha() const { return m_KeepDestinationAlpha; }
    // Of the last text drawn through a text block.
    const Plinth::M4& GetPixelProjection() const { return m_PixelProjection; }

    // The text in upper or lower case, code point by code point, as the print font gets it; a byte
    // sequence that is not well-formed UTF-8 is kept as it stands.
    static std::string ApplyCase(const char* text, TextRenderCase textCase);

private:
    void RenderTextBlock(CTextObject& text);
    void RenderLegacy(CTextObject& text);

    bool m_KeepDestinationAlpha = false;
    Plinth::M4 m_PixelProjection = Plinth::M4::MakeIdentity();
    Plinth::M4 m_AspectScale = Plinth::M4::MakeIdentity();
};
}
