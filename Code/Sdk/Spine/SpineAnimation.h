// Animations: keyed timelines that pose a skeleton at a time, mixed over what is already there.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Spine
{
class Skeleton;
class VertexAttachment;
struct EventData;

// An event keyed in an animation; owned by its timeline.
class Event
{
public:
    Event(float time, const EventData& data);

    const EventData& data;
    float time;
    int intValue;
    float floatValue;
    std::string stringValue;
};

// What alpha mixes toward: the set-up pose, the current pose, or the current pose on a layer
// where an unkeyed property keeps its value.
enum class MixPose { Setup, Current, CurrentLayered };
// Mixing in (toward this animation) or out (away from it).
enum class MixDirection { In, Out };

enum class TimelineType {
    Rotate,
    Translate,
    Scale,
    Shear,
    Attachment,
    Color,
    Deform,
    Event,
    DrawOrder,
    IkConstraint,
    TransformConstraint,
    PathConstraintPosition,
    PathConstraintSpacing,
    PathConstraintMix,
    TwoColor
};

class Timeline
{
public:
    virtual ~Timeline() = default;
    // Poses the skeleton at time; events fired between lastTime (exclusive) and time (inclusive)
    // are appended to events when it is not null.
    virtual void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events, float alpha,
                       MixPose pose, MixDirection direction) = 0;
    // Timelines of one property of one bone, slot, attachment or constraint share an id.
    virtual int GetPropertyId() const = 0;
    TimelineType GetType() const { return m_Type; }
    int GetFrameCount() const { return m_FrameCount; }

protected:
    Timeline(TimelineType type, int frameCount) : m_Type(type), m_FrameCount(frameCount) {}

private:
    TimelineType m_Type;
    int m_FrameCount;
};

// A timeline whose frames ease into the next with a linear, stepped or Bezier curve (linear by
// default).
class CurveTimeline : public Timeline
{
public:
    void SetLinear(int frameIndex);
    void SetStepped(int frameIndex);
    // Control points of the cubic from (0, 0) to (1, 1).
    void SetCurve(int frameIndex, float cx1, float cy1, float cx2, float cy2);
    // Eased percent (0..1) between frame frameIndex and the next.
    float GetCurvePercent(int frameIndex, float percent) const;

protected:
    CurveTimeline(TimelineType type, int frameCount);

private:
    std::vector<float> m_Curves;
};

class RotateTimeline : public CurveTimeline
{
public:
    static constexpr int kEntries = 2;
    explicit RotateTimeline(int frameCount);

    int boneIndex = 0;
    // time, degrees.
    std::vector<float> frames;

    void SetFrame(int frameIndex, float time, float degrees);
    void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events, float alpha,
               MixPose pose, MixDirection direction) override;
    int GetPropertyId() const override;
};

class TranslateTimeline : public CurveTimeline
{
public:
    static constexpr int kEntries = 3;
    explicit TranslateTimeline(int frameCount);

    int boneIndex = 0;
    // time, x, y.
    std::vector<float> frames;

    void SetFrame(int frameIndex, float time, float x, float y);
    void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events, float alpha,
               MixPose pose, MixDirection direction) override;
    int GetPropertyId() const override;

protected:
    TranslateTimeline(TimelineType type, int frameCount);
};

class ScaleTimeline : public TranslateTimeline
{
public:
    explicit ScaleTimeline(int frameCount);
    void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events, float alpha,
               MixPose pose, MixDirection direction) override;
    int GetPropertyId() const override;
};

class ShearTimeline : public TranslateTimeline
{
public:
    explicit ShearTimeline(int frameCount);
    void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events, float alpha,
               MixPose pose, MixDirection direction) override;
    int GetPropertyId() const override;
};

class ColorTimeline : public CurveTimeline
{
public:
    static constexpr int kEntries = 5;
    explicit ColorTimeline(int frameCount);

    int slotIndex = 0;
    // time, r, g, b, a.
    std::vector<float> frames;

    void SetFrame(int frameIndex, float time, float r, float g, float b, float a);
    void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events, float alpha,
               MixPose pose, MixDirection direction) override;
    int GetPropertyId() const override;
};

class TwoColorTimeline : public CurveTimeline
{
public:
    static constexpr int kEntries = 8;
    explicit TwoColorTimeline(int frameCount);

    int slotIndex = 0;
    // time, r, g, b, a, r2, g2, b2.
    std::vector<float> frames;

    void SetFrame(int frameIndex, float time, float r, float g, float b, float a, float r2, float g2, float b2);
    void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events, float alpha,
               MixPose pose, MixDirection direction) override;
    int GetPropertyId() const override;
};

class AttachmentTimeline : public Timeline
{
public:
    explicit AttachmentTimeline(int frameCount);

    int slotIndex = 0;
    std::vector<float> frames;
    // Empty: the frame clears the slot.
    std::vector<std::string> attachmentNames;

