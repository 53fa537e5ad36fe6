// The plane's frame step over a seated cabin against the Spine runtime alone: a plane of 30 rows of six
// seats, three a side, every seat's place showing an idling passenger of one skeleton of our own (a
// chain of 12 bones carrying 12 regions and two meshes weighted over neighbouring bones) in its row's
// seat container, with the cart standing at row 12, so that the plane rebuilds the meshes of the 18
// passengers of that row and the two after it and only advances the animations of the other 162;
// against the runtime posing 18 instances of the skeleton, which computes the world vertices of every
// attachment, for the same poses (both advance by the same step from the same start). The plane is
// built as its scripts and the flight manager would build it, without the character tables: each place
// gets its look from its renderer. The two sides alternate in every iteration on a 64 x 64 GL ES
// context on SDL's offscreen driver (Mesa). Prints the frame's time against the baseline's, and both:
// the frozen passengers should add little to the 18 poses that are drawn.
#include "Alternate.h"
#include "GLStage.h"
#include "RatioReporter.h"
#include "SpineSkeleton.h"

#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Core/Render/RenderObject/sh_RenderObjectSettings.h"
#include "Core/Render/RenderObject/sh_SpineRenderObject.h"
#include "Core/Render/sh_RenderBatchBuilding.h"
#include "Core/Render/sh_RenderDataNode.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovSpriteObject.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/Resources/Spine/ovSpineRuntimeHooks.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Sdk/Spine/SpineAnimationState.h"
#include "Src/Flight/Aircraft/sh_Plane.h"
#include "Src/Flight/Passengers/sh_Passenger.h"
#include "Src/Flight/Passengers/sh_PassengerRenderer.h"
#include "Src/Flight/sh_Cart.h"
#include "Src/Flight/sh_Waypoint.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using KettleCore::Render::ContainerRenderObject;
using KettleCore::Render::IRenderObject;
using KettleCore::Render::SpineRenderObject;
using Orvane::Layout::CLayout2D;

constexpr int kScreen = 64;
constexpr int kBones = 12;
constexpr int kRows = 30;
constexpr int kSeatsPerSide = 3;
constexpr int kClass = 1;
constexpr int kCartRow = 12;
constexpr int kAnimatedRows = 3;
constexpr int kAnimated = kAnimatedRows * 2 * kSeatsPerSide;
constexpr float kStep = 1.0f / 60.0f;
constexpr const char* kResource = "SpineAnim:Passenger";
constexpr const char* kAnimation = "idle";

using Bench::GLStage;

std::string SeatName(int side, int seat)
{
    return "Seat" + std::to_string(side) + std::to_string(seat);
}

