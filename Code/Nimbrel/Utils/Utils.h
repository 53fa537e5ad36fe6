// The client's platform-services object: what the client asks of the phone goes through here, over
// the client's platform interface. For now it carries the stored strings, the protected store, the
// platform log and the conversion measurement; the other services join with their own classes.
//
// Thread safety: the operations forward to the platform, which may be called from any thread.
#pragma once

#include "Nimbrel/Object.h"

#include <string>

namespace Nimbrel
{
namespace Platform
{
class IPlatform;
}
namespace Utils
{
class Utils : public Object
{
public:
    // The platform is not owned and must outlive this object.
    Utils(const Object* owner, Platform::IPlatform& platform);

    // The platform's persistent strings; storing replaces an older value; "" when nothing is stored.
    void SetStoredString(const std::string& key, const std::string& value);
    std::string GetStoredString(const std::string& key) const;
    void RemoveStoredString(const std::string& key);

    // The protected credential store.
    void SetProtectedString(const std::string& key, const std::string& value);
    std::string GetProtectedString(const std::string& key) const;
    void RemoveProtectedString(const std::string& key);

    // True when the platform's analytics service offers on-device conversion measurement by e-mail
    // address and was given the address.
    bool StartConversionMeasurement(const std::string& email);
    // The start listener of the platform services: there is nothing to start.
    void Start() {}
    void PrintLog(const std::string& line);

    Platform::IPlatform& GetPlatform() const { return m_Platform; }

private:
    Platform::IPlatform& m_Platform;
};

// ASCII letters and digits unchanged; every other byte as "%" and two upper-case hexadecimal digits.
std::string UrlEncode(const std::string& text);
}
}
