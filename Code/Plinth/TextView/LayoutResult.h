// What a finished text layout is: positioned items (glyph images, sprite-font glyphs, sprites and
// empty advances) grouped into grapheme clusters, lines and areas, one area per container the text
// flowed through, with the ranges of the style attributes and of underlining by cluster, so that the
// glyph drawer colours and decorates the text without looking at the attributes again. Whole pixels,
// x right, y down.
#pragma once

#include "Plinth/TextView/Attribute.h"

#include <cstdint>
#include <vector>

namespace Plinth::Text
{
enum class LayoutStatus : int32_t
{
    Complete = 0,
    // The text did not fit and was cut.
    Truncated = 1,
    // A glyph image could not be stored in the glyph cache; the layout is unusable.
    CacheFull = 2,
};

// Kinds of LayoutItem.
enum LayoutItemKind : uint32_t
{
    kItemAdvance = 0,
    kItemGlyph = 1,
    kItemSprite = 2,
    kItemSpriteGlyph = 3,
};

// Layers of LayoutItem: fill, outline, then shadow n at kLayerShadow + n.
enum LayoutLayer : uint32_t
{
    kLayerFill = 0,
    kLayerOutline = 1,
    kLayerShadow = 2,
};

struct LayoutItem
{
    uint32_t kind = kItemAdvance;
    uint32_t layer = kLayerFill;
    // Glyph-cache entry, sprite index or glyph-lookup-cache entry, by kind.
    uint32_t index = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    float scale = 1.0f;
    uint32_t advance = 0;
};

// Owns the items from firstItem to the next cluster's firstItem.
struct LayoutCluster
{
    int32_t x = 0;
    int32_t right = 0;
    uint32_t firstItem = 0;
};

struct LayoutLine
{
    int32_t bottom = 0;
    int32_t originX = 0;
    // Right edge of the line's last cluster, and of its last visible (not space) cluster.
    int32_t right = 0;
    int32_t visibleRight = 0;
    int32_t baseline = 0;
    uint32_t firstCluster = 0;
};

struct LayoutArea
{
    int32_t top = 0;
    int32_t bottom = 0;
    int32_t left = 0;
    int32_t right = 0;
    uint32_t firstLine = 0;
};

// A style attribute opens at the cluster; the null handle closes the innermost one.
struct StyleRun
{
    AttributeRef attribute;
    uint32_t cluster = 0;
};

// Underlined clusters [firstCluster, lastCluster]; top and bottom from the baseline, up positive.
struct UnderlineRun
{
    int32_t firstCluster = 0;
    // -1 while the run is open.
    int32_t lastCluster = -1;
    int32_t top = 0;
    int32_t bottom = 0;
};

struct LayoutRect
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

struct LayoutResult
{
    std::vector<LayoutItem> items;
    std::vector<LayoutCluster> clusters;
    std::vector<LayoutLine> lines;
    std::vector<LayoutArea> areas;
    LayoutRect bounds;
    std::vector<StyleRun> styleRuns;
    std::vector<UnderlineRun> underlineRuns;
    // The glyph cache's generation the glyph items came from; -1 when there is none.
    int32_t generation = -1;

    // Caret queries. A layout that kept no line answers line 0 and empty rectangles at (0, 0).
    // The index of the line holding the cluster.
    uint32_t FindLine(uint32_t cluster) const;
    LayoutRect GetClusterRect(uint32_t cluster) const;
    // Zero-width rectangle before the cluster at position (after position - 1).
    LayoutRect GetCaretRect(uint32_t position) const;
};
}
