// The world map's zoom renderer on Mesa. One frame (Update, then Render) of a 64 x 36 grid with three
// detail levels, standing still at three zooms, against drawing the same cells with the same textures
// as one block of textured quads through the immediate-mode drawing, built once before timing. Both
// sides end with glFinish, on a 128 x 128 GL ES context on SDL's offscreen driver, and alternate in
// every iteration. Before timing, both sides must leave the same pixels. Prints the time of the
// renderer's frame against the batch's, and the texture requests per frame while the view stands
// still.
#include "Alternate.h"
#include "GLStage.h"
#include "RatioReporter.h"

#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Resources/Texture/ovResourceTexture.h"
#include "Framework/Resources/Xml/ovResourceXmlFile.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/SimpleGeometry.h"
#include "Src/Map/sh_ZoomRenderer.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "support/BmpFile.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Bench::GLStage;
using Skyhaul::ZoomRenderer;
namespace fs = std::filesystem;

constexpr int kScreen = 128;
constexpr int kTexel = 16;
constexpr int32_t kColumns = 64;
constexpr int32_t kRows = 36;
constexpr float kFrameTime = 1.0f / 60.0f;
// Frames run untimed after the view moves, so that the spring, the coast and any fade have settled.
constexpr int kSettleFrames = 240;

// Each level's block size and the zoom from which it shows.
struct Level
{
    int32_t blockX;
    int32_t blockY;
    float threshold;
};
constexpr Level kLevels[] = {{16, 9, 1.0f}, {8, 6, 2.0f}, {4, 4, 3.0f}};
constexpr float kMaxZoom = 4.0f;
constexpr const char* kConfig = "XmlFile:Bench.Map";
constexpr const char* kConfigFile = "MapConfig";

// Zoomed out (level 1, the whole map), half way in (level 2) and fully in (level 3), each a little off
// centre so that culling cuts through blocks.
struct ViewCase
{
    const char* name;
    float zoom;
    float x;
    float y;
};
constexpr ViewCase kViews[] = {
    {"Frame/zoom_min", 0.0f, 0.0f, 0.0f},
    {"Frame/zoom_2.5", 2.5f, 0.4f, -0.3f},
    {"Frame/zoom_4", 4.0f, -1.1f, 0.6f},
};

std::string TextureName(int32_t level, int32_t block)
{
    return "Texture:Map.L" + std::to_string(level) + "_" + std::to_string(block);
}

struct Stage
{
    bool Start(std::string& error)
    {
        if (!gl.Start(kScreen, "zoom_renderer_bench", error))
            return false;
        if (!WriteTextures() || !assets.Init()) {
            error = "the resource system did not start";
            return false;
        }
        resources = assets.GetResourceManager();
        resources->SetRootPath("Root\\");
        // The renderer finds, requests and releases its textures through the game's resource helpers.
        Skyhaul::ResourceHelper::SetResourceManager(resources);
        RegisterTextures();
        renderer = std::make_unique<ZoomRenderer>();
        renderer->LoadConfig(kConfig);
        if (renderer->GetColumns() != kColumns || renderer->GetLayers().size() != TextureFiles().size()) {
            error = "the map configuration was not taken whole";
            return false;
        }
        for (const ViewCase& view : kViews)
            if (!CheckView(view, error))
                return false;
        return true;
    }

    ~Stage()
    {
        renderer.reset();
        Skyhaul::ResourceHelper::SetResourceManager(nullptr);
        assets.Shutdown();
    }

    bool WriteTextures()
    {
        TestSupport::SBmpFields bmp;
        bmp.width = kTexel;
        bmp.height = kTexel;
        bmp.bitsPerPixel = 32;
        for (const auto& [name, file] : TextureFiles()) {
            // A grey per block, so that a block drawn with another's texture shows in the pixels.
            bmp.rows.assign(kTexel * kTexel * 4, static_cast<char>(0x20 + (names.size() * 37) % 0xd0));
            names.push_back(name);
            GLStage::WriteFile(gl.GetFolder() / ("Root/" + file + ".bmp"), TestSupport::BmpFile(bmp));
        }
        GLStage::WriteFile(gl.GetFolder() / ("Root/" + std::string(kConfigFile) + ".xml"), ConfigText());
        gl.MountFolder();
        return true;
    }

