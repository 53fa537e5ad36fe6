// The glyph drawer on Mesa: layouts built by hand from the glyph cache become batches drawn in layer
// order (shadows, outlines, fills), coloured by the style runs with gradients over each line,
// underlined by runs of clusters, with sprites, colour glyphs and the caret rectangle. Three small
// golden pictures hold the look of real text; the other cases check pixels that tell the rule.
#include "Plinth/TextView/GeometryBuilder.h"
#include "Plinth/TextView/GlyphDrawer.h"

#include "Plinth/PxVM_Data.h"
#include "Plinth/TextView/Attribute.h"
#include "Plinth/TextView/FreetypeFont.h"
#include "Plinth/TextView/GlyphCache.h"
#include "Plinth/TextView/GlyphImageOps.h"
#include "Plinth/TextView/LayoutResult.h"
#include "Plinth/TextView/SpriteTable.h"
#include "Plinth/TextView/TextSystem.h"
#include "TextGL.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace VM = Plinth::VideoMemory;
namespace Text = Plinth::Text;
using Plinth::Font::Font;
using Plinth::Font::GlyphCache;
using Plinth::Font::GlyphImage;
using Plinth::Font::GlyphKey;
using TestSupport::Rgba;
using Text::GeometryBuilder;
using Text::GlyphDrawer;
using Text::GlyphGeometry;
using Text::LayoutResult;
using Text::TextStyle;
using Text::TextSystem;

constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFFFF0000u;

// A style attribute that sets the fill colours, top and bottom of the line.
class FillColour : public Text::Attribute, public Text::StyleSettingsAttribute
{
public:
    FillColour(RGBA top, RGBA bottom) : m_Top(top), m_Bottom(bottom)
    {
        Identify<FillColour, Text::StyleSettingsAttribute>(this);
    }
    void ApplyStyle(TextStyle& style, void* /*context*/, uint32_t /*firstCluster*/) const override
    {
        style.fillTop = m_Top;
        style.fillBottom = m_Bottom;
        style.PackFill();
    }

private:
    RGBA m_Top;
    RGBA m_Bottom;
};

Text::AttributeRef Fill(RGBA top, RGBA bottom)
{
    return Text::AttributeRef(new FillColour(top, bottom));
}

TextStyle Style(RGBA fill)
{
    TextStyle style;
    style.fillTop = style.fillBottom = fill;
    style.PackFill();
    style.PackOutline();
    return style;
}

// A layout of lines in one area, built item by item the way the layout builder leaves it.
class LayoutMaker
{
public:
    explicit LayoutMaker(int32_t areaTop = 0) { m_Result.areas.push_back({areaTop, 64, 0, 64, 0}); }

    // A new line whose clusters start at originX; its top is the previous line's bottom.
    void Line(int32_t originX, int32_t baseline, int32_t bottom)
    {
        m_Result.lines.push_back({bottom, originX, originX, originX, baseline, ClusterCount()});
        m_Pen = originX;
    }
    void Item(uint32_t kind, uint32_t index, uint32_t layer = 0, int32_t offsetX = 0, int32_t offsetY = 0,
              uint32_t advance = 0, float scale = 1.0f)
    {
        m_Result.items.push_back({kind, layer, index, offsetX, offsetY, scale, advance});
    }
    // Closes the cluster of the items added since the last one.
    void Cluster(int32_t advance, bool visible = true)
    {
        m_Result.clusters.push_back({m_Pen, m_Pen + advance, m_FirstItem});
        m_FirstItem = uint32_t(m_Result.items.size());
        m_Pen += advance;
        m_Result.lines.back().right = m_Pen;
        if (visible)
            m_Result.lines.back().visibleRight = m_Pen;
    }
    void StyleRun(Text::AttributeRef attribute) { m_Result.styleRuns.push_back({attribute, ClusterCount()}); }
    void Underline(int32_t first, int32_t last, int32_t top, int32_t bottom)
    {
        m_Result.underlineRuns.push_back({first, last, top, bottom});
    }
    uint32_t ClusterCount() const { return uint32_t(m_Result.clusters.size()); }
    const LayoutResult& Result() const { return m_Result; }

private:
    LayoutResult m_Result;
    int32_t m_Pen = 0;
    uint32_t m_FirstItem = 0;
};

