// The markup's built-in tags laid out with DejaVu Sans and the CJK font on Mesa: each family of
// attributes changes the clusters, lines, items or drawn runs as its data says, sprites come in as
// high as the capitals, and the problems found at layout show as error texts where they happened.
// Geometry is asserted, not pixels.
#include "TextTestAttributes.h"

#include "../VideoMemoryFixture.h"
#include "SystemFonts.h"

#include "Plinth/TextView/ColorAttributes.h"
#include "Plinth/TextView/FontRegistry.h"
#include "Plinth/TextView/FreetypeFont.h"
#include "Plinth/TextView/LayoutBuilder.h"
#include "Plinth/TextView/ReplacementCache.h"
#include "Plinth/TextView/SpriteTable.h"
#include "Plinth/TextView/TextContainer.h"
#include "Plinth/TextView/TextSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Plinth::Text;

// The base size for this fixture's layouts, so 2em means 40 and "{size:40}" doubles the text.
constexpr uint32_t kSize = 20;
constexpr uint32_t kFontFlags = Plinth::Font::Font::kAllowAutoHint;

std::vector<std::string> g_Reported;

// Stores the message for comparison and returns the attribute whose text the layout then shows.
AttributeRef RecordError(const char* message)
{
    g_Reported.push_back(message);
    return TextTest::MakeError(message);
}

// Unlike a test with a parser of its own, this fixture goes through the text system's parser,
// registry, sprite table and replacement cache. Each test gets a new system, so names added in one
// do not reach the next.
class MarkupLayoutGL : public VideoMemoryTest::VideoMemoryGL
{
protected:
    void SetUp() override
    {
        VideoMemoryGL::SetUp();
        m_System = std::make_unique<TextTest::SystemFonts>();
        TextSystem* system = TextSystem::Instance();
        // Installed before a test parses markup, so that reports from the parser, the factories,
        // the transformations and the layout all pass through RecordError.
        system->GetErrorAttributeFactory()->Set(&RecordError);
        g_Reported.clear();
        m_Sans = std::make_unique<Plinth::Font::Font>(TextTest::DejaVuSans().c_str(), kFontFlags);
        m_Cjk = std::make_unique<Plinth::Font::Font>(TextTest::CjkFont().c_str(), kFontFlags);
        Plinth::Font::FontRegistry* fonts = system->GetFontRegistry();
        m_SansIndex = fonts->Add("Sans-Regular", m_Sans.get());
        m_CjkIndex = fonts->Add("Cjk-Regular", m_Cjk.get());
    }

    void TearDown() override
    {
        // Fonts first, then the text system, then the base class: the reverse of how SetUp built
        // these groups.
        m_Sans.reset();
        m_Cjk.reset();
        m_System.reset();
        VideoMemoryGL::TearDown();
    }

    // Parsed by the text system's parser, resolved by both transformation passes, laid out in Sans
    // unless another font is given.
    LayoutResult Lay(const std::string& markup, int64_t font = -1)
    {
        // The font is a signed 64-bit number so that -1 can stand for the default without taking
        // away a valid 32-bit index.
        TextSystem* system = TextSystem::Instance();
        ErrorAttributeFactory& errors = *system->GetErrorAttributeFactory();
        const AttributedText parsed = system->GetAttributedTextParser()->Parse(markup.c_str(), errors);
        // The second pass works on the result of the first. Without them, tags such as "use" and
        // "case" would not have changed the text by the time it is laid out.
        const AttributedText text = parsed.ApplyTransformations(true, nullptr, nullptr, errors)
                                        .ApplyTransformations(false, nullptr, nullptr, errors);
        LayoutSettings settings;
        settings.fontIndex = font < 0 ? m_SansIndex : static_cast<uint32_t>(font);
        settings.fontSize = kSize;
        UnlimitedHeightContainer column(10000);
        LayoutBuilder builder(settings);
        builder.AddContainer(&column, 0, 0);
        // A non-fatal check, because the fatal form cannot be used in a function that returns a
        // value. The tests below therefore build on complete layouts without checking again.
        EXPECT_EQ(builder.Run(text, nullptr), LayoutStatus::Complete) << markup;
        return builder.Finish();
    }

