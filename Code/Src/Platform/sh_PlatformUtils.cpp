// Device glue.
#include "Src/Platform/sh_PlatformUtils.h"

#include "Nimbrel/Platform/LinuxPlatform.h"
#include "Platform/AppDelegate.h"
#include "Platform/Clipboard.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Plinth/PlinthPlatform.h"
#include "Sdk/Notifications/Notifications.h"
#include "Src/Platform/sh_SocialGlue.h"

#include <sys/stat.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace Skyhaul
{
namespace
{
// Connects the game to the device through free functions over a few process-wide values, and owns
// the one platform object behind the user defaults. UserDefaults::Init builds that object from the
// launch settings and then installs the notification and account hooks on it; reading or writing a
// setting before that is fatal. Alerts and shared texts are not shown anywhere but logged and
// appended to lists that callers can query. Values set for the safe area, orientation and device
// model stay until they are set again.
int g_SafeAreaInsetPixels = 0;
int g_StatusBarOrientation = 0;
std::string g_DeviceModel;
std::vector<ShownAlert> g_ShownAlerts;
std::vector<std::string> g_SharedTexts;
// The sole owner; GetPlatform hands out a plain pointer, and the notification hooks hold a
// reference to the same object.
std::unique_ptr<Nimbrel::Platform::LinuxPlatform> g_UserDefaultsPlatform;

// The client's notification centre over the notification stand-in.
void InstallPlatformNotificationHooks(Nimbrel::Platform::LinuxPlatform& platform)
{
    using IPlatform = Nimbrel::Platform::IPlatform;
    Nimbrel::Platform::LinuxPlatform::NotificationHooks hooks;
    // The callbacks built here hold the plain delegate pointer, so a delegate has to stay alive
    // until it is replaced or a null one is set, which puts an empty delegate in its place.
    hooks.setDelegate = [&platform](IPlatform::NotificationDelegate* delegate) {
        if (delegate == nullptr) {
            Notifications::SetDelegate(Notifications::Delegate());
            return;
        }
        Notifications::Delegate glue;
        glue.willPresent = [delegate](const Notifications::Content& content) {
            IPlatform::NotificationRequest shown;
            shown.title = content.title;
            shown.body = content.body;
            return delegate->WillPresentNotification(shown);
        };
        // Unlike willPresent, which passes on only title and body, this copies the whole response.
        // The done callback is moved to the client's delegate, which takes over calling it.
        glue.didReceive = [delegate, &platform](const Notifications::Response& response,
                                                std::function<void()> done) {
            IPlatform::NotificationResponse answer;
            answer.actionIdentifier = response.actionIdentifier;
            answer.deliveredMs = response.deliveredMs;
            answer.notification.identifier = response.identifier;
            answer.notification.title = response.content.title;
            answer.notification.body = response.content.body;
            // A null JSON value would dump as the text "null", so it is turned into an empty
            // string; addRequest makes the opposite step.
            answer.notification.userInfo =
                response.content.userInfo.is_null() ? "" : response.content.userInfo.dump();
            for (const Notifications::Attachment& a : response.content.attachments)
                answer.notification.attachments.push_back({a.identifier, a.path});
            delegate->DidReceiveNotificationResponse(platform, answer, std::move(done));
        };
        Notifications::SetDelegate(std::move(glue));
    };
    hooks.addCategory = [](const std::string& identifier) { Notifications::AddCategory(identifier); };
    hooks.requestAuthorization = [](unsigned options, std::function<void(bool, const std::string&)> done) {
        Notifications::RequestAuthorization(options, done);
    };
    hooks.registerForRemote = [] { Notifications::RegisterForRemoteNotifications(); };
    hooks.addRequest = [](const IPlatform::NotificationRequest& request,
                          std::function<void(const std::string&)> done) {
        Notifications::Content content;
        content.title = request.title;
        content.body = request.body;
        // Parsed without exceptions: text that is not valid JSON, the empty string included, gives
        // a discarded value, which is replaced by null so that the request still goes out without
        // user info.
        content.userInfo = nlohmann::json::parse(request.userInfo, nullptr, false);
        if (content.userInfo.is_discarded())
            content.userInfo = nullptr;
        for (const IPlatform::NotificationAttachment& a : request.attachments)
            content.attachments.push_back({a.identifier, a.path});
        Notifications::AddRequest(request.identifier, content, request.delaySeconds);
        done(std::string());
    };
    hooks.findResource = [](const std::string& name, const std::string& extension) {
        if (!IsBundleResourcePresent(name.c_str(), extension.c_str()))
            return std::string();
        return std::string(Plinth::Platform::GetResourcePath()) + name + "." + extension;
    };
    platform.SetNotificationHooks(std::move(hooks));
}

constexpr int kNotchLeftOrientation = 3;
constexpr int kNotchRightOrientation = 4;

bool IsUrlHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsUrlCharacter(char c)
{
    // strchr also finds the terminating zero of its list, so '\0' has to be ruled out first. '%'
    // is not in the list because EscapeUrl must look at the two characters after it.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           (c != '\0' && std::strchr("-._~:/?#[]@!$&'()*+,;=", c) != nullptr);
}

// Resource names come from game data: they stay inside the data folder.
bool IsResourceNameInside(const std::string& name)
{
    if (name.empty() || name.front() == '/')
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        // Walks the name part by part, with the end held at the name's length for the last part.
        // Only a part that is exactly ".." is refused: "a/../b" fails, "a..b/c" passes.
        const size_t end = std::min(name.find('/', start), name.size());
        if (name.compare(start, end - start, "..") == 0)
            return false;
        // After the last part this is one past the length, which ends the loop.
        start = end + 1;
    }
    return true;
}

Nimbrel::Platform::LinuxPlatform& UserDefaultsPlatform()
{
    if (!g_UserDefaultsPlatform)
        PLINTH_FATAL("UserDefaults used before UserDefaults::Init");
    return *g_UserDefaultsPlatform;
}
}

