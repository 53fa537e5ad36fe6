// The layout generator. Every character is fed once, in order, to both the grapheme and the
// line-break machine, each kept one character ahead of the layout; the text's end counts as a cluster
// boundary and as a break opportunity.
#include "Plinth/TextView/LayoutGenerator.h"

#include "Plinth/Plinth.h"
#include "Plinth/TextView/AttributedText.h"
#include "Plinth/TextView/FontRegistry.h"
#include "Plinth/TextView/GlyphImageOps.h"
#include "Plinth/TextView/GlyphLayoutCache.h"
#include "Plinth/TextView/GlyphLookupCache.h"
#include "Plinth/TextView/LayoutBuilder.h"
#include "Plinth/TextView/TextSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace Plinth;
using namespace Plinth::Text;

namespace
{
constexpr uint32_t kSpace = 0x20;
// Stands in the text where an object is embedded. InsertObject decides whether one really follows;
// otherwise the character is laid out as an ordinary glyph.
constexpr uint32_t kObjectReplacement = 0xFFFC;
// ReportGlyph hands both formats the same arguments: the byte count, the character's bytes, and
// its U+ name. A change to the order or kind of the placeholders must be made in both formats and
// there.
constexpr const char* kNoGlyph = "No glyph for character %.*s (%s) found\n";
constexpr const char* kNoImage = "Couldn't get glyph for character %.*s (%s)";
constexpr size_t kMessageSize = 256;
// The blur costs the square of its radius per pixel; a wider blur is taken at this radius, past which
// a glyph's shadow is a faint haze anyway.
constexpr int32_t kMaxBlurRadius = 64;
// Controls, format characters and surrogates get no glyph. They still pass through the cluster and
// line-break steps in LayOutSegment, so a newline can force a break without showing anything.
constexpr uint32_t kInvisibleCategories = Unicode::kCategoryCc | Unicode::kCategoryCf | Unicode::kCategoryCs;

TextSystem& System()
{
    TextSystem* system = TextSystem::Instance();
    PLINTH_ASSERT(system != nullptr);
    return *system;
}
}

// The length stops at the first zero byte, so text after an embedded NUL is not laid out. The
// initializers of m_Length and both iterators read m_Bytes, which must therefore be declared
// before them.
LayoutGenerator::LayoutGenerator(LayoutBuilder& builder, const AttributedText& text, void* context,
                                 bool nested)
    : m_Builder(builder), m_GlyphCache(System().GetGlyphCache()),
      m_LookupCache(System().GetGlyphLookupCache()), m_LayoutCache(System().GetGlyphLayoutCache()),
      m_Fonts(System().GetFontRegistry()), m_Errors(System().GetErrorAttributeFactory()), m_Text(text),
      m_Bytes(text.GetText().c_str()), m_Length(strnlen(m_Bytes, text.GetText().size())),
      m_LineIterator(m_Bytes), m_GraphemeIterator(m_Bytes), m_Context(context), m_Nested(nested)
{
    const std::vector<AttributeMark>& marks = m_Text.GetMarks();
    // A segment is a stretch of bytes without a mark inside. A mark at position 0 makes the first
    // segment empty, so the first Step applies that mark before any character.
    m_SegmentEnd = marks.empty() ? m_Length : std::min<size_t>(marks.front().position, m_Length);
    // Must come before the first character: it fills the font half of m_Key and, outside nested
    // text, gives the builder its first font run.
    ResolveFont();
    // The first character starts a cluster and has no break before it.
    Unicode::GraphemeBreak(m_GraphemeState, m_GraphemeIterator);
    Unicode::LineBreak(m_LineState, m_LineIterator);
}

LayoutGenerator::~LayoutGenerator() = default;

// Lays out one segment and then applies the marks at its end. For "abcd" with marks at 1 and 3,
// the calls cover bytes 0 to 1, 1 to 3 and 3 to 4. False means there is nothing more to do,
// finished or stopped; GetStatus tells which.
bool LayoutGenerator::Step()
{
    if (!LayOutSegment())
        return false;
    if (!m_Builder.HasContainer())
        return false;
    const std::vector<AttributeMark>& marks = m_Text.GetMarks();
    if (m_NextMark >= marks.size()) {
        m_Builder.CloseCluster();
        return false;
    }
    // Comes before the test for the end of the text, so that attributes opening or closing exactly
    // at the end still take effect.
    ApplyMarks();
    m_SegmentEnd = m_NextMark < marks.size()
                       ? std::max(m_Position, std::min<size_t>(marks[m_NextMark].position, m_Length))
                       : m_Length;
    if (m_Position >= m_Length) {
        m_Builder.CloseCluster();
        return false;
    }
    return true;
}

