// Constraints: IK (one bone aims, two bones bend to reach), transform (bones follow a target's
// world or local transform) and path (bones placed along a path attachment's cubic curves).
#include "Sdk/Spine/SpineMath.h"
#include "Sdk/Spine/SpineSkeleton.h"

#include <algorithm>
#include <cmath>

namespace Spine
{
namespace
{
// Moves bones after their world transforms are known, pulling them towards a target by a mix. The
// constructors turn data indices into the skeleton's own bones and slots, and each Update then
// reads the target's current state and rewrites its bones. IK and local transform constraints work
// on the applied local values and rebuild the world matrix from them. World transform and path
// constraints edit the matrix directly and clear appliedValid, which makes the next reader of the
// local values call UpdateAppliedTransform first. Results therefore depend on the order in which
// constraints run.
constexpr float kEpsilon = 0.00001f;

// The world frame a bone's local transform is applied in: its parent's, or for the root the
// skeleton's position and flips.
struct Frame
{
    // a, c is the frame's x axis and b, d its y axis, with x, y as origin.
    float a, b, c, d, x, y;

    explicit Frame(const Bone& bone)
    {
        if (const Bone* parent = bone.parent) {
            a = parent->a;
            b = parent->b;
            c = parent->c;
            d = parent->d;
            x = parent->worldX;
            y = parent->worldY;
        } else {
            a = bone.skeleton.flipX ? -1.f : 1.f;
            b = 0;
            c = 0;
            d = bone.skeleton.flipY ? -1.f : 1.f;
            x = bone.skeleton.x;
            y = bone.skeleton.y;
        }
    }

