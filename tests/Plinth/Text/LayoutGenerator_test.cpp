// Markup laid out with real fonts at fixed sizes (DejaVu Sans, the CJK fallback font, the colour
// emoji font) on Mesa: clusters, line breaks for widths, scripts and explicit breaks, kerning within a
// segment, outlines, shadows, sprites, style and underline runs, and the error texts laid out where a
// problem was met. Geometry is asserted, not pixels.
#include "TextTestAttributes.h"

#include "../VideoMemoryFixture.h"
#include "SystemFonts.h"

#include "Plinth/TextView/FontRegistry.h"
#include "Plinth/TextView/FreetypeFont.h"
#include "Plinth/TextView/GlyphCache.h"
#include "Plinth/TextView/GlyphImageOps.h"
#include "Plinth/TextView/LayoutBuilder.h"
#include "Plinth/TextView/TextSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Plinth::Text;
using Plinth::Font::GlyphCache;
using TextTest::Described;

// Both the layout's font size and the size passed to SetPixelSize when a test asks the font
// directly, so that metrics and images computed in a test can be compared with what the layout
// stored.
constexpr uint32_t kSize = 20;
constexpr uint32_t kFontFlags = Plinth::Font::Font::kAllowAutoHint;

// RecordError is a plain function with no object to write to, so its record lives here. It
// outlasts a test: SetUp clears it, and a test that compares it more than once clears it in
// between.
std::vector<std::string> g_Reported;

// Keeps the message for the test and still returns a real error attribute, so the layout goes on
// to place the error text that the glyph comparisons look for.
AttributeRef RecordError(const char* message)
{
    g_Reported.push_back(message);
    return TextTest::MakeError(message);
}

// A layout-settings attribute that changes the settings by a function, or reports a message.
class SettingsAttribute final : public Described, public LayoutSettingsAttribute
{
public:
    using Change = void (*)(LayoutSettings&);
    // One of the two arguments is put to use: a report that is not null wins and the change is
    // then never called, so it may be null. With a null report the change must be a valid
    // function.
    SettingsAttribute(Change change, const char* report) : m_Change(change), m_Report(report)
    {
        Identify<SettingsAttribute, LayoutSettingsAttribute>(this);
    }
    std::string Describe() const override { return "settings"; }
    void ApplySettingsReporting(LayoutSettings& settings, void*, LayoutErrorReporter& reporter,
                                const AttributeRef&) const override
    {
        if (m_Report != nullptr)
            reporter.ReportError(m_Report);
        else
            m_Change(settings);
    }

private:
    // A bare function pointer, so the lambdas given to it cannot capture. What they set has to
    // come from constants such as kSize.
    Change m_Change;
    // The pointer is kept, not the characters, so the message must outlive the attribute. The
    // string literal used for "nofont" does.
    const char* m_Report;
};

// Leaves the style untouched when applied. The tests look at where its run starts and ends and
// recognise it by its description.
class StyleAttribute final : public Described, public StyleSettingsAttribute
{
public:
    StyleAttribute() { Identify<StyleAttribute, StyleSettingsAttribute>(this); }
    std::string Describe() const override { return "style"; }
    void ApplyStyle(TextStyle&, void*, uint32_t) const override {}
};

// Inserts sprite 7 as high as the capitals, like the sprite tag's inserter.
class InserterAttribute final : public Described, public LayoutAttribute
{
public:
    InserterAttribute() { Identify<InserterAttribute, LayoutAttribute>(this); }
    std::string Describe() const override { return "inserter"; }
    void InsertReporting(LayoutBuilder& builder, void*, LayoutErrorReporter&) const override
    {
        // Asked of the builder at the moment of insertion, so the height follows the font and size
        // in force there and not a fixed number.
        const Plinth::Font::FontMetrics metrics = builder.GetFontMetrics();
        // The width is twice the capital height, so a test can tell the advance from the height.
        // The bottom edge passed last shows up negated as the item's offsetY.
        builder.AddSprite(static_cast<uint32_t>(2 * (metrics.capTop - metrics.capBottom)), 7,
                          metrics.capBottom);
    }
};