void OpenURL(const char* utf8)
{
    if (!utf8 || !*utf8) {
        Plinth::Log("OpenURL: no address\n");
        return;
    }
    Plinth::Platform::OpenLink(utf8);
}

std::string EscapeUrl(const char* utf8)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    for (const char* p = utf8 ? utf8 : ""; *p; ++p) {
        const char c = *p;
        // The tests run left to right and the terminating zero is no hex digit, so a '%' at the
        // end never reads past the string. "a b" becomes "a%20b", "50%" becomes "50%25", and "%2F"
        // stays as it is.
        if (IsUrlCharacter(c) || (c == '%' && IsUrlHexDigit(p[1]) && IsUrlHexDigit(p[2]))) {
            escaped += c;
        } else {
            // Unsigned, so that bytes from 0x80 up give table indexes of 0 to 15: 0xC3 gives 12
            // and 3, written as "%C3".
            const unsigned char byte = static_cast<unsigned char>(c);
            escaped += '%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 15];
        }
    }
    return escaped;
}

bool OpenRateAppPage()
{
    // With no review address in the settings OpenURL only logs, and the answer is still true.
    OpenURL(::Platform::GetLaunchSettings().bundle.reviewPageUrl.c_str());
    return true;
}

bool IsPhone()
{
    return true;
}

