// The application delegate: launches the window and GL context, turns the window's life-cycle
// messages into engine calls and forwards every message to the registered user delegates.
// Open-URL requests that arrive before those are registered wait in a queue of 256.
#pragma once

#include "Platform/LaunchSettings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Platform
{
// Receiver of the application's messages on the game's side; every method does nothing by
// default and the Boolean ones answer false.
class UserDelegates_Ios
{
public:
    virtual ~UserDelegates_Ios();
    virtual void appWillResignActive() {}
    virtual void appDidBecomeActive() {}
    virtual void appDidEnterBackground() {}
    virtual void appWillEnterForeground() {}
    virtual void appWillTerminate() {}
    virtual bool handleOpenURL(const std::string& /*url*/, const std::string* /*sourceApp*/) { return false; }
    virtual void appLaunchedWithOptions() {}
    virtual void applicationDidReceiveMemoryWarning() {}
};

enum OrientationMask : uint32_t
{
    ORIENTATION_LANDSCAPE_LEFT = 1,
    ORIENTATION_LANDSCAPE_RIGHT = 2,
    ORIENTATION_PORTRAIT = 4,
    ORIENTATION_PORTRAIT_UPSIDE_DOWN = 8,
};

struct OrientationInfo
{
    uint32_t mask = 15;
    bool portrait = false;
    int angle = 0;
};
// Reads the supported orientations; the first entry decides portrait and the interface angle.
OrientationInfo DetectOrientations(const std::vector<std::string>& entries);

// The settings of this run; the defaults before the launch.
const LaunchSettings& GetLaunchSettings();
void SetLaunchSettings(const LaunchSettings& settings);

int GetOSVersion();
void SetOSVersion(int version);
bool IsPortraitInterface();
UserDelegates_Ios* GetUserDelegates();
// The first call replays the queued open-URL requests to the new delegates, in arrival order.
void SetUserDelegates(UserDelegates_Ios* delegates);
// Back to the state before launch; for tests.
void ResetDelegateState();

class AppDelegate
{
public:
    static constexpr size_t kMaxPendingUrls = 256;

    virtual ~AppDelegate() = default;

    void ApplicationWillResignActive();
    void ApplicationDidEnterBackground();
    void ApplicationWillEnterForeground();
    void ApplicationDidBecomeActive();
    void ApplicationWillTerminate();
    void ApplicationDidReceiveMemoryWarning();
    bool OpenURL(const std::string& url, const std::string* sourceApp);

    static bool IsActive();
    static size_t GetPendingUrlCount();
    // Set by the game's start-up once it has configured the application; false before.
    static void SetGameStarted(bool started);
    static bool IsGameStarted();
};

// Chosen below OS version 7.0; adds the supported orientations of a window.
class AppDelegate6 : public AppDelegate
{
public:
    uint32_t SupportedInterfaceOrientationsForWindow(bool isTablet) const { return isTablet ? 30u : 26u; }
};

using GameMainFunction = int (*)(int argc, char** argv);

// Program entry: takes the platform options off the command line, launches the window and runs
// the game 0.2 s later; ends the process with the game's result.
int Main(int argc, char** argv, GameMainFunction gameMain);
}