// Holds a text system with three registered fonts and a parser of its own, whose extra tags build
// the small attributes above. Tests hand markup to Lay and read clusters, lines and items from the
// result.
class LayoutGeneratorGL : public VideoMemoryTest::VideoMemoryGL
{
protected:
    // The order matters: the base class comes first, then SystemFonts, since
    // TextSystem::Instance() is used right after it, and the fonts are built before they are
    // registered.
    void SetUp() override
    {
        VideoMemoryGL::SetUp();
        m_System = std::make_unique<TextTest::SystemFonts>();
        TextSystem* system = TextSystem::Instance();
        // Set before a test parses anything, because Lay passes this same factory to the parser
        // and the reports made during layout are expected in g_Reported too.
        system->GetErrorAttributeFactory()->Set(&RecordError);
        g_Reported.clear();
        m_Sans = std::make_unique<Plinth::Font::Font>(TextTest::DejaVuSans().c_str(), kFontFlags);
        m_Cjk = std::make_unique<Plinth::Font::Font>(TextTest::CjkFont().c_str(), kFontFlags);
        m_Emoji = std::make_unique<Plinth::Font::Font>(TextTest::EmojiFont().c_str(), kFontFlags);
        Plinth::Font::FontRegistry* fonts = system->GetFontRegistry();
        // The registry receives a raw pointer while the fixture keeps ownership. The returned
        // index is what goes into LayoutSettings::fontIndex.
        m_SansIndex = fonts->Add("Sans-Regular", m_Sans.get());
        m_CjkIndex = fonts->Add("Cjk-Regular", m_Cjk.get());
        m_EmojiIndex = fonts->Add("Emoji-Regular", m_Emoji.get());

        TextTest::RegisterTestTags(m_Parser);
        // The factories registered here ignore the tag's value, so the markup can leave it empty,
        // as in "{style:}".
        m_Parser.RegisterFactory("style", [](const char*, ErrorAttributeFactory&) {
            return Plinth::MakeRef<Attribute, StyleAttribute>();
        });
        m_Parser.RegisterFactory("inserter", [](const char*, ErrorAttributeFactory&) {
            return Plinth::MakeRef<Attribute, InserterAttribute>();
        });
        // Sets an absolute size of 40, twice the 20 that the surrounding text has.
        m_Parser.RegisterFactory("big", [](const char*, ErrorAttributeFactory&) {
            return Plinth::MakeRef<Attribute, SettingsAttribute>(
                [](LayoutSettings& s) { s.fontSize = 2 * kSize; }, nullptr);
        });
        m_Parser.RegisterFactory("under", [](const char*, ErrorAttributeFactory&) {
            return Plinth::MakeRef<Attribute, SettingsAttribute>(
                [](LayoutSettings& s) { s.underline = true; }, nullptr);
        });
        // Differs from "blur3" in the radius alone. With equal offsets, a different cache entry
        // for the shadow can be put down to the blur.
        m_Parser.RegisterFactory("blur1", [](const char*, ErrorAttributeFactory&) {
            return Plinth::MakeRef<Attribute, SettingsAttribute>(
                [](LayoutSettings& s) {
                    s.shadows = {ShadowSettings{1, 1, {1}}};
                },
                nullptr);
        });
        m_Parser.RegisterFactory("blur3", [](const char*, ErrorAttributeFactory&) {
            return Plinth::MakeRef<Attribute, SettingsAttribute>(
                [](LayoutSettings& s) {
                    s.shadows = {ShadowSettings{1, 1, {3}}};
                },
                nullptr);
        });
        // Passes no change function, which is allowed because the message is set and takes
        // precedence.
        m_Parser.RegisterFactory("nofont", [](const char*, ErrorAttributeFactory&) {
            return Plinth::MakeRef<Attribute, SettingsAttribute>(nullptr, "No font with name 'Nope'");
        });
    }

    // Releases the fonts before the text system and both before the base class's teardown. Left to
    // the member destructors, they would go after VideoMemoryGL::TearDown had already run.
    void TearDown() override
    {
        m_Sans.reset();
        m_Cjk.reset();
        m_Emoji.reset();
        m_System.reset();
        VideoMemoryGL::TearDown();
    }

    // Outline, shadows and wrapping keep their defaults. Tests that need them change the returned
    // copy.
    LayoutSettings Settings(uint32_t font) const
    {
        LayoutSettings settings;
        settings.fontIndex = font;
        settings.fontSize = kSize;
        return settings;
    }

    // The result is default-constructed when the status is CacheFull, so a test should check the
    // status before it indexes into clusters or items.
    struct Laid
    {
        LayoutStatus status;
        LayoutResult result;
    };

