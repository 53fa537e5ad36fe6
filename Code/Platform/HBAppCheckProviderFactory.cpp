// The provider choice by OS version, and its installation at start-up.
#include "Platform/HBAppCheckProviderFactory.h"

#include "Platform/AppDelegate.h"
#include "Platform/LaunchSettings.h"

#include <string>

#include <memory>

namespace Platform
{
namespace
{
constexpr unsigned long kAppAttestMajor = 14;

bool IsVersionTextOnly(const std::string& text)
{
    if (text.empty() || text.front() == '.' || text.back() == '.')
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' ? text[i + 1] == '.' : (c < '0' || c > '9'))
            return false;
    }
    return true;
}
}

firebase::app_check::ProviderKind HBAppCheckProviderFactory::CreateProvider(const firebase::App*)
{
    return ProviderFor(m_OsVersion);
}

firebase::app_check::ProviderKind HBAppCheckProviderFactory::ProviderFor(const std::string& osVersion)
{
    // The major field alone decides: a minor field of 100 is no version 14.
    if (IsVersionTextOnly(osVersion) &&
        std::stoul(osVersion.substr(0, osVersion.find('.')).substr(0, 9)) >= kAppAttestMajor)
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
