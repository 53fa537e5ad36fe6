// Turns one finished layout into glyph geometry: walks its areas, lines and clusters, applies the
// style runs to a stack of text styles (colours interpolated over each line for gradients), emits a
// quad per glyph image, sprite and sprite-font glyph, and underline segments, and groups the quads by
// texture, program and layer. Lives for one build: construct, AddLayout, TakeGeometry.
#pragma once

#include "Plinth/TextView/GlyphDrawer.h"
#include "Plinth/TextView/TextStyle.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Plinth::Text
{
struct LayoutCluster;
struct LayoutItem;
struct LayoutLine;
struct LayoutResult;
class TextSystem;

struct UvRect
{
    float u;
    float v;
    float du;
    float dv;
};

class GeometryBuilder
{
public:
    // Starts the style stack with a copy of the base style.
    GeometryBuilder(GlyphDrawer& drawer, const TextStyle& baseStyle);
    ~GeometryBuilder();
    GeometryBuilder(const GeometryBuilder&) = delete;
    GeometryBuilder& operator=(const GeometryBuilder&) = delete;

    // Emits the quads of the whole layout; its glyph items must name entries of the text system's
    // current glyph cache (same generation). context goes to the style attributes.
    void AddLayout(const LayoutResult& layout, void* context);
    // Four vertices: top edge in the top colour, bottom edge in the bottom colour (premultiplied,
    // R in the low byte).
    void AddQuad(const VideoMemory::CTextureBase* texture, uint32_t program, uint32_t layer,
                 const QuadRect& rect, const UvRect& uv, uint32_t topColour, uint32_t bottomColour);
    // The batches of everything added, highest layer first; the caller frees it with the drawer's
    // FreeGeometry. The builder is empty afterwards.
    GlyphGeometry* TakeGeometry();

    // The colour of a packed pair (at a line's top and at its bottom) at height y, premultiplied. Beyond
    // the line (shadows offset below it) channels are held in 0..255.
    static uint32_t ColourAt(uint32_t top, uint32_t bottom, float y, int32_t lineTop, int32_t lineBottom);

    // The style on top of the stack.
    const TextStyle& GetStyle() const { return m_Styles.back(); }

private:
    // Ordered by texture identity, then program, then layer.
    struct Key
    {
        const VideoMemory::CTextureBase* texture;
        uint32_t program;
        uint32_t layer;

        bool operator<(const Key& other) const;
    };

    void AddItem(const LayoutItem& item, const LayoutCluster& cluster, const LayoutLine& line,
                 int32_t lineTop, TextSystem* system);

    GlyphDrawer& m_Drawer;
    std::vector<TextStyle> m_Styles;
    std::map<Key, std::vector<GlyphVertex>> m_Quads;
};
}
