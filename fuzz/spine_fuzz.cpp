// Reads the fuzzer's input as Spine skeleton JSON (first byte even) or atlas text (odd), and plays
// every animation of a skeleton that reads for a few steps, mixing between them. A crash, a read past
// the input or a hang is a finding; refusing the input is not.
#include "Sdk/Spine/SpineAnimation.h"
#include "Sdk/Spine/SpineAnimationState.h"
#include "Sdk/Spine/SpineAtlas.h"
#include "Sdk/Spine/SpineClipping.h"
#include "Sdk/Spine/SpineData.h"
#include "Sdk/Spine/SpineSkeleton.h"
#include "Sdk/Spine/SpineSkeletonJson.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace
{
void Play(const Spine::SkeletonData& data)
{
    Spine::Skeleton skeleton(data);
    Spine::AnimationStateData mixes(data);
    mixes.defaultMix = 0.1f;
    Spine::AnimationState state(mixes);
    Spine::SkeletonClipping clipper;
    std::vector<float> world;
    for (const auto& animation : data.animations) {
        state.SetAnimation(0, animation.get(), true);
        state.AddAnimation(1, animation.get(), false, 0);
        for (int step = 0; step < 4; ++step) {
            state.Update(0.13f);
            state.Apply(skeleton);
            skeleton.UpdateWorldTransform();
        }
    }
    for (Spine::Slot* slot : skeleton.drawOrder) {
        Spine::Attachment* attachment = slot->GetAttachment();
        if (!attachment)
            continue;
        if (attachment->GetType() == Spine::AttachmentType::Region) {
            world.resize(8);
            static_cast<Spine::RegionAttachment*>(attachment)
                ->ComputeWorldVertices(slot->bone, world.data(), 0, 2);
        } else if (attachment->GetType() == Spine::AttachmentType::Clipping) {
            clipper.ClipStart(*slot, *static_cast<Spine::ClippingAttachment*>(attachment));
        } else if (attachment->GetType() == Spine::AttachmentType::Mesh) {
            auto* mesh = static_cast<Spine::MeshAttachment*>(attachment);
            world.resize(static_cast<size_t>(mesh->worldVerticesLength));
            mesh->ComputeWorldVertices(*slot, world.data());
            if (clipper.IsClipping() && !mesh->uvs.empty())
                clipper.ClipTriangles(world.data(), mesh->worldVerticesLength, mesh->triangles.data(),
                                      static_cast<int>(mesh->triangles.size()), mesh->uvs.data(), 2);
        }
        clipper.ClipEnd(*slot);
    }
    clipper.ClipEnd();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // A buffer of the input's exact size, so any read past it is caught.
    const std::vector<char> text(data + 1, data + size);
    const std::string_view view(text.data(), text.size());
    if (data[0] % 2 == 0) {
        Spine::SkeletonJson reader(nullptr);
        if (auto skeletonData = reader.ReadSkeletonData(view))
            Play(*skeletonData);
    } else {
        std::string error;
        Spine::Atlas::Create(view, "", nullptr, &error);
    }
    return 0;
}
