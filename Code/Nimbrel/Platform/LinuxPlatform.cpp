// Files of the Linux platform: a JSON object of key → value each, written to a temporary file that
// then replaces the old one, so a crash mid-write leaves the whole previous store.
#include "Nimbrel/Platform/LinuxPlatform.h"

#include "Nimbrel/Utils/TextFunctions.h"
#include "Plinth/JsonInput.h"
#include "Plinth/Log.h"
#include "Plinth/PlinthPlatform.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace Nimbrel
{
namespace Platform
{
namespace
{
constexpr unsigned kStoredMode = 0644;
constexpr unsigned kProtectedMode = 0600;

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string CurrentLocale()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0')
            return value;
    }
    return std::string();
}

void MakeFolders(const std::string& folder)
{
    for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1))
        ::mkdir(folder.substr(0, slash).c_str(), 0755);
}

std::string WithSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

std::string DefaultCachesFolder()
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    std::string base;
    if (cache != nullptr && cache[0] == '/') {
        base = cache;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home != nullptr ? home : "") + "/.cache";
    }
    return WithSlash(base) + "Harbrook/Skyhaul/";
}

std::string MachineName()
{
    struct utsname name
    {
    };
    return ::uname(&name) == 0 ? std::string(name.machine) : std::string();
}

// A hook copied under its lock and called without it: the service may answer inside the call.
template <class Hook> Hook CopyHook(std::mutex& mutex, const Hook& hook)
{
    std::lock_guard<std::mutex> lock(mutex);
    return hook;
}
}

std::string MakeUuid()
{
    std::random_device device;
    uint8_t bytes[16];
    for (size_t i = 0; i < sizeof bytes; i += 4) {
        const uint32_t word = device();
        for (size_t k = 0; k < 4; ++k)
            bytes[i + k] = static_cast<uint8_t>(word >> (8 * k));
    }
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3f) | 0x80);
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < sizeof bytes; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 15];
    }
    return text;
}

std::string LocaleLanguage(const std::string& locale)
{
    if (locale == "C" || locale == "POSIX")
        return std::string();
    return Upper(locale.substr(0, locale.find_first_of("_.@")));
}

std::string LocaleRegion(const std::string& locale)
{
    size_t underscore = locale.find('_');
    if (underscore == std::string::npos)
        return std::string();
    return Upper(locale.substr(underscore + 1, locale.find_first_of(".@", underscore) - underscore - 1));
}

LinuxPlatform::LinuxPlatform(const Config& config) : m_Config(config)
{
    m_Config.saveFolder = WithSlash(m_Config.saveFolder);
    m_Config.cachesFolder =
        m_Config.cachesFolder.empty() ? DefaultCachesFolder() : WithSlash(m_Config.cachesFolder);
    if (m_Config.deviceModel.empty())
        m_Config.deviceModel = MachineName();
    MakeFolders(m_Config.saveFolder);
    MakeFolders(m_Config.cachesFolder);
    m_Stored = Read(StoredPath());
    m_Protected = Read(ProtectedPath());
}

