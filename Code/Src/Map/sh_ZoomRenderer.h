// The world map's background: a picture cut into a grid of square cells, in several detail levels made
// of texture blocks. One finger pans it, two zoom it; the zoom picks the level, levels cross-fade, cells
// outside the view are culled and only the visible blocks' textures are requested. Elastic limits keep
// the map in view. Positions are in view units: x in [-aspect, aspect], y in [-1, 1] (up); at zoom 1 the
// map spans [-a, a] x [-1, 1] with a = columns / rows.
//
// One instance: the game context creates it, publishes it with SetInstance and deletes it; the map
// state's render node draws it. While a dialog wants the still behind it, the map's frame goes into the
// background shadow's capture, and once the copy exists the map is not drawn. Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Framework/Core/Render/ovSceneNode.h"
#include "Plinth/PlinthMath.h"
#include "Plinth/SimpleGeometry.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Orvane
{
class CMappedInput;
class CResourceTexture;
}

namespace KettleCore::Utilities
{
class BackgroundShadowManager;
}

namespace Skyhaul
{
class ZoomRenderer : public Orvane::IRenderer, public EventHandler
{
public:
    static constexpr const char* kHandlerName = "ZoomRenderer";
    static constexpr const char* kConfigResource = "XmlFile:GUI.Map.Config";
    static constexpr const char* kActivatedUnitEvent = "ActivatedUnit";
    static constexpr float kFadeSpeed = 7.1f;
    static constexpr float kZoomFloor = 1.0f;
    static constexpr float kZoomOvershoot = 0.8f;

    // A grid cell: its UV rectangle per level (index 0 is the base layers' copy) and its corners at zoom
    // 1, both in the order top-left, top-right, bottom-right, bottom-left.
    struct MapCell;

    // One texture block of one level (0 for a base layer). The vertex array holds 6 vertices per covered
    // cell, made once; the vertex count says how many of them the last rebuild wrote.
    struct MapLayer
    {
        int32_t level = 0;
        // Null when the name is not a registered texture: the layer then draws nothing.
        Orvane::CResourceTexture* texture = nullptr;
        std::vector<MapCell*> cells;
        int32_t vertexCount = 0;
        std::vector<sgVertex> vertices;
    };

    // Not registered with the event bus; zoom 1, offset (0, 0), no grid.
    ZoomRenderer();
    // Unregisters, releases the visible layers' textures and clears the published instance when it is
    // this one.
    ~ZoomRenderer() override;
    ZoomRenderer(const ZoomRenderer&) = delete;
    ZoomRenderer& operator=(const ZoomRenderer&) = delete;

    // The published renderer, or null.
    static ZoomRenderer* GetInstance();
    static void SetInstance(ZoomRenderer* renderer);

    // Reads the named "XmlFile" resource, which must be loaded: grid size, maximum zoom and the levels
    // with their texture blocks. A missing or broken document, or a level that does not tile the grid,
    // is logged; what could not be read draws nothing. Takes the game context's background shadow.
    void LoadConfig(const char* resourceName);
    // A new grid of cells; the zoom goes to the new minimum. A grid of 0 rows or columns has no cells.
    void BuildGrid(int32_t columns, int32_t rows);
    // One block of bx x by cells whose bottom-left cell is (rowOffset, columnOffset), drawn with the named
    // texture at the level (1, 2, ...); level 1 blocks also become base layers, drawn below everything
    // whether requested or not. A block outside the grid is logged and not added.
    void AddLevelTexture(int32_t level, const char* textureName, int32_t blockX, int32_t blockY,
                         int32_t rowOffset, int32_t columnOffset);

    // Registers with the event bus: "ActivatedUnit", orientation and fullscreen changes.
    void Activate();
    // Releases the visible layers' textures, forgets the visible sets and unregisters.
    void Deactivate();

    // The frame step: spring, pan coast, limits, fade and, when something moved, the visible layers.
    void Update(float dt);
    // Reads the shared touch slots (updated by the state this frame): one finger pans, two pinch.
    void OnMappedInput(Orvane::CMappedInput& input);
    // Base layers, then the visible layers whose textures are loaded, in the virtual screen.
    void Render() override;
    // "ActivatedUnit" stops all motion; orientation and fullscreen changes rebuild the visible layers.
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    // Picks the level from the zoom, moves the cross-fade along and rebuilds the visible list and its
    // quads; textures are requested and released only when the list changed.
    void RebuildVisibleLayers();

    // Clamped to [minimum, maximum].
    void SetZoomLevel(float zoom);
    float GetZoomLevel() const { return m_Zoom; }
    void SetOffset(float x, float y);
    Plinth::V2 GetOffset() const { return m_PanOffset; }
    // Both stop all motion, as an activated unit does.
    void SetScrollLocked(bool locked);
    bool IsScrollLocked() const { return m_ScrollLocked; }
    void SetZoomLocked(bool locked);
    bool IsZoomLocked() const { return m_ZoomLocked; }
    void SetVerticalScrollEnabled(bool enabled);
    void SetHorizontalScrollEnabled(bool enabled);
    // (aspect, 1).
    Plinth::V2 GetViewBounds() const { return m_ViewExtent; }

