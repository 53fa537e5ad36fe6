// The game's user delegates.
#include "Src/Platform/sh_MyUserDelegates.h"

#include "Src/sh_Application.h"

namespace Skyhaul
{
MyUserDelegates::MyUserDelegates() = default;

MyUserDelegates::~MyUserDelegates() = default;

void MyUserDelegates::Init() {}

void MyUserDelegates::RequestNotificationSettings() {}

void MyUserDelegates::appWillResignActive()
{
    Application::SetInactive(true);
    Application::UpdatePauseState();
}

void MyUserDelegates::appDidBecomeActive()
{
    Application::SetInactive(false);
    Application::UpdatePauseState();
}
}
