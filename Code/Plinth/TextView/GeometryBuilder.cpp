// Building glyph geometry from a layout.
#include "Plinth/TextView/GeometryBuilder.h"

#include "Plinth/Plinth.h"
#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/TextView/Attribute.h"
#include "Plinth/TextView/GlyphCache.h"
#include "Plinth/TextView/GlyphLookupCache.h"
#include "Plinth/TextView/LayoutResult.h"
#include "Plinth/TextView/SpriteTable.h"
#include "Plinth/TextView/TextSystem.h"

#include <algorithm>
#include <climits>
#include <functional>

namespace Plinth::Text
{
namespace
{
// Walks a layout in reading order and turns it into coloured quads held in buckets by texture,
// program and layer. AddLayout drives the walk: at each cluster it first brings the style stack up
// to date, then cuts underline segments, then passes the items to AddItem, which reads the style
// on top of the stack. Both paths end in AddQuad, with colours already premultiplied by ColourAt.
// TakeGeometry comes last: it cuts the buckets into batches through the drawer, orders them by
// layer and empties the buckets.
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
// The colour of a shadow layer that the style has no colour for.
constexpr uint32_t kOpaqueBlack = 0xFF000000u;

// A vertical gradient: the colour at a line's top and at its bottom, both packed with straight
// alpha. ColourAt premultiplies the result, so a pair must not be premultiplied beforehand.
struct ColourPair
{
    uint32_t top;
    uint32_t bottom;
};

// Channel n of a packed colour (R first).
int32_t Channel(uint32_t colour, int n)
{
    // n = 0 gives R from the low byte and n = 3 gives alpha. The result is signed so that ColourAt
    // can subtract two channels without wrapping.
    return static_cast<int32_t>((colour >> (8 * n)) & 0xFF);
}

uint32_t PairAt(const ColourPair& pair, float y, int32_t lineTop, int32_t lineBottom)
{
    return GeometryBuilder::ColourAt(pair.top, pair.bottom, y, lineTop, lineBottom);
}

// The layer must be at least kLayerShadow, or the unsigned subtraction wraps. kLayerShadow itself
// takes shadowColors[0], the next layer shadowColors[1].
uint32_t ShadowColour(const TextStyle& style, uint32_t layer)
{
    const uint32_t shadow = layer - kLayerShadow;
    return shadow < style.shadowColors.size() ? style.shadowColors[shadow] : kOpaqueBlack;
}

// Where the range of record `at` ends: the next record's first index (read by `first`), or `count`
// after the last record.
template <class List, class First> uint32_t RangeEnd(const List& list, size_t at, uint32_t count, First first)
{
    // The records must be ordered by first index. With first indices 0, 4, 4 and a count of 9, the
    // ranges are 0..4, 4..4 (empty) and 4..9, each without its end.
    return at + 1 < list.size() ? first(list[at + 1]) : count;
}
}

bool GeometryBuilder::Key::operator<(const Key& other) const
{
    // The textures are unrelated objects, for which a plain < on pointers has no guaranteed order;
    // std::less gives a total one, which the map needs. The null texture of underlines is a key
    // like the others.
    if (texture != other.texture)
        return std::less<const VideoMemory::CTextureBase*>()(texture, other.texture);
    if (program != other.program)
        return program < other.program;
    return layer < other.layer;
}

// Interpolates the four channels with straight alpha and premultiplies afterwards. With a channel
// going from 0 to 200 over a line from 10 to 30, y = 15 gives t = 0.25 and the value 50.
uint32_t GeometryBuilder::ColourAt(uint32_t top, uint32_t bottom, float y, int32_t lineTop,
                                   int32_t lineBottom)
{
    const float span = static_cast<float>(lineBottom - lineTop);
    // A line without height would divide by zero; it takes the top colour throughout.
    const float t = span != 0.0f ? (y - static_cast<float>(lineTop)) / span : 0.0f;
    int32_t channels[4];
    for (int n = 0; n < 4; ++n) {
        const int32_t from = Channel(top, n);
        const int32_t to = Channel(bottom, n);
        const auto value = static_cast<int32_t>(static_cast<float>(from) + static_cast<float>(to - from) * t);
        // t is not limited to 0..1, so the channel is. Without the clamp a quad reaching past the
        // line could spill one channel into its neighbour when packed.
        channels[n] = std::clamp(value, 0, 255);
    }
    const int32_t alpha = channels[3];
    uint32_t packed = uint32_t(alpha) << 24;
    // Only R, G and B are scaled by alpha, and 127 is added so that the division rounds to
    // nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
    for (int n = 0; n < 3; ++n)
        packed |= uint32_t((channels[n] * alpha + 127) / 255) << (8 * n);
    return packed;
}

GeometryBuilder::GeometryBuilder(GlyphDrawer& drawer, const TextStyle& baseStyle) : m_Drawer(drawer)
{
    m_Styles.push_back(baseStyle);
}

GeometryBuilder::~GeometryBuilder() = default;

// Appends to the bucket of the key, which the map creates on first use. Each call adds exactly
// four vertices, so a vertex count divided by four is a quad count.
void GeometryBuilder::AddQuad(const VideoMemory::CTextureBase* texture, uint32_t program, uint32_t layer,
                              const QuadRect& rect, const UvRect& uv, uint32_t topColour,
                              uint32_t bottomColour)
{
    std::vector<GlyphVertex>& vertices = m_Quads[Key{texture, program, layer}];
    const auto vertex = [](float x, float y, float u, float v, uint32_t colour) {
        return GlyphVertex{x,
                           y,
                           0.0f,
                           u,
                           v,
                           {static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8),
                            static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 24)}};
    };
    const float right = rect.x + rect.width;
    const float bottom = rect.y + rect.height;
    // The corners go clockwise from the top left. The drawer's shared index buffer relies on this
    // order, so a change here needs the same change there.
    vertices.push_back(vertex(rect.x, rect.y, uv.u, uv.v, topColour));
    vertices.push_back(vertex(right, rect.y, uv.u + uv.du, uv.v, topColour));
    vertices.push_back(vertex(right, bottom, uv.u + uv.du, uv.v + uv.dv, bottomColour));
    vertices.push_back(vertex(rect.x, bottom, uv.u, uv.v + uv.dv, bottomColour));
}

