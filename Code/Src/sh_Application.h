// The game's application: the engine application with the game's pause logic. The pause state is
// process-wide, since the platform's life-cycle messages reach it without an application object.
// Main thread only.
#pragma once

#include "Framework/Core/Application/ovApplication.h"

namespace Skyhaul
{
class MyUserDelegates;

class Application : public Orvane::CApplication
{
public:
    // Creates the platform glue, lets it set itself up, registers it with the app delegate and
    // asks for the notification settings.
    Application(int argc, char** argv);
    ~Application() override;

    static Application* GetInstance();
    static void SetInstance(Application* application);

    // Set after every management-state update; nothing pauses before the first one.
    static void SetStarted();
    static bool IsStarted();
    // For a restart: clears started and releases the platform glue.
    void Shutdown();

    // The platform reports the app resigning (true) or becoming (false) active.
    static void SetInactive(bool inactive);
    static bool IsInactive();
    // Pauses once the app is started and inactive, resumes once it is active again.
    static void UpdatePauseState();
    // False until started; afterwards paused or a store payment in progress.
    static bool IsPaused();

    MyUserDelegates* GetUserDelegates() const { return m_UserDelegates; }

    // Back to the state at process start; for tests.
    static void ResetPauseState();

private:
    MyUserDelegates* m_UserDelegates = nullptr;
};
}
