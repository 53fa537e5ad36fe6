// Building a container render object from a loaded layout of 500 objects (400 sprites of one 16 x 16
// texture, 50 texts and 50 dummies), against cloning the container already built from that layout,
// which is what the background loader does for a layout asked for again. Both sides make the same
// tree of render objects and register the same resource listeners; the two alternate in every
// iteration, and deleting what they made is left out of their times. Runs over a 64 x 64 GL ES
// context on SDL's offscreen driver (Mesa), which the texture needs. Prints the time of a build
// against a clone.
#include "Alternate.h"
#include "GLStage.h"
#include "RatioReporter.h"

#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Core/Render/sh_RenderDataManager.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Layout/ovImageFromTexture.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSpriteObject.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/Resources/Texture/ovResourceTexture.h"
#include "Framework/Resources/ovResourceManager.h"
#include "support/BmpFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
using Bench::GLStage;
using KettleCore::Render::ContainerRenderObject;
using KettleCore::Render::RenderObjectSettings;

constexpr int kScreen = 64;
// The three counts must agree with the i % 10 choice in LayoutXml: 500 objects hold 50 runs of
// ten, each with eight sprites, one text and one dummy, which gives 400, 50 and 50. Changing one
// count alone leaves the layout with another mix than the constants tell.
constexpr int kSprites = 400;
constexpr int kTexts = 50;
constexpr int kDummies = 50;
constexpr int kObjects = kSprites + kTexts + kDummies;
constexpr const char* kTexture = "Texture:Bench";
constexpr const char* kLayout = "Layout2D:Bench";
// Serves both to register the benchmark and to find its results in the reporter, so the two cannot
// drift apart.
constexpr const char* kBenchmark = "BuildAgainstClone/500";

// The index makes the name unique within the layout and shifts the object sideways: index 8 of
// type Text becomes "Text8" at offset 0.008000;0.5. Whatever is passed as inside lands after the
// Properties element, as a sibling of it.
std::string Object(const char* type, int index, const std::string& inside = "")
{
    return std::string("<Object Type=\"") + type + "\" Name=\"" + type + std::to_string(index) +
           "\"><Properties><Offset Type=\"Vector2\">" + std::to_string(0.001f * float(index)) +
           ";0.5</Offset></Properties>" + inside + "</Object>";
}

std::string LayoutXml()
{
    // The asset is named by the key under which Start registers the texture; the sprites find
    // their picture through that name.
    const std::string image =
        std::string("<ImageSource Type=\"FromTexture\"><Properties><Asset Type=\"Asset\">") + kTexture +
        "</Asset></Properties></ImageSource>";
    std::string objects;
    for (int i = 0; i < kObjects; ++i) {
        if (i % 10 == 8)
            objects += Object("Text", i);
        else if (i % 10 == 9)
            objects += Object("Dummy", i);
        else
            objects += Object("Sprite2D", i, image);
    }
    return "<Layout><Version>1.8</Version><Objects>" + objects + "</Objects></Layout>";
}

struct Stage
{
    // Must return true before Build or the benchmark is used, since it fills layout and source. On
    // failure it returns false with the reason in error, and the members made so far are left to
    // the destructor.
    bool Start(std::string& error)
    {
        if (!gl.Start(kScreen, "container_build_bench", error))
            return false;
        TestSupport::SBmpFields bmp;
        bmp.width = 16;
        bmp.height = 16;
        bmp.bitsPerPixel = 32;
        // 16 x 16 pixels of four bytes are 1024 bytes, all of the same value.
        bmp.rows.assign(16 * 16 * 4, '\x7f');
        GLStage::WriteFile(gl.GetFolder() / "Root/Bench.bmp", TestSupport::BmpFile(bmp));
        GLStage::WriteFile(gl.GetFolder() / "Root/Bench.2dl", LayoutXml());
        gl.MountFolder();

        manager = std::make_unique<Orvane::CResourceManager>();
        manager->SetRootPath("Root\\");
        // The plain pointers to both loaders are kept because Create is called on them below,
        // after they have been added to the manager.
        auto* textureLoader = new Orvane::CResourceTexture::CLoader(gl.GetGroup());
        manager->AddLoader(textureLoader);
        auto* layoutLoader = new Orvane::CResourceLayout2D::CLoader(nullptr, &dispatcher);
        manager->AddLoader(layoutLoader);

        Orvane::CResourceTexture::CParams textureParams;
        textureParams.format = Orvane::CResourceTexture::FormatBmp;
        texture =
            static_cast<Orvane::CResourceTexture*>(textureLoader->Create(kTexture, "Bench", textureParams));
        // Registered and loaded before the layout, so that the name in the sprites' image source
        // already leads to this texture when the layout loads.
        manager->AddResource(kTexture, texture);
        texture->Load();
        texture->FinishLoad();

        Orvane::CResourceLayout2D::CParams layoutParams;
        auto* resource =
            static_cast<Orvane::CResourceLayout2D*>(layoutLoader->Create(kLayout, "Bench", layoutParams));
        manager->AddResource(kLayout, resource);
        resource->Load();
        resource->FinishLoad();
        layout = resource->GetLayout();
        if (!layout || layout->GetObjectCount() != size_t(kObjects)) {
            error = "the layout did not load with its " + std::to_string(kObjects) + " objects";
            return false;
        }
        // Object 0 is a sprite because 0 % 10 is neither 8 nor 9. A failed cast leaves image null
        // and ends in the same error as a sprite that shows another texture.
        auto* sprite = dynamic_cast<Orvane::Layout::CSpriteObject*>(layout->GetObject(0));
        auto* image =
            sprite ? dynamic_cast<Orvane::Layout::ImageFromTexture*>(sprite->GetImageSource()) : nullptr;
        if (!image || image->GetTexture() != texture) {
            error = "the sprites do not show the texture";
            return false;
        }
        // Built once, outside the timed passes, and kept for the whole run as the object every
        // clone is copied from.
        source = Build();
        if (source->GetObjectCount() != size_t(kObjects)) {
            error = "the container did not make a child per object";
            return false;
        }
        return true;
    }