void GeometryBuilder::AddLayout(const LayoutResult& layout, void* context)
{
    TextSystem* system = TextSystem::Instance();
    const uint32_t clusterCount = static_cast<uint32_t>(layout.clusters.size());
    const uint32_t itemCount = static_cast<uint32_t>(layout.items.size());
    const uint32_t lineCount = static_cast<uint32_t>(layout.lines.size());
    // The style and underline positions live outside the area and line loops because runs may span
    // lines. Both lists are read forwards only and must be in cluster order.
    size_t nextStyle = 0;
    size_t underline = 0;
    bool underlineStarted = false;
    int32_t underlineX = 0;

    // A run with an attribute pushes a style, one without pops it.
    const auto applyStyleRun = [&](const StyleRun& run) {
        if (!run.attribute) {
            // The base style stays whatever the runs say: they are balanced.
            if (m_Styles.size() > 1)
                m_Styles.pop_back();
            return;
        }
        // The copy is pushed even if the attribute holds no style settings, so that the closing
        // run has something of its own to pop.
        m_Styles.push_back(m_Styles.back());
        if (const auto* style = GetFeature<StyleSettingsAttribute>(run.attribute))
            style->ApplyStyle(m_Styles.back(), context, run.cluster);
    };
    const auto fillPair = [this]() {
        return ColourPair{m_Styles.back().packedFillTop, m_Styles.back().packedFillBottom};
    };
    // A negative last cluster marks a run without an end. As INT_MAX it never matches a cluster,
    // so the underline goes on to the end of the layout.
    const auto lastOf = [](const UnderlineRun& run) {
        return run.lastCluster < 0 ? INT_MAX : run.lastCluster;
    };

    for (size_t areaIndex = 0; areaIndex < layout.areas.size(); ++areaIndex) {
        const LayoutArea& area = layout.areas[areaIndex];
        const uint32_t areaEnd =
            RangeEnd(layout.areas, areaIndex, lineCount, [](const LayoutArea& a) { return a.firstLine; });
        for (uint32_t lineIndex = area.firstLine; lineIndex < areaEnd && lineIndex < lineCount; ++lineIndex) {
            const LayoutLine& line = layout.lines[lineIndex];
            // A line's gradient starts where the previous line ended; the first line of an area
            // has no such neighbour and starts at the area's top.
            const int32_t lineTop =
                lineIndex == area.firstLine ? area.top : layout.lines[lineIndex - 1].bottom;
            const uint32_t lineEnd = RangeEnd(layout.lines, lineIndex, clusterCount,
                                              [](const LayoutLine& l) { return l.firstCluster; });
            // An underline carried over from the previous line resumes at this line's origin. A
            // run that starts on this line overwrites the value with its first cluster's x.
            underlineX = line.originX;

            const auto emitUnderline = [&](const UnderlineRun& run, int32_t x0, int32_t x1,
                                           const ColourPair& pair) {
                // The run's top and bottom are measured upwards from the baseline, while y grows
                // downwards. With a baseline of 100, a top of -2 and a bottom of -4, the bar
                // starts at y = 102 and is 2 high.
                const int32_t top = line.baseline - run.top;
                const int32_t height = run.top - run.bottom;
                const QuadRect rect{float(x0), float(top), float(x1 - x0), float(height)};
                AddQuad(nullptr, ProgramSolid, kLayerFill, rect, UvRect{0, 0, 0, 0},
                        PairAt(pair, float(top), lineTop, line.bottom),
                        PairAt(pair, float(top + height), lineTop, line.bottom));
            };

            for (uint32_t c = line.firstCluster; c < lineEnd && c < clusterCount; ++c) {
                const LayoutCluster& cluster = layout.clusters[c];

                // 1. Style runs; a colour change inside an underline ends its segment in the old colour.
                const ColourPair before = fillPair();
                // The comparison is <= and not ==, so several runs on one cluster, or runs on
                // clusters that were passed over, are all applied before the cluster is drawn.
                while (nextStyle < layout.styleRuns.size() && layout.styleRuns[nextStyle].cluster <= c)
                    applyStyleRun(layout.styleRuns[nextStyle++]);
                const ColourPair after = fillPair();
                // Only the net change counts: a pop and a push that leave the same fill colours do
                // not split the underline.
                if ((before.top != after.top || before.bottom != after.bottom) &&
                    underline < layout.underlineRuns.size()) {
                    const UnderlineRun& run = layout.underlineRuns[underline];
                    // At the run's own first cluster nothing has been underlined yet, hence the
                    // strict <. The test on x avoids a segment without width.
                    if (run.firstCluster < int32_t(c) && int32_t(c) <= lastOf(run) &&
                        cluster.x > underlineX) {
                        emitUnderline(run, underlineX, cluster.x, before);
                        underlineX = cluster.x;
                    }
                }

                // 2. Underline runs that start or end here.
                while (underline < layout.underlineRuns.size()) {
                    const UnderlineRun& run = layout.underlineRuns[underline];
                    if (!underlineStarted) {
                        if (run.firstCluster > int32_t(c))
                            break;
                        underlineX = cluster.x;
                        underlineStarted = true;
                    }
                    if (lastOf(run) != int32_t(c))
                        break;
                    // The underline does not go past the line's visible right edge: with
                    // visibleRight at 180 and a cluster ending at 200, it stops at 180.
                    const int32_t end = std::min(line.visibleRight, cluster.right);
                    if (end > underlineX)
                        emitUnderline(run, underlineX, end, fillPair());
                    underlineStarted = false;
                    ++underline;
                }

                // 3. The cluster's items.
                const uint32_t itemEnd = RangeEnd(layout.clusters, c, itemCount,
                                                  [](const LayoutCluster& next) { return next.firstItem; });
                for (uint32_t i = cluster.firstItem; i < itemEnd && i < itemCount; ++i)
                    AddItem(layout.items[i], cluster, line, lineTop, system);
            }

            // 4. An underline that goes on past the line ends at its visible right edge.
            if (underlineStarted && underline < layout.underlineRuns.size()) {
                const UnderlineRun& run = layout.underlineRuns[underline];
                // lineEnd is the first cluster of the next line. For a line of clusters 5 to 9 it
                // is 10: a run whose last cluster is 9 was closed in step 2, one that reaches 10
                // or further is drawn to the edge here and resumes on the next line.
                if (run.firstCluster < int32_t(lineEnd) && int32_t(lineEnd) <= lastOf(run) &&
                    line.visibleRight > underlineX)
                    emitUnderline(run, underlineX, line.visibleRight, fillPair());
            }
        }
    }
    // Runs placed after the last cluster, such as closing ones, are still applied, so that
    // GetStyle gives the style in force at the end of the text.
    while (nextStyle < layout.styleRuns.size())
        applyStyleRun(layout.styleRuns[nextStyle++]);
}

