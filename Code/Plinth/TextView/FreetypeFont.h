// An outline or bitmap-strike font read by FreeType (the "Freetype" format of font resources),
// answering for IBasicFont. Flags: bit 0 allows auto-hinting, bit 8 makes the font optional (a file
// that does not open leaves a font without glyphs). TODO: opening the face comes with text drawing,
// which it serves; until then the object keeps the path of its file.
#pragma once

#include "Plinth/TextView/IFont.h"

#include <cstdint>
#include <string>

namespace Plinth::Font
{
class Font : public IFont, public IBasicFont
{
public:
    Font(const char* path, uint32_t flags);
    ~Font() override;

    const std::string& GetPath() const { return m_Path; }
    uint32_t GetFlags() const { return m_Flags; }

private:
    std::string m_Path;
    uint32_t m_Flags;
};
}
