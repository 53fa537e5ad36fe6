// Timelines and animations. Every timeline poses one property between its keyed frames and, for alpha below
// 1, mixes the keyed value over the set-up pose (MixPose::Setup) or over what the property already holds.
// Before the first frame the set-up pose is put back (or mixed toward) unless the timeline plays on a layer,
// where the property keeps its value.
#include "Sdk/Spine/SpineAnimation.h"

#include "Sdk/Spine/SpineAttachment.h"
#include "Sdk/Spine/SpineData.h"
#include "Sdk/Spine/SpineSkeleton.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

namespace Spine
{
namespace
{
// Per frame but the last: the curve's kind, then the Bezier sampled at 9 inner points (x, y) so that 10
// straight segments run from (0, 0) to (1, 1).
constexpr int kBezierSegments = 10;
constexpr int kBezierSamples = kBezierSegments - 1;
constexpr int kCurveStride = 1 + 2 * kBezierSamples;
// Kinds are kept as floats beside the samples and compared exactly, which works because these same
// constants are stored. Linear must stay 0, since the constructor fills the array with zeros.
constexpr float kCurveLinear = 0, kCurveStepped = 1, kCurveBezier = 2;

// Into [-180, 180).
float WrapDegrees(float degrees)
{
    // 270 / 360 + 0.5 is 1.25, whose floor is 1, so 270 becomes -90. 180 becomes -180, while -180
    // stays as it is.
    return degrees - 360.0f * std::floor(degrees / 360.0f + 0.5f);
}

// Index (in floats) of the first frame keyed after time; frames hold stride floats each, time first.
int FindFrameAfter(const std::vector<float>& frames, float time, int stride)
{
    // A search by halving: frames below low are at or before time, frames from high on are later.
    // It works only if the times rise from frame to frame.
    const int count = static_cast<int>(frames.size()) / stride;
    int low = 0, high = count;
    while (low < high) {
        const int mid = (low + high) / 2;
        // Strictly later, so a frame keyed exactly at time counts as passed, and of several frames
        // at the same time the last one holds.
        if (frames[mid * stride] > time)
            high = mid;
        else
            low = mid + 1;
    }
    // With stride 2, times 0, 1 and 2 and time 1, low ends at 2 and the result is 4. If no frame
    // is later, the result lies just past the last frame.
    return low * stride;
}

// The frame index whose value holds at time, for timelines that do not interpolate (time is at or after the
// first frame).
int FindHeldFrame(const std::vector<float>& frames, float time)
{
    if (time >= frames.back())
        return static_cast<int>(frames.size()) - 1;
    // Times 0, 0.5 and 1 with time 0.7: the first later frame is 2, so frame 1 holds.
    return FindFrameAfter(frames, time, 1) - 1;
}

// Interpolates a timeline of stride floats per frame at a time between its first and last frame: the previous
// frame's offset and the eased percent toward the next one.
struct Between
{
    int previous;
    int next;
    // Can leave the range 0 to 1 when a Bezier handle's y lies outside it, and Lerp then
    // overshoots the keys.
    float percent;
};

Between FindBetween(const CurveTimeline& timeline, const std::vector<float>& frames, float time, int stride)
{
    // Valid for a time from the first frame up to, but not including, the last: earlier, previous
    // would be negative; later, next would lie past the end.
    const int next = FindFrameAfter(frames, time, stride);
    const int previous = next - stride;
    const float previousTime = frames[previous];
    const float span = frames[next] - previousTime;
    const float linear = span > 0 ? (time - previousTime) / span : 1.0f;
    // Curves are numbered by frame, so the float offset is divided back: offset 6 with stride 3 is
    // frame 2.
    return {previous, next, timeline.GetCurvePercent(previous / stride, linear)};
}

float Lerp(float from, float to, float percent)
{
    return from + (to - from) * percent;
}

// The keyed values (stride - 1 of them after the time) at time, which is at or after the first frame.
template <int Stride>
void Sample(const CurveTimeline& timeline, const std::vector<float>& frames, float time,
            float (&values)[Stride - 1])
{
    const int lastFrame = static_cast<int>(frames.size()) - Stride;
    // The last frame's values hold from its time on. It has to be caught here, because it has
    // neither a next frame nor a curve.
    if (time >= frames[lastFrame]) {
        for (int i = 0; i < Stride - 1; ++i)
            values[i] = frames[lastFrame + 1 + i];
        return;
    }
    const Between between = FindBetween(timeline, frames, time, Stride);
    for (int i = 0; i < Stride - 1; ++i)
        values[i] = Lerp(frames[between.previous + 1 + i], frames[between.next + 1 + i], between.percent);
}

// The keyed value mixed over the set-up value (setup pose) or the current one.
void MixValue(float& value, float setup, float keyed, float alpha, MixPose pose)
{
    // With set-up 10, current 16, keyed 20 and alpha 0.5, Setup gives 15 and the other poses 18.
    // Setup ignores the old value, so applying it twice changes nothing; the others move on from
    // whatever was posed before.
    if (pose == MixPose::Setup)
        value = setup + (keyed - setup) * alpha;
    else
        value += (keyed - value) * alpha;
}

// Before the first frame: back to the set-up value, toward it, or (on a layer) left alone.
void MixToSetup(float& value, float setup, float alpha, MixPose pose)
{
    // Setup restores in full, whatever alpha is. Current with value 20, set-up 10 and alpha 0.25
    // gives 17.5.
    if (pose == MixPose::Setup)
        value = setup;
    else if (pose == MixPose::Current)
        value += (setup - value) * alpha;
}

float Sign(float value)
{
    // Zero yields 0, not 1, so a size multiplied by it in ScaleTimeline::Apply becomes 0 too.
    return value > 0 ? 1.0f : value < 0 ? -1.0f : 0.0f;
}

void SetSetupAttachment(Skeleton& skeleton, Slot& slot, int slotIndex)
{
    const std::string& name = slot.data.attachmentName;
    slot.SetAttachment(name.empty() ? nullptr : skeleton.GetAttachment(slotIndex, name));
}

void SetSetupDrawOrder(Skeleton& skeleton)
{
    // A keyed order may have left another length behind. The entries are plain pointers;
    // skeleton.slots keeps the slots alive.
    skeleton.drawOrder.resize(skeleton.slots.size());
    for (std::size_t i = 0; i < skeleton.slots.size(); ++i)
        skeleton.drawOrder[i] = skeleton.slots[i].get();
}

// The type sits above the low 24 bits and the index within them, so timelines that pose the same
// property of the same object get the same number. An index of 16777216 or more would spill into
// the type.
int PropertyId(TimelineType type, int index)
{
    return (static_cast<int>(type) << 24) + index;
}
}

Event::Event(float eventTime, const EventData& eventData)
    : data(eventData), time(eventTime), intValue(eventData.intValue), floatValue(eventData.floatValue),
      stringValue(eventData.stringValue)
{}

// ---- Curves

CurveTimeline::CurveTimeline(TimelineType type, int frameCount)
    : Timeline(type, frameCount),
      m_Curves(static_cast<std::size_t>(std::max(0, frameCount - 1)) * kCurveStride, 0)
{}

// A new timeline is linear already, so this serves to undo another curve. The last frame has no
// curve, so frameIndex must stay below frameCount - 1.
void CurveTimeline::SetLinear(int frameIndex)
{
    m_Curves[static_cast<std::size_t>(frameIndex) * kCurveStride] = kCurveLinear;
}

// The frame's values hold until the next frame is reached, since GetCurvePercent then answers 0.
void CurveTimeline::SetStepped(int frameIndex)
{
    m_Curves[static_cast<std::size_t>(frameIndex) * kCurveStride] = kCurveStepped;
}

// Samples the cubic Bezier from (0, 0) to (1, 1) with the handles (cx1, cy1) and (cx2, cy2), so
// that GetCurvePercent only has to follow straight segments. x is the share of time, y the share
// of change.
void CurveTimeline::SetCurve(int frameIndex, float cx1, float cy1, float cx2, float cy2)
{
    float* curve = &m_Curves[static_cast<std::size_t>(frameIndex) * kCurveStride];
    curve[0] = kCurveBezier;
    for (int i = 1; i <= kBezierSamples; ++i) {
        const float t = static_cast<float>(i) / kBezierSegments;
        const float u = 1 - t;
        const float a = 3 * u * u * t, b = 3 * u * t * t, c = t * t * t;
        // For i = 5, t is 0.5, a and b are 0.375 and c is 0.125. Handles (0.25, 0) and (0.75, 0)
        // give the point (0.5, 0.125), stored at 9 and 10.
        curve[2 * i - 1] = a * cx1 + b * cx2 + c;
        curve[2 * i] = a * cy1 + b * cy2 + c;
    }
}

float CurveTimeline::GetCurvePercent(int frameIndex, float percent) const
{
    percent = std::clamp(percent, 0.0f, 1.0f);
    const float* curve = &m_Curves[static_cast<std::size_t>(frameIndex) * kCurveStride];
    if (curve[0] == kCurveLinear)
        return percent;
    if (curve[0] == kCurveStepped)
        return 0;
    float previousX = 0, previousY = 0;
    for (int i = 1; i <= kBezierSamples; ++i) {
        const float x = curve[2 * i - 1], y = curve[2 * i];
        // The first sample at or past percent closes the segment that holds it, which relies on
        // the x values rising.
        if (x >= percent) {
            // Holds only at percent 0 when the first sample has x 0 as well; in other cases
            // previousX is below percent. The division below would then be 0 / 0.
            if (x == previousX)
                return y;
            return previousY + (y - previousY) * (percent - previousX) / (x - previousX);
        }
        previousX = x;
        previousY = y;
    }
    if (previousX >= 1)
        return 1;
    // The closing segment runs to the end point (1, 1), which is not stored: from (0.9, 0.8),
    // percent 0.95 gives 0.9.
    return previousY + (1 - previousY) * (percent - previousX) / (1 - previousX);
}

// ---- Bones

RotateTimeline::RotateTimeline(int frameCount)
    : CurveTimeline(TimelineType::Rotate, frameCount), frames(static_cast<std::size_t>(frameCount) * kEntries)
{}

// degrees is an offset from the bone's set-up rotation, not an absolute angle.
void RotateTimeline::SetFrame(int frameIndex, float time, float degrees)
{
    float* frame = &frames[static_cast<std::size_t>(frameIndex) * kEntries];
    frame[0] = time;
    frame[1] = degrees;
}

void RotateTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<Event*>*, float alpha,
                           MixPose pose, MixDirection)
{
    if (frames.empty())
        return;
    Bone& bone = *skeleton.bones[static_cast<std::size_t>(boneIndex)];
    const float setup = bone.data.rotation;
    if (time < frames[0]) {
        // Setup snaps back whatever alpha is. Current turns the short way: from 350 toward 10 with
        // alpha 0.5, WrapDegrees(-340) is 20, so the bone goes to 360.
        if (pose == MixPose::Setup)
            bone.rotation = setup;
        else if (pose == MixPose::Current)
            bone.rotation += WrapDegrees(setup - bone.rotation) * alpha;
        return;
    }
    float keyed;
    const int lastFrame = static_cast<int>(frames.size()) - kEntries;
    if (time >= frames[lastFrame]) {
        keyed = frames[lastFrame + 1];
    } else {
        // Between two frames the bone turns the short way.
        const Between between = FindBetween(*this, frames, time, kEntries);
        const float from = frames[between.previous + 1];
        // From 170 to -170 the turn is 20, not -340; at 0.5 this reaches 180, which wraps to -180.
        keyed = WrapDegrees(from + WrapDegrees(frames[between.next + 1] - from) * between.percent);
    }
    // Setup scales the offset alone: set-up 30, keyed 40 and alpha 0.5 give 50. Otherwise the bone
    // turns from where it is: at 350 the short way to 70 is 80, so it ends at 390. The stored
    // angle is not wrapped.
    if (pose == MixPose::Setup)
        bone.rotation = setup + keyed * alpha;
    else
        bone.rotation += WrapDegrees(setup + keyed - bone.rotation) * alpha;
}

