// Render batches against simple geometry: a tree of N sprites of one 16 x 16 texture, built into
// render batches once and drawn every iteration through the render-data node, against the same N
// quads at the same places drawn from client memory through simple geometry with the same
// projection, at N = 200 and 2000 on a 256 x 256 GL ES context on SDL's offscreen driver (Mesa).
// Every iteration ends with glFinish, so the GL work of the frame is in its time. Two trees: linked
// (each sprite's downlink is the next, so all share one batch) and unlinked (a batch per sprite).
// Prints per-quad time ratios against the baseline and the one-off building cost per object.
#include "GLStage.h"
#include "RatioReporter.h"

#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Core/Render/RenderObject/sh_IRenderObject.h"
#include "Core/Render/Renderer/sh_ObjectRenderer.h"
#include "Core/Render/Shader/sh_ShaderHelperBasic.h"
#include "Core/Render/Shader/sh_ShaderHelperRegistry.h"
#include "Core/Render/Shader/sh_ShaderInterfaces.h"
#include "Core/Render/sh_RenderBatch.h"
#include "Core/Render/sh_RenderBatchBuilding.h"
#include "Core/Render/sh_RenderDataManager.h"
#include "Core/Render/sh_RenderDataNode.h"
#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Framework/Layout/ovImageFromTexture.h"
#include "Framework/Layout/ovSpriteObject.h"
#include "Framework/Resources/Shader/ovResourceShader.h"
#include "Framework/Resources/Texture/ovResourceTexture.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/SimpleGeometry.h"
#include "support/BmpFile.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace KettleCore::Render;
namespace fs = std::filesystem;

constexpr int kScreen = 256;
// One key for the shader resource, its helper in the registry and the entry in the written
// resource list; the three have to agree for the helper to find its shader.
constexpr const char* kSimple = "Shader:Shaders.Simple";
constexpr const char* kTexture = "Texture:Bench";
// Names the list that Stage::Start writes as Root/Config/CustomShaders_iOS.res, here in the
// resource system's backslash form.
constexpr const char* kListPath = "Root\\Config\\CustomShaders_iOS.res";
constexpr float kSpriteSize = 0.05f;
constexpr int kCounts[] = {200, 2000};

using Bench::GLStage;

// Where sprite i of n stands, in layout units: a grid over the square screen.
Vector2 Place(int i, int n)
{
    // Finds the smallest square grid with room for n. For n = 200, 14 * 14 = 196 is too small, so
    // side is 15; for n = 2000 it is 45.
    int side = 1;
    while (side * side < n)
        ++side;
    // The step is 0.12 for 200 sprites and 0.04 for 2000. The second is below kSpriteSize, so
    // neighbours overlap there by 0.01. Sprite 199 of 200 is in column 4, row 13, at (-0.42,
    // 0.66).
    const float step = 1.8f / float(side);
    return {-0.9f + step * float(i % side), -0.9f + step * float(i / side)};
}

// N sprites under one stand-alone container, in one node.
struct SpriteTree
{
    // Creates the objects and their links only; node stays null until Build is called, so a tree
    // cannot be drawn straight after construction.
    SpriteTree(Orvane::CResourceTexture* texture, int n, bool linked)
    {
        for (int i = 0; i < n; ++i) {
            auto sprite = std::make_unique<Orvane::Layout::CSpriteObject>(nullptr);
            sprite->SetImageSource(new Orvane::Layout::ImageFromTexture(texture));
            sprite->SetBaseSize({kSpriteSize, kSpriteSize});
            // The render object is given a plain pointer to its sprite, which is why the tree
            // keeps both. Moving the unique_ptrs into the vectors, or growing the vectors, does
            // not move the objects, so the pointers taken here stay valid.
            auto object =
                std::make_unique<IRenderObject>(sprite.get(), Orvane::Layout::Transform2D(),
                                                Vector3{0.0f, 0.0f, 0.0f, 0.0f}, nullptr, 0u, false);
            object->SetOffset(Place(i, n), true);
            object->SetVisible(true, false);
            // The link is set from both ends. The first object is left without an uplink and the
            // last without a downlink; in an unlinked tree no object has either.
            if (linked && !objects.empty()) {
                objects.back()->SetDownlinkObject(object.get());
                object->SetUplinkObject(objects.back().get());
            }
            root.AddObject("", object.get(), true);
            sprites.push_back(std::move(sprite));
            objects.push_back(std::move(object));
        }
    }
    // Drops the node in the destructor body, before any member is destroyed, so the batches go
    // while the objects they refer to are still alive.
    ~SpriteTree() { node.reset(); }

