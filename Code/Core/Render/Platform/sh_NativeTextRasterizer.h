// The platform's own rasteriser of player texts: two lines of the system font at size 64 in a bitmap
// as large as the text object's final size on the main screen (in points; a point is a pixel on
// Linux), aligned by the object's "HAlign", over a transparent white background, as premultiplied
// RGBA with the top row first. On Linux the system font is CoreTextFont over fontconfig and FreeType,
// so glyphs of any script the installed fonts hold are drawn, colour glyphs with their colours.
//
// Main thread.
#pragma once

#include "Plinth/PlinthMath.h"

#include <cstdint>
#include <memory>

namespace Orvane::Layout
{
class CTextObject;
}

namespace KettleCore
{
namespace Render
{
namespace Platform
{
class CNativeTextRasterizer
{
public:
    // The label's text alignments, as "HAlign" 0, 1 and 2 choose them; other values leave the
    // natural one.
    enum ELabelAlignment : int32_t
    {
        kAlignCentre = 1,
        kAlignRight = 2,
        kAlignNatural = 4,
    };
    static constexpr uint32_t kLineCount = 2;
    static constexpr uint32_t kFontSize = 64;

    CNativeTextRasterizer();
    // Release must have run when Init did.
    virtual ~CNativeTextRasterizer();
    CNativeTextRasterizer(const CNativeTextRasterizer&) = delete;
    CNativeTextRasterizer& operator=(const CNativeTextRasterizer&) = delete;

    // Sizes the bitmap from the object's final size and makes the label; the object must not be null.
    virtual void Init(Orvane::Layout::CTextObject* object);
    // Frees the label, the bitmap and the record; Init may run again.
    virtual void Release();
    // Draws the text in the colour into the bitmap, replacing what it held. Always true.
    virtual bool Rasterize(const char* utf8Text, RGBA colour);
    // The bitmap, width x height RGBA pixels, top row first; null (and 0 x 0) before Init.
    virtual const uint8_t* GetPixels(uint32_t& width, uint32_t& height);

    // kAlignNatural before Init.
    int32_t GetLabelAlignment() const;

private:
    struct SRecord;
    std::unique_ptr<SRecord> m_Record;
};
}
}
}
