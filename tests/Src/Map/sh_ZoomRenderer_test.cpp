// The map zoom renderer on a headless 256 x 144 screen (aspect 16 / 9, 72 pixels a view unit) over a test
// map of 8 x 4 cells in three levels whose blocks all show the blank texture, with touches fed through the
// engine's touch buffer into the shared touch slots and fixed frames of 1/60 s: the start, the zoom spring
// past both limits, the cross-fade both ways and while textures load, scroll and zoom locks, the elastic
// pan limits, culling, texture requests, and configurations that cannot be drawn. Then the game's own map
// at zoom 2, drawn for a golden image, and the map state's hold on the renderer.
#include "Src/Map/sh_ZoomRenderer.h"

#include "Core/Utilities/Input/sh_TouchSlots.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Resources/Texture/ovResourceTexture.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/PlinthInput.h"
#include "Plinth/Timer.h"
#include "Src/UI/ControlPictureRig.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "support/GoldenImage.h"
#include "support/LogCapture.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace ZoomRendererTests
{
namespace
{
using Skyhaul::ZoomRenderer;

constexpr int kWidth = 256;
constexpr int kHeight = 144;
constexpr float kPixelsPerUnit = 72.0f;
constexpr float kFrame = 1.0f / 60.0f;
constexpr uint64_t kFrameMicros = 16667;
constexpr int32_t kBegan = 0;
constexpr int32_t kMoved = 1;
constexpr int32_t kEnded = 3;
constexpr const char* kTestConfig = "XmlFile:Test.Map.ThreeLevels";
constexpr const char* kGolden = SKYHAUL_TEST_DATA "map/zoomed_map.png";
constexpr TestSupport::SGoldenTolerance kGoldenTolerance{24, 0.01};

uint64_t g_ZoomTouchNow = 0;

uint64_t ZoomTouchClock()
{
    return g_ZoomTouchNow;
}

float ZoomLoadClock()
{
    return 1.0f;
}

std::string ReadZoomTestFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The test map's textures: level 1 loads with the group, the detailed levels only when requested.
std::string TestTextureEntries()
{
    std::string entries = "<Directory Path=\"GUI\\Textures\\\" ExplicitDir=\"True\">";
    auto add = [&entries](const std::string& name, bool onDemand) {
        entries += "<Texture Name=\"Texture:Test.Map." + name + "\" FileName=\"Blank\" Format=\"Bmp\"" +
                   (onDemand ? " Load=\"False\"" : "") + "/>";
    };
    add("L1_0", false);
    for (int i = 0; i < 4; ++i)
        add("L2_" + std::to_string(i), true);
    for (int i = 0; i < 8; ++i)
        add("L3_" + std::to_string(i), true);
    return entries + "</Directory>";
}

class ZoomRendererTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Plinth::Timer::Init();
        g_ZoomTouchNow = 1000000000ull * 1000;
        Plinth::Input::SetTouchClock(&ZoomTouchClock);
        ClearTouches();
        m_Rig.SetUpPicture(kWidth, kHeight);
        m_Resources = Orvane::CAssetModule::FindResourceManager();
        ASSERT_NE(m_Resources, nullptr);
        Skyhaul::ResourceHelper::SetResourceManager(m_Resources);
        m_Rig.LoadResources(TestTextureEntries());
    }

    void TearDown() override
    {
        m_Renderer.reset();
        Skyhaul::ResourceHelper::SetResourceManager(nullptr);
        ClearTouches();
        Plinth::Input::SetTouchClock(nullptr);
        m_Rig.TearDownPicture();
    }

    static void ClearTouches()
    {
        Plinth::Input::ResetTouches();
        Plinth::Input::UpdateTouches();
        Plinth::Input::UpdateTouches();
        KettleCore::Utilities::TouchSlots::GetInstance()->Update();
    }

    // A configuration document of the test's own under the name "XmlFile:Test.Map.<name>".
    void AddConfig(const std::string& name, const std::string& text)
    {
        m_Rig.AddFile("Test/Map/" + name + ".xml", text);
        m_Rig.LoadResources(
            "<Directory Path=\"Test\\Map\\\" ExplicitDir=\"True\"><XmlFile Name=\"XmlFile:Test.Map." + name +
            "\" FileName=\"" + name + "\"/></Directory>");
    }

    ZoomRenderer& MakeRenderer(const char* config)
    {
        m_Renderer = std::make_unique<ZoomRenderer>();
        m_Renderer->LoadConfig(config);
        return *m_Renderer;
    }

    ZoomRenderer& MakeTestRenderer()
    {
        AddConfig("ThreeLevels", ReadZoomTestFile(SKYHAUL_TEST_DATA "map/three_levels.xml"));
        return MakeRenderer(kTestConfig);
    }

    // Pixel position on the screen, from its top-left corner.
    static void Touch(uint64_t identity, int32_t phase, float x, float y)
    {
        const Plinth::Input::TouchRecord record = {x, y, phase, 0.0, 1, identity};
        Plinth::Input::OnTouchEvent(phase, 1, &record);
    }

    // One frame as the map state runs it; with loads, the background loader then finishes what was
    // queued, as the engine's resource update does on simulated time.
    void Frame(bool loads = true)
    {
        g_ZoomTouchNow += kFrameMicros;
        Plinth::Input::UpdateTouches();
        KettleCore::Utilities::TouchSlots::GetInstance()->Update();
        m_Renderer->OnMappedInput(m_Input);
        m_Renderer->Update(kFrame);
        if (loads) {
            Plinth::Timer::SetExternalClock(&ZoomLoadClock);
            m_Resources->Update(kFrame);
            Plinth::Timer::SetExternalClock(nullptr);
        }
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    // Until the textures are in and no level fades.
    void Settle()
    {
        for (int i = 0; i < 120; ++i) {
            Frame();
            if (!m_Renderer->AreTexturesLoading() && m_Renderer->GetFadingLevel() == 0)
                return;
        }
        FAIL() << "the map does not come to rest";
    }

    // Two fingers about the screen's centre, from half a spread apart, each moving by step pixels a frame
    // (outwards when positive); the extremes of the zoom are kept.
    void Pinch(Plinth::V2 halfSpread, Plinth::V2 step, int frames, float& lowest, float& highest)
    {
        const float cx = kWidth * 0.5f;
        const float cy = kHeight * 0.5f;
        auto fingers = [&](int32_t phase, int i) {
            const float hx = halfSpread.x + step.x * static_cast<float>(i);
            const float hy = halfSpread.y + step.y * static_cast<float>(i);
            Touch(1, phase, cx - hx, cy - hy);
            Touch(2, phase, cx + hx, cy + hy);
        };
        fingers(kBegan, 0);
        Frame();
        for (int i = 1; i <= frames; ++i) {
            fingers(kMoved, i);
            Frame();
            lowest = std::min(lowest, m_Renderer->GetZoomLevel());
            highest = std::max(highest, m_Renderer->GetZoomLevel());
        }
        fingers(kEnded, frames);
        Frame();
    }

    void Drag(float step, int frames)
    {
        const float x = kWidth * 0.5f;
        const float y = kHeight * 0.5f;
        Touch(1, kBegan, x, y);
        Frame();
        for (int i = 1; i <= frames; ++i) {
            Touch(1, kMoved, x + step * static_cast<float>(i), y);
            Frame();
        }
        Touch(1, kEnded, x + step * static_cast<float>(frames), y);
        Frame();
    }

    int32_t RequestCount(const char* name) const
    {
        const Orvane::CResourceBase* resource = m_Resources->GetResource(name);
        return resource ? resource->GetRequestCount() : -1;
    }

    TestSupport::ControlPictureRig m_Rig;
    Orvane::CResourceManager* m_Resources = nullptr;
    Orvane::CMappedInput m_Input;
    std::unique_ptr<ZoomRenderer> m_Renderer;
};

int32_t VisibleQuads(const ZoomRenderer& renderer)
{
    int32_t quads = 0;
    for (const ZoomRenderer::MapLayer* layer : renderer.GetVisibleLayers())
        quads += layer->vertexCount / 6;
    return quads;
}

int32_t BaseQuads(const ZoomRenderer& renderer)
{
    int32_t quads = 0;
    for (const ZoomRenderer::MapLayer* layer : renderer.GetBaseLayers())
        quads += layer->vertexCount / 6;
    return quads;
}

// The alpha the visible layers of a level are drawn with; none when no layer of it is visible.
std::optional<int> LevelAlpha(const ZoomRenderer& renderer, int32_t level)
{
    for (const ZoomRenderer::MapLayer* layer : renderer.GetVisibleLayers())
        if (layer->level == level)
            return layer->vertices[0].colour.a;
    return std::nullopt;
}

TEST_F(ZoomRendererTest, StartsFullyZoomedOutWithTheMapCentredOnItsCoarsestLevel)
{
    ZoomRenderer& renderer = MakeTestRenderer();
    Frame();

    // Aspect 16 / 9 and a map of aspect 2: 1 plus twice the margin of 0.1.
    EXPECT_NEAR(renderer.GetViewBounds().x, 16.0f / 9.0f, 1e-5f);
    EXPECT_NEAR(renderer.GetMinimumZoom(), 1.2f, 1e-5f);
    EXPECT_FLOAT_EQ(renderer.GetZoomLevel(), renderer.GetMinimumZoom());
    EXPECT_FLOAT_EQ(renderer.GetOffset().x, 0.0f);
    EXPECT_FLOAT_EQ(renderer.GetOffset().y, 0.0f);
    EXPECT_EQ(renderer.GetCurrentLevel(), 1);
    ASSERT_EQ(renderer.GetVisibleLayers().size(), 1u);
    EXPECT_EQ(renderer.GetVisibleLayers()[0]->level, 1);
    EXPECT_EQ(renderer.GetBaseLayers().size(), 1u);
}

struct SpringCase
{
    const char* name;
    float startZoom;
    Plinth::V2 halfSpread;
    Plinth::V2 step;
    int frames;
};

TEST_F(ZoomRendererTest, APinchPastEitherLimitStaysWithinItsElasticRangeAndSpringsBack)
{
    const SpringCase cases[] = {
        {"apart past the maximum", 2.5f, {8.0f, 4.0f}, {3.0f, 2.0f}, 24},
        {"together below the minimum", 1.2f, {120.0f, 0.0f}, {-8.0f, 0.0f}, 14},
    };
    for (const SpringCase& c : cases) {
        SCOPED_TRACE(c.name);
        ZoomRenderer& renderer = MakeTestRenderer();
        renderer.SetZoomLevel(c.startZoom);
        Settle();
        float lowest = renderer.GetZoomLevel();
        float highest = lowest;
        Pinch(c.halfSpread, c.step, c.frames, lowest, highest);
        // Fingers this fast take the zoom to the end of its elastic range.
        if (c.step.x > 0.0f)
            EXPECT_NEAR(highest, renderer.GetMaximumZoom() + ZoomRenderer::kZoomOvershoot, 1e-4f);
        else
            EXPECT_NEAR(lowest, ZoomRenderer::kZoomFloor, 1e-4f);
        Frames(120);
        EXPECT_GE(renderer.GetZoomLevel(), renderer.GetMinimumZoom() - 1e-4f);
        EXPECT_LE(renderer.GetZoomLevel(), renderer.GetMaximumZoom() + 1e-4f);
    }
}

struct FadeCase
{
    const char* name;
    float fromZoom;
    float toZoom;
    int32_t newLevel;
    // Drawn opaque over the fade; 0 when the new level shows alone.
    int32_t keptLevel;
    // The level whose alpha moves, and where it starts.
    int32_t fadingLevel;
    int fadingStart;
};

TEST_F(ZoomRendererTest, CrossingAThresholdCrossFadesTheLevelsForAboutOneSeventhOfASecond)
{
    const FadeCase cases[] = {
        // The detailed level shows at once; the coarse one fades out over it.
        {"up from 1 to 2", 1.2f, 2.0f, 2, 2, 1, 255},
        // The detailed level stays under the coarser one while that fades in.
        {"down from 3 to 2", 2.8f, 2.0f, 2, 3, 2, 0},
        // Level 1 fades in alone: the base layers are under it.
        {"down from 2 to 1", 2.0f, 1.2f, 1, 0, 1, 0},
    };
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ZoomRenderer& renderer = MakeTestRenderer();
        renderer.SetZoomLevel(c.fromZoom);
        Settle();
        renderer.SetZoomLevel(c.toZoom);
        Frame();
        EXPECT_EQ(renderer.GetCurrentLevel(), c.newLevel);
        EXPECT_EQ(renderer.GetFadingLevel(), c.fadingLevel);
        if (c.keptLevel != 0)
            EXPECT_EQ(LevelAlpha(renderer, c.keptLevel), std::optional<int>(255));
        EXPECT_EQ(LevelAlpha(renderer, c.fadingLevel), std::optional<int>(c.fadingStart));
        for (int32_t level = 1; level <= 3; ++level)
            if (level != c.keptLevel && level != c.fadingLevel)
                EXPECT_EQ(LevelAlpha(renderer, level), std::nullopt) << "level " << level;

        int frames = 0;
        int previous = c.fadingStart;
        while (renderer.GetFadingLevel() != 0 && frames < 60) {
            Frame();
            ++frames;
            const std::optional<int> alpha = LevelAlpha(renderer, c.fadingLevel);
            if (renderer.GetFadingLevel() != 0 && alpha && !renderer.AreTexturesLoading()) {
                EXPECT_TRUE(c.fadingStart == 255 ? *alpha <= previous : *alpha >= previous);
                previous = *alpha;
            }
        }
        // The first frame only takes the loaded textures in.
        const float seconds = static_cast<float>(frames - 1) * kFrame;
        EXPECT_GT(seconds, 0.12f);
        EXPECT_LT(seconds, 0.17f);
        Settle();
        EXPECT_EQ(LevelAlpha(renderer, c.newLevel), std::optional<int>(255));
        for (int32_t level = 1; level <= 3; ++level)
            if (level != c.newLevel)
                EXPECT_EQ(LevelAlpha(renderer, level), std::nullopt) << "level " << level;
    }
}