LinuxPlatform::Store LinuxPlatform::Read(const std::string& path) const
{
    Store store;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return store;
    // Read straight into one text: the file can hold megabytes of waiting events.
    std::string text(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    nlohmann::json document;
    try {
        document = Plinth::ParseJson(text, "the file", true);
    } catch (const nlohmann::json::exception& error) {
        Plinth::Log("LinuxPlatform: %s is not a stored-string file (%s); starting empty", path.c_str(),
                    error.what());
        return store;
    }
    text = std::string();
    if (!document.is_object()) {
        Plinth::Log("LinuxPlatform: %s is not a stored-string file; starting empty", path.c_str());
        return store;
    }
    for (auto it = document.begin(); it != document.end(); ++it) {
        if (it->is_string())
            store[it.key()] = std::move(it->get_ref<std::string&>());
        else
            Plinth::Log("LinuxPlatform: %s holds a JSON %s under \"%s\", not a text; it is dropped",
                        path.c_str(), it->type_name(), it.key().c_str());
    }
    return store;
}

void LinuxPlatform::Write(const std::string& path, const Store& store, unsigned mode) const
{
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, value] : store)
        document[key] = value;
    // Stored texts come from anywhere (a typed name); invalid UTF-8 is written replaced, not thrown.
    const std::string text = document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const std::string temporary = path + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) {
        Plinth::Log("LinuxPlatform: cannot write %s", temporary.c_str());
        return;
    }
    // The mode of an existing temporary file is not changed by open.
    bool ok = ::fchmod(fd, mode) == 0;
    for (size_t done = 0; ok && done < text.size();) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        ok = n > 0;
        done += ok ? static_cast<size_t>(n) : 0;
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
        Plinth::Log("LinuxPlatform: cannot write %s", path.c_str());
        ::unlink(temporary.c_str());
    }
}

void LinuxPlatform::SetStoredString(const std::string& key, const std::string& value)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Stored[key] = value;
    Write(StoredPath(), m_Stored, kStoredMode);
}

void LinuxPlatform::SetStoredStrings(const std::map<std::string, std::string>& values)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (const auto& [key, value] : values)
        m_Stored[key] = value;
    Write(StoredPath(), m_Stored, kStoredMode);
}

std::string LinuxPlatform::GetStoredString(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto it = m_Stored.find(key);
    return it != m_Stored.end() ? it->second : std::string();
}

void LinuxPlatform::RemoveStoredString(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Stored.erase(key) != 0)
        Write(StoredPath(), m_Stored, kStoredMode);
}

void LinuxPlatform::SetProtectedString(const std::string& key, const std::string& value)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Protected[key] = value;
    Write(ProtectedPath(), m_Protected, kProtectedMode);
}

std::string LinuxPlatform::GetProtectedString(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto it = m_Protected.find(key);
    return it != m_Protected.end() ? it->second : std::string();
}

void LinuxPlatform::RemoveProtectedString(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Protected.erase(key) != 0)
        Write(ProtectedPath(), m_Protected, kProtectedMode);
}

std::string LinuxPlatform::GetDeviceRegion()
{
    return LocaleRegion(CurrentLocale());
}

std::string LinuxPlatform::GetDeviceLanguage()
{
    return LocaleLanguage(CurrentLocale());
}

uint64_t LinuxPlatform::GetWallClockMs()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

uint64_t LinuxPlatform::GetUptimeMs()
{
    timespec now{};
    if (::clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return 0;
    return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

float LinuxPlatform::SecondsUntilMonotonic(uint64_t dueNs)
{
    const uint64_t now = GetMonotonicNs();
    // Rounded up a little, so that a wait does not end just short of the due time.
    return dueNs > now ? static_cast<float>(static_cast<double>(dueNs - now) * 1e-9) + 0.0005f : 0.0f;
}

std::string LinuxPlatform::GetVendorIdentifier()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto it = m_Protected.find(kVendorKey);
    if (it != m_Protected.end() && !it->second.empty())
        return it->second;
    const std::string id = MakeUuid();
    m_Protected[kVendorKey] = id;
    Write(ProtectedPath(), m_Protected, kProtectedMode);
    return id;
}

uint64_t LinuxPlatform::GetMonotonicNs()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

bool LinuxPlatform::OpenUrl(const std::string& url)
{
    if (!CanOpenUrl(url))
        return false;
    Plinth::Platform::OpenLink(url.c_str());
    return true;
}

bool LinuxPlatform::CanOpenUrl(const std::string& url)
{
    const std::string scheme = Utils::UrlScheme(url);
    std::lock_guard<std::mutex> lock(m_Mutex);
    return !scheme.empty() && m_Schemes.count(scheme) != 0;
}

void LinuxPlatform::AddOpenableScheme(const std::string& scheme)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Schemes.insert(scheme);
}