int RotateTimeline::GetPropertyId() const
{
    return PropertyId(TimelineType::Rotate, boneIndex);
}

TranslateTimeline::TranslateTimeline(int frameCount) : TranslateTimeline(TimelineType::Translate, frameCount)
{}

TranslateTimeline::TranslateTimeline(TimelineType type, int frameCount)
    : CurveTimeline(type, frameCount), frames(static_cast<std::size_t>(frameCount) * kEntries)
{}

void TranslateTimeline::SetFrame(int frameIndex, float time, float x, float y)
{
    float* frame = &frames[static_cast<std::size_t>(frameIndex) * kEntries];
    frame[0] = time;
    frame[1] = x;
    frame[2] = y;
}

namespace
{
// A translate or shear key: two values keyed as offsets from the set-up pose; frames is not empty.
void ApplyOffsets(const CurveTimeline& timeline, const std::vector<float>& frames, Bone& bone, float time,
                  float alpha, MixPose pose, float Bone::*x, float Bone::*y, float BoneData::*setupX,
                  float BoneData::*setupY)
{
    // The pointers to members pick the fields, so one body serves x and y as well as shearX and
    // shearY.
    constexpr int kEntries = TranslateTimeline::kEntries;
    if (time < frames[0]) {
        MixToSetup(bone.*x, bone.data.*setupX, alpha, pose);
        MixToSetup(bone.*y, bone.data.*setupY, alpha, pose);
        return;
    }
    float keyed[kEntries - 1];
    Sample<kEntries>(timeline, frames, time, keyed);
    // The target is set-up plus key: set-up 100 and key 5 give 105. At alpha 0.5, Setup yields
    // 102.5, while a bone now at 110 goes to 107.5.
    MixValue(bone.*x, bone.data.*setupX, bone.data.*setupX + keyed[0], alpha, pose);
    MixValue(bone.*y, bone.data.*setupY, bone.data.*setupY + keyed[1], alpha, pose);
}
}

void TranslateTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<Event*>*, float alpha,
                              MixPose pose, MixDirection)
{
    if (frames.empty())
        return;
    ApplyOffsets(*this, frames, *skeleton.bones[static_cast<std::size_t>(boneIndex)], time, alpha, pose,
                 &Bone::x, &Bone::y, &BoneData::x, &BoneData::y);
}

int TranslateTimeline::GetPropertyId() const
{
    return PropertyId(TimelineType::Translate, boneIndex);
}

ScaleTimeline::ScaleTimeline(int frameCount) : TranslateTimeline(TimelineType::Scale, frameCount) {}

// Replaces the translate arithmetic, because scale keys are factors on the set-up scale (set-up 2
// and key 1.5 give 3) and their sign needs care when mixing.
void ScaleTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<Event*>*, float alpha,
                          MixPose pose, MixDirection direction)
{
    if (frames.empty())
        return;
    Bone& bone = *skeleton.bones[static_cast<std::size_t>(boneIndex)];
    if (time < frames[0]) {
        MixToSetup(bone.scaleX, bone.data.scaleX, alpha, pose);
        MixToSetup(bone.scaleY, bone.data.scaleY, alpha, pose);
        return;
    }
    float keyed[kEntries - 1];
    Sample<kEntries>(*this, frames, time, keyed);
    float x = keyed[0] * bone.data.scaleX, y = keyed[1] * bone.data.scaleY;
    // At full strength the keyed scale is taken as it is, sign included, so a flip takes effect
    // here whatever the direction.
    if (alpha == 1) {
        bone.scaleX = x;
        bone.scaleY = y;
        return;
    }
    float fromX = pose == MixPose::Setup ? bone.data.scaleX : bone.scaleX;
    float fromY = pose == MixPose::Setup ? bone.data.scaleY : bone.scaleY;
    // A mix never passes through a zero scale: the sign of the side being left is kept (mixing out) or taken
    // from the keyed value (mixing in), and only the size is mixed.
    if (direction == MixDirection::Out) {
        // From -1 with keyed 2 and alpha 0.25, x becomes -2 and the result is -1.25, so the bone
        // stays flipped.
        x = std::fabs(x) * Sign(fromX);
        y = std::fabs(y) * Sign(fromY);
    } else {
        // The same numbers mixing in: fromX becomes 1 and the result is 1.25, so the keyed side
        // shows at once, even at a small alpha.
        fromX = std::fabs(fromX) * Sign(x);
        fromY = std::fabs(fromY) * Sign(y);
    }
    bone.scaleX = fromX + (x - fromX) * alpha;
    bone.scaleY = fromY + (y - fromY) * alpha;
}