    // The containers go first, while the layout and texture they were made from still exist, then
    // the render data, then the manager. The dispatcher and the GL context are members without a
    // reset here, so they outlive all of these.
    ~Stage()
    {
        built.reset();
        cloned.reset();
        source.reset();
        renderData.reset();
        manager.reset();
    }

    // As the loader builds a first request.
    std::unique_ptr<ContainerRenderObject> Build() const
    {
        return std::make_unique<ContainerRenderObject>(layout, Orvane::Layout::Transform2D(),
                                                       Vector3{0.0f, 0.0f, 1.0f, 0.0f}, nullptr,
                                                       RenderObjectSettings::DesignSpace, true);
    }

    GLStage gl;
    Orvane::CEventDispatcher dispatcher;
    std::unique_ptr<Orvane::CResourceManager> manager;
    // The resources' listeners include the render-data manager, as in the game.
    std::unique_ptr<KettleCore::Render::RenderDataManager> renderData =
        std::make_unique<KettleCore::Render::RenderDataManager>();
    // Borrowed pointers, null until Start sets them; the stage never deletes them.
    Orvane::CResourceTexture* texture = nullptr;
    Orvane::Layout::CLayout2D* layout = nullptr;
    std::unique_ptr<ContainerRenderObject> source;
    std::unique_ptr<ContainerRenderObject> built;
    std::unique_ptr<ContainerRenderObject> cloned;
};

// Passed to RunOnStage in main and dereferenced by the benchmark without a check, so it has to be
// set before the benchmark runs.
Stage* g_Stage = nullptr;

void BM_BuildAgainstClone(benchmark::State& state)
{
    Stage& stage = *g_Stage;
    const Bench::AlternateTotals totals = Bench::Alternate(
        state,
        [&] {
            // The result goes into a member so that it outlives the pass. The cleanup pass has
            // emptied that member by then, so the assignment deletes no older container within the
            // measured time.
            stage.built = stage.Build();
            return stage.built->GetObjectCount() == size_t(kObjects);
        },
        [&] { stage.cloned = std::make_unique<ContainerRenderObject>(*stage.source); },
        [&] {
            stage.built.reset();
            stage.cloned.reset();
        },
        "a build missed objects");
    const double iterations = static_cast<double>(state.iterations());
    // Mean microseconds per iteration: 0.5 s in total over 1000 iterations gives 500.
    state.counters["build_us"] = 1e6 * totals.measuredSeconds / iterations;
    state.counters["clone_us"] = 1e6 * totals.baselineSeconds / iterations;
}
}

int main(int argc, char** argv)
{
    return Bench::RunOnStage(argc, argv, "container_build_bench", g_Stage, [](Stage&) {
        // With manual time the library takes the time reported for each iteration instead of its
        // own clock, which would count the deletions too.
        benchmark::RegisterBenchmark(kBenchmark, BM_BuildAgainstClone)->UseManualTime();
        Bench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        std::printf(
            "Building a container against cloning the one built from the same layout (higher: the clone "
            "saves more):\n");
        // Build time is the numerator: 600 us against 200 us would print as 3.
        reporter.PrintPairedRatio("build / clone, 500 objects", kBenchmark);
        Bench::RatioReporter::Print("build, us", reporter.CounterMedian(kBenchmark, "build_us"));
        Bench::RatioReporter::Print("clone, us", reporter.CounterMedian(kBenchmark, "clone_us"));
    });
}
