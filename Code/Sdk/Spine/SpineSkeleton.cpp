// Bones, slots and the skeleton: world transforms from local ones, the update order of bones and
// constraints, and skins and attachments as the skeleton sees them.
#include "Sdk/Spine/SpineSkeleton.h"

#include "Sdk/Spine/SpineMath.h"
#include "Sdk/Spine/SpineSkin.h"

#include <algorithm>
#include <cmath>

namespace Spine
{
// Sets only the local pose. The parent's list of children is filled by the Skeleton constructor,
// and the world transform waits for the first world update.
Bone::Bone(const BoneData& boneData, Skeleton& owner, Bone* parentBone)
    : data(boneData), skeleton(owner), parent(parentBone)
{
    SetToSetupPose();
}

// Called through the update cache. It starts again from the local pose, so it overwrites whatever
// a constraint wrote to this bone earlier in the pass.
void Bone::Update()
{
    UpdateWorldTransform();
}

void Bone::UpdateWorldTransform()
{
    UpdateWorldTransformWith(x, y, rotation, scaleX, scaleY, shearX, shearY);
}

// Records the given pose as the applied one, then builds the world matrix a, b, c, d and the world
// position from it. The local fields x to shearY are left alone, so a caller can pass an altered
// pose without losing the one set on the bone. The parent's world transform must already be up to
// date.
void Bone::UpdateWorldTransformWith(float lx, float ly, float lrotation, float lscaleX, float lscaleY,
                                    float lshearX, float lshearY)
{
    ax = lx;
    ay = ly;
    arotation = lrotation;
    ascaleX = lscaleX;
    ascaleY = lscaleY;
    ashearX = lshearX;
    ashearY = lshearY;
    appliedValid = true;

    const bool flipX = skeleton.flipX, flipY = skeleton.flipY;
    const float rotationY = lrotation + 90 + lshearY;
    // The local matrix: x axis turned by rotation + shearX, y axis by rotation + 90 + shearY.
    float la = CosDeg(lrotation + lshearX) * lscaleX, lb = CosDeg(rotationY) * lscaleY;
    float lc = SinDeg(lrotation + lshearX) * lscaleX, ld = SinDeg(rotationY) * lscaleY;

    if (!parent) {
        // The skeleton's flips and position act as the root's parent.
        if (flipX) {
            // The flip comes before the skeleton's position is added, so the skeleton itself stays
            // put: a root at x = 10 in a skeleton at x = 100 lands at -10 + 100 = 90.
            lx = -lx;
            la = -la;
            lb = -lb;
        }
        if (flipY) {
            ly = -ly;
            lc = -lc;
            ld = -ld;
        }
        a = la;
        b = lb;
        c = lc;
        d = ld;
        worldX = lx + skeleton.x;
        worldY = ly + skeleton.y;
        return;
    }

    float pa = parent->a, pb = parent->b, pc = parent->c, pd = parent->d;
    // The position goes through the whole parent matrix in every mode; the modes below differ only
    // in what a, b, c and d inherit.
    worldX = pa * lx + pb * ly + parent->worldX;
    worldY = pc * lx + pd * ly + parent->worldY;

    switch (data.transformMode) {
    case TransformMode::Normal:
        // The parent's matrix already carries the skeleton's flips, handed down from the root, so
        // this case returns before they could be applied a second time.
        a = pa * la + pb * lc;
        b = pa * lb + pb * ld;
        c = pc * la + pd * lc;
        d = pc * lb + pd * ld;
        return;
    case TransformMode::OnlyTranslation:
        // Nothing of the parent's matrix is used, so the flips it carried are lost and must be put
        // back after the switch.
        a = la;
        b = lb;
        c = lc;
        d = ld;
        break;
    case TransformMode::NoRotationOrReflection: {
        // Keep the parent's scale along its own x axis and its area, without its turn or mirror.
        float s = pa * pa + pc * pc;
        float parentRotation;
        if (s > 0.0001f) {
            // Rebuilds the parent's y axis at a right angle to its x axis. For an unturned parent
            // scaled 2 by 3, s goes from 4 to 6 / 4 = 1.5 and pd becomes 2 * 1.5 = 3. The absolute
            // value is what drops the mirroring.
            s = std::fabs(pa * pd - pb * pc) / s;
            pb = pc * s;
            pd = pa * s;
            parentRotation = std::atan2(pc, pa) * kRadDeg;
        } else {
            pa = 0;
            pc = 0;
            parentRotation = 90 - std::atan2(pd, pb) * kRadDeg;
        }
        // Taking the parent's turn off here cancels the turn still held in pa and pc. With a
        // parent at 90 degrees and a local rotation of 0, rx is -90 and the product comes out as a
        // = 1, c = 0: no turn.
        const float rx = lrotation + lshearX - parentRotation;
        const float ry = lrotation + lshearY - parentRotation + 90;
        la = CosDeg(rx) * lscaleX;
        lb = CosDeg(ry) * lscaleY;
        lc = SinDeg(rx) * lscaleX;
        ld = SinDeg(ry) * lscaleY;
        a = pa * la - pb * lc;
        b = pa * lb - pb * ld;
        c = pc * la + pd * lc;
        d = pc * lb + pd * ld;
        break;
    }
    case TransformMode::NoScale:
    case TransformMode::NoScaleOrReflection: {
        // The parent's turn of this bone's direction, normalised to unit length.
        const float cosine = CosDeg(lrotation), sine = SinDeg(lrotation);
        float za = pa * cosine + pb * sine;
        float zc = pc * cosine + pd * sine;
        float length = std::sqrt(za * za + zc * zc);
        if (length > 0.00001f) {
            za /= length;
            zc /= length;
        }
        // Measured again because an axis too short to normalise keeps its tiny length; the y axis
        // built below then gets the same length instead of jumping to 1.
        length = std::sqrt(za * za + zc * zc);
        // The y axis is made afresh, a quarter turn on from the x axis, so neither scale nor skew
        // from the parent gets into it.
        const float turn = kPi / 2 + std::atan2(zc, za);
        float zb = std::cos(turn) * length;
        float zd = std::sin(turn) * length;
        // NoScale takes mirroring from the parent's determinant, which includes the skeleton's
        // flips. The other mode looks at the flips alone: one flip mirrors, while both together
        // are just a half turn.
        const bool mirrored =
            data.transformMode == TransformMode::NoScale ? pa * pd - pb * pc < 0 : flipX != flipY;
        if (mirrored) {
            zb = -zb;
            zd = -zd;
        }
        // Only shear and scale are left to apply, as the local rotation is already in za and zc.
        la = CosDeg(lshearX) * lscaleX;
        lb = CosDeg(90 + lshearY) * lscaleY;
        lc = SinDeg(lshearX) * lscaleX;
        ld = SinDeg(90 + lshearY) * lscaleY;
        a = za * la + zb * lc;
        b = za * lb + zb * ld;
        c = zc * la + zd * lc;
        d = zc * lb + zd * ld;
        return;
    }
    }
    // The modes that drop the parent's mirroring still honour the skeleton's.
    if (flipX) {
        a = -a;
        b = -b;
    }
    if (flipY) {
        c = -c;
        d = -d;
    }
}

// Resets the local pose only; the applied and world values stay as they were until the next world
// update.
void Bone::SetToSetupPose()
{
    x = data.x;
    y = data.y;
    rotation = data.rotation;
    scaleX = data.scaleX;
    scaleY = data.scaleY;
    shearX = data.shearX;
    shearY = data.shearY;
}

// The angle of the world x axis, which is the matrix column (a, c).
float Bone::GetWorldRotationX() const
{
    return std::atan2(c, a) * kRadDeg;
}

// The angle of the world y axis, the column (b, d), so an unturned and unsheared bone gives 90
// rather than 0.
float Bone::GetWorldRotationY() const
{
    return std::atan2(d, b) * kRadDeg;
}

// The length of the axis, so never negative: a mirrored bone reads the same as an unmirrored one.
float Bone::GetWorldScaleX() const
{
    return std::sqrt(a * a + c * c);
}

float Bone::GetWorldScaleY() const
{
    return std::sqrt(b * b + d * d);
}

// Works backwards from the world transform to the applied pose, for use after the world matrix was
// changed directly, as RotateWorld does. It solves against the parent's full matrix and takes no
// account of transformMode.
void Bone::UpdateAppliedTransform()
{
    appliedValid = true;
    float pa, pb, pc, pd, px, py;
    if (parent) {
        pa = parent->a;
        pb = parent->b;
        pc = parent->c;
        pd = parent->d;
        px = parent->worldX;
        py = parent->worldY;
    } else {
        pa = skeleton.flipX ? -1.f : 1.f;
        pb = 0;
        pc = 0;
        pd = skeleton.flipY ? -1.f : 1.f;
        px = skeleton.x;
        py = skeleton.y;
    }
    const float det = pa * pd - pb * pc;
    // A parent squashed flat has no inverse; zero in its place gives a zero position instead of
    // infinities.
    const float inverse = det != 0 ? 1 / det : 0;
    const float dx = worldX - px, dy = worldY - py;
    ax = (dx * pd - dy * pb) * inverse;
    ay = (dy * pa - dx * pc) * inverse;
    // This bone's matrix in its parent's space.
    const float ia = pd * inverse, ib = pb * inverse, ic = pc * inverse, id = pa * inverse;
    const float ra = ia * a - ib * c, rb = ia * b - ib * d;
    const float rc = id * c - ic * a, rd = id * d - ic * b;
    // Many pairs of rotation and shear x give the same matrix. Fixing shear x at 0 picks one, with
    // the whole turn of the x axis in arotation and any skew in ashearY.
    ashearX = 0;
    ascaleX = std::sqrt(ra * ra + rc * rc);
    if (ascaleX > 0.0001f) {
        // A negative determinant is a mirrored y axis: a negative scale y, not a half turn of shear.
        const float sign = ra * rd - rb * rc < 0 ? -1.f : 1.f;
        // For ra = 1, rd = -1 and zeros elsewhere the determinant is -1, giving scale y -1 and
        // shear y 0.
        ascaleY = std::sqrt(rb * rb + rd * rd) * sign;
        ashearY = std::atan2(-(ra * rb + rc * rd) * sign, (ra * rd - rb * rc) * sign) * kRadDeg;
        arotation = std::atan2(rc, ra) * kRadDeg;
    } else {
        ascaleX = 0;
        ascaleY = std::sqrt(rb * rb + rd * rd);
        ashearY = 0;
        arotation = 90 - std::atan2(rd, rb) * kRadDeg;
    }
}

// Into this bone's own space, not its parent's; the reverse of LocalToWorld. For a bone at (100,
// 50) turned by 90 degrees, the point (100, 60) becomes (10, 0). A matrix with no inverse gives
// (0, 0).
void Bone::WorldToLocal(float inWorldX, float inWorldY, float& localX, float& localY) const
{
    const float det = a * d - b * c;
    const float inverse = det != 0 ? 1 / det : 0;
    const float dx = inWorldX - worldX, dy = inWorldY - worldY;
    localX = (dx * d - dy * b) * inverse;
    localY = (dy * a - dx * c) * inverse;
}

void Bone::LocalToWorld(float localX, float localY, float& outWorldX, float& outWorldY) const
{
    outWorldX = localX * a + localY * b + worldX;
    outWorldY = localX * c + localY * d + worldY;
}

// The inverse matrix gives the direction relative to the bone's x axis; adding rotation - shearX
// makes it comparable with the rotation field. For an unflipped root with rotation 30 and no
// shear, a world angle of 90 gives 60 + 30 = 90.
float Bone::WorldToLocalRotation(float worldRotation) const
{
    const float sine = SinDeg(worldRotation), cosine = CosDeg(worldRotation);
    return std::atan2(a * sine - c * cosine, d * cosine - b * sine) * kRadDeg + rotation - shearX;
}

float Bone::LocalToWorldRotation(float localRotation) const
{
    // Undoes the offset WorldToLocalRotation adds, leaving an angle relative to the bone itself
    // that its matrix can turn into a world direction.
    localRotation -= rotation - shearX;
    const float sine = SinDeg(localRotation), cosine = CosDeg(localRotation);
    return std::atan2(cosine * c + sine * d, cosine * a + sine * b) * kRadDeg;
}

// Turns the matrix about the bone's own origin, so worldX and worldY stay the same. Children are
// not touched and must be updated afterwards to follow.
void Bone::RotateWorld(float degrees)
{
    const float cosine = CosDeg(degrees), sine = SinDeg(degrees);
    const float na = cosine * a - sine * c, nb = cosine * b - sine * d;
    const float nc = sine * a + cosine * c, nd = sine * b + cosine * d;
    a = na;
    b = nb;
    c = nc;
    d = nd;
    // The applied pose no longer matches the matrix; UpdateAppliedTransform recomputes it and sets
    // the flag again.
    appliedValid = false;
}

Slot::Slot(const SlotData& slotData, Bone& slotBone) : data(slotData), bone(slotBone)
{
    SetToSetupPose();
}

// Setting the attachment already shown changes nothing, so its time runs on and its deform is
// kept. A different one restarts the time and drops the deform, which belonged to the old
// attachment.
void Slot::SetAttachment(AttachmentPtr attachment)
{
    if (attachment == m_Attachment)
        return;
    m_Attachment = std::move(attachment);
    m_AttachmentTime = bone.skeleton.time;
    deform.clear();
}

float Slot::GetAttachmentTime() const
{
    return bone.skeleton.time - m_AttachmentTime;
}

void Slot::SetAttachmentTime(float attachmentTime)
{
    // What is stored is the start moment, not the age. At skeleton time 12, an attachment time of
    // 2 stores 10, and GetAttachmentTime then grows with the skeleton's time.
    m_AttachmentTime = bone.skeleton.time - attachmentTime;
}

void Slot::SetToSetupPose()
{
    color = data.color;
    darkColor = data.darkColor;
    hasDarkColor = data.hasDarkColor;
    // Restarts the attachment time even when the set-up attachment is already shown.
    m_Attachment = nullptr;
    deform.clear();
    // The lookup goes through the skeleton, so the current skin decides which attachment the name
    // means. When none is found the slot stays empty.
    if (!data.attachmentName.empty())
        SetAttachment(bone.skeleton.GetAttachment(data.index, data.attachmentName));
}

// The order matters: slots refer to bones, constraints are given a skeleton that already has both,
// and UpdateCache needs everything in place.
Skeleton::Skeleton(const SkeletonData& skeletonData) : m_Data(skeletonData)
{
    bones.reserve(m_Data.bones.size());
    for (const auto& boneData : m_Data.bones) {
        // Works only because parents come first in the data and each bone's index equals its
        // position there; a parent listed later would not exist yet.
        Bone* parent = boneData->parent ? bones[static_cast<size_t>(boneData->parent->index)].get() : nullptr;
        bones.push_back(std::make_unique<Bone>(*boneData, *this, parent));
        if (parent)
            parent->children.push_back(bones.back().get());
    }
    slots.reserve(m_Data.slots.size());
    for (const auto& slotData : m_Data.slots) {
        Bone& bone = *bones[static_cast<size_t>(slotData->boneData->index)];
        slots.push_back(std::make_unique<Slot>(*slotData, bone));
        // drawOrder only points at the slots, which the slots vector owns.
        drawOrder.push_back(slots.back().get());
    }
    for (const auto& constraint : m_Data.ikConstraints)
        ikConstraints.push_back(std::make_unique<IkConstraint>(*constraint, *this));
    for (const auto& constraint : m_Data.transformConstraints)
        transformConstraints.push_back(std::make_unique<TransformConstraint>(*constraint, *this));
    for (const auto& constraint : m_Data.pathConstraints)
        pathConstraints.push_back(std::make_unique<PathConstraint>(*constraint, *this));
    UpdateCache();
}

Skeleton::~Skeleton() = default;

namespace
{
// Builds the update order: a bone after its parent, a constraint after what it reads, and the
// bones a constraint moves again after it.
class CacheBuilder
{
public:
    CacheBuilder(Skeleton& skeleton, std::vector<Updatable*>& cache, std::vector<Bone*>& reset)
        : m_Skeleton(skeleton), m_Cache(cache), m_Reset(reset)
    {}