    static int32_t Width(const LayoutResult& result, size_t cluster)
    {
        // The at() calls throw on a missing cluster, which fails the test instead of reading
        // beyond the end.
        return result.clusters.at(cluster).right - result.clusters.at(cluster).x;
    }

    static std::vector<uint32_t> FillGlyphs(const LayoutResult& result)
    {
        std::vector<uint32_t> glyphs;
        for (const LayoutItem& item : result.items) {
            if (item.kind == kItemGlyph && item.layer == kLayerFill)
                glyphs.push_back(item.index);
        }
        return glyphs;
    }

    // Shadows take one layer each, counted up from kLayerShadow, so the second shadow is asked for
    // as kLayerShadow + 1.
    static size_t CountLayer(const LayoutResult& result, uint32_t layer)
    {
        size_t count = 0;
        for (const LayoutItem& item : result.items)
            count += item.kind == kItemGlyph && item.layer == layer ? 1 : 0;
        return count;
    }

    Plinth::Font::FontMetrics SansMetrics() const
    {
        Plinth::Font::FontMetrics metrics;
        // Leaves the shared font at kSize. The metrics have to match text laid out without a size
        // tag.
        m_Sans->SetPixelSize(kSize);
        m_Sans->GetMetrics(metrics);
        return metrics;
    }

    std::unique_ptr<TextTest::SystemFonts> m_System;
    std::unique_ptr<Plinth::Font::Font> m_Sans;
    std::unique_ptr<Plinth::Font::Font> m_Cjk;
    uint32_t m_SansIndex = 0;
    uint32_t m_CjkIndex = 0;
};

TEST_F(MarkupLayoutGL, FontSizeAndLetterSpacingChangeTheClusters)
{
    const LayoutResult plain = Lay("aa");
    const int32_t a = Width(plain, 0);
    ASSERT_GT(a, 0);
    const struct
    {
        const char* markup;
        int32_t first;
    } sizes[] = {
        {"{size:40}a{:}a", 2 * a},
        {"{size:2em}a{:}a", 2 * a},
        {"{size:40.9}a{:}a", 2 * a},
        {"{size:10}a{:}a", a / 2},
    };
    for (const auto& c : sizes) {
        SCOPED_TRACE(c.markup);
        const LayoutResult laid = Lay(c.markup);
        // Advances are whole pixels and rounded at each size by themselves, so twice the size may
        // be a pixel away from twice the width.
        EXPECT_LE(std::abs(Width(laid, 0) - c.first), 1);
        // The second a stands after the closing tag and has to be back at the base size.
        EXPECT_EQ(Width(laid, 1), a);
    }

    const LayoutResult spaced = Lay("a{letter-spacing:5}aa{:}");
    EXPECT_EQ(spaced.clusters[1].x, plain.clusters[1].x);
    // The 5 pixels appear as a gap after a cluster inside the range, not as part of its width. The
    // first spaced cluster does not move, as the line above shows.
    EXPECT_EQ(spaced.clusters[2].x, spaced.clusters[1].right + 5);
    const LayoutResult relative = Lay("a{size:40}{letter-spacing:0.25em}aa{:}{:}");
    // The em refers to the size tag around it: 0.25 * 40 = 10, where the base size would have
    // given 5.
    EXPECT_EQ(relative.clusters[2].x, relative.clusters[1].right + 10);
}