struct Effects
{
    int32_t outlineWidth = 0;
    bool shadow = false;
    int32_t shadowOffset = 0;
    uint32_t shadowBlur = 0;
};

class GlyphDrawerGL : public TextTest::TextGL
{
protected:
    void SetUp() override
    {
        TextGL::SetUp();
        m_System = TextSystem::Instance();
        m_Cache = m_System->GetGlyphCache();
        m_Drawer = m_System->GetGlyphDrawer();
    }
    void TearDown() override
    {
        m_Fonts.clear();
        TextGL::TearDown();
    }

    Font& OpenFont(const std::string& path, uint32_t size)
    {
        m_Fonts.push_back(std::make_unique<Font>(path.c_str(), Font::kOptional));
        EXPECT_TRUE(m_Fonts.back()->HasFace()) << path;
        m_Fonts.back()->SetPixelSize(size);
        return *m_Fonts.back();
    }

    uint32_t CacheImage(GlyphKey key, const GlyphImage& image)
    {
        const uint32_t found = m_Cache->Find(key);
        if (found != GlyphCache::kNone)
            return found;
        const uint32_t entry = m_Cache->Add(key, image);
        EXPECT_NE(entry, GlyphCache::kNone);
        return entry;
    }

    // An 8 x 8 image of full coverage standing on the baseline.
    uint32_t SolidEntry(uint32_t id)
    {
        GlyphImage image;
        image.width = image.height = 8;
        image.top = 8;
        image.advanceX = 8;
        image.pixels.assign(64, 255);
        GlyphKey key;
        key.fontIndex = 99;
        key.glyphIndex = id;
        return CacheImage(key, image);
    }

    // The text's characters as clusters of the maker's current line, with the effects' items in
    // front of each fill item.
    void AddText(LayoutMaker& maker, Font& font, uint32_t fontIndex, uint32_t size,
                 const std::u32string& text, const Effects& effects = {})
    {
        for (const char32_t c : text) {
            GlyphKey key;
            key.fontIndex = fontIndex;
            key.pixelSize = size;
            key.glyphIndex = uint32_t(font.GetGlyphIndex(uint32_t(c)));
            GlyphImage fill;
            ASSERT_TRUE(font.RenderGlyph(int32_t(key.glyphIndex), fill));
            const uint32_t fillEntry = CacheImage(key, fill);
            if (effects.shadow) {
                GlyphKey shadowKey = key;
                shadowKey.blurRadii = {effects.shadowBlur};
                const uint32_t shadow =
                    CacheImage(shadowKey, Plinth::Font::BlurGlyphImage(fill, effects.shadowBlur));
                maker.Item(Text::kItemGlyph, shadow, Text::kLayerShadow, effects.shadowOffset,
                           effects.shadowOffset, uint32_t(fill.advanceX));
            }
            if (effects.outlineWidth > 0 && !fill.isColour) {
                GlyphKey outlineKey = key;
                outlineKey.outlineWidth = uint32_t(effects.outlineWidth);
                GlyphImage outline;
                ASSERT_TRUE(font.RenderOutlineGlyph(int32_t(key.glyphIndex), outline, effects.outlineWidth));
                maker.Item(Text::kItemGlyph, CacheImage(outlineKey, outline), Text::kLayerOutline, 0, 0,
                           uint32_t(fill.advanceX));
            }
            maker.Item(Text::kItemGlyph, fillEntry, Text::kLayerFill, 0, 0, uint32_t(fill.advanceX));
            maker.Cluster(fill.advanceX, c != U' ');
        }
    }

