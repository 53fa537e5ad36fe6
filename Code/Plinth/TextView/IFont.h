// The font objects of the text system: every font is a Plinth::Font::IFont (deleted through it) and
// answers, through the feature registry, for the one feature interface it draws with:
// IBasicFont for fonts that render glyph images on demand, ISpriteFont for fonts whose glyphs are
// pre-drawn on a sheet. The layout asks the feature for glyph indices, images, metrics and kerning;
// every value is in whole pixels. Glyph indices are the font's own, zero-based; -1 means no glyph.
#pragma once

#include "Plinth/Feature.h"
#include "Plinth/Interface.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Plinth::VideoMemory
{
class CTextureBase;
}

namespace Plinth::Font
{
// A rendered glyph. The y axis points up from the baseline: top is the first row's height above it.
struct GlyphImage
{
    // Pen position to the left edge.
    int32_t left = 0;
    // Baseline up to the top row.
    int32_t top = 0;
    int32_t advanceX = 0;
    int32_t advanceY = 0;
    // 0: one byte of coverage per pixel; 1: four bytes R, G, B, A.
    uint32_t isColour = 0;
    // Rows from the top, width x bytes-per-pixel each, no gaps.
    std::vector<uint8_t> pixels;
    uint32_t width = 0;
    uint32_t height = 0;
};

struct FontMetrics
{
    int32_t ascender = 0;
    int32_t descender = 0;
    int32_t capTop = 0;
    int32_t capBottom = 0;
    int32_t lineHeight = 0;
    int32_t underlinePosition = 0;
    int32_t underlineThickness = 0;
};

// A glyph of a sprite font, scaled to one pixel size: where it lies on the font's sheet and where it
// stands from the pen.
struct SpriteGlyph
{
    // Texture coordinates of the glyph's rectangle.
    float u = 0.0f;
    float v = 0.0f;
    float du = 0.0f;
    float dv = 0.0f;
    VideoMemory::CTextureBase* texture = nullptr;
    uint32_t advance = 0;
    // Pen to the left edge.
    float xOffset = 0.0f;
    // Baseline up to the top edge.
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

class IFont : public Plinth::Interface
{
public:
    ~IFont() override = default;

protected:
    IFont() = default;
};

// The defaults answer as a font without glyphs.
class IBasicFont : public Plinth::Feature
{
public:
    ~IBasicFont() override = default;

    virtual bool IsScalable() const { return false; }
    // Sizes every later answer; returns the font's status code (0 = success).
    virtual int SetPixelSize(uint32_t pixelSize) = 0;
    // How much larger the glyph images are drawn than rendered (a bitmap strike smaller than asked).
    virtual float GetGlyphScale() const { return 1.0f; }
    virtual int32_t GetGlyphIndex(uint32_t /*codePoint*/) const { return -1; }
    virtual bool SupportsOutline() const { return false; }
    // False when the glyph cannot be rendered; out is then unspecified.
    virtual bool RenderGlyph(int32_t /*glyphIndex*/, GlyphImage& /*out*/) { return false; }
    // The stroked outline of the glyph, outlineWidth pixels wide; its advances are 0.
    virtual bool RenderOutlineGlyph(int32_t /*glyphIndex*/, GlyphImage& /*out*/, int32_t /*outlineWidth*/)
    {
        return false;
    }
    // Leaves out unchanged by default.
    virtual void GetMetrics(FontMetrics& /*out*/) {}
    // (x, y) in pixels between two glyph indices.
    virtual std::pair<int32_t, int32_t> GetKerning(int32_t /*leftGlyph*/, int32_t /*rightGlyph*/) const
    {
        return {0, 0};
    }

protected:
    IBasicFont() = default;
};

class ISpriteFont : public Plinth::Feature
{
public:
    ~ISpriteFont() override = default;

    virtual int32_t GetGlyphIndex(uint32_t /*codePoint*/) const { return -1; }
    // False when the index is not the font's.
    virtual bool GetGlyph(int32_t /*glyphIndex*/, uint32_t /*pixelSize*/, SpriteGlyph& /*out*/) const
    {
        return false;
    }
    // Leaves out unchanged by default.
    virtual void GetMetrics(FontMetrics& /*out*/, uint32_t /*pixelSize*/) const {}

protected:
    ISpriteFont() = default;
};
}
