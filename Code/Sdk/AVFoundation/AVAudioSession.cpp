// The audio session's stand-in.
#include "Sdk/AVFoundation/AVAudioSession.h"

#include "Sdk/AVFoundation/AVAudioPlayer.h"

namespace AVFoundation
{
const char* const AVAudioSessionCategoryAmbient = "AVAudioSessionCategoryAmbient";

AVAudioSession& AVAudioSession::SharedInstance()
{
    static AVAudioSession session;
    return session;
}

bool AVAudioSession::SetActive(bool active)
{
    if (active && m_Interrupted)
        return false;
    m_Active = active;
    return true;
}

void AVAudioSession::BeginInterruption()
{
    m_Interrupted = true;
    m_Active = false;
    AVAudioPlayer::PauseAll();
}

void AVAudioSession::Reset()
{
    m_Category.clear();
    m_Active = false;
    m_Interrupted = false;
}
}
