// CFont, the engine's bitmap print font: a glyph table over one glyph sheet, read from a font file
// (".fnt") of the sprite-font format, shared between the font resources of one file. This class holds
// what the font resource needs of it: the glyph sheet, decoded on construction (any thread) and made
// into a texture of the owner's texture group by CreateTexture (main thread), and the images that
// character codes 1-255 draw.
//
// The font file and where its sheet comes from: Plinth/TextView/SpriteFontFile.h.
// Failures are fatal, with the sprite-font file reader's messages (Plinth/TextView/SpriteFontFile.h).
//
// Printing: Print lays out preprocessed UTF-8 text (single-byte control codes: 02 r g b colour,
// 03 colour restore, 04 k image k, 06/07 strike-through, 08/09 hide/show, 0A/0D line break, 0B/0C
// underline, 0E a alpha; levels in 1/128) at the pen and queues textured quads; Flush draws and
// empties the queue with the simple-geometry matrix mode in force (the 4096-unit virtual screen by
// default). Colours, scales and offsets are in the units of that space. The line table and the bar
// and box queues are shared by every CFont: a print of one font must not fall between the prints
// and the flush of another. Printing and flushing are main-thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct sgVertex;

namespace Plinth::VideoMemory
{
class CData;
class CTextureBase;
}

namespace Plinth::Font
{
struct SpriteFontFile;
}

class CFont
{
public:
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

    // Alignments of SetAlignment.
    enum EAlign : uint32_t
    {
        kAlignStart = 0,
        kAlignCentre = 1,
        kAlignEnd = 2,
    };
    // Wrap modes of SetWordWrap.
    enum EWrap : uint32_t
    {
        kWrapNone = 0,
        kWrapJustify = 1,
        kWrapJustifyZeroWidth = 2,
    };
    // A wrap width of this or more turns wrapping off.
    static constexpr float kNoWrapWidth = 65535.0f;
    // Glyph vertices one frame may queue; more is fatal "Too many chars".
    static constexpr uint32_t kMaxVertices = 65536;
    // Tokens of one print; the rest of a longer text is left out.
    static constexpr uint32_t kMaxTokens = 3839;
    // Lines of one print; the rest is left out with a log line.
    static constexpr uint32_t kMaxLines = 256;

    struct SGlyph
    {
        int32_t code = 0;
        int32_t breakClass = 0;
        // Sheet rectangle and offsets in quarter pixels of the sheet, as the file gives them;
        // offsets after the shift that makes the smallest yOff and xOff zero.
        float x = 0.0f;
        float y = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
        float xOff = 0.0f;
        float yOff = 0.0f;
        float advance = 0.0f;
        // Where the glyph's top and bottom lie in the font's whole height, for gradients.
        float topFraction = 0.0f;
        float bottomFraction = 0.0f;
    };

    struct SBounds
    {
        float minX = 0.0f;
        float minY = 0.0f;
        float maxX = 0.0f;
        float maxY = 0.0f;
    };

    // Colour levels in 1/128 (128 is full), each clamped to at most 1.
    void SetColor(float r, float g, float b, float a);
    // Top and bottom colours of a gradient; with a shadow, its colour becomes black and its alpha the
    // SetShadow alpha times the new bottom alpha.
    void SetColors(float topR, float topG, float topB, float topA, float bottomR, float bottomG,
                   float bottomB, float bottomA);
    // R, G, B, A in 0..1, clamped.
    void SetColorVector(const float* rgba);
    void SetPosition(float x, float y);
    void SetPosition(const float* xy) { SetPosition(xy[0], xy[1]); }
    // Vertical size of a glyph per file unit (default 0.25: one sheet pixel a unit).
    void SetGlyphScale(float scale);
    float GetGlyphScale() const { return m_GlyphScale; }
    // Horizontal scale = aspect factor x |glyph scale|.
    void SetScale(float aspectFactor);
    // Aspect factor = 1.0666667 / the screen's width over height.
    void UpdateScreenScale();
    void SetAlignment(uint32_t horizontal, uint32_t vertical);
    // Mode 0 when the width is kNoWrapWidth or more.
    void SetWordWrap(uint32_t mode, float width);
    // Set (the default): lines break only after spaces and at zero-width spaces.
    void SetWordsOnly(bool wordsOnly);
    void SetLineSpacing(float spacing);
    // Every glyph takes one cell: the font's mean digit-to-letter advance plus extraWidth.
    void SetMonospace(bool on, float extraWidth);
    // Set: the pen's y is the baseline; clear (default): the top of the font's highest glyph.
    void SetBaselineShift(bool on);
    // Set (the default): glyphs wholly left or right of the visible window 1792..2304 are not queued.
    void SetCulling(bool on);
    // Clear: Flush leaves depth and blending as they are.
    void SetGLState(bool on);
    // Levels in 1/128; enabled when |offsetX| + |offsetY| >= 0.0001.
    void SetShadow(float alpha, float r, float g, float b, float offsetX, float offsetY);
    // The renderer's world transform becomes a rotation by angle (radians) about (x, y) with the
    // horizontal aspect correction; the view becomes the identity.
    void SetRotation(float x, float y, float angle);

