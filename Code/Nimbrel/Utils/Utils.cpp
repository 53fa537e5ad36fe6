// Platform services over the client's platform interface.
#include "Nimbrel/Utils/Utils.h"

#include "Nimbrel/Platform/Platform.h"

namespace Nimbrel
{
namespace Utils
{
Utils::Utils(const Object* owner, Platform::IPlatform& platform) : Object(owner), m_Platform(platform) {}

void Utils::SetStoredString(const std::string& key, const std::string& value)
{
    m_Platform.SetStoredString(key, value);
}

std::string Utils::GetStoredString(const std::string& key) const
{
    return m_Platform.GetStoredString(key);
}

void Utils::RemoveStoredString(const std::string& key)
{
    m_Platform.RemoveStoredString(key);
}

void Utils::SetProtectedString(const std::string& key, const std::string& value)
{
    m_Platform.SetProtectedString(key, value);
}

std::string Utils::GetProtectedString(const std::string& key) const
{
    return m_Platform.GetProtectedString(key);
}

void Utils::RemoveProtectedString(const std::string& key)
{
    m_Platform.RemoveProtectedString(key);
}

bool Utils::StartConversionMeasurement(const std::string& email)
{
    return m_Platform.StartConversionMeasurement(email);
}

void Utils::PrintLog(const std::string& line)
{
    m_Platform.PrintLog(line);
}

std::string UrlEncode(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}
}
}
