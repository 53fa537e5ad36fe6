// A sprite font (the "Fnt" format of font resources): pre-drawn glyphs on one sheet, answering for
// ISpriteFont. TODO: reading the font file and its sheet comes with text drawing, which the glyphs
// serve; until then the object keeps the path of its file.
#pragma once

#include "Plinth/TextView/IFont.h"

#include <cstdint>
#include <string>

namespace Plinth::Font
{
class PlinthFont : public IFont, public ISpriteFont
{
public:
    PlinthFont(const char* path, int32_t createTexture);
    ~PlinthFont() override;

    const std::string& GetPath() const { return m_Path; }
    int32_t GetCreateTexture() const { return m_CreateTexture; }

private:
    std::string m_Path;
    int32_t m_CreateTexture;
};
}