    // Applies the inverse of the 2x2 matrix. A frame squashed flat has no inverse and gives (0, 0)
    // rather than infinities. With a 2, d 1, b and c 0 and origin (10, 0), world (14, 3) becomes
    // (2, 3).
    void WorldToLocal(float worldX, float worldY, float& localX, float& localY) const
    {
        const float det = a * d - b * c;
        const float inverse = det != 0 ? 1 / det : 0;
        const float dx = worldX - x, dy = worldY - y;
        localX = (dx * d - dy * b) * inverse;
        localY = (dy * a - dx * c) * inverse;
    }
};

// Corrects by a single turn, which is enough for the difference of two atan2 results: 3/2 pi
// becomes -1/2 pi. Inputs beyond 3 pi either way stay out of range.
float WrapRadians(float r)
{
    if (r > kPi)
        r -= 2 * kPi;
    else if (r < -kPi)
        r += 2 * kPi;
    return r;
}

// Turns both axes in world space about the bone's origin, keeping their lengths and the angle
// between them. The old values are copied first because each is used twice.
void RotateMatrix(Bone& bone, float radians)
{
    const float cosine = std::cos(radians), sine = std::sin(radians);
    const float a = bone.a, b = bone.b, c = bone.c, d = bone.d;
    bone.a = cosine * a - sine * c;
    bone.b = cosine * b - sine * d;
    bone.c = sine * a + cosine * c;
    bone.d = sine * b + cosine * d;
}

float Cross(float ax, float ay, float bx, float by)
{
    return ax * by - ay * bx;
}
}

// Looks bones up by their data index, so the skeleton's bones must exist, in data order, before
// its constraints are built. With two bones, the data lists the parent first.
IkConstraint::IkConstraint(const IkConstraintData& constraintData, Skeleton& skeleton)
    : data(constraintData), target(skeleton.bones[static_cast<size_t>(constraintData.target->index)].get()),
      bendDirection(constraintData.bendDirection), mix(constraintData.mix)
{
    for (const BoneData* bone : data.bones)
        bones.push_back(skeleton.bones[static_cast<size_t>(bone->index)].get());
}

void IkConstraint::Update()
{
    // Any other number of bones is left alone.
    if (bones.size() == 1)
        Apply(*bones[0], target->worldX, target->worldY, mix);
    else if (bones.size() == 2)
        Apply(*bones[0], *bones[1], target->worldX, target->worldY, bendDirection, mix);
}

void IkConstraint::Apply(Bone& bone, float targetX, float targetY, float alpha)
{
    // An earlier constraint may have changed the world matrix directly, leaving the local values
    // stale.
    if (!bone.appliedValid)
        bone.UpdateAppliedTransform();
    float tx, ty;
    Frame(bone).WorldToLocal(targetX, targetY, tx, ty);
    // The angle from the bone's origin to the target, less what the bone already has. A bone at 30
    // degrees with its target at 90 must turn 60, and at mix 0.5 ends at 45.
    float turn = std::atan2(ty - bone.ay, tx - bone.ax) * kRadDeg - bone.ashearX - bone.arotation;
    // A mirrored x axis points the bone the other way.
    if (bone.ascaleX < 0)
        turn += 180;
    // alpha scales the turn, so it must be the short way round: at half mix 350 degrees would
    // swing the bone by 175, while -10 swings it by 5.
    turn = WrapDegrees(turn);
    bone.UpdateWorldTransformWith(bone.ax, bone.ay, bone.arotation + turn * alpha, bone.ascaleX, bone.ascaleY,
                                  bone.ashearX, bone.ashearY);
}

// Both bones are solved in the space the parent's local transform lives in, where the parent is
// R(parentAngle) * S(scaleX, scaleY) and the child's tip is child position + R(childAngle) * length.
void IkConstraint::Apply(Bone& parent, Bone& child, float targetX, float targetY, int bendDir, float alpha)
{
    // With no mix there is nothing to solve; the parent keeps its matrix and only the child's is
    // computed again.
    if (alpha == 0) {
        child.UpdateWorldTransform();
        return;
    }
    if (!parent.appliedValid)
        parent.UpdateAppliedTransform();
    if (!child.appliedValid)
        child.UpdateAppliedTransform();

    const float sx = parent.ascaleX, sy = parent.ascaleY;
    const float cx = child.ax, cy = child.ay;
    float tx, ty;
    Frame(parent).WorldToLocal(targetX, targetY, tx, ty);
    // From here the target is relative to the parent's origin, so its angle and distance can be
    // compared directly with those of the arm.
    tx -= parent.ax;
    ty -= parent.ay;
    const float targetAngle = std::atan2(ty, tx);
    const float reach2 = tx * tx + ty * ty;
    // The child's origin with the parent's scale but not its rotation; upper below is its distance
    // without that scale.
    const float upperX = sx * cx, upperY = sy * cy;
    const float upper = std::sqrt(cx * cx + cy * cy);
    // The sign of the child's scale is left out here, because childDirection carries it as a half
    // turn.
    const float length = std::fabs(child.data.length * child.ascaleX);
    // Where the child's tip lies, in the parent's space, for a child bone direction.
    auto tip = [&](float direction, float& x, float& y) {
        x = sx * (cx + length * std::cos(direction));
        y = sy * (cy + length * std::sin(direction));
    };
    // Which side the joint bends to, judged where the bones are seen (mirrored parents included).
    auto bendSide = [&](float direction) {
        return Cross(upperX, upperY, sx * std::cos(direction), sy * std::sin(direction)) *
               static_cast<float>(bendDir);
    };

    float parentAngle = parent.arotation * kDegRad;
    // The way the child points now, shear and mirroring included. It stays as it is when the child
    // has no length, so the child then keeps its rotation.
    float childDirection = (child.arotation + child.ashearX) * kDegRad + (child.ascaleX < 0 ? kPi : 0);
    // With the joint on the parent's origin there is no triangle to solve.
    if (upper < kEpsilon) {
        // The child turns about the parent's origin: only it moves.
        parent.UpdateWorldTransformWith(parent.ax, parent.ay, parent.arotation, sx, sy, 0, 0);
        Apply(child, targetX, targetY, alpha);
        return;
    }
    // Without a length the child's origin is the tip, so turning the parent alone has to aim it.
    if (length < kEpsilon) {
        parentAngle = targetAngle - std::atan2(upperY, upperX);
    } else if (std::fabs(std::fabs(sx) - std::fabs(sy)) <= 0.0001f) {
        // Uniform scale: the law of cosines.
        const float s = std::fabs(sx);
        // The target's distance is brought to unscaled units first. The angle found is the bend
        // away from a straight arm: with both lengths 1, scale 1 and reach2 2, the cosine is 0 and
        // the joint bends 90 degrees.
        float cosine = (reach2 / (s * s) - upper * upper - length * length) / (2 * upper * length);
        // A target out of reach would give more than 1 and one too close less than -1, both NaN in
        // acos. Clamped, the arm goes straight or folds back on itself.
        cosine = std::clamp(cosine, -1.f, 1.f);
        // A mirror on one axis swaps the visible side of the bend; on both axes it is only a half
        // turn, so the sign stays.
        const float sign = (sx < 0) != (sy < 0) ? -1.f : 1.f;
        childDirection = std::atan2(cy, cx) + std::acos(cosine) * static_cast<float>(bendDir) * sign;
        float x, y;
        tip(childDirection, x, y);
        // The tip's direction is taken with the parent unrotated; the remainder to the target's
        // angle is the parent's rotation.
        parentAngle = targetAngle - std::atan2(y, x);
    } else {
        // Non-uniform scale: the tip runs along an ellipse; search the bend's side for the
        // direction whose reach is closest to the target's, then refine between neighbours.
        constexpr int kSamples = 72;
        const float reach = std::sqrt(reach2);
        auto error = [&](float direction) {
            float x, y;
            tip(direction, x, y);
            return std::sqrt(x * x + y * y) - reach;
        };
        const float start = std::atan2(cy, cx);
        float best = start, bestError = INFINITY;
        // Steps of 5 degrees round the full circle, leaving out directions that bend to the wrong
        // side.
        for (int i = 0; i <= kSamples; ++i) {
            const float direction = start + kPi * 2 * static_cast<float>(i) / kSamples;
            if (bendSide(direction) < -kEpsilon)
                continue;
            const float e = std::fabs(error(direction));
            if (e < bestError) {
                bestError = e;
                best = direction;
            }
        }
        // Tries 2.5 degrees either side of the best sample, then halves the step each round. Only
        // a smaller error on the right side is accepted, so refining cannot worsen the result.
        float step = kPi * 2 / kSamples;
        for (int i = 0; i < 24; ++i) {
            step *= 0.5f;
            for (float candidate : {best - step, best + step}) {
                const float e = std::fabs(error(candidate));
                if (e < bestError && bendSide(candidate) >= -kEpsilon) {
                    bestError = e;
                    best = candidate;
                }
            }
        }
        childDirection = best;
        float x, y;
        tip(childDirection, x, y);
        parentAngle = targetAngle - std::atan2(y, x);
    }

    const float parentTurn = WrapDegrees(parentAngle * kRadDeg - parent.arotation);
    // The parent is written before the child, whose frame is its parent's matrix. The parent's
    // shear is set to zero, since the solve assumes rotation and scale only.
    parent.UpdateWorldTransformWith(parent.ax, parent.ay, parent.arotation + parentTurn * alpha, sx, sy, 0,
                                    0);
    // Takes back the shear and half turn that childDirection includes: a mirrored child pointing
    // at 180 degrees without shear has rotation 0.
    const float childRotation = childDirection * kRadDeg - child.ashearX - (child.ascaleX < 0 ? 180.f : 0.f);
    const float childTurn = WrapDegrees(childRotation - child.arotation);
    child.UpdateWorldTransformWith(cx, cy, child.arotation + childTurn * alpha, child.ascaleX, child.ascaleY,
                                   child.ashearX, child.ashearY);
}

TransformConstraint::TransformConstraint(const TransformConstraintData& constraintData, Skeleton& skeleton)
    : data(constraintData), target(skeleton.bones[static_cast<size_t>(constraintData.target->index)].get()),
      rotateMix(constraintData.rotateMix), translateMix(constraintData.translateMix),
      scaleMix(constraintData.scaleMix), shearMix(constraintData.shearMix)
{
    for (const BoneData* bone : data.bones)
        bones.push_back(skeleton.bones[static_cast<size_t>(bone->index)].get());
}

void TransformConstraint::Update()
{
    // Local mode blends the separate local values and rebuilds the matrix, so it returns without
    // reaching the world code.
    if (data.local) {
        if (!target->appliedValid)
            target->UpdateAppliedTransform();
        for (Bone* bone : bones) {
            if (!bone->appliedValid)
                bone->UpdateAppliedTransform();
            float rotation = bone->arotation, x = bone->ax, y = bone->ay;
            float scaleX = bone->ascaleX, scaleY = bone->ascaleY, shearY = bone->ashearY;
            // Relative adds the target's own values on top of the bone's; absolute moves the
            // bone's values towards the target's.
            if (data.relative) {
                rotation += (target->arotation + data.offsetRotation) * rotateMix;
                x += (target->ax + data.offsetX) * translateMix;
                y += (target->ay + data.offsetY) * translateMix;
                // A target scale of 1 must change nothing, hence the subtraction: 1.5 at mix 0.5
                // multiplies the bone's scale by 1.25.
                scaleX *= (target->ascaleX - 1 + data.offsetScaleX) * scaleMix + 1;
                scaleY *= (target->ascaleY - 1 + data.offsetScaleY) * scaleMix + 1;
                shearY += (target->ashearY + data.offsetShearY) * shearMix;
            } else {
                // The difference is wrapped, not the angles, so going from 170 to -170 degrees at
                // half mix turns by 10 and not by -170.
                rotation += WrapDegrees(target->arotation - rotation + data.offsetRotation) * rotateMix;
                x += (target->ax - x + data.offsetX) * translateMix;
                y += (target->ay - y + data.offsetY) * translateMix;
                scaleX += (target->ascaleX - scaleX + data.offsetScaleX) * scaleMix;
                scaleY += (target->ascaleY - scaleY + data.offsetScaleY) * scaleMix;
                shearY += WrapDegrees(target->ashearY - shearY + data.offsetShearY) * shearMix;
            }
            bone->UpdateWorldTransformWith(x, y, rotation, scaleX, scaleY, bone->ashearX, shearY);
        }
        return;
    }

    const float ta = target->a, tb = target->b, tc = target->c, td = target->d;
    // Offsets turn the other way under a mirrored target.
    const float reflect = ta * td - tb * tc > 0 ? kDegRad : -kDegRad;
    const float offsetRotation = data.offsetRotation * reflect;
    const float offsetShearY = data.offsetShearY * reflect;
    for (Bone* bone : bones) {
        bool modified = false;
        // Rotation, translation, scale and shear are applied in this order to the same matrix, so
        // the later steps read the axes as the earlier ones left them.
        if (rotateMix != 0) {
            float r = std::atan2(tc, ta) + offsetRotation;
            if (!data.relative)
                r -= std::atan2(bone->c, bone->a);
            RotateMatrix(*bone, WrapRadians(r) * rotateMix);
            modified = true;
        }
        if (translateMix != 0) {
            float wx, wy;
            // The offset is a point in the target's space, so it turns and scales with the target.
            target->LocalToWorld(data.offsetX, data.offsetY, wx, wy);
            if (data.relative) {
                bone->worldX += wx * translateMix;
                bone->worldY += wy * translateMix;
            } else {
                bone->worldX += (wx - bone->worldX) * translateMix;
                bone->worldY += (wy - bone->worldY) * translateMix;
            }
            modified = true;
        }
        if (scaleMix > 0) {
            // The length of an axis is its world scale.
            const float targetX = std::sqrt(ta * ta + tc * tc), targetY = std::sqrt(tb * tb + td * td);
            float fx, fy;
            if (data.relative) {
                fx = (targetX - 1 + data.offsetScaleX) * scaleMix + 1;
                fy = (targetY - 1 + data.offsetScaleY) * scaleMix + 1;
            } else {
                const float bx = std::sqrt(bone->a * bone->a + bone->c * bone->c);
                const float by = std::sqrt(bone->b * bone->b + bone->d * bone->d);
                // A factor on the existing axis, so its direction is kept. Length 2 towards 4 at
                // mix 0.5 gives (2 + 1) / 2 = 1.5, hence length 3. An axis of almost no length is
                // left alone, as dividing by it would blow up.
                fx = bx > kEpsilon ? (bx + (targetX - bx + data.offsetScaleX) * scaleMix) / bx : 1;
                fy = by > kEpsilon ? (by + (targetY - by + data.offsetScaleY) * scaleMix) / by : 1;
            }
            bone->a *= fx;
            bone->c *= fx;
            bone->b *= fy;
            bone->d *= fy;
            modified = true;
        }
        if (shearMix > 0) {
            const float b = bone->b, d = bone->d;
            const float by = std::atan2(d, b);
            // The target's angle between its axes, beyond a right angle.
            float r = std::atan2(td, tb) - std::atan2(tc, ta);
            if (data.relative)
                r = WrapRadians(r) - kPi / 2;
            else
                r = WrapRadians(r - (by - std::atan2(bone->c, bone->a)));
            // Only the y axis turns, and its length is kept. If the target's axes are 100 degrees
            // apart and the bone's 90, r is 10 degrees, and half mix turns the y axis by 5.
            r = by + (r + offsetShearY) * shearMix;
            const float s = std::sqrt(b * b + d * d);
            bone->b = std::cos(r) * s;
            bone->d = std::sin(r) * s;
            modified = true;
        }
        // Untouched bones keep their valid local values.
        if (modified)
            bone->appliedValid = false;
    }
}

// The target is a slot and not a bone, because the path is whatever attachment that slot shows
// when Update runs.
PathConstraint::PathConstraint(const PathConstraintData& constraintData, Skeleton& skeleton)
    : data(constraintData), target(skeleton.slots[static_cast<size_t>(constraintData.target->index)].get()),
      position(constraintData.position), spacing(constraintData.spacing), rotateMix(constraintData.rotateMix),
      translateMix(constraintData.translateMix)
{
    for (const BoneData* bone : data.bones)
        bones.push_back(skeleton.bones[static_cast<size_t>(bone->index)].get());
}

namespace
{
// Samples per curve for arc length.
constexpr int kCurveSamples = 10;

// Reads eight consecutive floats: start point, two handles, end point. Neighbouring curves share a
// point, so the next one starts six floats on.
struct Cubic
{
    float x1, y1, cx1, cy1, cx2, cy2, x2, y2;

