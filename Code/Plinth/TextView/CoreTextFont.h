// A font installed on the device, drawn by the platform's text system (font resources of format
// 4, made in code by the player-name fallback), answering for IBasicFont. The constructor's option
// is read by nothing. TODO: drawing through the platform comes with text drawing; until then the
// object keeps the font's name.
#pragma once

#include "Plinth/TextView/IFont.h"

#include <cstdint>
#include <string>

namespace Plinth::Font
{
class CoreTextFont : public IFont, public IBasicFont
{
public:
    CoreTextFont(const char* path, int32_t option);
    ~CoreTextFont() override;

    // Sizes nothing yet: the font has no glyphs.
    int SetPixelSize(uint32_t /*pixelSize*/) override { return 0; }

    const std::string& GetPath() const { return m_Path; }

private:
    std::string m_Path;
};
}
