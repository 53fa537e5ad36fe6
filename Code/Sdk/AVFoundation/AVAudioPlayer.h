// Stand-in for the platform's music player. No decoder of the players' compressed tracks is among
// the program's dependencies, so it plays no sound: it keeps the state callers ask for (playing,
// paused, volume, loops, current time) and, from the length the file's MPEG-4 container gives,
// ends a track once it has played, telling its delegate on the next pass of the run loop. Main
// thread only, as on the phone.
#pragma once

#include <string>

namespace AVFoundation
{
class AVAudioPlayer;

class AVAudioPlayerDelegate
{
public:
    virtual ~AVAudioPlayerDelegate() = default;
    // The player may be deleted here.
    virtual void audioPlayerDidFinishPlaying(AVAudioPlayer* player, bool successfully) = 0;
};

class AVAudioPlayer
{
public:
    // Seconds of a monotonic clock.
    using Clock = double (*)();

    // A stopped player of the file at time 0, volume 1, no loops. Null, with *error set, when the
    // file cannot be read or is no MPEG-4 file whose movie header gives a length.
    static AVAudioPlayer* InitWithContentsOfFile(const char* path, std::string* error);
    ~AVAudioPlayer();
    AVAudioPlayer(const AVAudioPlayer&) = delete;
    AVAudioPlayer& operator=(const AVAudioPlayer&) = delete;

    // Starts or continues the track; false while an interruption holds the audio session.
    bool Play();
    void Pause();
    // Ends playing; the current time stays where it was.
    void Stop();
    bool IsPlaying() const;
    // Seconds into the current pass of the track.
    double GetCurrentTime() const;
    double GetDuration() const { return m_Duration; }
    // Clamped to [0, 1].
    void SetVolume(float volume);
    float GetVolume() const { return m_Volume; }
    // -1: endless; n >= 0: the track plays n + 1 times.
    void SetNumberOfLoops(int loops) { m_Loops = loops; }
    int GetNumberOfLoops() const { return m_Loops; }
    // Not owned; null: nobody is told.
    void SetDelegate(AVAudioPlayerDelegate* delegate) { m_Delegate = delegate; }

    // One pass of the run loop: each player whose last pass of the track has ended stops at time 0
    // and tells its delegate.
    static void DeliverFinishedPlaying();
    // Pauses every playing player, as the system does when an interruption takes the audio.
    static void PauseAll();
    // For tests; null restores the steady clock.
    static void SetClock(Clock clock);

private:
    AVAudioPlayer(std::string path, double duration);
    // Seconds played over all passes so far.
    double Played() const;
    bool HasFinished() const;

    std::string m_Path;
    double m_Duration;
    float m_Volume = 1.0f;
    int m_Loops = 0;
    bool m_Playing = false;
    // Seconds played before the current run began, and the clock when it began.
    double m_PlayedBefore = 0.0;
    double m_RunStart = 0.0;
    AVAudioPlayerDelegate* m_Delegate = nullptr;
};
}