    void Draw(const LayoutResult& layout, const TextStyle& style, RGBA tint = RGBA(255, 255, 255, 255))
    {
        GeometryBuilder builder(*m_Drawer, style);
        builder.AddLayout(layout, nullptr);
        GlyphGeometry* geometry = builder.TakeGeometry();
        m_Drawer->DrawGeometry(*geometry, ScreenTransform(), tint);
        m_Drawer->FreeGeometry(geometry);
    }

    TextSystem* m_System = nullptr;
    GlyphCache* m_Cache = nullptr;
    GlyphDrawer* m_Drawer = nullptr;
    std::vector<std::unique_ptr<Font>> m_Fonts;
};

// The red-to-blue gradient of a 40-pixel line at 10 pixels below its top is (191, 0, 63); a colour
// of alpha 128 is premultiplied; beyond the line the channels stay in range; without a gradient
// the colour holds everywhere.
TEST(GeometryBuilder, ColoursAreInterpolatedOverTheLineAndPremultiplied)
{
    const struct
    {
        uint32_t top;
        uint32_t bottom;
        float y;
        uint32_t colour;
    } cases[] = {
        {0xFF0000FFu, 0xFFFF0000u, 10.0f, 0xFF3F00BFu},  {0xFF0000FFu, 0xFFFF0000u, 0.0f, 0xFF0000FFu},
        {0xFF0000FFu, 0xFFFF0000u, 40.0f, 0xFFFF0000u},  {0xFF0000FFu, 0xFFFF0000u, 80.0f, 0xFFFF0000u},
        {0xFF0000FFu, 0xFFFF0000u, -40.0f, 0xFF0000FFu}, {0x80FFFFFFu, 0x80FFFFFFu, 55.0f, 0x80808080u},
        {0x40336699u, 0x40336699u, 200.0f, 0x400D1A26u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.top << " " << c.bottom << " at " << c.y);
        EXPECT_EQ(GeometryBuilder::ColourAt(c.top, c.bottom, c.y, 0, 40), c.colour);
    }
}

TEST_F(GlyphDrawerGL, PlainTextLooksAsItDid)
{
    Font& font = OpenFont(TextTest::DejaVuSans(), 24);
    LayoutMaker maker;
    maker.Line(4, 30, 40);
    AddText(maker, font, 0, 24, U"Ag");
    Draw(maker.Result(), Style(RGBA(255, 255, 255, 255)));
    ExpectGolden("plain_text.png");
}

// A blurred, offset shadow under a green outline under a yellow-to-red gradient.
TEST_F(GlyphDrawerGL, ShadowOutlineAndGradientLookAsTheyDid)
{
    Font& font = OpenFont(TextTest::DejaVuSans(), 28);
    LayoutMaker maker;
    maker.Line(4, 36, 48);
    maker.StyleRun(Fill(RGBA(255, 255, 0, 255), RGBA(255, 0, 0, 255)));
    Effects effects;
    effects.outlineWidth = 2;
    effects.shadow = true;
    effects.shadowOffset = 3;
    effects.shadowBlur = 2;
    AddText(maker, font, 0, 28, U"B8", effects);
    maker.StyleRun(Text::AttributeRef());
    TextStyle style = Style(RGBA(255, 255, 255, 255));
    style.outlineTop = style.outlineBottom = RGBA(0, 160, 0, 255);
    style.PackOutline();
    style.shadowColors = {0xA0FF0000u};
    Draw(maker.Result(), style);
    ExpectGolden("shadow_outline_gradient.png");
}

