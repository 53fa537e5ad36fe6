// Spine render objects against the Spine runtime alone: N render objects of one skeleton of our own
// (a chain of 16 bones carrying 16 regions and two meshes weighted over neighbouring bones, waving)
// are updated, their meshes rebuilt in draw order and uploaded into their GL buffers, against N
// instances of the same skeleton posed by the runtime, which computes the world vertices of every
// attachment, for the same poses (both advance by the same step from the same start). The two
// sides alternate in every iteration on a 64 x 64 GL ES context on SDL's offscreen driver (Mesa);
// the measured side ends with glFinish so that its uploads are in its time. Prints the time per
// object against the baseline at N = 50.
#include "Alternate.h"
#include "GLStage.h"
#include "RatioReporter.h"

#include "Core/Render/RenderObject/sh_SpineRenderObject.h"
#include "Core/Render/sh_RenderBatch.h"
#include "Core/Render/sh_RenderData.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/Resources/Spine/ovSpineRuntimeHooks.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/GeometryForAll.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/SimpleGeometry.h"
#include "Sdk/Spine/SpineAnimationState.h"
#include "Sdk/Spine/SpineAttachment.h"
#include "Sdk/Spine/SpineSkeleton.h"
#include "support/BmpFile.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace KettleCore::Render;
namespace fs = std::filesystem;
using GFAShader = Plinth::GeometryForAll::CShader;

constexpr int kScreen = 64;
constexpr int kBones = 16;
constexpr int kObjects = 50;
constexpr float kStep = 1.0f / 60.0f;
constexpr const char* kResource = "SpineAnim:Bench";

using Bench::GLStage;

// A four-vertex mesh weighted half and half over bones first and first + 1.
std::string WeightedMesh(int first)
{
    const std::string a = std::to_string(first);
    const std::string b = std::to_string(first + 1);
    std::string vertices;
    const char* corners[4] = {"-5, -5", "5, -5", "5, 5", "-5, 5"};
    for (const char* corner : corners) {
        if (!vertices.empty())
            vertices += ", ";
        vertices += "2, " + a + ", " + corner + ", 0.5, " + b + ", " + corner + ", 0.5";
    }
    return R"({"type": "mesh", "path": "part", "uvs": [0, 1, 1, 1, 1, 0, 0, 0],
               "triangles": [0, 1, 2, 2, 3, 0], "hull": 4, "width": 10, "height": 10, "vertices": [)" +
           vertices + "]}";
}

std::string Skeleton()
{
    std::string bones = R"({"name": "b0"})";
    std::string slots;
    std::string skin;
    std::string timelines;
    for (int i = 1; i < kBones; ++i)
        bones += R"(, {"name": "b)" + std::to_string(i) + R"(", "parent": "b)" + std::to_string(i - 1) +
                 R"(", "length": 20, "x": 20})";
    for (int i = 0; i < kBones; ++i) {
        const std::string n = std::to_string(i);
        slots += std::string(i ? ", " : "") + R"({"name": "s)" + n + R"(", "bone": "b)" + n +
                 R"(", "attachment": "part"})";
        skin += std::string(i ? ", " : "") + R"("s)" + n + R"(": {"part": {"width": 12, "height": 8}})";
        timelines +=
            std::string(i ? ", " : "") + R"("b)" + n +
            R"(": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": 8}, {"time": 1, "angle": 0}]})";
    }
    for (int m = 0; m < 2; ++m) {
        const std::string n = std::to_string(m);
        const int first = m == 0 ? 3 : 10;
        slots += R"(, {"name": "m)" + n + R"(", "bone": "b0", "attachment": "cloth", "blend": ")" +
                 (m == 0 ? "additive" : "normal") + R"("})";
        skin += R"(, "m)" + n + R"(": {"cloth": )" + WeightedMesh(first) + "}";
    }
    return R"({"skeleton": {"spine": "3.6.53"}, "bones": [)" + bones + R"(], "slots": [)" + slots +
           R"(], "skins": {"default": {)" + skin + R"(}}, "animations": {"wave": {"bones": {)" + timelines +
           "}}}}";
}

