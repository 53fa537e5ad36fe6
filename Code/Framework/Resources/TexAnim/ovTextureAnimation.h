// A flip-book player: a list of frames, each showing one texture resource (or a rectangle of it),
// played over a duration, forwards or backwards, once or looped. Progress runs from 0 to 1 over the
// whole animation; the current frame is the progress times the frame count. Owners advance it with
// Update once a frame and show it with ApplyToSprite. Main thread.
#pragma once

#include "Plinth/PlinthMath.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvane
{
class CResourceTexture;
class CSpriteData;

class CTextureAnimation
{
public:
    // Frames rectangles of a texture, and frames of whole files; stored, read by nobody.
    static constexpr int32_t kKindUV = 0;
    static constexpr int32_t kKindFile = 1;

    struct SFrame
    {
        // Not owned; null shows no texture.
        CResourceTexture* texture = nullptr;
        float left = 0.0f;
        float top = 1.0f;
        float right = 1.0f;
        float bottom = 0.0f;
    };

    CTextureAnimation() = default;
    ~CTextureAnimation() = default;
    CTextureAnimation& operator=(const CTextureAnimation&) = delete;

    // Stores the kind and count (not negative) and makes count frames without texture over the whole
    // rectangle; the duration and frame rate follow from the current speed.
    void SetFrames(int32_t kind, int32_t count);
    // Index below the frame count.
    void SetFrame(int32_t index, CResourceTexture* texture, const Plinth::V2& leftTop,
                  const Plinth::V2& rightBottom);
    const SFrame& GetFrame(int32_t index) const;

    // Each starts from the near end unless already playing.
    void Play();
    void PlayForward();
    void PlayBackward();
    void Stop() { m_Playing = false; }
    void Pause() { m_Paused = true; }
    void Resume() { m_Paused = false; }
    // Back to the near end, playing again when the owner asked for autoplay.
    void Reset();

    bool IsPlaying() const { return m_Playing; }
    bool IsPaused() const { return m_Paused; }
    bool IsBackwards() const { return m_Backwards; }
    bool IsLooped() const { return m_Loop; }
    bool IsAutoplay() const { return m_Autoplay; }
    void SetAutoplay(bool autoplay) { m_Autoplay = autoplay; }
    int32_t GetKind() const { return m_Kind; }
    float GetDuration() const { return m_Duration; }
    float GetSpeed() const { return m_Speed; }
    float GetFrameRate() const { return m_FrameRate; }
    float GetProgress() const { return m_Position; }
    int32_t GetFrameCount() const { return m_FrameCount; }
    // The frame the progress falls in, always a frame index (0 without frames), whatever the
    // progress is.
    int32_t GetCurrentFrame() const;

    void SetLoop(bool loop) { m_Loop = loop; }
    // Duration in seconds; speed and frame rate follow.
    void SetDuration(float duration);
    // Progress per second; duration and frame rate follow.
    void SetSpeed(float speed);
    // Not clamped.
    void SetProgress(float progress) { m_Position = progress; }
    void SetCurrentFrame(int32_t index);

    // Advances the progress while playing and not paused. At an end a looped animation wraps round
    // into [0, 1); one that is not looped stops where the step took it.
    void Update(float deltaTime);
    // The current frame's texture and corners (scaled into the used part of a padded texture). A
    // player without frames changes nothing.
    void ApplyToSprite(CSpriteData& sprite) const;

    // A new player with every field and its own copy of the frames. Owned by the caller.
    std::unique_ptr<CTextureAnimation> Clone() const;

private:
    CTextureAnimation(const CTextureAnimation&) = default;

    int32_t m_Kind = -1;
    int32_t m_FrameCount = 0;
    float m_Duration = 1.0f;
    float m_FrameRate = 30.0f;
    float m_Speed = 1.0f;
    bool m_Loop = false;
    float m_Position = 0.0f;
    std::vector<SFrame> m_Frames;
    bool m_Playing = false;
    bool m_Paused = false;
    bool m_Autoplay = false;
    bool m_Backwards = false;
};
}