// Overridden because the base's id names the bone's translation, and scale keys would be taken for
// keys of that property.
int ScaleTimeline::GetPropertyId() const
{
    return PropertyId(TimelineType::Scale, boneIndex);
}

ShearTimeline::ShearTimeline(int frameCount) : TranslateTimeline(TimelineType::Shear, frameCount) {}

void ShearTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<Event*>*, float alpha,
                          MixPose pose, MixDirection)
{
    if (frames.empty())
        return;
    ApplyOffsets(*this, frames, *skeleton.bones[static_cast<std::size_t>(boneIndex)], time, alpha, pose,
                 &Bone::shearX, &Bone::shearY, &BoneData::shearX, &BoneData::shearY);
}

int ShearTimeline::GetPropertyId() const
{
    return PropertyId(TimelineType::Shear, boneIndex);
}

// ---- Slots

ColorTimeline::ColorTimeline(int frameCount)
    : CurveTimeline(TimelineType::Color, frameCount), frames(static_cast<std::size_t>(frameCount) * kEntries)
{}

void ColorTimeline::SetFrame(int frameIndex, float time, float r, float g, float b, float a)
{
    float* frame = &frames[static_cast<std::size_t>(frameIndex) * kEntries];
    frame[0] = time;
    frame[1] = r;
    frame[2] = g;
    frame[3] = b;
    frame[4] = a;
}

void ColorTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<Event*>*, float alpha,
                          MixPose pose, MixDirection)
{
    if (frames.empty())
        return;
    Slot& slot = *skeleton.slots[static_cast<std::size_t>(slotIndex)];
    const Color& setup = slot.data.color;
    if (time < frames[0]) {
        MixToSetup(slot.color.r, setup.r, alpha, pose);
        MixToSetup(slot.color.g, setup.g, alpha, pose);
        MixToSetup(slot.color.b, setup.b, alpha, pose);
        MixToSetup(slot.color.a, setup.a, alpha, pose);
        return;
    }
    float keyed[kEntries - 1];
    Sample<kEntries>(*this, frames, time, keyed);
    if (alpha == 1) {
        slot.color.Set(keyed[0], keyed[1], keyed[2], keyed[3]);
        return;
    }
    MixValue(slot.color.r, setup.r, keyed[0], alpha, pose);
    MixValue(slot.color.g, setup.g, keyed[1], alpha, pose);
    MixValue(slot.color.b, setup.b, keyed[2], alpha, pose);
    MixValue(slot.color.a, setup.a, keyed[3], alpha, pose);
}

int ColorTimeline::GetPropertyId() const
{
    return PropertyId(TimelineType::Color, slotIndex);
}

TwoColorTimeline::TwoColorTimeline(int frameCount)
    : CurveTimeline(TimelineType::TwoColor, frameCount),
      frames(static_cast<std::size_t>(frameCount) * kEntries)
{}

void TwoColorTimeline::SetFrame(int frameIndex, float time, float r, float g, float b, float a, float r2,
                                float g2, float b2)
{
    // Eight floats: the time, the light colour with its alpha, then the dark colour without one.
    float* frame = &frames[static_cast<std::size_t>(frameIndex) * kEntries];
    frame[0] = time;
    frame[1] = r;
    frame[2] = g;
    frame[3] = b;
    frame[4] = a;
    frame[5] = r2;
    frame[6] = g2;
    frame[7] = b2;
}

void TwoColorTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<Event*>*, float alpha,
                             MixPose pose, MixDirection)
{
    if (frames.empty())
        return;
    Slot& slot = *skeleton.slots[static_cast<std::size_t>(slotIndex)];
    const Color& light = slot.data.color;
    const Color& dark = slot.data.darkColor;
    // The dark colour's alpha is never keyed and stays as it is.
    float* values[] = {&slot.color.r,     &slot.color.g,     &slot.color.b,    &slot.color.a,
                       &slot.darkColor.r, &slot.darkColor.g, &slot.darkColor.b};
    // Entry i here, in values and in keyed must mean the same channel. A new channel has to go
    // into the frame layout and both arrays at the same place.
    const float setups[] = {light.r, light.g, light.b, light.a, dark.r, dark.g, dark.b};
    if (time < frames[0]) {
        for (int i = 0; i < kEntries - 1; ++i)
            MixToSetup(*values[i], setups[i], alpha, pose);
        return;
    }
    float keyed[kEntries - 1];
    Sample<kEntries>(*this, frames, time, keyed);
    for (int i = 0; i < kEntries - 1; ++i) {
        if (alpha == 1)
            *values[i] = keyed[i];
        else
            MixValue(*values[i], setups[i], keyed[i], alpha, pose);
    }
}