// For each character the order is: its glyph, the end of its cluster, kerning to the next
// character, then the break before that next character. False means that m_Status holds the
// reason.
bool LayoutGenerator::LayOutSegment()
{
    while (m_Position < m_SegmentEnd) {
        Unicode::Utf8Iterator iterator(m_Bytes + m_Position);
        const uint32_t codePoint = iterator.Get();
        const size_t begin = m_Position;
        const size_t end = begin + iterator.GetLength();

        // Stays -1 when the character brings no basic-font glyph, which also turns off kerning
        // after it.
        int32_t glyph = -1;
        // With neither kind of font the character adds no item, but clusters and breaks go on as
        // usual.
        bool carryOn = true;
        if (m_BasicFont != nullptr)
            carryOn = LayOutWithBasicFont(codePoint, begin, end, glyph);
        else if (m_SpriteFont != nullptr)
            carryOn = LayOutWithSpriteFont(codePoint, begin, end);
        if (!carryOn)
            return false;

        // May pass m_SegmentEnd when a mark lies inside a multi-byte character. With a two-byte
        // character at 0 and a mark at 1, the position becomes 2 and the mark takes effect after
        // the whole character.
        m_Position = end;
        const bool atEnd = m_Position >= m_Length;
        // The end is tested first so that the grapheme machine is not fed beyond the last
        // character; the line-break machine is guarded the same way below.
        if (atEnd || Unicode::GraphemeBreak(m_GraphemeState, m_GraphemeIterator) != 0)
            m_Builder.CloseCluster();
        m_NextGlyph = -1;
        // Looks ahead within the segment only, because a mark at its end may change the font. The
        // glyph found is kept for the next round, which saves a second lookup.
        if (m_BasicFont != nullptr && glyph >= 0 && m_Position < m_SegmentEnd) {
            Unicode::Utf8Iterator next(m_Bytes + m_Position);
            m_NextCodePoint = next.Get();
            m_NextGlyph = GlyphIndexOf(m_NextCodePoint);
            if (m_NextGlyph >= 0) {
                const int32_t kerning = KerningOf(glyph, m_NextGlyph);
                if (kerning != 0)
                    m_Builder.AddKerning(kerning);
            }
        }
        const Unicode::LineBreakResult lineBreak =
            atEnd ? Unicode::kLineBreakAllowed : Unicode::LineBreak(m_LineState, m_LineIterator);
        bool fits = true;
        if (lineBreak == Unicode::kLineBreakAllowed)
            fits = m_Builder.BreakAllowed();
        else if (lineBreak == Unicode::kLineBreakRequired)
            fits = m_Builder.BreakMandatory();
        if (!fits) {
            m_Status = LayoutStatus::Truncated;
            return false;
        }
    }
    return true;
}

// Falls back to the replacement character's glyph; a negative answer means that the font has
// neither. Kerning goes through here too, so it is taken for the glyph that will really be shown.
int32_t LayoutGenerator::GlyphIndexOf(uint32_t codePoint) const
{
    const int32_t glyph = m_BasicFont->GetGlyphIndex(codePoint);
    return glyph >= 0 ? glyph : m_BasicFont->GetGlyphIndex(Unicode::kReplacementCharacter);
}

// Looks up m_Key as it stands, so the glyph index and outline width must be set first. The font
// index and pixel size come from ResolveFont.
LayoutGenerator::FoundGlyph LayoutGenerator::FindGlyph() const
{
    return Found(m_GlyphCache->Find(m_Key));
}

LayoutGenerator::FoundGlyph LayoutGenerator::AddGlyph(const Font::GlyphImage& image)
{
    return Found(m_GlyphCache->Add(m_Key, image));
}

LayoutGenerator::FoundGlyph LayoutGenerator::Found(uint32_t entry) const
{
    if (entry == Font::GlyphCache::kNone)
        return FoundGlyph{};
    const Font::GlyphCacheEntry& cached = m_GlyphCache->GetEntry(entry);
    return FoundGlyph{entry, cached.advance, cached.isColour};
}

