// Text renderer: the text-block path and the print-font path.
#include "Framework/Layout/ovTextRenderer.h"

#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Layout/ovTextBlock.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Font/ovResourceFont.h"
#include "Plinth/Font.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/PxR_RenderState.h"

#include <algorithm>

namespace Orvane::Layout
{
void CTextRenderer::Render(IObject* object, uint32_t)
{
    auto* text = dynamic_cast<CTextObject*>(object);
    if (!text)
        return;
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
    const float height = static_cast<float>(std::max(1, static_cast<int>(pixels)));
    const float aspect = Plinth::Render::GetScreenAspect();
    m_PixelProjection = Plinth::M4::MakeIdentity();
    m_PixelProjection.At(0, 0) = 2.0f / height;
    m_PixelProjection.At(1, 1) = -2.0f / height;
    m_PixelProjection.At(3, 0) = -aspect;
    m_PixelProjection.At(3, 1) = 1.0f;
    m_AspectScale = Plinth::M4::MakeIdentity();
    m_AspectScale.At(0, 0) = aspect > 0.0f ? 1.0f / aspect : 1.0f;
    m_AspectScale.At(2, 2) = 0.0f;
    Plinth::M4 placed;
    Plinth::M4::Multiply(placed, m_PixelProjection, text.GetDrawMatrix());
    Plinth::M4 transform;
    Plinth::M4::Multiply(transform, placed, m_AspectScale);

    if (m_KeepDestinationAlpha)
        Plinth::Render::DisableAlphaWrite();
    if (!text.IsLayoutValid() || block.IsGlyphCacheStale())
        text.UpdateTextBlock(&block);
    if (text.IsLayoutValid()) {
        if (block.NeedsUpdate())
            block.UpdateLayout();
        // A layout that the glyph cache could not take names images the cache no longer holds.
        if ((!block.HasGeometry() || block.NeedsGeometry()) && !block.IsGlyphCacheStale()) {
            block.ReleaseGeometry();
            block.BuildGeometry();
        }
        if (block.HasGeometry())
            block.Draw(transform, RGBA(255, 255, 255, text.GetWorldTransform()->colour.a));
    }
    if (m_KeepDestinationAlpha)
        Plinth::Render::EnableAlphaWrite();
}

void CTextRenderer::RenderLegacy(CTextObject&) {}
}
