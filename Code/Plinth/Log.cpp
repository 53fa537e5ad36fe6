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
void StderrSink(const char* line, void*)
{
    std::fprintf(stderr, "%s\n", line);
    std::fflush(stderr);
}

std::mutex g_LogMutex;
LogSink g_Sink = StderrSink;
void* g_User = nullptr;
}

void Log(const char* format, ...)
{
    char line[kLogLineSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    // Callers often end their format with a newline; the sink adds its own.
    size_t length = std::strlen(line);
    while (length > 0 && line[length - 1] == '\n')
        line[--length] = '\0';

    std::lock_guard<std::mutex> lock(g_LogMutex);
    g_Sink(line, g_User);
}

void SetLogSink(LogSink sink, void* user, LogSink* previous, void** previousUser)
{
    std::lock_guard<std::mutex> lock(g_LogMutex);
    if (previous)
        *previous = g_Sink;
    if (previousUser)
        *previousUser = g_User;
    g_Sink = sink ? sink : StderrSink;
    g_User = sink ? user : nullptr;
}
}