TEST_F(MarkupLayoutGL, LineHeightAndSpacingMoveTheLines)
{
    const LayoutResult natural = Lay("a\nb");
    ASSERT_EQ(natural.lines.size(), 2u);
    // The first line starts at 0, so its bottom is also its height. The pitch is measured
    // separately, as the distance from one line to the next.
    const int32_t height = natural.lines[0].bottom;
    const int32_t pitch = natural.lines[1].bottom - natural.lines[0].bottom;

    // A line takes the settings in force where it ends.
    const LayoutResult pixels = Lay("{line-height:40}a\nb\n{:}c");
    EXPECT_EQ(pixels.lines[0].bottom, 40);
    EXPECT_EQ(pixels.lines[1].bottom, 80);
    const LayoutResult factor = Lay("{line-height:2x}a\nb{:}");
    EXPECT_EQ(factor.lines[0].bottom, 2 * height);
    const LayoutResult spacing = Lay("{line-spacing:7}a\nb{:}");
    EXPECT_EQ(spacing.lines[1].bottom - spacing.lines[0].bottom, pitch + 7);
    const LayoutResult half = Lay("{line-spacing:0.5x}a\nb{:}");
    // The factor applies to the natural line height, and the result is added to the usual pitch,
    // so 0.5x moves the second line down by half a line.
    EXPECT_EQ(half.lines[1].bottom - half.lines[0].bottom, pitch + height / 2);
}

TEST_F(MarkupLayoutGL, TheFontTagSwitchesFontsByNameOrReportsTheName)
{
    const std::string ideograph = "\xe6\xbc\xa2";
    const LayoutResult cjk = Lay("{font:Cjk-Regular}" + ideograph + "{:}a");
    ASSERT_EQ(FillGlyphs(cjk).size(), 2u);
    // The tag has to yield the same cache entry as a layout whose base font is the CJK font.
    EXPECT_EQ(FillGlyphs(cjk).front(), FillGlyphs(Lay(ideograph, m_CjkIndex)).front());
    // The font ends with its range.
    EXPECT_EQ(FillGlyphs(cjk).back(), FillGlyphs(Lay("a")).front());
    // Checked before the failing lookup, so that the one message expected below can have come from
    // nowhere else.
    EXPECT_TRUE(g_Reported.empty());

    const LayoutResult missing = Lay("{font:Nope}x{:}");
    EXPECT_EQ(g_Reported, std::vector<std::string>{"No font with name 'Nope'"});
    EXPECT_EQ(FillGlyphs(missing), FillGlyphs(Lay("ERROR: No font with name 'Nope'x")));
}

TEST_F(MarkupLayoutGL, OutlineShadowAndUnderlineTagsAddTheirItemsAndRuns)
{
    const LayoutResult plain = Lay("ab");
    EXPECT_EQ(CountLayer(plain, kLayerOutline), 0u);

    const LayoutResult outlined = Lay("{outline:black 2}a{:}b");
    EXPECT_EQ(CountLayer(outlined, kLayerOutline), 1u);
    // A gradient on the outline brings an outline with it for each of the two glyphs, though no
    // width is given. A plain gradient colours the fill and adds none.
    EXPECT_EQ(CountLayer(Lay("{outline-gradient:red blue}ab{:}"), kLayerOutline), 2u);
    EXPECT_EQ(CountLayer(Lay("{gradient:red blue}ab{:}"), kLayerOutline), 0u);

    const LayoutResult shadowed = Lay("{shadow:2 3 black,1 1 1 red}a{:}b");
    // Two shadows on the a and none on the b, counted over both shadow layers.
    ASSERT_EQ(CountLayer(shadowed, kLayerShadow) + CountLayer(shadowed, kLayerShadow + 1), 2u);
    // The shadow written last comes first.
    EXPECT_EQ(shadowed.items[0].layer, kLayerShadow);
    EXPECT_EQ(shadowed.items[0].offsetX, 1);
    EXPECT_EQ(shadowed.items[1].layer, kLayerShadow + 1);
    EXPECT_EQ(shadowed.items[1].offsetX, 2);
    EXPECT_EQ(shadowed.items[1].offsetY, 3);
    // An inner shadow tag replaces the outer one.
    const LayoutResult inner = Lay("{shadow:2 3 black}{shadow:4 4 red}a{:}{:}");
    EXPECT_EQ(CountLayer(inner, kLayerShadow), 1u);
    EXPECT_EQ(CountLayer(inner, kLayerShadow + 1), 0u);
    // The offset is that of the inner tag. Had the shadows been added up, a second layer would
    // have been counted above.
    EXPECT_EQ(inner.items[0].offsetX, 4);

    // Both names work, and the value after the colon makes no difference. Clusters 1 and 2 are the
    // b and the c, the last one inclusive.
    for (const char* markup : {"a{u:}bc{:}d", "a{underline:anything}bc{:}d"}) {
        SCOPED_TRACE(markup);
        const LayoutResult underlined = Lay(markup);
        ASSERT_EQ(underlined.underlineRuns.size(), 1u);
        EXPECT_EQ(underlined.underlineRuns[0].firstCluster, 1);
        EXPECT_EQ(underlined.underlineRuns[0].lastCluster, 2);
    }
}