int TwoColorTimeline::GetPropertyId() const
{
    return PropertyId(TimelineType::TwoColor, slotIndex);
}

AttachmentTimeline::AttachmentTimeline(int frameCount)
    : Timeline(TimelineType::Attachment, frameCount), frames(static_cast<std::size_t>(frameCount)),
      attachmentNames(static_cast<std::size_t>(frameCount))
{}

void AttachmentTimeline::SetFrame(int frameIndex, float time, std::string attachmentName)
{
    frames[static_cast<std::size_t>(frameIndex)] = time;
    attachmentNames[static_cast<std::size_t>(frameIndex)] = std::move(attachmentName);
}

// The mix strength is left unnamed because it has no effect: a keyed attachment is shown in full
// even at a small alpha.
void AttachmentTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<Event*>*, float,
                               MixPose pose, MixDirection direction)
{
    if (frames.empty())
        return;
    Slot& slot = *skeleton.slots[static_cast<std::size_t>(slotIndex)];
    // Attachments cannot be mixed: mixing out over the set-up pose shows the set-up attachment.
    if (direction == MixDirection::Out && pose == MixPose::Setup) {
        SetSetupAttachment(skeleton, slot, slotIndex);
        return;
    }
    if (time < frames[0]) {
        if (pose == MixPose::Setup)
            SetSetupAttachment(skeleton, slot, slotIndex);
        return;
    }
    const std::string& name = attachmentNames[static_cast<std::size_t>(FindHeldFrame(frames, time))];
    slot.SetAttachment(name.empty() ? nullptr : skeleton.GetAttachment(slotIndex, name));
}

int AttachmentTimeline::GetPropertyId() const
{
    return PropertyId(TimelineType::Attachment, slotIndex);
}

DeformTimeline::DeformTimeline(int frameCount)
    : CurveTimeline(TimelineType::Deform, frameCount), frames(static_cast<std::size_t>(frameCount)),
      frameVertices(static_cast<std::size_t>(frameCount))
{}

// Every frame needs as many floats as frame 0, whose count Apply uses for all of them.
void DeformTimeline::SetFrame(int frameIndex, float time, std::vector<float> vertices)
{
    frames[static_cast<std::size_t>(frameIndex)] = time;
    frameVertices[static_cast<std::size_t>(frameIndex)] = std::move(vertices);
}

void DeformTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<Event*>*, float alpha,
                           MixPose pose, MixDirection)
{
    if (frames.empty())
        return;
    Slot& slot = *skeleton.slots[static_cast<std::size_t>(slotIndex)];
    // Null when the slot shows nothing or something other than a VertexAttachment. ApplyDeform
    // then asks the shown attachment whether it takes deforms keyed for this timeline's one; if
    // not, the slot's deform is left alone.
    const auto* shown = dynamic_cast<const VertexAttachment*>(slot.GetAttachment());
    if (!shown || !shown->ApplyDeform(attachment))
        return;
    std::vector<float>& deform = slot.deform;
    const std::size_t count = frameVertices[0].size();
    // Unweighted vertices are positions, mixed over the set-up positions; weighted ones are offsets, whose
    // set-up value is 0.
    const bool weighted = !shown->bones.empty();
    // Past the end of the vertices the set-up value is 0, so a longer frame does not read out of
    // bounds.
    const auto setupAt = [&](std::size_t i) {
        return weighted || i >= shown->vertices.size() ? 0.0f : shown->vertices[i];
    };

    if (time < frames[0]) {
        // An empty deform means the set-up pose, so clearing is the full way back. Current at
        // alpha 1 would arrive there too.
        if (pose == MixPose::Setup || (pose == MixPose::Current && alpha == 1)) {
            deform.clear();
        } else if (pose == MixPose::Current && !deform.empty()) {
            deform.resize(count, 0);
            // A position now at 8 with set-up 4 and alpha 0.25 goes to 7; a weighted offset of 8
            // goes to 6.
            for (std::size_t i = 0; i < count; ++i)
                deform[i] += (setupAt(i) - deform[i]) * alpha;
        }
        return;
    }

    // No deform is the set-up pose, which a mix over the current pose then starts from.
    if (deform.empty()) {
        deform.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            deform[i] = setupAt(i);
    } else {
        deform.resize(count, 0);
    }
    const std::size_t lastFrame = frames.size() - 1;
    const std::vector<float>* from;
    const std::vector<float>* to;
    float percent = 0;
    if (time >= frames[lastFrame]) {
        // Both point to the last frame and percent stays 0, so the loop below needs no case of its
        // own for it.
        from = to = &frameVertices[lastFrame];
    } else {
        // Time lies between the first frame and the last here, so next is at least 1 and within
        // frames. With one time per frame, next is a frame number and next - 1 picks the curve.
        const int next = FindFrameAfter(frames, time, 1);
        const float previousTime = frames[static_cast<std::size_t>(next - 1)];
        const float span = frames[static_cast<std::size_t>(next)] - previousTime;
        percent = GetCurvePercent(next - 1, span > 0 ? (time - previousTime) / span : 1.0f);
        from = &frameVertices[static_cast<std::size_t>(next - 1)];
        to = &frameVertices[static_cast<std::size_t>(next)];
    }
    for (std::size_t i = 0; i < count; ++i) {
        // Keys 2 and 6 with percent 0.25 give 3; with set-up 1 and alpha 0.5, Setup then lands on
        // 2.
        const float keyed = Lerp((*from)[i], (*to)[i], percent);
        if (alpha == 1)
            deform[i] = keyed;
        else
            MixValue(deform[i], setupAt(i), keyed, alpha, pose);
    }
}