TEST_F(ZoomRendererTest, AFadeWaitsForTheRequestedTexturesToLoad)
{
    ZoomRenderer& renderer = MakeTestRenderer();
    Settle();
    renderer.SetZoomLevel(2.0f);
    for (int i = 0; i < 10; ++i)
        Frame(false);
    EXPECT_TRUE(renderer.AreTexturesLoading());
    EXPECT_EQ(renderer.GetFadingLevel(), 1);
    EXPECT_FLOAT_EQ(renderer.GetFadeAlpha(), 1.0f);

    Frame();
    Frame();
    EXPECT_FALSE(renderer.AreTexturesLoading());
    EXPECT_LT(renderer.GetFadeAlpha(), 1.0f);
}

enum class Change
{
    Same,
    Changed,
    Any
};

struct LockCase
{
    const char* name;
    bool scrollLocked;
    bool zoomLocked;
    bool pinch;
    Change zoom;
    Change offset;
};

TEST_F(ZoomRendererTest, ScrollAndZoomLocksKeepTheirPartOfTheGestures)
{
    const LockCase cases[] = {
        {"one finger pans", false, false, false, Change::Same, Change::Changed},
        {"scroll locked, one finger does nothing", true, false, false, Change::Same, Change::Same},
        {"scroll locked, a pinch still zooms", true, false, true, Change::Changed, Change::Any},
        {"zoom locked, a pinch pans with its first finger", false, true, true, Change::Same, Change::Changed},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.name);
        ZoomRenderer& renderer = MakeTestRenderer();
        renderer.SetZoomLevel(2.0f);
        Settle();
        renderer.SetScrollLocked(c.scrollLocked);
        renderer.SetZoomLocked(c.zoomLocked);
        const float zoom = renderer.GetZoomLevel();
        const Plinth::V2 offset = renderer.GetOffset();
        float lowest = zoom;
        float highest = zoom;
        if (c.pinch)
            Pinch({8.0f, 0.0f}, {1.5f, 0.0f}, 20, lowest, highest);
        else
            Drag(2.0f, 20);
        const bool zoomChanged = std::fabs(renderer.GetZoomLevel() - zoom) > 1e-3f || highest > zoom + 1e-3f;
        const bool offsetChanged = std::fabs(renderer.GetOffset().x - offset.x) > 1e-3f;
        if (c.zoom != Change::Any)
            EXPECT_EQ(zoomChanged, c.zoom == Change::Changed);
        if (c.offset != Change::Any)
            EXPECT_EQ(offsetChanged, c.offset == Change::Changed);
    }
}

