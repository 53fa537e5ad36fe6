// The reading half of text layout: walks the UTF-8 text and its attribute marks, applies the
// attributes, resolves the font in force through the text system, finds or renders every glyph image
// in the glyph cache and hands the results to the LayoutBuilder, which does all positioning. It also
// drives the grapheme-cluster and line-break machines and turns their answers into the builder's
// clusters and breaks. LayoutBuilder::Run makes one per layout.
//
// Errors met on the way (a missing glyph, a font that fails) are laid out in place as the text of the
// text system's error attribute, by a nested generator that reports nothing itself. Main thread only.
#pragma once

#include "Plinth/TextView/Attribute.h"
#include "Plinth/TextView/GlyphCache.h"
#include "Plinth/TextView/IFont.h"
#include "Plinth/TextView/LayoutResult.h"
#include "Plinth/Unicode/Unicode.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Plinth::Font
{
class FontRegistry;
}

namespace Plinth::Text
{
class AttributedText;
class ErrorAttributeFactory;
class GlyphLayoutCache;
class GlyphLookupCache;
class LayoutBuilder;
}

class LayoutGenerator : public Plinth::Text::LayoutErrorReporter
{
public:
    // text and builder must outlive the generator. Needs the text system.
    LayoutGenerator(Plinth::Text::LayoutBuilder& builder, const Plinth::Text::AttributedText& text,
                    void* context, bool nested);
    ~LayoutGenerator() override;
    LayoutGenerator(const LayoutGenerator&) = delete;
    LayoutGenerator& operator=(const LayoutGenerator&) = delete;

    // Lays out the text up to the next attribute mark and applies the marks there; false once the
    // run is over.
    bool Step();
    Plinth::Text::LayoutStatus GetStatus() const { return m_Status; }

    // Lays the message out here as an error text; true to carry on.
    bool ReportError(const char* message) override;

private:
    bool LayOutSegment();
    // Places one character; false ends the run. glyph receives its glyph index, -1 for none.
    bool LayOutWithBasicFont(uint32_t codePoint, size_t begin, size_t end, int32_t& glyph);
    bool LayOutWithSpriteFont(uint32_t codePoint, size_t begin, size_t end);
    // U+FFFC right before a layout attribute's range: the attribute places its object instead.
    bool InsertObject(uint32_t codePoint, size_t end, bool& inserted);
    // Shadow n of the fill glyph; false ends the run.
    bool AddShadow(size_t n, uint32_t codePoint, int32_t glyph, uint32_t advance, bool mark, float scale,
                   size_t begin, size_t end);
    // Reports a character whose glyph could not be found or made.
    bool ReportGlyph(const char* format, uint32_t codePoint, size_t begin, size_t end);
    // A glyph-cache entry with what the layout reads of it; entry kNone when there is none.
    struct FoundGlyph
    {
        uint32_t entry = Plinth::Font::GlyphCache::kNone;
        int32_t advance = 0;
        bool colour = false;
    };
    // The glyph cache's entry of m_Key, which never has blur radii (shadows use m_ShadowKey).
    FoundGlyph FindGlyph() const;
    FoundGlyph AddGlyph(const Plinth::Font::GlyphImage& image);
    FoundGlyph Found(uint32_t entry) const;
    int32_t KerningOf(int32_t left, int32_t right);
    int32_t GlyphIndexOf(uint32_t codePoint) const;
    void ApplyMarks();
    void OpenAttribute(const Plinth::Text::AttributeRef& attribute);
    void CloseAttribute();
    void ResolveFont();

    Plinth::Text::LayoutBuilder& m_Builder;
    Plinth::Font::GlyphCache* m_GlyphCache;
    Plinth::Text::GlyphLookupCache* m_LookupCache;
    Plinth::Text::GlyphLayoutCache* m_LayoutCache;
    Plinth::Font::FontRegistry* m_Fonts;
    Plinth::Text::ErrorAttributeFactory* m_Errors;

    const Plinth::Text::AttributedText& m_Text;
    const char* m_Bytes;
    // Up to the first NUL byte.
    size_t m_Length;
    size_t m_Position = 0;
    size_t m_SegmentEnd = 0;
    size_t m_NextMark = 0;
    std::vector<Plinth::Text::AttributeRef> m_Open;

    Plinth::Font::IBasicFont* m_BasicFont = nullptr;
    Plinth::Font::ISpriteFont* m_SpriteFont = nullptr;
    Plinth::Font::GlyphKey m_Key;
    // The key of shadow images and the radii its set was built from.
    Plinth::Font::GlyphKey m_ShadowKey;
    std::vector<int32_t> m_ShadowRadii;
    bool m_ShadowKeyBuilt = false;
    // The font and size last set; the font keeps them until the next SetPixelSize.
    Plinth::Font::IBasicFont* m_SizedFont = nullptr;
    uint32_t m_SizedPixels = 0;
    float m_GlyphScale = 1.0f;
    // Kerning found in this run, by glyph pair; the font answers the same for the same pair.
    struct RememberedKerning
    {
        int32_t left = -1;
        int32_t right = -1;
        int32_t kerning = 0;
    };
    static constexpr size_t kKerningSlots = 256;
    std::array<RememberedKerning, kKerningSlots> m_Kerning{};
    // The glyph of the character after the last one, found for kerning.
    uint32_t m_NextCodePoint = 0;
    int32_t m_NextGlyph = -1;

    // Each machine reads one character ahead of the layout.
    uint32_t m_LineState = 0;
    uint32_t m_GraphemeState = 0;
    Plinth::Unicode::Utf8Iterator m_LineIterator;
    Plinth::Unicode::Utf8Iterator m_GraphemeIterator;

    void* m_Context;
    Plinth::Text::LayoutStatus m_Status = Plinth::Text::LayoutStatus::Complete;
    bool m_Nested;
    bool m_SettingsChanged = false;
};