    // Adds the bone after all its ancestors. The sorted flag means its world transform is current
    // at this point of the order, so asking again adds nothing.
    void SortBone(Bone* bone)
    {
        if (bone->sorted)
            return;
        if (bone->parent)
            SortBone(bone->parent);
        bone->sorted = true;
        m_Cache.push_back(bone);
    }

    // Marks the bones and their descendants as out of date, so that a later SortBone adds them to
    // the cache again. Below an unsorted bone there is nothing to clear, which is why the walk
    // stops there.
    static void SortReset(const std::vector<Bone*>& bones)
    {
        for (Bone* bone : bones) {
            if (bone->sorted)
                SortReset(bone->children);
            bone->sorted = false;
        }
    }

    // Take a chain root, upper, lower, hand, with the target under root and IK on upper and lower.
    // The cache becomes root, target, upper, constraint, hand, while lower goes to the reset list
    // because the constraint works it out itself.
    void Sort(IkConstraint& constraint)
    {
        SortBone(constraint.target);
        Bone* parent = constraint.bones.front();
        SortBone(parent);
        if (constraint.bones.size() > 1) {
            Bone* child = constraint.bones.back();
            if (!InCache(child))
                m_Reset.push_back(child);
        }
        m_Cache.push_back(&constraint);
        SortReset(parent->children);
        // The constraint leaves its last bone in final position. Left unsorted, the bone would be
        // added after the constraint and its Update would undo the result.
        constraint.bones.back()->sorted = true;
    }

