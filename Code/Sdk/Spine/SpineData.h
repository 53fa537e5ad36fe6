// The set-up data of a skeleton as read from its JSON file: bones, slots, constraints, skins,
// events and animations. Shared, read-only, by every skeleton made from it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Spine
{
class Animation;
class Skin;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    void Set(float red, float green, float blue, float alpha)
    {
        r = red;
        g = green;
        b = blue;
        a = alpha;
    }
};

// How a bone inherits its parent's transform.
enum class TransformMode { Normal, OnlyTranslation, NoRotationOrReflection, NoScale, NoScaleOrReflection };
enum class BlendMode { Normal, Additive, Multiply, Screen };
enum class PositionMode { Fixed, Percent };
enum class SpacingMode { Length, Fixed, Percent };
enum class RotateMode { Tangent, Chain, ChainScale };

struct BoneData {
    int index = 0;
    std::string name;
    // Null for the root.
    BoneData* parent = nullptr;
    float length = 0;
    float x = 0, y = 0, rotation = 0;
    float scaleX = 1, scaleY = 1;
    float shearX = 0, shearY = 0;
    TransformMode transformMode = TransformMode::Normal;
};

struct SlotData {
    int index = 0;
    std::string name;
    BoneData* boneData = nullptr;
    Color color;
    // Two-colour tinting; the dark colour's alpha is not used.
    bool hasDarkColor = false;
    Color darkColor{0, 0, 0, 0};
    // The set-up pose's attachment; empty for none.
    std::string attachmentName;
    BlendMode blendMode = BlendMode::Normal;
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct IkConstraintData {
    std::string name;
    int order = 0;
    // One or two bones.
    std::vector<BoneData*> bones;
    BoneData* target = nullptr;
    // 1 or -1.
    int bendDirection = 1;
    float mix = 1;
};

struct TransformConstraintData {
    std::string name;
    int order = 0;
    std::vector<BoneData*> bones;
    BoneData* target = nullptr;
    float rotateMix = 1, translateMix = 1, scaleMix = 1, shearMix = 1;
    float offsetRotation = 0, offsetX = 0, offsetY = 0;
    float offsetScaleX = 0, offsetScaleY = 0, offsetShearY = 0;
    bool relative = false;
    bool local = false;
};

struct PathConstraintData {
    std::string name;
    int order = 0;
    std::vector<BoneData*> bones;
    SlotData* target = nullptr;
    PositionMode positionMode = PositionMode::Percent;
    SpacingMode spacingMode = SpacingMode::Length;
    RotateMode rotateMode = RotateMode::Tangent;
    float offsetRotation = 0;
    float position = 0, spacing = 0;
    float rotateMix = 1, translateMix = 1;
};

class SkeletonData
{
public:
    SkeletonData();
    ~SkeletonData();
    SkeletonData(const SkeletonData&) = delete;
    SkeletonData& operator=(const SkeletonData&) = delete;

    // Parents come before their children.
    std::vector<std::unique_ptr<BoneData>> bones;
    // In set-up draw order.
    std::vector<std::unique_ptr<SlotData>> slots;
    std::vector<std::unique_ptr<Skin>> skins;
    // The skin named "default", also in skins; null when the file has none.
    Skin* defaultSkin = nullptr;
    std::vector<std::unique_ptr<EventData>> events;
    std::vector<std::unique_ptr<Animation>> animations;
    std::vector<std::unique_ptr<IkConstraintData>> ikConstraints;
    std::vector<std::unique_ptr<TransformConstraintData>> transformConstraints;
    std::vector<std::unique_ptr<PathConstraintData>> pathConstraints;
    std::string version;
    std::string hash;
    float width = 0, height = 0;

    // Each finds by exact name: null, or -1 for an index, when there is none.
    BoneData* FindBone(std::string_view name) const;
    int FindBoneIndex(std::string_view name) const;
    SlotData* FindSlot(std::string_view name) const;
    int FindSlotIndex(std::string_view name) const;
    Skin* FindSkin(std::string_view name) const;
    EventData* FindEvent(std::string_view name) const;
    Animation* FindAnimation(std::string_view name) const;
    IkConstraintData* FindIkConstraint(std::string_view name) const;
    TransformConstraintData* FindTransformConstraint(std::string_view name) const;
    PathConstraintData* FindPathConstraint(std::string_view name) const;
};
}
