// Captures the engine's log lines for the lifetime of the object, then restores the sink.
#pragma once

#include <mutex>
#include <string>

namespace TestSupport
{
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Every line captured so far, each ending in '\n'.
    std::string Text() const;
    // The captured text, which is then cleared.
    std::string Take();
    bool Contains(const std::string& part) const { return Text().find(part) != std::string::npos; }

private:
    static void Sink(const char* line, void* user);

    mutable std::mutex m_Mutex;
    std::string m_Text;
    void (*m_PreviousSink)(const char*, void*) = nullptr;
    void* m_PreviousUser = nullptr;
};
}
