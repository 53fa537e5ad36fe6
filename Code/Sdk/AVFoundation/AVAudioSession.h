// Stand-in for the platform's audio session: its category, whether the program has it active, and
// the system's interruptions (another program taking the audio, a call), which tests raise here.
// Main thread only.
#pragma once

#include <string>

namespace AVFoundation
{
extern const char* const AVAudioSessionCategoryAmbient;

class AVAudioSession
{
public:
    static AVAudioSession& SharedInstance();

    void SetCategory(const char* category) { m_Category = category ? category : ""; }
    const std::string& GetCategory() const { return m_Category; }
    // Activation fails while an interruption holds the session.
    bool SetActive(bool active);
    bool IsActive() const { return m_Active; }

    // The system's side. An interruption deactivates the session and pauses every player; while
    // it lasts, players do not start.
    void BeginInterruption();
    void EndInterruption() { m_Interrupted = false; }
    bool IsInterrupted() const { return m_Interrupted; }
    // Back to the state at launch; for tests.
    void Reset();

private:
    std::string m_Category;
    bool m_Active = false;
    bool m_Interrupted = false;
};
}