// An underlined word, a colour glyph, a sprite and the caret.
TEST_F(GlyphDrawerGL, UnderlineColourGlyphSpriteAndCaretLookAsTheyDid)
{
    Font& latin = OpenFont(TextTest::DejaVuSans(), 16);
    Font& emoji = OpenFont(TextTest::EmojiFont(), 20);
    const std::vector<uint8_t> quarters = {255, 0, 0,   255, 0,   255, 0,   255,
                                           0,   0, 255, 255, 255, 255, 255, 255};
    auto* data =
        new VM::CDataRGBA(static_cast<uint8_t*>(std::malloc(quarters.size())), true, 2, 2, 2, 2, false);
    std::memcpy(data->GetPixels(), quarters.data(), quarters.size());
    VM::CTextureBase* texture = VM::AcquireTexture(m_Group, "quarters", data, true);
    Text::SpriteRecord sprite;
    sprite.texture = texture;
    sprite.u = sprite.v = 0.0f;
    sprite.du = sprite.dv = 1.0f;
    sprite.referenceWidth = 1.0f;
    sprite.offsetY = 1.0f;
    sprite.width = sprite.height = 1.0f;
    const uint32_t spriteIndex = m_System->GetSpriteTable()->Add("quarters", sprite);

    LayoutMaker maker;
    maker.Line(2, 20, 26);
    maker.Underline(0, 2, -2, -4);
    AddText(maker, latin, 0, 16, U"tex");
    AddText(maker, emoji, 1, 20, U"\U0001F600");
    maker.Line(2, 50, 60);
    maker.Item(Text::kItemSprite, spriteIndex, 0, 0, 0, 12);
    maker.Cluster(12);
    AddText(maker, latin, 0, 16, U"!");
    Draw(maker.Result(), Style(RGBA(255, 255, 255, 255)));
    m_Drawer->DrawRect(RGBA(255, 128, 0, 255), Text::QuadRect{30, 36, 2, 16}, ScreenTransform());
    ExpectGolden("underline_colour_glyph_sprite_caret.png");
    VM::ReleaseTexture(m_Group, texture);
}

// Shadow, outline and fill of one glyph lie on each other: the fill is drawn last, the shadow first.
TEST_F(GlyphDrawerGL, LayersDrawFromTheLastShadowUpToTheFill)
{
    const uint32_t solid = SolidEntry(0);
    const struct
    {
        std::vector<uint32_t> layers;
        uint32_t pixel;
    } cases[] = {
        {{3, 2, 1, 0}, Rgba(255, 0, 0)}, {{0, 1, 2, 3}, Rgba(255, 0, 0)}, {{1, 2, 3}, Rgba(0, 255, 0)},
        {{3, 2}, Rgba(0, 0, 255)},       {{2, 3}, Rgba(0, 0, 255)},
    };
    TextStyle style = Style(RGBA(255, 0, 0, 255));
    style.outlineTop = style.outlineBottom = RGBA(0, 255, 0, 255);
    style.PackOutline();
    // Shadow 0 (layer 2) blue over shadow 1 (layer 3) white.
    style.shadowColors = {kBlue, 0xFFFFFFFFu};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layers.size() << " layers, first " << c.layers[0]);
        ClearScreen();
        LayoutMaker maker;
        maker.Line(10, 30, 40);
        for (const uint32_t layer : c.layers)
            maker.Item(Text::kItemGlyph, solid, layer, 0, 0, 8);
        maker.Cluster(8);
        Draw(maker.Result(), style);
        EXPECT_EQ(ScreenPixel(14, 26), c.pixel);
        EXPECT_EQ(ScreenPixel(14, 20), Rgba(0, 0, 0));
    }
}

