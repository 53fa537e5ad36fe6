// A sprite font (the "Fnt" format of font resources): pre-drawn glyphs on one sheet texture, read
// from the sprite-font file and its sheet (Plinth/TextView/SpriteFontFile.h, whose failures are
// fatal), answering for ISpriteFont. Glyph records are scaled from the file's quarter-pixel sheet units
// to the pixel size asked, k = pixel size / line height. The sheet texture is a named texture of the
// engine's group, shared by every font of one file. Main thread only.
#pragma once

#include "Plinth/TextView/IFont.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Plinth::VideoMemory
{
class CData;
}

namespace Plinth::Font
{
class PlinthFont : public IFont, public ISpriteFont
{
public:
    struct SGlyph
    {
        float x = 0.0f;
        float y = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
        float xOff = 0.0f;
        float yOff = 0.0f;
        float advance = 0.0f;
    };

    // Reads the file and its sheet; with createTexture (font resources always set it) the sheet
    // becomes the texture and its pixels are let go: at once on the main thread, else (a resource
    // loaded on the loader's thread) at the first GetGlyph, which runs on the main thread.
    PlinthFont(const char* path, int32_t createTexture);
    ~PlinthFont() override;
    PlinthFont(const PlinthFont&) = delete;
    PlinthFont& operator=(const PlinthFont&) = delete;

    int32_t GetGlyphIndex(uint32_t codePoint) const override;
    bool GetGlyph(int32_t glyphIndex, uint32_t pixelSize, SpriteGlyph& out) const override;
    void GetMetrics(FontMetrics& out, uint32_t pixelSize) const override;

    const std::string& GetPath() const { return m_Path; }
    // Null until the texture is made, and for a font without a sheet.
    VideoMemory::CTextureBase* GetTexture() const { return m_Texture; }
    // The sheet's pixels until they become the texture.
    const VideoMemory::CData* GetPixelData() const { return m_PixelData.get(); }
    const std::vector<SGlyph>& GetGlyphs() const { return m_Glyphs; }
    float GetLineHeight() const { return m_LineHeight; }

private:
    // Takes the texture of the file's name when there is one, else makes it from the pixels.
    void MakeTexture() const;

    std::map<uint32_t, uint32_t> m_CodeMap;
    std::vector<SGlyph> m_Glyphs;
    std::string m_Path;
    bool m_CreateTexture;
    mutable std::unique_ptr<VideoMemory::CData> m_PixelData;
    mutable VideoMemory::CTextureBase* m_Texture = nullptr;
    float m_LineHeight = 0.0f;
    float m_MaxTop = -1.0e10f;
    float m_MinBottom = 1.0e10f;
};
}
