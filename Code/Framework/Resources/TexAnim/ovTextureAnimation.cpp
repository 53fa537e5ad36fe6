// The flip-book player: playback state, frame choice and the hand-over of a frame to a sprite.
#include "Framework/Resources/TexAnim/ovTextureAnimation.h"

#include "Framework/Resources/Texture/ovSpriteData.h"
#include "Plinth/Plinth.h"

#include <cmath>

namespace Orvane
{
void CTextureAnimation::SetFrames(int32_t kind, int32_t count)
{
    PLINTH_ASSERT(count >= 0);
    m_Kind = kind;
    m_FrameCount = count;
    m_Frames.assign(size_t(count), SFrame());
    m_Duration = 1.0f / m_Speed;
    m_FrameRate = m_Speed * float(count);
}

void CTextureAnimation::SetFrame(int32_t index, CResourceTexture* texture, const Plinth::V2& leftTop,
                                 const Plinth::V2& rightBottom)
{
    PLINTH_ASSERT(index >= 0 && index < m_FrameCount);
    SFrame& frame = m_Frames[size_t(index)];
    frame.texture = texture;
    frame.left = leftTop.x;
    frame.top = leftTop.y;
    frame.right = rightBottom.x;
    frame.bottom = rightBottom.y;
}

const CTextureAnimation::SFrame& CTextureAnimation::GetFrame(int32_t index) const
{
    PLINTH_ASSERT(index >= 0 && index < m_FrameCount);
    return m_Frames[size_t(index)];
}

void CTextureAnimation::Play()
{
    if (m_Playing)
        return;
    m_Position = m_Backwards ? 1.0f : 0.0f;
    m_Playing = true;
}

void CTextureAnimation::PlayForward()
{
    m_Backwards = false;
    Play();
}

void CTextureAnimation::PlayBackward()
{
    m_Backwards = true;
    Play();
}

void CTextureAnimation::Reset()
{
    m_Position = m_Backwards ? 1.0f : 0.0f;
    m_Playing = m_Autoplay;
    m_Paused = false;
}

int32_t CTextureAnimation::GetCurrentFrame() const
{
    // Clamped before the conversion: scripts set any progress, and a float beyond the int range
    // (or not a number) has no integer value.
    const float frame = std::trunc(m_Position * float(m_FrameCount));
    if (m_FrameCount <= 0 || !(frame >= 0.0f))
        return 0;
    if (frame >= float(m_FrameCount - 1))
        return m_FrameCount - 1;
    return int32_t(frame);
}

void CTextureAnimation::SetDuration(float duration)
{
    m_Duration = duration;
    m_Speed = 1.0f / duration;
    m_FrameRate = float(m_FrameCount) / duration;
}

void CTextureAnimation::SetSpeed(float speed)
{
    m_Speed = speed;
    m_Duration = 1.0f / speed;
    m_FrameRate = float(m_FrameCount) * speed;
}

void CTextureAnimation::SetCurrentFrame(int32_t index)
{
    m_Position = m_FrameCount > 0 ? float(index) / float(m_FrameCount) : 0.0f;
}

void CTextureAnimation::Update(float deltaTime)
{
    if (!m_Playing || m_Paused)
        return;
    m_Position += deltaTime * (m_Backwards ? -m_Speed : m_Speed);
    if (m_Position < 1.0f && m_Position >= 0.0f)
        return;
    if (m_Loop) {
        // Wrapped by whole turns, not by one: a step longer than the animation, a progress set
        // outside [0, 1) or a backward start at exactly 1 must come back into range, not run away.
        m_Position -= std::floor(m_Position);
        if (m_Position >= 1.0f)
            m_Position = 0.0f;
    } else {
        m_Playing = false;
    }
}

void CTextureAnimation::ApplyToSprite(CSpriteData& sprite) const
{
    if (m_Frames.empty())
        return;
    const SFrame& frame = m_Frames[size_t(GetCurrentFrame())];
    // The sprite works out the texture's UV scale: (1, 1) unless it is loaded and padded.
    sprite.SetTexture(frame.texture);
    const Plinth::V2 scale = sprite.GetUVScale();
    const Plinth::V2 corners[4] = {
        {frame.left * scale.x, frame.top * scale.y},
        {frame.right * scale.x, frame.top * scale.y},
        {frame.right * scale.x, frame.bottom * scale.y},
        {frame.left * scale.x, frame.bottom * scale.y},
    };
    sprite.SetCorners(corners);
}

std::unique_ptr<CTextureAnimation> CTextureAnimation::Clone() const
{
    return std::unique_ptr<CTextureAnimation>(new CTextureAnimation(*this));
}
}
