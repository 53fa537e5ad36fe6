// The Spine benchmarks' skeleton of our own: a chain of bones each carrying a region, and two meshes
// weighted half and half over neighbouring bones, every bone rocking in one looping animation. Here
// too are its files (its JSON and an atlas of one region on a 4 x 4 page), its loading, the never-drawn
// render data that lets a Spine render object rebuild its mesh in its updates, and the baselines' work
// for one pose: the runtime's world vertices of every attachment.
#pragma once

#include "GLStage.h"

#include "Core/Render/RenderObject/sh_SpineRenderObject.h"
#include "Core/Render/sh_RenderData.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/GeometryForAll.h"
#include "Sdk/Spine/SpineAnimationState.h"
#include "Sdk/Spine/SpineAttachment.h"
#include "Sdk/Spine/SpineSkeleton.h"
#include "support/BmpFile.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Bench
{
namespace SpineDetail
{
// A four-vertex mesh weighted half and half over bones first and first + 1.
inline std::string WeightedMesh(int first)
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
}

// The skeleton's JSON: bones b0.. (at least 4), slots s0.. with region "part", and meshes m0 (additive)
// and m1 over the bones at a fifth and two thirds of the chain.
inline std::string SpineSkeletonJson(int bones, const char* animation)
{
    std::string chain = R"({"name": "b0"})";
    std::string slots;
    std::string skin;
    std::string timelines;
    for (int i = 1; i < bones; ++i)
        chain += R"(, {"name": "b)" + std::to_string(i) + R"(", "parent": "b)" + std::to_string(i - 1) +
                 R"(", "length": 20, "x": 20})";
    for (int i = 0; i < bones; ++i) {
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
        const int first = m == 0 ? bones / 5 : bones * 2 / 3;
        slots += R"(, {"name": "m)" + n + R"(", "bone": "b0", "attachment": "cloth", "blend": ")" +
                 (m == 0 ? "additive" : "normal") + R"("})";
        skin += R"(, "m)" + n + R"(": {"cloth": )" + SpineDetail::WeightedMesh(first) + "}";
    }
    return R"({"skeleton": {"spine": "3.6.53"}, "bones": [)" + chain + R"(], "slots": [)" + slots +
           R"(], "skins": {"default": {)" + skin + R"(}}, "animations": {")" + animation +
           R"(": {"bones": {)" + timelines + "}}}}";
}

// SpineAnims/<file>.json and .atlas, and the atlas's page, in the folder.
inline void WriteSpineSkeleton(const std::filesystem::path& folder, const char* file, const std::string& json)
{
    TestSupport::SBmpFields bmp;
    bmp.width = 4;
    bmp.height = 4;
    bmp.bitsPerPixel = 32;
    bmp.rows.assign(4 * 4 * 4, '\x7f');
    GLStage::WriteFile(folder / "SpineAnims/page.bmp", TestSupport::BmpFile(bmp));
    GLStage::WriteFile(
        folder / "SpineAnims" / (std::string(file) + ".atlas"),
        "\npage.bmp\nsize: 4,4\nformat: RGBA8888\nfilter: Nearest,Nearest\nrepeat: none\n"
        "part\n  rotate: false\n  xy: 0, 0\n  size: 4, 4\n  orig: 4, 4\n  offset: 0, 0\n  index: -1\n");
    GLStage::WriteFile(folder / "SpineAnims" / (std::string(file) + ".json"), json);
}

// The written skeleton as the manager's resource of that name, through a Spine loader of the video
// memory group added to the manager; null when it did not load.
inline Orvane::CResourceSpineAnim* LoadSpineSkeleton(Orvane::CResourceManager& manager, uint32_t group,
                                                     const char* resource, const char* file)
{
    auto* loader = new Orvane::CResourceSpineAnim::CLoader(static_cast<int32_t>(group));
    manager.AddLoader(loader);
    auto* loaded =
        static_cast<Orvane::CResourceSpineAnim*>(loader->ParseParams(resource, file, nullptr, false));
    manager.AddResource(resource, loaded);
    loaded->Load();
    loaded->FinishLoad();
    return loaded->IsLoaded() ? loaded : nullptr;
}

// GL buffers of a Spine render object's mesh capacity and render data over them without a shader,
// which is never drawn. The GL context must outlive it, and it the object's use of it.
class SpineBuffers
{
public:
    using GFAShader = Plinth::GeometryForAll::CShader;

    SpineBuffers() = default;
    SpineBuffers(const SpineBuffers&) = delete;
    SpineBuffers& operator=(const SpineBuffers&) = delete;
    ~SpineBuffers()
    {
        if (m_Data.GetDrawObject())
            GFAShader::DestroyRenderData(m_Data.GetDrawObject());
        m_Data.ReleaseBuffers();
    }

    // Builds the object's first mesh and gives it the render data; false when the object refused the
    // mesh.
    bool Attach(KettleCore::Render::SpineRenderObject& object)
    {
        if (!object.BuildInitialMesh())
            return false;
        const KettleCore::Render::SpineMesh& mesh = object.GetMesh();
        auto* vertices = GFAShader::CreateVertexBuffer(sizeof(KettleCore::Render::SpineVertex),
                                                       mesh.GetVertexCapacity(), nullptr);
        auto* indices = GFAShader::CreateIndexBuffer(sizeof(uint16_t), mesh.GetIndexCapacity(), nullptr);
        m_Data.SetVertexBuffer(vertices);
        m_Data.SetIndexBuffer(indices);
        m_Data.Init(GFAShader::CreateRenderData(nullptr, nullptr, vertices, indices),
                    int32_t(mesh.GetIndexCapacity()), nullptr, nullptr, 0);
        object.SetRenderData(&m_Data);
        return true;
    }

    const KettleCore::Render::RenderData& GetData() const { return m_Data; }

private:
    KettleCore::Render::RenderData m_Data;
};

// The runtime's work for one pose: the animation applied, the world transform, and every attachment's
// world vertices into scratch (at least 8 floats; it grows for larger meshes).
inline void ComputeWorldVertices(Orvane::CSpineAnimation& animation, std::vector<float>& scratch)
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
}