    void Sort(TransformConstraint& constraint)
    {
        SortBone(constraint.target);
        if (constraint.data.local) {
            // A local constraint works on applied values, so only the parents need a world
            // transform first. A bone not yet in the cache has no Update to fill those values in,
            // hence the reset list.
            for (Bone* child : constraint.bones) {
                if (child->parent)
                    SortBone(child->parent);
                if (!InCache(child))
                    m_Reset.push_back(child);
            }
        } else {
            for (Bone* bone : constraint.bones)
                SortBone(bone);
        }
        m_Cache.push_back(&constraint);
        // All the resets come before all the marks: if one constrained bone is a descendant of
        // another, resetting after marking would clear its flag and it would be updated over the
        // constraint's result.
        for (Bone* bone : constraint.bones)
            SortReset(bone->children);
        for (Bone* bone : constraint.bones)
            bone->sorted = true;
    }

    void Sort(PathConstraint& constraint)
    {
        Slot& slot = *constraint.target;
        const int slotIndex = slot.data.index;
        const Skin* skin = m_Skeleton.GetSkin();
        const SkeletonData& data = m_Skeleton.GetData();
        if (skin)
            SortPathAttachments(*skin, slotIndex, slot.bone);
        if (data.defaultSkin && data.defaultSkin != skin)
            SortPathAttachments(*data.defaultSkin, slotIndex, slot.bone);
        // SetSkin does not rebuild the cache, so the bones of this slot's paths in every skin of
        // the data are placed ahead of the constraint. Skins covered twice cost only time, since
        // SortBone skips sorted bones.
        for (const auto& other : data.skins)
            SortPathAttachments(*other, slotIndex, slot.bone);
        SortPathAttachment(slot.GetAttachment(), slot.bone);
        for (Bone* bone : constraint.bones)
            SortBone(bone);
        m_Cache.push_back(&constraint);
        for (Bone* bone : constraint.bones)
            SortReset(bone->children);
        for (Bone* bone : constraint.bones)
            bone->sorted = true;
    }

private:
    // Asks whether the bone was ever added, which sorted cannot tell: SortReset clears that flag
    // on bones that stay in the cache.
    bool InCache(const Bone* bone) const
    {
        return std::find(m_Cache.begin(), m_Cache.end(), bone) != m_Cache.end();
    }