// The baseline's work for one pose: every attachment's world vertices.
void ComputeWorldVertices(Orvane::CSpineAnimation& animation, std::vector<float>& scratch)
{
    Spine::Skeleton& skeleton = *animation.GetSkeleton();
    Spine::AnimationState& state = *animation.GetAnimationState();
    state.Apply(skeleton);
    skeleton.UpdateWorldTransform();
    for (const Spine::Slot* slot : skeleton.drawOrder) {
        const Spine::Attachment* attachment = slot->GetAttachment();
        if (!attachment)
            continue;
        if (attachment->GetType() == Spine::AttachmentType::Region) {
            static_cast<const Spine::RegionAttachment*>(attachment)
                ->ComputeWorldVertices(slot->bone, scratch.data(), 0, 2);
        } else if (attachment->GetType() == Spine::AttachmentType::Mesh) {
            const auto* mesh = static_cast<const Spine::MeshAttachment*>(attachment);
            if (scratch.size() < size_t(mesh->worldVerticesLength))
                scratch.resize(size_t(mesh->worldVerticesLength));
            mesh->ComputeWorldVertices(*slot, scratch.data());
        }
        benchmark::DoNotOptimize(scratch.data());
    }
}

struct Drawable
{
    std::unique_ptr<SpineRenderObject> object;
    RenderData data;
};

struct Stage
{
    bool Start(std::string& error)
    {
        if (!gl.Start(kScreen, "spine_render_bench", error))
            return false;
        Orvane::InstallSpineRuntimeHooks();
        const fs::path& dir = gl.GetFolder();
        TestSupport::SBmpFields bmp;
        bmp.width = 4;
        bmp.height = 4;
        bmp.bitsPerPixel = 32;
        bmp.rows.assign(4 * 4 * 4, '\x7f');
        GLStage::WriteFile(dir / "SpineAnims/page.bmp", TestSupport::BmpFile(bmp));
        GLStage::WriteFile(
            dir / "SpineAnims/Bench.atlas",
            "\npage.bmp\nsize: 4,4\nformat: RGBA8888\nfilter: Nearest,Nearest\nrepeat: none\n"
            "part\n  rotate: false\n  xy: 0, 0\n  size: 4, 4\n  orig: 4, 4\n  offset: 0, 0\n  index: -1\n");
        GLStage::WriteFile(dir / "SpineAnims/Bench.json", Skeleton());
        gl.MountFolder();

        manager = std::make_unique<Orvane::CResourceManager>();
        auto* loader = new Orvane::CResourceSpineAnim::CLoader(static_cast<int32_t>(gl.GetGroup()));
        manager->AddLoader(loader);
        resource =
            static_cast<Orvane::CResourceSpineAnim*>(loader->ParseParams(kResource, "Bench", nullptr, false));
        manager->AddResource(kResource, resource);
        resource->Load();
        resource->FinishLoad();
        if (!resource->IsLoaded()) {
            error = "the skeleton did not load";
            return false;
        }
        layout = std::make_unique<Orvane::Layout::CSpineAnimObject>(nullptr);
        layout->SetName("Bench");
        layout->FindPropertyOf<Orvane::CResourceBase*>("Asset")->SetEffectiveStored(resource);
        static_cast<Orvane::Layout::CStringProperty*>(layout->FindProperty("AnimationName"))
            ->SetValue("wave");
        layout->Refresh();

        for (int i = 0; i < kObjects; ++i) {
            auto drawable = std::make_unique<Drawable>();
            drawable->object = std::make_unique<SpineRenderObject>(
                layout.get(), Orvane::Layout::Transform2D(), Vector3{}, nullptr, 0u, false, true);
            SpineRenderObject& object = *drawable->object;
            if (!object.BuildInitialMesh()) {
                error = "the skeleton was refused";
                return false;
            }
            const SpineMesh& mesh = object.GetMesh();
            auto* vertices =
                GFAShader::CreateVertexBuffer(sizeof(SpineVertex), mesh.GetVertexCapacity(), nullptr);
            auto* indices = GFAShader::CreateIndexBuffer(sizeof(uint16_t), mesh.GetIndexCapacity(), nullptr);
            drawable->data.SetVertexBuffer(vertices);
            drawable->data.SetIndexBuffer(indices);
            // Never drawn: the benchmark stops at the upload.
            drawable->data.Init(GFAShader::CreateRenderData(nullptr, nullptr, vertices, indices),
                                int32_t(mesh.GetIndexCapacity()), nullptr, nullptr, 0);
            object.SetRenderBatch(&batch);
            object.SetRenderData(&drawable->data);
            object.SetVisible(true, false);
            object.GetAnimation()->SetToSetupPose();
            object.AnimationPlay(true);
            drawables.push_back(std::move(drawable));

            baseline.emplace_back(resource->GetSpineAnimation()->Clone());
            baseline.back()->SetAnimation("wave", true, 0);
        }
        return true;
    }

