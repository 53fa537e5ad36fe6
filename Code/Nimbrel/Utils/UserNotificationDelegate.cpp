// Notification answers into listener events, snoozes rescheduled with their picture.
#include "Nimbrel/Utils/UserNotificationDelegate.h"

#include "Nimbrel/Platform/LinuxPlatform.h"
#include "Nimbrel/Utils/TextFunctions.h"
#include "Nimbrel/Utils/Utils.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "Plinth/JsonInput.h"

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace Nimbrel
{
namespace Utils
{
namespace
{
namespace fs = std::filesystem;
using Platform::IPlatform;

constexpr const char* kNotifSnoozeAction = "snooze";

// Characters a URL fragment may hold as they stand.
bool NotifFragmentChar(unsigned char c)
{
    return std::isalnum(c) ||
           std::string("-._~!$&'()*+,;=:@/?%#").find(static_cast<char>(c)) != std::string::npos;
}

// True when the path names an existing regular file below one of the folders, after links.
bool NotifInsideFolders(const std::string& path, const std::vector<std::string>& folders)
{
    std::error_code error;
    const fs::path file = fs::canonical(path, error);
    if (error || !fs::is_regular_file(file, error))
        return false;
    for (const std::string& folder : folders) {
        if (folder.empty())
            continue;
        const fs::path root = fs::canonical(folder, error);
        if (error)
            continue;
        const std::string prefix = root.string() + "/";
        if (file.string().compare(0, prefix.size(), prefix) == 0)
            return true;
    }
    return false;
}

size_t NotifWritePicture(char* data, size_t size, size_t count, void* user)
{
    auto* state = static_cast<std::pair<FILE*, long>*>(user);
    const size_t bytes = size * count;
    state->second += static_cast<long>(bytes);
    // Past the bound the transfer fails, even when the server sent no length.
    if (state->second > UserNotificationDelegate::kPictureMaxBytes)
        return 0;
    return std::fwrite(data, 1, bytes, state->first);
}

// Downloads into path; the error text, "" on success. A partial file is removed.
std::string NotifDownload(const std::string& url, const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return "cannot write the picture";
    std::pair<FILE*, long> state{file, 0};
    CURL* curl = curl_easy_init();
    std::string error;
    if (curl == nullptr) {
        error = "no transfer";
    } else {
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, UserNotificationDelegate::kPictureTimeoutMs);
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(UserNotificationDelegate::kPictureMaxBytes));
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, NotifWritePicture);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
        const CURLcode result = curl_easy_perform(curl);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        if (result != CURLE_OK)
            error = curl_easy_strerror(result);
        else if (status != 200)
            error = "HTTP " + std::to_string(status);
        curl_easy_cleanup(curl);
    }
    std::fclose(file);
    if (!error.empty())
        std::remove(path.c_str());
    return error;
}
}

UserNotificationDelegate& UserNotificationDelegate::Get()
{
    static UserNotificationDelegate* delegate = new UserNotificationDelegate();
    return *delegate;
}

unsigned UserNotificationDelegate::WillPresentNotification(const IPlatform::NotificationRequest&)
{
    return kPresentationAlert;
}

bool UserNotificationDelegate::IsUrlWithHost(const std::string& text)
{
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    size_t i = 1;
    while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '+' ||
                               text[i] == '-' || text[i] == '.'))
        ++i;
    if (text.compare(i, 3, "://") != 0)
        return false;
    const size_t host = i + 3;
    return host < text.size() && text.find_first_of("/?#", host) != host;
}