    // (resource name, file name) of every block of every level, in the order the levels add them.
    static std::vector<std::pair<std::string, std::string>> TextureFiles()
    {
        std::vector<std::pair<std::string, std::string>> files;
        for (int32_t level = 1; level <= 3; ++level) {
            const Level& l = kLevels[level - 1];
            const int32_t blocks = (kColumns / l.blockX) * (kRows / l.blockY);
            for (int32_t block = 0; block < blocks; ++block)
                files.emplace_back(TextureName(level, block),
                                   "L" + std::to_string(level) + "_" + std::to_string(block));
        }
        return files;
    }

    void RegisterTextures()
    {
        auto* loader = static_cast<Orvane::CResourceTexture::CLoader*>(
            resources->FindLoader(Orvane::CResourceTexture::kKindName));
        Orvane::CResourceTexture::CParams params;
        params.format = Orvane::CResourceTexture::FormatBmp;
        for (const auto& [name, file] : TextureFiles())
            resources->AddResource(name.c_str(), loader->Create(name.c_str(), file.c_str(), params));
        auto* xmlLoader = static_cast<Orvane::CResourceXmlFile::CLoader*>(resources->FindLoader("XmlFile"));
        resources->AddResource(kConfig,
                               xmlLoader->Create(kConfig, kConfigFile, Orvane::CResourceXmlFile::CParams()));
        resources->RequestResourceByName(kConfig, false, false);
        // The base layers are level 1's textures, which nothing requests for the renderer: the map's
        // resource list keeps them loaded in the game.
        const Level& base = kLevels[0];
        for (int32_t block = 0; block < (kColumns / base.blockX) * (kRows / base.blockY); ++block)
            resources->RequestResourceByName(TextureName(1, block).c_str(), false, false);
        resources->LoadSyncRequested();
    }

    // The levels' blocks, left to right from the top block row down, as the renderer places them.
    static std::string ConfigText()
    {
        std::string levels;
        for (int32_t level = 1; level <= 3; ++level) {
            const Level& l = kLevels[level - 1];
            std::string textures;
            const int32_t blocks = (kColumns / l.blockX) * (kRows / l.blockY);
            for (int32_t block = 0; block < blocks; ++block)
                textures += "<Texture Name=\"" + TextureName(level, block) + "\"/>";
            levels += "<Level Value=\"" + std::to_string(level) + "\" ZoomLevel=\"" +
                      std::to_string(l.threshold) + "\"><BlockSize X=\"" + std::to_string(l.blockX) +
                      "\" Y=\"" + std::to_string(l.blockY) + "\"/><TexturesList>" + textures +
                      "</TexturesList></Level>";
        }
        return "<MapConfig><Properties><GridSize X=\"" + std::to_string(kColumns) + "\" Y=\"" +
               std::to_string(kRows) + "\"/><MaxZoomLevel Value=\"" + std::to_string(kMaxZoom) +
               "\"/></Properties><ZoomLevels>" + levels + "</ZoomLevels></MapConfig>";
    }

    // Moves the view, lets it settle with the requested textures loaded, and keeps the cells the
    // renderer draws as the batch's quads.
    void ShowView(const ViewCase& view)
    {
        renderer->SetZoomLevel(view.zoom);
        renderer->SetOffset(view.x, view.y);
        for (int frame = 0; frame < kSettleFrames; ++frame) {
            renderer->Update(kFrameTime);
            resources->LoadSyncRequested();
            resources->Update(kFrameTime);
        }
        batch.clear();
        const auto keep = [this](const ZoomRenderer::MapLayer* layer) {
            if (!layer->texture || !layer->texture->IsLoaded())
                return;
            Quads quads{layer->texture->GetTexture(), {}};
            // Triangles (top-left, bottom-left, bottom-right) and (bottom-right, top-right, top-left)
            // make the quad (top-left, bottom-left, bottom-right, top-right).
            for (int32_t v = 0; v + 5 < layer->vertexCount; v += 6)
                for (int32_t corner : {0, 1, 2, 4})
                    quads.vertices.push_back(layer->vertices[v + corner]);
            if (!quads.vertices.empty())
                batch.push_back(std::move(quads));
        };
        for (const ZoomRenderer::MapLayer* layer : renderer->GetBaseLayers())
            keep(layer);
        for (const ZoomRenderer::MapLayer* layer : renderer->GetVisibleLayers())
            keep(layer);
    }

    void DrawRenderer()
    {
        renderer->Update(kFrameTime);
        renderer->Render();
        glFinish();
    }