    ~Stage()
    {
        for (auto& drawable : drawables) {
            GFAShader::DestroyRenderData(drawable->data.GetDrawObject());
            drawable->data.ReleaseBuffers();
        }
        drawables.clear();
        baseline.clear();
        layout.reset();
        manager.reset();
    }

    bool UpdateObjects(int n)
    {
        for (int i = 0; i < n; ++i) {
            SpineRenderObject& object = *drawables[size_t(i)]->object;
            object.Update(kStep);
            const SpineMesh& mesh = object.GetMesh();
            if (mesh.GetIndexCount() == 0)
                return false;
            const RenderData& data = drawables[size_t(i)]->data;
            GFAShader::UpdateVertexBuffer(data.GetVertexBuffer(), sizeof(SpineVertex), mesh.GetVertexCount(),
                                          mesh.GetVertices().data());
            GFAShader::UpdateIndexBuffer(data.GetIndexBuffer(), sizeof(uint16_t), mesh.GetIndexCount(),
                                         mesh.GetIndices().data());
        }
        glFinish();
        return true;
    }

    void PoseBaseline(int n)
    {
        for (int i = 0; i < n; ++i) {
            Orvane::CSpineAnimation& animation = *baseline[size_t(i)];
            animation.GetAnimationState()->Update(kStep);
            ComputeWorldVertices(animation, scratch);
        }
    }

    GLStage gl;
    std::unique_ptr<Orvane::CResourceManager> manager;
    Orvane::CResourceSpineAnim* resource = nullptr;
    std::unique_ptr<Orvane::Layout::CSpineAnimObject> layout;
    RenderBatch batch;
    std::vector<std::unique_ptr<Drawable>> drawables;
    std::vector<std::unique_ptr<Orvane::CSpineAnimation>> baseline;
    std::vector<float> scratch = std::vector<float>(64);
};

Stage* g_Stage = nullptr;

void BM_SpineObjects(benchmark::State& state)
{
    const int n = kObjects;
    const Bench::AlternateTotals totals = Bench::Alternate(
        state, [n] { return g_Stage->UpdateObjects(n); }, [n] { g_Stage->PoseBaseline(n); }, [] {},
        "a render object wrote no mesh");
    const double iterations = static_cast<double>(state.iterations());
    state.counters["object_us"] = 1e6 * totals.measuredSeconds / iterations / n;
    state.counters["runtime_us"] = 1e6 * totals.baselineSeconds / iterations / n;
}
}

int main(int argc, char** argv)
{
    return Bench::RunOnStage(argc, argv, "spine_render_bench", g_Stage, [](Stage&) {
        benchmark::RegisterBenchmark("SpineObjects/50", BM_SpineObjects)->UseManualTime();
        Bench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        std::printf("Time per object against the runtime's world vertices (lower is faster):\n");
        reporter.PrintPairedRatio("update, rebuild and upload, N = 50", "SpineObjects/50");
        Bench::RatioReporter::Print("render object, us per object",
                                    reporter.CounterMedian("SpineObjects/50", "object_us"));
        Bench::RatioReporter::Print("runtime alone, us per object",
                                    reporter.CounterMedian("SpineObjects/50", "runtime_us"));
    });
}
