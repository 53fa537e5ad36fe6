// A vector font (the "Vefo" format of font resources): the glyph outlines of a VEFO file, rasterised
// by the font itself into 8-bit coverage, answering for IBasicFont. Glyph indices are the code points
// themselves. There are no outline (stroked) and no colour glyphs.
//
// The constructor loads the file through the virtual file system; a missing or damaged file is fatal
// (see VectorFontData.h). Glyph operations are main-thread calls.
#pragma once

#include "Plinth/TextView/IFont.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Plinth::Font
{
class VectorFontData;

class PlinthVectorFont : public IFont, public IBasicFont
{
public:
    // Images larger than this many pixels are not rendered.
    static constexpr uint64_t kMaxGlyphPixels = uint64_t(4096) * 4096;

    explicit PlinthVectorFont(const char* path);
    ~PlinthVectorFont() override;
    PlinthVectorFont(const PlinthVectorFont&) = delete;
    PlinthVectorFont& operator=(const PlinthVectorFont&) = delete;

    // The size in pixels per em for every later call.
    int SetPixelSize(uint32_t pixelSize) override;
    // The code point when the character map has it, else -1.
    int32_t GetGlyphIndex(uint32_t codePoint) const override;
    // False for a code point the font does not map.
    bool RenderGlyph(int32_t glyphIndex, GlyphImage& out) override;
    void GetMetrics(FontMetrics& out) override;
    // Rounded half up, truncated toward zero; (0, 0) unless both are mapped.
    std::pair<int32_t, int32_t> GetKerning(int32_t leftGlyph, int32_t rightGlyph) const override;

    const std::string& GetPath() const { return m_Path; }
    uint32_t GetPixelSize() const { return m_PixelSize; }
    VectorFontData& GetData() const { return *m_Data; }

private:
    std::string m_Path;
    std::unique_ptr<VectorFontData> m_Data;
    uint32_t m_PixelSize = 0;
};
}
