// A vector font (the "Vefo" format of font resources): glyph outlines of the engine's own
// compact format, answering for IBasicFont. TODO: reading the outlines comes with text drawing, which
// they serve; until then the object keeps the path of its file.
#pragma once

#include "Plinth/TextView/IFont.h"

#include <cstdint>
#include <string>

namespace Plinth::Font
{
class PlinthVectorFont : public IFont, public IBasicFont
{
public:
    explicit PlinthVectorFont(const char* path);
    ~PlinthVectorFont() override;

    // Sizes nothing yet: the font has no glyphs.
    int SetPixelSize(uint32_t /*pixelSize*/) override { return 0; }

    const std::string& GetPath() const { return m_Path; }

private:
    std::string m_Path;
};
}
