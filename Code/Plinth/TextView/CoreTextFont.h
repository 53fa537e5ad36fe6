// A font installed on the device (font resources of format 4, made in code by the player-name font
// fallback), answering for IBasicFont with colour glyph images: every image is premultiplied RGBA,
// so emoji keep their colours and other glyphs come out in the default black fill.
//
// On Linux the platform's text drawing is FreeType over the fonts that fontconfig knows: the name is
// a fontconfig pattern ("DejaVu Sans", "Noto Color Emoji"), matched to its best installed face; a
// folder in front of it (font resources join theirs) is not part of the name.
// Colour bitmap strikes are scaled to the asked size, so images always come at the size asked for.
// A name that matches no face gives a font without glyphs.
//
// The font is made on any thread (font resources load in the background); it keeps a FreeType
// library of its own. Glyph operations are main-thread calls.
#pragma once

#include "Plinth/TextView/IFont.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Plinth::Font
{
class CoreTextFont : public IFont, public IBasicFont
{
public:
    // option is kept for the resource; nothing reads it.
    CoreTextFont(const char* name, int32_t option);
    ~CoreTextFont() override;
    CoreTextFont(const CoreTextFont&) = delete;
    CoreTextFont& operator=(const CoreTextFont&) = delete;

    bool IsScalable() const override { return true; }
    int SetPixelSize(uint32_t pixelSize) override;
    // Requested / actual size.
    float GetGlyphScale() const override;
    // The code point goes through UTF-16 as the platform takes it; the face's glyph minus 1.
    int32_t GetGlyphIndex(uint32_t codePoint) const override;
    bool SupportsOutline() const override { return true; }
    // Always true; a glyph without ink gives an empty image with its advance.
    bool RenderGlyph(int32_t glyphIndex, GlyphImage& out) override;
    // No outline image is made.
    bool RenderOutlineGlyph(int32_t, GlyphImage&, int32_t) override { return false; }
    // The descender is a positive distance below the baseline, and the line height the x-height.
    void GetMetrics(FontMetrics& out) override;

    // Every code point the face maps, ascending, planes 0 to 16.
    std::vector<uint32_t> GetCharacterCodes() const;

    // The UTF-16 units of a code point: 1 below U+10000, a surrogate pair up to U+10FFFF, 0 beyond.
    static int ToUtf16(uint32_t codePoint, uint16_t units[2]);

    const std::string& GetPath() const { return m_Name; }
    // The file fontconfig chose; empty without a face.
    const std::string& GetFile() const { return m_File; }
    bool HasFace() const;
    uint32_t GetRequestedPixelSize() const { return m_RequestedSize; }
    uint32_t GetActualPixelSize() const { return m_ActualSize; }
    int32_t GetOption() const { return m_Option; }

private:
    struct State;

    std::unique_ptr<State> m_State;
    std::string m_Name;
    std::string m_File;
    uint32_t m_RequestedSize = 0;
    uint32_t m_ActualSize = 0;
    int32_t m_Option;
};
}
