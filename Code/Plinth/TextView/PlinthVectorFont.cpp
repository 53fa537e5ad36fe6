// The vector font over its data: sizes, glyph images, metrics and kerning in whole pixels.
#include "Plinth/TextView/PlinthVectorFont.h"

#include "Plinth/TextView/VectorFontData.h"

#include <algorithm>
#include <cmath>

namespace Plinth::Font
{
namespace
{
// Answers glyph, metric and kerning queries by passing them to the loaded VectorFontData at the
// current pixel size. SetPixelSize only stores that size, and the queries read it afresh, so a
// change affects the next call and nothing has to be rebuilt. A glyph index is the code point
// itself, so RenderGlyph and GetKerning look the glyph up again.
constexpr uint32_t kCapLetter = 'X';
// Metrics leave a pixel of room above and below the box.
constexpr int32_t kLineGap = 2;
}

PlinthVectorFont::PlinthVectorFont(const char* path) : m_Path(path ? path : "")
{
    SetTypeId(TypeIdOf<PlinthVectorFont>());
    RegisterFeature<IBasicFont>(this);
    m_Data = VectorFontData::Load(m_Path.c_str());
}

PlinthVectorFont::~PlinthVectorFont() = default;

int PlinthVectorFont::SetPixelSize(uint32_t pixelSize)
{
    m_PixelSize = pixelSize;
    return 0;
}

int32_t PlinthVectorFont::GetGlyphIndex(uint32_t codePoint) const
{
    VectorGlyph glyph;
    if (!m_Data->FindGlyph(codePoint, glyph, float(m_PixelSize)))
        return -1;
    return static_cast<int32_t>(codePoint);
}

bool PlinthVectorFont::RenderGlyph(int32_t glyphIndex, GlyphImage& out)
{
    VectorGlyph glyph;
    // The sign is tested before the cast, because -1, the answer of GetGlyphIndex for an unmapped
    // character, would turn into the code point 0xFFFFFFFF.
    if (glyphIndex < 0 || !m_Data->FindGlyph(uint32_t(glyphIndex), glyph, float(m_PixelSize)))
        return false;
    const uint32_t width = glyph.GetWidth();
    const uint32_t height = glyph.GetHeight();
    // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits and pass the limit. A
    // refusal here leaves out untouched.
    if (uint64_t(width) * height > kMaxGlyphPixels)
        return false;
    out.isColour = 0;
    out.width = width;
    out.height = height;
    out.pixels.assign(size_t(width) * height, 0);
    m_Data->Rasterize(glyph, out.pixels.data(), width);
    out.advanceX = static_cast<int32_t>(glyph.GetAdvance());
    out.advanceY = 0;
    out.left = glyph.GetLeft();
    out.top = glyph.GetTop();
    return true;
}

void PlinthVectorFont::GetMetrics(FontMetrics& out)
{
    const float s = float(m_PixelSize);
    const auto [low, high] = m_Data->GetScaledBounds(s);
    // Rounded outwards so that the box holds the whole bounds: high 11.2 and low -2.3 give 12 and
    // -3, and a line height of 12 + 3 + 2 = 17.
    out.ascender = static_cast<int32_t>(std::ceil(high.y));
    out.descender = static_cast<int32_t>(std::floor(low.y));
    out.lineHeight = out.ascender - out.descender + kLineGap;
    VectorGlyph cap;
    if (m_Data->FindGlyph(kCapLetter, cap, s)) {
        out.capTop = cap.GetTop();
        out.capBottom = out.capTop - static_cast<int32_t>(cap.GetHeight());
    } else {
        // Without the letter, capitals are taken to stand on the baseline and reach the pixel
        // size, but not above the ascender.
        out.capTop = std::min(static_cast<int32_t>(m_PixelSize), out.ascender);
        out.capBottom = 0;
    }
    out.underlinePosition = 0;
    out.underlineThickness = 0;
}

std::pair<int32_t, int32_t> PlinthVectorFont::GetKerning(int32_t leftGlyph, int32_t rightGlyph) const
{
    const float s = float(m_PixelSize);
    VectorGlyph left;
    VectorGlyph right;
    if (leftGlyph < 0 || rightGlyph < 0 || !m_Data->FindGlyph(uint32_t(leftGlyph), left, s) ||
        !m_Data->FindGlyph(uint32_t(rightGlyph), right, s))
        return {0, 0};
    // GetKerning already scales by s.
    return {static_cast<int32_t>(m_Data->GetKerning(left, right) + 0.5f), 0};
}
}
