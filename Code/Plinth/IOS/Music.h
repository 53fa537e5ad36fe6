// Music: one compressed track at a time, played by the platform's music player (not mixed by the
// audio controller), with its own volume and its own handling of audio interruptions; and the
// audio session. Main thread only.
#pragma once

namespace Music
{
// path + ".m4a": a path beginning with "/" is used as it stands, any other is taken below the
// resource directory; backslashes become slashes. The previous track is stopped. Returns false,
// logged, when the track cannot be loaded, or when it still cannot start after kPlayAttempts tries
// half a second apart.
bool Play(const char* path, bool loop);
void Stop();
// True while a player exists, also while it is paused.
bool IsPlaying();
// The current player's file and volume; "" and 0 without one.
const char* GetFile();
float GetVolume();
bool IsPausedByInterruption();
// The current player's volume; nothing without one.
void SetVolume(float volume);
void PauseForInterruption();
void ResumeAfterInterruption();
// Activating first sets the session's category to ambient.
void SetAudioSessionActive(bool active);

constexpr int kPlayAttempts = 3;
constexpr float kPlayRetrySeconds = 0.5f;
}
