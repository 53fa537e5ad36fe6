// The game's receiver of the platform's application messages and the store's delegate.
#pragma once

#include "Platform/AppDelegate.h"

namespace Skyhaul
{
class MyUserDelegates : public Platform::UserDelegates_Ios
{
public:
    MyUserDelegates();
    ~MyUserDelegates() override;

    void Init();
    // Asks the notification centre for its settings, so that the permission question has an answer.
    void RequestNotificationSettings();

    void appWillResignActive() override;
    void appDidBecomeActive() override;
};
}
