// The bitmap print font: its glyph table and sheet (read by the sprite-font file reader), and the
// printer that turns preprocessed text into tokens, lines and quads.
#include "Plinth/Font.h"

#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Plinth/PlinthMath.h"
#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/PxVM_Data.h"
#include "Plinth/SimpleGeometry.h"
#include "Plinth/TextView/SpriteFontFile.h"
#include "Plinth/Unicode/Unicode.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

namespace
{
namespace VM = Plinth::VideoMemory;

constexpr uint32_t kControl = 0xFF000000;
constexpr uint32_t kGlyphLimit = 16777216;
constexpr uint32_t kEnd = kControl;
constexpr uint32_t kColour = kControl + 0x2;
constexpr uint32_t kColourRestore = kControl + 0x3;
// Icons take 256 tokens from here, one for each possible byte after the 0x04 code, so icon 5 is
// kControl + 0x405. No other constant may be placed inside that range.
constexpr uint32_t kIcon = kControl + 0x400;
constexpr uint32_t kNoBreakSpace = kControl + 0x5;
constexpr uint32_t kStrikeOn = kControl + 0x6;
constexpr uint32_t kStrikeOff = kControl + 0x7;
constexpr uint32_t kHide = kControl + 0x8;
constexpr uint32_t kShow = kControl + 0x9;
constexpr uint32_t kLineFeed = kControl + 0xA;
constexpr uint32_t kUnderlineOn = kControl + 0xB;
constexpr uint32_t kUnderlineOff = kControl + 0xC;
constexpr uint32_t kReturn = kControl + 0xD;
constexpr uint32_t kAlpha = kControl + 0xE;
constexpr uint32_t kSpace = kControl + 0x20;
constexpr uint32_t kZeroWidthSpace = kControl + 0x200B;
constexpr uint32_t kThinNoBreakSpace = kControl + 0x202F;
constexpr uint32_t kWordJoiner = kControl + 0x2060;

// Colour and alpha levels count 128 as full strength: 64 becomes 0.5, and 200 is cut to 1.0.
constexpr float kLevel = 128.0f;
constexpr float kScreenAspectBase = 1.0666667f;
// The horizontal span that culling keeps, 512 units wide and centred on 2048, in the same units as
// the pen position.
constexpr float kVisibleLeft = 1792.0f;
constexpr float kVisibleRight = 2304.0f;
// Glyph rectangles are stored in quarters of a sheet pixel, so an x of 512 on a sheet 256 wide is
// u = 512 / (4 * 256) = 0.5.
constexpr float kSheetUnits = 4.0f;
// Upper limit of a justified gap, as a multiple of the font's normal space.
constexpr float kMaxJustifiedSpace = 2.5f;
// Counted in boxes, not vertices: g_Boxes holds four vertices for each.
constexpr uint32_t kMaxBoxes = 256;
constexpr size_t kPrintfRoom = 4096;
// Icon flags: 1 tints the icon with the text colour, 8 with the text alpha, 2 sizes it by the line.
constexpr uint32_t kIconTint = 0x1;
constexpr uint32_t kIconLineHeight = 0x2;
constexpr uint32_t kIconAlpha = 0x8;

// Break classes of Japanese line breaking.
constexpr int32_t kClassSpace = 1;
constexpr int32_t kClassNoBreakAfter = 2;
constexpr int32_t kClassNoBreakBefore = 3;
// Opening brackets, currency signs and digits must not be left at the end of a line. With the
// digits in this list a number such as 1500 is not split, since no break is offered after any of
// its figures.
constexpr uint32_t kNoBreakAfter[] = {
    0x0028, 0x0024, 0x005B, 0x005C, 0x007B, 0xFF62, 0x2018, 0x201C, 0xFF08, 0x3014,
    0xFF3B, 0xFF5B, 0x3008, 0x300A, 0x300C, 0x300E, 0x3010, 0xFFE5, 0xFF04, 0xFFE1,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039,
};
// Closing brackets, full stops, commas, small kana, sound marks and the like must not begin a
// line, so no break is offered in front of them.
constexpr uint32_t kNoBreakBefore[] = {
    0x0021, 0x0025, 0x0029, 0x002C, 0x002E, 0x003F, 0x005D, 0x007D, 0xFF61, 0xFF63, 0xFF64, 0xFF65,
    0xFF67, 0xFF68, 0xFF69, 0xFF6A, 0xFF6B, 0xFF6C, 0xFF6D, 0xFF6E, 0xFF6F, 0xFF70, 0xFF9E, 0xFF9F,
    0x3001, 0x3002, 0xFF0C, 0xFF0E, 0x30FB, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF01, 0x309B, 0x309C, 0x30FD,
    0x30FE, 0x309D, 0x309E, 0x3005, 0x30FC, 0x2019, 0x201D, 0xFF09, 0x3015, 0xFF3D, 0xFF5D, 0x3009,
    0x300B, 0x300D, 0x300F, 0x3011, 0x00B0, 0x2032, 0x2033, 0x2103, 0xFFE0, 0xFF05, 0x2030, 0x3041,
    0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E, 0x30A1, 0x30A3, 0x30A5,
    0x30A7, 0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30F5, 0x30F6,
};

// The class is worked out once for each glyph when the table is read, so BreakLines does not
// search these lists for every character. Code 0 means an ordinary character, with a break allowed
// on both sides.
int32_t BreakClass(uint32_t code)
{
    if (code == 0x20)
        return kClassSpace;
    if (std::find(std::begin(kNoBreakAfter), std::end(kNoBreakAfter), code) != std::end(kNoBreakAfter))
        return kClassNoBreakAfter;
    if (std::find(std::begin(kNoBreakBefore), std::end(kNoBreakBefore), code) != std::end(kNoBreakBefore))
        return kClassNoBreakBefore;
    return 0;
}

bool IsGlyph(uint32_t token)
{
    // The bytes that follow a colour or alpha code are stored as plain values from 0 to 255 and so
    // pass this test too. Any walk over tokens has to step past them with ArgumentCount before
    // asking, or it would take them for glyph indices.
    return token < kGlyphLimit;
}

// Tokens that stand for something printed in place of a missing glyph: a red box a space wide.
bool IsBox(uint32_t token)
{
    if (IsGlyph(token) || (token >= kIcon && token < kIcon + 256))
        return false;
    // The codes with a meaning are listed and everything else is a box, so a new control code has
    // to be added here or it will also print a red box.
    switch (token) {
    case kEnd:
    case kControl + 0x1:
    case kColour:
    case kColourRestore:
    case kNoBreakSpace:
    case kStrikeOn:
    case kStrikeOff:
    case kHide:
    case kShow:
    case kLineFeed:
    case kUnderlineOn:
    case kUnderlineOff:
    case kReturn:
    case kAlpha:
    case kSpace:
    case kZeroWidthSpace:
    case kThinNoBreakSpace:
    case kWordJoiner:
        return false;
    default:
        return true;
    }
}

// Argument tokens that follow a control token.
uint32_t ArgumentCount(uint32_t token)
{
    if (token == kColour)
        return 3;
    if (token == kAlpha)
        return 1;
    return 0;
}

float Clamp01(float value)
{
    return std::min(1.0f, std::max(0.0f, value));
}

float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

uint8_t ToByte(float value)
{
    // The fraction is cut off, not rounded: 0.5 gives 127.
    return uint8_t(Clamp01(value) * 255.0f);
}

// One entry of the line table of the print in progress.
struct SLine
{
    // The line is the token range [first, first + count) of the vector passed to BreakLines. Its
    // positions are token positions, not byte offsets into the text.
    uint32_t first = 0;
    uint32_t count = 0;
    // BreakLines stores the width with spaces at their counted size; FinishLines replaces it with
    // the width as printed.
    float width = 0.0f;
    uint32_t spaces = 0;
    // Stays 0 until FinishLines sets it, so PrintPass must not run on lines straight from
    // BreakLines.
    float spaceWidth = 0.0f;
    // Set when the line ended at a line break or at the end of the text rather than by wrapping.
    // Such a line is not stretched when justifying.
    bool hardBreak = false;
};

// Shared by every print font, as the printer's contract says.
std::vector<SLine> g_Lines;
// Filled by PrintPass and emptied by Flush. Whichever font flushes first draws the bars and boxes
// of all the fonts that printed before it.
std::vector<sgVertex> g_Bars;
std::vector<sgVertex> g_Boxes;
// The font whose print the bars and boxes belong to: when it goes before a flush, they go with it
// rather than being drawn by the next font that flushes.
const CFont* g_QueueOwner = nullptr;

void AddQuad(std::vector<sgVertex>& out, float left, float top, float right, float bottom, RGBA colour)
{
    out.emplace_back(Plinth::V2{left, top}, colour);
    out.emplace_back(Plinth::V2{right, top}, colour);
    out.emplace_back(Plinth::V2{right, bottom}, colour);
    out.emplace_back(Plinth::V2{left, bottom}, colour);
}

// Length of the UTF-8 sequence at text[i] (1 for a byte that starts none, or is cut short).
size_t SequenceLength(const char* text, size_t i, size_t end)
{
    const uint8_t lead = uint8_t(text[i]);
    // The lead byte gives the length. A sequence that would pass the end, or whose later bytes are
    // not of the form 10xxxxxx, counts as a single byte, so the reader moves on by one and can
    // pick up again at the next valid character.
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (i + length > end)
        return 1;
    for (size_t k = 1; k < length; ++k) {
        if ((uint8_t(text[i + k]) & 0xC0) != 0x80)
            return 1;
    }
    return length;
}
}