    // Seconds to build the batches into a fresh node; the old batches let go of their objects first.
    double Build()
    {
        // On the first call node is null and the loop is skipped.
        for (uint32_t i = 0; node && i < node->GetBatchCount(); ++i)
            node->GetBatch(i)->Reset();
        // Replacing the node destroys the old one, and both that and the allocation happen before
        // the clock starts. Only BuildRenderInstances is timed.
        node = std::make_unique<RenderDataNode>("Bench");
        const auto start = std::chrono::steady_clock::now();
        BuildRenderInstances(&root, node.get());
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    // Declared before objects and therefore destroyed after them, since each object points at its
    // sprite.
    std::vector<std::unique_ptr<Orvane::Layout::CSpriteObject>> sprites;
    std::vector<std::unique_ptr<IRenderObject>> objects;
    ContainerRenderObject root;
    // Goes first: its batches hold the objects' instances.
    std::unique_ptr<RenderDataNode> node;
};

// The GL context, the resource manager with the sprite shader and the texture, the helper registry
// and the render-data manager, for the whole run.
struct Stage
{
    // Writes the resource files into the stage's folder, mounts it, then loads the texture and the
    // shader through a resource manager of its own. Returns false with the reason in error; the
    // destructor cleans up after a partial start as well.
    bool Start(std::string& error)
    {
        if (!gl.Start(kScreen, "render_batch_bench", error))
            return false;
        const fs::path& dir = gl.GetFolder();
        const fs::path shaders = fs::path(SKYHAUL_BENCH_SHADER_DIR);
        GLStage::WriteFile(dir / "Root/Shaders/Sprite.vert", GLStage::ReadFile(shaders / "Sprite.vert"));
        GLStage::WriteFile(dir / "Root/Shaders/Tinted.frag", GLStage::ReadFile(shaders / "Tinted.frag"));
        // The config ties the two shader files just written to the interface class "Simple", which
        // the shader loader has to know before it parses this file.
        GLStage::WriteFile(
            dir / "Root/Shaders/S0.shcfg",
            "<Shader><CompiledShader Path=\"x.bin\"/><VertexShader Path=\"Sprite.vert\"/>"
            "<PixelShader Path=\"Tinted.frag\"/><ShaderInterface ClassName=\"Simple\"/></Shader>");
        GLStage::WriteFile(dir / "Root/Config/CustomShaders_iOS.res",
                           std::string("<Resources>\n  <Directory Path=\"Shaders\\\" ExplicitDir=\"True\">\n"
                                       "    <Shader Name=\"") +
                               kSimple + "\" FileName=\"x\"/>\n  </Directory>\n</Resources>\n");
        TestSupport::SBmpFields bmp;
        bmp.width = 16;
        bmp.height = 16;
        bmp.bitsPerPixel = 32;
        // 16 * 16 pixels of 4 bytes make 1024 bytes, all 127. The blue value thus differs from the
        // 51 of the clear colour, which CoveredPixels relies on.
        bmp.rows.assign(16 * 16 * 4, '\x7f');
        GLStage::WriteFile(dir / "Root/Bench.bmp", TestSupport::BmpFile(bmp));
        gl.MountFolder();

        manager = std::make_unique<Orvane::CResourceManager>();
        manager->SetRootPath("Root\\");
        // The local pointer is kept because the texture is created through the loader directly,
        // not through a request to the manager.
        auto* textureLoader = new Orvane::CResourceTexture::CLoader(gl.GetGroup());
        manager->AddLoader(textureLoader);
        auto* shaderLoader = new Orvane::CResourceShader::CLoader();
        // Has to come before ParseParams below, whose config names a shader interface.
        RegisterShaderInterfaces(*shaderLoader);
        manager->AddLoader(shaderLoader);

        Orvane::CResourceTexture::CParams params;
        params.format = Orvane::CResourceTexture::FormatBmp;
        // Created by hand, so it must also be added to the manager under the same name.
        texture = static_cast<Orvane::CResourceTexture*>(textureLoader->Create(kTexture, "Bench", params));
        manager->AddResource(kTexture, texture);
        texture->Load();
        texture->FinishLoad();

        shader =
            static_cast<Orvane::CResourceShader*>(shaderLoader->ParseParams(kSimple, "S0", nullptr, false));
        manager->AddResource(kSimple, shader);
        // The shader resource and its helper are both registered before the custom shader list is
        // read, as that list refers to them by name.
        registry->Register(kSimple, new ShaderHelperBasic());
        registry->LoadCustomShaders(kListPath, *manager);
        if (!shader->Load()) {
            error = "the sprite shader did not load";
            return false;
        }
        shader->FinishLoad();
        // A loaded shader is not enough: the helper must exist and have been given its shader, or
        // the sprites could not be drawn with it.
        if (!registry->GetHelper(kSimple) || !registry->GetHelper(kSimple)->GetShader()) {
            error = "the sprite shader has no helper";
            return false;
        }
        return true;
    }

