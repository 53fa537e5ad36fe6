// The crash reporter of the cloud kit's stand-in.
#include "Sdk/Firebase/CrashReports.h"

#include "Sdk/Firebase/Firebase_private.h"

namespace firebase
{
namespace crash_reports
{
namespace
{
void JournalCustomValue(const std::string& key, const char* type, nlohmann::ordered_json value)
{
    Kit& kit = TheKit();
    auto lock = LockKit(kit);
    JournalKit(kit, "CrashReports.SetCustomValue",
               {{"key", key}, {"type", type}, {"value", std::move(value)}});
}
}

CrashReporter& CrashReporter::Shared()
{
    static CrashReporter reporter;
    return reporter;
}

void CrashReporter::SetCollectionEnabled(bool enabled)
{
    Kit& kit = TheKit();
    auto lock = LockKit(kit);
    JournalKit(kit, "CrashReports.SetCollectionEnabled", {{"enabled", enabled}});
}

void CrashReporter::SendUnsentReports()
{
    Kit& kit = TheKit();
    auto lock = LockKit(kit);
    JournalKit(kit, "CrashReports.SendUnsentReports");
}

void CrashReporter::SetUserId(const std::string& id)
{
    Kit& kit = TheKit();
    auto lock = LockKit(kit);
    JournalKit(kit, "CrashReports.SetUserId", {{"id", id}});
}

void CrashReporter::SetCustomValue(const std::string& key, int value)
{
    JournalCustomValue(key, "int", value);
}

void CrashReporter::SetCustomValue(const std::string& key, const std::string& value)
{
    JournalCustomValue(key, "string", value);
}

void CrashReporter::SetCustomValue(const std::string& key, float value)
{
    JournalCustomValue(key, "float", value);
}

void CrashReporter::SetCustomValue(const std::string& key, uint64_t value)
{
    JournalCustomValue(key, "uint64", value);
}

void CrashReporter::RecordError(const Error& error)
{
    Kit& kit = TheKit();
    auto lock = LockKit(kit);
    JournalKit(kit, "CrashReports.RecordError",
               {{"domain", error.domain}, {"code", error.code}, {"userInfo", error.userInfo}});
}
}
}
