// The version text comes from the device, so it is checked whole before its major number counts.
#include "Nimbrel/Utils/OsVersion.h"

#include "Nimbrel/Platform/Platform.h"
#include "Nimbrel/Utils/Utils.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>

namespace Nimbrel
{
namespace Utils
{
namespace
{
constexpr uint32_t kMajor = 13;

// False unless the text is numbers joined by single dots; the first number goes to major.
bool ParseMajor(const std::string& text, uint32_t& major)
{
    const char* at = text.data();
    const char* end = text.data() + text.size();
    bool first = true;
    for (;;) {
        uint32_t number = 0;
        const auto result = std::from_chars(at, end, number);
        if (result.ec != std::errc())
            return false;
        if (first)
            major = number;
        first = false;
        at = result.ptr;
        if (at == end)
            return true;
        if (*at != '.')
            return false;
        ++at;
    }
}
}

bool IsOs13OrLater()
{
    Utils* utils = Utils::GetCurrent();
    if (!utils)
        return false;
    uint32_t major = 0;
    return ParseMajor(utils->GetPlatform().GetOsVersion(), major) && major >= kMajor;
}
}
}
