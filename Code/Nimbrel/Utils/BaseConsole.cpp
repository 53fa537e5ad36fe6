// The console: filter, format, strip the colour tags, deliver.
#include "Nimbrel/Utils/BaseConsole.h"

#include "Nimbrel/Utils/Utils.h"
#include "Plinth/Log.h"

#include <cstdarg>
#include <cstdio>

namespace Nimbrel
{
namespace Utils
{
namespace
{
const char* Prefix(int level)
{
    switch (level) {
    case BaseConsole::Console:
        return "Nimbrel::CONSOLE";
    case BaseConsole::Trace:
        return "Nimbrel::TRACE";
    case BaseConsole::Info:
        return "Nimbrel::INFO";
    case BaseConsole::Warning:
        return "Nimbrel::WARNING";
    case BaseConsole::Error:
        return "Nimbrel::ERROR";
    default:
        return "Nimbrel";
    }
}

bool Passes(int level, int verbosity)
{
    return level == BaseConsole::Console || level == BaseConsole::Error || verbosity >= 2 ||
           (verbosity == 1 && level < 2);
}
}

BaseConsole::BaseConsole(const Object* owner, int verbosity)
    : Object(owner),
      m_Replacements{{"<red>", ""}, {"<blue>", ""}, {"<yellow>", ""}, {"<green>", ""}, {"</>", ""}},
      m_AltReplacements(m_Replacements), m_Verbosity(verbosity)
{}

bool BaseConsole::Log(int level, const char* format, ...)
{
    if (!Passes(level, m_Verbosity))
        return false;
    char message[kMessageSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    std::string line = std::string(Prefix(level)) + " " + ApplyReplacements(message) + "\n";
    if (m_Callback && m_Callback(level, line))
        return true;
    std::lock_guard<std::mutex> lock(m_SinkMutex);
    if (GetUtils() != nullptr) {
        GetUtils()->PrintLog(line);
    } else {
        // A console not yet attached still reports, through the engine's log.
        Plinth::Log("%s", line.c_str());
    }
    return true;
}

std::string BaseConsole::ApplyReplacements(const std::string& text) const
{
    return Apply(m_Replacements, text);
}

std::string BaseConsole::ApplyAltReplacements(const std::string& text) const
{
    return Apply(m_AltReplacements, text);
}

std::string BaseConsole::Apply(const Replacements& pairs, std::string text)
{
    for (const auto& [tag, replacement] : pairs) {
        if (tag.empty())
            continue;
        for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at)) {
            text.replace(at, tag.size(), replacement);
            at += replacement.size();
        }
    }
    return text;
}
}
}