struct Stage
{
    bool Start(std::string& error)
    {
        if (!gl.Start(kScreen, "passengers_bench", error))
            return false;
        Orvane::InstallSpineRuntimeHooks();
        Bench::WriteSpineSkeleton(gl.GetFolder(), "Passenger", Bench::SpineSkeletonJson(kBones, kAnimation));
        gl.MountFolder();
        manager = std::make_unique<Orvane::CResourceManager>();
        resource = Bench::LoadSpineSkeleton(*manager, gl.GetGroup(), kResource, "Passenger");
        if (!resource) {
            error = "the skeleton did not load";
            return false;
        }

        // The passengers scene: one character of the skeleton.
        characters = std::make_unique<CLayout2D>(nullptr);
        auto* character = new Orvane::Layout::CSpineAnimObject(nullptr);
        character->SetName("Passenger");
        character->FindPropertyOf<Orvane::CResourceBase*>("Asset")->SetEffectiveStored(resource);
        characters->AddObject(character, true);

        // A row's seats: a placeholder sprite for each, each in a batch of its own.
        seatLayout = std::make_unique<CLayout2D>(nullptr);
        for (int side = 0; side < 2; ++side)
            for (int seat = 1; seat <= kSeatsPerSide; ++seat) {
                auto* sprite = new Orvane::Layout::CSpriteObject(nullptr);
                sprite->SetName(SeatName(side, seat).c_str());
                sprite->SetOffset({0.2f * float(side * (kSeatsPerSide + 1) + seat) - 0.8f, 0.0f});
                seatLayout->AddObject(sprite, true);
            }
        for (int row = 0; row < kRows; ++row) {
            rows.push_back(std::make_unique<ContainerRenderObject>(
                seatLayout.get(), IRenderObject::Transform2D(),
                Vector3{0.0f, 0.0f, -1.2f * float(row + 1), 0.0f}, nullptr,
                KettleCore::Render::RenderObjectSettings::DesignSpace, true));
            nodes.push_back(std::make_unique<KettleCore::Render::RenderDataNode>("Row"));
            KettleCore::Render::BuildRenderInstances(rows.back().get(), nodes.back().get());
        }

        // Without an asset module the plane logs that it has no character tables.
        plane = std::make_unique<Skyhaul::Plane>(1);
        plane->SetDefaultRowClass(kClass);
        plane->SetSeatCountInRow(kClass, 0, kSeatsPerSide);
        plane->SetSeatCountInRow(kClass, 1, kSeatsPerSide);
        plane->SetRowCount(kRows);
        plane->AddWaypoint_Kitchen(Vector3{0.0f, 0.0f, 0.0f, 0.0f});
        for (int row = 0; row < kRows; ++row) {
            const float z = -1.2f * float(row + 1);
            plane->AddWaypoint_Cabin(Vector3{0.0f, 0.0f, z, 0.0f}, row, z);
        }
        plane->OnWaypointsAddFinish();
        plane->SetupPassengers();
        if (!plane->HasSeatGrid()) {
            error = "the plane built no seat grid";
            return false;
        }
        for (int row = 0; row < kRows; ++row) {
            const int index = plane->FindWaypointByRowNr(row)->GetData()->index;
            for (int side = 0; side < 2; ++side)
                for (int seat = 1; seat <= kSeatsPerSide; ++seat)
                    if (!Seat(row, side, seat, index, error))
                        return false;
        }

        Skyhaul::Cart& cart = *plane->GetCart();
        cart.SetupWaypoints(plane->GetWaypoints());
        cart.ResetToWaypoint(plane->FindWaypointByRowNr(kCartRow));
        for (const auto& passenger : plane->GetPassengers()) {
            const int row = passenger->GetRow();
            if (row >= kCartRow && row < kCartRow + kAnimatedRows)
                window.push_back(passenger->GetRenderer()->GetSpineRenderObject());
        }
        if (window.size() != size_t(kAnimated)) {
            error = "the cart's rows do not hold 18 passengers";
            return false;
        }
        for (int i = 0; i < kAnimated; ++i) {
            baseline.emplace_back(resource->GetSpineAnimation()->Clone());
            baseline.back()->SetAnimation(kAnimation, true, 0);
        }
        if (!CheckFirstFrame(error))
            return false;
        PoseBaseline();
        return true;
    }

    ~Stage()
    {
        // The passengers hand their seats back to the containers, whose batches still hold them.
        plane.reset();
        buffers.clear();
        nodes.clear();
        rows.clear();
        seatLayout.reset();
        characters.reset();
        baseline.clear();
        manager.reset();
    }

    // A place at the seat with the look the plane would give it, idling from the setup pose.
    bool Seat(int row, int side, int seat, int waypointIndex, std::string& error)
    {
        auto* passenger = new Skyhaul::Passenger(row, side, seat, waypointIndex);
        Skyhaul::PassengerRenderer& renderer = *passenger->GetRenderer();
        IRenderObject* placeholder = rows[size_t(row)]->FindObject(("root/" + SeatName(side, seat)).c_str());
        if (!placeholder || !placeholder->GetRenderBatch()) {
            delete passenger;
            error = "a seat has no placeholder in a batch";
            return false;
        }
        renderer.SetPlaceholder(placeholder);
        renderer.SetCharactersLayout(characters.get());
        plane->AddPassengerObject(passenger);
        plane->SetSeatPassenger(passenger, row, kClass, side, seat);
        Orvane::CSpineAnimation* animation = renderer.SetCharacter(kResource, "default");
        if (!animation) {
            error = "a passenger got no look";
            return false;
        }
        passenger->SetSpineAnimation(animation);
        // Without shaders the seat's batch gives the object no render data; these buffers stand in.
        buffers.push_back(std::make_unique<Bench::SpineBuffers>());
        if (!buffers.back()->Attach(*renderer.GetSpineRenderObject())) {
            error = "the skeleton was refused";
            return false;
        }
        animation->SetAnimation(kAnimation, true, 0);
        return true;
    }