CFont::CFont(uint32_t group, const char* path, bool mipmaps, bool createTexture)
    : m_Group(group), m_Name(path ? path : "")
{
    const char* name = m_Name.c_str();
    Plinth::Font::SpriteFontFile file;
    file.Read(name);
    // The sheet size from the file is kept as a fallback: PrintPass uses it for texture
    // coordinates while there is no texture.
    m_SheetWidth = file.sheetWidth;
    m_SheetHeight = file.sheetHeight;
    ReadGlyphTable(file);
    // The font owns this raw pointer until CreateTexture hands it over; if that never happens the
    // destructor deletes it.
    m_SheetData = file.LoadSheet(name, mipmaps).release();
    if (m_SheetData == nullptr)
        Plinth::Log("Font %s has no glyph sheet\n", name);
    if (createTexture)
        CreateTexture();
}

CFont::~CFont()
{
    // The bars and boxes outlive the font in file-level vectors, so they are dropped here along
    // with the owner pointer, which would otherwise dangle.
    if (g_QueueOwner == this) {
        g_Bars.clear();
        g_Boxes.clear();
        g_QueueOwner = nullptr;
    }
    // Only images set with kImageOwned are released; the others are left for whoever supplied
    // them.
    for (SImage& image : m_Images) {
        if (image.texture != nullptr && (image.flags & kImageOwned) != 0)
            VM::ReleaseTexture(m_Group, image.texture);
    }
    if (m_Texture != nullptr)
        VM::ReleaseTexture(m_Group, m_Texture);
    delete m_SheetData;
}

// Fills the glyph table, its lookup buckets and the font-wide measures. It expects empty buckets
// and an empty table, because it adds to both. A file with no entries leaves m_Glyphs empty, and
// Print then returns before tokenising anything.
void CFont::ReadGlyphTable(const Plinth::Font::SpriteFontFile& file)
{
    const auto& entries = file.entries;
    m_LineHeight = file.lineHeight;
    const uint32_t count = uint32_t(entries.size());
    if (count >= 34) {
        const uint32_t last = std::min<uint32_t>(58, count - 1);
        float sum = 0.0f;
        for (uint32_t i = 33; i <= last; ++i)
            sum += entries[i].advance;
        m_MonospaceBase = last > 33 ? sum / float(last - 33) : entries[33].advance;
    }
    if (count == 0)
        return;
    // The loop below finds one box that encloses every glyph's ink. maxRight is measured from the
    // end of the advance, not from the pen, so it tells how far ink sticks out past the cell.
    float minX = entries[0].xOff;
    float minY = entries[0].yOff;
    float maxRight = entries[0].xOff + entries[0].w - entries[0].advance;
    float maxBottom = entries[0].yOff + entries[0].h;
    for (const auto& e : entries) {
        minX = std::min(minX, e.xOff);
        minY = std::min(minY, e.yOff);
        maxRight = std::max(maxRight, e.xOff + e.w - e.advance);
        maxBottom = std::max(maxBottom, e.yOff + e.h);
    }
    m_BaselineShift = minY;
    // Ink lying outside the advance on both sides together. For a single glyph with xOff -1, width
    // 10 and advance 8, maxRight is 1 and minX is -1, giving 2. BreakLines takes this off the wrap
    // width and Measure adds it back.
    m_Overhang = maxRight - minX;
    const float extent = maxBottom - minY;
    m_ExtraHeight = extent - m_LineHeight;
    m_Glyphs.reserve(count);
    for (const auto& e : entries) {
        SGlyph g;
        g.code = int32_t(e.code);
        g.breakClass = BreakClass(e.code);
        g.x = e.x;
        g.y = e.y;
        g.right = e.x + e.w;
        g.bottom = e.y + e.h;
        // Offsets are moved so that the smallest is 0; a glyph's ink therefore never starts left
        // of its pen position.
        g.xOff = e.xOff - minX;
        g.yOff = e.yOff - minY;
        g.advance = e.advance;
        // Where the glyph's top and bottom lie within the font's full height, for the colour
        // gradient. With an extent of 20, a glyph 10 high starting at 5 gets 0.25 and 0.75.
        g.topFraction = extent > 0.0f ? g.yOff / extent : 0.0f;
        g.bottomFraction = extent > 0.0f ? (g.yOff + e.h) / extent : 0.0f;
        m_Glyphs.push_back(g);
    }
    // Every version is put in order of the code's low byte, so that each bucket is one run of entries
    // however the file ordered them.
    std::stable_sort(m_Glyphs.begin(), m_Glyphs.end(),
                     [](const SGlyph& a, const SGlyph& b) { return (a.code & 0xFF) < (b.code & 0xFF); });
    // This has to follow the sort: a bucket is just a start and a count, which describes its
    // glyphs only if they are adjacent. Tokens hold indices into this order too, so the table must
    // not be rearranged while tokens are in use.
    for (uint32_t i = 0; i < count; ++i) {
        SBucket& bucket = m_Buckets[m_Glyphs[i].code & 0xFF];
        if (bucket.count == 0)
            bucket.first = i;
        ++bucket.count;
    }
    // The lookup goes through the buckets, so it has to wait until they are filled. It is -1 when
    // the font has no space, and SpaceAdvance then returns 0.
    m_SpaceGlyph = FindGlyph(' ');
}