// Each pair has one slot, and a colliding pair replaces it. Pairs (3, 5) and (2, 36) both give 98
// before the remainder, so both indices are compared. The slots do not record the font or size;
// ResolveFont clears them when either changes.
int32_t LayoutGenerator::KerningOf(int32_t left, int32_t right)
{
    RememberedKerning& slot =
        m_Kerning[(static_cast<uint32_t>(left) * 31 + static_cast<uint32_t>(right)) % kKerningSlots];
    if (slot.left != left || slot.right != right)
        slot = RememberedKerning{left, right, m_BasicFont->GetKerning(left, right).first};
    return slot.kerning;
}

// The object comes from the mark directly behind the character. U+FFFC takes three bytes, so at
// byte 5 it needs the next mark at exactly 8. The mark is not consumed here; ApplyMarks opens it
// afterwards. When inserted is true, the caller must not add a glyph as well.
bool LayoutGenerator::InsertObject(uint32_t codePoint, size_t end, bool& inserted)
{
    inserted = false;
    const std::vector<AttributeMark>& marks = m_Text.GetMarks();
    if (codePoint != kObjectReplacement || end != m_SegmentEnd || m_NextMark >= marks.size() ||
        marks[m_NextMark].position != end)
        return true;
    const LayoutAttribute* object = GetFeature<LayoutAttribute>(marks[m_NextMark].attribute);
    if (object == nullptr)
        return true;
    inserted = true;
    object->InsertReporting(m_Builder, m_Context, *this);
    // The object may have used up the last container, which ends the layout as a cut text.
    if (!m_Builder.HasContainer()) {
        m_Status = LayoutStatus::Truncated;
        return false;
    }
    // The object can report errors through this generator, and laying out an error text may have
    // changed m_Status.
    return m_Status == LayoutStatus::Complete;
}

bool LayoutGenerator::ReportGlyph(const char* format, uint32_t codePoint, size_t begin, size_t end)
{
    // Room for the longest name a 32-bit value can give: "U+" with eight digits and the terminator
    // takes 11 bytes. U+0041 shows the padding to four digits.
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", codePoint);
    char message[kMessageSize];
    // A message that is too long is cut at the buffer's size and still terminated.
    std::snprintf(message, sizeof message, format, static_cast<int>(end - begin), m_Bytes + begin, name);
    return ReportError(message);
}

