// The game's bridge to the cloud kit's crash reporter.
#include "Src/Analytics/sh_CrashReport.h"

#include "Framework/Core/Application/ovApplication.h"
#include "Sdk/Firebase/CrashReports.h"

#include <string>

namespace Skyhaul
{
namespace CrashReport
{
namespace
{
using firebase::crash_reports::CrashReporter;

std::string ReporterText(const char* text)
{
    return text ? text : "";
}
}

void Init()
{
    CrashReporter::Shared().SetCollectionEnabled(true);
    CrashReporter::Shared().SendUnsentReports();
}

void SetUserId(const char* id)
{
    CrashReporter::Shared().SetUserId(ReporterText(id));
}

void SetCustomValue(const char* key, int value)
{
    CrashReporter::Shared().SetCustomValue(ReporterText(key), value);
}

void SetCustomValue(const char* key, const char* value)
{
    CrashReporter::Shared().SetCustomValue(ReporterText(key), ReporterText(value));
}

void SetCustomValue(const char* key, float value)
{
    CrashReporter::Shared().SetCustomValue(ReporterText(key), value);
}

void SetCustomValue(const char* key, uint64_t value)
{
    CrashReporter::Shared().SetCustomValue(ReporterText(key), value);
}

void RecordError(const char* domain, const char* message)
{
    RecordError(domain, 0, message);
}

void RecordError(const char* domain, int code, const char* message)
{
    SetCustomValue("BUILD_TYPE", "Public");
    firebase::crash_reports::Error error;
    error.domain = ReporterText(domain);
    error.code = code;
    error.userInfo["Message"] = ReporterText(message);
    CrashReporter::Shared().RecordError(error);
}

void InstallFatalHook()
{
    // The engine's source path and line become the error's domain and code.
    Orvane::SetFatalHook(static_cast<Orvane::FatalHook>(&RecordError));
}
}
}
