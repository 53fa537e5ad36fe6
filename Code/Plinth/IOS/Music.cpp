// The music player over the platform's player. A track that ends by itself is released by the
// player's delegate, so IsPlaying turns false once the run loop has told it.
#include "Plinth/IOS/Music.h"

#include "Plinth/Log.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/Thread.h"
#include "Sdk/AVFoundation/AVAudioPlayer.h"
#include "Sdk/AVFoundation/AVAudioSession.h"

#include <cstdio>
#include <string>

namespace Music
{
namespace
{
using AVFoundation::AVAudioPlayer;
using AVFoundation::AVAudioSession;

constexpr size_t kPathSize = 512;

AVAudioPlayer* g_Player = nullptr;
std::string g_File;
bool g_PausedByInterruption = false;

// The flag goes with the player: a new track is not paused by an interruption the old one saw.
void Release()
{
    g_PausedByInterruption = false;
    g_File.clear();
    if (!g_Player)
        return;
    g_Player->Stop();
    delete g_Player;
    g_Player = nullptr;
}

class MyDelegate : public AVFoundation::AVAudioPlayerDelegate
{
public:
    void audioPlayerDidFinishPlaying(AVAudioPlayer* player, bool) override
    {
        if (player == g_Player)
            Release();
    }
};

MyDelegate g_Delegate;

// A track that does not loop and has not started is dropped rather than kept for later.
bool IsUnstartedSingle()
{
    return g_Player->GetNumberOfLoops() == 0 && g_Player->GetCurrentTime() == 0.0;
}
}

bool Play(const char* path, bool loop)
{
    char file[kPathSize];
    if (path[0] == '/')
        std::snprintf(file, sizeof(file), "%s.m4a", path);
    else
        std::snprintf(file, sizeof(file), "%s%s.m4a", Plinth::Platform::GetResourcePath(), path);
    for (char* c = file; *c; ++c)
        if (*c == '\\')
            *c = '/';

    std::string error;
    AVAudioPlayer* player = AVAudioPlayer::InitWithContentsOfFile(file, &error);
    if (!player) {
        Plinth::Log("Failed to load %s : %s\n", file, error.c_str());
        return false;
    }
    player->SetNumberOfLoops(loop ? -1 : 0);
    player->SetDelegate(&g_Delegate);
    // A track left playing here could never be stopped again.
    Release();
    g_Player = player;
    g_File = file;
    for (int attempt = 1; !player->Play(); ++attempt) {
        Plinth::Log("Failed to play %s\n", file);
        if (attempt == kPlayAttempts) {
            Release();
            return false;
        }
        // Ends early once the interruption is over and something wakes the engine's waits.
        Plinth::WaitUntil([] { return !AVAudioSession::SharedInstance().IsInterrupted(); },
                          kPlayRetrySeconds);
    }
    return true;
}

void Stop()
{
    Release();
}

bool IsPlaying()
{
    return g_Player != nullptr;
}

const char* GetFile()
{
    return g_File.c_str();
}

float GetVolume()
{
    return g_Player ? g_Player->GetVolume() : 0.0f;
}

bool IsPausedByInterruption()
{
    return g_Player && g_PausedByInterruption;
}

void SetVolume(float volume)
{
    if (g_Player)
        g_Player->SetVolume(volume);
}

void PauseForInterruption()
{
    if (!g_Player)
        return;
    if (IsUnstartedSingle()) {
        Release();
        return;
    }
    g_Player->Pause();
    g_PausedByInterruption = true;
}

void ResumeAfterInterruption()
{
    if (g_Player && IsUnstartedSingle())
        Release();
    if (g_Player)
        g_Player->Play();
    g_PausedByInterruption = false;
}

void SetAudioSessionActive(bool active)
{
    AVAudioSession& session = AVAudioSession::SharedInstance();
    if (active)
        session.SetCategory(AVFoundation::AVAudioSessionCategoryAmbient);
    session.SetActive(active);
}
}
