// The console every client class logs through: a level filter against the verbosity, printf-style
// formatting into a 16 KiB buffer, colour tags stripped, and the line handed to the host's callback
// or to the platform log.
//
// Thread safety: Log may be called from any thread; only the platform-log write is serialised. The
// verbosity and the callback are set on the main thread before other threads log.
#pragma once

#include "Nimbrel/Object.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Nimbrel
{
namespace Utils
{
class BaseConsole : public Object
{
public:
    enum Level
    {
        Console = 0,
        Trace = 1,
        Info = 2,
        Warning = 3,
        Error = 4,
    };
    // Returns true when the line needs no platform log.
    using LogCallback = std::function<bool(int level, const std::string& line)>;

    BaseConsole(const Object* owner, int verbosity);

    // False when the level was filtered out.
    virtual bool Log(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    virtual void SetLogLevel(int verbosity) { m_Verbosity = verbosity; }
    virtual void SetLogCallback(LogCallback callback) { m_Callback = std::move(callback); }
    virtual int GetLogLevel() const { return m_Verbosity; }
    virtual std::string ApplyReplacements(const std::string& text) const;
    virtual std::string ApplyAltReplacements(const std::string& text) const;
    virtual void OnLogHook(void*) {}

    // A message is cut to this many characters.
    static constexpr size_t kMessageSize = 16384;

private:
    using Replacements = std::vector<std::pair<std::string, std::string>>;
    static std::string Apply(const Replacements& pairs, std::string text);

    Replacements m_Replacements;
    Replacements m_AltReplacements;
    std::atomic<int> m_Verbosity;
    LogCallback m_Callback;
    std::mutex m_SinkMutex;
};
}
}
