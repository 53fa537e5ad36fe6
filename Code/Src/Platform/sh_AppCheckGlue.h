// The game's glue between the client's platform and the cloud kit's App Check: the provider factory
// of the run's OS version, and the platform's token requests answered by the kit.
#pragma once

#include "Nimbrel/Platform/Platform.h"

namespace Nimbrel::Platform
{
class LinuxPlatform;
}

namespace firebase::app_check
{
struct AppCheckToken;
}

namespace Skyhaul
{
// Start-up, main thread: installs the provider factory and the platform's token hook.
void InstallAppCheck(Nimbrel::Platform::LinuxPlatform& platform);

// The client's answer for a finished kit request: the token and its expiry in whole seconds, or an
// error naming the kit's code and message. A completed request without a token is an error too.
Nimbrel::Platform::IPlatform::AppCheckAnswer
ToAppCheckAnswer(bool complete, int error, const std::string& message,
                 const firebase::app_check::AppCheckToken* token);
}