    // The order matters: the trees use the texture and go first, and the manager that holds the
    // texture and the shader goes last. The GL context is still there throughout, because gl is a
    // member and is destroyed only after this body.
    ~Stage()
    {
        trees.clear();
        DestroyRenderers();
        renderData.reset();
        registry.reset();
        manager.reset();
    }

    // Builds a tree on first use and keeps it. The library may call a benchmark function several
    // times while it settles the iteration count, and those calls then share one tree. The
    // reference stays valid until trees is cleared.
    SpriteTree& Tree(int n, bool linked)
    {
        std::unique_ptr<SpriteTree>& tree = trees[{n, linked}];
        if (!tree) {
            tree = std::make_unique<SpriteTree>(texture, n, linked);
            tree->Build();
        }
        return *tree;
    }

    void Clear()
    {
        // Blue 0.2 becomes 0.2 * 255 = 51 in an 8-bit channel, the value CoveredPixels compares
        // with; change the two together.
        glClearColor(0.1f, 0.1f, 0.2f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // The baseline: the same quads, corners and texture through simple geometry.
    void DrawSimple(const std::vector<sgVertex>& quads)
    {
        sgBegin();
        sgSetMatrixMode(kSgMatrixCustom);
        // Takes the projection from MatrixUpdater, so that the positions from Place land where the
        // batches put them.
        sgSetMatrix(*MatrixUpdater::GetAspectMatrix());
        sgSetTexture(texture->GetTexture());
        sgDraw(kSgQuads, quads.data(), int(quads.size()));
        sgEnd();
        sgFlush();
    }

    // Four vertices per sprite, in order around the quad, as kSgQuads expects: 200 sprites give
    // 800 vertices. Sprite 0 of 200 is centred at (-0.9, -0.9) and reaches from -0.925 to -0.875
    // on both axes.
    std::vector<sgVertex> Quads(int n) const
    {
        std::vector<sgVertex> quads;
        const float h = kSpriteSize / 2.0f;
        for (int i = 0; i < n; ++i) {
            const Vector2 p = Place(i, n);
            quads.emplace_back(Plinth::V2{0.0f, 0.0f}, Plinth::V2{p.x - h, p.y + h}, RGBA::White);
            quads.emplace_back(Plinth::V2{1.0f, 0.0f}, Plinth::V2{p.x + h, p.y + h}, RGBA::White);
            quads.emplace_back(Plinth::V2{1.0f, 1.0f}, Plinth::V2{p.x + h, p.y - h}, RGBA::White);
            quads.emplace_back(Plinth::V2{0.0f, 1.0f}, Plinth::V2{p.x - h, p.y - h}, RGBA::White);
        }
        return quads;
    }

    // Pixels that are not the clear colour: both paths must cover the same.
    int CoveredPixels() const
    {
        std::vector<uint8_t> pixels(size_t(kScreen) * kScreen * 4);
        glReadPixels(0, 0, kScreen, kScreen, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        int covered = 0;
        // Steps through the RGBA pixels and tests byte 2, the blue one. Each comparison adds 1 or
        // 0, and overlapping quads count a pixel once.
        for (size_t i = 0; i < pixels.size(); i += 4)
            covered += pixels[i + 2] != 51;
        return covered;
    }

    // The first member, so it is destroyed last and outlives everything that holds GL objects.
    GLStage gl;
    std::unique_ptr<Orvane::CResourceManager> manager;
    // This and shader are plain pointers to resources added to the manager; they are not released
    // here and are invalid once the manager is gone.
    Orvane::CResourceTexture* texture = nullptr;
    Orvane::CResourceShader* shader = nullptr;
    // Made together with the stage, before Start has created the GL context; the same holds for
    // renderData.
    std::unique_ptr<ShaderHelperRegistry> registry = std::make_unique<ShaderHelperRegistry>();
    std::unique_ptr<RenderDataManager> renderData = std::make_unique<RenderDataManager>();
    std::map<std::pair<int, bool>, std::unique_ptr<SpriteTree>> trees;
};

Stage* g_Stage = nullptr;

// The vertices are computed before the loop, so only clearing, drawing and waiting are timed.
// Batched clears and waits in the same way, so that shared cost is on both sides of the ratio.
void Simple(benchmark::State& state, int n)
{
    const std::vector<sgVertex> quads = g_Stage->Quads(n);
    for (auto _ : state) {
        g_Stage->Clear();
        g_Stage->DrawSimple(quads);
        glFinish();
    }
}

void Batched(benchmark::State& state, int n, bool linked)
{
    // Fetched before the loop, so that building the batches on first use is not counted as
    // drawing.
    SpriteTree& tree = g_Stage->Tree(n, linked);
    for (auto _ : state) {
        g_Stage->Clear();
        tree.node->Render();
        glFinish();
    }
    state.counters["batches"] = double(tree.node->GetBatchCount());
}

// Building is timed alone: each iteration builds the tree's batches into a fresh node.
void Build(benchmark::State& state, int n, bool linked)
{
    // A tree of its own instead of the cached one, so that rebuilding does not replace the node
    // that Batched draws.
    SpriteTree tree(g_Stage->texture, n, linked);
    double seconds = 0;
    for (auto _ : state) {
        const double once = tree.Build();
        seconds += once;
        // Reports only the time measured inside Build; resetting the old batches and replacing the
        // node are left out.
        state.SetIterationTime(once);
    }
    // The mean over all iterations, per sprite: 0.002 s in 10 iterations of 200 sprites gives 1000
    // ns.
    state.counters["ns_per_object"] = seconds * 1e9 / double(state.iterations()) / double(n);
}

// Forms names such as "Linked/200". Registration and the lookups after the run both use it, which
// keeps them matching.
std::string Name(const char* kind, int n)
{
    return std::string(kind) + "/" + std::to_string(n);
}
}

int main(int argc, char** argv)
{
    return Bench::RunOnStage(argc, argv, "render_batch_bench", g_Stage, [](Stage& stage) {
        for (int n : kCounts) {
            benchmark::RegisterBenchmark(Name("Simple", n).c_str(), Simple, n);
            benchmark::RegisterBenchmark(Name("Linked", n).c_str(), Batched, n, true);
            benchmark::RegisterBenchmark(Name("Unlinked", n).c_str(), Batched, n, false);
            benchmark::RegisterBenchmark(Name("BuildLinked", n).c_str(), Build, n, true)->UseManualTime();
            benchmark::RegisterBenchmark(Name("BuildUnlinked", n).c_str(), Build, n, false)->UseManualTime();
        }
        Bench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);

        // Runs after the timing and draws each version once more. The two counts are printed for
        // comparison only; a difference does not fail the run.
        for (int n : kCounts) {
            stage.Clear();
            stage.DrawSimple(stage.Quads(n));
            const int simple = stage.CoveredPixels();
            stage.Clear();
            // Takes the tree from the cache, or builds it now if a benchmark filter kept it from
            // being used before.
            stage.Tree(n, true).node->Render();
            const int batched = stage.CoveredPixels();
            std::printf("N = %d: covered pixels, simple geometry %d, batches %d\n", n, simple, batched);
        }
        std::printf("Time per quad against simple geometry (lower is faster):\n");
        for (int n : kCounts) {
            reporter.PrintRatio(("linked, one batch, N = " + std::to_string(n)).c_str(), Name("Linked", n),
                                Name("Simple", n));
            reporter.PrintRatio(("unlinked, a batch per sprite, N = " + std::to_string(n)).c_str(),
                                Name("Unlinked", n), Name("Simple", n));
        }
        std::printf("One-off building cost per object (ns):\n");
        for (int n : kCounts) {
            Bench::RatioReporter::Print(("linked, N = " + std::to_string(n)).c_str(),
                                        reporter.CounterMedian(Name("BuildLinked", n), "ns_per_object"));
            Bench::RatioReporter::Print(("unlinked, N = " + std::to_string(n)).c_str(),
                                        reporter.CounterMedian(Name("BuildUnlinked", n), "ns_per_object"));
        }
    });
}