    void DrawBatch()
    {
        sgBegin();
        sgSetMatrixMode(kSgMatrixScreen);
        sgSetTextureWrap(0, 0);
        sgSetTextureFilter(1);
        for (const Quads& quads : batch) {
            sgSetTexture(quads.texture);
            sgDraw(kSgQuads, quads.vertices.data(), static_cast<int>(quads.vertices.size()));
        }
        sgEnd();
        glFinish();
    }

    std::vector<uint8_t> Frame(bool useRenderer)
    {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        if (useRenderer)
            DrawRenderer();
        else
            DrawBatch();
        std::vector<uint8_t> pixels(kScreen * kScreen * 4);
        glReadPixels(0, 0, kScreen, kScreen, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    bool CheckView(const ViewCase& view, std::string& error)
    {
        ShowView(view);
        const std::vector<uint8_t> drawn = Frame(true);
        if (drawn != Frame(false)) {
            error = std::string(view.name) + ": the renderer and the batch drew different pixels";
            return false;
        }
        bool painted = false;
        for (size_t i = 0; i < drawn.size() && !painted; i += 4)
            painted = drawn[i] != 0 || drawn[i + 1] != 0 || drawn[i + 2] != 0;
        if (batch.empty() || !painted) {
            error = std::string(view.name) + ": nothing was drawn";
            return false;
        }
        return true;
    }

    // The sum of the map textures' request counts: a frame that requested or released a texture
    // changes it.
    int64_t RequestedTextures() const
    {
        int64_t sum = 0;
        for (const std::string& name : names)
            if (Orvane::CResourceBase* texture = resources->GetResource(name.c_str()))
                sum += texture->GetRequestCount();
        return sum;
    }

    struct Quads
    {
        const Plinth::VideoMemory::CTextureBase* texture = nullptr;
        std::vector<sgVertex> vertices;
    };

    GLStage gl;
    Orvane::CAssetModule assets{""};
    Orvane::CResourceManager* resources = nullptr;
    std::unique_ptr<ZoomRenderer> renderer;
    std::vector<std::string> names;
    std::vector<Quads> batch;
};

Stage* g_Stage = nullptr;

void BM_Frame(benchmark::State& state, const ViewCase& view)
{
    Stage& stage = *g_Stage;
    stage.ShowView(view);
    const int64_t requestedBefore = stage.RequestedTextures();
    int64_t changes = 0;
    const Bench::AlternateTotals totals = Bench::Alternate(
        state,
        [&] {
            const int64_t before = stage.RequestedTextures();
            stage.DrawRenderer();
            changes += stage.RequestedTextures() != before ? 1 : 0;
            return true;
        },
        [&] { stage.DrawBatch(); }, [] {}, "");
    const double iterations = static_cast<double>(state.iterations());
    state.counters["renderer_us"] = 1e6 * totals.measuredSeconds / iterations;
    state.counters["batch_us"] = 1e6 * totals.baselineSeconds / iterations;
    state.counters["requests_per_frame"] = static_cast<double>(changes) / iterations;
    state.counters["requested_textures"] = static_cast<double>(requestedBefore);
}
}

int main(int argc, char** argv)
{
    return Bench::RunOnStage(argc, argv, "zoom_renderer_bench", g_Stage, [](Stage&) {
        for (const ViewCase& view : kViews)
            benchmark::RegisterBenchmark(view.name, BM_Frame, view)->UseManualTime();
        Bench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        std::printf("A still map frame through the zoom renderer against the same cells as one block of "
                    "textured quads (lower is faster):\n");
        for (const ViewCase& view : kViews)
            reporter.PrintPairedRatio(view.name, view.name);
        for (const ViewCase& view : kViews) {
            const std::string name = view.name;
            Bench::RatioReporter::Print((name + ", renderer us").c_str(),
                                        reporter.CounterMedian(view.name, "renderer_us"));
            Bench::RatioReporter::Print((name + ", batch us").c_str(),
                                        reporter.CounterMedian(view.name, "batch_us"));
            Bench::RatioReporter::Print((name + ", texture requests per still frame").c_str(),
                                        reporter.CounterMedian(view.name, "requests_per_frame"));
            Bench::RatioReporter::Print((name + ", textures requested").c_str(),
                                        reporter.CounterMedian(view.name, "requested_textures"));
        }
    });
}