bool IsBundleResourcePresent(const char* name, const char* type)
{
    std::string file = name ? name : "";
    if (type && *type) {
        // The type may only be an extension; with a slash in it the text after the name could lead
        // into another folder.
        if (std::strchr(type, '/'))
            return false;
        file = file + "." + type;
    }
    // Checked after joining, so the rule covers the exact path that is looked up. A null or empty
    // name without a type is refused here.
    if (!IsResourceNameInside(file))
        return false;
    struct stat info;
    const std::string path = std::string(Plinth::Platform::GetResourcePath()) + file;
    // A folder of that name does not count, only a regular file.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int GetBuildNumber()
{
    return ::Platform::GetLaunchSettings().bundle.buildNumber;
}

CString GetShortVersionString()
{
    return CString(::Platform::GetLaunchSettings().bundle.shortVersion.c_str());
}

CString GetAppDisplayName()
{
    return CString(::Platform::GetLaunchSettings().bundle.displayName.c_str());
}

CString GetSystemVersion()
{
    return CString(::Platform::GetLaunchSettings().osVersion.c_str());
}

CString GetDeviceModel()
{
    // A set model wins over the machine's name; if uname fails, the answer is an empty string.
    if (!g_DeviceModel.empty())
        return CString(g_DeviceModel.c_str());
    struct utsname name;
    return CString(uname(&name) == 0 ? name.machine : "");
}

int GetSafeAreaInsetPixels()
{
    return g_SafeAreaInsetPixels;
}

bool IsLandscapeNotchLeft()
{
    return g_StatusBarOrientation == kNotchLeftOrientation;
}

bool IsLandscapeNotchRight()
{
    return g_StatusBarOrientation == kNotchRightOrientation;
}

void SetSafeAreaInsetPixels(int pixels)
{
    g_SafeAreaInsetPixels = pixels;
}

void SetDeviceModel(const char* model)
{
    g_DeviceModel = model ? model : "";
}

void SetStatusBarOrientation(int orientation)
{
    g_StatusBarOrientation = orientation;
}

void SetPasteboardString(const char* utf8)
{
    ::Platform::SetClipboardText(utf8);
}

void ShowAlert(const char* title, const char* message, const char* button)
{
    ShownAlert alert{title ? title : "", message ? message : "", button ? button : ""};
    Plinth::Log("Alert \"%s\": %s [%s]\n", alert.title.c_str(), alert.message.c_str(), alert.button.c_str());
    g_ShownAlerts.push_back(std::move(alert));
}

bool IsAlertOpen(const char* title, const char* message)
{
    const std::string wantedTitle = title ? title : "";
    const std::string wantedMessage = message ? message : "";
    // Closed alerts stay in the list, so the open flag decides. With the same alert shown twice,
    // one press closes the older and this stays true until the second press.
    return std::any_of(g_ShownAlerts.begin(), g_ShownAlerts.end(), [&](const ShownAlert& alert) {
        return alert.open && alert.title == wantedTitle && alert.message == wantedMessage;
    });
}

void PressAlertButton()
{
    const auto open =
        std::find_if(g_ShownAlerts.begin(), g_ShownAlerts.end(), [](const ShownAlert& alert) { return alert.open; });
    if (open != g_ShownAlerts.end())
        open->open = false;
}

const std::vector<ShownAlert>& GetShownAlerts()
{
    // This is the live list: a later ShowAlert can move its elements, so references to single
    // alerts should not be kept.
    return g_ShownAlerts;
}

void ClearShownAlerts()
{
    // Drops open alerts too, after which IsAlertOpen is false for them and PressAlertButton has
    // nothing to close.
    g_ShownAlerts.clear();
}

void ShareText(const char* utf8)
{
    g_SharedTexts.emplace_back(utf8 ? utf8 : "");
    Plinth::Log("Share: %s\n", g_SharedTexts.back().c_str());
}

const std::vector<std::string>& GetSharedTexts()
{
    return g_SharedTexts;
}

void ClearSharedTexts()
{
    g_SharedTexts.clear();
}

void UserDefaults::Init()
{
    Init(Plinth::Platform::GetSavePath(), std::string());
}

void UserDefaults::Init(const std::string& saveFolder, const std::string& cachesFolder)
{
    // Replacing the object would delete it under those who hold the pointer from GetPlatform, so a
    // second Init has to come after Shutdown.
    if (g_UserDefaultsPlatform)
        PLINTH_FATAL("UserDefaults::Init called twice");
    const ::Platform::LaunchSettings& launch = ::Platform::GetLaunchSettings();
    Nimbrel::Platform::LinuxPlatform::Config config;
    config.saveFolder = saveFolder;
    config.cachesFolder = cachesFolder;
    config.bundleIdentifier = launch.bundle.bundleIdentifier;
    config.gameVersion = launch.bundle.shortVersion;
    config.gameBuild = launch.bundle.buildNumber;
    config.osVersion = launch.osVersion;
    config.isPhone = IsPhone();
    // Created and stored before the two installs below, because the hooks refer to this very
    // object and not to a copy.
    g_UserDefaultsPlatform = std::make_unique<Nimbrel::Platform::LinuxPlatform>(config);
    InstallPlatformNotificationHooks(*g_UserDefaultsPlatform);
    SocialGlue::InstallPlatformAccount(*g_UserDefaultsPlatform);
}

void UserDefaults::Shutdown()
{
    // GetPlatform gives null from here on, and SetString and GetString are fatal until the next
    // Init.
    g_UserDefaultsPlatform.reset();
}

Nimbrel::Platform::LinuxPlatform* UserDefaults::GetPlatform()
{
    return g_UserDefaultsPlatform.get();
}

void UserDefaults::SetString(const char* key, const char* value)
{
    // A null value is stored as "", which GetString cannot tell from a key that was never set.
    UserDefaultsPlatform().SetStoredString(key ? key : "", value ? value : "");
}

std::string UserDefaults::GetString(const char* key)
{
    return UserDefaultsPlatform().GetStoredString(key ? key : "");
}
}