struct LimitCase
{
    const char* name;
    Plinth::V2 offset;
    // After one frame, and after the map has come to rest.
    Plinth::V2 oneFrame;
    Plinth::V2 atRest;
};

TEST_F(ZoomRendererTest, PanLimitsPullAnOffsetBackSoftlyAndCutItBeyondTheMap)
{
    // At zoom 2 the map is 4 wide and 2 high: the soft limit is |0.9 x 4 - 16/9| and the hard ones
    // |4 - 16/9| and |2 - 1|.
    const float soft = 3.6f - 16.0f / 9.0f;
    const float hard = 4.0f - 16.0f / 9.0f;
    const LimitCase cases[] = {
        {"inside both", {1.5f, 0.5f}, {1.5f, 0.5f}, {1.5f, 0.5f}},
        {"past the soft limit", {2.0f, 0.0f}, {soft + (2.0f - soft) * 0.5f, 0.0f}, {soft, 0.0f}},
        {"past the soft limit, left", {-2.0f, 0.0f}, {-soft - (2.0f - soft) * 0.5f, 0.0f}, {-soft, 0.0f}},
        {"past the hard limit", {3.0f, 0.0f}, {hard, 0.0f}, {soft, 0.0f}},
        {"above the map", {0.0f, 1.5f}, {0.0f, 1.0f}, {0.0f, 1.0f}},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        ZoomRenderer& renderer = MakeTestRenderer();
        renderer.SetZoomLevel(2.0f);
        Settle();
        renderer.SetOffset(c.offset.x, c.offset.y);
        Frame();
        EXPECT_NEAR(renderer.GetOffset().x, c.oneFrame.x, 1e-4f);
        EXPECT_NEAR(renderer.GetOffset().y, c.oneFrame.y, 1e-4f);
        Frames(60);
        EXPECT_NEAR(renderer.GetOffset().x, c.atRest.x, 1e-4f);
        EXPECT_NEAR(renderer.GetOffset().y, c.atRest.y, 1e-4f);
    }
}

