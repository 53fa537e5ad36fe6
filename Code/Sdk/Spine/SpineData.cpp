// Skeleton data: the owner of everything read from a skeleton file, found by name.
#include "Sdk/Spine/SpineData.h"

#include "Sdk/Spine/SpineAnimation.h"
#include "Sdk/Spine/SpineSkin.h"

namespace Spine
{
namespace
{
// Searches in order, so the first of several items with the same name wins; the comparison is
// exact and case-sensitive. The returned pointer is still owned by its unique_ptr: it survives
// growth of the vector but not removal of the item.
template <typename T, typename NameOf>
T* FindByName(const std::vector<std::unique_ptr<T>>& items, std::string_view name, NameOf nameOf)
{
    for (const auto& item : items)
        if (nameOf(*item) == name)
            return item.get();
    return nullptr;
}

template <typename T> T* FindByName(const std::vector<std::unique_ptr<T>>& items, std::string_view name)
{
    // The return type is spelled out so that each comparison looks at the item's own string; a
    // deduced type would copy it every time.
    return FindByName(items, name, [](const T& item) -> const std::string& { return item.name; });
}

// Gives the position in the vector, not the item's own index field.
template <typename T> int IndexOf(const std::vector<std::unique_ptr<T>>& items, std::string_view name)
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]->name == name)
            return static_cast<int>(i);
    return -1;
}
}

// Defined here, where Skin and Animation are complete: the header only declares them, and the
// vectors of unique_ptr need the full types to destroy their items.
SkeletonData::SkeletonData() = default;
SkeletonData::~SkeletonData() = default;

BoneData* SkeletonData::FindBone(std::string_view name) const
{
    return FindByName(bones, name);
}

int SkeletonData::FindBoneIndex(std::string_view name) const
{
    return IndexOf(bones, name);
}

SlotData* SkeletonData::FindSlot(std::string_view name) const
{
    return FindByName(slots, name);
}

int SkeletonData::FindSlotIndex(std::string_view name) const
{
    return IndexOf(slots, name);
}

Skin* SkeletonData::FindSkin(std::string_view name) const
{
    return FindByName(skins, name, [](const Skin& skin) -> const std::string& { return skin.GetName(); });
}

EventData* SkeletonData::FindEvent(std::string_view name) const
{
    return FindByName(events, name);
}

Animation* SkeletonData::FindAnimation(std::string_view name) const
{
    return FindByName(animations, name,
                      [](const Animation& animation) -> const std::string& { return animation.GetName(); });
}

IkConstraintData* SkeletonData::FindIkConstraint(std::string_view name) const
{
    return FindByName(ikConstraints, name);
}

TransformConstraintData* SkeletonData::FindTransformConstraint(std::string_view name) const
{
    return FindByName(transformConstraints, name);
}

PathConstraintData* SkeletonData::FindPathConstraint(std::string_view name) const
{
    return FindByName(pathConstraints, name);
}
}