void CFont::CreateTexture()
{
    if (m_SheetData == nullptr)
        return;
    // The sheet is named after the font file: fonts of one file share one texture.
    m_Texture = VM::AcquireTexture(m_Group, m_Name.c_str(), std::exchange(m_SheetData, nullptr), true);
}

// Assigns a picture to an icon code. Slot 0 is refused, and an owned texture already in the slot
// is released before the new one takes its place.
void CFont::SetImage(uint32_t code, Plinth::VideoMemory::CTextureBase* texture, uint32_t flags, float scale,
                     float xOffset, float yOffset)
{
    if (code == 0)
        PLINTH_FATAL("0 not supported");
    if (code >= kImageSlots)
        PLINTH_FATAL("Image code %u is not a character code 1-255", code);
    SImage& image = m_Images[code];
    if (image.texture != nullptr && (image.flags & kImageOwned) != 0)
        VM::ReleaseTexture(m_Group, image.texture);
    image = {texture, flags, scale, xOffset, yOffset};
}

// Returns null for 0 or a code out of range, but an unused slot still gives a valid pointer.
// Callers have to test the texture inside it as well.
const CFont::SImage* CFont::GetImage(uint32_t code) const
{
    return code != 0 && code < kImageSlots ? &m_Images[code] : nullptr;
}

// Searches just the glyphs that share the code's low byte. For 0x3042 that is bucket 0x42, where
// the letter B also lives, so the full code is compared. Returns -1 when the font lacks the
// character.
int32_t CFont::FindGlyph(uint32_t code) const
{
    const SBucket& bucket = m_Buckets[code & 0xFF];
    for (uint32_t i = bucket.first; i < bucket.first + bucket.count; ++i) {
        if (uint32_t(m_Glyphs[i].code) == code)
            return int32_t(i);
    }
    return -1;
}

// Takes levels with 128 as full and sets top and bottom alike, which removes any gradient.
void CFont::SetColor(float r, float g, float b, float a)
{
    m_Top = {std::min(1.0f, r / kLevel), std::min(1.0f, g / kLevel), std::min(1.0f, b / kLevel),
             std::min(1.0f, a / kLevel)};
    m_Bottom = m_Top;
}

void CFont::SetColors(float topR, float topG, float topB, float topA, float bottomR, float bottomG,
                      float bottomB, float bottomA)
{
    m_Top = {std::min(1.0f, topR / kLevel), std::min(1.0f, topG / kLevel), std::min(1.0f, topB / kLevel),
             std::min(1.0f, topA / kLevel)};
    m_Bottom = {std::min(1.0f, bottomR / kLevel), std::min(1.0f, bottomG / kLevel),
                std::min(1.0f, bottomB / kLevel), std::min(1.0f, bottomA / kLevel)};
    // With a shadow on, this call also makes the shadow black, so a coloured shadow has to be set
    // after the text colours.
    if (m_ShadowOn)
        m_Shadow = {0.0f, 0.0f, 0.0f, m_ShadowAlpha * m_Bottom.a};
}

// Takes values from 0 to 1, unlike SetColor and SetColors, which divide by 128.
void CFont::SetColorVector(const float* rgba)
{
    m_Top = {Clamp01(rgba[0]), Clamp01(rgba[1]), Clamp01(rgba[2]), Clamp01(rgba[3])};
    m_Bottom = m_Top;
}

void CFont::SetPosition(float x, float y)
{
    m_PenX = x;
    m_PenY = y;
}

void CFont::SetGlyphScale(float scale)
{
    m_GlyphScale = scale;
    // The absolute value keeps widths positive when the scale is negative; heights use
    // m_GlyphScale with its sign, so glyphs are then mirrored vertically but still run in the same
    // direction.
    m_HorizontalScale = m_AspectFactor * std::fabs(m_GlyphScale);
}

void CFont::SetScale(float aspectFactor)
{
    m_AspectFactor = aspectFactor;
    m_HorizontalScale = m_AspectFactor * std::fabs(m_GlyphScale);
}

// Narrows glyphs on wider screens to keep their shape: an aspect of 4/3 gives a factor of 0.8 and
// 16/9 gives 0.6. It replaces whatever SetScale set, and has to be called again when the aspect
// changes.
void CFont::UpdateScreenScale()
{
    SetScale(kScreenAspectBase / Plinth::Render::GetScreenAspect());
}

void CFont::SetAlignment(uint32_t horizontal, uint32_t vertical)
{
    m_HAlign = horizontal;
    m_VAlign = vertical;
}

void CFont::SetWordWrap(uint32_t mode, float width)
{
    m_WrapWidth = width;
    // The width decides whether BreakLines wraps; the mode decides how spaces are counted and
    // stretched. Dropping the mode for an unlimited width keeps FinishLines from justifying
    // towards a margin that does not exist.
    m_WrapMode = width >= kNoWrapWidth ? uint32_t(kWrapNone) : mode;
}

