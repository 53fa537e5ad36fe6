// The cloud kit's crash reporter: the collection switch, sending the reports not yet sent, the user
// id, custom keys and non-fatal errors. Nothing is collected or sent; the calls go to the kit's
// journal (Firebase.h).
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace firebase
{
namespace crash_reports
{
struct Error
{
    std::string domain;
    int code = 0;
    std::map<std::string, std::string> userInfo;
};

class CrashReporter
{
public:
    // The shared instance.
    static CrashReporter& Shared();

    void SetCollectionEnabled(bool enabled);
    void SendUnsentReports();
    void SetUserId(const std::string& id);
    // Journal: {"call": "CrashReports.SetCustomValue", "key": key, "type": "int" | "string" |
    // "float" | "uint64", "value": value}.
    void SetCustomValue(const std::string& key, int value);
    void SetCustomValue(const std::string& key, const std::string& value);
    void SetCustomValue(const std::string& key, float value);
    void SetCustomValue(const std::string& key, uint64_t value);
    // A non-fatal error.
    void RecordError(const Error& error);

private:
    CrashReporter() = default;
};
}
}