void GeometryBuilder::AddItem(const LayoutItem& item, const LayoutCluster& cluster, const LayoutLine& line,
                              int32_t lineTop, TextSystem* system)
{
    // Leaves before the assertion, so a layout of nothing but advances needs no text system.
    if (item.kind == kItemAdvance)
        return;
    // Glyphs, sprites and sprite-font glyphs all live in the text system's tables.
    PLINTH_ASSERT(system != nullptr);
    const TextStyle& style = m_Styles.back();
    const int32_t originX = item.offsetX + cluster.x;
    const int32_t baseline = item.offsetY + line.baseline;
    switch (item.kind) {
    case kItemGlyph: {
        // The entry is a reference into the cache's vector, which Add may move; nothing here adds
        // to the cache while it is in use.
        const Font::GlyphCacheEntry& entry = system->GetGlyphCache()->GetEntry(item.index);
        const float s = item.scale;
        // left and top belong to the unscaled image, with top measured upwards from the baseline.
        // The casts drop the fraction: a left of 3 at scale 0.5 moves the glyph by 1.
        const int32_t x = originX + static_cast<int32_t>(s * float(entry.left));
        const int32_t y = baseline - static_cast<int32_t>(s * float(entry.top));
        const int32_t w = static_cast<int32_t>(float(entry.width) * s);
        const int32_t h = static_cast<int32_t>(float(entry.height) * s);
        const float atlasWidth = float(entry.atlas->GetWidth());
        const float atlasHeight = float(entry.atlas->GetHeight());
        // Texture coordinates use the unscaled size in the atlas; the item's scale only changes
        // the size on screen.
        const UvRect uv{float(entry.x) / atlasWidth, float(entry.y) / atlasHeight,
                        float(entry.width) / atlasWidth, float(entry.height) / atlasHeight};
        uint32_t top = kOpaqueWhite;
        uint32_t bottom = kOpaqueWhite;
        // Colour glyphs keep white vertices, so their own colours come through unchanged by fill,
        // outline or shadow styles.
        if (!entry.isColour) {
            ColourPair pair{style.packedFillTop, style.packedFillBottom};
            if (item.layer == kLayerOutline)
                pair = ColourPair{style.packedOutlineTop, style.packedOutlineBottom};
            else if (item.layer >= kLayerShadow)
                pair.top = pair.bottom = ShadowColour(style, item.layer);
            top = PairAt(pair, float(y), lineTop, line.bottom);
            bottom = PairAt(pair, float(static_cast<int32_t>(float(y) + s * float(entry.height))), lineTop,
                            line.bottom);
        }
        AddQuad(entry.atlas, entry.isColour ? ProgramColour : ProgramCoverage, item.layer,
                QuadRect{float(x), float(y), float(w), float(h)}, uv, top, bottom);
        break;
    }
    case kItemSprite: {
        const SpriteRecord& sprite = system->GetSpriteTable()->Get(item.index);
        // The reference width is the divisor of the scale below, so a sprite without one is not
        // drawn.
        if (sprite.referenceWidth == 0.0f)
            break;
        // The sprite is scaled evenly so that its reference width fills the advance. An advance of
        // 48 over a reference of 64 gives 0.75, and a width of 50 becomes 37.5, rounded to 38.
        const float k = float(item.advance) / sprite.referenceWidth;
        const int32_t x = originX + static_cast<int32_t>(sprite.offsetX * k + 0.5f);
        const int32_t y = baseline - static_cast<int32_t>(sprite.offsetY * k + 0.5f);
        const int32_t w = static_cast<int32_t>(sprite.width * k + 0.5f);
        const int32_t h = static_cast<int32_t>(sprite.height * k + 0.5f);
        // Sprite textures run bottom-up.
        AddQuad(sprite.texture, ProgramSprite, item.layer, QuadRect{float(x), float(y), float(w), float(h)},
                UvRect{sprite.u, sprite.v + sprite.dv, sprite.du, -sprite.dv}, kOpaqueWhite, kOpaqueWhite);
        break;
    }
    case kItemSpriteGlyph: {
        const Font::SpriteGlyph& glyph = system->GetGlyphLookupCache()->Get(item.index);
        // A glyph narrower than its cell is centred in it.
        const int32_t centring = (int32_t(item.advance) - int32_t(glyph.advance)) / 2;
        const float x = glyph.xOffset + float(originX + centring);
        const float y = float(baseline) - glyph.top;
        // Unlike plain sprites, these glyphs are multiplied by the fill gradient and so follow the
        // text colour.
        const ColourPair pair{style.packedFillTop, style.packedFillBottom};
        AddQuad(glyph.texture, ProgramSprite, item.layer, QuadRect{x, y, glyph.width, glyph.height},
                UvRect{glyph.u, glyph.v, glyph.du, glyph.dv}, PairAt(pair, y, lineTop, line.bottom),
                PairAt(pair, y + glyph.height, lineTop, line.bottom));
        break;
    }
    default:
        break;
    }
}