TEST_F(MarkupLayoutGL, ColourAlphaAndGradientTagsLeaveStyleRunsOverTheirClusters)
{
    const LayoutResult laid = Lay("a{c:red}b{:}{a:10}c{:}{gradient:red blue}d{:}{outline:black}e{:}");
    const std::vector<StyleRun>& runs = laid.styleRuns;
    // Four tags with a start and an end each. Even entries carry the attribute, odd ones are empty
    // and mark the first cluster after the range.
    ASSERT_EQ(runs.size(), 8u);
    EXPECT_NE(dynamic_cast<const ColorAttribute*>(runs[0].attribute.Get()), nullptr);
    EXPECT_EQ(runs[0].cluster, 1u);
    EXPECT_FALSE(runs[1].attribute);
    EXPECT_EQ(runs[1].cluster, 2u);
    EXPECT_NE(dynamic_cast<const AlphaAttribute*>(runs[2].attribute.Get()), nullptr);
    // The colour's end and the alpha's start both fall on cluster 2. The end is listed first, so
    // adjoining ranges do not overlap.
    EXPECT_EQ(runs[2].cluster, 2u);
    EXPECT_NE(dynamic_cast<const GradientAttribute*>(runs[4].attribute.Get()), nullptr);
    EXPECT_EQ(runs[4].cluster, 3u);
    EXPECT_NE(dynamic_cast<const OutlineColorAttribute*>(runs[6].attribute.Get()), nullptr);
    EXPECT_EQ(runs[6].cluster, 4u);
    // The text has clusters 0 to 4, so a range that runs to the end of the text is closed at 5,
    // one past the last.
    EXPECT_EQ(runs[7].cluster, 5u);
    // Style tags leave the geometry alone.
    EXPECT_EQ(FillGlyphs(Lay("a{c:red}b{:}")), FillGlyphs(Lay("ab")));
}

