// The engine's log: every line the program reports goes through one sink, stderr by default.
// Thread-safe: lines from several threads never interleave.
#pragma once

namespace Plinth
{
// Receives one finished line (without its newline).
using LogSink = void (*)(const char* line, void* user);

// Formats one line (cut to kLogLineSize - 1 characters) and hands it to the sink.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The program's own output that belongs on standard output (the data and save paths, the fatal
// report): formatted as Log does and handed to the installed
// sink, or written to stdout when none is installed.
void Print(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Installs a sink; null restores the defaults (stderr for Log, stdout for Print). Returns the
// previous sink and its user pointer.
void SetLogSink(LogSink sink, void* user, LogSink* previous = nullptr, void** previousUser = nullptr);
// Also sees every line of Log and Print, beside the sink, which keeps its output; called under the
// log's lock on the thread that logs, so it must not log. Null removes it.
void SetLogObserver(LogSink observer, void* user);

// Room for a whole fatal message with its source location.
constexpr int kLogLineSize = 8192;
}
