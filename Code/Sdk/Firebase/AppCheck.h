// The cloud kit's App Check: the provider factory the program installs and the attestation tokens it
// asks for. A token request creates the app's provider through the factory on first use, then
// completes on the kit's thread with the token of the answers file (Firebase.h):
//   {"appCheck": {"token": reply + {"token": "text", "expiresIn": seconds}}}
// Without the file every request gives the token "app-check-token", valid for 3600 s from the
// request. The journal records each request and each token given, never a token's text.
#pragma once

#include "Sdk/Firebase/Firebase.h"

#include <cstdint>
#include <string>

namespace firebase
{
namespace app_check
{
// The attestation providers of the phone.
enum class ProviderKind
{
    AppAttest,
    DeviceCheck,
};

// "appAttest" or "deviceCheck", as the journal names them.
const char* ProviderName(ProviderKind kind);

class AppCheckProviderFactory
{
public:
    virtual ~AppCheckProviderFactory() = default;
    // The provider for the app; the kit asks once per installed factory.
    virtual ProviderKind CreateProvider(const App* app) = 0;
};

struct AppCheckToken
{
    // A secret of the installation.
    std::string token;
    // Milliseconds since 1970 after which the token is refused.
    int64_t expireTimeMs = 0;
};

// Not owned: the factory must stay until it is replaced, cleared (null) or the kit reset.
// Journal: {"call": "AppCheck.SetProviderFactory", "set": bool}.
void SetAppCheckProviderFactory(AppCheckProviderFactory* factory);

// Journal: {"call": "AppCheck.GetToken", "forceRefresh": bool}, on first use
// {"call": "AppCheck.CreateProvider", "provider": name}, and when the kit's thread completes with a
// token {"call": "AppCheck.TokenGiven", "provider": name, "expireTimeMs": n}. Without a factory the
// request completes Invalid with error kNoProviderFactory.
Future<AppCheckToken> GetAppCheckToken(bool forceRefresh);

constexpr int kNoProviderFactory = 1;
}
}
