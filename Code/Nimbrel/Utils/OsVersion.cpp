// The version text comes from the device, so it is checked whole before its major number counts.
#include "Nimbrel/Utils/OsVersion.h"

#include "Nimbrel/Platform/Platform.h"
#include "Nimbrel/Utils/Utils.h"
#include "Plinth/StrUtils.h"

#include <cstdint>
#include <string>

namespace Nimbrel
{
namespace Utils
{
namespace
{
constexpr uint32_t kMajor = 13;
}

bool IsOs13OrLater()
{
    Utils* utils = Utils::GetCurrent();
    if (!utils)
        return false;
    const std::string version = utils->GetPlatform().GetOsVersion();
    uint32_t major = 0;
    return Plinth::StrUtils::ReadVersionMajor(version.data(), version.size(), major) && major >= kMajor;
}
}
}
