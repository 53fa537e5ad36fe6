// The sprite font object.
#include "Plinth/TextView/PlinthFont.h"

#include "Plinth/Log.h"
#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/PxVM_Data.h"
#include "Plinth/TextView/SpriteFontFile.h"
#include "Plinth/Thread.h"

#include <algorithm>
#include <cmath>

namespace Plinth::Font
{
namespace
{
namespace VM = Plinth::VideoMemory;

// The engine's own texture group: the sheet belongs to the font, not to a resource group.
constexpr uint32_t kEngineGroup = 0;
// Sheet coordinates are divided by four times the texture size: x = 400 on a sheet 200 wide gives
// u = 400 / (4 * 200) = 0.5.
constexpr float kSheetUnits = 4.0f;
constexpr uint32_t kCapitalX = 'X';

// Metrics of a font scaled far beyond any screen still convert without overflow.
int32_t ToInt(float value)
{
    return int32_t(std::max(-1.0e9f, std::min(1.0e9f, value)));
}
}

// Reads the glyph table and the sheet's pixels on whichever thread builds the font. The texture is
// made here only on the main thread, or when there is none; otherwise the pixels wait in
// m_PixelData until GetGlyph calls MakeTexture.
PlinthFont::PlinthFont(const char* path, int32_t createTexture)
    : m_Path(path ? path : ""), m_CreateTexture(createTexture != 0)
{
    SetTypeId(TypeIdOf<PlinthFont>());
    RegisterFeature<ISpriteFont>(this);
    SpriteFontFile file;
    file.Read(m_Path.c_str());
    m_LineHeight = file.lineHeight;
    m_Glyphs.reserve(file.entries.size());
    for (const SpriteFontFile::SEntry& e : file.entries) {
        // yOff grows downwards and these extents upwards, hence the negation: yOff -30 with h 40
        // spans from 30 down to -10.
        m_MaxTop = std::max(m_MaxTop, -e.yOff);
        m_MinBottom = std::min(m_MinBottom, -e.yOff - e.h);
        // The index is taken before the push, so it names the glyph added next. A repeated code
        // keeps its first glyph.
        m_CodeMap.emplace(e.code, uint32_t(m_Glyphs.size()));
        m_Glyphs.push_back({e.x, e.y, e.x + e.w, e.y + e.h, e.xOff, e.yOff, e.advance});
    }
    m_PixelData = file.LoadSheet(m_Path.c_str(), false);
    if (m_PixelData == nullptr)
        Plinth::Log("Font %s has no glyph sheet\n", m_Path.c_str());
    if (!Plinth::HasMainThread() || Plinth::IsMainThread())
        MakeTexture();
}

// Does nothing once a texture is held, so GetGlyph can call it for every glyph.
void PlinthFont::MakeTexture() const
{
    if (!m_CreateTexture || m_Texture != nullptr)
        return;
    // A sheet already made for this file is shared, and this one's pixels are let go unused.
    m_Texture = VM::FindTexture(kEngineGroup, m_Path.c_str());
    // release() gives the pixels up to the call, so m_PixelData is null afterwards whatever comes
    // back.
    if (m_Texture == nullptr && m_PixelData != nullptr)
        m_Texture = VM::AcquireTexture(kEngineGroup, m_Path.c_str(), m_PixelData.release(), true);
    if (m_Texture != nullptr)
        m_PixelData.reset();
}

PlinthFont::~PlinthFont()
{
    if (m_Texture != nullptr)
        VM::ReleaseTexture(kEngineGroup, m_Texture);
}

int32_t PlinthFont::GetGlyphIndex(uint32_t codePoint) const
{
    const auto it = m_CodeMap.find(codePoint);
    return it != m_CodeMap.end() ? int32_t(it->second) : -1;
}

bool PlinthFont::GetGlyph(int32_t glyphIndex, uint32_t pixelSize, SpriteGlyph& out) const
{
    // Rejecting a line height of zero or less here protects the division below.
    if (glyphIndex < 0 || size_t(glyphIndex) >= m_Glyphs.size() || m_LineHeight <= 0.0f)
        return false;
    MakeTexture();
    const SGlyph& g = m_Glyphs[size_t(glyphIndex)];
    // Line height 80 at pixel size 20 gives k = 0.25; an advance of 50 then becomes 12.5 + 0.5 =
    // 13 pixels.
    const float k = float(pixelSize) / m_LineHeight;
    out.texture = m_Texture;
    // A negative advance would not convert to an unsigned count of pixels.
    out.advance = uint32_t(std::max(0.0f, std::min(1.0e9f, g.advance * k + 0.5f)));
    out.xOffset = k * g.xOff;
    out.top = k * -g.yOff;
    out.width = k * (g.right - g.x);
    out.height = k * (g.bottom - g.y);
    // Without a texture the glyph still succeeds with its size and advance, but with zero texture
    // coordinates.
    const float w = m_Texture != nullptr ? float(m_Texture->GetWidth()) : 0.0f;
    const float h = m_Texture != nullptr ? float(m_Texture->GetHeight()) : 0.0f;
    out.u = w > 0.0f ? g.x / (kSheetUnits * w) : 0.0f;
    out.v = h > 0.0f ? g.y / (kSheetUnits * h) : 0.0f;
    out.du = w > 0.0f ? g.right / (kSheetUnits * w) - out.u : 0.0f;
    out.dv = h > 0.0f ? g.bottom / (kSheetUnits * h) - out.v : 0.0f;
    return true;
}

void PlinthFont::GetMetrics(FontMetrics& out, uint32_t pixelSize) const
{
    const float k = m_LineHeight > 0.0f ? float(pixelSize) / m_LineHeight : 0.0f;
    if (m_Glyphs.empty()) {
        out = FontMetrics{};
        return;
    }
    // Both round down: extents 30 and -10 at k = 0.25 give 7 and -3, and a line height of 7 + 3 +
    // 2 = 12.
    out.ascender = ToInt(std::floor(m_MaxTop * k));
    out.descender = ToInt(std::floor(m_MinBottom * k));
    out.lineHeight = out.ascender - out.descender + 2;
    const int32_t x = GetGlyphIndex(kCapitalX);
    if (x >= 0) {
        const SGlyph& g = m_Glyphs[size_t(x)];
        out.capTop = ToInt(std::ceil(k * -g.yOff));
        // Measured from the already rounded capTop, so the two edges stay consistent.
        out.capBottom = ToInt(std::floor(float(out.capTop) - (g.bottom - g.y) * k));
    } else {
        // With no capital X, the capitals are taken to stand on the baseline and reach the pixel
        // size, capped at the ascender.
        out.capTop = std::min(out.ascender, int32_t(pixelSize));
        out.capBottom = 0;
    }
    out.underlinePosition = 0;
    out.underlineThickness = 0;
}
}