// Answers true for characters that show nothing and for errors that were reported and passed over.
// False comes with m_Status set. glyph is left at -1 unless there is a glyph to kern from.
bool LayoutGenerator::LayOutWithBasicFont(uint32_t codePoint, size_t begin, size_t end, int32_t& glyph)
{
    const uint32_t category = Unicode::GetCategoryMask(codePoint);
    if (category & kInvisibleCategories)
        return true;
    bool inserted = false;
    const bool carryOn = InsertObject(codePoint, end, inserted);
    if (inserted || !carryOn)
        return carryOn;

    // The glyph from the look-ahead is taken only for the same code point. ResolveFont and
    // ReportError drop it, since an index means nothing in another font.
    glyph = m_NextGlyph >= 0 && m_NextCodePoint == codePoint ? m_NextGlyph : GlyphIndexOf(codePoint);
    if (glyph < 0)
        return ReportGlyph(kNoGlyph, codePoint, begin, end);

    m_Key.glyphIndex = static_cast<uint32_t>(glyph);
    // Width 0 names the fill image. It is set for every character because an early return below
    // can leave an outline width in the key.
    m_Key.outlineWidth = 0;
    FoundGlyph fill = FindGlyph();
    if (fill.entry == Font::GlyphCache::kNone) {
        Font::GlyphImage image;
        if (!m_BasicFont->RenderGlyph(glyph, image)) {
            ReportGlyph(kNoImage, codePoint, begin, end);
            // Without an image the next character must not be kerned against this one.
            glyph = -1;
            return m_Status == LayoutStatus::Complete;
        }
        fill = AddGlyph(image);
        if (fill.entry == Font::GlyphCache::kNone) {
            m_Status = LayoutStatus::CacheFull;
            return false;
        }
    }
    const bool colour = fill.colour;
    const float scale = m_GlyphScale;
    // The fraction is dropped: an advance of 25 at scale 0.5 gives 12. A negative advance becomes
    // 0 first, since converting a negative float to an unsigned integer is undefined.
    const uint32_t advance = static_cast<uint32_t>(std::max(0.0f, scale * static_cast<float>(fill.advance)));

    // A space only advances, so it needs no outline or shadow images.
    if (codePoint == kSpace) {
        m_Builder.AddSpace(advance);
        return true;
    }
    const LayoutSettings& settings = m_Builder.GetSettings();
    uint32_t outline = Font::GlyphCache::kNone;
    // Colour glyphs get neither outline nor shadows, only their own image.
    if (!colour && settings.outlineWidth != 0 && m_BasicFont->SupportsOutline()) {
        // A stroke wider than the atlas makes an image that can never be stored: the cache is full
        // for it, and nothing that large is rendered.
        if (static_cast<uint32_t>(settings.outlineWidth) >
            std::max(m_GlyphCache->GetWidth(), m_GlyphCache->GetHeight())) {
            m_Status = LayoutStatus::CacheFull;
            return false;
        }
        m_Key.outlineWidth = static_cast<uint32_t>(settings.outlineWidth);
        outline = FindGlyph().entry;
        if (outline == Font::GlyphCache::kNone) {
            Font::GlyphImage image;
            if (!m_BasicFont->RenderOutlineGlyph(glyph, image, settings.outlineWidth))
                return true;
            outline = AddGlyph(image).entry;
            // A full atlas is CacheFull, as for the fill image: the text is laid out again later
            // rather than shown without its outlined glyphs.
            if (outline == Font::GlyphCache::kNone) {
                m_Status = LayoutStatus::CacheFull;
                return false;
            }
        }
        m_Key.outlineWidth = 0;
    }

    // Non-spacing marks only, such as U+0301; spacing and enclosing marks are placed like ordinary
    // characters.
    const bool mark = (category & Unicode::kCategoryMn) != 0;
    if (!colour) {
        for (size_t n = 0; n < settings.shadows.size(); ++n) {
            if (!AddShadow(n, codePoint, glyph, advance, mark, scale, begin, end))
                return false;
        }
    }
    const int32_t generation = static_cast<int32_t>(m_GlyphCache->GetGeneration());
    if (outline != Font::GlyphCache::kNone)
        m_Builder.AddGlyph(advance, outline, kLayerOutline, generation, mark, 0, 0, scale);
    m_Builder.AddGlyph(advance, fill.entry, kLayerFill, generation, mark, 0, 0, scale);
    return true;
}

// The key holds the radii but neither offset nor layer, so two shadows that differ only in offset
// share one cached image.
bool LayoutGenerator::AddShadow(size_t n, uint32_t codePoint, int32_t glyph, uint32_t advance, bool mark,
                                float scale, size_t begin, size_t end)
{
    const ShadowSettings& shadow = m_Builder.GetSettings().shadows[n];
    // The set of radii is built again only when the shadow's radii change, not for every glyph.
    if (!m_ShadowKeyBuilt || m_ShadowRadii != shadow.blurRadii) {
        m_ShadowKey.blurRadii.clear();
        // Clamping can make radii equal, and the set keeps one of them: -3, 64 and 100 become 0
        // and 64.
        for (const int32_t radius : shadow.blurRadii)
            m_ShadowKey.blurRadii.insert(static_cast<uint32_t>(std::clamp(radius, 0, kMaxBlurRadius)));
        // The radii are remembered as set, before clamping; clamped ones would not compare equal
        // to settings such as -3 or 100.
        m_ShadowRadii = shadow.blurRadii;
        m_ShadowKeyBuilt = true;
    }
    m_ShadowKey.fontIndex = m_Key.fontIndex;
    m_ShadowKey.pixelSize = m_Key.pixelSize;
    m_ShadowKey.glyphIndex = m_Key.glyphIndex;
    m_ShadowKey.outlineWidth = 0;
    uint32_t entry = m_GlyphCache->Find(m_ShadowKey);
    if (entry == Font::GlyphCache::kNone) {
        Font::GlyphImage plain;
        if (!m_BasicFont->RenderGlyph(glyph, plain))
            return ReportGlyph(kNoImage, codePoint, begin, end);
        // Each radius blurs the previous one's image further; the images are merged.
        Font::GlyphImage merged;
        uint32_t previous = 0;
        // The subtraction needs ascending radii. For 0, 2 and 5 the sharp image is merged first,
        // then one blurred by 2, then that one blurred by 3 more.
        for (const uint32_t radius : m_ShadowKey.blurRadii) {
            if (radius != previous)
                plain = Font::BlurGlyphImage(plain, radius - previous);
            previous = radius;
            Font::MergeGlyphImages(merged, plain);
        }
        entry = m_GlyphCache->Add(m_ShadowKey, merged);
        if (entry == Font::GlyphCache::kNone) {
            m_Status = LayoutStatus::CacheFull;
            return false;
        }
    }
    m_Builder.AddGlyph(advance, entry, kLayerShadow + static_cast<uint32_t>(n),
                       static_cast<int32_t>(m_GlyphCache->GetGeneration()), mark, shadow.offsetX,
                       shadow.offsetY, scale);
    return true;
}