uint64_t LinuxPlatform::BeginBackgroundTask()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_NextTask++;
}

void LinuxPlatform::PrintLog(const std::string& line)
{
    // The engine's log ends every line itself.
    size_t length = line.size() - (!line.empty() && line.back() == '\n' ? 1 : 0);
    Plinth::Log("%.*s", static_cast<int>(length), line.c_str());
}

void LinuxPlatform::RequestAppCheckToken(std::function<void(const AppCheckAnswer&)> answer)
{
    const AppCheckHook hook = CopyHook(m_Mutex, m_AppCheckHook);
    if (hook) {
        hook(std::move(answer));
        return;
    }
    AppCheckAnswer none;
    none.error = "no attestation service";
    answer(none);
}

void LinuxPlatform::SetAppCheckHook(AppCheckHook hook)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_AppCheckHook = std::move(hook);
}

void LinuxPlatform::SetNotificationHooks(NotificationHooks hooks)
{
    std::lock_guard<std::mutex> lock(m_NotificationMutex);
    m_NotificationHooks = std::move(hooks);
}

void LinuxPlatform::SetNotificationDelegate(NotificationDelegate* delegate)
{
    std::lock_guard<std::mutex> lock(m_NotificationMutex);
    if (m_NotificationHooks.setDelegate)
        m_NotificationHooks.setDelegate(delegate);
}

void LinuxPlatform::AddNotificationCategory(const std::string& identifier)
{
    std::lock_guard<std::mutex> lock(m_NotificationMutex);
    if (m_NotificationHooks.addCategory)
        m_NotificationHooks.addCategory(identifier);
}

void LinuxPlatform::RequestNotificationAuthorization(unsigned options,
                                                     std::function<void(bool, const std::string&)> done)
{
    const auto hook = CopyHook(m_NotificationMutex, m_NotificationHooks.requestAuthorization);
    if (hook)
        hook(options, std::move(done));
    else
        done(false, std::string());
}

void LinuxPlatform::RegisterForRemoteNotifications()
{
    std::lock_guard<std::mutex> lock(m_NotificationMutex);
    if (m_NotificationHooks.registerForRemote)
        m_NotificationHooks.registerForRemote();
}

void LinuxPlatform::AddNotificationRequest(const NotificationRequest& request,
                                           std::function<void(const std::string&)> done)
{
    const auto hook = CopyHook(m_NotificationMutex, m_NotificationHooks.addRequest);
    if (hook)
        hook(request, std::move(done));
    else
        done("no notification centre");
}

std::string LinuxPlatform::FindBundleResource(const std::string& name, const std::string& extension)
{
    std::lock_guard<std::mutex> lock(m_NotificationMutex);
    return m_NotificationHooks.findResource ? m_NotificationHooks.findResource(name, extension)
                                            : std::string();
}

void LinuxPlatform::SetPlatformAccountHooks(PlatformAccountHooks hooks)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_PlatformAccountHooks = std::move(hooks);
}

void LinuxPlatform::RequestPlatformAccountAuthorization(
    bool requestEmail, std::function<void(const PlatformAccountAnswer&)> answer)
{
    const auto authorize = CopyHook(m_Mutex, m_PlatformAccountHooks.authorize);
    if (authorize) {
        authorize(requestEmail, std::move(answer));
        return;
    }
    PlatformAccountAnswer none;
    none.errorDomain = kNoPlatformAccountDomain;
    none.errorCode = kNoPlatformAccountCode;
    answer(none);
}

void LinuxPlatform::GetPlatformAccountCredentialState(
    const std::string& user, std::function<void(PlatformAccountCredentialState, const std::string&)> answer)
{
    const auto credentialState = CopyHook(m_Mutex, m_PlatformAccountHooks.credentialState);
    if (credentialState) {
        credentialState(user, std::move(answer));
        return;
    }
    answer(PlatformAccountCredentialState::NotFound, "no platform account service");
}
}
}
