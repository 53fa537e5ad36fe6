// Tiny skeletons built in code for the timeline and animation-state tests: a root bone, a child, three
// slots on the root (the first showing region "a" of the default skin, which also has "b" and a mesh),
// and one constraint of each kind on the child.
#pragma once

#include "Sdk/Spine/SpineAnimation.h"
#include "Sdk/Spine/SpineAttachment.h"
#include "Sdk/Spine/SpineData.h"
#include "Sdk/Spine/SpineSkin.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace SpineTest
{
// Bones, slots and skins are owned through unique_ptr, so the plain pointers between them stay
// valid while the vectors grow and when the data is returned. They last only as long as the
// returned SkeletonData.
inline std::unique_ptr<Spine::SkeletonData> MakeSkeletonData()
{
    using namespace Spine;
    auto data = std::make_unique<SkeletonData>();
    for (const char* name : {"root", "child"}) {
        auto bone = std::make_unique<BoneData>();
        // The index is the position the item is about to take, so it must be read before the
        // push_back.
        bone->index = static_cast<int>(data->bones.size());
        bone->name = name;
        // The first bone finds the list empty and gets no parent; the second gets the first.
        bone->parent = data->bones.empty() ? nullptr : data->bones.front().get();
        data->bones.push_back(std::move(bone));
    }
    BoneData& root = *data->bones[0];
    // All the set-up values differ from one another, so a timeline that writes to the wrong
    // property is noticed. The tests' expected numbers build on them: x keyed at 10 poses the root
    // at 11.
    root.x = 1;
    root.y = 2;
    root.rotation = 10;
    root.scaleX = 2;
    root.scaleY = 3;
    root.shearX = 4;
    root.shearY = 5;
    // The list gives the slots the indices 0, 1 and 2, which attachment and draw-order timelines
    // use to name them.
    for (const char* name : {"front", "middle", "back"}) {
        auto slot = std::make_unique<SlotData>();
        slot->index = static_cast<int>(data->slots.size());
        slot->name = name;
        slot->boneData = &root;
        data->slots.push_back(std::move(slot));
    }
    SlotData& front = *data->slots[0];
    front.attachmentName = "a";
    front.color.Set(0.5f, 0.5f, 0.5f, 1);
    front.hasDarkColor = true;
    front.darkColor.Set(0.25f, 0.25f, 0.25f, 0);

    auto skin = std::make_unique<Skin>("default");
    skin->AddAttachment(0, "a", std::make_shared<RegionAttachment>("a"));
    skin->AddAttachment(0, "b", std::make_shared<RegionAttachment>("b"));
    auto mesh = std::make_shared<MeshAttachment>("mesh");
    // Two vertices as x, y pairs, making four numbers; worldVerticesLength has to agree with that
    // count.
    mesh->vertices = {0, 0, 10, 0};
    mesh->worldVerticesLength = 4;
    skin->AddAttachment(1, "mesh", mesh);
    // The plain pointer is taken before the move, which leaves the local skin empty.
    data->defaultSkin = skin.get();
    data->skins.push_back(std::move(skin));

    BoneData& child = *data->bones[1];
    auto ik = std::make_unique<IkConstraintData>();
    ik->name = "ik";
    ik->bones = {&child};
    ik->target = &root;
    // The mixes start at 0.5, between none and full, so a keyed change shows in either direction.
    ik->mix = 0.5f;
    data->ikConstraints.push_back(std::move(ik));
    auto transform = std::make_unique<TransformConstraintData>();
    transform->name = "transform";
    transform->bones = {&child};
    transform->target = &root;
    transform->rotateMix = 0.5f;
    transform->translateMix = 0.5f;
    transform->scaleMix = 0.5f;
    transform->shearMix = 0.5f;
    data->transformConstraints.push_back(std::move(transform));
    auto path = std::make_unique<PathConstraintData>();
    path->name = "path";
    path->bones = {&child};
    // A path constraint targets a slot, whereas the other two constraints target a bone.
    path->target = &front;
    path->position = 0.5f;
    path->spacing = 0.5f;
    path->rotateMix = 0.5f;
    path->translateMix = 0.5f;
    data->pathConstraints.push_back(std::move(path));
    return data;
}

// x keyed at (time, x) pairs, relative to the bone's set-up x.
inline std::unique_ptr<Spine::Timeline> TranslateX(int boneIndex, std::vector<std::pair<float, float>> keys)
{
    // The number of frames is fixed when the timeline is made, so it comes from the keys, and each
    // frame is then filled by index. The y offset stays 0.
    auto timeline = std::make_unique<Spine::TranslateTimeline>(static_cast<int>(keys.size()));
    timeline->boneIndex = boneIndex;
    for (std::size_t i = 0; i < keys.size(); ++i)
        timeline->SetFrame(static_cast<int>(i), keys[i].first, keys[i].second, 0);
    return timeline;
}

// The duration is given, not taken from the last key, so an animation with a single key at 0 can
// still last a second.
inline std::unique_ptr<Spine::Animation>
MakeAnimation(std::string name, float duration, std::vector<std::unique_ptr<Spine::Timeline>> timelines)
{
    return std::make_unique<Spine::Animation>(std::move(name), std::move(timelines), duration);
}

// Builds the list by moving each argument in. A braced list would not compile, because its
// elements are const and a unique_ptr cannot be copied.
template <typename... Timelines> std::vector<std::unique_ptr<Spine::Timeline>> List(Timelines... timelines)
{
    std::vector<std::unique_ptr<Spine::Timeline>> list;
    (list.push_back(std::move(timelines)), ...);
    return list;
}
}
