// One readable report for an error raised inside a Lua call: the message, the call stack captured
// while the failing frames still existed, and the failing function's locals. Every script error is
// fatal in this program.
#pragma once

#include <string>

struct lua_State;

namespace Orvane
{
class LuaObject;
}

namespace KettleCore
{
namespace Utilities
{
class LuaLoggingHelper
{
public:
    // Into the current Lua state: ReportError as its error callback, CaptureStack as its message
    // handler. Called for every Lua state the game creates.
    static void Install();
    // Runs below every protected call while the failing stack exists; leaves the message as the result.
    static int CaptureStack(lua_State* state);
    // Composes the report and ends the program through the fatal path.
    static void ReportError(const char* message, const Orvane::LuaObject* function);
    // The report as ReportError prints it; takes the stack and locals captured for this error, so a later
    // report does not show them again.
    static std::string ComposeReport(const char* message, const Orvane::LuaObject* function);
};
}
}