// Style runs push and pop fill colours per cluster; a gradient spans the line, not the glyph.
TEST_F(GlyphDrawerGL, StyleRunsColourTheirClusters)
{
    const uint32_t solid = SolidEntry(0);
    LayoutMaker maker(0);
    maker.Line(0, 40, 40);
    for (int i = 0; i < 5; ++i) {
        if (i == 1)
            maker.StyleRun(Fill(RGBA(0, 255, 0, 255), RGBA(0, 255, 0, 255)));
        if (i == 2)
            maker.StyleRun(Fill(RGBA(0, 0, 255, 255), RGBA(0, 0, 255, 255)));
        if (i == 3 || i == 4)
            maker.StyleRun(Text::AttributeRef());
        maker.Item(Text::kItemGlyph, solid, 0, 0, 0, 8);
        maker.Cluster(10);
    }
    // A red-to-blue gradient over a 40-pixel line: at the 8-pixel glyph at its bottom, mostly blue.
    maker.StyleRun(Fill(RGBA(255, 0, 0, 255), RGBA(0, 0, 255, 255)));
    maker.Item(Text::kItemGlyph, solid, 0, 0, 0, 8);
    maker.Cluster(10);
    maker.StyleRun(Text::AttributeRef());
    Draw(maker.Result(), Style(RGBA(255, 0, 0, 255)));

    const uint32_t expected[] = {kRed, kGreen, kBlue, kGreen, kRed};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const uint32_t abgr = expected[i];
        EXPECT_EQ(ScreenPixel(i * 10 + 4, 36), Rgba(uint8_t(abgr), uint8_t(abgr >> 8), uint8_t(abgr >> 16)));
    }
    const uint32_t gradient = ScreenPixel(54, 33);
    EXPECT_LT(gradient >> 24, 0x40u);
    EXPECT_GT((gradient >> 8) & 0xFF, 0xC0u);
}

// "xyz" with only "y" underlined: the line runs from y's left edge to its right edge. Underlining the
// whole word and turning "y" green splits it into white, green, white.
TEST_F(GlyphDrawerGL, UnderlinesFollowTheirClustersAndColours)
{
    const uint32_t solid = SolidEntry(0);
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "whole word" : "one character");
        ClearScreen();
        LayoutMaker maker;
        maker.Line(4, 20, 30);
        if (whole)
            maker.Underline(0, 2, -2, -5);
        else
            maker.Underline(1, 1, -2, -5);
        for (int i = 0; i < 3; ++i) {
            if (whole && i == 1)
                maker.StyleRun(Fill(RGBA(0, 255, 0, 255), RGBA(0, 255, 0, 255)));
            if (whole && i == 2)
                maker.StyleRun(Text::AttributeRef());
            maker.Item(Text::kItemGlyph, solid, 0, 0, 0, 8);
            maker.Cluster(12);
        }
        Draw(maker.Result(), Style(RGBA(255, 255, 255, 255)));
        // Underline rows are 22 to 24, below the glyphs' bottom at 20.
        EXPECT_EQ(ScreenPixel(10, 23), whole ? Rgba(255, 255, 255) : Rgba(0, 0, 0));
        EXPECT_EQ(ScreenPixel(22, 23), whole ? Rgba(0, 255, 0) : Rgba(255, 255, 255));
        EXPECT_EQ(ScreenPixel(34, 23), whole ? Rgba(255, 255, 255) : Rgba(0, 0, 0));
        EXPECT_EQ(ScreenPixel(22, 21), Rgba(0, 0, 0));
        EXPECT_EQ(ScreenPixel(22, 25), Rgba(0, 0, 0));
        // The underline ends at the last cluster's right edge.
        EXPECT_EQ(ScreenPixel(41, 23), Rgba(0, 0, 0));
    }
}