// When on, lines break at spaces and zero-width spaces, not between two ordinary glyphs.
void CFont::SetWordsOnly(bool wordsOnly)
{
    m_WordsOnly = wordsOnly;
}

void CFont::SetLineSpacing(float spacing)
{
    // Added to each line's height in print units, without being multiplied by the glyph scale.
    m_LineSpacing = spacing;
}

void CFont::SetMonospace(bool on, float extraWidth)
{
    // The extra width is in the font's own units, added to the base before scaling.
    m_Monospace = on;
    m_MonospaceExtra = extraWidth;
}

// ReadGlyphTable takes the smallest yOff away from every glyph. With this on, PrintPass adds it
// back, for glyphs but not for icons, boxes or bars.
void CFont::SetBaselineShift(bool on)
{
    m_BaselineShiftOn = on;
}

void CFont::SetCulling(bool on)
{
    m_Culling = on;
}

void CFont::SetGLState(bool on)
{
    m_SetGLState = on;
}

void CFont::SetShadow(float alpha, float r, float g, float b, float offsetX, float offsetY)
{
    // Offsets that come to nearly nothing turn the shadow off, which saves the whole second pass
    // in Print.
    m_ShadowOn = std::fabs(offsetX) + std::fabs(offsetY) >= 0.0001f;
    m_ShadowX = offsetX;
    m_ShadowY = offsetY;
    m_ShadowAlpha = alpha / kLevel;
    // The text's alpha is multiplied in now, so the text colour should be set first. Level 64 with
    // a text alpha of 0.5 gives 0.5 * 0.5 = 0.25.
    m_Shadow = {std::min(1.0f, r / kLevel), std::min(1.0f, g / kLevel), std::min(1.0f, b / kLevel),
                m_ShadowAlpha * m_Top.a};
}

void CFont::SetRotation(float x, float y, float angle)
{
    // The visible window is square in units but not on the screen: rotate in screen proportions.
    const float aspect = Plinth::Render::GetScreenAspect();
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Plinth::M4 rotation = Plinth::M4::MakeIdentity();
    rotation.At(0, 0) = c;
    rotation.At(0, 1) = s / aspect;
    rotation.At(1, 0) = -s * aspect;
    rotation.At(1, 1) = c;
    Plinth::M4 world;
    // The point (x, y) is moved to the origin, the turn applied and the point moved back, so that
    // it stays where it was. Print works in unrotated positions, so culling and the bounds take no
    // account of the turn.
    Plinth::M4::Multiply(world, Plinth::M4::MakeTranslation(-x, -y, 0.0f), rotation);
    Plinth::M4::Multiply(world, world, Plinth::M4::MakeTranslation(x, y, 0.0f));
    Plinth::Render::SetWorldMatrix(world);
    Plinth::Render::SetViewMatrix(Plinth::M4::MakeIdentity());
}

float CFont::SpaceAdvance() const
{
    return m_SpaceGlyph >= 0 ? m_Glyphs[size_t(m_SpaceGlyph)].advance : 0.0f;
}

// Width of what a token puts on the line, in print units; 0 for spaces and codes.
float CFont::GlyphWidth(uint32_t token) const
{
    // The order of the tests matters: glyphs first, then icons, then the special spaces, with
    // boxes last. An ordinary space gives 0 because its width belongs to the line and is found in
    // SLine::spaceWidth.
    if (IsGlyph(token)) {
        if (m_Monospace)
            return (m_MonospaceBase + m_MonospaceExtra) * m_HorizontalScale;
        return m_Glyphs[token].advance * m_HorizontalScale;
    }
    if (token >= kIcon && token < kIcon + 256) {
        const SImage* image = GetImage(token - kIcon);
        // The height check also guards the division below. PrintPass relies on the 0 returned here
        // to know that there is nothing to draw.
        if (image == nullptr || image->texture == nullptr || image->texture->GetUsedHeight() == 0)
            return 0.0f;
        const float lineHeight = m_GlyphScale * m_LineHeight;
        const float height =
            image->scale *
            ((image->flags & kIconLineHeight) != 0 ? lineHeight : float(image->texture->GetUsedHeight()));
        return height * float(image->texture->GetUsedWidth()) / float(image->texture->GetUsedHeight());
    }
    const float space = SpaceAdvance() * m_HorizontalScale;
    if (token == kNoBreakSpace)
        return space;
    if (token == kThinNoBreakSpace)
        return space / 3.0f;
    if (IsBox(token))
        return space;
    return 0.0f;
}

void CFont::Tokenise(const char* text, size_t length, std::vector<uint32_t>& tokens) const
{
    // Turns bytes into tokens and ends with kEnd, even when the text is cut at kMaxTokens. The
    // walks in BreakLines rely on that end mark and test no size.
    tokens.clear();
    for (size_t i = 0; i < length && tokens.size() < kMaxTokens;) {
        const uint8_t byte = uint8_t(text[i]);
        if (byte == 0)
            break;
        if (byte < 0x20) {
            ++i;
            if (byte == 0x02 || byte == 0x0E) {
                // The arguments are copied as raw bytes without the zero test above, so a level of
                // 0 is possible inside them. That needs an explicit length, since strlen would
                // stop at the zero.
                const size_t arguments = byte == 0x02 ? 3 : 1;
                // A code cut short by the end of the text ends it: its bytes would read past.
                if (i + arguments > length || tokens.size() + 1 + arguments > kMaxTokens)
                    break;
                tokens.push_back(kControl + byte);
                for (size_t k = 0; k < arguments; ++k)
                    tokens.push_back(uint8_t(text[i + k]));
                i += arguments;
            } else if (byte == 0x04) {
                if (i >= length)
                    break;
                tokens.push_back(kIcon + uint8_t(text[i]));
                ++i;
            } else if (byte == 0x0A || byte == 0x0D) {
                tokens.push_back(kControl + byte);
                // A pair in either order counts as one break, so CR LF gives one new line, while
                // two LFs in a row give two.
                const uint8_t pair = byte == 0x0A ? 0x0D : 0x0A;
                if (i < length && uint8_t(text[i]) == pair)
                    ++i;
            } else {
                tokens.push_back(kControl + byte);
            }
            continue;
        }
        if (byte == 0x20) {
            tokens.push_back(kSpace);
            ++i;
            continue;
        }
        // A damaged byte is taken alone and yields one box. A correctly encoded replacement
        // character has a sequence of 3 and is looked up like any other character.
        const size_t sequence = SequenceLength(text, i, length);
        uint32_t code = byte;
        if (sequence > 1)
            code = Plinth::Unicode::DecodeUtf8(text + i, sequence);
        else if (byte >= 0x80)
            code = Plinth::Unicode::kReplacementCharacter;
        // These spaces and joiners become control tokens even if the font has glyphs for them,
        // because BreakLines and GlyphWidth treat them by meaning.
        switch (code) {
        case 0x00A0:
            tokens.push_back(kNoBreakSpace);
            break;
        case 0x200B:
        case 0x202F:
        case 0x2060:
            tokens.push_back(kControl + code);
            break;
        default: {
            const int32_t glyph =
                code == Plinth::Unicode::kReplacementCharacter && sequence == 1 ? -1 : FindGlyph(code);
            // A missing character becomes kControl plus its first byte. That byte is above 0x20
            // here, so it cannot match a control code, and IsBox accepts it.
            tokens.push_back(glyph >= 0 ? uint32_t(glyph) : kControl + byte);
            break;
        }
        }
        i += sequence;
    }
    tokens.push_back(kEnd);
}