    // Queues the text's quads; length 0 prints up to the first zero byte. A zero byte that is the
    // argument of a colour or alpha code is taken as that argument.
    void Print(const char* text, size_t length = 0);
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Width of the widest line plus the overhang, and the lines' height; queues nothing.
    void Measure(const char* text, size_t length, float* width, float* height);
    // Draws and empties every queue. Unless keepGLState, depth test and writes go off and blending
    // on (when SetGLState allows); unless keepBlend, alpha blending is selected.
    void Flush(bool keepGLState = false, bool keepBlend = false);

    // Bounds of the quads of the last Print; without quads the vertical bounds are the pen's y.
    const SBounds& GetBounds() const { return m_Bounds; }
    // The glyph quads queued since the last Flush, four corners each: top left, top right, bottom
    // right, bottom left.
    const std::vector<sgVertex>& GetQueuedVertices() const { return m_Vertices; }
    // The font's line height in file units (quarter pixels of the sheet).
    float GetLineHeight() const { return m_LineHeight; }
    // -1 when the font has no glyph of that code.
    int32_t FindGlyph(uint32_t code) const;
    const std::vector<SGlyph>& GetGlyphs() const { return m_Glyphs; }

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

    struct SBucket
    {
        uint32_t first = 0;
        uint32_t count = 0;
    };
    struct SColour
    {
        float r = 1.0f;
        float g = 1.0f;
        float b = 1.0f;
        float a = 1.0f;
    };
    struct SIconQuad
    {
        uint32_t icon;
        float left, top, right, bottom;
        SColour colour;
    };
    struct SPrintState;

    void ReadGlyphTable(const Plinth::Font::SpriteFontFile& file);
    float SpaceAdvance() const;
    float GlyphWidth(uint32_t token) const;
    void Tokenise(const char* text, size_t length, std::vector<uint32_t>& tokens) const;
    uint32_t BreakLines(const std::vector<uint32_t>& tokens) const;
    void PrintPass(const std::vector<uint32_t>& tokens, uint32_t lineCount, float penX, float penY,
                   const SColour& top, const SColour& bottom, bool shadow);
    void AddBounds(float left, float top, float right, float bottom);

    std::vector<SGlyph> m_Glyphs;
    SBucket m_Buckets[256];
    int32_t m_SpaceGlyph = -1;
    float m_LineHeight = 0.0f;
    float m_BaselineShift = 0.0f;
    float m_Overhang = 0.0f;
    float m_ExtraHeight = 0.0f;
    float m_MonospaceBase = 0.0f;

    float m_PenX = 1792.0f;
    float m_PenY = 1920.0f;
    float m_GlyphScale = 0.25f;
    float m_AspectFactor = 1.0f;
    float m_HorizontalScale = 0.25f;
    float m_LineSpacing = 0.0f;
    uint32_t m_HAlign = kAlignStart;
    uint32_t m_VAlign = kAlignStart;
    float m_WrapWidth = 65536.0f;
    uint32_t m_WrapMode = kWrapNone;
    bool m_WordsOnly = true;
    bool m_Culling = true;
    bool m_Monospace = false;
    float m_MonospaceExtra = 0.0f;
    bool m_BaselineShiftOn = false;
    bool m_SetGLState = true;

    SColour m_Top;
    SColour m_Bottom;
    bool m_ShadowOn = false;
    float m_ShadowX = 0.0f;
    float m_ShadowY = 0.0f;
    SColour m_Shadow{0.0f, 0.0f, 0.0f, 1.0f};
    float m_ShadowAlpha = 1.0f;

    std::vector<sgVertex> m_Vertices;
    std::vector<SIconQuad> m_Icons;
    SBounds m_Bounds;
    bool m_BoundsEmpty = true;
};
