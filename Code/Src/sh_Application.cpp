// The game's application and its pause logic.
#include "Src/sh_Application.h"

#include "Src/Event/sh_EventHelper.h"

#include "Platform/AppDelegate.h"
#include "Plinth/Timer.h"
#include "Src/Network/sh_RequestTiming.h"
#include "Src/Notifications/sh_LocalNotificationManager.h"
#include "Src/Platform/sh_MyUserDelegates.h"
#include "Src/Platform/sh_StoreGlue.h"

namespace Skyhaul
{
namespace
{
// Not owned here: whoever calls SetInstance must also set it back to null before the object goes.
Application* g_Application = nullptr;
// Started gates every pause, inactive holds the platform's last report, and paused records whether
// Pause or Resume ran last, so UpdatePauseState acts only on a change.
bool g_Started = false;
bool g_Inactive = false;
bool g_Paused = false;

void SendPauseEvent(const char* name)
{
    EventHelper* events = EventHelper::GetInstance();
    if (events && events->IsInitialized())
        EventHelper::SendEvent(name);
}

void Pause()
{
    Plinth::Timer::Init();
    // The event goes out before the flag is set, so a listener called during the send does not yet
    // see g_Paused.
    SendPauseEvent("PAUSE_APP");
    if (LocalNotificationManager* reminders = LocalNotificationManager::GetInstance())
        reminders->ScheduleAll();
    RequestTiming::MarkAppPaused();
    g_Paused = true;
}

void Resume()
{
    Plinth::Timer::Init();
    SendPauseEvent("ACTIVATE_APP");
    // Cleared between the event and the reminders: a listener called during the send still sees
    // the game as paused, OnResume no longer does.
    g_Paused = false;
    if (LocalNotificationManager* reminders = LocalNotificationManager::GetInstance())
        reminders->OnResume();
}
}

Application::Application(int argc, char** argv) : Orvane::CApplication(argc, argv)
{
    m_UserDelegates = new MyUserDelegates();
    m_UserDelegates->Init();
    Platform::SetUserDelegates(m_UserDelegates);
    m_UserDelegates->RequestNotificationSettings();
}

Application::~Application()
{
    Shutdown();
}

Application* Application::GetInstance()
{
    return g_Application;
}

void Application::SetInstance(Application* application)
{
    g_Application = application;
}

void Application::SetStarted()
{
    g_Started = true;
}

bool Application::IsStarted()
{
    return g_Started;
}

void Application::Shutdown()
{
    g_Started = false;
    if (!m_UserDelegates)
        return;
    // Withdraws only its own registration, and before the delete, so that the app delegate is not
    // left with a dangling pointer. A second call, as from the destructor after a restart, has
    // already returned above.
    if (Platform::GetUserDelegates() == m_UserDelegates)
        Platform::SetUserDelegates(nullptr);
    delete m_UserDelegates;
    m_UserDelegates = nullptr;
}

void Application::SetInactive(bool inactive)
{
    g_Inactive = inactive;
}

bool Application::IsInactive()
{
    return g_Inactive;
}

void Application::UpdatePauseState()
{
    // Repeated calls in one state do nothing. Going inactive and active again between two calls
    // leaves no trace, as only the latest report is compared.
    if (g_Started && !g_Paused && g_Inactive)
        Pause();
    else if (g_Started && g_Paused && !g_Inactive)
        Resume();
}

bool Application::IsPaused()
{
    return g_Started && (g_Paused || IsPurchaseIndicatorShown());
}

void Application::ResetPauseState()
{
    g_Started = false;
    g_Inactive = false;
    g_Paused = false;
}
}
