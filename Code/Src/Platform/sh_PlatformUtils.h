// The game's glue over the device: opening addresses and percent-escaping them, the review page, the
// bundle's facts and resources, the safe area, the pasteboard, alerts, shared texts and the saved user
// defaults. Main thread only.
#pragma once

#include "Plinth/CString.h"

#include <string>
#include <vector>

namespace Nimbrel::Platform
{
class LinuxPlatform;
}

namespace Skyhaul
{
// Hands the address to the engine platform as it is; a null or empty one opens nothing.
void OpenURL(const char* utf8);
// Percent-escapes (upper-case "%XX") every byte that may not stand in a URL: all but the unreserved
// and reserved characters of RFC 3986, and '%' unless it already starts an escape. A whole address
// keeps its structure and an escaped one is not escaped twice. Null gives "".
std::string EscapeUrl(const char* utf8);
// Opens the store's review page of the game (a setting) through OpenURL; true, as the phone answers.
bool OpenRateAppPage();
// The platform cannot tell a phone from a tablet; the game is laid out for phones.
bool IsPhone();
// Whether "<name>.<type>" (the name alone for an empty type) is a file in the data folder. A name
// that is empty, absolute or climbs out of the folder ("..") is not looked for.
bool IsBundleResourcePresent(const char* name, const char* type);

// From the program's settings file (CFBundleVersion, CFBundleShortVersionString, CFBundleDisplayName).
int GetBuildNumber();
CString GetShortVersionString();
CString GetAppDisplayName();
// The phone OS version of the run (--os-version) and the device model: the machine's name (uname)
// unless one was set.
CString GetSystemVersion();
CString GetDeviceModel();

// No screen here has a notch or a status bar: 0 and false unless set (for tests).
int GetSafeAreaInsetPixels();
bool IsLandscapeNotchLeft();
bool IsLandscapeNotchRight();
void SetSafeAreaInsetPixels(int pixels);
// A model the device answers with instead of the machine's name (for tests); null or "" drops it.
void SetDeviceModel(const char* model);
// As the phone numbers the status bar's orientation: 3 has the notch on the left, 4 on the right.
void SetStatusBarOrientation(int orientation);

// Copies the text to the platform clipboard; a refusal is logged there.
void SetPasteboardString(const char* utf8);

struct ShownAlert
{
    std::string title;
    std::string message;
    std::string button;
    // Until its button is pressed.
    bool open = true;
};
// Logs and records the alert and returns at once: nobody waits for its one button. Null texts are "".
void ShowAlert(const char* title, const char* message, const char* button);
// Whether an alert of that title and message is shown and its button not yet pressed. Null texts are "".
bool IsAlertOpen(const char* title, const char* message);
// The player pressed the button of the oldest open alert, which closes it; nothing without one.
void PressAlertButton();
// Every alert shown since the last clear, oldest first.
const std::vector<ShownAlert>& GetShownAlerts();
void ClearShownAlerts();

// There is no share sheet off the phone: the text is logged and recorded. Null is "".
void ShareText(const char* utf8);
// Every text shared since the last clear, oldest first.
const std::vector<std::string>& GetSharedTexts();
void ClearSharedTexts();

// The saved settings, over the stored strings of the one game-services platform of the process, so
// that no second object rewrites their file.
class UserDefaults
{
public:
    // Makes the platform over the save folder, with the bundle values of the settings file and the
    // run's OS version. Once per process (again only after Shutdown); the start-up calls it.
    static void Init();
    // The same over other folders ("" caches: the user's cache folder); for tests.
    static void Init(const std::string& saveFolder, const std::string& cachesFolder);
    // Deletes the platform; whoever was handed it must be gone.
    static void Shutdown();
    // For the game-services bridge; null before Init.
    static Nimbrel::Platform::LinuxPlatform* GetPlatform();

    // Written to the file at once.
    static void SetString(const char* key, const char* value);
    // "" when absent.
    static std::string GetString(const char* key);
};
}
