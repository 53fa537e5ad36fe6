// The Linux rasteriser of player texts over the system font: greedy breaking into at most two lines,
// the lines centred vertically in the bitmap, and glyphs composited over the background as
// premultiplied colour.
#include "Core/Render/Platform/sh_NativeTextRasterizer.h"

#include "Framework/Layout/ovTextObject.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/TextView/CoreTextFont.h"
#include "Plinth/Unicode/Unicode.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace KettleCore
{
namespace Render
{
namespace Platform
{
namespace
{
using Orvane::Layout::EFontAlignment;
using Plinth::Font::GlyphImage;

// fontconfig's name of the system's user-interface face.
constexpr const char* kSystemFontName = "sans-serif";

struct SNativeGlyph
{
    GlyphImage image;
    uint32_t codePoint = 0;
};

int32_t LabelAlignmentOf(const Orvane::Layout::CTextObject& object)
{
    const auto* property =
        object.FindPropertyOf<Orvane::Layout::Detail::PropertyStorageOf<EFontAlignment>::Type>("HAlign");
    switch (property ? static_cast<int32_t>(property->GetEffectiveStored()) : 0) {
    case Orvane::Layout::FontAlignCenter:
        return CNativeTextRasterizer::kAlignCentre;
    case Orvane::Layout::FontAlignEnd:
        return CNativeTextRasterizer::kAlignRight;
    default:
        return CNativeTextRasterizer::kAlignNatural;
    }
}

// The system font gives every glyph as RGBA, ordinary ones in a black fill; those take the text's
// colour, as a label's text colour reaches all but colour glyphs.
bool IsInkOnly(const GlyphImage& image)
{
    if (!image.isColour)
        return true;
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4)
        if (image.pixels[i] | image.pixels[i + 1] | image.pixels[i + 2])
            return false;
    return true;
}

int32_t NativeLineWidth(const std::vector<SNativeGlyph>& glyphs, size_t begin, size_t end)
{
    int32_t width = 0;
    for (size_t i = begin; i < end; ++i)
        width += glyphs[i].image.advanceX;
    return width;
}

// Ends of at most maxLines lines: each as long as fits, broken after the last space that lets it fit,
// else before the glyph that does not; every line takes at least one glyph. The rest is cut off.
std::vector<size_t> BreakNativeLines(const std::vector<SNativeGlyph>& glyphs, int32_t width,
                                     uint32_t maxLines)
{
    std::vector<size_t> ends;
    size_t begin = 0;
    while (begin < glyphs.size() && ends.size() < maxLines) {
        size_t end = begin;
        size_t afterSpace = 0;
        int32_t used = 0;
        while (end < glyphs.size() && (end == begin || used + glyphs[end].image.advanceX <= width)) {
            used += glyphs[end].image.advanceX;
            if (glyphs[end].codePoint == ' ')
                afterSpace = end + 1;
            ++end;
        }
        if (end < glyphs.size() && afterSpace > begin)
            end = afterSpace;
        ends.push_back(end);
        begin = end;
        while (begin < glyphs.size() && glyphs[begin].codePoint == ' ')
            ++begin;
    }
    return ends;
}
}

struct CNativeTextRasterizer::SRecord
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t byteLength = 0;
    std::vector<uint8_t> pixels;
    // The label: the system font at its size, its lines and alignment over the frame (0, 0, width,
    // height), on the transparent container view.
    std::unique_ptr<Plinth::Font::CoreTextFont> font;
    int32_t alignment = kAlignNatural;
};

CNativeTextRasterizer::CNativeTextRasterizer() = default;

CNativeTextRasterizer::~CNativeTextRasterizer() = default;

void CNativeTextRasterizer::Init(Orvane::Layout::CTextObject* object)
{
    const float screenWidth = static_cast<float>(Plinth::Platform::GetScreenWidth());
    const Vector2 size = *object->GetSize();
    auto record = std::make_unique<SRecord>();
    record->width = static_cast<uint32_t>(std::ceil(std::max(0.0f, size.x * screenWidth)));
    record->height = static_cast<uint32_t>(std::ceil(std::max(0.0f, size.y * screenWidth)));
    record->byteLength = record->width * record->height * 4;
    record->pixels.assign(record->byteLength, 0);
    record->font = std::make_unique<Plinth::Font::CoreTextFont>(kSystemFontName, 0);
    record->font->SetPixelSize(kFontSize);
    record->alignment = LabelAlignmentOf(*object);
    m_Record = std::move(record);
}

void CNativeTextRasterizer::Release()
{
    m_Record.reset();
}

int32_t CNativeTextRasterizer::GetLabelAlignment() const
{
    return m_Record ? m_Record->alignment : kAlignNatural;
}

bool CNativeTextRasterizer::Rasterize(const char* utf8Text, RGBA colour)
{
    if (!m_Record)
        return true;
    SRecord& record = *m_Record;
    std::fill(record.pixels.begin(), record.pixels.end(), uint8_t(255));
    for (size_t i = 3; i < record.pixels.size(); i += 4)
        record.pixels[i] = 0;

    Plinth::Font::CoreTextFont& font = *record.font;
    std::vector<SNativeGlyph> glyphs;
    Plinth::Unicode::Utf8Iterator it(utf8Text);
    for (uint32_t code = it.Decode(); code != 0; it.Advance(), code = it.Decode()) {
        SNativeGlyph glyph;
        glyph.codePoint = code;
        font.RenderGlyph(font.GetGlyphIndex(code), glyph.image);
        glyphs.push_back(std::move(glyph));
    }
    Plinth::Font::FontMetrics metrics;
    font.GetMetrics(metrics);
    const int32_t lineHeight = metrics.ascender + metrics.descender;
    const int32_t width = static_cast<int32_t>(record.width);
    const int32_t height = static_cast<int32_t>(record.height);
    const std::vector<size_t> ends = BreakNativeLines(glyphs, width, kLineCount);
    // The label centres its lines vertically in its frame.
    int32_t baseline = (height - lineHeight * static_cast<int32_t>(ends.size())) / 2 + metrics.ascender;

    const float alpha = colour.a / 255.0f;
    size_t begin = 0;
    for (const size_t end : ends) {
        const int32_t used = NativeLineWidth(glyphs, begin, end);
        int32_t pen = 0;
        if (record.alignment == kAlignCentre)
            pen = (width - used) / 2;
        else if (record.alignment == kAlignRight)
            pen = width - used;
        for (size_t g = begin; g < end; ++g) {
            const GlyphImage& image = glyphs[g].image;
            const uint32_t bytes = image.isColour ? 4 : 1;
            const bool tinted = IsInkOnly(image);
            for (uint32_t row = 0; row < image.height; ++row) {
                const int32_t y = baseline - image.top + static_cast<int32_t>(row);
                if (y < 0 || y >= height)
                    continue;
                for (uint32_t column = 0; column < image.width; ++column) {
                    const int32_t x = pen + image.left + static_cast<int32_t>(column);
                    if (x < 0 || x >= width)
                        continue;
                    const uint8_t* source = &image.pixels[(size_t(row) * image.width + column) * bytes];
                    float s[4];
                    if (!tinted) {
                        for (int c = 0; c < 4; ++c)
                            s[c] = source[c] / 255.0f * alpha;
                    } else {
                        const float coverage = source[bytes - 1] / 255.0f * alpha;
                        s[0] = colour.r / 255.0f * coverage;
                        s[1] = colour.g / 255.0f * coverage;
                        s[2] = colour.b / 255.0f * coverage;
                        s[3] = coverage;
                    }
                    if (s[3] <= 0.0f)
                        continue;
                    uint8_t* target = &record.pixels[(size_t(y) * record.width + size_t(x)) * 4];
                    for (int c = 0; c < 4; ++c)
                        target[c] = static_cast<uint8_t>(
                            std::lround(std::min(255.0f, s[c] * 255.0f + target[c] * (1.0f - s[3]))));
                }
            }
            pen += image.advanceX;
        }
        baseline += lineHeight;
        begin = end;
        while (begin < glyphs.size() && glyphs[begin].codePoint == ' ')
            ++begin;
    }
    return true;
}

const uint8_t* CNativeTextRasterizer::GetPixels(uint32_t& width, uint32_t& height)
{
    width = m_Record ? m_Record->width : 0;
    height = m_Record ? m_Record->height : 0;
    return m_Record ? m_Record->pixels.data() : nullptr;
}
}
}
}