TEST_F(MarkupLayoutGL, SpritesStandAsHighAsTheCapitalsAndMissingOnesAreReported)
{
    SpriteRecord coin;
    // One and a half times as wide as high. The advance expected below is therefore 1.5 times the
    // capital height.
    coin.referenceWidth = 1.5f;
    coin.width = 1.5f;
    coin.height = 1.0f;
    const uint32_t index = TextSystem::Instance()->GetSpriteTable()->Add("coin", coin);

    const Plinth::Font::FontMetrics metrics = SansMetrics();
    const uint32_t capHeight = static_cast<uint32_t>(metrics.capTop - metrics.capBottom);
    // Four names for the same tag. The tag can close itself with a trailing colon or be closed by
    // "{:}" right after it.
    for (const char* markup : {"a{sprite:coin:}b", "a{img:coin}{:}b", "a{i:coin:}b", "a{image:coin:}b"}) {
        SCOPED_TRACE(markup);
        const LayoutResult laid = Lay(markup);
        ASSERT_EQ(laid.items.size(), 3u);
        EXPECT_EQ(laid.items[1].kind, kItemSprite);
        EXPECT_EQ(laid.items[1].index, index);
        // The product is cut to whole pixels by the cast, not rounded.
        EXPECT_EQ(laid.items[1].advance, static_cast<uint32_t>(1.5f * static_cast<float>(capHeight)));
        EXPECT_EQ(laid.items[1].offsetY, -metrics.capBottom);
    }
    // At twice the size the sprite is twice as high.
    const LayoutResult big = Lay("{size:40}{sprite:coin:}{:}");
    ASSERT_EQ(big.items.size(), 1u);
    // Twice the size and 1.5 times as wide as high give 3 capital heights. The capital height at
    // 40 is rounded on its own, hence the tolerance of 2.
    EXPECT_LE(std::abs(static_cast<int32_t>(big.items[0].advance) - static_cast<int32_t>(3 * capHeight)), 2);
    EXPECT_TRUE(g_Reported.empty());

    const LayoutResult missing = Lay("a{sprite:nope:}b");
    EXPECT_EQ(g_Reported, std::vector<std::string>{"No sprite with name 'nope'"});
    for (const LayoutItem& item : missing.items)
        EXPECT_NE(item.kind, kItemSprite);
    // The error text takes the place where the sprite would have been, between the a and the b.
    EXPECT_EQ(FillGlyphs(missing), FillGlyphs(Lay("aERROR: No sprite with name 'nope'b")));
}

TEST_F(MarkupLayoutGL, ReplacementsAndCaseReachTheLayout)
{
    ReplacementCache* cache = TextSystem::Instance()->GetReplacementCache();
    // The replacement is a single line break, so its effect can be seen in the number of lines.
    ASSERT_TRUE(cache->Add("new-line", AttributedText("\n", {})));
    const LayoutResult broken = Lay("a{use:new-line:}b");
    EXPECT_EQ(broken.lines.size(), 2u);
    // The case is changed before layout, so the capitals' own glyphs are taken and not scaled
    // small ones.
    EXPECT_EQ(FillGlyphs(Lay("{case:upper}ab{:}")), FillGlyphs(Lay("AB")));
}

TEST_F(MarkupLayoutGL, BadTagsOfEveryKindShowTheirErrorsInTheText)
{
    // What the parser and the factories report stands in front of the text the tag enclosed.
    TextSystem::Instance()->GetSpriteTable()->Add("coin", SpriteRecord{});
    // The enclosed x follows each message directly, which is why a line ends in "ptx" or "nopex".
    // The last case reports twice: once at the sprite tag that is not closed at once, and again at
    // the closing tag, which then has nothing left to close.
    const struct
    {
        const char* markup;
        const char* shown;
    } cases[] = {
        {"{size:12pt}x{:}", "ERROR: FontSizeAttribute: Could not parse size: 12pt. No unit ptx"},
        {"{c:nope}x{:}", "ERROR: ColorAttribute: Could not parse color: nopex"},
        {"{case:Upper}x{:}", "ERROR: CaseAttribute: Unexpected case: Upperx"},
        {"{nope:1}x{:}", "ERROR: No factory found for 'nope'x"},
        {"x{:}", "xERROR: Unexpected closing tag"},
        {"{use:missing:}x", "ERROR: Transformation could not be applied.x"},
        {"{sprite:coin}x{:}", "ERROR: Previous tag must close immediatelyxERROR: Unexpected closing tag"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markup);
        // The expected texts contain no braces, so the parser takes them as plain text and they
        // can be laid out the same way for comparison.
        EXPECT_EQ(FillGlyphs(Lay(c.markup)), FillGlyphs(Lay(c.shown)));
    }
}
}