    // One frame must rebuild exactly the meshes of the cart's rows, or the figures say nothing.
    bool CheckFirstFrame(std::string& error)
    {
        std::vector<std::vector<KettleCore::Render::SpineVertex>> before;
        for (const auto& passenger : plane->GetPassengers())
            before.push_back(passenger->GetRenderer()->GetSpineRenderObject()->GetMesh().GetVertices());
        plane->Update(kStep);
        for (size_t i = 0; i < before.size(); ++i) {
            const auto& after = plane->GetPassengers()[i]->GetRenderer()->GetSpineRenderObject()->GetMesh();
            const bool changed = std::memcmp(before[i].data(), after.GetVertices().data(),
                                             before[i].size() * sizeof(KettleCore::Render::SpineVertex)) != 0;
            const int row = plane->GetPassengers()[i]->GetRow();
            if (changed != (row >= kCartRow && row < kCartRow + kAnimatedRows)) {
                error = "passenger " + std::to_string(i) + " of row " + std::to_string(row) +
                        (changed ? " rebuilt its mesh frozen" : " did not rebuild its mesh");
                return false;
            }
        }
        return true;
    }

    bool PlaneFrame()
    {
        plane->Update(kStep);
        return window.front()->GetMesh().GetIndexCount() != 0;
    }

    void PoseBaseline()
    {
        for (const auto& animation : baseline) {
            animation->GetAnimationState()->Update(kStep);
            Bench::ComputeWorldVertices(*animation, scratch);
        }
    }

    GLStage gl;
    std::unique_ptr<Orvane::CResourceManager> manager;
    Orvane::CResourceSpineAnim* resource = nullptr;
    std::unique_ptr<CLayout2D> characters;
    std::unique_ptr<CLayout2D> seatLayout;
    std::vector<std::unique_ptr<ContainerRenderObject>> rows;
    std::vector<std::unique_ptr<KettleCore::Render::RenderDataNode>> nodes;
    std::unique_ptr<Skyhaul::Plane> plane;
    std::vector<std::unique_ptr<Bench::SpineBuffers>> buffers;
    // The Spine objects of the cart's rows.
    std::vector<SpineRenderObject*> window;
    std::vector<std::unique_ptr<Orvane::CSpineAnimation>> baseline;
    std::vector<float> scratch = std::vector<float>(64);
};

Stage* g_Stage = nullptr;

void BM_PlaneFrame(benchmark::State& state)
{
    const Bench::AlternateTotals totals = Bench::Alternate(
        state, [] { return g_Stage->PlaneFrame(); }, [] { g_Stage->PoseBaseline(); }, [] {},
        "an animated passenger has no mesh");
    const double iterations = static_cast<double>(state.iterations());
    state.counters["plane_us"] = 1e6 * totals.measuredSeconds / iterations;
    state.counters["runtime_us"] = 1e6 * totals.baselineSeconds / iterations;
}
}

int main(int argc, char** argv)
{
    return Bench::RunOnStage(argc, argv, "passengers_bench", g_Stage, [](Stage&) {
        benchmark::RegisterBenchmark("PlaneFrame/180", BM_PlaneFrame)->UseManualTime();
        Bench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        std::printf("The plane's frame against the runtime posing the 18 passengers it animates (lower is "
                    "faster):\n");
        reporter.PrintPairedRatio("plane frame, 180 seated, 18 animated", "PlaneFrame/180");
        Bench::RatioReporter::Print("plane frame, us", reporter.CounterMedian("PlaneFrame/180", "plane_us"));
        Bench::RatioReporter::Print("runtime alone, 18 poses, us",
                                    reporter.CounterMedian("PlaneFrame/180", "runtime_us"));
    });
}