// An underline that goes on into the next line stops at the first line's visible end and starts
// again at the next line's origin.
TEST_F(GlyphDrawerGL, UnderlinesBreakWithTheirLines)
{
    const uint32_t solid = SolidEntry(0);
    LayoutMaker maker;
    maker.Underline(0, 3, -2, -4);
    maker.Line(4, 16, 24);
    maker.Item(Text::kItemGlyph, solid, 0, 0, 0, 8);
    maker.Cluster(10);
    maker.Cluster(10, false);
    maker.Line(20, 40, 48);
    maker.Item(Text::kItemGlyph, solid, 0, 0, 0, 8);
    maker.Cluster(10);
    maker.Item(Text::kItemGlyph, solid, 0, 0, 0, 8);
    maker.Cluster(10);
    Draw(maker.Result(), Style(RGBA(255, 255, 255, 255)));
    EXPECT_EQ(ScreenPixel(8, 19), Rgba(255, 255, 255));
    // The trailing space of the first line is not underlined.
    EXPECT_EQ(ScreenPixel(18, 19), Rgba(0, 0, 0));
    EXPECT_EQ(ScreenPixel(10, 43), Rgba(0, 0, 0));
    EXPECT_EQ(ScreenPixel(22, 43), Rgba(255, 255, 255));
    EXPECT_EQ(ScreenPixel(38, 43), Rgba(255, 255, 255));
}

// A sprite laid out twice as wide as its reference width is drawn at twice its size, untinted by the
// fill colour.
TEST_F(GlyphDrawerGL, SpritesScaleWithTheirAdvance)
{
    const std::vector<uint8_t> white(4 * 4 * 4, 255);
    auto* data = new VM::CDataRGBA(static_cast<uint8_t*>(std::malloc(white.size())), true, 4, 4, 4, 4, false);
    std::memcpy(data->GetPixels(), white.data(), white.size());
    VM::CTextureBase* texture = VM::AcquireTexture(m_Group, "white", data, true);
    Text::SpriteRecord sprite;
    sprite.texture = texture;
    sprite.du = sprite.dv = 1.0f;
    sprite.referenceWidth = 8.0f;
    sprite.offsetY = 8.0f;
    sprite.width = sprite.height = 8.0f;
    const uint32_t index = m_System->GetSpriteTable()->Add("white", sprite);

    LayoutMaker maker;
    maker.Line(10, 40, 48);
    maker.Item(Text::kItemSprite, index, 0, 0, 0, 16);
    maker.Cluster(16);
    Draw(maker.Result(), Style(RGBA(255, 0, 0, 255)));
    EXPECT_EQ(ScreenPixel(10, 24), Rgba(255, 255, 255));
    EXPECT_EQ(ScreenPixel(25, 39), Rgba(255, 255, 255));
    EXPECT_EQ(ScreenPixel(26, 30), Rgba(0, 0, 0));
    EXPECT_EQ(ScreenPixel(15, 23), Rgba(0, 0, 0));
    EXPECT_EQ(ScreenPixel(15, 40), Rgba(0, 0, 0));
    VM::ReleaseTexture(m_Group, texture);
}

// 20000 quads of one texture, program and layer make two batches, 16384 quads and 3616; both draw.
TEST_F(GlyphDrawerGL, BatchesHoldAtMost16384Quads)
{
    GeometryBuilder builder(*m_Drawer, Style(RGBA(255, 255, 255, 255)));
    const uint32_t white = 0xFFFFFFFFu;
    for (uint32_t quad = 0; quad < 20000; ++quad) {
        // The first batch covers the left half, the second the right half.
        const float x = quad < GlyphDrawer::kMaxQuadsPerBatch ? float(quad % 32) : float(32 + quad % 32);
        const float y = float(quad / 32 % 64);
        builder.AddQuad(nullptr, Text::ProgramSolid, 0, Text::QuadRect{x, y, 1, 1}, Text::UvRect{0, 0, 0, 0},
                        white, white);
    }
    GlyphGeometry* geometry = builder.TakeGeometry();
    ASSERT_EQ(geometry->batches.size(), 2u);
    EXPECT_EQ(geometry->batches[0].indexCount, 98304u);
    EXPECT_EQ(geometry->batches[1].indexCount, 3616u * 6u);
    EXPECT_EQ(geometry->batches[1].program, uint32_t(Text::ProgramSolid));
    EXPECT_EQ(geometry->batches[1].texture, nullptr);
    m_Drawer->DrawGeometry(*geometry, ScreenTransform(), RGBA(255, 255, 255, 255));
    m_Drawer->FreeGeometry(geometry);
    EXPECT_EQ(ScreenPixel(5, 10), Rgba(255, 255, 255));
    EXPECT_EQ(ScreenPixel(40, 10), Rgba(255, 255, 255));

    // Taking the geometry empties the builder.
    GlyphGeometry* empty = builder.TakeGeometry();
    EXPECT_TRUE(empty->batches.empty());
    m_Drawer->FreeGeometry(empty);
}