    void SortPathAttachments(const Skin& skin, int slotIndex, Bone& slotBone)
    {
        for (const Skin::Entry& entry : skin.GetEntries())
            if (entry.slotIndex == slotIndex)
                SortPathAttachment(entry.attachment.get(), slotBone);
    }

    // The path's vertices are read in world space, so every bone they hang on comes first.
    void SortPathAttachment(const Attachment* attachment, Bone& slotBone)
    {
        if (!attachment || attachment->GetType() != AttachmentType::Path)
            return;
        const auto& pathBones = static_cast<const PathAttachment*>(attachment)->bones;
        // A path without bone weights moves with its slot's bone alone.
        if (pathBones.empty()) {
            SortBone(&slotBone);
            return;
        }
        // The list holds, for each vertex, a count and then that many bone indices. In {2, 4, 7,
        // 1, 4} the first vertex hangs on bones 4 and 7 and the second on bone 4. The end is
        // clamped so that a count running past the list stops at its last entry.
        for (size_t i = 0; i < pathBones.size();) {
            const size_t count = static_cast<size_t>(pathBones[i++]);
            for (size_t end = std::min(i + count, pathBones.size()); i < end; ++i) {
                const int boneIndex = pathBones[i];
                if (boneIndex >= 0 && static_cast<size_t>(boneIndex) < m_Skeleton.bones.size())
                    SortBone(m_Skeleton.bones[static_cast<size_t>(boneIndex)].get());
            }
        }
    }

