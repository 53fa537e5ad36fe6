// An outline or bitmap-strike font read by FreeType (the "Freetype" format of font resources),
// answering for IBasicFont. The file is read through the virtual file system on FreeType's demand
// for as long as the font lives. Glyphs come out as 8-bit coverage or, from colour strikes, as RGBA;
// a colour strike more than a third larger than the asked size is scaled down to it.
//
// Flags: bit 0 allows auto-hinting; bit 8 makes the font optional: a file that does not open leaves a
// font without a face, which answers as a font without glyphs. A non-optional font that does not open
// is fatal "Failed to load font %s!".
//
// The font is made on any thread (font resources load in the background); faces are opened and
// closed under one process-wide lock, since they share the text system's FreeType library. Glyph
// operations are main-thread calls.
#pragma once

#include "Plinth/TextView/IFont.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Plinth::Font
{
class Font : public IFont, public IBasicFont
{
public:
    static constexpr uint32_t kAllowAutoHint = 0x1;
    static constexpr uint32_t kOptional = 0x100;

    Font(const char* path, uint32_t flags);
    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool IsScalable() const override;
    // Scalable faces take the size as their pixel height; a bitmap-strike face selects its first
    // strike whatever the size.
    int SetPixelSize(uint32_t pixelSize) override;
    // Requested / actual size for a scalable face, else 1.
    float GetGlyphScale() const override;
    int32_t GetGlyphIndex(uint32_t codePoint) const override;
    bool SupportsOutline() const override { return true; }
    bool RenderGlyph(int32_t glyphIndex, GlyphImage& out) override;
    bool RenderOutlineGlyph(int32_t glyphIndex, GlyphImage& out, int32_t outlineWidth) override;
    // All zero for a font without a face.
    void GetMetrics(FontMetrics& out) override;
    // Truncated toward zero.
    std::pair<int32_t, int32_t> GetKerning(int32_t leftGlyph, int32_t rightGlyph) const override;

    // Every character code of the face's current character map, in the map's order.
    std::vector<uint32_t> GetCharacterCodes() const;
    // True when the face has no readable "COLR" table or its version is 0; false without a face.
    bool HasNoColrV1Table() const;
    // True when the face carries a "COLR" table (colour layers) of any version.
    bool HasColrTable() const;

    bool HasFace() const;
    const std::string& GetPath() const { return m_Path; }
    uint32_t GetFlags() const { return m_Flags; }
    uint32_t GetRequestedPixelSize() const { return m_RequestedSize; }
    uint32_t GetActualPixelSize() const { return m_ActualSize; }

private:
    struct State;

    std::string m_Path;
    uint32_t m_Flags;
    std::unique_ptr<State> m_State;
    uint32_t m_RequestedSize = 0;
    uint32_t m_ActualSize = 0;
    bool m_AllowAutoHint;
};
}
