// The App Check group of the cloud kit's stand-in.
#include "Sdk/Firebase/AppCheck.h"

#include "Sdk/Firebase/Firebase_private.h"

#include <chrono>

namespace firebase
{
namespace app_check
{
namespace
{
int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
}

const char* ProviderName(ProviderKind kind)
{
    return kind == ProviderKind::AppAttest ? "appAttest" : "deviceCheck";
}

void SetAppCheckProviderFactory(AppCheckProviderFactory* factory)
{
    Kit& kit = TheKit();
    auto lock = LockKit(kit);
    kit.appCheckFactory = factory;
    kit.appCheckProvider.reset();
    JournalKit(kit, "AppCheck.SetProviderFactory", {{"set", factory != nullptr}});
}

Future<AppCheckToken> GetAppCheckToken(bool forceRefresh)
{
    Kit& kit = TheKit();
    auto lock = LockKit(kit);
    JournalKit(kit, "AppCheck.GetToken", {{"forceRefresh", forceRefresh}});
    if (kit.appCheckFactory == nullptr) {
        Outcome none{{FutureStatus::Invalid, kNoProviderFactory, "no App Check provider factory"}, nullptr};
        return Future<AppCheckToken>(StartRequest([none] { return none; }));
    }
    if (!kit.appCheckProvider) {
        kit.appCheckProvider = kit.appCheckFactory->CreateProvider(nullptr);
        JournalKit(kit, "AppCheck.CreateProvider", {{"provider", ProviderName(*kit.appCheckProvider)}});
    }
    const ProviderKind provider = *kit.appCheckProvider;
    const Reply reply = kit.answers.appCheckReply;
    auto token = std::make_shared<AppCheckToken>();
    token->token = kit.answers.appCheckToken;
    token->expireTimeMs = NowMs() + kit.answers.appCheckExpiresIn * 1000;
    return Future<AppCheckToken>(StartRequest([provider, reply, token] {
        if (reply.status == FutureStatus::Complete) {
            Kit& done = TheKit();
            auto journalLock = LockKit(done);
            JournalKit(done, "AppCheck.TokenGiven",
                       {{"provider", ProviderName(provider)}, {"expireTimeMs", token->expireTimeMs}});
        }
        return Outcome{reply, token};
    }));
}
}
}
