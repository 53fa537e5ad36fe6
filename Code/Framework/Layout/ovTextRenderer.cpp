// Text renderer: the text-block path and the print-font path.
#include "Framework/Layout/ovTextRenderer.h"

#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Layout/ovTextBlock.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Layout/ovUnicodeCaseConverter.h"
#include "Framework/Resources/Font/ovResourceFont.h"
#include "Plinth/Font.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/PxR_RenderState.h"

#include "Plinth/SimpleGeometry.h"
#include "Plinth/Unicode/Unicode.h"

#include <algorithm>
#include <cstring>

namespace Orvane::Layout
{
namespace
{
// The print font's colour levels: 128 is full.
constexpr float kHalf = 0.5f;
// What the iterator yields for a malformed sequence. A correctly encoded U+FFFD in the text
// decodes to the same value, so ApplyCase compares the bytes to tell the two apart.
constexpr uint32_t kReplacement = 0xFFFD;
}
}

namespace Orvane::Layout
{
void CTextRenderer::Render(IObject* object, uint32_t)
{
    auto* text = dynamic_cast<CTextObject*>(object);
    if (!text)
        return;
    // The choice depends on the object, not on whether a block exists: a text that should use a
    // block but has none draws nothing and does not fall back to the print font.
    if (text->UsesTextBlock()) {
        if (text->GetTextBlock())
            RenderTextBlock(*text);
        return;
    }
    RenderLegacy(*text);
}

void CTextRenderer::RenderTextBlock(CTextObject& text)
{
    CTextBlock& block = *text.GetTextBlock();
    // The screen the object laid its text out for.
    const CAppContext* context = text.GetContext();
    const int32_t pixels = context ? context->GetScreenHeight() : Plinth::Platform::GetScreenHeight();
    // At least 1, because the projection divides by it.
    const float height = static_cast<float>(std::max(1, static_cast<int>(pixels)));
    const float aspect = Plinth::Render::GetScreenAspect();
    m_PixelProjection = Plinth::M4::MakeIdentity();
    // Both axes are scaled by the height, so pixels stay square and x spans the aspect ratio. On a
    // 1920 by 1080 screen with aspect 1.778, y 0 maps to 1 and y 1080 to -1, while x 0 maps to
    // -1.778 and x 1920 to 1.778.
    m_PixelProjection.At(0, 0) = 2.0f / height;
    m_PixelProjection.At(1, 1) = -2.0f / height;
    m_PixelProjection.At(3, 0) = -aspect;
    m_PixelProjection.At(3, 1) = 1.0f;
    m_AspectScale = Plinth::M4::MakeIdentity();
    // Brings x from the range -aspect to aspect into -1 to 1. An aspect of zero or less leaves x
    // unscaled instead of dividing by it.
    m_AspectScale.At(0, 0) = aspect > 0.0f ? 1.0f / aspect : 1.0f;
    m_AspectScale.At(2, 2) = 0.0f;
    Plinth::M4 placed;
    // The order matters: pixels go to layout space first, the object's matrix works there, and the
    // aspect scale comes last so that a turned text is not sheared.
    Plinth::M4::Multiply(placed, m_PixelProjection, text.GetDrawMatrix());
    Plinth::M4 transform;
    Plinth::M4::Multiply(transform, placed, m_AspectScale);

    if (m_KeepDestinationAlpha)
        Plinth::Render::DisableAlphaWrite();
    // A stale glyph cache forces a new layout even when the object's own settings have not
    // changed.
    if (!text.IsLayoutValid() || block.IsGlyphCacheStale())
        text.UpdateTextBlock(&block);
    // Tested again because the update above may not have produced a valid layout; in that case
    // nothing is drawn.
    if (text.IsLayoutValid()) {
        if (block.NeedsUpdate())
            block.UpdateLayout();
        // A layout that the glyph cache could not take names images the cache no longer holds.
        if ((!block.HasGeometry() || block.NeedsGeometry()) && !block.IsGlyphCacheStale()) {
            block.ReleaseGeometry();
            block.BuildGeometry();
        }
        // Only the alpha of the world colour is passed on; red, green and blue go in as 255. The
        // print-font path passes all four channels.
        if (block.HasGeometry())
            block.Draw(transform, RGBA(255, 255, 255, text.GetWorldTransform()->colour.a));
    }
    if (m_KeepDestinationAlpha)
        Plinth::Render::EnableAlphaWrite();
}

std::string CTextRenderer::ApplyCase(const char* text, TextRenderCase textCase)
{
    if (!text)
        return std::string();
    if (textCase != TextRenderCase::Upper && textCase != TextRenderCase::Lower)
        return text;
    const UnicodeCaseConverter& converter = UnicodeCaseConverter::Instance();
    std::string out;
    Plinth::Unicode::Utf8Iterator it(text);
    // Decode reads at the current position and Advance moves on, so position and length inside the
    // loop belong to the code just read. The terminating zero ends the loop.
    for (uint32_t code = it.Decode(); code != 0; it.Advance(), code = it.Decode()) {
        const char* begin = it.GetPosition();
        const uint32_t length = it.GetLength();
        // A sequence that is not well formed is kept byte for byte: the conversion is for text.
        if (code == kReplacement && !(length == 3 && std::memcmp(begin, "\xEF\xBF\xBD", 3) == 0)) {
            out.append(begin, length);
            continue;
        }
        const uint32_t converted =
            textCase == TextRenderCase::Upper ? converter.ToUpper(code) : converter.ToLower(code);
        // Four bytes are the longest UTF-8 form of a code point.
        char bytes[4];
        out.append(bytes, Plinth::Unicode::EncodeUtf8(bytes, sizeof bytes, converted));
    }
    return out;
}

void CTextRenderer::RenderLegacy(CTextObject& text)
{
    // Done before the font and text checks, so a text that prints nothing still leaves an identity
    // world matrix behind.
    Plinth::Render::SetWorldMatrix(Plinth::M4::MakeIdentity());
    CResourceFont* resource = text.GetFont();
    CFont* font = resource ? resource->GetFont() : nullptr;
    const char* source = text.GetText();
    if (!font || !source)
        return;
    const std::string printed = ApplyCase(source, text.GetTextRenderCase());
    const Transform2D& parent = *text.GetParentTransform();
    text.SetupLegacyFont(font, parent, parent.angle);
    const RGBA colour = text.GetWorldTransform()->colour;
    // Byte channels are halved to reach the print font's scale: 255 becomes 127.5, just under the
    // full level of 128.
    font->SetColor(colour.r * kHalf, colour.g * kHalf, colour.b * kHalf, colour.a * kHalf);
    font->Print(printed.c_str(), printed.size());
    if (m_KeepDestinationAlpha)
        Plinth::Render::DisableAlphaWrite();
    // The print is placed on the virtual screen and turned there by the world matrix; nothing else
    // maps that screen into clip space, so the projection does for this draw.
    const Plinth::M4 projection = Plinth::Render::GetProjectionMatrix();
    // The caller's projection was saved just above and is put back after the flush, so what is
    // drawn next does not inherit the virtual screen's matrix.
    Plinth::Render::SetProjectionMatrix(sgGetScreenMatrix());
    sgSetMatrixMode(kSgMatrixWorldViewProjection);
    Plinth::Render::SetBlendAlpha();
    font->Flush(true, false);
    Plinth::Render::SetProjectionMatrix(projection);
    if (m_KeepDestinationAlpha)
        Plinth::Render::EnableAlphaWrite();
}
}
