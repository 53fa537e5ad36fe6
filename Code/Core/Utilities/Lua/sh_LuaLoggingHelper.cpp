// The Lua error report: the stack and locals taken by the message handler while the failing frames
// still exist, put together with the message once the protected call has failed, and ended through
// the fatal path.
#include "Core/Utilities/Lua/sh_LuaLoggingHelper.h"

#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Core/Script/Lua/ovLuaDiagnostics.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Plinth/Plinth.h"

#include <utility>

namespace KettleCore
{
namespace Utilities
{
namespace
{
std::string g_CapturedStack;
std::string g_CapturedLocals;

constexpr const char* kSourceUnknown = "Lua source unknown..";

std::string StackPart(std::string captured, const Orvane::LuaObject* function)
{
    if (!captured.empty())
        return "Lua stack:\n" + captured;
    const std::string now = Orvane::LuaDiagnostics::CallStackText(1);
    if (!now.empty())
        return "Lua stack:\n" + now;
    if (function && function->IsValid()) {
        const std::string text = Orvane::LuaDiagnostics::FunctionText(*function);
        if (!text.empty())
            return "Lua function:\n" + text;
    }
    return kSourceUnknown;
}
}

void LuaLoggingHelper::Install()
{
    const Orvane::FunctionFunction<void, const char*, const Orvane::LuaObject*> report(&ReportError);
    Orvane::LuaState::SetErrorCallback(&report);
    Orvane::LuaState::SetMessageHandler(&CaptureStack);
}

// Level 1 is the function that raised the error. No exception may leave a function Lua calls: without
// memory for the texts the report goes without them.
int LuaLoggingHelper::CaptureStack(lua_State*)
{
    try {
        g_CapturedStack = Orvane::LuaDiagnostics::CallStackText(1);
        g_CapturedLocals = Orvane::LuaDiagnostics::LocalsText(1);
    } catch (...) {
        g_CapturedStack.clear();
        g_CapturedLocals.clear();
    }
    return 1;
}

// The captured texts belong to the error being reported, so composing takes them.
std::string LuaLoggingHelper::ComposeReport(const char* message, const Orvane::LuaObject* function)
{
    const std::string locals = std::exchange(g_CapturedLocals, std::string());
    std::string report = "Lua error:\n";
    report += message ? message : "";
    report += "\n\n";
    report += StackPart(std::exchange(g_CapturedStack, std::string()), function);
    report += "\n\n";
    if (!locals.empty())
        report += "Local variables:\n" + locals;
    return report;
}

void LuaLoggingHelper::ReportError(const char* message, const Orvane::LuaObject* function)
{
    const std::string report = ComposeReport(message, function);
    PLINTH_FATAL("%s", report.c_str());
}
}
}