struct CullCase
{
    const char* name;
    float zoom;
    Plinth::V2 offset;
    int32_t level;
    size_t visibleLayers;
    int32_t visibleQuads;
    int32_t baseQuads;
};

TEST_F(ZoomRendererTest, OnlyTheCellsInViewAreWrittenAndOnlyTheirBlocksAreVisible)
{
    // Cells are 0.5 x zoom wide; the view is 16/9 either side and 1 up and down.
    const CullCase cases[] = {
        // Columns 1 to 6 of 8, every row.
        {"zoomed out", 1.2f, {0.0f, 0.0f}, 1, 1, 24, 24},
        // Columns 2 to 5 and rows 0 to 2: a part of each of the four blocks.
        {"level 2, centred", 2.0f, {0.0f, 0.25f}, 2, 4, 12, 12},
        // Columns 0 to 3: the two left blocks only.
        {"level 2, panned right", 2.0f, {2.5f, 0.25f}, 2, 2, 12, 12},
        // Columns 2 to 5 and rows 1 and 2: four of the eight blocks, two cells each.
        {"level 3, centred", 2.8f, {0.0f, 0.0f}, 3, 4, 8, 8},
        {"the map out of view", 1.2f, {5.0f, 0.0f}, 1, 0, 0, 0},
    };
    for (const CullCase& c : cases) {
        SCOPED_TRACE(c.name);
        ZoomRenderer& renderer = MakeTestRenderer();
        // Without the limits, so that the offsets stay as given.
        renderer.SetScrollLocked(true);
        renderer.SetZoomLevel(c.zoom);
        renderer.SetOffset(c.offset.x, c.offset.y);
        Settle();
        EXPECT_EQ(renderer.GetCurrentLevel(), c.level);
        EXPECT_EQ(renderer.GetVisibleLayers().size(), c.visibleLayers);
        EXPECT_EQ(VisibleQuads(renderer), c.visibleQuads);
        EXPECT_EQ(BaseQuads(renderer), c.baseQuads);
    }
}

