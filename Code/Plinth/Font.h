// CFont, the engine's bitmap print font: a glyph table over one glyph sheet, read from a font file
// (".fnt") of the sprite-font format, shared between the font resources of one file. This class holds
// what the font resource needs of it: the glyph sheet, decoded on construction (any thread) and made
// into a texture of the owner's texture group by CreateTexture (main thread), and the images that
// character codes 1-255 draw.
//
// Font file (little-endian; v = version):
//   magic 4 (ignored), v u16, line height u16 (v > 0x101), flags u32 (v > 0x201; bit 0: no embedded
//   image), glyph count u32 (v >= 0x200, else 224), the glyph entries (code u32 when v >= 0x200, then
//   x, y, w, h, xOff, yOff, advance: u16 u16 u8 u8 s8 s8 u8 below 0x101, seven 16-bit values below
//   0x201, seven floats from 0x201), sheet width and height u16, and unless flags bit 0, the embedded
//   sheet: width x height / 2 bytes of 4-bit alpha, low nibble first, zlib-compressed when v > 0x201.
// The sheet is taken from, in this order: "<path>.BMP" (a 32-bit BMP of the sheet's size), image data
// under "<path>" with any registered image extension, the embedded alpha (white pixels).
//
// Failures are fatal: a missing font file ("Font file %s not found"), a file that ends early, a BMP
// that is not one, of another size or not of 32 bits, and a sheet larger than kMaxSheetSize a side.
#pragma once

#include <cstdint>
#include <string>

namespace Plinth::VideoMemory
{
class CData;
class CTextureBase;
}

class CFont
{
public:
    // Largest glyph sheet side, in pixels.
    static constexpr uint32_t kMaxSheetSize = 8192;
    // Image flag: the caller handed the font one ownership entry of the font's texture group on the
    // image, which the font releases when the image is replaced or the font is deleted.
    static constexpr uint32_t kImageOwned = 0x10;

    struct SImage
    {
        Plinth::VideoMemory::CTextureBase* texture = nullptr;
        uint32_t flags = 0;
        float scale = 0.0f;
        float xOffset = 0.0f;
        float yOffset = 0.0f;
    };

    // Reads the file and decodes its sheet. The texture is made at once with createTexture (main
    // thread), else by CreateTexture. `mipmaps` goes to the sheet's pixel data.
    CFont(uint32_t group, const char* path, bool mipmaps, bool createTexture);
    virtual ~CFont();
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    // The first call makes the sheet texture in the owner group (taking a cached texture of the
    // font's name when there is one); later calls do nothing. Main thread.
    void CreateTexture();
    // Null until CreateTexture, and for a font that found no sheet.
    Plinth::VideoMemory::CTextureBase* GetTexture() const { return m_Texture; }
    // The decoded sheet until CreateTexture hands it over; null for a font that found no sheet.
    const Plinth::VideoMemory::CData* GetSheetData() const { return m_SheetData; }

    // The image drawn for a character code (1-255); code 0 is fatal "0 not supported".
    void SetImage(uint32_t code, Plinth::VideoMemory::CTextureBase* texture, uint32_t flags, float scale,
                  float xOffset, float yOffset);
    // Null for code 0 and codes above 255.
    const SImage* GetImage(uint32_t code) const;

    const std::string& GetName() const { return m_Name; }
    uint32_t GetGroup() const { return m_Group; }
    uint32_t GetSheetWidth() const { return m_SheetWidth; }
    uint32_t GetSheetHeight() const { return m_SheetHeight; }

private:
    static constexpr uint32_t kImageSlots = 256;

    uint32_t m_Group;
    std::string m_Name;
    uint32_t m_SheetWidth = 0;
    uint32_t m_SheetHeight = 0;
    // Owned until CreateTexture.
    Plinth::VideoMemory::CData* m_SheetData = nullptr;
    // One ownership entry of the group, released by the destructor.
    Plinth::VideoMemory::CTextureBase* m_Texture = nullptr;
    SImage m_Images[kImageSlots];
};