    Skeleton& m_Skeleton;
    std::vector<Updatable*>& m_Cache;
    std::vector<Bone*>& m_Reset;
};
}

// Must run again whenever bones or constraints are added, removed or reordered, since the cache
// holds plain pointers in a fixed order.
void Skeleton::UpdateCache()
{
    m_UpdateCache.clear();
    m_UpdateCacheReset.clear();
    for (auto& bone : bones)
        bone->sorted = false;

    CacheBuilder builder(*this, m_UpdateCache, m_UpdateCacheReset);
    // Constraints go by their order across the three kinds; equal orders keep IK, transform,
    // path. Sorting rather than counting up keeps constraints whose orders leave gaps.
    struct Entry
    {
        int order;
        int kind;
        size_t index;
    };
    std::vector<Entry> order;
    for (size_t i = 0; i < ikConstraints.size(); ++i)
        order.push_back({ikConstraints[i]->data.order, 0, i});
    for (size_t i = 0; i < transformConstraints.size(); ++i)
        order.push_back({transformConstraints[i]->data.order, 1, i});
    for (size_t i = 0; i < pathConstraints.size(); ++i)
        order.push_back({pathConstraints[i]->data.order, 2, i});
    std::stable_sort(order.begin(), order.end(),
                     [](const Entry& a, const Entry& b) { return a.order < b.order; });
    for (const Entry& entry : order) {
        if (entry.kind == 0)
            builder.Sort(*ikConstraints[entry.index]);
        else if (entry.kind == 1)
            builder.Sort(*transformConstraints[entry.index]);
        else
            builder.Sort(*pathConstraints[entry.index]);
    }
    // Adds the bones no constraint needed, and those whose ancestors a constraint moved, so that
    // they follow the result.
    for (auto& bone : bones)
        builder.SortBone(bone.get());
}

void Skeleton::UpdateWorldTransform()
{
    // Bones a constraint reads before they are updated start from their local pose.
    for (Bone* bone : m_UpdateCacheReset) {
        bone->ax = bone->x;
        bone->ay = bone->y;
        bone->arotation = bone->rotation;
        bone->ascaleX = bone->scaleX;
        bone->ascaleY = bone->scaleY;
        bone->ashearX = bone->shearX;
        bone->ashearY = bone->shearY;
        bone->appliedValid = true;
    }
    // One pass is enough because the cache order already puts everything after what it depends on;
    // a bone may appear more than once, before and after a constraint.
    for (Updatable* updatable : m_UpdateCache)
        updatable->Update();
}

void Skeleton::SetToSetupPose()
{
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

// Covers the constraints' mixes and settings as well as the bones. World transforms are not
// recomputed here.
void Skeleton::SetBonesToSetupPose()
{
    for (auto& bone : bones)
        bone->SetToSetupPose();
    for (auto& constraint : ikConstraints) {
        constraint->bendDirection = constraint->data.bendDirection;
        constraint->mix = constraint->data.mix;
    }
    for (auto& constraint : transformConstraints) {
        constraint->rotateMix = constraint->data.rotateMix;
        constraint->translateMix = constraint->data.translateMix;
        constraint->scaleMix = constraint->data.scaleMix;
        constraint->shearMix = constraint->data.shearMix;
    }
    for (auto& constraint : pathConstraints) {
        constraint->position = constraint->data.position;
        constraint->spacing = constraint->data.spacing;
        constraint->rotateMix = constraint->data.rotateMix;
        constraint->translateMix = constraint->data.translateMix;
    }
}

// Also puts the draw order back to that of the data, undoing any reordering.
void Skeleton::SetSlotsToSetupPose()
{
    drawOrder.clear();
    for (auto& slot : slots) {
        drawOrder.push_back(slot.get());
        slot->SetToSetupPose();
    }
}

Bone* Skeleton::FindBone(std::string_view name) const
{
    const int index = FindBoneIndex(name);
    return index >= 0 ? bones[static_cast<size_t>(index)].get() : nullptr;
}

int Skeleton::FindBoneIndex(std::string_view name) const
{
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i]->data.name == name)
            return static_cast<int>(i);
    return -1;
}