TEST_F(ZoomRendererTest, TexturesAreRequestedOnceEachAndOnlyWhenTheVisibleBlocksChange)
{
    ZoomRenderer& renderer = MakeTestRenderer();
    renderer.SetScrollLocked(true);
    renderer.SetZoomLevel(2.0f);
    renderer.SetOffset(0.0f, 0.25f);
    Settle();
    for (const char* name :
         {"Texture:Test.Map.L2_0", "Texture:Test.Map.L2_1", "Texture:Test.Map.L2_2", "Texture:Test.Map.L2_3"})
        EXPECT_EQ(RequestCount(name), 1) << name;
    // Level 1 was released when it had faded out; only its group holds it.
    EXPECT_EQ(RequestCount("Texture:Test.Map.L1_0"), 1);

    // The same blocks stay in view: nothing is requested or released.
    renderer.SetOffset(0.1f, 0.25f);
    Frame();
    EXPECT_FALSE(renderer.AreTexturesLoading());
    EXPECT_EQ(RequestCount("Texture:Test.Map.L2_1"), 1);

    // The right blocks leave the view.
    renderer.SetOffset(2.5f, 0.25f);
    Frame();
    EXPECT_TRUE(renderer.AreTexturesLoading());
    EXPECT_EQ(RequestCount("Texture:Test.Map.L2_0"), 1);
    EXPECT_EQ(RequestCount("Texture:Test.Map.L2_1"), 0);
    EXPECT_EQ(RequestCount("Texture:Test.Map.L2_2"), 1);
    EXPECT_EQ(RequestCount("Texture:Test.Map.L2_3"), 0);
    Frame();
    const auto* released = m_Resources->GetResource<Orvane::CResourceTexture>("Texture:Test.Map.L2_1");
    ASSERT_NE(released, nullptr);
    EXPECT_FALSE(released->IsLoaded());

    renderer.Deactivate();
    EXPECT_EQ(RequestCount("Texture:Test.Map.L2_0"), 0);
    EXPECT_EQ(RequestCount("Texture:Test.Map.L2_2"), 0);
    EXPECT_TRUE(renderer.GetVisibleLayers().empty());
}