// The sprite counterpart of LayOutWithBasicFont, without kerning, outline, shadows or mark
// placement. The record is made for the pixel size in the key, so its advance is used unscaled.
bool LayoutGenerator::LayOutWithSpriteFont(uint32_t codePoint, size_t begin, size_t end)
{
    if (Unicode::GetCategoryMask(codePoint) & kInvisibleCategories)
        return true;
    bool inserted = false;
    const bool carryOn = InsertObject(codePoint, end, inserted);
    if (inserted || !carryOn)
        return carryOn;

    int32_t glyph = m_SpriteFont->GetGlyphIndex(codePoint);
    if (glyph < 0)
        glyph = m_SpriteFont->GetGlyphIndex(Unicode::kReplacementCharacter);
    if (glyph < 0)
        return ReportGlyph(kNoGlyph, codePoint, begin, end);
    m_Key.glyphIndex = static_cast<uint32_t>(glyph);
    m_Key.outlineWidth = 0;
    uint32_t entry = m_LookupCache->Find(m_Key);
    if (entry == GlyphLookupCache::kNone) {
        Font::SpriteGlyph record;
        if (!m_SpriteFont->GetGlyph(glyph, m_Key.pixelSize, record)) {
            ReportGlyph(kNoImage, codePoint, begin, end);
            return m_Status == LayoutStatus::Complete;
        }
        entry = m_LookupCache->Add(m_Key, record);
        if (entry == GlyphLookupCache::kNone) {
            m_Status = LayoutStatus::CacheFull;
            return false;
        }
    }
    const uint32_t advance = m_LookupCache->Get(entry).advance;
    if (codePoint == kSpace)
        m_Builder.AddSpace(advance);
    else
        m_Builder.AddSpriteGlyph(advance, entry);
    return true;
}

// Applies, in list order, every mark the position has reached. Positions beyond the text count as
// its end: in a text of 5 bytes a mark at 9 is applied at 5.
void LayoutGenerator::ApplyMarks()
{
    const std::vector<AttributeMark>& marks = m_Text.GetMarks();
    while (m_NextMark < marks.size() &&
           std::min<size_t>(marks[m_NextMark].position, m_Length) <= m_Position) {
        const AttributeMark& mark = marks[m_NextMark++];
        if (mark.attribute)
            OpenAttribute(mark.attribute);
        else
            CloseAttribute();
    }
}

void LayoutGenerator::OpenAttribute(const AttributeRef& attribute)
{
    if (GetFeature<StyleSettingsAttribute>(attribute) != nullptr)
        m_Builder.AddStyleRun(attribute);
    if (const LayoutSettingsAttribute* settings = GetFeature<LayoutSettingsAttribute>(attribute)) {
        m_Builder.PushSettings();
        // Set while the new settings have no font resolved for them. If the attribute reports an
        // error meanwhile, ReportError resolves the font first and clears the flag, and the step
        // below is skipped.
        m_SettingsChanged = true;
        settings->ApplySettingsReporting(m_Builder.GetSettings(), m_Context, *this, attribute);
        if (m_SettingsChanged) {
            m_SettingsChanged = false;
            ResolveFont();
        }
    }
    m_Open.push_back(attribute);
}