Slot* Skeleton::FindSlot(std::string_view name) const
{
    const int index = FindSlotIndex(name);
    return index >= 0 ? slots[static_cast<size_t>(index)].get() : nullptr;
}

int Skeleton::FindSlotIndex(std::string_view name) const
{
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i]->data.name == name)
            return static_cast<int>(i);
    return -1;
}

namespace
{
template <typename T>
T* FindConstraint(const std::vector<std::unique_ptr<T>>& constraints, std::string_view name)
{
    for (const auto& constraint : constraints)
        if (constraint->data.name == name)
            return constraint.get();
    return nullptr;
}
}

IkConstraint* Skeleton::FindIkConstraint(std::string_view name) const
{
    return FindConstraint(ikConstraints, name);
}

TransformConstraint* Skeleton::FindTransformConstraint(std::string_view name) const
{
    return FindConstraint(transformConstraints, name);
}

PathConstraint* Skeleton::FindPathConstraint(std::string_view name) const
{
    return FindConstraint(pathConstraints, name);
}

// With an earlier skin, the new one takes over through AttachAll; with none, slots get their
// set-up attachments from the new skin where it has them, and otherwise keep what they show. A
// null skin changes no slot, only later lookups.
void Skeleton::SetSkin(const Skin* skin)
{
    if (skin) {
        if (m_Skin) {
            skin->AttachAll(*this, *m_Skin);
        } else {
            for (size_t i = 0; i < slots.size(); ++i) {
                Slot& slot = *slots[i];
                if (slot.data.attachmentName.empty())
                    continue;
                const AttachmentPtr* attachment =
                    skin->FindAttachment(static_cast<int>(i), slot.data.attachmentName);
                if (attachment && *attachment)
                    slot.SetAttachment(*attachment);
            }
        }
    }
    // Assigned last, because AttachAll above needs the old skin to compare with.
    m_Skin = skin;
}

