// Map zoom renderer: configuration, grid, layers, level choice and drawing.
//
// Configuration document, under its root element:
//   <Properties> <GridSize X="columns" Y="rows"/> <MaxZoomLevel Value="2.5"/> </Properties>
//   <ZoomLevels>
//     <Level Value="1" ZoomLevel="1.0"> <BlockSize X="8" Y="9"/>
//       <TexturesList> <Texture Name="Texture:..."/>* </TexturesList> </Level>*
//   </ZoomLevels>
// A level's textures cover its blocks from the top-left one, left to right, then block row by block row
// downwards.
#include "Src/Map/sh_ZoomRenderer.h"

#include "Core/Utilities/Rendering/sh_BackgroundShadowManager.h"
#include "Framework/Resources/Texture/ovResourceTexture.h"
#include "Framework/Resources/Xml/ovResourceXmlFile.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Log.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/SimpleGeometry.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/Utilities/sh_ShadowCaptureNode.h"
#include "Src/sh_GameContext.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>

namespace Skyhaul
{
// One grid cell, owned by m_Cells and borrowed by the layers that cover it. Slot 0 of its texture
// rectangles belongs to the base copy of level 1, so level n uses slot n.
struct ZoomRenderer::MapCell
{
    // Indexed by level number; each rectangle is four (u, v) pairs.
    std::vector<std::array<float, 8>> uvs;
    // Corners at zoom 1 without pan, in ZoomCorner order. The map's height runs from -1 to 1 with
    // y upwards, its width from -a to a, where a is columns / rows.
    std::array<Plinth::V2, 4> corners{};
};

namespace
{
ZoomRenderer* g_ZoomRenderer = nullptr;

// The dispatch goes on to the other handlers.
constexpr int32_t kZoomEventHandled = 1;

// The order is shared with the four (u, v) pairs CreateLayer writes and ComputeLayerQuads reads;
// changing it here alone would turn the textures.
enum ZoomCorner
{
    kZoomTopLeft,
    kZoomTopRight,
    kZoomBottomRight,
    kZoomBottomLeft
};

// The lower bound wins over an upper bound below it, so a broken maximum never takes the zoom below the
// minimum.
float ClampZoomRange(float value, float low, float high)
{
    // With low 1.5 and high 1.0 a value of 2.0 first becomes 1.0 and then 1.5. std::clamp is no
    // substitute, as its result is undefined when the bounds are crossed.
    return std::max(low, std::min(value, high));
}

// A null element or an absent attribute quietly gives 0; only an attribute that is present but
// unreadable is logged. Callers can therefore pass the result of a failed element lookup straight
// in.
int32_t ReadZoomConfigInt(const tinyxml2::XMLElement* element, const char* name)
{
    int value = 0;
    if (element && element->QueryIntAttribute(name, &value) != tinyxml2::XML_SUCCESS) {
        if (element->Attribute(name))
            Plinth::Log("ZoomRenderer: \"%s\" of <%s> at line %d is not a whole number; 0 is used\n", name,
                        element->Name(), element->GetLineNum());
        value = 0;
    }
    return value;
}

float ReadZoomConfigFloat(const tinyxml2::XMLElement* element, const char* name)
{
    float value = 0.0f;
    if (element && element->QueryFloatAttribute(name, &value) != tinyxml2::XML_SUCCESS) {
        if (element->Attribute(name))
            Plinth::Log("ZoomRenderer: \"%s\" of <%s> at line %d is not a number; 0 is used\n", name,
                        element->Name(), element->GetLineNum());
        value = 0.0f;
    }
    // Covers values that parse but are infinite or NaN. A null element leaves the value at 0,
    // which is finite, so the element used in the log is not null here.
    if (!std::isfinite(value)) {
        Plinth::Log("ZoomRenderer: \"%s\" of <%s> at line %d is not finite; 0 is used\n", name,
                    element->Name(), element->GetLineNum());
        value = 0.0f;
    }
    return value;
}

float ZoomScreenAspect()
{
    const float aspect = Plinth::Render::GetScreenAspect();
    return std::isfinite(aspect) && aspect > 0.0f ? aspect : 1.0f;
}

// Scales about the map's origin first and adds the offset afterwards, so the pan offset is in
// screen units and is not multiplied by the zoom.
Plinth::V2 ZoomPoint(const Plinth::V2& corner, float zoom, const Plinth::V2& offset)
{
    return {zoom * corner.x + offset.x, zoom * corner.y + offset.y};
}
}

ZoomRenderer::ZoomRenderer() : EventHandler(kHandlerName) {}

// The textures go back before FreeGrid, because the visible list points at layers that FreeGrid
// deletes. The global pointer is cleared only if it still names this renderer, so destroying an
// old one leaves its successor in place.
ZoomRenderer::~ZoomRenderer()
{
    if (IsRegisteredAsEventHandler())
        UnregisterAsEventHandler();
    ReleaseVisibleTextures();
    FreeGrid();
    if (g_ZoomRenderer == this)
        g_ZoomRenderer = nullptr;
}

ZoomRenderer* ZoomRenderer::GetInstance()
{
    return g_ZoomRenderer;
}

void ZoomRenderer::SetInstance(ZoomRenderer* renderer)
{
    g_ZoomRenderer = renderer;
}

void ZoomRenderer::LoadConfig(const char* resourceName)
{
    GameContext* context = GameContext::GetInstance();
    m_Shadow = context ? context->GetBackgroundShadowManager() : nullptr;
    const char* name = resourceName ? resourceName : "";
    Orvane::CResourceManager* resources = ResourceHelper::GetResourceManager();
    const auto* file = resources ? resources->GetResource<Orvane::CResourceXmlFile>(name) : nullptr;
    const tinyxml2::XMLElement* root = file ? file->GetRootElement() : nullptr;
    if (!root) {
        Plinth::Log("ZoomRenderer: \"%s\" is no loaded XmlFile with a root element; the map stays empty\n",
                    name);
        return;
    }
    const tinyxml2::XMLElement* properties = root->FirstChildElement("Properties");
    const tinyxml2::XMLElement* grid = properties ? properties->FirstChildElement("GridSize") : nullptr;
    const tinyxml2::XMLElement* maxZoom =
        properties ? properties->FirstChildElement("MaxZoomLevel") : nullptr;
    m_MaxZoom = ReadZoomConfigFloat(maxZoom, "Value");
    // BuildGrid works out m_MinZoom and clears the old thresholds, so both the check of the
    // maximum below and the reading of the levels have to follow it.
    BuildGrid(ReadZoomConfigInt(grid, "X"), ReadZoomConfigInt(grid, "Y"));
    if (m_MaxZoom < m_MinZoom) {
        Plinth::Log(
            "ZoomRenderer: \"%s\": MaxZoomLevel %g is below the minimum zoom %g, which is used instead\n",
            name, m_MaxZoom, m_MinZoom);
        m_MaxZoom = m_MinZoom;
    }

    const tinyxml2::XMLElement* levels = root->FirstChildElement("ZoomLevels");
    int32_t expected = 1;
    for (const tinyxml2::XMLElement* level = levels ? levels->FirstChildElement("Level") : nullptr; level;
         level = level->NextSiblingElement("Level"), ++expected) {
        const int32_t number = ReadZoomConfigInt(level, "Value");
        // Stored before any of the skips below, so entry k always belongs to the element at
        // position k + 1. A skipped level would otherwise shift the thresholds of the levels after
        // it.
        m_Thresholds.push_back(ReadZoomConfigFloat(level, "ZoomLevel"));
        const tinyxml2::XMLElement* list = level->FirstChildElement("TexturesList");
        const tinyxml2::XMLElement* first = list ? list->FirstChildElement("Texture") : nullptr;
        if (!first)
            continue;
        const int line = level->GetLineNum();
        // The number has to match the element's position, which ties textures and threshold
        // together. A level numbered 3 in second place keeps its threshold as entry 1 but adds no
        // layers.
        if (number != expected) {
            Plinth::Log(
                "ZoomRenderer: \"%s\" line %d: level %d stands where level %d belongs; its textures are "
                "skipped\n",
                name, line, number, expected);
            continue;
        }
        const tinyxml2::XMLElement* blockSize = level->FirstChildElement("BlockSize");
        const int32_t blockX = ReadZoomConfigInt(blockSize, "X");
        const int32_t blockY = ReadZoomConfigInt(blockSize, "Y");
        // The sign tests come first so that the remainders never divide by zero. A 24 x 18 grid
        // with 8 x 9 blocks passes and gives 3 blocks per row in 2 block rows.
        if (blockX <= 0 || blockY <= 0 || m_Columns % blockX != 0 || m_Rows % blockY != 0) {
            Plinth::Log(
                "ZoomRenderer: \"%s\" line %d: BlockSize %d x %d does not divide the %d x %d grid; level %d "
                "is skipped\n",
                name, line, blockX, blockY, m_Columns, m_Rows, number);
            continue;
        }
        const int32_t blocksPerRow = m_Columns / blockX;
        const int32_t blockRows = m_Rows / blockY;
        int32_t textureCount = 0;
        for (const tinyxml2::XMLElement* t = first; t; t = t->NextSiblingElement("Texture"))
            ++textureCount;
        // Also keeps an empty grid out: it has 0 blocks but at least one texture here, so the
        // division by blocksPerRow below is not reached with 0.
        if (textureCount != blocksPerRow * blockRows) {
            Plinth::Log(
                "ZoomRenderer: \"%s\" line %d: level %d has %d textures for %d blocks; it is skipped\n", name,
                line, number, textureCount, blocksPerRow * blockRows);
            continue;
        }
        int32_t index = 0;
        for (const tinyxml2::XMLElement* t = first; t; t = t->NextSiblingElement("Texture"), ++index) {
            const char* texture = t->Attribute("Name");
            const int32_t blockRow = index / blocksPerRow;
            const int32_t blockColumn = index % blocksPerRow;
            // The list runs from the top down while grid rows count from the bottom up, hence the
            // flipped row. With 3 x 2 blocks of 8 x 9 cells, texture 4 is block row 1, column 1,
            // and starts at cell row 0, column 8.
            AddLevelTexture(number, texture ? texture : "", blockX, blockY,
                            (blockRows - 1 - blockRow) * blockY, blockColumn * blockX);
        }
    }
}

// Replaces the whole grid: gives back textures, frees the old cells and layers, lays out new cells
// and returns to the minimum zoom. Layers have to be added again afterwards. Negative counts
// become 0, and an empty grid gets no cells.
void ZoomRenderer::BuildGrid(int32_t columns, int32_t rows)
{
    if (columns < 0 || rows < 0) {
        Plinth::Log("ZoomRenderer: a grid of %d x %d cells has no cells\n", columns, rows);
        columns = std::max(columns, 0);
        rows = std::max(rows, 0);
    }
    const float aspect = ZoomScreenAspect();
    m_ViewExtent = {aspect, 1.0f};
    const bool empty = columns == 0 || rows == 0;
    const float a = empty ? 0.0f : static_cast<float>(columns) / static_cast<float>(rows);
    m_BaseContentSize = {a, 1.0f};
    m_ContentSize = m_BaseContentSize;
    const float fraction = m_MarginFraction.y;
    const float margin = empty ? fraction : m_MarginFraction.x / a;
    m_MarginZoom = margin > fraction ? margin : (fraction > margin ? fraction : 0.0f);

    // Has to run before FreeGrid, which empties the visible list without releasing anything; the
    // requests made for those textures would otherwise stay open.
    ReleaseVisibleTextures();
    FreeGrid();
    m_Columns = columns;
    m_Rows = rows;
    // For 24 x 18 cells a is 1.333, so a cell is 2.667 / 24 = 0.111 wide and 2 / 18 = 0.111 high:
    // cells are square whatever the grid's shape.
    m_CellWidth = empty ? 0.0f : 2.0f * a / static_cast<float>(columns);
    m_CellHeight = empty ? 0.0f : 2.0f / static_cast<float>(rows);
    if (!empty) {
        m_Cells.reserve(static_cast<size_t>(columns) * static_cast<size_t>(rows));
        const float halfW = m_CellWidth * 0.5f;
        const float halfH = m_CellHeight * 0.5f;
        for (int32_t i = 0; i < rows; ++i) {
            for (int32_t j = 0; j < columns; ++j) {
                auto* cell = new MapCell();
                // Row 0 is the bottom row and column 0 the left one. Cells are stored row by row,
                // so row r, column c is entry r * columns + c, the formula CreateLayer uses.
                const Plinth::V2 centre{m_CellWidth * static_cast<float>(j) + halfW - a,
                                        m_CellHeight * static_cast<float>(i) + halfH - 1.0f};
                cell->corners[kZoomTopLeft] = {centre.x - halfW, centre.y + halfH};
                cell->corners[kZoomTopRight] = {centre.x + halfW, centre.y + halfH};
                cell->corners[kZoomBottomRight] = {centre.x + halfW, centre.y - halfH};
                cell->corners[kZoomBottomLeft] = {centre.x - halfW, centre.y - halfH};
                m_Cells.push_back(cell);
            }
        }
    }
    // A screen wider than the map raises the minimum: aspect 1.75 and a = 1.5 give 0.25 + 1 =
    // 1.25, plus twice the margin. For a map at least as wide as the screen the first term is 0.
    m_MinZoom = std::max(aspect - a, 0.0f) + 1.0f + 2.0f * m_MarginZoom;
    SetZoomLevel(m_MinZoom);
}

void ZoomRenderer::AddLevelTexture(int32_t level, const char* textureName, int32_t blockX, int32_t blockY,
                                   int32_t rowOffset, int32_t columnOffset)
{
    const char* name = textureName ? textureName : "";
    // CreateLayer indexes m_Cells without a check of its own, so a block reaching outside the grid
    // has to be stopped here.
    if (level < 1 || blockX <= 0 || blockY <= 0 || rowOffset < 0 || columnOffset < 0 ||
        rowOffset + blockY > m_Rows || columnOffset + blockX > m_Columns) {
        Plinth::Log(
            "ZoomRenderer: block \"%s\" of level %d (%d x %d cells at row %d, column %d) does not fit the "
            "%d x %d grid; skipped\n",
            name, level, blockX, blockY, rowOffset, columnOffset, m_Columns, m_Rows);
        return;
    }
    // Level 1 gets a second layer under index 0, drawn opaque beneath everything else. It needs
    // its own vertices because the level 1 layer on top may be fading with another alpha.
    if (level == 1)
        m_BaseLayers.push_back(CreateLayer(0, name, blockX, blockY, rowOffset, columnOffset));
    m_Layers.push_back(CreateLayer(level, name, blockX, blockY, rowOffset, columnOffset));
    // Room for every layer, so that rebuilding the visible lists never allocates.
    m_VisibleLayers.reserve(m_Layers.size());
    m_PreviousVisibleLayers.reserve(m_Layers.size());
    m_Dirty = true;
}

// Builds the layer over existing cells and writes its texture rectangle into each of them. A name
// that gives no texture still yields a layer, whose null texture the request, release and draw
// code skip.
ZoomRenderer::MapLayer* ZoomRenderer::CreateLayer(int32_t level, const char* textureName, int32_t blockX,
                                                  int32_t blockY, int32_t rowOffset, int32_t columnOffset)
{
    auto* layer = new MapLayer();
    layer->level = level;
    layer->texture = dynamic_cast<Orvane::CResourceTexture*>(ResourceHelper::GetResource(textureName));
    // Said once, for the level's own layer; the base copy shares the name.
    if (!layer->texture && level > 0)
        Plinth::Log("ZoomRenderer: \"%s\" of level %d is not a registered texture; its block draws nothing\n",
                    textureName, level);
    m_LevelCount = std::max(m_LevelCount, level);
    // Room for two triangles per cell with the whole block on screen, so ComputeLayerQuads can
    // write without growing the buffer.
    layer->vertices.resize(static_cast<size_t>(6 * blockX * blockY));
    layer->cells.reserve(static_cast<size_t>(blockX * blockY));
    const float bx = static_cast<float>(blockX);
    const float by = static_cast<float>(blockY);
    for (int32_t i = 0; i < blockY; ++i) {
        for (int32_t j = 0; j < blockX; ++j) {
            MapCell* cell = m_Cells[static_cast<size_t>((rowOffset + i) * m_Columns + columnOffset + j)];
            layer->cells.push_back(cell);
            if (cell->uvs.size() <= static_cast<size_t>(level))
                cell->uvs.resize(static_cast<size_t>(level) + 1);
            const float u0 = static_cast<float>(j) / bx;
            const float u1 = static_cast<float>(j + 1) / bx;
            const float v0 = static_cast<float>(i) / by;
            const float v1 = static_cast<float>(i + 1) / by;
            // Row 0 of a block takes the lowest v, so v rises with the cell rows. In an 8 x 9
            // block the cell at column 2, row 0 gets u from 0.25 to 0.375 and v from 0 to 0.111.
            cell->uvs[static_cast<size_t>(level)] = {u0, v1, u1, v1, u1, v0, u0, v0};
        }
    }
    return layer;
}

// Does not release textures, so callers run ReleaseVisibleTextures first. The lists of borrowed
// layers are emptied before the layers are deleted, and level and fade state return to level 1
// with no fade running.
void ZoomRenderer::FreeGrid()
{
    m_VisibleLayers.clear();
    m_PreviousVisibleLayers.clear();
    FreeLayers();
    for (MapCell* cell : m_Cells)
        delete cell;
    m_Cells.clear();
    m_Columns = 0;
    m_Rows = 0;
    m_Thresholds.clear();
    m_LevelCount = 1;
    m_CurrentLevel = 1;
    m_FadeDirection = 0;
    m_FadingLevel = 0;
    m_FadeAlpha = 1.0f;
    m_KeptDetailLevel = 0;
}

void ZoomRenderer::FreeLayers()
{
    for (MapLayer* layer : m_Layers)
        delete layer;
    m_Layers.clear();
    for (MapLayer* layer : m_BaseLayers)
        delete layer;
    m_BaseLayers.clear();
}

void ZoomRenderer::Activate()
{
    if (!IsRegisteredAsEventHandler())
        RegisterAsEventHandler();
    SubscribeToEvent(kActivatedUnitEvent);
    SubscribeToEventId(static_cast<int32_t>(Orvane::EventOrientationChanged));
    SubscribeToEventId(static_cast<int32_t>(Orvane::EventFullscreenChanged));
    // Deactivate gave the textures back: the next frame asks for the visible ones again.
    m_Dirty = true;
}

void ZoomRenderer::Deactivate()
{
    ReleaseVisibleTextures();
    m_VisibleLayers.clear();
    m_PreviousVisibleLayers.clear();
    UnregisterAsEventHandler();
}

// Gives back the requests RebuildVisibleLayers made for the current list. Emptying the list makes
// a second call harmless, as when the destructor follows Deactivate.
void ZoomRenderer::ReleaseVisibleTextures()
{
    for (MapLayer* layer : m_VisibleLayers)
        if (layer->texture)
            ResourceHelper::ReleaseResource(layer->texture, false, false);
    m_VisibleLayers.clear();
}

int32_t ZoomRenderer::HandleEvent(const Orvane::CEvent& event)
{
    const uint32_t type = event.GetType();
    const int32_t activated = EventHelper::GetEventId(kActivatedUnitEvent);
    // A negative id means the name has no event id; the test comes before the cast, which would
    // turn it into a large unsigned number.
    if (activated >= 0 && type == static_cast<uint32_t>(activated))
        StopMotion();
    else if (type == Orvane::EventOrientationChanged || type == Orvane::EventFullscreenChanged)
        RebuildVisibleLayers();
    return kZoomEventHandled;
}

// Leaves zoom and pan where they are and ends only the movement. The smoothed step must be zeroed
// too, because SetZoomLevel and SetOffset add it to the offset they compute.
void ZoomRenderer::StopMotion()
{
    m_PanMoving = false;
    m_ZoomAnimating = false;
    m_CoastDuration = 0.0f;
    m_SmoothedPanStep = {0.0f, 0.0f};
}

// Picks the level for the zoom, sets up the fade between levels, rewrites the quads and, if the
// set of visible layers changed, swaps texture requests.
void ZoomRenderer::RebuildVisibleLayers()
{
    int32_t best = m_CurrentLevel;
    const size_t thresholds = std::min(static_cast<size_t>(std::max(m_LevelCount, 0)), m_Thresholds.size());
    // The last threshold reached wins, so they are expected in rising order. With 1.0, 1.5 and 2.0
    // a zoom of 1.7 gives level 2; if none is reached, the current level stays.
    for (size_t k = 0; k < thresholds; ++k)
        if (m_Thresholds[k] <= m_Zoom)
            best = static_cast<int32_t>(k) + 1;

    int32_t drawLevel = best;
    if (best > m_CurrentLevel) {
        // Zooming in draws the new level opaque and the old one over it, starting at alpha 1.
        // Crossing another threshold during the fade keeps the level that was already fading.
        if (m_FadingLevel == 0)
            m_FadingLevel = m_CurrentLevel;
        if (m_FadeDirection == 0)
            m_FadeAlpha = 1.0f;
        m_FadeDirection = 1;
    } else {
        if (best < m_CurrentLevel) {
            // Zooming out from 3 to 2 keeps level 3 opaque and lays level 2 over it from alpha 0.
            // The kept level is recorded only when no fade is running, so crossing further levels
            // does not replace it.
            if (m_FadingLevel == 0)
                m_KeptDetailLevel = m_CurrentLevel;
            m_FadingLevel = best;
            if (m_FadeDirection == 0)
                m_FadeAlpha = 0.0f;
            m_FadeDirection = -1;
        }
        // Tested outside the branch above because later rebuilds of the same fade find best equal
        // to m_CurrentLevel. At level 1 no detail is kept, since the base layers already lie
        // beneath.
        if (m_FadeDirection == -1 && best != 1)
            drawLevel = m_KeptDetailLevel;
    }
    m_CurrentLevel = best;

    // Swapping keeps both lists' capacity, so a rebuild allocates nothing once the lists have grown.
    std::swap(m_PreviousVisibleLayers, m_VisibleLayers);
    m_VisibleLayers.clear();
    const RGBA opaque(255, 255, 255, 255);
    for (MapLayer* layer : m_BaseLayers)
        ComputeLayerQuads(*layer, 0, opaque);

    // The clamp keeps the product within a byte before the cast; an alpha of 0.5 gives 127.5 and
    // is floored to 127.
    const float fade = std::floor(std::clamp(m_FadeAlpha, 0.0f, 1.0f) * 255.0f);
    const auto fadeAlpha = static_cast<uint8_t>(fade);
    // LoadConfig adds layers by rising level, so walking backwards puts the finer levels first in
    // the list and Render draws the coarser, fading one over them.
    for (auto it = m_Layers.rbegin(); it != m_Layers.rend(); ++it) {
        MapLayer* layer = *it;
        uint8_t alpha = 0;
        if (layer->level == drawLevel && layer->level != m_FadingLevel)
            alpha = 255;
        else if (layer->level == m_FadingLevel)
            alpha = fadeAlpha;
        else
            continue;
        // A layer with no cell on screen is not listed, so no texture is requested for it.
        if (ComputeLayerQuads(*layer, layer->level, RGBA(255, 255, 255, alpha)))
            m_VisibleLayers.push_back(layer);
    }

    // With the same layers in the same order the requests stand as they are. The quads were
    // already rewritten in place, so the new zoom and pan still show.
    if (m_VisibleLayers == m_PreviousVisibleLayers)
        return;
    // The new requests must come before UnloadUnused: a layer in both lists is released and asked
    // for again, and unloading in between could drop a texture that is still shown.
    for (MapLayer* layer : m_PreviousVisibleLayers)
        if (layer->texture)
            ResourceHelper::ReleaseResource(layer->texture, false, false);
    for (MapLayer* layer : m_VisibleLayers)
        if (layer->texture)
            ResourceHelper::RequestResource(layer->texture, false, false);
    ResourceHelper::UnloadUnused();
    ResourceHelper::LoadRequestedAsync();
    m_TexturesLoading = true;
}

bool ZoomRenderer::ComputeLayerQuads(MapLayer& layer, int32_t levelIndex, RGBA colour)
{
    const float aspect = m_ViewExtent.x;
    const auto index = static_cast<size_t>(levelIndex);
    sgVertex* out = layer.vertices.data();
    int32_t written = 0;
    for (const MapCell* cell : layer.cells) {
        const Plinth::V2 tl = ZoomPoint(cell->corners[kZoomTopLeft], m_Zoom, m_PanOffset);
        const Plinth::V2 tr = ZoomPoint(cell->corners[kZoomTopRight], m_Zoom, m_PanOffset);
        const Plinth::V2 br = ZoomPoint(cell->corners[kZoomBottomRight], m_Zoom, m_PanOffset);
        const Plinth::V2 bl = ZoomPoint(cell->corners[kZoomBottomLeft], m_Zoom, m_PanOffset);
        // Drops cells wholly outside the view; one that just touches an edge is kept. The last
        // test protects the lookup of the texture rectangle below.
        if (tl.x > aspect || tr.x < -aspect || bl.y > 1.0f || tl.y < -1.0f || index >= cell->uvs.size())
            continue;
        const std::array<float, 8>& uv = cell->uvs[index];
        const sgVertex vtl({uv[0], uv[1]}, sgNormalisedToVirtual(tl, aspect), colour);
        const sgVertex vtr({uv[2], uv[3]}, sgNormalisedToVirtual(tr, aspect), colour);
        const sgVertex vbr({uv[4], uv[5]}, sgNormalisedToVirtual(br, aspect), colour);
        const sgVertex vbl({uv[6], uv[7]}, sgNormalisedToVirtual(bl, aspect), colour);
        out[0] = vtl;
        out[1] = vbl;
        out[2] = vbr;
        out[3] = vbr;
        out[4] = vtr;
        out[5] = vtl;
        // Advances only for cells that are kept, so their vertices lie packed at the front of the
        // buffer and vertexCount covers just those. Older vertices behind them are not drawn.
        out += 6;
        ++written;
    }
    layer.vertexCount = 6 * written;
    return written > 0;
}

void ZoomRenderer::Render()
{
    static const Plinth::M4 kZoomWorld = Plinth::M4::MakeIdentity();
    Plinth::Render::SetWorldMatrix(kZoomWorld);
    if (!BeginShadowCaptureIfRequested(m_Shadow))
        return;
    sgBegin();
    sgSetMatrixMode(kSgMatrixScreen);
    sgSetTextureWrap(0, 0);
    sgSetTextureFilter(1);
    for (const MapLayer* layer : m_BaseLayers) {
        const Plinth::VideoMemory::CTextureBase* texture =
            layer->texture ? layer->texture->GetTexture() : nullptr;
        // Base layers are not filtered by visibility, so an empty one has to be caught here. The
        // loop below needs no such test, as a listed layer has at least one quad.
        if (!texture || layer->vertexCount == 0)
            continue;
        sgSetTexture(texture);
        sgDraw(kSgTriangles, layer->vertices.data(), layer->vertexCount);
    }
    for (const MapLayer* layer : m_VisibleLayers) {
        const Plinth::VideoMemory::CTextureBase* texture =
            layer->texture ? layer->texture->GetTexture() : nullptr;
        // A texture that has not loaded yet is passed over, which leaves the layers already drawn
        // beneath it in view.
        if (!texture)
            continue;
        sgSetTexture(texture);
        sgDraw(kSgTriangles, layer->vertices.data(), layer->vertexCount);
    }
    sgEnd();
}

void ZoomRenderer::SetZoomLevel(float zoom)
{
    // A NaN would spread through the zoom and the offset into the corners and later calculations,
    // so the call leaves the state untouched.
    if (!std::isfinite(zoom)) {
        Plinth::Log("ZoomRenderer: SetZoomLevel(%g) ignored\n", zoom);
        return;
    }
    const float z = ClampZoomRange(zoom, m_MinZoom, m_MaxZoom);
    m_PanOffset = {m_SmoothedPanStep.x + (m_PanOffset.x + m_ZoomPivot.x) / z - m_ZoomPivot.x,
                   m_SmoothedPanStep.y + (m_PanOffset.y + m_ZoomPivot.y) / z - m_ZoomPivot.y};
    m_Zoom = z;
    // Target and zoom are set alike, so the scaling by their ratio in SetOffset cancels out until
    // the target moves again.
    m_TargetZoom = z;
    m_ContentSize = {m_BaseContentSize.x * z, m_BaseContentSize.y * z};
    // A script may set the zoom while the map rests, when nothing else asks for a rebuild.
    m_Dirty = true;
}

void ZoomRenderer::SetOffset(float x, float y)
{
    if (!std::isfinite(x) || !std::isfinite(y)) {
        Plinth::Log("ZoomRenderer: SetOffset(%g, %g) ignored\n", x, y);
        return;
    }
    // When zoom and target are equal the pivot drops out: x = 0.3, pivot 0.1 and zoom 2 give 0.4 /
    // 2 * 2 - 0.1 = 0.3, plus the smoothed step. Otherwise the distance from the pivot is scaled
    // to the target zoom.
    m_PanOffset = {m_SmoothedPanStep.x + ((m_ZoomPivot.x + x) / m_Zoom) * m_TargetZoom - m_ZoomPivot.x,
                   m_SmoothedPanStep.y + ((m_ZoomPivot.y + y) / m_Zoom) * m_TargetZoom - m_ZoomPivot.y};
    m_Dirty = true;
}

void ZoomRenderer::SetScrollLocked(bool locked)
{
    m_ScrollLocked = locked;
    // Stops panning and zooming alike, and on unlocking as well as locking, so no leftover
    // movement resumes when the lock is lifted. SetZoomLocked does the same.
    StopMotion();
}

void ZoomRenderer::SetZoomLocked(bool locked)
{
    m_ZoomLocked = locked;
    StopMotion();
}

void ZoomRenderer::SetVerticalScrollEnabled(bool enabled)
{
    // A factor for one axis, not a lock: the other axis keeps its own value, and unlike the locks
    // this does not stop a movement in progress.
    m_ScrollFactors.y = enabled ? 1.0f : 0.0f;
}

void ZoomRenderer::SetHorizontalScrollEnabled(bool enabled)
{
    m_ScrollFactors.x = enabled ? 1.0f : 0.0f;
}
}