TEST_F(ZoomRendererTest, AnOrientationChangeRebuildsTheVisibleLayers)
{
    ZoomRenderer& renderer = MakeTestRenderer();
    renderer.SetScrollLocked(true);
    Settle();
    ASSERT_EQ(VisibleQuads(renderer), 24);
    renderer.SetOffset(5.0f, 0.0f);
    renderer.HandleEvent(Orvane::CEvent(Orvane::EventOrientationChanged));
    EXPECT_EQ(VisibleQuads(renderer), 0);
}

// RGBA rows from the top.
std::vector<uint8_t> ReadZoomScreen()
{
    std::vector<uint8_t> bottomUp(static_cast<size_t>(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> rows(bottomUp.size());
    const size_t stride = static_cast<size_t>(kWidth) * 4;
    for (int y = 0; y < kHeight; ++y)
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(stride * (kHeight - 1 - y)), stride,
                    rows.begin() + static_cast<std::ptrdiff_t>(stride * y));
    return rows;
}

// The map alone on black, blended as the map's render node draws it.
std::vector<uint8_t> DrawZoomMap(ZoomRenderer& renderer)
{
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    renderer.Render();
    sgFlush();
    return ReadZoomScreen();
}

int ZoomPixelRed(const std::vector<uint8_t>& rows, int x, int y)
{
    return rows[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4];
}

struct BrokenCase
{
    const char* name;
    // Null: no such resource.
    const char* document;
    const char* logged;
    int32_t columns;
    int32_t rows;
    size_t layers;
    // Whether the left and the right half of the screen show the map.
    bool leftDrawn;
    bool rightDrawn;
};

std::string ZoomDocument(const std::string& grid, const std::string& level)
{
    return "<MapConfig><Properties>" + grid + "<MaxZoomLevel Value=\"2.5\"/></Properties><ZoomLevels>" +
           level + "</ZoomLevels></MapConfig>";
}

std::string ZoomLevel(const std::string& blockSize, const std::vector<const char*>& textures)
{
    std::string list;
    for (const char* texture : textures)
        list += std::string("<Texture Name=\"") + texture + "\"/>";
    return "<Level Value=\"1\" ZoomLevel=\"1.0\">" + blockSize + "<TexturesList>" + list +
           "</TexturesList></Level>";
}

TEST_F(ZoomRendererTest, ConfigurationsThatCannotBeDrawnAreLoggedAndDrawNothing)
{
    const std::vector<const char*> two = {"Texture:Test.Map.L1_0", "Texture:Test.Map.L2_0"};
    const std::string rows0 =
        ZoomDocument("<GridSize X=\"16\" Y=\"0\"/>", ZoomLevel("<BlockSize X=\"8\" Y=\"9\"/>", two));
    const std::string block0 =
        ZoomDocument("<GridSize X=\"16\" Y=\"9\"/>", ZoomLevel("<BlockSize X=\"0\" Y=\"9\"/>", two));
    const std::string tooFew = ZoomDocument(
        "<GridSize X=\"16\" Y=\"9\"/>", ZoomLevel("<BlockSize X=\"8\" Y=\"9\"/>", {"Texture:Test.Map.L1_0"}));
    const std::string unknown = ZoomDocument(
        "<GridSize X=\"16\" Y=\"9\"/>",
        ZoomLevel("<BlockSize X=\"8\" Y=\"9\"/>", {"Texture:Test.Map.L1_0", "Texture:Test.Map.Nope"}));
    const std::string notNumber =
        ZoomDocument("<GridSize X=\"wide\" Y=\"9\"/>", ZoomLevel("<BlockSize X=\"8\" Y=\"9\"/>", two));
    const BrokenCase cases[] = {
        {"a grid of 0 rows", rows0.c_str(), "has 2 textures for 0 blocks", 16, 0, 0, false, false},
        {"a block size of 0", block0.c_str(), "BlockSize 0 x 9 does not divide", 16, 9, 0, false, false},
        {"too few textures", tooFew.c_str(), "has 1 textures for 2 blocks", 16, 9, 0, false, false},
        // The known half draws; the other block's layer and its base copy draw nothing.
        {"an unknown texture", unknown.c_str(),
         "\"Texture:Test.Map.Nope\" of level 1 is not a registered texture", 16, 9, 2, true, false},
        {"a grid size that is no number", notNumber.c_str(),
         "\"X\" of <GridSize> at line 1 is not a whole number", 0, 9, 0, false, false},
        {"no document", nullptr, "is no loaded XmlFile", 0, 0, 0, false, false},
    };
    int index = 0;
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "Broken" + std::to_string(++index);
        if (c.document)
            AddConfig(name, c.document);
        TestSupport::LogCapture log;
        ZoomRenderer& renderer = MakeRenderer(("XmlFile:Test.Map." + name).c_str());
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        EXPECT_EQ(renderer.GetColumns(), c.columns);
        EXPECT_EQ(renderer.GetRows(), c.rows);
        EXPECT_EQ(renderer.GetLayers().size(), c.layers);
        EXPECT_TRUE(std::isfinite(renderer.GetMinimumZoom()));
        renderer.SetScrollLocked(true);
        Frames(3);
        const std::vector<uint8_t> rows = DrawZoomMap(renderer);
        // The blank texture is white; the screen is cleared to black.
        EXPECT_EQ(ZoomPixelRed(rows, kWidth / 4, kHeight / 2) == 255, c.leftDrawn);
        EXPECT_EQ(ZoomPixelRed(rows, kWidth * 3 / 4, kHeight / 2) == 255, c.rightDrawn);
    }
}

TEST_F(ZoomRendererTest, TheGamesMapZoomedInLooksLikeItsPicture)
{
    m_Resources->LoadDescriptors("GUI/Map/ResourceList.res", "MapResouceList");
    m_Resources->RequestGroup("MapResouceList", true, false);
    m_Resources->LoadSyncRequested();
    ZoomRenderer& renderer = MakeRenderer(ZoomRenderer::kConfigResource);
    ASSERT_EQ(renderer.GetColumns(), 16);
    ASSERT_EQ(renderer.GetRows(), 9);
    renderer.SetZoomLevel(2.0f);
    renderer.SetOffset(0.6f, -0.3f);
    Settle();
    EXPECT_EQ(renderer.GetCurrentLevel(), 2);

    TestSupport::ExpectLikeGoldenImage(DrawZoomMap(renderer), kWidth, kHeight, kGolden, kGoldenTolerance);
    m_Resources->ReleaseGroup("MapResouceList", true, false);
}
}
}
