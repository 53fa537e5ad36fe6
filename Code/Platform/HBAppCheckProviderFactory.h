// The platform layer's attestation provider factory: the App Attest provider from OS version 14.0
// on, the DeviceCheck provider before.
#pragma once

#include "Sdk/Firebase/AppCheck.h"

#include <string>

namespace Platform
{
class HBAppCheckProviderFactory : public firebase::app_check::AppCheckProviderFactory
{
public:
    explicit HBAppCheckProviderFactory(std::string osVersion) : m_OsVersion(std::move(osVersion)) {}
    firebase::app_check::ProviderKind CreateProvider(const firebase::App* app) override;

    // The provider of a version text ("16.4.1"); a text that is not a version counts as before 14.0.
    static firebase::app_check::ProviderKind ProviderFor(const std::string& osVersion);

private:
    std::string m_OsVersion;
};

// Installs one factory for the launch settings' OS version as the kit's provider factory. Start-up,
// main thread.
void InstallAppCheckProviderFactory();
}
