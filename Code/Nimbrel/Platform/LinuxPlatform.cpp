// Files of the Linux platform: a JSON object of key → value each, written to a temporary file that
// then replaces the old one, so a crash mid-write leaves the whole previous store.
#include "Nimbrel/Platform/LinuxPlatform.h"

#include "Plinth/Log.h"
#include "Plinth/PlinthPlatform.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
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
    if (!m_Config.saveFolder.empty() && m_Config.saveFolder.back() != '/')
        m_Config.saveFolder += '/';
    MakeFolders(m_Config.saveFolder);
    m_Stored = Read(StoredPath());
    m_Protected = Read(ProtectedPath());
}

LinuxPlatform::Store LinuxPlatform::Read(const std::string& path) const
{
    Store store;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return store;
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json document = nlohmann::json::parse(text.str(), nullptr, false);
    if (!document.is_object()) {
        Plinth::Log("LinuxPlatform: %s is not a stored-string file; starting empty", path.c_str());
        return store;
    }
    for (auto it = document.begin(); it != document.end(); ++it) {
        if (it->is_string())
            store[it.key()] = it->get<std::string>();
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

double LinuxPlatform::GetUptimeSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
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
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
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
}
}
