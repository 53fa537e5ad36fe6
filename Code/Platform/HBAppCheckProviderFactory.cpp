// The provider choice by OS version, and its installation at start-up.
#include "Platform/HBAppCheckProviderFactory.h"

#include "Platform/AppDelegate.h"
#include "Platform/LaunchSettings.h"
#include "Plinth/StrUtils.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Platform
{
namespace
{
constexpr uint32_t kAppAttestMajor = 14;
}

firebase::app_check::ProviderKind HBAppCheckProviderFactory::CreateProvider(const firebase::App*)
{
    return ProviderFor(m_OsVersion);
}

firebase::app_check::ProviderKind HBAppCheckProviderFactory::ProviderFor(const std::string& osVersion)
{
    // The major field alone decides: a minor field of 100 is no version 14.
    uint32_t major = 0;
    if (Plinth::StrUtils::ReadVersionMajor(osVersion.data(), osVersion.size(), major) &&
        major >= kAppAttestMajor)
        return firebase::app_check::ProviderKind::AppAttest;
    return firebase::app_check::ProviderKind::DeviceCheck;
}

void InstallAppCheckProviderFactory()
{
    // The kit keeps the factory for the rest of the process.
    static std::unique_ptr<HBAppCheckProviderFactory> s_Factory;
    auto factory = std::make_unique<HBAppCheckProviderFactory>(GetLaunchSettings().osVersion);
    firebase::app_check::SetAppCheckProviderFactory(factory.get());
    s_Factory = std::move(factory);
}
}