    float GetMinimumZoom() const { return m_MinZoom; }
    float GetMaximumZoom() const { return m_MaxZoom; }
    int32_t GetColumns() const { return m_Columns; }
    int32_t GetRows() const { return m_Rows; }
    int32_t GetCurrentLevel() const { return m_CurrentLevel; }
    // 0 while no level fades.
    int32_t GetFadingLevel() const { return m_FadingLevel; }
    float GetFadeAlpha() const { return m_FadeAlpha; }
    bool AreTexturesLoading() const { return m_TexturesLoading; }
    // In the order they are drawn.
    const std::vector<MapLayer*>& GetVisibleLayers() const { return m_VisibleLayers; }
    const std::vector<MapLayer*>& GetBaseLayers() const { return m_BaseLayers; }
    const std::vector<MapLayer*>& GetLayers() const { return m_Layers; }

private:
    struct TouchSample
    {
        Plinth::V2 start{0.0f, 0.0f};
        Plinth::V2 current{0.0f, 0.0f};
        Plinth::V2 delta{0.0f, 0.0f};
        Plinth::V2 velocity{0.0f, 0.0f};
        bool active = false;
        int32_t index = 0;
    };
    static constexpr int kHistoryLength = 3;
    static constexpr int kSpeedRingLength = 6;
    struct FingerHistory
    {
        // Newest first.
        std::array<TouchSample, kHistoryLength> samples{};
        std::array<float, kSpeedRingLength> speeds{};
        int32_t speedNext = 0;
        float speedSum = 0.0f;
    };

    MapLayer* CreateLayer(int32_t level, const char* textureName, int32_t blockX, int32_t blockY,
                          int32_t rowOffset, int32_t columnOffset);
    void FreeGrid();
    void FreeLayers();
    bool ComputeLayerQuads(MapLayer& layer, int32_t levelIndex, RGBA colour);
    void ReleaseVisibleTextures();
    void StopMotion();
    void ProcessTouches();
    void ResetTouchHistories();
    void ApplyZoomStep(float velocity);
    void RefreshRelease(float step);
    bool ClampPanSoft();
    void ClampPanHard();

    KettleCore::Utilities::BackgroundShadowManager* m_Shadow = nullptr;
    Plinth::V2 m_PanOffset{0.0f, 0.0f};
    Plinth::V2 m_ZoomPivot{0.0f, 0.0f};
    float m_Zoom = 1.0f;
    float m_TargetZoom = 1.0f;
    float m_MinZoom = 1.0f;
    float m_MaxZoom = 1.0f;
    int32_t m_LevelCount = 1;
    std::vector<float> m_Thresholds;
    int32_t m_Columns = 0;
    int32_t m_Rows = 0;
    // Row-major, row 0 at the bottom.
    std::vector<MapCell*> m_Cells;
    float m_CellWidth = 0.0f;
    float m_CellHeight = 0.0f;
    bool m_TexturesLoading = false;
    bool m_Dirty = false;
    bool m_ScrollLocked = false;
    bool m_ZoomLocked = false;
    int32_t m_KeptDetailLevel = 0;
    std::vector<MapLayer*> m_Layers;
    std::vector<MapLayer*> m_VisibleLayers;
    std::vector<MapLayer*> m_PreviousVisibleLayers;
    std::vector<MapLayer*> m_BaseLayers;
    int32_t m_CurrentLevel = 1;
    int32_t m_FadeDirection = 0;
    int32_t m_FadingLevel = 0;
    float m_FadeSpeed = kFadeSpeed;
    float m_FadeAlpha = 1.0f;
    Plinth::V2 m_ViewExtent{1.0f, 1.0f};
    Plinth::V2 m_ContentSize{1.0f, 1.0f};
    Plinth::V2 m_BaseContentSize{1.0f, 1.0f};
    Plinth::V2 m_MarginFraction{0.1f, 0.1f};
    float m_MarginZoom = 0.0f;
    float m_ZoomFloor = kZoomFloor;
    float m_ZoomOvershoot = kZoomOvershoot;
    float m_RestTimer = 0.0f;
    float m_ZoomVelocity = 0.0f;
    // Per renderer rather than per process, so that a new renderer starts from the same state.
    float m_SmoothedTime = 0.016f;
    float m_LastDistanceChange = 0.0f;
    float m_ZoomImpulse = 0.0f;
    Plinth::V2 m_PinchPivot{0.0f, 0.0f};
    float m_ReferenceDistance = 0.0f;
    int32_t m_PinchKind = 0;
    bool m_PinchActive = false;
    float m_CoastTimer = 0.0f;
    float m_CoastDuration = 0.0f;
    Plinth::V2 m_PanStep{0.0f, 0.0f};
    Plinth::V2 m_ReleaseVelocity{0.0f, 0.0f};
    Plinth::V2 m_SmoothedPanStep{0.0f, 0.0f};
    std::array<FingerHistory, 2> m_Fingers{};
    int32_t m_TouchMode = 0;
    bool m_ZoomAnimating = true;
    bool m_PanMoving = true;
    Plinth::V2 m_ScrollFactors{1.0f, 1.0f};
};
}