int DeformTimeline::GetPropertyId() const
{
    // One property per slot and attachment: the attachment's address picks its bits under the type.
    const std::size_t attachmentHash = std::hash<const void*>{}(attachment);
    // The shift folds higher bits in before the mask drops them, and the slot index sets the same
    // attachment in two slots apart. The mask leaves 24 bits, so the type above stays intact. The
    // number depends on an address, so it must not be stored beyond this run.
    const auto mixed = static_cast<std::uint32_t>((attachmentHash ^ (attachmentHash >> 24)) * 31u +
                                                  static_cast<std::uint32_t>(slotIndex));
    return PropertyId(TimelineType::Deform, static_cast<int>(mixed & 0xFFFFFFu));
}

// ---- Events and draw order

EventTimeline::EventTimeline(int frameCount)
    : Timeline(TimelineType::Event, frameCount), frames(static_cast<std::size_t>(frameCount)),
      events(static_cast<std::size_t>(frameCount))
{}

EventTimeline::~EventTimeline() = default;

void EventTimeline::SetFrame(int frameIndex, std::unique_ptr<Event> event)
{
    // The time is read before the move, which leaves event null. The caller must pass an event,
    // not null.
    frames[static_cast<std::size_t>(frameIndex)] = event->time;
    events[static_cast<std::size_t>(frameIndex)] = std::move(event);
}

// Collects the events keyed after lastTime, up to and including time. alpha, pose and direction
// have no effect here and are just passed on to the inner call.
void EventTimeline::Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* fired,
                          float alpha, MixPose pose, MixDirection direction)
{
    if (!fired || frames.empty())
        return;
    const std::size_t count = frames.size();
    // Time ran backwards, as it does when Animation::Apply wraps a loop. With events at 0.1 and
    // 0.9, lastTime 0.8 and time 0.2, the inner call adds the one at 0.9, and the code below then
    // adds the one at 0.1.
    if (lastTime > time) {
        Apply(skeleton, lastTime, std::numeric_limits<float>::max(), fired, alpha, pose, direction);
        // Below 0, so that an event keyed at 0 fires in the new round.
        lastTime = -1;
    } else if (lastTime >= frames[count - 1]) {
        return;
    }
    if (time < frames[0])
        return;
    std::size_t frame = 0;
    if (lastTime >= frames[0]) {
        // Events keyed at lastTime fired the last time.
        frame = static_cast<std::size_t>(FindFrameAfter(frames, lastTime, 1));
    }
    // Events passed in one long step are added in frame order and none is skipped. The list gets
    // plain pointers; the timeline goes on owning the events.
    for (; frame < count && time >= frames[frame]; ++frame)
        fired->push_back(events[frame].get());
}

int EventTimeline::GetPropertyId() const
{
    return PropertyId(TimelineType::Event, 0);
}

DrawOrderTimeline::DrawOrderTimeline(int frameCount)
    : Timeline(TimelineType::DrawOrder, frameCount), frames(static_cast<std::size_t>(frameCount)),
      drawOrders(static_cast<std::size_t>(frameCount))
{}

void DrawOrderTimeline::SetFrame(int frameIndex, float time, std::vector<int> drawOrder)
{
    frames[static_cast<std::size_t>(frameIndex)] = time;
    drawOrders[static_cast<std::size_t>(frameIndex)] = std::move(drawOrder);
}

void DrawOrderTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<Event*>*, float,
                              MixPose pose, MixDirection direction)
{
    if (frames.empty())
        return;
    // An order cannot be mixed, so like an attachment it goes back at once when mixing out over
    // the set-up pose.
    if (direction == MixDirection::Out && pose == MixPose::Setup) {
        SetSetupDrawOrder(skeleton);
        return;
    }
    if (time < frames[0]) {
        if (pose == MixPose::Setup)
            SetSetupDrawOrder(skeleton);
        return;
    }
    const std::vector<int>& order = drawOrders[static_cast<std::size_t>(FindHeldFrame(frames, time))];
    if (order.empty()) {
        SetSetupDrawOrder(skeleton);
        return;
    }
    // For the key {2, 0, 1}, entry 0 becomes slot 2. Each number must be a valid slot index.
    skeleton.drawOrder.resize(order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        skeleton.drawOrder[i] = skeleton.slots[static_cast<std::size_t>(order[i])].get();
}

int DrawOrderTimeline::GetPropertyId() const
{
    // A skeleton has one draw order, so there is no index to tell apart.
    return PropertyId(TimelineType::DrawOrder, 0);
}

// ---- Constraints

IkConstraintTimeline::IkConstraintTimeline(int frameCount)
    : CurveTimeline(TimelineType::IkConstraint, frameCount),
      frames(static_cast<std::size_t>(frameCount) * kEntries)
{}

void IkConstraintTimeline::SetFrame(int frameIndex, float time, float mix, int bendDirection)
{
    float* frame = &frames[static_cast<std::size_t>(frameIndex) * kEntries];
    frame[0] = time;
    frame[1] = mix;
    frame[2] = static_cast<float>(bendDirection);
}

void IkConstraintTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<Event*>*, float alpha,
                                 MixPose pose, MixDirection direction)
{
    if (frames.empty())
        return;
    IkConstraint& constraint = *skeleton.ikConstraints[static_cast<std::size_t>(ikConstraintIndex)];
    if (time < frames[0]) {
        MixToSetup(constraint.mix, constraint.data.mix, alpha, pose);
        // The bend direction jumps back even in Current at a small alpha, while the mix only moves
        // toward its set-up value.
        if (pose != MixPose::CurrentLayered)
            constraint.bendDirection = constraint.data.bendDirection;
        return;
    }
    // The bend direction cannot be mixed: the previous frame's holds until the next frame.
    const int lastFrame = static_cast<int>(frames.size()) - kEntries;
    float mix;
    int bend;
    if (time >= frames[lastFrame]) {
        mix = frames[lastFrame + 1];
        bend = static_cast<int>(frames[lastFrame + 2]);
    } else {
        const Between between = FindBetween(*this, frames, time, kEntries);
        mix = Lerp(frames[between.previous + 1], frames[between.next + 1], between.percent);
        bend = static_cast<int>(frames[between.previous + 2]);
    }
    MixValue(constraint.mix, constraint.data.mix, mix, alpha, pose);
    // Mixing out over the set-up pose takes the constraint data's bend direction. Mixing out over
    // the current pose leaves the bend that is there, so a fading animation does not override it.
    if (pose == MixPose::Setup)
        constraint.bendDirection = direction == MixDirection::Out ? constraint.data.bendDirection : bend;
    else if (direction == MixDirection::In)
        constraint.bendDirection = bend;
}

int IkConstraintTimeline::GetPropertyId() const
{
    return PropertyId(TimelineType::IkConstraint, ikConstraintIndex);
}

TransformConstraintTimeline::TransformConstraintTimeline(int frameCount)
    : CurveTimeline(TimelineType::TransformConstraint, frameCount),
      frames(static_cast<std::size_t>(frameCount) * kEntries)
{}

void TransformConstraintTimeline::SetFrame(int frameIndex, float time, float rotateMix, float translateMix,
                                           float scaleMix, float shearMix)
{
    float* frame = &frames[static_cast<std::size_t>(frameIndex) * kEntries];
    frame[0] = time;
    frame[1] = rotateMix;
    frame[2] = translateMix;
    frame[3] = scaleMix;
    frame[4] = shearMix;
}

void TransformConstraintTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<Event*>*,
                                        float alpha, MixPose pose, MixDirection)
{
    if (frames.empty())
        return;
    TransformConstraint& constraint =
        *skeleton.transformConstraints[static_cast<std::size_t>(transformConstraintIndex)];
    const TransformConstraintData& data = constraint.data;
    float* values[] = {&constraint.rotateMix, &constraint.translateMix, &constraint.scaleMix,
                       &constraint.shearMix};
    // Same order as values and as the frame after its time, since the loops below match them by
    // index.
    const float setups[] = {data.rotateMix, data.translateMix, data.scaleMix, data.shearMix};
    if (time < frames[0]) {
        for (int i = 0; i < kEntries - 1; ++i)
            MixToSetup(*values[i], setups[i], alpha, pose);
        return;
    }
    float keyed[kEntries - 1];
    Sample<kEntries>(*this, frames, time, keyed);
    for (int i = 0; i < kEntries - 1; ++i)
        MixValue(*values[i], setups[i], keyed[i], alpha, pose);
}

int TransformConstraintTimeline::GetPropertyId() const
{
    return PropertyId(TimelineType::TransformConstraint, transformConstraintIndex);
}

PathConstraintPositionTimeline::PathConstraintPositionTimeline(int frameCount)
    : PathConstraintPositionTimeline(TimelineType::PathConstraintPosition, frameCount)
{}

PathConstraintPositionTimeline::PathConstraintPositionTimeline(TimelineType type, int frameCount)
    : CurveTimeline(type, frameCount), frames(static_cast<std::size_t>(frameCount) * kEntries)
{}