// Splits the tokens into g_Lines in one forward walk, remembering the latest place where a break
// is allowed and returning to it when the width runs out. With glyphs 10 wide, spaces 5, a usable
// width of 50 and words only, "abc def" reaches 55 at e; the first line gets 4 tokens and width
// 35, and the next starts at d.
uint32_t CFont::BreakLines(const std::vector<uint32_t>& tokens) const
{
    g_Lines.clear();
    const float hs = m_HorizontalScale;
    // The overhang is kept free so that ink sticking out of the edge glyphs still fits the asked
    // width.
    const float usable = m_WrapWidth - m_Overhang * hs;
    const float space = SpaceAdvance() * hs;
    // In the justifying modes spaces are counted narrower than they may print, so more words can
    // fit before a line breaks. FinishLines subtracts the same amounts, so both places must be
    // changed together.
    const float countedSpace = m_WrapMode == kWrapJustify            ? space / 2.0f
                               : m_WrapMode == kWrapJustifyZeroWidth ? 0.0f
                                                                     : space;
    const bool wrap = m_WrapWidth < kNoWrapWidth;

    uint32_t start = 0;
    while (g_Lines.size() < kMaxLines) {
        SLine line;
        line.first = start;
        float width = 0.0f;
        uint32_t spaces = 0;
        // The break opportunity: the token the next line starts at, with the width before it.
        int64_t breakAt = -1;
        float breakWidth = 0.0f;
        uint32_t breakSpaces = 0;
        int32_t previousClass = -1;
        bool joined = false;
        uint32_t i = start;
        bool ended = false;
        for (;; ++i) {
            const uint32_t t = tokens[i];
            // The break itself belongs to neither line. Text ending in a line feed therefore gives
            // one more, empty line, and empty text gives a single line with no tokens.
            if (t == kEnd || t == kLineFeed || t == kReturn) {
                line.count = i - start;
                line.width = width;
                line.spaces = spaces;
                line.hardBreak = true;
                ended = t == kEnd;
                start = i + 1;
                break;
            }
            // The arguments are skipped along with their code, or their bytes would be measured as
            // glyphs. Tokenise never leaves a code without its arguments, so this cannot step over
            // kEnd.
            if (ArgumentCount(t) > 0) {
                i += ArgumentCount(t);
                continue;
            }
            if (t == kSpace) {
                width += countedSpace;
                ++spaces;
                // The break lies after the space, so the space stays with the line it ends, and
                // FinishLines may trim it later.
                breakAt = i + 1;
                breakWidth = width;
                breakSpaces = spaces;
                previousClass = kClassSpace;
                joined = false;
                continue;
            }
            if (t == kZeroWidthSpace) {
                breakAt = i + 1;
                breakWidth = width;
                breakSpaces = spaces;
                // The value -1 stops the rule for pairs of glyphs from acting on the next glyph;
                // the break just recorded already covers that place.
                previousClass = -1;
                continue;
            }
            if (t == kWordJoiner) {
                // Holds until the next glyph or space and forbids the break in front of that
                // glyph.
                joined = true;
                continue;
            }
            if (IsGlyph(t)) {
                const int32_t cls = m_Glyphs[t].breakClass;
                // A break between two glyphs needs the left one to allow a break after it and the
                // right one to allow a break before it. It is recorded before the new glyph's
                // width is added, so breakWidth covers just what stays on the line.
                if (!m_WordsOnly && i > start && previousClass >= 0 && previousClass != kClassNoBreakAfter &&
                    cls != kClassNoBreakBefore && !joined) {
                    breakAt = i;
                    breakWidth = width;
                    breakSpaces = spaces;
                }
                previousClass = cls;
                joined = false;
            }
            width += GlyphWidth(t);
            // A break has to lie beyond the start of the line with some width before it, so each
            // wrapped line uses up at least one token and the loop moves on. A word too long for
            // the width, with no such break, runs past the edge.
            if (wrap && width > usable && breakAt > int64_t(start) && breakWidth > 0.0f) {
                line.count = uint32_t(breakAt) - start;
                line.width = breakWidth;
                line.spaces = breakSpaces;
                start = uint32_t(breakAt);
                // Spaces at the wrap point are dropped so that the next line begins with its text.
                // The walk stops at kEnd at the latest.
                while (tokens[start] == kSpace || tokens[start] == kZeroWidthSpace)
                    ++start;
                break;
            }
        }
        g_Lines.push_back(line);
        if (ended)
            return uint32_t(g_Lines.size());
    }
    Plinth::Log("Maximum of %d lines per printf reached\n", int(kMaxLines));
    return uint32_t(g_Lines.size());
}

void CFont::AddBounds(float left, float top, float right, float bottom)
{
    if (m_BoundsEmpty) {
        m_Bounds = {left, top, right, bottom};
        m_BoundsEmpty = false;
        return;
    }
    m_Bounds.minX = std::min(m_Bounds.minX, left);
    m_Bounds.minY = std::min(m_Bounds.minY, top);
    m_Bounds.maxX = std::max(m_Bounds.maxX, right);
    m_Bounds.maxY = std::max(m_Bounds.maxY, bottom);
}