// An unknown name returns false and leaves the current skin in place.
bool Skeleton::SetSkin(std::string_view name)
{
    const Skin* skin = m_Data.FindSkin(name);
    if (!skin)
        return false;
    SetSkin(skin);
    return true;
}

// The current skin goes first and the default skin fills the gaps, so a skin need hold only what
// differs. An empty name, or one found in neither, gives null.
AttachmentPtr Skeleton::GetAttachment(int slotIndex, std::string_view name) const
{
    if (name.empty())
        return nullptr;
    if (m_Skin) {
        const AttachmentPtr* found = m_Skin->FindAttachment(slotIndex, name);
        if (found && *found)
            return *found;
    }
    if (m_Data.defaultSkin && m_Data.defaultSkin != m_Skin) {
        const AttachmentPtr* found = m_Data.defaultSkin->FindAttachment(slotIndex, name);
        if (found && *found)
            return *found;
    }
    return nullptr;
}

AttachmentPtr Skeleton::GetAttachment(std::string_view slotName, std::string_view name) const
{
    const int slotIndex = FindSlotIndex(slotName);
    return slotIndex >= 0 ? GetAttachment(slotIndex, name) : nullptr;
}

// An empty name clears the slot and counts as success. An unknown slot or attachment returns
// false, with the slot still showing what it had.
bool Skeleton::SetAttachment(std::string_view slotName, std::string_view attachmentName)
{
    const int slotIndex = FindSlotIndex(slotName);
    if (slotIndex < 0)
        return false;
    Slot& slot = *slots[static_cast<size_t>(slotIndex)];
    if (attachmentName.empty()) {
        slot.SetAttachment(nullptr);
        return true;
    }
    AttachmentPtr attachment = GetAttachment(slotIndex, attachmentName);
    if (!attachment)
        return false;
    slot.SetAttachment(std::move(attachment));
    return true;
}
}
