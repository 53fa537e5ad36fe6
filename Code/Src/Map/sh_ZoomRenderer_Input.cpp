// Map zoom renderer: touches, the zoom spring, the pan coast, the elastic limits and the cross-fade.
#include "Core/Utilities/Input/sh_TouchSlots.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Src/Map/sh_ZoomRenderer.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"

#include <algorithm>
#include <cmath>

namespace Skyhaul
{
namespace
{
// Mean speeds (view units per second) from which a pinch moves: both fingers, or one of them alone.
constexpr float kPinchBothMean = 0.03f;
// Stops one quick finger from passing for two: speeds of 0.05 and 0.015 have a mean of 0.0325, but
// the slow one keeps the pinch from counting as both.
constexpr float kPinchBothEach = 0.02f;
constexpr float kPinchOneFinger = 0.06f;
// Compared with a squared length, so it stands for a step of 1e-4 view units.
constexpr float kStillPanStep = 1e-8f;
constexpr float kZoomVelocityLimit = 0.05f;
constexpr float kRestTime = 1.0f;
constexpr float kTinyStep = 1e-4f;

float ZoomLength(const Plinth::V2& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

Plinth::V2 ZoomLerp(const Plinth::V2& a, const Plinth::V2& b, float t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}
}

void ZoomRenderer::OnMappedInput(Orvane::CMappedInput&)
{
    ProcessTouches();
}

void ZoomRenderer::ResetTouchHistories()
{
    for (FingerHistory& finger : m_Fingers)
        finger = FingerHistory{};
    m_PinchActive = false;
}

void ZoomRenderer::ProcessTouches()
{
    const KettleCore::Utilities::TouchSlots* table = KettleCore::Utilities::TouchSlots::GetInstance();
    const auto& slots = table->GetSlots();
    const KettleCore::Utilities::TouchSlot* finger0 = slots[0].down ? &slots[0] : nullptr;
    // With the zoom locked the second finger is not seen here, so two touches pan as one.
    const KettleCore::Utilities::TouchSlot* finger1 = slots[1].down && !m_ZoomLocked ? &slots[1] : nullptr;
    if (m_ScrollLocked && !finger1)
        return;
    const bool anyTouch = !table->GetActive().empty();
    const int32_t mode = finger0 && finger1 ? 2 : (anyTouch ? 1 : 0);

    auto sampleOf = [](const KettleCore::Utilities::TouchSlot& slot) {
        TouchSample sample;
        sample.start = slot.start;
        sample.current = slot.current;
        sample.delta = slot.delta;
        sample.velocity = slot.velocity;
        sample.active = slot.down;
        sample.index = slot.index;
        return sample;
    };
    auto push = [](FingerHistory& finger, const TouchSample& sample) {
        for (int k = kHistoryLength - 1; k > 0; --k)
            finger.samples[k] = finger.samples[k - 1];
        finger.samples[0] = sample;
    };
    // The sum is kept by swapping the oldest speed for the new one. The ring starts at zero, so a
    // steady speed of 0.1 gives a mean of 0.05 after three frames and passes kPinchOneFinger only
    // on the fourth.
    auto pushSpeed = [](FingerHistory& finger, float speed) {
        finger.speedSum += speed - finger.speeds[finger.speedNext];
        finger.speeds[finger.speedNext] = speed;
        finger.speedNext = (finger.speedNext + 1) % kSpeedRingLength;
    };

    // Samples from another mode must not mix into this one. For a pinch the history is filled with
    // the present touch, since the code below reads the oldest sample, which would otherwise be
    // all zeros for two frames.
    if (mode != m_TouchMode) {
        ResetTouchHistories();
        if (mode == 2) {
            m_PinchActive = true;
            m_Fingers[0].samples.fill(sampleOf(*finger0));
            m_Fingers[1].samples.fill(sampleOf(*finger1));
        }
    }

    if (mode == 2) {
        push(m_Fingers[0], sampleOf(*finger0));
        push(m_Fingers[1], sampleOf(*finger1));
        const TouchSample& oldest0 = m_Fingers[0].samples[kHistoryLength - 1];
        const TouchSample& oldest1 = m_Fingers[1].samples[kHistoryLength - 1];
        pushSpeed(m_Fingers[0], ZoomLength(oldest0.velocity));
        pushSpeed(m_Fingers[1], ZoomLength(oldest1.velocity));
        m_ZoomAnimating = false;
        m_PanMoving = false;
        const float back = m_Fingers[0].speedSum / kSpeedRingLength;
        const float front = m_Fingers[1].speedSum / kSpeedRingLength;
        int32_t kind = 0;
        float factor = 0.0f;
        // The factor places the pivot between the fingers: the midpoint when both move, else the
        // finger that rests. With fingers at x 0 and 0.4, the first moving alone gives a pivot at
        // 0.4, both moving give 0.2.
        if ((back + front) * 0.5f > kPinchBothMean && back > kPinchBothEach && front > kPinchBothEach) {
            kind = 3;
            factor = 0.5f;
        } else if (back > kPinchOneFinger) {
            kind = 1;
            factor = 1.0f;
        } else if (front > kPinchOneFinger) {
            kind = 2;
            factor = 0.0f;
        }
        if (kind != 0) {
            const Plinth::V2 p0 = oldest0.current;
            const Plinth::V2 p1 = oldest1.current;
            const float distance = ZoomLength({p1.x - p0.x, p1.y - p0.y});
            const Plinth::V2 pivot = ZoomLerp(p0, p1, factor);
            // Another kind puts the pivot elsewhere, so distance and pivot start afresh; otherwise
            // the jump from midpoint to finger would pan the map.
            if (kind != m_PinchKind) {
                m_PinchKind = kind;
                m_PanStep = {0.0f, 0.0f};
                m_LastDistanceChange = 0.0f;
                m_ZoomImpulse = 0.0f;
                m_ReferenceDistance = distance;
                m_PinchPivot = pivot;
            }
            m_ZoomAnimating = true;
            m_PanMoving = true;
            const float change = distance - m_ReferenceDistance;
            // The impulse is the change since the last moving frame: from a reference of 0.50,
            // distances of 0.52 and 0.55 give 0.02 and then 0.03.
            m_ZoomImpulse = change - m_LastDistanceChange;
            m_LastDistanceChange = change;
            m_PanStep = {pivot.x - m_PinchPivot.x, pivot.y - m_PinchPivot.y};
            m_PinchPivot = pivot;
        }
    } else {
        m_ZoomAnimating = false;
        m_PanMoving = false;
        if (mode == 1) {
            // Mode 1 implies a non-empty active list, so front() is valid.
            const KettleCore::Utilities::TouchSlot& first = *table->GetActive().front();
            FingerHistory& finger = m_Fingers[0];
            push(finger, sampleOf(first));
            pushSpeed(finger, ZoomLength(first.velocity));
            m_PanMoving = true;
            Plinth::V2 step{0.0f, 0.0f};
            for (const TouchSample& sample : finger.samples) {
                step.x += sample.delta.x;
                step.y += sample.delta.y;
            }
            m_PanStep = {step.x / kHistoryLength, step.y / kHistoryLength};
            if (m_PanStep.x * m_PanStep.x + m_PanStep.y * m_PanStep.y < kStillPanStep)
                m_PanMoving = false;
        } else {
            m_ZoomImpulse = 0.0f;
        }
        m_PinchKind = 0;
    }
    m_TouchMode = mode;
}

void ZoomRenderer::Update(float dt)
{
    // The smoothed time feeds on itself, so a single NaN would stay in it for good.
    if (!std::isfinite(dt) || dt < 0.0f)
        dt = 0.0f;
    if (m_TexturesLoading) {
        Orvane::CResourceManager* resources = ResourceHelper::GetResourceManager();
        // Without a resource manager loading counts as done, so a waiting fade can go on.
        if (!resources || resources->IsLoadingComplete())
            m_TexturesLoading = false;
    }
    m_SmoothedTime = 0.9f * m_SmoothedTime + 0.1f * dt;
    const float s = m_SmoothedTime;
    // A soft pull-back must not clear a rebuild asked for since the last frame.
    if (!m_ScrollLocked && ClampPanSoft())
        m_Dirty = true;

    bool spring = true;
    // ProcessTouches clears the flag while no pinch moves, and the branch below sets it again;
    // that lets the timer grow until the spring stops after kRestTime. If the flag is still set on
    // the next frame, the timer restarts.
    if (m_ZoomAnimating) {
        m_RestTimer = 0.0f;
    } else {
        m_RestTimer += s;
        if (m_RestTimer > kRestTime)
            spring = false;
        else
            m_ZoomAnimating = true;
    }
    if (spring) {
        if (m_Zoom > m_MaxZoom)
            m_ZoomImpulse += -0.1f * m_ZoomOvershoot * std::sqrt((m_Zoom - m_MaxZoom) / m_ZoomOvershoot);
        // Below the minimum the spring pushes back in proportion to the gap, and the fingers'
        // impulse is weakened: 0.25 below with a floor of 1 leaves (1 - 0.5) * 0.2, a tenth of it.
        if (m_Zoom < m_MinZoom) {
            m_ZoomVelocity += s * (m_MinZoom - m_Zoom) * 0.5f;
            m_ZoomImpulse *= (1.0f - std::sqrt((m_MinZoom - m_Zoom) / m_ZoomFloor)) * 0.2f;
        }
        // The limit allows a zoom change of at most 5 percent a frame.
        m_ZoomVelocity =
            std::clamp(0.9f * m_ZoomVelocity + 0.1f * m_ZoomImpulse, -kZoomVelocityLimit, kZoomVelocityLimit);
        if (m_ZoomVelocity == 0.0f)
            m_ZoomAnimating = false;
        m_ZoomPivot = {-m_PinchPivot.x, -m_PinchPivot.y};
        m_Dirty = true;
        ApplyZoomStep(m_ZoomVelocity);
    }

    bool refresh = false;
    bool pan = true;
    if (m_PanMoving) {
        m_CoastTimer = 0.0f;
        refresh = true;
    } else {
        m_CoastTimer += s;
        const float fraction =
            m_CoastDuration > 0.0f
                ? std::clamp((m_CoastDuration - m_CoastTimer) / m_CoastDuration, 0.0f, 1.0f)
                : 0.0f;
        // The coast goes on past its duration until the smoothed step has died down too, so the
        // map does not stop with a jerk.
        if (m_CoastTimer > m_CoastDuration && ZoomLength(m_SmoothedPanStep) <= kTinyStep) {
            pan = false;
        } else {
            m_PanStep = {m_ReleaseVelocity.x * fraction * s, m_ReleaseVelocity.y * fraction * s};
            m_PanMoving = true;
            refresh = m_CoastTimer < kTinyStep;
        }
    }
    if (pan) {
        m_SmoothedPanStep = {(0.9f * m_SmoothedPanStep.x + 0.1f * m_PanStep.x) * m_ScrollFactors.x,
                             (0.9f * m_SmoothedPanStep.y + 0.1f * m_PanStep.y) * m_ScrollFactors.y};
    }
    // The zoom follows the spring about the pivot also when the map does not pan.
    if (pan || m_TargetZoom != m_Zoom) {
        const Plinth::V2 step = pan ? m_SmoothedPanStep : Plinth::V2{0.0f, 0.0f};
        // Keeps the map point under the pivot in place. The pivot is stored negated: for a pinch
        // at 0.5, offset 0 and zoom 1 to 1.1, the offset becomes -0.5 * 1.1 + 0.5 = -0.05, and the
        // point at 0.5 is drawn at 0.55 - 0.05 = 0.5.
        m_PanOffset = {step.x + ((m_PanOffset.x + m_ZoomPivot.x) / m_Zoom) * m_TargetZoom - m_ZoomPivot.x,
                       step.y + ((m_PanOffset.y + m_ZoomPivot.y) / m_Zoom) * m_TargetZoom - m_ZoomPivot.y};
        m_Zoom = m_TargetZoom;
        m_Dirty = true;
    }
    // The pivot holds for one frame; a zoom change without the spring is then about the view's
    // centre.
    m_ZoomPivot = {0.0f, 0.0f};
    if (pan && refresh)
        RefreshRelease(s);

    if (!m_ScrollLocked)
        ClampPanHard();

    // The fade waits for the textures. Direction 1 lowers alpha and -1 raises it, by about 0.11 a
    // frame at 0.016 s.
    if (m_FadingLevel != 0 && !m_TexturesLoading) {
        m_FadeAlpha += -m_FadeSpeed * s * static_cast<float>(m_FadeDirection);
        if (m_FadeAlpha < 0.0f || m_FadeAlpha > 1.0f) {
            m_FadeAlpha = std::clamp(m_FadeAlpha, 0.0f, 1.0f);
            m_FadeDirection = 0;
            m_FadingLevel = 0;
        }
        m_Dirty = true;
    }

    if (m_Dirty) {
        // Cleared before the call, so that a request made during the rebuild is kept for the next
        // frame.
        m_Dirty = false;
        RebuildVisibleLayers();
    }
}

// Sets only the target, because Update needs the old and new zoom together to move the offset. The
// content size already follows the target, so the hard limits fit the new zoom.
void ZoomRenderer::ApplyZoomStep(float velocity)
{
    float z = m_Zoom * (1.0f + velocity);
    if (z <= m_MinZoom)
        z = std::clamp(z, m_ZoomFloor, std::max(m_ZoomFloor, m_MaxZoom));
    else if (z >= m_MaxZoom)
        z = std::clamp(z, m_MaxZoom, m_MaxZoom + m_ZoomOvershoot);
    else
        z = std::clamp(z, m_MinZoom, m_MaxZoom);
    m_TargetZoom = z;
    m_ContentSize = {m_BaseContentSize.x * z, m_BaseContentSize.y * z};
    m_Dirty = true;
}

void ZoomRenderer::RefreshRelease(float step)
{
    // Too short a step would blow up the division; the last release velocity stays.
    if (step <= kTinyStep)
        return;
    m_ReleaseVelocity = {m_SmoothedPanStep.x / step, m_SmoothedPanStep.y / step};
    const float speed = ZoomLength(m_ReleaseVelocity);
    if (speed >= 2.0f)
        m_CoastDuration = 0.5f;
    else if (speed <= kTinyStep)
        m_CoastDuration = 2.5e-5f;
    else
        m_CoastDuration = speed / 4.0f;
}

bool ZoomRenderer::ClampPanSoft()
{
    const float limit = std::fabs(0.9f * m_ContentSize.x - m_ViewExtent.x);
    const float x = m_PanOffset.x;
    if (x > limit)
        m_PanOffset.x = limit + (x - limit) * 0.5f;
    else if (x < -limit)
        m_PanOffset.x = -limit + (x + limit) * 0.5f;
    return m_PanOffset.x != x;
}

void ZoomRenderer::ClampPanHard()
{
    // The absolute value keeps the range valid for std::clamp when the content is smaller than the
    // view.
    const float limitX = std::fabs(m_ContentSize.x - m_ViewExtent.x);
    const float limitY = std::fabs(m_ContentSize.y - m_ViewExtent.y);
    m_PanOffset.x = std::clamp(m_PanOffset.x, -limitX, limitX);
    m_PanOffset.y = std::clamp(m_PanOffset.y, -limitY, limitY);
}
}