namespace
{
// Trims the lines' edge spaces as the alignment asks and gives every line its printed space width,
// justified in the justifying wrap modes.
void FinishLines(const std::vector<uint32_t>& tokens, uint32_t wrapMode, uint32_t hAlign, float usable,
                 float space)
{
    const bool justifying = wrapMode == CFont::kWrapJustify || wrapMode == CFont::kWrapJustifyZeroWidth;
    const float counted = wrapMode == CFont::kWrapJustify            ? space / 2.0f
                          : wrapMode == CFont::kWrapJustifyZeroWidth ? 0.0f
                                                                     : space;
    const float normal = wrapMode == CFont::kWrapJustifyZeroWidth ? 0.0f : space;
    // Leading spaces would push centred or justified text off its place, so they go in those
    // cases; trailing ones go for end alignment as well. Start-aligned text keeps both, so an
    // indent survives.
    const bool trimLeading = justifying || hAlign == CFont::kAlignCentre;
    const bool trimTrailing = trimLeading || hAlign == CFont::kAlignEnd;
    for (SLine& line : g_Lines) {
        while (trimLeading && line.count > 0 && tokens[line.first] == kSpace) {
            ++line.first;
            --line.count;
            --line.spaces;
            line.width -= counted;
        }
        while (trimTrailing && line.count > 0 && tokens[line.first + line.count - 1] == kSpace) {
            --line.count;
            --line.spaces;
            line.width -= counted;
        }
        // The width of everything except spaces, found by taking out the spaces as BreakLines
        // counted them.
        const float bare = line.width - float(line.spaces) * counted;
        float gap = normal;
        // Stretches the gaps to fill the line, within limits, if it is more than half full. With
        // usable 200, bare 170, two spaces and a normal space of 10, each gap is 15 and the line
        // is 200 wide; with bare 120 the gap of 40 is cut to 25, and the line stops at 170.
        if (justifying && line.spaces > 0 && line.width > usable / 2.0f) {
            gap =
                std::max(normal, std::min((usable - bare) / float(line.spaces), kMaxJustifiedSpace * space));
            // The last line of a paragraph keeps its normal spaces.
            if (line.hardBreak)
                gap = std::min(gap, normal);
        }
        line.spaceWidth = gap;
        line.width = bare + float(line.spaces) * gap;
    }
}

// The first glyph of a line, stepping over the codes that print nothing.
int64_t FirstGlyphToken(const std::vector<uint32_t>& tokens, const SLine& line)
{
    // Returns -1 if a space, an icon or a box comes before any glyph: the line then has no side
    // bearing to correct.
    for (uint32_t i = line.first; i < line.first + line.count; ++i) {
        const uint32_t t = tokens[i];
        if (IsGlyph(t))
            return i;
        if (t == kControl + 0x1 || t == kColourRestore || t == kStrikeOn || t == kStrikeOff || t == kHide ||
            t == kShow || t == kUnderlineOn || t == kUnderlineOff) {
            continue;
        }
        if (t == kColour || t == kAlpha) {
            i += ArgumentCount(t);
            continue;
        }
        return -1;
    }
    return -1;
}

int64_t LastGlyphToken(const std::vector<uint32_t>& tokens, const SLine& line)
{
    // Walks forward rather than back from the end, because an argument byte looks like a glyph and
    // can be recognised only by the code before it.
    int64_t last = -1;
    for (uint32_t i = line.first; i < line.first + line.count; ++i) {
        const uint32_t t = tokens[i];
        if (IsGlyph(t))
            last = i;
        else if (ArgumentCount(t) > 0)
            i += ArgumentCount(t);
        else
            last = -1;
    }
    return last;
}
}