void LayoutGenerator::CloseAttribute()
{
    // The marks form a bracket sequence; a close with nothing open is dropped.
    if (m_Open.empty())
        return;
    const AttributeRef attribute = std::move(m_Open.back());
    m_Open.pop_back();
    // Tests the same features as OpenAttribute, so that each style run and each settings entry
    // opened for an attribute is closed again with it.
    if (GetFeature<StyleSettingsAttribute>(attribute) != nullptr)
        m_Builder.AddStyleRun(AttributeRef());
    if (GetFeature<LayoutSettingsAttribute>(attribute) != nullptr) {
        m_Builder.PopSettings();
        // The outer settings are in force again, so the font, key and metrics must follow them.
        ResolveFont();
    }
}

// Brings the font pointers, m_Key and the builder's metrics in line with the settings on top of
// the stack. It must run after each push or pop that may change them. At most one of the two font
// pointers is set, the basic font being preferred.
void LayoutGenerator::ResolveFont()
{
    const LayoutSettings& settings = m_Builder.GetSettings();
    Font::IFont* font = m_Fonts->Get(settings.fontIndex);
    m_BasicFont = QueryFeature<Font::IBasicFont>(static_cast<Interface*>(font));
    m_SpriteFont =
        m_BasicFont != nullptr ? nullptr : QueryFeature<Font::ISpriteFont>(static_cast<Interface*>(font));
    m_Key.fontIndex = settings.fontIndex;
    m_Key.pixelSize = settings.fontSize;
    m_NextGlyph = -1;
    // Sizing a font runs its hinting set-up, so it is done only when the font or the size changes.
    if (m_BasicFont != nullptr && (m_BasicFont != m_SizedFont || settings.fontSize != m_SizedPixels)) {
        m_BasicFont->SetPixelSize(settings.fontSize);
        m_GlyphScale = m_BasicFont->GetGlyphScale();
        m_SizedFont = m_BasicFont;
        m_SizedPixels = settings.fontSize;
        m_Kerning.fill(RememberedKerning{});
    }
    // An error text lies inside the text around it and keeps that text's lines as they are.
    if (m_Nested)
        return;

    // Without a usable font, the default metrics go to the builder.
    Font::FontMetrics metrics;
    if (m_BasicFont != nullptr || m_SpriteFont != nullptr) {
        const GlyphLayoutKey key{settings.fontIndex, settings.fontSize};
        const uint32_t index = m_LayoutCache->Find(key);
        if (index != GlyphLayoutCache::kNone) {
            metrics = m_LayoutCache->Get(index);
        } else {
            if (m_BasicFont != nullptr)
                m_BasicFont->GetMetrics(metrics);
            else
                m_SpriteFont->GetMetrics(metrics, settings.fontSize);
            m_LayoutCache->Add(key, metrics);
        }
    }
    m_Builder.PushFontRun(metrics);
}

// Shows the error in the text at the current place. True means that the layout can go on; false
// means that the error text itself was cut or did not fit the cache.
bool LayoutGenerator::ReportError(const char* message)
{
    // Errors inside an error text are dropped; otherwise a missing glyph in the message could
    // report itself without end.
    if (m_Nested)
        return true;
    if (m_SettingsChanged) {
        m_SettingsChanged = false;
        ResolveFont();
    }
    const AttributeRef error = m_Errors->Create(message);
    if (const TransformAttribute* transform = GetFeature<TransformAttribute>(error)) {
        AttributedText text;
        if (transform->ApplyTransform(text, m_Context)) {
            if (text.HasTransformAttributes())
                text = text.ApplyTransformations(false, m_Context, nullptr, *m_Errors);
            // The nested generator feeds the same builder and starts from the settings in force,
            // but has its own position, marks and break machines.
            LayoutGenerator nested(m_Builder, text, m_Context, true);
            while (nested.Step()) {
            }
            // The nested text may have sized the font for itself.
            if (m_BasicFont != nullptr)
                m_BasicFont->SetPixelSize(m_Key.pixelSize);
            m_NextGlyph = -1;
            if (nested.GetStatus() != LayoutStatus::Complete) {
                m_Status = nested.GetStatus();
                return false;
            }
        }
    } else {
        // An error without text of its own is opened and closed at once, so it covers no
        // characters and leaves the attribute stack as it was.
        OpenAttribute(error);
        CloseAttribute();
    }
    return m_Status == LayoutStatus::Complete;
}