    // Parses with the fixture's parser and runs a fresh builder over one container. The builder is
    // given the container's address, so the container has to live until this call returns. No
    // transformation pass is applied between parsing and layout.
    Laid Lay(const std::string& markup, const LayoutSettings& settings, IContainer& container)
    {
        const AttributedText text =
            m_Parser.Parse(markup.c_str(), *TextSystem::Instance()->GetErrorAttributeFactory());
        LayoutBuilder builder(settings);
        // Has to come before Run: a builder without a container reports Truncated at once, as
        // TextKeepsToItsContainer checks.
        builder.AddContainer(&container, 0, 0);
        const LayoutStatus status = builder.Run(text, nullptr);
        // Finish is skipped after CacheFull. A truncated layout is still finished, so the lines
        // and clusters placed before the cut can be examined.
        return Laid{status, status == LayoutStatus::CacheFull ? LayoutResult{} : builder.Finish()};
    }

    // The default width is far beyond what the short test texts need, so their lines end at
    // explicit breaks alone and the positions can serve as reference measurements.
    Laid Lay(const std::string& markup, uint32_t width = 10000)
    {
        UnlimitedHeightContainer column(width);
        return Lay(markup, Settings(m_SansIndex), column);
    }

    static GlyphCache& Cache() { return *TextSystem::Instance()->GetGlyphCache(); }

    // The cluster index each line starts at.
    static std::vector<uint32_t> LineStarts(const LayoutResult& result)
    {
        std::vector<uint32_t> starts;
        for (const LayoutLine& line : result.lines)
            starts.push_back(line.firstCluster);
        return starts;
    }

    // The glyph-cache entries of the fill items, in order.
    static std::vector<uint32_t> FillGlyphs(const LayoutResult& result)
    {
        std::vector<uint32_t> glyphs;
        for (const LayoutItem& item : result.items) {
            if (item.kind == kItemGlyph && item.layer == kLayerFill)
                glyphs.push_back(item.index);
        }
        return glyphs;
    }

    // Declared ahead of the fonts. Members are destroyed in reverse order, so the fonts would go
    // first even if TearDown had not emptied these pointers.
    std::unique_ptr<TextTest::SystemFonts> m_System;
    std::unique_ptr<Plinth::Font::Font> m_Sans;
    std::unique_ptr<Plinth::Font::Font> m_Cjk;
    std::unique_ptr<Plinth::Font::Font> m_Emoji;
    uint32_t m_SansIndex = 0;
    uint32_t m_CjkIndex = 0;
    uint32_t m_EmojiIndex = 0;
    AttributedTextParser m_Parser;
};

TEST_F(LayoutGeneratorGL, EveryGraphemeIsOneClusterAndSpacesOnlyAdvance)
{
    const Laid laid = Lay("a b");
    ASSERT_EQ(laid.status, LayoutStatus::Complete);
    const LayoutResult& r = laid.result;
    ASSERT_EQ(r.clusters.size(), 3u);
    ASSERT_EQ(r.items.size(), 3u);
    // The space keeps its cluster and its item, but the item carries an advance and no image.
    EXPECT_EQ(r.items[1].kind, kItemAdvance);
    EXPECT_EQ(r.clusters[1].x, r.clusters[0].right);
    EXPECT_EQ(r.clusters[2].x, r.clusters[1].right);
    EXPECT_GT(r.clusters[0].right, 0);
    // The glyph indices in a result belong to one generation of the cache, which the result
    // records. The cast is needed because the field is signed: the empty layout below holds -1
    // there.
    EXPECT_EQ(r.generation, static_cast<int32_t>(Cache().GetGeneration()));

    // A combining acute accent joins the e: one cluster as wide as the e, the accent after it.
    const Laid accent = Lay("e\xcc\x81");
    ASSERT_EQ(accent.result.clusters.size(), 1u);
    ASSERT_EQ(accent.result.items.size(), 2u);
    const int32_t eWidth = accent.result.clusters[0].right - accent.result.clusters[0].x;
    EXPECT_EQ(static_cast<uint32_t>(eWidth), accent.result.items[0].advance);
    // The accent's offset is the pen position after the e, which is the full width of the cluster.
    // The accent itself does not widen the cluster.
    EXPECT_EQ(accent.result.items[1].offsetX, eWidth);

    const Laid empty = Lay("");
    EXPECT_EQ(empty.status, LayoutStatus::Complete);
    EXPECT_TRUE(empty.result.clusters.empty());
    // Even empty text produces one line, so code that reads lines[0] of a completed layout finds
    // something.
    EXPECT_EQ(empty.result.lines.size(), 1u);
    // No glyph was taken from the cache, so the result is tied to no generation.
    EXPECT_EQ(empty.result.generation, -1);
}