// Lays out the finished lines once, adding glyph quads, icons, boxes and bars to their queues
// without drawing. In the shadow pass the text's own colour codes are skipped and just the glyphs
// are queued, while the pen moves exactly as in the main pass.
void CFont::PrintPass(const std::vector<uint32_t>& tokens, uint32_t lineCount, float penX, float penY,
                      const SColour& top, const SColour& bottom, bool shadow)
{
    const float gs = m_GlyphScale;
    const float hs = m_HorizontalScale;
    const float lineHeight = gs * m_LineHeight;
    const float lineAdvance = lineHeight + m_LineSpacing;
    const float space = SpaceAdvance() * hs;
    const float shiftY = m_BaselineShiftOn ? gs * m_BaselineShift : 0.0f;
    const float uScale = m_Texture != nullptr && m_Texture->GetWidth() > 0
                             ? 1.0f / (kSheetUnits * m_Texture->GetWidth())
                         : m_SheetWidth > 0 ? 1.0f / (kSheetUnits * m_SheetWidth)
                                            : 0.0f;
    const float vScale = m_Texture != nullptr && m_Texture->GetHeight() > 0
                             ? 1.0f / (kSheetUnits * m_Texture->GetHeight())
                         : m_SheetHeight > 0 ? 1.0f / (kSheetUnits * m_SheetHeight)
                                             : 0.0f;
    float y = penY;
    // The whole block is moved up by half or all of its height: three lines with a step of 20
    // start 30 higher when centred.
    if (m_VAlign == kAlignCentre)
        y -= 0.5f * float(lineCount) * lineAdvance;
    else if (m_VAlign == kAlignEnd)
        y -= float(lineCount) * lineAdvance;

    SColour curTop = top;
    SColour curBottom = bottom;
    // There is one saved colour, not a stack. After red and then blue, a restore gives red, and a
    // second restore still gives red.
    SColour savedTop = top;
    SColour savedBottom = bottom;
    // These states, like the colours, are declared outside the line loop, so an underline or a
    // hidden stretch runs on over line breaks.
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    const RGBA strikeColour(255, 0, 0, 255);
    const RGBA boxColour(255, 0, 0, 255);

    for (uint32_t l = 0; l < lineCount; ++l) {
        const SLine& line = g_Lines[l];
        const float lineTop = y + float(l) * lineAdvance;
        float firstBearing = 0.0f;
        float lastGap = 0.0f;
        // Text is aligned by its ink rather than by its advances, so the blank at each end of the
        // line is measured. Monospaced text skips this to keep its columns in line.
        if (!m_Monospace) {
            const int64_t first = FirstGlyphToken(tokens, line);
            if (first >= 0)
                firstBearing = m_Glyphs[tokens[size_t(first)]].xOff * hs;
            const int64_t last = LastGlyphToken(tokens, line);
            if (last >= 0) {
                const SGlyph& g = m_Glyphs[tokens[size_t(last)]];
                lastGap = (g.advance - g.xOff - (g.right - g.x)) * hs;
            }
        }
        // With width 100, a first bearing of 2 and a last gap of 4, the ink is 94. Centred, x is
        // the pen less 49, and the ink reaches 47 to each side of the pen.
        const float ink = line.width - firstBearing - lastGap;
        float x = penX - firstBearing;
        if (m_HAlign == kAlignCentre)
            x = penX - 0.5f * ink - firstBearing;
        else if (m_HAlign == kAlignEnd)
            x = penX - ink - firstBearing;

        for (uint32_t i = line.first; i < line.first + line.count; ++i) {
            const uint32_t t = tokens[i];
            float advance = 0.0f;
            if (t == kColour) {
                if (!shadow) {
                    savedTop = curTop;
                    savedBottom = curBottom;
                    // A colour code keeps the current alpha and makes top and bottom equal, which
                    // ends a gradient until it is restored.
                    curTop = {std::min(1.0f, float(tokens[i + 1]) / kLevel),
                              std::min(1.0f, float(tokens[i + 2]) / kLevel),
                              std::min(1.0f, float(tokens[i + 3]) / kLevel), curTop.a};
                    curBottom = curTop;
                }
                i += 3;
                continue;
            }
            if (t == kAlpha) {
                if (!shadow) {
                    curTop.a = Clamp01(float(tokens[i + 1]) / kLevel);
                    curBottom = curTop;
                }
                i += 1;
                continue;
            }
            // The codes handled here use continue, which goes straight to the next token; a space
            // breaks out instead, so that underline and strike bars are drawn beneath and through
            // it.
            switch (t) {
            case kColourRestore:
                if (!shadow) {
                    curTop = savedTop;
                    curBottom = savedBottom;
                }
                continue;
            case kStrikeOn:
            case kStrikeOff:
                strike = t == kStrikeOn;
                continue;
            case kUnderlineOn:
            case kUnderlineOff:
                underline = t == kUnderlineOn;
                continue;
            case kHide:
            case kShow:
                hidden = t == kHide;
                continue;
            case kSpace:
                advance = line.spaceWidth;
                break;
            default:
                break;
            }
            if (IsGlyph(t)) {
                const SGlyph& g = m_Glyphs[t];
                advance = GlyphWidth(t);
                // Centres the glyph in its fixed cell: a glyph 12 wide in a cell of 20 moves in by
                // 4.
                const float inCell = m_Monospace ? 0.5f * (advance - g.advance * hs) : 0.0f;
                const float left = x + inCell + hs * g.xOff;
                const float right = left + hs * (g.right - g.x);
                const float glyphTop = lineTop + gs * g.yOff + shiftY;
                const float glyphBottom = lineTop + gs * (g.yOff + (g.bottom - g.y)) + shiftY;
                // Culling looks at the horizontal position alone. A culled glyph still advances
                // the pen, but it is not counted in the bounds.
                const bool culled = m_Culling && (left >= kVisibleRight || left + advance < kVisibleLeft);
                if (!hidden && !culled) {
                    // The vertices pile up over several prints until Flush, and a shadow uses as
                    // many again as the text.
                    if (m_Vertices.size() + 4 > kMaxVertices)
                        PLINTH_FATAL("Too many chars");
                    // The gradient runs over the full height of the font, so a small letter shows
                    // just its share of it. Going from 1 at the top to 0 at the bottom, fractions
                    // of 0.25 and 0.75 give 191 and 63.
                    const RGBA upper(ToByte(Lerp(curTop.r, curBottom.r, g.topFraction)),
                                     ToByte(Lerp(curTop.g, curBottom.g, g.topFraction)),
                                     ToByte(Lerp(curTop.b, curBottom.b, g.topFraction)),
                                     ToByte(Lerp(curTop.a, curBottom.a, g.topFraction)));
                    const RGBA lower(ToByte(Lerp(curTop.r, curBottom.r, g.bottomFraction)),
                                     ToByte(Lerp(curTop.g, curBottom.g, g.bottomFraction)),
                                     ToByte(Lerp(curTop.b, curBottom.b, g.bottomFraction)),
                                     ToByte(Lerp(curTop.a, curBottom.a, g.bottomFraction)));
                    const float u0 = g.x * uScale;
                    const float u1 = g.right * uScale;
                    const float v0 = g.y * vScale;
                    const float v1 = g.bottom * vScale;
                    m_Vertices.emplace_back(Plinth::V2{u0, v0}, Plinth::V2{left, glyphTop}, upper);
                    m_Vertices.emplace_back(Plinth::V2{u1, v0}, Plinth::V2{right, glyphTop}, upper);
                    m_Vertices.emplace_back(Plinth::V2{u1, v1}, Plinth::V2{right, glyphBottom}, lower);
                    m_Vertices.emplace_back(Plinth::V2{u0, v1}, Plinth::V2{left, glyphBottom}, lower);
                    AddBounds(left, glyphTop, right, glyphBottom);
                }
            } else if (t >= kIcon && t < kIcon + 256) {
                advance = GlyphWidth(t);
                const SImage* image = GetImage(t - kIcon);
                // An advance above 0 means that GlyphWidth found a texture with a usable size,
                // which makes the division below possible. When the icon queue is full the picture
                // is left out, but its room is kept.
                if (!hidden && !shadow && advance > 0.0f && image != nullptr &&
                    m_Icons.size() < kImageSlots) {
                    const float height = advance * float(image->texture->GetUsedHeight()) /
                                         float(image->texture->GetUsedWidth());
                    const float left = x + image->xOffset;
                    const float iconTop = lineTop + 0.5f * (lineHeight - height) + image->yOffset;
                    SColour colour;
                    if ((image->flags & kIconTint) != 0) {
                        colour.r = curTop.r;
                        colour.g = curTop.g;
                        colour.b = curTop.b;
                    }
                    if ((image->flags & kIconAlpha) != 0)
                        colour.a = curTop.a;
                    // The slot number is stored, not the texture. Flush looks the texture up
                    // again, so an image replaced before then is drawn with the new picture in the
                    // old rectangle.
                    m_Icons.push_back({t - kIcon, left, iconTop, left + advance, iconTop + height, colour});
                    AddBounds(left, iconTop, left + advance, iconTop + height);
                }
            } else if (t == kNoBreakSpace || t == kThinNoBreakSpace) {
                advance = GlyphWidth(t);
            } else if (IsBox(t)) {
                advance = space;
                // Past the limit, missing characters leave a blank of the same width instead of a
                // box.
                if (!hidden && !shadow && g_Boxes.size() / 4 < kMaxBoxes) {
                    AddQuad(g_Boxes, x, lineTop, x + space, lineTop + lineHeight, boxColour);
                    AddBounds(x, lineTop, x + space, lineTop + lineHeight);
                }
            }
            // Room for two quads is checked because one token may add both an underline and a
            // strike bar.
            if (!shadow && !hidden && advance > 0.0f && g_Bars.size() + 8 <= kMaxVertices) {
                if (underline) {
                    AddQuad(g_Bars, x, lineTop + lineHeight, x + advance, lineTop + 1.1f * lineHeight,
                            RGBA(ToByte(curTop.r), ToByte(curTop.g), ToByte(curTop.b), ToByte(curTop.a)));
                }
                if (strike)
                    AddQuad(g_Bars, x, lineTop + 0.45f * lineHeight, x + advance,
                            lineTop + 0.55f * lineHeight, strikeColour);
            }
            // Runs for hidden and culled tokens too, so hiding text leaves a gap of its exact
            // width.
            x += advance;
        }
    }
}

