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
#include "SpineSkeleton.h"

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

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace KettleCore::Render;
using GFAShader = Plinth::GeometryForAll::CShader;

constexpr int kScreen = 64;
constexpr int kBones = 16;
constexpr int kObjects = 50;
constexpr float kStep = 1.0f / 60.0f;
constexpr const char* kResource = "SpineAnim:Bench";

using Bench::GLStage;

struct Drawable
{
    std::unique_ptr<SpineRenderObject> object;
    Bench::SpineBuffers buffers;
};

struct Stage
{
    bool Start(std::string& error)
    {
        if (!gl.Start(kScreen, "spine_render_bench", error))
            return false;
        Orvane::InstallSpineRuntimeHooks();
        Bench::WriteSpineSkeleton(gl.GetFolder(), "Bench", Bench::SpineSkeletonJson(kBones, "wave"));
        gl.MountFolder();

        manager = std::make_unique<Orvane::CResourceManager>();
        resource = Bench::LoadSpineSkeleton(*manager, gl.GetGroup(), kResource, "Bench");
        if (!resource) {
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
            if (!drawable->buffers.Attach(object)) {
                error = "the skeleton was refused";
                return false;
            }
            object.SetRenderBatch(&batch);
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
            const RenderData& data = drawables[size_t(i)]->buffers.GetData();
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
            Bench::ComputeWorldVertices(animation, scratch);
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