GlyphGeometry* GeometryBuilder::TakeGeometry()
{
    // Regroups the buckets, which are sorted by texture first, into descending layers. Batches are
    // drawn in list order, so lower layers are blended over higher ones.
    std::map<uint32_t, std::vector<GlyphBatch>, std::greater<uint32_t>> layers;
    for (const auto& [key, vertices] : m_Quads) {
        // Each slice gets its own vertex buffer and is indexed from 0 again. The limit must be a
        // multiple of four, or a quad would be torn between two batches.
        for (size_t first = 0; first < vertices.size(); first += GlyphDrawer::kMaxVerticesPerBatch) {
            const size_t count = std::min<size_t>(GlyphDrawer::kMaxVerticesPerBatch, vertices.size() - first);
            layers[key.layer].push_back(m_Drawer.MakeBatch(key.program, key.texture, vertices.data() + first,
                                                           static_cast<uint32_t>(count)));
        }
    }
    // Cleared only now, because MakeBatch reads straight from the buckets.
    m_Quads.clear();
    // Allocated even when nothing was added, so the caller gets an object with no batches and not
    // null.
    auto* geometry = new GlyphGeometry();
    for (auto& [layer, batches] : layers)
        geometry->batches.insert(geometry->batches.end(), batches.begin(), batches.end());
    return geometry;
}
}