// Tokenises, breaks, finishes and lays out the text, leaving the quads queued until Flush. A
// length of 0 means that the text is zero-terminated.
void CFont::Print(const char* text, size_t length)
{
    m_BoundsEmpty = true;
    m_Bounds = {m_PenX, m_PenY, m_PenX, m_PenY};
    if (text == nullptr || m_Glyphs.empty())
        return;
    if (length == 0)
        length = std::strlen(text);
    std::vector<uint32_t> tokens;
    Tokenise(text, length, tokens);
    const uint32_t lineCount = BreakLines(tokens);
    FinishLines(tokens, m_WrapMode, m_HAlign, m_WrapWidth - m_Overhang * m_HorizontalScale,
                SpaceAdvance() * m_HorizontalScale);
    // The shadow goes into the vertex queue first, so the text is drawn over it. Its glyphs count
    // in the bounds as well.
    if (m_ShadowOn) {
        const SColour shadow = m_Shadow;
        PrintPass(tokens, lineCount, m_PenX + m_ShadowX, m_PenY + m_ShadowY, shadow, shadow, true);
    }
    PrintPass(tokens, lineCount, m_PenX, m_PenY, m_Top, m_Bottom, false);
    if (!g_Bars.empty() || !g_Boxes.empty())
        g_QueueOwner = this;
    if (m_BoundsEmpty) {
        m_Bounds.minY = m_PenY;
        m_Bounds.maxY = m_PenY;
    }
}

void CFont::Printf(const char* format, ...)
{
    // Longer output is cut to 4095 bytes. A character split by the cut prints as boxes.
    char buffer[kPrintfRoom];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    Print(buffer);
}

// Follows the same steps as Print up to the finished lines, so the sizes agree with what is
// printed under the same settings. It queues nothing and leaves the bounds alone, but it
// overwrites g_Lines. Either result pointer may be null.
void CFont::Measure(const char* text, size_t length, float* width, float* height)
{
    float widest = 0.0f;
    uint32_t lineCount = 0;
    if (text != nullptr && !m_Glyphs.empty()) {
        if (length == 0)
            length = std::strlen(text);
        std::vector<uint32_t> tokens;
        Tokenise(text, length, tokens);
        lineCount = BreakLines(tokens);
        FinishLines(tokens, m_WrapMode, m_HAlign, m_WrapWidth - m_Overhang * m_HorizontalScale,
                    SpaceAdvance() * m_HorizontalScale);
        for (uint32_t l = 0; l < lineCount; ++l)
            widest = std::max(widest, g_Lines[l].width);
    }
    // Null text gives a line count of 0 and leaves just the overhang and the extra height, while
    // empty text counts as one line.
    if (width != nullptr)
        *width = widest + m_Overhang * m_HorizontalScale;
    if (height != nullptr)
        *height =
            float(lineCount) * (m_GlyphScale * m_LineHeight + m_LineSpacing) + m_GlyphScale * m_ExtraHeight;
}

void CFont::Flush(bool keepGLState, bool keepBlend)
{
    // With nothing queued the render state is left untouched.
    if (m_Vertices.empty() && m_Icons.empty() && g_Bars.empty() && g_Boxes.empty())
        return;
    if (!keepGLState && m_SetGLState) {
        Plinth::Render::DisableDepthWrite();
        Plinth::Render::DisableDepthTest();
        Plinth::Render::EnableBlending();
    }
    if (!keepBlend) {
        Plinth::Render::EnableBlending();
        Plinth::Render::SetBlendAlpha();
    }
    sgBegin();
    sgSetTextureWrap(0, 0);
    sgSetTextureFilter(1);
    // Without a sheet the glyphs would be solid blocks: only the codes' quads are drawn.
    if (m_Texture != nullptr) {
        sgSetTexture(m_Texture);
        // Long text is drawn in pieces. The piece size has to be a multiple of four, or a quad
        // would be split between two draws.
        for (size_t first = 0; first < m_Vertices.size(); first += kSgMaxQuadVerticesPerDraw) {
            const size_t count = std::min<size_t>(kSgMaxQuadVerticesPerDraw, m_Vertices.size() - first);
            sgDraw(kSgQuads, m_Vertices.data() + first, int(count));
        }
    }
    // Each icon has its own texture and so needs its own draw. They come after the glyphs, with
    // the bars and boxes on top of both.
    for (const SIconQuad& icon : m_Icons) {
        const SImage& image = m_Images[icon.icon];
        if (image.texture == nullptr)
            continue;
        const VM::UVScale uv = VM::GetUVScale(image.texture);
        const RGBA colour(ToByte(icon.colour.r), ToByte(icon.colour.g), ToByte(icon.colour.b),
                          ToByte(icon.colour.a));
        // A strip takes its corners in a zigzag, left and right at the top and then left and right
        // at the bottom, unlike the round order of the quads above.
        const sgVertex strip[4] = {
            sgVertex(Plinth::V2{0.0f, 0.0f}, Plinth::V2{icon.left, icon.top}, colour),
            sgVertex(Plinth::V2{uv.u, 0.0f}, Plinth::V2{icon.right, icon.top}, colour),
            sgVertex(Plinth::V2{0.0f, uv.v}, Plinth::V2{icon.left, icon.bottom}, colour),
            sgVertex(Plinth::V2{uv.u, uv.v}, Plinth::V2{icon.right, icon.bottom}, colour),
        };
        sgSetTexture(image.texture);
        sgDraw(kSgTriangleStrip, strip, 4);
    }
    // Bars and boxes are plain coloured quads, so the last sheet or icon must not stay bound for
    // them.
    sgSetTexture(nullptr);
    if (!g_Bars.empty())
        sgDraw(kSgQuads, g_Bars.data(), int(g_Bars.size()));
    if (!g_Boxes.empty())
        sgDraw(kSgQuads, g_Boxes.data(), int(g_Boxes.size()));
    sgEnd();
    // The glyphs are cleared even when there was no sheet to draw them with, so they do not pile
    // up towards the vertex limit.
    m_Vertices.clear();
    m_Icons.clear();
    g_Bars.clear();
    g_Boxes.clear();
    g_QueueOwner = nullptr;
}
