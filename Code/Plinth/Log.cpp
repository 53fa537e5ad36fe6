// The engine's log sink.
#include "Plinth/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace Plinth
{
namespace
{
// Formats each message on the calling thread's stack, then delivers it under one mutex, first to
// the observer and then to the sink. Log and Print differ only in the stream used while the
// default sink is installed. The flush after each line gets it out even if the program ends
// abruptly afterwards.
void WriteLine(std::FILE* stream, const char* line)
{
    std::fprintf(stream, "%s\n", line);
    std::fflush(stream);
}

void StderrSink(const char* line, void*)
{
    WriteLine(stderr, line);
}

// Held while the callbacks run, and not recursive: a sink or observer that logs would block on
// itself.
std::mutex g_LogMutex;
LogSink g_Sink = StderrSink;
void* g_User = nullptr;
LogSink g_Observer = nullptr;
void* g_ObserverUser = nullptr;

void Deliver(bool toStdout, const char* format, va_list args) __attribute__((format(printf, 2, 0)));

void Deliver(bool toStdout, const char* format, va_list args)
{
    char line[kLogLineSize];
    std::vsnprintf(line, sizeof(line), format, args);
    // Callers often end their format with a newline; the sink adds its own.
    size_t length = std::strlen(line);
    // Removes every trailing newline, so "done\n\n" becomes "done".
    while (length > 0 && line[length - 1] == '\n')
        line[--length] = '\0';

    std::lock_guard<std::mutex> lock(g_LogMutex);
    if (g_Observer)
        g_Observer(line, g_ObserverUser);
    // The default sink's address marks that none is installed.
    if (toStdout && g_Sink == StderrSink)
        WriteLine(stdout, line);
    else
        g_Sink(line, g_User);
}
}

void Log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Deliver(false, format, args);
    va_end(args);
}

void Print(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Deliver(true, format, args);
    va_end(args);
}

void SetLogSink(LogSink sink, void* user, LogSink* previous, void** previousUser)
{
    // Delivery holds the same lock, so once this returns the old sink is no longer running.
    std::lock_guard<std::mutex> lock(g_LogMutex);
    if (previous)
        *previous = g_Sink;
    if (previousUser)
        *previousUser = g_User;
    g_Sink = sink ? sink : StderrSink;
    g_User = sink ? user : nullptr;
}

void SetLogObserver(LogSink observer, void* user)
{
    std::lock_guard<std::mutex> lock(g_LogMutex);
    g_Observer = observer;
    g_ObserverUser = observer ? user : nullptr;
}
}
