// The platform's token requests go to the kit, whose answers come on the kit's thread; the client
// takes them there and hands them to its main thread itself.
#include "Src/Platform/sh_AppCheckGlue.h"

#include "Nimbrel/Platform/LinuxPlatform.h"
#include "Platform/HBAppCheckProviderFactory.h"
#include "Sdk/Firebase/AppCheck.h"

#include <string>
#include <utility>

namespace Skyhaul
{
Nimbrel::Platform::IPlatform::AppCheckAnswer ToAppCheckAnswer(bool complete, int error,
                                                              const std::string& message,
                                                              const firebase::app_check::AppCheckToken* token)
{
    Nimbrel::Platform::IPlatform::AppCheckAnswer answer;
    if (!complete || token == nullptr) {
        answer.error = "App Check error " + std::to_string(error) + (message.empty() ? "" : ": " + message);
        return answer;
    }
    answer.token = token->token;
    // A date before 1970 is as good as expired.
    answer.expirySeconds = token->expireTimeMs > 0 ? static_cast<uint64_t>(token->expireTimeMs) / 1000u : 0u;
    return answer;
}

void InstallAppCheck(Nimbrel::Platform::LinuxPlatform& platform)
{
    ::Platform::InstallAppCheckProviderFactory();
    platform.SetAppCheckHook(
        [](std::function<void(const Nimbrel::Platform::IPlatform::AppCheckAnswer&)> answer) {
            firebase::app_check::GetAppCheckToken(false).OnCompletion(
                [answer =
                     std::move(answer)](const firebase::Future<firebase::app_check::AppCheckToken>& done) {
                    answer(ToAppCheckAnswer(done.Status() == firebase::FutureStatus::Complete, done.Error(),
                                            done.ErrorMessage(), done.Result()));
                });
        });
}
}