    explicit Cubic(const float* p)
        : x1(p[0]), y1(p[1]), cx1(p[2]), cy1(p[3]), cx2(p[4]), cy2(p[5]), x2(p[6]), y2(p[7])
    {}

    void At(float t, float& x, float& y) const
    {
        const float u = 1 - t;
        const float w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
        x = x1 * w0 + cx1 * w1 + cx2 * w2 + x2 * w3;
        y = y1 * w0 + cy1 * w1 + cy2 * w2 + y2 * w3;
    }

    float TangentAngle(float t) const
    {
        const float u = 1 - t;
        // The derivative without its factor of 3, which does not affect the angle.
        const float dx = u * u * (cx1 - x1) + 2 * u * t * (cx2 - cx1) + t * t * (x2 - cx2);
        const float dy = u * u * (cy1 - y1) + 2 * u * t * (cy2 - cy1) + t * t * (y2 - cy2);
        return std::atan2(dy, dx);
    }

    // Cumulative lengths at the end of each of the kCurveSamples pieces.
    void Lengths(float* out) const
    {
        // Sums straight chords between samples, so a bent curve measures slightly short.
        float px = x1, py = y1, total = 0;
        for (int i = 1; i <= kCurveSamples; ++i) {
            float x, y;
            At(static_cast<float>(i) / kCurveSamples, x, y);
            total += std::sqrt((x - px) * (x - px) + (y - py) * (y - py));
            out[i - 1] = total;
            px = x;
            py = y;
        }
    }
};

// Positions past either end continue along the line through the end point and its handle.
void AddAlong(float distance, float x, float y, float handleX, float handleY, bool fromHandle, float* out)
{
    // The angle points forwards along the path at both ends. Before the start the distance is
    // negative and so runs backwards: -5 from (0, 0) with its handle at (1, 0) gives (-5, 0).
    const float r = fromHandle ? std::atan2(y - handleY, x - handleX) : std::atan2(handleY - y, handleX - x);
    out[0] = x + distance * std::cos(r);
    out[1] = y + distance * std::sin(r);
    out[2] = r;
}

void AddCurve(const Cubic& curve, float t, bool tangent, float* out)
{
    if (std::isnan(t))
        t = 0;
    curve.At(t, out[0], out[1]);
    // A handle lying on its end point leaves no direction there; look a little inside instead.
    if (tangent)
        out[2] = curve.TangentAngle(std::clamp(t, 0.0001f, 0.9999f));
}

// Index of the first cumulative length that is at least p, and p as a fraction within it.
size_t Locate(const float* cumulative, size_t count, float& p)
{
    // The last entry takes anything beyond it. With lengths 10 and 30, p 15 gives index 1 and
    // fraction 0.25; an entry without extent gives fraction 0.
    size_t i = 0;
    while (i + 1 < count && p > cumulative[i])
        ++i;
    const float before = i == 0 ? 0 : cumulative[i - 1];
    const float span = cumulative[i] - before;
    p = span > 0 ? (p - before) / span : 0;
    return i;
}
}

void PathConstraint::Update()
{
    // Slots can change attachment, so the type is checked on every update before the cast.
    const Attachment* attachment = target->GetAttachment();
    if (!attachment || attachment->GetType() != AttachmentType::Path)
        return;
    const auto& path = static_cast<const PathAttachment&>(*attachment);
    const bool translate = translateMix > 0, rotate = rotateMix > 0;
    if ((!translate && !rotate) || bones.empty())
        return;
    const int vertexFloats = path.worldVerticesLength;
    // An open path needs two points (six floats each with handles), a closed one one.
    if (vertexFloats < (path.closed ? 6 : 12))
        return;

    const bool tangents = data.rotateMode == RotateMode::Tangent;
    const bool scale = data.rotateMode == RotateMode::ChainScale;
    const bool lengthSpacing = data.spacingMode == SpacingMode::Length;
    const size_t boneCount = bones.size();
    // Outside tangent mode each bone is aimed at the position after its own, so the last bone
    // needs one more.
    const size_t spaceCount = tangents ? boneCount : boneCount + 1;
    m_Spaces.assign(spaceCount, 0);
    m_Lengths.assign(scale ? boneCount : 0, 0);
    if (scale || lengthSpacing) {
        for (size_t i = 0; i + 1 < spaceCount; ++i) {
            const Bone& bone = *bones[i];
            const float setupLength = bone.data.length;
            // The bone's x axis at its setup length, in world space, which gives its current world
            // length.
            const float x = setupLength * bone.a, y = setupLength * bone.c;
            const float length = std::sqrt(x * x + y * y);
            if (scale)
                m_Lengths[i] = length;
            // Spacing follows the bone's world scale: setup length 10 and spacing 2 on a bone now
            // 20 long give a space of (10 + 2) * 2 = 24.
            const float stretch = setupLength > kEpsilon ? length / setupLength : 1;
            m_Spaces[i + 1] = (lengthSpacing ? setupLength + spacing : spacing) * stretch;
        }
    } else {
        for (size_t i = 1; i < spaceCount; ++i)
            m_Spaces[i] = spacing;
    }

    if (!ComputePositions(path, tangents))
        return;
    const float* positions = m_Positions.data();
    float boneX = positions[0], boneY = positions[1];
    float offsetRotation = data.offsetRotation;
    bool tip;
    // An offset turns bones off the path on purpose, so the correction that chains tips together
    // applies only without one.
    if (offsetRotation == 0) {
        tip = data.rotateMode == RotateMode::Chain;
    } else {
        tip = false;
        const Bone& pathBone = target->bone;
        offsetRotation *= pathBone.a * pathBone.d - pathBone.b * pathBone.c > 0 ? kDegRad : -kDegRad;
    }
    // Positions are triples of x, y and angle. p points at the triple after bone i's own.
    for (size_t i = 0, p = 3; i < boneCount; ++i, p += 3) {
        Bone& bone = *bones[i];
        bone.worldX += (boneX - bone.worldX) * translateMix;
        bone.worldY += (boneY - bone.worldY) * translateMix;
        const float x = positions[p], y = positions[p + 1], dx = x - boneX, dy = y - boneY;
        if (scale && m_Lengths[i] != 0) {
            // Stretches the bone to span the gap to the next position: gap 15 over length 10 is
            // 1.5 at full mix and 1.25 at half.
            const float s = (std::sqrt(dx * dx + dy * dy) / m_Lengths[i] - 1) * rotateMix + 1;
            bone.a *= s;
            bone.c *= s;
        }
        boneX = x;
        boneY = y;
        if (rotate) {
            const float a = bone.a, c = bone.c;
            float r;
            // p - 1 is the bone's own tangent. With a space of zero the two positions coincide and
            // give no direction, so the tangent stored with the next one at p + 2 is used.
            if (tangents)
                r = positions[p - 1];
            else if (m_Spaces[i + 1] == 0)
                r = positions[p + 2];
            else
                r = std::atan2(dy, dx);
            r -= std::atan2(c, a);
            if (tip) {
                // The bone's tip lands on the path: the next bone starts where this one ends.
                const float cosine = std::cos(r), sine = std::sin(r), length = bone.data.length;
                // boneX already holds the next path point. At full mix dx cancels out and leaves
                // the bone's own start plus its rotated length; lower mixes fall between that tip
                // and the path point.
                boneX += (length * (cosine * a - sine * c) - dx) * rotateMix;
                boneY += (length * (sine * a + cosine * c) - dy) * rotateMix;
            } else {
                r += offsetRotation;
            }
            RotateMatrix(bone, WrapRadians(r) * rotateMix);
        }
        bone.appliedValid = false;
    }
}

// Writes one triple per entry of m_Spaces. Returns false when the path has no usable length, and
// Update then leaves the bones as they are.
bool PathConstraint::ComputePositions(const PathAttachment& path, bool tangents)
{
    const size_t spaceCount = m_Spaces.size();
    // The two extra floats are for tangent mode, where Update reads an x and y past the last
    // bone's triple.
    m_Positions.assign(spaceCount * 3 + 2, 0);
    float* out = m_Positions.data();
    const bool closed = path.closed;
    const int vertexFloats = path.worldVerticesLength;
    const bool percentPosition = data.positionMode == PositionMode::Percent;
    const bool percentSpacing = data.spacingMode == SpacingMode::Percent;
    float distance = position;

    // The path as a run of cubics, each sharing its end point with the next: start point, then
    // per curve two handles and an end point. A path's own first in-handle and, when open, its
    // last out-handle take no part.
    const int curveCount = closed ? vertexFloats / 6 : vertexFloats / 6 - 1;
    // An open path of three points has 18 floats, hence 2 curves and 14 floats here; closed, it
    // has 3 curves and 20.
    m_World.resize(static_cast<size_t>(curveCount * 6 + 2));
    float* world = m_World.data();
    if (closed) {
        // Starting at float 2 skips the first point's in-handle. On a closed path that handle
        // leads into the closing point, so it goes in after the rest, followed by a copy of the
        // first point.
        path.ComputeWorldVertices(*target, 2, vertexFloats - 2, world, 0, 2);
        path.ComputeWorldVertices(*target, 0, 2, world, vertexFloats - 2, 2);
        world[vertexFloats] = world[0];
        world[vertexFloats + 1] = world[1];
    } else {
        path.ComputeWorldVertices(*target, 2, vertexFloats - 4, world, 0, 2);
    }

    // Curve ends along the path: the file's lengths, or measured for constant speed.
    m_Curves.resize(static_cast<size_t>(curveCount));
    m_Segments.resize(static_cast<size_t>(curveCount * kCurveSamples));
    if (path.constantSpeed) {
        float total = 0;
        for (int i = 0; i < curveCount; ++i) {
            // Samples restart from zero for each curve, while m_Curves runs on over the whole
            // path.
            float* samples = &m_Segments[static_cast<size_t>(i * kCurveSamples)];
            Cubic(world + i * 6).Lengths(samples);
            total += samples[kCurveSamples - 1];
            m_Curves[static_cast<size_t>(i)] = total;
        }
    } else {
        // Stored lengths must cover every curve.
        if (path.lengths.size() < static_cast<size_t>(curveCount))
            return false;
        std::copy(path.lengths.begin(), path.lengths.begin() + curveCount, m_Curves.begin());
    }
    const float pathLength = m_Curves.back();
    // Written as a negation so that NaN is refused as well as zero.
    if (!(pathLength > 0))
        return false;
    if (percentPosition)
        distance *= pathLength;
    // Changes m_Spaces in place. A space of zero stays zero, so the test in Update agrees with the
    // one made here.
    if (percentSpacing)
        for (size_t i = 1; i < spaceCount; ++i)
            m_Spaces[i] *= pathLength;

    for (size_t i = 0; i < spaceCount; ++i, out += 3) {
        const float space = m_Spaces[i];
        // Each space is measured from the previous position; the first is zero, which puts the
        // first bone at position itself.
        distance += space;
        float p = distance;
        if (closed) {
            // fmod keeps the sign, so a negative remainder is lifted by one lap: -30 on a path of
            // 200 becomes 170.
            p = std::fmod(p, pathLength);
            if (p < 0)
                p += pathLength;
        } else if (p < 0) {
            AddAlong(p, world[0], world[1], world[2], world[3], false, out);
            continue;
        } else if (p > pathLength) {
            // The last point of the run; the two floats before it are its handle.
            const float* end = world + curveCount * 6;
            AddAlong(p - pathLength, end[0], end[1], end[-2], end[-1], true, out);
            continue;
        }
        // Locate also rewrites p as the fraction of that curve. Without constant speed this
        // fraction serves directly as the curve's parameter.
        const size_t curve = Locate(m_Curves.data(), m_Curves.size(), p);
        const Cubic cubic(world + curve * 6);
        if (path.constantSpeed) {
            // Even steps along the curve's length, not its parameter.
            float t = p * (curve == 0 ? m_Curves[0] : m_Curves[curve] - m_Curves[curve - 1]);
            const float* samples = &m_Segments[curve * kCurveSamples];
            // Finds the chord holding that length and turns it into a parameter. With chords of 5
            // each, length 12 is 0.4 into the third, so p is 2.4 / 10 = 0.24.
            const size_t segment = Locate(samples, kCurveSamples, t);
            p = (static_cast<float>(segment) + t) / kCurveSamples;
        }
        AddCurve(cubic, p, tangents || (i > 0 && space == 0), out);
    }
    return true;
}
}
