// The font objects of the text system: every font is a Plinth::Font::IFont (deleted through it) and
// answers, through the feature registry, for the one feature interface it draws with:
// IBasicFont for fonts that render glyph images on demand, ISpriteFont for fonts whose glyphs are
// pre-drawn on a sheet.
#pragma once

#include "Plinth/Feature.h"
#include "Plinth/Interface.h"

namespace Plinth::Font
{
class IFont : public Plinth::Interface
{
public:
    ~IFont() override = default;

protected:
    IFont() = default;
};

// TODO: the glyph operations (glyph index, rendering, metrics, kerning) come with text layout, their
// only caller.
class IBasicFont : public Plinth::Feature
{
public:
    ~IBasicFont() override = default;

protected:
    IBasicFont() = default;
};

// TODO: the sprite-glyph operations come with text layout, their only caller.
class ISpriteFont : public Plinth::Feature
{
public:
    ~ISpriteFont() override = default;

protected:
    ISpriteFont() = default;
};
}