TEST_F(LayoutGeneratorGL, LinesBreakBetweenWordsForTheWidthGiven)
{
    // The same word four times: every line measures like the first.
    const std::string text = "ab ab ab ab";
    const LayoutResult line = Lay(text).result;
    // One cluster per byte is what allows the cases below to use positions in the string as
    // cluster indices: the words start at 0, 3, 6 and 9, the spaces stand at 2, 5 and 8.
    ASSERT_EQ(line.clusters.size(), text.size());
    const auto rightOf = [&line](size_t cluster) { return line.clusters[cluster].right; };
    // Widths are taken from the unbroken line. rightOf(4) is exactly "ab ab", so two words fit and
    // the next line starts at 6. One pixel less leaves one word per line. rightOf(7) holds three
    // words and sends the last, at 9, to a second line.
    const struct
    {
        int32_t width;
        std::vector<uint32_t> starts;
    } cases[] = {
        {rightOf(10), {0}},
        {rightOf(4), {0, 6}},
        {rightOf(4) - 1, {0, 3, 6, 9}},
        {rightOf(7), {0, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const Laid laid = Lay(text, static_cast<uint32_t>(c.width));
        EXPECT_EQ(laid.status, LayoutStatus::Complete);
        EXPECT_EQ(LineStarts(laid.result), c.starts);
        // The space at a break stays with the line it ends, since the next line starts after it,
        // yet it does not count towards visibleRight. At rightOf(4) the space at cluster 5 lies
        // beyond the width without breaking this bound.
        for (const LayoutLine& l : laid.result.lines)
            EXPECT_LE(l.visibleRight, c.width);
    }
}

TEST_F(LayoutGeneratorGL, ExplicitBreaksStartLinesAndPlaceNothing)
{
    const Laid laid = Lay("a\nb\r\nc");
    ASSERT_EQ(laid.status, LayoutStatus::Complete);
    // a, LF, b, CR LF (one cluster), c.
    EXPECT_EQ(LineStarts(laid.result), (std::vector<uint32_t>{0, 2, 4}));
    // The three letters. Breaks have clusters of their own but leave no item, not even an advance.
    EXPECT_EQ(laid.result.items.size(), 3u);
    // Vertical positions grow downwards, so a later line has the larger baseline.
    EXPECT_GT(laid.result.lines[1].baseline, laid.result.lines[0].baseline);

    // A zero-width space and a soft hyphen place nothing but let the line break after them.
    const int32_t ab = Lay("ab").result.clusters[1].right;
    // The literals are split because c and d are hexadecimal digits: written in one piece, they
    // would be read as part of the \x escape before them.
    for (const char* text : {"ab\xe2\x80\x8b"
                             "cd",
                             "ab\xc2\xad"
                             "cd"}) {
        SCOPED_TRACE(text);
        // Two pixels more than "ab" needs, which is not enough for the c, so the layout has to use
        // the break opportunity in the middle.
        RectContainer box(static_cast<uint32_t>(ab + 2), 1000);
        const Laid broken = Lay(text, Settings(m_SansIndex), box);
        EXPECT_EQ(broken.status, LayoutStatus::Complete);
        // The invisible character is cluster 2 and stays on the first line. The second line starts
        // with the c at 3.
        EXPECT_EQ(LineStarts(broken.result), (std::vector<uint32_t>{0, 3}));
        // Four letters and nothing else: the soft hyphen draws no hyphen even where the line
        // breaks at it.
        EXPECT_EQ(broken.result.items.size(), 4u);
    }
}

TEST_F(LayoutGeneratorGL, IdeographsBreakAnywhereButBeforeClosingPunctuation)
{
    // 日本語のテキストです。日本語
    const std::string text =
        "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe3\x83\x86\xe3\x82\xad\xe3\x82"
        "\xb9\xe3\x83\x88\xe3\x81\xa7\xe3\x81\x99\xe3\x80\x82\xe6\x97\xa5\xe6\x9c\xac\xe8"
        "\xaa\x9e";
    UnlimitedHeightContainer wide(10000);
    const LayoutResult line = Lay(text, Settings(m_CjkIndex), wide).result;
    ASSERT_EQ(line.clusters.size(), 14u);
    // The width of the first ideograph serves as the unit for the box widths, so the test does not
    // depend on the font's exact advance.
    const int32_t cell = line.clusters[0].right;
    ASSERT_GT(cell, 0);
    // Without wrapping, the breaks come from the break opportunities alone.
    for (const int32_t columns : {3, 5, 10}) {
        SCOPED_TRACE(columns);
        RectContainer box(static_cast<uint32_t>(columns * cell), 10000);
        const Laid laid = Lay(text, Settings(m_CjkIndex), box);
        EXPECT_EQ(laid.status, LayoutStatus::Complete);
        ASSERT_GT(laid.result.lines.size(), 1u);
        for (const LayoutLine& l : laid.result.lines) {
            EXPECT_LE(l.visibleRight, columns * cell);
            // The full stop (cluster 10) never starts a line.
            EXPECT_NE(l.firstCluster, 10u);
        }
    }
    RectContainer ten(static_cast<uint32_t>(10 * cell), 10000);
    // Ten cells would hold clusters 0 to 9, but the full stop at 10 may not start a line. The
    // break moves back by one, cluster 9 goes down with it, and the remaining five clusters fit on
    // the second line.
    EXPECT_EQ(LineStarts(Lay(text, Settings(m_CjkIndex), ten).result), (std::vector<uint32_t>{0, 9}));
}

TEST_F(LayoutGeneratorGL, KerningAppliesWithinASegmentOnly)
{
    const LayoutResult together = Lay("To").result;
    // The colour tag splits the text into two segments, and the pair is no longer kerned across
    // the border.
    const LayoutResult apart = Lay("T{c:x}o{:}").result;
    const int32_t tAdvance = static_cast<int32_t>(together.items[0].advance);
    EXPECT_EQ(apart.clusters[1].x, tAdvance);
    // The item keeps the unkerned advance, and the kerning shows in the next cluster's position.
    // The 3 pixels belong to this pair in DejaVu Sans at kSize, so another font or size needs
    // another number.
    EXPECT_EQ(together.clusters[1].x, tAdvance - 3);
}

TEST_F(LayoutGeneratorGL, OutlinesAndShadowsAddItemsBehindTheFill)
{
    LayoutSettings settings = Settings(m_SansIndex);
    settings.outlineWidth = 2;
    // Offset 2 to the right and 3 down, with radii 5 and 2. The order they are written in is not
    // the order of blurring: the expected image below starts with the smaller radius.
    settings.shadows.push_back(ShadowSettings{2, 3, {5, 2}});
    UnlimitedHeightContainer column(1000);
    const Laid laid = Lay("a b", settings, column);
    ASSERT_EQ(laid.status, LayoutStatus::Complete);
    const std::vector<LayoutItem>& items = laid.result.items;
    // a: shadow, outline, fill; the space: its advance; b: shadow, outline, fill.
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(items[0].layer, kLayerShadow);
    EXPECT_EQ(items[0].offsetX, 2);
    EXPECT_EQ(items[0].offsetY, 3);
    EXPECT_EQ(items[1].layer, kLayerOutline);
    EXPECT_EQ(items[2].layer, kLayerFill);
    EXPECT_EQ(items[3].kind, kItemAdvance);
    EXPECT_EQ(items[6].layer, kLayerFill);

    // One image for the shadow: the glyph blurred by 2, merged with that blurred by a further 3.
    Plinth::Font::GlyphImage plain;
    // The font object is the one the layout used, so its size is set again before rendering
    // directly. Zero means success.
    ASSERT_EQ(m_Sans->SetPixelSize(kSize), 0);
    ASSERT_TRUE(m_Sans->RenderGlyph(m_Sans->GetGlyphIndex('a'), plain));
    const Plinth::Font::GlyphImage first = Plinth::Font::BlurGlyphImage(plain, 2);
    Plinth::Font::GlyphImage merged;
    Plinth::Font::MergeGlyphImages(merged, first);
    // Blurs the result of the first pass instead of the plain glyph. The further radius is the
    // difference between the two, 5 - 2 = 3.
    Plinth::Font::MergeGlyphImages(merged, Plinth::Font::BlurGlyphImage(first, 3));
    const Plinth::Font::GlyphCacheEntry& shadow = Cache().GetEntry(items[0].index);
    // Size and bearings are compared, not pixels. They are enough to tell this chain of blurs from
    // a single one that spreads differently.
    EXPECT_EQ(shadow.width, merged.width);
    EXPECT_EQ(shadow.height, merged.height);
    EXPECT_EQ(shadow.left, merged.left);
    EXPECT_EQ(shadow.top, merged.top);
    const Plinth::Font::GlyphCacheEntry& outline = Cache().GetEntry(items[1].index);
    EXPECT_GT(outline.width, Cache().GetEntry(items[2].index).width);

    // A colour glyph takes neither.
    UnlimitedHeightContainer emojiColumn(1000);
    // The outline and the shadow from above are still set, so the single item shows that they were
    // dropped for this glyph and not merely absent.
    settings.fontIndex = m_EmojiIndex;
    const Laid emoji = Lay("\xf0\x9f\x98\x80", settings, emojiColumn);
    ASSERT_EQ(emoji.status, LayoutStatus::Complete);
    ASSERT_EQ(emoji.result.items.size(), 1u);
    EXPECT_EQ(emoji.result.items[0].layer, kLayerFill);
    EXPECT_TRUE(Cache().GetEntry(emoji.result.items[0].index).isColour);
}

// Each shadow's radii name its image, whether the shadows follow each other on one glyph or change
// from one segment to the next.
TEST_F(LayoutGeneratorGL, EachShadowTakesTheImageOfItsOwnRadii)
{
    LayoutSettings settings = Settings(m_SansIndex);
    // Both shadows have the same offset, so the radius is what sets them apart.
    settings.shadows.push_back(ShadowSettings{1, 1, {1}});
    settings.shadows.push_back(ShadowSettings{1, 1, {3}});
    UnlimitedHeightContainer column(1000);
    const Laid both = Lay("aa", settings, column);
    ASSERT_EQ(both.status, LayoutStatus::Complete);
    const std::vector<LayoutItem>& items = both.result.items;
    // Per a: shadow 0, shadow 1, fill.
    ASSERT_EQ(items.size(), 6u);
    EXPECT_NE(items[0].index, items[1].index);
    EXPECT_NE(items[1].index, items[2].index);
    // The second a takes the very entries of the first: item 3 repeats item 0, 4 repeats 1 and 5
    // repeats 2.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(items[i].index, items[3 + i].index) << i;
    EXPECT_GT(Cache().GetEntry(items[1].index).width, Cache().GetEntry(items[0].index).width);

    UnlimitedHeightContainer markupColumn(1000);
    // Each a gives a shadow and a fill, so items 0 and 2 are the shadows. Radius 3 comes first
    // here, which is why item 0 is compared with the second shadow above and item 2 with the
    // first.
    const Laid changing = Lay("{blur3:}a{:}{blur1:}a{:}", Settings(m_SansIndex), markupColumn);
    ASSERT_EQ(changing.status, LayoutStatus::Complete);
    ASSERT_EQ(changing.result.items.size(), 4u);
    EXPECT_EQ(changing.result.items[0].index, items[1].index);
    EXPECT_EQ(changing.result.items[2].index, items[0].index);
}

TEST_F(LayoutGeneratorGL, StrokesAndBlursBeyondTheAtlasAreNotMadeAtThatSize)
{
    LayoutSettings settings = Settings(m_SansIndex);
    UnlimitedHeightContainer column(1000);
    // No stroke wider than the atlas could ever be stored.
    settings.outlineWidth = static_cast<int32_t>(Cache().GetWidth()) + 1;
    EXPECT_EQ(Lay("a", settings, column).status, LayoutStatus::CacheFull);
    // A blur that wide is taken at the widest one made.
    settings.outlineWidth = 0;
    settings.shadows.push_back(ShadowSettings{1, 1, {100000}});
    const Laid wide = Lay("a", settings, column);
    ASSERT_EQ(wide.status, LayoutStatus::Complete);
    // Together with the 63 below this pins the limit. Sharing an entry with 64 means that 100000
    // was cut to 64 or less, and 63 having a different entry means that the limit is not lower
    // than 64.
    settings.shadows[0].blurRadii = {64};
    const Laid widest = Lay("a", settings, column);
    ASSERT_EQ(widest.result.items.size(), 2u);
    EXPECT_EQ(wide.result.items[0].index, widest.result.items[0].index);
    settings.shadows[0].blurRadii = {63};
    EXPECT_NE(Lay("a", settings, column).result.items[0].index, widest.result.items[0].index);
}

TEST_F(LayoutGeneratorGL, TheObjectReplacementCharacterGivesWayToALayoutAttribute)
{
    const Laid sprite = Lay("a\xef\xbf\xbc{inserter::}b");
    ASSERT_EQ(sprite.status, LayoutStatus::Complete);
    const std::vector<LayoutItem>& items = sprite.result.items;
    // The character and the attribute after it yield one sprite item between the two letters. No
    // glyph is placed for the character itself.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].kind, kItemSprite);
    EXPECT_EQ(items[1].index, 7u);
    // Computes the metrics directly from the font at the size of the layout, so the expectation
    // does not rely on the builder's own GetFontMetrics.
    const Plinth::Font::FontMetrics metrics = [this] {
        Plinth::Font::FontMetrics m;
        m_Sans->SetPixelSize(kSize);
        m_Sans->GetMetrics(m);
        return m;
    }();
    EXPECT_EQ(items[1].advance, static_cast<uint32_t>(2 * (metrics.capTop - metrics.capBottom)));
    EXPECT_EQ(items[1].offsetY, -metrics.capBottom);
    EXPECT_EQ(sprite.result.clusters[1].right - sprite.result.clusters[1].x,
              static_cast<int32_t>(items[1].advance));

    // Without the attribute right after it, the character is laid out like any other.
    const Laid alone = Lay("a\xef\xbf\xbc"
                           "b");
    // Still three items, so the kind of the middle one is what tells the two cases apart.
    ASSERT_EQ(alone.result.items.size(), 3u);
    EXPECT_EQ(alone.result.items[1].kind, kItemGlyph);
}

TEST_F(LayoutGeneratorGL, StyleAndSettingsAttributesLeaveTheirRunsByCluster)
{
    const Laid laid = Lay("a{style:}bc{:}d{under:}ef{:}");
    ASSERT_EQ(laid.status, LayoutStatus::Complete);
    const std::vector<StyleRun>& styles = laid.result.styleRuns;
    // One run where the attribute starts and one with an empty attribute where it ends. The
    // "under" tag changes settings and leaves no style run.
    ASSERT_EQ(styles.size(), 2u);
    EXPECT_EQ(TextTest::Describe(styles[0].attribute), "style");
    EXPECT_EQ(styles[0].cluster, 1u);
    EXPECT_FALSE(styles[1].attribute);
    EXPECT_EQ(styles[1].cluster, 3u);
    ASSERT_EQ(laid.result.underlineRuns.size(), 1u);
    EXPECT_EQ(laid.result.underlineRuns[0].firstCluster, 4);
    // The last cluster is inclusive: e and f are clusters 4 and 5. A style run's end, by contrast,
    // is the first cluster after it, 3 for the range over 1 and 2.
    EXPECT_EQ(laid.result.underlineRuns[0].lastCluster, 5);

    // A larger size inside the text makes the line as high as its font.
    const LayoutResult small = Lay("ab").result;
    const LayoutResult mixed = Lay("a{big:}b{:}").result;
    EXPECT_GT(mixed.lines[0].bottom, small.lines[0].bottom);
    EXPECT_GT(mixed.lines[0].baseline, small.lines[0].baseline);
    EXPECT_GT(mixed.items[1].advance, small.items[1].advance);
}

TEST_F(LayoutGeneratorGL, ProblemsAreLaidOutAsErrorTextsWhereTheyHappen)
{
    // The error text stands where the attribute opened, in the font in force, before the text.
    const LayoutResult reported = Lay("{nofont:}x{:}").result;
    // The x follows the message directly, without a space, because the error text is put in front
    // of the enclosed text with nothing between them.
    const LayoutResult written = Lay("ERROR: No font with name 'Nope'x").result;
    EXPECT_EQ(FillGlyphs(reported), FillGlyphs(written));
    // Comparing the whole list also checks that the problem was reported exactly once.
    EXPECT_EQ(g_Reported, std::vector<std::string>{"No font with name 'Nope'"});

    // A character with no glyph and no replacement glyph is named in the report.
    g_Reported.clear();
    UnlimitedHeightContainer column(1000);
    const Laid missing = Lay("\xf0\x9f\x98\x80", Settings(m_CjkIndex), column);
    EXPECT_EQ(missing.status, LayoutStatus::Complete);
    // A single entry: laying out the error text in this same font adds no further report.
    EXPECT_EQ(g_Reported,
              std::vector<std::string>{"No glyph for character \xf0\x9f\x98\x80 (U+1F600) found\n"});
    g_Reported.clear();
    Lay("\xc3\xa9", Settings(m_CjkIndex), column);
    // The code point is padded to four digits, so E9 becomes U+00E9, while 1F600 keeps its five.
    // The case depends on the CJK font having no glyph for this letter.
    EXPECT_EQ(g_Reported, std::vector<std::string>{"No glyph for character \xc3\xa9 (U+00E9) found\n"});
}

TEST_F(LayoutGeneratorGL, TextKeepsToItsContainer)
{
    // Cut where the box ends. A line fits when its ascender and descender do, which may reach below
    // its bottom, so the third line is one pixel short of its room.
    const LayoutResult all = Lay("a\nb\nc").result;
    RectContainer two(1000, static_cast<uint32_t>(all.lines[2].bottom - 1));
    const Laid cut = Lay("a\nb\nc", Settings(m_SansIndex), two);
    EXPECT_EQ(cut.status, LayoutStatus::Truncated);
    EXPECT_EQ(cut.result.lines.size(), 2u);

    // Without wrapping, a word longer than the line ends the text there.
    const int32_t ab = Lay("ab").result.clusters[1].right;
    RectContainer narrow(static_cast<uint32_t>(ab), 1000);
    const Laid ended = Lay("abcd", Settings(m_SansIndex), narrow);
    EXPECT_EQ(ended.status, LayoutStatus::Truncated);
    EXPECT_EQ(ended.result.clusters.size(), 1u);

    // No container is added, so there is no room for even one cluster.
    LayoutBuilder nowhere(Settings(m_SansIndex));
    EXPECT_EQ(nowhere.Run(AttributedText("a", {}), nullptr), LayoutStatus::Truncated);
}

// Regression: a column narrower than one glyph, with wrapping on, laid out empty lines without end.
TEST_F(LayoutGeneratorGL, AColumnNarrowerThanAGlyphStillEndsTheLayout)
{
    LayoutSettings settings = Settings(m_SansIndex);
    settings.wrap = true;
    UnlimitedHeightContainer column(1);
    const std::string text = "wrap me, please.";
    const Laid laid = Lay(text, settings, column);
    ASSERT_EQ(laid.status, LayoutStatus::Complete);
    // No cluster is lost: each glyph is placed although it is wider than its line.
    EXPECT_EQ(laid.result.clusters.size(), text.size());
    // One visible cluster per line, the spaces after it with it.
    EXPECT_EQ(LineStarts(laid.result),
              (std::vector<uint32_t>{0, 1, 2, 3, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15}));
}

TEST_F(LayoutGeneratorGL, ALayoutThatFindsNoRoomInTheGlyphCacheFails)
{
    // The text system takes a cache too small for a glyph before it makes its own.
    m_Sans.reset();
    m_Cjk.reset();
    m_Emoji.reset();
    m_System.reset();
    m_System = std::make_unique<TextTest::SystemFonts>();
    // Has to happen before the first layout, since the system would otherwise make a cache of its
    // own.
    TextSystem::Instance()->SetGlyphCache(new GlyphCache(8, 8, 1));
    m_Sans = std::make_unique<Plinth::Font::Font>(TextTest::DejaVuSans().c_str(), kFontFlags);
    TextSystem::Instance()->GetFontRegistry()->Add("Sans-Regular", m_Sans.get());
    UnlimitedHeightContainer column(1000);
    // Settings() is not used, because m_SansIndex came from the registry that is gone. The default
    // font index has to name the one font added to the new registry.
    LayoutSettings settings;
    settings.fontSize = kSize;
    EXPECT_EQ(Lay("W", settings, column).status, LayoutStatus::CacheFull);
    // A space's image is empty and always fits.
    EXPECT_EQ(Lay(" ", settings, column).status, LayoutStatus::Complete);
}

TEST_F(LayoutGeneratorGL, AWarmCacheServesLaterLayouts)
{
    const LayoutResult first = Lay("Hello {style:}world{:}").result;
    // Counted after the first layout has filled the cache. An equal count after the second means
    // that no glyph was stored again.
    const uint32_t entries = Cache().GetEntryCount();
    const LayoutResult second = Lay("Hello {style:}world{:}").result;
    EXPECT_EQ(Cache().GetEntryCount(), entries);
    EXPECT_EQ(FillGlyphs(first), FillGlyphs(second));
}
}