std::string UserNotificationDelegate::PictureFileName(const std::string& url)
{
    std::string path = url.substr(0, url.find_first_of("?#"));
    const size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Decoded, a name could climb out of the folder.
    std::string decoded;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '%' && i + 2 < name.size() && std::isxdigit(static_cast<unsigned char>(name[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(name[i + 2]))) {
            decoded += static_cast<char>(std::stoi(name.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            decoded += name[i];
        }
    }
    if (decoded.empty() || decoded.find_first_of("/\\") != std::string::npos ||
        decoded.find("..") != std::string::npos || decoded.find('\0') != std::string::npos)
        return std::string();
    return decoded;
}

void UserNotificationDelegate::DidReceiveNotificationResponse(IPlatform& center,
                                                              const IPlatform::NotificationResponse& response,
                                                              std::function<void()> done)
{
    const uint64_t received = response.deliveredMs / 1000;
    nlohmann::json payload = Plinth::ParseJson(response.notification.userInfo, "a notification's payload");
    if (!payload.is_object() || !payload.contains("custom") || !payload.contains("message")) {
        done();
        return;
    }
    const nlohmann::json& custom = payload["custom"];
    const nlohmann::json& messageValue = payload["message"];
    if (!custom.is_object() || !messageValue.is_string()) {
        center.PrintLog("Nimbrel::UNUserNotificationCenter: malformed payload ignored");
        done();
        return;
    }
    const std::string message = messageValue.get<std::string>();
    const auto localValue = payload.find("local");
    const bool local = localValue != payload.end() && localValue->is_string() && *localValue == "true";

    std::string action;
    if (response.actionIdentifier == IPlatform::kNotificationDefaultAction) {
        const auto found = custom.find("action");
        action = found != custom.end() && found->is_string() ? found->get<std::string>() : "default";
    } else if (response.actionIdentifier == IPlatform::kNotificationDismissAction) {
        action = "close";
    } else if (response.actionIdentifier == kNotifSnoozeAction) {
        action = kNotifSnoozeAction;
        const auto buttons = custom.find("btns");
        if (buttons != custom.end() && buttons->is_array()) {
            for (const nlohmann::json& button : *buttons) {
                if (!button.is_object())
                    continue;
                const auto id = button.find("id");
                if (id == button.end() || !id->is_string() || *id != response.actionIdentifier)
                    continue;
                const auto delay = button.find("delay");
                if (delay == button.end() || !delay->is_number())
                    break;
                const int64_t delayMs =
                    delay->is_number_unsigned()
                        ? static_cast<int64_t>(std::min<uint64_t>(delay->get<uint64_t>(), INT64_MAX))
                    : delay->is_number_integer() ? delay->get<int64_t>()
                                                 : static_cast<int64_t>(delay->get<double>());
                if (delayMs < 1)
                    break;
                const auto url = custom.find("url");
                const std::string picture =
                    url != custom.end() && url->is_string() ? url->get<std::string>() : "";
                Snooze(center, response.notification, picture, delayMs, message, local, received,
                       std::move(done));
                return;
            }
        }
    } else {
        action = response.actionIdentifier;
    }

    if (IsUrlWithHost(action)) {
        const std::string scheme = UrlScheme(action);
        if (scheme == "http" || scheme == "https" || scheme == kOwnScheme) {
            if (center.OpenUrl(action))
                center.PrintLog("Opened url");
        } else {
            center.PrintLog("Nimbrel::UNUserNotificationCenter: action of scheme \"" + scheme + "\" ignored");
        }
        done();
        return;
    }
    Tell(center, message, action, local, received);
    done();
}

void UserNotificationDelegate::Snooze(IPlatform& center, const IPlatform::NotificationRequest& notification,
                                      const std::string& picture, int64_t delayMs, const std::string& message,
                                      bool local, uint64_t received, std::function<void()> done)
{
    IPlatform::NotificationRequest request = notification;
    request.attachments.clear();
    request.identifier = Platform::MakeUuid();
    request.delaySeconds = static_cast<double>(delayMs) / 1000.0;
    request.repeats = false;

    auto schedule = [&center, done = std::move(done)](IPlatform::NotificationRequest snoozed) {
        center.AddNotificationRequest(snoozed, [&center, done](const std::string& error) {
            if (!error.empty())
                center.PrintLog("Nimbrel::UNUserNotificationCenter::Snooze(" + error + ")");
            done();
        });
    };
    auto attachLocal = [&center, &request](const std::string& path) {
        request.attachments.push_back({Platform::MakeUuid(), path});
        center.PrintLog("Nimbrel::UNUserNotificationCenter: " + path + " Attached local content");
    };

    if (picture.empty()) {
        schedule(std::move(request));
        Tell(center, message, kNotifSnoozeAction, local, received);
        return;
    }
    const std::string bundled = center.FindBundleResource(picture, "png");
    center.PrintLog("Nimbrel::UNUserNotificationCenter: image from bundle? " + bundled + ", " + picture);
    if (!bundled.empty()) {
        attachLocal(bundled);
        schedule(std::move(request));
        return;
    }
    if (NotifInsideFolders(picture, {center.GetDocumentsFolder(), center.GetCachesFolder()})) {
        attachLocal(picture);
        schedule(std::move(request));
        return;
    }
    center.PrintLog("Nimbrel::UNUserNotificationCenter: not an image from file");

    const std::string url = PercentEncode(picture, &NotifFragmentChar);
    center.PrintLog("Nimbrel::UNUserNotificationCenter: image from web? " + url);
    const std::string scheme = UrlScheme(url);
    const std::string name = PictureFileName(url);
    if ((scheme != "http" && scheme != "https") || !IsUrlWithHost(url) || name.empty()) {
        center.PrintLog("Nimbrel::UNUserNotificationCenter::DownloadAttachement(picture refused)");
        schedule(std::move(request));
        Tell(center, message, kNotifSnoozeAction, local, received);
        return;
    }
    const std::string path = center.GetCachesFolder() + Platform::MakeUuid() + "-" + name;
    auto download = [&center, url, path, request, schedule]() mutable {
        const std::string error = NotifDownload(url, path);
        if (!error.empty())
            center.PrintLog("Nimbrel::UNUserNotificationCenter::DownloadAttachement(" + error + ")");
        else
            request.attachments.push_back({Platform::MakeUuid(), path});
        schedule(std::move(request));
    };
    Tell(center, message, kNotifSnoozeAction, local, received);
    if (Utils* client = Utils::GetCurrent())
        client->PostWork(std::move(download), 0);
    else
        download();
}

void UserNotificationDelegate::Tell(IPlatform& center, const std::string& message, const std::string& action,
                                    bool local, uint64_t received)
{
    // The action alone: the message may be a server's id.
    center.PrintLog("Nimbrel::UNUserNotificationCenter: answer \"" + action + "\"");
    Utils* client = Utils::GetCurrent();
    const bool dispatched = client != nullptr && client->DispatchToMain([message, action, local, received] {
        Utils* current = Utils::GetCurrent();
        if (current == nullptr)
            return;
        current->GetHelper()->GetNotificationListeners().Fire(message, action, local);
        current->GetHelper()->GetNotificationTimeListeners().Fire(message, action, local, received);
    });
    if (dispatched)
        return;
    center.PrintLog("Nimbrel::UNUserNotificationCenter::Utils(nullptr)");
    AddPendingNotificationAction(message, action, received, local);
}

void UserNotificationDelegate::RegisterForRemoteNotifications(IPlatform& center)
{
    center.RequestNotificationAuthorization(kAuthorizationOptions, [&center](bool, const std::string& error) {
        if (!error.empty()) {
            center.PrintLog("Nimbrel::UNUserNotificationCenter: authorisation failed: " + error);
            return;
        }
        Utils* client = Utils::GetCurrent();
        if (client == nullptr ||
            !client->DispatchToMain([&center] { center.RegisterForRemoteNotifications(); }))
            center.RegisterForRemoteNotifications();
    });
}

void UserNotificationDelegate::AddPendingNotificationAction(const std::string& message,
                                                            const std::string& action,
                                                            uint64_t dateReceivedTimestamp, bool local)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Pending.push_back({message, action, dateReceivedTimestamp, local});
}

size_t UserNotificationDelegate::GetPendingCount()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Pending.size();
}

void UserNotificationDelegate::DispatchPendingNotificationsActions()
{
    Utils* client = Utils::GetCurrent();
    if (client == nullptr)
        return;
    std::vector<PendingNotificationAction> pending;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        pending.swap(m_Pending);
    }
    for (const PendingNotificationAction& answer : pending) {
        char line[160];
        std::snprintf(line, sizeof line, "local: %d, dateReceivedTimestamp: %" PRIu64, answer.local ? 1 : 0,
                      answer.dateReceivedTimestamp);
        client->PrintLog("Nimbrel::UNUserNotificationCenter::dispatchPendingNotificationsActions message: " +
                         answer.message + ", action: " + answer.action + ", " + line);
        client->GetHelper()->GetNotificationListeners().Fire(answer.message, answer.action, answer.local);
        client->GetHelper()->GetNotificationTimeListeners().Fire(answer.message, answer.action, answer.local,
                                                                 answer.dateReceivedTimestamp);
    }
}
}
}
