// Sign-in with the platform account: one-shot callbacks wait in the delegate's list, and every one
// of them gets the next answer, so two sign-ins started before it both hear of it.
#include "Nimbrel/Utils/UserAuthDelegate.h"

#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/OsVersion.h"
#include "Nimbrel/Utils/TextFunctions.h"

#include <utility>

namespace Nimbrel
{
namespace Utils
{
namespace
{
using PlatformAccountAnswer = Platform::IPlatform::PlatformAccountAnswer;
using CredentialKind = Platform::IPlatform::PlatformAccountCredentialKind;
using CredentialState = Platform::IPlatform::PlatformAccountCredentialState;

constexpr const char* kCredentialStateLog = "Nimbrel::LoginWIthApple(";

Context::Settings* CurrentSettings()
{
    Utils* client = Utils::GetCurrent();
    Manager* manager = client ? client->GetManager() : nullptr;
    return manager ? manager->GetSettings() : nullptr;
}

Utils::LoginWithAppleCredential MakeCredential(const PlatformAccountAnswer& answer)
{
    Utils::LoginWithAppleCredential credential;
    switch (answer.kind) {
    case CredentialKind::Account:
        credential.user = answer.user;
        credential.givenName = answer.givenName;
        credential.familyName = answer.familyName;
        credential.identityToken = answer.identityToken;
        credential.authorizationCode = answer.authorizationCode;
        break;
    case CredentialKind::Password:
        credential.user = answer.user;
        break;
    case CredentialKind::Other:
        break;
    }
    return credential;
}
}

// What one answer hands to the callbacks; it lives until they all ran.
struct UserAuthDelegate::Delivery
{
    int32_t status = Utils::LoginWithAppleResult::Failed;
    Utils::LoginWithAppleCredential credential;
    Utils::LoginWithAppleError error;
    // The user to store as the platform-account identifier; "" for none.
    std::string storedUser;
};

UserAuthDelegate& UserAuthDelegate::Get()
{
    static UserAuthDelegate delegate;
    return delegate;
}

UserAuthDelegate::UserAuthDelegate() : m_Dispatcher(std::make_unique<Dispatcher>()) {}

void UserAuthDelegate::DidComplete(const PlatformAccountAnswer& answer)
{
    if (answer.authorized)
        DidCompleteWithAuthorization(answer);
    else
        DidCompleteWithError(answer.errorDomain, answer.errorCode);
}

void UserAuthDelegate::DidCompleteWithAuthorization(const PlatformAccountAnswer& answer)
{
    auto delivery = std::make_shared<Delivery>();
    delivery->status = Utils::LoginWithAppleResult::Success;
    delivery->credential = MakeCredential(answer);
    if (identifierStoreEnabled())
        delivery->storedUser = delivery->credential.user;
    Deliver(std::move(delivery));
}

void UserAuthDelegate::DidCompleteWithError(const std::string& domain, int64_t code)
{
    auto delivery = std::make_shared<Delivery>();
    if (code == Platform::IPlatform::kPlatformAccountCanceled) {
        delivery->status = Utils::LoginWithAppleResult::Canceled;
    } else {
        delivery->status = Utils::LoginWithAppleResult::Failed;
        delivery->error.domain = domain;
        delivery->error.code = code;
    }
    Deliver(std::move(delivery));
}

void UserAuthDelegate::Deliver(std::shared_ptr<Delivery> delivery)
{
    Utils* client = Utils::GetCurrent();
    if (client == nullptr)
        return;
    client->DispatchToMain([this, delivery = std::move(delivery)] {
        if (!delivery->storedUser.empty())
            if (Context::Settings* settings = CurrentSettings())
                settings->SetAppleId(delivery->storedUser, true);
        Utils::LoginWithAppleResult result;
        result.status = delivery->status;
        if (delivery->status == Utils::LoginWithAppleResult::Success)
            result.credential = &delivery->credential;
        else if (delivery->status == Utils::LoginWithAppleResult::Failed)
            result.error = &delivery->error;
        m_Dispatcher->Fire(result);
    });
}

bool UserAuthDelegate::getCredentialState(std::function<void(bool)> callback)
{
    Context::Settings* settings = CurrentSettings();
    Utils* client = Utils::GetCurrent();
    if (settings == nullptr || client == nullptr || settings->GetAppleId().empty()) {
        callback(false);
        return false;
    }
    client->GetPlatform().GetPlatformAccountCredentialState(
        settings->GetAppleId(),
        [callback = std::move(callback)](CredentialState state, const std::string& error) {
            Utils* current = Utils::GetCurrent();
            if (current == nullptr)
                return;
            if (!error.empty())
                current->PrintLog(kCredentialStateLog + OneLineLogText(error) + ")");
            const bool authorized = error.empty() && state == CredentialState::Authorized;
            current->DispatchToMain([callback, authorized] { callback(authorized); });
        });
    return true;
}

bool Utils::IsLoginWithAppleAvailable()
{
    return IsOs13OrLater();
}

bool Utils::LoginWithApple(LoginWithAppleCallback callback, bool storeIdentifier, bool requestEmail)
{
    if (!IsLoginWithAppleAvailable())
        return false;
    UserAuthDelegate& delegate = UserAuthDelegate::Get();
    delegate.setIdentifierStoreEnabled(storeIdentifier);
    delegate.dispatcher()->Add(std::move(callback), true);
    m_Platform.RequestPlatformAccountAuthorization(
        requestEmail, [](const Platform::IPlatform::PlatformAccountAnswer& answer) {
            UserAuthDelegate::Get().DidComplete(answer);
        });
    return true;
}
}
}
