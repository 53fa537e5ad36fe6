// Launch and life cycle of the program on Linux.
#include "Platform/AppDelegate.h"

#include "Platform/LaunchSettings.h"
#include "Platform/LinuxPlatform.h"
#include "Plinth/IOS/PxAC_IOS.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Plinth/PlinthAudioController.h"
#include "Plinth/PlinthInput.h"
#include "Plinth/Thread.h"
#include "Plinth/Timer.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>

namespace Platform
{
namespace
{
// Keeps the launch and life-cycle state of the program in one function-local object that the free
// functions and the AppDelegate methods share. Main fills it in order: launch settings, OS
// version, orientation, then the platform is created and launched and the command line's URLs are
// opened before the game's main function runs. Life-cycle messages update the engine first and
// then reach the registered user delegates, if there are any. A URL that comes before the first
// registration is queued, and SetUserDelegates hands the queue over once.
struct PendingUrl
{
    std::string url;
    // Keeps a null source apart from an empty one, so the replay can pass null again where the
    // caller did.
    bool hasSource = false;
    std::string source;
};

struct DelegateState
{
    int osVersion = 0;
    OrientationInfo orientation;
    UserDelegates_Ios* userDelegates = nullptr;
    // Set by the first SetUserDelegates call and cleared by ResetDelegateState; while it is false,
    // OpenURL may queue.
    bool registeredOnce = false;
    std::deque<PendingUrl> pendingUrls;
    bool active = true;
    bool gameStarted = false;
    LaunchSettings launch;
};

// Built on the first call, so it can be used regardless of the order in which static objects are
// set up.
DelegateState& State()
{
    static DelegateState state;
    return state;
}

constexpr float kStartDelay = 0.2f;
}

UserDelegates_Ios::~UserDelegates_Ios()
{
    // A delegate that has already been replaced must not unregister its successor, hence the
    // comparison.
    if (State().userDelegates == this)
        SetUserDelegates(nullptr);
}

// Each known name adds its bit to the mask, while the first entry alone sets portrait and angle.
// The default list, landscape right then landscape left, gives mask 2 | 1 = 3, portrait false and
// angle 270. An empty list returns the initial values: mask 15, landscape, angle 0.
OrientationInfo DetectOrientations(const std::vector<std::string>& entries)
{
    OrientationInfo info;
    if (entries.empty())
        return info;
    // The initial mask allows all four orientations, so it has to be cleared before bits are
    // collected.
    info.mask = 0;
    for (const std::string& e : entries) {
        if (e == "UIInterfaceOrientationPortrait")
            info.mask |= ORIENTATION_PORTRAIT;
        else if (e == "UIInterfaceOrientationLandscapeLeft")
            info.mask |= ORIENTATION_LANDSCAPE_LEFT;
        else if (e == "UIInterfaceOrientationPortraitUpsideDown")
            info.mask |= ORIENTATION_PORTRAIT_UPSIDE_DOWN;
        else if (e == "UIInterfaceOrientationLandscapeRight")
            info.mask |= ORIENTATION_LANDSCAPE_RIGHT;
    }
    const std::string& first = entries.front();
    info.portrait =
        first == "UIInterfaceOrientationPortrait" || first == "UIInterfaceOrientationPortraitUpsideDown";
    Plinth::Log("Detected %s\n", info.portrait ? "portrait" : "landscape");
    if (first == "UIInterfaceOrientationPortrait")
        info.angle = 0;
    else if (first == "UIInterfaceOrientationLandscapeLeft")
        info.angle = 90;
    else if (first == "UIInterfaceOrientationPortraitUpsideDown")
        info.angle = 180;
    else if (first == "UIInterfaceOrientationLandscapeRight")
        info.angle = 270;
    return info;
}

const LaunchSettings& GetLaunchSettings()
{
    return State().launch;
}

void SetLaunchSettings(const LaunchSettings& settings)
{
    State().launch = settings;
}

int GetOSVersion()
{
    return State().osVersion;
}

void SetOSVersion(int version)
{
    State().osVersion = version;
}

bool IsPortraitInterface()
{
    return State().orientation.portrait;
}

UserDelegates_Ios* GetUserDelegates()
{
    return State().userDelegates;
}

void SetUserDelegates(UserDelegates_Ios* delegates)
{
    DelegateState& s = State();
    // Stored before the replay, so a URL opened from inside handleOpenURL goes straight to the new
    // delegates instead of into the queue.
    s.userDelegates = delegates;
    if (!s.registeredOnce) {
        std::deque<PendingUrl> pending;
        // The queue is emptied even when delegates is null; a first call with null therefore
        // discards the waiting URLs.
        pending.swap(s.pendingUrls);
        if (delegates)
            for (const PendingUrl& p : pending)
                delegates->handleOpenURL(p.url, p.hasSource ? &p.source : nullptr);
        s.registeredOnce = true;
    }
    // Runs on each registration, not just the first, and after the replay: the delegates see
    // queued URLs before this call.
    if (delegates)
        delegates->appLaunchedWithOptions();
}

// Drops the pointer to the user delegates without deleting them, and lets the next registration
// replay a queue again.
void ResetDelegateState()
{
    State() = DelegateState();
}

bool AppDelegate::IsActive()
{
    return State().active;
}

size_t AppDelegate::GetPendingUrlCount()
{
    return State().pendingUrls.size();
}

void AppDelegate::SetGameStarted(bool started)
{
    State().gameStarted = started;
}

bool AppDelegate::IsGameStarted()
{
    return State().gameStarted;
}

void AppDelegate::ApplicationWillResignActive()
{
    Plinth::Input::ResetTouches();
    // Changed before the delegates are told, so IsActive already answers false inside their
    // callback.
    State().active = false;
    PxAC::System_Suspend();
    PxAC::OnAudioInterruption(true);
    if (UserDelegates_Ios* d = GetUserDelegates())
        d->appWillResignActive();
}

// Repeats the steps of ApplicationWillResignActive, so it has the same effect whether or not that
// message came first; only the callback differs.
void AppDelegate::ApplicationDidEnterBackground()
{
    Plinth::Input::ResetTouches();
    State().active = false;
    PxAC::System_Suspend();
    PxAC::OnAudioInterruption(true);
    if (UserDelegates_Ios* d = GetUserDelegates())
        d->appDidEnterBackground();
}

void AppDelegate::ApplicationWillEnterForeground()
{
    Plinth::Input::ResetTouches();
    State().active = true;
    PxAC::System_Resume();
    if (UserDelegates_Ios* d = GetUserDelegates())
        d->appWillEnterForeground();
}

void AppDelegate::ApplicationDidBecomeActive()
{
    Plinth::Input::ResetTouches();
    State().active = true;
    PxAC::System_Resume();
    if (UserDelegates_Ios* d = GetUserDelegates())
        d->appDidBecomeActive();
}

// Leaves the active flag and the audio as they are.
void AppDelegate::ApplicationWillTerminate()
{
    Plinth::Input::ResetTouches();
    if (UserDelegates_Ios* d = GetUserDelegates())
        d->appWillTerminate();
}

void AppDelegate::ApplicationDidReceiveMemoryWarning()
{
    if (UserDelegates_Ios* d = GetUserDelegates())
        d->applicationDidReceiveMemoryWarning();
}

// With delegates registered, their answer is returned. Before the first registration the URL is
// queued and the answer is still false, so false does not mean that it was lost. After the
// delegates have been unregistered, it is dropped.
bool AppDelegate::OpenURL(const std::string& url, const std::string* sourceApp)
{
    DelegateState& s = State();
    if (s.userDelegates)
        return s.userDelegates->handleOpenURL(url, sourceApp);
    if (s.registeredOnce)
        return false;
    // The queue keeps the oldest requests: with 256 waiting, the next one is dropped.
    if (s.pendingUrls.size() < kMaxPendingUrls)
        s.pendingUrls.push_back(
            PendingUrl{url, sourceApp != nullptr, sourceApp ? *sourceApp : std::string()});
    return false;
}

int Main(int argc, char** argv, GameMainFunction gameMain)
{
    // Log lines leave at once, as the phone's log does, also when stdout is a pipe or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    LaunchSettings settings;
    std::vector<char*> gameArgs;
    std::string error;
    // Bad options end the program with 2, a failed platform launch with 1; otherwise the result is
    // the game's.
    if (!ParseLaunchSettings(argc, argv, settings, gameArgs, error)) {
        Plinth::Log("%s\n", error.c_str());
        return 2;
    }
    ReadBundleSettings(LinuxPlatform::DataFolder(settings.dataDir) + kBundleSettingsFile, settings.bundle,
                       settings.warnings);
    if (!settings.bundle.servicesAnswersFile.empty())
        settings.servicesAnswersPath = LinuxPlatform::DataFolder(settings.dataDir) + kServicesAnswersFolder +
                                       settings.bundle.servicesAnswersFile;
    // The list holds what the option parser and the settings file reader reported, so it is logged
    // after both.
    for (const std::string& warning : settings.warnings)
        Plinth::Log("%s\n", warning.c_str());
    // Stored after the bundle values and the answers path are filled in, because the state keeps a
    // copy and would miss later changes.
    SetLaunchSettings(settings);
    Plinth::Log("IOS Version: %s\n", settings.osVersion.c_str());
    SetOSVersion(ParseOSVersion(settings.osVersion.c_str()));
    std::unique_ptr<AppDelegate> delegate =
        GetOSVersion() < 70000 ? std::make_unique<AppDelegate6>() : std::make_unique<AppDelegate>();

    // Set before the platform is created, so IsPortraitInterface gives the configured answer
    // during the launch.
    State().orientation = DetectOrientations(settings.bundle.orientations);

    LinuxPlatform& platform = LinuxPlatform::Create(settings, *delegate);
    if (!platform.Launch())
        return 1;
    // These pass through OpenURL like any other request, so they wait in the queue if the game has
    // not registered its delegates yet.
    for (const std::string& url : settings.openUrls)
        delegate->OpenURL(url, nullptr);

    Plinth::Timer::Sleep(kStartDelay);
    Plinth::SetMainThread();
    const int result = gameMain(static_cast<int>(gameArgs.size()) - 1, gameArgs.data());
    Plinth::Exit(result);
    return result;
}
}