// Batches come highest layer first, and within a layer by texture identity, then program.
TEST_F(GlyphDrawerGL, GeometryListsLayersFromTheHighest)
{
    GeometryBuilder builder(*m_Drawer, Style(RGBA(255, 255, 255, 255)));
    const Text::QuadRect rect{0, 0, 4, 4};
    const Text::UvRect uv{0, 0, 1, 1};
    VM::CTextureBase* atlas = m_Cache->GetAlphaAtlas();
    builder.AddQuad(atlas, Text::ProgramCoverage, 0, rect, uv, 0, 0);
    builder.AddQuad(atlas, Text::ProgramCoverage, 2, rect, uv, 0, 0);
    builder.AddQuad(nullptr, Text::ProgramSolid, 0, rect, uv, 0, 0);
    builder.AddQuad(atlas, Text::ProgramCoverage, 1, rect, uv, 0, 0);
    builder.AddQuad(atlas, Text::ProgramCoverage, 2, rect, uv, 0, 0);
    builder.AddQuad(atlas, Text::ProgramCoverage, 0, rect, uv, 0, 0);
    builder.AddQuad(atlas, Text::ProgramCoverage, 0, rect, uv, 0, 0);
    GlyphGeometry* geometry = builder.TakeGeometry();
    const struct
    {
        uint32_t indices;
        uint32_t program;
        const VM::CTextureBase* texture;
    } expected[] = {
        {12, Text::ProgramCoverage, atlas},
        {6, Text::ProgramCoverage, atlas},
        {6, Text::ProgramSolid, nullptr},
        {18, Text::ProgramCoverage, atlas},
    };
    ASSERT_EQ(geometry->batches.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(geometry->batches[i].indexCount, expected[i].indices);
        EXPECT_EQ(geometry->batches[i].program, expected[i].program);
        EXPECT_EQ(geometry->batches[i].texture, expected[i].texture);
    }
    m_Drawer->FreeGeometry(geometry);
    m_Drawer->FreeGeometry(nullptr);
}

// The rectangle's colour and the geometry's tint arrive premultiplied; the renderer's alpha blending
// is back afterwards.
TEST_F(GlyphDrawerGL, RectanglesAndTintsBlendPremultiplied)
{
    m_Drawer->DrawRect(RGBA(255, 0, 0, 128), Text::QuadRect{10, 10, 20, 5}, ScreenTransform());
    EXPECT_EQ(ScreenPixel(15, 12), Rgba(128, 0, 0));
    EXPECT_EQ(ScreenPixel(15, 16), Rgba(0, 0, 0));
    EXPECT_EQ(ScreenPixel(30, 12), Rgba(0, 0, 0));
    GLint source = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    EXPECT_EQ(source, GL_SRC_ALPHA);

    const uint32_t solid = SolidEntry(0);
    LayoutMaker maker;
    maker.Line(40, 40, 48);
    maker.Item(Text::kItemGlyph, solid, 0, 0, 0, 8);
    maker.Cluster(8);
    Draw(maker.Result(), Style(RGBA(255, 255, 255, 255)), RGBA(255, 255, 255, 128));
    EXPECT_EQ(ScreenPixel(44, 36), Rgba(128, 128, 128));
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    EXPECT_EQ(source, GL_SRC_ALPHA);
}
}
