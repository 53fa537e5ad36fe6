// A posed skeleton: bones with local and world transforms, slots with their colour and attachment,
// constraints, the draw order and the current skin. Made from shared skeleton data.
#pragma once

#include "Sdk/Spine/SpineAttachment.h"
#include "Sdk/Spine/SpineData.h"

#include <memory>
#include <string_view>
#include <vector>

namespace Spine
{
class Skeleton;
class Skin;

// One step of the skeleton's world-transform update.
class Updatable
{
public:
    virtual ~Updatable() = default;
    virtual void Update() = 0;
};

class Bone : public Updatable
{
public:
    Bone(const BoneData& data, Skeleton& skeleton, Bone* parent);

    const BoneData& data;
    Skeleton& skeleton;
    Bone* parent;
    std::vector<Bone*> children;
    // Local transform.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    // The local transform the world transform was last made from.
    float ax = 0, ay = 0, arotation = 0, ascaleX = 1, ascaleY = 1, ashearX = 0, ashearY = 0;
    bool appliedValid = false;
    // World transform: the 2x2 matrix a b / c d and the world position.
    float a = 1, b = 0, worldX = 0;
    float c = 0, d = 1, worldY = 0;
    // Set while the update cache is built.
    bool sorted = false;

    // UpdateWorldTransform.
    void Update() override;
    // From the local transform.
    void UpdateWorldTransform();
    // From the given local transform, which becomes the applied one; honours the transform mode
    // and the skeleton's flips.
    void UpdateWorldTransformWith(float x, float y, float rotation, float scaleX, float scaleY, float shearX,
                                  float shearY);
    void SetToSetupPose();

    // Degrees.
    float GetWorldRotationX() const;
    float GetWorldRotationY() const;
    float GetWorldScaleX() const;
    float GetWorldScaleY() const;
    // Recomputes the applied transform from the world transform (after constraints moved it).
    void UpdateAppliedTransform();
    void WorldToLocal(float worldX, float worldY, float& localX, float& localY) const;
    void LocalToWorld(float localX, float localY, float& worldX, float& worldY) const;
    float WorldToLocalRotation(float worldRotation) const;
    float LocalToWorldRotation(float localRotation) const;
    // Turns the world transform by degrees.
    void RotateWorld(float degrees);
};

class Slot
{
public:
    Slot(const SlotData& data, Bone& bone);

    const SlotData& data;
    Bone& bone;
    Color color;
    Color darkColor{0, 0, 0, 0};
    bool hasDarkColor = false;
    // Deformed vertices of the current (vertex) attachment; empty for none. Cleared whenever the
    // attachment changes.
    std::vector<float> deform;

    Attachment* GetAttachment() const { return m_Attachment.get(); }
    // Nothing when it is the current one; else also restarts the attachment time and clears deform.
    void SetAttachment(AttachmentPtr attachment);
    // Seconds the current attachment has been shown (skeleton time based).
    float GetAttachmentTime() const;
    void SetAttachmentTime(float time);
    // Set-up colour and attachment.
    void SetToSetupPose();

private:
    AttachmentPtr m_Attachment;
    float m_AttachmentTime = 0;
};

class IkConstraint : public Updatable
{
public:
    IkConstraint(const IkConstraintData& data, Skeleton& skeleton);

    const IkConstraintData& data;
    std::vector<Bone*> bones;
    Bone* target;
    int bendDirection;
    float mix;

    void Update() override;
    static void Apply(Bone& bone, float targetX, float targetY, float alpha);
    static void Apply(Bone& parent, Bone& child, float targetX, float targetY, int bendDirection, float alpha);
};

class TransformConstraint : public Updatable
{
public:
    TransformConstraint(const TransformConstraintData& data, Skeleton& skeleton);

    const TransformConstraintData& data;
    std::vector<Bone*> bones;
    Bone* target;
    float rotateMix, translateMix, scaleMix, shearMix;

    void Update() override;
};

class PathConstraint : public Updatable
{
public:
    PathConstraint(const PathConstraintData& data, Skeleton& skeleton);

    const PathConstraintData& data;
    std::vector<Bone*> bones;
    Slot* target;
    float position, spacing, rotateMix, translateMix;

    void Update() override;

private:
    // Fills m_Positions with x, y, angle per space; false when the path has no length.
    bool ComputePositions(const PathAttachment& path, bool tangents);

    std::vector<float> m_Spaces, m_Positions, m_World, m_Curves, m_Lengths, m_Segments;
};

class Skeleton
{
public:
    explicit Skeleton(const SkeletonData& data);
    ~Skeleton();
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const SkeletonData& GetData() const { return m_Data; }

    std::vector<std::unique_ptr<Bone>> bones;
    std::vector<std::unique_ptr<Slot>> slots;
    // Slots in the order they are drawn.
    std::vector<Slot*> drawOrder;
    std::vector<std::unique_ptr<IkConstraint>> ikConstraints;
    std::vector<std::unique_ptr<TransformConstraint>> transformConstraints;
    std::vector<std::unique_ptr<PathConstraint>> pathConstraints;
    Color color;
    // Seconds, advanced by Update; attachment times are measured on it.
    float time = 0;
    bool flipX = false, flipY = false;
    float x = 0, y = 0;

    // Orders bones and constraints for UpdateWorldTransform; call after changing constraints or
    // the skin's path attachments. The constructor calls it.
    void UpdateCache();
    void UpdateWorldTransform();
    void SetToSetupPose();
    void SetBonesToSetupPose();
    void SetSlotsToSetupPose();

    Bone* GetRootBone() const { return bones.empty() ? nullptr : bones.front().get(); }
    Bone* FindBone(std::string_view name) const;
    int FindBoneIndex(std::string_view name) const;
    Slot* FindSlot(std::string_view name) const;
    int FindSlotIndex(std::string_view name) const;
    IkConstraint* FindIkConstraint(std::string_view name) const;
    TransformConstraint* FindTransformConstraint(std::string_view name) const;
    PathConstraint* FindPathConstraint(std::string_view name) const;

    const Skin* GetSkin() const { return m_Skin; }
    // Null removes the skin. Without a current skin, every slot gets the new skin's attachment
    // for its set-up attachment name; with one, Skin::AttachAll.
    void SetSkin(const Skin* skin);
    // False, changing nothing, when the data has no skin of that name.
    bool SetSkin(std::string_view name);
    // From the current skin, else from the data's default skin; null when neither has it.
    AttachmentPtr GetAttachment(int slotIndex, std::string_view name) const;
    AttachmentPtr GetAttachment(std::string_view slotName, std::string_view name) const;
    // An empty name clears the slot's attachment; false when the slot or attachment is unknown.
    bool SetAttachment(std::string_view slotName, std::string_view attachmentName);

    void Update(float delta) { time += delta; }

private:
    const SkeletonData& m_Data;
    const Skin* m_Skin = nullptr;
    std::vector<Updatable*> m_UpdateCache;
    std::vector<Bone*> m_UpdateCacheReset;
};
}