    void SetFrame(int frameIndex, float time, std::string attachmentName);
    void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events, float alpha,
               MixPose pose, MixDirection direction) override;
    int GetPropertyId() const override;
};

class DeformTimeline : public CurveTimeline
{
public:
    explicit DeformTimeline(int frameCount);

    int slotIndex = 0;
    // Owned by a skin of the same skeleton data.
    VertexAttachment* attachment = nullptr;
    std::vector<float> frames;
    // Per frame, the attachment's vertices (weighted: offsets of its vertices) at that frame.
    std::vector<std::vector<float>> frameVertices;

    void SetFrame(int frameIndex, float time, std::vector<float> vertices);
    void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events, float alpha,
               MixPose pose, MixDirection direction) override;
    int GetPropertyId() const override;
};

class EventTimeline : public Timeline
{
public:
    explicit EventTimeline(int frameCount);
    ~EventTimeline() override;

    std::vector<float> frames;
    std::vector<std::unique_ptr<Event>> events;

    void SetFrame(int frameIndex, std::unique_ptr<Event> event);
    // Fires the events after lastTime up to and including time; when time is below lastTime (the
    // animation looped) those to the end and then those from the start.
    void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events, float alpha,
               MixPose pose, MixDirection direction) override;
    int GetPropertyId() const override;
};

class DrawOrderTimeline : public Timeline
{
public:
    explicit DrawOrderTimeline(int frameCount);

    std::vector<float> frames;
    // Per frame, slot indices in draw order; empty means the set-up order.
    std::vector<std::vector<int>> drawOrders;

    void SetFrame(int frameIndex, float time, std::vector<int> drawOrder);
    void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events, float alpha,
               MixPose pose, MixDirection direction) override;
    int GetPropertyId() const override;
};

class IkConstraintTimeline : public CurveTimeline
{
public:
    static constexpr int kEntries = 3;
    explicit IkConstraintTimeline(int frameCount);

    int ikConstraintIndex = 0;
    // time, mix, bend direction.
    std::vector<float> frames;

    void SetFrame(int frameIndex, float time, float mix, int bendDirection);
    void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events, float alpha,
               MixPose pose, MixDirection direction) override;
    int GetPropertyId() const override;
};

class TransformConstraintTimeline : public CurveTimeline
{
public:
    static constexpr int kEntries = 5;
    explicit TransformConstraintTimeline(int frameCount);

    int transformConstraintIndex = 0;
    // time, rotate mix, translate mix, scale mix, shear mix.
    std::vector<float> frames;

    void SetFrame(int frameIndex, float time, float rotateMix, float translateMix, float scaleMix,
                  float shearMix);
    void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events, float alpha,
               MixPose pose, MixDirection direction) override;
    int GetPropertyId() const override;
};

class PathConstraintPositionTimeline : public CurveTimeline
{
public:
    static constexpr int kEntries = 2;
    explicit PathConstraintPositionTimeline(int frameCount);

    int pathConstraintIndex = 0;
    // time, value.
    std::vector<float> frames;

    void SetFrame(int frameIndex, float time, float value);
    void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events, float alpha,
               MixPose pose, MixDirection direction) override;
    int GetPropertyId() const override;

protected:
    PathConstraintPositionTimeline(TimelineType type, int frameCount);
};

class PathConstraintSpacingTimeline : public PathConstraintPositionTimeline
{
public:
    explicit PathConstraintSpacingTimeline(int frameCount);
    void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events, float alpha,
               MixPose pose, MixDirection direction) override;
    int GetPropertyId() const override;
};

class PathConstraintMixTimeline : public CurveTimeline
{
public:
    static constexpr int kEntries = 3;
    explicit PathConstraintMixTimeline(int frameCount);

    int pathConstraintIndex = 0;
    // time, rotate mix, translate mix.
    std::vector<float> frames;

    void SetFrame(int frameIndex, float time, float rotateMix, float translateMix);
    void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events, float alpha,
               MixPose pose, MixDirection direction) override;
    int GetPropertyId() const override;
};

class Animation
{
public:
    Animation(std::string name, std::vector<std::unique_ptr<Timeline>> timelines, float duration);
    ~Animation();
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    const std::string& GetName() const { return m_Name; }
    float GetDuration() const { return m_Duration; }
    void SetDuration(float duration) { m_Duration = duration; }
    const std::vector<std::unique_ptr<Timeline>>& GetTimelines() const { return m_Timelines; }

    // Every timeline at time (wrapped into the duration when looping, lastTime too).
    void Apply(Skeleton& skeleton, float lastTime, float time, bool loop, std::vector<Event*>* events,
               float alpha, MixPose pose, MixDirection direction) const;

private:
    std::string m_Name;
    std::vector<std::unique_ptr<Timeline>> m_Timelines;
    float m_Duration;
};
}