namespace
{
// The one keyed value of a path constraint timeline (position or spacing); frames is not empty.
void ApplyPathConstraintValue(const CurveTimeline& timeline, const std::vector<float>& frames,
                              PathConstraint& constraint, float time, float alpha, MixPose pose,
                              float PathConstraint::*value, float PathConstraintData::*setup)
{
    // Position and spacing share this layout of time and value; the pointers to members pick which
    // one is posed.
    constexpr int kEntries = PathConstraintPositionTimeline::kEntries;
    if (time < frames[0]) {
        MixToSetup(constraint.*value, constraint.data.*setup, alpha, pose);
        return;
    }
    float keyed[kEntries - 1];
    Sample<kEntries>(timeline, frames, time, keyed);
    // The key is the target itself, not an offset from the set-up value as for a translate: set-up
    // 10 and key 30 at alpha 0.5 give 20 in Setup.
    MixValue(constraint.*value, constraint.data.*setup, keyed[0], alpha, pose);
}
}

void PathConstraintPositionTimeline::SetFrame(int frameIndex, float time, float value)
{
    float* frame = &frames[static_cast<std::size_t>(frameIndex) * kEntries];
    frame[0] = time;
    frame[1] = value;
}

void PathConstraintPositionTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<Event*>*,
                                           float alpha, MixPose pose, MixDirection)
{
    if (frames.empty())
        return;
    ApplyPathConstraintValue(*this, frames,
                             *skeleton.pathConstraints[static_cast<std::size_t>(pathConstraintIndex)], time,
                             alpha, pose, &PathConstraint::position, &PathConstraintData::position);
}

int PathConstraintPositionTimeline::GetPropertyId() const
{
    return PropertyId(TimelineType::PathConstraintPosition, pathConstraintIndex);
}

PathConstraintSpacingTimeline::PathConstraintSpacingTimeline(int frameCount)
    : PathConstraintPositionTimeline(TimelineType::PathConstraintSpacing, frameCount)
{}

// Must override the base's Apply, or spacing keys would move the position.
void PathConstraintSpacingTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<Event*>*,
                                          float alpha, MixPose pose, MixDirection)
{
    if (frames.empty())
        return;
    ApplyPathConstraintValue(*this, frames,
                             *skeleton.pathConstraints[static_cast<std::size_t>(pathConstraintIndex)], time,
                             alpha, pose, &PathConstraint::spacing, &PathConstraintData::spacing);
}

// Needs its own id as well, because the base's would claim the constraint's position.
int PathConstraintSpacingTimeline::GetPropertyId() const
{
    return PropertyId(TimelineType::PathConstraintSpacing, pathConstraintIndex);
}

PathConstraintMixTimeline::PathConstraintMixTimeline(int frameCount)
    : CurveTimeline(TimelineType::PathConstraintMix, frameCount),
      frames(static_cast<std::size_t>(frameCount) * kEntries)
{}

void PathConstraintMixTimeline::SetFrame(int frameIndex, float time, float rotateMix, float translateMix)
{
    float* frame = &frames[static_cast<std::size_t>(frameIndex) * kEntries];
    frame[0] = time;
    frame[1] = rotateMix;
    frame[2] = translateMix;
}

void PathConstraintMixTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<Event*>*,
                                      float alpha, MixPose pose, MixDirection)
{
    if (frames.empty())
        return;
    PathConstraint& constraint = *skeleton.pathConstraints[static_cast<std::size_t>(pathConstraintIndex)];
    if (time < frames[0]) {
        MixToSetup(constraint.rotateMix, constraint.data.rotateMix, alpha, pose);
        MixToSetup(constraint.translateMix, constraint.data.translateMix, alpha, pose);
        return;
    }
    float keyed[kEntries - 1];
    Sample<kEntries>(*this, frames, time, keyed);
    // One curve eases both mixes, but each is mixed over its own set-up value.
    MixValue(constraint.rotateMix, constraint.data.rotateMix, keyed[0], alpha, pose);
    MixValue(constraint.translateMix, constraint.data.translateMix, keyed[1], alpha, pose);
}

int PathConstraintMixTimeline::GetPropertyId() const
{
    return PropertyId(TimelineType::PathConstraintMix, pathConstraintIndex);
}

// ---- Animation

Animation::Animation(std::string name, std::vector<std::unique_ptr<Timeline>> timelines, float duration)
    : m_Name(std::move(name)), m_Timelines(std::move(timelines)), m_Duration(duration)
{}

// Destroys the timelines, and with them the Event objects that lists filled by Apply point to.
Animation::~Animation() = default;

void Animation::Apply(Skeleton& skeleton, float lastTime, float time, bool loop, std::vector<Event*>* events,
                      float alpha, MixPose pose, MixDirection direction) const
{
    // fmod by 0 would give NaN, so an animation without length keeps its time.
    if (loop && m_Duration > 0) {
        // fmod keeps the sign: with duration 2, a time of 5 becomes 1, and -0.5 stays -0.5 until
        // the duration is added, giving 1.5.
        time = std::fmod(time, m_Duration);
        if (time < 0)
            time += m_Duration;
        // lastTime wraps as well: with duration 2, a step from 3.9 to 4.1 becomes 1.9 to 0.1,
        // which tells EventTimeline that a round ended. A negative lastTime is kept, so that
        // events at 0 fire on the first call.
        if (lastTime > 0)
            lastTime = std::fmod(lastTime, m_Duration);
    }
    // Timelines run in list order, so of two that pose the same property the later one works on
    // the earlier one's result.
    for (const std::unique_ptr<Timeline>& timeline : m_Timelines)
        timeline->Apply(skeleton, lastTime, time, events, alpha, pose, direction);
}
}
